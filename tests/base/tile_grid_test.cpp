#include "base/tile_grid.h"

#include <gtest/gtest.h>

namespace {

struct Fall {
    const char *name;
    QSize flaeche;
    QSize kachel;
    int ueberlappung;
    KachelGrenze grenze;
    QList<int> xs;
    QList<int> ys;
};

class KachelRasterTest : public ::testing::TestWithParam<Fall> {};

} // namespace

TEST_P(KachelRasterTest, Origins)
{
    const Fall &f = GetParam();
    const KachelRaster r = berechneKachelRaster(f.flaeche, f.kachel, f.ueberlappung, f.grenze);
    EXPECT_EQ(r.xs, f.xs);
    EXPECT_EQ(r.ys, f.ys);
}

INSTANTIATE_TEST_SUITE_P(
    Tiling, KachelRasterTest,
    ::testing::Values(
        // a 20 x 20 texture in a 100 x 50 preview, 4 pixels of overlap
        Fall{"Vorschau", {100, 50}, {20, 20}, 4, KachelGrenze::Flaeche, {0, 16, 32, 48, 64, 80, 96}, {0, 16, 32, 48}},
        // a 300 x 200 dialog with the 600 x 120 background: one tile beyond the edges
        Fall{"Dialog", {300, 200}, {600, 120}, 0, KachelGrenze::FlaechePlusKachel, {0, 600}, {0, 120, 240}},
        // a buffer: the last tile starts at most at the buffer's size
        Fall{"Puffer", {100, 60}, {50, 30}, 0, KachelGrenze::Flaeche, {0, 50, 100}, {0, 30, 60}},
        Fall{"PufferGroesser", {10, 10}, {40, 40}, 0, KachelGrenze::Flaeche, {0}, {0}},
        // tiles that would never advance give nothing instead of an endless loop
        Fall{"BreiteNull", {100, 100}, {0, 20}, 0, KachelGrenze::FlaechePlusKachel, {}, {}},
        Fall{"HoeheNull", {100, 100}, {20, 0}, 0, KachelGrenze::Flaeche, {}, {}},
        Fall{"VierBreit", {100, 100}, {4, 20}, 4, KachelGrenze::Flaeche, {}, {}},
        Fall{"VierHoch", {100, 100}, {20, 3}, 4, KachelGrenze::Flaeche, {}, {}},
        Fall{"FuenfBreit", {3, 0}, {5, 5}, 4, KachelGrenze::Flaeche, {0, 1, 2, 3}, {0}}),
    [](const ::testing::TestParamInfo<Fall> &i) { return std::string(i.param.name); });
