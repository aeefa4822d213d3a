/*
 * Checks the integer arithmetic that lays out the workspace: button positions, scroll ranges,
 * background tiles and grid lines. Each test passes plain numbers to a function and compares the
 * result with values worked out by hand, so no window is needed. The tests share no state and can
 * run in any order. Only the scroll steps are table-driven, with one row for each case.
 */
#include "pagewindow/workspace_geometry.h"

#include <gtest/gtest.h>

TEST(NavigationsLinks, centresThePreviousContentsAndNextButtonsSideBySide)
{
    // The buttons take 160 of 800, so the first starts at 640 / 2 = 320 and each next one where
    // its neighbour ends.
    EXPECT_EQ(NavigationsLinks(800, 55, 55, 50), (std::array<int, 3>{320, 375, 430}));
    // An odd remainder leaves a half pixel, which goes to the even neighbour.
    EXPECT_EQ(NavigationsLinks(801, 55, 55, 50), (std::array<int, 3>{320, 375, 430}));
    // Here the half pixel goes up: 643 / 2 = 321.5 gives 322.
    EXPECT_EQ(NavigationsLinks(803, 55, 55, 50), (std::array<int, 3>{322, 377, 432}));
    // Buttons wider than the window start left of it.
    EXPECT_EQ(NavigationsLinks(100, 60, 60, 60), (std::array<int, 3>{-40, 20, 80}));
}

struct ScrollFall {
    const char *name;
    bool plus;
    int max;
    qint32 schritt;
    // Growth stops once max reaches schritt * faktor. That limit is tested before the step, so
    // 1500 with limit 1600 still grows to 1700. Shrinking takes no factor, hence the 0 in those
    // rows.
    int faktor;
    int erwartet;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ScrollFall.
void PrintTo(const ScrollFall &f, std::ostream *os)
{
    *os << f.name;
}

class Scrollbereiche : public ::testing::TestWithParam<ScrollFall> {};

TEST_P(Scrollbereiche, growAndShrinkByWholeStepsWithinTheirLimits)
{
    const ScrollFall &f = GetParam();
    const int neu = f.plus ? ScrollbereichPlus(f.max, f.schritt, f.faktor) : ScrollbereichMinus(f.max, f.schritt);
    EXPECT_EQ(neu, f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Schritte, Scrollbereiche,
    ::testing::Values(ScrollFall{"plusBelowTheLimitGrows", true, 1500, 200, 8, 1700},
                      ScrollFall{"plusAtTheLimitStays", true, 1600, 200, 8, 1600},
                      ScrollFall{"plusVerticalLastStep", true, 16200, 600, 28, 16800},
                      ScrollFall{"plusVerticalStops", true, 16800, 600, 28, 16800},
                      ScrollFall{"plusNeverPassesTheLargestRange", true, 30000, 20000, 8, 32767},
                      ScrollFall{"plusHugeStepDoesNotOverflow", true, 100, 2000000000, 8, 32767},
                      ScrollFall{"minusAboveOneStepShrinks", false, 350, 200, 0, 150},
                      ScrollFall{"minusAtOneStepStays", false, 200, 200, 0, 200},
                      ScrollFall{"minusBelowOneStepStays", false, 150, 200, 0, 150}),
    [](const ::testing::TestParamInfo<ScrollFall> &i) { return std::string(i.param.name); });

TEST(Scrollbereich, staysWithinTheSixteenBitRange)
{
    EXPECT_EQ(Scrollbereich(-5), 0);
    EXPECT_EQ(Scrollbereich(600), 600);
    EXPECT_EQ(Scrollbereich(40000), 32767);
}

TEST(Hintergrundkacheln, columnsOverlapByOnePixelRowsDoNot)
{
    const KachelRaster r = Hintergrundkacheln(QSize(250, 240), 0, 0, 800, 600);
    EXPECT_EQ(r.xs, (QList<int>{0, 249, 498, 747}));
    EXPECT_EQ(r.ys, (QList<int>{0, 240, 480}));
}

TEST(Hintergrundkacheln, reachThePartScrolledIntoViewAndSkipTilesFarBeforeIt)
{
    // Visible from x 600 to 1400 and y 250 to 850.
    const KachelRaster r = Hintergrundkacheln(QSize(250, 240), -600, -250, 800, 600);
    // Columns from 0 step 249; 0 ends 500 left of the view, a whole tile before it.
    EXPECT_EQ(r.xs, (QList<int>{249, 498, 747, 996, 1245}));
    // Row 0 ends at 240, only 10 before the view, and is still listed.
    EXPECT_EQ(r.ys, (QList<int>{0, 240, 480, 720}));
}

TEST(Hintergrundkacheln, aTileOnePixelWideStillAdvances)
{
    // A step of width - 1 would be 0 here and never advance.
    const KachelRaster r = Hintergrundkacheln(QSize(1, 1), 0, 0, 3, 2);
    EXPECT_EQ(r.xs, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.ys, (QList<int>{0, 1, 2}));
}

TEST(Raster, stepsBelowThreeBecomeFour)
{
    for (qint32 s : {-7, 0, 1, 2})
        EXPECT_EQ(Rasterschritt(s), 4) << s;
    EXPECT_EQ(Rasterschritt(3), 3);
    EXPECT_EQ(Rasterschritt(25), 25);
}

TEST(Raster, startsAtTheLineAtOrBeforeTheVisiblePart)
{
    // Workspace left -250: the visible part starts at x 250, the first column is 200.
    const Rasterachse a = RasterachseIn(100, -250, 800, 0, 1049);
    EXPECT_EQ(a.Erste, 200);
    EXPECT_EQ(a.Letzte, 1000);
    EXPECT_EQ(a.Schritt, 100);
}

TEST(Raster, onlyTheLinesInThePartToRepaint)
{
    const Rasterachse a = RasterachseIn(4, 0, 800, 13, 22);
    // The repaint start rounds up to a line, 13 to 16, and its end rounds down, 22 to 20.
    EXPECT_EQ(a.Erste, 16);
    EXPECT_EQ(a.Letzte, 20);
    const Rasterachse leer = RasterachseIn(10, 0, 800, 11, 19);
    // No multiple of 10 lies in 11 to 19; an empty range is told by Erste being greater than
    // Letzte.
    EXPECT_GT(leer.Erste, leer.Letzte);
    // The end of the visible part is included.
    const Rasterachse ende = RasterachseIn(10, 0, 800, 790, 5000);
    EXPECT_EQ(ende.Letzte, 800);
}
