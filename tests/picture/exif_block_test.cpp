// The EXIF block of a rewritten picture made true in its place: sizes, orientation, and damage
// left alone.

#include "common/jpeg_markers.h"
#include "picture/exif_block.h"

#include <gtest/gtest.h>

namespace {

// The block of the payload, without "Exif\0\0".
QByteArray block(int orientation, int w, int h, bool big, bool orientationAsLong = false)
{
    return jpegmarkers::sizedExifPayload(orientation, w, h, big, orientationAsLong).mid(6);
}

} // namespace

TEST(ExifBlock, SizesAndOrientationChangeInTheirPlacesInEitherByteOrder)
{
    for (const bool big : {false, true}) {
        for (const bool asLong : {false, true}) {
            for (const bool reset : {false, true}) {
                const QByteArray before = block(6, 64, 48, big, asLong);
                QByteArray b = before;
                exifblock::makeTrue(b, 48, 64, reset);
                EXPECT_EQ(b.size(), before.size());
                EXPECT_EQ(exifblock::value(b, exifblock::kPixelXDimension, true), 48) << big << asLong;
                EXPECT_EQ(exifblock::value(b, exifblock::kPixelYDimension, true), 64) << big << asLong;
                EXPECT_EQ(exifblock::value(b, exifblock::kOrientation), reset ? 1 : 6) << big << asLong;
                // The sizes are not in the first directory, nor the orientation in the EXIF one.
                EXPECT_EQ(exifblock::value(b, exifblock::kPixelXDimension), -1);
                EXPECT_EQ(exifblock::value(b, exifblock::kOrientation, true), -1);
            }
        }
    }
}

TEST(ExifBlock, DamageLeavesWhatItTouchesAsItIs)
{
    const QByteArray good = block(6, 64, 48, false);
    auto with = [](QByteArray b, qsizetype at, char c) {
        b[at] = c;
        return b;
    };
    // The orientation's value lies at 18 (little-endian: its low byte first).
    constexpr qsizetype kOrientationValue = 8 + 2 + 8;
    struct Case {
        const char *name;
        QByteArray damaged;
        bool orientationReset; // the first directory is whole: its orientation becomes 1
    };
    const Case cases[] = {
        {"no byte order", with(good, 0, 'X'), false},
        {"not 42", with(good, 2, 43), false},
        {"first directory claims more entries than the block holds", with(good, 8, char(0x40)), false},
        {"first directory past the end", with(good, 4, char(0xF0)), false},
        {"cut in the header", good.left(6), false},
        {"empty", QByteArray(), false},
        {"EXIF directory past the end", with(good, 8 + 2 + 12 + 8, char(0xF0)), true},
        {"EXIF directory claims more entries than the block holds", with(good, 38, char(0x7F)), true},
        {"cut in the EXIF directory", good.left(44), true},
    };
    for (const Case &c : cases) {
        QByteArray b = c.damaged;
        exifblock::makeTrue(b, 48, 64, true);
        EXPECT_EQ(b, c.orientationReset ? with(c.damaged, kOrientationValue, 1) : c.damaged) << c.name;
    }
}

TEST(ExifBlock, FoundAndMadeTrueInAJpeg)
{
    const QByteArray payload = jpegmarkers::sizedExifPayload(8, 64, 48, true);
    const QByteArray jpeg = QByteArray("\xFF\xD8", 2) + jpegmarkers::segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14))
                            + jpegmarkers::segment(0xFE, "Kommentar") + jpegmarkers::segment(0xE1, payload)
                            + QByteArray("\xFF\xD9", 2);
    qsizetype start = 0, size = 0;
    ASSERT_TRUE(exifblock::findInJpeg(jpeg, start, size));
    EXPECT_EQ(jpeg.mid(start, size), payload.mid(6));
    QByteArray made = jpeg;
    exifblock::makeJpegTrue(made, 48, 64);
    ASSERT_EQ(made.size(), jpeg.size());
    const QByteArray b = made.mid(start, size);
    EXPECT_EQ(exifblock::value(b, exifblock::kOrientation), 1);
    EXPECT_EQ(exifblock::value(b, exifblock::kPixelXDimension, true), 48);
    EXPECT_EQ(exifblock::value(b, exifblock::kPixelYDimension, true), 64);
    // Everything before and after the block as it was.
    EXPECT_EQ(made.left(start), jpeg.left(start));
    EXPECT_EQ(made.mid(start + size), jpeg.mid(start + size));
    // A file without a block, or whose segments overrun, stays as it is.
    for (const QByteArray &other : {QByteArray("\xFF\xD8\xFF\xD9", 4), jpeg.left(30), QByteArray("kein Bild")}) {
        QByteArray o = other;
        EXPECT_FALSE(exifblock::findInJpeg(o, start, size));
        exifblock::makeJpegTrue(o, 1, 1);
        EXPECT_EQ(o, other);
    }
}
