// Covers: src/album/album_new.cpp, src/album/album_open.cpp, src/album/album_save.cpp,
//   src/album/document_helpers.cpp, src/album/page_open.cpp,
//   src/platform/app_paths.cpp, src/platform/safe_file.cpp
#include "album_test_support.h"
#include "base/message.h"

#include "common/leftovers.h"
#include "common/read_only_folder.h"
#include "common/record_compare.h"
#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_save.h"
#include "album/recent_albums.h"
#include "common/picture_fixtures.h"
#include "common/refusal_text.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"
#include "platform/app_paths.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSettings>

#include <map>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty bytes, so comparing with known non-empty bytes also
// shows that the file exists.
QByteArray lies(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives ten entries, with an empty string for a number that is not stored. Tests for an empty list
// therefore join the entries and look at the joined text instead of counting them.
QStringList recentListe()
{
    QSettings s(QStringLiteral("MirvoMirvo"), QStringLiteral("MirvoMirvo"));
    s.beginGroup(QStringLiteral("Recent Files"));
    QStringList l;
    for (int i = 1; i <= 10; ++i)
        l << s.value(QStringLiteral("RecentFile%1").arg(i)).toString();
    return l;
}

// Shared ground of the tests: SetUp clears the stored recent files, loads the standards and
// records requests for a search file. The helpers below fill pages and save whole albums through
// scripted dialog answers, so a test drives the same functions as the program and then checks
// globals, files, messages and the log of window calls.
class Documents : public AlbumFixture {
protected:
    // The folders handed to the search file producer, in call order; a save that failed or had
    // nothing to write must leave it empty.
    QStringList suchdateien;

    void SetUp() override
    {
        AlbumFixture::SetUp();
        // QSettings outlive the fixture object, so entries of an earlier test would otherwise show
        // up in the recent list of this one.
        QSettings(QStringLiteral("MirvoMirvo"), QStringLiteral("MirvoMirvo")).remove(QStringLiteral("Recent Files"));
        LadeStandards();
        // The callback holds a pointer to this fixture, which is why TearDown has to replace it
        // before the object goes.
        setzeSuchdateiErzeuger([this](const QString &o) { suchdateien << o; });
    }
    void TearDown() override
    {
        setzeSuchdateiErzeuger({});
        // Done before the base class tears down, because entries of a folder without write
        // permission cannot be deleted by an ordinary user.
        nurlesen::gibFrei(prog + QStringLiteral("nurlesen/"));
        AlbumFixture::TearDown();
    }

    // Gives the page of slot s some content of its own and marks it changed.
    void fuelle(int s, const QString &text)
    {
        SeiteTyp &p = Seitendaten[s];
        p.Titel = QStringLiteral("Titel ") + text;
        p.Beschreibung = QStringLiteral("Über ") + text;
        // Three different bytes, so a byte lost or swapped on the way through a file shows up when
        // the records are compared.
        p.Hintergrundfarbe = 0x102030;
        // The arrays run from index 0, but the content starts at 1; redim(0, 1) therefore makes
        // room for one text.
        p.Texte.redim(0, 1);
        p.Texte[1].Text = text;
        p.Texte[1].Schrift.Name = QStringLiteral("Arial");
        p.Texte[1].Tippliste() = QStringLiteral("a;b;ä");
        p.Bilder.redim(0, 2);
        p.Bilder[1].Datei = prog + QStringLiteral("Bilder/") + text + QStringLiteral(".jpg");
        // The page's pictures are where it says, and read: opening its album names none.
        for (const QString *d : {&p.Bilder[1].Datei, &p.Hintergrund, &p.Navigation.ButtonVor,
                                 &p.Navigation.ButtonZurueck, &p.Navigation.ButtonInhalt}) {
            if (!d->isEmpty() && !QFileInfo(*d).isFile())
                dibtest::savedPicture(*d, dibtest::noisyImage(4, 3), "JPEG");
        }
        // The second entry is marked free and has no path, so a saved page also carries an unused
        // place in its picture list.
        p.Bilder[2].Frei = -1;
        p.Panoramen.redim(0, 1);
        p.Panoramen[1].BildAnzahl = 2;
        p.Panoramen[1].BildIndex = 2;
        p.Panoramen[1].Bilder[1].KoordinateC[3] = 77;
        p.Ebenen.redim(0, 2);
        p.Ebenen[1] = {1, QStringLiteral("text")};
        p.Ebenen[2] = {1, QStringLiteral("bild")};
        // The flag comes with the content: a save passes over an open page that has its file and
        // is not marked changed.
        SeitenStatusListe[s].Geaendert = -1;
    }

    // Makes and saves an album `name` with open pages `seiten` in `ordner` (ending with '/').
    void gespeichertesAlbum(const QString &ordner, const QString &name, const QStringList &seiten)
    {
        QDir().mkpath(ordner);
        for (const QString &seite : seiten) {
            const int s = NeueSeite(seite, false);
            // A fatal assertion inside a helper returns from the helper only; the calling test
            // goes on and fails at its own checks.
            ASSERT_GT(s, 0);
            fuelle(s, seite);
            // The answers are used in the order of the save dialogs: first one for each page, then
            // one for the album. For the pages Anfang and Meer the queue is Anfang.apg, Meer.apg
            // and the album's path.
            ui.speichernAntworten.push_back(ordner + seite + QStringLiteral(".apg"));
        }
        Album.Geaendert = -1;
        // The album's name is given without an extension; the save adds ".apr", so "Reise" ends up
        // as Reise.apr.
        ui.speichernAntworten.push_back(ordner + name);
        ASSERT_TRUE(AlbumSpeichern(false));
        // An empty queue shows that each expected dialog was really opened; a leftover answer
        // would be taken by a later save of the same test.
        ASSERT_TRUE(ui.speichernAntworten.empty());
    }
    // Saves the album "Reise" with its page "Anfang" (long texts: several blocks of a rewrite) in
    // `ordner`, then saves the page again in place (as another user's file) in a process of its own
    // that a kill ends inside the rewrite. The page's path; its content before in *vorher.
    QString getoetetesSeitenspeichern(const QString &ordner, QByteArray *vorher)
    {
        gespeichertesAlbum(ordner, QStringLiteral("Reise"), {QStringLiteral("Anfang")});
        const QString seite = ordner + QStringLiteral("Anfang.apg");
        // Four texts of 60000 characters each, "b" to "e", give 240000 characters, enough for the
        // rewrite to go out in several blocks and be cut between two of them.
        Seitendaten[1].Texte.redim(0, 4);
        for (int i = 1; i <= 4; ++i)
            Seitendaten[1].Texte[i].Text = QString(60000, QChar(u'a' + i));
        // This first save is complete. Its bytes are what a later recovery has to bring back, and
        // they are read before the second save starts.
        if (!SpeicherDatei(seite, 1))
            return {};
        QFile f(seite);
        *vorher = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        // The second save runs in a child, since SIGKILL ends a whole process. The child works on
        // its own copy of memory: the globals in the parent keep the saved state, and the switches
        // set in the child do not reach the parent.
        const pid_t kind = ::fork();
        if (kind == 0) {
            simulateForeignOwner(true);
            watchRewritesInPlace([&](const QString &datei, qint64 geschrieben) {
                // The kill comes at the first report of written bytes for this page. SIGKILL
                // cannot be caught and runs no cleanup, so the half written page and its backup
                // copy stay behind as after a real crash.
                if (datei == seite && geschrieben > 0)
                    ::raise(SIGKILL);
            });
            Seitendaten[1].Texte[2].Text = QString(60000, QLatin1Char('z'));
            // If the save returns, the kill did not happen; the child then leaves with _exit,
            // without running the test program's exit handlers, and the parent reports the
            // failure.
            SpeicherDatei(seite, 1);
            ::_exit(0);
        }
        int status = 0;
        // The empty path tells the caller that the situation was not reached: the wait failed, the
        // child ended normally, or another signal ended it. Callers check for it before they use
        // *vorher.
        if (::waitpid(kind, &status, 0) != kind || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return {}; // not killed on its way
        return seite;
    }

    // Counts the messages whose text starts with `anfang`, so a test can require exactly one about
    // a file without spelling out the reason that follows the path.
    int meldungenMit(const QString &anfang) const
    {
        int n = 0;
        for (const auto &m : meldungen)
            n += m.text.startsWith(anfang);
        return n;
    }
};

// ---------------------------------------------------------------------------------------------
// New album

TEST_F(Documents, ANewAlbumComesFromTheStandardTemplate)
{
    // The template mixes the cases for a stored picture path: a relative name that exists in the
    // program folder, absolute paths that lead nowhere, and a path left empty on purpose.
    schreibe(prog + QStringLiteral("Papier.jpg"));
    Album.Seitenvorlage.Hintergrund = QStringLiteral("Papier.jpg");
    Album.Seitenvorlage.Navigation.ButtonVor = QStringLiteral("/weg/Pfeil.jpg");
    Album.Seitenvorlage.Navigation.ButtonInhalt.clear();
    Album.Umschlagvorlage.Hintergrund = QStringLiteral("/weg/Umschlag.jpg");
    Album.Seitenvorlage.Texte.redim(0, 1);
    Album.Seitenvorlage.Texte[1].Text = QStringLiteral("Vorlagentext");
    Album.Seitenvorlage.Titel = QStringLiteral("Vorlage");
    Album.MailJpegQualitaet = 33;
    // Slot 0 stands for the album record itself; a page is written by passing its own slot number.
    ASSERT_TRUE(SpeicherDatei(prog + QStringLiteral("Album.vor"), 0));
    LadeStandards();

    AlbumNeu();
    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(Album.Name, QStringLiteral("Album"));
    // The new album has a name but no file yet, which is what makes its first save ask for one.
    EXPECT_TRUE(Album.Datei.isEmpty());
    EXPECT_EQ(Album.MailJpegQualitaet, 33);
    ASSERT_EQ(Album.Seitenanzahl, 1);
    EXPECT_EQ(Album.Seiten[1].Name, QStringLiteral("Seite1"));
    EXPECT_EQ(Album.Seiten[1].Fensterindex, 1);
    // Album and page start unchanged although a page was just added, so giving up an untouched new
    // album asks nothing.
    EXPECT_EQ(Album.Geaendert, 0);
    EXPECT_EQ(slotAnzahl(), 1);
    EXPECT_EQ(SeitenStatusListe[1].Geaendert, 0);
    EXPECT_EQ(Seitendaten[1].Texte[1].Text, QStringLiteral("Vorlagentext"));
    // The relative name became a full path into the program folder. The button with the dead path
    // got the standard picture of that button, and the empty one below stays empty: no picture was
    // chosen, so none is missing.
    EXPECT_EQ(Seitendaten[1].Hintergrund, prog + QStringLiteral("Papier.jpg"));
    EXPECT_EQ(Seitendaten[1].Navigation.ButtonVor, prog + QStringLiteral("ButtonVor.jpg"));
    EXPECT_TRUE(Seitendaten[1].Navigation.ButtonInhalt.isEmpty());
    // A cover background that cannot be found falls back to the standard paper here; without a
    // template, the next test expects Standard-Umschlag.jpg instead.
    EXPECT_EQ(Album.Umschlagvorlage.Hintergrund, prog + QStringLiteral("Standard-Papier.jpg"));
    // Making an album from the template is not opening one: neither the last album nor the recent
    // list may name Album.vor.
    EXPECT_TRUE(Optionen.LetztesAlbum.isEmpty());
    EXPECT_TRUE(recentListe().join(QString()).isEmpty());
    EXPECT_EQ(ui.calls.last(), QStringLiteral("Explorer"));
}

TEST_F(Documents, WithoutTheTemplateTheDefaultsApply)
{
    // Set beforehand to show that the missing template leaves this setting alone: it is still -1
    // after AlbumNeu.
    Album.NameUnten = -1;
    AlbumNeu();
    // The missing template is told once and does not stop AlbumNeu; the album below is built from
    // the defaults.
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Datei nicht vorhanden: ") + prog + QStringLiteral("Album.vor"));
    EXPECT_EQ(Album.Name, QStringLiteral("Album"));
    EXPECT_EQ(Album.NameUnten, -1);
    ASSERT_EQ(Album.Seitenanzahl, 1);
    EXPECT_EQ(Album.Seiten[1].Name, QStringLiteral("Seite1"));
    EXPECT_EQ(Seitendaten[1].Hintergrund, prog + QStringLiteral("Standard-Papier.jpg"));
    EXPECT_EQ(Album.Umschlagvorlage.Hintergrund, prog + QStringLiteral("Standard-Umschlag.jpg"));
    EXPECT_EQ(Album.Seitenvorlage.Navigation.ButtonZurueck, prog + QStringLiteral("ButtonZurück.jpg"));
    EXPECT_EQ(Album.TextFormate.Text.Groesse, 12);
    EXPECT_EQ(Album.TextFormate.Text.Name, QStringLiteral("Arial"));
    EXPECT_EQ(Album.TextFormate.Text.Fett, -1);
    // This is the default of a new album. A colour of zero read from an album file is replaced by
    // another value, 0x800000, as a later test shows.
    EXPECT_EQ(Album.MenueHintergrund, 0xA00000);
    EXPECT_EQ(Album.Geaendert, 0);
}

TEST_F(Documents, TheShippedTemplateAndPicturesMakeTheFirstAlbum)
{
    // Without the data folder there is nothing to seed from, so a run outside ctest skips the test
    // instead of failing it.
    if (qEnvironmentVariable("MIRVOMIRVO_DATA").isEmpty())
        GTEST_SKIP() << "only run through ctest, which names the data folder";
    apppaths::seedProgramFolder();
    AlbumNeu();
    EXPECT_TRUE(meldungen.empty());
    ASSERT_EQ(Album.Seitenanzahl, 1);
    EXPECT_EQ(Seitendaten[1].Hintergrund, prog + QStringLiteral("Standard-Papier.jpg"));
    EXPECT_EQ(Album.Umschlagvorlage.Hintergrund, prog + QStringLiteral("Standard-Umschlag.jpg"));
    EXPECT_EQ(Seitendaten[1].Navigation.ButtonZurueck, prog + QStringLiteral("ButtonZurück.jpg"));
    // The checks above compare paths only; setting the background also proves that the shipped
    // picture can be read into an image.
    SetzeSeitenHintergrund(1);
    EXPECT_FALSE(ui.hintergrundBild.isNull());
}

TEST_F(Documents, CancellingTheQuestionKeepsEverything)
{
    NeueSeite(QString(), false);
    NeueSeite(QString(), false);
    // Adding pages marks the album changed by itself. This is asserted because the question below
    // depends on it.
    ASSERT_EQ(Album.Geaendert, -1);
    const AlbumTyp vorher = Album;
    // The answers are those of the unsaved changes question: 6 saves, 7 discards, 2 cancels.
    ui.ungespAntwort = 2;
    AlbumNeu();
    EXPECT_SAME_RECORD(Album, vorher);
    EXPECT_EQ(ui.fenster.size(), 2u);
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Ungespeichert")));
    // Opening an album goes through the same question before it gives up the current one, so the
    // cancel answer stops it as well.
    EXPECT_FALSE(albumOeffnen(QString()));
    EXPECT_SAME_RECORD(Album, vorher);
}

TEST_F(Documents, AnUnchangedAlbumIsGivenUpWithoutAQuestion)
{
    const int s = NeueSeite(QString(), false);
    // NeueSeite set the flag; it is cleared by hand so that neither the album nor its page counts
    // as unsaved.
    Album.Geaendert = 0;
    AlbumNeu();
    EXPECT_FALSE(ui.calls.contains(QStringLiteral("Ungespeichert")));
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Schliesse %1").arg(s)));
    EXPECT_EQ(Album.Seitenanzahl, 1);
    // Nothing was written on the way: an unchanged album is dropped, not saved.
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("Album.apr")));
}

TEST_F(Documents, AChangedPageAloneIsUnsavedWork)
{
    const int s = NeueSeite(QString(), false);
    // With the album's own flag cleared, the page's flag alone has to bring up the question.
    Album.Geaendert = 0;
    fuelle(s, QStringLiteral("nur"));
    EXPECT_TRUE(hatUngespeicherteAenderungen());
    // Two files are expected although only the page was changed: the page is saved first, and its
    // new file name then makes the album record changed too.
    ui.speichernAntworten = {prog + QStringLiteral("nur.apg"), prog + QStringLiteral("Album.apr")};
    AlbumNeu(); // the question is closed without an answer: save
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Ungespeichert")));
    SeiteTyp gelesen;
    bool alt = false;
    ASSERT_TRUE(leseSeitenDatei(prog + QStringLiteral("nur.apg"), gelesen, alt).ok());
    EXPECT_EQ(gelesen.Texte[1].Text, QStringLiteral("nur"));
    // The page's new file changed the page list, so the album was written too.
    AlbumTyp a;
    ASSERT_TRUE(leseAlbumDatei(prog + QStringLiteral("Album.apr"), a).ok());
    EXPECT_EQ(a.Seiten[1].Datei, QStringLiteral("nur.apg"));
}

TEST_F(Documents, TemplateWindowsAreCopiedBackAndClosed)
{
    NeueSeite(QString(), false);
    // A template window is built by hand here: an ordinary slot filled with the template, whose
    // Rolle sets it apart from the pages. It has no entry in the album's page list.
    const int t = FindeFreienIndex();
    Seitendaten[t] = Album.Seitenvorlage;
    Seitendaten[t].Musik = QStringLiteral("/neu.mid");
    SeitenStatusListe[t].Geaendert = -1;
    Seitenfenster[t].Caption = SeitenvorlageCaption();
    Seitenfenster[t].Rolle = Fensterrolle::Seitenvorlage;
    Seitenfenster[t].Fenster = true;
    Album.Geaendert = 0;
    ui.ungespAntwort = 2;
    AlbumNeu();
    // The template's edits go back into the album before the question is answered, so they are
    // kept even on cancel, and the album, unchanged until now, is marked changed.
    EXPECT_EQ(Album.Seitenvorlage.Musik, QStringLiteral("/neu.mid"));
    EXPECT_EQ(Album.Geaendert, -1);

    // With discard the album goes, and the template window goes with it; the one slot left belongs
    // to the first page of the new album.
    ui.ungespAntwort = 7;
    AlbumNeu();
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Schliesse %1").arg(t)));
    EXPECT_EQ(slotAnzahl(), 1);
    EXPECT_FALSE(istVorlagenfenster(1));
}

// ---------------------------------------------------------------------------------------------
// Save and open

TEST_F(Documents, SavedFilesOpenAsEqualRecordsAndWriteTheSameBytes)
{
    const QString ordner = prog + QStringLiteral("Reise/");
    // The helper saves through the dialogs, so the records read back below have gone through the
    // same writer as a user's album.
    gespeichertesAlbum(ordner, QStringLiteral("Reise"), {QStringLiteral("Anfang"), QStringLiteral("Meer")});
    const QString albumDatei = ordner + QStringLiteral("Reise.apr");
    EXPECT_EQ(Album.Name, QStringLiteral("Reise"));
    EXPECT_EQ(Album.Verzeichnis, ordner);
    EXPECT_EQ(Album.Geaendert, 0);
    EXPECT_EQ(Album.Seiten[2].Datei, QStringLiteral("Meer.apg"));
    EXPECT_EQ(SeitenStatusListe[1].Geaendert, 0);
    EXPECT_EQ(SeitenStatusListe[2].Geaendert, 0);
    // One request for the whole save and not one for each file, with the album's folder.
    EXPECT_EQ(suchdateien, QStringList{ordner});
    EXPECT_TRUE(recentListe().join(QString()).isEmpty()); // a save through the dialog
    // The proposal already points to the folder of the pages saved just before, while the name is
    // still the new album's "Album". The log ends with 5 for an album dialog and 4 for a page
    // dialog.
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Speichern ") + ordner + QStringLiteral("Album|5")));

    // Copies, because opening the album replaces the globals they are compared with.
    const AlbumTyp albumVorher = Album;
    const SeiteTyp seite1 = Seitendaten[1], seite2 = Seitendaten[2];
    const QByteArray albumBytes = lies(albumDatei);
    const QByteArray seite1Bytes = lies(ordner + QStringLiteral("Anfang.apg"));
    const QByteArray seite2Bytes = lies(ordner + QStringLiteral("Meer.apg"));

    ASSERT_TRUE(albumOeffnen(albumDatei));
    EXPECT_TRUE(meldungen.empty());
    AlbumTyp erwartet = albumVorher;
    // The slot numbers are the one expected difference: opening shows page 1 and leaves page 2
    // closed until it is asked for.
    erwartet.Seiten[1].Fensterindex = 1; // page 1 opens again
    erwartet.Seiten[2].Fensterindex = 0;
    EXPECT_SAME_RECORD(Album, erwartet);
    EXPECT_SAME_RECORD(Seitendaten[1], seite1);
    EXPECT_EQ(Optionen.LetztesAlbum, albumDatei);
    // Opening enters the album in the recent list, which the save through the dialog did not do.
    EXPECT_EQ(recentListe().first(), albumDatei);
    QString pfad;
    // The path is handed back through the argument, put together from the entry's folder and file
    // name.
    SeiteOeffnen(2, pfad, false);
    EXPECT_EQ(pfad, ordner + QStringLiteral("Meer.apg"));
    ASSERT_EQ(Album.Seiten[2].Fensterindex, 2);
    EXPECT_SAME_RECORD(Seitendaten[2], seite2);

    // Writing them again gives the same bytes.
    Album.Geaendert = -1;
    // The flags are forced so that both pages are really written again. No dialog answer is
    // waiting, so a save that asked for a name would come back as cancelled.
    SeitenStatusListe[1].Geaendert = -1;
    SeitenStatusListe[2].Geaendert = -1;
    ASSERT_TRUE(AlbumSpeichern(false));
    EXPECT_TRUE(ui.speichernAntworten.empty());
    // Equal bytes are a stronger check than equal records: anything the reader drops or the writer
    // fills in differently would change the file.
    EXPECT_EQ(lies(albumDatei), albumBytes);
    EXPECT_EQ(lies(ordner + QStringLiteral("Anfang.apg")), seite1Bytes);
    EXPECT_EQ(lies(ordner + QStringLiteral("Meer.apg")), seite2Bytes);
    EXPECT_EQ(recentListe().first(), albumDatei);
}

// Another member of a shared folder renames a file of his own over a file the save wrote, at the
// last moment of the save: the save fails and says so, as a write refused for that reason says
// it, and what that file held counts as changed again; his file stays as it is.
TEST_F(Documents, AFileSwappedAtTheLastMomentOfASaveIsTold)
{
    const QString ordner = prog + QStringLiteral("geteilt/");
    QDir().mkpath(ordner);
    const int s = NeueSeite(QString(), false);
    fuelle(s, QStringLiteral("x"));
    Album.Geaendert = -1;
    ui.speichernAntworten = {ordner + QStringLiteral("Seite1.apg"), ordner + QStringLiteral("Album.apr")};
    // An undisturbed save first, so that both files exist and later saves write to them without a
    // dialog.
    ASSERT_TRUE(AlbumSpeichern(false));
    ASSERT_TRUE(meldungen.empty());
    for (const QString name : {QStringLiteral("Album.apr"), QStringLiteral("Seite1.apg")}) {
        SCOPED_TRACE(qPrintable(name));
        meldungen.clear();
        Album.Geaendert = -1;
        SeitenStatusListe[s].Geaendert = -1;
        const QString ziel = ordner + name;
        // The probe runs near the end of the save, after the file was written; the swap therefore
        // hits a file the save already counts as its own.
        setzeSpeichernEndeProbe([&] {
            const QString seine = ordner + QStringLiteral("seine");
            QFile f(seine);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("SWAPPED-IN");
            f.close();
            // The system's rename replaces an existing target in one step, while QFile::rename
            // refuses one. Afterwards the path names a different file from the one the save wrote.
            ASSERT_EQ(::rename(QFile::encodeName(seine).constData(), QFile::encodeName(ziel).constData()), 0);
        });
        const bool gespeichert = AlbumSpeichern(false);
        // Removed at once, because the probe refers to variables of this round and would swap the
        // file again in the next save.
        setzeSpeichernEndeProbe({});
        EXPECT_FALSE(gespeichert);
        EXPECT_EQ(meldungenMit(QStringLiteral("Fehler beim schreiben der Datei: ") + ziel + QChar(13)
                               + systemFehlertext(kNameVergeben)),
                  1);
        EXPECT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(lies(ziel), QByteArray("SWAPPED-IN"));
        // For the album file the album's flag has to be set again, for the page file the page's
        // flag; the flag of the other file is not looked at.
        EXPECT_EQ(name == QLatin1String("Album.apr") ? Album.Geaendert : SeitenStatusListe[s].Geaendert, -1);
    }
}

TEST_F(Documents, SavingIntoAReadOnlyFolderKeepsEverythingMarkedChanged)
{
    const QString ordner = nurlesen::ordnerOhneSchreibrecht(prog + QStringLiteral("nurlesen/"));
    const int s = NeueSeite(QString(), false);
    fuelle(s, QStringLiteral("x"));
    Album.Geaendert = -1;
    // One answer is enough: the page fails first, and the save stops before it asks for the
    // album's name.
    ui.speichernAntworten = {ordner + QStringLiteral("Seite1.apg")};
    EXPECT_FALSE(AlbumSpeichern(false));
    ASSERT_EQ(meldungen.size(), 1u);
    // The file and the reason.
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim schreiben der Datei: ") + ordner
                                             + QStringLiteral("Seite1.apg") + QChar(13)));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, -1);
    EXPECT_EQ(Album.Geaendert, -1);
    // The entry takes no file name from a failed write; otherwise the album would point to a page
    // file that does not exist.
    EXPECT_TRUE(Album.Seiten[1].Datei.isEmpty());
    EXPECT_TRUE(suchdateien.isEmpty());

    // The page can be written, the album cannot.
    meldungen.clear();
    // Now the page goes into the writable program folder and the album into the read-only one,
    // which separates the two flags: the page is done, the album is not.
    ui.speichernAntworten = {prog + QStringLiteral("Seite1.apg"), ordner + QStringLiteral("Album.apr")};
    EXPECT_FALSE(AlbumSpeichern(false));
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, 0);
    EXPECT_EQ(Album.Geaendert, -1);
    // The name chosen in the dialog is not kept after the failed write, so the album still counts
    // as never saved.
    EXPECT_TRUE(Album.Datei.isEmpty());
    EXPECT_EQ(meldungenMit(QStringLiteral("Fehler beim schreiben der Datei: ") + ordner + QStringLiteral("Album.apr")), 1);
    EXPECT_TRUE(suchdateien.isEmpty());

    // A new album or another one is not made over the unsaved album.
    meldungen.clear();
    // AlbumNeu asks, and without a scripted answer the question counts as save. That save fails in
    // the read-only folder, so the new album must not be made.
    ui.speichernAntworten = {ordner + QStringLiteral("Album.apr")};
    const AlbumTyp vorher = Album;
    AlbumNeu();
    EXPECT_SAME_RECORD(Album, vorher);
    EXPECT_EQ(meldungenMit(QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen")), 1);
    EXPECT_EQ(ui.fenster.size(), 1u);
}

TEST_F(Documents, ATruncatedOrForeignAlbumLeavesTheOpenAlbumAsItWas)
{
    const QString ordner = prog + QStringLiteral("A/");
    gespeichertesAlbum(ordner, QStringLiteral("A"), {QStringLiteral("Eins")});
    const QString andere = prog + QStringLiteral("B.apr");
    // Seven bytes missing at the end: the start of the file still says album, and the damage is
    // met later, while the record is read.
    schreibe(andere, lies(ordner + QStringLiteral("A.apr")).chopped(7));
    ASSERT_TRUE(albumOeffnen(ordner + QStringLiteral("A.apr")));
    const AlbumTyp vorher = Album;
    const auto recentVorher = recentListe();
    const auto fensterVorher = ui.fenster;
    // A marker no open could produce; it shows that a failed open does not touch the option even
    // for a moment's success.
    Optionen.LetztesAlbum = QStringLiteral("bleibt");
    meldungen.clear();

    EXPECT_FALSE(albumOeffnen(andere));
    ASSERT_EQ(meldungen.size(), 1u);
    // A cut album is reported as unreadable with a reason after the line break, unlike the plain
    // text below, which is turned away for its format.
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Datei kann nicht gelesen werden: ") + andere + QChar(13)));
    EXPECT_EQ(meldungen[0].style, meldung::NurOk);
    EXPECT_TRUE(meldungen[0].title.isEmpty());

    const QString text = prog + QStringLiteral("Text.apr");
    schreibe(text, "Dies ist nur ein Text, kein Album.");
    EXPECT_FALSE(albumOeffnen(text));
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[1].text, QStringLiteral("Datei: ") + QChar(13) + text + QStringLiteral(" hat ein ungültiges Format"));
    EXPECT_EQ(meldungen[1].title, QStringLiteral("Fehler"));

    schreibe(prog + QStringLiteral("fremd.vor"), "kein Album");
    EXPECT_FALSE(albumOeffnen(prog + QStringLiteral("fremd.vor")));
    // The count stays at two, so the refused template added no message.
    EXPECT_EQ(meldungen.size(), 2u); // a foreign template is refused silently

    EXPECT_FALSE(albumOeffnen(prog + QStringLiteral("fehlt.apr")));
    EXPECT_EQ(meldungen.back().text, QStringLiteral("Datei nicht vorhanden: ") + prog + QStringLiteral("fehlt.apr"));
    EXPECT_EQ(meldungen.back().style, meldung::Kritisch);

    // After four failed opens the record, the windows, the slot, the recent list and the last
    // album are as before. The new file therefore has to be read and accepted before anything of
    // the open album is given up.
    EXPECT_SAME_RECORD(Album, vorher);
    EXPECT_EQ(ui.fenster, fensterVorher);
    EXPECT_EQ(SeitenStatusListe[1].Frei, 0);
    EXPECT_EQ(recentListe(), recentVorher);
    EXPECT_EQ(Optionen.LetztesAlbum, QStringLiteral("bleibt"));
}

TEST_F(Documents, AMovedAlbumFolderFindsItsPagesAndSaysSo)
{
    const QString alt = prog + QStringLiteral("Alt/");
    gespeichertesAlbum(alt, QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")});
    const QString neu = prog + QStringLiteral("Neu/");
    QDir().mkpath(neu);
    // Drei.apg is left out on purpose, so one page stays lost while the other two can be found
    // beside the album file.
    for (const char *d : {"Reise.apr", "Eins.apg", "Zwei.apg"})
        ASSERT_TRUE(QFile::copy(alt + QLatin1String(d), neu + QLatin1String(d)));
    // The folder stored in the page entries is now gone, which forces the search in the album's
    // new folder.
    ASSERT_TRUE(QDir(alt).removeRecursively());
    const SeiteTyp eins = Seitendaten[1];
    meldungen.clear();

    ASSERT_TRUE(albumOeffnen(neu + QStringLiteral("Reise.apr")));
    ASSERT_EQ(meldungen.size(), 1u);
    const QChar cr(13);
    // All three results stand in one message, in page order, each starting with a line break. A
    // found page names the old path and the new folder, a lost one the old path only.
    EXPECT_EQ(meldungen[0].text, cr + QStringLiteral(" Datei ") + alt + QStringLiteral("Eins.apg im Verzeichnis ") + cr + neu
                                     + QStringLiteral("gefunden!") + cr + QStringLiteral(" Datei ") + alt
                                     + QStringLiteral("Zwei.apg im Verzeichnis ") + cr + neu + QStringLiteral("gefunden!") + cr
                                     + QStringLiteral(" Datei ") + alt + QStringLiteral("Drei.apg nicht gefunden!"));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler beim laden aufgetreten!"));
    // The corrected folders exist in memory only, so the album is marked changed and a save can
    // keep them.
    EXPECT_EQ(Album.Geaendert, -1);
    EXPECT_EQ(Album.Seiten[1].Verzeichnis, neu);
    EXPECT_EQ(Album.Seiten[2].Verzeichnis, neu);
    // The lost page keeps its old folder, so a later open can still say where it was expected.
    EXPECT_EQ(Album.Seiten[3].Verzeichnis, alt);
    ASSERT_EQ(Album.Seiten[1].Fensterindex, 1);
    EXPECT_SAME_RECORD(Seitendaten[1], eins);
}

namespace {

// The filter asks for hidden files as well, since entryList leaves out names that start with a dot
// unless told otherwise.
QStringList sicherungenIn(const QString &ordner)
{
    return QDir(ordner).entryList({QStringLiteral("*.sicherung")}, QDir::Files | QDir::Hidden);
}

} // namespace

// A page of a shared folder is rewritten in place; a kill halfway through leaves it half
// written. The album's next opening puts it back whole before reading it, and one message names
// the file.
TEST_F(Documents, APageWhoseRewriteAKillCutShortIsPutBackWhenItsAlbumOpens)
{
    const QString ordner = prog + QStringLiteral("Geteilt/");
    QByteArray vorher;
    const QString seite = getoetetesSeitenspeichern(ordner, &vorher);
    ASSERT_FALSE(seite.isEmpty());
    // Confirms that the page is long enough for a rewrite in blocks; with a short one the kill
    // would not leave a partial file.
    ASSERT_GT(vorher.size(), 200000);
    // The globals still hold the saved content, because the changed text was set in the child
    // process only.
    const SeiteTyp gespeichert = Seitendaten[1];
    ASSERT_LT(lies(seite).size(), vorher.size()) << "half written";
    meldungen.clear();

    ASSERT_TRUE(albumOeffnen(ordner + QStringLiteral("Reise.apr")));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Die Datei ") + seite
                                     + QStringLiteral(" wurde nach einem abgebrochenen Speichern wiederhergestellt. Sie "
                                                      "enthält wieder den Stand vor diesem Speichern."));
    EXPECT_EQ(meldungen[0].style, meldung::Ausruf);
    // Compared inside EXPECT_TRUE, so a failure does not print two byte arrays of more than 200000
    // bytes.
    EXPECT_TRUE(lies(seite) == vorher);
    ASSERT_EQ(Album.Seiten[1].Fensterindex, 1);
    EXPECT_SAME_RECORD(Seitendaten[1], gespeichert);
    // Once the page is whole again its backup copy has to go; a copy left behind would be taken
    // for another interrupted save.
    EXPECT_EQ(sicherungenIn(ordner), QStringList());
}

// The same cut page where putting it back fails (a full disk): the page stays as the kill left
// it, and one message names the file, the reason and the copy that keeps its old content; the
// next open puts it back.
TEST_F(Documents, ACutPageThatCannotBePutBackIsNamedWithTheReasonAndItsCopy)
{
    const QString ordner = prog + QStringLiteral("Geteilt/");
    QByteArray vorher;
    const QString seite = getoetetesSeitenspeichern(ordner, &vorher);
    ASSERT_FALSE(seite.isEmpty());
    // The page as the kill left it. After the failed recovery it has to be the same to the byte,
    // neither emptied nor partly restored.
    const QByteArray halb = lies(seite);
    const QStringList kopien = sicherungenIn(ordner);
    ASSERT_EQ(kopien.size(), 1);
    meldungen.clear();

    // The write failure is armed for this one open and switched off right after it, because the
    // second open below has to be able to write.
    failWriteStep(1, ENOSPC);
    albumOeffnen(ordner + QStringLiteral("Reise.apr"));
    failWriteStep(0, 0);
    // At least one message: the page that stays cut may lead to more, but the failed recovery has
    // to be the first thing told.
    ASSERT_GE(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Die Datei ") + seite
                                     + QStringLiteral(" wurde nach einem abgebrochenen Speichern nicht wiederhergestellt: Kein "
                                                      "Speicherplatz mehr auf dem Gerät.")
                                     + QChar(13) + QStringLiteral("Ihr Stand vor diesem Speichern bleibt in der Sicherungskopie ")
                                     + ordner + kopien.first() + QStringLiteral(" erhalten."));
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Nicht wiederhergestellt"));
    EXPECT_TRUE(lies(seite) == halb);
    // The copy is still there under the same name. It holds the one complete version of the page,
    // so a failed recovery must not remove it.
    EXPECT_EQ(sicherungenIn(ordner), kopien);

    meldungen.clear();
    ASSERT_TRUE(albumOeffnen(ordner + QStringLiteral("Reise.apr")));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Wiederhergestellt"));
    EXPECT_TRUE(lies(seite) == vorher);
}

// The same cut page met by another member of the group before the saver opens the album again:
// the page cannot be read, and the message names it and says whose save was cut short; that that
// user's next open puts it back it says only where that open will. So whatever the kill left: the
// start of the new bytes, nothing at all (the rewrite empties the file first); a page cut since to
// a length the rewrite cannot have left stays as it is at the saver's open, and is promised nothing.
TEST_F(Documents, ACutPageOfAnotherUsersSaveNamesThatUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can give the copy to another user";
    struct Fall {
        const char *name;
        qint64 laenge; // the page's bytes the kill left; -1 as it left them
        QString anfang;
        bool zurueck; // the saver's next open puts it back
    };
    const QString abgebrochen = QStringLiteral("Das Speichern dieser Datei durch den Benutzer daemon wurde abgebrochen.");
    const QString zusage = QStringLiteral(" Beim nächsten Öffnen des Albums durch daemon wird sie wiederhergestellt.");
    // Three states a kill can leave or a later cut can make. With its header whole, the page fails
    // while its content is read; empty or cut to 12 bytes, it fails on its format. The first two
    // can come from the rewrite and are promised a recovery, the 12 bytes cannot.
    for (const Fall &fall : {Fall{"cut inside", -1, QStringLiteral("Datei kann nicht geöffnet werden: "), true},
                             Fall{"empty", 0, QStringLiteral("Datei hat ein ungültiges Format: "), true},
                             Fall{"cut in its header", 12, QStringLiteral("Datei hat ein ungültiges Format: "), false}}) {
        SCOPED_TRACE(fall.name);
        // The first case runs in the fixture the framework set up; the other two take it down and
        // set it up again themselves.
        if (fall.laenge >= 0) {
            // A fresh program for each case.
            TearDown();
            SetUp();
        }
        const QString ordner = prog + QStringLiteral("Geteilt/");
        const QString seite = ordner + QStringLiteral("Anfang.apg");
        QByteArray vorher;
        ASSERT_EQ(getoetetesSeitenspeichern(ordner, &vorher), seite);
        if (fall.laenge >= 0) {
            ASSERT_TRUE(QFile::resize(seite, fall.laenge));
        }
        // What the page holds before the two opens; in the case without a promise it must read the
        // same at the end.
        const QByteArray geschnitten = lies(seite);
        const QStringList kopien = sicherungenIn(ordner);
        ASSERT_EQ(kopien.size(), 1);
        // The saver was daemon.
        const QByteArray kopie = QFile::encodeName(ordner + kopien.first());
        // The owner of the backup copy tells whose save was cut short. Giving the copy to daemon
        // makes the running user the other member of the group; the group id -1 leaves the group
        // as it is.
        ASSERT_EQ(::chown(kopie.constData(), ::getpwnam("daemon")->pw_uid, gid_t(-1)), 0);
        meldungen.clear();

        ASSERT_TRUE(albumOeffnen(ordner + QStringLiteral("Reise.apr")));
        // The album itself opens; one message covers both the unreadable page and the interrupted
        // save.
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_TRUE(meldungen[0].text.startsWith(fall.anfang + seite)) << qPrintable(meldungen[0].text);
        EXPECT_TRUE(meldungen[0].text.endsWith(QChar(13) + abgebrochen + (fall.zurueck ? zusage : QString())))
            << qPrintable(meldungen[0].text);
        // An open by someone else leaves the copy alone, as the saver's own open still needs it.
        EXPECT_EQ(sicherungenIn(ordner), kopien);

        // The saver's open does what was said.
        ASSERT_EQ(::chown(kopie.constData(), ::geteuid(), gid_t(-1)), 0);
        albumOeffnen(ordner + QStringLiteral("Reise.apr"));
        EXPECT_TRUE(lies(seite) == (fall.zurueck ? vorher : geschnitten));
    }
}

// An album made by another user, whose program folder had another name and place: its
// backgrounds, buttons and pictures from that folder are found in today's program folder, on
// the opened page and on a page read later; what is missing still is named once, with the
// number of pages that use it, in one message on opening.
TEST_F(Documents, PicturesOfAFormerProgramFolderAreFoundAndTheMissingOnesNamedOnce)
{
    for (const char *d : {"Vorlagen/Papier.jpg", "ButtonVor.jpg", "ButtonZurück.jpg", "ButtonInhalt.jpg"})
        dibtest::savedPicture(prog + QString::fromUtf8(d), dibtest::noisyImage(4, 3), "JPEG");
    // The length is given because the data holds zero bytes; built from the bare literal, the
    // array would end at the first of them.
    schreibe(prog + QStringLiteral("Menü/pfeil.gif"), QByteArray("GIF89a\x02\x00\x02\x00\x00\x00\x00;", 14));
    const QString ordner = prog + QStringLiteral("Reise/");
    QDir().mkpath(ordner);
    const QStringList namen{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")};
    for (const QString &name : namen) {
        const int s = NeueSeite(name, false);
        ASSERT_GT(s, 0);
        SeiteTyp &p = Seitendaten[s];
        // The folder is written "vorlagen" here and "Vorlagen" on disk, so the search has to match
        // the names without regard to case.
        p.Hintergrund = QStringLiteral("/opt/xyz/vorlagen/Papier.jpg");
        p.Navigation.ButtonVor = QStringLiteral("/home/u/Fotoalbum-Programm/ButtonVor.jpg");
        // A Windows path, whose backslashes have to be understood as separators before its file
        // name can be looked up.
        p.Navigation.ButtonZurueck = QStringLiteral("C:\\Programme\\Fotoalbum\\ButtonZurück.jpg");
        p.Bilder.redim(0, 4);
        p.Bilder[1].Datei = QStringLiteral("/home/u/Fotoalbum-Programm/Menü/pfeil.gif");
        // No file of this name exists in the program folder; since three pages use it, it has to
        // be counted and not named three times.
        p.Bilder[2].Datei = QStringLiteral("/home/u/mirvomirvo/Urlaub/strand.jpg");
        p.Bilder[3].Datei = name == QLatin1String("Zwei") ? QStringLiteral("/weg/nur.jpg") : QString();
        p.Bilder[4].Datei = QStringLiteral("/weg/geloescht.jpg");
        // A free entry is no picture of the page: its dead path must not turn up in the message.
        p.Bilder[4].Frei = -1;
        SeitenStatusListe[s].Geaendert = -1;
        ui.speichernAntworten.push_back(ordner + name + QStringLiteral(".apg"));
    }
    Album.Geaendert = -1;
    ui.speichernAntworten.push_back(ordner + QStringLiteral("Reise"));
    ASSERT_TRUE(AlbumSpeichern(false));
    meldungen.clear();

    ASSERT_TRUE(albumOeffnen(ordner + QStringLiteral("Reise.apr")));
    ASSERT_EQ(meldungen.size(), 1u);
    const QChar cr(13);
    // A picture used by several pages gets their number, and one used by a single page also gets
    // that page's name. The lines come from all three pages although only the first was opened.
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Diese Bilder wurden nicht gefunden:") + cr
                                     + QStringLiteral("/home/u/mirvomirvo/Urlaub/strand.jpg (3 Seiten)") + cr
                                     + QStringLiteral("/weg/nur.jpg (1 Seite: Zwei)"));
    EXPECT_EQ(meldungen[0].style, meldung::Ausruf);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler beim laden aufgetreten!"));

    const auto pruefe = [&](const SeiteTyp &p) {
        EXPECT_EQ(p.Hintergrund, prog + QStringLiteral("Vorlagen/Papier.jpg"));
        EXPECT_EQ(p.Navigation.ButtonVor, prog + QStringLiteral("ButtonVor.jpg"));
        EXPECT_EQ(p.Navigation.ButtonZurueck, prog + QStringLiteral("ButtonZurück.jpg"));
        EXPECT_EQ(p.Bilder[1].Datei, prog + QStringLiteral("Menü/pfeil.gif"));
        // The picture that was not found keeps its stored path, so it can still be found if the
        // file comes back.
        EXPECT_EQ(p.Bilder[2].Datei, QStringLiteral("/home/u/mirvomirvo/Urlaub/strand.jpg"));
    };
    ASSERT_GT(Album.Seiten[1].Fensterindex, 0);
    pruefe(Seitendaten[Album.Seiten[1].Fensterindex]);
    QString fehler;
    // Reads page 3 into a slot without a window; its paths have to be corrected in the same way as
    // those of the page opened with the album.
    const int s = leseSeiteOhneFenster(3, fehler);
    ASSERT_GT(s, 0) << qPrintable(fehler);
    pruefe(Seitendaten[s]);
}

// Opening an album checks the pictures of every page by their headers, none decoded: those that
// are there but cannot be read are named in the one message beside the missing ones, each once
// with the pages that use it and the reason; a picture that reads is named nowhere.
TEST_F(Documents, UnreadablePicturesOfEveryPageAreNamedBesideTheMissingOnes)
{
    const QString ordner = prog + QStringLiteral("Reise/");
    const QString gut = dibtest::savedPicture(ordner + QStringLiteral("gut.jpg"), dibtest::noisyImage(8, 6), "JPEG");
    const QString gesperrt = dibtest::savedPicture(ordner + QStringLiteral("gesperrt.jpg"), dibtest::noisyImage(8, 6), "JPEG");
    const QString worte = ordner + QStringLiteral("worte.png");
    schreibe(worte, "nur Worte, kein Bild");
    // A PNG whose header declares a picture beyond every size the program reads.
    const QString riesig = ordner + QStringLiteral("riesig.png");
    schreibe(riesig, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x7f\xff\xff\xff\x7f\xff\xff\xff\x08\x02\0\0\0", 29));
    // Only the path: the file is not created, which makes it the missing picture among the
    // unreadable ones.
    const QString weg = ordner + QStringLiteral("weg.jpg");
    // Pages 1, 3 and 7 hold the unreadable pictures (worte.png twice), page 5 a missing one.
    const std::map<int, QStringList> bilder{{1, {gut, gesperrt}}, {3, {worte, gut}}, {5, {weg}}, {7, {riesig, worte}}};
    QStringList namen;
    for (int i = 1; i <= 7; ++i) {
        namen << QStringLiteral("S%1").arg(i);
        const int s = NeueSeite(namen.last(), false);
        ASSERT_GT(s, 0);
        // Pages 2, 4 and 6 have no entry in the table and get the readable picture, so the checked
        // pages do not follow one another.
        const QStringList dateien = bilder.count(i) ? bilder.at(i) : QStringList{gut};
        // The template's background and buttons are not in this program folder.
        Seitendaten[s].Hintergrund.clear();
        Seitendaten[s].Navigation = {};
        Seitendaten[s].Bilder.redim(0, int(dateien.size()));
        for (int b = 1; b <= dateien.size(); ++b)
            Seitendaten[s].Bilder[b].Datei = dateien[b - 1];
        SeitenStatusListe[s].Geaendert = -1;
        ui.speichernAntworten.push_back(ordner + namen.last() + QStringLiteral(".apg"));
    }
    Album.Geaendert = -1;
    ui.speichernAntworten.push_back(ordner + QStringLiteral("Reise"));
    ASSERT_TRUE(AlbumSpeichern(false));
    // Taken away after the save, so that making the album is not disturbed by the locked picture.
    ASSERT_TRUE(QFile::setPermissions(gesperrt, QFileDevice::Permissions()));
    meldungen.clear();
    // The counter of picture files read, taken before the open; an unchanged count afterwards
    // shows that the check looked at headers and decoded no picture.
    const int gelesen = bildDateiLesungen();

    {
        const nurlesen::RechteBinden binden;
        // An administrator may read a file in spite of its permissions, so the test first makes
        // sure that they really bind here.
        ASSERT_TRUE(nurlesen::unlesbar(gesperrt)) << "permissions do not bind";
        ASSERT_TRUE(albumOeffnen(ordner + QStringLiteral("Reise.apr")));
    }
    QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bildDateiLesungen(), gelesen);
    ASSERT_EQ(meldungen.size(), 1u);
    const QStringList zeilen = meldungen[0].text.split(QChar(13));
    // Seven lines: the heading and the one missing picture, a blank line, the second heading and
    // three unreadable pictures. worte.png is used on two pages and still gets a single line.
    ASSERT_EQ(zeilen.size(), 7) << qPrintable(meldungen[0].text);
    EXPECT_EQ(zeilen[0], QStringLiteral("Diese Bilder wurden nicht gefunden:"));
    EXPECT_EQ(zeilen[1], weg + QStringLiteral(" (1 Seite: S5)"));
    EXPECT_EQ(zeilen[2], QString());
    EXPECT_EQ(zeilen[3], QStringLiteral("Diese Bilder können nicht gelesen werden:"));
    const struct {
        QString zeile;
        QString kopf;
        refusal::Kind art;
    } unlesbar[] = {
        {zeilen[4], gesperrt + QStringLiteral(" (1 Seite: S1): "), refusal::Kind::CannotOpen},
        {zeilen[5], worte + QStringLiteral(" (2 Seiten): "), refusal::Kind::NotAPicture},
        {zeilen[6], riesig + QStringLiteral(" (1 Seite: S7): "), refusal::Kind::TooLarge},
    };
    // Each line is split after its expected start; the rest has to parse as a known refusal, so
    // the test depends on the kind of the reason and not on its wording.
    for (const auto &u : unlesbar) {
        ASSERT_TRUE(u.zeile.startsWith(u.kopf)) << qPrintable(u.zeile);
        refusal::Refusal r;
        ASSERT_TRUE(refusaltext::read(u.zeile.mid(u.kopf.size()), r)) << qPrintable(u.zeile);
        EXPECT_EQ(r.kind, u.art) << qPrintable(u.zeile);
    }
    // The system's own reason for the file its user may not read.
    EXPECT_TRUE(zeilen[4].endsWith(QStringLiteral("(Details: Cannot open the file: ") + QString::fromLocal8Bit(std::strerror(EACCES))
                                   + QLatin1Char(')')))
        << qPrintable(zeilen[4]);
    EXPECT_EQ(meldungen[0].style, meldung::Ausruf);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler beim laden aufgetreten!"));
    ASSERT_GT(Album.Seiten[1].Fensterindex, 0);

    // Opened later, a page names nothing again: its own boxes say why they show no picture.
    QString pfad;
    // worte.png on this page is unreadable, yet the number of messages must stay at one.
    SeiteOeffnen(3, pfad, false);
    EXPECT_GT(Album.Seiten[3].Fensterindex, 0);
    EXPECT_EQ(meldungen.size(), 1u);
}

TEST_F(Documents, MenuColoursOfZeroGetTheirDefaults)
{
    // Zero in all three colours stands for "not set" in an album file; opening replaces each of
    // them with its own default.
    Album.MenueHintergrund = Album.MenueText = Album.MenueHover = 0;
    Album.Geaendert = -1;
    ASSERT_TRUE(SpeicherDatei(prog + QStringLiteral("farblos.apr"), 0));
    ASSERT_TRUE(albumOeffnen(prog + QStringLiteral("farblos.apr")));
    EXPECT_EQ(Album.MenueHintergrund, 0x800000);
    EXPECT_EQ(Album.MenueText, 0x00FFFF);
    EXPECT_EQ(Album.MenueHover, 0xFFFFFF);
    EXPECT_TRUE(ui.fenster.empty()); // an album without pages opens no page
}

TEST_F(Documents, AnAlbumOfTheFormerProductOpens)
{
    Album.Name = QStringLiteral("X");
    Album.Seiten.redim(0, 1);
    Album.Seitenanzahl = 1;
    Album.Seiten[1].Name = QStringLiteral("P");
    const QString p = prog + QStringLiteral("alt.apr");
    // Written straight through recordfile with the older identification in the header, since
    // SpeicherDatei writes the album under the current one.
    ASSERT_TRUE(recordfile::save(p, nullptr, Dateikopf{kennungProjektAlt(), QString()}, Album));
    // The record in memory is emptied so that what is checked below can only come from the file;
    // redim then gives the page list bounds again.
    Album = AlbumTyp{};
    Album.Seiten.redim(0, 0);
    ASSERT_TRUE(albumOeffnen(p));
    // The name comes from the file alt.apr and replaces the stored "X": an opened album is called
    // after its file.
    EXPECT_EQ(Album.Name, QStringLiteral("alt"));
    EXPECT_EQ(Album.Seiten[1].Name, QStringLiteral("P"));
    EXPECT_EQ(Album.Seiten[1].Fensterindex, 1); // never saved: an empty page
}

// ---------------------------------------------------------------------------------------------
// Opening pages

TEST_F(Documents, APageInTheFormerLayoutOpens)
{
    SeiteAltTyp alt;
    alt.Hintergrund = QStringLiteral("/alt/papier.jpg");
    alt.Bilder.redim(0, 1);
    // The stored Windows path leads nowhere here; the file of the same name made beside the page
    // is the one to be found.
    alt.Bilder[1].Datei = QStringLiteral("C:\\Fotos\\bild.jpg");
    alt.Texte.redim(0, 1);
    alt.Texte[1].Text = QStringLiteral("früher");
    alt.Panoramen.redim(0, 0);
    QDir().mkpath(prog + QStringLiteral("Fotos"));
    schreibe(prog + QStringLiteral("Fotos/bild.jpg"));
    // The header says that the older record layout follows, which is how the reader knows to
    // convert the page.
    ASSERT_TRUE(recordfile::save(prog + QStringLiteral("Fotos/Alt.apg"), nullptr, Dateikopf{kennungSeiteAlt(), QString()}, alt));
    Album.Name = QStringLiteral("Reise");
    Album.Seitenanzahl = 1;
    Album.Seiten.redim(0, 1);
    Album.Seiten[1] = {QStringLiteral("Alt"), QStringLiteral("Alt.apg"), prog + QStringLiteral("Fotos/"), 0};

    QString pfad;
    SeiteOeffnen(1, pfad, false);
    EXPECT_TRUE(meldungen.empty());
    const int s = Album.Seiten[1].Fensterindex;
    ASSERT_GT(s, 0);
    const SeiteTyp &p = Seitendaten[s];
    EXPECT_EQ(p.Texte[1].Text, QStringLiteral("früher"));
    EXPECT_EQ(p.Bilder[1].Datei, prog + QStringLiteral("Fotos/bild.jpg")); // found in the page's folder
    // Lists the test's older record does not fill stay unallocated after the conversion, so code
    // that walks them has to ask for allocated first.
    EXPECT_FALSE(p.Ebenen.allocated);
    EXPECT_FALSE(p.Suchmaschinen.allocated);
    // The older page brings no title of its own and gets the standard one with the album's name in
    // it.
    EXPECT_EQ(p.Titel, QStringLiteral("MirvoMirvo Seite vom Album Reise"));
    EXPECT_EQ(p.Beschreibung, standardBeschreibung());
    EXPECT_TRUE(standardBeschreibung().startsWith(QStringLiteral("Diese Seite wurde mit MirvoMirvo Beta version 1.0 erstellt. ")));
    EXPECT_EQ(ui.titel[s], QStringLiteral("Alt"));
    EXPECT_EQ(ui.entfernen[s], QStringLiteral("Alt entfernen"));
    // Drawing comes last, after the content, the title and the menu text of the window are in
    // place.
    EXPECT_EQ(ui.calls.last(), QStringLiteral("NeuZeichnen %1").arg(s));
}

TEST_F(Documents, AnOpenPageOnlyComesToTheFront)
{
    const int s = NeueSeite(QString(), false);
    // A change made in memory only: if the page were read again or made new, this text would be
    // gone at the end.
    Seitendaten[s].Musik = QStringLiteral("ungespeichert");
    ui.calls.clear();
    QString pfad;
    SeiteOeffnen(1, pfad, false);
    EXPECT_EQ(ui.calls, QStringList{QStringLiteral("Fokus 1")});
    // When the window refuses the focus it is shown instead, again without loading the page.
    ui.nichtFokussierbar.insert(s);
    SeiteOeffnen(1, pfad, false);
    EXPECT_EQ(ui.calls.last(), QStringLiteral("Zeige 1"));
    EXPECT_EQ(Seitendaten[s].Musik, QStringLiteral("ungespeichert"));
}

TEST_F(Documents, AMissingPageFileAsksAndGivesAnEmptyPageOnNo)
{
    Album.Seitenvorlage.Texte.redim(0, 1);
    Album.Seitenvorlage.Texte[1].Text = QStringLiteral("aus der Vorlage");
    Album.Seitenanzahl = 2;
    Album.Seiten.redim(0, 2);
    // The entry names a file in a folder that does not exist, while the second entry has no file
    // at all: a lost page and a page never saved.
    Album.Seiten[1] = {QStringLiteral("Weg"), QStringLiteral("Weg.apg"), prog + QStringLiteral("alt/"), 0};
    Album.Seiten[2] = {QStringLiteral("Neu"), QString(), QString(), 0};

    meldungsAntworten = {meldung::Nein};
    QString pfad;
    SeiteOeffnen(1, pfad, false);
    ASSERT_EQ(meldungen.size(), 1u);
    const QChar cr(13);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Wegwurde nicht im Verzeichnis: ") + cr + prog + QStringLiteral("alt/Weg.apg")
                                     + cr + QStringLiteral("gefunden.") + cr + QStringLiteral("Möchten Sie die Datei Suchen?")
                                     + cr + cr + QStringLiteral("Hinweis: wenn Sie nein wählen wird die Seite als neu geöffnet."));
    EXPECT_EQ(meldungen[0].style, meldung::JaNein);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Warnung"));
    EXPECT_TRUE(pfad.isEmpty());
    const int s = Album.Seiten[1].Fensterindex;
    ASSERT_GT(s, 0);
    // With the answer no, file and folder are taken out of the entry, so the page now counts as
    // never saved and its next save asks for a name.
    EXPECT_TRUE(Album.Seiten[1].Datei.isEmpty());
    EXPECT_TRUE(Album.Seiten[1].Verzeichnis.isEmpty());
    EXPECT_EQ(Seitendaten[s].Texte[1].Text, QStringLiteral("aus der Vorlage"));
    EXPECT_EQ(Seitendaten[s].Titel, standardTitel());
    // The page is opened in its own place in the list; no new entry is added for it.
    EXPECT_EQ(Album.Seitenanzahl, 2);

    // A page never saved opens empty without a question, and without a window when asked so.
    SeiteOeffnen(2, pfad, true);
    EXPECT_EQ(meldungen.size(), 1u);
    const int t = Album.Seiten[2].Fensterindex;
    ASSERT_GT(t, 0);
    // The slot is taken and holds the page, but no window was made for it, as the last argument
    // asked.
    EXPECT_FALSE(ui.fenster.count(t));
}

TEST_F(Documents, SearchingForAMissingPageFileReadsTheChosenOne)
{
    const int s = NeueSeite(QStringLiteral("Gefunden"), false);
    fuelle(s, QStringLiteral("gefunden"));
    ASSERT_TRUE(SpeicherDatei(prog + QStringLiteral("woanders.apg"), s));
    const SeiteTyp gespeichert = Seitendaten[s];
    schliesseSeite(s);
    // The page file itself lies in the program folder; changing the folder in the entry is enough
    // to make it missing.
    Album.Seiten[1].Verzeichnis = prog + QStringLiteral("weg/");
    Album.Verzeichnis = prog + QStringLiteral("album/");
    meldungsAntworten = {meldung::Ja};
    ui.oeffnenAntworten = {prog + QStringLiteral("woanders.apg")};
    QString pfad;
    SeiteOeffnen(1, pfad, false);
    // The open dialog starts in the album's folder and not in the missing one, with 4 for page
    // files and the page's name.
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Oeffnen ") + prog + QStringLiteral("album/|4|Gefunden")));
    EXPECT_EQ(pfad, prog + QStringLiteral("woanders.apg"));
    // The entry follows the chosen file, so the page is found without a question next time.
    EXPECT_EQ(Album.Seiten[1].Verzeichnis, prog);
    ASSERT_GT(Album.Seiten[1].Fensterindex, 0);
    EXPECT_SAME_RECORD(Seitendaten[Album.Seiten[1].Fensterindex], gespeichert);
}

TEST_F(Documents, AddingAPageFileAsANewPage)
{
    const int s = NeueSeite(QStringLiteral("Seite2"), false);
    fuelle(s, QStringLiteral("zwei"));
    ASSERT_TRUE(SpeicherDatei(prog + QStringLiteral("Seite2.apg"), s));
    // The same page under another path and in capital letters: it is a different file, but its
    // name collides with Seite2 once case is ignored.
    schreibe(prog + QStringLiteral("x/SEITE2.APG"), lies(prog + QStringLiteral("Seite2.apg")));
    // A copy with a free name, the one case of the three that may be added.
    ASSERT_TRUE(QFile::copy(prog + QStringLiteral("Seite2.apg"), prog + QStringLiteral("Reise.apg")));
    Album.Geaendert = 0;

    QString pfad;
    ui.oeffnenAntworten = {prog + QStringLiteral("Seite2.apg")};
    // Index 0 stands for no page of the list: the file is chosen in a dialog and, if accepted,
    // added as a new page.
    SeiteOeffnen(0, pfad, false);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Datei  ") + prog + QStringLiteral("Seite2.apg  besteht bereits im Album!"));
    EXPECT_EQ(meldungen[0].style, meldung::Ausruf);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Seite laden abgelehnt"));

    pfad.clear();
    ui.oeffnenAntworten = {prog + QStringLiteral("x/SEITE2.APG")};
    SeiteOeffnen(0, pfad, false);
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[1].text, QStringLiteral("Eine Seite mit dem Namen  SEITE2.APG  besteht bereits im Album!"));
    // Neither refusal may have added an entry.
    EXPECT_EQ(Album.Seitenanzahl, 1);

    pfad.clear();
    ui.oeffnenAntworten = {prog + QStringLiteral("Reise.apg")};
    SeiteOeffnen(0, pfad, false);
    EXPECT_EQ(meldungen.size(), 2u);
    ASSERT_EQ(Album.Seitenanzahl, 2);
    const Seiteneintrag &n = Album.Seiten[2];
    EXPECT_EQ(n.Name, QStringLiteral("Reise"));
    EXPECT_EQ(n.Datei, QStringLiteral("Reise.apg"));
    EXPECT_EQ(n.Verzeichnis, prog);
    EXPECT_EQ(Album.Geaendert, -1);
    // The window of an added page is titled with the file name and its extension, while the
    // entry's name leaves the extension out.
    EXPECT_EQ(ui.titel[n.Fensterindex], QStringLiteral("Reise.apg"));
    EXPECT_EQ(Seitendaten[n.Fensterindex].Texte[1].Text, QStringLiteral("zwei"));
}

// A page file that is there but no regular file (a FIFO) is no missing one: opening its album
// names no page as not found, and opening the page says that it cannot be opened and why, as
// for a file that cannot be read, without waiting on it or taking a slot.
TEST_F(Documents, APageFileThatIsNoRegularFileCannotBeOpened)
{
    const QString ordner = prog + QStringLiteral("Rohr/");
    gespeichertesAlbum(ordner, QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")});
    const QString zwei = ordner + QStringLiteral("Zwei.apg");
    ASSERT_TRUE(QFile::remove(zwei));
    // Opening a FIFO for reading normally waits until someone writes to it, so a plain open would
    // hang the test here; the kind of file has to be checked without such a wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(zwei).constData(), 0600), 0);
    meldungen.clear();

    ASSERT_TRUE(albumOeffnen(ordner + QStringLiteral("Reise.apr")));
    // The page file is there, even if it cannot be used, so the album's open reports nothing
    // missing and leaves the entry's folder alone.
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
    EXPECT_EQ(Album.Seiten[2].Verzeichnis, ordner);
    const int slotZahl = slotAnzahl();

    QString pfad;
    SeiteOeffnen(2, pfad, false);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Datei kann nicht geöffnet werden: ") + zwei + QChar(13)
                                     + QStringLiteral("Das ist keine gewöhnliche Datei."));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(Album.Seiten[2].Fensterindex, 0);
    // The entry still names its file; unlike a missing page, this one is not turned into a new,
    // empty page.
    EXPECT_EQ(Album.Seiten[2].Datei, QStringLiteral("Zwei.apg"));
    EXPECT_EQ(slotAnzahl(), slotZahl);
}

TEST_F(Documents, ADamagedPageFileTakesNoSlot)
{
    const int s = NeueSeite(QStringLiteral("Kaputt"), false);
    fuelle(s, QStringLiteral("kaputt"));
    const QString datei = prog + QStringLiteral("Kaputt.apg");
    ASSERT_TRUE(SpeicherDatei(datei, s));
    schliesseSeite(s);
    // The end is cut off, so the format is recognised and reading fails inside the page's content.
    schreibe(datei, lies(datei).chopped(10));
    const int slotZahl = slotAnzahl();

    QString pfad;
    SeiteOeffnen(1, pfad, false);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Datei kann nicht geöffnet werden: ") + datei + QChar(13)));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    // The failed page gets no slot, and its entry keeps the file name so that it can be opened
    // once the file is whole again.
    EXPECT_EQ(Album.Seiten[1].Fensterindex, 0);
    EXPECT_EQ(Album.Seiten[1].Datei, QStringLiteral("Kaputt.apg"));
    EXPECT_FALSE(SindSeitenOffen());
    EXPECT_EQ(slotAnzahl(), slotZahl);

    // Five bytes with a zero among them, hence the explicit length. They are no page header, which
    // gives the format message instead of the reading error.
    schreibe(datei, QByteArray("\x03\x00" "abc", 5));
    SeiteOeffnen(1, pfad, false);
    EXPECT_EQ(meldungen.back().text, QStringLiteral("Datei hat ein ungültiges Format: ") + datei);
    EXPECT_EQ(meldungen.back().style, meldung::NurOk);
    EXPECT_FALSE(SindSeitenOffen());

    // A window that cannot be made stops the opening as well.
    ui.fensterFehler = true;
    QFile::remove(datei);
    // Without a file name the page would open as a new one, so the opening gets as far as making
    // the window, which is told to fail.
    Album.Seiten[1].Datei.clear();
    SeiteOeffnen(1, pfad, false);
    EXPECT_EQ(Album.Seiten[1].Fensterindex, 0);
    // The slot taken for the page has to be given back when its window cannot be made.
    EXPECT_FALSE(SindSeitenOffen());
}

TEST_F(Documents, PanoramaPicturesAreRepairedAndTheChosenPictureStays)
{
    const int s = NeueSeite(QStringLiteral("Pano"), false);
    SeiteTyp &p = Seitendaten[s];
    p.Titel = QStringLiteral("eigener Titel");
    p.Panoramen.redim(0, 2);
    p.Panoramen[1].BildAnzahl = 3;
    p.Panoramen[1].BildIndex = 1;
    // The third picture's path is dead; after the save a file of that name is placed in the page's
    // folder, where the search has to find it.
    p.Panoramen[1].Bilder[3].Bilddatei = QStringLiteral("/weg/p3.jpg");
    p.Panoramen[2].BildAnzahl = 300; // more than the 21 pictures a panorama holds
    ASSERT_TRUE(SpeicherDatei(prog + QStringLiteral("Pano.apg"), s));
    schreibe(prog + QStringLiteral("p3.jpg"));
    schliesseSeite(s);

    QString pfad;
    // Opened without a window, so the correction of the paths cannot depend on one being drawn.
    SeiteOeffnen(1, pfad, true);
    const int t = Album.Seiten[1].Fensterindex;
    ASSERT_GT(t, 0);
    EXPECT_FALSE(ui.fenster.count(t));
    const SeiteTyp &q = Seitendaten[t];
    // Looking through the panorama's three pictures must not leave BildIndex on the last one
    // visited.
    EXPECT_EQ(q.Panoramen[1].BildIndex, 1);
    EXPECT_EQ(q.Panoramen[1].Bilder[3].Bilddatei, prog + QStringLiteral("p3.jpg"));
    // The page opens in spite of the count of 300, so the walk over the pictures has to be bounded
    // by the array and not by the stored number.
    EXPECT_EQ(q.Panoramen[2].BildIndex, 0);
    EXPECT_EQ(q.Titel, QStringLiteral("eigener Titel"));
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST_F(Documents, AnUnchangedAlbumWritesNothing)
{
    NeueSeite(QString(), false);
    Album.Geaendert = 0;
    // Nothing to do counts as success: true is returned without a dialog, a search file or any
    // file in the program folder, although the new page has no file yet.
    EXPECT_TRUE(AlbumSpeichern(false));
    EXPECT_FALSE(ui.calls.join(QString()).contains(QStringLiteral("Speichern")));
    EXPECT_TRUE(suchdateien.isEmpty());
    EXPECT_TRUE(QDir(prog).entryList(QDir::Files).isEmpty());
}

TEST_F(Documents, SaveAsAsksEvenForAnUnchangedAlbum)
{
    Album.Name = QStringLiteral("Fest");
    Album.Geaendert = 0;
    // No answer is scripted, so the dialog comes back cancelled, and the save says so and returns
    // false.
    EXPECT_FALSE(AlbumSpeichern(true));
    EXPECT_EQ(meldungen.back().text, QStringLiteral("Sie haben das Speichern des noch nicht gespeicherten Albums abgebrochen"));
    EXPECT_EQ(meldungen.back().title, QStringLiteral("Abbruch"));
    // After a cancelled "save as" the album is marked changed, although it was unchanged before.
    EXPECT_EQ(Album.Geaendert, -1);
    // An album never saved is proposed in the user's pictures folder (here: home, which has none).
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Speichern ") + QDir::homePath() + QStringLiteral("/Fest|5")));

    ui.speichernAntworten = {prog + QStringLiteral("Fest")}; // typed without extension
    EXPECT_TRUE(AlbumSpeichern(true));
    EXPECT_TRUE(QFileInfo::exists(prog + QStringLiteral("Fest.apr")));
    EXPECT_EQ(Album.Datei, QStringLiteral("Fest.apr"));
    EXPECT_EQ(Album.Geaendert, 0);
    // The cancelled attempt made no request, so the list holds just the folder of the second one.
    EXPECT_EQ(suchdateien, QStringList{prog});
}

TEST_F(Documents, AnAlbumOpenedFromATemplateFileIsSavedIntoAnAlbumFile)
{
    // A template of the catalogue, opened as an album: its file name is the template's.
    Album.Name = QStringLiteral("Hochzeit");
    const QString vorlage = prog + QStringLiteral("Hochzeit.vor");
    ASSERT_TRUE(SpeicherDatei(vorlage, 0));
    const QByteArray vorlagenBytes = lies(vorlage);
    ASSERT_TRUE(albumOeffnen(vorlage));
    // The state to be tested: the album's own file name ends in ".vor", so a save that trusted it
    // would write into the template.
    ASSERT_EQ(Album.Datei, QStringLiteral("Hochzeit.vor"));

    const int s = NeueSeite(QStringLiteral("Kirche"), false);
    ASSERT_GT(s, 0);
    fuelle(s, QStringLiteral("Kirche"));
    Album.Geaendert = -1;
    ui.calls.clear();
    // One answer for the new page and one for the album, the latter without its extension, which
    // the save has to add as ".apr".
    ui.speichernAntworten = {prog + QStringLiteral("Kirche.apg"), prog + QStringLiteral("Hochzeit")};
    EXPECT_TRUE(AlbumSpeichern(false));

    // The plain save asks for an album file instead of writing the pages away into a template.
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Speichern ") + prog + QStringLiteral("Hochzeit|5")));
    EXPECT_TRUE(ui.speichernAntworten.empty());
    // The template has the same bytes as before; album and page went into files of their own.
    EXPECT_EQ(lies(vorlage), vorlagenBytes);
    AlbumTyp gelesen;
    ASSERT_TRUE(leseAlbumDatei(prog + QStringLiteral("Hochzeit.apr"), gelesen).ok());
    ASSERT_EQ(gelesen.Seitenanzahl, 1);
    EXPECT_EQ(gelesen.Seiten[1].Name, QStringLiteral("Kirche"));
    EXPECT_EQ(Album.Datei, QStringLiteral("Hochzeit.apr"));
    EXPECT_EQ(Album.Geaendert, 0);
}

TEST_F(Documents, TheExtensionAddedAfterTheDialogNeverReplacesAFileUnasked)
{
    // The dialog asked about "Seite1" as typed; "Seite1.apg" is another album's page.
    const int s = NeueSeite(QString(), false);
    fuelle(s, QStringLiteral("neu"));
    schreibe(prog + QStringLiteral("Seite1.apg"), "fremde Seite");
    schreibe(prog + QStringLiteral("Album.apr"), "fremdes Album");
    // The question has to name the file with the added extension, since that is the one that would
    // be replaced.
    const QString frage = QStringLiteral("Die Datei ") + prog + QStringLiteral("Seite1.apg besteht bereits.")
                          + QChar(13) + QStringLiteral("Soll sie ersetzt werden?");

    // No: nothing is written and the page stays changed.
    ui.speichernAntworten = {prog + QStringLiteral("Seite1")};
    meldungsAntworten = {meldung::Nein};
    // Answering no to the replacement ends the save as a cancelled one, the same result as closing
    // the dialog.
    EXPECT_EQ(SpeicherDieseForm(s, false, false), SpeichernAbgebrochen);
    ASSERT_FALSE(meldungen.empty());
    EXPECT_EQ(meldungen.back().text, frage);
    EXPECT_EQ(meldungen.back().style, meldung::JaNein | meldung::Ausruf);
    EXPECT_EQ(lies(prog + QStringLiteral("Seite1.apg")), QByteArray("fremde Seite"));
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, -1);

    // The album file likewise; the save counts as cancelled. (The page, still without a file,
    // is left so first.)
    SeitenStatusListe[s].Geaendert = 0;
    Album.Geaendert = -1;
    meldungen.clear();
    ui.speichernAntworten = {prog + QStringLiteral("Album")};
    // Two answers of no: the first leaves out the page that has no file yet, the second refuses to
    // replace Album.apr.
    meldungsAntworten = {meldung::Nein, meldung::Nein};
    EXPECT_FALSE(AlbumSpeichern(false));
    // In order: the page without a file, the replacement, and the notice that the save was
    // cancelled.
    ASSERT_EQ(meldungen.size(), 3u);
    EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("[Seite1]")));
    EXPECT_EQ(meldungen[1].text, QStringLiteral("Die Datei ") + prog + QStringLiteral("Album.apr besteht bereits.")
                                     + QChar(13) + QStringLiteral("Soll sie ersetzt werden?"));
    EXPECT_EQ(meldungen[2].text, QStringLiteral("Sie haben das Speichern des noch nicht gespeicherten Albums abgebrochen"));
    EXPECT_EQ(lies(prog + QStringLiteral("Album.apr")), QByteArray("fremdes Album"));
    EXPECT_EQ(Album.Geaendert, -1);

    // Yes: the page file is replaced.
    SeitenStatusListe[s].Geaendert = -1;
    ui.speichernAntworten = {prog + QStringLiteral("Seite1")};
    meldungsAntworten = {meldung::Ja};
    EXPECT_EQ(SpeicherDieseForm(s, false, false), SpeichernErledigt);
    EXPECT_NE(lies(prog + QStringLiteral("Seite1.apg")), QByteArray("fremde Seite"));
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, 0);

    // A name typed with its extension was asked about by the dialog: no second question.
    SeitenStatusListe[s].Geaendert = -1;
    meldungen.clear();
    ui.speichernAntworten = {prog + QStringLiteral("Seite1.apg")};
    EXPECT_EQ(SpeicherDieseForm(s, false, true), SpeichernErledigt);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(Documents, TwoPagesOfOneAlbumNeverShareAFile)
{
    const int a = NeueSeite(QStringLiteral("A"), false);
    const int b = NeueSeite(QStringLiteral("B"), false);
    fuelle(a, QStringLiteral("A"));
    ui.speichernAntworten = {prog + QStringLiteral("A.apg")};
    ASSERT_EQ(SpeicherDieseForm(a, false, true), SpeichernErledigt);
    // The bytes of page A before page B tries to take its file; they have to be the same after
    // both attempts.
    const QByteArray seiteA = lies(prog + QStringLiteral("A.apg"));

    // Page B saved as A's file, even with the replace question answered yes and the path
    // written another way: refused, A's file stays A's.
    fuelle(b, QStringLiteral("B"));
    // The second spelling goes through a folder and back and leaves out the extension. It names
    // the same file once ".apg" is added and the path is cleaned, so comparing the typed text
    // would not be enough.
    for (const QString &gewaehlt : {prog + QStringLiteral("A.apg"), prog + QStringLiteral("sub/../A")}) {
        meldungen.clear();
        ui.speichernAntworten = {gewaehlt};
        // Yes is ready for the replacement question too, so the refusal below cannot come from a
        // no.
        meldungsAntworten = {meldung::Ja, meldung::Ja};
        EXPECT_EQ(SpeicherDieseForm(b, false, true), SpeichernAbgebrochen) << qPrintable(gewaehlt);
        ASSERT_FALSE(meldungen.empty());
        EXPECT_TRUE(meldungen.back().text.contains(QStringLiteral("gehört schon zur Seite [A] dieses Albums")));
        EXPECT_EQ(lies(prog + QStringLiteral("A.apg")), seiteA);
        // The refused page stays marked changed, so its content still counts as unsaved.
        EXPECT_EQ(SeitenStatusListe[b].Geaendert, -1);
    }

    // A page saved again under its own file is no clash.
    ui.speichernAntworten = {prog + QStringLiteral("A.apg")};
    EXPECT_EQ(SpeicherDieseForm(a, false, true), SpeichernErledigt);
}

TEST_F(Documents, ACancelledPageDialogKeepsTheEarlierPagesSaved)
{
    const int a = NeueSeite(QStringLiteral("A"), false);
    const int b = NeueSeite(QStringLiteral("B"), false);
    fuelle(a, QStringLiteral("A"));
    fuelle(b, QStringLiteral("B"));
    // One answer for two pages: the first is saved, the second finds the queue empty and counts as
    // cancelled.
    ui.speichernAntworten = {prog + QStringLiteral("A.apg")};
    EXPECT_FALSE(AlbumSpeichern(false));
    EXPECT_EQ(meldungen.back().text, QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"));
    EXPECT_EQ(SeitenStatusListe[a].Geaendert, 0);
    EXPECT_EQ(SeitenStatusListe[b].Geaendert, -1);
    EXPECT_TRUE(QFileInfo::exists(prog + QStringLiteral("A.apg")));
    // The cancelled page stops the save before the album file, yet the page already written stays
    // valid and is not taken back.
    EXPECT_TRUE(QDir(prog).entryList({QStringLiteral("*.apr")}).isEmpty());
    EXPECT_TRUE(suchdateien.isEmpty());
}

TEST_F(Documents, PagesWithoutAFileAreNamedOnceBeforeTheAlbumIsWritten)
{
    const QString ordner = prog + QStringLiteral("Reise/");
    gespeichertesAlbum(ordner, QStringLiteral("Reise"), {QStringLiteral("Anfang")});
    const QString albumDatei = ordner + QStringLiteral("Reise.apr");
    // A page closed before it was ever saved and then renamed in the explorer, which names the
    // file it is to get; and a page that is open and untouched.
    schliesseSeite(NeueSeite(QStringLiteral("Seite2"), false));
    // The entry now names a file that was not written. The save has to notice this by looking for
    // the file, as a name in the entry does not prove that the page was saved.
    Album.Seiten[2].Name = QStringLiteral("Zweite Seite");
    Album.Seiten[2].Datei = QStringLiteral("Zweite Seite.apg");
    const int dritte = NeueSeite(QStringLiteral("Seite3"), false);
    ASSERT_GT(dritte, 0);
    // The third page is open, has no file and is unchanged, so its changed flag alone would not
    // bring it to the save.
    ASSERT_EQ(SeitenStatusListe[dritte].Geaendert, 0);
    Album.Geaendert = -1;
    const QByteArray albumVorher = lies(albumDatei);
    ui.calls.clear();
    const QChar cr(13);

    // Abbrechen: nothing is written and the album stays changed.
    meldungsAntworten = {meldung::Abbrechen};
    // The question comes before the first write, so cancelling leaves the album file with its old
    // bytes.
    EXPECT_FALSE(AlbumSpeichern(false));
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Diese Seiten des Albums wurden noch nicht gespeichert:") + cr + cr
                                     + QStringLiteral("[Zweite Seite]") + cr + QStringLiteral("[Seite3]") + cr + cr
                                     + QStringLiteral("Sollen diese Seiten jetzt gespeichert werden?") + cr + cr
                                     + QStringLiteral("Hinweis: wenn Sie nein wählen, wird das Album ohne die Dateien "
                                                      "dieser Seiten gespeichert."));
    EXPECT_EQ(meldungen[0].style, meldung::JaNeinAbbrechen | meldung::Ausruf);
    EXPECT_EQ(meldungen[1].text, QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"));
    EXPECT_EQ(lies(albumDatei), albumVorher);
    EXPECT_EQ(Album.Geaendert, -1);
    EXPECT_FALSE(ui.calls.join(QLatin1Char(' ')).contains(QStringLiteral("Speichern ")));

    // Nein: the album is written as it always was, the two pages still without their files.
    meldungen.clear();
    meldungsAntworten = {meldung::Nein};
    // With no the save goes on and succeeds; the one message is the question itself.
    EXPECT_TRUE(AlbumSpeichern(false));
    EXPECT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(Album.Geaendert, 0);
    AlbumTyp gelesen;
    ASSERT_TRUE(leseAlbumDatei(albumDatei, gelesen).ok());
    EXPECT_EQ(gelesen.Seitenanzahl, 3);
    // The album keeps the name meant for the page even though the file does not exist, and a later
    // save asks again.
    EXPECT_EQ(gelesen.Seiten[2].Datei, QStringLiteral("Zweite Seite.apg"));
    EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Zweite Seite.apg")));

    // Ja: each goes through the page save and its file dialog; the closed page is saved from a
    // slot without a window, which is free again afterwards.
    Album.Geaendert = -1;
    meldungen.clear();
    ui.calls.clear();
    meldungsAntworten = {meldung::Ja};
    // One answer for each page without a file; the album already has its file and opens no dialog.
    ui.speichernAntworten = {ordner + QStringLiteral("Zweite Seite"), ordner + QStringLiteral("Seite3")};
    EXPECT_TRUE(AlbumSpeichern(false));
    EXPECT_TRUE(ui.speichernAntworten.empty());
    EXPECT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Speichern ") + ordner + QStringLiteral("Zweite Seite|4")));
    // The closed page is filled and written without a window being created for it.
    EXPECT_FALSE(ui.calls.join(QLatin1Char(' ')).contains(QStringLiteral("Erzeuge")));
    int belegt = 0;
    // Counts the slots in use: with two of them taken, the one borrowed for the closed page has
    // been given back.
    for (int s = 1; s <= slotAnzahl(); ++s)
        belegt += SeitenStatusListe[s].Frei == 0;
    EXPECT_EQ(belegt, 2); // Anfang and Seite3
    EXPECT_EQ(Album.Seiten[2].Fensterindex, 0);
    EXPECT_EQ(Album.Seiten[3].Fensterindex, dritte);
    EXPECT_EQ(SeitenStatusListe[dritte].Geaendert, 0);
    ASSERT_TRUE(leseAlbumDatei(albumDatei, gelesen).ok());
    EXPECT_EQ(gelesen.Seiten[2].Verzeichnis, ordner);
    EXPECT_EQ(gelesen.Seiten[3].Datei, QStringLiteral("Seite3.apg"));
    EXPECT_EQ(gelesen.Seiten[3].Verzeichnis, ordner);
    SeiteTyp zweite;
    bool alt = true;
    ASSERT_TRUE(leseSeitenDatei(ordner + QStringLiteral("Zweite Seite.apg"), zweite, alt).ok());
    EXPECT_SAME_RECORD(zweite.Texte, Album.Seitenvorlage.Texte); // a page never saved is the page template
    EXPECT_EQ(zweite.Titel, standardTitel());

    // Opened again, every page file is found; with all pages saved nothing is asked.
    meldungen.clear();
    // A page whose file is missing would be named in a message here, so silence shows that the
    // three entries point to real files.
    ASSERT_TRUE(albumOeffnen(albumDatei));
    EXPECT_TRUE(meldungen.empty());
    Album.Geaendert = -1;
    EXPECT_TRUE(AlbumSpeichern(false));
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(Documents, APageFileNamedInAnAlbumIsWrittenOnlyAsAPlainPageName)
{
    // An album from elsewhere names files outside its folder: a plain save asks instead.
    const QString fremd = prog + QStringLiteral("fremd.txt");
    schreibe(fremd, "fremd");
    schreibe(prog + QStringLiteral("x.apg"), "alt");
    struct Fall {
        QString verzeichnis, datei;
        bool fragt;
    } faelle[] = {
        {prog, QStringLiteral("fremd.txt"), true},
        {prog + QStringLiteral("sub/"), QStringLiteral("../x.apg"), true},
        {QString(), fremd, true},
        {prog, QStringLiteral("x.apg"), false},
    };
    for (const auto &f : faelle) {
        Album = AlbumTyp{};
        Album.Seiten.redim(0, 0);
        // Album and slots are reset for each case, so the page is entry 1 again and nothing of the
        // case before is left open.
        setzeSeitenslotsZurueck();
        const int s = NeueSeite(QStringLiteral("x"), false);
        Album.Seiten[1].Verzeichnis = f.verzeichnis;
        Album.Seiten[1].Datei = f.datei;
        SeitenStatusListe[s].Geaendert = -1;
        ui.calls.clear();
        // No dialog answer is waiting: a save that asks ends as cancelled, and one that does not
        // ask is done. The result therefore tells which way was taken.
        EXPECT_EQ(SpeicherDieseForm(s, false, false), f.fragt ? SpeichernAbgebrochen : SpeichernErledigt) << qPrintable(f.datei);
        EXPECT_EQ(ui.calls.join(QLatin1Char(' ')).contains(QStringLiteral("Speichern ")), f.fragt) << qPrintable(f.datei);
    }
    EXPECT_EQ(lies(fremd), QByteArray("fremd"));
    EXPECT_NE(lies(prog + QStringLiteral("x.apg")), QByteArray("alt"));
}

TEST_F(Documents, SavingAPageAsksWhenToldAndNamesThePageAfterItsFile)
{
    const int s = NeueSeite(QString(), false);
    // Given without a slash at the end; the proposal checked further down shows that one is added
    // before the page's name.
    Optionen.LetzterDateiOrdner = prog + QStringLiteral("zuletzt");
    fuelle(s, QStringLiteral("x"));
    Album.Geaendert = 0;

    meldungsAntworten = {meldung::Abbrechen};
    // The second argument asks first whether to save at all. Cancel ends the save as cancelled,
    // while no counts as done.
    EXPECT_EQ(SpeicherDieseForm(s, true, false), SpeichernAbgebrochen);
    EXPECT_EQ(meldungen.back().text, QStringLiteral("Der Inhalt in [Seite1] wurde geändert.\r\nÄnderungen speichern?"));
    EXPECT_EQ(meldungen.back().style, meldung::JaNeinAbbrechen | meldung::Ausruf);
    EXPECT_EQ(meldungen.back().title, QStringLiteral("MirvoMirvo"));
    meldungsAntworten = {meldung::Nein};
    EXPECT_EQ(SpeicherDieseForm(s, true, false), SpeichernErledigt);
    // No leaves the page unsaved and still marked changed, although the result says done.
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, -1);

    ui.speichernAntworten = {prog + QStringLiteral("Strand")};
    EXPECT_EQ(SpeicherDieseForm(s, false, false), SpeichernErledigt);
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Speichern ") + prog + QStringLiteral("zuletzt/Seite1|4")));
    // The page takes the name of its file: Seite1 saved as Strand.apg is called Strand in the
    // list, in the window title and in the menu text.
    EXPECT_EQ(Album.Seiten[1].Name, QStringLiteral("Strand"));
    EXPECT_EQ(Album.Seiten[1].Datei, QStringLiteral("Strand.apg"));
    EXPECT_EQ(ui.titel[s], QStringLiteral("Strand"));
    EXPECT_EQ(ui.entfernen[s], QStringLiteral("Strand entfernen"));
    // The album had no folder yet and takes that of the first page saved.
    EXPECT_EQ(Album.Verzeichnis, prog);
    EXPECT_EQ(Album.Geaendert, -1); // the page list changed
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, 0);

    // Unchanged: nothing to do, unless saving under a new name.
    EXPECT_EQ(SpeicherDieseForm(s, false, false), SpeichernErledigt);
    // Taking ".apg" off "..apg" leaves the name ".", which stands for the folder itself.
    ui.speichernAntworten = {prog + QStringLiteral("..apg")};
    meldungen.clear();
    EXPECT_EQ(SpeicherDieseForm(s, false, true), SpeichernAbgebrochen);
    EXPECT_EQ(meldungen.size(), 1u); // "." cannot be a page name
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("..apg")));
}

TEST_F(Documents, PagesOfAReceivedAlbumThatAreLinksAreSavedIntoItsFolder)
{
    const QString anderes = prog + QStringLiteral("Anderes/");
    gespeichertesAlbum(anderes, QStringLiteral("Anderes"), {QStringLiteral("S2")});
    // The other album's page and the names in its folder are kept for comparison: saving the
    // received album must not change either of them.
    const QByteArray fremdeSeite = lies(anderes + QStringLiteral("S2.apg"));
    const QStringList andereDateien = QDir(anderes).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    // The first album is dropped by hand, so the second is made in empty slots and page number s
    // again sits in slot s.
    Album = AlbumTyp{};
    Album.Seiten.redim(0, 0);
    setzeSeitenslotsZurueck();
    LadeStandards();
    const QString ordner = prog + QStringLiteral("Empfangen/");
    gespeichertesAlbum(ordner, QStringLiteral("Empfangen"), {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
    // As received: S2 names the other album's page, S3 a page that does not exist there.
    for (const char *n : {"S2.apg", "S3.apg"}) {
        ASSERT_TRUE(QFile::remove(ordner + QLatin1String(n)));
        // The link for S2 leads to a real page. The one for S3 leads nowhere, as the other album
        // has no S3, and writing through it would create that file there.
        ASSERT_TRUE(QFile::link(anderes + QLatin1String(n), ordner + QLatin1String(n)));
    }
    for (int s = 1; s <= 3; ++s)
        fuelle(s, QStringLiteral("neu %1").arg(s));
    Album.Geaendert = -1;
    // S3 is missing, so its name is asked for; the proposal is taken as it stands.
    ui.calls.clear();
    // S1 and S2 are written without a dialog, so the single answer belongs to S3.
    ui.speichernAntworten = {ordner + QStringLiteral("S3")};
    EXPECT_TRUE(AlbumSpeichern(false));
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Speichern ") + ordner + QStringLiteral("S3|4")));
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);

    EXPECT_EQ(lies(anderes + QStringLiteral("S2.apg")), fremdeSeite);
    // The same names as before: no S3.apg appeared behind the dangling link, and no temporary file
    // was left there.
    EXPECT_EQ(QDir(anderes).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), andereDateien);
    for (int s = 1; s <= 3; ++s) {
        const QString pfad = ordner + QStringLiteral("S%1.apg").arg(s);
        // isFile follows a link to its target, so isSymLink is asked as well to make sure that the
        // link itself was replaced.
        EXPECT_TRUE(QFileInfo(pfad).isFile() && !QFileInfo(pfad).isSymLink()) << qPrintable(pfad);
        SeiteTyp gelesen;
        bool alt = true;
        ASSERT_TRUE(leseSeitenDatei(pfad, gelesen, alt).ok()) << qPrintable(pfad);
        EXPECT_EQ(gelesen.Titel, QStringLiteral("Titel neu %1").arg(s));
    }
}

TEST_F(Documents, APageFileThatIsALinkToAFolderIsReplacedAndTheAlbumSaved)
{
    const QString draussen = prog + QStringLiteral("Draussen/");
    schreibe(draussen + QStringLiteral("innen/bild.jpg"));
    // Lists the folder with everything below it, hidden entries included, so a file added or
    // removed at any depth is noticed.
    const auto inhaltDraussen = [&] {
        QStringList l;
        QDirIterator it(draussen, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            l << it.next();
        // The iterator promises no order; sorted, two listings can be compared directly.
        l.sort();
        return l;
    };
    const QStringList vorher = inhaltDraussen();
    const QString ordner = prog + QStringLiteral("Empfangen/");
    gespeichertesAlbum(ordner, QStringLiteral("Empfangen"), {QStringLiteral("S1"), QStringLiteral("S2")});
    // As received: S2's page file is a link to a folder outside the album.
    const QString s2 = ordner + QStringLiteral("S2.apg");
    ASSERT_TRUE(QFile::remove(s2));
    // The page's name now leads to a whole folder, which neither reading nor replacing a file by
    // following the link could deal with.
    ASSERT_TRUE(QFile::link(draussen, s2));
    for (int s = 1; s <= 2; ++s)
        fuelle(s, QStringLiteral("neu %1").arg(s));
    Album.Geaendert = -1;
    meldungen.clear();
    // No page file stands there: its name is asked for, the proposal taken as it stands, and
    // replacing what stands under the name with the extension added is asked and agreed to.
    ui.speichernAntworten = {ordner + QStringLiteral("S2")};
    // One question is expected: the name was typed without its extension, and something does stand
    // at S2.apg.
    meldungsAntworten = {meldung::Ja};
    EXPECT_TRUE(AlbumSpeichern(false));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Die Datei ") + s2 + QStringLiteral(" besteht bereits.") + QChar(13)
                                     + QStringLiteral("Soll sie ersetzt werden?"));
    EXPECT_TRUE(QFileInfo(s2).isFile() && !QFileInfo(s2).isSymLink());
    SeiteTyp seite;
    bool alt = true;
    ASSERT_TRUE(leseSeitenDatei(s2, seite, alt).ok());
    EXPECT_EQ(seite.Titel, QStringLiteral("Titel neu 2"));
    // The folder behind the link has the same content as before; only the link in the album folder
    // was taken away.
    EXPECT_EQ(inhaltDraussen(), vorher);
    // The album file is written, naming the page's file in the album folder.
    AlbumTyp gelesen;
    ASSERT_TRUE(leseAlbumDatei(ordner + QStringLiteral("Empfangen.apr"), gelesen).ok());
    EXPECT_EQ(gelesen.Seiten[2].Datei, QStringLiteral("S2.apg"));
    EXPECT_EQ(gelesen.Seiten[2].Verzeichnis, ordner);
    EXPECT_EQ(Album.Name, QStringLiteral("Empfangen"));
    EXPECT_EQ(Album.Geaendert, 0);

    // A folder itself under a page's name is not replaced: the write names the reason.
    const QString s1 = ordner + QStringLiteral("S1.apg");
    ASSERT_TRUE(QFile::remove(s1));
    // Writing a file below S1.apg makes that name a real folder with content, unlike the link
    // before.
    schreibe(s1 + QStringLiteral("/innen.jpg"));
    fuelle(1, QStringLiteral("neuer 1"));
    Album.Geaendert = -1;
    meldungen.clear();
    ui.speichernAntworten = {ordner + QStringLiteral("S1")};
    meldungsAntworten = {meldung::Ja};
    EXPECT_FALSE(AlbumSpeichern(false));
    // The question about replacing is answered with yes, and the write still refuses: agreeing to
    // replace a file does not cover a folder and what is in it.
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_EQ(meldungen[1].text, QStringLiteral("Fehler beim schreiben der Datei: ") + s1 + QChar(13)
                                     + QStringLiteral("Das ist keine gewöhnliche Datei."));
    EXPECT_TRUE(QFileInfo::exists(s1 + QStringLiteral("/innen.jpg")));
}

TEST_F(Documents, OpeningAnAlbumRemovesWhatAKilledSaveLeftInItsFolder)
{
    const QString ordner = prog + QStringLiteral("Reise/");
    gespeichertesAlbum(ordner, QStringLiteral("Reise"), {QStringLiteral("Anfang")});
    const QByteArray seite = lies(ordner + QStringLiteral("Anfang.apg"));
    // A whole page written by a save whose process was killed before the rename; one of a save
    // that still runs; one of a save on another computer that shares the folder; the user's own
    // files that only look like the program's; a name of another program's temporary file.
    const pid_t tot = reste::beendeterProzess();
    // The file to be removed meets each condition: its writer has ended, its name belongs to this
    // computer, and it is made old enough in the next steps.
    const QString rest = reste::hinterlasse(ordner, QStringLiteral("tmp"), true, seite);
    ASSERT_FALSE(rest.isEmpty());
    ASSERT_TRUE(reste::altern(rest));
    // Named for this very process, which is running, so the file could belong to a save still
    // under way.
    const QString laufend = temporaryNameIn(ordner, QStringLiteral("tmp"));
    QString rechner = computerTag();
    // One character of the computer's tag is changed. Whether a process with that number runs on
    // another computer cannot be told from here, so such a file has to stay.
    rechner[7] = rechner[7] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    QStringList bleiben{laufend, reste::nameVon(ordner, tot, QStringLiteral("tmp"), rechner),
                        ordner + QStringLiteral(".mirvomirvo-123456-urlaub.jpg"), ordner + QStringLiteral(".mirvomirvo-31337-notizen.txt"),
                        ordner + QStringLiteral("Anfang.apg.dvXmye")};
    for (const QString &p : std::as_const(bleiben)) {
        schreibe(p, seite);
        // These files are aged like the first one, so they have to be spared for their names and
        // not because they are new.
        ASSERT_TRUE(reste::altern(p));
    }

    ASSERT_TRUE(albumOeffnen(ordner + QStringLiteral("Reise.apr")));
    EXPECT_TRUE(meldungen.empty());
    EXPECT_FALSE(QFileInfo::exists(rest));
    // Compared by content, which also shows that they were not emptied or rewritten.
    for (const QString &p : std::as_const(bleiben))
        EXPECT_EQ(lies(p), seite) << qPrintable(p);
    EXPECT_EQ(lies(ordner + QStringLiteral("Anfang.apg")), seite);
}

TEST_F(Documents, TemplateWindowsAreNeitherFocusedNorSaved)
{
    const int t = FindeFreienIndex();
    Seitendaten[t] = Album.Umschlagvorlage;
    Seitenfenster[t].Caption = QStringLiteral("umschlagvorlage");
    // The role marks this slot as a template's window. It is marked changed, yet a save of the
    // pages has to pass it by.
    Seitenfenster[t].Rolle = Fensterrolle::Umschlagvorlage;
    Seitenfenster[t].Fenster = true;
    SeitenStatusListe[t].Geaendert = -1;
    Album.Geaendert = 0;
    EXPECT_TRUE(AlbumSpeichern(false));
    // The empty log covers both halves of the test's name: no window got the focus and no save
    // dialog was opened.
    EXPECT_TRUE(ui.calls.isEmpty());
}

// Moves a page to another position of the five and compares the order, the slots that go with the
// pages, the changed flag and the last window call.
TEST_F(Documents, MovingPages)
{
    struct Fall {
        int von, nach;
        QString erwartet;
        int knoten;
    } faelle[] = {
        {1, 4, QStringLiteral("BCDAE"), 5}, {4, 1, QStringLiteral("DABCE"), 2}, {5, 1, QStringLiteral("EABCD"), 2},
        {2, 6, QStringLiteral("ABCDE"), 0}, {0, 2, QStringLiteral("ABCDE"), 0}, {3, 3, QStringLiteral("ABCDE"), 0},
    };
    for (const auto &f : faelle) {
        Album.Seitenanzahl = 5;
        Album.Seiten.redim(0, 5);
        // Each page gets ten times its number as its slot: A has 10, D has 40. The number then
        // shows whether the slot moved along with its page.
        for (int i = 1; i <= 5; ++i)
            Album.Seiten[i] = {QString(QChar('A' + i - 1)), QString(), QString(), qint16(i * 10)};
        Album.Geaendert = 0;
        ui.calls.clear();
        VerschiebeSeite(f.von, f.nach);
        QString reihe;
        for (int i = 1; i <= 5; ++i) {
            reihe += Album.Seiten[i].Name;
            // Works back from the name to the slot: D must carry 40 wherever it stands now, so
            // moving the names alone would fail here.
            EXPECT_EQ(Album.Seiten[i].Fensterindex, (Album.Seiten[i].Name.at(0).unicode() - 'A' + 1) * 10);
        }
        EXPECT_EQ(reihe, f.erwartet) << f.von << "->" << f.nach;
        // A move that changes nothing must not mark the album changed, or giving it up would bring
        // a needless question.
        EXPECT_EQ(Album.Geaendert, f.knoten ? -1 : 0);
        if (f.knoten)
            EXPECT_EQ(ui.calls.last(), QStringLiteral("Knoten %1").arg(f.knoten));
        else
            EXPECT_TRUE(ui.calls.isEmpty());
    }
}

TEST_F(Documents, DefaultExtensions)
{
    EXPECT_EQ(mitStandardEndung(QStringLiteral("/a/Reise"), QStringLiteral(".apr")), QStringLiteral("/a/Reise.apr"));
    // An extension already there is recognised in capital letters too and kept as typed.
    EXPECT_EQ(mitStandardEndung(QStringLiteral("/a/Reise.APR"), QStringLiteral(".apr")), QStringLiteral("/a/Reise.APR"));
    // Another extension is not replaced; the page's own is added behind it.
    EXPECT_EQ(mitStandardEndung(QStringLiteral("/a/Reise.txt"), QStringLiteral(".apg")), QStringLiteral("/a/Reise.txt.apg"));
    // An empty path stays empty; with an extension added, a cancelled dialog would look like a
    // file called ".apg".
    EXPECT_EQ(mitStandardEndung(QString(), QStringLiteral(".apg")), QString());
}

} // namespace
