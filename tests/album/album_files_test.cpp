// Covers: src/base/lost_characters.cpp
#include "album_test_support.h"
#include "base/message.h"

#include "album/album_documents.h"
#include "album/album_files.h"
#include "common/read_only_folder.h"
#include "common/record_compare.h"
#include "common/write_faults.h"
#include "platform/record_io.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Returns the whole file, or an empty array when it cannot be opened. An empty file and a missing
// one look the same here, so a caller that needs the file has to check the result or the file's
// existence itself.
QByteArray lies(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The page HTML writer is set through a free function and outlives a single test, so it is dropped
// on both sides of each test. Dropping it in TearDown matters because a test may install a lambda
// that refers to its own local variables.
class AlbumFiles : public AlbumFixture {
protected:
    void SetUp() override
    {
        AlbumFixture::SetUp();
        // Comes after the base SetUp, so that the tests start from an album that already holds the
        // standard templates and text formats.
        LadeStandards();
        setzeSeitenHtmlSchreiber({});
    }
    void TearDown() override
    {
        setzeSeitenHtmlSchreiber({});
        AlbumFixture::TearDown();
    }
};

// SpeicherDatei picks the format from what follows the dot: "a.APG" and "c.VOR" are written, while
// the bare name "apg" is refused. A refusal is just a false return; no message appears and no file
// is created.
TEST_F(AlbumFiles, TheWriterIsChosenByTheExtensionInAnyCase)
{
    const int s = NeueSeite(QString(), false);
    // -1 marks something as changed and 0 as saved. A successful save sets the flag back to 0.
    SeitenStatusListe[s].Geaendert = -1;
    Album.Geaendert = -1;
    struct Fall {
        QString name;
        bool ergebnis;
        bool datei;
    } faelle[] = {
        {QStringLiteral("a.APG"), true, true},     {QStringLiteral("b.Apr"), true, true},
        {QStringLiteral("c.VOR"), true, true},     {QStringLiteral("d.txt"), false, false},
        {QStringLiteral("e.htm"), false, false},   {QStringLiteral("f.HTML"), false, false},
        {QStringLiteral("apg"), false, false},
    };
    for (const auto &f : faelle) {
        // Saving an album file clears this flag, and an album that counts as unchanged is not
        // written. Setting it in each round keeps one case from deciding the next.
        Album.Geaendert = -1;
        EXPECT_EQ(SpeicherDatei(prog + f.name, s), f.ergebnis) << qPrintable(f.name);
        EXPECT_EQ(QFileInfo::exists(prog + f.name), f.datei) << qPrintable(f.name);
    }
    EXPECT_TRUE(meldungen.empty());

    QStringList html;
    // With no HTML writer set, "e.htm" and "f.HTML" were refused above; from here on those
    // extensions go to this lambda. It holds html by reference, which is why the fixture must
    // remove it before another test saves a page.
    setzeSeitenHtmlSchreiber([&html](const QString &name, int seite) {
        html << QStringLiteral("%1 %2").arg(name).arg(seite);
        return true;
    });
    EXPECT_TRUE(SpeicherDatei(prog + QStringLiteral("x.html"), s));
    EXPECT_TRUE(SpeicherDatei(prog + QStringLiteral("y.HTM"), s));
    // A name ending in "html" without the dot is no HTML file: nothing is written.
    EXPECT_FALSE(SpeicherDatei(prog + QStringLiteral("Seitehtml"), s));
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("Seitehtml")));
    // The writer receives the full path with its case unchanged, plus the slot number that
    // SpeicherDatei was given; the first new page has slot 1. The refused "Seitehtml" must leave
    // no entry here.
    EXPECT_EQ(html, (QStringList{prog + QStringLiteral("x.html 1"), prog + QStringLiteral("y.HTM 1")}));
}

TEST_F(AlbumFiles, SavingTheAlbumNamesItAfterItsFile)
{
    // Without the changed flag the save would skip writing, and the file read back below would not
    // exist.
    Album.Geaendert = -1;
    QDir().mkpath(prog + QStringLiteral("Alben"));
    const QString pfad = prog + QStringLiteral("Alben/Reise.apr");
    ASSERT_TRUE(SpeicherDatei(pfad, 0));
    // The path is split in three: the folder with its closing slash, the file name with its
    // extension, and the album name without it. "Alben/Reise.apr" gives "Alben/", "Reise.apr" and
    // "Reise".
    EXPECT_EQ(Album.Verzeichnis, prog + QStringLiteral("Alben/"));
    EXPECT_EQ(Album.Datei, QStringLiteral("Reise.apr"));
    EXPECT_EQ(Album.Name, QStringLiteral("Reise"));
    EXPECT_EQ(Album.Geaendert, 0);
    EXPECT_EQ(Optionen.LetztesAlbum, pfad);
    EXPECT_TRUE(ui.calls.contains(QStringLiteral("Explorer")));

    AlbumTyp gelesen;
    ASSERT_TRUE(leseAlbumDatei(pfad, gelesen).ok());
    // The comparison is made with Album as it stands after the save, so the file has to carry the
    // new names and the cleared flag, not the values from before.
    EXPECT_SAME_RECORD(gelesen, Album);
    const QByteArray bytes = lies(pfad);
    EXPECT_TRUE(bytes.startsWith("\x2a\x00" "Album Projekt: MirvoMirvo Pro, Version 1.0"));
}

TEST_F(AlbumFiles, AnUnchangedAlbumIsNotWrittenButBecomesTheLastAlbum)
{
    const QString pfad = prog + QStringLiteral("alt.apr");
    // The content is deliberately no album. If the save wrote anything at all, these bytes would
    // be gone.
    schreibe(pfad, "bleibt");
    Album.Geaendert = 0;
    EXPECT_TRUE(SpeicherDatei(pfad, 0));
    EXPECT_EQ(lies(pfad), QByteArray("bleibt"));
    // Remembering the last album does not depend on writing: the path is taken over although the
    // file was left alone.
    EXPECT_EQ(Optionen.LetztesAlbum, pfad);
}

TEST_F(AlbumFiles, ATemplateIsTheAlbumWithoutPagesAndPaths)
{
    // Elements count from 1 and entry 0 is a placeholder, so the bounds 0 to 1 hold one real
    // picture.
    Album.Seitenvorlage.Bilder.redim(0, 1);
    Album.Seitenvorlage.Bilder[1].Datei = QStringLiteral("/b/bild.jpg");
    Album.Seitenvorlage.Texte.redim(0, 1);
    Album.Seitenvorlage.Texte[1].Text = QStringLiteral("Überschrift");
    for (int i = 0; i < 12; ++i)
        NeueSeite(QString(), false);
    Album.Name = QStringLiteral("Reise");
    Album.Datei = QStringLiteral("Reise.apr");
    Album.Verzeichnis = prog;
    Album.AlbumBildOrdner = QStringLiteral("/bilder/");
    Album.MailZiel = QStringLiteral("/mail/");
    Album.HtmlZiel = QStringLiteral("/html/");
    Album.ReserveText = QStringLiteral("r");
    Album.RelPfad = QStringLiteral("/rel/");
    Album.MailIgnorEndungen = QStringLiteral("avi;mid");
    // An .apr save would write nothing with this flag at 0. The template is written all the same,
    // because it is an export and not the saved state of the album.
    Album.Geaendert = 0;
    // Saving a template must leave the open album as it was: its names, pages, paths and flag are
    // compared with this copy after the save.
    const AlbumTyp vorher = Album;

    const QString pfad = prog + QStringLiteral("Reise.vor");
    ASSERT_TRUE(SpeicherDatei(pfad, 0));
    EXPECT_SAME_RECORD(Album, vorher);

    AlbumTyp v;
    ASSERT_TRUE(leseAlbumDatei(pfad, v).ok());
    EXPECT_EQ(v.Seitenanzahl, 0);
    // No pages still means one entry, the placeholder at index 0. The list is cut back to the
    // bounds 0 to 0 and not left without bounds.
    EXPECT_EQ(v.Seiten.count(), 1);
    EXPECT_EQ(v.Seiten.lbound(), 0);
    // The template carries the changed flag although the album in memory has 0.
    EXPECT_EQ(v.Geaendert, -1);
    // These fields belong to one particular album and are blanked in the template. RelPfad and
    // MailIgnorEndungen, checked below, are kept.
    for (const QString *leer : {&v.Name, &v.Datei, &v.Verzeichnis, &v.AlbumBildOrdner, &v.MailZiel, &v.HtmlZiel, &v.ReserveText})
        EXPECT_TRUE(leer->isEmpty());
    EXPECT_EQ(v.RelPfad, QStringLiteral("/rel/"));
    EXPECT_EQ(v.MailIgnorEndungen, QStringLiteral("avi;mid"));
    EXPECT_SAME_RECORD(v.Seitenvorlage, vorher.Seitenvorlage);
    EXPECT_SAME_RECORD(v.TextFormate, vorher.TextFormate);
    // vorlagenkopie builds in memory the same record that the .vor file holds, so the two must be
    // changed together.
    EXPECT_SAME_RECORD(vorlagenkopie(Album), v);
}

TEST_F(AlbumFiles, SavingAPageNamesItsFileInTheEntryAndClearsTheSlot)
{
    // A first page is added just to move the tested one to entry 2. That entry 1 stays without a
    // file name then shows that the save found the right entry.
    NeueSeite(QString(), false);
    const int s = NeueSeite(QString(), false);
    SeitenStatusListe[s].Geaendert = -1;
    Seitendaten[s].Titel = QStringLiteral("Grüße");
    const QString pfad = prog + QStringLiteral("Seite2.apg");
    ASSERT_TRUE(SpeicherDatei(pfad, s));
    EXPECT_EQ(Album.Seiten[2].Verzeichnis, prog);
    EXPECT_EQ(Album.Seiten[2].Datei, QStringLiteral("Seite2.apg"));
    EXPECT_TRUE(Album.Seiten[1].Datei.isEmpty());
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, 0);

    SeiteTyp gelesen;
    // Starts with the opposite of the expected value, so that the check fails if the reader does
    // not set it.
    bool alt = true;
    ASSERT_TRUE(leseSeitenDatei(pfad, gelesen, alt).ok());
    EXPECT_FALSE(alt);
    EXPECT_SAME_RECORD(gelesen, Seitendaten[s]);

    // A slot that no entry names: the file is written, the list stays.
    const int t = FindeFreienIndex();
    const auto liste = Album.Seiten;
    ASSERT_TRUE(SpeicherDatei(prog + QStringLiteral("frei.apg"), t));
    EXPECT_SAME_RECORD(Album.Seiten, liste);
}

TEST_F(AlbumFiles, AFailedWriteIsReportedAndClearsNoFlag)
{
    const QString ordner = nurlesen::ordnerOhneSchreibrecht(prog + QStringLiteral("schreibgeschuetzt/"));
    const int s = NeueSeite(QString(), false);
    SeitenStatusListe[s].Geaendert = -1;
    Album.Geaendert = -1;
    Album.Name = QStringLiteral("Alt");

    EXPECT_FALSE(SpeicherDatei(ordner + QStringLiteral("Seite1.apg"), s));
    ASSERT_EQ(meldungen.size(), 1u);
    // The file and the reason, as for the album.
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim schreiben der Datei: ") + ordner
                                             + QStringLiteral("Seite1.apg") + QChar(13)));
    // The text has to go on after the carriage return, so some reason was given. Its wording is
    // not compared here.
    EXPECT_GT(meldungen[0].text.size(), (QStringLiteral("Fehler beim schreiben der Datei: ") + ordner + QStringLiteral("Seite1.apg")).size() + 1);
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler"));
    // After a failure the page must still count as changed and its entry must stay unnamed;
    // otherwise the program would treat a page as saved that is on no disk.
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, -1);
    EXPECT_TRUE(Album.Seiten[1].Datei.isEmpty());

    EXPECT_FALSE(SpeicherDatei(ordner + QStringLiteral("Album.apr"), 0));
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_TRUE(meldungen[1].text.startsWith(QStringLiteral("Fehler beim schreiben der Datei: ") + ordner
                                             + QStringLiteral("Album.apr") + QChar(13)));
    EXPECT_GT(meldungen[1].text.size(), (QStringLiteral("Fehler beim schreiben der Datei: ") + ordner + QStringLiteral("Album.apr")).size() + 1);
    EXPECT_EQ(Album.Geaendert, -1);
    // The album takes its name from its file only when the save succeeds. "Alt" would have become
    // "Album" otherwise.
    EXPECT_EQ(Album.Name, QStringLiteral("Alt"));
    EXPECT_TRUE(Album.Datei.isEmpty());

    EXPECT_FALSE(SpeicherDatei(ordner + QStringLiteral("Vorlage.vor"), 0));
    EXPECT_EQ(meldungen.size(), 3u);
    // Takes the folder name that was handed to ordnerOhneSchreibrecht, not the path that came back
    // from it.
    nurlesen::gibFrei(prog + QStringLiteral("schreibgeschuetzt/"));
}

TEST_F(AlbumFiles, ASaveThatFailsAtAnyStepKeepsTheOldFileAndSaysWhy)
{
    const int s = NeueSeite(QString(), false);
    struct Fall {
        QString datei;
        int seite;
    } faelle[] = {{prog + QStringLiteral("Album.apr"), 0}, {prog + QStringLiteral("Seite1.apg"), s},
                  {prog + QStringLiteral("Vorlage.vor"), 0}};
    for (const Fall &f : faelle) {
        Album.Geaendert = -1;
        // The title tells old and new page files apart, the font name does the same for the album
        // and the template. Each file therefore has different bytes before and after the second
        // save.
        Seitendaten[s].Titel = QStringLiteral("alt");
        Album.TextFormate.Text.Name = QStringLiteral("alt");
        ASSERT_TRUE(SpeicherDatei(f.datei, f.seite));
        const QByteArray alt = lies(f.datei);
        Seitendaten[s].Titel = QStringLiteral("neu");
        Album.TextFormate.Text.Name = QStringLiteral("neu");
        // Run again for each simulated failure, so it restores its own starting point: no
        // messages, and both flags set. With the album flag at 0 the .apr save would return
        // without reaching a write that could fail.
        const auto speichere = [&] {
            meldungen.clear();
            Album.Geaendert = -1;
            SeitenStatusListe[s].Geaendert = -1;
            return SpeicherDatei(f.datei, f.seite);
        };
        // The callback checks the state after each failed attempt. At the end one attempt goes
        // through without a failure, which is why the file has changed and no message is left
        // after this call.
        const int schritte = schreibfehler::anJedemSchritt(speichere, [&](int schritt) {
            ASSERT_EQ(meldungen.size(), 1u) << qPrintable(f.datei) << schritt;
            EXPECT_EQ(meldungen[0].text, QStringLiteral("Fehler beim schreiben der Datei: ") + f.datei + QChar(13)
                                             + schreibfehler::keinPlatz());
            // The old file must survive byte for byte wherever the write broke off, so the new
            // content may take the name only once it is complete.
            EXPECT_EQ(lies(f.datei), alt) << qPrintable(f.datei) << schritt;
            EXPECT_EQ(SeitenStatusListe[s].Geaendert, -1);
            EXPECT_EQ(Album.Geaendert, -1);
        });
        // A lower bound on the steps that failed. If the failures never reached the writer, the
        // callback would not run and its checks would pass unseen.
        EXPECT_GE(schritte, 5) << qPrintable(f.datei);
        EXPECT_NE(lies(f.datei), alt) << qPrintable(f.datei);
        EXPECT_TRUE(meldungen.empty());
    }
    // No temporary file stays behind.
    EXPECT_EQ(QDir(prog).entryList(QDir::Hidden | QDir::Files).filter(QRegularExpression(QStringLiteral("\\.(apr|apg|vor)$"))),
              (QStringList{QStringLiteral("Album.apr"), QStringLiteral("Seite1.apg"), QStringLiteral("Vorlage.vor")}));
}

TEST_F(AlbumFiles, ALinkAtADocumentsNameIsReplacedAndNothingOutsideIsWritten)
{
    // A received album whose names are links into another album: to a page of it, to a name
    // that does not exist there yet, and to a folder.
    const QString draussen = prog + QStringLiteral("anderes/");
    const QString ordner = prog + QStringLiteral("empfangen/");
    schreibe(draussen + QStringLiteral("Fremd.apg"), "die Seite des anderen Albums");
    schreibe(draussen + QStringLiteral("Ordner/inhalt.txt"), "inhalt");
    QDir().mkpath(ordner);
    // Takes a picture of the other album's folder: one line for each entry, with its path and its
    // content in hex, or "/" for a folder, which no hex text can equal. The file holding "inhalt"
    // ends in "696e68616c74". QDirIterator promises no order, hence the sort.
    const auto bestand = [&] {
        QStringList l;
        QDirIterator it(draussen, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            l << fi.filePath() + QLatin1Char(' ') + QString::fromLatin1(fi.isDir() ? QByteArray("/") : lies(fi.filePath()).toHex());
        }
        l.sort();
        return l;
    };
    const QStringList vorher = bestand();

    const int s = NeueSeite(QString(), false);
    Seitendaten[s].Titel = QStringLiteral("eigene Seite");
    // Three link targets times three extensions make nine saves. The target "Neu.apg" does not
    // exist, so a writer that followed the link would create it in the foreign folder and change
    // the listing.
    const struct Ziel {
        const char *art;
        QString pfad;
    } ziele[] = {{"Seite", draussen + QStringLiteral("Fremd.apg")},
                 {"Neu", draussen + QStringLiteral("Neu.apg")},
                 {"Ordner", draussen + QStringLiteral("Ordner")}};
    QStringList erwartet;
    for (const Ziel &z : ziele) {
        for (const QString &endung : {QStringLiteral(".apg"), QStringLiteral(".apr"), QStringLiteral(".vor")}) {
            const QString name = QLatin1String(z.art) + endung;
            const QString pfad = ordner + name;
            // QFile::link takes the target first and the name of the link second.
            ASSERT_TRUE(QFile::link(z.pfad, pfad));
            // The flags are set for each name because the save before cleared them. An .apr save
            // of an unchanged album would write nothing and leave the link in place.
            Album.Geaendert = -1;
            SeitenStatusListe[s].Geaendert = -1;
            EXPECT_TRUE(SpeicherDatei(pfad, endung == QLatin1String(".apg") ? s : 0)) << qPrintable(name);
            const QFileInfo fi(pfad);
            // isFile follows a link to its target, so it alone would also accept a link that is
            // still there. isSymLink looks at the name itself.
            EXPECT_TRUE(fi.isFile() && !fi.isSymLink()) << qPrintable(name);
            if (endung == QLatin1String(".apg")) {
                SeiteTyp gelesen;
                bool alt = true;
                ASSERT_TRUE(leseSeitenDatei(pfad, gelesen, alt).ok()) << qPrintable(name);
                EXPECT_EQ(gelesen.Titel, QStringLiteral("eigene Seite"));
            } else {
                AlbumTyp gelesen;
                EXPECT_TRUE(leseAlbumDatei(pfad, gelesen).ok()) << qPrintable(name);
            }
            erwartet << name;
        }
    }
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
    // Same names and same bytes as before the nine saves: nothing was overwritten, added or
    // removed behind the links.
    EXPECT_EQ(bestand(), vorher);
    // Nothing but the documents in the album folder, no temporary file either.
    erwartet.sort();
    EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              erwartet);
}

TEST_F(AlbumFiles, ReadersRefuseFilesThatNeverEnd)
{
    for (const QString &endung : {QStringLiteral("a.apr"), QStringLiteral("s.apg"), QStringLiteral("v.vor")}) {
        // endung is a whole file name here, and its extension selects the reader. Templates go
        // through the album reader, like .apr files.
        for (const QString &p : schreibfehler::endloseDateien(prog + QStringLiteral("endlos/"), endung)) {
            AlbumTyp a;
            SeiteTyp seite;
            bool alt = false;
            const LeseErgebnis e = endung.endsWith(QLatin1String(".apg")) ? leseSeitenDatei(p, seite, alt)
                                                                           : leseAlbumDatei(p, a);
            // The refusal has to come while opening, with the same code as for a missing file. A
            // reader that first tried to take in the content would not come back.
            EXPECT_EQ(int(e.fehler), int(LeseFehler::Oeffnen)) << qPrintable(p);
            EXPECT_FALSE(e.beschreibung.isEmpty()) << qPrintable(p);
        }
    }
}

TEST_F(AlbumFiles, ReadersRefuseForeignTruncatedAndDamagedFiles)
{
    Album.Geaendert = -1;
    const QString gut = prog + QStringLiteral("gut.apr");
    ASSERT_TRUE(SpeicherDatei(gut, 0));
    const QByteArray bytes = lies(gut);

    AlbumTyp a;
    // The readers fill their target only on success. The name set here would be lost if a refused
    // file had been read into it halfway.
    a.Name = QStringLiteral("unberührt");
    const AlbumTyp unberuehrt = a;
    // A file that breaks off inside the identification is Format; once that is complete, a break
    // counts as Datensatz. The last case is well formed but foreign: a two-byte length 5, "Hallo",
    // a length 0 and "weiter", 2 + 5 + 2 + 6 = 15 bytes. The explicit size is needed because the
    // text contains zero bytes.
    struct Fall {
        QByteArray inhalt;
        LeseFehler erwartet;
    } faelle[] = {
        {bytes.left(bytes.size() - 1), LeseFehler::Datensatz},
        {bytes.left(150), LeseFehler::Datensatz},
        {bytes.left(50), LeseFehler::Datensatz}, // cut inside the contact line
        {bytes.left(30), LeseFehler::Format},
        {bytes.left(3), LeseFehler::Format},
        {QByteArray(), LeseFehler::Format},
        {QByteArray("Dies ist ein Text."), LeseFehler::Format},
        {QByteArray("\x05\x00Hallo\x00\x00weiter", 15), LeseFehler::Format},
    };
    for (const auto &f : faelle) {
        const QString p = prog + QStringLiteral("test.apr");
        schreibe(p, f.inhalt);
        const LeseErgebnis e = leseAlbumDatei(p, a);
        EXPECT_EQ(int(e.fehler), int(f.erwartet)) << f.inhalt.size();
        // Every refusal says why (a template chooser shows it).
        EXPECT_FALSE(e.beschreibung.isEmpty()) << f.inhalt.size();
        EXPECT_SAME_RECORD(a, unberuehrt);
    }
    EXPECT_EQ(int(leseAlbumDatei(prog + QStringLiteral("fehlt.apr"), a).fehler), int(LeseFehler::Oeffnen));

    // A page count that does not match the list, a page name that cannot be a file name,
    // an array that does not start at 0.
    auto beschaedigt = [&](auto aendern) {
        AlbumTyp x = Album;
        x.Seiten.redim(0, 1);
        x.Seiten[1].Name = QStringLiteral("S");
        x.Seitenanzahl = 1;
        aendern(x);
        Dateikopf kopf{kennungProjekt(), kontaktZeile()};
        const QString p = prog + QStringLiteral("kaputt.apr");
        EXPECT_TRUE(recordfile::save(p, nullptr, kopf, x));
        return int(leseAlbumDatei(p, a).fehler);
    };
    // The unspoiled record must be accepted first; this shows that the refusals below come from
    // the one change made in each. Reading it succeeds and overwrites a, so a has to be reset
    // before the untouched check at the end.
    EXPECT_EQ(beschaedigt([](AlbumTyp &) {}), int(LeseFehler::Keiner));
    a = unberuehrt;
    // The list has the bounds 0 to 1, which is one page, while the count claims 5.
    EXPECT_EQ(beschaedigt([](AlbumTyp &x) { x.Seitenanzahl = 5; }), int(LeseFehler::Datensatz));
    EXPECT_EQ(beschaedigt([](AlbumTyp &x) { x.Seiten[1].Name = QStringLiteral("../x"); }), int(LeseFehler::Datensatz));
    EXPECT_EQ(beschaedigt([](AlbumTyp &x) { x.Seiten[1].Name.clear(); }), int(LeseFehler::Datensatz));
    // Changes the stored lower bound alone. Index 0, which the program relies on, would then lie
    // outside the array.
    EXPECT_EQ(beschaedigt([](AlbumTyp &x) { x.Seitenvorlage.Bilder.lower = 3; }), int(LeseFehler::Datensatz));
    EXPECT_SAME_RECORD(a, unberuehrt);
}

TEST_F(AlbumFiles, AFormerPageIsConvertedAndKeepsItsElementNumbers)
{
    SeiteAltTyp alt;
    alt.Hintergrund = QStringLiteral("/alt/papier.jpg");
    alt.Hintergrundfarbe = 0x123456;
    alt.Navigation.ButtonVor = QStringLiteral("/alt/vor.jpg");
    alt.Bilder.redim(0, 2);
    // Puts text into the placeholder, which the conversion must not carry over. Entry 1 stays
    // blank so that a conversion that closed gaps would move picture 2.
    alt.Bilder[0].Datei = QStringLiteral("platzhalter");
    alt.Bilder[2].Datei = QStringLiteral("/alt/b2.jpg");
    alt.Texte.redim(0, 1);
    alt.Texte[1].Text = QStringLiteral("Text eins");
    alt.Panoramen.redim(0, 0);
    alt.Musik = QStringLiteral("/alt/m.mid");
    const QString p = prog + QStringLiteral("alt.apg");
    // The identification in the header is what marks the file as a former page; leseSeitenDatei
    // reports this through its third argument.
    ASSERT_TRUE(recordfile::save(p, nullptr, Dateikopf{kennungSeiteAlt(), QString()}, alt));

    SeiteTyp s;
    bool istAlt = false;
    ASSERT_TRUE(leseSeitenDatei(p, s, istAlt).ok());
    EXPECT_TRUE(istAlt);
    EXPECT_EQ(s.Hintergrund, alt.Hintergrund);
    EXPECT_EQ(s.Hintergrundfarbe, 0x123456);
    EXPECT_SAME_RECORD(s.Navigation, alt.Navigation);
    EXPECT_EQ(s.Bilder.ubound(), 2);
    EXPECT_TRUE(s.Bilder[0].Datei.isEmpty());
    EXPECT_EQ(s.Bilder[2].Datei, QStringLiteral("/alt/b2.jpg"));
    EXPECT_EQ(s.Texte[1].Text, QStringLiteral("Text eins"));
    EXPECT_EQ(s.Panoramen.count(), 1);
    EXPECT_EQ(s.Musik, QStringLiteral("/alt/m.mid"));
    // What the former page gives no value for stays at the defaults of SeiteTyp: these arrays are
    // not allocated and the title is empty.
    EXPECT_FALSE(s.Ebenen.allocated);
    EXPECT_FALSE(s.Suchmaschinen.allocated);
    EXPECT_TRUE(s.Titel.isEmpty());

    schreibe(p, lies(p).left(60)); // past the header, inside the record
    SeiteTyp unberuehrt;
    // A former page is also converted only after it was read completely, so the broken file leaves
    // the target at its defaults.
    EXPECT_EQ(int(leseSeitenDatei(p, unberuehrt, istAlt).fehler), int(LeseFehler::Datensatz));
    EXPECT_SAME_RECORD(unberuehrt, SeiteTyp{});
}

TEST_F(AlbumFiles, TheShippedStandardTemplateIsTheWritersDefaults)
{
    const QString daten = qEnvironmentVariable("MIRVOMIRVO_DATA");
    if (daten.isEmpty())
        GTEST_SKIP() << "only run through ctest, which names the data folder";
    const QByteArray geliefert = lies(daten + QStringLiteral("/Album.vor"));
    // Without this check a missing file would show up further down as a difference in bytes, since
    // lies returns an empty array for it.
    ASSERT_FALSE(geliefert.isEmpty());

    // Order matters: AppPfad is emptied and the album reset before LadeStandards fills in the
    // defaults. The shipped template names its pictures without a folder, so a path of this run in
    // the record would break the comparison.
    AppPfad.clear();
    Album = AlbumTyp{};
    Album.Seiten.redim(0, 0);
    LadeStandards();
    const QString neu = prog + QStringLiteral("neu.vor");
    ASSERT_TRUE(SpeicherDatei(neu, 0));
    // Byte equality ties the shipped file to the code. A change to the defaults or to the template
    // format needs a new Album.vor as well.
    EXPECT_EQ(lies(neu), geliefert);

    AlbumTyp v;
    ASSERT_TRUE(leseAlbumDatei(daten + QStringLiteral("/Album.vor"), v).ok());
    EXPECT_EQ(v.Seitenvorlage.Hintergrund, QStringLiteral("Standard-Papier.jpg"));
    EXPECT_EQ(v.Umschlagvorlage.Navigation.ButtonZurueck, QStringLiteral("ButtonZurück.jpg"));
    // The names the template refers to must also exist beside it as readable pictures; QImage is
    // null when a file is missing or cannot be decoded.
    for (const char *bild : {"Standard-Papier.jpg", "Standard-Umschlag.jpg", "ButtonInhalt.jpg", "ButtonZurück.jpg",
                             "ButtonVor.jpg"})
        EXPECT_FALSE(QImage(daten + QLatin1Char('/') + QString::fromUtf8(bild)).isNull()) << bild;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Array bounds as stored

TEST_F(AlbumFiles, AnElementArrayStoredWithoutElementsHoldsJustThePlaceholder)
{
    // One case per kind: how its array is emptied and how its next element is allocated.
    struct Fall {
        const char *art;
        // redim(0, -1) leaves an allocated array with the bounds 0 to -1, hence without even the
        // placeholder.
        void (*leeren)(SeiteTyp &);
        qint64 (*anzahl)(const SeiteTyp &);
        int (*frei)(int);
    } faelle[] = {
        {"Bilder", [](SeiteTyp &p) { p.Bilder.redim(0, -1); }, [](const SeiteTyp &p) { return qint64(p.Bilder.count()); }, FreierBildIndex},
        {"Texte", [](SeiteTyp &p) { p.Texte.redim(0, -1); }, [](const SeiteTyp &p) { return qint64(p.Texte.count()); }, FreierTextIndex},
        {"Panoramen", [](SeiteTyp &p) { p.Panoramen.redim(0, -1); }, [](const SeiteTyp &p) { return qint64(p.Panoramen.count()); }, FreierPanoramaIndex},
        {"Suchmaschinen", [](SeiteTyp &p) { p.Suchmaschinen.redim(0, -1); }, [](const SeiteTyp &p) { return qint64(p.Suchmaschinen.count()); }, FreierSuchmaschinenIndex},
    };
    const QString seitendatei = prog + QStringLiteral("leer.apg");
    const QString albumdatei = prog + QStringLiteral("leer.apr");
    for (const auto &f : faelle) {
        // A page file.
        SeiteTyp p = Album.Seitenvorlage;
        f.leeren(p);
        ASSERT_EQ(f.anzahl(p), 0) << f.art;
        // Written past SpeicherDatei, so that the file really stores the empty array and the
        // reader alone has to put it right.
        ASSERT_TRUE(recordfile::save(seitendatei, nullptr, Dateikopf{kennungSeite(), QString()}, p));
        SeiteTyp gelesen;
        bool alt = true;
        ASSERT_TRUE(leseSeitenDatei(seitendatei, gelesen, alt).ok()) << f.art;
        EXPECT_EQ(f.anzahl(gelesen), 1) << f.art;
        const int s = FindeFreienIndex();
        Seitendaten[s] = gelesen;
        // With the placeholder restored the next free number is 1 and the count goes from 1 to 2.
        // Were the array still empty, the new element could end up at index 0, which stands for no
        // element.
        EXPECT_EQ(f.frei(s), 1) << f.art;
        EXPECT_EQ(f.anzahl(Seitendaten[s]), 2) << f.art;

        // The page template of an album file: every new page is a copy of it.
        AlbumTyp a = Album;
        // List and count are reset together, because the reader refuses an album whose page count
        // does not match its list.
        a.Seiten.redim(0, 0);
        a.Seitenanzahl = 0;
        f.leeren(a.Seitenvorlage);
        ASSERT_TRUE(recordfile::save(albumdatei, nullptr, Dateikopf{kennungProjekt(), QString()}, a));
        AlbumTyp album;
        ASSERT_TRUE(leseAlbumDatei(albumdatei, album).ok()) << f.art;
        EXPECT_EQ(f.anzahl(album.Seitenvorlage), 1) << f.art;

        // An array emptied in memory does not hand out the placeholder either.
        f.leeren(Seitendaten[s]);
        // Here no reader has repaired the array: the allocating function itself must create entry
        // 0 before it hands out 1.
        EXPECT_EQ(f.frei(s), 1) << f.art;
    }
}

TEST_F(AlbumFiles, ReservedArraysKeepTheirStoredBoundsByteForByte)
{
    // Reserved arrays that another program dimensioned with other lower bounds.
    const int s = FindeFreienIndex();
    SeiteTyp &p = Seitendaten[s];
    p = Album.Seitenvorlage;
    // Two texts with the indices -2 and -1. The program's own arrays start at 0, but these reserve
    // fields must come back with whatever bounds they were stored with.
    p.Navigation.Reserveblock.ReserveTexte1.redim(-2, -1);
    p.Navigation.Reserveblock.ReserveTexte1[-2] = QStringLiteral("minus zwei");
    p.Bilder.redim(0, 1);
    p.Bilder[1].Reserveblock.ReserveZahlen1.redim(5, 6);
    p.Bilder[1].Reserveblock.ReserveZahlen1[6] = 66;
    p.Texte.redim(0, 1);
    p.Texte[1].Reserveblock.ReserveZahlen2.redim(1, 1);
    const SeiteTyp original = p;
    const QString seitendatei = prog + QStringLiteral("reserve.apg");
    ASSERT_TRUE(SpeicherDatei(seitendatei, s));
    const QByteArray seitenbytes = lies(seitendatei);

    SeiteTyp gelesen;
    bool alt = true;
    ASSERT_TRUE(leseSeitenDatei(seitendatei, gelesen, alt).ok());
    EXPECT_SAME_RECORD(gelesen, original);
    EXPECT_EQ(gelesen.Bilder[1].Reserveblock.ReserveZahlen1.lbound(), 5);
    // p refers to the slot, so the record just read is what the next save writes. Equal bytes then
    // prove that reading lost nothing, bounds included.
    p = gelesen;
    ASSERT_TRUE(SpeicherDatei(seitendatei, s));
    EXPECT_EQ(lies(seitendatei), seitenbytes);

    // The album file likewise, its templates and their elements included.
    Album.Seitenvorlage = original;
    Album.Umschlagvorlage.Navigation.Reserveblock.ReserveZahlen2.redim(7, 9);
    Album.Geaendert = -1;
    const QString albumdatei = prog + QStringLiteral("Reserve.apr");
    ASSERT_TRUE(SpeicherDatei(albumdatei, 0));
    const QByteArray albumbytes = lies(albumdatei);
    AlbumTyp album;
    ASSERT_TRUE(leseAlbumDatei(albumdatei, album).ok());
    EXPECT_SAME_RECORD(album.Seitenvorlage, original);
    Album = album;
    // The album was stored with a cleared flag and comes back that way. Without setting it the
    // second save would be skipped and the file compared with itself.
    Album.Geaendert = -1;
    ASSERT_TRUE(SpeicherDatei(albumdatei, 0));
    EXPECT_EQ(lies(albumdatei), albumbytes);

    // An array the program indexes must still start at 0.
    SeiteTyp falsch = original;
    // The element array differs from the reserve arrays above: a lower bound of 1 is refused,
    // because the program counts on the placeholder at 0.
    falsch.Texte.lower = 1;
    ASSERT_TRUE(recordfile::save(seitendatei, nullptr, Dateikopf{kennungSeite(), QString()}, falsch));
    EXPECT_EQ(int(leseSeitenDatei(seitendatei, gelesen, alt).fehler), int(LeseFehler::Datensatz));
}

// ---------------------------------------------------------------------------------------------
// Characters that Windows-1252 cannot hold

TEST_F(AlbumFiles, TextsThatLoseCharactersAreNamedAndTheSaveCanBeDeclined)
{
    const int s = NeueSeite(QStringLiteral("Strand"), false);
    ASSERT_GT(s, 0);
    SeiteTyp &p = Seitendaten[s];
    p.Titel = QStringLiteral("Meer Ω");
    p.Texte.redim(0, 2);
    // Each lost character is to be reported once per field, in the order it appears: this text
    // gives "照片", and "ΩΩ;€" below gives a single "Ω", as the euro sign exists in Windows-1252.
    p.Texte[2].Text = QStringLiteral("照片 und 照");
    p.Texte[2].Tippliste() = QStringLiteral("ΩΩ;€");
    p.Bilder.redim(0, 1);
    p.Bilder[1].Rahmenstring() = QStringLiteral("Größe € „ok“"); // Windows-1252 holds all of it
    SeitenStatusListe[s].Geaendert = -1;
    const QString seitendatei = prog + QStringLiteral("Strand.apg");

    // Declined: nothing is written and nothing counts as saved.
    meldungsAntworten = {meldung::Nein};
    EXPECT_FALSE(SpeicherDatei(seitendatei, s));
    EXPECT_FALSE(QFileInfo::exists(seitendatei));
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, -1);
    EXPECT_TRUE(Album.Seiten[1].Datei.isEmpty());
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].style, meldung::JaNein | meldung::Ausruf);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Warnung"));
    const QChar cr(13);
    // One line for each field that loses something, leading from the page through the element to
    // the field. The title comes last although it was set first, and the picture's frame text is
    // absent because it loses nothing.
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Nicht alle Zeichen können in der Datei ") + seitendatei
                                     + QStringLiteral(" gespeichert werden.") + cr
                                     + QStringLiteral("Diese Zeichen werden als \"?\" gespeichert und gehen verloren:") + cr
                                     + cr + QStringLiteral("Seite [Strand], Text 2, Text: \"照片\"")
                                     + cr + QStringLiteral("Seite [Strand], Text 2, Tippliste: \"Ω\"")
                                     + cr + QStringLiteral("Seite [Strand], Titel: \"Ω\"")
                                     + cr + cr + QStringLiteral("Trotzdem speichern?"));

    // Accepted: written with '?' as before.
    meldungen.clear();
    meldungsAntworten = {meldung::Ja};
    EXPECT_TRUE(SpeicherDatei(seitendatei, s));
    EXPECT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(SeitenStatusListe[s].Geaendert, 0);
    SeiteTyp gelesen;
    bool alt = true;
    ASSERT_TRUE(leseSeitenDatei(seitendatei, gelesen, alt).ok());
    EXPECT_EQ(gelesen.Titel, QStringLiteral("Meer ?"));
    // Accepting the loss affects just the characters that were named; a field that Windows-1252
    // can hold comes back unchanged.
    EXPECT_EQ(gelesen.Bilder[1].Rahmenstring(), p.Bilder[1].Rahmenstring());

    // The album file names its page list and templates; a text without loss asks nothing.
    Album.Seiten[1].Name = QStringLiteral("Ωmega");
    Album.Umschlagvorlage.Navigation.Rahmenvorgabe() = QStringLiteral("→");
    Album.Geaendert = -1;
    const QString albumdatei = prog + QStringLiteral("Reise.apr");
    meldungen.clear();
    meldungsAntworten = {meldung::Nein};
    EXPECT_FALSE(SpeicherDatei(albumdatei, 0));
    EXPECT_FALSE(QFileInfo::exists(albumdatei));
    EXPECT_EQ(Album.Geaendert, -1);
    ASSERT_EQ(meldungen.size(), 1u);
    // The carriage returns on both sides make sure that this is a complete line of the message and
    // not part of a longer one.
    EXPECT_TRUE(meldungen[0].text.contains(cr + QStringLiteral("Seitenliste, Seite [Ωmega], Name: \"Ω\"") + cr));
    EXPECT_TRUE(meldungen[0].text.contains(cr + QStringLiteral("Umschlagvorlage, Navigation, Rahmenvorgabe: \"→\"") + cr));
    // A template file is the same album without its page list.
    meldungen.clear();
    meldungsAntworten = {meldung::Nein};
    EXPECT_FALSE(SpeicherDatei(prog + QStringLiteral("Reise.vor"), 0));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_FALSE(meldungen[0].text.contains(QStringLiteral("Seitenliste")));
    EXPECT_TRUE(meldungen[0].text.contains(QStringLiteral("Umschlagvorlage, Navigation, Rahmenvorgabe")));

    // With both texts replaced the album can be stored without loss. Its flag is still -1 after
    // the declined save, so this one really writes.
    Album.Seiten[1].Name = QStringLiteral("Strand");
    Album.Umschlagvorlage.Navigation.Rahmenvorgabe().clear();
    meldungen.clear();
    EXPECT_TRUE(SpeicherDatei(albumdatei, 0));
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(AlbumFiles, PathsOutsideTheCodePageSurviveSaveAndReopenWithoutAQuestion)
{
    const int s = NeueSeite(QStringLiteral("Wald"), false);
    ASSERT_GT(s, 0);
    SeiteTyp &p = Seitendaten[s];
    // Unlike the texts in the test before, paths must not decay to "?", since the file behind them
    // would no longer be found. They have to come back exactly, and without a question to the
    // user.
    p.Hintergrund = QStringLiteral("/Bilder/Лес.jpg");
    p.Musik = QStringLiteral("/Musik/Ωmega.mid");
    p.Navigation.ButtonVor = QStringLiteral("/Knöpfe/вперёд.jpg");
    p.Panoramen.redim(0, 1);
    p.Panoramen[1].BildAnzahl = 1;
    p.Panoramen[1].Bilder[0].Bilddatei = QStringLiteral("/Bilder/Лес.jpg");
    p.Panoramen[1].Bilder[1].Bilddatei = QStringLiteral("/Bilder/Ωmega_Sturm.jpg");
    p.Bilder.redim(0, 1);
    p.Bilder[1].Datei = QStringLiteral("/Index/MMThumbΩmega_Sturm.jpg");
    p.Bilder[1].Link = QStringLiteral("/Bilder/Ωmega_Sturm.jpg");
    p.Texte.redim(0, 1);
    p.Texte[1].Link = QStringLiteral("/Bilder/Лес.jpg");
    SeitenStatusListe[s].Geaendert = -1;
    const SeiteTyp vorher = p;
    const QString seitendatei = prog + QStringLiteral("Wald.apg");
    EXPECT_TRUE(SpeicherDatei(seitendatei, s));
    EXPECT_TRUE(meldungen.empty());
    SeiteTyp gelesen;
    bool alt = true;
    ASSERT_TRUE(leseSeitenDatei(seitendatei, gelesen, alt).ok());
    EXPECT_FALSE(alt);
    EXPECT_SAME_RECORD(gelesen, vorher);

    // The page template and the cover template travel in the album file and in templates.
    Album.Seitenvorlage.Hintergrund = QStringLiteral("/Papier/Бумага.jpg");
    Album.Umschlagvorlage.Musik = QStringLiteral("/Musik/Ωmega.wav");
    Album.Geaendert = -1;
    // Copied before the loop because saving the .apr renames the album and clears its flag. For
    // the same reason just the two templates are compared, not the whole record.
    const AlbumTyp albumVorher = Album;
    for (const QString &datei : {prog + QStringLiteral("Wald.apr"), prog + QStringLiteral("Wald.vor")}) {
        EXPECT_TRUE(SpeicherDatei(datei, 0)) << qPrintable(datei);
        AlbumTyp a;
        ASSERT_TRUE(leseAlbumDatei(datei, a).ok());
        EXPECT_EQ(a.Seitenvorlage, albumVorher.Seitenvorlage);
        EXPECT_EQ(a.Umschlagvorlage, albumVorher.Umschlagvorlage);
    }
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(AlbumFiles, FieldsAreNamedAsTheUserKnowsThem)
{
    // Pairs a field's path in the record with the wording shown to the user. The same reserve
    // field is worded by its owner: ReserveText1 is "Rahmenstring" in a picture, "Anzeigetext" in
    // a text and "Rahmenvorgabe" in the navigation, but keeps its plain name in a panorama's
    // picture. Indices are carried over as they are, negative ones too.
    struct Fall {
        const char *feld, *text;
    } faelle[] = {
        {"Titel", "Titel"},
        {"Bilder(2).Datei", "Bild 2, Datei"},
        {"Bilder(2).Reserveblock.ReserveText1", "Bild 2, Rahmenstring"},
        {"Bilder(2).Reserveblock.ReserveText2", "Bild 2, Effektstring"},
        {"Bilder(2).Reserveblock.ReserveText3", "Bild 2, ReserveText3"},
        {"Texte(1).Reserveblock.ReserveText1", "Text 1, Anzeigetext"},
        {"Texte(1).Schrift.Name", "Text 1, Schrift, Name"},
        {"Navigation.Reserveblock.ReserveText1", "Navigation, Rahmenvorgabe"},
        {"Panoramen(3).Bilder(20).Reserveblock.ReserveText1", "Panorama 3, Bild 20, ReserveText1"},
        {"Suchmaschinen(1).Reserveblock.ReserveTexte1(-4)", "Suchbox 1, ReserveTexte1(-4)"},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(seitenfeldText(QLatin1String(f.feld)), QString::fromUtf8(f.text)) << f.feld;
}
