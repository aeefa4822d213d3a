// Covers: src/htmlexport/html_music.cpp, src/htmlexport/album_menu_files.cpp
#include "html_test_support.h"

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/page_open.h"
#include "base/message.h"
#include "common/chromium.h"
#include "common/midi_fixtures.h"
#include "common/read_only_folder.h"
#include "common/record_compare.h"
#include "common/start_refusals.h"
#include "common/picture_fixtures.h"
#include "common/test_env.h"
#include "generated_album.h"
#include "htmlexport/album_menu_files.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/page_html.h"
#include "picture/decoding_helper.h"
#include "platform/app_paths.h"
#include "platform/safe_file.h"
#include "platform/sound/midi_renderer.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <map>

#include <cerrno>
#include <sys/stat.h>

namespace {

QByteArray lies(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's inode: a file written anew (through a temporary file renamed over it) gets another.
quint64 inode(const QString &pfad)
{
    struct stat st {};
    return ::stat(QFile::encodeName(pfad).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

QStringList dateienIn(const QString &ordner)
{
    QStringList namen;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        namen << QDir(ordner).relativeFilePath(it.next());
    namen.sort();
    return namen;
}

class HtmlRun : public AlbumFixture {
protected:
    QString albumOrdner;
    QString aus;
    struct Einstellungen {
        qint16 verkleinern, linkAufVerkleinertes, relBezug;
        qint32 qualitaet;
        bool operator==(const Einstellungen &) const = default;
    };
    std::vector<Einstellungen> gesehen; // the settings during each page step (laufeBisZumEnde)
    QStringList mailLaeufe;

    void SetUp() override
    {
        AlbumFixture::SetUp();
        LadeStandards();
        apppaths::seedProgramFolder();
        setzeHtmlMailSchritt([this](HtmlGeneratorLauf &Lauf) { mailLaeufe << Lauf.ordner(); });
        albumOrdner = testenv::root() + QStringLiteral("album/");
        aus = testenv::root() + QStringLiteral("aus/");
        for (const QString &o : {albumOrdner, aus}) {
            QDir(o).removeRecursively();
            QDir().mkpath(o);
        }
    }
    void TearDown() override
    {
        setzeHtmlMailSchritt({});
        AlbumFixture::TearDown();
    }

    // A saved album of the pages Namen; the first Offen pages stay open, the others are closed.
    void album(const QStringList &namen, int offen)
    {
        Album.Name = QStringLiteral("Ferien");
        Album.Verzeichnis = albumOrdner;
        for (int i = 0; i < namen.size(); ++i) {
            const int s = NeueSeite(namen.at(i), false, true);
            ASSERT_GT(s, 0);
            Seitendaten[s].Titel = QStringLiteral("Titel von ") + namen.at(i);
            ASSERT_TRUE(SpeicherDatei(albumOrdner + namen.at(i) + QStringLiteral(".apg"), s));
            if (i >= offen)
                seitenfensterEntladen(s);
        }
        Album.Geaendert = 0;
    }

    static int geladeneSlots()
    {
        int n = 0;
        for (int s = 1; s <= slotAnzahl(); ++s)
            n += SeitenStatusListe[s].Frei == 0 ? 1 : 0;
        return n;
    }

    // Carries the run out and ends it, noting in gesehen the album's settings that the page
    // writer works with in each page step.
    void laufeBisZumEnde(HtmlGeneratorLauf &lauf)
    {
        for (int i = 0; i < 100 && !lauf.fertig(); ++i) {
            if (lauf.Schritt < Album.Seitenanzahl)
                gesehen.push_back({Album.HTMLverkleinern, Album.LinkAufVerkleinertes, Album.NurDateienOhneRelBezug,
                                   Album.HtmlJpegQualitaet});
            lauf.naechsterSchritt();
        }
        lauf.beende();
    }
};

TEST_F(HtmlRun, AnOpenChangedPageAndTwoClosedOnesBecomeTheAlbumFolder)
{
    album({QStringLiteral("Urlaub"), QStringLiteral("Berge"), QStringLiteral("Meer")}, 1);
    const int offen = Album.Seiten[1].Fensterindex;
    Seitendaten[offen].Titel = QStringLiteral("Noch nicht gespeichert");
    SeitenStatusListe[offen].Geaendert = -1;

    HtmlGeneratorLauf lauf(false);
    EXPECT_EQ(lauf.ausgabevorschlag(), albumOrdner);
    ASSERT_EQ(lauf.beginne(aus.chopped(1)), HtmlGeneratorLauf::Beginn::Laeuft);
    EXPECT_EQ(lauf.ordner(), aus);
    EXPECT_EQ(Album.HtmlZiel, aus);
    EXPECT_EQ(lauf.schrittanzahl(), 5);

    QStringList status;
    while (!lauf.fertig()) {
        status << lauf.naechsterStatus();
        lauf.naechsterSchritt();
        // Never more than the page that was open and the one the step brought in.
        EXPECT_LE(geladeneSlots(), 1);
    }
    lauf.beende();
    EXPECT_EQ(status, (QStringList{QStringLiteral("Urlaub.htm"), QStringLiteral("Berge.htm"), QStringLiteral("Meer.htm"),
                                   QStringLiteral("Menü.htm"), QString()}));

    QStringList erwartet{QStringLiteral("Berge.htm"), QStringLiteral("Ferien.html"), QStringLiteral("Meer.htm"),
                         QStringLiteral("Urlaub.htm"), QStringLiteral("code.html"), QStringLiteral("menu.html"),
                         QStringLiteral("mtmcode.js")};
    for (const char *bild : {"menu_bar.gif", "menu_corner.gif", "menu_corner_minus.gif", "menu_corner_plus.gif",
                                "menu_folder_close.gif", "menu_folder_open.gif", "menu_link_default.gif",
                                "menu_new_root.gif", "menu_tee.gif", "menu_tee_minus.gif", "menu_tee_plus.gif"})
        erwartet << QStringLiteral("menu-images/") + QLatin1String(bild);
    // Beside them the background and the button pictures the pages share, copied by the page writer.
    erwartet << QStringLiteral("standard-papier.jpg") << QStringLiteral("buttonvor.jpg") << QStringLiteral("buttonzurück.jpg");
    erwartet.sort();
    EXPECT_EQ(dateienIn(aus).join(QLatin1Char(' ')).toStdString(), erwartet.join(QLatin1Char(' ')).toStdString());

    EXPECT_TRUE(lies(aus + QStringLiteral("Urlaub.htm")).contains("<title>Noch nicht gespeichert</title>"));
    EXPECT_TRUE(lies(aus + QStringLiteral("Meer.htm")).contains("<title>Titel von Meer</title>"));
    // The open page is still open and changed; the closed ones are closed again.
    EXPECT_EQ(Album.Seiten[1].Fensterindex, offen);
    EXPECT_EQ(SeitenStatusListe[offen].Geaendert, -1);
    EXPECT_EQ(Album.Seiten[2].Fensterindex, 0);
    EXPECT_EQ(Album.Seiten[3].Fensterindex, 0);
    EXPECT_EQ(geladeneSlots(), 1);
    EXPECT_EQ(lauf.Dateiliste.mid(0, 5), (QStringList{QString(), aus + QStringLiteral("Urlaub.htm"), aus + QStringLiteral("Berge.htm"),
                                                      aus + QStringLiteral("Meer.htm"), aus + QStringLiteral("Ferien.html")}));
    EXPECT_TRUE(mailLaeufe.isEmpty());
    EXPECT_EQ(Album.Geaendert, -1); // the album folder became the proposal
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
}

// A page saved as HTML on its own while a run is under way (the generator runs beside the other
// windows) has a record of its own: its files do not join what the run packs, and the run's
// pages still note theirs, page by page.
TEST_F(HtmlRun, APageSavedAsHtmlDuringARunKeepsItsFilesOutOfTheRunsRecord)
{
    album({QStringLiteral("Urlaub"), QStringLiteral("Berge")}, 1);
    installiereSeitenHtmlSchreiber();
    HtmlGeneratorLauf lauf(false);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    lauf.naechsterSchritt();
    const std::vector<HtmlGeschriebeneDatei> nachErsterSeite = lauf.Geschrieben.eintraege();
    ASSERT_FALSE(nachErsterSeite.empty()) << "the page's buttons and background";

    const QString anderswo = testenv::root() + QStringLiteral("anderswo/");
    QDir(anderswo).removeRecursively();
    QDir().mkpath(anderswo);
    ASSERT_TRUE(SpeicherDatei(anderswo + QStringLiteral("Urlaub.htm"), Album.Seiten[1].Fensterindex));
    EXPECT_TRUE(QFileInfo::exists(anderswo + QStringLiteral("buttonvor.jpg")));
    EXPECT_EQ(lauf.Geschrieben.eintraege().size(), nachErsterSeite.size());

    laufeBisZumEnde(lauf);
    setzeSeitenHtmlSchreiber({});
    QStringList seiten;
    for (const HtmlGeschriebeneDatei &e : lauf.Geschrieben.eintraege())
        if (!seiten.contains(e.seite))
            seiten << e.seite;
    EXPECT_EQ(seiten, (QStringList{QStringLiteral("Urlaub"), QStringLiteral("Berge")}));
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
}

// Each run gathers afresh: what one run noted for its end message is not named by the next,
// once the page no longer gives cause.
TEST_F(HtmlRun, WhatOneRunNotedIsNotNamedByTheNext)
{
    album({QStringLiteral("Eins")}, 1);
    const QString notiz = albumOrdner + QStringLiteral("notiz.txt");
    schreibe(notiz, "privat");
    const QChar cr(13);
    const struct {
        bool mail;
        QString hintergrund;
        QString text;
    } faelle[] = {
        {false, QStringLiteral("/fehlt/himmel.jpg"),
         QStringLiteral("Diese Bilder wurden nicht gefunden und fehlen im HTML Album:") + cr
             + QStringLiteral("/fehlt/himmel.jpg (1 Seite: Eins)")},
        {true, notiz,
         QStringLiteral("Diese Dateien sind keine Bilder, Musik oder Videos und wurden nicht ins HTML Album für Mail "
                        "aufgenommen:")
             + cr + notiz + QStringLiteral(" (Eins: Hintergrund)")},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.mail ? "mail" : "plain");
        meldungen.clear();
        Seitendaten[Album.Seiten[1].Fensterindex].Hintergrund = f.hintergrund;
        HtmlGeneratorLauf erster(f.mail);
        ASSERT_EQ(erster.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        laufeBisZumEnde(erster);
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text, f.text);

        meldungen.clear();
        Seitendaten[Album.Seiten[1].Fensterindex].Hintergrund.clear();
        HtmlGeneratorLauf zweiter(f.mail);
        ASSERT_EQ(zweiter.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        laufeBisZumEnde(zweiter);
        EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
    }
}

// A page saved as HTML on its own while a run is under way is no page of the run: it reports
// its missing picture itself at once, and the run's end message does not name it.
TEST_F(HtmlRun, APageSavedAsHtmlDuringARunReportsItsOwnMissingPicture)
{
    album({QStringLiteral("Urlaub"), QStringLiteral("Berge")}, 2);
    installiereSeitenHtmlSchreiber();
    HtmlGeneratorLauf lauf(false);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    lauf.naechsterSchritt();
    lauf.naechsterSchritt();

    const QString anderswo = testenv::root() + QStringLiteral("anderswo/");
    QDir(anderswo).removeRecursively();
    QDir().mkpath(anderswo);
    const int berge = Album.Seiten[2].Fensterindex;
    Seitendaten[berge].Hintergrund = QStringLiteral("/fehlt/himmel.jpg");
    ASSERT_TRUE(SpeicherDatei(anderswo + QStringLiteral("Berge.htm"), berge));
    const QChar cr(13);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text, QStringLiteral("Fehler beim generieren der HTML Datei: ") + cr + anderswo
                                     + QStringLiteral("Berge.htm") + cr
                                     + QStringLiteral("Datei nicht gefunden: /fehlt/himmel.jpg"));

    meldungen.clear();
    laufeBisZumEnde(lauf);
    setzeSeitenHtmlSchreiber({});
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
}

// An album exported as HTML, then one of its pages saved as HTML on its own into that folder:
// the other page's lake copy of the same picture stays as the run made it, and the page finds
// its own copy again by its bytes, or gets a name of its own once it shows another size.
TEST_F(HtmlRun, APageSavedAloneBesideTheAlbumLeavesTheOtherPagesCopies)
{
    album({QStringLiteral("A"), QStringLiteral("B")}, 2);
    const QString see = dibtest::savedPicture(albumOrdner + QStringLiteral("see.jpg"), dibtest::noisyImage(640, 400), "JPEG");
    const auto zeigeSee = [&](int p, qint32 breite, qint32 hoehe) {
        SeiteTyp &seite = Seitendaten[Album.Seiten[p].Fensterindex];
        seite.Bilder.redim(0, 1);
        seite.Ebenen.redim(0, 1);
        generiertesalbum::platziereBild(seite, 1, {see, {}, QStringLiteral("Lake,40,50,")}, QRect(0, 0, breite, hoehe),
                                        QSize(640, 400), 1);
    };
    zeigeSee(1, 320, 200);
    zeigeSee(2, 160, 100);
    HtmlGeneratorLauf lauf(false);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    laufeBisZumEnde(lauf);
    const QString kopieA = aus + QStringLiteral("MMThumbsee.jpg");
    const QString kopieB = aus + QStringLiteral("MMThumbsee_2.jpg");
    ASSERT_EQ(QImage(kopieA).size(), QSize(320, 200));
    ASSERT_EQ(QImage(kopieB).size(), QSize(160, 100));
    const QByteArray vonA = lies(kopieA);
    const QStringList nachDemLauf = dateienIn(aus);

    installiereSeitenHtmlSchreiber();
    const int b = Album.Seiten[2].Fensterindex;
    ASSERT_TRUE(SpeicherDatei(aus + QStringLiteral("B.htm"), b));
    EXPECT_EQ(lies(kopieA), vonA);
    EXPECT_TRUE(lies(aus + QStringLiteral("B.htm")).contains("<PARAM NAME=picture VALUE=\"MMThumbsee_2.jpg\">"));
    EXPECT_EQ(dateienIn(aus), nachDemLauf);

    // Shown at another size, the page's copy takes a name of its own; no other copy changes.
    const QByteArray vonB = lies(kopieB);
    zeigeSee(2, 200, 125);
    ASSERT_TRUE(SpeicherDatei(aus + QStringLiteral("B.htm"), b));
    setzeSeitenHtmlSchreiber({});
    EXPECT_EQ(lies(kopieA), vonA);
    EXPECT_EQ(lies(kopieB), vonB);
    EXPECT_TRUE(lies(aus + QStringLiteral("B.htm")).contains("<PARAM NAME=picture VALUE=\"MMThumbsee_3.jpg\">"));
    EXPECT_EQ(QImage(aus + QStringLiteral("MMThumbsee_3.jpg")).size(), QSize(200, 125));
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
}

// The pages of a run share the effect script beside them, compared with the program's once a run:
// a copy changed between two runs is written anew by the next run.
TEST_F(HtmlRun, EachRunBringsTheEffectScriptBesideThePagesUpToDate)
{
    const QString see = dibtest::savedPicture(albumOrdner + QStringLiteral("see.jpg"), dibtest::noisyImage(64, 48), "JPEG");
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Reise"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                          albumOrdner, false, {{see, {}, QStringLiteral("Lake, 60, 50,")}}));
    const QByteArray skript = lies(AppPfad + QStringLiteral("mmeffekte.js"));
    ASSERT_FALSE(skript.isEmpty());
    const QString kopie = aus + QStringLiteral("mmeffekte.js");
    const auto laufe = [&] {
        HtmlGeneratorLauf lauf(false);
        ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        laufeBisZumEnde(lauf);
    };
    for (const QByteArray &vorher : {QByteArray(), QByteArray(skript.size(), 'x'), skript + "// alt"}) {
        if (!vorher.isEmpty()) {
            QFile f(kopie);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(vorher);
        }
        laufe();
        EXPECT_EQ(lies(kopie), skript) << vorher.size();
        for (const char *seite : {"Eins.htm", "Zwei.htm"})
            EXPECT_TRUE(lies(aus + QLatin1String(seite)).contains("src=\"mmeffekte.js\"")) << seite;
    }
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
}

// The front cover open in its window and the contents page closed: the cover's contents button
// links to the contents page in every run of the program, whatever slots earlier runs used.
TEST_F(HtmlRun, TheCoverKeepsItsContentsButtonRunAfterRun)
{
    album({QStringLiteral("Umschlag Vorne"), QStringLiteral("Inhalt"), QStringLiteral("Reise")}, 1);
    const int umschlag = Album.Seiten[1].Fensterindex;
    ASSERT_GT(umschlag, 0);
    Seitendaten[umschlag].Navigation.ButtonInhalt = QStringLiteral("ButtonInhalt.jpg");
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("chromium"));

    // The first run's button as a browser reads it; the later runs write the same line.
    QByteArray ersterKnopf;
    for (const bool mail : {false, false, true}) {
        {
            HtmlGeneratorLauf lauf(mail);
            ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
            laufeBisZumEnde(lauf);
        }
        const QByteArray html = lies(aus + QStringLiteral("Umschlag Vorne.htm"));
        const qsizetype ort = html.indexOf("buttoninhalt.jpg");
        ASSERT_GE(ort, 0) << (mail ? "mail run: " : "plain run: ") << html.toStdString();
        const qsizetype anfang = html.lastIndexOf('\n', ort) + 1;
        const QByteArray knopf = html.mid(anfang, html.indexOf('\r', ort) - anfang);
        if (ersterKnopf.isEmpty()) {
            ersterKnopf = knopf;
            QString fehler;
            const std::optional<QByteArray> dom = testenv::chromiumDom(aus + QStringLiteral("Umschlag Vorne.htm"), &fehler);
            ASSERT_TRUE(dom) << qPrintable(fehler);
            EXPECT_TRUE(dom->contains("<a href=\"Inhalt.htm\" target=\"_self\"><img src=\"buttoninhalt.jpg\" border=\"0\" "
                                      "alt=\"Inhalt\"></a>"))
                << dom->toStdString();
        } else {
            EXPECT_EQ(knopf.toStdString(), ersterKnopf.toStdString()) << (mail ? "mail run" : "plain run");
        }
        EXPECT_EQ(Album.Seiten[1].Fensterindex, umschlag);
        EXPECT_EQ(Album.Seiten[2].Fensterindex, 0);
    }
    EXPECT_EQ(mailLaeufe.size(), 1);
    EXPECT_TRUE(meldungen.empty()) << qPrintable(meldungen.empty() ? QString() : meldungen[0].text);
}

// Two pages play one MIDI file and two others one the synthesiser cannot play: a run renders the
// first once for both pages, the next run renders it again, and the second is named once at the
// end, its pages keeping the file itself. The mail run packs the rendered file.
TEST_F(HtmlRun, EachRunRendersEveryMidiFileOnce)
{
    album({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei"), QStringLiteral("Vier")}, 4);
    const QString lied = albumOrdner + QStringLiteral("Lied.mid");
    const QString kaputt = albumOrdner + QStringLiteral("Kaputt.mid");
    schreibe(lied, miditest::midiDatei(miditest::gehaltenerTon()));
    schreibe(kaputt, QByteArray("MThd\0\0\0\6\0\0", 10));
    for (int i = 1; i <= 4; ++i)
        Seitendaten[Album.Seiten[i].Fensterindex].Musik = i <= 2 ? lied : kaputt;
    const QString ogg = aus + QStringLiteral("lied.mid.ogg");

    quint64 vorher = 0;
    for (int lauf = 1; lauf <= 2; ++lauf) {
        meldungen.clear();
        HtmlGeneratorLauf l(false);
        ASSERT_EQ(l.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        l.naechsterSchritt();
        const quint64 erstes = inode(ogg);
        ASSERT_NE(erstes, 0u);
        EXPECT_NE(erstes, vorher) << "run " << lauf << " renders afresh";
        laufeBisZumEnde(l);
        EXPECT_EQ(inode(ogg), erstes) << "run " << lauf << " renders once";
        vorher = erstes;

        for (const char *seite : {"Eins.htm", "Zwei.htm"})
            EXPECT_TRUE(lies(aus + QLatin1String(seite)).contains("<audio id=\"mmmusik\" src=\"lied.mid.ogg\"")) << seite;
        for (const char *seite : {"Drei.htm", "Vier.htm"})
            EXPECT_TRUE(lies(aus + QLatin1String(seite)).contains("<audio id=\"mmmusik\" src=\"kaputt.mid\"")) << seite;
        EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("lied.mid")));
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text.count(kaputt), 1) << qPrintable(meldungen[0].text);
        EXPECT_FALSE(meldungen[0].text.contains(lied)) << qPrintable(meldungen[0].text);
    }

    HtmlGeneratorLauf mail(true);
    ASSERT_EQ(mail.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    laufeBisZumEnde(mail);
    // The rendered piece is kept with the pages that play it.
    const QStringList geschrieben = mail.Geschrieben.dateien();
    EXPECT_FALSE(geschrieben.contains(QStringLiteral("lied.mid")));
    QStringList musikVon;
    for (const HtmlGeschriebeneDatei &e : mail.Geschrieben.eintraege())
        if (e.datei == QLatin1String("lied.mid.ogg") && e.element == QLatin1String("Musik"))
            musikVon << e.seite;
    EXPECT_EQ(musikVon, (QStringList{"Eins", "Zwei"})) << qPrintable(geschrieben.join(u' '));
    EXPECT_EQ(mailLaeufe, QStringList{aus});
}

TEST_F(HtmlRun, StoppingAfterTheFirstPageLeavesThatPageAndNoMenus)
{
    album({QStringLiteral("Urlaub"), QStringLiteral("Berge")}, 0);
    HtmlGeneratorLauf lauf(false);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    lauf.naechsterSchritt();
    lauf.beende();
    lauf.naechsterSchritt(); // an ended run takes no further step
    const QStringList htm = QDir(aus).entryList({QStringLiteral("*.htm*")}, QDir::Files);
    EXPECT_EQ(htm, QStringList{QStringLiteral("Urlaub.htm")});
    EXPECT_EQ(Album.Seiten[1].Fensterindex, 0);
}

TEST_F(HtmlRun, AMailRunUsesTheMailSettingsAndGivesTheAlbumItsOwnBack)
{
    album({QStringLiteral("Urlaub"), QStringLiteral("Berge")}, 1);
    Album.HTMLverkleinern = 0;
    Album.LinkAufVerkleinertes = 0;
    Album.HtmlJpegQualitaet = 90;
    Album.MailJpegQualitaet = 40;
    Album.NurDateienOhneRelBezug = -1;
    Album.HtmlZiel = QStringLiteral("/frueher/html/");
    const AlbumTyp vorher = Album;

    {
        HtmlGeneratorLauf lauf(true);
        ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        laufeBisZumEnde(lauf);
    }
    ASSERT_EQ(gesehen.size(), 2u);
    for (const Einstellungen &e : gesehen)
        EXPECT_EQ(e, (Einstellungen{-1, -1, 0, 40}));
    EXPECT_EQ(mailLaeufe, QStringList{aus});
    EXPECT_EQ(Album.MailZiel, aus);
    AlbumTyp nachher = Album;
    nachher.MailZiel = vorher.MailZiel;
    EXPECT_SAME_RECORD(nachher, vorher) << "the album keeps its own settings and its plain run's folder";

    // A plain run afterwards: its own settings, no archive.
    gesehen.clear();
    HtmlGeneratorLauf normal(false);
    ASSERT_EQ(normal.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    laufeBisZumEnde(normal);
    ASSERT_EQ(gesehen.size(), 2u);
    EXPECT_EQ(gesehen[0], (Einstellungen{0, 0, -1, 90}));
    EXPECT_EQ(mailLaeufe.size(), 1);
}

TEST_F(HtmlRun, ChooserAnswersThatWriteNothing)
{
    album({QStringLiteral("Urlaub")}, 1);
    const QString unterProgramm = AppPfad + QStringLiteral("Alben");
    QDir().mkpath(unterProgramm);
    const QString link = testenv::root() + QStringLiteral("zumProgramm");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(AppPfad, link));
    Album.HTMLverkleinern = 0;
    struct Fall {
        QString antwort;
        HtmlGeneratorLauf::Beginn beginn;
        bool meldung;
    } faelle[] = {
        {QStringLiteral("cancel"), HtmlGeneratorLauf::Beginn::Abgebrochen, false},
        {QStringLiteral("FREI"), HtmlGeneratorLauf::Beginn::Abgebrochen, false},
        {AppPfad, HtmlGeneratorLauf::Beginn::Abgelehnt, true},
        {AppPfad.chopped(1), HtmlGeneratorLauf::Beginn::Abgelehnt, true},
        {unterProgramm, HtmlGeneratorLauf::Beginn::Abgelehnt, true},
        {unterProgramm + QStringLiteral("/neu"), HtmlGeneratorLauf::Beginn::Abgelehnt, true},
        {link, HtmlGeneratorLauf::Beginn::Abgelehnt, true},
    };
    for (const Fall &f : faelle) {
        for (const bool mail : {false, true}) {
            meldungen.clear();
            Album.HtmlZiel = QStringLiteral("/vorher/");
            Album.MailZiel = QStringLiteral("/vorher/");
            HtmlGeneratorLauf lauf(mail);
            EXPECT_EQ(lauf.beginne(f.antwort), f.beginn) << qPrintable(f.antwort);
            lauf.naechsterSchritt();
            EXPECT_EQ(lauf.Schritt, 0) << "a run that did not begin takes no step";
            lauf.beende();
            EXPECT_EQ(meldungen.size(), f.meldung ? 1u : 0u) << qPrintable(f.antwort);
            EXPECT_EQ(Album.HtmlZiel, QStringLiteral("/vorher/"));
            EXPECT_EQ(Album.MailZiel, QStringLiteral("/vorher/"));
            EXPECT_EQ(Album.HTMLverkleinern, 0);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(AppPfad + QStringLiteral("Urlaub.htm")));
    EXPECT_FALSE(QFileInfo::exists(AppPfad + QStringLiteral("Ferien.html")));
    EXPECT_TRUE(mailLaeufe.isEmpty());
}

TEST_F(HtmlRun, ProposalsForPlainAndMailRuns)
{
    struct Fall {
        bool mail;
        QString letztes;
        QString albumOrdner;
        QString vorschlag;
        bool geaendert;
    } faelle[] = {
        {false, QStringLiteral("/gibt/es/nicht/"), albumOrdner, QStringLiteral("/gibt/es/nicht/"), false},
        {false, QString(), albumOrdner, albumOrdner, true},
        {true, aus, albumOrdner, aus, false},
        {true, QStringLiteral("/gibt/es/nicht/"), albumOrdner, albumOrdner, true},
    };
    for (const Fall &f : faelle) {
        Album.Verzeichnis = f.albumOrdner;
        Album.HtmlZiel = f.mail ? QString() : f.letztes;
        Album.MailZiel = f.mail ? f.letztes : QString();
        Album.Geaendert = 0;
        HtmlGeneratorLauf lauf(f.mail);
        EXPECT_EQ(lauf.ausgabevorschlag(), f.vorschlag);
        EXPECT_EQ(Album.Geaendert != 0, f.geaendert);
        EXPECT_EQ(f.mail ? Album.MailZiel : Album.HtmlZiel, f.vorschlag);
    }
    // An album never saved is not sent to the program folder.
    Album.Verzeichnis.clear();
    Album.HtmlZiel.clear();
    HtmlGeneratorLauf lauf(false);
    const QString vorschlag = lauf.ausgabevorschlag();
    EXPECT_FALSE(vorschlag.isEmpty());
    EXPECT_FALSE(QDir::cleanPath(vorschlag).startsWith(QDir::cleanPath(AppPfad)));
}

TEST_F(HtmlRun, AnAlbumWithoutPagesWritesItsMenusAndEnds)
{
    Album.Name = QStringLiteral("Leer");
    for (const bool mail : {false, true}) {
        meldungen.clear();
        mailLaeufe.clear();
        HtmlGeneratorLauf lauf(mail);
        ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        EXPECT_EQ(lauf.schrittanzahl(), 2);
        EXPECT_EQ(lauf.naechsterStatus(), QStringLiteral("Menü.htm"));
        lauf.naechsterSchritt();
        EXPECT_TRUE(QFileInfo::exists(aus + QStringLiteral("Leer.html")));
        EXPECT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(lauf.naechsterStatus(), mail ? QStringLiteral("Leer.zip") : QString());
        lauf.naechsterSchritt();
        EXPECT_TRUE(lauf.fertig());
        EXPECT_EQ(mailLaeufe.size(), mail ? 1 : 0);
        EXPECT_EQ(lauf.Dateiliste.size(), 17);
    }
}

// "Abbrechen" at any point: one message says the run was cancelled and what the output folder
// now holds, with what went wrong on the way.
TEST_F(HtmlRun, ACancelledRunSaysWhatTheFolderHolds)
{
    album({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")}, 3);
    Seitendaten[Album.Seiten[1].Fensterindex].Hintergrund = QStringLiteral("/fehlt/himmel.jpg");
    const QChar cr(13);
    const QString kopf = QStringLiteral("Das Erstellen des HTML Albums wurde abgebrochen.") + cr;
    const QString fehlt = QString(2, cr) + QStringLiteral("Diese Bilder wurden nicht gefunden und fehlen im HTML Album:")
        + cr + QStringLiteral("/fehlt/himmel.jpg (1 Seite: Eins)");
    const QString zweiVonDrei = kopf + QStringLiteral("Im Ordner ") + aus + QStringLiteral(" liegen jetzt 2 von 3 Seiten:")
        + cr + QStringLiteral("Eins.htm") + cr + QStringLiteral("Zwei.htm") + cr;
    const struct {
        bool mail;
        int schritte;
        QString text;
        int stil;
        bool frueher = false; // over the whole album of an earlier run
    } faelle[] = {
        {false, 0, kopf + QStringLiteral("Im Ordner ") + aus + QStringLiteral(" wurde keine Seite geschrieben."),
         meldung::Information},
        {false, 2,
         zweiVonDrei
             + QStringLiteral("Die Startdatei Ferien.html und das Menü fehlen: die Seiten lassen sich nur einzeln "
                              "öffnen, und ihre Links auf Seiten, die nicht geschrieben wurden, führen ins Leere.")
             + fehlt,
         meldung::Ausruf},
        {false, 2,
         zweiVonDrei
             + QStringLiteral("Die Startdatei Ferien.html und das Menü stammen von einem früheren Erstellen des HTML "
                              "Albums: ihre Links auf Seiten, die nicht geschrieben wurden, führen zu deren früherem "
                              "Stand oder ins Leere.")
             + fehlt,
         meldung::Ausruf, true},
        {true, 4,
         kopf + QStringLiteral("Das HTML Album im Ordner ") + aus
             + QStringLiteral(" ist vollständig; das Zip Archiv für die Mail wurde nicht erstellt.") + fehlt,
         meldung::Ausruf},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.schritte);
        QDir(aus).removeRecursively();
        if (f.frueher) {
            HtmlGeneratorLauf ganz(false);
            ASSERT_EQ(ganz.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
            while (!ganz.fertig())
                ganz.naechsterSchritt();
            ganz.beende();
            ASSERT_TRUE(QFileInfo::exists(aus + QStringLiteral("Ferien.html")));
        }
        meldungen.clear();
        HtmlGeneratorLauf lauf(f.mail);
        ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        for (int i = 0; i < f.schritte; ++i)
            lauf.naechsterSchritt();
        lauf.brecheAb();
        lauf.beende();
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text, f.text);
        EXPECT_EQ(meldungen[0].style, f.stil);
        EXPECT_EQ(meldungen[0].title, QStringLiteral("MirvoMirvo Generator"));
        EXPECT_EQ(QFileInfo::exists(aus + QStringLiteral("Ferien.html")), f.schritte == 4 || f.frueher);
    }
    EXPECT_TRUE(mailLaeufe.isEmpty());
}

// A file of the program folder that a page could not copy is named at the end only while it is
// missing: the search script that a later page of the run wrote after all is not named.
TEST_F(HtmlRun, AFileALaterPageWroteIsNotNamedAtTheEnd)
{
    album({QStringLiteral("Eins"), QStringLiteral("Zwei")}, 2);
    for (int k = 1; k <= 2; ++k)
        generiertesalbum::fuegeSuchboxHinzu(Seitendaten[Album.Seiten[k].Fensterindex], 20);
    const QString skript = AppPfad + QStringLiteral("suchscr.js");
    const QByteArray inhalt = lies(skript);
    ASSERT_FALSE(inhalt.isEmpty());
    for (const bool zurueck : {true, false}) {
        SCOPED_TRACE(zurueck ? "put back before the second page" : "missing throughout");
        meldungen.clear();
        QDir(aus).removeRecursively();
        ASSERT_TRUE(QFile::remove(skript));
        HtmlGeneratorLauf lauf(false);
        ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        lauf.naechsterSchritt(); // the first page finds no script to copy
        if (zurueck) {
            QFile f(skript);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
        }
        while (!lauf.fertig())
            lauf.naechsterSchritt();
        lauf.beende();
        QString gesagt;
        for (const auto &m : meldungen)
            gesagt += m.text;
        EXPECT_EQ(gesagt.contains(QStringLiteral("suchscr.js")), !zurueck) << qPrintable(gesagt);
        EXPECT_EQ(QFileInfo::exists(aus + QStringLiteral("suchscr.js")), zurueck);
    }
    QFile f(skript);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// A file whose header is no picture's, placed where a picture stands (a text, also under a
// picture's ending), is copied and linked as any other file however its page shows it: plain,
// framed, with a lake, shrunk. The one message at the end names only the picture that is really
// missing, never the text.
TEST_F(HtmlRun, ATextPlacedAsAPictureIsCopiedAndLinkedAndNotNamed)
{
    const QString fotos = testenv::root() + QStringLiteral("fotos/");
    QDir(fotos).removeRecursively();
    QDir().mkpath(fotos);
    const QString fehlt = fotos + QStringLiteral("fehlt.jpg");
    const QByteArray text = "Einkaufsliste: Brot, Milch, 3 Eier\n";
    const QChar cr(13);
    const struct {
        const char *name;
        const char *datei;
        QString rahmen, effekt;
        qint16 verkleinern;
        const char *bezug; // how the pages refer to the copy
    } faelle[] = {
        {"plain", "Notiz.txt", {}, {}, 0, "<img src=\"notiz.txt\""},
        {"framed", "Notiz.txt", QStringLiteral("6,50,50,0,None,1,"), {}, 0, "<img src=\"notiz.txt\""},
        {"lake", "Notiz.txt", {}, QStringLiteral("Lake, 60, 50,"), 0, "<PARAM NAME=picture VALUE=\"notiz.txt\">"},
        {"shrunk, under a picture's ending", "Liste.jpg", {}, {}, -1, "<img src=\"liste.jpg\""},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString datei = fotos + QLatin1String(f.datei);
        schreibe(datei, text);
        ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Ferien"), {QStringLiteral("Eins"), QStringLiteral("Zwei")},
                                              albumOrdner, false, {{datei, f.rahmen, f.effekt}, {fehlt, {}, {}}}));
        Album.HTMLverkleinern = f.verkleinern;
        QDir(aus).removeRecursively();
        meldungen.clear();
        HtmlGeneratorLauf lauf(false);
        ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        laufeBisZumEnde(lauf);

        EXPECT_EQ(lies(aus + QString::fromLatin1(f.datei).toLower()), text);
        EXPECT_EQ(dateienIn(aus).filter(QStringLiteral("MMThumb")), QStringList());
        for (const char *seite : {"Eins.htm", "Zwei.htm"})
            EXPECT_TRUE(lies(aus + QLatin1String(seite)).contains(f.bezug)) << seite;
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text, QStringLiteral("Diese Bilder wurden nicht gefunden und fehlen im HTML Album:") + cr
                                         + fehlendeDateiZeile(fehlt, {QStringLiteral("Eins"), QStringLiteral("Zwei")}))
            << qPrintable(QString(meldungen[0].text).replace(cr, QLatin1Char('\n')));
    }
}

// Files of the album that cannot be written, in a folder the user may not write or on a full
// disk, are named in the one message at the end, each with its reason, instead of a box for
// each; a mail run then packs no archive and opens no mail.
TEST_F(HtmlRun, FilesThatCannotBeWrittenAreNamedInTheOneEndMessage)
{
    album({QStringLiteral("Eins"), QStringLiteral("Zwei")}, 1);
    const QChar cr(13);
    const QString kopf = QStringLiteral("Diese Dateien konnten im Ordner ") + aus
        + QStringLiteral(" nicht geschrieben werden und fehlen im HTML Album:") + cr;
    const QString ohneArchiv = QString(2, cr)
        + QStringLiteral("Das Zip Archiv für die Mail wurde nicht erstellt, weil nicht alle Dateien des HTML Albums "
                         "geschrieben werden konnten.");
    for (const bool mail : {false, true}) {
        SCOPED_TRACE(mail ? "mail" : "plain");
        // A full disk for the pages: the rest of the album is written.
        meldungen.clear();
        mailLaeufe.clear();
        QDir(aus).removeRecursively();
        failWritesEndingWith(QStringLiteral(".htm"), ENOSPC);
        {
            HtmlGeneratorLauf lauf(mail);
            ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
            laufeBisZumEnde(lauf);
        }
        failWritesEndingWith(QString(), 0);
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text, kopf + QStringLiteral("Eins.htm: Kein Speicherplatz mehr auf dem Gerät") + cr
                                         + QStringLiteral("Zwei.htm: Kein Speicherplatz mehr auf dem Gerät")
                                         + (mail ? ohneArchiv : QString()));
        EXPECT_TRUE(QFileInfo::exists(aus + QStringLiteral("Ferien.html")));
        EXPECT_TRUE(mailLaeufe.isEmpty());

        // A folder the user may not write: nothing can be written, and that is said once.
        meldungen.clear();
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
        ASSERT_TRUE(QFile::setPermissions(aus, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        {
            const nurlesen::RechteBinden wieEinNutzer;
            ASSERT_FALSE(QFile(aus + QStringLiteral("probe")).open(QIODevice::WriteOnly)) << "the folder is writable";
            HtmlGeneratorLauf lauf(mail);
            ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
            laufeBisZumEnde(lauf);
        }
        nurlesen::gibFrei(aus);
        ASSERT_EQ(meldungen.size(), 1u);
        const QString &text = meldungen[0].text;
        EXPECT_TRUE(text.startsWith(kopf + QStringLiteral("Eins.htm: Keine Berechtigung") + cr
                                    + QStringLiteral("Zwei.htm: Keine Berechtigung") + cr
                                    + QStringLiteral("Ferien.html: Keine Berechtigung") + cr))
            << qPrintable(text);
        for (const char *datei : {"mtmcode.js: ", "menu.html: Keine Berechtigung", "code.html: Keine Berechtigung"})
            EXPECT_TRUE(text.contains(cr + QLatin1String(datei))) << datei << qPrintable(text);
        // The tree menu's pictures too, each once, with the reason their folder could not be made.
        for (const QString &bild : menuBildnamen())
            EXPECT_EQ(text.count(cr + QStringLiteral("menu-images/") + bild + QStringLiteral(": Keine Berechtigung")), 1)
                << qPrintable(bild) << qPrintable(text);
        EXPECT_EQ(text.endsWith(ohneArchiv), mail);
        EXPECT_TRUE(QDir(aus).isEmpty());
        EXPECT_TRUE(mailLaeufe.isEmpty());
    }
}

// A page's music named ".mid" that holds no MIDI (an empty file, a text): no browser plays it.
// The plain run leaves it out and names it with the MIDI files not rendered; the mail run names
// it, through the check of every file it packs, with the files left out.
TEST_F(HtmlRun, AMidFileThatIsNoMidiIsNamedInEveryRun)
{
    album({QStringLiteral("Eins"), QStringLiteral("Zwei")}, 2);
    const QString leer = albumOrdner + QStringLiteral("leer.mid");
    const QString text = albumOrdner + QStringLiteral("text.mid");
    schreibe(leer, QByteArray());
    schreibe(text, "Einkaufsliste: Milch, Brot");
    Seitendaten[Album.Seiten[1].Fensterindex].Musik = leer;
    Seitendaten[Album.Seiten[2].Fensterindex].Musik = text;
    const QChar cr(13);
    const struct {
        bool mail;
        QString text;
    } faelle[] = {
        {false, QStringLiteral("Diese MIDI Dateien konnten nicht für Browser umgewandelt werden und spielen im HTML Album "
                               "nicht:")
                    + cr + leer + QStringLiteral(" (die Datei ist leer)") + cr + text + QStringLiteral(" (keine MIDI Datei)")},
        {true, QStringLiteral("Diese Dateien sind keine Bilder, Musik oder Videos und wurden nicht ins HTML Album für Mail "
                              "aufgenommen:")
                   + cr + leer + QStringLiteral(" (Eins: Musik)") + cr + text + QStringLiteral(" (Zwei: Musik)")},
    };
    for (const auto &f : faelle) {
        meldungen.clear();
        QDir(aus).removeRecursively();
        HtmlGeneratorLauf lauf(f.mail);
        ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
        laufeBisZumEnde(lauf);
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].text, f.text);
        for (const char *seite : {"Eins.htm", "Zwei.htm"})
            EXPECT_FALSE(lies(aus + QLatin1String(seite)).contains("<audio")) << seite;
        EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("leer.mid")));
        EXPECT_FALSE(QFileInfo::exists(aus + QStringLiteral("text.mid")));
    }
}

// A long piece is rendered off the window thread, which goes on taking events meanwhile: a
// timer fires during the rendering, and the "Abbrechen" it gives stops the rendering before the
// piece's end. Nothing of the piece is left, the page that was to play it is not written, and the
// run says it was cancelled.
TEST_F(HtmlRun, ALongMidiRenderingStopsAtTheCancel)
{
    ASSERT_FALSE(standardSoundfont().isEmpty()) << "no General MIDI sound font installed";
    album({QStringLiteral("Eins"), QStringLiteral("Zwei")}, 1);
    // Twenty-five minutes of piano, one note a beat.
    QByteArray noten = QByteArray::fromHex("00c000");
    for (int i = 0; i < 3000; ++i)
        noten += QByteArray::fromHex("00903c64") + miditest::deltaZeit(96) + QByteArray::fromHex("803c00");
    const QString lang = albumOrdner + QStringLiteral("lang.mid");
    schreibe(lang, miditest::midiDatei(noten));
    Seitendaten[Album.Seiten[1].Fensterindex].Musik = lang;
    // The page's background is copied before its music is rendered.
    Seitendaten[Album.Seiten[1].Fensterindex].Hintergrund =
        dibtest::savedPicture(albumOrdner + QStringLiteral("himmel.jpg"), dibtest::noisyImage(64, 48), "JPEG");

    HtmlGeneratorLauf lauf(false);
    ASSERT_EQ(lauf.beginne(aus), HtmlGeneratorLauf::Beginn::Laeuft);
    int pausen = 0;
    lauf.Zwischendurch = [&pausen] {
        ++pausen;
        QCoreApplication::processEvents();
    };
    bool timerLief = false;
    QTimer::singleShot(0, [&] {
        timerLief = true;
        lauf.brecheAb();
    });
    lauf.naechsterSchritt();
    EXPECT_TRUE(timerLief) << "no event was taken during the rendering";
    EXPECT_GE(pausen, 1);
    const QStringList da = dateienIn(aus);
    EXPECT_EQ(da.filter(QStringLiteral("lang")), QStringList{}) << "the piece";
    EXPECT_EQ(da.filter(QStringLiteral(".mirvomirvo-")), QStringList{}) << "a part of it";
    EXPECT_FALSE(da.contains(QStringLiteral("Eins.htm"))) << "the page without its music";
    EXPECT_TRUE(da.contains(QStringLiteral("himmel.jpg")));
    lauf.beende();
    // No page, but the copies made for it (its background and its two buttons): the message
    // names what the folder holds.
    const QChar cr(13);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].text,
              QStringLiteral("Das Erstellen des HTML Albums wurde abgebrochen.") + cr + QStringLiteral("Im Ordner ") + aus
                  + QStringLiteral(" wurde keine Seite geschrieben. Dort liegen jetzt nur 3 Dateien für die Seiten:") + cr
                  + QStringLiteral("himmel.jpg") + cr + QStringLiteral("buttonzurück.jpg") + cr
                  + QStringLiteral("buttonvor.jpg"))
        << qPrintable(meldungen[0].text);
}

// Every page shows pictures of its own and some share one file in other renderings (framed,
// plain, with a lake, framed again); one picture is cut short and one is a PNG copied as it is.
// The run with workers decoding ahead writes the same files byte for byte, hands out the same
// references in the same order and says the same as the run that does every picture itself;
// so does a run whose workers are refused their decodes for the memory the others took, or the
// system gives no thread.
TEST_F(HtmlRun, PicturesDecodedAheadGiveTheFilesOfARunWithoutWorkers)
{
    QStringList namen;
    for (int i = 1; i <= 8; ++i)
        namen << QStringLiteral("P%1").arg(i);
    ASSERT_TRUE(generiertesalbum::erzeuge(QStringLiteral("Ferien"), namen, albumOrdner, false));
    const QString fotos = testenv::root() + QStringLiteral("fotos/");
    const QString geteilt = dibtest::savedPicture(fotos + QStringLiteral("geteilt.jpg"), dibtest::noisyImage(480, 360));
    const QString png = dibtest::savedPicture(fotos + QStringLiteral("bild.png"), dibtest::noisyImage(90, 70));
    const QByteArray ganz = lies(dibtest::savedPicture(fotos + QStringLiteral("ganz.jpg"), dibtest::noisyImage(300, 200)));
    const QString kaputt = fotos + QStringLiteral("kaputt.jpg");
    ASSERT_TRUE(writeFileSafely(kaputt, ganz.left(ganz.size() / 3)));
    struct Zusatz {
        int seite;
        QString datei, rahmen, effekt;
    };
    const Zusatz zusaetze[] = {{2, geteilt, QStringLiteral("6,50,50,0,None,1,"), {}},
                               {4, kaputt, {}, {}},
                               {5, geteilt, {}, {}},
                               {6, geteilt, {}, QStringLiteral("Lake, 60, 50,")},
                               {7, png, {}, {}},
                               {8, geteilt, QStringLiteral("6,50,50,0,None,1,"), {}}};
    for (int i = 1; i <= 8; ++i) {
        std::vector<generiertesalbum::Bildvorgabe> bilder{
            {dibtest::savedPicture(fotos + QStringLiteral("foto%1.jpg").arg(i), dibtest::noisyImage(320 + 16 * i, 240)), {}, {}}};
        for (const Zusatz &z : zusaetze) {
            if (z.seite == i)
                bilder.push_back({z.datei, z.rahmen, z.effekt});
        }
        const qint32 n = qint32(bilder.size());
        // Page 3 stays open: the run orders its work from its record in memory.
        ASSERT_TRUE(generiertesalbum::aendereSeite(
            i,
            [&](SeiteTyp &p) {
                p.Bilder.redim(0, n);
                p.Ebenen.redimPreserve(p.Ebenen.ubound() + n);
                for (qint32 k = 1; k <= n; ++k)
                    generiertesalbum::platziereBild(p, k, bilder[std::size_t(k - 1)],
                                                    QRect(20 + 200 * (k - 1), 240, 160, 120), QSize(480, 360),
                                                    p.Ebenen.ubound() - n + k);
            },
            i == 3));
    }

    struct Lauf {
        QStringList dateien;
        std::map<QString, QByteArray> inhalt;
        QStringList eintraege;
        QStringList gesagt;
        int vorausGemacht = 0;
    };
    auto laufe = [&](int arbeiter, const QString &ordner) {
        Lauf l;
        meldungen.clear();
        HtmlGeneratorLauf lauf(false);
        lauf.setzeArbeiter(arbeiter);
        if (lauf.beginne(ordner) != HtmlGeneratorLauf::Beginn::Laeuft)
            return l;
        while (!lauf.fertig())
            lauf.naechsterSchritt();
        for (const HtmlGeschriebeneDatei &e : lauf.Geschrieben.eintraege())
            l.eintraege << e.seite + u'|' + e.element + u'|' + e.datei;
        lauf.beende();
        l.vorausGemacht = lauf.vorausGemacht();
        l.dateien = dateienIn(ordner);
        for (const QString &d : l.dateien)
            l.inhalt[d] = lies(ordner + d);
        for (const auto &m : meldungen)
            l.gesagt << QString(m.text).replace(ordner, QStringLiteral("<aus>"));
        return l;
    };
    const Lauf allein = laufe(1, aus);
    const Lauf mitArbeitern = laufe(4, testenv::root() + QStringLiteral("aus4/"));
    const auto wieAllein = [&allein](const Lauf &l) {
        EXPECT_EQ(l.dateien, allein.dateien);
        for (const auto &[datei, bytes] : allein.inhalt)
            EXPECT_TRUE(l.inhalt.count(datei) && l.inhalt.at(datei) == bytes) << qPrintable(datei);
        EXPECT_EQ(l.eintraege, allein.eintraege);
        EXPECT_EQ(l.gesagt, allein.gesagt);
    };

    EXPECT_EQ(allein.vorausGemacht, 0);
    // Every page's own photograph at least came from a worker.
    EXPECT_GE(mitArbeitern.vorausGemacht, 8);
    wieAllein(mitArbeitern);

    // Workers each of whose decodes is refused for the memory the others took (the run reads each
    // such picture again alone), and workers the system gives no thread: the same files still.
    {
        SCOPED_TRACE("decodes of the workers refused");
        QThread *const fenster = QThread::currentThread();
        decodinghelper::setDecodeFaultSeam([fenster](const QString &, refusal::Refusal &r) {
            if (QThread::currentThread() == fenster)
                return false;
            r = {refusal::Kind::NotEnoughMemory, QStringLiteral("[Test] neben den anderen")};
            return true;
        });
        const Lauf knapp = laufe(4, testenv::root() + QStringLiteral("aus4knapp/"));
        decodinghelper::setDecodeFaultSeam({});
        wieAllein(knapp);
    }
    {
        SCOPED_TRACE("no thread for the workers");
        const StartRefusal keinFaden({workerthreads::Started::Thread});
        const Lauf ohneFaeden = laufe(4, testenv::root() + QStringLiteral("aus4ohne/"));
        EXPECT_EQ(ohneFaeden.vorausGemacht, 0);
        wieAllein(ohneFaeden);
    }
    // What the runs did: a copy for each rendering (the framed one twice on the same name), the
    // PNG as it is, the cut picture named.
    EXPECT_EQ(allein.dateien.filter(QStringLiteral("MMThumb")).size(), 8 + 3) << qPrintable(allein.dateien.join(u' '));
    EXPECT_TRUE(allein.dateien.contains(QStringLiteral("bild.png")));
    ASSERT_EQ(allein.gesagt.size(), 1);
    EXPECT_TRUE(allein.gesagt[0].contains(QStringLiteral("kaputt.jpg"))) << qPrintable(allein.gesagt[0]);
}

} // namespace
