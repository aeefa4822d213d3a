/*
 * Builds small PCX files in memory and checks what PcxReader decodes from them. A header
 * description is turned into 128 bytes, pixel bytes follow either raw or run-length coded, and a
 * 256-colour palette may close the file. Expected colours come from the same formulas that fill
 * the palettes, so a wrong index, a swapped channel or a shifted row shows as a wrong pixel. The
 * later tests cover header properties, refused files with their messages, and the state of a
 * reader whose next load fails.
 */
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include "picture/pcx_reader.h"
#include "picture/refusal_reasons.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dibtest;

namespace {

// Defaults describe a run-length coded picture of one pixel, 8 bits in one plane. The line length
// starts at 0, so a test has to set it, normally through sized().
struct PcxHeader {
    int manufacturer = 10, version = 5, encoding = 1, bpp = 8;
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int planes = 1, bpl = 0;
    std::vector<uchar> colourMap; // up to 48 bytes
};

// Bytes that are not set here stay zero, and an empty colour map therefore leaves 48 zero bytes at
// offset 16.
QByteArray header(const PcxHeader &h)
{
    QByteArray b(128, '\0');
    auto put16 = [&](int at, int v) {
        // Low byte first. Masking also gives negative values their two's complement bytes: -32768
        // becomes 00 80.
        b[at] = char(v & 255);
        b[at + 1] = char((v >> 8) & 255);
    };
    b[0] = char(h.manufacturer);
    b[1] = char(h.version);
    b[2] = char(h.encoding);
    b[3] = char(h.bpp);
    put16(4, h.xmin);
    put16(6, h.ymin);
    put16(8, h.xmax);
    put16(10, h.ymax);
    for (std::size_t i = 0; i < h.colourMap.size() && i < 48; ++i)
        b[16 + int(i)] = char(h.colourMap[i]);
    b[65] = char(h.planes);
    put16(66, h.bpl);
    return b;
}

// Run-length encoding as writers make it: runs of up to 63, single bytes below 0xC0 as they are.
QByteArray rle(const std::vector<uchar> &data)
{
    QByteArray out;
    for (std::size_t i = 0; i < data.size();) {
        std::size_t n = 1;
        // A count has six bits below the 0xC0 mark, so 63 is the longest run (0xFF). Runs may
        // cross row ends, because the data are coded as one stream: sixteen bytes of 100 become D0
        // 64, even if they are four rows.
        while (i + n < data.size() && data[i + n] == data[i] && n < 63)
            ++n;
        // A single byte from 0xC0 up would be read as a count, so it is written as a run of one:
        // 0xF0 becomes C1 F0.
        if (n > 1 || data[i] >= 0xC0) {
            out.append(char(0xC0 + n));
            out.append(char(data[i]));
        } else {
            out.append(char(data[i]));
        }
        i += n;
    }
    return out;
}

QByteArray raw(const std::vector<uchar> &data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
}

// The marker 12 and 256 colours make 769 bytes. They have to be appended last, after the pixel
// data. The three channels follow different formulas, so exchanged channels do not go unnoticed.
QByteArray palette256()
{
    QByteArray p;
    p.append(char(12));
    for (int i = 0; i < 256; ++i) {
        p.append(char(i));           // red
        p.append(char(255 - i));     // green
        p.append(char((i * 3) & 255)); // blue
    }
    return p;
}

// The colour palette256() stores for index i, but blue first. Index 100 is stored as 100, 155, 44
// and expected as {44, 155, 100}.
Bgr fromPalette(int i)
{
    return {uchar((i * 3) & 255), uchar(255 - i), uchar(i)};
}

// The corners in the header are inclusive, hence w - 1 and h - 1. The line length is passed
// separately so that a test can add fill bytes or make it contradict the width.
PcxHeader sized(int w, int h, int bpp, int planes, int bpl)
{
    PcxHeader hd;
    hd.xmax = w - 1;
    hd.ymax = h - 1;
    hd.bpp = bpp;
    hd.planes = planes;
    hd.bpl = bpl;
    return hd;
}

// A 16-colour map: entry i is (16 i, 255 - 16 i, 7 i).
std::vector<uchar> colourMap16()
{
    std::vector<uchar> m;
    for (int i = 0; i < 16; ++i) {
        m.push_back(uchar(16 * i));
        m.push_back(uchar(255 - 16 * i));
        m.push_back(uchar(7 * i));
    }
    return m;
}

// Entry i of colourMap16() with blue first, so entry 10 is {70, 95, 160}.
Bgr from16(int i)
{
    return {uchar(7 * i), uchar(255 - 16 * i), uchar(16 * i)};
}

} // namespace

TEST(PcxReader, Colours256WithPaletteRawAndRunLength)
{
    const int w = 5, h = 3, bpl = 6; // one fill byte per line
    std::vector<uchar> data;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            data.push_back(uchar(x * 60 + y * 3)); // values at and above 0xC0 too
        data.push_back(0);
    }
    for (int encoding : {0, 1}) {
        PcxHeader hd = sized(w, h, 8, 1, bpl);
        hd.encoding = encoding;
        // The encoding in the header and the form of the body must change together; the same
        // pixels are expected from both.
        const QByteArray file = header(hd) + (encoding ? rle(data) : raw(data)) + palette256();
        PcxReader r;
        ASSERT_TRUE(r.loadFromData(file)) << encoding;
        EXPECT_TRUE(r.IsPCX());
        EXPECT_EQ(r.Compressed(), encoding == 1);
        EXPECT_EQ(r.Bpp(), 8);
        // The expected index steps by bpl, not w, so that the fill byte of each line is skipped.
        // Stepping by w would shift every row after the first.
        EXPECT_SAME_PICTURE(r.bitmap(), pictureOf(w, h, [&data](int x, int y) {
                                return fromPalette(data[std::size_t(y * bpl + x)]);
                            })) << "encoding " << encoding;
    }
}

TEST(PcxReader, Colours256WithoutMarkerUseGreyRamp)
{
    const int w = 4, h = 2;
    std::vector<uchar> data = {10, 20, 30, 40, 50, 60, 70, 80};
    PcxHeader hd = sized(w, h, 8, 1, 4);
    hd.encoding = 0;
    QByteArray pal = palette256();
    // The palette keeps its place and length, so only the marker value decides here.
    pal[0] = 11; // no marker
    PcxReader r;
    ASSERT_TRUE(r.loadFromData(header(hd) + raw(data) + pal));
    EXPECT_EQ(px(r.bitmap(), 1, 0), (Bgr{20, 20, 20}));
    EXPECT_EQ(px(r.bitmap(), 3, 1), (Bgr{80, 80, 80}));
    // A file too short to hold a palette after its header is read with the grey ramp too.
    PcxReader shortFile;
    ASSERT_TRUE(shortFile.loadFromData(header(hd) + raw(data)));
    EXPECT_EQ(px(shortFile.bitmap(), 0, 0), (Bgr{10, 10, 10}));
}

TEST(PcxReader, MonochromeIsBlackAndWhite)
{
    const int w = 10, h = 2;
    // Row 0: 1010101010, row 1: 0000011111
    std::vector<uchar> data = {0xAA, 0x80, 0x07, 0xC0};
    PcxHeader hd = sized(w, h, 1, 1, 2);
    hd.colourMap = colourMap16(); // not used
    PcxReader r;
    ASSERT_TRUE(r.loadFromData(header(hd) + rle(data)));
    const Bgr white{255, 255, 255}, black{0, 0, 0};
    for (int x = 0; x < w; ++x) {
        // The leftmost pixel is the highest bit. In row 1, 07 C0 is 00000111 11000000, which sets
        // pixels 5 to 9 and leaves six unused bits.
        EXPECT_EQ(px(r.bitmap(), x, 0), (x % 2 == 0) ? white : black) << x;
        EXPECT_EQ(px(r.bitmap(), x, 1), x >= 5 ? white : black) << x;
    }
}

TEST(PcxReader, SixteenColoursInFourPlanes)
{
    const int w = 10, h = 2, bpl = 2;
    // Pixel x of row y has colour (x + y) % 16; planes hold its bits.
    std::vector<uchar> data;
    // Each row holds its four plane lines one after another, two bytes each, before the next row
    // begins.
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int k = 0; k < bpl; ++k) {
                uchar byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = k * 8 + bit;
                    const int colour = x < w ? (x + y) % 16 : 0;
                    // Plane 0 carries the lowest bit of the colour. For row 0 with colours 0 to 9
                    // its bytes are 55 40.
                    if ((colour >> plane) & 1)
                        byte |= uchar(0x80 >> bit);
                }
                data.push_back(byte);
            }
    PcxHeader hd = sized(w, h, 1, 4, bpl);
    hd.colourMap = colourMap16();
    PcxReader r;
    ASSERT_TRUE(r.loadFromData(header(hd) + rle(data)));
    // The bitmap is 12 wide; 10 columns are the picture.
    EXPECT_EQ(r.bitmap().Width(), 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(px(r.bitmap(), x, y), from16((x + y) % 16)) << x << "," << y;
    EXPECT_EQ(r.picture().size(), QSize(10, 2));
    // The box starts at another size on purpose: with autoscale on, drawing has to bring it to the
    // picture's 10 x 2, without the bitmap's two extra columns.
    QImage box(7, 7, QImage::Format_RGB32);
    r.setAutoscale(true);
    r.DrawPCX(box);
    EXPECT_EQ(box.size(), QSize(10, 2));
    const Bgr c = from16(9 + 1);
    // The colour is held blue first while qRgb takes red first, hence the reversed indices.
    EXPECT_EQ(box.pixel(9, 1), qRgb(c[2], c[1], c[0]));
}

TEST(PcxReader, SixteenColoursPacked)
{
    const int w = 5, h = 2;
    // Packed rows of (5 + 1) \ 2 = 3 bytes, raised to 4.
    std::vector<uchar> data = {0x01, 0x23, 0x40, 0x00, 0xFE, 0xDC, 0xB0, 0x00};
    PcxHeader hd = sized(w, h, 4, 1, 4);
    hd.colourMap = colourMap16();
    hd.encoding = 0;
    PcxReader r;
    ASSERT_TRUE(r.loadFromData(header(hd) + raw(data)));
    // The high half of each byte is the left pixel: 01 23 40 gives 0, 1, 2, 3, 4, and the last
    // half byte is fill.
    const int expected[2][5] = {{0, 1, 2, 3, 4}, {15, 14, 13, 12, 11}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(px(r.bitmap(), x, y), from16(expected[y][x])) << x << "," << y;
}

TEST(PcxReader, TrueColourInThreePlanes)
{
    const int w = 3, h = 2, bpl = 4;
    std::vector<uchar> data;
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 3; ++plane)
            for (int x = 0; x < bpl; ++x)
                data.push_back(uchar(x < w ? 10 * x + 100 * plane + y : 0));
    for (int encoding : {0, 1}) {
        PcxHeader hd = sized(w, h, 8, 3, bpl);
        hd.encoding = encoding;
        PcxReader r;
        ASSERT_TRUE(r.loadFromData(header(hd) + (encoding ? rle(data) : raw(data))));
        // Plane 0 red, 1 green, 2 blue.
        EXPECT_SAME_PICTURE(r.bitmap(), pictureOf(w, h, [](int x, int y) {
                                // Pixel (2, 1) has 21, 121 and 221 in planes 0, 1 and 2, so {221,
                                // 121, 21} is expected.
                                return Bgr{uchar(10 * x + 200 + y), uchar(10 * x + 100 + y), uchar(10 * x + y)};
                            })) << "encoding " << encoding;
    }
}

TEST(PcxReader, RunLengthCodes)
{
    // 0xC0 writes nothing; 0xFF 7 writes 63 sevens; 0xBF is a byte of its own.
    PcxHeader hd = sized(65, 1, 8, 1, 65);
    // Written by hand because rle() never produces a count of zero.
    QByteArray data;
    data += char(0xC0);
    // The value after a zero count must still be consumed; otherwise 0x55 would become the first
    // pixel.
    data += char(0x55);
    data += char(0xFF);
    data += char(7);
    data += char(0xBF);
    data += char(9);
    PcxReader r;
    ASSERT_TRUE(r.loadFromData(header(hd) + data));
    // With only six bytes after the header there is no palette, so the grey ramp applies and one
    // channel shows the index.
    EXPECT_EQ(px(r.bitmap(), 0, 0)[0], 7);
    EXPECT_EQ(px(r.bitmap(), 62, 0)[0], 7);
    EXPECT_EQ(px(r.bitmap(), 63, 0)[0], 0xBF);
    EXPECT_EQ(px(r.bitmap(), 64, 0)[0], 9);
}

TEST(PcxReader, HeaderProperties)
{
    PcxHeader hd = sized(1, 1, 8, 1, 100);
    hd.xmin = 10;
    // Both ends count: 109 - 10 + 1 = 100 pixels.
    hd.xmax = 109;
    PcxReader r;
    EXPECT_FALSE(r.IsPCX());
    EXPECT_EQ(r.PCXWidth(), 0);
    r.loadFromData(header(hd) + QByteArray(200, '\x01'));
    r.setScaleMode(0);
    EXPECT_EQ(r.PCXWidth(), 100);
    EXPECT_EQ(r.PCXHeight(), 1);
    r.setScaleMode(5);
    // A mode of 5 leaves the earlier effect at 1, while -3 below is kept but gives a width of 0.
    EXPECT_EQ(r.ScaleMode(), 1);
    EXPECT_EQ(r.PCXWidth(), 1500); // 15 twips a pixel on the test screen
    r.setScaleMode(-3);
    EXPECT_EQ(r.ScaleMode(), -3);
    EXPECT_EQ(r.PCXWidth(), 0);

    for (int version : {0, 2, 3, 5, 4}) {
        hd.version = version;
        PcxReader v;
        v.loadFromData(header(hd) + QByteArray(200, '\x01'));
        EXPECT_EQ(v.IsPCX(), version != 4) << version;
    }
    hd.version = 5;
    hd.encoding = 2;
    PcxReader e;
    e.loadFromData(header(hd) + QByteArray(200, '\x01'));
    EXPECT_FALSE(e.IsPCX());
    EXPECT_FALSE(e.Compressed());

    // Kinds the reader does not decode make no picture although the header is a PCX header.
    for (auto [bpp, planes] : {std::pair{2, 1}, std::pair{8, 2}}) {
        PcxHeader k = sized(4, 4, bpp, planes, 8);
        PcxReader u;
        EXPECT_FALSE(u.loadFromData(header(k) + QByteArray(500, '\x01')));
        EXPECT_EQ(u.Fehler(), refusal::compressionNotRead(QStringLiteral("[LoadPCX] Unsupported bits per pixel and planes")));
        EXPECT_TRUE(u.IsPCX());
        EXPECT_FALSE(u.hasPicture());
        EXPECT_TRUE(u.picture().isNull());
    }
}

TEST(PcxReader, HostileFilesAreRefused)
{
    const int w = 20, h = 10;
    std::vector<uchar> data(std::size_t(w * h));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = uchar(i * 7);
    // The intact file must load first, so that the truncated cases fail because of the cut alone.
    const QByteArray good = header(sized(w, h, 8, 1, w)) + rle(data) + palette256();
    {
        PcxReader ok;
        ASSERT_TRUE(ok.loadFromData(good));
        EXPECT_TRUE(ok.Fehler().isEmpty());
    }
    std::vector<std::pair<const char *, QByteArray>> hostile;
    // Up to 127 the header itself is incomplete, 128 leaves a header without data, and 129 and 150
    // end inside the pixel data.
    for (int cut : {0, 1, 60, 127, 128, 129, 150})
        hostile.push_back({"truncated", good.left(cut)});
    {
        PcxHeader wide = sized(1, 1, 8, 1, 1);
        wide.xmin = -32768;
        wide.xmax = 32766; // 65,535 wide
        hostile.push_back({"65535 wide", header(wide) + QByteArray(100, '\x01')});
        PcxHeader neg = sized(1, 1, 8, 1, 1);
        neg.xmin = 5;
        neg.xmax = 2;
        hostile.push_back({"negative width", header(neg) + QByteArray(100, '\x01')});
    }
    {
        // Thirty bytes end exactly after a pair: 28 single bytes (0 to 189), then C1 C4. The 0xFF
        // appended next is therefore read as a count and not as the value of an open one.
        QByteArray run = header(sized(w, h, 8, 1, w)) + rle(data).left(30);
        run.append(char(0xFF)); // a count as the last byte: its value is missing
        hostile.push_back({"run past the end", run});
    }
    hostile.push_back({"line shorter than the row", header(sized(w, h, 8, 1, w - 1)) + QByteArray(1000, '\x01')});
    hostile.push_back({"huge lines in a small file", header(sized(w, h, 8, 3, 65535)) + QByteArray(100, '\x01')});
    // Raw data of 199 bytes where 20 x 10 = 200 are needed.
    hostile.push_back({"raw data short", header([&] {
                                             PcxHeader r = sized(w, h, 8, 1, w);
                                             r.encoding = 0;
                                             return r;
                                         }()) + QByteArray(w * h - 1, '\x01')});
    // 100 rows of 13 bytes need 1300, and the runs give one less.
    hostile.push_back({"mono bytes short", header(sized(100, 100, 1, 1, 13)) + rle(std::vector<uchar>(1299, 1))});
    for (const auto &[name, file] : hostile) {
        PcxReader r;
        EXPECT_FALSE(r.loadFromData(file)) << name;
        EXPECT_FALSE(r.hasPicture()) << name;
        // Has to be an ASSERT, since the next line dereferences the refusal.
        ASSERT_TRUE(r.refused()) << name;
        EXPECT_TRUE(r.refused()->detail.startsWith(QStringLiteral("[LoadPCX] "))) << name;
        QImage box(3, 3, QImage::Format_RGB32);
        // Red beforehand, so that the black pixel below proves the box was cleared.
        box.fill(Qt::red);
        r.setAutoscale(false);
        r.DrawPCX(box);
        EXPECT_EQ(box.pixel(0, 0), qRgb(0, 0, 0)) << name; // cleared, nothing drawn
    }
}

TEST(PcxReader, FailedLoadForgetsTheEarlierPicture)
{
    std::vector<uchar> data(16, 100);
    PcxReader r;
    ASSERT_TRUE(r.loadFromData(header(sized(4, 4, 8, 1, 4)) + rle(data)));
    ASSERT_TRUE(r.hasPicture());
    EXPECT_FALSE(r.loadFromData(QByteArray(50, '\0')));
    EXPECT_FALSE(r.hasPicture());
    EXPECT_FALSE(r.LoadPCX(QStringLiteral("/no/such/file.pcx")));
    // The last character of the expected text is cut off because only the beginning is compared;
    // the message may continue after it.
    EXPECT_TRUE(r.Fehler().startsWith(refusal::missing(QStringLiteral("[LoadPCX] Cannot open the file")).chopped(1)))
        << r.Fehler().toStdString();
    // The texts say what was wrong.
    EXPECT_FALSE(r.loadFromData(QByteArray(127, '\x0A')));
    EXPECT_EQ(r.Fehler(), refusal::cutShort(QStringLiteral("[LoadPCX] The file is shorter than its 128-byte header")));
    // Fifteen of the sixteen pixels: the header is complete, so the refusal must name the pixel
    // data.
    EXPECT_FALSE(r.loadFromData(header(sized(4, 4, 8, 1, 4)) + rle(std::vector<uchar>(15, 100))));
    EXPECT_EQ(r.Fehler(), refusal::cutShort(QStringLiteral("[LoadPCX] The pixel data end before the last row")));
}
