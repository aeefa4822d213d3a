// Covers: src/playmode/effect_control.cpp
// What all four effect controls do alike: the still picture, the timer, starting afresh, the
// frame band, clicks and the control without a picture.

#include "common/qtest_registry.h"
#include "effect_test_support.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace effecttest;

// Checks the behaviour that the effect controls have in common by running one set of tests over
// five kinds, rain and snow being two modes of one class. A data slot lists the kinds, make()
// builds a fresh control that is off, and the test switches it on, steps it and compares grabbed
// pictures with the source. Controls that are never shown have no running timer, so a frame
// depends only on how often tick() was called. Tests of clicks, of the missing picture and of the
// timer need a real window and wait until it is exposed. Kind has to be a metatype because the
// test table stores it in a QVariant.
Q_DECLARE_METATYPE(effecttest::Kind)

namespace {

// Stands in for the page window: records the calls of its two click operations.
class PageWindowRecorder : public QObject
{
    Q_OBJECT
public:
    // One string for each call in order of arrival, so a single list comparison checks the
    // operation, the index and the order together.
    QStringList calls;

public Q_SLOTS:
    void rainclick(const QString &Index) { calls << QStringLiteral("rainclick ") + Index; }
    void underwaterclick(const QString &Index) { calls << QStringLiteral("underwaterclick ") + Index; }
};

// A canvas that records the mouse presses reaching it.
class Canvas : public QWidget
{
public:
    int presses = 0;

protected:
    // Taking the press without calling ignore() ends it here. A child that ignores a press passes
    // it on to its parent, which is how a leak from a control would be counted.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Makes every effect speedy enough to change the picture at each step.
void fastest(EffectControl &c)
{
    // Only the lake needs a higher value than make() gives it. For the other kinds the cast yields
    // null and their settings stay as they are.
    if (auto *see = qobject_cast<EffektSee *>(&c))
        see->setSpeed(200);
}

} // namespace

class TstEffectControls : public QObject
{
    Q_OBJECT

private:
    // Kept outside the slots section because Qt Test runs private slots as tests. Each _data slot
    // calls it to supply the rows before its test runs.
    void allKinds()
    {
        QTest::addColumn<Kind>("kind");
        for (Kind k : {Kind::Lake, Kind::Rain, Kind::Snow, Kind::Underwater, Kind::Pano})
            QTest::newRow(name(k)) << k;
    }

private Q_SLOTS:
    void showsThePictureWhileOff_data() { allKinds(); }
    void showsThePictureWhileOff()
    {
        QFETCH(Kind, kind);
        // The picture has the control's size and the format shot() converts to, so whole images
        // can be compared without scaling or conversion differences.
        const QImage bild = muster();
        auto c = make(kind, bild);
        QCOMPARE(shot(*c), bild);
        // Steps do nothing while the animation is off.
        c->tick();
        c->tick();
        QCOMPARE(shot(*c), bild);
    }

    void stretchesItsPictureOverItsRectangle()
    {
        // Exactly half of 150 x 100, so each source pixel fills a 2 x 2 block: (10, 7) must appear
        // at (20, 14) and (21, 15), and (74, 49) reaches the last pixel, (149, 99).
        const QImage klein = muster(75, 50);
        auto c = make(Kind::Underwater, klein);
        const QImage s = shot(*c);
        QCOMPARE(s.size(), QSize(kW, kH));
        for (QPoint p : {QPoint(0, 0), QPoint(10, 7), QPoint(74, 49), QPoint(33, 21)}) {
            QCOMPARE(s.pixel(2 * p.x(), 2 * p.y()), klein.pixel(p));
            QCOMPARE(s.pixel(2 * p.x() + 1, 2 * p.y() + 1), klein.pixel(p));
        }
    }

    void framesStandStillOnceSwitchedOff_data() { allKinds(); }
    void framesStandStillOnceSwitchedOff()
    {
        QFETCH(Kind, kind);
        const QImage bild = muster();
        auto c = make(kind, bild);
        fastest(*c);
        c->setAnimationOn(true);
        QImage vorher = shot(*c);
        bool bewegt = false;
        for (int i = 0; i < 3; ++i) {
            c->tick();
            const QImage jetzt = shot(*c);
            bewegt = bewegt || jetzt != vorher;
            vorher = jetzt;
        }
        // Without this check the test would also pass for a control that never moves.
        QVERIFY(bewegt);
        c->setAnimationOn(false);
        const QImage a = shot(*c);
        c->tick();
        c->tick();
        QCOMPARE(shot(*c), a);
        // Switching off does not freeze the last moved frame, it brings the untouched picture
        // back.
        QCOMPARE(a, bild);
    }

    void offAndOnStartsAfreshWithTheValuesSetBefore_data() { allKinds(); }
    void offAndOnStartsAfreshWithTheValuesSetBefore()
    {
        QFETCH(Kind, kind);
        auto c = make(kind);
        fastest(*c);
        // Each picture is taken before its tick, so entry 0 is the start frame and entry i the
        // frame after i ticks.
        auto lauf = [&] {
            QList<QImage> bilder;
            c->setAnimationOn(true);
            for (int i = 0; i < 8; ++i) {
                bilder << shot(*c);
                c->tick();
            }
            c->setAnimationOn(false);
            return bilder;
        };
        const QList<QImage> erster = lauf();
        QVERIFY(erster.first() != erster.last());
        // The second run must match picture for picture, so rain and snow too have to begin with
        // the same particles at every start.
        QCOMPARE(lauf(), erster);
        // Switching on while on changes nothing: the animation goes on.
        c->setAnimationOn(true);
        c->tick();
        c->tick();
        c->setAnimationOn(true);
        // Entry 2 is the frame after two ticks. Had the second switching on started afresh, the
        // start frame, entry 0, would show instead.
        QCOMPARE(shot(*c), erster.at(2));
    }

    void aValueSetWhileOffIsUsedAtTheNextStart()
    {
        const QImage bild = muster();
        auto c = make(Kind::Pano, bild);
        auto *pano = static_cast<EffektPanoLauf *>(c.get());
        pano->setAnimationOn(true);
        pano->tick();
        pano->setAnimationOn(false);
        pano->setStartSpeed(33);
        pano->setAnimationOn(true);
        pano->tick();
        const QImage s = shot(*pano);
        QCOMPARE(s.pixel(0, 5), bild.pixel(33, 5));
        // Column 140 wraps round: (140 + 33) % 150 = 23. Had the 10 columns of the first run been
        // kept, the offset would be 43 instead of 33.
        QCOMPARE(s.pixel(140, 5), bild.pixel((140 + 33) % kW, 5));
    }

    void frameBandNeverChanges_data() { allKinds(); }
    void frameBandNeverChanges()
    {
        QFETCH(Kind, kind);
        const QImage bild = muster();
        auto c = make(kind, bild);
        fastest(*c);
        c->setAnimationOn(true);
        bool innenBewegt = false;
        // A band made wider while the animation runs is kept as well.
        for (int band : {10, 22}) {
            // On the second pass the animation is already under way, and pixels 10 to 21 in from
            // each edge may have moved. The first shot comes before any tick, so they must show
            // the picture again at once.
            c->setFrameWidth(band);
            const QRect innen(band, band, kW - 2 * band, kH - 2 * band);
            for (int i = 0; i < 30; ++i) {
                const QImage s = shot(*c);
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        if (!innen.contains(x, y) && s.pixel(x, y) != bild.pixel(x, y))
                            QFAIL(qPrintable(QStringLiteral("band %1: pixel %2,%3 changed at step %4")
                                                 .arg(band).arg(x).arg(y).arg(i)));
                // Collected over both bands, so that a control standing still everywhere cannot
                // pass.
                innenBewegt = innenBewegt || !sameIn(s, bild, innen);
                c->tick();
            }
        }
        QVERIFY(innenBewegt);
    }

    void aBandCoveringAllKeepsThePictureStill_data() { allKinds(); }
    void aBandCoveringAllKeepsThePictureStill()
    {
        QFETCH(Kind, kind);
        const QImage bild = muster();
        auto c = make(kind, bild);
        fastest(*c);
        // Twice 50 uses up the whole height of 100, so the inner rectangle is 50 wide and 0 high
        // and no pixel is left to move.
        c->setFrameWidth(50);
        c->setAnimationOn(true);
        for (int i = 0; i < 5; ++i) {
            c->tick();
            QCOMPARE(shot(*c), bild);
        }
    }

    void panoramaReportsItsFrameWidth()
    {
        EffektPanoLauf pano;
        QCOMPARE(pano.FrameWidth(), 0);
        pano.setFrameWidth(15);
        QCOMPARE(pano.FrameWidth(), 15);
        QCOMPARE(pano.property("FrameWidth").toInt(), 15);
        // setProperty() returns false for a name the class does not declare, so this also proves
        // that FrameWidth is a real property and not one added at run time.
        QVERIFY(pano.setProperty("FrameWidth", 7));
        QCOMPARE(pano.FrameWidth(), 7);
        // A negative width is held at 0.
        pano.setFrameWidth(-4);
        QCOMPARE(pano.FrameWidth(), 0);
    }

    void clicksReachThePageWindowWithTheElementIndex()
    {
        QWidget seite;
        seite.resize(400, 300);
        PageWindowRecorder fenster;
        // Both controls belong to seite, which deletes them.
        auto *regen = new EffektRegen(&seite);
        auto *wasser = new EffektUnterwasser(&seite);
        regen->setGeometry(0, 0, 150, 100);
        wasser->setGeometry(200, 0, 150, 100);
        for (EffectControl *c : {static_cast<EffectControl *>(regen), static_cast<EffectControl *>(wasser)}) {
            c->setPicture(muster());
            c->setAnimationOn(true);
        }
        regen->setElementIndex(QStringLiteral("12"));
        wasser->setElementIndex(QStringLiteral("7"));
        connect(regen, &EffektRegen::rainclick, &fenster, &PageWindowRecorder::rainclick);
        connect(wasser, &EffektUnterwasser::underwaterclick, &fenster, &PageWindowRecorder::underwaterclick);
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));

        QTest::mouseClick(regen, Qt::LeftButton, {}, QPoint(40, 30));
        QTest::mouseClick(wasser, Qt::LeftButton, {}, QPoint(5, 90));
        QCOMPARE(fenster.calls, QStringList({QStringLiteral("rainclick 12"), QStringLiteral("underwaterclick 7")}));
        // Only a click of the left button counts.
        QTest::mouseClick(regen, Qt::RightButton, {}, QPoint(40, 30));
        QCOMPARE(fenster.calls.size(), 2);
    }

    void lakeAndPanoramaReportNoClick()
    {
        Canvas seite;
        seite.resize(400, 300);
        auto *see = new EffektSee(&seite);
        auto *pano = new EffektPanoLauf(&seite);
        see->setGeometry(0, 0, 150, 100);
        pano->setGeometry(200, 0, 150, 100);
        for (EffectControl *c : {static_cast<EffectControl *>(see), static_cast<EffectControl *>(pano)}) {
            c->setPicture(muster());
            c->setElementIndex(QStringLiteral("3"));
            // The lookup needs the normalised signature, QString instead of const QString &, and
            // also searches the base classes, so the shared base may not declare these signals
            // either.
            QCOMPARE(c->metaObject()->indexOfSignal("rainclick(QString)"), -1);
            QCOMPARE(c->metaObject()->indexOfSignal("underwaterclick(QString)"), -1);
        }
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        QTest::mouseClick(see, Qt::LeftButton, {}, QPoint(40, 30));
        QTest::mouseClick(pano, Qt::LeftButton, {}, QPoint(40, 30));
        // The point lies below both controls and in the gap between them, so the canvas itself
        // gets this press. If the controls let theirs through, the count would be 3.
        QTest::mouseClick(&seite, Qt::LeftButton, {}, QPoint(170, 200));
        // Only the press on the canvas itself arrives there.
        QCOMPARE(seite.presses, 1);
    }

    void withoutAPicturePaintsNothing_data() { allKinds(); }
    void withoutAPicturePaintsNothing()
    {
        QFETCH(Kind, kind);
        QWidget seite;
        seite.resize(200, 150);
        // The page fills itself with plain red, so anything the control paints over it shows up as
        // another colour.
        seite.setAutoFillBackground(true);
        QPalette pal = seite.palette();
        pal.setColor(QPalette::Window, Qt::red);
        seite.setPalette(pal);
        auto c = make(kind, QImage());
        c->setParent(&seite);
        c->move(20, 20);
        c->setFrameWidth(5);
        c->setAnimationOn(true);
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        // Being on and visible is not enough, the timer also needs a picture.
        QVERIFY(!c->isTimerRunning());
        c->tick();
        QVERIFY(c->frame().isNull());
        const QImage s = shot(seite);
        for (int y = 0; y < s.height(); y += 3)
            for (int x = 0; x < s.width(); x += 3)
                QCOMPARE(s.pixel(x, y), qRgb(255, 0, 0));

        // A picture taken away again leaves nothing either.
        c->setPicture(muster());
        QVERIFY(!c->frame().isNull());
        c->setPicture(QImage());
        QVERIFY(c->frame().isNull());
        // The control sits at (20, 20), so this is its own point (40, 40), where the picture would
        // otherwise show.
        QCOMPARE(shot(seite).pixel(60, 60), qRgb(255, 0, 0));
        // Deletes the control while its parent still exists, which takes it off the parent's child
        // list and prevents a second deletion. When a failed check returns early the order is the
        // same, because c is declared after seite.
        c.reset();
    }

    void aPictureBeyondTheSizeLimitIsRefused()
    {
        // 10001 x 10000 pixels is over the picture library's limit (one bit a pixel here).
        QImage riesig(10001, 10000, QImage::Format_Mono);
        // A failed allocation would give a null picture, and the refusal below would then prove
        // nothing. One bit a pixel keeps the 100,010,000 pixels to about 12.5 MB.
        QVERIFY(!riesig.isNull());
        riesig.fill(1);
        auto c = make(Kind::Lake, riesig);
        QVERIFY(c->Picture().isNull());
        c->setAnimationOn(true);
        c->tick();
        QVERIFY(c->frame().isNull());
        // A picture within the limit is taken again.
        c->setPicture(muster());
        QCOMPARE(c->Picture().size(), QSize(kW, kH));
    }

    void timerRunsOnlyWhileVisibleAndOn()
    {
        QWidget seite;
        seite.resize(300, 200);
        auto *pano = new EffektPanoLauf(&seite);
        pano->setGeometry(0, 0, kW, kH);
        pano->setPicture(muster());
        pano->setSpeedDelay(20);
        QVERIFY(!pano->isTimerRunning());
        pano->setAnimationOn(true);
        QVERIFY(!pano->isTimerRunning()); // not shown yet
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        QVERIFY(pano->isTimerRunning());
        QCOMPARE(pano->tickInterval(), 20);
        seite.hide();
        QVERIFY(!pano->isTimerRunning());
        seite.show();
        // No waiting is needed here, since show() and hide() deliver their events to the children
        // before they return.
        QVERIFY(pano->isTimerRunning());
        // Hiding the control alone, inside a visible window, must stop the timer just as hiding
        // the window does.
        pano->hide();
        QVERIFY(!pano->isTimerRunning());
        pano->show();
        QVERIFY(pano->isTimerRunning());
        pano->setAnimationOn(false);
        QVERIFY(!pano->isTimerRunning());
    }

    void theTimerMovesTheAnimationByItself()
    {
        QWidget seite;
        seite.resize(300, 200);
        auto *pano = new EffektPanoLauf(&seite);
        pano->setGeometry(0, 0, kW, kH);
        pano->setPicture(muster());
        pano->setSpeedDelay(5);
        pano->setStartSpeed(3);
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        const QImage still = pano->frame();
        pano->setAnimationOn(true);
        // Nobody calls tick() here: the macro runs the event loop and repeats the check until it
        // holds or time runs out. At 3 columns a step the still picture returns only after 150 / 3
        // = 50 steps, so a repeated check will meet a moved frame.
        QTRY_VERIFY(pano->frame() != still);
    }
};

MM_QTEST_REGISTER(tst_effect_controls, TstEffectControls)
#include "tst_effect_controls.moc"
