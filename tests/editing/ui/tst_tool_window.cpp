// Covers: src/base/data_pictures.cpp
#include "base/data_pictures.h"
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
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

// Stands in for a page window: the public commands the tool window calls by name.
class Seitenattrappe : public QObject {
    Q_OBJECT
public:
    // Kept in call order, so a comparison of the whole list also checks the sequence and catches
    // additional calls.
    QStringList aufrufe;

public Q_SLOTS:
    // The names of these slots are the contract. They are looked up at run time, so a renamed slot
    // still compiles but is no longer reached by its key.
    void mnuTextGanzVorne_Click() { aufrufe << QStringLiteral("mnuTextGanzVorne_Click"); }
    void mnuTextNachVorne_Click() { aufrufe << QStringLiteral("mnuTextNachVorne_Click"); }
    void mnuTextNachHinten_Click() { aufrufe << QStringLiteral("mnuTextNachHinten_Click"); }
    void mnuTextGanzHinten_Click() { aufrufe << QStringLiteral("mnuTextGanzHinten_Click"); }
    void Ausrichten(const QString &Art) { aufrufe << QStringLiteral("Ausrichten ") + Art; }
};

// Stands in for the page windows as a whole.
class Zielrecorder : public Werkzeugziel {
public:
    QStringList ereignisse;
    // Not owned. Null stands for no open page window, and the type is a plain QObject, so a test
    // can also supply an object without any commands.
    QObject *aktiv = nullptr;

    void SetzMousePointerAlle(int Zeiger) override { ereignisse << QStringLiteral("Zeiger %1").arg(Zeiger); }
    void setzeEinfuegeModus(const QString &Art) override { ereignisse << QStringLiteral("Modus ") + Art; }
    QObject *aktivesSeitenfenster() override { return aktiv; }
    void zeichneSeitenNeu() override { ereignisse << QStringLiteral("neu"); }
};

class TstToolWindow : public QObject {
    Q_OBJECT

    // The area the holder docks into, laid out as the main window does: the holder takes its edge.
    std::unique_ptr<QWidget> m_flaeche;
    // The holder is a child of the area and is deleted with it. The guarded pointer then becomes
    // null by itself instead of dangling.
    QPointer<DockHalter> m_halter;
    std::unique_ptr<mdiTools> m_tools;
    Zielrecorder m_ziel;
    Seitenattrappe m_seite;

    Werkzeugleiste *leiste() const { return benannt<Werkzeugleiste>(m_halter, QStringLiteral("tbrToolBar")); }
    // The tool bar wherever it is: in the tool window, else docked in the holder.
    Werkzeugleiste *werkzeugleiste() const
    {
        // Docking gives the bar a new parent, so it is searched for on each call. The tool window
        // comes first, because the bar is its child only while floating.
        auto *l = m_tools->findChild<Werkzeugleiste *>(QStringLiteral("tbrToolBar"));
        return l ? l : leiste();
    }

    // Sides are numbered 1 top, 2 bottom, 3 left and 4 right. The bar is looked up before the
    // call, so docking works from the floating state and from another side.
    void docke(int seite)
    {
        qint32 s = seite;
        DockTools(m_halter, werkzeugleiste(), s, AndockRand, m_tools.get());
    }

    // What the docked title needs to show "Tool" whole in its font: its text, two pixels, the
    // close image; and at least 15 pixels, or the font's height.
    int ganzerTitel() const
    {
        // Measured from the label itself, so the expected sizes follow the font of the platform
        // and also a font changed during a test. The docked title reads "Tool", the floating one
        // "Tools".
        return benannt<QLabel>(m_halter, QStringLiteral("lblDocked"))->fontMetrics().horizontalAdvance(QStringLiteral("Tool"))
            + 2 + 12;
    }
    int titelHoehe() const
    {
        return std::max(15, benannt<QLabel>(m_halter, QStringLiteral("lblDocked"))->fontMetrics().height());
    }

    // Sends a real mouse click to the button behind the key, wherever the bar is at the moment. A
    // failed check in here leaves only this helper, and the calling test goes on.
    void klicke(const char *key)
    {
        QAction *a = m_tools->Button(QString::fromLatin1(key));
        QVERIFY2(a, key);
        // As the button does; the stacking and alignment keys wait for a selection otherwise.
        a->setEnabled(true);
        QTest::mouseClick(werkzeugleiste()->widgetForAction(a), Qt::LeftButton);
    }

private Q_SLOTS:
    // Runs before each test and each data row. The options are reset before the tool window is
    // made, so a window never starts from what an earlier test left in the globals.
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_flaeche = std::make_unique<QWidget>();
        m_flaeche->resize(800, 600);
        m_halter = new DockHalter(m_flaeche.get());
        // Without this connection nothing would place the holder when its side changes, and the
        // geometry checks would have nothing to look at. The rectangle is a local copy that
        // legeAus receives for the holder to take its edge from.
        connect(m_halter, &DockHalter::ausrichtungGeaendert, m_flaeche.get(), [this] {
            QRect r = m_flaeche->rect();
            m_halter->legeAus(r);
        });
        m_flaeche->show();
        m_tools = std::make_unique<mdiTools>();
        // The double click on the floating title docks without a holder being passed in, so the
        // window has to know it beforehand.
        m_tools->setzeHalter(m_halter);
        m_ziel = Zielrecorder{};
        m_seite.aufrufe.clear();
        // The recorder is registered by address and is a member, so one registration serves the
        // whole test, and cleanup takes it out again.
        setzeWerkzeugziel(&m_ziel);
    }

    void cleanup()
    {
        // The target is withdrawn first, so that nothing done while the windows are destroyed
        // reaches the recorder. The tool window goes next, before the area that owns the holder it
        // was given.
        setzeWerkzeugziel(nullptr);
        m_tools.reset();
        m_flaeche.reset();
        fenstertest::setzeProgrammZurueck();
    }

    void twentyButtonsInTheirOrderWithPicturesOfTheirOwn()
    {
        // This order is the numbering used throughout the tests: Button(i) is keys[i - 1], because
        // button numbers start at 1.
        const QStringList keys = {"Zeiger",       "Bild",         "Bilder",       "Text",       "Panorama",
                                  "Suchmaschine", "Vordergrund",  "VordergrundEins", "HintergrundEins", "Hintergrund",
                                  "ShowGrid",     "UseGrid",      "SetTop",       "SetDown",    "SetLeft",
                                  "SetRight",     "setCenterHor", "setCenterVer", "setAuftHor", "setAuftVer"};
        QCOMPARE(werkzeugleiste()->actions().size(), 20);
        // Numbers outside 1 to 20 give null rather than a neighbouring button.
        QVERIFY(!m_tools->Button(0));
        QVERIFY(!m_tools->Button(21));
        for (int i = 1; i <= 20; ++i) {
            QAction *a = m_tools->Button(i);
            QCOMPARE(a->objectName(), keys[i - 1]);
            // Lookup by key ignores case: "usegrid" finds the same action as "UseGrid".
            QCOMPARE(m_tools->Button(keys[i - 1].toLower()), a);
            QVERIFY2(!Fensterbild(keys[i - 1]).isNull(), qPrintable(keys[i - 1]));
            QVERIFY(!a->icon().isNull());
            QToolButton *b = werkzeugleiste()->widgetForAction(a);
            QCOMPARE(b->size(), QSize(m_tools->buttonGroesse(), m_tools->buttonGroesse()));
            // A button that took the focus on a click would draw the keyboard away from whatever
            // had it.
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
        // Button 12 on show their descriptive texts.
        QCOMPARE(m_tools->Button(12)->toolTip(), QStringLiteral("Am Raster ausrichten"));
        QCOMPARE(m_tools->Button(20)->toolTip(), QStringLiteral("Vertikal aufteilen"));
        // The two blanks in the middle belong to the expected text, since the comparison is exact.
        QCOMPARE(m_tools->Button(3)->toolTip(), QStringLiteral("viele Bilder  einfügen"));
        // Nothing is selected yet: the stacking and alignment keys wait for a selection.
        for (int i : {7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20})
            QVERIFY(!m_tools->Button(i)->isEnabled());
    }

    void theToolsAreOneGroupAndTheGridButtonsKeepTheirState()
    {
        QVERIFY(m_tools->Button(1)->isChecked());
        klicke("Text");
        // Text is button 4. Checking all six shows both that it is chosen and that the former
        // choice, button 1, was released.
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(m_tools->Button(i)->isChecked(), i == 4);
        klicke("Text"); // a chosen tool stays chosen
        QVERIFY(m_tools->Button(4)->isChecked());
        // Pressed from a page window's menu or its selection: shown as chosen, nothing run.
        m_ziel.ereignisse.clear();
        // setChecked changes the state without triggering the action, while a click does trigger
        // it. This difference lets a page window show a tool as chosen without starting it.
        m_tools->Button(QStringLiteral("Bild"))->setChecked(true);
        QVERIFY(!m_tools->Button(4)->isChecked());
        m_tools->Button(QStringLiteral("Zeiger"))->setChecked(true);
        QVERIFY(!m_tools->Button(2)->isChecked());
        QVERIFY(m_ziel.ereignisse.isEmpty());

        // These two are clicked directly and not through klicke, which would enable them first. So
        // the loop also shows that they work without a selection, and that they stand outside the
        // tool group.
        for (int i : {11, 12}) {
            QAction *a = m_tools->Button(i);
            QVERIFY(!a->isChecked());
            QTest::mouseClick(werkzeugleiste()->widgetForAction(a), Qt::LeftButton);
            QVERIFY(a->isChecked());
            QVERIFY(m_tools->Button(1)->isChecked()); // the tool stays
        }
    }

    void toolKeysSetTheInsertKindAndThePointerOfEveryPage_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("ereignisse");
        // The expected lists are ordered: the pointer is set before the insert kind. All five
        // insert tools share pointer 2 and pass their own key on as the kind.
        QTest::newRow("Bild") << "Bild" << QStringList{"Zeiger 2", "Modus Bild"};
        QTest::newRow("Bilder") << "Bilder" << QStringList{"Zeiger 2", "Modus Bilder"};
        QTest::newRow("Text") << "Text" << QStringList{"Zeiger 2", "Modus Text"};
        QTest::newRow("Panorama") << "Panorama" << QStringList{"Zeiger 2", "Modus Panorama"};
        QTest::newRow("Suchmaschine") << "Suchmaschine" << QStringList{"Zeiger 2", "Modus Suchmaschine"};
        QTest::newRow("Zeiger") << "Zeiger" << QStringList{"Zeiger 0", "Modus "};
    }

    void toolKeysSetTheInsertKindAndThePointerOfEveryPage()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, ereignisse);
        // In the Zeiger row the button is already chosen when it is clicked, and both events are
        // still expected. A chosen tool therefore has to run again on a click, not just when its
        // state changes.
        klicke(qPrintable(key));
        QCOMPARE(m_ziel.ereignisse, ereignisse);
    }

    void stackingAndAlignmentKeysCallTheActivePageWindowByName()
    {
        m_ziel.aktiv = &m_seite;
        for (const char *k : {"Vordergrund", "VordergrundEins", "HintergrundEins", "Hintergrund", "SetTop", "SetDown",
                              "SetLeft", "SetRight", "setCenterHor", "setCenterVer", "setAuftHor", "setAuftVer"})
            klicke(k);
        // The four stacking keys each map to a slot of their own. The eight alignment keys share
        // Ausrichten and pass their key as the argument, upper and lower case unchanged.
        const QStringList erwartet = {"mnuTextGanzVorne_Click", "mnuTextNachVorne_Click", "mnuTextNachHinten_Click",
                                      "mnuTextGanzHinten_Click", "Ausrichten SetTop",     "Ausrichten SetDown",
                                      "Ausrichten SetLeft",      "Ausrichten SetRight",   "Ausrichten setCenterHor",
                                      "Ausrichten setCenterVer", "Ausrichten setAuftHor", "Ausrichten setAuftVer"};
        QCOMPARE(m_seite.aufrufe, erwartet);
        QVERIFY(m_ziel.ereignisse.isEmpty());

        // No page window open, or one without these commands: nothing happens, nothing is said.
        m_seite.aufrufe.clear();
        QObject ohneBefehle;
        // The pattern matches any message with at least one character, from here to the end of the
        // test. Qt warns when a method called by name does not exist, so the window has to check
        // for the command before calling it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        // The cast gives both list entries the same type. With a bare nullptr the type of the list
        // could not be deduced.
        for (QObject *aktiv : {static_cast<QObject *>(nullptr), &ohneBefehle}) {
            m_ziel.aktiv = aktiv;
            for (const char *k : {"Vordergrund", "Hintergrund", "SetLeft", "setAuftVer"})
                klicke(k);
        }
        QVERIFY(m_seite.aufrufe.isEmpty());
        QVERIFY(m_ziel.ereignisse.isEmpty());
    }

    void showGridRebuildsThePagesUseGridOnlySetsTheOption()
    {
        // The options hold -1 for on and 0 for off. Using the grid changes nothing visible on the
        // pages, so no redraw is expected, unlike with ShowGrid, where each click, on or off, asks
        // for one.
        klicke("UseGrid");
        QCOMPARE(Optionen.RasterBenutzen, qint16(-1));
        QCOMPARE(Optionen.RasterZeigen, qint16(0));
        QVERIFY(m_ziel.ereignisse.isEmpty());
        klicke("ShowGrid");
        QCOMPARE(Optionen.RasterZeigen, qint16(-1));
        QCOMPARE(m_ziel.ereignisse, QStringList{"neu"});
        klicke("ShowGrid");
        klicke("UseGrid");
        QCOMPARE(Optionen.RasterZeigen, qint16(0));
        QCOMPARE(Optionen.RasterBenutzen, qint16(0));
        QCOMPARE(m_ziel.ereignisse, QStringList({"neu", "neu"}));
        // Set from outside (the options, the start): the state only.
        m_tools->Button(QStringLiteral("ShowGrid"))->setChecked(true);
        // The button now shows as pressed while the option is still 0. Code that sets the button
        // from outside therefore has to set the option and redraw the pages itself.
        QCOMPARE(Optionen.RasterZeigen, qint16(0));
        QCOMPARE(m_ziel.ereignisse.size(), 2);
    }

    void floatingWindowLaysItselfOutWithARaisedFrame()
    {
        m_tools->show();
        // Wait for the window to be on the screen before its sizes are read and its picture is
        // taken.
        QVERIFY(QTest::qWaitForWindowExposed(m_tools.get()));
        const int b = m_tools->buttonGroesse();
        const int W = m_tools->width();
        const int H = m_tools->height();
        // Twenty buttons in two columns make ten rows. With buttons of 24 pixels the bar is 48 by
        // 240 and the window, with 5 at the left, right and bottom and 20 at the top, 58 by 265.
        QCOMPARE(werkzeugleiste()->geometry(), QRect(5, 20, 2 * b, 10 * b));
        QCOMPARE(m_tools->size(), QSize(5 + 2 * b + 5, 20 + 10 * b + 5));
        // Two buttons to a row, in their order.
        QCOMPARE(werkzeugleiste()->widgetForAction(m_tools->Button(2))->pos(), QPoint(b, 0));
        QCOMPARE(werkzeugleiste()->widgetForAction(m_tools->Button(3))->pos(), QPoint(0, b));
        // Button 20 has index 19, so it stands in column 19 % 2 = 1 and row 19 / 2 = 9.
        QCOMPARE(werkzeugleiste()->widgetForAction(m_tools->Button(20))->pos(), QPoint(b, 9 * b));
        // AndockRand is kept in twips, 15 to a pixel, so it has to follow the button size.
        QCOMPARE(AndockRand, b * 15);

        auto *titel = benannt<QLabel>(m_tools.get(), QStringLiteral("lblDocked"));
        auto *schliessen = benannt<QLabel>(m_tools.get(), QStringLiteral("imgDockedXButton"));
        QCOMPARE(titel->text(), QStringLiteral("Tools"));
        QCOMPARE(titel->geometry().topLeft(), QPoint(4, 4));
        QCOMPARE(titel->width(), W - 7);
        // The image is 12 pixels wide and ends one pixel before the title does. For a window 58
        // wide the title is 51 wide and the image starts at 4 + 51 - 12 - 1 = 42.
        QCOMPARE(schliessen->pos(), QPoint(4 + (W - 7) - 12 - 1, 6));
        QCOMPARE(schliessen->toolTip(), QStringLiteral("Tools schließen"));
        QVERIFY(!schliessen->pixmap().isNull());

        const QImage bild = m_tools->grab().toImage();
        // Masks out the alpha byte so that only the colour is compared. The coordinates are image
        // pixels, which match widget coordinates at a device pixel ratio of 1.
        const auto farbe = [&bild](int x, int y) { return bild.pixelColor(x, y).rgb() & 0xFFFFFF; };
        // The samples are taken at the middle of each edge, away from the corners where light and
        // dark lines meet. From the left edge inward the colours are C0C0C0, E0E0E0 and white,
        // from the right edge inward black and 808080.
        QCOMPARE(farbe(1, H / 2), 0xE0E0E0u);
        QCOMPARE(farbe(W / 2, 1), 0xE0E0E0u);
        QCOMPARE(farbe(2, H / 2), 0xFFFFFFu);
        QCOMPARE(farbe(W - 1, H / 2), 0x000000u);
        QCOMPARE(farbe(W / 2, H - 1), 0x000000u);
        QCOMPARE(farbe(W - 2, H / 2), 0x808080u);
        QCOMPARE(farbe(W / 2, H - 2), 0x808080u);
        QCOMPARE(farbe(0, H / 2), 0xC0C0C0u);
    }

    // Made without being shown, the window does not count as shown; shown, it does, until the
    // close image closes it.
    void showingCountsAsShownAndTheCloseImageUnloads()
    {
        QCOMPARE(Optionen.ToolsSichtbar, qint16(0));
        // Set to a real side so that the reset to 0 on closing can be seen. After that reset a
        // double click on the title docks at the right, as for a window that was never docked.
        Optionen.ToolsDockSeite = 3;
        m_tools->show();
        QCOMPARE(Optionen.ToolsSichtbar, qint16(-1));
        QTest::mouseClick(benannt<QLabel>(m_tools.get(), QStringLiteral("imgDockedXButton")), Qt::LeftButton);
        QVERIFY(!m_tools->isVisible());
        QCOMPARE(Optionen.ToolsSichtbar, qint16(0));
        QCOMPARE(Optionen.ToolsDockSeite, 0);
        // Shown again (the menu item "Werkzeug"): loaded again.
        m_tools->show();
        QCOMPARE(Optionen.ToolsSichtbar, qint16(-1));
        // Destroying a window that is still shown has to clear the flag too, not only the close
        // image.
        m_tools.reset();
        QCOMPARE(Optionen.ToolsSichtbar, qint16(0));
    }

    void doubleClickOnTheFloatingTitleDocksAtTheLastSide_data()
    {
        QTest::addColumn<int>("zuletzt");
        QTest::addColumn<int>("seite");
        QTest::newRow("never docked: right") << 0 << 4;
        QTest::newRow("left") << 3 << 3;
        QTest::newRow("top") << 1 << 1;
    }

    void doubleClickOnTheFloatingTitleDocksAtTheLastSide()
    {
        QFETCH(int, zuletzt);
        QFETCH(int, seite);
        // The window already exists at this point, so the side has to be read from the options
        // after construction, not remembered from it.
        Optionen.ToolsDockSeite = zuletzt;
        Optionen.ToolsFrei = -1;
        m_tools->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tools.get()));
        // Taken before the double click, because docking hides the window and the stored place is
        // compared with this one afterwards.
        const QPoint ort = m_tools->pos();
        QTest::mouseDClick(benannt<QLabel>(m_tools.get(), QStringLiteral("lblDocked")), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Optionen.ToolsDockSeite, seite);
        QCOMPARE(Optionen.ToolsFrei, qint16(0));
        QVERIFY(!m_tools->isVisible());
        QVERIFY(m_halter->isVisible());
        QCOMPARE(m_halter->Ausrichtung(), seite);
        QCOMPARE(leiste()->parentWidget(), static_cast<QWidget *>(m_halter));
        // The floating place stays for the next time.
        QCOMPARE(Optionen.ToolsLinks, ort.x() * 15);
        QCOMPARE(Optionen.ToolsOben, ort.y() * 15);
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
        // Along a side one button and its margins, or the whole title, whichever is wider; along
        // the top and bottom the tool bar starts at 40, or right of a wider title.
        const int seitlich = std::max(b + 10, 3 + ganzerTitel());
        // The title starts at 2, is at least 35 wide and is followed by a gap of 3, which gives
        // exactly the 40 of a narrow title. A wider title pushes the bar to the right.
        const int x = std::max(40, 2 + std::max(35, ganzerTitel()) + 3);
        // Indexed by side, with an empty entry for the unused 0. In the area of 800 by 600, with
        // buttons of 24 pixels, the bottom edge is 28 high and starts at 572.
        const QRect erwartet[] = {{},
                                  {0, 0, w, b + 4},
                                  {0, h - (b + 4), w, b + 4},
                                  {0, 0, seitlich, h},
                                  {w - seitlich, 0, seitlich, h}};
        QCOMPARE(m_halter->geometry(), erwartet[seite]);
        // 400 twips are 26.7 pixels, rounded to 27. The bar starts lower at the top edge than at
        // the bottom, 4 against 2.
        const QPoint ort[] = {{}, {x, 4}, {x, 2}, {5, 27}, {5, 27}}; // 400 twips from the top
        QCOMPARE(leiste()->pos(), ort[seite]);
        // One row along the top and bottom, one column along the sides.
        QCOMPARE(leiste()->spalten(), seite <= 2 ? 20 : 1);
        QToolButton *letzter = leiste()->widgetForAction(m_tools->Button(20));
        QCOMPARE(letzter->pos(), seite <= 2 ? QPoint(19 * b, 0) : QPoint(0, 19 * b));
        // Along the top and bottom the bar ends with its last button. Along the sides it fills the
        // height left below the title, so its size says nothing there about the number of buttons.
        if (seite <= 2)
            QCOMPARE(leiste()->size(), QSize(20 * b, b));
        else
            QCOMPARE(leiste()->size(), QSize(b, h - 27));
    }

    void holderLayoutFollowsItsSide_data()
    {
        QTest::addColumn<int>("seite");
        QTest::addColumn<bool>("linien");
        QTest::addColumn<bool>("grosseSchrift");
        for (const bool gross : {false, true}) {
            const char *schrift = gross ? " larger font" : "";
            QTest::addRow("top%s", schrift) << 1 << true << gross;
            QTest::addRow("bottom%s", schrift) << 2 << true << gross;
            QTest::addRow("left%s", schrift) << 3 << true << gross;
            // The right side is the one without the two lines, which is also why its title starts
            // at 2 and not at 3.
            QTest::addRow("right%s", schrift) << 4 << false << gross;
        }
    }

    void holderLayoutFollowsItsSide()
    {
        QFETCH(int, seite);
        QFETCH(bool, linien);
        QFETCH(bool, grosseSchrift);
        // The font is changed on the area before docking, so the holder inherits it and has to lay
        // itself out with the larger title. A font set in pixels reports no positive point size,
        // hence the second branch.
        if (grosseSchrift) {
            QFont f = m_flaeche->font();
            if (f.pointSizeF() > 0)
                f.setPointSizeF(f.pointSizeF() * 2);
            else
                f.setPixelSize(f.pixelSize() * 2);
            m_flaeche->setFont(f);
        }
        docke(seite);
        DockHalter *d = m_halter;
        auto *titel = benannt<QLabel>(d, QStringLiteral("lblDocked"));
        auto *schliessen = benannt<QLabel>(d, QStringLiteral("imgDockedXButton"));
        auto *line1 = benannt<QFrame>(d, QStringLiteral("Line1"));
        auto *line2 = benannt<QFrame>(d, QStringLiteral("Line2"));
        const int w = d->width();
        const int h = d->height();
        QCOMPARE(titel->text(), QStringLiteral("Tool"));
        // A child counts as visible only if its parents are, so this relies on the area having
        // been shown in init.
        QCOMPARE(line1->isVisible(), linien);
        QCOMPARE(line2->isVisible(), linien);
        // The whole title stands before the close image, as high as its font, inside the holder,
        // and the tool bar leaves both free.
        QVERIFY(titel->x() + titel->fontMetrics().horizontalAdvance(titel->text()) <= schliessen->x());
        QVERIFY(titel->height() >= titel->fontMetrics().height());
        QVERIFY(titel->geometry().bottom() < d->height());
        QVERIFY(d->rect().contains(schliessen->geometry()));
        // The bar must stay clear of the rectangle around title and close image together,
        // including any gap between them.
        QVERIFY(!leiste()->geometry().intersects(titel->geometry().united(schliessen->geometry())));
        // The same minimum of 35 as in the docking test. With a title that narrow, the close image
        // at the top starts at 2 + 35 - 12 = 25.
        const int breit = std::max(35, ganzerTitel());
        switch (seite) {
        case 1:
            QCOMPARE(titel->geometry(), QRect(2, 2, breit, titelHoehe()));
            QCOMPARE(schliessen->pos(), QPoint(2 + breit - 12, 4));
            QCOMPARE(line2->geometry(), QRect(1, 1, w, 1));
            QCOMPARE(line1->geometry(), QRect(1, 2, w, 1));
            break;
        // Only the lines are fixed for the bottom. Title and close image are covered there by the
        // general checks above.
        case 2:
            QCOMPARE(line2->geometry(), QRect(1, h - 2, w, 1));
            QCOMPARE(line1->geometry(), QRect(1, h - 1, w, 1));
            break;
        case 3:
            // The label is as wide as the holder but starts at 3, so it runs past the edge and is
            // cut off. This is why the check above measures the text and not the label.
            QCOMPARE(titel->geometry(), QRect(3, 0, w, titelHoehe()));
            QCOMPARE(schliessen->pos(), QPoint(w - 12, 2));
            QCOMPARE(line2->geometry(), QRect(1, 1, 1, h));
            QCOMPARE(line1->geometry(), QRect(2, 1, 1, h));
            break;
        case 4:
            QCOMPARE(titel->geometry(), QRect(2, 0, w, titelHoehe()));
            QCOMPARE(schliessen->pos(), QPoint(w - 12, 2));
            break;
        }
    }

    void floatingPutsTheToolBarBackAndTheWindowAtTheCursor()
    {
        docke(3);
        m_tools->move(200, 150);
        // Side 0 asks for the floating state. It is not stored as the last side, so the option
        // still holds the 3 from the docking before.
        qint32 seite = 0;
        // The two zeros are the cursor position and mean that there is none.
        SetDockPosition(m_halter, werkzeugleiste(), seite, AndockRand, m_tools.get(), 0, 0);
        QCOMPARE(Optionen.ToolsFrei, qint16(-1));
        QCOMPARE(Optionen.ToolsDockSeite, 3); // the side is kept for the next docking
        QVERIFY(!m_halter->isVisible());
        QVERIFY(m_tools->isVisible());
        QCOMPARE(werkzeugleiste()->parentWidget(), static_cast<QWidget *>(m_tools.get()));
        QCOMPARE(werkzeugleiste()->spalten(), 2);
        QCOMPARE(werkzeugleiste()->pos(), QPoint(5, 20));
        QCOMPARE(m_tools->pos(), QPoint(200, 150)); // no cursor position: the window stays

        docke(1);
        SetDockPosition(m_halter, werkzeugleiste(), seite, AndockRand, m_tools.get(), 317, 213);
        // The window is placed so that the cursor lands 17 pixels right of its corner and 13 below
        // it: 317 - 17 = 300 and 213 - 13 = 200.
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
        // The spy has to exist before the press, or the first of the three signals would be
        // missed.
        QSignalSpy gezogen(m_tools.get(), &mdiTools::gezogen);
        auto *titel = benannt<QLabel>(m_tools.get(), QStringLiteral("lblDocked"));
        QTest::mousePress(titel, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(titel, QPoint(45, 25));
        QTest::mouseRelease(titel, Qt::LeftButton, {}, QPoint(45, 25));
        // Moved by the distance dragged, 45 - 5 = 40 and 25 - 5 = 20. The release comes at the
        // same point of the label after the window has moved, so a second move on release would
        // end at 180, 120 + 20 = 140.
        QCOMPARE(m_tools->pos(), QPoint(140, 120));
        QCOMPARE(Optionen.ToolsLinks, 140 * 15);
        QCOMPARE(Optionen.ToolsOben, 120 * 15);
        QCOMPARE(gezogen.size(), 3);
        // Press, move and release each send one signal, with the phase 0, 1 or 2 as its first
        // argument.
        for (int phase = 0; phase < 3; ++phase)
            QCOMPARE(gezogen[phase][0].toInt(), phase);
    }

    void aStoredPlaceOffEveryScreenIsBroughtBack()
    {
        // Left on a screen that is gone.
        Optionen.ToolsLinks = 40000 * 15;
        Optionen.ToolsOben = -3000 * 15;
        // A second window is needed because the one from init was made before the place was
        // stored. The new one is built before the old one is destroyed, so both exist for a
        // moment.
        m_tools = std::make_unique<mdiTools>();
        m_tools->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tools.get()));
        const QRect schirm = m_tools->screen()->availableGeometry();
        // Only the corner is required to be on the screen. The exact place is left open, since it
        // depends on the screen the test runs on.
        QVERIFY2(schirm.contains(m_tools->geometry().topLeft()), qPrintable(QStringLiteral("%1,%2").arg(m_tools->x()).arg(m_tools->y())));
        // The corrected place is written back, so the unreachable one is not met again at the next
        // start.
        QCOMPARE(Optionen.ToolsLinks, m_tools->x() * 15);
        QCOMPARE(Optionen.ToolsOben, m_tools->y() * 15);
    }
};

// The include after this line has to stay: the classes with Q_OBJECT are defined in this source
// file, so their generated code is compiled through it, and linking fails without it.
MM_QTEST_REGISTER(tst_tool_window, TstToolWindow)
#include "tst_tool_window.moc"
