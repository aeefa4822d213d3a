// Covers: src/options/tools/template_catalogue_tool.cpp, src/platform/safe_file.cpp
#include "options/template_catalogue.h"

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_test_support.h"
#include "common/record_compare.h"
#include "common/shared_files.h"
#include "common/test_env.h"
#include "common/write_faults.h"
#include "options/options_services.h"
#include "picture/picture_saving.h"
#include "platform/app_paths.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QScopeGuard>

#include <zip.h>

#include <deque>

namespace {

// The entry names of an archive with their contents.
std::map<QString, QByteArray> archivinhalt(const QString &archiv)
{
    std::map<QString, QByteArray> inhalt;
    int fehler = 0;
    zip_t *za = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &fehler);
    if (!za)
        return inhalt;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        QByteArray daten(qsizetype(st.size), '\0');
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(zf, daten.data(), st.size);
        zip_fclose(zf);
        inhalt[QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0))] = daten;
    }
    zip_close(za);
    return inhalt;
}

QStringList dateienIn(const QString &ordner)
{
    return QDir(ordner).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class Vorlagenkatalog : public AlbumFixture {
protected:
    std::deque<QString> eingaben;  // answers of the name box, then cancelled
    QStringList vorgaben;          // default texts the box offered
    QStringList status;            // "text|value|max"
    std::deque<QString> auswahlen; // answers of the chooser, then cancelled
    int auswahlAufrufe = 0;

    void SetUp() override
    {
        AlbumFixture::SetUp();
        Vorlagendialoge d;
        d.eingabe = [this](const QString &, const QString &, const QString &Vorgabe) {
            vorgaben << Vorgabe;
            if (eingaben.empty())
                return QString();
            const QString a = eingaben.front();
            eingaben.pop_front();
            return a;
        };
        d.zeigeStatus = [this](const QString &t, qint32 w, qint32 m) { status << QStringLiteral("%1|%2|%3").arg(t).arg(w).arg(m); };
        d.waehleVorlage = [this] {
            ++auswahlAufrufe;
            if (auswahlen.empty())
                return QString();
            const QString a = auswahlen.front();
            auswahlen.pop_front();
            return a;
        };
        setzeVorlagendialoge(std::move(d));
        LadeStandards();
        AppPfad = prog;
    }
    void TearDown() override
    {
        setzeVorlagendialoge({});
        AlbumFixture::TearDown();
    }

    // An album look unlike the defaults, written as the template Datei.
    void schreibeVorlage(const QString &Datei)
    {
        const AlbumTyp vorher = Album;
        Album.Seitenvorlage.Hintergrund = prog + QStringLiteral("papier.jpg");
        Album.Seitenvorlage.Titel = QStringLiteral("aus der Vorlage");
        Album.Seitenvorlage.Navigation.ButtonVor = QStringLiteral("/nirgends/vor.jpg");
        Album.Seitenvorlage.Navigation.ButtonInhalt.clear();
        Album.Umschlagvorlage.Hintergrund = QStringLiteral("/nirgends/umschlag.jpg");
        Album.TextFormate.Ueberschrift.Groesse = 33;
        Album.MenueHover = 0x123456; // not taken over by a load
        QDir().mkpath(QFileInfo(Datei).absolutePath());
        ASSERT_TRUE(SpeicherDatei(Datei, 0));
        Album = vorher;
    }
    // A page slot with a window of the given role and state.
    int fenster(Fensterrolle Rolle, bool Geaendert)
    {
        const int s = FindeFreienIndex();
        Seitenfenster[s].Fenster = true;
        Seitenfenster[s].Rolle = Rolle;
        Seitenfenster[s].Caption = Rolle == Fensterrolle::Seite ? QStringLiteral("SeitenVorlage") : QStringLiteral("x");
        SeitenStatusListe[s].Geaendert = Geaendert ? -1 : 0;
        return s;
    }
};

TEST_F(Vorlagenkatalog, LoadingTakesExactlyTheTemplatesAndTextFormatsAndMarksTheAlbumChanged)
{
    schreibe(prog + QStringLiteral("papier.jpg"));
    schreibeVorlage(prog + QStringLiteral("Vorlagen/Blau.vor"));
    Album.Name = QStringLiteral("Reise");
    Album.MenueHover = 0x777777;
    Album.Geaendert = 0;
    const int vorlagenfenster = fenster(Fensterrolle::Seitenvorlage, true);
    const int unveraendert = fenster(Fensterrolle::Seite, false); // named like a template window
    const int geaendert = fenster(Fensterrolle::Seite, true);
    AlbumTyp erwartet = Album;

    LadeAlbumvorlage(prog + QStringLiteral("Vorlagen/Blau.jpg"));

    EXPECT_TRUE(meldungen.empty());
    EXPECT_EQ(Album.Seitenvorlage.Titel, QStringLiteral("aus der Vorlage"));
    EXPECT_EQ(Album.Seitenvorlage.Hintergrund, prog + QStringLiteral("papier.jpg")); // found where it was
    EXPECT_EQ(Album.Seitenvorlage.Navigation.ButtonVor, prog + QStringLiteral("ButtonVor.jpg")); // found nowhere
    EXPECT_EQ(Album.Seitenvorlage.Navigation.ButtonInhalt, QString());                          // empty stays empty
    EXPECT_EQ(Album.Umschlagvorlage.Hintergrund, prog + QStringLiteral("Standard-Papier.jpg"));
    EXPECT_EQ(Album.TextFormate.Ueberschrift.Groesse, 33);
    EXPECT_EQ(Album.Geaendert, -1);
    erwartet.Seitenvorlage = Album.Seitenvorlage;
    erwartet.Umschlagvorlage = Album.Umschlagvorlage;
    erwartet.TextFormate = Album.TextFormate;
    erwartet.Geaendert = -1;
    EXPECT_SAME_RECORD(Album, erwartet); // nothing else of the album changed
    EXPECT_EQ(SeitenStatusListe[vorlagenfenster].Frei, -1);
    EXPECT_EQ(SeitenStatusListe[unveraendert].Frei, -1);
    EXPECT_EQ(SeitenStatusListe[geaendert].Frei, 0);
}

TEST_F(Vorlagenkatalog, WhatLoadsNothing)
{
    schreibeVorlage(prog + QStringLiteral("Vorlagen/Blau.vor"));
    schreibe(prog + QStringLiteral("Vorlagen/Nur Bild.jpg"));
    struct Fall {
        QString datei;
        QString auswahl;
    };
    const Fall faelle[] = {
        {prog + QStringLiteral("Vorlagen/Nur Bild.jpg"), {}}, // a preview without its template
        {QString(), QString()},                                // the chooser cancelled
        {QString(), prog + QStringLiteral("Vorlagen/Blau.jpg;Blau.jpg")}, // several names
    };
    for (const Fall &f : faelle) {
        const AlbumTyp vorher = Album;
        const int seite = fenster(Fensterrolle::Seite, false);
        auswahlen = {f.auswahl};
        LadeAlbumvorlage(f.datei);
        EXPECT_SAME_RECORD(Album, vorher) << qPrintable(f.datei + f.auswahl);
        EXPECT_EQ(SeitenStatusListe[seite].Frei, -1); // closed all the same
        EXPECT_TRUE(meldungen.empty());
    }
    EXPECT_EQ(auswahlAufrufe, 2);
}

TEST_F(Vorlagenkatalog, ADamagedTemplateIsReportedAndLeavesTheAlbum)
{
    schreibeVorlage(prog + QStringLiteral("Vorlagen/Gut.vor"));
    QFile gut(prog + QStringLiteral("Vorlagen/Gut.vor"));
    ASSERT_TRUE(gut.open(QIODevice::ReadOnly));
    const QByteArray bytes = gut.readAll();
    const std::pair<QString, QByteArray> dateien[] = {
        {QStringLiteral("Kurz.vor"), bytes.left(bytes.size() / 2)},
        {QStringLiteral("Muell.vor"), QByteArray(5000, '\xA5')},
        {QStringLiteral("Leer.vor"), QByteArray()},
        {QStringLiteral("Kopf.vor"), bytes.left(60)},
    };
    for (const auto &[name, inhalt] : dateien) {
        const QString pfad = prog + QStringLiteral("Vorlagen/") + name;
        schreibe(pfad, inhalt);
        const AlbumTyp vorher = Album;
        meldungen.clear();
        LadeAlbumvorlage(pfad);
        EXPECT_SAME_RECORD(Album, vorher) << qPrintable(name);
        ASSERT_EQ(meldungen.size(), 1u) << qPrintable(name);
        EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim laden der Albumvorlage: ") + pfad + QChar(13)));
        EXPECT_EQ(meldungen[0].style, meldung::NurOk);

        meldungen.clear();
        EXPECT_FALSE(exportiereVorlage(pfad, prog + QStringLiteral("x.mmv")));
        EXPECT_EQ(meldungen.size(), 1u);
        EXPECT_FALSE(QFile::exists(prog + QStringLiteral("x.mmv")));
    }
}

TEST_F(Vorlagenkatalog, NewStandardMovesTheOldOneToTheFirstFreeNumber)
{
    const QString standard = prog + QStringLiteral("Album.vor");
    schreibe(standard, "alt");
    schreibe(standard + QStringLiteral("1"), "eins");
    schreibe(standard + QStringLiteral("2"), "zwei");
    Album.Name = QStringLiteral("Urlaub");
    Album.Seitenvorlage.Titel = QStringLiteral("neu");
    ASSERT_TRUE(SpeichereAlsStandard());
    QFile drei(standard + QStringLiteral("3"));
    ASSERT_TRUE(drei.open(QIODevice::ReadOnly));
    EXPECT_EQ(drei.readAll(), QByteArray("alt"));
    AlbumTyp gelesen;
    ASSERT_TRUE(leseAlbumDatei(standard, gelesen).ok());
    EXPECT_EQ(gelesen.Seitenvorlage.Titel, QStringLiteral("neu"));
    EXPECT_EQ(gelesen.Name, QString());
    EXPECT_EQ(gelesen.Seitenanzahl, 0);
    EXPECT_EQ(dateienIn(prog).filter(QStringLiteral("vorlage-")), QStringList());
    EXPECT_TRUE(meldungen.empty());
    // Readable like any new file, not private like a temporary one.
    EXPECT_TRUE(QFileInfo(standard).permissions() & QFileDevice::ReadOther);

    // Without a standard it is simply written.
    QDir(prog).removeRecursively();
    QDir().mkpath(prog);
    ASSERT_TRUE(SpeichereAlsStandard());
    EXPECT_EQ(dateienIn(prog), QStringList{QStringLiteral("Album.vor")});
}

// The standard template in a program folder that others use too keeps who may use it: its owner
// and group (another user's and a group's, where the administrator can make them), its
// permissions, an entry of its access control list and an attribute, whether the new file can
// take them over or the old one is rewritten in place; and so does the old one kept aside.
TEST_F(Vorlagenkatalog, ANewStandardKeepsWhoMayUseTheOldOne)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    const QString standard = prog + QStringLiteral("Album.vor");
    const auto zurueck = qScopeGuard([] { simulateForeignOwner(false); });
    for (const bool anOrt : {false, true}) {
        for (const QString &d : dateienIn(prog))
            QFile::remove(prog + d);
        schreibe(standard, "alt");
        ASSERT_EQ(geteilt::mache(standard), QString());
        ASSERT_EQ(::chmod(QFile::encodeName(standard).constData(), 0640), 0);
        const geteilt::Zugang vorher = geteilt::zugangVon(standard);
        ASSERT_TRUE(vorher.acl.contains(QStringLiteral("user:%1:").arg(::getpwnam("daemon")->pw_uid))) << qPrintable(vorher.acl);
        Album.Seitenvorlage.Titel = QStringLiteral("neu");
        simulateForeignOwner(anOrt);
        ASSERT_TRUE(SpeichereAlsStandard()) << anOrt;
        simulateForeignOwner(false);
        EXPECT_EQ(geteilt::zugangVon(standard), vorher) << anOrt;
        AlbumTyp gelesen;
        ASSERT_TRUE(leseAlbumDatei(standard, gelesen).ok()) << anOrt;
        EXPECT_EQ(gelesen.Seitenvorlage.Titel, QStringLiteral("neu"));
        QFile eins(standard + QStringLiteral("1"));
        ASSERT_TRUE(eins.open(QIODevice::ReadOnly));
        EXPECT_EQ(eins.readAll(), QByteArray("alt"));
        // The old standard kept aside keeps who may use it too.
        EXPECT_EQ(geteilt::zugangVon(standard + QStringLiteral("1")), vorher) << anOrt;
        EXPECT_EQ(dateienIn(prog), (QStringList{QStringLiteral("Album.vor"), QStringLiteral("Album.vor1")})) << anOrt;
        EXPECT_TRUE(meldungen.empty());
    }
}

TEST_F(Vorlagenkatalog, ANewStandardThatIsNotWrittenKeepsTheOld)
{
    const QString standard = prog + QStringLiteral("Album.vor");
    schreibe(standard, "alt");
    // A text the file cannot hold, and the question about it declined: nothing is written.
    Album.Seitenvorlage.Titel = QStringLiteral("Schneemann \u2603");
    meldungsAntworten = {meldung::Nein, meldung::Nein};
    EXPECT_FALSE(SpeichereAlsStandard());
    ASSERT_FALSE(meldungen.empty());
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Nicht alle Zeichen können in der Datei ") + standard
                                             + QStringLiteral(" gespeichert werden.")))
        << qPrintable(meldungen[0].text);
    EXPECT_EQ(dateienIn(prog), QStringList{QStringLiteral("Album.vor")});
    QFile alt(standard);
    ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
    EXPECT_EQ(alt.readAll(), QByteArray("alt"));
}

TEST_F(Vorlagenkatalog, ExportArchivesThePicturesByTheirBareNames)
{
    // Pictures as the probe tells them (a JPEG's start), each with bytes of its own.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
    schreibe(prog + QStringLiteral("a/Blau.jpg"), jpeg + "blau a");
    schreibe(prog + QStringLiteral("b/Blau.jpg"), jpeg + "blau b");
    schreibe(prog + QStringLiteral("pano0.jpg"), jpeg + "p0");
    schreibe(prog + QStringLiteral("pano1.jpg"), "-----BEGIN OPENSSH PRIVATE KEY-----"); // named as a picture
    schreibe(prog + QStringLiteral("pano2.jpg"), jpeg + "p2");
    schreibe(prog + QStringLiteral("geloescht.jpg"), jpeg + "weg");
    schreibe(prog + QStringLiteral("knopf/ButtonVor.jpg"), jpeg + "vor");
    schreibe(prog + QStringLiteral("Standard-Papier.jpg"), jpeg + "papier");
    schreibe(prog + QStringLiteral("Temp/Seite1.tmp"), "undo"); // an open page's undo step
    SeiteTyp &s = Album.Seitenvorlage;
    SeiteTyp &u = Album.Umschlagvorlage;
    s.Bilder.redim(0, 2);
    s.Bilder[1].Datei = prog + QStringLiteral("a/Blau.jpg");
    s.Bilder[2].Datei = prog + QStringLiteral("geloescht.jpg");
    s.Bilder[2].Frei = -1;
    u.Bilder.redim(0, 1);
    u.Bilder[1].Datei = prog + QStringLiteral("b/Blau.jpg");
    s.Panoramen.redim(0, 1);
    s.Panoramen[1].BildAnzahl = 1;
    s.Panoramen[1].Bilder[0].Bilddatei = prog + QStringLiteral("pano0.jpg");
    s.Panoramen[1].Bilder[1].Bilddatei = prog + QStringLiteral("pano1.jpg");
    s.Panoramen[1].Bilder[2].Bilddatei = prog + QStringLiteral("pano2.jpg"); // beyond BildAnzahl
    s.Navigation.ButtonVor = u.Navigation.ButtonVor = prog + QStringLiteral("knopf/ButtonVor.jpg");
    s.Navigation.ButtonInhalt = prog + QStringLiteral("fehlt.jpg");
    s.Navigation.ButtonZurueck.clear();
    s.Hintergrund = QStringLiteral("Standard-Papier.jpg");
    const QString vorlage = prog + QStringLiteral("Vorlagen/Blau.vor");
    QDir().mkpath(prog + QStringLiteral("Vorlagen"));
    ASSERT_TRUE(SpeicherDatei(vorlage, 0));

    const QString archiv = prog + QStringLiteral("export/Blau.mmv");
    QDir().mkpath(prog + QStringLiteral("export"));
    ASSERT_TRUE(exportiereVorlage(prog + QStringLiteral("Vorlagen/Blau.jpg"), archiv));
    const auto inhalt = archivinhalt(archiv);
    std::map<QString, QByteArray> erwartet{
        {QStringLiteral("Blau.jpg"), jpeg + "blau a"},   {QStringLiteral("Blau2.jpg"), jpeg + "blau b"},
        {QStringLiteral("pano0.jpg"), jpeg + "p0"},      {QStringLiteral("ButtonVor.jpg"), jpeg + "vor"},
        {QStringLiteral("Standard-Papier.jpg"), jpeg + "papier"},
    };
    EXPECT_EQ(inhalt, erwartet);
    // The file that is no picture stays out, and is named before the archive is written.
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Diese Dateien sind keine Bilder und wurden nicht ins Archiv der Vorlage "
                                                "aufgenommen:\r")
                                     + prog + QStringLiteral("pano1.jpg"));
    EXPECT_TRUE(QFile::exists(prog + QStringLiteral("Temp/Seite1.tmp")));
    // The copies went away with their folder.
    QDirIterator it(prog + QStringLiteral("Temp"), QDir::Files, QDirIterator::Subdirectories);
    QStringList uebrig;
    while (it.hasNext())
        uebrig << QFileInfo(it.next()).fileName();
    EXPECT_EQ(uebrig, QStringList{QStringLiteral("Seite1.tmp")});
}

TEST_F(Vorlagenkatalog, TemplatesThatFailAtAnyStepOfTheWriteKeepTheOldFilesAndSayWhy)
{
    // The standard template: the old one stays under its name, and no numbered copy is made.
    const QString standard = prog + QStringLiteral("Album.vor");
    schreibe(standard, "alt");
    Album.Seitenvorlage.Titel = QStringLiteral("neu");
    // The message names the template's own file, never the hidden one it is first written to.
    const auto gemeldet = [&](int schritt, const QString &datei) {
        ASSERT_EQ(meldungen.size(), 1u) << schritt;
        EXPECT_EQ(meldungen[0].text, QStringLiteral("Fehler beim schreiben der Datei: ") + datei + QChar(13)
                                         + schreibfehler::keinPlatz()) << schritt;
        EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
        EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler"));
        meldungen.clear();
    };
    // A step of keeping the old standard aside that fails says so, and names it.
    const QString nichtAufbewahrt = QStringLiteral("Die bisherige Standardvorlage kann nicht aufbewahrt werden: ") + standard
                                    + QChar(13) + schreibfehler::keinPlatz();
    int aufbewahrung = 0;
    int schritte = schreibfehler::anJedemSchritt([] { return SpeichereAlsStandard(); }, [&](int schritt) {
        if (meldungen.size() == 1 && meldungen[0].text == nichtAufbewahrt) {
            EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
            ++aufbewahrung;
            meldungen.clear();
        } else {
            gemeldet(schritt, standard);
        }
        EXPECT_EQ(dateienIn(prog).filter(QStringLiteral(".vor")), QStringList{QStringLiteral("Album.vor")}) << schritt;
        QFile alt(standard);
        ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
        EXPECT_EQ(alt.readAll(), QByteArray("alt"));
    });
    EXPECT_GE(schritte, 5);
    EXPECT_GE(aufbewahrung, 2) << "the copy's opening and its bytes";
    AlbumTyp gelesen;
    ASSERT_TRUE(leseAlbumDatei(standard, gelesen).ok());
    EXPECT_EQ(gelesen.Seitenvorlage.Titel, QStringLiteral("neu"));

    // A catalogue template: neither the template nor its preview is left, empty or whole.
    const QString ordner = prog + QStringLiteral("Vorlagen/");
    schritte = schreibfehler::anJedemSchritt(
        [&] {
            eingaben = {QStringLiteral("Neu")};
            SpeichereVorlage();
            return QFile::exists(ordner + QStringLiteral("Neu.vor"));
        },
        [&](int schritt) {
            gemeldet(schritt, ordner + QStringLiteral("Neu.vor"));
            EXPECT_EQ(dateienIn(ordner), QStringList()) << schritt;
        });
    EXPECT_GE(schritte, 5);
    EXPECT_TRUE(leseAlbumDatei(ordner + QStringLiteral("Neu.vor"), gelesen).ok());
}

TEST_F(Vorlagenkatalog, SavingAsTemplateWritesThePairAndLeavesTheAlbum)
{
    QImage rahmen(760, 520, QImage::Format_RGB32);
    rahmen.fill(Qt::white);
    ASSERT_TRUE(SpeicherBilddatei(rahmen, prog + QStringLiteral("Albumrahmen und Blatt.jpg"), 90));
    const QString ordner = prog + QStringLiteral("Vorlagen/");
    schreibe(ordner + QStringLiteral("Alt.vor"));
    schreibe(ordner + QStringLiteral("NurBild.jpg"), "altes Bild");
    Album.Geaendert = 0;
    const AlbumTyp vorher = Album;

    // Cancelled at once: nothing written, the status untouched.
    SpeichereVorlage();
    EXPECT_EQ(dateienIn(ordner), (QStringList{QStringLiteral("Alt.vor"), QStringLiteral("NurBild.jpg")}));
    EXPECT_TRUE(status.isEmpty());

    // A taken name, then Abbrechen: nothing written.
    eingaben = {QStringLiteral("Alt")};
    meldungsAntworten = {meldung::Abbrechen};
    SpeichereVorlage();
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Name bereits vergeben!\r\rBitte geben Sie einen anderen Namen ein"));
    EXPECT_EQ(meldungen[0].style, meldung::OkAbbrechen | meldung::Information);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Achtung"));
    EXPECT_EQ(dateienIn(ordner).size(), 2);

    // A taken name, OK, a name that is no file name, then one with only its preview.
    meldungen.clear();
    vorgaben.clear();
    eingaben = {QStringLiteral("Alt"), QStringLiteral("a/b"), QStringLiteral("NurBild")};
    meldungsAntworten = {meldung::Ok, meldung::Ok};
    SpeichereVorlage();
    EXPECT_EQ(vorgaben, (QStringList(3, QStringLiteral("Beschreibung"))));
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_TRUE(meldungen[1].text.contains(QStringLiteral("a/b")));
    EXPECT_EQ(dateienIn(ordner), (QStringList{QStringLiteral("Alt.vor"), QStringLiteral("NurBild.jpg"), QStringLiteral("NurBild.vor")}));
    AlbumTyp gelesen;
    EXPECT_TRUE(leseAlbumDatei(ordner + QStringLiteral("NurBild.vor"), gelesen).ok());
    QImageReader vorschau(ordner + QStringLiteral("NurBild.jpg"));
    EXPECT_EQ(vorschau.format(), QByteArray("jpeg"));
    EXPECT_EQ(vorschau.size(), QSize(760, 520));
    EXPECT_SAME_RECORD(Album, vorher);
    EXPECT_EQ(dateienIn(prog).filter(QStringLiteral(".apr")), QStringList());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.first(), QStringLiteral("Bildvorlage wird erstellt ...|1|8"));
    EXPECT_EQ(status.last(), QStringLiteral("Fertig ...|0|-1"));
    EXPECT_EQ(status.size(), 8);
}

TEST_F(Vorlagenkatalog, NamesThatCannotBeFileNames)
{
    const std::pair<QString, bool> faelle[] = {
        {QStringLiteral("Blau"), true},      {QStringLiteral("Mein Urlaub 2024"), true},
        {QStringLiteral("a/b"), false},      {QStringLiteral("a\\b"), false},
        {QStringLiteral("."), false},        {QStringLiteral(".."), false},
        {QStringLiteral("   "), false},      {QStringLiteral("x\ny"), false},
        {QString(QChar(7)), false},          {QStringLiteral("..."), true},
    };
    for (const auto &[name, gueltig] : faelle)
        EXPECT_EQ(istGueltigerVorlagenname(name), gueltig) << qPrintable(name);
}

TEST_F(Vorlagenkatalog, EveryShippedDesignLoads)
{
    const QString daten = apppaths::dataFolder();
    ASSERT_FALSE(daten.isEmpty());
    const QStringList vorschauen = QDir(daten + QStringLiteral("/Vorlagen")).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    EXPECT_GE(vorschauen.size(), 3);
    const QImage rahmen(daten + QStringLiteral("/Albumrahmen und Blatt.jpg"));
    ASSERT_FALSE(rahmen.isNull());
    EXPECT_GE(rahmen.width(), 742);
    EXPECT_GE(rahmen.height(), 496);
    for (const QString &v : vorschauen) {
        AlbumTyp vor = Album;
        Album.TextFormate.Ueberschrift.Name.clear();
        LadeAlbumvorlage(daten + QStringLiteral("/Vorlagen/") + v);
        EXPECT_TRUE(meldungen.empty()) << qPrintable(v);
        EXPECT_FALSE(Album.TextFormate.Ueberschrift.Name.isEmpty()) << qPrintable(v);
        EXPECT_EQ(QImage(daten + QStringLiteral("/Vorlagen/") + v).size(), rahmen.size()) << qPrintable(v);
    }
}

TEST_F(Vorlagenkatalog, PlantedLinksAreReplacedNeverWrittenThrough)
{
    const QString aussen = prog + QStringLiteral("aussen/");
    QDir().mkpath(aussen);
    QDir().mkpath(prog + QStringLiteral("Vorlagen"));
    // Links to files that do not exist yet: the name counts as free.
    ASSERT_TRUE(QFile::link(aussen + QStringLiteral("a.vor"), prog + QStringLiteral("Vorlagen/Falle.vor")));
    ASSERT_TRUE(QFile::link(aussen + QStringLiteral("a.jpg"), prog + QStringLiteral("Vorlagen/Falle.jpg")));
    eingaben = {QStringLiteral("Falle")};
    SpeichereVorlage();
    EXPECT_TRUE(meldungen.empty());
    for (const char *n : {"Vorlagen/Falle.vor", "Vorlagen/Falle.jpg"}) {
        const QFileInfo f(prog + QLatin1String(n));
        EXPECT_FALSE(f.isSymLink()) << n;
        EXPECT_TRUE(f.isFile()) << n;
    }
    EXPECT_EQ(dateienIn(aussen), QStringList());

    // A standard that is a link moves aside as the link; the file it names stays as it was.
    schreibe(aussen + QStringLiteral("fremd.vor"), "fremd");
    ASSERT_TRUE(QFile::link(aussen + QStringLiteral("fremd.vor"), prog + QStringLiteral("Album.vor")));
    ASSERT_TRUE(SpeichereAlsStandard());
    EXPECT_FALSE(QFileInfo(prog + QStringLiteral("Album.vor")).isSymLink());
    EXPECT_TRUE(QFileInfo(prog + QStringLiteral("Album.vor1")).isSymLink());
    QFile fremd(aussen + QStringLiteral("fremd.vor"));
    ASSERT_TRUE(fremd.open(QIODevice::ReadOnly));
    EXPECT_EQ(fremd.readAll(), QByteArray("fremd"));
}
