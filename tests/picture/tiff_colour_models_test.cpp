// Covers: src/picture/tiff_reader.cpp, src/picture/freeimage_bridge.cpp, src/picture/picture_decoders.cpp, src/picture/tiff_turn.cpp
// One reading of a TIFF on every path, and it is libtiff's: a table of legal files of each colour
// model, depth and number type, written here through libtiff in each layout (strips, tiles, each
// interleaved or one plane a sample) under each lossless compression, is read by the program's
// reader (the decode every loader runs, and the reader of pictures with their alpha the batch run
// uses) and compared pixel by pixel with libtiff's RGBA reader: with its reading of the file where
// it reads the file by the program's rule, else with its reading of the file's 8-bit twin.
//
// Tolerance: none, but for grey of 16 bits compared with the RGBA reader's reading of the file
// itself. The program takes a sample deeper than 8 bits to its nearest 8-bit level; the RGBA
// reader takes grey of 16 bits by its high byte alone (and every other depth as the program
// does), so there the two may differ by one level, never more. Against a twin the pattern's
// samples stand for the twin's levels exactly, so any difference is a fault: grey of 16 bits is
// compared with its twin exactly as well, and with the file's own reading in strips only (in tiles
// that reach past the picture's right edge the RGBA reader takes the rows below the first of each
// from the wrong bytes).

#include "common/tiff_kinds.h"
#include "loader_checks.h"

#include "picture/dib_section.h"
#include "picture/picture_alpha.h"
#include "picture/picture_decoders.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_turn.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using tiffkinds::Alpha;
using tiffkinds::Kind;
using tiffkinds::Layout;

namespace {

constexpr int kW = 37, kH = 23;

// How the RGBA reader reads a file of the model.
enum class Reading {
    ByRule,    // by the program's rule where it reads it: compared with that reading, else the twin's
    HighByte,  // by the high byte alone: compared with the twin's, and in strips with its own within 1
    NotByRule, // otherwise (grey and alpha of 16 bits): compared with the twin's alone
};

struct Model {
    const char *name;
    Kind kind;
    Reading reading = Reading::ByRule;
};

Kind kindOf(quint16 photometric, int colours, int bits, Alpha alpha = Alpha::None, quint16 format = SAMPLEFORMAT_UINT)
{
    return {photometric, colours, bits, format, alpha};
}

const std::vector<Model> &models()
{
    constexpr quint16 grey = PHOTOMETRIC_MINISBLACK, white = PHOTOMETRIC_MINISWHITE, rgb = PHOTOMETRIC_RGB,
                      palette = PHOTOMETRIC_PALETTE, cmyk = PHOTOMETRIC_SEPARATED, lab = PHOTOMETRIC_CIELAB;
    constexpr quint16 real = SAMPLEFORMAT_IEEEFP;
    static const std::vector<Model> m = {
        {"Grey1", kindOf(grey, 1, 1)},
        {"Grey2", kindOf(grey, 1, 2)},
        {"Grey4", kindOf(grey, 1, 4)},
        {"Grey8", kindOf(grey, 1, 8)},
        {"Grey12", kindOf(grey, 1, 12)},
        {"Grey16", kindOf(grey, 1, 16), Reading::HighByte},
        {"Grey32", kindOf(grey, 1, 32)},
        {"GreyFloat32", kindOf(grey, 1, 32, Alpha::None, real)},
        {"White1", kindOf(white, 1, 1)},
        {"White4", kindOf(white, 1, 4)},
        {"White8", kindOf(white, 1, 8)},
        {"White16", kindOf(white, 1, 16), Reading::HighByte},
        {"GreyAlpha8", kindOf(grey, 1, 8, Alpha::Unassociated)},
        {"GreyAlpha16", kindOf(grey, 1, 16, Alpha::Unassociated), Reading::NotByRule},
        {"Rgb2", kindOf(rgb, 3, 2)},
        {"Rgb4", kindOf(rgb, 3, 4)},
        {"Rgb8", kindOf(rgb, 3, 8)},
        {"Rgb12", kindOf(rgb, 3, 12)},
        {"Rgb16", kindOf(rgb, 3, 16)},
        {"Rgb32", kindOf(rgb, 3, 32)},
        {"RgbFloat32", kindOf(rgb, 3, 32, Alpha::None, real)},
        {"RgbFloat64", kindOf(rgb, 3, 64, Alpha::None, real)},
        {"RgbAlpha8", kindOf(rgb, 3, 8, Alpha::Unassociated)},
        {"RgbAlpha16", kindOf(rgb, 3, 16, Alpha::Unassociated)},
        {"RgbAssociatedAlpha8", kindOf(rgb, 3, 8, Alpha::Associated)},
        {"RgbAlpha12", kindOf(rgb, 3, 12, Alpha::Unassociated)},
        {"Palette1", kindOf(palette, 1, 1)},
        {"Palette2", kindOf(palette, 1, 2)},
        {"Palette4", kindOf(palette, 1, 4)},
        {"Palette8", kindOf(palette, 1, 8)},
        {"Palette16", kindOf(palette, 1, 16)},
        {"Cmyk8", kindOf(cmyk, 4, 8)},
        {"Cmyk16", kindOf(cmyk, 4, 16)},
        {"CmykAlpha8", kindOf(cmyk, 4, 8, Alpha::Unassociated)},
        {"CmykAlpha16", kindOf(cmyk, 4, 16, Alpha::Unassociated)},
        {"Lab8", kindOf(lab, 3, 8)},
        {"Lab16", kindOf(lab, 3, 16)},
    };
    return m;
}

struct Case {
    std::string name;
    Model model;
    Layout layout;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Each model in each layout its samples allow, the compressions taken in turn so that each model
// meets each; a few with a predictor, and big-endian files.
std::vector<Case> cases()
{
    const struct {
        const char *name;
        quint16 compression;
    } codings[] = {{"None", COMPRESSION_NONE},
                   {"Lzw", COMPRESSION_LZW},
                   {"Deflate", COMPRESSION_ADOBE_DEFLATE},
                   {"PackBits", COMPRESSION_PACKBITS}};
    const struct {
        const char *name;
        bool apart, tiled;
    } layouts[] = {{"Strips", false, false}, {"Tiles", false, true}, {"PlanesInStrips", true, false}, {"PlanesInTiles", true, true}};
    std::vector<Case> r;
    int turn = 0;
    for (const Model &m : models()) {
        for (const auto &l : layouts) {
            if (l.apart && m.kind.samples() == 1)
                continue;
            const auto &c = codings[std::size_t(turn++ % 4)];
            Layout layout;
            layout.apart = l.apart;
            layout.tiled = l.tiled;
            layout.compression = c.compression;
            r.push_back({std::string(m.name) + l.name + c.name, m, layout});
        }
        // Predicted samples, big-endian: horizontal differences of whole numbers, and the
        // floating-point predictor of floating-point ones.
        const bool real = m.kind.format == SAMPLEFORMAT_IEEEFP;
        if (real || (m.kind.bits >= 8 && m.kind.bits % 8 == 0 && m.kind.photometric != PHOTOMETRIC_PALETTE)) {
            Layout layout;
            layout.compression = COMPRESSION_ADOBE_DEFLATE;
            layout.predictor = real ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL;
            layout.bigEndian = true;
            r.push_back({std::string(m.name) + "PredictedBigEndian", m, layout});
        }
    }
    return r;
}

// The largest difference of the samples of two pictures of one size, and where it first is.
struct Difference {
    int most = 0, x = -1, y = -1;
};

Difference differenceOf(const cDIBSection &a, const cDIBSection &b)
{
    Difference d;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c) {
                const int diff = std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]);
                if (diff > d.most)
                    d = {diff, x, y};
            }
    return d;
}

std::string told(const Difference &d, const cDIBSection &a, const cDIBSection &b)
{
    if (d.x < 0)
        return "none";
    const uchar *p = a.pixel(d.x, d.y), *q = b.pixel(d.x, d.y);
    return std::to_string(d.most) + " at (" + std::to_string(d.x) + ", " + std::to_string(d.y) + "): (" + std::to_string(p[2])
           + ", " + std::to_string(p[1]) + ", " + std::to_string(p[0]) + ") for (" + std::to_string(q[2]) + ", "
           + std::to_string(q[1]) + ", " + std::to_string(q[0]) + ")";
}

class TiffColourModel : public testing::TestWithParam<Case>
{
};

} // namespace

// The file is read in libtiff's colours by the decode every loader runs and by the reader of
// pictures with their alpha; the alpha as libtiff gives it, the colours beside it as stored.
TEST_P(TiffColourModel, IsReadInLibtiffsColours)
{
    const Case &c = GetParam();
    const QByteArray file = tiffkinds::written(c.model.kind, c.layout, kW, kH);
    ASSERT_FALSE(file.isEmpty());

    cDIBSection loaded;
    refusal::Refusal why;
    ASSERT_TRUE(decodeChosen(file, QStringLiteral("picture.tif"), loaded, why)) << why.text().toStdString();
    ASSERT_EQ(loaded.Width(), kW);
    ASSERT_EQ(loaded.Height(), kH);
    cDIBSection rgb, alpha;
    ASSERT_TRUE(picturealpha::decodeWithAlphaHere(file, probePictureData(file), rgb, alpha, &why)) << why.text().toStdString();
    EXPECT_TRUE(picturetest::samePixels(rgb, loaded)) << "one decode on both paths";

    // The RGBA reader gives colours multiplied by an unassociated alpha, but interleaved grey as
    // stored (the twin is interleaved).
    const auto compare = [&](const QByteArray &reference, bool apart, int tolerance, const char *what) {
        SCOPED_TRACE(what);
        const bool multiplied = c.model.kind.alpha == Alpha::Unassociated
                                && (c.model.kind.photometric == PHOTOMETRIC_RGB || apart);
        cDIBSection expected, expectedAlpha;
        ASSERT_TRUE(tiffkinds::rgbaReading(reference, expected, expectedAlpha));
        // An opaque picture has no alpha; a transparent one the RGBA reader's.
        bool opaque = true;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                opaque = opaque && expectedAlpha.pixel(x, y)[0] == 0xFF;
        ASSERT_EQ(alpha.isCreated(), !opaque);
        cDIBSection shown = rgb.copy();
        if (!opaque) {
            const Difference a = differenceOf(alpha, expectedAlpha);
            EXPECT_EQ(a.most, 0) << "alpha: " << told(a, alpha, expectedAlpha);
            if (multiplied)
                picturealpha::multiply(shown, alpha);
        }
        const Difference d = differenceOf(shown, expected);
        EXPECT_LE(d.most, tolerance) << told(d, shown, expected);
    };
    cDIBSection ownReading, ownAlpha;
    const bool readsFile = tiffkinds::rgbaReading(file, ownReading, ownAlpha);
    if (c.model.reading == Reading::ByRule && readsFile) {
        compare(file, c.layout.apart, 0, "the file's own reading");
        return;
    }
    compare(tiffkinds::twin(c.model.kind, kW, kH), false, 0, "the twin's reading");
    if (c.model.reading == Reading::HighByte && !c.layout.tiled) {
        ASSERT_TRUE(readsFile);
        compare(file, c.layout.apart, 1, "the file's own reading, by the high byte");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TiffColourModel, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// The kinds once shown in false colours (CMYK in tiles, CIE L*a*b* and grey with white at zero
// of 16 bits) are shown in libtiff's colours by every loader, under every name: the picture the
// RGBA reader gives the file's 8-bit twin.
TEST(TiffColourModelLoaders, ShowLibtiffsColours)
{
    Layout tiles;
    tiles.tiled = true;
    tiles.compression = COMPRESSION_LZW;
    const struct {
        const char *name;
        Kind kind;
    } shown[] = {
        {"Cmyk8Tiles", kindOf(PHOTOMETRIC_SEPARATED, 4, 8)},
        {"Cmyk16Tiles", kindOf(PHOTOMETRIC_SEPARATED, 4, 16)},
        {"Lab16Tiles", kindOf(PHOTOMETRIC_CIELAB, 3, 16)},
        {"White16Tiles", kindOf(PHOTOMETRIC_MINISWHITE, 1, 16)},
    };
    for (const auto &s : shown) {
        SCOPED_TRACE(s.name);
        const QByteArray file = tiffkinds::written(s.kind, tiles, kW, kH);
        cDIBSection expected, alpha;
        ASSERT_TRUE(tiffkinds::rgbaReading(tiffkinds::twin(s.kind, kW, kH), expected, alpha));
        loadercheck::expectReadByEveryLoader(QString::fromLatin1(s.name), ".tif", file, expected);
    }
}

// A kind no reader shows is refused as such by every path; where the turn rewrites the file
// exactly (its samples as they are, in their own lossless coding), the refusal says it can still
// be turned, and only there: not where the turn codes the picture again with loss, nor where it
// takes no file of pages.
TEST(TiffKindsNotShown, SayWhetherTheTurnRewritesThem)
{
    const QString turnable = QStringLiteral("Das Bild lässt sich nicht anzeigen, aber verlustfrei drehen.");
    constexpr quint16 grey = PHOTOMETRIC_MINISBLACK, rgb = PHOTOMETRIC_RGB, signedInt = SAMPLEFORMAT_INT;
    const struct {
        const char *name;
        Kind kind;
        Layout layout;
        bool turnedExactly;
    } cases[] = {
        {"SignedRgb16LzwStrips", kindOf(rgb, 3, 16, Alpha::None, signedInt), {.compression = COMPRESSION_LZW}, true},
        {"SignedGrey8DeflateTiles", kindOf(grey, 1, 8, Alpha::None, signedInt),
         {.tiled = true, .compression = COMPRESSION_ADOBE_DEFLATE}, true},
        {"Grey24PackBitsTiles", kindOf(grey, 1, 24), {.tiled = true, .compression = COMPRESSION_PACKBITS}, true},
        {"SignedRgbAlpha16PlanesInTiles", kindOf(rgb, 3, 16, Alpha::Unassociated, signedInt),
         {.apart = true, .tiled = true, .compression = COMPRESSION_LZW}, true},
        {"SignedGrey8Jpeg", kindOf(grey, 1, 8, Alpha::None, signedInt), {.compression = COMPRESSION_JPEG}, false},
        {"SignedRgb16TwoPages", kindOf(rgb, 3, 16, Alpha::None, signedInt), {.pages = 2}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = tiffkinds::written(c.kind, c.layout, kW, kH);
        ASSERT_FALSE(file.isEmpty());

        // What the turn makes of the file.
        QByteArray turned;
        std::vector<pixelturn::PixelPrint> prints;
        bool reencoded = false;
        refusal::Refusal turnWhy;
        const tiffturn::Outcome o =
            tiffturn::turnTiff(file, pixelturn::Transform::Rotate90, turned, prints, reencoded, turnWhy);
        EXPECT_EQ(o == tiffturn::Outcome::Turned && !reencoded, c.turnedExactly) << turnWhy.text().toStdString();

        cDIBSection loaded, rgbPicture, alpha;
        refusal::Refusal why, withAlpha;
        ASSERT_FALSE(decodeChosen(file, QStringLiteral("picture.tif"), loaded, why));
        EXPECT_EQ(why.kind, refusal::Kind::KindNotRead) << why.text().toStdString();
        EXPECT_EQ(why.detail.contains(turnable), c.turnedExactly) << why.text().toStdString();
        EXPECT_FALSE(picturealpha::decodeWithAlphaHere(file, probePictureData(file), rgbPicture, alpha, &withAlpha));
        EXPECT_EQ(withAlpha, why);
        loadercheck::expectRefusedByEveryLoader(QString::fromLatin1(c.name), ".tif", file,
                                                c.turnedExactly ? turnable : QString(), refusal::Kind::KindNotRead);
    }
}
