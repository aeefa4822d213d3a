#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace dibtest;

namespace {

const Bgr black{0, 0, 0};

} // namespace

struct FitCase {
    int w, h, boxW, boxH, expW, expH;
};

const FitCase kFitCases[] = {
    {400, 300, 200, 200, 200, 150}, // reduction
    {100, 50, 200, 200, 200, 100},  // stretch
    {300, 100, 200, 200, 200, 67},  // stretch branch, smaller in height only
    {4, 5, 2, 10, 2, 2},            // 5 * 2 / 4 = 2.5 goes to the even 2
    {4, 7, 2, 10, 2, 4},            // 3.5 goes to 4
    {1000, 1, 10, 10, 10, 1},       // never below one pixel
    {6000, 4000, 800, 600, 800, 533},
};

TEST(DibGeometry, FitToCases)
{
    for (const FitCase &c : kFitCases) {
        cDIBSection d = pattern(c.w, c.h);
        d.effectFitTo(c.boxW, c.boxH);
        EXPECT_EQ(d.Width(), c.expW) << c.w << "x" << c.h;
        EXPECT_EQ(d.Height(), c.expH) << c.w << "x" << c.h;
        EXPECT_TRUE(d.isCreated());
        EXPECT_TRUE(padIs(d, 0));
    }
    cDIBSection empty;
    empty.effectFitTo(200, 200);
    EXPECT_FALSE(empty.isCreated());
    EXPECT_EQ(empty.Width(), 0);
}

// The fitted copy of a shared picture: the same pixels as fitting in place, the source untouched.
TEST(DibGeometry, FittedToIsFitToIntoABufferOfItsOwn)
{
    for (const FitCase &c : kFitCases) {
        const cDIBSection quelle = pattern(c.w, c.h);
        const cDIBSection angepasst = quelle.fittedTo(c.boxW, c.boxH);
        cDIBSection vorOrt = pattern(c.w, c.h);
        vorOrt.effectFitTo(c.boxW, c.boxH);
        EXPECT_TRUE(picturetest::samePixels(angepasst, vorOrt)) << c.w << "x" << c.h;
        EXPECT_TRUE(picturetest::samePixels(quelle, pattern(c.w, c.h))) << c.w << "x" << c.h;
    }
    EXPECT_FALSE(cDIBSection().fittedTo(200, 200).isCreated());
}

TEST(DibGeometry, FitToStretchesNearestNeighbour)
{
    cDIBSection d = pattern(100, 50);
    d.effectFitTo(200, 200);
    ASSERT_EQ(d.Width(), 200);
    EXPECT_EQ(px(d, 0, 0), code(0, 0));
    EXPECT_EQ(px(d, 199, 99), code(99, 49));
    EXPECT_EQ(px(d, 51, 20), code(25, 10));
}

TEST(DibGeometry, VerkleinernWithMargins)
{
    cDIBSection d = pattern(200, 200);
    d.effectVerkleinern(100, 100, 10, 5);
    ASSERT_EQ(d.Width(), 120);
    ASSERT_EQ(d.Height(), 110);
    // The bottom reduced row comes from the source's bottom row: memory row i from memory
    // row Nearest(2i), so picture row y from source row 2y + 1. Black margins around it.
    EXPECT_SAME_PICTURE(d, pictureOf(120, 110, [](int x, int y) {
                            const bool inside = x >= 10 && x < 110 && y >= 5 && y < 105;
                            return inside ? code(2 * (x - 10), 2 * (y - 5) + 1) : black;
                        }));
    EXPECT_TRUE(padIs(d, 0));
}

TEST(DibGeometry, VerkleinernLeavesPictureWhenItCannot)
{
    const int cases[][4] = {{300, 100, 0, 0}, {100, 300, 0, 0}, {0, 100, 0, 0},
                            {100, -1, 0, 0},  {100, 100, -1, 0}, {100, 100, 0, -3}};
    for (const auto &c : cases) {
        cDIBSection d = pattern(200, 200);
        const uchar *before = d.DIBSectionBitsPtr();
        d.effectVerkleinern(c[0], c[1], c[2], c[3]);
        EXPECT_EQ(d.DIBSectionBitsPtr(), before);
        EXPECT_EQ(d.Width(), 200);
        EXPECT_SAME_PICTURE(d, pattern(200, 200));
        EXPECT_TRUE(padIs(d, 0xAB));
    }
    cDIBSection same = pattern(31, 17);
    same.effectVerkleinern(31, 17, 0, 0);
    EXPECT_SAME_PICTURE(same, pattern(31, 17));
}

TEST(DibGeometry, CutCases)
{
    cDIBSection d = pattern(20, 5);
    d.effectCut(2, 1, 3, 0);
    ASSERT_EQ(d.Width(), 15);
    ASSERT_EQ(d.Height(), 4);
    EXPECT_EQ(px(d, 0, 0), code(2, 1));
    EXPECT_EQ(px(d, 14, 3), code(16, 4));
    EXPECT_TRUE(padIs(d, 0));

    // Removing the whole width or height, cutting more than there is, or negative counts:
    // the picture stays as it was.
    const int unchanged[][4] = {{10, 0, 10, 0}, {15, 0, 10, 0}, {0, 2, 0, 3}, {-1, 0, 0, 0},
                                {0, 0, 0, -4},   {INT_MAX, 0, INT_MAX, 0}};
    for (const auto &c : unchanged) {
        cDIBSection e = pattern(20, 5);
        e.effectCut(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(e.isCreated());
        EXPECT_SAME_PICTURE(e, pattern(20, 5)) << c[0] << "," << c[1] << "," << c[2] << "," << c[3];
        EXPECT_TRUE(padIs(e, 0xAB));
    }
}

TEST(DibGeometry, ErweiternAddsBlackStrips)
{
    cDIBSection d = pattern(10, 10);
    d.effectErweitern(1, 2, 3, 4);
    ASSERT_EQ(d.Width(), 14);
    ASSERT_EQ(d.Height(), 16);
    EXPECT_SAME_PICTURE(d, pictureOf(14, 16, [](int x, int y) {
                            const bool inside = x >= 1 && x < 11 && y >= 2 && y < 12;
                            return inside ? code(x - 1, y - 2) : black;
                        }));
    EXPECT_TRUE(padIs(d, 0));

    for (const auto &c : {std::array<int, 4>{-1, 0, 0, 0}, std::array<int, 4>{0, 0, INT_MAX, 0}}) {
        cDIBSection e = pattern(10, 10);
        e.effectErweitern(c[0], c[1], c[2], c[3]);
        EXPECT_SAME_PICTURE(e, pattern(10, 10));
    }
}

TEST(DibGeometry, KachelnSelbstRepeats)
{
    cDIBSection d = pattern(10, 10);
    d.effectKachelnSelbst(2, 1);
    ASSERT_EQ(d.Width(), 30);
    ASSERT_EQ(d.Height(), 20);
    EXPECT_SAME_PICTURE(d, pictureOf(30, 20, [](int x, int y) { return code(x % 10, y % 10); }));
    EXPECT_TRUE(padIs(d, 0));

    for (const auto &c : {std::array<int, 2>{0, 0}, std::array<int, 2>{-1, 2}, std::array<int, 2>{1, -5}}) {
        cDIBSection e = pattern(10, 10);
        e.effectKachelnSelbst(c[0], c[1]);
        EXPECT_SAME_PICTURE(e, pattern(10, 10));
    }
    cDIBSection row = pattern(4, 3);
    row.effectKachelnSelbst(0, 2);
    EXPECT_EQ(row.Width(), 4);
    EXPECT_EQ(row.Height(), 9);
}

TEST(DibGeometry, KachelMirrorTile)
{
    const int W = 6, H = 4;
    PictureProgress p;
    std::vector<int> seen;
    p.step = [&](int v) { seen.push_back(v); };

    cDIBSection d = pattern(W, H);
    d.effectKachel(0, 0, p);
    ASSERT_EQ(d.Width(), 2 * W);
    ASSERT_EQ(d.Height(), 2 * H);
    // Top right mirrored left to right, bottom left upside down, bottom right turned by half.
    EXPECT_SAME_PICTURE(d, pictureOf(2 * W, 2 * H, [](int x, int y) {
                            return code(x < W ? x : 2 * W - 1 - x, y < H ? y : 2 * H - 1 - y);
                        }));
    EXPECT_EQ(p.value(), 100);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_TRUE(padIs(d, 0));

    // Sub-method 1 keeps the size: the tile stretched into W x H.
    cDIBSection k = pattern(W, H);
    p.setWithoutStep(-7);
    k.effectKachel(0, 1, p);
    ASSERT_EQ(k.Width(), W);
    ASSERT_EQ(k.Height(), H);
    EXPECT_EQ(px(k, 0, 0), code(0, 0));
    EXPECT_EQ(px(k, 1, 1), code(2, 2));
    EXPECT_EQ(px(k, W - 1, H - 1), code(W - 1 - (2 * (W - 1) - W), H - 1 - (2 * (H - 1) - H)));
    EXPECT_EQ(p.value(), 100);
    EXPECT_TRUE(padIs(k, 0xAB));

    for (const auto &m : {std::array<int, 2>{1, 0}, std::array<int, 2>{0, 2}}) {
        cDIBSection e = pattern(W, H);
        p.setWithoutStep(-7);
        e.effectKachel(m[0], m[1], p);
        EXPECT_SAME_PICTURE(e, pattern(W, H));
        EXPECT_EQ(p.value(), 100);
    }
}

TEST(DibGeometry, QuarterTurnIntoAnotherBuffer)
{
    // 3 x 2: top row a b c, bottom row d e f.
    cDIBSection src;
    ASSERT_TRUE(src.Create(3, 2));
    const Bgr a{1, 0, 0}, b{2, 0, 0}, c{3, 0, 0}, d{4, 0, 0}, e{5, 0, 0}, f{6, 0, 0};
    setPx(src, 0, 0, a);
    setPx(src, 1, 0, b);
    setPx(src, 2, 0, c);
    setPx(src, 0, 1, d);
    setPx(src, 1, 1, e);
    setPx(src, 2, 1, f);

    PictureProgress p;
    std::vector<int> seen;
    p.step = [&](int v) { seen.push_back(v); };
    cDIBSection cw;
    src.effectBildDrehen90power(0, cw, p);
    ASSERT_EQ(cw.Width(), 2);
    ASSERT_EQ(cw.Height(), 3);
    const Bgr cwRows[3][2] = {{d, a}, {e, b}, {f, c}};
    EXPECT_SAME_PICTURE(cw, pictureOf(2, 3, [&cwRows](int x, int y) { return cwRows[y][x]; }));
    EXPECT_EQ(p.value(), 100);
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 50, 100, 100}));

    cDIBSection ccw;
    src.effectBildDrehen90power(1, ccw, p);
    const Bgr ccwRows[3][2] = {{c, f}, {b, e}, {a, d}};
    EXPECT_SAME_PICTURE(ccw, pictureOf(2, 3, [&ccwRows](int x, int y) { return ccwRows[y][x]; }));

    // A 2 x 3 picture turns by the same rule: turning back gives the original.
    cDIBSection back;
    cw.effectBildDrehen90power(1, back, p);
    EXPECT_SAME_PICTURE(back, src);

    // Another direction: a black target of the turned size.
    cDIBSection other;
    src.effectBildDrehen90power(2, other, p);
    EXPECT_EQ(other.Width(), 2);
    EXPECT_EQ(other.Height(), 3);
    EXPECT_EQ(px(other, 0, 0), black);

    // Larger odd sizes (several column blocks, padded rows) against the pixel rule.
    cDIBSection big = pattern(37, 23);
    cDIBSection t;
    big.effectBildDrehen90power(0, t, p);
    // Source pixel (x, y) lands at (22 - y, x).
    EXPECT_SAME_PICTURE(t, pictureOf(23, 37, [](int x, int y) { return code(y, 22 - x); }));
    EXPECT_TRUE(padIs(t, 0));
    EXPECT_TRUE(padIs(big, 0xAB));

    // The source as its own target.
    cDIBSection self = pattern(37, 23);
    self.effectBildDrehen90power(0, self, p);
    EXPECT_SAME_PICTURE(self, t);
}

TEST(DibGeometry, QuarterTurnInPlaceForSquares)
{
    // Sizes odd and even (a pixel in the middle that stays, padded rows), of one block of the
    // walk and of several with a part block at the end, both ways: each pixel where the turn into
    // another buffer puts it.
    PictureProgress p;
    for (const int n : {1, 2, 9, 64, 71})
        for (const int richtung : {0, 1}) {
            SCOPED_TRACE(std::to_string(n) + (richtung == 0 ? " clockwise" : " counter-clockwise"));
            cDIBSection sq = pattern(n, n);
            cDIBSection expected;
            sq.effectBildDrehen90power(richtung, expected, p);
            if (n == 9)
                sq.effectBildDrehen90(9, 9, richtung, p);
            else
                EXPECT_TRUE(sq.turnSquareInPlace(richtung, p));
            EXPECT_SAME_PICTURE(sq, expected);
            EXPECT_EQ(p.value(), 100);
            EXPECT_TRUE(padIs(sq, 0xAB));
        }
    cDIBSection oblong = pattern(9, 5);
    EXPECT_FALSE(oblong.turnSquareInPlace(0, p));
    EXPECT_SAME_PICTURE(oblong, pattern(9, 5));

    cDIBSection notSquare = pattern(9, 5);
    notSquare.effectBildDrehen90(9, 5, 0, p);
    EXPECT_SAME_PICTURE(notSquare, pattern(9, 5));
}

TEST(DibGeometry, ResampleOwnSizeIsIdentical)
{
    cDIBSection d = pattern(33, 21);
    auto r = d.Resample(21, 33);
    ASSERT_TRUE(r);
    EXPECT_SAME_PICTURE(*r, d);
    EXPECT_NE(r->DIBSectionBitsPtr(), d.DIBSectionBitsPtr());
    EXPECT_TRUE(padIs(*r, 0));
}

TEST(DibGeometry, ResampleBilinear)
{
    // Columns 0 and 5 on two equal rows; four target columns with step 1/4:
    // 0, 1.25 -> 1, 2.5 -> 2 (half to even), 3.75 -> 4.
    cDIBSection d;
    ASSERT_TRUE(d.Create(2, 2));
    fillPattern(d);
    for (int y = 0; y < 2; ++y) {
        setPx(d, 0, y, {0, 0, 0});
        setPx(d, 1, y, {5, 5, 5});
    }
    auto r = d.Resample(2, 4); // height first
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Width(), 4);
    ASSERT_EQ(r->Height(), 2);
    const uchar expected[] = {0, 1, 2, 4};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(px(*r, x, 1)[0], expected[x]) << "column " << x;
    EXPECT_TRUE(padIs(d, 0xAB)); // the source is untouched

    // Vertical mix first, each mix rounded: rows (bottom) 0 and (top) 3, columns 0 and 1.
    cDIBSection v;
    ASSERT_TRUE(v.Create(2, 2));
    setPx(v, 0, 1, {0, 0, 0});
    setPx(v, 1, 1, {1, 0, 0});
    setPx(v, 0, 0, {3, 0, 0});
    setPx(v, 1, 0, {4, 0, 0});
    auto rv = v.Resample(2, 4);
    ASSERT_TRUE(rv);
    // Target memory row 1 samples yv = 0.5: left = Nearest(1.5) = 2, right = Nearest(2.5) = 2.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(px(*rv, x, 0)[0], 2) << x;

    // Shrinking a gradient and a one-pixel picture do not leave the source.
    cDIBSection big = pattern(200, 100);
    auto small = big.Resample(7, 13);
    ASSERT_TRUE(small);
    EXPECT_EQ(px(*small, 0, 6), px(big, 0, 99));
    cDIBSection one = pattern(1, 1);
    auto grown = one.Resample(3, 3);
    ASSERT_TRUE(grown);
    EXPECT_EQ(px(*grown, 2, 0), code(0, 0));
    EXPECT_FALSE(one.Resample(0, 3));
    cDIBSection empty;
    EXPECT_FALSE(empty.Resample(3, 3));
}
