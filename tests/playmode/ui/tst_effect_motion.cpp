// Covers: src/playmode/effect_lake.cpp, src/playmode/effect_panorama_run.cpp,
//   src/playmode/effect_rain.cpp, src/playmode/effect_underwater.cpp
// How each effect control moves its picture, and that a higher speed value moves it more in the
// same time. Time is simulated: a control's step is called as often as its timer would call it
// in that many milliseconds.

#include "common/qtest_registry.h"
#include "effect_test_support.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace effecttest;

namespace {

// How many steps the control's timer takes in ms milliseconds.
int stepsIn(const EffectControl &c, int ms)
{
    return ms / c.tickInterval();
}

// The sideways shift s of each row of frame against the same row of picture (frame pixel x is
// picture pixel x - s, the edge pixel beyond the edge); nullopt when a row is no such shift
// within limit.
std::optional<QList<int>> rowShifts(const QImage &frame, const QImage &picture, int limit)
{
    QList<int> shifts;
    for (int y = 0; y < frame.height(); ++y) {
        std::optional<int> found;
        for (int s = -limit; s <= limit && !found; ++s) {
            bool ok = true;
            for (int x = 0; x < frame.width() && ok; ++x)
                ok = frame.pixel(x, y) == picture.pixel(std::clamp(x - s, 0, picture.width() - 1), y);
            if (ok)
                found = s;
        }
        if (!found)
            return std::nullopt;
        shifts << *found;
    }
    return shifts;
}

// The shift s (0 to width - 1) by which b is a scrolled to the left and wrapped round
// (b pixel x is a pixel (x + s) mod width); -1 when it is none.
int scrollBetween(const QImage &a, const QImage &b)
{
    const int w = a.width();
    for (int s = 0; s < w; ++s) {
        bool ok = true;
        for (int y = 0; y < a.height() && ok; y += 7)
            for (int x = 0; x < w && ok; ++x)
                ok = b.pixel(x, y) == a.pixel((x + s) % w, y);
        if (ok)
            return s;
    }
    return -1;
}

// The lowest row holding a lit pixel over a black picture; -1 when there is none.
int lowestLitRow(const QImage &frame)
{
    for (int y = frame.height() - 1; y >= 0; --y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixel(x, y) != qRgb(0, 0, 0))
                return y;
    return -1;
}

QImage black()
{
    QImage img(kW, kH, QImage::Format_RGB32);
    img.fill(Qt::black);
    return img;
}

} // namespace

class TstEffectMotion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- lake --------------------------------------------------------------------------------

    void lakeKeepsTheUpperHalfAndMovesTheReflection()
    {
        const QImage bild = muster();
        auto c = make(Kind::Lake, bild);
        static_cast<EffektSee *>(c.get())->setSpeed(200);
        c->setAnimationOn(true);
        const QRect oben(0, 0, kW, kH / 2);
        QImage vorher = shot(*c);
        for (int i = 0; i < 6; ++i) {
            c->tick();
            const QImage s = shot(*c);
            QVERIFY(sameIn(s, bild, oben));
            // The lower half moves from step to step ...
            QVERIFY(!sameIn(s, vorher, QRect(0, kH / 2, kW, kH / 2)));
            // ... and every row of it is a row of the upper half, the row at the waterline
            // one close above it: a reflection.
            for (int y = kH / 2; y < kH; ++y) {
                const int quelle = qGreen(s.pixel(0, y));
                QVERIFY2(quelle < kH / 2, qPrintable(QString::number(y)));
                for (int x = 0; x < kW; ++x)
                    QCOMPARE(s.pixel(x, y), bild.pixel(x, quelle));
            }
            QVERIFY(qGreen(s.pixel(0, kH / 2)) >= kH / 2 - 4);
            vorher = s;
        }
    }

    void lakeMovesFasterWithAHigherSpeed()
    {
        // Changes of the water in ten seconds.
        QList<int> bewegung;
        for (int speed : {1, 40, 100, 200}) {
            auto c = make(Kind::Lake);
            static_cast<EffektSee *>(c.get())->setSpeed(speed);
            c->setAnimationOn(true);
            QImage vorher = shot(*c);
            int wechsel = 0;
            for (int i = stepsIn(*c, 10'000); i > 0; --i) {
                c->tick();
                const QImage s = shot(*c);
                wechsel += s != vorher;
                vorher = s;
            }
            bewegung << wechsel;
        }
        QVERIFY2(bewegung[0] >= 1, qPrintable(QString::number(bewegung[0])));
        for (int i = 1; i < bewegung.size(); ++i)
            QVERIFY2(bewegung[i] > bewegung[i - 1], qPrintable(QString::number(bewegung[i])));
    }

    // ---- rain and snow -------------------------------------------------------------------------

    void rainAndSnowFallOverAnUnchangedPicture_data()
    {
        QTest::addColumn<bool>("snow");
        QTest::newRow("rain") << false;
        QTest::newRow("snow") << true;
    }
    void rainAndSnowFallOverAnUnchangedPicture()
    {
        QFETCH(bool, snow);
        const QImage bild = muster();
        auto c = make(snow ? Kind::Snow : Kind::Rain, bild);
        const int anzahl = static_cast<EffektRegen *>(c.get())->Anzahl();
        c->setAnimationOn(true);
        QImage vorher = shot(*c);
        for (int i = 0; i < 5; ++i) {
            c->tick();
            const QImage s = shot(*c);
            QVERIFY(s != vorher);
            int geaendert = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const QRgb p = s.pixel(x, y);
                    const QRgb b = bild.pixel(x, y);
                    if (p == b)
                        continue;
                    ++geaendert;
                    // A drop lightens the picture, a flake is white.
                    if (snow)
                        QCOMPARE(p, qRgb(255, 255, 255));
                    else
                        QVERIFY(qRed(p) > qRed(b) && qGreen(p) > qGreen(b) && qBlue(p) > qBlue(b));
                }
            QVERIFY(geaendert > 0);
            // No more pixels than the particles can cover: the picture itself stays.
            QVERIFY(geaendert <= anzahl * (snow ? 5 : 27));
            vorher = s;
        }
    }

    void rainAndSnowFallFasterWithAHigherSpeed_data()
    {
        QTest::addColumn<bool>("snow");
        QTest::newRow("rain") << false;
        QTest::newRow("snow") << true;
    }
    void rainAndSnowFallFasterWithAHigherSpeed()
    {
        QFETCH(bool, snow);
        // One particle over a black picture; its fall in two seconds, counted in rows.
        QList<int> bewegung;
        for (int speed : {1, 10, 50, 100}) {
            auto c = make(snow ? Kind::Snow : Kind::Rain, black());
            auto *regen = static_cast<EffektRegen *>(c.get());
            regen->setAnzahl(1);
            regen->setSpeed(speed);
            c->setAnimationOn(true);
            int vorher = lowestLitRow(shot(*c));
            QVERIFY(vorher >= 0);
            int gefallen = 0;
            for (int i = stepsIn(*c, 2000); i > 0; --i) {
                c->tick();
                const int jetzt = lowestLitRow(shot(*c));
                if (jetzt > vorher && vorher >= 0)
                    gefallen += jetzt - vorher; // a step back to the top counts nothing
                vorher = jetzt;
            }
            bewegung << gefallen;
        }
        QVERIFY2(bewegung[0] >= 1, qPrintable(QString::number(bewegung[0])));
        for (int i = 1; i < bewegung.size(); ++i)
            QVERIFY2(bewegung[i] > bewegung[i - 1], qPrintable(QString::number(bewegung[i])));
    }

    void particlesLeavingTheBottomComeBackAtTheTop()
    {
        auto c = make(Kind::Snow, black());
        auto *regen = static_cast<EffektRegen *>(c.get());
        regen->setAnzahl(1);
        regen->setSpeed(100);
        c->setAnimationOn(true);
        bool obenGesehen = false;
        int vorher = lowestLitRow(shot(*c));
        for (int i = 0; i < 100; ++i) {
            c->tick();
            const int jetzt = lowestLitRow(shot(*c));
            QVERIFY(jetzt >= 0); // leaving at the bottom and coming in at the top are one step
            obenGesehen = obenGesehen || (jetzt >= 0 && jetzt < vorher);
            vorher = jetzt;
        }
        QVERIFY(obenGesehen);
    }

    void theParticleCountHasACeiling()
    {
        // Far more than the area can hold still gives a picture, at most every pixel white.
        auto c = make(Kind::Snow, black());
        static_cast<EffektRegen *>(c.get())->setAnzahl(2'000'000'000);
        c->setAnimationOn(true);
        c->tick();
        const QImage s = shot(*c);
        int weiss = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                weiss += s.pixel(x, y) == qRgb(255, 255, 255);
        QVERIFY(weiss > kW * kH / 10);
    }

    // ---- underwater ----------------------------------------------------------------------------

    void underwaterShiftsRowsByAtMostTheWaveHeight_data()
    {
        QTest::addColumn<int>("high");
        QTest::newRow("10") << 10;
        QTest::newRow("3") << 3;
        QTest::newRow("40") << 40;
    }
    void underwaterShiftsRowsByAtMostTheWaveHeight()
    {
        QFETCH(int, high);
        const QImage bild = muster();
        auto c = make(Kind::Underwater, bild);
        static_cast<EffektUnterwasser *>(c.get())->setWavehigh(high);
        c->setAnimationOn(true);
        QList<int> vorher;
        for (int i = 0; i < 6; ++i) {
            const QImage s = shot(*c);
            const auto shifts = rowShifts(s, bild, high);
            QVERIFY2(shifts, "a row is not the picture's row shifted by at most the wave height");
            QVERIFY(std::any_of(shifts->begin(), shifts->end(), [&](int v) { return std::abs(v) == high; }));
            QVERIFY(*shifts != vorher);
            vorher = *shifts;
            c->tick();
        }
    }

    void underwaterMovesFasterWithAShorterDelay()
    {
        // Changes of the picture in one second.
        QList<int> bewegung;
        for (int delay : {100, 50, 25, 10, 1}) {
            auto c = make(Kind::Underwater);
            static_cast<EffektUnterwasser *>(c.get())->setSpeedDelay(delay);
            QCOMPARE(c->tickInterval(), delay);
            c->setAnimationOn(true);
            QImage vorher = shot(*c);
            int wechsel = 0;
            for (int i = stepsIn(*c, 1000); i > 0; --i) {
                c->tick();
                const QImage s = shot(*c);
                wechsel += s != vorher;
                vorher = s;
            }
            bewegung << wechsel;
        }
        for (int i = 1; i < bewegung.size(); ++i)
            QVERIFY2(bewegung[i] > bewegung[i - 1], qPrintable(QString::number(bewegung[i])));
    }

    void underwaterComesRoundAfterItsFrames()
    {
        auto c = make(Kind::Underwater);
        static_cast<EffektUnterwasser *>(c.get())->setSpeedFrames(7);
        c->setAnimationOn(true);
        const QImage start = shot(*c);
        for (int i = 1; i <= 7; ++i) {
            c->tick();
            QCOMPARE(shot(*c) == start, i == 7);
        }
    }

    // ---- panorama ------------------------------------------------------------------------------

    void panoramaScrollsByStartSpeedAndWrapsRound()
    {
        const QImage bild = muster();
        auto c = make(Kind::Pano, bild);
        static_cast<EffektPanoLauf *>(c.get())->setStartSpeed(60);
        c->setAnimationOn(true);
        for (int schritt = 1; schritt <= 4; ++schritt) {
            c->tick();
            const QImage s = shot(*c);
            const int versatz = 60 * schritt % kW;
            for (int y = 0; y < kH; y += 9)
                for (int x = 0; x < kW; ++x)
                    QCOMPARE(s.pixel(x, y), bild.pixel((x + versatz) % kW, y));
        }
    }

    void panoramaStripWiderThanTheControlScrollsThroughItsFrame()
    {
        // A framed strip as play mode lays it out: the element's 150 columns with a frame band of
        // 10, then the rest of the strip from column 150 on.
        const int f = 10;
        QImage bild(kW + 80, kH, QImage::Format_RGB32);
        bild.fill(qRgb(200, 0, 200));
        auto streifen = [](int i) { return qRgb(i % 256, i / 256 * 40, 90); };
        for (int y = f; y < kH - f; ++y) {
            for (int i = 0; i < kW - 2 * f; ++i)
                bild.setPixel(f + i, y, streifen(i));
            for (int i = kW - 2 * f; i < kW - 2 * f + 80; ++i)
                bild.setPixel(kW + i - (kW - 2 * f), y, streifen(i));
        }
        const int breite = kW - 2 * f + 80; // 210 strip columns
        auto c = make(Kind::Pano, bild);
        c->setFrameWidth(f);
        static_cast<EffektPanoLauf *>(c.get())->setStartSpeed(25);
        c->setAnimationOn(true);
        for (int schritt = 0; schritt < 12; ++schritt) {
            const QImage s = shot(*c);
            QCOMPARE(s.size(), QSize(kW, kH));
            for (int x = 0; x < kW - 2 * f; ++x)
                QCOMPARE(s.pixel(f + x, kH / 2), streifen((x + 25 * schritt) % breite));
            QCOMPARE(s.pixel(kW - 1, kH / 2), qRgb(200, 0, 200));
            c->tick();
        }
    }

    void panoramaOfAnotherHeightIsFittedToTheControl()
    {
        const QImage bild = muster(120, 50);
        auto c = make(Kind::Pano, bild);
        const QImage s = shot(*c);
        // 240 x 100 once fitted: the first 150 columns show, nothing is black.
        QCOMPARE(s.size(), QSize(kW, kH));
        QVERIFY(qAbs(qRed(s.pixel(100, 50)) - 50) <= 1);
        // A picture narrower than the control repeats across it.
        auto schmal = make(Kind::Pano, muster(60, kH));
        const QImage t = shot(*schmal);
        QCOMPARE(t.pixel(70, 5), muster(60, kH).pixel(10, 5));
    }

    void panoramaMovesFasterWithAHigherStartSpeed()
    {
        // Pixels scrolled in half a second.
        QList<int> bewegung;
        for (int speed : {1, 10, 50, 100}) {
            auto c = make(Kind::Pano);
            static_cast<EffektPanoLauf *>(c.get())->setStartSpeed(speed);
            c->setAnimationOn(true);
            QImage vorher = shot(*c);
            int weg = 0;
            for (int i = stepsIn(*c, 500); i > 0; --i) {
                c->tick();
                const QImage s = shot(*c);
                const int v = scrollBetween(vorher, s);
                QVERIFY(v >= 0);
                weg += v;
                vorher = s;
            }
            bewegung << weg;
        }
        QCOMPARE(bewegung.first(), 50);
        for (int i = 1; i < bewegung.size(); ++i)
            QVERIFY2(bewegung[i] > bewegung[i - 1], qPrintable(QString::number(bewegung[i])));
    }
};

MM_QTEST_REGISTER(tst_effect_motion, TstEffectMotion)
#include "tst_effect_motion.moc"
