// Covers: src/browser/core/browser_file_types.cpp, src/browser/core/browser_layout.cpp,
//   src/browser/core/file_list.cpp, src/browser/core/thumb_grid.cpp, src/platform/places.cpp
// The browser's file types, its file list, its folder history, the places and the window's
// arithmetic.

#include "browser/core/browser_file_types.h"
#include "browser/core/browser_layout.h"
#include "browser/core/file_list.h"
#include "browser/core/folder_history.h"
#include "browser/core/thumb_grid.h"
#include "common/leftovers.h"
#include "common/test_env.h"
#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>
#include <functional>

namespace {

// A fresh folder below the test root holding empty files of the given names.
QString ordnerMit(const QString &name, const QStringList &dateien)
{
    const QString ordner = testenv::root() + name;
    QDir(ordner).removeRecursively();
    QDir().mkpath(ordner);
    for (const QString &d : dateien) {
        QFile f(ordner + QLatin1Char('/') + d);
        f.open(QIODevice::WriteOnly);
    }
    return ordner;
}

} // namespace

TEST(BrowserFileTypes, ThirtyOneEntriesWithThreeBlanksBeforeTheDescription)
{
    const QStringList e = dateitypen::eintraege();
    ASSERT_EQ(e.size(), 31);
    for (int i = 4; i <= 27; ++i) {
        const qsizetype drei = e[i].indexOf(QStringLiteral("   "));
        ASSERT_GT(drei, 0) << i;
        EXPECT_NE(e[i].at(drei + 3), QLatin1Char(' ')) << i;
        EXPECT_EQ(e[i].indexOf(QStringLiteral("   "), drei + 1), -1) << i;
    }
}

TEST(BrowserFileTypes, PatternOfAnEntry)
{
    const QStringList e = dateitypen::eintraege();
    struct Fall {
        QString eintrag;
        QString muster;
    };
    const Fall faelle[] = {
        {e[0], dateitypen::allePictures()},
        {e[1], dateitypen::alleMedien()},
        {e[2], dateitypen::alleDateien()},
        {QStringLiteral("ALLE UNTERSTÜTZTEN BILDDATEIEN"), dateitypen::allePictures()},
        {e[3], dateitypen::allePictures()},
        {e[7], QStringLiteral("*.jpg;*.jpeg")},
        {e[21], QStringLiteral("*.jbig;*.jbg")},
        {e[28], dateitypen::alleMedien()},
        {e[30], QStringLiteral("*.*")},
        {QStringLiteral("Albumvorlagen"), QStringLiteral("*.jpg")},
        {QStringLiteral("albumvorlagen"), QStringLiteral("*.jpg")},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(dateitypen::musterFuer(f.eintrag), f.muster) << f.eintrag.toStdString();
}

TEST(BrowserFileList, PatternMatchesWithoutRegardToCaseAndSortsByName)
{
    const QString ordner = ordnerMit(QStringLiteral("liste"), {QStringLiteral("X.JPEG"), QStringLiteral("b.jpg"),
                                                               QStringLiteral("A.Jpg"), QStringLiteral("c.png"),
                                                               QStringLiteral("ohne"), QStringLiteral("a.jpgx")});
    DateiListe l;
    l.setPattern(dateitypen::musterFuer(dateitypen::eintraege()[7]));
    ASSERT_TRUE(l.setPath(ordner));
    EXPECT_EQ(l.namen(), (QStringList{QStringLiteral("A.Jpg"), QStringLiteral("b.jpg"), QStringLiteral("X.JPEG")}));
    l.setPattern(QStringLiteral("*.*"));
    EXPECT_EQ(l.ListCount(), 6);
    EXPECT_EQ(l.List(3), QStringLiteral("c.png"));
    EXPECT_EQ(l.List(6), QString());
    l.setPattern(dateitypen::allePictures());
    EXPECT_EQ(l.ListCount(), 4);
}

// The composite patterns name every type the program reads: TIFFs the program reads and turns
// are shown under "Alle unterstützten Bilddateien" and "Alle unterstützten Dateien".
TEST(BrowserFileList, AllPicturesAndAllFilesShowTiffs)
{
    const QStringList bilder = {QStringLiteral("a.tif"), QStringLiteral("B.TIFF"), QStringLiteral("c.tga"),
                                QStringLiteral("d.koala")};
    const QString ordner = ordnerMit(QStringLiteral("tiffs"), bilder + QStringList{QStringLiteral("e.tiffx"), QStringLiteral("f.txt")});
    for (const QString &muster : {dateitypen::allePictures(), dateitypen::alleDateien()}) {
        DateiListe l;
        l.setPattern(muster);
        ASSERT_TRUE(l.setPath(ordner));
        EXPECT_EQ(l.namen(), bilder) << qPrintable(muster);
    }
}

TEST(BrowserFileList, OpeningAFolderRemovesWhatAKilledRunLeftInIt)
{
    const QString laufend = temporaryNameIn(QString(), QStringLiteral("tmp"));
    // The user's own file that only looks like one of the program's.
    const QString eigene = QStringLiteral(".mirvomirvo-77777-ferien.jpg");
    const QString ordner = ordnerMit(QStringLiteral("reste"), {QStringLiteral("a.jpg"), laufend, eigene});
    const QString rest = reste::hinterlasse(ordner + QLatin1Char('/'), QStringLiteral("jpg"), true);
    ASSERT_FALSE(rest.isEmpty());
    ASSERT_TRUE(reste::altern(rest));
    for (const QString &n : {laufend, eigene})
        ASSERT_TRUE(reste::altern(ordner + QLatin1Char('/') + n));
    DateiListe l;
    ASSERT_TRUE(l.setPath(ordner));
    EXPECT_FALSE(QFile::exists(rest));
    EXPECT_TRUE(QFile::exists(ordner + QLatin1Char('/') + laufend));
    EXPECT_TRUE(QFile::exists(ordner + QLatin1Char('/') + eigene));
    EXPECT_TRUE(QFile::exists(ordner + QStringLiteral("/a.jpg")));
}

TEST(BrowserFileList, WhatClearsAndWhatKeepsTheSelection)
{
    const QString ordner = ordnerMit(QStringLiteral("auswahl"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                                                 QStringLiteral("c.jpg")});
    const QString anderer = ordnerMit(QStringLiteral("auswahl2"), {QStringLiteral("a.jpg")});
    DateiListe l;
    l.setPattern(QStringLiteral("*.jpg"));
    ASSERT_TRUE(l.setPath(ordner));
    const auto waehle = [&] {
        l.setSelected(0, true);
        l.setSelected(2, true);
    };

    // The same folder again: a new file appears, the flags stay with their names.
    waehle();
    QFile(ordner + QStringLiteral("/0.jpg")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(l.setPath(ordner + QLatin1Char('/')));
    EXPECT_EQ(l.ListCount(), 4);
    EXPECT_EQ(l.ausgewaehlteNamen(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));

    struct Fall {
        const char *name;
        std::function<void()> aktion;
    };
    const Fall faelle[] = {
        {"refresh", [&] { l.Refresh(); }},
        {"new pattern", [&] { l.setPattern(QStringLiteral("*.JPG")); }},
        {"new folder", [&] { ASSERT_TRUE(l.setPath(anderer)); }},
    };
    for (const Fall &f : faelle) {
        ASSERT_TRUE(l.setPath(ordner));
        l.Refresh();
        waehle();
        ASSERT_EQ(l.anzahlAusgewaehlt(), 2) << f.name;
        f.aktion();
        EXPECT_EQ(l.anzahlAusgewaehlt(), 0) << f.name;
    }

    // A path that is no readable folder leaves the list as it was.
    ASSERT_TRUE(l.setPath(ordner));
    waehle();
    EXPECT_FALSE(l.setPath(ordner + QStringLiteral("/a.jpg")));
    EXPECT_FALSE(l.setPath(ordner + QStringLiteral("/fehlt")));
    EXPECT_EQ(l.Path(), ordner);
    EXPECT_EQ(l.anzahlAusgewaehlt(), 2);
    l.alleAuswaehlen();
    EXPECT_EQ(l.anzahlAusgewaehlt(), l.ListCount());
}

TEST(BrowserHistory, NewFolderAfterGoingBackGoesAtTheEnd)
{
    Ordnerverlauf v;
    for (const char *o : {"/A", "/B", "/C"})
        v.ordnerGezeigt(QString::fromLatin1(o));
    EXPECT_FALSE(v.weiterMoeglich());
    v.ordnerGezeigt(v.zurueck()); // shown without being recorded
    v.ordnerGezeigt(v.zurueck());
    EXPECT_EQ(v.VerlaufPosition, 1);
    EXPECT_FALSE(v.zurueckMoeglich());
    EXPECT_EQ(v.zurueck(), QString());
    EXPECT_TRUE(v.weiterMoeglich());
    v.ordnerGezeigt(QStringLiteral("/D"));
    EXPECT_EQ(v.Verlauf, (QStringList{QString(), QStringLiteral("/A"), QStringLiteral("/B"), QStringLiteral("/C"),
                                      QStringLiteral("/D")}));
    EXPECT_EQ(v.VerlaufPosition, 4);
    EXPECT_FALSE(v.weiterMoeglich());
    // The folder shown again (F5) adds nothing.
    v.ordnerGezeigt(QStringLiteral("/D"));
    EXPECT_EQ(v.Verlauf.size(), 5);
}

TEST(Places, PlaceIsTheLongestRootBeforeTheFolder)
{
    const QStringList wurzeln{QStringLiteral("/"), QStringLiteral("/home/u"), QStringLiteral("/media/stick"),
                              QStringLiteral("/media")};
    struct Fall {
        const char *ordner;
        const char *ort;
    };
    const Fall faelle[] = {{"/home/u/Bilder", "/home/u"},  {"/home/u", "/home/u"},
                           {"/home/uwe", "/"},            {"/media/stick/a", "/media/stick"},
                           {"/media/stickx", "/media"},   {"/", "/"},
                           {"/etc", "/"}};
    for (const Fall &f : faelle)
        EXPECT_EQ(places::placeOf(QString::fromLatin1(f.ordner), wurzeln), QString::fromLatin1(f.ort)) << f.ordner;
    const QStringList echte = places::roots();
    EXPECT_TRUE(echte.contains(QStringLiteral("/")));
    EXPECT_TRUE(echte.contains(QDir::cleanPath(QDir::homePath())));
}

TEST(Places, FolderLinesShowTheParentsAndTheSubfolders)
{
    const QString ordner = ordnerMit(QStringLiteral("zeilen"), {QStringLiteral("datei.jpg")});
    QDir().mkpath(ordner + QStringLiteral("/b"));
    QDir().mkpath(ordner + QStringLiteral("/A"));
    const QList<places::FolderLine> z = places::folderLines(ordner);
    ASSERT_GE(z.size(), 4);
    EXPECT_EQ(z.first().path, QStringLiteral("/"));
    const int tiefe = int(ordner.count(QLatin1Char('/')));
    EXPECT_EQ(z[z.size() - 3].path, ordner);
    EXPECT_EQ(z[z.size() - 3].depth, tiefe);
    EXPECT_EQ(z[z.size() - 2].name, QStringLiteral("A"));
    EXPECT_EQ(z.last().path, ordner + QStringLiteral("/b"));
    EXPECT_EQ(z.last().depth, tiefe + 1);
}

TEST(BrowserLayout, BrowserLayoutWidensANarrowWindowAndPlacesTheLists)
{
    browserlayout::Eingabe e;
    e.innen = QSize(200, 80);
    e.zellenBreite = 100;
    e.zellenHoehe = 100;
    e.scrollBreite = 16;
    e.frameHoehe = 65;
    e.statusHoehe = 19;
    e.toolbarHoehe = 24;
    e.laufwerkHoehe = 22;
    e.infoHoehe = 120;
    browserlayout::Ergebnis r = browserlayout::browserLayout(e);
    EXPECT_TRUE(r.neueGroesse);
    EXPECT_EQ(r.groesse, QSize(100 + 160 + 16 + 30, 100));

    e.innen = QSize(755, 652);
    r = browserlayout::browserLayout(e);
    EXPECT_FALSE(r.neueGroesse);
    EXPECT_EQ(r.spalten, 5); // (755 - 160 - 16 - 2) / 100
    EXPECT_EQ(r.picture2, QRect(755 - 510 - 16, 24, 510, 652 - 65 - 10 - 24 - 19));
    EXPECT_EQ(r.vscroll, QRect(755 - 16, 24, 16, r.picture2.height()));
    EXPECT_EQ(r.frame1, QRect(r.picture2.left(), 24 + r.picture2.height(), 526, 65));
    EXPECT_EQ(r.drive1, QRect(0, 24, r.picture2.left() - 10, 22));
    EXPECT_EQ(r.dir1.top(), 46);
    EXPECT_EQ(r.fileinfo.top() + r.fileinfo.height(), 652 - 19);
    // The buttons 100 twips before the frame's right edge, the box 100 twips before them.
    const double knopfTwips = 526 * 15 - 1485 - 100;
    EXPECT_EQ(r.knopfLinks, std::lround(knopfTwips / 15));
    EXPECT_EQ(r.textBreite, std::lround((knopfTwips - 1185 - 100) / 15));
    EXPECT_EQ(r.listenBreite, r.textBreite);
    // Labels wider than the design's push the boxes right and make them narrower.
    e.feldLinks = 100;
    r = browserlayout::browserLayout(e);
    EXPECT_EQ(r.textBreite, std::lround((knopfTwips - 1500 - 100) / 15));
}

TEST(BrowserLayout, TemplateLayoutSnapsToWholeColumns)
{
    browserlayout::Eingabe e;
    e.zellenBreite = 402;
    e.zellenHoehe = 300;
    e.scrollBreite = 16;
    e.frameHoehe = 65;
    e.statusHoehe = 19;
    struct Fall {
        int breite;
        int spalten; // the columns the width gives
    };
    // Narrower than one column still gives one; else as many as fit beside the strip.
    const Fall faelle[] = {{300, 1}, {755, 1}, {1000, 2}, {1300, 2}};
    for (const Fall &f : faelle) {
        e.innen = QSize(f.breite, 652);
        e.maximiert = false;
        const browserlayout::Ergebnis r = browserlayout::vorlagenLayout(e);
        EXPECT_TRUE(r.neueGroesse && r.endet) << f.breite;
        EXPECT_EQ(r.groesse.width(), f.spalten * 402 + 10 + 160 + 30) << f.breite;
        // At that width the layout stays and puts the grid right of the strip.
        e.innen = r.groesse;
        const browserlayout::Ergebnis fertig = browserlayout::vorlagenLayout(e);
        EXPECT_FALSE(fertig.neueGroesse) << f.breite;
        EXPECT_EQ(fertig.spalten, f.spalten);
        EXPECT_EQ(fertig.picture2.width(), f.spalten * 402 + 10);
        EXPECT_GE(fertig.picture2.left(), browserlayout::StreifenBreite);
        EXPECT_EQ(fertig.picLinks, QRect(0, 0, 160, 652));
        EXPECT_EQ(fertig.frame1.width(), fertig.picture2.width() + 16);
    }
    // A maximised window keeps its width; a window lower than a cell grows.
    e.innen = QSize(1000, 200);
    e.maximiert = true;
    const browserlayout::Ergebnis r = browserlayout::vorlagenLayout(e);
    EXPECT_FALSE(r.endet);
    EXPECT_EQ(r.groesse, QSize(1000, 300));
    EXPECT_EQ(r.spalten, 2);
}

TEST(BrowserLayout, StatusLabel)
{
    EXPECT_EQ(browserlayout::statusLabelBreite(171), 160);
    EXPECT_EQ(browserlayout::statusLabelBreite(170), 150);
    EXPECT_EQ(browserlayout::statusLabelBreite(40), 20);
}

TEST(BrowserLayout, GridMetrics)
{
    struct Fall {
        QSize innen;
        int dateien, scrollWert;
        int spalten, zeilen, maximum, wert;
    };
    const Fall faelle[] = {
        {{400, 450}, 25, 0, 4, 5, 3, 0},   // 25 / 4 - 5 + 2 = 3.25
        {{400, 450}, 25, 3, 4, 5, 3, 3},   // the saved row lies within the range
        {{400, 450}, 25, 4, 4, 5, 3, 0},   // beyond it
        {{400, 450}, 2, 0, 4, 5, 0, 0},    // few files: no range
        {{510, 300}, 10, 0, 5, 4, 0, 0},   // 10 / 5 - 4 + 2 = 0
        {{500, 100}, 15, 0, 5, 2, 3, 0},   // 15 / 5 - 2 + 2 = 3
        {{500, 100}, 25, 0, 5, 2, 5, 0},
        {{50, 100}, 3, 0, 1, 2, 3, 0},     // narrower than a cell: one column
        {{400, 100}, 10, 0, 4, 2, 2, 0},   // 2.5 rounds to the even 2
        {{400, 100}, 14, 0, 4, 2, 4, 0},   // 3.5 rounds to the even 4
    };
    for (const Fall &f : faelle) {
        const browserlayout::Gitter g = browserlayout::berechneGitter(f.innen, 100, 100, f.dateien, f.scrollWert);
        EXPECT_EQ(g.spalten, f.spalten) << f.dateien;
        EXPECT_EQ(g.zeilen, f.zeilen) << f.dateien;
        EXPECT_EQ(g.maximum, f.maximum) << f.dateien;
        EXPECT_EQ(g.wert, f.wert) << f.dateien;
    }
}

// The template chooser's range ends with the last entry's row as the last whole row shown, and
// there that row stands at the bottom of the grid.
TEST(BrowserLayout, GridMetricsEndingAtTheLastEntry)
{
    struct Fall {
        QSize innen;
        int dateien, scrollWert;
        int spalten, zeilen, maximum, wert, versatzAmEnde;
    };
    const Fall faelle[] = {
        {{580, 560}, 4, 0, 1, 2, 3, 0, 260}, // one whole row of two drawn: the third above the fourth
        {{580, 560}, 4, 3, 1, 2, 3, 3, 260},
        {{580, 560}, 4, 4, 1, 2, 3, 0, 260}, // a saved row past the last entry is not kept
        {{580, 620}, 4, 0, 1, 3, 2, 0, 20},  // two whole rows
        {{580, 600}, 4, 0, 1, 3, 2, 0, 0},   // exactly two rows: nothing to move
        {{580, 620}, 2, 0, 1, 3, 0, 0, 0},   // everything in view: no range
        {{580, 200}, 3, 0, 1, 1, 2, 0, -100}, // lower than a cell: the last entry's bottom shown
        {{820, 560}, 5, 0, 2, 2, 2, 0, 260},  // two columns, three rows
        {{580, 560}, 0, 0, 1, 2, 0, 0, 0},
    };
    for (const Fall &f : faelle) {
        const browserlayout::Gitter g = browserlayout::berechneGitter(f.innen, 402, 300, f.dateien, f.scrollWert, true);
        EXPECT_EQ(g.spalten, f.spalten) << f.dateien << " " << f.innen.height();
        EXPECT_EQ(g.zeilen, f.zeilen) << f.dateien << " " << f.innen.height();
        EXPECT_EQ(g.maximum, f.maximum) << f.dateien << " " << f.innen.height();
        EXPECT_EQ(g.wert, f.wert) << f.dateien << " " << f.innen.height();
        EXPECT_EQ(g.versatzAmEnde, f.versatzAmEnde) << f.dateien << " " << f.innen.height();
        // At the end of the range the last entry's row is drawn whole.
        if (f.dateien > 0) {
            const int letzte = (f.dateien - 1) / g.spalten;
            EXPECT_GE(letzte, g.maximum);
            EXPECT_LE((letzte - g.maximum + 1) * 300, std::max(300, f.innen.height()));
        }
        // Drawn there, it ends at the grid's bottom, and every row drawn above it is a file's.
        if (g.maximum > 0) {
            thumbgitter::Masse m{402, 300, 382, 258, g.spalten, g.zeilen, g.maximum, g.versatzAmEnde};
            EXPECT_EQ(thumbgitter::zellenOrt(m, f.dateien - 1).y() + 300, f.innen.height()) << f.dateien;
            int von = 0, bis = 0;
            thumbgitter::sichtbarerBereich(m, f.dateien, g.zeilen, von, bis);
            EXPECT_LE(thumbgitter::zellenOrt(m, von).y(), 0) << f.dateien;
            EXPECT_EQ(bis, f.dateien);
        }
    }
}

TEST(BrowserLayout, LetterJump)
{
    QStringList namen;
    for (const char *n : {"a1", "a2", "b1", "c1", "d1", "e1", "f1", "Tanne", "t2", "u1", "v1", "w1"})
        namen << QString::fromLatin1(n);
    EXPECT_EQ(browserlayout::buchstabenZeile(namen, QLatin1Char('T'), 5, 10), 1); // index 7 div 5
    EXPECT_EQ(browserlayout::buchstabenZeile(namen, QLatin1Char('w'), 5, 10), 2);
    EXPECT_EQ(browserlayout::buchstabenZeile(namen, QLatin1Char('W'), 5, 1), 1); // past the range: the last row
    EXPECT_EQ(browserlayout::buchstabenZeile(namen, QLatin1Char('z'), 5, 10), -1);
    EXPECT_EQ(browserlayout::buchstabenZeile(namen, QLatin1Char('a'), 5, 0), 0);
}

TEST(BrowserLayout, ChooserResult)
{
    // A folder holding a file whose name has ";" in it, next to its two halves' look-alikes.
    QTemporaryDir dir;
    const QString o = dir.path();
    for (const QString &name : {QStringLiteral("Holz;Maserung.jpg"), QStringLiteral("Köln; Dom.jpg")}) {
        QFile f(o + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Fall {
        QString ordner, feld;
        QStringList auswahl, ergebnis;
    };
    const Fall faelle[] = {
        // The box shows the selection: the selected names, whatever they hold.
        {"/x/Bilder", "a.jpg;b.jpg;c.jpg", {"a.jpg", "b.jpg", "c.jpg"}, {"/x/Bilder/a.jpg", "/x/Bilder/b.jpg", "/x/Bilder/c.jpg"}},
        {"/", "a.jpg", {"a.jpg"}, {"/a.jpg"}},
        {"/x/Bilder", "a;b.jpg;Köln; Dom.jpg", {"a;b.jpg", "Köln; Dom.jpg"}, {"/x/Bilder/a;b.jpg", "/x/Bilder/Köln; Dom.jpg"}},
        {"/x/Bilder", " a.jpg ", {" a.jpg "}, {"/x/Bilder/ a.jpg "}},
        // Nothing selected, nothing typed: the folder alone.
        {"/x/Bilder", "", {}, {"/x/Bilder/"}},
        // Typed: a whole path stands for itself; a name of the folder is one name, ";" or not;
        // other text holds names joined by ";".
        {"/root", "/usr/share/Bilder/Garten.jpg", {"a.jpg"}, {"/usr/share/Bilder/Garten.jpg"}},
        {"/root", o + "/Holz;Maserung.jpg", {}, {o + "/Holz;Maserung.jpg"}},
        {o, "Holz;Maserung.jpg", {}, {o + "/Holz;Maserung.jpg"}},
        {o, "Köln; Dom.jpg", {"a.jpg"}, {o + "/Köln; Dom.jpg"}},
        {"/x/Bilder", "a.jpg; b.jpg ;;c.jpg", {}, {"/x/Bilder/a.jpg", "/x/Bilder/b.jpg", "/x/Bilder/c.jpg"}},
        {"/x/Bilder", "neu.jpg", {"a.jpg"}, {"/x/Bilder/neu.jpg"}},
        {"/x/Bilder", ";", {}, {"/x/Bilder/"}},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(browserlayout::gewaehlteDateien(f.ordner, f.feld, f.auswahl), f.ergebnis) << qPrintable(f.feld);
    // The chooser's answer holds no folder: nothing chosen, or only folders named, is no answer.
    ASSERT_TRUE(QDir(o).mkdir(QStringLiteral("Ordner")));
    const Fall antworten[] = {
        {"/x/Bilder", "", {}, {}},
        {"/x/Bilder", ";", {}, {}},
        {o, "Ordner", {}, {}},
        {o, o + "/Ordner", {}, {}},
        {"/root", o, {}, {}},
        {o, "Ordner;a.jpg", {}, {o + "/a.jpg"}},
        {o, "Köln; Dom.jpg", {}, {o + "/Köln; Dom.jpg"}},
        {"/x/Bilder", "a.jpg", {"a.jpg"}, {"/x/Bilder/a.jpg"}},
    };
    for (const Fall &f : antworten)
        EXPECT_EQ(browserlayout::auswahlErgebnis(f.ordner, f.feld, f.auswahl), f.ergebnis) << qPrintable(f.feld);
    // A folder typed into the box is the folder to open, relative to the folder shown or whole;
    // anything else opens no folder.
    ASSERT_TRUE(QDir(o).mkpath(QStringLiteral("Ordner/Urlaub 2024")));
    struct Ordnerfall {
        QString ordner, feld;
        QStringList auswahl;
        QString ergebnis;
    };
    const Ordnerfall ordner[] = {
        {o, "Ordner", {}, o + "/Ordner"},
        {o, "Ordner/", {"a.jpg"}, o + "/Ordner"},
        {o, "Ordner/Urlaub 2024", {}, o + "/Ordner/Urlaub 2024"},
        {o + "/Ordner", "..", {}, o},
        {o + "/Ordner", "../Ordner/./Urlaub 2024/", {}, o + "/Ordner/Urlaub 2024"},
        {"/root", o + "/Ordner", {}, o + "/Ordner"},
        {"/", o.mid(1), {}, o},
        {o, "", {}, ""},
        {o, "  ", {}, ""},
        {o, "Holz;Maserung.jpg", {}, ""},
        {o, "Ordner;Holz;Maserung.jpg", {}, ""},
        {o, "Fehlt", {}, ""},
        {o, o + "/Köln; Dom.jpg", {}, ""},
    };
    for (const Ordnerfall &f : ordner)
        EXPECT_EQ(browserlayout::getippterOrdner(f.ordner, f.feld, f.auswahl), f.ergebnis) << qPrintable(f.feld);
    EXPECT_EQ(browserlayout::pfadTrenner(QStringLiteral("/")), QString());
    EXPECT_EQ(browserlayout::pfadTrenner(QStringLiteral("/x")), QStringLiteral("/"));
    EXPECT_EQ(browserlayout::auswahlText({QStringLiteral("a.jpg"), QStringLiteral("b c.jpg")}),
              QStringLiteral("a.jpg;b c.jpg"));
}
