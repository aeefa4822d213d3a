// Covers: src/picture/tiff_reader.cpp, src/picture/freeimage_bridge.cpp, src/picture/picture_probe.cpp
// What libtiff reads is shown on every path, the same picture on each: samples kept apart in tiles
// under every compression, BigTIFF, LogLuv colours, old-style JPEG in a directory with an entry of
// tag 0; where the codec library cannot read a file, libtiff's RGBA reader does, under the rules
// of every reader (rows as stored, 16-bit samples at their nearest level, colours as stored beside
// their alpha). What no reader here takes is refused as not read, with libtiff's reason; a damaged
// or cut one as such.

#include "libtiff_pictures.h"
#include "loader_checks.h"

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"

#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_alpha.h"
#include "picture/picture_loading.h"
#include "picture/picture_probe.h"
#include "picture/picture_turn.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_reader.h"
#include "refusal_words.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using namespace dibtest;
using libtiffpictures::Layout;

namespace {

constexpr int kW = 37, kH = 23;

// What a file is to show, where no twin every reader takes shows it.
enum class Expect {
    Twin,       // the twin's picture, exactly
    TwinNear,   // the twin's picture, each sample within a few levels (JPEG-coded planes)
    LogLuv,     // the colours libtiff's LogLuv codec gives
    JpegStream, // the JPEG stream's picture, within a few levels on average
};

struct Legal {
    std::string name;
    QByteArray bytes;
    QByteArray twin;
    Expect expect = Expect::Twin;
    pictureturn::Result turned = pictureturn::Result::Turned;
    QByteArray jpeg; // for JpegStream
};

void PrintTo(const Legal &l, std::ostream *os)
{
    *os << l.name;
}

// Smooth samples, which JPEG codes within a few levels.
QByteArray smoothSamples(int samples)
{
    QByteArray b(qsizetype(kW) * kH * samples, '\0');
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int s = 0; s < samples; ++s)
                b[(qsizetype(y) * kW + x) * samples + s] = char(40 + 3 * x + 2 * y + 30 * s);
    return b;
}

Legal laidOut(const std::string &name, const Layout &l, Expect expect = Expect::Twin,
              pictureturn::Result turned = pictureturn::Result::Turned)
{
    const QByteArray samples = expect == Expect::TwinNear ? smoothSamples(l.samples)
                                                          : libtiffpictures::samplesOf(kW, kH, l.samples, l.bits);
    return {name, libtiffpictures::written(l, kW, kH, samples),
            libtiffpictures::written(libtiffpictures::twinOf(l), kW, kH, samples), expect, turned, {}};
}

std::vector<Legal> legalFiles()
{
    std::vector<Legal> r;
    const struct {
        const char *name;
        quint16 compression;
    } codings[] = {
        {"None", COMPRESSION_NONE},         {"Lzw", COMPRESSION_LZW},   {"Deflate", COMPRESSION_ADOBE_DEFLATE},
        {"PackBits", COMPRESSION_PACKBITS}, {"Zstd", COMPRESSION_ZSTD}, {"Lzma", COMPRESSION_LZMA},
        {"Lerc", COMPRESSION_LERC},         {"Jpeg", COMPRESSION_JPEG},
    };
    using pictureturn::Result;
    for (const auto &c : codings) {
        if (!TIFFIsCODECConfigured(c.compression))
            continue;
        Layout l;
        l.compression = c.compression;
        l.apart = l.tiled = true;
        const bool jpeg = c.compression == COMPRESSION_JPEG;
        // The turn writes back only what it codes again without loss (as for any TIFF).
        const bool turned = !jpeg && c.compression != COMPRESSION_LERC;
        r.push_back(laidOut(std::string("ApartInTiles") + c.name, l, jpeg ? Expect::TwinNear : Expect::Twin,
                            turned ? Result::Turned : Result::NotTurnable));
    }
    Layout l;
    l.compression = COMPRESSION_ADOBE_DEFLATE;
    l.apart = l.tiled = true;
    l.bits = 16;
    r.push_back(laidOut("ApartInTiles16Bits", l));
    l.bits = 8;
    l.samples = 4;
    r.push_back(laidOut("ApartInTilesWithAlpha", l));
    l.samples = 3;
    l.orientation = ORIENTATION_BOTRIGHT;
    r.push_back(laidOut("ApartInTilesTurnedHalfWay", l));

    Layout big;
    big.compression = COMPRESSION_LZW;
    big.big = true;
    r.push_back(laidOut("BigTiff", big));
    big.apart = big.tiled = true;
    r.push_back(laidOut("BigTiffApartInTiles", big));

    r.push_back({"LogLuv", libtiffpictures::logLuv(kW, kH), {}, Expect::LogLuv, Result::NotTurnable, {}});
    r.push_back({"OldStyleJpegWithTagZero", libtiffpictures::oldStyleJpegWithTagZero(), {}, Expect::JpegStream,
                 Result::NotTurnable, damagedstrips::jpegStream(kW, kH)});
    const QByteArray progressive = libtiffpictures::progressiveJpeg(kW, kH);
    r.push_back({"ProgressiveJpegStrip", libtiffpictures::progressiveJpegStrip(progressive, kW, kH), {}, Expect::JpegStream,
                 Result::Turned, progressive});
    Layout plain;
    plain.compression = COMPRESSION_LZW;
    const QByteArray samples = libtiffpictures::samplesOf(kW, kH, 3, 8);
    r.push_back({"TagZero", libtiffpictures::withEntries(libtiffpictures::written(plain, kW, kH, samples), {{0, 3, 1, 7}}),
                 libtiffpictures::written(plain, kW, kH, samples), Expect::Twin, Result::Turned, {}});
    return r;
}

class LibtiffPicture : public testing::TestWithParam<Legal>
{
};

// The mean difference of the samples of two pictures of one size.
double meanDifference(const cDIBSection &a, const cDIBSection &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < 3 * a.Width(); ++x)
            sum += std::abs(a.pixel(0, y)[x] - b.pixel(0, y)[x]);
    return double(sum) / (3.0 * a.Width() * a.Height());
}

int largestDifference(const cDIBSection &a, const cDIBSection &b)
{
    int most = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < 3 * a.Width(); ++x)
            most = std::max(most, std::abs(a.pixel(0, y)[x] - b.pixel(0, y)[x]));
    return most;
}

} // namespace

// The file is shown on every path as its twin is (or as libtiff's codec gives it): by every loader
// under every name, as a thumbnail, by the reader of pictures with their alpha (the batch run's),
// and the turn writes it back or tells why not.
TEST_P(LibtiffPicture, IsShownOnEveryPath)
{
    const Legal &c = GetParam();
    ASSERT_FALSE(c.bytes.isEmpty());
    const QString stem = QString::fromStdString(c.name);
    EXPECT_TRUE(probePictureData(c.bytes).usable()) << testing::PrintToString(probePictureData(c.bytes).refusal);

    cDIBSection picture;
    ASSERT_TRUE(ladeBildInDib(picture, loadercheck::writeFile(stem + QLatin1String(".tif"), c.bytes)))
        << letzterLadefehler().toStdString();
    ASSERT_EQ(picture.Width(), kW);
    ASSERT_EQ(picture.Height(), kH);
    cDIBSection twin, twinAlpha;
    switch (c.expect) {
    case Expect::Twin:
    case Expect::TwinNear: {
        refusal::Refusal why;
        ASSERT_TRUE(picturealpha::decodeWithAlpha(c.twin, probePictureData(c.twin), twin, twinAlpha, &why))
            << why.text().toStdString();
        if (c.expect == Expect::Twin) {
            EXPECT_SAME_PICTURE(picture, twin);
        } else {
            EXPECT_LE(largestDifference(picture, twin), 8);
        }
        break;
    }
    case Expect::LogLuv: {
        const cDIBSection given = libtiffpictures::logLuvAsLibtiffGivesIt(c.bytes);
        ASSERT_TRUE(given.isCreated());
        EXPECT_SAME_PICTURE(picture, given);
        // Not one colour: the ramps come through.
        EXPECT_NE(px(picture, 0, 0), px(picture, kW - 1, kH - 1));
        break;
    }
    case Expect::JpegStream: {
        cDIBSection decoded;
        ASSERT_TRUE(decodeJpegBytes(c.jpeg, decoded));
        EXPECT_LE(meanDifference(picture, decoded), 6.0);
        break;
    }
    }
    loadercheck::expectReadByEveryLoader(stem, ".tif", c.bytes, picture);

    refusal::Refusal reducedWhy;
    cDIBSection thumbnail;
    EXPECT_TRUE(ladeBildVerkleinert(loadercheck::writeFile(stem + QLatin1String(".tif"), c.bytes), thumbnail,
                                    [](QSize) { return QSize(16, 10); }, nullptr, &reducedWhy))
        << reducedWhy.text().toStdString();
    EXPECT_EQ(thumbnail.Width(), 16);

    refusal::Refusal alphaWhy;
    cDIBSection rgb, alpha;
    ASSERT_TRUE(picturealpha::decodeWithAlpha(c.bytes, probePictureData(c.bytes), rgb, alpha, &alphaWhy))
        << alphaWhy.text().toStdString();
    EXPECT_SAME_PICTURE(rgb, picture);
    // The alpha as the twin's, the colours beside it as stored.
    EXPECT_EQ(alpha.isCreated(), twinAlpha.isCreated());
    if (twinAlpha.isCreated()) {
        EXPECT_SAME_PICTURE(alpha, twinAlpha);
    }

    QByteArray turned;
    refusal::Refusal why;
    ASSERT_EQ(pictureturn::turnPictureFile(c.bytes, stem + QLatin1String(".tif"), true, turned, nullptr, &why), c.turned)
        << why.text().toStdString();
    if (c.turned != pictureturn::Result::Turned) {
        EXPECT_FALSE(why.detail.isEmpty());
        return;
    }
    cDIBSection back;
    ASSERT_TRUE(ladeBildInDib(back, loadercheck::writeFile(stem + QLatin1String("Turned.tif"), turned)))
        << letzterLadefehler().toStdString();
    ASSERT_EQ(back.Width(), kH);
    ASSERT_EQ(back.Height(), kW);
    // A quarter turn clockwise: the left column, bottom first, is the new top row; JPEG data are
    // coded again, within a few levels.
    const int most = c.expect == Expect::JpegStream ? 8 : 0;
    for (int y = 0; y < kW; ++y)
        for (int x = 0; x < kH; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_LE(std::abs(back.pixel(x, y)[k] - picture.pixel(y, kH - 1 - x)[k]), most) << x << ',' << y;
}

INSTANTIATE_TEST_SUITE_P(Files, LibtiffPicture, testing::ValuesIn(legalFiles()),
                         [](const testing::TestParamInfo<Legal> &info) { return info.param.name; });

// A file of a kind no reader here reads (YCbCr of 16 bits a sample, kept apart in tiles) is refused
// on every path as a kind the program does not read, named by its colour model and depth, never as
// a compression; a file of samples apart in tiles with a damaged tile as damaged, one cut short as
// cut.
TEST(LibtiffPictureRefused, TellsWhatItFound)
{
    Layout ycbcr;
    ycbcr.compression = COMPRESSION_ADOBE_DEFLATE;
    ycbcr.apart = ycbcr.tiled = true;
    ycbcr.bits = 16;
    ycbcr.photometric = PHOTOMETRIC_YCBCR;
    Layout apart;
    apart.compression = COMPRESSION_LZW;
    apart.apart = apart.tiled = true;
    const QByteArray whole = libtiffpictures::written(apart, kW, kH, libtiffpictures::samplesOf(kW, kH, 3, 8));
    ASSERT_FALSE(whole.isEmpty());
    // The last tile's coded data made junk; the last tile named at a place from which it runs past
    // the end of the file, as where the file is cut in it.
    tiffmemory::MemoryFile f;
    f.bytes = whole;
    tiffmemory::Messages m;
    quint64 lastTile = 0, lastBytes = 0;
    {
        const tiffmemory::Tiff t = tiffmemory::openTiff(f, "r", m);
        ASSERT_TRUE(t);
        const quint32 tiles = TIFFNumberOfTiles(t.get());
        lastTile = TIFFGetStrileOffset(t.get(), tiles - 1);
        lastBytes = TIFFGetStrileByteCount(t.get(), tiles - 1);
    }
    QByteArray junked = whole;
    junked.replace(qsizetype(lastTile), qsizetype(lastBytes), damagedstrips::junk(int(lastBytes)));
    QByteArray cut = whole;
    const qsizetype offsets = damagedstrips::detail::entryAt(cut, TIFFTAG_TILEOFFSETS);
    ASSERT_GE(offsets, 0);
    const quint32 count = qFromLittleEndian<quint32>(cut.constData() + offsets + 4);
    const quint32 table = qFromLittleEndian<quint32>(cut.constData() + offsets + 8);
    ASSERT_GT(count, 1u);
    qToLittleEndian<quint32>(quint32(cut.size() - qsizetype(lastBytes) / 2), cut.data() + table + 4 * (count - 1));

    const struct {
        const char *name;
        QByteArray bytes;
        refusal::Kind kind;
        const char *says;
    } cases[] = {
        {"YCbCr16", libtiffpictures::written(ycbcr, kW, kH, libtiffpictures::samplesOf(kW, kH, 3, 16)),
         refusal::Kind::KindNotRead, "[TIFF] YCbCr, 3 samples of 16 bits, kept apart"},
        {"JunkTile", junked, refusal::Kind::Damaged, "[TIFF]"},
        {"CutTile", cut, refusal::Kind::CutShort, "[TIFF]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        loadercheck::expectRefusedByEveryLoader(QString::fromLatin1(c.name), ".tif", c.bytes,
                                                QString::fromLatin1(c.says), c.kind);
        cDIBSection rgb, alpha;
        refusal::Refusal why;
        EXPECT_FALSE(picturealpha::decodeWithAlpha(c.bytes, probePictureData(c.bytes), rgb, alpha, &why));
        EXPECT_EQ(int(why.kind), int(c.kind)) << why.text().toStdString();
    }
}

// TIFFs of 8-bit RGB or grey samples are decoded by the program's own reader straight into the
// picture, a band at a time, in every layout: each pixel as stored, on the loader too. Pictures of
// other samples are left to the codec library.
TEST(LibtiffPictureDirect, RgbAndGreyAreDecodedIntoThePictureExactly)
{
    struct Case {
        const char *name;
        Layout layout;
        int w, h;
    };
    const auto rgb = [](quint16 compression, bool apart, bool tiled) {
        Layout l;
        l.compression = compression;
        l.apart = apart;
        l.tiled = tiled;
        return l;
    };
    Layout grey = rgb(COMPRESSION_ADOBE_DEFLATE, false, false);
    grey.samples = 1;
    grey.photometric = PHOTOMETRIC_MINISBLACK;
    Layout greyTiles = grey;
    greyTiles.tiled = true;
    // Strips over a mebibyte are decoded a row at a time.
    Layout large = rgb(COMPRESSION_LZW, false, false);
    large.rowsPerStrip = 600;
    large.predictor = PREDICTOR_HORIZONTAL;
    Layout largeApart = large;
    largeApart.apart = true;
    Layout packBitsLarge = rgb(COMPRESSION_PACKBITS, false, false);
    packBitsLarge.rowsPerStrip = 600;
    const Case cases[] = {
        {"uncompressed strips", rgb(COMPRESSION_NONE, false, false), kW, kH},
        {"LZW strips", rgb(COMPRESSION_LZW, false, false), kW, kH},
        {"PackBits strips", rgb(COMPRESSION_PACKBITS, false, false), kW, kH},
        {"Deflate planes", rgb(COMPRESSION_ADOBE_DEFLATE, true, false), kW, kH},
        {"uncompressed tiles", rgb(COMPRESSION_NONE, false, true), kW, kH},
        {"LZW tiles, planes", rgb(COMPRESSION_LZW, true, true), kW, kH},
        {"grey strips", grey, kW, kH},
        {"grey tiles", greyTiles, kW, kH},
        {"LZW, strips of 1.2 MiB", large, 700, 600},
        {"LZW planes, strips of 1.2 MiB", largeApart, 700, 600},
        {"PackBits, strips of 1.2 MiB", packBitsLarge, 700, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray samples = libtiffpictures::samplesOf(c.w, c.h, c.layout.samples, 8);
        const QByteArray file = libtiffpictures::written(c.layout, c.w, c.h, samples);
        ASSERT_FALSE(file.isEmpty());
        cDIBSection expected;
        ASSERT_TRUE(expected.Create(c.w, c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uchar *s = reinterpret_cast<const uchar *>(samples.constData()) + (qsizetype(y) * c.w + x) * c.layout.samples;
                uchar *d = expected.pixel(x, y);
                d[0] = s[c.layout.samples == 3 ? 2 : 0];
                d[1] = s[c.layout.samples == 3 ? 1 : 0];
                d[2] = s[0];
            }
        cDIBSection direct;
        refusal::Refusal why;
        ASSERT_EQ(tiffreader::decodeRgbOrGrey(file, direct, why), tiffreader::Direct::Read) << why.text().toStdString();
        EXPECT_TRUE(picturetest::samePixels(direct, expected));
        const QString path = testfiles::writeFile(testfiles::folder(QStringLiteral("libtiff_direct")) + QStringLiteral("d.tif"), file);
        cDIBSection loaded;
        ASSERT_TRUE(ladeBildInDib(loaded, path)) << letzterLadefehler().toStdString();
        EXPECT_TRUE(picturetest::samePixels(loaded, expected));
    }
    // Samples of 16 bits, alpha, and JPEG-coded colours are not taken.
    Layout deep = rgb(COMPRESSION_LZW, false, false);
    deep.bits = 16;
    Layout withAlpha = rgb(COMPRESSION_LZW, false, false);
    withAlpha.samples = 4;
    for (const Layout &l : {deep, withAlpha}) {
        cDIBSection untouched;
        refusal::Refusal why;
        EXPECT_EQ(tiffreader::decodeRgbOrGrey(libtiffpictures::written(l, kW, kH, libtiffpictures::samplesOf(kW, kH, l.samples, l.bits)),
                                              untouched, why),
                  tiffreader::Direct::NotTaken);
        EXPECT_FALSE(untouched.isCreated());
    }
}
