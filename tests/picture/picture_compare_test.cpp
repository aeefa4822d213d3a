// The test suites' picture comparison: what a failure says and leaves behind.

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using namespace dibtest;

TEST(PictureCompare, NamesTheFirstDifferingPixelAndSavesBothPictures)
{
    const QString folder = testfiles::folder(QStringLiteral("compared"));
    qputenv("MM_TEST_PICTURES", folder.toLocal8Bit());
    const cDIBSection expected = pattern(5, 4);
    cDIBSection actual = pattern(5, 4);
    setPx(actual, 3, 1, {10, 20, 30});
    setPx(actual, 4, 3, {10, 20, 30});

    const ::testing::AssertionResult r = picturetest::samePicture("actual", "expected", actual, expected);
    qunsetenv("MM_TEST_PICTURES");
    ASSERT_FALSE(r);
    const std::string text = r.message();
    const Bgr c = code(3, 1);
    const std::string wanted = "first differing pixel at x 3, y 1 (memory row 2): actual rgb(30, 20, 10), expected rgb(" +
                               std::to_string(c[2]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[0]) +
                               "); 2 of 20 pixels differ";
    EXPECT_NE(text.find(wanted), std::string::npos) << text;
    const QString base = folder + QStringLiteral("PictureCompare.NamesTheFirstDifferingPixelAndSavesBothPictures-1-");
    EXPECT_NE(text.find((base + QStringLiteral("actual.png")).toStdString()), std::string::npos) << text;
    EXPECT_SAME_PICTURE(QImage(base + QStringLiteral("actual.png")), actual);
    EXPECT_SAME_PICTURE(QImage(base + QStringLiteral("expected.png")), expected);
    EXPECT_FALSE(picturetest::samePixels(actual, expected));
}

TEST(PictureCompare, SizesFormatsAndEmptyPictures)
{
    qputenv("MM_TEST_PICTURES", testfiles::folder(QStringLiteral("compared")).toLocal8Bit());
    const ::testing::AssertionResult size = picturetest::samePicture("a", "b", pattern(5, 4), pattern(4, 5));
    EXPECT_NE(std::string(size.message()).find("sizes differ: actual 5 x 4, expected 4 x 5"), std::string::npos)
        << size.message();
    const ::testing::AssertionResult empty = picturetest::samePicture("a", "b", cDIBSection(), pattern(1, 1));
    EXPECT_NE(std::string(empty.message()).find("actual no picture, expected 1 x 1"), std::string::npos)
        << empty.message();
    const QImage rgb = noisyImage(6, 3);
    const ::testing::AssertionResult format =
        picturetest::samePicture("a", "b", rgb, rgb.convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(std::string(format.message()).find("the formats differ"), std::string::npos) << format.message();
    qunsetenv("MM_TEST_PICTURES");

    // Equal pictures, also a buffer against its window picture; fill bytes do not count.
    cDIBSection zeroPad = pattern(5, 4);
    for (int r = 0; r < 4; ++r)
        zeroPad.scanLine(r)[15] = 0;
    EXPECT_SAME_PICTURE(zeroPad, pattern(5, 4));
    EXPECT_SAME_PICTURE(pattern(5, 4).pictureTo(), pattern(5, 4));
    EXPECT_SAME_PICTURE(cDIBSection(), cDIBSection());
    EXPECT_TRUE(picturetest::samePixels(rgb, rgb.convertToFormat(QImage::Format_ARGB32)));
}
