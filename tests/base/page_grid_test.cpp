/*
 * Checks that RasterX and RasterY move a coordinate to the grid set in the global options, or
 * leave it alone when the grid is off.
 */
#include "common/base_fixture.h"
#include "base/page_grid.h"
#include "base/program_options.h"

#include <limits>

namespace {

class PageGrid : public BaseFixture {};

TEST_F(PageGrid, RasterSnapsToTheNearerLineAndHalfwayDown)
{
    Optionen.RasterBenutzen = -1;
    Optionen.RasterBreite = 10;
    Optionen.RasterHoehe = 4;
    // Halfway goes to the lower line, also below zero: 15 gives 10 and -5 gives -10.
    struct Fall {
        qint32 x, erwartet;
    } faelle[] = {{14, 10}, {15, 10}, {16, 20}, {0, 0}, {-4, 0}, {-5, -10}, {-6, -10}, {20, 20}};
    for (const auto &f : faelle)
        EXPECT_EQ(RasterX(f.x), f.erwartet) << f.x;
    EXPECT_EQ(RasterY(6), 4);
    EXPECT_EQ(RasterY(7), 8);
    // The nearer line, 2147483650, does not fit in 32 bits, so the value stays.
    EXPECT_EQ(RasterX(std::numeric_limits<qint32>::max()), std::numeric_limits<qint32>::max());

    // A zero or negative spacing leaves coordinates unchanged.
    Optionen.RasterBreite = 0;
    Optionen.RasterHoehe = -3;
    EXPECT_EQ(RasterX(17), 17);
    EXPECT_EQ(RasterY(17), 17);

    Optionen.RasterBenutzen = 0;
    Optionen.RasterBreite = 10;
    EXPECT_EQ(RasterX(14), 14);
}

} // namespace
