// IFF pictures (ILBM and chunky PBM) made here byte by byte: every plane count, display mode
// and coding the reader takes gives the known pixels, through the reader and through every
// loader under every name; damaged and hostile files are refused with their reason.

#include "loader_checks.h"
#include "picture_bytes.h"

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include "picture/iff_reader.h"
#include "picture/refusal_reasons.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace dibtest;
using namespace picbytes;

namespace {

using Rgb = std::array<int, 3>;

// Builds one IFF chunk: a four-byte id, a big-endian length, the data, then a zero byte if the
// data is odd. The length leaves the pad byte out, so three colours in a CMAP give length 9 but
// take 10 bytes after the header. The reader must step over that extra byte to find the next id.
QByteArray chunk(const char *id, const QByteArray &data)
{
    // The explicit length takes exactly four characters, so ids that end in a space keep it.
    QByteArray b(id, 4);
    be32(b, quint32(data.size()));
    b += data;
    if (data.size() & 1)
        b.append('\0');
    return b;
}

// Wraps finished chunks in a FORM. Its length counts the four type bytes and the chunks with their
// pad bytes, but not the eight bytes of "FORM" and the length itself, so a file is 8 bytes longer
// than its form says.
QByteArray form(const char *type, const QByteArray &chunks)
{
    QByteArray b("FORM");
    be32(b, quint32(4 + chunks.size()));
    return b + QByteArray(type, 4) + chunks;
}

// Builds the 20-byte BMHD that fixes how the BODY is read. The values go in unchecked, so the
// refused files can ask for zero width, nine planes or an unknown compression. Nothing ties them
// to the body: a caller passing mask or packed to planarBody must set masking and compression here
// to match.
QByteArray bmhd(int w, int h, int planes, int masking = 0, int compression = 0)
{
    QByteArray b;
    be16(b, w);
    be16(b, h);
    be16(b, 0);
    be16(b, 0);
    b.append(char(planes)).append(char(masking)).append(char(compression)).append('\0');
    be16(b, 0);                          // transparent colour
    b.append(char(10)).append(char(11)); // aspect
    be16(b, w);
    be16(b, h);
    return chunk("BMHD", b);
}

// Three bytes a colour in the order red, green, blue, so an odd number of colours gives an odd
// chunk that chunk() pads.
QByteArray cmap(const std::vector<Rgb> &colours)
{
    QByteArray b;
    for (const Rgb &c : colours)
        b.append(char(c[0])).append(char(c[1])).append(char(c[2]));
    return chunk("CMAP", b);
}

// The display mode as one 32-bit value. The tests below use 0x80 for half-brite, 0x800 for
// hold-and-modify and 0x880 for both.
QByteArray camg(quint32 mode)
{
    QByteArray b;
    be32(b, mode);
    return chunk("CAMG", b);
}

// Interleaved rows: plane p of a row holds bit p of value(x, y), each plane padded to 16 bits;
// with a mask, a plane of 0xA5 follows. Packed: each plane's row coded with PackBits on its own.
QByteArray planarBody(int w, int h, int planes, const std::function<quint32(int, int)> &value, bool mask = false,
                      bool packed = false)
{
    // Rounds up to whole 16-bit words: a width of 5 gives 20 / 16 * 2 = 2 bytes, a width of 333
    // gives 348 / 16 * 2 = 42.
    const int planeBytes = (w + 15) / 16 * 2;
    QByteArray body;
    for (int y = 0; y < h; ++y)
        for (int p = 0; p < planes + (mask ? 1 : 0); ++p) {
            // The mask plane is the one with p == planes. It keeps its 0xA5 filling because the
            // pixel loop below stops for it, so a reader that took it for picture data would show
            // wrong pixels.
            QByteArray row(planeBytes, p == planes ? '\xA5' : '\0');
            // Pixel 0 goes to the top bit of byte 0, and pixel 9 to bit 0x40 of byte 1. The uchar
            // cast keeps a byte with its top bit set from being sign-extended before the OR.
            for (int x = 0; x < w && p < planes; ++x)
                if ((value(x, y) >> p) & 1)
                    row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
            body += packed ? packBits(row) : row;
        }
    return chunk("BODY", body);
}

// Chunky rows of one byte a pixel, padded to 16 bits.
QByteArray chunkyBody(int w, int h, const std::function<int(int, int)> &value, bool packed)
{
    // Each row is packed by itself, pad byte included, so no run crosses from one row into the
    // next.
    QByteArray body;
    for (int y = 0; y < h; ++y) {
        QByteArray row;
        for (int x = 0; x < w; ++x)
            row.append(char(value(x, y)));
        // The pad byte is 0x77 rather than zero, so a reader that took it for a pixel, or did not
        // skip it, would give a visibly different picture.
        if (w & 1)
            row.append('\x77');
        body += packed ? packBits(row) : row;
    }
    return chunk("BODY", body);
}

// Turns red, green, blue into the blue, green, red order of the expected pictures.
Bgr bgr(const Rgb &c)
{
    return {uchar(c[2]), uchar(c[1]), uchar(c[0])};
}

// A palette whose entries all differ for up to 256 colours: 37 is odd, so i * 37 + 11 modulo 256
// does not repeat a red value. A wrong index therefore shows as a wrong colour. The mask also
// brings negative blues into range: i = 67 gives -1, which becomes 255.
std::vector<Rgb> colours(int n)
{
    std::vector<Rgb> list;
    for (int i = 0; i < n; ++i)
        list.push_back({(i * 37 + 11) & 255, (i * 91 + 5) & 255, (200 - i * 3) & 255});
    return list;
}

// One file the reader must take, with the picture it must give. The name becomes part of the
// test's name, so it must be unique in the list and hold only letters, digits and underscores.
struct Valid {
    std::string name;
    const char *ending;
    QByteArray file;
    QImage expected; // a window picture: the parameters are copied
};

// Builds the files and their expected pictures together. In most cases one value function feeds
// both the body and the expected pixels, so the two can't drift apart; the hand-made plane and the
// hold-and-modify cases list their results instead.
std::vector<Valid> validFiles()
{
    std::vector<Valid> list;
    auto add = [&](const char *name, const char *ending, const QByteArray &file, const cDIBSection &expected) {
        list.push_back({name, ending, file, expected.pictureTo()});
    };
    {
        // One plane written out by hand: the leftmost pixel in the top bit; the bits past the
        // width and the pad byte of each row do not show.
        const Rgb dark{10, 20, 30}, light{200, 100, 50};
        // 0xB7 is 10110111: its first five bits are row 0, and the three set bits after them lie
        // past the width. 0x4F and 0xF8 start rows 1 and 2 in the same way; 0xFF, 0x00 and 0x12
        // are the pad bytes.
        const QByteArray body = testfiles::bytes({0xB7, 0xFF, 0x4F, 0x00, 0xF8, 0x12});
        const int bits[3][5] = {{1, 0, 1, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 1, 1, 1}};
        add("Ilbm1PlaneByHand", ".iff", form("ILBM", bmhd(5, 3, 1) + cmap({dark, light}) + chunk("BODY", body)),
            pictureOf(5, 3, [&](int x, int y) { return bgr(bits[y][x] ? light : dark); }));
    }
    {
        const auto table = colours(16);
        // The fifteen pixels take the indices 0 to 14, each once, so a mix-up of planes, columns
        // or rows changes the picture.
        auto value = [](int x, int y) { return quint32((x + 5 * y) % 16); };
        const cDIBSection expected = pictureOf(5, 3, [&](int x, int y) { return bgr(table[value(x, y)]); });
        add("Ilbm4PlanesRaw", ".iff", form("ILBM", bmhd(5, 3, 4) + cmap(table) + planarBody(5, 3, 4, value)), expected);
        add("Ilbm4PlanesByteRun1", ".lbm",
            form("ILBM", bmhd(5, 3, 4, 0, 1) + cmap(table) + planarBody(5, 3, 4, value, false, true)), expected);
    }
    {
        // Wide rows with long runs in every plane.
        const auto table = colours(4);
        // In row 1 plane 0 is set for the first 300 pixels, 37 whole bytes of 0xFF, while plane 1
        // changes at pixel 150, in the middle of a byte. From pixel 300 the index cycles through 0
        // to 3, so repeats and literals meet in one row.
        auto value = [](int x, int y) { return quint32(x < 150 ? y : x < 300 ? 3 : x & 3); };
        add("Ilbm2PlanesLongRuns", ".iff",
            form("ILBM", bmhd(333, 2, 2, 0, 1) + cmap(table) + planarBody(333, 2, 2, value, false, true)),
            pictureOf(333, 2, [&](int x, int y) { return bgr(table[value(x, y)]); }));
    }
    {
        // Four colours for eight indices: the missing ones are black.
        const auto table = colours(4);
        // The largest sum is 4 + 2 = 6, so the indices 4, 5 and 6 fall past the four colours of
        // the map.
        auto value = [](int x, int y) { return quint32((x + y) % 8); };
        add("Ilbm3PlanesShortColourMap", ".iff",
            form("ILBM", bmhd(5, 3, 3, 0, 1) + cmap(table) + planarBody(5, 3, 3, value, false, true)),
            pictureOf(5, 3, [&](int x, int y) { return value(x, y) < 4 ? bgr(table[value(x, y)]) : grey(0); }));
        // Without a CMAP the index becomes a grey level, i * 255 / 7 rounded down: index 2 gives
        // 72.86, so 72, and index 7 gives full white.
        const int levels[8] = {0, 36, 72, 109, 145, 182, 218, 255};
        add("Ilbm3PlanesWithoutColourMap", ".iff", form("ILBM", bmhd(5, 3, 3) + planarBody(5, 3, 3, value)),
            pictureOf(5, 3, [&](int x, int y) { return grey(levels[value(x, y)]); }));
    }
    {
        const auto table = colours(4);
        // With masking 1 a row takes three planes of 2 bytes, not two. A reader that left the mask
        // out of its row size would read every later row from the wrong place.
        auto value = [](int x, int y) { return quint32((x * 3 + y) % 4); };
        const cDIBSection expected = pictureOf(5, 3, [&](int x, int y) { return bgr(table[value(x, y)]); });
        add("Ilbm2PlanesWithMaskPlane", ".iff",
            form("ILBM", bmhd(5, 3, 2, 1) + cmap(table) + planarBody(5, 3, 2, value, true)), expected);
        add("Ilbm2PlanesWithMaskPlaneByteRun1", ".iff",
            form("ILBM", bmhd(5, 3, 2, 1, 1) + cmap(table) + planarBody(5, 3, 2, value, true, true)), expected);
    }
    {
        // Extra half-brite: indices 32 to 63 show colours 0 to 31 at half brightness.
        const auto table = colours(32);
        // Pixel (3, 0) has index 39, which is colour 7 at half brightness. Colour 7 is (14, 130,
        // 179), so the pixel must be (7, 65, 89): the halves are rounded down.
        auto value = [](int x, int y) { return quint32((x * 13 + y * 7) % 64); };
        add("IlbmExtraHalfBrite", ".iff",
            form("ILBM", bmhd(5, 3, 6, 0, 1) + cmap(table) + camg(0x80) + planarBody(5, 3, 6, value, false, true)),
            pictureOf(5, 3, [&](int x, int y) {
                const quint32 v = value(x, y);
                const Rgb &c = table[v % 32];
                return v < 32 ? bgr(c) : bgr({c[0] / 2, c[1] / 2, c[2] / 2});
            }));
    }
    {
        // Hold and modify with six planes: 0x0n colour n, 0x1n blue, 0x2n red, 0x3n green
        // (n times 17); each row starts from colour 0.
        std::vector<Rgb> table = colours(16);
        // The first three colours are set by hand so that the results below can be followed; the
        // other entries are not used by these pixels.
        table[0] = {0x40, 0x50, 0x60};
        table[1] = {0x10, 0x20, 0x30};
        table[2] = {0xFE, 0xFD, 0xFC};
        // Row 0: 0x01 takes colour 1, 0x1F sets blue to 15 * 17 = 0xFF, 0x23 sets red to 0x33,
        // 0x3A sets green to 0xAA, and 0x02 takes colour 2 afresh. Row 1 opens with 0x25, which
        // changes only the red of colour 0 to give (0x55, 0x50, 0x60). Had the last pixel of row 0
        // been held, it would be (0x55, 0xFD, 0xFC).
        const quint32 values[2][5] = {{0x01, 0x1F, 0x23, 0x3A, 0x02}, {0x25, 0x30, 0x1C, 0x02, 0x2B}};
        const Rgb expected[2][5] = {
            {{0x10, 0x20, 0x30}, {0x10, 0x20, 0xFF}, {0x33, 0x20, 0xFF}, {0x33, 0xAA, 0xFF}, {0xFE, 0xFD, 0xFC}},
            {{0x55, 0x50, 0x60}, {0x55, 0x00, 0x60}, {0x55, 0x00, 0xCC}, {0xFE, 0xFD, 0xFC}, {0xBB, 0xFD, 0xFC}},
        };
        add("IlbmHoldAndModify6", ".iff",
            form("ILBM", bmhd(5, 2, 6, 0, 1) + cmap(table) + camg(0x800) +
                             planarBody(
                                 5, 2, 6, [&](int x, int y) { return values[y][x]; }, false, true)),
            pictureOf(5, 2, [&](int x, int y) { return bgr(expected[y][x]); }));
    }
    {
        // Eight planes: 0x00 to 0x3F colours, 0x40 blue, 0x80 red, 0xC0 green, six bits each
        // (v << 2 | v >> 4). The half-brite bit beside hold-and-modify changes nothing.
        std::vector<Rgb> table = colours(64);
        table[0] = {1, 2, 3};
        table[5] = {0x11, 0x22, 0x33};
        // 0x7F sets blue from 0x3F: 252 | 3 = 255. 0xA0 sets red from 0x20: 0x80 | 2 = 0x82. 0xC1
        // sets green from 1: 4 | 0 = 4. 0x05 and 0x00 take their colours from the map.
        const quint32 values[5] = {0x05, 0x7F, 0xA0, 0xC1, 0x00};
        const Rgb expected[5] = {
            {0x11, 0x22, 0x33}, {0x11, 0x22, 0xFF}, {0x82, 0x22, 0xFF}, {0x82, 0x04, 0xFF}, {1, 2, 3}};
        add("IlbmHoldAndModify8", ".iff",
            form("ILBM", bmhd(5, 1, 8) + cmap(table) + camg(0x880) +
                             planarBody(5, 1, 8, [&](int x, int) { return values[x]; })),
            pictureOf(5, 1, [&](int x, int) { return bgr(expected[x]); }));
    }
    {
        // True colour: planes 0-7 red, 8-15 green, 16-23 blue (and 24-31 not shown).
        auto rgb = [](int x, int y) {
            // Red goes to the low byte because planarBody writes bit 0 as the first plane; code()
            // gives blue first, hence the swapped indices.
            const Bgr c = code(x, y);
            return quint32(c[2]) | (quint32(c[1]) << 8) | (quint32(c[0]) << 16);
        };
        add("Ilbm24PlanesByteRun1", ".iff", form("ILBM", bmhd(5, 3, 24, 0, 1) + planarBody(5, 3, 24, rgb, false, true)),
            pattern(5, 3));
        // The top byte 0x9C fills planes 24 to 31 with set and clear bits. The expected picture is
        // the same as for 24 planes, so these planes must be read past without an effect.
        add("Ilbm32PlanesRaw", ".iff",
            form("ILBM", bmhd(5, 3, 32) + planarBody(5, 3, 32, [&](int x, int y) { return rgb(x, y) | 0x9C000000u; })),
            pattern(5, 3));
    }
    {
        const auto table = colours(256);
        // The indices spread over the whole byte and wrap: pixel (4, 2) gives 160 + 180 + 7 = 347,
        // which becomes 91.
        auto value = [](int x, int y) { return (x * 40 + y * 90 + 7) & 255; };
        const cDIBSection expected =
            pictureOf(5, 3, [&](int x, int y) { return bgr(table[std::size_t(value(x, y))]); });
        add("PbmChunkyOddWidth", ".lbm", form("PBM ", bmhd(5, 3, 8) + cmap(table) + chunkyBody(5, 3, value, false)),
            expected);
        // Masking 2 and the hold-and-modify bit must change nothing in a chunky picture: the
        // expected pixels are those of the raw file, though indices such as 0x5B would be modify
        // codes in eight planes.
        add("PbmChunkyByteRun1", ".lbm",
            form("PBM ", bmhd(5, 3, 8, 2, 1) + cmap(table) + camg(0x800) + chunkyBody(5, 3, value, true)), expected);
    }
    {
        // Chunks of odd length are padded; unknown chunks are skipped; the form's last chunk
        // may lack its pad byte.
        const auto table = colours(3);
        auto value = [](int x, int y) { return quint32((x + y) % 3); };
        // Three chunks have an odd length: ANNO with 3 bytes, CMAP with 9 and TEXT with 3. TEXT
        // comes last, so its pad byte is the last byte of the file.
        QByteArray file = form("ILBM", chunk("ANNO", "xyz") + bmhd(5, 3, 2) + cmap(table) + planarBody(5, 3, 2, value) +
                                           chunk("TEXT", "odd"));
        file.chop(1);
        // The form's length must shrink with the file, or the file would count as cut. Byte 7 is
        // the low byte of that length; it goes from 94 to 93, so no borrow reaches the higher
        // bytes.
        file[7] = char(file[7] - 1);
        add("IlbmOddChunks", ".iff", file, pictureOf(5, 3, [&](int x, int y) { return bgr(table[value(x, y)]); }));
    }
    return list;
}

// GoogleTest finds this through the argument's namespace and prints the name for a parameter, in
// place of a dump of the struct's bytes.
void PrintTo(const Valid &v, std::ostream *os)
{
    *os << v.name;
}

// Empty on purpose: the parameter holds all that a test needs.
class ValidIff : public testing::TestWithParam<Valid>
{
};

} // namespace

TEST_P(ValidIff, GivesItsPixelsThroughTheReaderAndEveryLoader)
{
    // Decodes directly first. The assertion ends the test on a refusal, so the picture is compared
    // only if there is one and the loaders run only if the reader took the file. A success must
    // also leave the refusal's detail empty.
    const Valid &v = GetParam();
    cDIBSection out;
    refusal::Refusal fehler;
    ASSERT_TRUE(decodeIff(v.file, out, fehler)) << fehler.text().toStdString();
    EXPECT_TRUE(fehler.detail.isEmpty());
    EXPECT_SAME_PICTURE(out, v.expected);
    loadercheck::expectReadByEveryLoader(QString::fromStdString(v.name), v.ending, v.file, v.expected);
}

// The generator turns each entry into one test, named after the entry instead of its number.
INSTANTIATE_TEST_SUITE_P(Files, ValidIff, testing::ValuesIn(validFiles()),
                         [](const testing::TestParamInfo<Valid> &info) { return info.param.name; });

namespace {

// One file the reader must refuse. The reason is matched as the start of the reader's text, after
// the "[IFF] " prefix, so it can leave off the end of a message.
struct Hostile {
    std::string name;
    QByteArray file;
    std::string reason; // part of the reader's reason
    refusal::Kind kind; // the kind of fault the reader finds
    // The header probe's reason and kind, where it refuses the file before the reader.
    std::string probeReason{};
    // When this is empty the loaders must report the reader's own kind, just as an empty
    // probeReason stands for the reader's reason.
    std::optional<refusal::Kind> probeKind{};
};

// A 5 x 3 picture of one plane with the given header and body.
QByteArray onePlane(const QByteArray &header, const QByteArray &body)
{
    // The size comes from the header alone; with a two-colour map and a body of 6 bytes the form's
    // length is 4 + 28 + 14 + 14 = 60. Six bytes are just what three rows of 2 bytes need.
    return form("ILBM", header + cmap(colours(2)) + chunk("BODY", body));
}

// Each entry aims at one check, with the rest of the file kept valid as far as that check needs.
// The checks have an order that shows in the expected reasons, so a change of order in the reader
// can change which reason a file gets.
std::vector<Hostile> hostileFiles()
{
    std::vector<Hostile> list;
    const QByteArray good = onePlane(bmhd(5, 3, 1), QByteArray(6, '\x55'));
    {
        // The colour map runs past the end of the file, as does the form (the codec library's
        // reader went on reading for ever).
        QByteArray b("FORM");
        // The form claims 58 bytes, but only 44 follow its length: the type, a BMHD of 28 bytes
        // and a CMAP header with 4 bytes of colours.
        be32(b, 58);
        b += "ILBMBMHD";
        be32(b, 20);
        // The explicit length is needed because the bytes contain zeros, at which a plain C string
        // would end.
        b += QByteArray("\x00\x04\x00\x02\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x0A\x0B\x00\x04\x00\x02", 20);
        b += "CMAP";
        be32(b, 58);
        b += QByteArray("\x50\x00\x50\x00", 4);
        list.push_back({"ColourMapPastTheEnd", b, "The FORM chunk (58 bytes) ends after the file (44 bytes)", refusal::Kind::CutShort});
        // The same with a form that fits the file: the colour map still ends after it.
        b.replace(4, 4, QByteArray("\0\0\0\x2C", 4));
        // 0x2C is 44, the true size, so the form now passes and the CMAP's own length of 58 is the
        // one that fails. The kind changes with it, from CutShort to Damaged.
        list.push_back({"ColourMapPastTheForm", b, "The CMAP chunk (58 bytes) ends after the FORM chunk", refusal::Kind::Damaged});
    }
    // The length 0xFFFFFFFF is the largest the field can hold; adding even the pad byte in 32 bits
    // would wrap to 0. The end of the chunk must therefore be worked out without overflow.
    list.push_back(
        {"ChunkOf4GiB",
         form("ILBM", bmhd(5, 3, 1) + QByteArray("ANNO\xFF\xFF\xFF\xFF", 8) + chunk("BODY", QByteArray(6, '\0'))),
         "The ANNO chunk (4294967295 bytes) ends after the FORM chunk", refusal::Kind::Damaged});
    // Ten bytes hold "FORM", the length and half of the type. The loaders expect another reason
    // here, because the probe can't tell the format and refuses first.
    list.push_back({"FormShorterThanItsType", good.left(10), "The file is shorter than its 12-byte FORM header", refusal::Kind::CutShort,
                    "No picture format this program reads", refusal::Kind::NotAPicture});
    list.push_back({"FormLengthTwo",
                    [&] {
                        QByteArray b = good;
                        // A form must hold at least the four bytes of its type, so a length of 2
                        // is refused although the file itself is complete.
                        b.replace(4, 4, QByteArray("\0\0\0\2", 4));
                        return b;
                    }(),
                    "The FORM chunk is too short", refusal::Kind::Damaged});
    // The file loses one of its 68 bytes, so 59 remain after the 8-byte form header where 60 are
    // promised.
    list.push_back({"FormCut", good.chopped(1), "The FORM chunk (60 bytes) ends after the file (59 bytes)", refusal::Kind::CutShort});
    list.push_back({"NoBmhd", form("ILBM", cmap(colours(2)) + chunk("BODY", QByteArray(6, '\0'))),
                    "The picture has no BMHD chunk", refusal::Kind::Damaged, "[IFF] The picture has no BMHD chunk",
                    refusal::Kind::Damaged});
    // The ten bytes end after the masking byte, so the compression and all that follows it are
    // absent.
    list.push_back(
        {"ShortBmhd",
         form("ILBM", chunk("BMHD", QByteArray("\0\5\0\3\0\0\0\0\1\0", 10)) + chunk("BODY", QByteArray(6, '\0'))),
         "The BMHD chunk holds 10 bytes, not 20", refusal::Kind::Damaged});
    list.push_back({"NoBody", form("ILBM", bmhd(5, 3, 1) + cmap(colours(2))), "The picture has no BODY chunk", refusal::Kind::Damaged});
    list.push_back({"RawBodyCut", onePlane(bmhd(5, 3, 1), QByteArray(5, '\x55')),
                    "The BODY (5 bytes) is too short for 3 rows of 2 bytes", refusal::Kind::CutShort});
    // A repeat of four bytes in a row of two.
    list.push_back({"RunLeavesItsRow", onePlane(bmhd(5, 3, 1, 0, 1), testfiles::bytes({0xFD, 0x00, 0, 0, 0, 0})),
                    "A run goes past the end of row 0", refusal::Kind::Damaged});
    // Two rows of literals, then nothing.
    list.push_back({"ByteRun1EndsEarly", onePlane(bmhd(5, 3, 1, 0, 1), testfiles::bytes({1, 0xA0, 0, 1, 0x50, 0})),
                    "The BODY ends in row 2", refusal::Kind::CutShort});
    // Row 0 is a literal of two bytes, and 0xFF repeats 0x10 twice for row 1. The last count asks
    // for two more literals with none left, so the reader must check the input before it copies.
    list.push_back({"LiteralPastTheBody", onePlane(bmhd(5, 3, 1, 0, 1), testfiles::bytes({1, 0xA0, 0, 0xFF, 0x10, 1})),
                    "The BODY ends in row 2", refusal::Kind::CutShort});
    // 65535 is the largest value of the 16-bit fields, which makes more than four thousand million
    // pixels.
    list.push_back({"AboveThePixelLimit", onePlane(bmhd(65535, 65535, 1), QByteArray(6, '\0')),
                    "Width and height of 65535 x 65535 pixels outside the allowed sizes", refusal::Kind::TooLarge,
                    "outside the allowed picture sizes", refusal::Kind::TooLarge});
    // A row takes 8 planes of 1250 bytes. Two bytes of PackBits give at most 128, so 100 bytes can
    // give no more than 6400 of the 100 million declared, and the file can be refused before any
    // row is decoded.
    list.push_back({"Declaring10000x10000", onePlane(bmhd(10000, 10000, 8, 0, 1), QByteArray(100, '\x81')),
                    "The BODY (100 bytes) is too short for 10000 rows of 10000 bytes", refusal::Kind::TooLargeForItsBytes});
    // The wording is the one for a picture that is too large, but the kind is Damaged, so the kind
    // has to be tested beside the text.
    list.push_back({"ZeroWidth", onePlane(bmhd(0, 3, 1), QByteArray(6, '\0')),
                    "Width and height of 0 x 3 pixels outside the allowed sizes", refusal::Kind::Damaged,
                    "outside the allowed picture sizes", refusal::Kind::Damaged});
    // The body has the full 3 * 9 * 2 = 54 bytes, so its length can't be the cause of the refusal.
    // Nine planes and none get the same wording but different kinds.
    list.push_back({"NinePlanes", onePlane(bmhd(5, 3, 9), QByteArray(54, '\0')), "Unsupported 9 planes", refusal::Kind::CompressionNotRead});
    list.push_back({"NoPlanes", onePlane(bmhd(5, 3, 0), QByteArray(6, '\0')), "Unsupported 0 planes", refusal::Kind::Damaged});
    list.push_back({"ChunkyOfFourPlanes", form("PBM ", bmhd(5, 3, 4) + chunk("BODY", QByteArray(18, '\0'))),
                    "Unsupported 4 planes", refusal::Kind::CompressionNotRead});
    // The 36 bytes are twice the 18 that three padded rows need, so the body is long enough even
    // with a mask.
    list.push_back({"MaskInAChunkyPicture", form("PBM ", bmhd(5, 3, 8, 1) + chunk("BODY", QByteArray(36, '\0'))),
                    "A mask in a chunky picture is not read", refusal::Kind::CompressionNotRead});
    list.push_back({"UnknownMasking", onePlane(bmhd(5, 3, 1, 4), QByteArray(6, '\0')), "Unknown masking 4", refusal::Kind::Damaged});
    list.push_back({"UnknownCompression", onePlane(bmhd(5, 3, 1, 0, 2), QByteArray(6, '\0')), "Unknown compression 2", refusal::Kind::CompressionNotRead});
    // Four planes are valid by themselves, as Ilbm4PlanesRaw shows; only the display mode together
    // with them is refused.
    list.push_back({"HoldAndModifyOfFourPlanes",
                    form("ILBM", bmhd(5, 3, 4) + camg(0x800) + chunk("BODY", QByteArray(24, '\0'))),
                    "Hold-and-modify pictures of 4 planes are not read", refusal::Kind::CompressionNotRead});
    return list;
}

void PrintTo(const Hostile &h, std::ostream *os)
{
    *os << h.name;
}

class HostileIff : public testing::TestWithParam<Hostile>
{
};

} // namespace

TEST_P(HostileIff, IsRefusedWithItsReasonByTheReaderAndEveryLoader)
{
    const Hostile &h = GetParam();
    // The output starts as a known picture, so that the comparison after the call proves a refusal
    // leaves the caller's picture untouched.
    cDIBSection out = pattern(3, 2);
    refusal::Refusal found;
    // The expectations here don't end the test, so one run reports a wrong kind, a wrong reason
    // and a changed picture together, and the loaders are still tried.
    EXPECT_FALSE(decodeIff(h.file, out, found));
    const QString fehler = found.text();
    EXPECT_EQ(int(found.kind), int(h.kind)) << fehler.toStdString();
    EXPECT_TRUE(found.detail.startsWith(QStringLiteral("[IFF] ") + QString::fromStdString(h.reason))) << fehler.toStdString();
    EXPECT_SAME_PICTURE(out, pattern(3, 2));
    // The loaders are held to the probe's reason where the entry gives one, since they meet that
    // refusal first.
    const std::string &loaderReason = h.probeReason.empty() ? h.reason : h.probeReason;
    loadercheck::expectRefusedByEveryLoader(QStringLiteral("Iff") + QString::fromStdString(h.name), ".iff", h.file,
                                            QString::fromStdString(loaderReason), h.probeKind ? h.probeKind : h.kind);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileIff, testing::ValuesIn(hostileFiles()),
                         [](const testing::TestParamInfo<Hostile> &info) { return info.param.name; });
