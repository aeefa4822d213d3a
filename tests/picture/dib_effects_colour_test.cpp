/*
 * Runs the colour effects of cDIBSection on small synthetic pictures and compares the resulting
 * pixels with values worked out by hand. Tests build a picture, apply an effect in place and read
 * pixels back as blue, green, red triples. Table-driven tests build a new picture for each case,
 * so no case sees an earlier result. Several tests also look for 0xAB through padIs, to show that
 * an effect keeps to the pixels, and expect progress to end at 100.
 */
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include "picture/picture_random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dibtest;

namespace {

// One row of pixels whose channels run through the given values (blue, green and red equal).
cDIBSection greyRow(const std::vector<int> &values)
{
    // Column x takes values[x], so a table index is also the column to read back.
    return pictureOf(int(values.size()), 1, [&values](int x, int) { return grey(values[std::size_t(x)]); });
}

// Records every progress value an effect reports.
struct ProgressLog {
    // The step callback set in the constructor captures this, so a log must stay where it was
    // built: a copy's callback would still write to the first object.
    PictureProgress p;
    std::vector<int> values;
    ProgressLog()
    {
        p.step = [this](int v) { values.push_back(v); };
    }
    // Equal neighbours count as rising, and an empty log passes too, so callers have to check for
    // emptiness themselves.
    bool rising() const
    {
        for (std::size_t i = 1; i < values.size(); ++i)
            if (values[i] < values[i - 1])
                return false;
        return true;
    }
};

} // namespace

TEST(DibColourEffects, FarbflaecheWritesBlueGreenRed)
{
    cDIBSection d = pattern(5, 3);
    // The low byte of the colour value is red, but red is stored last in the pixel: 255 becomes
    // {0, 0, 255}.
    d.effectFarbflaeche(255); // pure red
    EXPECT_SAME_PICTURE(d, filled(5, 3, Bgr{0, 0, 255}));
    EXPECT_TRUE(padIs(d, 0xAB));
    d.effectFarbflaeche(0x7F123456); // bits 24 to 31 are ignored
    EXPECT_EQ(px(d, 4, 2), (Bgr{0x12, 0x34, 0x56}));
}

TEST(DibColourEffects, GreyIsTheNearestChannelMean)
{
    // The mean is rounded, not cut off: {1, 2, 2} has mean 1.67 and gives 2, while {1, 1, 2} has
    // 1.33 and gives 1.
    struct Case {
        Bgr in;
        uchar out;
    } cases[] = {{{10, 20, 31}, 20}, {{0, 1, 0}, 0}, {{1, 1, 2}, 1}, {{1, 2, 2}, 2}, {{255, 255, 255}, 255}};
    for (const Case &c : cases) {
        cDIBSection d = filled(3, 2, c.in);
        ProgressLog log;
        d.effectGrayBits(log.p);
        EXPECT_EQ(px(d, 2, 1), (Bgr{c.out, c.out, c.out}));
        EXPECT_TRUE(padIs(d, 0xAB));
        EXPECT_EQ(log.p.value(), 100);
    }
}

TEST(DibColourEffects, ContrastTable)
{
    // Expected values follow 127 + (v - 127) * f, rounded and clamped to 0 to 255. With f =
    // 1.0599, 200 gives 127 + 77.4 = 204, and 255 would give 262.7, so it stops at 255. At -186
    // and below, f is 0 and all values collapse to 127.
    struct Case {
        int konWert;
        std::vector<int> in, out;
    } cases[] = {
        // f = Exp(93 / 30) / 20 - 0.05 = 1.0599: not the identity.
        {0, {0, 126, 127, 128, 200, 255}, {0, 126, 127, 128, 204, 255}},
        {-186, {0, 100, 255}, {127, 127, 127}},
        {-5000, {0, 255}, {127, 127}},
        {INT_MIN, {0, 255}, {127, 127}},
        // Huge values: a threshold at 127 / 128, no overflow.
        {INT_MAX, {0, 126, 127, 128, 255}, {0, 0, 127, 255, 255}},
        {1000000, {126, 127, 128}, {0, 127, 255}},
    };
    for (const Case &c : cases) {
        cDIBSection d = greyRow(c.in);
        PictureProgress p;
        d.effectKontrastBits(c.konWert, p);
        // One channel is enough here, because greyRow makes the three equal.
        for (std::size_t i = 0; i < c.in.size(); ++i)
            EXPECT_EQ(px(d, int(i), 0)[0], c.out[i]) << "konWert " << c.konWert << " value " << c.in[i];
        EXPECT_EQ(p.value(), 100);
    }
}

TEST(DibColourEffects, BrightnessTable)
{
    // Each channel is multiplied by f, rounded and capped at 255: with f = 10.72, 23 gives 246.6,
    // so 247, and 24 gives 257.3, so 255. INT_MAX must give the same results as 100, and INT_MIN
    // the same black as -100.
    struct Case {
        int BriWert;
        std::vector<int> in, out;
    } cases[] = {
        {-100, {0, 100, 255}, {0, 0, 0}},
        {INT_MIN, {255}, {0}},
        {100, {23, 24, 255}, {247, 255, 255}}, // f = 10.72
        {INT_MAX, {23, 24}, {247, 255}},
        {0, {0, 1, 100, 199, 200}, {0, 1, 128, 254, 255}}, // f = 1.278
    };
    for (const Case &c : cases) {
        cDIBSection d = greyRow(c.in);
        PictureProgress p;
        d.effectBrightnessBits(c.BriWert, p);
        for (std::size_t i = 0; i < c.in.size(); ++i)
            EXPECT_EQ(px(d, int(i), 0)[0], c.out[i]) << "BriWert " << c.BriWert << " value " << c.in[i];
        EXPECT_EQ(p.value(), 100);
    }
}

TEST(DibColourEffects, ContrastAndBrightnessReachTheRightmostColumn)
{
    for (int which = 0; which < 2; ++which) {
        // A uniform picture must stay uniform, so a column the loop misses shows up as a
        // difference from the first pixel.
        cDIBSection d = filled(7, 4, {50, 60, 70});
        PictureProgress p;
        if (which == 0)
            d.effectKontrastBits(40, p);
        else
            d.effectBrightnessBits(40, p);
        const Bgr first = px(d, 0, 0);
        // Without this check an effect that did nothing would pass the column comparison.
        EXPECT_NE(first, (Bgr{50, 60, 70}));
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(px(d, 6, y), first);
        EXPECT_TRUE(padIs(d, 0xAB));
    }
}

TEST(DibColourEffects, SaturationByChannelSet)
{
    struct Case {
        int CWert, Farbe;
        Bgr in, out;
    } cases[] = {
        {-100, 7, {10, 20, 31}, {20, 20, 20}},      // grey: (B + G + R) \ 3
        {50, 1, {200, 100, 50}, {242, 92, 17}},     // blue stands out: g = 116
        {50, 1, {100, 100, 50}, {100, 100, 50}},    // blue equal to green: unchanged
        {50, 2, {200, 100, 50}, {200, 100, 50}},    // green does not stand out
        {50, 4, {50, 100, 200}, {17, 92, 242}},     // red stands out
        {50, 3, {50, 60, 40}, {50, 65, 35}},        // red below blue or green
        {50, 3, {50, 60, 70}, {50, 60, 70}},        // red is the largest: unchanged
        {50, 5, {60, 40, 70}, {62, 32, 77}},        // green below red or blue
        {50, 6, {40, 60, 70}, {32, 62, 77}},        // blue below red or green
        {0, 7, {10, 20, 31}, {10, 20, 31}},         // k = 0 leaves the pixel
        {500, 7, {0, 128, 255}, {0, 133, 255}},     // clamped to 0 to 255
        {50, 0, {10, 20, 31}, {10, 20, 31}},        // no channel set: nothing changes
        {50, 8, {10, 20, 31}, {10, 20, 31}},
    };
    for (const Case &c : cases) {
        cDIBSection d = filled(2, 2, c.in);
        PictureProgress p;
        d.effectFarbeSaturation(c.CWert, c.Farbe, p);
        EXPECT_EQ(px(d, 1, 1), c.out) << "CWert " << c.CWert << " Farbe " << c.Farbe;
        EXPECT_EQ(p.value(), 100);
    }
}

TEST(DibColourEffects, RandomiseBits)
{
    cDIBSection a = pattern(40, 30), b = pattern(40, 30);
    // Two separate sources with one seed deliver the same sequence, so a difference between a and
    // b would mean that something else feeds the effect.
    PictureRandom r1(7), r2(7);
    PictureProgress p;
    a.effectRandomiseBits(p, false, r1);
    b.effectRandomiseBits(p, false, r2);
    EXPECT_EQ(p.value(), 100);
    EXPECT_SAME_PICTURE(a, b); // the caller's source decides
    int distinct = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(px(a, x, y)[0], 0);
            distinct += px(a, x, y)[1] != px(a, x, y)[2];
        }
    // Of 1200 pixels more than 1000 must differ in green and red, which rules out one random value
    // used for both.
    EXPECT_GT(distinct, 1000);
    EXPECT_TRUE(padIs(a, 0xAB));

    // The grey mode runs on the picture just randomised, with r1 already advanced.
    a.effectRandomiseBits(p, true, r1);
    int nonZero = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Bgr c = px(a, x, y);
            EXPECT_EQ(c[0], c[1]);
            EXPECT_EQ(c[1], c[2]);
            nonZero += c[0] != 0;
        }
    EXPECT_GT(nonZero, 1000);
}

TEST(DibColourEffects, RandomiseProgressRisesToHundred)
{
    for (bool grey : {false, true}) {
        cDIBSection d = pattern(9, 5);
        ProgressLog log;
        PictureRandom r(1);
        d.effectRandomiseBits(log.p, grey, r);
        // Has to stop the test on an empty log, since front() and back() need an element.
        ASSERT_FALSE(log.values.empty());
        EXPECT_EQ(log.values.front(), 0);
        EXPECT_EQ(log.values.back(), 100);
        EXPECT_TRUE(log.rising());
    }
}

TEST(DibColourEffects, InvertTwiceRestores)
{
    cDIBSection d = pattern(5, 4);
    d.effectInvert();
    // The pattern pixel at (3, 2) is {3, 2, 48}, so its inverse is {252, 253, 207}.
    EXPECT_EQ(px(d, 3, 2), (Bgr{uchar(255 - 3), uchar(255 - 2), uchar(255 - (3 * 7 + 2 * 13 + 1))}));
    d.effectInvert();
    EXPECT_EQ(px(d, 3, 2), code(3, 2));
    EXPECT_TRUE(padIs(d, 0xAB));
}

TEST(DibColourEffects, GridMarksPointsOnly)
{
    const Bgr white{255, 255, 255};
    cDIBSection d = filled(25, 25, white);
    // Memory rows run bottom up, so row m is picture row 24 - m: 10 gives 14 and 20 gives 4.
    // Memory row 0 stays white.
    d.effectGrid(10, 10);
    // Black points in memory rows 10 and 20 (picture rows 14 and 4), columns 4, 14 and 24.
    EXPECT_SAME_PICTURE(d, pictureOf(25, 25, [&white](int x, int y) {
                            return (y == 4 || y == 14) && (x == 4 || x == 14 || x == 24) ? Bgr{0, 0, 0} : white;
                        }));

    // A step below 1 marks nothing.
    cDIBSection e = filled(5, 5, white);
    // One step below 1 is enough to leave the picture alone, even when the other is valid.
    e.effectGrid(0, 2);
    e.effectGrid(2, -1);
    EXPECT_SAME_PICTURE(e, filled(5, 5, white));
}
