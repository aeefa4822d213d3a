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

} // namespace
