// Photoshop pictures made here byte by byte: every colour mode, depth and coding the reader
// takes gives the known pixels, through the reader and through every loader under every
// name; damaged and hostile files are refused with their reason.

#include "loader_checks.h"
#include "picture_bytes.h"

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include "picture/psd_reader.h"
#include "picture/refusal_reasons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace dibtest;
using namespace picbytes;

namespace {

// Builds Photoshop files in memory, reads them back and compares the result with pictures worked
// out separately. A Psd value describes one file and psdFile() turns it into bytes, writing what
// it is told even where the parts contradict each other, which is how many of the broken files
// arise. validFiles() pairs such descriptions with expected pictures, while hostileFiles() pairs
// broken bytes with the refusal they must bring. Two parameterised tests run these lists, first
// through decodePsd() and then through the shared loader checks. The numbers here are the mode
// codes as they stand in the file header.
enum Mode { Bitmap = 0, Greyscale = 1, Indexed = 2, Rgb = 3, Cmyk = 4, Duotone = 8, Lab = 9 };

// The parts of a file; the pixel data are given per channel as raw rows and coded as asked.
struct Psd {
    // Version 2 widens two fields in psdFile(): the layer section's length to 8 bytes and each
    // run-length row's length to 4.
    int version = 1;
    int mode = Rgb;
    int depth = 8;
    int width = 5, height = 3;
    // One entry per colour plane in file order, all rows of a plane together. Nothing ties their
    // size to width, height and depth, so a case may declare a size its data do not fill.
    std::vector<QByteArray> channels;
    // Only a negative value means "as many as given"; 0 is written to the header as 0, which the
    // NoChannels case relies on.
    int declaredChannels = -1; // -1: as many as given
    int compression = 0;
    QByteArray modeData, resources, layers;
    // Entries run over all rows of the first channel, then the second, and so on. If any are
    // given, they replace the packed form of channels altogether, and the table of lengths is
    // taken from them.
    std::vector<QByteArray> packedRows; // run-length rows as they stand (else PackBits of the rows)
};

// Bytes of one channel's row, rounded up to whole bytes: 13 pixels at 1 bit give (13 + 7) / 8 = 2,
// and 5 pixels at 16 bits give (80 + 7) / 8 = 10. The product is formed in 64 bits.
qint64 rowBytes(const Psd &p)
{
    return (qint64(p.width) * p.depth + 7) / 8;
}

// Writes the parts in the order the format fixes: a 26-byte header, three sections each led by its
// length, the compression code, then the pixels. The offsets used by hostileFiles() follow from
// this layout, so a change here must be matched there.
QByteArray psdFile(const Psd &p)
{
    QByteArray b("8BPS");
    be16(b, p.version);
    b += QByteArray(6, '\0');
    // The count comes before height and width, which therefore start at byte 14.
    be16(b, p.declaredChannels >= 0 ? p.declaredChannels : int(p.channels.size()));
    be32(b, quint32(p.height));
    be32(b, quint32(p.width));
    be16(b, p.depth);
    be16(b, p.mode);
    be32(b, quint32(p.modeData.size()));
    b += p.modeData;
    be32(b, quint32(p.resources.size()));
    b += p.resources;
    // Lengths are big-endian, so four zero bytes ahead of the 32-bit length make up the 64-bit
    // one.
    if (p.version == 2)
        be32(b, 0); // the high half of an 8-byte length
    be32(b, quint32(p.layers.size()));
    b += p.layers;
    be16(b, p.compression);
    // Raw data are the planes one after another, with no row table. Any other code takes the
    // run-length path below, even 2, whose file is meant to be refused by its code alone.
    if (p.compression == 0) {
        for (const QByteArray &c : p.channels)
            b += c;
        return b;
    }
    std::vector<QByteArray> rows = p.packedRows;
    // Each row is packed on its own, so no run crosses a row boundary. With 3 channels of 3 rows
    // this gives 9 entries, and row 4 is the second row of the second channel.
    if (rows.empty())
        for (const QByteArray &c : p.channels)
            for (int y = 0; y < p.height; ++y)
                rows.push_back(packBits(c.mid(y * rowBytes(p), rowBytes(p))));
    // The lengths of all rows of all channels come first as one table, and only then the packed
    // data.
    for (const QByteArray &r : rows)
        p.version == 2 ? be32(b, quint32(r.size())) : be16(b, int(r.size()));
    for (const QByteArray &r : rows)
        b += r;
    return b;
}

// One channel of w x h samples of value(x, y) (0 to 255); at 16 bits the value is the high
// byte, and the low byte varies around it so that the value stays the sample's nearest 8-bit
// level.
QByteArray channel(int w, int h, int depth, const std::function<int(int, int)> &value)
{
    QByteArray b;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Only the low eight bits are stored, so a value above 255 wraps: 290 becomes 34.
            const int v = value(x, y);
            b.append(char(v));
            if (depth == 16)
                b.append(char(std::clamp(v + (x * 17 + y) % 64 - 32, 0, 255)));
        }
    return b;
}

// Red, green and blue channels of code(x, y).
std::vector<QByteArray> codedRgb(int w, int h, int depth)
{
    // The file holds red first, while a pixel here is kept as blue, green, red; hence the indices
    // run 2, 1, 0.
    std::vector<QByteArray> c;
    for (int k : {2, 1, 0})
        c.push_back(channel(w, h, depth, [k](int x, int y) { return code(x, y)[std::size_t(k)]; }));
    return c;
}

// The mask keeps the value in a byte: at x = 4, y = 2 the sum 160 + 140 + 5 = 305 becomes 49. The
// file's samples and the expected picture both come from this function.
int greyValue(int x, int y)
{
    return (x * 40 + y * 70 + 5) & 255;
}

cDIBSection greyPicture(int w, int h)
{
    return pictureOf(w, h, [](int x, int y) { return grey(greyValue(x, y)); });
}

// The indexed picture's colour table and indices.
int tableRed(int i)
{
    // The three tables differ, so swapped colours show up: entry 100 is red 100, green 155 and
    // blue 300 & 255 = 44.
    return i;
}
int tableGreen(int i)
{
    return 255 - i;
}
int tableBlue(int i)
{
    return (i * 3) & 255;
}
int indexAt(int x, int y)
{
    // Within 5 x 3 the largest index is 64 + 100 + 3 = 167, so the mask changes nothing there and
    // the 15 indices are all different.
    return (x * 16 + y * 50 + 3) & 255;
}

// The table is stored by colour, not by entry: 256 reds, then 256 greens, then 256 blues, 768
// bytes in all.
QByteArray colourTable()
{
    QByteArray t;
    for (const auto &part : {tableRed, tableGreen, tableBlue})
        for (int i = 0; i < 256; ++i)
            t.append(char(part(i)));
    return t;
}

// A 13 x 3 bitmap: 1 is black. Row bytes are padded with bits that must not show.
const int kBitmapRows[3][2] = {{0xA5, 0x3F}, {0x0F, 0xF0}, {0xFF, 0xC7}};

// Thirteen pixels take two bytes, the last three bits of the second being padding. They are set in
// the first and third rows, so a reader that shows them gives black pixels beyond the width.
QByteArray bitmapChannel()
{
    QByteArray b;
    for (const auto &row : kBitmapRows)
        b.append(char(row[0])).append(char(row[1]));
    return b;
}

cDIBSection bitmapPicture()
{
    return pictureOf(13, 3, [](int x, int y) {
        // The leftmost pixel is the highest bit. In row 0, x = 2 reads bit 5 of 0xA5, which is 1
        // and gives black; x = 9 reads bit 6 of 0x3F, which is 0 and gives white.
        const int bit = (kBitmapRows[y][x / 8] >> (7 - x % 8)) & 1;
        return grey(bit ? 0 : 255);
    });
}

// CMYK as stored (255 no ink) and the colours they give, worked out by hand: each of red,
// green and blue is the ink's value times black's / 255, rounded.
struct CmykPixel {
    // Cyan governs red, magenta green and yellow blue. For {200, 100, 255, 128}: red 200 * 128 /
    // 255 = 100.4, so 100; green 50.2, so 50; blue 128. The expected value lists them as blue,
    // green, red.
    int c, m, y, k;
    Bgr expected;
};
const CmykPixel kCmyk[2][3] = {
    {{255, 255, 255, 255, {255, 255, 255}}, {0, 255, 255, 255, {255, 255, 0}}, {255, 0, 255, 255, {255, 0, 255}}},
    {{255, 255, 0, 255, {0, 255, 255}}, {255, 255, 255, 0, {0, 0, 0}}, {200, 100, 255, 128, {128, 50, 100}}},
};

// Splits the pixel table into four planes in the order cyan, magenta, yellow, black. At 16 bits
// the same expected colours hold, since channel() keeps each sample nearest to its 8-bit level.
std::vector<QByteArray> cmykChannels(int depth)
{
    std::vector<QByteArray> c;
    for (int k = 0; k < 4; ++k)
        c.push_back(channel(3, 2, depth, [k](int x, int y) {
            const CmykPixel &p = kCmyk[y][x];
            return k == 0 ? p.c : k == 1 ? p.m : k == 2 ? p.y : p.k;
        }));
    return c;
}

cDIBSection cmykPicture()
{
    return pictureOf(3, 2, [](int x, int y) { return kCmyk[y][x].expected; });
}

struct Valid {
    std::string name;
    Psd psd;
    QImage expected; // a window picture: the parameters are copied
};

// Blocks often change one Psd step by step and add it after each step, so a setting stays in force
// for the cases that follow in its block; the order of lines matters. Names become test names and
// must be unique and made of letters, digits and underscores.
std::vector<Valid> validFiles()
{
    std::vector<Valid> list;
    // The description is taken by value, so later changes to the caller's copy do not reach a case
    // already in the list.
    auto add = [&](const char *name, Psd p, const cDIBSection &expected) {
        list.push_back({name, std::move(p), expected.pictureTo()});
    };
    Psd rgb;
    rgb.channels = codedRgb(5, 3, 8);
    add("Rgb8Raw", rgb, pattern(5, 3));
    {
        Psd p = rgb;
        p.compression = 1;
        // The header now counts four channels. The expected picture stays the plain one, so the
        // fourth plane must be read past without touching the colours.
        p.channels.push_back(channel(5, 3, 8, [](int x, int) { return x * 50; })); // alpha, not shown
        // One resource block: signature, number, empty name, length 3, data and pad byte.
        p.resources = QByteArray("8BIM\x03\xED", 6) + QByteArray(5, '\0') + QByteArray("\x03xyz\0", 5);
        // Filler rather than layer records: the pixels come out right only if the section is
        // passed over by its length.
        p.layers = QByteArray(10, '\x44');
        add("Rgb8RunLengthWithAlphaAndSections", p, pattern(5, 3));
    }
    {
        Psd p;
        p.depth = 16;
        p.channels = codedRgb(5, 3, 16);
        add("Rgb16Raw", p, pattern(5, 3));
        p.compression = 1;
        // This case uses both wide fields of version 2 together with rows of 10 bytes, and a layer
        // section that is not empty.
        p.version = 2;
        p.layers = QByteArray(6, '\x01');
        add("PsbRgb16RunLength", p, pattern(5, 3));
    }
    {
        Psd p = rgb;
        p.version = 2;
        p.compression = 1;
        add("PsbRgb8RunLength", p, pattern(5, 3));
    }
    {
        Psd p;
        p.mode = Greyscale;
        p.channels = {channel(5, 3, 8, greyValue)};
        add("Grey8Raw", p, greyPicture(5, 3));
        p.mode = Duotone;
        p.compression = 1;
        p.modeData = QByteArray(28, '\x07'); // the inks' description, not used
        add("Duotone8RunLength", p, greyPicture(5, 3));
        p.mode = Greyscale;
        p.depth = 16;
        // Greyscale has no colour mode data, so the duotone filler from the step before is taken
        // out again.
        p.modeData.clear();
        p.channels = {channel(5, 3, 16, greyValue)};
        add("Grey16RunLength", p, greyPicture(5, 3));
    }
    {
        // Rows of 300 with runs longer than one packet holds.
        Psd p;
        p.mode = Greyscale;
        p.width = 300;
        p.height = 2;
        p.compression = 1;
        // Row 0 has 150 times 10, then 140 times 200, then ten rising values. A PackBits packet
        // covers at most 128 bytes, so each run needs at least two. From x = 290 on the value
        // exceeds 255 and only its low byte is stored, 34 to 43.
        auto value = [](int x, int y) { return x < 150 + y ? 10 : x < 290 ? 200 : x; };
        p.channels = {channel(300, 2, 8, value)};
        add("Grey8LongRuns", p, pictureOf(300, 2, [&](int x, int y) { return grey(value(x, y)); }));
    }
    {
        Psd p;
        p.mode = Indexed;
        p.modeData = colourTable();
        p.channels = {channel(5, 3, 8, indexAt)};
        const cDIBSection expected = pictureOf(5, 3, [](int x, int y) {
            const int i = indexAt(x, y);
            return Bgr{uchar(tableBlue(i)), uchar(tableGreen(i)), uchar(tableRed(i))};
        });
        add("Indexed8Raw", p, expected);
        // Only the pixel data are coded; the colour table stays as it is in either form.
        p.compression = 1;
        add("Indexed8RunLength", p, expected);
    }
    {
        Psd p;
        p.mode = Bitmap;
        p.depth = 1;
        p.width = 13;
        p.channels = {bitmapChannel()};
        add("Bitmap1Raw", p, bitmapPicture());
        p.compression = 1;
        add("Bitmap1RunLength", p, bitmapPicture());
    }
    {
        Psd p;
        p.mode = Cmyk;
        p.width = 3;
        p.height = 2;
        p.channels = cmykChannels(8);
        add("Cmyk8Raw", p, cmykPicture());
        p.depth = 16;
        p.compression = 1;
        p.channels = cmykChannels(16);
        add("Cmyk16RunLength", p, cmykPicture());
    }
    return list;
}

// GoogleTest finds this by the argument's type, so it must stay in the namespace of Valid.
// Failures then show the case's name instead of a dump of the object's bytes.
void PrintTo(const Valid &v, std::ostream *os)
{
    *os << v.name;
}

class ValidPsd : public testing::TestWithParam<Valid>
{
};

} // namespace

// The reader is asserted first, so a file it refuses ends the test with its reason before the
// loaders are tried. Success must also leave the refusal's detail empty.
TEST_P(ValidPsd, GivesItsPixelsThroughTheReaderAndEveryLoader)
{
    const Valid &v = GetParam();
    const QByteArray file = psdFile(v.psd);
    cDIBSection out;
    refusal::Refusal fehler;
    ASSERT_TRUE(decodePsd(file, out, fehler)) << fehler.text().toStdString();
    EXPECT_TRUE(fehler.detail.isEmpty());
    EXPECT_SAME_PICTURE(out, v.expected);
    loadercheck::expectReadByEveryLoader(QString::fromStdString(v.name), ".psd", file, v.expected);
}

// The name generator must give distinct names, or GoogleTest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Files, ValidPsd, testing::ValuesIn(validFiles()),
                         [](const testing::TestParamInfo<Valid> &info) { return info.param.name; });

namespace {

// The file is held as a function and built only when its test runs. The probe fields have
// defaults, so most entries leave them out, and the loaders are then expected to give the reader's
// own reason and kind.
struct Hostile {
    std::string name;
    std::function<QByteArray()> make;
    std::string reason; // part of the reader's reason
    refusal::Kind kind; // the kind of fault the reader finds
    // The header probe's reason and kind, where it refuses the file before the reader.
    std::string probeReason{};
    std::optional<refusal::Kind> probeKind{};
};

// A valid 5 x 3 RGB picture to break.
Psd rgbPicture(int compression = 0, int version = 1)
{
    Psd p;
    p.channels = codedRgb(5, 3, 8);
    p.compression = compression;
    p.version = version;
    return p;
}

// Overwrites as many bytes as it is given, so within the file neither its length nor any later
// offset moves.
QByteArray patched(QByteArray b, qsizetype at, const QByteArray &bytes)
{
    b.replace(at, bytes.size(), bytes);
    return b;
}

// Offsets in a file without colour mode data and resources.
constexpr int kModeDataLength = 26, kResourcesLength = 30, kLayersLength = 34;

// Two ways to break a file are used: changing the description before it is written, or patching
// and cutting the finished bytes. The expected reasons carry exact numbers, so they depend on the
// size of the picture rgbPicture() makes.
std::vector<Hostile> hostileFiles()
{
    std::vector<Hostile> list;
    // The returned function outlives this call's arguments, so it captures them by copy. The
    // change is applied before psdFile() runs, and lengths of the sections therefore follow the
    // changed parts.
    auto with = [](const std::function<void(Psd &)> &change, int compression = 0, int version = 1) {
        return [=] {
            Psd p = rgbPicture(compression, version);
            change(p);
            return psdFile(p);
        };
    };
    list.push_back({"CutInTheHeader", [] { return psdFile(rgbPicture()).left(20); },
                    "The file is shorter than its 26-byte header", refusal::Kind::CutShort, "[PSD] The header is incomplete", refusal::Kind::CutShort});
    list.push_back(
        {"UnknownVersion", with([](Psd &p) { p.version = 3; }), "Unknown version 3", refusal::Kind::Damaged, "[PSD] Unknown version 3",
         refusal::Kind::Damaged});
    // 28 bytes are the whole header and half of the 4-byte length that follows it.
    list.push_back({"EndsAfterTheHeader", [] { return psdFile(rgbPicture()).left(28); },
                    "The file ends before the colour mode data", refusal::Kind::CutShort});
    list.push_back({"ColourModeDataPastTheEnd",
                    [] { return patched(psdFile(rgbPicture()), kModeDataLength, QByteArray("\0\0\x03\xE8", 4)); },
                    "The colour mode data (1000 bytes) end after the file", refusal::Kind::CutShort});
    list.push_back({"ImageResourcesOf4GiB",
                    [] { return patched(psdFile(rgbPicture()), kResourcesLength, QByteArray("\xFF\xFF\xFF\xF0", 4)); },
                    "The image resources (4294967280 bytes) end after the file", refusal::Kind::CutShort});
    list.push_back({"LayerSectionPastTheEnd",
                    [] { return patched(psdFile(rgbPicture()), kLayersLength, QByteArray("\0\0\x01\xF4", 4)); },
                    "The layer and mask information (500 bytes) end after the file", refusal::Kind::CutShort});
    // In version 2 the length at this offset is 8 bytes wide, so all of them are set, giving 2^64
    // - 1. Adding that to a position would wrap round, so the case needs a check that compares
    // without overflow.
    list.push_back({"PsbLayerSectionOf2To64Bytes",
                    [] { return patched(psdFile(rgbPicture(0, 2)), kLayersLength, QByteArray(8, '\xFF')); },
                    "The layer and mask information (18446744073709551615 bytes) end after the file", refusal::Kind::CutShort});
    // The full picture is 5 * 3 samples in 3 channels, 45 bytes; one is taken away.
    list.push_back({"RawPixelsCut", [] { return psdFile(rgbPicture()).chopped(1); },
                    "The pixel data end before the last row (44 of 45 bytes)", refusal::Kind::CutShort});
    // Four declared channels need 4 * 15 = 60 bytes, but only three planes are written.
    list.push_back({"AlphaChannelMissing", with([](Psd &p) { p.declaredChannels = 4; }),
                    "The pixel data end before the last row (45 of 60 bytes)", refusal::Kind::CutShort});
    // The largest size the format has: its data, not a size limit, refuse it.
    list.push_back({"TheLargestSizeWithoutItsData", with([](Psd &p) { p.width = p.height = 30000; }),
                    "The pixel data end before the last row (45 of 2700000000 bytes)", refusal::Kind::CutShort});
    list.push_back({"Declaring10000x10000RunLength",
                    [] {
                        QByteArray size;
                        be32(size, 10000);
                        be32(size, 10000);
                        // Byte 14 is where the height starts, with the width straight after it.
                        // The table alone would need 3 * 10000 entries of 2 bytes, far more than
                        // the file holds.
                        return patched(psdFile(rgbPicture(1)), 14, size);
                    },
                    "The table of row lengths ends after the file", refusal::Kind::CutShort});
    list.push_back({"RowLengthsPastTheEnd",
                    [] {
                        const QByteArray b = psdFile(rgbPicture(1));
                        // Six bytes on from the layer length lie past its 4 bytes and the 2-byte
                        // compression code, at the first entry of the row table. The new entry
                        // says 5000 bytes.
                        return patched(b, kLayersLength + 6, QByteArray("\x13\x88", 2));
                    },
                    "The run-length data end after the file", refusal::Kind::CutShort});
    // A row of five samples cannot come from no bytes at all, so this is damage and not a file cut
    // short.
    list.push_back({"RowLengthZero",
                    [] { return patched(psdFile(rgbPicture(1)), kLayersLength + 6, QByteArray(2, '\0')); },
                    "Row 0 is said to hold 0 bytes, too few for the row", refusal::Kind::Damaged});
    // Row 4 (the second of green) repeats a byte six times in a row of five.
    list.push_back({"RunLeavesItsRow",
                    with(
                        [](Psd &p) {
                            // Nine good rows, three for each channel: a count byte of 4 announces
                            // 4 + 1 = 5 literal bytes, exactly one row.
                            for (int r = 0; r < 9; ++r)
                                p.packedRows.push_back(QByteArray("\x04\x01\x02\x03\x04\x05", 6));
                            // As a signed byte 0xFB is -5, and a negative count n repeats the next
                            // byte 1 - n times, here 6.
                            p.packedRows[4] = QByteArray("\xFB\x11", 2);
                        },
                        1),
                    "A run goes past the end of row 4", refusal::Kind::Damaged});
    // A literal of five bytes in a row said to hold three.
    list.push_back({"LiteralPastItsRowLength",
                    with(
                        [](Psd &p) {
                            // 0xFC is -4, so each good row is one byte repeated five times.
                            for (int r = 0; r < 9; ++r)
                                p.packedRows.push_back(QByteArray("\xFC\x21", 2));
                            // The count asks for five bytes and only two follow within the row's
                            // stated length. Row 1's data come right after, so a reader that
                            // ignored the length would take its bytes from there.
                            p.packedRows[0] = QByteArray("\x04\x01\x02", 3);
                        },
                        1),
                    "The run-length data of row 0 end before the row is complete", refusal::Kind::CutShort});
    list.push_back({"IndexedTableShort", with([](Psd &p) {
                        p.mode = Indexed;
                        p.channels.resize(1);
                        p.modeData = QByteArray(300, '\x10');
                    }),
                    "The colour table holds 300 bytes, not 768", refusal::Kind::Damaged});
    // The samples are still 45 bytes where 32 bits would need 180, so the depth has to be judged
    // before the amount of data for this reason to appear.
    list.push_back(
        {"FloatingPoint32", with([](Psd &p) { p.depth = 32; }), "32-bit floating-point samples are not read", refusal::Kind::CompressionNotRead});
    list.push_back({"LabColours", with([](Psd &p) { p.mode = Lab; }), "Lab colours are not read", refusal::Kind::CompressionNotRead});
    list.push_back({"ZipCoded", with([](Psd &p) { p.compression = 2; }), "ZIP-coded picture data are not read", refusal::Kind::CompressionNotRead});
    list.push_back({"NoChannels", with([](Psd &p) { p.declaredChannels = 0; }), "0 channels, outside 1 to 56", refusal::Kind::Damaged});
    list.push_back(
        {"TwoChannelsForRgb", with([](Psd &p) { p.channels.resize(2); }), "2 channels, too few for colour mode 3", refusal::Kind::Damaged});
    // One channel is enough for a bitmap, which leaves the depth as the only thing to refuse.
    list.push_back({"BitmapOf8Bits", with([](Psd &p) {
                        p.mode = Bitmap;
                        p.channels.resize(1);
                    }),
                    "Unsupported 8 bits a sample in colour mode 0", refusal::Kind::CompressionNotRead});
    // A 13 x 7 picture whose first run-length row claims 30 bytes (the codec library copied a
    // negative length there and wrote past its memory).
    list.push_back({"RowLongerThanItsData",
                    [] {
                        return QByteArray::fromHex(
                            "3842505300010000000000000003000000070000000d0008000300000000000000363842494d03ed00000000"
                            "0010004800000001000100480000000100013842494d03ef00000000000e0000000000000000000000640000"
                            "0000000800000000000000000001001e000e000e000e000e000e00020002000200020002000200020002000e"
                            "000e000e000e000e000e000e0c00060c12181e242a30363c42480c00050a0f14191e23282d32373c0c000408"
                            "0c1014181c2024282c300c000306090c0f1215181b1e21240c00020406080a0c0e10121416180c0001020304"
                            "05060708090a0b0cf400f4b4f496f478f45af43cf41ef4000c001326394c5f728598abbed1e40c001326394c"
                            "5f728598abbed1e40c001326394c5f728598abbed1e40c001326394c5f728598abbed1e40c001326394c5f72"
                            "8598abbed1e40c001326394c5f728598abbed1e40c001326394c5f728598abbed1e4");
                    },
                    "The run-length data end after the file", refusal::Kind::CutShort});
    return list;
}

// Same purpose as the overload for Valid, needed separately because the lookup goes by type.
void PrintTo(const Hostile &h, std::ostream *os)
{
    *os << h.name;
}

class HostilePsd : public testing::TestWithParam<Hostile>
{
};

} // namespace

// Checks three things for each broken file: the reader's kind and reason, that the caller's
// picture is left alone, and that the loaders refuse it too.
TEST_P(HostilePsd, IsRefusedWithItsReasonByTheReaderAndEveryLoader)
{
    const Hostile &h = GetParam();
    const QByteArray file = h.make();
    // The target starts with a known picture of another size, so a refusal that had already
    // cleared or resized it would be noticed below.
    cDIBSection out = pattern(3, 2);
    refusal::Refusal found;
    EXPECT_FALSE(decodePsd(file, out, found));
    const QString fehler = found.text();
    EXPECT_EQ(int(found.kind), int(h.kind)) << fehler.toStdString();
    // Only the start of the detail is compared, so a reason in the list may stop short of the full
    // text.
    EXPECT_TRUE(found.detail.startsWith(QStringLiteral("[PSD] ") + QString::fromStdString(h.reason))) << fehler.toStdString();
    EXPECT_SAME_PICTURE(out, pattern(3, 2));
    // Where the header probe refuses a file first, the loaders report the probe's words, not those
    // the reader gave above. An empty probe reason means that the reader's reason is expected from
    // them as well.
    const std::string &loaderReason = h.probeReason.empty() ? h.reason : h.probeReason;
    loadercheck::expectRefusedByEveryLoader(QStringLiteral("Psd") + QString::fromStdString(h.name), ".psd", file,
                                            QString::fromStdString(loaderReason), h.probeKind ? h.probeKind : h.kind);
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePsd, testing::ValuesIn(hostileFiles()),
                         [](const testing::TestParamInfo<Hostile> &info) { return info.param.name; });
