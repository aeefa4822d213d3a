/*
 * Checks cutting a rectangle out of a pixel buffer or an image, and converting between twips and
 * pixels. Expected colours come from the fixtures' own rule for a coordinate, so a shifted or
 * mirrored copy fails.
 */
#include "common/picture_fixtures.h"

#include "picture/window_picture.h"

#include <gtest/gtest.h>

using namespace dibtest;

TEST(WindowPicture, CopiesARectangle)
{
    cDIBSection d = pattern(10, 6);
    const QImage all = hDCToPicture(d, 0, 0, d.Width(), d.Height());
    ASSERT_EQ(all.size(), QSize(10, 6));
    const Bgr c = code(9, 5);
    EXPECT_EQ(all.pixel(9, 5), qRgb(c[2], c[1], c[0]));

    // A rectangle partly outside the buffer: the outside is black.
    const QImage part = hDCToPicture(d, 8, 4, 4, 4);
    // From (8, 4) only two columns and two rows lie inside the 10 by 6 buffer: pixel (2, 0) would
    // be column 10, pixel (0, 2) row 6.
    ASSERT_EQ(part.size(), QSize(4, 4));
    const Bgr c2 = code(8, 4);
    EXPECT_EQ(part.pixel(0, 0), qRgb(c2[2], c2[1], c2[0]));
    EXPECT_EQ(part.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(part.pixel(0, 2), qRgb(0, 0, 0));

    EXPECT_TRUE(hDCToPicture(d, 0, 0, 0, 5).isNull());

    const QImage fromImage = hDCToPicture(all, -1, 2, 3, 2);
    ASSERT_EQ(fromImage.size(), QSize(3, 2));
    EXPECT_EQ(fromImage.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(fromImage.pixel(1, 1), all.pixel(0, 3));
}

TEST(WindowPicture, TwipsAndPixels)
{
    // Halves go to the even number.
    EXPECT_EQ(TwipsToPixels(18, 30, 12, 12), std::make_pair(2, 2)); // 1.5 -> 2, 2.5 -> 2
    EXPECT_EQ(TwipsToPixels(42, 45, 12, 15), std::make_pair(4, 3)); // 3.5 -> 4
    EXPECT_EQ(PixelsToTwips(100, 7, 15, 15), std::make_pair(1500, 105));
    // The offscreen screen has 96 dots per inch: 15 twips per pixel.
    EXPECT_EQ(twipsPerPixelX(), 15);
    EXPECT_EQ(PixelsToTwips(100, 100), std::make_pair(1500, 1500));
    EXPECT_EQ(TwipsToPixels(1500, 1507), std::make_pair(100, 100));
}
