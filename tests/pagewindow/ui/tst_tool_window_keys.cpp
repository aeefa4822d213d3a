// Covers: src/pagewindow/tool_window_target.cpp
// The tool window's keys on real page windows: the insert tool and pointer of every page window,
// and the grid shown or hidden on every open page.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "editing/tool_window.h"
#include "common/page_window_support.h"
#include "pagewindow/tool_window_target.h"

#include <QAction>
#include <QToolButton>

#include <memory>

// Clicks real tool window buttons and checks what they do to real page windows. The tool window
// does not know the pages directly: a click goes through the globally installed target, which init
// sets and cleanup removes. The tests then read the outcome from shared globals such as
// EinfuegeModus, Optionen, Album and Seitendaten, and from the windows' pointers and colours.
// Because that state outlives a single test, each one starts from init and must end in cleanup.
class TstToolWindowKeys : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    // Lives only between init and cleanup, so each test gets fresh buttons.
    std::unique_ptr<mdiTools> m_tools;

    // Enables the action first, because Qt drops mouse clicks on a disabled button. The click then
    // lands on the widget the toolbar made for that action, so the toolbar's own wiring is tested
    // too.
    void klicke(const char *key)
    {
        QAction *a = m_tools->Button(QString::fromLatin1(key));
        a->setEnabled(true);
        QTest::mouseClick(benannt<Werkzeugleiste>(m_tools.get(), "tbrToolBar")->widgetForAction(a), Qt::LeftButton);
    }

    // A page of the album's page list, open in a window.
    frmNotePad *seite(const QString &name, bool aktivieren)
    {
        const int s = Seitenumgebung::neuerSlot();
        // Pages count from 1: with Seitenanzahl 0 the new entry is number 1, and the count is
        // raised to match once the entry is filled.
        const int k = Album.Seitenanzahl + 1;
        Album.Seiten.redimPreserve(k);
        Album.Seiten[k].Name = name;
        // Ties the album entry to its window's slot, the number the tests read back through Tag().
        Album.Seiten[k].Fensterindex = qint16(s);
        Album.Seitenanzahl = qint16(k);
        return u.fenster(s, 400, 300, aktivieren);
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        installiereWerkzeugziel();
        m_tools = std::make_unique<mdiTools>();
    }

    void cleanup()
    {
        // The tool window goes before the target it works on is taken away.
        m_tools.reset();
        setzeWerkzeugziel(nullptr);
        EinfuegeModus.clear();
        u.cleanup();
    }

    void insertKeysReachEveryPageWindowAndThePointerKeyEndsThem()
    {
        frmNotePad *a = seite(QStringLiteral("Eins"), true);
        frmNotePad *b = seite(QStringLiteral("Zwei"), false);
        // The pointer key is not pressed between rounds, so each insert key also has to replace
        // the mode of the one before.
        for (const char *key : {"Bild", "Bilder", "Text", "Panorama", "Suchmaschine"}) {
            klicke(key);
            QCOMPARE(EinfuegeModus, QString::fromLatin1(key));
            QCOMPARE(a->MousePointer(), 2);
            QCOMPARE(b->MousePointer(), 2);
            QCOMPARE(formflaeche(a)->cursor().shape(), Qt::CrossCursor);
        }
        klicke("Zeiger");
        QCOMPARE(EinfuegeModus, QString());
        QCOMPARE(a->MousePointer(), 0);
        QCOMPARE(b->MousePointer(), 0);
    }

    void stackingAndAlignmentKeysWithNoActivePageWindowDoNothing()
    {
        // A page with two pictures, open but not the active child: no page window to act on.
        frmNotePad *w = seite(QStringLiteral("Eins"), false);
        SeiteTyp &s = Seitendaten[w->Tag()];
        s.Bilder.redim(0, 2);
        s.Bilder[1].Left = 10;
        s.Bilder[2].Left = 50;
        s.Ebenen.redim(0, 2);
        s.Ebenen[1] = EbenenEintrag{1, QStringLiteral("bild")};
        s.Ebenen[2] = EbenenEintrag{2, QStringLiteral("bild")};
        s.Bilder[1].Ebene = 1;
        s.Bilder[2].Ebene = 2;
        // A copy, whereas s refers to the live record; the comparison after the clicks needs the
        // untouched state.
        const SeiteTyp vorher = s;
        for (const char *key : {"Vordergrund", "VordergrundEins", "HintergrundEins", "Hintergrund", "SetTop", "SetDown",
                                "SetLeft", "SetRight", "setCenterHor", "setCenterVer", "setAuftHor", "setAuftVer"})
            klicke(key);
        QVERIFY(Seitendaten[w->Tag()] == vorher);
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(0));
        QCOMPARE(Album.Geaendert, qint16(0));
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void showGridRebuildsEveryOpenPageUseGridOnlySetsTheOption()
    {
        frmNotePad *a = seite(QStringLiteral("Eins"), true);
        frmNotePad *b = seite(QStringLiteral("Zwei"), false);
        // The records change behind the windows' backs: a rebuild shows the new colours.
        Seitendaten[a->Tag()].Hintergrundfarbe = 0x0000FF;
        // The low byte is red, so 0x0000FF above is red and this one is green.
        Seitendaten[b->Tag()].Hintergrundfarbe = 0x00FF00;
        klicke("UseGrid");
        QCOMPARE(Optionen.RasterBenutzen, qint16(-1));
        // Still the old grey on both pages: this key rebuilt nothing.
        QCOMPARE(formflaeche(a)->palette().color(QPalette::Window), QColor(0x40, 0x40, 0x40));
        QCOMPARE(formflaeche(b)->palette().color(QPalette::Window), QColor(0x40, 0x40, 0x40));

        // Counted after the UseGrid click, so the difference of 1 belongs to ShowGrid alone.
        const int vorher = u.ui.hintergruende[a->Tag()];
        klicke("ShowGrid");
        QCOMPARE(Optionen.RasterZeigen, qint16(-1));
        QCOMPARE(formflaeche(a)->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(formflaeche(b)->palette().color(QPalette::Window), QColor(Qt::green));
        // The active page applied its background again.
        QCOMPARE(u.ui.hintergruende[a->Tag()], vorher + 1);

        // The grid dots appear on the page.
        Optionen.RasterBreite = 20;
        Optionen.RasterHoehe = 20;
        arbeitsflaeche(a)->repaint();
        const QImage mit = formflaeche(a)->grab().toImage();
        // A second click switches the option from -1 back to 0.
        klicke("ShowGrid");
        QCOMPARE(Optionen.RasterZeigen, qint16(0));
        const QImage ohne = formflaeche(a)->grab().toImage();
        QVERIFY(mit != ohne);
    }
};

MM_QTEST_REGISTER(tst_tool_window_keys, TstToolWindowKeys)
#include "tst_tool_window_keys.moc"
