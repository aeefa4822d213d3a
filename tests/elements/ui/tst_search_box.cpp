// The search box: inactive it hands the mouse to its window, active it takes the search.

#include "common/qtest_registry.h"
#include "elements/search_box.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

class TstSearchBox : public QObject {
    Q_OBJECT

    QStringList m_ereignisse;

    // Builds a box with index 2 on an active window and logs its signals in m_ereignisse. The
    // window owns the box, so the box lives only as long as the caller's window. As it sits at
    // (10, 10), a window point less 10 each way is a box point.
    SuchMaschine *box(QWidget &fenster)
    {
        fenster.resize(300, 100);
        auto *s = new SuchMaschine(&fenster);
        s->SetzeIndex(2);
        s->setGeometry(10, 10, 200, 24);
        // Makes one logging slot per signal, writing "kind index button shift x,y"; the last
        // argument is left out of the log. The kind is kept as a bare pointer, which holds because
        // string literals are passed.
        auto maus = [this](const char *art) {
            return [this, art](int i, int b, int sh, qreal x, qreal y, QPointF) {
                m_ereignisse << QStringLiteral("%1 %2 %3 %4 %5,%6").arg(QLatin1String(art)).arg(i).arg(b).arg(sh).arg(x).arg(y);
            };
        };
        connect(s, &SuchMaschine::MouseDown, this, maus("down"));
        connect(s, &SuchMaschine::MouseMove, this, maus("move"));
        connect(s, &SuchMaschine::MouseUp, this, maus("up"));
        connect(s, &SuchMaschine::Click, this, [this](int i) { m_ereignisse << QStringLiteral("click %1").arg(i); });
        connect(s, &SuchMaschine::Suchen, this, [this](int i) { m_ereignisse << QStringLiteral("suchen %1").arg(i); });
        fenster.show();
        fenster.activateWindow();
        // Focus checks need an active window. QVERIFY cannot be used in a function that returns a
        // value, so a failure is only warned of here.
        if (!QTest::qWaitForWindowActive(&fenster))
            qWarning("window not active");
        return s;
    }

private Q_SLOTS:
    // One test object serves all the slots, so the log would otherwise carry over from one to the
    // next.
    void init() { m_ereignisse.clear(); }

    void inactiveItTakesNoInputAndHandsTheMouseOn()
    {
        QWidget fenster;
        SuchMaschine *s = box(fenster);
        QVERIFY(!s->aktiv());
        QWindow *win = fenster.windowHandle();
        // On the text box and on the button alike, the box itself reports the mouse.
        QTest::mousePress(win, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 20));
        QTest::mouseMove(win, QPoint(40, 22));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(40, 22));
        // The button's centre is in box coordinates; adding the box's left edge, 10, gives the
        // window point to click.
        const int aufKnopf = s->suchknopf()->geometry().center().x() + 10;
        QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(aufKnopf, 20));
        // Window point (30, 20) is box point (20, 10). Shift was held for the press alone, so only
        // "down" ends its numbers with 1. The 10 pixels moved in between do not keep the release
        // from counting as a click.
        QCOMPARE(m_ereignisse.mid(0, 4),
                 (QStringList{"down 2 1 1 20,10", "move 2 1 0 30,12", "up 2 1 0 30,12", "click 2"}));
        QCOMPARE(m_ereignisse.mid(4), (QStringList{QStringLiteral("down 2 1 0 %1,10").arg(aufKnopf - 10),
                                                   QStringLiteral("up 2 1 0 %1,10").arg(aufKnopf - 10),
                                                   QStringLiteral("click 2")}));
        // A right click is no click; typing reaches no text.
        m_ereignisse.clear();
        QTest::mouseClick(win, Qt::RightButton, {}, QPoint(30, 20));
        // Just "down" and "up", with no "click 2" after them.
        QCOMPARE(m_ereignisse.size(), 2);
        QVERIFY(!s->textfeld()->hasFocus());
        // The keys are sent straight to the text box, focus or not, so it must itself refuse them
        // while inactive.
        QTest::keyClicks(s->textfeld(), QStringLiteral("x"));
        QTest::keyClick(s->textfeld(), Qt::Key_Return);
        QCOMPARE(s->suchtext(), QString());
        QVERIFY(!m_ereignisse.contains(QStringLiteral("suchen 2")));
    }

    void activeItTakesTheSearchAndRaisesItsRequest()
    {
        QWidget fenster;
        SuchMaschine *s = box(fenster);
        s->setAktiv(true);
        QWindow *win = fenster.windowHandle();
        QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(s->textfeld()->hasFocus());
        QTest::keyClicks(s->textfeld(), QStringLiteral("Urlaub"));
        QCOMPARE(s->suchtext(), QStringLiteral("Urlaub"));
        QTest::keyClick(s->textfeld(), Qt::Key_Return);
        QTest::mouseClick(s->suchknopf(), Qt::LeftButton);
        // One request from Return and one from the button. The exact list also shows that an
        // active box reports no mouse events: the click into the text box left no entry.
        QCOMPARE(m_ereignisse, (QStringList{"suchen 2", "suchen 2"}));

        // Back to inactive: the text box lets go of the keyboard.
        s->setAktiv(false);
        QVERIFY(!s->textfeld()->hasFocus());
        QTest::mouseClick(s->suchknopf(), Qt::LeftButton);
        // This click goes to the button directly, not by way of the window, and adds neither a
        // request nor a mouse entry to the two already logged.
        QCOMPARE(m_ereignisse.size(), 2);
    }

    void takesTheSizeItIsGivenHoweverSmall()
    {
        QWidget fenster;
        SuchMaschine *s = box(fenster);
        s->setGeometry(5, 6, 30, 8);
        // Lets pending layout work run first, so that a box growing back to fit its contents would
        // be noticed.
        QCoreApplication::processEvents();
        QCOMPARE(s->geometry(), QRect(5, 6, 30, 8));
    }
};

MM_QTEST_REGISTER(tst_search_box, TstSearchBox)
#include "tst_search_box.moc"
