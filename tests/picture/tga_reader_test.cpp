/*
 * Builds TGA files in memory from an 18-byte header plus literal pixel bytes, hands them to the
 * reader and checks the pixels, properties or refusal that come back. Tests start from a header
 * made by sized(), change the fields they are about, and append the id field, colour map and pixel
 * data in that order, as the format stores them. Pixels are read as blue, green, red with y
 * counted from the top, while rows are stored bottom first unless the descriptor says otherwise.
 * The last test also reuses readers, so it covers how a later load replaces the state of an
 * earlier one.
 */
#include "common/picture_fixtures.h"
#include "common/test_files.h"

#include "picture/tga_reader.h"
#include "picture/refusal_reasons.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dibtest;

namespace {

// Fields are plain ints, wider than their place in the file, so a test can ask for a value such as
// -5 and let header() cut it to size. The defaults describe an uncompressed 24-bit picture of no
// size, so width and height have to be set.
struct TgaHeader {
    int idLength = 0, cmapType = 0, imageType = 2, cmapFirst = 0, cmapLength = 0, cmapDepth = 0;
    int xOrigin = 0, yOrigin = 0, width = 0, height = 0, depth = 24, descriptor = 0;
};

QByteArray header(const TgaHeader &h)
{
    QByteArray b(18, '\0');
    // Low byte first: 300 is stored as 2C 01, and -5 as FB FF, which reads back as 65531 when
    // taken as unsigned.
    auto put16 = [&](int at, int v) {
        b[at] = char(v & 255);
        b[at + 1] = char((v >> 8) & 255);
    };
    b[0] = char(h.idLength);
    b[1] = char(h.cmapType);
    b[2] = char(h.imageType);
    put16(3, h.cmapFirst);
    put16(5, h.cmapLength);
    b[7] = char(h.cmapDepth);
    put16(8, h.xOrigin);
    put16(10, h.yOrigin);
    put16(12, h.width);
    put16(14, h.height);
    b[16] = char(h.depth);
    b[17] = char(h.descriptor);
    return b;
}

TgaHeader sized(int w, int h, int depth, int type = 2)
{
    TgaHeader t;
    t.width = w;
    t.height = h;
    t.depth = depth;
    t.imageType = type;
    return t;
}

} // namespace

TEST(TgaReader, TrueColourPixels)
{
    // 2 x 2, 24 bits, bottom row first: (10,20,30) (1,2,3) / (4,5,6) (7,8,9).
    TgaReader r;
    ASSERT_TRUE(r.loadFromData(header(sized(2, 2, 24)) + testfiles::bytes({10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
    EXPECT_TRUE(r.IsTGA());
    EXPECT_EQ(r.Bpp(), 24);
    EXPECT_EQ(px(r.bitmap(), 0, 1), (Bgr{10, 20, 30})); // blue 10, green 20, red 30; bottom-left
    EXPECT_EQ(px(r.bitmap(), 1, 0), (Bgr{7, 8, 9}));

    // 32 bits: the fourth byte never reaches the picture.
    TgaReader a;
    ASSERT_TRUE(a.loadFromData(header(sized(1, 1, 32)) + testfiles::bytes({10, 20, 30, 200})));
    EXPECT_EQ(px(a.bitmap(), 0, 0), (Bgr{10, 20, 30}));
}

TEST(TgaReader, RowOrderFollowsDescriptorBitFive)
{
    const QByteArray pixels = testfiles::bytes({1, 1, 1, 2, 2, 2}); // 1 x 2: first stored row, second
    // Bit 5 (0x20) puts the first stored row at the top. 0x10 is the neighbouring bit and must
    // leave the rows bottom first.
    for (auto [descriptor, firstAtTop] : {std::pair{0x20, true}, std::pair{0x00, false}, std::pair{0x10, false}}) {
        TgaHeader h = sized(1, 2, 24);
        h.descriptor = descriptor;
        TgaReader r;
        ASSERT_TRUE(r.loadFromData(header(h) + pixels));
        EXPECT_EQ(px(r.bitmap(), 0, firstAtTop ? 0 : 1)[0], 1) << descriptor;
    }
}

TEST(TgaReader, ColourMappedPictures)
{
    // A 24-bit colour map entry stored as 1, 2, 3 is red 3, green 2, blue 1; indices above the
    // map's two entries are black.
    TgaHeader h = sized(3, 1, 8, 1);
    h.cmapType = 1;
    h.cmapLength = 2;
    h.cmapDepth = 24;
    TgaReader r;
    // The six map bytes come before the three indices; index 7 lies past the map and must not read
    // the bytes that follow it.
    ASSERT_TRUE(r.loadFromData(header(h) + testfiles::bytes({1, 2, 3, 40, 50, 60}) + testfiles::bytes({0, 1, 7})));
    EXPECT_EQ(px(r.bitmap(), 0, 0), (Bgr{1, 2, 3}));
    EXPECT_EQ(px(r.bitmap(), 1, 0), (Bgr{40, 50, 60}));
    EXPECT_EQ(px(r.bitmap(), 2, 0), (Bgr{0, 0, 0}));

    // 16-bit entries: 5 bits each, widened to 8.
    h.cmapDepth = 16;
    h.cmapLength = 1;
    TgaReader s;
    // The entry is 0x7C1F, low byte first: 0 11111 00000 11111. Three indices follow because h is
    // still 3 pixels wide.
    ASSERT_TRUE(s.loadFromData(header(h) + testfiles::bytes({0x1F, 0x7C}) + testfiles::bytes({0, 0, 0})));
    EXPECT_EQ(px(s.bitmap(), 0, 0), (Bgr{255, 0, 255})); // blue 31, green 0, red 31

    // A grey picture without a map shows its values as greys.
    TgaReader g;
    ASSERT_TRUE(g.loadFromData(header(sized(2, 1, 8, 3)) + testfiles::bytes({0, 200})));
    EXPECT_EQ(px(g.bitmap(), 1, 0), (Bgr{200, 200, 200}));
}

TEST(TgaReader, SixteenBitPixels)
{
    // Three pixels: red, green, blue at full strength; bit 15 is not read.
    TgaReader r;
    // The words are 0xFC00, 0x03E0 and 0x801F, so bit 15 is set in the first and last and clear in
    // the middle one.
    ASSERT_TRUE(r.loadFromData(header(sized(3, 1, 16)) + testfiles::bytes({0x00, 0xFC, 0xE0, 0x03, 0x1F, 0x80})));
    EXPECT_EQ(px(r.bitmap(), 0, 0), (Bgr{0, 0, 255}));
    EXPECT_EQ(px(r.bitmap(), 1, 0), (Bgr{0, 255, 0}));
    EXPECT_EQ(px(r.bitmap(), 2, 0), (Bgr{255, 0, 0}));
}

TEST(TgaReader, RunLengthPackets)
{
    // 0x80: one pixel repeated once; 0xFF: 128 times; 0x00: one raw pixel; 0x7F: 128 raw.
    const int w = 258;
    // The low seven bits plus one give the count: 1 + 128 + 1 + 128 = 258 pixels, covering columns
    // 0, 1 to 128, 129 and 130 to 257. The checks below sit on those borders.
    QByteArray data = testfiles::bytes({0x80, 1, 1, 1, 0xFF, 2, 2, 2, 0x00, 3, 3, 3, 0x7F});
    for (int i = 0; i < 128; ++i)
        data += testfiles::bytes({4, 4, uchar(i)});
    TgaReader r;
    ASSERT_TRUE(r.loadFromData(header(sized(w, 1, 24, 10)) + data));
    EXPECT_TRUE(r.Compressed());
    EXPECT_EQ(px(r.bitmap(), 0, 0)[0], 1);
    EXPECT_EQ(px(r.bitmap(), 1, 0)[0], 2);
    EXPECT_EQ(px(r.bitmap(), 128, 0)[0], 2);
    EXPECT_EQ(px(r.bitmap(), 129, 0)[0], 3);
    EXPECT_EQ(px(r.bitmap(), 130, 0), (Bgr{4, 4, 0}));
    EXPECT_EQ(px(r.bitmap(), 257, 0), (Bgr{4, 4, 127}));

    // Packets cross row ends; data that end early leave the rest black.
    TgaReader c;
    // 0x82 is a run of three: it fills the bottom row, then the left pixel of the row above, and
    // leaves the fourth pixel without data.
    ASSERT_TRUE(c.loadFromData(header(sized(2, 2, 24, 10)) + testfiles::bytes({0x82, 9, 9, 9})));
    EXPECT_EQ(px(c.bitmap(), 0, 1)[0], 9);
    EXPECT_EQ(px(c.bitmap(), 1, 1)[0], 9);
    EXPECT_EQ(px(c.bitmap(), 0, 0)[0], 9);
    EXPECT_EQ(px(c.bitmap(), 1, 0), (Bgr{0, 0, 0}));

    // A run longer than the picture is cut at its end.
    TgaReader l;
    ASSERT_TRUE(l.loadFromData(header(sized(2, 1, 8, 9)) + testfiles::bytes({0xFF, 5})));
    EXPECT_EQ(l.bitmap().Width(), 2);
}

TEST(TgaReader, IdFieldAndColourMapOfTrueColourAreSkipped)
{
    TgaHeader h = sized(1, 1, 24);
    h.idLength = 5;
    h.cmapType = 1;
    h.cmapLength = 2;
    h.cmapDepth = 32;
    h.xOrigin = 100;
    TgaReader r;
    // Five id bytes and 2 x 4 map bytes stand before the pixel. Their values differ from 11, 22,
    // 33, so a wrong offset shows in the colour.
    ASSERT_TRUE(r.loadFromData(header(h) + QByteArray("IDIDI") + QByteArray(8, '\x7f') + testfiles::bytes({11, 22, 33})));
    EXPECT_EQ(px(r.bitmap(), 0, 0), (Bgr{11, 22, 33}));
    r.setScaleMode(0);
    EXPECT_EQ(r.TGAWidth(), 1); // the origin plays no part
}

TEST(TgaReader, HeaderProperties)
{
    struct Case {
        int type, depth;
        bool isTga, compressed;
    };
    // Being a TGA and being loadable are different things: type 32 counts as a TGA here, yet is
    // refused in the last test. Types 9 and 10 report as compressed, 11 does not.
    const Case cases[] = {{2, 24, true, false}, {2, 15, false, false}, {4, 24, false, false},
                          {11, 8, true, false}, {9, 8, true, true},     {10, 32, true, true},
                          {32, 8, true, false}, {33, 8, true, false},  {1, 8, true, false}};
    for (const Case &c : cases) {
        TgaReader r;
        // The result is left unchecked because the properties must answer for pictures that are
        // refused too.
        r.loadFromData(header(sized(1, 1, c.depth, c.type)) + QByteArray(8, '\0'));
        EXPECT_EQ(r.IsTGA(), c.isTga) << c.type << "/" << c.depth;
        EXPECT_EQ(r.Compressed(), c.compressed) << c.type << "/" << c.depth;
    }
    TgaReader t;
    EXPECT_EQ(t.TGAWidth(), 0);
    t.loadFromData(header(sized(640, 480, 8, 3)) + QByteArray(640 * 480, '\0'));
    EXPECT_EQ(t.TGAWidth(), 9600); // twips, 15 to a pixel
    EXPECT_EQ(t.TGAHeight(), 7200);
}

TEST(TgaReader, HostileFilesAreRefused)
{
    const QByteArray good = header(sized(4, 3, 24)) + QByteArray(36, '\x05');
    {
        TgaReader ok;
        ASSERT_TRUE(ok.loadFromData(good));
    }
    std::vector<std::pair<std::string, QByteArray>> hostile;
    // The whole file is 18 + 4 x 3 x 3 = 54 bytes, so the cuts fall inside the header, right after
    // it, one byte into the pixels and one byte short of the end.
    for (int cut : {0, 1, 10, 17, 18, 19, 53})
        hostile.push_back({"truncated at " + std::to_string(cut), good.left(cut)});
    hostile.push_back({"65535 wide", header(sized(65535, 1, 24)) + QByteArray(82, '\x01')});
    // 32767 x 32767 x 3 is 3221028867 bytes, more than a signed 32-bit int holds, so a size
    // computed in int would overflow.
    hostile.push_back({"32767 square, tiny", header(sized(32767, 32767, 24)) + QByteArray(82, '\x01')});
    hostile.push_back({"zero height", header(sized(5, 0, 24)) + QByteArray(82, '\x01')});
    {
        TgaHeader big = sized(2, 2, 8, 1);
        // 300 entries take 900 of the 1000 bytes, so the refusal is for the count and not for
        // missing data. cmapType stays 0 throughout this block.
        big.cmapLength = 300;
        big.cmapDepth = 24;
        hostile.push_back({"map of 300", header(big) + QByteArray(1000, '\x01')});
        big.cmapLength = -5;
        hostile.push_back({"negative map", header(big) + QByteArray(1000, '\x01')});
        big.cmapLength = 200;
        hostile.push_back({"map past the end", header(big) + QByteArray(100, '\x01')});
        big.cmapLength = 2;
        big.cmapDepth = 20;
        hostile.push_back({"map depth 20", header(big) + QByteArray(100, '\x01')});
        TgaHeader id = sized(2, 2, 24);
        id.idLength = 255;
        hostile.push_back({"id field past the end", header(id) + QByteArray(100, '\x01')});
    }
    hostile.push_back({"depth 12", header(sized(2, 2, 12)) + QByteArray(100, '\x01')});
    hostile.push_back({"huffman kind", header(sized(2, 2, 8, 32)) + QByteArray(100, '\x01')});
    for (const auto &[name, file] : hostile) {
        TgaReader r;
        EXPECT_FALSE(r.loadFromData(file)) << name;
        EXPECT_FALSE(r.hasPicture()) << name;
        // Has to be an ASSERT, since the next line dereferences the refusal.
        ASSERT_TRUE(r.refused()) << name;
        EXPECT_TRUE(r.refused()->detail.startsWith(QStringLiteral("[LoadTGA] "))) << name;
    }
    {
        // One reader goes through failures and a success: each failure sets its own text, and a
        // good load clears it.
        TgaReader r;
        TgaHeader big = sized(2, 2, 8, 1);
        big.cmapLength = 200;
        big.cmapDepth = 24;
        EXPECT_FALSE(r.loadFromData(header(big) + QByteArray(100, '\x01')));
        EXPECT_EQ(r.Fehler(), refusal::cutShort(QStringLiteral("[LoadTGA] The colour map ends after the file")));
        // 30 bytes are the header and exactly one row of 12 bytes, out of three.
        EXPECT_FALSE(r.loadFromData(good.left(30)));
        EXPECT_EQ(r.Fehler(), refusal::cutShort(QStringLiteral("[LoadTGA] The pixel data end before the last row")));
        ASSERT_TRUE(r.loadFromData(good));
        EXPECT_TRUE(r.Fehler().isEmpty());
        EXPECT_FALSE(r.LoadTGA(QStringLiteral("/no/such/file.tga")));
        EXPECT_FALSE(r.Fehler().isEmpty());
    }
    // Run-length data that run past the end of the file stop there: no read beyond it; the
    // rest is black and the picture says it is not complete.
    TgaReader run;
    // The raw packet promises 128 pixels of four bytes, but 5 + 19 = 24 bytes remain, enough for
    // six. The 25 data bytes could hold 600 pixels as five runs, so the size alone is no ground
    // for refusal.
    ASSERT_TRUE(run.loadFromData(header(sized(300, 2, 32, 10)) + testfiles::bytes({0x7F, 1, 2, 3, 4, 5})
                                 + QByteArray(19, '\x09')));
    EXPECT_EQ(px(run.bitmap(), 0, 1), (Bgr{1, 2, 3}));
    EXPECT_EQ(px(run.bitmap(), 1, 1), (Bgr{5, 9, 9}));
    EXPECT_EQ(px(run.bitmap(), 6, 1), (Bgr{0, 0, 0}));
    EXPECT_FALSE(run.complete());
    TgaReader partialRun;
    // The run of two has two of its three colour bytes; the broken pixel is dropped whole, not
    // filled in part.
    ASSERT_TRUE(partialRun.loadFromData(header(sized(3, 1, 24, 10)) + testfiles::bytes({0x00, 9, 9, 9, 0x81, 1, 2})));
    EXPECT_EQ(px(partialRun.bitmap(), 0, 0), (Bgr{9, 9, 9}));
    EXPECT_EQ(px(partialRun.bitmap(), 1, 0), (Bgr{0, 0, 0}));
    EXPECT_FALSE(partialRun.complete());
    // Data too short to hold the picture in any packets take no memory: 20 bytes for 8269 x
    // 12074 pixels.
    TgaReader huge;
    // At most 128 pixels come from a four-byte packet, so this picture needs about 3.1 million
    // bytes of packets.
    EXPECT_FALSE(huge.loadFromData(header(sized(8269, 12074, 24, 10)) + testfiles::bytes({0x80, 1})));
    EXPECT_EQ(huge.Fehler(),
              refusal::tooLargeForItsBytes(QStringLiteral("[LoadTGA] The run-length data cannot hold the picture")));
    // The same reader gave an incomplete picture above; a full load must reset that.
    ASSERT_TRUE(run.loadFromData(good));
    EXPECT_TRUE(run.complete());
}
