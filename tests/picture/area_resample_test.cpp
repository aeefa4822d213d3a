// Resizing by area averaging against a plain reference: every target pixel is the mean of the
// whole source picture weighted by how much of each source pixel lies under it.

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "picture/area_resample.h"
#include "picture/dib_section.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>

using namespace dibtest;

namespace {

// The reference: target pixel (tx, ty) covers the source rectangle [tx * W / w, (tx + 1) * W / w)
// x [ty * H / h, (ty + 1) * H / h); in units of 1 / (w * h) of a source pixel every overlap is
// a whole number, and the mean is rounded half up.
cDIBSection referenz(const cDIBSection &q, int w, int h)
{
    const qint64 W = q.Width(), H = q.Height();
    cDIBSection z;
    z.Create(w, h);
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            qint64 summe[3] = {0, 0, 0};
            for (int sy = 0; sy < H; ++sy) {
                const qint64 oy = std::max<qint64>(0, std::min((ty + 1) * H, (sy + 1) * qint64(h)) - std::max(ty * H, sy * qint64(h)));
                if (oy == 0)
                    continue;
                for (int sx = 0; sx < W; ++sx) {
                    const qint64 ox = std::max<qint64>(0, std::min((tx + 1) * W, (sx + 1) * qint64(w)) - std::max(tx * W, sx * qint64(w)));
                    for (int c = 0; c < 3; ++c)
                        summe[c] += ox * oy * px(q, sx, sy)[c];
                }
            }
            Bgr v;
            for (int c = 0; c < 3; ++c)
                v[c] = uchar((summe[c] + W * H / 2) / (W * H));
            setPx(z, tx, ty, v);
        }
    return z;
}

// Random samples from a fixed seed, or every sample one value (255 takes every sum to its top).
cDIBSection inhalt(int w, int h, int wert)
{
    cDIBSection d;
    d.Create(w, h);
    std::mt19937 zufall(std::uint32_t(w) * 7919u + std::uint32_t(h));
    for (int r = 0; r < h; ++r) {
        uchar *z = d.scanLine(r);
        if (wert >= 0)
            std::memset(z, wert, 3 * std::size_t(w));
        else
            for (int i = 0; i < 3 * w; ++i)
                z[i] = uchar(zufall());
    }
    return d;
}

struct Groessen {
    int W, H, w, h;
};

void vergleiche(const Groessen &f, int wert)
{
    const cDIBSection q = inhalt(f.W, f.H, wert);
    cDIBSection z;
    ASSERT_TRUE(flaechenResample(q, z, f.w, f.h)) << f.W << "x" << f.H;
    EXPECT_SAME_PICTURE(z, referenz(q, f.w, f.h))
        << f.W << "x" << f.H << " to " << f.w << "x" << f.h << (wert < 0 ? " random" : " uniform");
}

TEST(AreaResample, MatchesTheReference)
{
    const Groessen faelle[] = {
        {64, 48, 32, 24},   // halves
        {101, 75, 50, 38},  // uneven steps
        {127, 95, 60, 30},  // steps of about 2.1 and 3.2, cells of three to five pixels
        {90, 60, 7, 5},     // strong reduction
        {40, 30, 13, 30},   // one side only
        {23, 17, 23, 17},   // the same size
        {30, 20, 45, 12},   // wider and lower
        {5, 4, 12, 9},      // enlarged
        {3, 2, 7, 5},       // enlarged, a cell across the border of two pixels
        {17, 1, 4, 1},      // a single row
        {1, 33, 1, 5},      // a single column
        {37, 29, 1, 1},     // one target pixel
        {1, 1, 3, 2},
        {5000, 2, 3, 1},    // long cells along a wide row
        {4097, 2, 2, 1},    // an odd wide row halved: the border inside its middle pixel
        {3001, 1, 1000, 1}, // cells of three pixels along a wide row
        {100000, 3, 7, 1},  // a very wide row
    };
    for (const Groessen &f : faelle)
        for (int wert : {-1, 255})
            vergleiche(f, wert);
}

// A row or a column so long that the sums of its samples pass 32 bits (255 * 17,000,000 >
// 2^32 - 1): white shrunk to one pixel along it (the column also spread over three across it)
// stays white.
TEST(AreaResample, SumsOfALongSideKeepTheirHighBits)
{
    const int N = 17'000'000;
    const Groessen faelle[] = {{N, 1, 1, 1}, {1, N, 3, 1}};
    for (const Groessen &f : faelle) {
        cDIBSection z;
        ASSERT_TRUE(flaechenResample(inhalt(f.W, f.H, 255), z, f.w, f.h));
        EXPECT_SAME_PICTURE(z, inhalt(f.w, f.h, 255)) << f.W << "x" << f.H;
    }
}

TEST(AreaResample, RefusesWhatItCannotMake)
{
    const cDIBSection q = noisy(8, 8);
    cDIBSection z = noisy(3, 3);
    const cDIBSection vorher = z.copy();
    EXPECT_FALSE(flaechenResample(q, z, 0, 5));
    EXPECT_FALSE(flaechenResample(q, z, 5, -1));
    EXPECT_FALSE(flaechenResample(q, z, 200000, 200000));
    EXPECT_FALSE(flaechenResample(cDIBSection(), z, 4, 4));
    EXPECT_SAME_PICTURE(z, vorher);
}

} // namespace
