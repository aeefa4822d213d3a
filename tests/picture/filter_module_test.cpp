// Covers: src/picture/picture_parallel.cpp
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "picture/dib_section.h"
#include "picture/filter_module.h"
#include "picture/picture_parallel.h"
#include "picture/picture_random.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using dibtest::greyImage;
using dibtest::noisyImage;

namespace {

// Reading one channel is enough for the grey pictures in these tests, whose three channels are
// equal.
int blueAt(const QImage &img, int x, int y)
{
    return qBlue(img.pixel(x, y));
}

// The picture comes in by value, so the caller's copy stays as the reference to compare with. A
// new random source with seed 3 is made for each call, so two runs of the same filter draw the
// same numbers.
QImage run(int nr, QImage img, int param = 0)
{
    PictureProgress p;
    PictureRandom r(3);
    ApplyFilter(nr, img, param, p, r);
    return img;
}

QImage spot5x5()
{
    return greyImage({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 255, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
}

} // namespace

// The filter works in place: each interior pixel becomes the truncated mean of its eight
// neighbours, without itself, and those above and to the left already hold new values. So (1,1) is
// 255 / 8 = 31, then (2,1) is (31 + 255) / 8 = 35, and the centre is (31 + 35 + 36 + 40) / 8 = 17.
// That order explains the lopsided result.
TEST(FilterModule, BlurOfOneWhitePixel)
{
    EXPECT_SAME_PICTURE(run(3, spot5x5()), greyImage({{0, 0, 0, 0, 0},
                                                      {0, 31, 35, 36, 0},
                                                      {0, 40, 17, 11, 0},
                                                      {0, 7, 9, 4, 0},
                                                      {0, 0, 0, 0, 0}}));
}

// Also in place, but with the mean of the pixel and its four direct neighbours. (2,1) is 255 / 5 =
// 51, and the centre is (51 + 51 + 255) / 5 = 71.
TEST(FilterModule, SoftenOfOneWhitePixel)
{
    // The parameter has no effect.
    EXPECT_SAME_PICTURE(run(5, spot5x5(), 77), greyImage({{0, 0, 0, 0, 0},
                                                          {0, 0, 51, 10, 0},
                                                          {0, 51, 71, 16, 0},
                                                          {0, 10, 16, 6, 0},
                                                          {0, 0, 0, 0, 0}}));
}

// The factor is 1 + Param / 100, and halves go to the even neighbour: at 50, value 3 gives 4.5 and
// so 4, while 5 gives 7.5 and so 8. Results are then held to 0 to 255, which is why 171 ends at
// 255 and a factor of -9 ends at 0.
TEST(FilterModule, BrightnessTable)
{
    struct Case {
        int param;
        std::vector<std::pair<int, int>> map;
    } cases[] = {
        {50, {{1, 2}, {3, 4}, {5, 8}, {7, 10}, {171, 255}}},
        {-50, {{1, 0}, {3, 2}, {5, 2}, {255, 128}}},
        {10, {{5, 6}, {15, 17}}}, // f in single precision lies just above 1.1
        {0, {{0, 0}, {77, 77}, {255, 255}}},
        {-100, {{255, 0}}},
        {-1000, {{200, 0}}},
        {100, {{100, 200}, {128, 255}}},
    };
    for (const Case &c : cases)
        for (const auto &[in, out] : c.map)
            EXPECT_EQ(blueAt(run(14, greyImage({{in}}), c.param), 0, 0), out) << "Param " << c.param << " value " << in;
}

TEST(FilterModule, SmallPicturesAndProgress)
{
    // With a side of only 2 pixels there is no interior, so the picture must stay as it is while
    // the progress still ends at 100.
    for (int nr : {3, 5}) {
        for (const QImage &img : {noisyImage(7, 2), noisyImage(2, 7)}) {
            QImage copy = img;
            PictureProgress p;
            // A start value of -1 makes sure that the 100 read below comes from this call.
            p.setWithoutStep(-1);
            ApplyFilter(nr, copy, 0, p);
            EXPECT_SAME_PICTURE(copy, img);
            EXPECT_EQ(p.value(), 100);
        }
    }
    QImage one = greyImage({{100}});
    std::vector<int> seen;
    PictureProgress p;
    p.step = [&seen](int v) { seen.push_back(v); };
    ApplyFilter(14, one, 50, p);
    EXPECT_EQ(blueAt(one, 0, 0), 150);
    EXPECT_EQ(seen.back(), 100);

    // Interior filters report 2 * 100 \ H first; brightness 100 \ H.
    QImage tall = noisyImage(5, 8);
    seen.clear();
    ApplyFilter(3, tall, 0, p);
    // Calling front() or back() on an empty vector is undefined, so the test has to stop here if
    // no step came.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 25);
    EXPECT_EQ(seen.back(), 100);
    seen.clear();
    ApplyFilter(14, tall, 20, p);
    EXPECT_EQ(seen.front(), 12);
    // Invert reports per row without a step.
    seen.clear();
    ApplyFilter(2, tall, 0, p);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(p.value(), 100);
}

TEST(FilterModule, FourthByteAndOtherFormatsSurvive)
{
    for (int nr = 1; nr <= 31; ++nr) {
        const QImage in = noisyImage(9, 8, QImage::Format_ARGB32);
        // Filter 16 takes the number of a channel swap. 3 picks one that moves the channels,
        // whereas 0 and 6 leave the colours alone.
        const QImage out = run(nr, in, nr == 16 ? 3 : 40);
        ASSERT_EQ(out.format(), QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(qAlpha(out.pixel(x, y)), qAlpha(in.pixel(x, y))) << "filter " << nr;
    }
    // A 24-bit picture is worked as the 32-bit one and keeps its format.
    const QImage rgb = noisyImage(9, 8).convertToFormat(QImage::Format_RGB888);
    const QImage out = run(3, rgb);
    EXPECT_EQ(out.format(), QImage::Format_RGB888);
    // The comparison needs noisyImage to return the same pixels for the same size on each call.
    EXPECT_SAME_PICTURE(out.convertToFormat(QImage::Format_RGB32), run(3, noisyImage(9, 8)));
}

TEST(FilterModule, UnknownNumbersAndNullPictures)
{
    // These numbers lie just outside the range 1 to 31. Unlike a divisor of zero, they leave the
    // progress untouched, so it stays at 42.
    for (int nr : {0, 32, -1}) {
        QImage img = noisyImage(6, 6);
        const QImage before = img;
        PictureProgress p;
        p.setWithoutStep(42);
        ApplyFilter(nr, img, 0, p);
        EXPECT_SAME_PICTURE(img, before);
        EXPECT_EQ(p.value(), 42);
    }
    QImage null;
    PictureProgress p;
    ApplyFilter(3, null, 0, p);
    EXPECT_TRUE(null.isNull());
}

TEST(FilterModule, NestedCallIsRefused)
{
    QImage outer = spot5x5();
    QImage inner = noisyImage(6, 6);
    const QImage innerBefore = inner;
    PictureProgress innerProgress;
    innerProgress.setWithoutStep(7);
    int nested = 0;
    PictureProgress p;
    p.step = [&](int) {
        // The counter limits the attempt to the first step, and its final value proves that the
        // callback ran at all.
        if (nested++ == 0)
            ApplyFilter(3, inner, 0, innerProgress);
    };
    ApplyFilter(3, outer, 0, p);
    EXPECT_GT(nested, 0);
    EXPECT_SAME_PICTURE(inner, innerBefore);
    EXPECT_EQ(innerProgress.value(), 7);
    EXPECT_SAME_PICTURE(outer, run(3, spot5x5())); // the first run completed normally
    EXPECT_EQ(p.value(), 100);
    // The busy flag was released: the next call runs.
    ApplyFilter(3, inner, 0, innerProgress);
    EXPECT_EQ(innerProgress.value(), 100);
}

TEST(FilterModule, DivisorsOfZeroLeaveThePicture)
{
    struct Case {
        // Filter 1 divides by Param + 8 and filter 6 by Param + 1, hence -8 and -1. The call still
        // counts as finished, with progress 100.
        int nr, param;
    } cases[] = {{1, -8}, {6, -1}, {15, 0}, {21, 0}, {22, 0}, {23, 0}, {31, 0}, {31, -50}};
    for (const Case &c : cases) {
        const QImage in = noisyImage(8, 7);
        PictureProgress p;
        QImage img = in;
        ApplyFilter(c.nr, img, c.param, p);
        EXPECT_SAME_PICTURE(img, in) << "filter " << c.nr << " Param " << c.param;
        EXPECT_EQ(p.value(), 100);
    }
    // Nothing stays refused afterwards.
    QImage img = spot5x5();
    PictureProgress p;
    ApplyFilter(3, img, 0, p);
    EXPECT_EQ(blueAt(img, 1, 1), 31);
}

TEST(FilterModule, RowsSharedOverThreadsGiveTheSameBytes)
{
    // Large enough to be shared out.
    const QImage in = noisyImage(520, 512);
    for (int nr = 1; nr <= 31; ++nr) {
        const bool colourParam = (nr >= 7 && nr <= 11) || nr == 18;
        // Filters that take a colour get a packed one, and 16 gets a valid swap number.
        const int param = colourParam ? 0x406080 : nr == 16 ? 2 : 40;
        picpar::setThreadCount(1);
        const QImage single = run(nr, in, param);
        picpar::setThreadCount(8);
        // Filters that draw random numbers can be compared too, because run seeds both calls
        // alike.
        const QImage shared = run(nr, in, param);
        // Set before the comparison so that neither 1 nor 8 carries over into later tests.
        picpar::setThreadCount(0);
        EXPECT_SAME_PICTURE(shared, single) << "filter " << nr;
    }
}
