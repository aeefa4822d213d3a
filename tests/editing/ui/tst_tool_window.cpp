#include "base/globals.h"
#include "base/program_options.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "editing/tool_window.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <memory>

class TstToolWindow : public QObject {
    Q_OBJECT

    // The area the holder docks into, laid out as the main window does: the holder takes its edge.
    std::unique_ptr<QWidget> m_flaeche;
    QPointer<DockHalter> m_halter;
    std::unique_ptr<mdiTools> m_tools;

    QToolBar *leiste() const { return benannt<QToolBar>(m_halter, QStringLiteral("tbrToolBar")); }

    void docke(int seite)
    {
        qint32 s = seite;
        DockTools(m_halter, m_tools->tbrToolBar, s, AndockRand, m_tools.get());
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_flaeche = std::make_unique<QWidget>();
        m_flaeche->resize(800, 600);
        m_halter = new DockHalter(m_flaeche.get());
        connect(m_halter, &DockHalter::ausrichtungGeaendert, m_flaeche.get(), [this] {
            QRect r = m_flaeche->rect();
            m_halter->legeAus(r);
        });
        m_flaeche->show();
        m_tools = std::make_unique<mdiTools>();
    }

    void cleanup()
    {
        m_tools.reset();
        m_flaeche.reset();
        fenstertest::setzeProgrammZurueck();
    }

    void loadingCountsAsShownAndTheGridButtonsSetTheOptions()
    {
        QCOMPARE(Optionen.ToolsSichtbar, qint16(-1));
        benannt<QAction>(m_tools.get(), QStringLiteral("ShowGrid"))->trigger();
        QCOMPARE(Optionen.RasterZeigen, qint16(-1));
        QCOMPARE(Optionen.RasterBenutzen, qint16(0));
        benannt<QAction>(m_tools.get(), QStringLiteral("UseGrid"))->trigger();
        benannt<QAction>(m_tools.get(), QStringLiteral("ShowGrid"))->trigger();
        QCOMPARE(Optionen.RasterZeigen, qint16(0));
        QCOMPARE(Optionen.RasterBenutzen, qint16(-1));
        m_tools.reset();
        QCOMPARE(Optionen.ToolsSichtbar, qint16(0));
    }

    void dockingTakesAnEdgeAsThickAsOneButton_data()
    {
        QTest::addColumn<int>("seite");
        QTest::newRow("top") << 1;
        QTest::newRow("bottom") << 2;
        QTest::newRow("left") << 3;
        QTest::newRow("right") << 4;
    }

    void dockingTakesAnEdgeAsThickAsOneButton()
    {
        QFETCH(int, seite);
        m_tools->show();
        docke(seite);
        const int b = m_tools->buttonGroesse();
        const int w = m_flaeche->width();
        const int h = m_flaeche->height();
        QCOMPARE(Optionen.ToolsFrei, qint16(0));
        QCOMPARE(Optionen.ToolsDockSeite, seite);
        QVERIFY(!m_tools->isVisible());
        QVERIFY(m_halter->isVisible());
        QCOMPARE(m_halter->Ausrichtung(), seite);
        QCOMPARE(leiste()->parentWidget(), static_cast<QWidget *>(m_halter));
        const QRect erwartet[] = {{},
                                  {0, 0, w, b + 4},
                                  {0, h - (b + 4), w, b + 4},
                                  {0, 0, b + 10, h},
                                  {w - (b + 10), 0, b + 10, h}};
        QCOMPARE(m_halter->geometry(), erwartet[seite]);
        const QPoint ort[] = {{}, {40, 4}, {40, 2}, {5, 27}, {5, 27}}; // 400 twips from the top
        QCOMPARE(leiste()->pos(), ort[seite]);
        QCOMPARE(leiste()->orientation(), seite <= 2 ? Qt::Horizontal : Qt::Vertical);
    }

    void holderLayoutFollowsItsSide_data()
    {
        QTest::addColumn<int>("seite");
        QTest::addColumn<bool>("linien");
        QTest::newRow("top") << 1 << true;
        QTest::newRow("bottom") << 2 << true;
        QTest::newRow("left") << 3 << true;
        QTest::newRow("right") << 4 << false;
    }

    void holderLayoutFollowsItsSide()
    {
        QFETCH(int, seite);
        QFETCH(bool, linien);
        docke(seite);
        DockHalter *d = m_halter;
        auto *titel = benannt<QLabel>(d, QStringLiteral("lblDocked"));
        auto *schliessen = benannt<QLabel>(d, QStringLiteral("imgDockedXButton"));
        auto *line1 = benannt<QFrame>(d, QStringLiteral("Line1"));
        auto *line2 = benannt<QFrame>(d, QStringLiteral("Line2"));
        const int w = d->width();
        const int h = d->height();
        QCOMPARE(titel->text(), QStringLiteral("Tool"));
        QCOMPARE(line1->isVisible(), linien);
        QCOMPARE(line2->isVisible(), linien);
        switch (seite) {
        case 1:
            QCOMPARE(titel->geometry(), QRect(2, 2, 35, 15));
            QCOMPARE(schliessen->pos(), QPoint(2 + 35 - 12, 4));
            QCOMPARE(line2->geometry(), QRect(1, 1, w, 1));
            QCOMPARE(line1->geometry(), QRect(1, 2, w, 1));
            break;
        case 2:
            QCOMPARE(line2->geometry(), QRect(1, h - 2, w, 1));
            QCOMPARE(line1->geometry(), QRect(1, h - 1, w, 1));
            break;
        case 3:
            QCOMPARE(titel->geometry(), QRect(3, 0, w, 15));
            QCOMPARE(schliessen->pos(), QPoint(w - 12, 2));
            QCOMPARE(line2->geometry(), QRect(1, 1, 1, h));
            QCOMPARE(line1->geometry(), QRect(2, 1, 1, h));
            break;
        case 4:
            QCOMPARE(titel->geometry(), QRect(2, 0, w, 15));
            QCOMPARE(schliessen->pos(), QPoint(w - 12, 2));
            break;
        }
    }

    void floatingPutsTheToolBarBackAndTheWindowAtTheCursor()
    {
        docke(3);
        m_tools->move(200, 150);
        const QSize fenster = m_tools->size();
        qint32 seite = 0;
        SetDockPosition(m_halter, m_tools->tbrToolBar, seite, AndockRand, m_tools.get(), 0, 0);
        QCOMPARE(Optionen.ToolsFrei, qint16(-1));
        QCOMPARE(Optionen.ToolsDockSeite, 3); // the side is kept for the next docking
        QVERIFY(!m_halter->isVisible());
        QVERIFY(m_tools->isVisible());
        QCOMPARE(m_tools->tbrToolBar->parentWidget(), static_cast<QWidget *>(m_tools.get()));
        QCOMPARE(m_tools->size(), fenster);
        QCOMPARE(m_tools->pos(), QPoint(200, 150)); // no cursor position: the window stays

        docke(1);
        SetDockPosition(m_halter, m_tools->tbrToolBar, seite, AndockRand, m_tools.get(), 317, 213);
        QCOMPARE(m_tools->pos(), QPoint(300, 200));
        // The window keeps its place in twips.
        QCOMPARE(Optionen.ToolsLinks, 300 * 15);
        QCOMPARE(Optionen.ToolsOben, 200 * 15);
    }

    void titleDragMovesTheWindowAndKeepsItsPlace()
    {
        m_tools->move(100, 100);
        m_tools->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tools.get()));
        QSignalSpy gezogen(m_tools.get(), &mdiTools::gezogen);
        auto *titel = benannt<QLabel>(m_tools.get(), QStringLiteral("lblTitel"));
        QTest::mousePress(titel, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(titel, QPoint(45, 25));
        QTest::mouseRelease(titel, Qt::LeftButton, {}, QPoint(45, 25));
        QCOMPARE(m_tools->pos(), QPoint(140, 120));
        QCOMPARE(Optionen.ToolsLinks, 140 * 15);
        QCOMPARE(Optionen.ToolsOben, 120 * 15);
        QCOMPARE(gezogen.size(), 3);
        for (int phase = 0; phase < 3; ++phase)
            QCOMPARE(gezogen[phase][0].toInt(), phase);
    }
};

MM_QTEST_REGISTER(tst_tool_window, TstToolWindow)
#include "tst_tool_window.moc"
