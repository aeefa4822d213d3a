#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dibtest;

namespace {

const Bgr bg{100, 100, 100};
const Bgr green{0, 255, 0};

// A 7 x 7 background with a spot at (3, 3) that differs by d in blue.
cDIBSection spotted(int d)
{
    cDIBSection p = filled(7, 7, bg);
    setAt(p, 3, 3, {uchar(100 + d), 100, 100});
    return p;
}

} // namespace

TEST(NoiseReduction, OneColourStays)
{
    for (int m = 1; m <= 4; ++m)
        for (int lower : {0, 5})
            for (bool mark : {false, true}) {
                cDIBSection d = pattern(9, 8);
                d.effectFarbflaeche(0x405060);
                const cDIBSection before = d.copy();
                PictureProgress p;
                d.EffectReduceNoise(p, 0, lower, 200, m, mark);
                EXPECT_SAME_PICTURE(d, before) << "method " << m;
                EXPECT_TRUE(padIs(d, 0xAB));
                EXPECT_EQ(p.value(), 100);
            }
}

TEST(NoiseReduction, SpotTakesTheBackground)
{
    struct Case {
        int method, radius, d;
        bool replaced;
    } cases[] = {
        {2, 0, 30, true}, {3, 7, 30, true}, {4, 7, 30, true}, {1, 0, 30, true},
        {2, 0, 60, false}, {3, 7, 60, false}, {4, 7, 60, false}, {1, 0, 60, false}, // d >= upper
        {2, 0, 10, false},                                                             // d <= lower
        {3, 8, 30, false}, {4, 8, 30, false}, {3, 100, 30, false},                     // radius 8 or more
    };
    for (const Case &c : cases) {
        cDIBSection d = spotted(c.d);
        PictureProgress p;
        d.EffectReduceNoise(p, c.radius, 10, 50, c.method, false);
        const Bgr spot{uchar(100 + c.d), 100, 100};
        EXPECT_EQ(at(d, 3, 3), c.replaced ? bg : spot)
            << "method " << c.method << " radius " << c.radius << " d " << c.d;
    }
}

TEST(NoiseReduction, CopyAgainstRunningNeighbours)
{
    // Spot of 140 in blue: the neighbours' mean is 100 + 40 / 8 = 105, a difference of 5.
    // Method 2 decides every neighbour on the copy, so all eight take 105 (in blue).
    cDIBSection two = spotted(40);
    PictureProgress p;
    two.EffectReduceNoise(p, 0, 3, 50, 2, false);
    EXPECT_EQ(at(two, 3, 3), bg);
    for (int r = 2; r <= 4; ++r)
        for (int x = 2; x <= 4; ++x)
            if (x != 3 || r != 3) {
                EXPECT_EQ(at(two, x, r), (Bgr{105, 100, 100})) << x << "," << r;
            }

    // Method 1 runs in place: the neighbours before the spot see it and the ones already
    // changed; the spot itself then takes the mean of partly changed neighbours (823 / 8 = 103);
    // the neighbours after it see it replaced and stay.
    cDIBSection one = spotted(40);
    one.EffectReduceNoise(p, 0, 3, 50, 1, false);
    EXPECT_EQ(at(one, 2, 2), (Bgr{105, 100, 100}));
    EXPECT_EQ(at(one, 3, 2), (Bgr{106, 100, 100})); // 845 / 8 = 105.6
    EXPECT_EQ(at(one, 4, 2), (Bgr{106, 100, 100})); // 846 / 8 = 105.75
    EXPECT_EQ(at(one, 2, 3), (Bgr{106, 100, 100})); // 851 / 8 = 106.4
    EXPECT_EQ(at(one, 3, 3), (Bgr{103, 100, 100}));
    EXPECT_EQ(at(one, 4, 3), bg);
    for (int x = 2; x <= 4; ++x)
        EXPECT_EQ(at(one, x, 4), bg) << x;
}

TEST(NoiseReduction, MarkingMode)
{
    // Methods 2 and 3 mark exactly what they would change.
    for (int m : {2, 3}) {
        cDIBSection normal = noisy(12, 10), marked = noisy(12, 10);
        setAt(normal, 5, 5, {250, 10, 10});
        setAt(marked, 5, 5, {250, 10, 10});
        const cDIBSection before = normal.copy();
        PictureProgress p;
        normal.EffectReduceNoise(p, 2, 4, 120, m, false);
        marked.EffectReduceNoise(p, 2, 4, 120, m, true);
        int changes = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool isMark = px(marked, x, y) == green;
                if (px(normal, x, y) != px(before, x, y)) {
                    EXPECT_TRUE(isMark) << "method " << m << " at " << x << "," << y;
                }
                if (!isMark) {
                    EXPECT_EQ(px(marked, x, y), px(before, x, y));
                }
                changes += isMark;
            }
        EXPECT_GT(changes, 0);
    }
    // In method 1 a mark takes part in the later decisions: the pixel after a marked spot
    // sees pure green in its neighbourhood.
    cDIBSection d = spotted(30);
    PictureProgress p;
    d.EffectReduceNoise(p, 0, 10, 250, 1, true);
    EXPECT_EQ(at(d, 3, 3), green);
    EXPECT_EQ(at(d, 4, 3), green);
}

TEST(NoiseReduction, MeansRoundHalvesToEven)
{
    // Only the centre of a 3 x 3 picture is examined. Neighbours summing to 12 give 2 (1.5),
    // to 20 give 2 (2.5), to 4 give 0.
    struct Case {
        int values[8];
        int mean;
    } cases[] = {{{1, 1, 1, 1, 2, 2, 2, 2}, 2}, {{2, 2, 2, 2, 3, 3, 3, 3}, 2}, {{0, 0, 0, 0, 1, 1, 1, 1}, 0},
                 {{3, 3, 3, 3, 4, 4, 4, 4}, 4}};
    for (const Case &c : cases) {
        for (int m : {1, 2}) {
            cDIBSection d;
            d.Create(3, 3);
            int k = 0;
            for (int r = 0; r < 3; ++r)
                for (int x = 0; x < 3; ++x)
                    if (x != 1 || r != 1) {
                        const uchar v = uchar(c.values[k++]);
                        setAt(d, x, r, {v, v, v});
                    }
            setAt(d, 1, 1, {200, 200, 200});
            PictureProgress p;
            d.EffectReduceNoise(p, 0, 0, 255, m, false);
            const uchar e = uchar(c.mean);
            EXPECT_EQ(at(d, 1, 1), (Bgr{e, e, e})) << "method " << m;
        }
    }
}

TEST(NoiseReduction, QualifyingNeighboursOnly)
{
    // Methods 3 and 4 average only the neighbours that differ by a noise-sized amount: here
    // the three of the bottom row (10, 20, 31 in blue) differ by 90 to 69, the rest by 0.
    for (int m : {3, 4}) {
        cDIBSection d = filled(3, 3, {100, 100, 100});
        setAt(d, 0, 0, {10, 100, 100});
        setAt(d, 1, 0, {20, 100, 100});
        setAt(d, 2, 0, {31, 100, 100});
        PictureProgress p;
        d.EffectReduceNoise(p, 2, 5, 200, m, false);
        EXPECT_EQ(at(d, 1, 1), (Bgr{20, 100, 100})) << m; // 61 / 3 = 20.3
        cDIBSection e = d.copy();
        setAt(e, 1, 1, {100, 100, 100});
        e.EffectReduceNoise(p, 3, 5, 200, m, false); // three qualify, not more than 3
        EXPECT_EQ(at(e, 1, 1), (Bgr{100, 100, 100})) << m;
    }
}

TEST(NoiseReduction, NegativeRadiusWorksAsZero)
{
    for (int m : {3, 4}) {
        cDIBSection a = noisy(10, 9), b = noisy(10, 9);
        PictureProgress p;
        a.EffectReduceNoise(p, -5, 3, 40, m, false);
        b.EffectReduceNoise(p, 0, 3, 40, m, false);
        EXPECT_SAME_PICTURE(a, b);
        // A flat picture has no qualifying neighbour anywhere and stays.
        cDIBSection flat = filled(6, 6, bg);
        flat.EffectReduceNoise(p, INT_MIN, 0, 40, m, false);
        EXPECT_SAME_PICTURE(flat, filled(6, 6, bg));
    }
}

TEST(NoiseReduction, BordersOtherMethodsAndTinyPictures)
{
    for (int m = 1; m <= 4; ++m) {
        cDIBSection d = noisy(11, 9);
        const cDIBSection before = d.copy();
        PictureProgress p;
        d.EffectReduceNoise(p, 0, 0, 256, m, false);
        for (int x = 0; x < 11; ++x) {
            EXPECT_EQ(at(d, x, 0), at(before, x, 0));
            EXPECT_EQ(at(d, x, 8), at(before, x, 8));
        }
        for (int r = 0; r < 9; ++r) {
            EXPECT_EQ(at(d, 0, r), at(before, 0, r));
            EXPECT_EQ(at(d, 10, r), at(before, 10, r));
        }
        EXPECT_FALSE(picturetest::samePixels(d, before));
        EXPECT_TRUE(padIs(d, 0xAB));
    }
    for (int m : {0, 5, -1}) {
        cDIBSection d = pattern(8, 8);
        const cDIBSection before = d.copy();
        std::vector<int> seen;
        PictureProgress p;
        p.step = [&seen](int v) { seen.push_back(v); };
        d.EffectReduceNoise(p, 0, 0, 256, m, false);
        EXPECT_SAME_PICTURE(d, before);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), 0);
        EXPECT_EQ(seen.back(), 100);
    }
    for (int w : {1, 2}) {
        cDIBSection d = pattern(w, 5);
        const cDIBSection before = d.copy();
        PictureProgress p;
        d.EffectReduceNoise(p, 0, 0, 256, 2, false);
        EXPECT_SAME_PICTURE(d, before);
        EXPECT_EQ(p.value(), 100);
    }
}
