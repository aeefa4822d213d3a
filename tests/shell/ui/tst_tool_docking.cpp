// Covers: src/base/data_pictures.cpp
#include "album/album_documents.h"
#include "album/album_model.h"
#include "common/main_window_fixture.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/screenshot.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "editing/tool_window.h"
#include "elements/core/stacking_list.h"
#include "base/data_pictures.h"
#include "base/globals.h"
#include "pagewindow/page_window.h"
#include "base/program_options.h"
#include "pagewindow/tool_window_target.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "shell/tool_docking.h"
#include "common/modal_helper.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

class TstToolDocking : public QObject {
    Q_OBJECT

    QPointer<frmMDI> m_main;
    Meldungsrekorder m_meldungen;

    // The area of the page windows, where drops dock or float the tool bar.
    QWidget *flaeche() const { return m_main->mdiArea(); }
    QPoint global(QPoint p) const { return flaeche()->mapToGlobal(p); }
    mdiTools *tools() const { return m_main->werkzeugfenster(); }
    DockHalter *halter() const { return benannt<DockHalter>(m_main, QStringLiteral("picDocked")); }
    QLabel *titel() const { return benannt<QLabel>(halter(), QStringLiteral("lblDocked")); }
    // The tool bar wherever it is: in the tool window, else docked in the holder.
    Werkzeugleiste *werkzeugleiste() const
    {
        auto *l = tools()->findChild<Werkzeugleiste *>(QStringLiteral("tbrToolBar"));
        return l ? l : benannt<Werkzeugleiste>(halter(), QStringLiteral("tbrToolBar"));
    }
    ToolDocking *docking() const { return m_main->toolDocking(); }
    // The panes that a drag blocks.
    QList<QWidget *> gesperrte() const
    {
        return {benannt<QWidget>(m_main, QStringLiteral("Toolbar1")), benannt<QWidget>(m_main, QStringLiteral("Picture1")),
                benannt<QWidget>(m_main, QStringLiteral("PicStatusbar")), m_main->aktivesSeitenfenster()};
    }
    // The drop-zone width in pixels.
    int rand() const { return AndockRand / 15; }

    void starte()
    {
        m_main = new frmMDI(QString());
        m_main->resize(900, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        AlbumNeu(); // a page window, to be disabled during a drag
    }

    bool allesFrei() const
    {
        const QList<QWidget *> w = gesperrte();
        return std::all_of(w.begin(), w.end(), [](QWidget *x) { return x && x->isEnabled(); });
    }
    bool allesGesperrt() const
    {
        const QList<QWidget *> w = gesperrte();
        return std::all_of(w.begin(), w.end(), [](QWidget *x) { return x && !x->isEnabled(); });
    }

    // Drags the docked tool bar by its title and drops it at Punkt (page-area pixels).
    void ziehe(QPoint Punkt)
    {
        QLabel *titel = this->titel();
        QTest::mousePress(titel, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(docking()->dragging());
        QVERIFY(allesGesperrt());
        QVERIFY(QApplication::overrideCursor());
        QVERIFY(!bild(QStringLiteral("FensterOben")).isNull());
        QCOMPARE(zeiger(), bild(QStringLiteral("FensterOben")));
        const QPoint ziel = titel->mapFromGlobal(global(Punkt));
        QTest::mouseMove(titel, ziel);
        // Over the page area the pointer shows the zone.
        static const char *const namen[] = {"FensterFrei", "FensterOben", "FensterUnten", "FensterLinks", "FensterRechts"};
        if (flaeche()->rect().contains(Punkt))
            QCOMPARE(zeiger(), bild(QString::fromLatin1(namen[docking()->dockZone(Punkt)])));
        QTest::mouseRelease(titel, Qt::LeftButton, {}, ziel);
        QVERIFY(!docking()->dragging());
        QVERIFY(!QApplication::overrideCursor());
    }

    static QImage bild(const QString &name) { return Fensterbild(name).convertToFormat(QImage::Format_ARGB32); }
    static QImage zeiger()
    {
        const QCursor *c = QApplication::overrideCursor();
        return c ? c->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    }

    // The holder lies along its edge of the page area, as thick as the docking made it.
    void pruefeAngedockt(int seite)
    {
        const int b = tools()->buttonGroesse();
        QCOMPARE(Optionen.ToolsDockSeite, seite);
        QCOMPARE(Optionen.ToolsFrei, qint16(0));
        QVERIFY(halter()->isVisible());
        QCOMPARE(halter()->Ausrichtung(), seite);
        QCOMPARE(werkzeugleiste()->parentWidget(), static_cast<QWidget *>(halter()));
        QVERIFY(werkzeugleiste()->isVisible());
        QVERIFY(!tools()->isVisible());
        const QRect f = m_main->centralWidget()->rect();
        const QRect h = halter()->geometry();
        // The title "Tool" shows whole, before its close image, and the tool bar leaves both free:
        // a side is as wide as one button or the whole title, the tool bar along the top and the
        // bottom starts at 40 or right of a wider title.
        QLabel *schliessen = benannt<QLabel>(halter(), QStringLiteral("imgDockedXButton"));
        const int text = titel()->fontMetrics().horizontalAdvance(QStringLiteral("Tool"));
        QCOMPARE(titel()->text(), QStringLiteral("Tool"));
        QVERIFY(titel()->x() + text + 2 <= schliessen->x());
        QVERIFY(halter()->rect().contains(schliessen->geometry()));
        QVERIFY(!werkzeugleiste()->geometry().intersects(titel()->geometry().united(schliessen->geometry())));
        const int seitlich = std::max(b + 10, 3 + text + 2 + 12);
        const int x = std::max(40, 2 + std::max(35, text + 2 + 12) + 3);
        switch (seite) {
        case 1:
            QCOMPARE(h, QRect(0, 0, f.width(), b + 4));
            QCOMPARE(werkzeugleiste()->pos(), QPoint(x, 4));
            break;
        case 2:
            QCOMPARE(h, QRect(0, f.height() - (b + 4), f.width(), b + 4));
            QCOMPARE(werkzeugleiste()->pos(), QPoint(x, 2));
            break;
        case 3:
            QCOMPARE(h, QRect(0, 0, seitlich, f.height()));
            QCOMPARE(werkzeugleiste()->pos(), QPoint(5, 27)); // 400 twips
            break;
        case 4:
            QCOMPARE(h, QRect(f.width() - seitlich, 0, seitlich, f.height()));
            QCOMPARE(werkzeugleiste()->pos(), QPoint(5, 27));
            break;
        }
        // The explorer pane and the page area never lie under the holder.
        QVERIFY(!benannt<QWidget>(m_main, QStringLiteral("Picture1"))->geometry().intersects(h));
        QVERIFY(!m_main->mdiArea()->geometry().intersects(h));
    }

    // Two search boxes, at lefts 50 and 200, both selected.
    static void zweiGewaehlteSuchfelder(int Seite)
    {
        const int slot = Album.Seiten[Seite].Fensterindex;
        Seitendaten[slot].Suchmaschinen.redim(0, 2);
        for (int i : {1, 2}) {
            SuchmaschineTyp &f = Seitendaten[slot].Suchmaschinen[i];
            f.Left = qint16(i == 1 ? 50 : 200);
            f.Top = 300;
            f.Width = 120;
            f.Height = 30;
            SetzeEbene(slot, i, QStringLiteral("suchmaschine"), QStringLiteral("neu"));
        }
        frmNotePad *w = SeitenfensterVon(slot);
        w->NeuZeichnen();
        w->SetzAnker(QStringLiteral("Suchmaschine"), 1, 0);
        w->SetzAnker(QStringLiteral("Suchmaschine"), 2, 1);
    }
    static QList<int> linke(int Seite)
    {
        const int slot = Album.Seiten[Seite].Fensterindex;
        return {Seitendaten[slot].Suchmaschinen[1].Left, Seitendaten[slot].Suchmaschinen[2].Left};
    }
    // A click on the tool bar's button of that key, as the user gives it.
    void klickeWerkzeug(const QString &key)
    {
        QAction *a = benannt<QAction>(tools(), key);
        QVERIFY(a);
        QToolButton *knopf = werkzeugleiste()->widgetForAction(a);
        QVERIFY(knopf && knopf->isVisible() && knopf->isEnabled());
        QTest::mouseClick(knopf, Qt::LeftButton);
        testenv::deliverPendingEvents();
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_meldungen.installiere();
    }

    void cleanup()
    {
        delete m_main;
        fenstertest::setzeProgrammZurueck();
        Meldungsrekorder::entferne();
    }

    void startDocksWhereTheOptionsSay_data()
    {
        QTest::addColumn<int>("seite");
        QTest::newRow("top") << 1;
        QTest::newRow("bottom") << 2;
        QTest::newRow("left") << 3;
        QTest::newRow("right") << 4;
    }

    void startDocksWhereTheOptionsSay()
    {
        QFETCH(int, seite);
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsFrei = 0;
        Optionen.ToolsDockSeite = seite;
        starte();
        pruefeAngedockt(seite);
        // Later resizes change nothing but the holder's length.
        m_main->resize(800, 600);
        QCoreApplication::processEvents();
        pruefeAngedockt(seite);
    }

    void startFloatingOrHidden_data()
    {
        QTest::addColumn<int>("sichtbar");
        QTest::addColumn<int>("frei");
        QTest::addColumn<int>("seite");
        QTest::addColumn<bool>("fensterSichtbar");
        QTest::newRow("floating") << -1 << -1 << 3 << true;
        QTest::newRow("floating, never docked") << -1 << -1 << 0 << true;
        QTest::newRow("never loaded") << 0 << 0 << 0 << false;
        QTest::newRow("closed") << 0 << -1 << 0 << false;
    }

    void startFloatingOrHidden()
    {
        QFETCH(int, sichtbar);
        QFETCH(int, frei);
        QFETCH(int, seite);
        QFETCH(bool, fensterSichtbar);
        Optionen.ToolsSichtbar = qint16(sichtbar);
        Optionen.ToolsFrei = qint16(frei);
        Optionen.ToolsDockSeite = seite;
        starte();
        QVERIFY(!halter()->isVisible());
        QCOMPARE(tools()->isVisible(), fensterSichtbar);
        QCOMPARE(werkzeugleiste()->parentWidget(), static_cast<QWidget *>(tools()));
        QCOMPARE(Optionen.ToolsDockSeite, seite);
    }

    void zonesAreTestedLeftRightTopBottom()
    {
        starte();
        const int r = rand();
        QVERIFY(r > 0);
        const int w = flaeche()->width();
        const int h = flaeche()->height();
        const int oben = (AndockRand + 500) / 15; // the top zone is 500 twips deeper
        QCOMPARE(docking()->dockZone(QPoint(0, 0)), 3);          // left wins over top
        QCOMPARE(docking()->dockZone(QPoint(r - 1, h - 1)), 3);  // and over bottom
        QCOMPARE(docking()->dockZone(QPoint(w - 1, 0)), 4);      // right wins over top
        QCOMPARE(docking()->dockZone(QPoint(w / 2, oben - 1)), 1);
        QCOMPARE(docking()->dockZone(QPoint(w / 2, oben + 1)), 0);
        QCOMPARE(docking()->dockZone(QPoint(w / 2, h - 1)), 2);
        QCOMPARE(docking()->dockZone(QPoint(w / 2, h / 2)), 0);
        QCOMPARE(docking()->dockZone(QPoint(r + 1, h / 2)), 0);
        QCOMPARE(docking()->dockZone(QPoint(w - r - 1, h / 2)), 0);
    }

    void dropDocksAtTheZonesEdge_data()
    {
        QTest::addColumn<int>("von");
        QTest::addColumn<QString>("ziel"); // where in the page area the drop lands
        QTest::addColumn<int>("seite");
        QTest::newRow("right to left") << 4 << "left" << 3;
        QTest::newRow("left near top to left") << 4 << "topleft" << 3;
        QTest::newRow("right to top") << 4 << "top" << 1;
        QTest::newRow("top to bottom") << 1 << "bottom" << 2;
        QTest::newRow("left to right") << 3 << "right" << 4;
    }

    void dropDocksAtTheZonesEdge()
    {
        QFETCH(int, von);
        QFETCH(QString, ziel);
        QFETCH(int, seite);
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = von;
        starte();
        QVERIFY(allesFrei());
        const int w = flaeche()->width();
        const int h = flaeche()->height();
        const QMap<QString, QPoint> punkte{{"left", QPoint(1, h / 2)},
                                           {"topleft", QPoint(1, 1)},
                                           {"top", QPoint(w / 2, 2)},
                                           {"bottom", QPoint(w / 2, h - 2)},
                                           {"right", QPoint(w - 2, h / 2)}};
        ziehe(punkte.value(ziel));
        QVERIFY(allesFrei());
        pruefeAngedockt(seite);
    }

    void dropInTheMiddleFloatsTheToolWindowAtTheCursor()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = 4;
        starte();
        const QPoint mitte(flaeche()->width() / 2, flaeche()->height() / 2);
        ziehe(mitte);
        QVERIFY(allesFrei());
        QCOMPARE(Optionen.ToolsFrei, qint16(-1));
        QCOMPARE(Optionen.ToolsDockSeite, 4); // the side is kept
        QVERIFY(!halter()->isVisible());
        QVERIFY(tools()->isVisible());
        QCOMPARE(werkzeugleiste()->parentWidget(), static_cast<QWidget *>(tools()));
        QCOMPARE(tools()->pos(), global(mitte) - QPoint(17, 13));
        // The page area takes the holder's place again.
        QCOMPARE(m_main->mdiArea()->geometry().right(), m_main->centralWidget()->rect().right());
    }

    void dragEndingOutsideEnablesEverythingAndChangesNothing()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = 3;
        starte();
        // Over the explorer pane, over the holder itself, over the main tool bar.
        for (QWidget *w : {benannt<QWidget>(m_main, QStringLiteral("Picture1")), static_cast<QWidget *>(halter()),
                           benannt<QWidget>(m_main, QStringLiteral("Toolbar1"))}) {
            ziehe(flaeche()->mapFromGlobal(w->mapToGlobal(QPoint(w->width() - 2, w->height() / 2))));
            QVERIFY(allesFrei());
            pruefeAngedockt(3);
        }
        // The title hidden in the middle of a drag ends it as well.
        QTest::mousePress(titel(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(allesGesperrt());
        halter()->hide();
        QVERIFY(!docking()->dragging());
        QVERIFY(allesFrei());
    }

    void doubleClickUndocks()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = 1;
        starte();
        QTest::mouseDClick(titel(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(allesFrei());
        QCOMPARE(Optionen.ToolsFrei, qint16(-1));
        QCOMPARE(Optionen.ToolsDockSeite, 1);
        QVERIFY(!halter()->isVisible());
        QVERIFY(tools()->isVisible());
        QCOMPARE(werkzeugleiste()->parentWidget(), static_cast<QWidget *>(tools()));

        // A double click on the holder itself, beside the title, undocks as well.
        delete m_main;
        Optionen.ToolsFrei = 0;
        Optionen.ToolsDockSeite = 3;
        starte();
        pruefeAngedockt(3);
        QTest::mouseDClick(halter(), Qt::LeftButton, {}, QPoint(halter()->width() - 2, halter()->height() - 3));
        QVERIFY(!halter()->isVisible());
        QVERIFY(tools()->isVisible());
    }

    void closeHidesTheToolWindowForGood()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = 4;
        starte();
        QTest::mouseClick(benannt<QLabel>(halter(), QStringLiteral("imgDockedXButton")), Qt::LeftButton);
        QCOMPARE(Optionen.ToolsDockSeite, 0);
        QCOMPARE(Optionen.ToolsFrei, qint16(-1));
        QCOMPARE(Optionen.ToolsSichtbar, qint16(0)); // closed: the next start leaves it closed
        QVERIFY(!halter()->isVisible());
        QVERIFY(!tools()->isVisible());
        QCOMPARE(werkzeugleiste()->parentWidget(), static_cast<QWidget *>(tools()));
        m_main->resize(700, 500);
        QCoreApplication::processEvents();
        QVERIFY(!tools()->isVisible());
        QVERIFY(!halter()->isVisible());
        // The tool menu brings it back, floating.
        m_main->mnuWerkzeug_Click();
        QVERIFY(tools()->isVisible());
    }

    void dockedLeftStaysLeftAfterRestart()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = 4;
        starte();
        ziehe(QPoint(2, flaeche()->height() / 2));
        pruefeAngedockt(3);
        m_main->close(); // writes the options
        delete m_main;

        Optionen = ProgrammOptionen{};
        QVERIFY(leseOptionen(optionenDatei(), Optionen));
        QCOMPARE(Optionen.ToolsDockSeite, 3);
        QCOMPARE(Optionen.ToolsFrei, qint16(0));
        starte();
        pruefeAngedockt(3);
    }

    void toolCommandsActOnThePageShownAfterASwitch_data()
    {
        QTest::addColumn<QString>("weg");
        QTest::addColumn<bool>("angedockt");
        QTest::newRow("Fenster menu, floating") << "Fenster" << false;
        QTest::newRow("Fenster menu, docked") << "Fenster" << true;
        QTest::newRow("tree, floating") << "Baum" << false;
        QTest::newRow("tree, docked") << "Baum" << true;
    }

    void toolCommandsActOnThePageShownAfterASwitch()
    {
        QFETCH(QString, weg);
        QFETCH(bool, angedockt);
        // The page windows' services as the program's start installs them.
        installiereSeitenfensterdienste();
        installiereEbenenFenster();
        installiereWerkzeugziel();
        const auto zurueck = qScopeGuard([] {
            setzeHauptfensterdienste(nullptr);
            setzeEbenenFenster(nullptr);
            setzeWerkzeugziel(nullptr);
        });
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsFrei = angedockt ? 0 : -1;
        Optionen.ToolsDockSeite = angedockt ? 4 : 0;
        starte();
        QVERIFY(NeueSeite(QString(), false) > 0);
        QVERIFY(NeueSeite(QString(), false) > 0);
        m_meldungen.meldungen.clear();
        // Every page has a selection, whose handles hold the keys of their window.
        for (int p = 1; p <= 3; ++p)
            zweiGewaehlteSuchfelder(p);

        const auto wechsle = [&](const QString &ziel) {
            if (weg == QLatin1String("Fenster")) {
                // The entry of the page in the shown page's "Fenster" menu.
                auto *w = qobject_cast<frmNotePad *>(m_main->aktivesSeitenfenster());
                QMenu *fenster = benannt<QMenu>(w, QStringLiteral("mnuWindow"));
                emit fenster->aboutToShow();
                QAction *eintrag = nullptr;
                for (QAction *a : fenster->actions())
                    if (a->text().endsWith(QLatin1Char(' ') + ziel))
                        eintrag = a;
                QVERIFY(eintrag);
                eintrag->trigger();
            } else {
                auto *baum = benannt<QTreeWidget>(m_main, QStringLiteral("AlbumExplorer"));
                QTreeWidgetItem *k = baum->topLevelItem(0)->child(ziel.right(1).toInt() - 1);
                const QPoint mitte = baum->visualItemRect(k).center();
                QTest::mouseClick(baum->viewport(), Qt::LeftButton, {}, mitte);
                QTest::mouseDClick(baum->viewport(), Qt::LeftButton, {}, mitte);
            }
            testenv::deliverPendingEvents();
            QCOMPARE(hauptfenstertest::gezeigteSeite(m_main), ziel);
        };

        for (const QString &ziel : {QStringLiteral("Seite1"), QStringLiteral("Seite2")}) {
            wechsle(ziel);
            // Showing the grid rebuilds every page; the one in front stays in front.
            klickeWerkzeug(QStringLiteral("ShowGrid"));
            QCOMPARE(hauptfenstertest::gezeigteSeite(m_main), ziel);
            QCOMPARE(Optionen.RasterZeigen, qint16(-1));
            klickeWerkzeug(QStringLiteral("ShowGrid"));
            QCOMPARE(hauptfenstertest::gezeigteSeite(m_main), ziel);
            QCOMPARE(Optionen.RasterZeigen, qint16(0));
        }

        // A page command acts on the page shown alone, which stays in front.
        for (int p = 1; p <= 3; ++p)
            zweiGewaehlteSuchfelder(p);
        wechsle(QStringLiteral("Seite2"));
        klickeWerkzeug(QStringLiteral("SetLeft"));
        QCOMPARE(hauptfenstertest::gezeigteSeite(m_main), QStringLiteral("Seite2"));
        QCOMPARE(linke(2), (QList<int>{50, 50}));
        QCOMPARE(linke(1), (QList<int>{50, 200}));
        QCOMPARE(linke(3), (QList<int>{50, 200}));
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void doubleClickOnTheFloatingTitleDocksAtTheRightWhenNeverDocked()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsFrei = -1;
        Optionen.ToolsDockSeite = 0;
        starte();
        QVERIFY(tools()->isVisible());
        QTest::mouseDClick(benannt<QLabel>(tools(), QStringLiteral("lblDocked")), Qt::LeftButton, {}, QPoint(5, 5));
        pruefeAngedockt(4);
        // Floated again and docked again by the title: where it was.
        ziehe(QPoint(flaeche()->width() / 2, flaeche()->height() / 2));
        QVERIFY(tools()->isVisible());
        QCOMPARE(Optionen.ToolsDockSeite, 4);
        QTest::mouseDClick(benannt<QLabel>(tools(), QStringLiteral("lblDocked")), Qt::LeftButton, {}, QPoint(5, 5));
        pruefeAngedockt(4);
    }

    void floatingCloseHidesItUntilTheMenuShowsItAgain()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsFrei = -1;
        Optionen.ToolsDockSeite = 3;
        starte();
        QTest::mouseClick(benannt<QLabel>(tools(), QStringLiteral("imgDockedXButton")), Qt::LeftButton);
        QVERIFY(!tools()->isVisible());
        QCOMPARE(Optionen.ToolsSichtbar, qint16(0));
        QCOMPARE(Optionen.ToolsDockSeite, 0);
        m_main->resize(700, 500);
        QCoreApplication::processEvents();
        QVERIFY(!tools()->isVisible());
        m_main->mnuWerkzeug_Click();
        QVERIFY(tools()->isVisible());
        QCOMPARE(Optionen.ToolsSichtbar, qint16(-1));
    }

    void theFloatingWindowLeavesTheKeysToTheMainWindow()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsFrei = -1;
        Optionen.ToolsDockSeite = 0;
        starte();
        QVERIFY(tools()->isVisible());
        QCOMPARE(tools()->parentWidget(), static_cast<QWidget *>(m_main));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main));
        testenv::deliverPendingEvents(); // an activation of the tool window would come now
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main));
        // Shown again from the menu, it takes the keys no more than at the start.
        tools()->hide();
        m_main->mnuWerkzeug_Click();
        QVERIFY(tools()->isVisible());
        testenv::deliverPendingEvents();
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main));

        // The main window's own "Datei" (the page window has one too).
        QMenu *datei = m_main->menuBar()->actions().first()->menu();
        QCOMPARE(datei->title(), QStringLiteral("&Datei"));
        QTest::keyClick(m_main, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(datei));
        datei->close();
        QTRY_VERIFY(!datei->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main));

        const qint16 seiten = Album.Seitenanzahl;
        QTest::keyClick(m_main, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(Album.Seitenanzahl, qint16(seiten + 1));
    }

    void aModalDialogStaysAboveTheFloatingWindow()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsFrei = -1;
        Optionen.ToolsDockSeite = 4;
        starte();
        QVERIFY(tools()->isVisible());
        // Both belong to the main window, the tool window no more than the dialog.
        QCOMPARE(tools()->windowHandle()->transientParent(), m_main->windowHandle());
        QDialog dialog(m_main);
        dialog.setGeometry(QRect(tools()->geometry().center() - QPoint(100, 100), QSize(200, 200)));
        bool geprueft = false;
        modalhelper::wennOffen<QDialog>([&](QDialog *d) {
            geprueft = true;
            QCOMPARE(d, &dialog);
            QCOMPARE(d->windowHandle()->transientParent(), m_main->windowHandle());
            QCOMPARE(QGuiApplication::topLevelAt(tools()->geometry().center()), d->windowHandle());
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d));
            d->accept();
        });
        dialog.exec();
        QVERIFY(geprueft);
        QVERIFY(tools()->isVisible());
    }

    void aStoredPlaceOverTheBarsOrOffEveryScreenIsMovedWhereItCanBeReached()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsFrei = -1;
        Optionen.ToolsDockSeite = 4;
        // Over the menu bar, right of the album explorer below it.
        Optionen.ToolsLinks = 300 * 15;
        Optionen.ToolsOben = 40 * 15;
        m_main = new frmMDI(QString());
        m_main->setGeometry(20, 30, 700, 500);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        const QPoint mitte = m_main->centralWidget()->mapToGlobal(QPoint(0, 0));
        QVERIFY(tools()->isVisible());
        QCOMPARE(tools()->pos(), QPoint(300, mitte.y()));
        QCOMPARE(Optionen.ToolsOben, mitte.y() * 15);
        delete m_main;

        // On a screen that is gone: at the top right corner of the main window's page area.
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsLinks = 9000 * 15;
        Optionen.ToolsOben = 300 * 15;
        m_main = new frmMDI(QString());
        m_main->setGeometry(20, 30, 700, 500);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        const QWidget *inhalt = m_main->centralWidget();
        const QPoint ecke = inhalt->mapToGlobal(QPoint(inhalt->width(), 0));
        QCOMPARE(tools()->pos(), QPoint(ecke.x() - tools()->width(), ecke.y()));
        QVERIFY(tools()->screen()->availableGeometry().contains(tools()->geometry()));
    }

    // A place over the album explorer, where the screen has room beside it: the window comes
    // to the explorer's right at the same height, and is kept there.
    void aStoredPlaceOverTheExplorerGoesBesideIt()
    {
        for (const int ueber : {0, 1}) { // at the explorer's left edge, or across its right one
            Optionen.ToolsSichtbar = 0;
            Optionen.ToolsFrei = -1;
            Optionen.ToolsDockSeite = 0;
            m_main = new frmMDI(QString());
            m_main->setGeometry(20, 30, 700, 500);
            m_main->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_main));
            testenv::deliverPendingEvents();
            QVERIFY(!m_main->toolDocking()->toolWindowIfCreated());
            const auto *explorer = benannt<QWidget>(m_main, QStringLiteral("Picture1"));
            const QRect e(explorer->mapToGlobal(QPoint(0, 0)), explorer->size());
            const int oben = e.top() + 40;
            Optionen.ToolsLinks = (ueber ? e.right() - 10 : e.left()) * 15;
            Optionen.ToolsOben = oben * 15;
            m_main->mnuWerkzeug_Click();
            testenv::deliverPendingEvents();
            QVERIFY(tools()->isVisible());
            QCOMPARE(tools()->pos(), QPoint(e.right() + 1, oben));
            QCOMPARE(Optionen.ToolsLinks, (e.right() + 1) * 15);
            delete m_main;
        }
    }

    // With MM_SCREENSHOT naming a folder, saves the screen with the tool window floating, docked
    // left and docked top, and with a modal dialog over the floating window (for a look under a
    // real X server, for example xvfb-run). Under CI=true it checks them without saving.
    void screenshotsFloatingAndDocked()
    {
        MM_SCREENSHOT_TARGET(ordner);
        if (!ordner.isEmpty())
            QDir().mkpath(ordner);
        // Once the main window shows its page area and the window holding the tool bar shows
        // the bar, the screen.
        const auto foto = [this, &ordner](const QString &name) {
            QImage bild;
            MM_GRAB_SHOWING(bild, screenshot::grab(m_main), m_main, QStringLiteral("mdiArea"));
            QWidget *leiste = werkzeugleiste();
            MM_GRAB_SHOWING(bild, screenshot::grab(leiste->window()), leiste->window(), leiste);
            if (ordner.isEmpty())
                return;
            const QPixmap schirm = QGuiApplication::primaryScreen()->grabWindow(0);
            QVERIFY(!schirm.isNull());
            QVERIFY(schirm.save(ordner + QLatin1Char('/') + name));
        };
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsFrei = -1;
        Optionen.ToolsDockSeite = 0;
        // Stored over the menu bar, as a first start after an older one left it.
        Optionen.ToolsLinks = 60 * 15;
        Optionen.ToolsOben = 10 * 15;
        m_main = new frmMDI(QString());
        m_main->setGeometry(40, 30, 1000, 720);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        AlbumNeu();
        m_main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main));
        // Shown again, the tool window leaves the keys where they are on this window system too.
        tools()->hide();
        m_main->mnuWerkzeug_Click();
        testenv::deliverPendingEvents();
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main));
        MM_SCHRITT(foto(QStringLiteral("tools_floating.png")));

        QDialog dialog(m_main);
        dialog.setWindowTitle(QStringLiteral("Modal"));
        dialog.setGeometry(QRect(tools()->geometry().topLeft() + QPoint(20, 40), QSize(260, 160)));
        modalhelper::wennOffen<QDialog>([&](QDialog *d) {
            foto(QStringLiteral("tools_floating_below_dialog.png"));
            d->accept();
        });
        dialog.exec();

        qint32 seite = 3;
        DockTools(halter(), werkzeugleiste(), seite, AndockRand, tools());
        foto(QStringLiteral("tools_docked_left.png"));
        seite = 1;
        SetDockPosition(halter(), werkzeugleiste(), seite, AndockRand, nullptr, 0, 0);
        foto(QStringLiteral("tools_docked_top.png"));
    }

    void floatingPlaceIsKeptAfterRestart()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = 2;
        starte();
        const QPoint mitte(flaeche()->width() / 2 + 7, flaeche()->height() / 2 + 3);
        ziehe(mitte);
        const QPoint ort = tools()->pos();
        QCOMPARE(ort, global(mitte) - QPoint(17, 13));
        QCOMPARE(Optionen.ToolsLinks, ort.x() * 15);
        QCOMPARE(Optionen.ToolsOben, ort.y() * 15);
        m_main->close();
        delete m_main;

        Optionen = ProgrammOptionen{};
        QVERIFY(leseOptionen(optionenDatei(), Optionen));
        QCOMPARE(Optionen.ToolsFrei, qint16(-1));
        QCOMPARE(Optionen.ToolsDockSeite, 2);
        starte();
        QVERIFY(tools()->isVisible());
        QVERIFY(!halter()->isVisible());
        QCOMPARE(tools()->pos(), ort);
    }
};

MM_QTEST_REGISTER(tst_tool_docking, TstToolDocking)
#include "tst_tool_docking.moc"
