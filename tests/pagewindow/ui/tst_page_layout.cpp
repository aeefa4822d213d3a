// The page window's layout: scroll bars, growth buttons, workspace and navigation buttons,
// the layout's guards and the background applied once per load and rebuild.

#include "common/qtest_registry.h"
#include "common/page_window_support.h"
#include "pagewindow/navigation_button.h"

#include <QPushButton>
#include <QScrollBar>

// Checks where a page window of known size puts its scroll bars, growth buttons, workspace and
// navigation buttons, and how scroll values and ranges change them. The tests open a window on a
// fresh slot through the shared Seitenumgebung, set a size, value or range, and read the geometry
// back. Two recorders in the environment steer and observe the guards: u.dienste.aktiv names the
// window that counts as the active child, and u.ui.hintergruende counts by slot how often a
// background was applied. A layout request must find its window active, visible, not minimised and
// on a real slot, or it changes nothing.
class TstPageLayout : public QObject {
    Q_OBJECT
    Seitenumgebung u;

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup() { u.cleanup(); }

    void scrollBarsAndButtonsCoverTheRightAndBottomStrips()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(), 800, 600);
        // b, the height of the "-" button, is 16: three of them leave room for the buttons.
        QCOMPARE(vscroll1(w)->geometry(), QRect(800 - 17, 0, 17, 600 - 48));
        QCOMPARE(hscroll1(w)->geometry(), QRect(0, 600 - 17, 800 - 48, 17));
        // The "-" button starts where the vertical bar ends, at 600 - 48 = 552, and is 17 high, so
        // "+" follows at 569.
        QCOMPARE(schrittknopf(w, "cmdVminus")->geometry(), QRect(800 - 17, 552, 16, 17));
        QCOMPARE(schrittknopf(w, "cmdVplus")->geometry(), QRect(800 - 17, 569, 16, 16));
        // The same along the bottom: "-" starts at 800 - 48 = 752, and "+" follows 17 further on
        // at 769.
        QCOMPARE(schrittknopf(w, "cmdHminus")->geometry(), QRect(752, 583, 17, 16));
        QCOMPARE(schrittknopf(w, "cmdHplus")->geometry(), QRect(769, 583, 17, 16));
        // A page step is the window's extent less 50: 600 - 50 = 550 down and 800 - 50 = 750
        // across.
        QCOMPARE(vscroll1(w)->pageStep(), 550);
        QCOMPARE(hscroll1(w)->pageStep(), 750);
        // The workspace reaches under them to the window's edges.
        QCOMPARE(arbeitsflaeche(w)->geometry(), QRect(0, 0, 800, 600));
        // No element control keeps the keyboard.
        QCOMPARE(w->focusWidget(), hscroll1(w));
    }

    void navigationButtonsSitSideBySideCentredAtTopTwo()
    {
        SeiteTyp seite;
        seite.Navigation.ButtonZurueck = bilddatei(QStringLiteral("z.png"), QSize(55, 20), Qt::red);
        seite.Navigation.ButtonInhalt = bilddatei(QStringLiteral("i.png"), QSize(55, 20), Qt::green);
        seite.Navigation.ButtonVor = bilddatei(QStringLiteral("v.png"), QSize(50, 20), Qt::blue);
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite), 800, 600);
        w->NeuZeichnen();
        // The widths add up to 55 + 55 + 50 = 160, so the row starts at (800 - 160) / 2 = 320, and
        // the next two buttons follow at 375 and 430.
        QCOMPARE(navigationsbild(w, "PicZurueck")->geometry(), QRect(320, 2, 55, 20));
        QCOMPARE(navigationsbild(w, "PicInhalt")->geometry(), QRect(375, 2, 55, 20));
        QCOMPARE(navigationsbild(w, "PicVor")->geometry(), QRect(430, 2, 50, 20));
        // They lie on the workspace and scroll with the page.
        hscroll1(w)->setValue(100);
        // The button's own geometry is relative to the workspace and stays at 320; seen from the
        // form area it has moved to 320 - 100 = 220.
        QCOMPARE(navigationsbild(w, "PicZurueck")->mapTo(formflaeche(w), QPoint(0, 0)), QPoint(220, 2));
    }

    void horizontalValueMovesTheWorkspaceAndWidensIt()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(), 800, 600);
        // A scroll bar clamps its value to the range, so the maximum has to be raised before 300
        // can be set.
        hscroll1(w)->setMaximum(1000);
        hscroll1(w)->setValue(300);
        // The workspace moves left by the value and grows by it, 800 + 300 = 1100, so its right
        // edge stays at the window's edge.
        QCOMPARE(arbeitsflaeche(w)->geometry(), QRect(-300, 0, 1100, 600));
        hscroll1(w)->setValue(0);
        QCOMPARE(arbeitsflaeche(w)->geometry(), QRect(0, 0, 800, 600));
    }

    void verticalValueMovesTheWorkspaceUp_data()
    {
        QTest::addColumn<int>("wert");
        QTest::newRow("250") << 250;
        QTest::newRow("450") << 450;
    }

    void verticalValueMovesTheWorkspaceUp()
    {
        QFETCH(int, wert);
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(), 800, 600);
        vscroll1(w)->setMaximum(2000);
        vscroll1(w)->setValue(wert);
        // The vertical handler leaves the scroll bars' strips out of the workspace, which grows
        // by the value.
        QCOMPARE(arbeitsflaeche(w)->geometry(), QRect(0, -wert, 800 - 17, 600 - 17 + wert));
        // Back at 0 the strips stay left out: 783 x 583 here, against the 800 x 600 that the
        // horizontal handler gives. The size thus depends on which handler ran last.
        vscroll1(w)->setValue(0);
        QCOMPARE(arbeitsflaeche(w)->geometry(), QRect(0, 0, 800 - 17, 600 - 17));
    }

    void growthButtonsChangeTheRangeByOneStep_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<qint32>("schritt");
        QTest::addColumn<int>("vorher");
        QTest::addColumn<int>("nachher");
        // The limit is tested before the step is added: 1500 is below 8 * 200 = 1600, so the range
        // may grow past it to 1700.
        QTest::newRow("H+ grows") << "cmdHplus" << 200 << 1500 << 1700;
        QTest::newRow("H+ stops at 8 steps") << "cmdHplus" << 200 << 1600 << 1600;
        // The result may be smaller than a step, 350 - 200 = 150, as long as it stays above 0.
        QTest::newRow("H- shrinks") << "cmdHminus" << 200 << 350 << 150;
        // 200 - 200 would leave no range at all, so the button changes nothing.
        QTest::newRow("H- never to one step") << "cmdHminus" << 200 << 200 << 200;
        QTest::newRow("V+ grows") << "cmdVplus" << 600 << 600 << 1200;
        QTest::newRow("V- shrinks") << "cmdVminus" << 600 << 1800 << 1200;
        // 20000 + 20000 = 40000 is cut to 32767, the largest signed 16-bit number; the limit of 8
        // steps is far from reached here.
        QTest::newRow("H+ large step stops at 32767") << "cmdHplus" << 20000 << 20000 << 32767;
    }

    void growthButtonsChangeTheRangeByOneStep()
    {
        QFETCH(QString, knopf);
        QFETCH(qint32, schritt);
        QFETCH(int, vorher);
        QFETCH(int, nachher);
        Optionen.Schritte.SchrittH = schritt;
        Optionen.Schritte.SchrittV = schritt;
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(), 800, 600);
        // The button's name decides which bar is read; both directions were given the same step
        // above, so a row needs only one.
        QScrollBar *leiste = knopf.contains(QLatin1String("cmdH")) ? hscroll1(w) : vscroll1(w);
        leiste->setMaximum(vorher);
        QTest::mouseClick(w->findChild<QPushButton *>(knopf), Qt::LeftButton);
        QCOMPARE(leiste->maximum(), nachher);
    }

    void verticalRangeStopsAt16800()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(), 800, 600);
        vscroll1(w)->setMaximum(600);
        // At a step of 600 the range gets from 600 to 16800 in 27 clicks; the remaining 13 must
        // leave it there.
        for (int i = 0; i < 40; ++i)
            w->cmdVplus_Click();
        QCOMPARE(vscroll1(w)->maximum(), 16800);
    }

    void shrinkingBelowTheValueMovesTheWorkspaceBack()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(), 800, 600);
        hscroll1(w)->setMaximum(350);
        hscroll1(w)->setValue(350);
        // The range drops from 350 to 150. The scroll bar then pulls its value down to the new
        // maximum, and that change of value moves the workspace to -150 with a width of 800 + 150
        // = 950.
        w->cmdHminus_Click();
        QCOMPARE(hscroll1(w)->value(), 150);
        QCOMPARE(arbeitsflaeche(w)->geometry(), QRect(-150, 0, 950, 600));
    }

    void layoutRequestsOfAnInactiveWindowChangeNothing_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::newRow("another window active") << "andere";
        QTest::newRow("hidden") << "versteckt";
        QTest::newRow("minimised") << "minimiert";
        QTest::newRow("slot 0") << "slot0";
    }

    void layoutRequestsOfAnInactiveWindowChangeNothing()
    {
        QFETCH(QString, fall);
        const int s = Seitenumgebung::neuerSlot();
        auto *w = new frmNotePad(fall == QLatin1String("slot0") ? 0 : s, Fensterrolle::Seite);
        // Owns the window in the slot 0 case only, and deletes it even when a failed check leaves
        // the test early.
        QScopedPointer<frmNotePad> nullslot(fall == QLatin1String("slot0") ? w : nullptr);
        QWidget andere;
        // Apart from the first row the window itself is the active one, so being hidden, minimised
        // or on slot 0 is the sole reason for the request to be ignored.
        u.dienste.aktiv = fall == QLatin1String("andere") ? &andere : w;
        if (fall != QLatin1String("versteckt"))
            w->show();
        if (fall == QLatin1String("minimiert"))
            w->showMinimized();
        // Lets pending show and resize events take effect first, so that the values noted below
        // are a settled starting point.
        QApplication::processEvents();
        const QRect flaeche = arbeitsflaeche(w)->geometry();
        const QRect leiste = vscroll1(w)->geometry();
        const auto hintergruende = u.ui.hintergruende;
        w->resize(650, 450);
        QApplication::processEvents();
        // Called directly as well, because a hidden window gets its resize event only once it is
        // shown.
        w->Form_Resize();
        // A rebuild shows a hidden window (and lays it out then).
        if (fall != QLatin1String("versteckt"))
            w->NeuZeichnen();
        QCOMPARE(arbeitsflaeche(w)->geometry(), flaeche);
        QCOMPARE(vscroll1(w)->geometry(), leiste);
        QVERIFY(u.ui.hintergruende == hintergruende);

        // The same window laid out as the active child applies its background.
        if (fall == QLatin1String("slot0"))
            return;
        u.dienste.aktiv = w;
        w->showNormal();
        QApplication::processEvents();
        w->Form_Resize();
        // A slot whose background was never applied has no entry and must now stand at 1;
        // otherwise the count goes up by exactly one, although the window was both shown and laid
        // out.
        QCOMPARE(u.ui.hintergruende[s], hintergruende.count(s) ? hintergruende.at(s) + 1 : 1);
        QCOMPARE(arbeitsflaeche(w)->size(), formflaeche(w)->size());
    }

    void backgroundIsAppliedOnceAfterLoadingAndOnceAfterEachRebuild()
    {
        const int s = Seitenumgebung::neuerSlot();
        frmNotePad *w = u.fenster(s, 800, 600);
        QCOMPARE(u.ui.hintergruende[s], 1);
        Seitenumgebung::setzeInnengroesse(w, 700, 500);
        w->Form_Activate();
        // Neither the new size nor the activation adds to the count; only loading has applied the
        // background so far.
        QCOMPARE(u.ui.hintergruende[s], 1);
        w->NeuZeichnen();
        QCOMPARE(u.ui.hintergruende[s], 2);
        Seitenumgebung::setzeInnengroesse(w, 800, 600);
        QCOMPARE(u.ui.hintergruende[s], 2);
        w->NeuZeichnen();
        QCOMPARE(u.ui.hintergruende[s], 3);
    }
};

MM_QTEST_REGISTER(tst_page_layout, TstPageLayout)
#include "tst_page_layout.moc"
