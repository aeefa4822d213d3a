// Covers: src/picture/picture_beep.cpp
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include "picture/picture_beep.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace dibtest;

TEST(DibReliefEffects, EmbossFlatBecomes128)
{
    cDIBSection d = filled(6, 5, grey(77));
    PictureProgress p;
    d.effectEmbossBits(p);
    EXPECT_EQ(p.value(), 100);
    // Memory rows 0 to 3 (picture rows 1 to 4), columns 1 to 4.
    EXPECT_SAME_PICTURE(d, pictureOf(6, 5, [](int x, int y) { return grey(y >= 1 && x >= 1 && x <= 4 ? 128 : 77); }));
}

TEST(DibReliefEffects, EmbossAgainstUpperRightNeighbour)
{
    cDIBSection d = filled(4, 2, grey(0));
    setAt(d, 1, 0, {10, 255, 100});
    setAt(d, 2, 1, {200, 0, 100}); // upper right of (1, 0)
    PictureProgress p;
    d.effectEmbossBits(p);
    // |10 - 200 + 128| = 62, |255 - 0 + 128| limited to 255, |100 - 100 + 128| = 128
    EXPECT_EQ(at(d, 1, 0), (Bgr{62, 255, 128}));
    // (2, 0) against (3, 1), which is black: 0 + 128
    EXPECT_EQ(at(d, 2, 0), grey(128));
    EXPECT_EQ(at(d, 2, 1), (Bgr{200, 0, 100})); // top row unchanged
}

TEST(DibReliefEffects, SharpenAgainstSharpenedLeftNeighbour)
{
    cDIBSection d;
    d.Create(8, 2);
    const int row[8] = {100, 100, 200, 200, 200, 200, 200, 200};
    for (int x = 0; x < 8; ++x) {
        setAt(d, x, 0, grey(row[x]));
        setAt(d, x, 1, grey(row[x]));
    }
    PictureProgress p;
    d.effectSchaerfenBits(p);
    const int expected[8] = {100, 100, 250, 175, 212, 194, 203, 200};
    EXPECT_SAME_PICTURE(d, pictureOf(8, 2, [&expected](int x, int) { return grey(expected[x]); }));
    EXPECT_EQ(p.value(), 100);

    cDIBSection flat = filled(5, 3, grey(90));
    flat.effectSchaerfenBits(p);
    EXPECT_SAME_PICTURE(flat, filled(5, 3, grey(90)));
}

TEST(DibReliefEffects, Sharpen2RunsInPlaceAndTruncates)
{
    cDIBSection d = filled(6, 6, grey(100));
    setAt(d, 2, 2, grey(180));
    PictureProgress p;
    d.effectSchaerfen2(p, 0);
    EXPECT_EQ(at(d, 2, 2), grey(255)); // (24 * 180 - 1600) \ 8 = 340, clamped
    EXPECT_EQ(at(d, 3, 2), grey(61));  // with the new 255 on its left: 490 \ 8
    EXPECT_EQ(at(d, 4, 2), grey(109)); // with the new 61 on its left: 878 \ 8
    EXPECT_EQ(at(d, 2, 3), grey(71));  // (2400 - 2 * 916) \ 8
    // Unchanged: two bottom rows, top row, two left columns, right column.
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(at(d, x, 0), grey(100));
        EXPECT_EQ(at(d, x, 1), grey(100));
        EXPECT_EQ(at(d, x, 5), grey(100));
    }
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(at(d, 0, r), grey(100));
        EXPECT_EQ(at(d, 1, r), grey(100));
        EXPECT_EQ(at(d, 5, r), grey(100));
    }
    EXPECT_EQ(p.value(), 100);
}

TEST(DibReliefEffects, Sharpen2FlatAndExtremeFactors)
{
    // Flat areas keep their value for every factor; -8 (no divisor) leaves the picture.
    for (int factor : {0, 5, -7, -9, INT_MAX, INT_MIN, -8}) {
        cDIBSection d = filled(7, 7, grey(140));
        PictureProgress p;
        d.effectSchaerfen2(p, factor);
        EXPECT_SAME_PICTURE(d, filled(7, 7, grey(140))) << factor;
        EXPECT_EQ(p.value(), 100);
    }
    cDIBSection spot = filled(7, 7, grey(100));
    setAt(spot, 3, 3, grey(50));
    const cDIBSection before = spot.copy();
    PictureProgress p;
    spot.effectSchaerfen2(p, -8);
    EXPECT_SAME_PICTURE(spot, before);
}

TEST(DibReliefEffects, Sharpen2MatchesItsKernelInPlace)
{
    // Against the kernel worked pixel by pixel in 64-bit integers, bottom row first, the
    // neighbours below and to the left taken with their new values.
    for (int factor : {0, 3, -7, -9, -300, 1000, INT_MAX, INT_MIN}) {
        cDIBSection d = pattern(19, 13);
        cDIBSection expected = d.copy();
        const qint64 a = qint64(factor) + 24, div = qint64(factor) + 8;
        for (int r = 2; r <= 13 - 2; ++r)
            for (int x = 2; x <= 19 - 2; ++x) {
                const Bgr c = at(expected, x, r);
                Bgr v = c;
                for (int ch = 0; ch < 3; ++ch) {
                    auto channel = [&](int xx, int rr) { return int(at(expected, xx, rr)[std::size_t(ch)]); };
                    qint64 S = 0;
                    for (int dr = -1; dr <= 1; ++dr)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (dx || dr)
                                S += channel(x + dx, r + dr);
                    v[std::size_t(ch)] = uchar(std::clamp<qint64>((a * channel(x, r) - 2 * S) / div, 0, 255));
                }
                setAt(expected, x, r, v);
            }
        PictureProgress p;
        d.effectSchaerfen2(p, factor);
        EXPECT_SAME_PICTURE(d, expected) << factor;
    }
}

struct FrameCase {
    int bri, drk, breite;
    int x, r;
    int expected;
};

TEST(DibReliefEffects, FrameProfileAndMitredCorners)
{
    // A 100 x 100 picture of value 10 (raised to 75 wherever the frame changes it).
    const FrameCase cases[] = {
        {50, 50, 10, 50, 6, 150},  // bottom, k = 8: highlight 10 -> F = 2
        {50, 50, 10, 50, 9, 97},   // bottom, k = 2: F = 1.3 in single precision is 1.29999995
        {50, 50, 10, 50, 0, 23},   // bottom edge, k = 20: -7 -> F = 0.300000012
        {50, 50, 10, 50, 99, 83},  // top edge, profile B at k = 20: 1 -> F = 1.10000002
        {50, 50, 10, 50, 90, 38},  // top, k = 2: B(2) = A(18) = -5 -> F = 0.5
        {50, 50, 10, 50, 50, 10},  // inside: unchanged
        {50, 50, 10, 3, 5, 135},   // bottom-left corner, nearer the left edge: B(14) = 8
        {50, 50, 10, 5, 3, 75},    // nearer the bottom edge: A(14) = 0.01
        {50, 50, 10, 4, 4, 112},   // equally near in the bottom-left: bottom (A(12) = 5)
        {50, 50, 10, 95, 95, 112}, // equally near in the top-right: right (A(12) = 5)
        {50, 50, 10, 96, 4, 75},   // bottom-right, nearer the right edge: A(14)
        {100, 50, 10, 50, 6, 225}, // light doubled: 10 * 2 -> F = 3
        {50, 0, 10, 50, 0, 75},    // shadow 0: F exactly 1 becomes 1.00001, the floor still acts
        {50, 50, 0, 50, 0, 23},    // width 0 draws one pixel
        {50, 50, 0, 50, 1, 10},
        {50, 50, -5, 0, 0, 10},    // a negative width draws nothing
    };
    for (const FrameCase &c : cases) {
        cDIBSection d = filled(100, 100, grey(10));
        PictureProgress p;
        d.effectRahmen(c.bri, c.drk, c.breite, 1, p);
        EXPECT_EQ(at(d, c.x, c.r), grey(c.expected))
            << "bri " << c.bri << " drk " << c.drk << " width " << c.breite << " at " << c.x << "," << c.r;
        EXPECT_EQ(p.value(), 100);
    }
}

TEST(DibReliefEffects, FrameLeavesTheInsideAndSurvivesHugeWidths)
{
    cDIBSection d = pattern(100, 100);
    const cDIBSection before = d.copy();
    PictureProgress p;
    d.effectRahmen(70, 30, 10, 1, p);
    int changed = 0;
    for (int r = 0; r < 100; ++r)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 10 && x <= 89 && r >= 10 && r <= 89;
            if (inside) {
                EXPECT_EQ(at(d, x, r), at(before, x, r)) << x << "," << r;
            }
            changed += at(d, x, r) != at(before, x, r);
        }
    EXPECT_GT(changed, 3000);
    EXPECT_TRUE(padIs(d, 0xAB));

    // Wider than the picture: every pixel is frame, nothing is read or written outside.
    cDIBSection small = pattern(7, 3);
    small.effectRahmen(50, 50, INT_MAX, 1, p);
    small.effectButtonize(50, 50, INT_MAX, p);
    EXPECT_EQ(small.Width(), 7);
    EXPECT_TRUE(padIs(small, 0xAB));
}

TEST(DibReliefEffects, Buttonize)
{
    // Dark strength 10 or more: the outermost bottom and right pixels turn black.
    for (int breite : {1, 4, 0, -3}) {
        cDIBSection d = filled(20, 20, grey(200));
        PictureProgress p;
        d.effectButtonize(30, 10, breite, p);
        for (int x = 1; x < 20; ++x)
            EXPECT_EQ(at(d, x, 0), grey(0)) << breite << " x " << x;
        for (int r = 1; r < 19; ++r)
            EXPECT_EQ(at(d, 19, r), grey(0)) << breite << " r " << r;
        EXPECT_EQ(at(d, 10, 10), grey(200));
        EXPECT_EQ(p.value(), 100);
    }
    // Width 0 and below count as 1.
    cDIBSection a = filled(20, 20, grey(100)), b = filled(20, 20, grey(100)), c = filled(20, 20, grey(100));
    PictureProgress p;
    a.effectButtonize(40, 5, 1, p);
    b.effectButtonize(40, 5, 0, p);
    c.effectButtonize(40, 5, -7, p);
    EXPECT_SAME_PICTURE(a, b);
    EXPECT_SAME_PICTURE(a, c);

    // Linear ramps: light 6 over 5 pixels gives the top row 1 + 5 * 0.6 / 3 = 2.
    cDIBSection d = filled(20, 20, grey(100));
    d.effectButtonize(6, 0, 5, p);
    EXPECT_EQ(at(d, 10, 19), grey(200));
    EXPECT_EQ(at(d, 10, 18), grey(180));
    EXPECT_EQ(at(d, 10, 14), grey(100)); // the inner edge: factor exactly 1
    EXPECT_EQ(at(d, 0, 10), grey(200)); // left border
    EXPECT_EQ(at(d, 10, 10), grey(100));
}

TEST(DibReliefEffects, WavesTurnThePictureUpsideDown)
{
    for (int phase : {0, 3, 11, -40}) {
        cDIBSection d = pictureOf(30, 140, [](int, int y) { return y < 70 ? Bgr{0, 0, 255} : Bgr{255, 0, 0}; });
        PictureProgress p;
        d.effectWaves(phase, 99, p);
        EXPECT_EQ(p.value(), 100);
        for (int y : {0, 1, 2, 30})
            EXPECT_EQ(px(d, 5, y), (Bgr{255, 0, 0})) << "phase " << phase << " row " << y;
        for (int y : {139, 138, 110})
            EXPECT_EQ(px(d, 5, y), (Bgr{0, 0, 255})) << "phase " << phase << " row " << y;
    }
    // The row table, worked by hand for a 28-row picture without phase.
    cDIBSection d = pictureOf(2, 28, [](int, int y) { return grey(27 - y); }); // memory row r holds r
    PictureProgress p;
    d.effectWaves(0, 0, p);
    // Picture row i holds memory row t(i) of before, whose value is t(i).
    const double a = 28.0 / 14.0;
    EXPECT_SAME_PICTURE(d, pictureOf(2, 28, [a](int, int i) {
                            const double q = a * (28 - i);
                            const double dd = std::floor(a * (i + 28) * std::sin(q / (i + 1)) / 28.0);
                            return grey(std::clamp(int(std::nearbyint(i + dd)), 0, 27));
                        }));
}

TEST(DibReliefEffects, Ripple)
{
    cDIBSection d = pattern(30, 20);
    const cDIBSection before = d.copy();
    PictureProgress p;
    d.effectRippleBits(0, 0, p);
    EXPECT_SAME_PICTURE(d, before);
    EXPECT_EQ(p.value(), 100);

    // Rows coded by memory row, columns by column.
    cDIBSection e = pictureOf(20, 60, [](int x, int y) { return Bgr{uchar(x), uchar(59 - y), 0}; });
    e.effectRippleBits(5, 3, p);
    // Row 16: 16 + 5 sin(1.6) = 21.0; row 47: 47 + 5 sin(4.7) = 42.0; row 0 stays.
    // Column 16: 3 sin(1.6) = 3.0 -> 19; column 19 would go to 22, limited to 19.
    EXPECT_EQ(at(e, 0, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(at(e, 0, 16)[1], 21);
    EXPECT_EQ(at(e, 0, 47)[1], 42);
    EXPECT_EQ(at(e, 16, 0)[0], 19);
    EXPECT_EQ(at(e, 19, 0)[0], 19);
    EXPECT_EQ(at(e, 5, 0)[0], 5 + int(std::nearbyint(3 * std::sin(0.5))));

    // Amplitudes far beyond the picture stay inside it.
    e.effectRippleBits(INT_MAX, INT_MIN, p);
    EXPECT_EQ(e.Width(), 20);
}

TEST(DibReliefEffects, AlphaBlending)
{
    int beeps = 0;
    setzePiepHandler([&beeps] { ++beeps; });

    cDIBSection d = pattern(6, 5);
    const cDIBSection orig = d.copy();
    PictureProgress p;
    d.effectAlphaBlending(50, orig, p);
    EXPECT_SAME_PICTURE(d, orig);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(p.value(), 100);
    d.effectAlphaBlending(0, orig.pictureTo(), p); // 0 counts as 50: same table, no beep
    EXPECT_SAME_PICTURE(d, orig);
    EXPECT_EQ(beeps, 1);

    cDIBSection black = filled(6, 5, grey(0));
    d.effectAlphaBlending(100, black, p); // all of this picture
    EXPECT_SAME_PICTURE(d, orig);
    EXPECT_EQ(beeps, 2);
    d.effectAlphaBlending(250, black, p);
    EXPECT_EQ(beeps, 2);

    // 25 percent of this picture: Nearest((75 * j + 25 * i) / 100).
    cDIBSection a = filled(3, 3, grey(10)), b = filled(3, 3, grey(30));
    a.effectAlphaBlending(25, b, p);
    EXPECT_EQ(px(a, 1, 1), grey(25)); // 22.5 + 2.5 = 25
    cDIBSection c = filled(3, 3, grey(1)), e = filled(3, 3, grey(2));
    c.effectAlphaBlending(50, e, p);
    EXPECT_EQ(px(c, 0, 0), grey(2)); // 1.5 to the even 2
    EXPECT_EQ(beeps, 4);

    // The table stays with the buffer when the picture is re-created.
    c.Create(3, 3);
    c.effectAlphaBlending(50, e, p);
    EXPECT_EQ(beeps, 4);
    setzePiepHandler({});
}

TEST(DibReliefEffects, AlphaBlendingOnlyWhereBothPicturesHavePixels)
{
    cDIBSection d = filled(4, 4, grey(100));
    const cDIBSection small = filled(2, 3, grey(200));
    PictureProgress p;
    d.effectAlphaBlending(50, small, p);
    // Columns 0 and 1 of memory rows 0 to 2 (picture rows 1 to 3) are mixed.
    EXPECT_SAME_PICTURE(d, pictureOf(4, 4, [](int x, int y) { return grey(x < 2 && y >= 1 ? 150 : 100); }));

    cDIBSection e = filled(4, 4, grey(100));
    e.effectAlphaBlending(50, cDIBSection(), p);
    e.effectAlphaBlending(50, QImage(), p);
    EXPECT_SAME_PICTURE(e, filled(4, 4, grey(100)));
    EXPECT_EQ(p.value(), 100);
}

TEST(DibReliefEffects, FrameWavesRippleAndBlendingRunWithoutSteps)
{
    // These effects never let the window layer in: the progress ends at 100 without a step.
    const cDIBSection partner = pattern(12, 9);
    const std::vector<std::pair<const char *, std::function<void(cDIBSection &, PictureProgress &)>>> effects = {
        {"frame", [](cDIBSection &d, PictureProgress &p) { d.effectRahmen(50, 50, 3, 1, p); }},
        {"waves", [](cDIBSection &d, PictureProgress &p) { d.effectWaves(3, 0, p); }},
        {"ripple", [](cDIBSection &d, PictureProgress &p) { d.effectRippleBits(4, 3, p); }},
        {"blend", [&partner](cDIBSection &d, PictureProgress &p) { d.effectAlphaBlending(30, partner, p); }},
    };
    setzePiepHandler([] {});
    for (const auto &[name, effect] : effects) {
        cDIBSection d = pattern(12, 9);
        int steps = 0;
        PictureProgress p;
        p.step = [&steps](int) { ++steps; };
        effect(d, p);
        EXPECT_EQ(steps, 0) << name;
        EXPECT_EQ(p.value(), 100) << name;
    }
    setzePiepHandler({});
}
