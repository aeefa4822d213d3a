// The lake's frames, pixel for pixel: at every whole step of the wave the control shows what the
// reflection through cDIBSection::effectWaves gives (the way the lake was drawn before its rows
// were kept ready, kept here as the reference), and between the steps it shows frames of its own
// at the initial speed, about 30 a second.

#include "common/qtest_registry.h"
#include "effect_test_support.h"

#include "picture/dib_section.h"

#include <QSet>
#include <QTest>

#include <cstring>

using namespace effecttest;

namespace {

// The lake's frame at phase step `phase` (0 to 11) through a buffer of the picture library: the
// band and the upper half as given, the lower half the mirrored rows with effectWaves applied.
QImage referenceFrame(const QImage &picture, int band, int phase)
{
    QImage frame = picture.convertToFormat(QImage::Format_RGB32);
    const QRect inner = frame.rect().adjusted(band, band, -band, -band);
    const int up = inner.height() - inner.height() / 2;
    const int down = inner.height() / 2;
    cDIBSection mirrored, water;
    if (!mirrored.Create(inner.width(), down) || !water.Create(inner.width(), down))
        return {};
    mirrored.LoadPictureBlt(frame, inner.left(), inner.top() + up - down, inner.width(), down);
    std::memcpy(water.DIBSectionBitsPtr(), mirrored.DIBSectionBitsPtr(), mirrored.byteCount());
    PictureProgress progress;
    water.effectWaves(phase, 0, progress);
    const int top = inner.top() + up;
    for (int y = 0; y < water.Height(); ++y) {
        const uchar *s = water.pixel(0, y);
        QRgb *d = reinterpret_cast<QRgb *>(frame.scanLine(top + y)) + inner.left();
        for (int x = 0; x < water.Width(); ++x, s += 3)
            d[x] = qRgb(s[2], s[1], s[0]);
    }
    return frame;
}

// A photograph-like picture: gradients with noise, every row different.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 r = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            r = r * 1664525u + 1013904223u;
            img.setPixel(x, y, qRgb((x / 7 + int(r >> 29)) & 255, (y / 5) & 255, ((x + y) / 11 + int(r >> 28)) & 255));
        }
    return img;
}

std::unique_ptr<EffektSee> lake(const QImage &picture, int band, qint32 speed)
{
    auto see = std::make_unique<EffektSee>();
    see->setSpeed(speed);
    see->resize(picture.size());
    see->setPicture(picture);
    see->setFrameWidth(band);
    see->setAnimationOn(true);
    return see;
}

} // namespace

class TstEffectLake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeStepsAreTheReflectionsOfBefore_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("band");
        QTest::newRow("150 x 100") << QSize(150, 100) << 0;
        QTest::newRow("odd sizes, band 7") << QSize(151, 101) << 7;
        QTest::newRow("one water row") << QSize(40, 3) << 0;
        QTest::newRow("1600 x 1200, band 15") << QSize(1600, 1200) << 15;
    }
    void wholeStepsAreTheReflectionsOfBefore()
    {
        QFETCH(QSize, size);
        QFETCH(int, band);
        const QImage bild = photo(size.width(), size.height());
        // A whole step of the wave at every tick: the twelve steps of a period, then the first again.
        auto see = lake(bild, band, 200 * EffektSee::kTickMs);
        QCOMPARE(see->tickInterval(), 1);
        for (int step = 0; step <= 12; ++step) {
            if (step > 0)
                see->tick();
            const QImage soll = referenceFrame(bild, band, step % 12);
            QVERIFY(!soll.isNull());
            QVERIFY2(see->frame() == soll, qPrintable(QStringLiteral("step %1").arg(step)));
        }
    }

    void theInitialSpeedShowsThirtyFramesASecondAndEveryWholeStep()
    {
        const QImage bild = photo(400, 300);
        auto see = lake(bild, 10, 40);
        // The timer's ticks in one period of the wave (12 steps at 5 a second).
        const int ticks = 2400 / see->tickInterval();
        QVERIFY2(1000 / see->tickInterval() >= 29, qPrintable(QString::number(see->tickInterval())));
        QImage vorher = see->frame();
        QSet<QByteArray> gesehen{QByteArray(reinterpret_cast<const char *>(vorher.constBits()), vorher.sizeInBytes())};
        int neu = 0;
        for (int i = 0; i < ticks; ++i) {
            see->tick();
            const QImage f = see->frame();
            neu += f != vorher;
            vorher = f;
            gesehen.insert(QByteArray(reinterpret_cast<const char *>(f.constBits()), f.sizeInBytes()));
        }
        // Nearly every tick draws a new frame ...
        QVERIFY2(neu >= ticks - 2, qPrintable(QStringLiteral("%1 of %2").arg(neu).arg(ticks)));
        // ... and the period passes through each of the whole steps.
        for (int step = 0; step < 12; ++step) {
            const QImage soll = referenceFrame(bild, 10, step);
            QVERIFY2(gesehen.contains(QByteArray(reinterpret_cast<const char *>(soll.constBits()), soll.sizeInBytes())),
                     qPrintable(QStringLiteral("step %1").arg(step)));
        }
    }
};

MM_QTEST_REGISTER(tst_effect_lake, TstEffectLake)
#include "tst_effect_lake.moc"
