// Covers: src/picture/tiff_reader.cpp
// Pictures libtiff's RGBA reader reads are read a band at a time, at the cost of their pixels,
// giving the pixels the RGBA reader gives: LogL and LogLuv colours a row at a time, whatever their
// strips hold; samples of 8 bits apart in tiles a tile at a time, however large the tiles.

#include "tiff_written.h"

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_memory.h"
#include "picture/tiff_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace dibtest;

namespace {

// A picture of w x h in LogL (grey) or LogLuv colours, written by libtiff from luminances and
// colours in XYZ that run through their range, `rowsPerStrip` rows a strip.
QByteArray logFile(bool colour, int w, int h, quint32 rowsPerStrip)
{
    return tiffwritten::written([&](TIFF *t) {
        const int samples = colour ? 3 : 1;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, quint32(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, quint32(h));
        TIFFSetField(t, TIFFTAG_COMPRESSION, quint16(COMPRESSION_SGILOG));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, quint16(colour ? PHOTOMETRIC_LOGLUV : PHOTOMETRIC_LOGL));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(samples));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
        TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
        std::vector<float> row(std::size_t(samples * w));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < samples; ++s)
                    row[std::size_t(samples * x + s)] = 0.002f + 1.2f * float((x * 7 + y * 3 + s * 5) % w) / float(w);
            if (TIFFWriteScanline(t, row.data(), quint32(y), 0) < 0)
                return false;
        }
        return true;
    });
}

// A picture in LogL or LogLuv colours (strips of 16 rows) of the codes given as the codec stores
// them: 16-bit LogL codes (a sign and 15 bits of log luminance), or 32-bit LogLuv codes (that,
// then 8 bits each of u' and v'), 256 to a row.
template <typename Code>
QByteArray storedCodes(const std::vector<Code> &codes)
{
    constexpr bool colour = sizeof(Code) == 4;
    const quint32 w = 256, h = quint32(codes.size() / w);
    return tiffwritten::written([&](TIFF *t) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_COMPRESSION, quint16(COMPRESSION_SGILOG));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, quint16(colour ? PHOTOMETRIC_LOGLUV : PHOTOMETRIC_LOGL));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(colour ? 3 : 1));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, quint32(16));
        TIFFSetField(t, TIFFTAG_SGILOGDATAFMT, colour ? SGILOGDATAFMT_RAW : SGILOGDATAFMT_16BIT);
        std::vector<Code> row(w);
        for (quint32 y = 0; y < h; ++y) {
            std::copy_n(codes.begin() + std::ptrdiff_t(y * w), w, row.begin());
            if (TIFFWriteScanline(t, row.data(), y, 0) < 0)
                return false;
        }
        return true;
    });
}

// Every 16-bit LogL code once: zero, the darkest, white (16384) and beyond, the brightest, and the
// negative ones.
QByteArray everyLogLCode()
{
    std::vector<quint16> codes(65536);
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = quint16(i);
    return storedCodes(codes);
}

// Every pair of u', v' codes at luminances from zero and the darkest through white to the
// brightest (whose X and Z pass what a float holds), and at a negative one.
QByteArray everyLogLuvChroma()
{
    const quint32 luminances[] = {0, 1, 9000, 14000, 16000, 16383, 16384, 16390, 20000, 32767, 0x8000 | 16000};
    std::vector<quint32> codes;
    for (const quint32 l : luminances)
        for (quint32 uv = 0; uv < 65536; ++uv)
            codes.push_back(l << 16 | uv);
    return storedCodes(codes);
}

// A file whose header declares a picture of w x h in `photometric` colours under `compression`,
// in one strip of a few bytes that are no coded data: what its header alone decides.
QByteArray declared(quint16 photometric, quint16 compression, quint32 w, quint32 h)
{
    return tiffwritten::written([&](TIFF *t) {
        const bool log = photometric == PHOTOMETRIC_LOGL || photometric == PHOTOMETRIC_LOGLUV;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(photometric == PHOTOMETRIC_LOGL ? 1 : 3));
        if (!log)
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, quint16(8));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_CONTIG));
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
        char junk[16] = "no coded data";
        return TIFFWriteRawStrip(t, 0, junk, sizeof junk) == tmsize_t(sizeof junk);
    });
}

// An RGB picture of w x h, its samples kept apart in tiles of `tile` x `tile`, LZW.
QByteArray apartInTiles(int w, int h, quint32 tile)
{
    return tiffwritten::written([&](TIFF *t) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, quint32(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, quint32(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, quint16(8));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(3));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, quint16(PHOTOMETRIC_RGB));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, quint16(PLANARCONFIG_SEPARATE));
        TIFFSetField(t, TIFFTAG_COMPRESSION, quint16(COMPRESSION_LZW));
        TIFFSetField(t, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, tile);
        std::vector<uchar> samples(std::size_t(tile) * tile);
        for (int p = 0; p < 3; ++p)
            for (quint32 y = 0; y < quint32(h); y += tile)
                for (quint32 x = 0; x < quint32(w); x += tile) {
                    for (quint32 r = 0; r < tile; ++r)
                        for (quint32 c = 0; c < tile; ++c)
                            samples[std::size_t(r) * tile + c] = uchar((x + c) * (p + 3) + (y + r) * (7 - p) + p * 50);
                    if (TIFFWriteTile(t, samples.data(), x, y, 0, quint16(p)) < 0)
                        return false;
                }
        return true;
    });
}

// The picture libtiff's RGBA reader gives of the file, rows as stored (blue, green, red).
cDIBSection rgbaReaderPicture(const QByteArray &file)
{
    tiffmemory::MemoryFile f;
    f.bytes = file;
    tiffmemory::Messages m;
    const tiffmemory::Tiff tif = tiffmemory::openTiff(f, "r", m);
    quint32 w = 0, h = 0;
    cDIBSection out;
    if (!tif || !TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h)
        || !out.Create(int(w), int(h)))
        return {};
    std::vector<quint32> raster(std::size_t(w) * h);
    if (!TIFFReadRGBAImageOriented(tif.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 1))
        return {};
    for (quint32 y = 0; y < h; ++y)
        for (quint32 x = 0; x < w; ++x) {
            const quint32 v = raster[std::size_t(y) * w + x];
            uchar *p = out.pixel(int(x), int(y));
            p[0] = uchar(TIFFGetB(v));
            p[1] = uchar(TIFFGetG(v));
            p[2] = uchar(TIFFGetR(v));
        }
    return out;
}

} // namespace

TEST(TiffBands, GiveWhatTheRgbaReaderGives)
{
    const struct {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"LogL, strips of 8 rows", logFile(false, 53, 61, 8)},
        {"LogL, one strip", logFile(false, 53, 61, 61)},
        {"LogLuv, strips of 8 rows", logFile(true, 53, 61, 8)},
        {"LogLuv, one strip", logFile(true, 53, 61, 61)},
        {"LogLuv, strips of 5 rows", logFile(true, 53, 61, 5)},
        {"LogL, every code", everyLogLCode()},
        {"LogLuv, every chromaticity at 11 luminances", everyLogLuvChroma()},
        {"RGB apart in tiles of 16", apartInTiles(53, 61, 16)},
        {"RGB apart in one tile a plane", apartInTiles(53, 61, 64)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.isEmpty());
        const cDIBSection expected = rgbaReaderPicture(c.file);
        ASSERT_TRUE(expected.isCreated());
        cDIBSection picture, alpha;
        refusal::Refusal why;
        ASSERT_TRUE(tiffreader::decodeRgba(c.file, picture, &alpha, why)) << why.text().toStdString();
        EXPECT_SAME_PICTURE(picture, expected);
        EXPECT_FALSE(alpha.isCreated());
        // Not one colour: the ramps come through.
        bool varied = false;
        for (int y = 0; y < picture.Height() && !varied; ++y)
            for (int x = 0; x < picture.Width() && !varied; ++x)
                varied = px(picture, x, y) != px(picture, 0, 0);
        EXPECT_TRUE(varied);
    }
}

// A picture in LogL or LogLuv colours costs the codec four to eight times the work of one of 8-bit
// samples: one larger than the program reads in them is refused from its header as a picture too
// large, the file's verdict (which the stores of refusals keep), before its decoder takes any
// time; one of a size the program reads in them, or a picture of as many pixels in other colours,
// goes on to its decoder.
TEST(TiffBands, ALogLuvPictureLargerThanReadIsRefusedFromItsHeader)
{
    const struct {
        const char *name;
        quint16 photometric, compression;
        quint32 w, h;
        bool refused;
    } cases[] = {
        {"LogL 20000 x 20000", PHOTOMETRIC_LOGL, COMPRESSION_SGILOG, 20000, 20000, true},
        {"LogLuv 10001 x 10000", PHOTOMETRIC_LOGLUV, COMPRESSION_SGILOG24, 10001, 10000, true},
        {"LogL 4294967295 x 4294967295", PHOTOMETRIC_LOGL, COMPRESSION_SGILOG, 0xFFFFFFFF, 0xFFFFFFFF, true},
        {"LogLuv 10000 x 10000", PHOTOMETRIC_LOGLUV, COMPRESSION_SGILOG, 10000, 10000, false},
        {"LogL 6000 x 4000", PHOTOMETRIC_LOGL, COMPRESSION_SGILOG, 6000, 4000, false},
        {"RGB 20000 x 20000", PHOTOMETRIC_RGB, COMPRESSION_ZSTD, 20000, 20000, false},
    };
    const QString folder = testfiles::folder(QStringLiteral("log-luv-sizes"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = declared(c.photometric, c.compression, c.w, c.h);
        ASSERT_FALSE(file.isEmpty());
        const QString path = testfiles::writeFile(folder + QString::fromLatin1(c.name) + QStringLiteral(".tif"), file);
        const std::optional<refusal::Refusal> byHeader = ladegrundNachKopf(path);
        EXPECT_EQ(byHeader.has_value() && byHeader->kind == refusal::Kind::TooLarge, c.refused)
            << (byHeader ? byHeader->text().toStdString() : "");
        if (!c.refused)
            continue;
        // The loader refuses it so as well (its helper judges the header before any decoder).
        cDIBSection dib;
        refusal::Refusal why;
        EXPECT_FALSE(ladeBildFuerHintergrund(dib, path, &why));
        EXPECT_EQ(why, *byHeader);
        EXPECT_FALSE(refusal::ofTheMoment(why.kind));
        EXPECT_TRUE(why.text().startsWith(QStringLiteral("Das Bild ist größer, als das Programm Bilder lesen kann.")))
            << why.text().toStdString();
    }
}
