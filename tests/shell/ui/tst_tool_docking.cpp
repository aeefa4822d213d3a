#include "album/album_documents.h"
#include "album/album_model.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "editing/tool_window.h"
#include "base/data_pictures.h"
#include "pagewindow/page_window.h"
#include "base/globals.h"
#include "base/meldung.h"
#include "base/program_options.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

class TstToolDocking : public QObject {
    Q_OBJECT

    QPointer<frmMDI> m_main;

    // The area of the page windows, where drops dock or float the tool bar.
    QWidget *flaeche() const { return m_main->mdiArea(); }
    QPoint global(QPoint p) const { return flaeche()->mapToGlobal(p); }
    mdiTools *tools() const { return m_main->Werkzeugfenster(); }
    DockHalter *halter() const { return m_main->picDocked; }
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
        return m_main->Toolbar1->isEnabled() && m_main->Picture1->isEnabled() && m_main->PicStatusbar->isEnabled()
            && m_main->AktivesSeitenfenster() && m_main->AktivesSeitenfenster()->isEnabled();
    }
    bool allesGesperrt() const
    {
        return !m_main->Toolbar1->isEnabled() && !m_main->Picture1->isEnabled() && !m_main->PicStatusbar->isEnabled()
            && m_main->AktivesSeitenfenster() && !m_main->AktivesSeitenfenster()->isEnabled();
    }

    // Drags the docked tool bar by its title and drops it at Punkt (page-area pixels).
    void ziehe(QPoint Punkt)
    {
        QLabel *titel = halter()->lblDocked;
        QTest::mousePress(titel, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(m_main->DockZiehen());
        QVERIFY(allesGesperrt());
        QVERIFY(QApplication::overrideCursor());
        QVERIFY(!bild(QStringLiteral("FensterOben")).isNull());
        QCOMPARE(zeiger(), bild(QStringLiteral("FensterOben")));
        const QPoint ziel = titel->mapFromGlobal(global(Punkt));
        QTest::mouseMove(titel, ziel);
        // Over the page area the pointer shows the zone.
        static const char *const namen[] = {"FensterFrei", "FensterOben", "FensterUnten", "FensterLinks", "FensterRechts"};
        if (flaeche()->rect().contains(Punkt))
            QCOMPARE(zeiger(), bild(QString::fromLatin1(namen[m_main->Andockzone(Punkt)])));
        QTest::mouseRelease(titel, Qt::LeftButton, {}, ziel);
        QVERIFY(!m_main->DockZiehen());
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
        const int b = tools()->ButtonGroesse();
        QCOMPARE(Optionen.ToolsDockSeite, seite);
        QCOMPARE(Optionen.ToolsFrei, qint16(0));
        QVERIFY(halter()->isVisible());
        QCOMPARE(halter()->Ausrichtung(), seite);
        QCOMPARE(tools()->tbrToolBar->parentWidget(), static_cast<QWidget *>(halter()));
        QVERIFY(tools()->tbrToolBar->isVisible());
        QVERIFY(!tools()->isVisible());
        const QRect f = m_main->centralWidget()->rect();
        const QRect h = halter()->geometry();
        switch (seite) {
        case 1:
            QCOMPARE(h, QRect(0, 0, f.width(), b + 4));
            QCOMPARE(tools()->tbrToolBar->pos(), QPoint(40, 4));
            break;
        case 2:
            QCOMPARE(h, QRect(0, f.height() - (b + 4), f.width(), b + 4));
            QCOMPARE(tools()->tbrToolBar->pos(), QPoint(40, 2));
            break;
        case 3:
            QCOMPARE(h, QRect(0, 0, b + 10, f.height()));
            QCOMPARE(tools()->tbrToolBar->pos(), QPoint(5, 27)); // 400 twips
            break;
        case 4:
            QCOMPARE(h, QRect(f.width() - (b + 10), 0, b + 10, f.height()));
            QCOMPARE(tools()->tbrToolBar->pos(), QPoint(5, 27));
            break;
        }
        // The explorer pane and the page area never lie under the holder.
        QVERIFY(!m_main->Picture1->geometry().intersects(h));
        QVERIFY(!m_main->mdiArea()->geometry().intersects(h));
    }

private Q_SLOTS:
    void init()
    {
        Optionen = ProgrammOptionen{};
        AppPfad = testenv::freshProgramFolder();
        setzeMeldungsHandler([](const QString &, int, const QString &) { return 0; });
        Album = AlbumTyp{};
        SetzeSeitenslotsZurueck();
    }

    void cleanup()
    {
        delete m_main;
        SetzeSeitenslotsZurueck();
        Album = AlbumTyp{};
        setzeMeldungsHandler({});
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
        QTest::newRow("closed") << -1 << -1 << 0 << true;
        QTest::newRow("never loaded") << 0 << 0 << 0 << false;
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
        QCOMPARE(tools()->tbrToolBar->parentWidget(), static_cast<QWidget *>(tools()));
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
        QCOMPARE(m_main->Andockzone(QPoint(0, 0)), 3);          // left wins over top
        QCOMPARE(m_main->Andockzone(QPoint(r - 1, h - 1)), 3);  // and over bottom
        QCOMPARE(m_main->Andockzone(QPoint(w - 1, 0)), 4);      // right wins over top
        QCOMPARE(m_main->Andockzone(QPoint(w / 2, oben - 1)), 1);
        QCOMPARE(m_main->Andockzone(QPoint(w / 2, oben + 1)), 0);
        QCOMPARE(m_main->Andockzone(QPoint(w / 2, h - 1)), 2);
        QCOMPARE(m_main->Andockzone(QPoint(w / 2, h / 2)), 0);
        QCOMPARE(m_main->Andockzone(QPoint(r + 1, h / 2)), 0);
        QCOMPARE(m_main->Andockzone(QPoint(w - r - 1, h / 2)), 0);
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
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = seite;
        starte();
        DockHalter *d = halter();
        const int w = d->width();
        const int h = d->height();
        QCOMPARE(d->lblDocked->text(), QStringLiteral("Tool"));
        QCOMPARE(d->Line1->isVisible(), linien);
        QCOMPARE(d->Line2->isVisible(), linien);
        switch (seite) {
        case 1:
            QCOMPARE(d->lblDocked->geometry(), QRect(2, 2, 35, 15));
            QCOMPARE(d->imgDockedXButton->pos(), QPoint(2 + 35 - 12, 4));
            QCOMPARE(d->Line2->geometry(), QRect(1, 1, w, 1));
            QCOMPARE(d->Line1->geometry(), QRect(1, 2, w, 1));
            break;
        case 2:
            QCOMPARE(d->Line2->geometry(), QRect(1, h - 2, w, 1));
            QCOMPARE(d->Line1->geometry(), QRect(1, h - 1, w, 1));
            break;
        case 3:
            QCOMPARE(d->lblDocked->geometry(), QRect(3, 0, w, 15));
            QCOMPARE(d->imgDockedXButton->pos(), QPoint(w - 12, 2));
            QCOMPARE(d->Line2->geometry(), QRect(1, 1, 1, h));
            QCOMPARE(d->Line1->geometry(), QRect(2, 1, 1, h));
            break;
        case 4:
            QCOMPARE(d->lblDocked->geometry(), QRect(2, 0, w, 15));
            QCOMPARE(d->imgDockedXButton->pos(), QPoint(w - 12, 2));
            break;
        }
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
        QCOMPARE(tools()->tbrToolBar->parentWidget(), static_cast<QWidget *>(tools()));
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
        for (QWidget *w : {static_cast<QWidget *>(m_main->Picture1), static_cast<QWidget *>(halter()),
                           static_cast<QWidget *>(m_main->Toolbar1)}) {
            ziehe(flaeche()->mapFromGlobal(w->mapToGlobal(QPoint(w->width() - 2, w->height() / 2))));
            QVERIFY(allesFrei());
            pruefeAngedockt(3);
        }
        // The title hidden in the middle of a drag ends it as well.
        QTest::mousePress(halter()->lblDocked, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(allesGesperrt());
        halter()->hide();
        QVERIFY(!m_main->DockZiehen());
        QVERIFY(allesFrei());
    }

    void doubleClickUndocks()
    {
        Optionen.ToolsSichtbar = -1;
        Optionen.ToolsDockSeite = 1;
        starte();
        QTest::mouseDClick(halter()->lblDocked, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(allesFrei());
        QCOMPARE(Optionen.ToolsFrei, qint16(-1));
        QCOMPARE(Optionen.ToolsDockSeite, 1);
        QVERIFY(!halter()->isVisible());
        QVERIFY(tools()->isVisible());
        QCOMPARE(tools()->tbrToolBar->parentWidget(), static_cast<QWidget *>(tools()));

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
        QTest::mouseClick(halter()->imgDockedXButton, Qt::LeftButton);
        QCOMPARE(Optionen.ToolsDockSeite, 0);
        QCOMPARE(Optionen.ToolsFrei, qint16(-1));
        QCOMPARE(Optionen.ToolsSichtbar, qint16(-1)); // still loaded
        QVERIFY(!halter()->isVisible());
        QVERIFY(!tools()->isVisible());
        QCOMPARE(tools()->tbrToolBar->parentWidget(), static_cast<QWidget *>(tools()));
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
        QVERIFY(LeseOptionen(OptionenDatei(), Optionen));
        QCOMPARE(Optionen.ToolsDockSeite, 3);
        QCOMPARE(Optionen.ToolsFrei, qint16(0));
        starte();
        pruefeAngedockt(3);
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
        QVERIFY(LeseOptionen(OptionenDatei(), Optionen));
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
