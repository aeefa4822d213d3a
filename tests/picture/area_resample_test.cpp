// Resizing by area averaging against a plain reference: every target pixel is the mean of the
// whole source picture weighted by how much of each source pixel lies under it.

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "picture/area_resample.h"
#include "picture/dib_section.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(AreaResample, MatchesTheReference)
{
    struct Fall {
        int W, H, w, h;
    };
    const Fall faelle[] = {
        {64, 48, 32, 24}, // halves
        {101, 75, 50, 38}, // uneven steps
        {90, 60, 7, 5},   // strong reduction
        {40, 30, 13, 30}, // one side only
        {30, 20, 45, 12}, // wider and lower
        {5, 4, 12, 9},    // enlarged
        {17, 1, 4, 1},    // a single row
        {1, 1, 3, 2},
    };
    for (const Fall &f : faelle) {
        const cDIBSection q = noisy(f.W, f.H);
        cDIBSection z;
        ASSERT_TRUE(flaechenResample(q, z, f.w, f.h)) << f.W << "x" << f.H;
        EXPECT_SAME_PICTURE(z, referenz(q, f.w, f.h)) << f.W << "x" << f.H << " to " << f.w << "x" << f.h;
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
