/*
 * Checks freierOrt, which takes the wanted rectangle of a floating window and returns the top-left
 * corner it may really have. The tests follow its decisions: a place that can still be grabbed on
 * one of the screens is kept, an unreachable one becomes the substitute, and a reachable one is
 * moved off the owner's bars and then off an area to keep free. The constants below are shared by
 * the tests, so changing one shifts expected numbers in several of them.
 */
#include "editing/floating_place.h"

#include <gtest/gtest.h>

namespace {

const QRect Schirm(0, 0, 1280, 1024);
const QRect Band(100, 50, 800, 60); // the owner's bars: y 50 to 109
const QPoint Ersatz(840, 110);

TEST(FloatingPlace, AReachablePlaceIsKept)
{
    EXPECT_EQ(freierOrt(QRect(300, 400, 58, 200), 18, {Schirm}, Band, Ersatz), QPoint(300, 400));
    // Half off the screen, the title still shows enough to be grabbed.
    EXPECT_EQ(freierOrt(QRect(-30, 600, 58, 200), 18, {Schirm}, Band, Ersatz), QPoint(-30, 600));
    // On the second screen.
    EXPECT_EQ(freierOrt(QRect(1500, 200, 58, 200), 18, {Schirm, QRect(1280, 0, 1024, 768)}, Band, Ersatz),
              QPoint(1500, 200));
}

TEST(FloatingPlace, APlaceOffEveryScreenGoesToTheSubstitute)
{
    struct Fall {
        const char *name;
        QRect fenster;
    };
    // Together with the kept place at x -30, which leaves 28 columns on the screen, the row at x
    // 1270 brackets the reach rule: its 10 visible columns, 1270 to 1279, are too few.
    const Fall faelle[] = {
        {"far right", QRect(5000, 300, 58, 200)},
        {"above", QRect(300, -400, 58, 200)},
        {"only the bottom on screen", QRect(300, -190, 58, 200)},
        {"title a few pixels in", QRect(1270, 300, 58, 200)},
        {"on a screen that is gone", QRect(1500, 200, 58, 200)},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(freierOrt(f.fenster, 18, {Schirm}, Band, Ersatz), Ersatz) << f.name;
}

TEST(FloatingPlace, TheOwnersBarsAreNeverCovered)
{
    // Over the menu bar: straight down below the bars.
    EXPECT_EQ(freierOrt(QRect(150, 60, 58, 200), 18, {Schirm}, Band, Ersatz), QPoint(150, 110));
    // Reaching into them from above.
    EXPECT_EQ(freierOrt(QRect(150, 0, 58, 60), 18, {Schirm}, Band, Ersatz), QPoint(150, 110));
    // Beside the owner, level with its bars: left alone.
    EXPECT_EQ(freierOrt(QRect(950, 60, 58, 200), 18, {Schirm}, Band, Ersatz), QPoint(950, 60));
    // No owner: no bars.
    EXPECT_EQ(freierOrt(QRect(150, 60, 58, 200), 18, {Schirm}, QRect(), Ersatz), QPoint(150, 60));
}

TEST(FloatingPlace, TheExplorerIsNotCoveredWhereTheScreenHasRoomBesideIt)
{
    const QRect explorer(100, 110, 139, 800); // x 100 to 238, below the bars
    struct Fall {
        const char *name;
        QRect fenster;
        QRect freihalten;
        QList<QRect> schirme;
        QPoint ort;
    };
    // The right side is tried first. For the window at x 1200 it would start at 1180 + 100 = 1280,
    // off the screen, so it goes left to 1180 - 58 = 1122. On the second screen 2280 + 58 passes
    // the end at 2304, and 1290 - 58 = 1232 lies on the first screen, so the window stays at 1300.
    const Fall faelle[] = {
        {"over it: to its right", QRect(120, 300, 58, 200), explorer, {Schirm}, QPoint(239, 300)},
        {"across its right edge", QRect(220, 300, 58, 200), explorer, {Schirm}, QPoint(239, 300)},
        {"over the bars and the explorer", QRect(150, 60, 58, 200), explorer, {Schirm}, QPoint(239, 110)},
        {"beside it: kept", QRect(239, 300, 58, 200), explorer, {Schirm}, QPoint(239, 300)},
        {"no room to the right: to the left", QRect(1200, 300, 58, 200), QRect(1180, 110, 100, 800), {Schirm},
         QPoint(1122, 300)},
        {"no room on either side: kept", QRect(30, 300, 58, 200), QRect(20, 110, 1240, 800), {Schirm},
         QPoint(30, 300)},
        {"on the second screen", QRect(1300, 300, 58, 200), QRect(1290, 110, 500, 600),
         {Schirm, QRect(1280, 0, 1024, 768)}, QPoint(1790, 300)},
        {"the other screen's room does not count", QRect(1300, 300, 58, 200), QRect(1290, 110, 990, 600),
         {Schirm, QRect(1280, 0, 1024, 768)}, QPoint(1300, 300)},
        {"hidden explorer", QRect(120, 300, 58, 200), QRect(), {Schirm}, QPoint(120, 300)},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(freierOrt(f.fenster, 18, f.schirme, Band, Ersatz, f.freihalten), f.ort) << f.name;
}

} // namespace
