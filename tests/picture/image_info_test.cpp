/*
 * Writes picture headers byte by byte and checks the type number, size and bit depth that
 * CImageInfo gets from them. The builders png, bmp and jpeg stop where the header fields end, with
 * no pixel data behind, so the expected values rest on the header alone. These bytes go through
 * readFromBytes; the last test goes through ReadImageInfo with a path and uses one object twice,
 * where the second, missing file must wipe the first result.
 */
#include "common/test_files.h"
#include "picture/image_info.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray png(quint32 w, quint32 h, int bitDepth, int colourType)
{
    // Eight signature bytes, then the length (13) and name of the IHDR chunk, which puts the width
    // at offset 16.
    QByteArray b = testfiles::bytes({0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    for (quint32 v : {w, h})
        b += testfiles::bytes({int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)});
    // These five bytes complete the 13 of IHDR. No checksum follows, so the PNG cases pass only
    // while the reader does without it.
    b += testfiles::bytes({bitDepth, colourType, 0, 0, 0});
    return b;
}

QByteArray bmp(qint32 w, qint32 h, int bits)
{
    QByteArray b = testfiles::bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0});
    for (qint32 v : {w, h}) {
        // Unsigned, so that a negative height splits into plain bytes: -100 becomes 0xFFFFFF9C and
        // is stored as 9C FF FF FF.
        const quint32 u = quint32(v);
        b += testfiles::bytes({int(u & 255), int((u >> 8) & 255), int((u >> 16) & 255), int(u >> 24)});
    }
    b += testfiles::bytes({1, 0, bits, 0});
    return b;
}

// Start marker, then the given segments, then a frame header of the marker code.
QByteArray jpeg(int frameCode, int w, int h, int components, const QByteArray &before = {})
{
    QByteArray b = before + testfiles::bytes({0xFF, 0xD8});
    // A segment's length counts its own two bytes: 16 here means 14 bytes of content.
    b += testfiles::bytes({0xFF, 0xE0, 0, 16}) + QByteArray(14, 'a'); // APP0
    b += testfiles::bytes({0xFF, 0xE1, 0, 8}) + QByteArray(6, 'b');   // APP1
    b += testfiles::bytes({0xFF, 0xDB, 0, 4, 0, 0});                  // a table
    // Height comes before width, high byte first. The data end at the component count, although
    // the length of 17 also covers three component entries of 3 bytes.
    b += testfiles::bytes({0xFF, frameCode, 0, 17, 8, h >> 8, h & 255, w >> 8, w & 255, components});
    return b;
}

struct ProbeCase {
    const char *name;
    QByteArray data;
    int type, width, height, depth;
};

} // namespace

TEST(ImageInfo, HeadersOfTheFourKinds)
{
    // PNG depth is bits times channels (16 x 3 = 48), but the 4-bit palette picture is expected as
    // 8. GIF depth is the low three bits of the flag byte plus one: 0xF7 gives 7 + 1 = 8, 0x80
    // gives 1. JPEG counts 8 per component. Type 0 with zero sizes means not recognised.
    const ProbeCase cases[] = {
        {"empty", QByteArray(), 0, 0, 0, 0},
        {"png rgb16", png(640, 480, 16, 2), 3, 640, 480, 48},
        {"png palette", png(10, 20, 4, 3), 3, 10, 20, 8},
        {"png grey alpha", png(3, 4, 8, 4), 3, 3, 4, 16},
        {"png rgba", png(3, 4, 8, 6), 3, 3, 4, 32},
        {"png grey", png(3, 4, 1, 0), 3, 3, 4, 1},
        {"png wide", png(70000, 10, 8, 2), 3, 70000, 10, 24}, // the whole 32-bit width
        {"png colour type 5", png(3, 4, 8, 5), 0, 0, 0, 0},
        {"gif f7", testfiles::bytes({'G', 'I', 'F', '8', '9', 'a', 0x2C, 0x01, 0xC8, 0x00, 0xF7}), 1, 300, 200, 8},
        {"gif 80", testfiles::bytes({'G', 'I', 'F', '8', '7', 'a', 5, 0, 6, 0, 0x80}), 1, 5, 6, 1},
        {"bmp", bmp(123, 45, 24), 4, 123, 45, 24},
        {"bmp top-down", bmp(100, -100, 8), 4, 100, 100, 8}, // its absolute height
        {"bmp large", bmp(70000, 80000, 32), 4, 70000, 80000, 32},
        {"jpeg colour", jpeg(0xC0, 1024, 768, 3), 2, 1024, 768, 24},
        {"jpeg progressive", jpeg(0xC2, 33, 44, 3), 2, 33, 44, 24},
        {"jpeg grey", jpeg(0xC1, 7, 9, 1), 2, 7, 9, 8},
        {"jpeg cmyk", jpeg(0xC0, 7, 9, 4), 2, 7, 9, 32},
        {"jpeg after data", jpeg(0xC0, 50, 60, 3, QByteArray(500, 'x')), 2, 50, 60, 24},
        {"jpeg huffman table is no frame", jpeg(0xC4, 50, 60, 3), 0, 0, 0, 0},
        // A Huffman table, a 0xC8 and an arithmetic-coding table before a progressive frame.
        {"jpeg tables before its frame",
         testfiles::bytes({0xFF, 0xD8, 0xFF, 0xC4, 0, 5, 0, 1, 2, 0xFF, 0xC8, 0, 4, 9, 9, 0xFF, 0xCC, 0, 6, 1, 2, 3, 4,
                           0xFF, 0xC2, 0, 11, 8, 0, 48, 0, 64, 1}),
         2, 64, 48, 8},
        // A segment of length 0: the walk moves on byte by byte.
        {"jpeg segment of length 0",
         testfiles::bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0xFF, 0xC0, 0, 17, 8, 0, 20, 0, 10, 3}), 2, 10, 20, 24},
        {"text", QByteArray("just some text"), 0, 0, 0, 0},
    };
    for (const ProbeCase &c : cases) {
        CImageInfo info;
        info.readFromBytes(c.data);
        EXPECT_EQ(info.ImageType(), c.type) << c.name;
        EXPECT_EQ(info.Width(), c.width) << c.name;
        EXPECT_EQ(info.Height(), c.height) << c.name;
        EXPECT_EQ(info.Depth(), c.depth) << c.name;
    }
}

TEST(ImageInfo, FrameBeyondTheSearchIsNotFound)
{
    QByteArray far = jpeg(0xC0, 10, 10, 3);
    // A long segment pushes the frame past the first 65,525 bytes.
    QByteArray longSeg = testfiles::bytes({0xFF, 0xD8, 0xFF, 0xE2, 0xFF, 0xF0}) + QByteArray(0xFFF0, 'z');
    // Six bytes and 65,520 of fill put the frame marker at offset 65,526.
    far = longSeg + testfiles::bytes({0xFF, 0xC0, 0, 17, 8, 0, 10, 0, 10, 3});
    CImageInfo info;
    info.readFromBytes(far);
    EXPECT_EQ(info.ImageType(), 0);
    EXPECT_EQ(info.Width(), 0);
}

TEST(ImageInfo, FilesAndReset)
{
    const QString dir = testenv::root() + "probe/";
    QDir().mkpath(dir);
    QFile f(dir + "a.gif");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testfiles::bytes({'G', 'I', 'F', '8', '9', 'a', 10, 0, 20, 0, 0xF7}));
    // Closed first, so that the bytes are on disk when ReadImageInfo opens the path itself.
    f.close();
    CImageInfo info;
    info.ReadImageInfo(dir + "a.gif");
    EXPECT_EQ(info.ImageType(), 1);
    EXPECT_EQ(info.Width(), 10);
    // A second file with the same object starts from zero.
    info.ReadImageInfo(dir + "missing.png");
    EXPECT_EQ(info.ImageType(), 0);
    EXPECT_EQ(info.Width(), 0);
    EXPECT_EQ(info.Height(), 0);
    EXPECT_EQ(info.Depth(), 0);
    EXPECT_FALSE(QFile::exists(dir + "missing.png"));
}
