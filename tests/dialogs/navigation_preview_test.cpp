// Where a navigation button's picture is shown in its preview frame.

#include "dialogs/navigation_dialog.h"

#include <gtest/gtest.h>

namespace {

struct Fall {
    QSize bild;
    QRect erwartet;
};

class NavigationPreview : public ::testing::TestWithParam<Fall> {};

// In a frame of 2235 x 1605 (the dialog's frame in twips).
TEST_P(NavigationPreview, ReducedByTheDivisorAndCentred)
{
    EXPECT_EQ(navigationsvorschau(GetParam().bild, QSize(2235, 1605)), GetParam().erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, NavigationPreview,
    ::testing::Values(
        // Too wide: n = whole(3000 * 1.2 / 2235 + 1) = 3; the height test then does not fire.
        Fall{QSize(3000, 1000), QRect(618, 700, 1000, 333)},
        // Too high: n = whole(1 + 3000 * 1.2 / 1605 + 1) = 4.
        Fall{QSize(500, 3000), QRect(1055, 492, 125, 750)},
        // Both: n = 2 for the width, then whole(2 + 2000 * 1.2 / 1605 + 1) = 4 from the natural size.
        Fall{QSize(2000, 4000), QRect(868, 367, 500, 1000)},
        // Small enough: natural size, the half pixel to the even neighbour.
        Fall{QSize(100, 50), QRect(1068, 842, 100, 50)},
        // Just within 0.8 of the frame: kept.
        Fall{QSize(1788, 1284), QRect(224, 225, 1788, 1284)}));

} // namespace
