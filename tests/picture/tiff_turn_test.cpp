// Covers: src/picture/picture_turn.cpp, src/picture/tiff_reader.cpp, src/picture/tiff_turn.cpp
// The quarter turn of TIFF files: the samples as stored (associated alpha, grey with alpha,
// planar, bits, palettes, tiles), every tag and the compression stay; what the turn makes
// untrue is made true; damaged files are refused.

#include "common/test_env.h"
#include "picture/picture_parallel.h"
#include "picture/picture_turn.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_memory.h"
#include "picture/tiff_turn.h"
#include "picture_bytes.h"

#include <QFile>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A picture's stored samples: one set of rows per plane, each row of `rowBytes`.
struct Samples {
    // The layout is the one libtiff hands out: a single plane when the samples of a pixel lie
    // interleaved, one plane a sample when they lie apart. Pixels are packed without gaps from the
    // high bit of each byte, and each row begins on a new byte.
    quint32 width = 0, height = 0;
    int bitsPerPixel = 0; // of one plane
    std::vector<QByteArray> planes;

    // Rounds the bits of a row up to whole bytes: 13 pixels of 4 bits are 52 bits, (52 + 7) / 8 =
    // 7 bytes. The product is taken in 64 bits, so a large width cannot overflow it.
    qsizetype rowBytes() const { return qsizetype((qint64(width) * bitsPerPixel + 7) / 8); }
    // Bit `b` of a pixel counts from its most significant end. With 12 bits a pixel, pixel 1, bit
    // 0 is bit 12 of the row: byte 1, shifted right by 7 - 4 = 3. Nothing is checked here, so
    // callers keep plane, x, y and b within the picture.
    int bit(int plane, quint32 x, quint32 y, int b) const
    {
        const qint64 at = qint64(x) * bitsPerPixel + b;
        return (uchar(planes[std::size_t(plane)][qsizetype(y) * rowBytes() + qsizetype(at / 8)]) >> (7 - at % 8)) & 1;
    }
};

// Samples that differ everywhere.
Samples samples(quint32 w, quint32 h, int bitsPerPixel, int planes)
{
    Samples s{w, h, bitsPerPixel, {}};
    for (int p = 0; p < planes; ++p) {
        QByteArray b(s.rowBytes() * qsizetype(h), '\0');
        // The step of 73 alone would repeat after 256 bytes; the slow i / 7 shifts each
        // repetition, and p * 41 tells the planes apart, so a misplaced row, tile or plane shows.
        // The unused bits at the end of a row are filled too, which is why pictures are compared
        // by bits and not by bytes.
        for (qsizetype i = 0; i < b.size(); ++i)
            b[i] = char((i * 73 + p * 41 + i / 7) & 0xFF);
        s.planes.push_back(b);
    }
    return s;
}

// The samples turned a quarter, bit by bit.
Samples turned(const Samples &s, bool clockwise)
{
    // Width and height change places, the depth stays. This is the expected result for the quarter
    // turns, worked out without any code of the turn under test.
    Samples t{s.height, s.width, s.bitsPerPixel, {}};
    for (std::size_t p = 0; p < s.planes.size(); ++p) {
        // The zeros matter: the loop below sets the one bits and never clears any.
        QByteArray b(t.rowBytes() * qsizetype(t.height), '\0');
        for (quint32 y = 0; y < t.height; ++y)
            for (quint32 x = 0; x < t.width; ++x) {
                // Asks for each new pixel where it came from. For 23 x 11 turned clockwise, the
                // new (0, 0) is the old (0, 10), the bottom left corner; turned anticlockwise it
                // is the old (22, 0), the top right one.
                const quint32 sx = clockwise ? y : s.width - 1 - y, sy = clockwise ? s.height - 1 - x : x;
                for (int k = 0; k < s.bitsPerPixel; ++k)
                    if (s.bit(int(p), sx, sy, k)) {
                        // The bits of a pixel keep their order, so interleaved samples move as one
                        // block and alpha stays with its colour.
                        const qint64 at = qint64(x) * s.bitsPerPixel + k;
                        b[qsizetype(y) * t.rowBytes() + qsizetype(at / 8)] |= char(0x80 >> (at % 8));
                    }
            }
        t.planes.push_back(b);
    }
    return t;
}

// The samples transformed in one of the eight ways, bit by bit: where each source pixel goes.
Samples transformed(const Samples &s, pixelturn::Transform t)
{
    using pixelturn::Transform;
    // Four of the eight ways exchange the axes; the new size has to follow, or the places computed
    // below would fall outside the new rows.
    const bool swapped = pixelturn::swapsAxes(t);
    Samples r{swapped ? s.height : s.width, swapped ? s.width : s.height, s.bitsPerPixel, {}};
    // Signed 64-bit copies keep w - 1 - x and h - 1 - y out of unsigned arithmetic, and give the
    // pairs below one type.
    const qint64 w = s.width, h = s.height;
    // Maps old places to new ones, the opposite direction to `turned`. Both agree for the
    // clockwise turn: with h = 71 the old (0, 70) goes to (0, 0) here, and there the new (0, 0) is
    // fetched from (0, 70).
    const auto place = [&](qint64 x, qint64 y) -> std::pair<qint64, qint64> {
        switch (t) {
        case Transform::None: return {x, y};
        case Transform::Rotate90: return {h - 1 - y, x};
        case Transform::Rotate180: return {w - 1 - x, h - 1 - y};
        case Transform::Rotate270: return {y, w - 1 - x};
        case Transform::MirrorLeftRight: return {w - 1 - x, y};
        case Transform::MirrorTopBottom: return {x, h - 1 - y};
        // Transpose mirrors about the diagonal from the top left, so (2, 5) goes to (5, 2).
        // Transverse mirrors about the other one: in 40 x 71 the old (0, 0) goes to (70, 39).
        case Transform::Transpose: return {y, x};
        case Transform::Transverse: return {h - 1 - y, w - 1 - x};
        }
        // Each of the eight cases has returned by now; a value outside them would leave the pixel
        // where it is.
        return {x, y};
    };
    for (std::size_t p = 0; p < s.planes.size(); ++p) {
        // Starts from zeros, since bits are only added below. The mapping sends each old pixel to
        // a place of its own, so no two of them are merged.
        QByteArray b(r.rowBytes() * qsizetype(r.height), '\0');
        for (quint32 y = 0; y < s.height; ++y)
            for (quint32 x = 0; x < s.width; ++x) {
                const auto [tx, ty] = place(x, y);
                for (int k = 0; k < s.bitsPerPixel; ++k)
                    if (s.bit(int(p), x, y, k)) {
                        const qint64 at = tx * s.bitsPerPixel + k;
                        b[qsizetype(ty) * r.rowBytes() + qsizetype(at / 8)] |= char(0x80 >> (at % 8));
                    }
            }
        r.planes.push_back(b);
    }
    return r;
}

// Compares the bits of the pixels and leaves out the padding at the end of the rows, which may
// differ: 11 pixels of 36 bits are 396 bits in 50 bytes, so four bits of each row mean nothing.
// The sizes are compared first, as `bit` does not check its place.
bool sameSamples(const Samples &a, const Samples &b)
{
    if (a.width != b.width || a.height != b.height || a.planes.size() != b.planes.size())
        return false;
    for (std::size_t p = 0; p < a.planes.size(); ++p)
        for (quint32 y = 0; y < a.height; ++y)
            for (quint32 x = 0; x < a.width; ++x)
                for (int k = 0; k < a.bitsPerPixel; ++k)
                    if (a.bit(int(p), x, y, k) != b.bit(int(p), x, y, k))
                        return false;
    return true;
}

// A name stands for one file that later calls overwrite. A test that keeps one TIFF open while it
// makes another needs two names, as with in.tif and out.tif.
QString tempTiff(const char *name)
{
    return testenv::root() + QLatin1String(name);
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives an empty array, the same as an empty file; the tests
    // check for emptiness before they use a fixture.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A TIFF written by libtiff: `tags` sets everything but the size and the layout; strips of
// `rowsPerStrip` rows or tiles of 16 x 32.
QByteArray tiffOf(const Samples &s, int samplesPerPixel, int bitsPerSample, const char *mode, bool tiled,
                  quint32 rowsPerStrip, const std::function<void(TIFF *)> &tags)
{
    const QString path = tempTiff("written.tif");
    // The mode picks the form of the file: "wl" is little-endian, "wb" big-endian, and an added 8
    // makes a BigTIFF.
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), mode);
    // ASSERT macros cannot be used in a function that returns a value, so the failure is noted
    // here and an empty array returned, which the callers can test for.
    EXPECT_TRUE(tif);
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    // The sample count and the depth have to be set before `tags` runs: libtiff checks the number
    // of extra samples against the first and takes the length of a colour map, 16 entries for 4
    // bits, from the second.
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(samplesPerPixel));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(bitsPerSample));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 quint16(s.planes.size() > 1 ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    // Runs before the first tile or row is written, because libtiff does not let the compression
    // and the layout change once coding has begun.
    tags(tif);
    if (tiled) {
        // TIFF wants tile sides that are multiples of 16. These sizes must be set before the tile
        // and tile row sizes are asked for below.
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 32u);
        // For planes stored apart, this is the row of one sample, which matches `bitsPerPixel`
        // being counted for one plane.
        const tmsize_t tileRow = TIFFTileRowSize(tif);
        QByteArray tile(TIFFTileSize(tif), '\0');
        for (std::size_t p = 0; p < s.planes.size(); ++p)
            for (quint32 y = 0; y < s.height; y += 32)
                for (quint32 x = 0; x < s.width; x += 16) {
                    // Tiles at the right and lower edge are filled in part. Without clearing, the
                    // rest would hold what the previous tile, or its coding, left in the buffer.
                    tile.fill('\0');
                    // Exact at every depth, as x is a multiple of 16 and 16 pixels fill whole
                    // bytes: at 12 bits the second tile begins at byte 24, at one bit at byte 2.
                    const qsizetype from = qsizetype(qint64(x) * s.bitsPerPixel / 8);
                    // Both limits cut the copy to the picture. For 40 pixels of 24 bits a row has
                    // 120 bytes and a tile row 48, so the third tile starts at byte 96, takes 24
                    // bytes and keeps 24 zeros.
                    for (quint32 r = 0; r < 32 && y + r < s.height; ++r)
                        for (qsizetype i = 0; i < tileRow && from + i < s.rowBytes(); ++i)
                            tile[qsizetype(r) * tileRow + i] = s.planes[p][qsizetype(y + r) * s.rowBytes() + from + i];
                    EXPECT_GT(TIFFWriteTile(tif, tile.data(), x, y, 0, tsample_t(p)), 0);
                }
    } else {
        // Used by strips alone; the callers that ask for tiles pass 0 here.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        // Rows go in order, one plane after the other, because compressed strips can only be
        // written from their first row on.
        for (std::size_t p = 0; p < s.planes.size(); ++p)
            for (quint32 y = 0; y < s.height; ++y) {
                // A copy of the row is handed over, since libtiff may swap bytes or form
                // differences in the caller's buffer. Writing from the source itself would spoil
                // the samples the tests later compare with.
                QByteArray row = s.planes[p].mid(qsizetype(y) * s.rowBytes(), s.rowBytes());
                tiffmemory::beforeCoding(tif, row.data(), row.size());
                EXPECT_EQ(TIFFWriteScanline(tif, row.data(), y, tsample_t(p)), 1);
            }
    }
    // Closing writes the directory and what is still buffered, so the file must not be read before
    // this.
    TIFFClose(tif);
    return readAll(path);
}

// Opens bytes with libtiff (through a file, as any other program would read it).
TIFF *openBytes(const QByteArray &bytes, const char *name)
{
    // Returns null when the file cannot be written or opened. The caller owns the handle and
    // closes it, before the same name is written again.
    const QString path = tempTiff(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return nullptr;
    // Closes the file so that buffered bytes reach the disk before libtiff opens it by its name.
    f.close();
    return TIFFOpen(QFile::encodeName(path).constData(), "r");
}

// The stored samples of a TIFF read by libtiff.
Samples samplesOf(TIFF *tif)
{
    Samples s;
    // These are the values of the TIFF standard for a file that leaves the tags out. The types
    // must be exactly 16 bits wide, as libtiff writes through untyped pointers.
    quint16 spp = 1, bps = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &s.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &s.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    const int planes = planar == PLANARCONFIG_SEPARATE ? spp : 1;
    // Grey with alpha at 16 bits gives one plane of 32 bits a pixel when interleaved, and two
    // planes of 16 bits when apart. This is the same convention as in `samples`, so the two can be
    // compared directly.
    s.bitsPerPixel = planar == PLANARCONFIG_SEPARATE ? bps : bps * spp;
    for (int p = 0; p < planes; ++p) {
        QByteArray b(s.rowBytes() * qsizetype(s.height), '\0');
        if (TIFFIsTiled(tif)) {
            // The tile size is taken from the file and not assumed to be the 16 x 32 that `tiffOf`
            // writes.
            quint32 tw = 0, tl = 0;
            TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
            const tmsize_t tileRow = TIFFTileRowSize(tif);
            QByteArray tile(TIFFTileSize(tif), '\0');
            for (quint32 y = 0; y < s.height; y += tl)
                for (quint32 x = 0; x < s.width; x += tw) {
                    EXPECT_GT(TIFFReadTile(tif, tile.data(), x, y, 0, tsample_t(p)), 0);
                    // The reverse of the copying in `tiffOf`: tile widths are multiples of 16, so
                    // each tile starts on a whole byte, and the limits below drop the part of an
                    // edge tile that lies outside the picture.
                    const qsizetype to = qsizetype(qint64(x) * s.bitsPerPixel / 8);
                    for (quint32 r = 0; r < tl && y + r < s.height; ++r)
                        for (qsizetype i = 0; i < tileRow && to + i < s.rowBytes(); ++i)
                            b[qsizetype(y + r) * s.rowBytes() + to + i] = tile[qsizetype(r) * tileRow + i];
                }
        } else {
            // Reads straight into the picture's rows, from the top down, as compressed strips
            // demand. libtiff gives samples of several bytes in the machine's order, so files of
            // either byte order compare with the same source.
            for (quint32 y = 0; y < s.height; ++y)
                EXPECT_EQ(TIFFReadScanline(tif, b.data() + qsizetype(y) * s.rowBytes(), y, tsample_t(p)), 1);
        }
        s.planes.push_back(b);
    }
    return s;
}

QString text(TIFF *tif, ttag_t tag)
{
    // The string belongs to the TIFF handle and is copied into the result. A missing tag becomes a
    // visible text, so two files that both lack it compare as equal and a tag lost in one of them
    // does not. Latin-1 keeps each byte as one character.
    char *v = nullptr;
    return TIFFGetField(tif, tag, &v) && v ? QString::fromLatin1(v) : QStringLiteral("<none>");
}

// `n` has to be the number of values the tag holds, 2 for the white point and 6 for the primaries:
// libtiff returns a bare pointer without a count. A missing tag gives an empty vector.
std::vector<float> floats(TIFF *tif, ttag_t tag, int n)
{
    float *v = nullptr;
    return TIFFGetField(tif, tag, &v) && v ? std::vector<float>(v, v + n) : std::vector<float>();
}

void describedTags(TIFF *tif)
{
    TIFFSetField(tif, TIFFTAG_ARTIST, "Anna Fotografin");
    // The bytes df and f6 are Latin-1 and not valid UTF-8 here, so a turn that converted the text
    // would change it. The literal is split before the last e because that letter would otherwise
    // be read as part of the hexadecimal escape.
    TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, "Ein Bild mit Ma\xdf und Gr\xf6\xdf" "e");
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Scanner 2.1");
    TIFFSetField(tif, TIFFTAG_DATETIME, "2024:05:17 10:11:12");
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, quint16(2), quint16(7));
    float white[2] = {0.3127f, 0.329f};
    float primaries[6] = {0.64f, 0.33f, 0.3f, 0.6f, 0.15f, 0.06f};
    TIFFSetField(tif, TIFFTAG_WHITEPOINT, white);
    TIFFSetField(tif, TIFFTAG_PRIMARYCHROMATICITIES, primaries);
}

// Turns the file as the browser does; a BigTIFF, which the header probe does not name, by the
// TIFF turn itself.
bool turnedFile(const QByteArray &file, bool clockwise, QByteArray &out, refusal::Refusal &why)
{
    // Bytes 2 and 3 hold the TIFF version in the byte order of the file: 42 for a classic file,
    // 43, the character +, for BigTIFF. The length 2 is passed because the zero byte would
    // otherwise end the string.
    const QByteArray version = file.mid(2, 2);
    if (version != QByteArray("\0+", 2) && version != QByteArray("+\0", 2))
        return pictureturn::turnPictureFile(file, QStringLiteral("x.tif"), clockwise, out, nullptr, &why)
               == pictureturn::Result::Turned;
    // The turn requires these two outputs; this helper drops them and reports just whether the
    // file was turned, with the reason for a refusal in `why`.
    std::vector<pixelturn::PixelPrint> prints;
    bool reencoded = false;
    return tiffturn::turnTiff(file, clockwise ? pixelturn::Transform::Rotate90 : pixelturn::Transform::Rotate270, out,
                              prints, reencoded, why)
           == tiffturn::Outcome::Turned;
}

struct TurnCase {
    const char *name;
    QByteArray file;
    Samples source;
    // Whether the file has resolutions. It also switches on the check of the orientation, so a
    // case that sets this to true needs an orientation tag as well.
    bool resolution;
};

// Files of every layout the turn keeps: alpha, depths, planes, compressions, tiles, palettes,
// byte orders and BigTIFF.
std::vector<TurnCase> turnCases()
{
    // libtiff takes a count and a pointer for this tag. The lambdas may refer to these local
    // arrays because `tiffOf` calls them before it returns.
    const quint16 associated[] = {EXTRASAMPLE_ASSOCALPHA}, unassociated[] = {EXTRASAMPLE_UNASSALPHA};
    std::vector<TurnCase> cases;
    {
        // One plane of 32 bits is four interleaved samples of 8 bits. Eleven rows in strips of
        // three leave a last strip of two.
        const Samples s = samples(23, 11, 32, 1);
        cases.push_back({"RGBA, associated alpha, LZW with differences, tags, no resolution",
                         tiffOf(s, 4, 8, "wl", false, 3,
                                [&](TIFF *t) {
                                    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                                    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, associated);
                                    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
                                    // Must come after the compression: libtiff knows this tag only
                                    // once a codec that supports it has been chosen.
                                    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
                                    describedTags(t);
                                }),
                         s, false});
    }
    {
        const Samples s = samples(19, 13, 32, 1);
        cases.push_back({"grey and alpha, 16 bits, Deflate, big-endian, resolution, turned sideways",
                         tiffOf(s, 2, 16, "wb", false, 13,
                                [&](TIFF *t) {
                                    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                                    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, unassociated);
                                    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
                                    // The two resolutions differ, so exchanging them can be seen:
                                    // the turned file must say 150 by 300.
                                    TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0);
                                    TIFFSetField(t, TIFFTAG_YRESOLUTION, 150.0);
                                    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
                                    // The expected samples are the stored ones turned once,
                                    // whatever this tag says; the new file is then expected to
                                    // carry the plain orientation.
                                    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_RIGHTTOP);
                                    describedTags(t);
                                }),
                         s, true});
    }
    {
        // Three planes of 8 bits each, which makes `tiffOf` store the samples apart.
        const Samples s = samples(21, 9, 8, 3);
        cases.push_back({"RGB in planes, PackBits", tiffOf(s, 3, 8, "wl", false, 4, [](TIFF *t) {
                             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                             TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
                         }),
                         s, false});
    }
    {
        // Neither side is a multiple of 8: a row of 45 bits has three bits of padding, and a
        // turned row of 17 bits has seven.
        const Samples s = samples(45, 17, 1, 1);
        cases.push_back({"one bit, CCITT group 4, bits filled from the low end",
                         tiffOf(s, 1, 1, "wl", false, 17,
                                [](TIFF *t) {
                                    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
                                    TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
                                    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
                                }),
                         s, false});
    }
    {
        // 40 x 23 needs three tiles across and one down, the last one half outside the picture on
        // the right and all of them below it. The 0 for the strip rows is not used.
        const Samples s = samples(40, 23, 24, 1);
        cases.push_back({"RGB in tiles of 16 x 32", tiffOf(s, 3, 8, "wl", true, 0, [](TIFF *t) {
                             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                         }),
                         s, false});
    }
    {
        const Samples s = samples(13, 6, 4, 1);
        std::vector<quint16> map(16 * 3);
        // The products pass 65535 and are cut to 16 bits: entry 15 is 61485, entry 16 is 65584 -
        // 65536 = 48.
        for (std::size_t i = 0; i < map.size(); ++i)
            map[i] = quint16(i * 4099);
        cases.push_back({"palette of 4 bits", tiffOf(s, 1, 4, "wl", false, 6, [&](TIFF *t) {
                             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
                             // Red, green and blue are three tables of 16 entries each, laid one
                             // after the other in `map`.
                             TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + 16, map.data() + 32);
                         }),
                         s, false});
    }
    {
        // A pixel takes four and a half bytes, so every second one starts in the middle of a byte.
        const Samples s = samples(11, 5, 36, 1);
        cases.push_back({"RGB of 12 bits", tiffOf(s, 3, 12, "wl", false, 2, [](TIFF *t) {
                             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                         }),
                         s, false});
    }
    {
        // The bit patterns are arbitrary and need not be sensible numbers, as they are compared as
        // bits and never calculated with.
        const Samples s = samples(15, 7, 96, 1);
        cases.push_back({"RGB of 32-bit floating-point numbers, Deflate with their predictor, big-endian",
                         tiffOf(s, 3, 32, "wb", false, 3,
                                [](TIFF *t) {
                                    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                                    // The floating-point predictor set below works for this sample
                                    // format alone.
                                    TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
                                    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
                                    TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_FLOATINGPOINT);
                                }),
                         s, false});
    }
    {
        const Samples s = samples(17, 12, 24, 1);
        // The mode "wb8" makes the file a BigTIFF, which sends it down the second path of
        // `turnedFile`.
        cases.push_back({"RGB, BigTIFF, big-endian, resolution, turned sideways",
                         tiffOf(s, 3, 8, "wb8", false, 5,
                                [](TIFF *t) {
                                    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                                    TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0);
                                    TIFFSetField(t, TIFFTAG_YRESOLUTION, 100.0);
                                    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_LEFTBOT);
                                    describedTags(t);
                                }),
                         s, true});
    }
    return cases;
}

TEST(TiffTurn, SamplesTagsAndCompressionStay)
{
    for (const TurnCase &c : turnCases()) {
        ASSERT_FALSE(c.file.isEmpty()) << c.name;
        TIFF *in = openBytes(c.file, "in.tif");
        ASSERT_TRUE(in) << c.name;
        // Checks the fixture first. If writing or reading back already changed the samples, the
        // fault would otherwise look like one of the turn.
        ASSERT_TRUE(sameSamples(samplesOf(in), c.source)) << c.name;
        for (const bool clockwise : {true, false}) {
            QByteArray out;
            refusal::Refusal why;
            ASSERT_TRUE(turnedFile(c.file, clockwise, out, why)) << c.name << " " << why.text().toStdString();
            TIFF *t = openBytes(out, "out.tif");
            ASSERT_TRUE(t) << c.name;
            EXPECT_TRUE(sameSamples(samplesOf(t), turned(c.source, clockwise))) << c.name;
            EXPECT_EQ(TIFFIsBigEndian(t), TIFFIsBigEndian(in)) << c.name;
            EXPECT_EQ(TIFFIsBigTIFF(t), TIFFIsBigTIFF(in)) << c.name;
            for (ttag_t tag : {TIFFTAG_COMPRESSION, TIFFTAG_PREDICTOR, TIFFTAG_PHOTOMETRIC, TIFFTAG_FILLORDER,
                               TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_PLANARCONFIG,
                               TIFFTAG_RESOLUTIONUNIT}) {
                // Both start at 0, so a tag that is missing from both files compares as equal,
                // while one gained or lost shows in the return values. Each tag in the list holds
                // a single 16-bit value, as the pointer type requires.
                quint16 a = 0, b = 0;
                EXPECT_EQ(TIFFGetField(t, tag, &b), TIFFGetField(in, tag, &a)) << c.name << " tag " << tag;
                EXPECT_EQ(b, a) << c.name << " tag " << tag;
            }
            for (ttag_t tag : {TIFFTAG_ARTIST, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_SOFTWARE, TIFFTAG_DATETIME})
                EXPECT_EQ(text(t, tag), text(in, tag)) << c.name << " tag " << tag;
            EXPECT_EQ(floats(t, TIFFTAG_WHITEPOINT, 2), floats(in, TIFFTAG_WHITEPOINT, 2)) << c.name;
            EXPECT_EQ(floats(t, TIFFTAG_PRIMARYCHROMATICITIES, 6), floats(in, TIFFTAG_PRIMARYCHROMATICITIES, 6))
                << c.name;
            quint16 page[2] = {}, pageBefore[2] = {};
            EXPECT_EQ(TIFFGetField(t, TIFFTAG_PAGENUMBER, &page[0], &page[1]),
                      TIFFGetField(in, TIFFTAG_PAGENUMBER, &pageBefore[0], &pageBefore[1]));
            EXPECT_EQ(page[0], pageBefore[0]);
            EXPECT_EQ(page[1], pageBefore[1]);
            {
                quint16 n = 0, m = 0;
                quint16 *types = nullptr, *typesBefore = nullptr;
                EXPECT_EQ(TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &n, &types),
                          TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &m, &typesBefore));
                // Stops the test when the counts differ, since the loop below reads both arrays up
                // to `n`.
                ASSERT_EQ(n, m) << c.name;
                for (quint16 i = 0; i < n; ++i)
                    EXPECT_EQ(types[i], typesBefore[i]) << c.name;
            }
            // The resolutions swap their axes; a file without one gains none; a turned
            // orientation becomes the plain one.
            float x = 0, y = 0, xBefore = 0, yBefore = 0;
            EXPECT_EQ(TIFFGetField(t, TIFFTAG_XRESOLUTION, &x) != 0, c.resolution) << c.name;
            if (c.resolution) {
                TIFFGetField(t, TIFFTAG_YRESOLUTION, &y);
                TIFFGetField(in, TIFFTAG_XRESOLUTION, &xBefore);
                TIFFGetField(in, TIFFTAG_YRESOLUTION, &yBefore);
                // The fixture of 300 by 150 has to come back as 150 by 300, because the side that
                // was horizontal is now vertical.
                EXPECT_EQ(x, yBefore);
                EXPECT_EQ(y, xBefore);
                quint16 orientation = 0;
                EXPECT_TRUE(TIFFGetField(t, TIFFTAG_ORIENTATION, &orientation));
                EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
            }
            // Closed within the loop, as the next direction writes out.tif anew; `in` stays open
            // for both directions.
            TIFFClose(t);
        }
        TIFFClose(in);
    }
}

// Tiles are turned a band of them at a time, decoded as the band that needs them is made: in every
// transform, samples interleaved or apart, of whole bytes and of bits, in pictures that end on part
// of a tile on each side (so that a band of the new picture lies across two lines of tiles where
// it is turned from that side), the new file holds the samples transformed, as libtiff reads them.
TEST(TiffTurn, TilesAreTurnedBandByBand)
{
    // With tiles of 16 x 32, each of these sizes leaves a remainder on both sides: 40 x 71 takes
    // three tiles across, the last 8 pixels wide, and three down, the last 7 rows high.
    const struct {
        const char *name;
        Samples source;
        int samplesPerPixel, bitsPerSample;
        quint16 photometric, compression;
    } cases[] = {
        {"RGB apart, LZW", samples(40, 71, 8, 3), 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW},
        {"RGB interleaved, Deflate", samples(37, 45, 24, 1), 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE},
        {"one bit", samples(45, 37, 1, 1), 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS},
        {"RGB of 12 bits apart", samples(33, 40, 12, 3), 3, 12, PHOTOMETRIC_RGB, COMPRESSION_NONE},
        {"grey and alpha of 16 bits apart", samples(19, 50, 16, 2), 2, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW},
    };
    using pixelturn::Transform;
    for (const auto &c : cases) {
        const QByteArray file = tiffOf(c.source, c.samplesPerPixel, c.bitsPerSample, "wl", true, 0, [&](TIFF *t) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric);
            TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression);
            // Two samples are grey and alpha; the second has to be declared as an extra sample, as
            // the photometric tag accounts for one.
            if (c.samplesPerPixel == 2) {
                const quint16 alpha[] = {EXTRASAMPLE_UNASSALPHA};
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, alpha);
            }
        });
        ASSERT_FALSE(file.isEmpty()) << c.name;
        // Transform::None is included: the file must be accepted and its samples come out in their
        // old places.
        for (const Transform t : {Transform::None, Transform::Rotate90, Transform::Rotate180, Transform::Rotate270,
                                  Transform::MirrorLeftRight, Transform::MirrorTopBottom, Transform::Transpose,
                                  Transform::Transverse}) {
            SCOPED_TRACE(std::string(c.name) + ", transform " + std::to_string(int(t)));
            QByteArray out;
            refusal::Refusal why;
            ASSERT_EQ(pictureturn::transformPictureFile(file, QStringLiteral("x.tif"), t, out, nullptr, &why),
                      pictureturn::Result::Turned)
                << why.text().toStdString();
            TIFF *turnedTiff = openBytes(out, "out.tif");
            ASSERT_TRUE(turnedTiff);
            EXPECT_TRUE(TIFFIsTiled(turnedTiff));
            EXPECT_TRUE(sameSamples(samplesOf(turnedTiff), transformed(c.source, t)));
            TIFFClose(turnedTiff);
        }
    }
}

// A picture of a megabyte or more is coded on several threads, each strip or tile apart: the
// turned file is the one a single coder writes, byte for byte, in every layout; a larger strip
// is turned into strips of about a megabyte to be coded so.
TEST(TiffTurn, SeveralCodersWriteWhatOneWrites)
{
    struct Case {
        const char *name;
        QByteArray file;
    };
    // Each is above a megabyte of samples, the size from which several threads take part: 640 x
    // 600 in colour is 1,152,000 bytes, the bits are 375 x 2900 = 1,087,500, and the grey picture
    // is 1,120,000. Smaller pictures would fail the check of the thread count below.
    const Samples rgb = samples(640, 600, 24, 1), planes = samples(640, 600, 8, 3), bits = samples(3000, 2900, 1, 1);
    const Samples grey16 = samples(800, 700, 16, 1), oneStrip = samples(1100, 1000, 24, 1);
    std::vector<Case> cases{
        {"RGB, LZW with differences, strips of 8 rows", tiffOf(rgb, 3, 8, "wl", false, 8, [](TIFF *t) {
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
             TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
         })},
        // Its 3.3 MB strip turns into strips of a megabyte.
        {"RGB, LZW, one strip", tiffOf(oneStrip, 3, 8, "wl", false, 1000, [](TIFF *t) {
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
         })},
        {"RGB, Deflate, tiles of 16 x 32, BigTIFF, big-endian", tiffOf(rgb, 3, 8, "wb8", true, 0, [](TIFF *t) {
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
         })},
        {"RGB in planes, PackBits, one strip a row", tiffOf(planes, 3, 8, "wl", false, 1, [](TIFF *t) {
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
         })},
        {"one bit, CCITT group 4", tiffOf(bits, 1, 1, "wl", false, 64, [](TIFF *t) {
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
             TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
         })},
        {"grey of 16 bits, LZW with differences, big-endian", tiffOf(grey16, 1, 16, "wb", false, 5, [](TIFF *t) {
             TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
             TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
             TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
         })},
    };
    struct Threads {
        // The destructor sets the count back to 0 even when an ASSERT leaves the test early, so
        // later tests do not run with the number set here.
        ~Threads() { picpar::setThreadCount(0); }
    } restored;
    for (const Case &c : cases) {
        ASSERT_FALSE(c.file.isEmpty()) << c.name;
        for (const bool clockwise : {true, false}) {
            QByteArray one, several;
            refusal::Refusal why;
            picpar::setThreadCount(1);
            ASSERT_TRUE(turnedFile(c.file, clockwise, one, why)) << c.name << " " << why.text().toStdString();
            picpar::setThreadCount(4);
            ASSERT_TRUE(turnedFile(c.file, clockwise, several, why)) << c.name << " " << why.text().toStdString();
            // Compared inside EXPECT_TRUE, so a failure does not print two files of a megabyte.
            EXPECT_TRUE(one == several) << c.name << (clockwise ? " clockwise" : " anticlockwise");
            // The file was coded on several threads.
            tiffreader::Source turned;
            // In this block the name hides the function `turned`.
            ASSERT_TRUE(turned.open(several, why)) << c.name;
            // Without this the comparison above could pass with both files coded on one thread. It
            // has to be asked while the count is still set to 4.
            EXPECT_EQ(tiffturn::codingThreads(turned.layout()), 4) << c.name;
        }
    }
}

// Each coder of a compression that works in much memory of its own (an LZMA coder's is about
// 94 MB, far more than the small picture's) gets it, or the picture is coded on fewer threads:
// on six threads the turn succeeds in the helper, under its limits, and reads back exactly.
TEST(TiffTurn, CodersOfLargeWorkingMemoryTurnOnSixThreads)
{
    // 1,260,000 bytes of samples in 38 strips of 16 rows or fewer, enough work to be shared among
    // six threads.
    const Samples rgb = samples(700, 600, 24, 1);
    struct Threads {
        ~Threads() { picpar::setThreadCount(0); }
    } restored;
    picpar::setThreadCount(6);
    for (const quint16 compression : {quint16(COMPRESSION_LZMA), quint16(COMPRESSION_ZSTD), quint16(COMPRESSION_ADOBE_DEFLATE)}) {
        // Which codecs exist depends on how libtiff was built; one that is absent is passed over
        // and does not fail the test.
        if (!TIFFIsCODECConfigured(compression))
            continue;
        const QByteArray file = tiffOf(rgb, 3, 8, "wl", false, 16, [compression](TIFF *t) {
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        });
        ASSERT_FALSE(file.isEmpty()) << compression;
        QByteArray out;
        refusal::Refusal why;
        ASSERT_TRUE(turnedFile(file, true, out, why)) << compression << " " << why.text().toStdString();
        TIFF *tif = openBytes(out, "coded.tif");
        ASSERT_TRUE(tif) << compression;
        quint16 coded = 0;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &coded);
        EXPECT_EQ(coded, compression);
        EXPECT_TRUE(sameSamples(samplesOf(tif), turned(rgb, true))) << compression;
        TIFFClose(tif);
    }
}

// An uncompressed RGB TIFF written by hand with its directory before the pixels, as many
// writers place it: cut short, it still names its size.
QByteArray directoryFirst(const Samples &s)
{
    using namespace picbytes;
    // The mark for little-endian and the number 42. The length is given since the text contains a
    // zero byte; the next four bytes say that the directory starts at 8.
    QByteArray b("II*\0", 4);
    le32(b, 8);
    // Must equal the number of `entry` calls below, because the offsets of the depths and the
    // pixels are worked out from it.
    const int entries = 8;
    // Header 8, entry count 2, eight entries of 12 bytes and the 4-byte link to a next directory:
    // the depths lie at 8 + 2 + 96 + 4 = 110, and their 6 bytes put the pixels at 116.
    const qint64 bitsAt = 8 + 2 + 12 * entries + 4, dataAt = bitsAt + 6;
    le16(b, entries);
    // Type 3 is a 16-bit number and type 4 a 32-bit one. Writing a single 16-bit value in 32 bits
    // works because in little-endian order it lands in the first two bytes of the field.
    auto entry = [&](int tag, int type, qint64 count, qint64 value) {
        le16(b, tag);
        le16(b, type);
        le32(b, count);
        le32(b, value);
    };
    // TIFF wants the entries in ascending order of their tags, so a new one has to be put in its
    // place.
    entry(256, 4, 1, s.width);
    entry(257, 4, 1, s.height);
    // Three 16-bit depths take 6 bytes and do not fit into the 4 of the value field, so the entry
    // holds their offset instead.
    entry(258, 3, 3, bitsAt);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, dataAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, s.height);
    entry(279, 4, 1, s.rowBytes() * s.height);
    le32(b, 0);
    for (int i = 0; i < 3; ++i)
        le16(b, 8);
    // The picture is one strip of interleaved samples, so `s` must be RGB of 8 bits in a single
    // plane.
    return b + s.planes[0];
}

TEST(TiffTurn, DamagedAndUnwritableFilesAreRefused)
{
    const Samples s = samples(64, 48, 24, 1);
    // libtiff writes the directory of this file when it closes it, after the pixels, so the half
    // that is kept below has lost it. `directoryFirst` covers the opposite case.
    const QByteArray plain = tiffOf(s, 3, 8, "wl", false, 48, [](TIFF *t) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    });
    const QByteArray lzw = tiffOf(s, 3, 8, "wl", false, 8, [](TIFF *t) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    });
    // WebP in a TIFF may have lost detail: it is not coded again.
    ASSERT_TRUE(TIFFIsCODECConfigured(COMPRESSION_WEBP));
    const QByteArray webp = tiffOf(s, 3, 8, "wl", false, 48, [](TIFF *t) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_WEBP);
    });
    // Strips of LZW data whose middle is lost: the bytes are there, the picture is not; the same
    // of tiles, one plane a sample.
    QByteArray garbled = lzw;
    // Overwriting keeps the length of the file, so these cases expect the reason for damage and
    // not the one for a file cut short.
    for (qsizetype i = 200; i < 600; ++i)
        garbled[i] = char(0xFF);
    QByteArray garbledTiles = tiffOf(samples(64, 48, 8, 3), 3, 8, "wl", true, 0, [](TIFF *t) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    });
    for (qsizetype i = 2000; i < 2400; ++i)
        garbledTiles[i] = char(0xFF);
    // JPEG strips of a narrow, tall picture: turned, its rows are wider than JPEG data can be.
    const QByteArray tall = tiffOf(samples(16, 70000, 8, 1), 1, 8, "wl", false, 16, [](TIFF *t) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    });
    const QByteArray first = directoryFirst(s);
    {
        QByteArray out;
        // Shows that the handwritten file is accepted when whole, so its refusal below comes from
        // the cut. Of 9332 bytes 4666 are kept, which includes the directory and a part of the
        // pixels.
        ASSERT_EQ(pictureturn::turnPictureFile(first, QStringLiteral("x.tif"), true, out), pictureturn::Result::Turned);
    }
    // The reason is one German sentence, as the browser shows it, with what was found after it.
    const QString damaged = refusal::sentence(refusal::Kind::Damaged), cut = refusal::sentence(refusal::Kind::CutShort);
    const QString notCoded = QStringLiteral("Das gedrehte Bild lässt sich nicht kodieren. (Details: ");
    const struct {
        const char *name;
        QByteArray bytes;
        pictureturn::Result expected;
        QString reasonStart;
        // Looked for in the detail and not in the German sentence, so it holds the fixed technical
        // words.
        const char *found;
    } cases[] = {
        {"uncompressed, cut at half", plain.left(plain.size() / 2), pictureturn::Result::Unreadable, cut, "[TIFF]"},
        {"directory first, cut at half", first.left(first.size() / 2), pictureturn::Result::Unreadable, cut, "[TIFF]"},
        {"LZW, cut at half", lzw.left(lzw.size() / 2), pictureturn::Result::Unreadable, cut, "[TIFF]"},
        {"LZW, garbled", garbled, pictureturn::Result::Unreadable, damaged, "[TIFF]"},
        {"LZW tiles apart, garbled", garbledTiles, pictureturn::Result::Unreadable, damaged, "[TIFF]"},
        {"WebP", webp, pictureturn::Result::NotTurnable, {}, "[TIFF]"},
        {"JPEG 16 x 70000", tall, pictureturn::Result::NotWritten, notCoded, "too large for JPEG"},
    };
    for (const auto &c : cases) {
        ASSERT_GT(c.bytes.size(), 8) << c.name;
        // Filled beforehand to check that a refused turn leaves the caller's buffer as it was.
        QByteArray out("untouched");
        refusal::Refusal why;
        EXPECT_EQ(pictureturn::turnPictureFile(c.bytes, QStringLiteral("x.tif"), true, out, nullptr, &why), c.expected)
            << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
        EXPECT_TRUE(why.text().startsWith(c.reasonStart)) << c.name << ": " << why.text().toStdString();
        EXPECT_TRUE(why.detail.contains(QLatin1String(c.found))) << c.name << ": " << why.text().toStdString();
    }
}

// The pixels of a TIFF as libtiff shows them, eight bits a sample, top row first.
std::vector<quint32> rgbaOf(TIFF *tif, quint32 &w, quint32 &h)
{
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    std::vector<quint32> px(std::size_t(w) * h);
    // Asks for the top row first, since the plain call of libtiff starts at the bottom. Going
    // through RGBA lets files with different subsampling be compared pixel by pixel.
    EXPECT_TRUE(TIFFReadRGBAImageOriented(tif, w, h, px.data(), ORIENTATION_TOPLEFT, 0));
    return px;
}

TEST(TiffTurn, JpegStripsAreCodedAgainWithTheirSubsamplingTurned)
{
    // Smooth colours, as JPEG keeps them closely.
    Samples s{48, 32, 24, {}};
    QByteArray rgb;
    for (quint32 y = 0; y < s.height; ++y)
        for (quint32 x = 0; x < s.width; ++x)
            rgb.append(char(x * 5)).append(char(y * 7)).append(char(128 + x - y));
    s.planes.push_back(rgb);
    const QByteArray jpeg = tiffOf(s, 3, 8, "wl", false, 16, [](TIFF *t) {
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
        // Colour is halved across but not down. After a quarter turn the same pixels share their
        // colour down the picture, so 1 and 2 are expected below.
        TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, quint16(2), quint16(1));
        // Lets libtiff take RGB rows and convert them to YCbCr itself. This setting belongs to the
        // JPEG codec, so it follows the compression, and it is not stored in the file.
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        TIFFSetField(t, TIFFTAG_ARTIST, "Anna Fotografin");
    });
    TIFF *in = openBytes(jpeg, "in.tif");
    ASSERT_TRUE(in);
    quint32 w = 0, h = 0;
    // The decoded file is the reference, not the samples in `s`, so the loss of the first coding
    // does not count against the turn.
    const std::vector<quint32> before = rgbaOf(in, w, h);
    TIFFClose(in);
    QByteArray out;
    refusal::Refusal why;
    ASSERT_EQ(pictureturn::turnPictureFile(jpeg, QStringLiteral("x.tif"), true, out, nullptr, &why),
              pictureturn::Result::Turned)
        << why.text().toStdString();
    TIFF *t = openBytes(out, "out.tif");
    ASSERT_TRUE(t);
    quint16 compression = 0, photometric = 0, sh = 0, sv = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(t, TIFFTAG_YCBCRSUBSAMPLING, &sh, &sv);
    EXPECT_EQ(compression, COMPRESSION_JPEG);
    EXPECT_EQ(photometric, PHOTOMETRIC_YCBCR);
    EXPECT_EQ(sh, 1);
    EXPECT_EQ(sv, 2);
    EXPECT_EQ(text(t, TIFFTAG_ARTIST), QStringLiteral("Anna Fotografin"));
    quint32 tw = 0, th = 0;
    const std::vector<quint32> after = rgbaOf(t, tw, th);
    TIFFClose(t);
    // The exchanged sizes are asserted because the loops below index `before` by them.
    ASSERT_EQ(tw, h);
    ASSERT_EQ(th, w);
    // Turned clockwise: the new pixel (x, y) is the old (y, h - 1 - x), as close as JPEG keeps it.
    qint64 difference = 0;
    for (quint32 y = 0; y < th; ++y)
        for (quint32 x = 0; x < tw; ++x) {
            // With the old picture 48 x 32, the new (0, 0) is read from row 31, column 0, at index
            // 31 * 48 = 1488.
            const quint32 a = after[std::size_t(y) * tw + x], b = before[std::size_t(h - 1 - x) * w + y];
            // The three low bytes are the colours; alpha, in the high byte, is left out.
            for (int c = 0; c < 3; ++c)
                difference += std::abs(int((a >> (8 * c)) & 255) - int((b >> (8 * c)) & 255));
        }
    // The mean difference of a colour value must stay below 3 of 255: over 3 * 32 * 48 = 4608
    // values the sum has to be less than 13824. Turned the wrong way, the gradients would miss
    // this by far.
    EXPECT_LT(double(difference) / (3.0 * tw * th), 3.0);
}

} // namespace
