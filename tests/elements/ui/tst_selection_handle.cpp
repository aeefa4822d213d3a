// Covers: src/elements/input_codes.cpp
// The selection handle and the control array, driven through the window system as a hand
// drives them.

#include "common/qtest_registry.h"
#include "elements/control_array.h"
#include "elements/input_codes.h"
#include "elements/selection_handle.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

// The slots drive an Anwahl and a Steuerelementfeld and check what comes back. Signals of the
// handle are turned into text lines in m_ereignisse, which init() empties before each test, so one
// string comparison checks index, button, modifiers and position together.
class TstSelectionHandle : public QObject {
    Q_OBJECT

    QStringList m_ereignisse;

    // Slots connected directly run in the order of connecting, so a handler that a test adds after
    // this call runs once the event is already recorded.
    void verbinde(Anwahl *h)
    {
        auto maus = [this](const char *art) {
            return [this, art](int i, int b, int s, qreal x, qreal y, QPointF g) {
                // A left press with Shift at the handle's point 4,4 gives "down 5 1 1 4,4 " and
                // then the global position. Whole coordinates print without decimals.
                m_ereignisse << QStringLiteral("%1 %2 %3 %4 %5,%6 %7,%8")
                                    .arg(QLatin1String(art))
                                    .arg(i)
                                    .arg(b)
                                    .arg(s)
                                    .arg(x)
                                    .arg(y)
                                    .arg(g.x())
                                    .arg(g.y());
            };
        };
        connect(h, &Anwahl::MouseDown, this, maus("down"));
        connect(h, &Anwahl::MouseMove, this, maus("move"));
        connect(h, &Anwahl::MouseUp, this, maus("up"));
        connect(h, &Anwahl::DblClick, this, [this](int i) { m_ereignisse << QStringLiteral("dbl %1").arg(i); });
        connect(h, &Anwahl::KeyDown, this,
                [this](int i, int k, int s) { m_ereignisse << QStringLiteral("key %1 %2 %3").arg(i).arg(k).arg(s); });
    }

private Q_SLOTS:
    void init() { m_ereignisse.clear(); }

    void reportsItsIndexWithEveryEvent()
    {
        QWidget fenster;
        fenster.resize(200, 200);
        auto *h = new Anwahl(5, &fenster);
        h->Platziere(20.5, 31.5); // halves to the even neighbour
        // The test sets only the position; the 9 by 9 size is the handle's own.
        QCOMPARE(h->geometry(), QRect(20, 32, 9, 9));
        verbinde(h);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        // The window handle exists only once the window has been created, so it is fetched after
        // show().
        QWindow *win = fenster.windowHandle();
        // The window system may place the window anywhere, so the expected global positions are
        // counted from its origin.
        const QPoint aussen = fenster.mapToGlobal(QPoint(0, 0));

        // Events sent to the window carry window coordinates: 24,36 less the handle's place 20,32
        // is 4,4 in the handle.
        QTest::mousePress(win, Qt::LeftButton, Qt::ShiftModifier, QPoint(24, 36));
        // This point lies outside the handle, which still gets the move because it took the press:
        // 60-20 and 70-32 give 40,38. A move sent this way carries no modifiers, hence the 0 after
        // the button.
        QTest::mouseMove(win, QPoint(60, 70));
        QTest::mouseRelease(win, Qt::LeftButton, Qt::ShiftModifier, QPoint(60, 70));
        QCOMPARE(m_ereignisse.value(0), QStringLiteral("down 5 1 1 4,4 %1,%2").arg(aussen.x() + 24).arg(aussen.y() + 36));
        QCOMPARE(m_ereignisse.value(1), QStringLiteral("move 5 1 0 40,38 %1,%2").arg(aussen.x() + 60).arg(aussen.y() + 70));
        QCOMPARE(m_ereignisse.value(2), QStringLiteral("up 5 1 1 40,38 %1,%2").arg(aussen.x() + 60).arg(aussen.y() + 70));

        m_ereignisse.clear();
        QTest::mousePress(win, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, QPoint(22, 34));
        QTest::mouseRelease(win, Qt::RightButton, {}, QPoint(22, 34));
        // The right button is 2, and Control 2 plus Alt 4 make 6.
        QVERIFY(m_ereignisse.value(0).startsWith(QStringLiteral("down 5 2 6 ")));

        m_ereignisse.clear();
        // A simulated double click also brings ordinary presses and releases, so the test looks
        // for its line anywhere in the record.
        QTest::mouseDClick(h, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(m_ereignisse.contains(QStringLiteral("dbl 5")));

        m_ereignisse.clear();
        QTest::keyClick(h, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(h, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(h, Qt::Key_Return);
        // The modifier keys come as keys of their own.
        QCOMPARE(m_ereignisse, (QStringList{"key 5 16 1", "key 5 37 1", "key 5 17 2", "key 5 40 2", "key 5 13 0"}));
    }

    // The handle is hidden by its own MouseDown handler. Visible() must say so at once, yet the
    // moves and the release of that press must still arrive, which Qt does not do for a widget
    // that is really hidden.
    void keepsTheMouseWhenHiddenDuringThePress()
    {
        QWidget fenster;
        fenster.resize(200, 200);
        auto *h = new Anwahl(8, &fenster);
        h->move(10, 10);
        h->SetzeMousePointer(5);
        QCOMPARE(h->cursor().shape(), Qt::SizeAllCursor);
        verbinde(h);
        connect(h, &Anwahl::MouseDown, h, [h] { h->hide(); });
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QWindow *win = fenster.windowHandle();

        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(14, 14));
        QVERIFY(!h->Visible());
        // Hidden, it draws nothing: the window's background shows where it stood.
        const QImage bild = fenster.grab().toImage();
        // 14,14 lies inside the handle's place, which starts at 10,10; 100,100 is bare window.
        QCOMPARE(bild.pixel(14, 14), bild.pixel(100, 100));
        QTest::mouseMove(win, QPoint(80, 90));
        QTest::mouseMove(win, QPoint(120, 150));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(120, 150));
        // One press, two moves and one release. A mismatch ends the test here, so the indexes
        // below exist.
        QCOMPARE(m_ereignisse.size(), 4);
        // Positions still count from the handle at 10,10: 80,90 becomes 70,80.
        QVERIFY(m_ereignisse[1].startsWith(QStringLiteral("move 8 1 0 70,80")));
        QVERIFY(m_ereignisse[2].startsWith(QStringLiteral("move 8 1 0 110,140")));
        QVERIFY(m_ereignisse[3].startsWith(QStringLiteral("up 8 1 0 110,140")));
        // After the release it is hidden for good.
        QVERIFY(h->isHidden());
        // The hiding put off until the release must not outlast it: a later show() works as usual.
        h->show();
        QVERIFY(h->Visible());
    }

    void aDoubleClickThatRunsAModalWindowLeavesNoButtonHeld()
    {
        // The double click opens a dialog, and the button comes up while the dialog holds the
        // mouse: the handle never sees that release, and must not think it still pressed.
        QWidget fenster;
        fenster.resize(200, 200);
        auto *h = new Anwahl(8, &fenster);
        h->move(10, 10);
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        QWindow *win = fenster.windowHandle();
        connect(h, &Anwahl::DblClick, h, [&fenster, win] {
            QDialog dialog(&fenster);
            // The timer fires inside the event loop of exec(), so the release comes while the
            // dialog is modal. Without reject() exec() would not return.
            QTimer::singleShot(0, &dialog, [&dialog, win] {
                QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(14, 14));
                dialog.reject();
            });
            dialog.exec();
        });
        QTest::mouseDClick(win, Qt::LeftButton, {}, QPoint(14, 14));
        // With no press pending, hiding must take effect at once instead of waiting for a release.
        h->setVisible(false);
        QVERIFY(h->isHidden());
    }

    void standardPointersByNumber()
    {
        QCOMPARE(zeigerform(0), Qt::ArrowCursor);
        QCOMPARE(zeigerform(2), Qt::CrossCursor);
        QCOMPARE(zeigerform(6), Qt::SizeBDiagCursor);
        QCOMPARE(zeigerform(7), Qt::SizeVerCursor);
        QCOMPARE(zeigerform(8), Qt::SizeFDiagCursor);
        QCOMPARE(zeigerform(9), Qt::SizeHorCursor);
        QCOMPARE(zeigerform(99), Qt::PointingHandCursor);
        // Qt's code for A is already 65, but F4 and Delete have large Qt values and need
        // translating to 115 and 46.
        QCOMPARE(tastencode(Qt::Key_A), 65);
        QCOMPARE(tastencode(Qt::Key_F4), 115);
        QCOMPARE(tastencode(Qt::Key_Delete), 46);
    }

    void controlArrayLoadsHiddenItemsFromItsTemplate()
    {
        QWidget flaeche;
        Steuerelementfeld<QWidget> feld;
        int gemacht = 0;
        // The function is the array's only source of items; it gets the parent, and the counter
        // shows how often it is called.
        feld.Erzeuge(&flaeche, [&gemacht](QWidget *e) {
            ++gemacht;
            auto *w = new QWidget(e);
            w->setCursor(Qt::ArrowCursor);
            return w;
        });
        // Erzeuge makes item 0 at once, hidden, without a Load.
        QVERIFY(feld(0));
        QVERIFY(feld(0)->isHidden());
        QCOMPARE(feld.UBound(), 0);

        QWidget *drei = feld.Load(3);
        QVERIFY(drei);
        QCOMPARE(drei->parentWidget(), &flaeche);
        QVERIFY(drei->isHidden());
        QCOMPARE(feld.Load(3), drei); // already loaded
        // Loading 3 leaves a gap: 1 and 2 are not filled in, though UBound() is the highest loaded
        // index.
        QVERIFY(!feld.IstGeladen(2));
        QCOMPARE(feld.UBound(), 3);
        // One call for item 0 and one for item 3; the repeated Load(3) made nothing new.
        QCOMPARE(gemacht, 2);

        // A QPointer turns null when its object is deleted, so it can tell a pending deletion from
        // a finished one.
        QPointer<QWidget> weg(drei);
        feld.Unload(3);
        QVERIFY(!feld.IstGeladen(3));
        QCOMPARE(feld.UBound(), 0);
        QVERIFY(weg); // deleted later, not at once
        // No event loop runs here to carry out deferred deletions, so they are delivered by naming
        // their event type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!weg);
        feld.Unload(0); // the template stays
        QVERIFY(feld(0));
    }
};

MM_QTEST_REGISTER(tst_selection_handle, TstSelectionHandle)
#include "tst_selection_handle.moc"
