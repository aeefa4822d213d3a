#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "picture/dib_section.h"
#include "picture/filter_module.h"
#include "picture/picture_random.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

using dibtest::greyImage;
using dibtest::noisyImage;
using dibtest::uniformImage;

namespace {

QImage run(int nr, QImage img, int param = 0, quint32 seed = 3)
{
    PictureProgress p;
    PictureRandom r(seed);
    ApplyFilter(nr, img, param, p, r);
    return img;
}

// One row of pixels, 'W' for white and 'B' for black.
std::string blackWhite(const QImage &img, int y)
{
    std::string s;
    for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        s += c == qRgb(255, 255, 255) ? 'W' : c == qRgb(0, 0, 0) ? 'B' : '?';
    }
    return s;
}

} // namespace

TEST(FurtherFilters, SplitColor)
{
    struct Case {
        qint32 color, r, g, b;
    } cases[] = {{255, 255, 0, 0}, {0x123456, 0x56, 0x34, 0x12}, {-1, -1, 255, 255}, {-256, 0, 255, 255}};
    for (const Case &c : cases) {
        qint32 r = 0, g = 0, b = 0;
        SplitColor(c.color, r, g, b);
        EXPECT_EQ(r, c.r) << c.color;
        EXPECT_EQ(g, c.g) << c.color;
        EXPECT_EQ(b, c.b) << c.color;
    }
}

TEST(FurtherFilters, BordersStay)
{
    const QImage in = noisyImage(9, 7);
    for (int nr : {1, 3, 5, 6, 7, 9, 11, 13, 25, 26, 27}) {
        const QImage out = run(nr, in, 20);
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(out.pixel(x, 0), in.pixel(x, 0)) << "filter " << nr;
            EXPECT_EQ(out.pixel(x, 6), in.pixel(x, 6)) << "filter " << nr;
        }
        for (int y = 0; y < 7; ++y) {
            EXPECT_EQ(out.pixel(0, y), in.pixel(0, y)) << "filter " << nr;
            EXPECT_EQ(out.pixel(8, y), in.pixel(8, y)) << "filter " << nr;
        }
        EXPECT_FALSE(picturetest::samePixels(out, in)) << "filter " << nr;
    }
    for (int nr : {8, 10}) {
        const QImage out = run(nr, in, 0x808080);
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(out.pixel(x, 6), in.pixel(x, 6)) << "filter " << nr;
        for (int y = 0; y < 7; ++y)
            EXPECT_EQ(out.pixel(8, y), in.pixel(8, y)) << "filter " << nr;
        EXPECT_NE(out.pixel(0, 0), in.pixel(0, 0));
    }
}

TEST(FurtherFilters, LinearKernelsOnAFlatPicture)
{
    const QImage flat = uniformImage(5, 5, qRgb(100, 100, 100));
    struct Case {
        int nr, param;
        QRgb centre;
    } cases[] = {
        {1, 0, qRgb(100, 100, 100)},        // (24c - 16c) \ 8
        {6, 0, qRgb(100, 100, 100)},        // 9c - 8c
        {7, 0x102030, qRgb(0x30, 0x20, 0x10)}, // 8c - S8 + colour part
        {9, 0x102030, qRgb(0x30, 0x20, 0x10)},
        {11, 0x102030, qRgb(0x30, 0x20, 0x10)},
        {13, 0, qRgb(100, 100, 100)},       // 100 \ 2 + 50
        {8, 0x808080, qRgb(128, 128, 128)}, // a flat area becomes the colour part
        {10, 0x808080, qRgb(128, 128, 128)},
        {25, 0, qRgb(100, 100, 100)},
        {26, 0, qRgb(100, 100, 100)},
        {27, 0, qRgb(0, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.nr, flat, c.param).pixel(2, 2), c.centre) << "filter " << c.nr;
}

TEST(FurtherFilters, KernelsAtOnePixel)
{
    // The centre of a 3 x 3 picture: c = 90, neighbours (row by row) 10 20 30 / 40 _ 60 / 70 80 100.
    const QImage img = greyImage({{10, 20, 30}, {40, 90, 60}, {70, 80, 100}});
    const int S8 = 10 + 20 + 30 + 40 + 60 + 70 + 80 + 100; // 410
    struct Case {
        int nr, param, value;
    } cases[] = {
        {1, 0, (24 * 90 - 2 * S8) / 8},              // 167
        {1, 12, (36 * 90 - 2 * S8) / 20},            // 121
        {6, 2, (11 * 90 - S8) / 3},                  // 193
        {7, 0, 255},                                 // 720 - 410 = 310, clamped
        {9, 0, 0},                                   // (10 + 40 + 70) - (30 + 60 + 100) < 0
        {11, 0x050000, 75},                          // 190 - 120 + the blue part 5
        {11, 5, 70},                                 // 5 is red: no blue part
        {13, 0, (2 * 10 + 20 + 40 + 90 - 60 - 80 - 2 * 100) / 2 + 50}, // -170 \ 2 + 50 < 0
        {25, 0, 100},
        {26, 0, 10},
        {27, 0, 80},
    };
    for (const Case &c : cases) {
        const int expected = c.value < 0 ? 0 : c.value > 255 ? 255 : c.value;
        EXPECT_EQ(qBlue(run(c.nr, img, c.param).pixel(1, 1)), expected) << "filter " << c.nr << " Param " << c.param;
    }
}

TEST(FurtherFilters, SharpeningsMatchTheirKernelInPlace)
{
    // Filters 1 and 6 against the kernel worked pixel by pixel in 64-bit integers, the neighbours
    // above and to the left taken with their new values.
    const QImage in = noisyImage(23, 17);
    struct Case {
        int nr, param;
        qint64 a, m, d;
    } cases[] = {
        {1, 0, 24, 2, 8},   {1, 12, 36, 2, 20},  {1, -7, 17, 2, 1},  {1, -9, 15, 2, -1},
        {1, -200, -176, 2, -192}, {1, INT_MAX, qint64(INT_MAX) + 24, 2, qint64(INT_MAX) + 8},
        {6, 0, 9, 1, 1},    {6, 2, 11, 1, 3},    {6, -2, 7, 1, -1},  {6, INT_MIN, qint64(INT_MIN) + 9, 1, qint64(INT_MIN) + 1},
    };
    for (const Case &c : cases) {
        QImage expected = in.copy();
        for (int y = 1; y < in.height() - 1; ++y)
            for (int x = 1; x < in.width() - 1; ++x) {
                int v[3];
                for (int ch = 0; ch < 3; ++ch) {
                    auto channel = [&](int xx, int yy) {
                        const QRgb p = expected.pixel(xx, yy);
                        return ch == 0 ? qBlue(p) : ch == 1 ? qGreen(p) : qRed(p);
                    };
                    qint64 S8 = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (dx || dy)
                                S8 += channel(x + dx, y + dy);
                    const qint64 q = (c.a * channel(x, y) - c.m * S8) / c.d;
                    v[ch] = int(std::clamp<qint64>(q, 0, 255));
                }
                expected.setPixel(x, y, qRgb(v[2], v[1], v[0]));
            }
        EXPECT_SAME_PICTURE(run(c.nr, in, c.param), expected) << "filter " << c.nr << " Param " << c.param;
    }
}

TEST(FurtherFilters, DiagonalEmbossRunsInPlace)
{
    // Filter 8 at (0, 0): |c + p - d| against the unchanged pixel below right.
    const QImage img = greyImage({{200, 10, 0}, {0, 50, 0}, {0, 0, 0}});
    const QImage out = run(8, img, 0);
    EXPECT_EQ(qBlue(out.pixel(0, 0)), 150);  // 200 - 50
    EXPECT_EQ(qBlue(out.pixel(1, 0)), 10);   // 10 - 0
    EXPECT_EQ(qBlue(out.pixel(0, 1)), 0);
    EXPECT_EQ(qBlue(run(10, img, 0).pixel(0, 0)), 150); // |50 - 200|
}

TEST(FurtherFilters, PointFilters)
{
    QImage px(1, 1, QImage::Format_RGB32);
    px.setPixel(0, 0, qRgb(30, 20, 10)); // red 30, green 20, blue 10
    EXPECT_EQ(run(2, px).pixel(0, 0), qRgb(225, 235, 245));
    EXPECT_EQ(run(12, px).pixel(0, 0), qRgb(20, 20, 20));
    // Channel swaps as (new blue, new green, new red) from (B, G, R) = (10, 20, 30).
    struct Swap {
        int param;
        QRgb out;
    } swaps[] = {{1, qRgb(10, 30, 20)}, {2, qRgb(20, 10, 30)}, {3, qRgb(30, 10, 20)},
                 {4, qRgb(10, 20, 30)}, // blue and red exchanged
                 {5, qRgb(20, 30, 10)}, {0, qRgb(30, 20, 10)}, {6, qRgb(30, 20, 10)}};
    for (const Swap &s : swaps)
        EXPECT_EQ(run(16, px, s.param).pixel(0, 0), s.out) << "Param " << s.param;
    // Threshold: black only when every channel lies below the colour's.
    EXPECT_EQ(run(18, px, 0x0B151F).pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(run(18, px, 0x0A151F).pixel(0, 0), qRgb(255, 255, 255));
    // Saturation: 0 leaves, -100 makes grey.
    EXPECT_EQ(run(30, px, 0).pixel(0, 0), px.pixel(0, 0));
    EXPECT_EQ(run(30, px, -100).pixel(0, 0), qRgb(20, 20, 20));
    EXPECT_EQ(run(30, px, 100).pixel(0, 0), qRgb(40, 20, 0));
    // Gamma: 100 leaves, 200 brightens the mid-tones.
    const QImage mid = greyImage({{0, 64, 128, 255}});
    EXPECT_SAME_PICTURE(run(31, mid, 100), mid);
    const QImage g = run(31, mid, 200);
    EXPECT_EQ(qBlue(g.pixel(0, 0)), 0);
    EXPECT_EQ(qBlue(g.pixel(2, 0)), 181); // sqrt(128 / 255) * 255 = 180.7
    EXPECT_EQ(qBlue(g.pixel(3, 0)), 255);
}

TEST(FurtherFilters, Mosaic)
{
    const QImage img = greyImage({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    EXPECT_SAME_PICTURE(run(15, img, 2), greyImage({{30, 30, 45}, {30, 30, 45}, {75, 75, 90}}));
    EXPECT_SAME_PICTURE(run(15, img, 1), img);
    EXPECT_SAME_PICTURE(run(15, img, -3), uniformImage(3, 3, qRgb(0, 0, 0)));
    // A block larger than the picture: one mean for all.
    EXPECT_EQ(run(15, img, INT_MAX).pixel(0, 0), qRgb(50, 50, 50));
}

TEST(FurtherFilters, OrderedDitherOfGrey100)
{
    const QImage out = run(20, uniformImage(8, 8, qRgb(100, 100, 100)));
    const char *rows[4] = {"WBWBWBWB", "BWBBBWBB", "WBWBWBWB", "BWBWBWBW"};
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(blackWhite(out, y), rows[y % 4]) << "row " << y;
}

TEST(FurtherFilters, ErrorDiffusionRowOfGrey100)
{
    const QImage row = uniformImage(10, 1, qRgb(100, 100, 100));
    EXPECT_EQ(blackWhite(run(21, row, 10), 0), "WBWBWBWBWB");
    EXPECT_EQ(blackWhite(run(22, row, 10), 0), "WBBWBWBWBB");
    EXPECT_EQ(blackWhite(run(23, row, 10), 0), "WBBWBWBWBW");
    EXPECT_EQ(blackWhite(run(19, row), 0), "WBWBWBWBWB");
    // Larger pictures: only black and white, spread over the rows below too.
    for (int nr : {19, 21, 22, 23}) {
        const QImage out = run(nr, noisyImage(12, 9), 10);
        int white = 0;
        for (int y = 0; y < 9; ++y)
            for (char c : blackWhite(out, y)) {
                EXPECT_NE(c, '?') << "filter " << nr;
                white += c == 'W';
            }
        EXPECT_GT(white, 10) << nr;
        EXPECT_LT(white, 98) << nr;
    }
}

TEST(FurtherFilters, Kuwahara)
{
    const QImage flat = uniformImage(7, 7, qRgb(90, 60, 30));
    EXPECT_SAME_PICTURE(run(24, flat), flat);
    const QImage narrow = noisyImage(4, 9);
    EXPECT_SAME_PICTURE(run(24, narrow), narrow);
    // A step: the pixel at the edge takes the mean of its calmest quadrant.
    const QImage step = greyImage({{10, 10, 10, 200, 200},
                                   {10, 10, 10, 200, 200},
                                   {10, 10, 10, 200, 200},
                                   {10, 10, 10, 200, 200},
                                   {10, 10, 10, 200, 200}});
    // Centre (2, 2): up-left and down-left quadrants are flat 10 (deviation 0); up-left wins.
    EXPECT_EQ(qBlue(run(24, step).pixel(2, 2)), 10);
    const QImage step2 = greyImage({{10, 10, 200, 200, 200},
                                    {10, 10, 200, 200, 200},
                                    {10, 10, 200, 200, 200},
                                    {10, 10, 200, 200, 200},
                                    {10, 10, 200, 200, 200}});
    EXPECT_EQ(qBlue(run(24, step2).pixel(2, 2)), 200);
}

TEST(FurtherFilters, KuwaharaTakesTheCalmestQuadrantFirstOnTies)
{
    // Against the quadrants worked pixel by pixel: on a noisy picture and on one of only three
    // values, where many deviations tie and the earlier quadrant (up-left, up-right, down-left,
    // down-right) must win.
    QImage ties(19, 13, QImage::Format_RGB32);
    for (int y = 0; y < ties.height(); ++y)
        for (int x = 0; x < ties.width(); ++x)
            ties.setPixel(x, y, qRgb((x * 7 + y * 3) % 3 * 9, (x * y + x) % 3 * 40, (x + 2 * y) % 3));
    for (const QImage &in : {noisyImage(21, 16), ties}) {
        QImage expected = in.copy();
        auto channel = [&in](int x, int y, int ch) {
            const QRgb p = in.pixel(x, y);
            return ch == 0 ? qBlue(p) : ch == 1 ? qGreen(p) : qRed(p);
        };
        for (int y = 2; y <= in.height() - 3; ++y)
            for (int x = 2; x <= in.width() - 3; ++x) {
                int v[3];
                for (int ch = 0; ch < 3; ++ch) {
                    const int left[4] = {x - 2, x, x - 2, x};
                    const int top[4] = {y - 2, y - 2, y, y};
                    int best = 99999;
                    for (int q = 0; q < 4; ++q) {
                        int sum = 0;
                        for (int j = 0; j < 3; ++j)
                            for (int i = 0; i < 3; ++i)
                                sum += channel(left[q] + i, top[q] + j, ch);
                        int dev = 0;
                        for (int j = 0; j < 3; ++j)
                            for (int i = 0; i < 3; ++i)
                                dev += std::abs(channel(left[q] + i, top[q] + j, ch) - sum / 9);
                        if (dev < best) {
                            best = dev;
                            v[ch] = sum / 9;
                        }
                    }
                }
                expected.setPixel(x, y, qRgb(v[2], v[1], v[0]));
            }
        EXPECT_SAME_PICTURE(run(24, in), expected);
    }
}

TEST(FurtherFilters, AutoLevels)
{
    const QImage img = greyImage({{50, 100, 150}});
    const QImage out = run(28, img);
    EXPECT_EQ(qBlue(out.pixel(0, 0)), 0);
    EXPECT_EQ(qBlue(out.pixel(1, 0)), 128); // 127.5 to the even 128
    EXPECT_EQ(qBlue(out.pixel(2, 0)), 255);
    // A channel of one value over the whole picture stays; the others still stretch.
    QImage mixed(2, 1, QImage::Format_RGB32);
    mixed.setPixel(0, 0, qRgb(70, 10, 33));
    mixed.setPixel(1, 0, qRgb(70, 20, 33));
    const QImage m = run(28, mixed);
    EXPECT_EQ(m.pixel(0, 0), qRgb(70, 0, 33));
    EXPECT_EQ(m.pixel(1, 0), qRgb(70, 255, 33));
}

TEST(FurtherFilters, ContrastSpillsAndUsesA64BitMean)
{
    // Param 0 leaves the picture.
    const QImage img = noisyImage(6, 5);
    EXPECT_SAME_PICTURE(run(17, img, 0), img);
    // Mean grey 100: with f = 2, red 220 becomes 340; half of the excess (42) goes into each of
    // the others before red is cut to 255.
    QImage px = uniformImage(4, 1, qRgb(100, 100, 100));
    px.setPixel(0, 0, qRgb(220, 40, 40)); // grey 100
    const QImage out = run(17, px, 100);
    // Blue and green: (40 - 100) * 2 + 100 = -20 each; red 340. Blue -20 spills -10 into green
    // and red (green -30, red 330) and becomes 0; green -30 spills -15 (blue -15, red 315) and
    // becomes 0; red 315 spills 30 (blue 15, green 30) and becomes 255.
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 30, 15));
    EXPECT_EQ(out.pixel(1, 0), qRgb(100, 100, 100));

    // More light than 32 bits can sum (4000 x 2200 x 250 > 2^31).
    QImage big = uniformImage(4000, 2200, qRgb(250, 250, 250));
    big.setPixel(0, 0, qRgb(240, 240, 240));
    PictureProgress p;
    ApplyFilter(17, big, 100, p);
    // Mean grey 249 (just below 250): (240 - 249) * 2 + 249 and (250 - 249) * 2 + 249.
    EXPECT_EQ(big.pixel(0, 0), qRgb(231, 231, 231));
    EXPECT_EQ(big.pixel(5, 5), qRgb(251, 251, 251));
}

TEST(FurtherFilters, RandomFiltersDrawFromTheCallersSource)
{
    const QImage img = noisyImage(20, 15);
    EXPECT_SAME_PICTURE(run(29, img, 30, 5), run(29, img, 30, 5));
    EXPECT_FALSE(picturetest::samePixels(run(29, img, 30, 5), run(29, img, 30, 6)));
    EXPECT_SAME_PICTURE(run(4, img, 6, 5), run(4, img, 6, 5));
    EXPECT_FALSE(picturetest::samePixels(run(4, img, 6, 5), img));
    // Amplitude 0: each channel v or v + 1 (Nearest(u + v)).
    const QImage n = run(29, img, 0, 9);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) {
            const int d = qBlue(n.pixel(x, y)) - qBlue(img.pixel(x, y));
            EXPECT_TRUE(d == 0 || d == 1);
        }
    // Distance 0 moves nothing.
    EXPECT_SAME_PICTURE(run(4, img, 0), img);
    // Huge values stay inside the picture.
    run(4, img, INT_MAX);
    run(29, img, INT_MAX);
    run(29, img, INT_MIN);
}
