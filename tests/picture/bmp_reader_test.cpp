// The program's own bitmap decoder: every kind of BMP it takes gives exactly the stored
// colours, icons give their first picture, and a file cut anywhere is refused or decodes to
// the same picture (never one with undefined pixels).

#include "picture_bytes.h"

#include "common/picture_fixtures.h"

#include "picture/bmp_reader.h"
#include "picture/refusal_reasons.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace dibtest;
using namespace picbytes;

namespace {

// A palette colour for index i (blue, green, red).
Bgr paletteColour(int i)
{
    return {uchar(i * 37 + 5), uchar(255 - i * 11), uchar(i * 3)};
}

QByteArray palette(int entries, int entrySize)
{
    QByteArray b;
    for (int i = 0; i < entries; ++i) {
        const Bgr c = paletteColour(i);
        b.append(char(c[0])).append(char(c[1])).append(char(c[2]));
        if (entrySize == 4)
            b.append(char(0));
    }
    return b;
}

struct Layout {
    int headerSize = 40;
    int width = 7, height = 5; // height < 0: top-down
    int bits = 24;
    int compression = 0;
    QByteArray masks;   // inside the header as far as it has room, the rest after it
    QByteArray colours; // the colour table
    int coloursUsed = -1; // -1: the table's entries
};

// A BMP file of the layout around the given pixel bytes.
QByteArray bmp(const Layout &l, const QByteArray &pixels)
{
    QByteArray info;
    le32(info, l.headerSize);
    if (l.headerSize == 12) {
        le16(info, l.width);
        le16(info, l.height);
        le16(info, 1);
        le16(info, l.bits);
    } else {
        le32(info, l.width);
        le32(info, l.height);
        le16(info, 1);
        le16(info, l.bits);
        le32(info, l.compression);
        le32(info, pixels.size());
        le32(info, 2835);
        le32(info, 2835);
        le32(info, l.coloursUsed >= 0 ? l.coloursUsed : l.colours.size() / 4);
        le32(info, 0);
        info += l.masks.left(l.headerSize - 40);
        info.resize(l.headerSize, '\0');
        info += l.masks.mid(l.headerSize - 40);
    }
    const qint64 offset = 14 + info.size() + l.colours.size();
    QByteArray b("BM");
    le32(b, offset + pixels.size());
    le32(b, 0);
    le32(b, offset);
    return b + info + l.colours + pixels;
}

// The stored rows, bottom-up unless topDown, each from row(y) padded to four bytes.
QByteArray rows(int w, int h, int bits, bool topDown, const std::function<QByteArray(int y)> &row)
{
    const int stride = (w * bits + 31) / 32 * 4;
    QByteArray b;
    for (int r = 0; r < h; ++r) {
        QByteArray line = row(topDown ? r : h - 1 - r);
        line.resize(stride, '\0');
        b += line;
    }
    return b;
}

int indexAt(int x, int y, int bits)
{
    return (x + 3 * y) % (1 << bits);
}

QByteArray indexedRow(int w, int y, int bits)
{
    QByteArray line((w * bits + 7) / 8, '\0');
    const int perByte = 8 / bits;
    for (int x = 0; x < w; ++x)
        line[x / perByte] = char(uchar(line[x / perByte]) | (indexAt(x, y, bits) << (bits * (perByte - 1 - x % perByte))));
    return line;
}

uchar scaled(unsigned v, unsigned max)
{
    return uchar((v * 255 + max / 2) / max);
}

struct Case {
    std::string name;
    QByteArray file;
    std::function<Bgr(int x, int y)> expected;
    int w = 7, h = 5;
};

std::vector<Case> validBitmaps()
{
    std::vector<Case> cases;
    const int w = 7, h = 5;
    auto bgrRow = [&](int y, int bytes) {
        QByteArray line;
        for (int x = 0; x < w; ++x) {
            const Bgr c = code(x, y);
            line.append(char(c[0])).append(char(c[1])).append(char(c[2]));
            if (bytes == 4)
                line.append(char(0x5A));
        }
        return line;
    };
    auto coded = [](int x, int y) { return code(x, y); };

    cases.push_back({"24BottomUp", bmp({}, rows(w, h, 24, false, [&](int y) { return bgrRow(y, 3); })), coded});
    {
        Layout l;
        l.height = -h;
        cases.push_back({"24TopDown", bmp(l, rows(w, h, 24, true, [&](int y) { return bgrRow(y, 3); })), coded});
    }
    {
        Layout l;
        l.bits = 32;
        cases.push_back({"32", bmp(l, rows(w, h, 32, false, [&](int y) { return bgrRow(y, 4); })), coded});
    }
    for (int bits : {1, 4, 8}) {
        Layout l;
        l.bits = bits;
        l.colours = palette(1 << bits, 4);
        cases.push_back({"Indexed" + std::to_string(bits),
                         bmp(l, rows(w, h, bits, false, [&](int y) { return indexedRow(w, y, bits); })),
                         [bits](int x, int y) { return paletteColour(indexAt(x, y, bits)); }});
    }
    {
        // The oldest header (12 bytes, three-byte table entries), 8 bits.
        Layout l;
        l.headerSize = 12;
        l.bits = 8;
        l.colours = palette(256, 3);
        cases.push_back({"CoreHeader8", bmp(l, rows(w, h, 8, false, [&](int y) { return indexedRow(w, y, 8); })),
                         [](int x, int y) { return paletteColour(indexAt(x, y, 8)); }});
    }
    auto value16 = [](int x, int y) { return unsigned(x * 4099 + y * 1237) & 0xFFFF; };
    auto row16 = [&](int y) {
        QByteArray line;
        for (int x = 0; x < w; ++x)
            le16(line, int(value16(x, y)));
        return line;
    };
    {
        Layout l;
        l.bits = 16; // 5-5-5 without masks
        cases.push_back({"16Plain", bmp(l, rows(w, h, 16, false, row16)), [&](int x, int y) {
                             const unsigned v = value16(x, y);
                             return Bgr{scaled(v & 31, 31), scaled((v >> 5) & 31, 31), scaled((v >> 10) & 31, 31)};
                         }});
    }
    {
        Layout l;
        l.bits = 16; // 5-6-5 in masks after the 40-byte header
        l.compression = 3;
        le32(l.masks, 0xF800);
        le32(l.masks, 0x07E0);
        le32(l.masks, 0x001F);
        cases.push_back({"16Masks565", bmp(l, rows(w, h, 16, false, row16)), [&](int x, int y) {
                             const unsigned v = value16(x, y);
                             return Bgr{scaled(v & 31, 31), scaled((v >> 5) & 63, 63), scaled(v >> 11, 31)};
                         }});
    }
    {
        // 32 bits, red-green-blue-alpha order given by masks inside a version 5 header, top-down.
        Layout l;
        l.headerSize = 124;
        l.bits = 32;
        l.compression = 3;
        l.height = -h;
        le32(l.masks, 0x000000FF);
        le32(l.masks, 0x0000FF00);
        le32(l.masks, 0x00FF0000);
        le32(l.masks, qint64(0xFF000000));
        cases.push_back({"32MasksVersion5", bmp(l, rows(w, h, 32, true, [&](int y) {
                                                    QByteArray line;
                                                    for (int x = 0; x < w; ++x) {
                                                        const Bgr c = code(x, y);
                                                        line.append(char(c[2])).append(char(c[1])).append(char(c[0]));
                                                        line.append(char(0x33));
                                                    }
                                                    return line;
                                                })),
                         coded});
    }
    {
        // 32 bits with an alpha mask in the 52-byte header, which holds the colour masks only:
        // the alpha mask follows it.
        Layout l;
        l.headerSize = 52;
        l.bits = 32;
        l.compression = 6;
        le32(l.masks, 0x0000FF00);
        le32(l.masks, 0x00FF0000);
        le32(l.masks, qint64(0xFF000000));
        le32(l.masks, 0x000000FF);
        cases.push_back({"32AlphaMaskAfterVersion2", bmp(l, rows(w, h, 32, false, [&](int y) {
                                                             QByteArray line;
                                                             for (int x = 0; x < w; ++x) {
                                                                 const Bgr c = code(x, y);
                                                                 line.append(char(0x80)).append(char(c[2]));
                                                                 line.append(char(c[1])).append(char(c[0]));
                                                             }
                                                             return line;
                                                         })),
                         coded});
    }
    {
        // Run-length 8 bits: a run, literal pixels, a move, end of line and end of bitmap; the
        // pixels skipped keep index 0.
        Layout l;
        l.bits = 8;
        l.compression = 1;
        l.colours = palette(16, 4);
        QByteArray data;
        data += QByteArray("\x03\x05", 2);                 // bottom row: 3 x index 5
        data += QByteArray("\x00\x03\x07\x08\x09\x00", 6); // 3 literal pixels, padded
        data += QByteArray("\x00\x00", 2);                 // end of line
        data += QByteArray("\x00\x02\x02\x01", 4);         // move 2 right, 1 up
        data += QByteArray("\x02\x0B", 2);                 // 2 x index 11 at x 2, 3 of row 2
        data += QByteArray("\x00\x01", 2);                 // end of bitmap
        cases.push_back({"RunLength8", bmp(l, data), [](int x, int y) {
                             const int row = 4 - y; // counted from the bottom
                             int index = 0;
                             if (row == 0)
                                 index = x < 3 ? 5 : x < 6 ? 4 + x : 0;
                             if (row == 2 && (x == 2 || x == 3))
                                 index = 11;
                             return paletteColour(index);
                         }});
    }
    {
        // Run-length 4 bits: alternating runs and an odd number of literal pixels.
        Layout l;
        l.bits = 4;
        l.compression = 2;
        l.colours = palette(16, 4);
        QByteArray data;
        for (int r = 0; r < h; ++r) {
            data += QByteArray("\x04", 1) + QByteArray(1, char(0x12 + r));      // 4 pixels 1,2+r,1,2+r
            data += QByteArray("\x00\x03", 2) + QByteArray(1, char(0xA0 + r)) + QByteArray("\xC0", 1); // A, r, C
            data += QByteArray("\x00\x00", 2);
        }
        data += QByteArray("\x00\x01", 2);
        cases.push_back({"RunLength4", bmp(l, data), [](int x, int y) {
                             const int r = 4 - y;
                             static const int literal[3] = {0xA, -1, 0xC};
                             const int index = x < 4 ? ((x & 1) ? 2 + r : 1) : literal[x - 4] < 0 ? r : literal[x - 4];
                             return paletteColour(index);
                         }});
    }
    {
        // Run-length 4 bits with pixels passed over: a row ended early, a move, the end of the
        // bitmap before the top row; every pixel passed over keeps index 0.
        Layout l;
        l.bits = 4;
        l.compression = 2;
        l.colours = palette(16, 4);
        QByteArray data;
        data += QByteArray("\x03\x5A", 2);         // bottom row: 5, A, 5
        data += QByteArray("\x00\x00", 2);         // end of line
        data += QByteArray("\x00\x02\x04\x01", 4); // move 4 right, 1 up: row 2, x 4
        data += QByteArray("\x00\x03\x9B\x30", 4); // 3 literal pixels 9, B, 3
        data += QByteArray("\x00\x01", 2);         // end of bitmap
        cases.push_back({"RunLength4PassingOver", bmp(l, data), [](int x, int y) {
                             const int row = 4 - y;
                             int index = 0;
                             if (row == 0 && x < 3)
                                 index = x == 1 ? 0xA : 5;
                             if (row == 2 && x >= 4 && x < 7)
                                 index = (x == 4) ? 9 : (x == 5) ? 0xB : 3;
                             return paletteColour(index);
                         }});
    }
    return cases;
}

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

bool matches(const cDIBSection &d, const Case &c)
{
    if (d.Width() != c.w || d.Height() != c.h)
        return false;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (px(d, x, y) != c.expected(x, y))
                return false;
    return true;
}

class ValidBitmap : public testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(ValidBitmap, GivesTheStoredColours)
{
    const Case &c = GetParam();
    cDIBSection d;
    refusal::Refusal fehler;
    ASSERT_TRUE(decodeBmp(c.file, d, fehler)) << fehler.text().toStdString();
    EXPECT_TRUE(matches(d, c));
    EXPECT_TRUE(fehler.detail.isEmpty());
}

TEST_P(ValidBitmap, CutAnywhereIsRefusedOrWhole)
{
    const Case &c = GetParam();
    for (int cut = 0; cut < c.file.size(); ++cut) {
        cDIBSection d = pattern(2, 2);
        refusal::Refusal fehler;
        if (decodeBmp(c.file.left(cut), d, fehler)) {
            EXPECT_TRUE(matches(d, c)) << "cut at " << cut;
        } else {
            EXPECT_TRUE(fehler.detail.startsWith(QStringLiteral("[BMP] "))) << "cut at " << cut;
            EXPECT_EQ(px(d, 1, 1), code(1, 1)) << "cut at " << cut; // untouched
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ValidBitmap, testing::ValuesIn(validBitmaps()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

TEST(BmpReader, RefusesWhatItCannotShowWhole)
{
    struct Refused {
        const char *what;
        Layout layout;
        QByteArray pixels;
        const char *reason;
        refusal::Kind kind;
    };
    Layout shortTable;
    shortTable.bits = 8;
    shortTable.colours = palette(20, 4);
    shortTable.coloursUsed = 0; // 256 entries are due
    Layout topDownRle;
    topDownRle.bits = 8;
    topDownRle.compression = 1;
    topDownRle.height = -5;
    topDownRle.colours = palette(256, 4);
    Layout jpegInside;
    jpegInside.compression = 4;
    Layout noWidth;
    noWidth.width = 0;
    Layout rleMovesOut;
    rleMovesOut.bits = 8;
    rleMovesOut.compression = 1;
    rleMovesOut.colours = palette(256, 4);
    const std::vector<Refused> cases = {
        {"colour table past the end", shortTable, QByteArray(), "The colour table ends after the file",
         refusal::Kind::CutShort},
        {"top-down run-length data", topDownRle, QByteArray("\x00\x01", 2), "cannot run top-down", refusal::Kind::Damaged},
        {"JPEG inside", jpegInside, QByteArray(200, '\0'), "Unsupported compression 4", refusal::Kind::CompressionNotRead},
        {"width 0", noWidth, QByteArray(8, '\0'), "outside the allowed sizes", refusal::Kind::Damaged},
        {"a move past the picture", rleMovesOut, QByteArray("\x00\x02\x03\x09\x00\x01", 6), "A move goes past",
         refusal::Kind::Damaged},
        // Every row whole, then the file ends before the end-of-bitmap code: it was cut there.
        {"run-length data cut", rleMovesOut, QByteArray("\x07\x01\x00\x00", 4).repeated(5), "without their end-of-bitmap code",
         refusal::Kind::CutShort},
    };
    for (const Refused &r : cases) {
        cDIBSection d;
        refusal::Refusal found;
        EXPECT_FALSE(decodeBmp(bmp(r.layout, r.pixels), d, found)) << r.what;
        EXPECT_EQ(int(found.kind), int(r.kind)) << r.what << ": " << found.text().toStdString();
        EXPECT_TRUE(found.detail.startsWith(QStringLiteral("[BMP] "))) << r.what;
        EXPECT_TRUE(found.detail.contains(QLatin1String(r.reason))) << r.what << ": " << found.text().toStdString();
        EXPECT_FALSE(d.isCreated()) << r.what;
    }
}

namespace {

// An icon file holding one picture.
QByteArray icon(const QByteArray &image)
{
    QByteArray b;
    le16(b, 0);
    le16(b, 1);
    le16(b, 1);
    b.append(char(0)).append(char(0)).append(char(0)).append(char(0));
    le16(b, 1);
    le16(b, 32);
    le32(b, image.size());
    le32(b, 22);
    return b + image;
}

// An icon's bitmap: the info header with twice the height, the table, the colours and the mask.
QByteArray iconBitmap(int w, int h, int bits, const QByteArray &colours, const QByteArray &pixels)
{
    QByteArray b;
    le32(b, 40);
    le32(b, w);
    le32(b, 2 * h);
    le16(b, 1);
    le16(b, bits);
    le32(b, 0);
    le32(b, 0);
    le32(b, 0);
    le32(b, 0);
    le32(b, 0);
    le32(b, 0);
    const QByteArray mask(h * ((w + 31) / 32 * 4), '\xFF');
    return b + colours + pixels + mask;
}

} // namespace

TEST(IcoReader, BitmapAndPngPictures)
{
    const int w = 6, h = 4;
    // 8 bits with a table: the colours of the table, the mask not applied.
    const QByteArray eight =
        icon(iconBitmap(w, h, 8, palette(256, 4), rows(w, h, 8, false, [&](int y) { return indexedRow(w, y, 8); })));
    cDIBSection d;
    refusal::Refusal fehler;
    ASSERT_TRUE(decodeIco(eight, d, fehler)) << fehler.text().toStdString();
    ASSERT_EQ(d.Width(), w);
    ASSERT_EQ(d.Height(), h);
    EXPECT_EQ(px(d, 5, 0), paletteColour(indexAt(5, 0, 8)));
    EXPECT_EQ(px(d, 2, 3), paletteColour(indexAt(2, 3, 8)));

    // A PNG picture inside.
    QImage source(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const Bgr c = code(x, y);
            source.setPixel(x, y, qRgb(c[2], c[1], c[0]));
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "PNG"));
    ASSERT_TRUE(decodeIco(icon(png), d, fehler)) << fehler.text().toStdString();
    ASSERT_EQ(d.Width(), 5);
    EXPECT_EQ(px(d, 4, 2), code(4, 2));

    // Cut anywhere: refused, or the whole picture.
    cDIBSection whole;
    ASSERT_TRUE(decodeIco(eight, whole, fehler));
    for (int cut = 0; cut < eight.size(); ++cut) {
        cDIBSection part;
        if (decodeIco(eight.left(cut), part, fehler))
            EXPECT_EQ(px(part, 5, 3), px(whole, 5, 3)) << cut;
        else
            EXPECT_TRUE(fehler.detail.startsWith(QStringLiteral("[ICO] "))) << cut;
    }
}

TEST(IcoReader, MasksTheHeaderHasNoRoomForFollowIt)
{
    // 32 bits with alpha masks in a 52-byte header: red, green and blue inside it, the alpha
    // after it, then the pixels (blue, green, red, alpha) and the transparency mask.
    const int w = 3, h = 2;
    QByteArray image;
    le32(image, 52);
    le32(image, w);
    le32(image, 2 * h);
    le16(image, 1);
    le16(image, 32);
    le32(image, 6);
    for (int k = 0; k < 5; ++k)
        le32(image, 0);
    le32(image, 0x00FF0000);
    le32(image, 0x0000FF00);
    le32(image, 0x000000FF);
    le32(image, qint64(0xFF000000));
    auto alphaAt = [](int x, int y) { return uchar(40 * x + 100 * y + 7); };
    image += rows(w, h, 32, false, [&](int y) {
        QByteArray line;
        for (int x = 0; x < w; ++x) {
            const Bgr c = code(x, y);
            line.append(char(c[0])).append(char(c[1])).append(char(c[2])).append(char(alphaAt(x, y)));
        }
        return line;
    });
    image += QByteArray(h * 4, '\0');

    cDIBSection d, alpha;
    refusal::Refusal fehler;
    ASSERT_TRUE(decodeIco(icon(image), d, fehler, alpha)) << fehler.text().toStdString();
    ASSERT_EQ(d.Width(), w);
    ASSERT_EQ(d.Height(), h);
    ASSERT_TRUE(alpha.isCreated());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(px(d, x, y), code(x, y)) << x << "," << y;
            EXPECT_EQ(px(alpha, x, y)[0], alphaAt(x, y)) << x << "," << y;
        }

    // The bitmap cut anywhere, the directory giving its cut length: refused, or the whole picture.
    for (int cut = 0; cut < image.size(); ++cut) {
        cDIBSection part;
        if (decodeIco(icon(image.left(cut)), part, fehler))
            EXPECT_EQ(px(part, 2, 1), code(2, 1)) << cut;
        else
            EXPECT_TRUE(fehler.detail.startsWith(QStringLiteral("[ICO] "))) << cut;
    }
}
