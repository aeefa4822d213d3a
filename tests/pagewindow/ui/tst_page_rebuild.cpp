// Covers: src/pagewindow/navigation_button.cpp
// The rebuild without elements, the insert pointer of all page windows, and the stacking of
// the navigation buttons, the frames and the handles on the workspace.

#include "common/qtest_registry.h"
#include "common/screenshot.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "pagewindow/navigation_button.h"

#include <QScrollBar>

#include <stdexcept>

namespace {

// Rebuilds page windows with NeuZeichnen from page records and checks what results: controls,
// stacking, scroll ranges, progress messages, background, play mode and selection. gemischteSeite
// supplies a record with elements of several kinds, and Ebenenbeobachter stands between the
// rebuild and the real stacking to watch it or make it fail. stapelplatz gives a control's index
// among its parent's children, where a later child lies above an earlier one, so only controls
// with the same parent can be compared. Play mode, the page tables and the stacking object are
// global, so the tests put back what they replace.
int stapelplatz(const QWidget *w)
{
    return int(w->parentWidget()->children().indexOf(const_cast<QWidget *>(w)));
}

// Index counts within the kind named by Art, from 1. The order of the entries in Ebenen, not the
// number, says what lies in front.
EbenenEintrag ebene(const char *Art, qint32 Index)
{
    EbenenEintrag e;
    e.Art = QString::fromLatin1(Art);
    e.Index = Index;
    return e;
}

// Two texts, a deleted picture and a live one whose right edge lies at 900, a panorama and a
// search box, all above y = 600; stacked with the search box at the back and the first text in
// front, the reverse of the order in which the kinds are loaded.
SeiteTyp gemischteSeite()
{
    SeiteTyp s = Seitenumgebung::seitensatz(
        {bildElement(bilddatei(QStringLiteral("alt.png"), QSize(20, 20), Qt::red), QRect(1000, 500, 300, 300)),
         bildElement(bilddatei(QStringLiteral("rot.png"), QSize(20, 20), Qt::red), QRect(700, 100, 200, 150))},
        {textElement(QStringLiteral("eins"), QPoint(10, 10)), textElement(QStringLiteral("zwei"), QPoint(10, 60))});
    // The deleted picture keeps its record, so the live one stays number 2. Its right edge at 1000
    // + 300 = 1300 and its bottom at 500 + 300 = 800 would enlarge both scroll ranges if it were
    // counted.
    s.Bilder[1].Frei = -1;
    s.Panoramen.redim(0, 1);
    PanoramaTyp &p = s.Panoramen[1];
    p.Left = 50;
    p.Top = 300;
    p.Width = 120;
    p.Height = 90;
    p.BildAnzahl = -1;
    s.Suchmaschinen.redim(0, 1);
    SuchmaschineTyp &m = s.Suchmaschinen[1];
    m.Left = 300;
    m.Top = 400;
    m.Width = 200;
    m.Height = 24;
    // Entries 1 to 5 run from the back to the front. The deleted picture 1 has none.
    s.Ebenen.redim(0, 5);
    s.Ebenen[1] = ebene("suchmaschine", 1);
    s.Ebenen[2] = ebene("panorama", 1);
    s.Ebenen[3] = ebene("bild", 2);
    s.Ebenen[4] = ebene("text", 2);
    s.Ebenen[5] = ebene("text", 1);
    return s;
}

// Raises controls as the page windows do, noting whether the window painted meanwhile; throws
// when told to.
class Ebenenbeobachter : public EbenenFenster {
public:
    // The stacking that does the work; not owned. It must be set before a raise that does not
    // throw, since it is used without a check.
    EbenenFenster *echt = nullptr;
    QList<bool> malt; // the window's updates at each raise
    bool werfen = false;
    bool bringeNachVorn(int Seite, Elementart Art, int Index) override
    {
        // Thrown before anything is noted or raised, so the rebuild is interrupted at its first
        // raise.
        if (werfen)
            throw std::runtime_error("Stapel kaputt");
        // A page without a window leaves no note, but the raise is still handed on.
        if (frmNotePad *w = SeitenfensterVon(Seite))
            malt << w->updatesEnabled();
        return echt->bringeNachVorn(Seite, Art, Index);
    }
};

} // namespace

class TstPageRebuild : public QObject {
    Q_OBJECT
    Seitenumgebung u;

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup()
    {
        // A rebuild can switch play mode on by itself, and the flag is global, so it is cleared
        // for the next test.
        Spielmodus = false;
        u.cleanup();
    }

    void rebuildShowsTheTiledBackgroundAndTheButtonsCentred()
    {
        SeiteTyp seite;
        seite.Hintergrund = bilddatei(QStringLiteral("papier.png"), QSize(30, 30), QColor(200, 190, 150));
        // Red sits in the low byte: 0x102030 means red 0x30, green 0x20 and blue 0x10, which is
        // the colour checked at the end.
        seite.Hintergrundfarbe = 0x102030;
        seite.Navigation.ButtonZurueck = bilddatei(QStringLiteral("z.png"), QSize(60, 30), Qt::red);
        seite.Navigation.ButtonInhalt = bilddatei(QStringLiteral("i.png"), QSize(40, 30), Qt::green);
        seite.Navigation.ButtonVor = bilddatei(QStringLiteral("v.png"), QSize(50, 30), Qt::blue);
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite), 800, 600);
        w->NeuZeichnen();
        QCoreApplication::processEvents();

        for (Navigationsbild *b : navigationsbilder(w))
            QVERIFY(!b->isHidden());
        // The widths add up to 60 + 40 + 50 = 150, so the row starts at (800 - 150) / 2 = 325,
        // followed by 385 and 425.
        QCOMPARE(navigationsbild(w, "PicZurueck")->geometry(), QRect(325, 2, 60, 30));
        QCOMPARE(navigationsbild(w, "PicInhalt")->geometry(), QRect(385, 2, 40, 30));
        QCOMPARE(navigationsbild(w, "PicVor")->geometry(), QRect(425, 2, 50, 30));

        // A format without transparency makes each pixel directly comparable with an opaque colour
        // value.
        const QImage bild = formflaeche(w)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The three points lie inside the three buttons. The last one, at y = 31, is on the bottom
        // row of a button that starts at 2 and is 30 high.
        QCOMPARE(bild.pixel(330, 10), QColor(Qt::red).rgb());
        QCOMPARE(bild.pixel(400, 10), QColor(Qt::green).rgb());
        QCOMPARE(bild.pixel(470, 31), QColor(Qt::blue).rgb());
        // Both points are far outside a single 30 x 30 tile at the corner, so they have the
        // paper's colour only if the tile is repeated.
        QCOMPARE(bild.pixel(100, 300), qRgb(200, 190, 150));
        QCOMPARE(bild.pixel(700, 500), qRgb(200, 190, 150));

        // The ranges are one step each without elements; the window takes the page's colour.
        QCOMPARE(hscroll1(w)->maximum(), 200);
        QCOMPARE(vscroll1(w)->maximum(), 600);
        QCOMPARE(formflaeche(w)->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
    }

    void exactlyTheLiveElementsGetControlsInTheirStackingWithTheRangesTheyNeed()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(gemischteSeite()), 800, 600);
        Ebenenbeobachter beobachter;
        beobachter.echt = ebenenFenster();
        setzeEbenenFenster(&beobachter);
        u.dienste.enabled[1] = false; // the new-page button, disabled by its handler
        w->NeuZeichnen();
        // Put back before the first check, because a failed check returns at once and the global
        // pointer would then outlive the local observer.
        setzeEbenenFenster(beobachter.echt);

        QVERIFY(label1(w, 1) && label1(w, 2));
        QVERIFY(!image1(w, 1));
        QVERIFY(image1(w, 2) && orbik1(w, 1) && suchmaschine(w, 1));
        // The highest number in use, not the number of controls: picture 1 has no control, yet the
        // result is 2.
        QCOMPARE(w->hoechsterElementindex(Elementart::Bild), 2);
        // The live picture ends at 700 + 200 = 900, which exceeds the single step of 200.
        // Downwards the lowest element ends at 400 + 24 = 424, so the range stays at one step of
        // 600.
        QCOMPARE(hscroll1(w)->maximum(), 900);
        QCOMPARE(vscroll1(w)->maximum(), 600);
        // Listed from back to front, as in the page's Ebenen; the loop then compares each control
        // with the one before it.
        const QList<QWidget *> stapel = {suchmaschine(w, 1), orbik1(w, 1), image1(w, 2), label1(w, 2), label1(w, 1)};
        for (int i = 1; i < stapel.size(); ++i)
            QVERIFY2(stapelplatz(stapel[i - 1]) < stapelplatz(stapel[i]), qPrintable(QString::number(i)));
        // Nothing is painted while the controls are placed; afterwards the window paints again.
        QVERIFY(!beobachter.malt.isEmpty());
        QVERIFY(!beobachter.malt.contains(true));
        QVERIFY(w->updatesEnabled());
        QVERIFY(u.dienste.enabled[1]);

        // Each step is told with its progress: 2 pictures (one deleted) and 1 panorama.
        const QStringList erwartet = {
            "Seite wird geladen ...|1|14",        "Texte werden geladen ...|2|-1",
            "Suchmaschinen werden geladen ...|3|-1", "Bilder werden geladen ...|4|-1",
            "Bild 1 wird geladen ...|5|-1",       "Bild 2 wird geladen ...|6|-1",
            "Panoramen werden geladen ...|7|-1",  "Panorama 1 wird geladen ...|8|-1",
            "Button werden geladen ...|9|-1",     "Scrollleisten werden geladen ...|10|-1",
            "Reihenfolge wird angepasst ...|11|-1", "Hintergrund wird angepasst ...|12|-1",
            "Playmode wird eingestellt ...|13|-1", "Fertig ...|14|-1",
            "Fertig ...|0|-1"};
        // An entry reads text, value, maximum; the maximum comes with the first step, and later
        // entries carry -1 there. It is the 11 steps of an empty page plus 2 pictures and 1
        // panorama, 14 in all: a deleted picture still takes a step, while texts and search boxes
        // take one for the whole kind. The closing 0 sets the progress back.
        QCOMPARE(u.dienste.fortschritt, erwartet);
    }

    void anEmptyPageCountsElevenSteps()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        w->NeuZeichnen();
        QList<int> werte;
        // Field 1 of "text|value|maximum" is the value.
        for (const QString &z : std::as_const(u.dienste.fortschritt))
            werte << z.section(QLatin1Char('|'), 1, 1).toInt();
        QCOMPARE(werte, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
        QCOMPARE(u.dienste.fortschritt.first(), QStringLiteral("Seite wird geladen ...|1|11"));
    }

    void aBareBackgroundNameLiesInTheProgramFolder_data()
    {
        QTest::addColumn<QString>("hintergrund");
        QTest::addColumn<bool>("imProgrammordner");
        QTest::newRow("bare name") << "Papier.jpg" << true;
        QTest::newRow("absolute path") << "/bilder/Papier.jpg" << false;
        // A drive letter and backslashes make a path as well, so nothing is put in front even
        // though there is no forward slash.
        QTest::newRow("Windows path") << "C:\\Bilder\\Papier.jpg" << false;
        QTest::newRow("empty") << "" << false;
    }

    void aBareBackgroundNameLiesInTheProgramFolder()
    {
        QFETCH(QString, hintergrund);
        QFETCH(bool, imProgrammordner);
        const QString danach = imProgrammordner ? AppPfad + hintergrund : hintergrund;
        SeiteTyp seite;
        seite.Hintergrund = hintergrund;
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite));
        w->NeuZeichnen();
        // The rebuild writes the completed path back into the page's record, not just into the
        // window.
        QCOMPARE(Seitendaten[w->Tag()].Hintergrund, danach);
        // Again: a path stays as it is.
        w->NeuZeichnen();
        QCOMPARE(Seitendaten[w->Tag()].Hintergrund, danach);
        // Completing the path is not a change to the page, so the page does not count as modified.
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(0));
    }

    void aFailureWhileStackingLeavesTheWindowPaintingAndTheNewPageButtonOn()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(gemischteSeite()));
        Ebenenbeobachter beobachter;
        beobachter.echt = ebenenFenster();
        beobachter.werfen = true;
        setzeEbenenFenster(&beobachter);
        u.dienste.enabled[1] = false;
        bool geworfen = false;
        // Caught here so that the real stacking is put back before any check can leave the test.
        try {
            w->NeuZeichnen();
        } catch (const std::runtime_error &) {
            geworfen = true;
        }
        setzeEbenenFenster(beobachter.echt);
        QVERIFY(geworfen);
        // A window whose updates stay off no longer paints, so the rebuild has to switch them on
        // again on the way out of an exception too.
        QVERIFY(w->updatesEnabled());
        QVERIFY(u.dienste.enabled[1]);
    }

    void aRebuildFollowsTheStopButtonOnEveryOpenPage()
    {
        SeiteTyp seite = gemischteSeite();
        frmNotePad *a = u.fenster(Seitenumgebung::neuerSlot(seite));
        frmNotePad *b = u.fenster(Seitenumgebung::neuerSlot(seite), 800, 600, false);
        a->NeuZeichnen();
        QVERIFY(!Spielmodus);
        QVERIFY(!suchmaschine(a, 1)->aktiv());

        // Play mode runs (the stop button is enabled): the rebuild sets every page playing.
        u.dienste.enabled[22] = true;
        b->NeuZeichnen();
        QVERIFY(Spielmodus);
        for (frmNotePad *w : {a, b}) {
            QVERIFY(suchmaschine(w, 1)->aktiv());
            QVERIFY(!orbik1(w, 1)->editModus());
            // Going into play mode also drops the selection, on the page that was not rebuilt as
            // well.
            QCOMPARE(w->fokusNr(), qint16(0));
        }
        u.dienste.enabled[22] = false;
        // The way back works the same: rebuilding a takes b out of play mode too.
        a->NeuZeichnen();
        QVERIFY(!Spielmodus);
        QVERIFY(!suchmaschine(b, 1)->aktiv());
    }

    void aHiddenWindowIsShownAndLaidOutWithItsBackground()
    {
        SeiteTyp seite;
        seite.Hintergrund = bilddatei(QStringLiteral("papier.png"), QSize(30, 30), QColor(200, 190, 150));
        const int s = Seitenumgebung::neuerSlot(seite);
        // Created directly and not shown, so that the rebuild itself has to show it.
        auto *w = new frmNotePad(s, Fensterrolle::Seite);
        // A layout is carried out only for the active child, so without this the background would
        // not be applied.
        u.dienste.aktiv = w;
        w->NeuZeichnen();
        QVERIFY(w->isVisible());
        // Showing the window and rebuilding it apply the background once between them, not once
        // each.
        QCOMPARE(u.ui.hintergruende[s], 1);
    }

    void anEmptyButtonPathHidesItsButton()
    {
        SeiteTyp seite;
        seite.Navigation.ButtonZurueck = bilddatei(QStringLiteral("z.png"), QSize(60, 30), Qt::red);
        seite.Navigation.ButtonVor = bilddatei(QStringLiteral("v.png"), QSize(50, 30), Qt::blue);
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite), 800, 600);
        w->NeuZeichnen();
        // ButtonInhalt was left empty above. Its button disappears without affecting the two
        // others.
        QVERIFY(navigationsbild(w, "PicInhalt")->isHidden());
        QVERIFY(!navigationsbild(w, "PicZurueck")->isHidden());
        QVERIFY(!navigationsbild(w, "PicVor")->isHidden());
    }

    void rebuildDeselects()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        w->setzeFokus(w->fokusTyp(), 4);
        // Shown by hand, since the page has no element to select; that they are hidden afterwards
        // is then the work of the rebuild.
        for (Anwahl *h : alleAnker(w))
            h->show();
        w->NeuZeichnen();
        QCOMPARE(w->fokusNr(), qint16(0));
        for (Anwahl *h : alleAnker(w))
            QVERIFY(!h->Visible());
        QCOMPARE(u.dienste.enabled[7], false);
    }

    void handlesAndFramesStayAboveElementsAndButtons()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        QWidget *bild = ladeElement<Bildelement>(w, 1);
        QVERIFY(bild);
        // A freshly loaded control stays hidden, but it already has its place in the stacking.
        QVERIFY(bild->isHidden());
        // Raising an element puts it above the navigation buttons, which is why the call below has
        // to bring them to the front again.
        w->ZOrder(bild);
        QVERIFY(stapelplatz(bild) > stapelplatz(navigationsbild(w, "PicVor")));
        w->ButtonInDenVordergrund();
        QVERIFY(stapelplatz(navigationsbild(w, "PicZurueck")) > stapelplatz(bild));
        QVERIFY(stapelplatz(navigationsbild(w, "PicZurueck")) > stapelplatz(navigationsbild(w, "PicVor")));
        // From here up the order is buttons, frames, handles, so a selected element can still be
        // grasped where a button covers it.
        QVERIFY(stapelplatz(rueckmeldung(w)) > stapelplatz(navigationsbild(w, "PicZurueck")));
        for (Anwahl *h : alleAnker(w))
            QVERIFY(stapelplatz(h) > stapelplatz(rueckmeldung(w)));
    }

    void insertPointerReachesOnlyOpenPageWindows()
    {
        const int s1 = Seitenumgebung::neuerSlot();
        const int s2 = Seitenumgebung::neuerSlot();
        const int s3 = Seitenumgebung::neuerSlot();
        const int s4 = Seitenumgebung::neuerSlot(); // loaded without a window
        // The page is loaded but marked as having no window, so SeitenfensterVon must return null
        // for it.
        Seitenfenster[s4].Fenster = false;
        frmNotePad *w1 = u.fenster(s1);
        frmNotePad *w2 = u.fenster(s2);
        frmNotePad *w3 = u.fenster(s3);
        SeitenStatusListe[s2].Frei = -1; // the slot is free: its window is passed over

        SetzMousePointerAlle(2);
        QCOMPARE(w1->MousePointer(), 2);
        QCOMPARE(w3->MousePointer(), 2);
        // The window is still open, but its slot is marked free, so its pointer keeps the old
        // value.
        QCOMPARE(w2->MousePointer(), 0);
        // These are w1, w2 and w3. The list still includes the window of the free slot, so that
        // window is passed over when the pointer is set and not when the windows are gathered.
        QCOMPARE(AlleSeitenfenster().size(), 3);
        QVERIFY(!SeitenfensterVon(s4));
        // The workspace shows the cross-hair; the scroll bars keep the arrow.
        QCOMPARE(arbeitsflaeche(w1)->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(hscroll1(w1)->cursor().shape(), Qt::ArrowCursor);

        // The number is translated into a cursor shape: 2 gave the cross-hair, 99 gives the
        // pointing hand and 0 the arrow.
        SetzMousePointerAlle(99);
        QCOMPARE(arbeitsflaeche(w3)->cursor().shape(), Qt::PointingHandCursor);
        SetzMousePointerAlle(0);
        QCOMPARE(arbeitsflaeche(w1)->cursor().shape(), Qt::ArrowCursor);
    }

    void aClickOnTheFreeWorkspaceDeselects()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        w->setzeFokus(w->fokusTyp(), 2);
        // The page has no elements and the buttons lie along the top, so this point hits nothing
        // but the workspace.
        QTest::mouseClick(arbeitsflaeche(w), Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(w->fokusNr(), qint16(0));
        QCOMPARE(u.dienste.enabled[6], false);
    }

    // With MM_SCREENSHOT naming a PNG file, saves a page with the standard paper, the standard
    // navigation buttons and the grid shown (for a look under a real X server, xvfb-run).
    void screenshotOfAPage()
    {
        MM_SCREENSHOT_TARGET(ziel);
        const QString daten = qEnvironmentVariable("MIRVOMIRVO_DATA") + QLatin1Char('/');
        SeiteTyp seite;
        seite.Hintergrund = daten + QStringLiteral("Standard-Papier.jpg");
        // All three bytes are equal, so this grey is the same whichever end holds red.
        seite.Hintergrundfarbe = 0xC0C0C0;
        seite.Navigation.ButtonZurueck = daten + QStringLiteral("ButtonZurück.jpg");
        seite.Navigation.ButtonInhalt = daten + QStringLiteral("ButtonInhalt.jpg");
        seite.Navigation.ButtonVor = daten + QStringLiteral("ButtonVor.jpg");
        // The flag uses -1 for true; the two sizes set a grid of 10 by 10.
        Optionen.RasterZeigen = -1;
        Optionen.RasterBreite = 10;
        Optionen.RasterHoehe = 10;
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite), 900, 640);
        w->setWindowTitle(QStringLiteral("Seite1"));
        w->NeuZeichnen();
        // Waits until the window is really on the screen, since a grab taken earlier could lack
        // its contents.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QImage bild;
        MM_GRAB_SHOWING(bild, screenshot::grab(w), w, QStringLiteral("Formflaeche"), QStringLiteral("PicZurueck"),
                        QStringLiteral("PicInhalt"), QStringLiteral("PicVor"));
        // The picture is written only when a target is named; a file that cannot be saved fails
        // the test.
        if (!ziel.isEmpty())
            QVERIFY(bild.save(ziel));
    }
};

MM_QTEST_REGISTER(tst_page_rebuild, TstPageRebuild)
#include "tst_page_rebuild.moc"
