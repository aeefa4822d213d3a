// Covers: src/picture/pixel_turn.cpp, src/picture/png_turn.cpp, src/picture/tiff_turn.cpp, src/picture/bmp_turn.cpp,
//   src/picture/bmp_reader.cpp, src/picture/picture_loading.cpp, src/picture/picture_alpha.cpp
// Quarter turns of picture files other than JPEG: alpha, palettes and the depth of the samples
// stay; a BMP keeps its own header; what cannot be written back whole is refused.

#include "common/picture_fixtures.h"
#include "common/tiff_kinds.h"
#include "common/test_env.h"
#include "common/test_files.h"
#include "picture/bmp_reader.h"
#include "picture/decoding_helper.h"
#include "picture/freeimage_bridge.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_alpha.h"
#include "picture/picture_loading.h"
#include "picture/picture_probe.h"
#include "picture/picture_turn.h"
#include "picture/pixel_turn.h"
#include "picture/refusal_reasons.h"
#include "picture/tga_reader.h"
#include "coded_bitmap.h"
#include "picture_bytes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTransform>

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

using pictureturn::Result;

namespace {

QByteArray encoded(const QImage &img, const char *format)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&b, format));
    return b.data();
}

// The picture as Qt's own readers see it, turned by Qt, in a format that keeps every sample.
QImage turnedByQt(const QImage &img, bool clockwise)
{
    return img.transformed(QTransform().rotate(clockwise ? 90 : -90));
}

QImage inFormat(const QImage &img, QImage::Format f)
{
    return img.convertToFormat(f);
}

// Pixels whose alpha runs through every value, the picture's detail living in it too.
QImage alphaPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba((x * 37 + y) & 255, (y * 11) & 255, 255, (x * 5 + y * 7) & 255));
    return img;
}

TEST(PictureTurn, PngKeepsEveryAlphaValueAndItsDepth)
{
    QImage wide(67, 43, QImage::Format_RGBA64);
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); ++x)
            wide.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 977), quint16(y * 1511), 40000, quint16(x * y * 31)));
    QImage palette(37, 21, QImage::Format_Indexed8);
    palette.setColorTable({qRgba(255, 0, 0, 0), qRgba(0, 255, 0, 136), qRgba(0, 0, 255, 163), qRgba(9, 9, 9, 255)});
    for (int y = 0; y < palette.height(); ++y)
        for (int x = 0; x < palette.width(); ++x)
            palette.setPixel(x, y, uint((x + 3 * y) % 4));
    const struct {
        const char *name;
        QImage picture;
        QImage::Format compared;
    } cases[] = {
        {"8 bits", alphaPicture(67, 43), QImage::Format_ARGB32},
        {"16 bits", wide, QImage::Format_RGBA64},
        {"palette", palette, QImage::Format_ARGB32},
    };
    for (const auto &c : cases) {
        const QByteArray png = encoded(c.picture, "PNG");
        const QImage original = QImage::fromData(png, "PNG");
        ASSERT_TRUE(original.hasAlphaChannel()) << c.name;
        for (const bool clockwise : {true, false}) {
            QByteArray out;
            ASSERT_EQ(pictureturn::turnPictureFile(png, QStringLiteral("bild.png"), clockwise, out), Result::Turned) << c.name;
            const QImage turned = QImage::fromData(out, "PNG");
            ASSERT_FALSE(turned.isNull()) << c.name;
            EXPECT_EQ(turned.format(), original.format()) << c.name;
            EXPECT_EQ(inFormat(turned, c.compared), inFormat(turnedByQt(original, clockwise), c.compared)) << c.name;
        }
    }
}

// A BMP of w x h written by hand: 1 to 32 bits, a palette of random colours below 16 bits, bit
// masks at 16 bits (5-6-5) and, with the large header, at 32 bits (with alpha) and a colour
// profile after the pixels; rows upward or downward.
QByteArray bmpFile(int w, int h, int bpp, bool bigHeader, bool downward)
{
    using namespace picbytes;
    QRandomGenerator zufall(quint32(w * 131 + h * 7 + bpp));
    const int headerSize = bigHeader ? 124 : 40;
    const bool masks = bpp == 16 || (bpp == 32 && bigHeader);
    const int colours = bpp <= 8 ? 1 << bpp : 0;
    const int maskBytes = masks && !bigHeader ? 12 : 0;
    const qint64 stride = (qint64(w) * bpp + 31) / 32 * 4;
    const qint64 pixelStart = 14 + headerSize + maskBytes + 4 * colours;
    const QByteArray profile("a colour profile stored after the pixels");
    QByteArray b("BM");
    le32(b, pixelStart + stride * h + (bigHeader ? profile.size() : 0));
    le32(b, 0);
    le32(b, pixelStart);
    le32(b, headerSize);
    le32(b, w);
    le32(b, downward ? -h : h);
    le16(b, 1);
    le16(b, bpp);
    le32(b, masks ? 3 : 0);
    le32(b, stride * h);
    le32(b, 2835);
    le32(b, 3780);
    le32(b, colours);
    le32(b, 0);
    if (bigHeader) {
        for (quint32 m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            le32(b, bpp == 32 ? m : 0);
        le32(b, 0x4D424544); // an embedded profile
        b.append(QByteArray(36 + 12 + 4, '\0'));
        le32(b, 124 + 4 * colours + stride * h); // where the profile lies, from the header
        le32(b, profile.size());
        le32(b, 0);
    } else if (masks) {
        for (quint32 m : {0xF800u, 0x07E0u, 0x001Fu})
            le32(b, m);
    }
    for (int i = 0; i < colours; ++i)
        le32(b, zufall.bounded(0x1000000));
    // Random pixels, the bytes after each row's last pixel zero as writers leave them.
    const qint64 used = (qint64(w) * bpp + 7) / 8;
    for (int y = 0; y < h; ++y) {
        for (qint64 i = 0; i < stride; ++i)
            b.append(char(i < used ? zufall.bounded(256) : 0));
        if (bpp < 8 && w * bpp % 8 != 0)
            b[b.size() - stride + used - 1] = char(b[b.size() - stride + used - 1] & (0xFF00 >> (w * bpp % 8)));
    }
    if (bigHeader)
        b.append(profile);
    return b;
}

TEST(PictureTurn, BmpKeepsItsHeaderAndEveryPixel)
{
    const struct {
        int bpp;
        bool bigHeader, downward;
    } cases[] = {{1, false, false}, {4, false, true}, {8, true, false}, {16, false, false},
                 {24, false, true}, {32, true, false}, {32, true, true}, {32, false, false}};
    for (const auto &c : cases) {
        const QByteArray bmp = bmpFile(13, 6, c.bpp, c.bigHeader, c.downward);
        const QImage original = QImage::fromData(bmp, "BMP");
        ASSERT_FALSE(original.isNull()) << c.bpp;
        for (const bool clockwise : {true, false}) {
            QByteArray turned = bmp;
            for (int i = 0; i < 4; ++i) {
                QByteArray next;
                ASSERT_EQ(pictureturn::turnPictureFile(turned, QStringLiteral("b.bmp"), clockwise, next), Result::Turned);
                turned = next;
                if (i == 0) {
                    const QImage once = QImage::fromData(turned, "BMP");
                    EXPECT_EQ(once.format(), original.format()) << c.bpp;
                    EXPECT_EQ(inFormat(once, QImage::Format_ARGB32),
                              inFormat(turnedByQt(original, clockwise), QImage::Format_ARGB32))
                        << c.bpp << c.bigHeader << c.downward;
                    // The header but its sizes (bytes 2-5, 18-25, 34-45, the profile's place),
                    // the masks and the palette stay as they were.
                    const qsizetype pixels = uchar(bmp[10]) + (uchar(bmp[11]) << 8);
                    EXPECT_EQ(turned.mid(26, 8), bmp.mid(26, 8)) << c.bpp;
                    EXPECT_EQ(turned.mid(46, c.bigHeader ? 80 : pixels - 46), bmp.mid(46, c.bigHeader ? 80 : pixels - 46));
                    if (c.bigHeader) {
                        EXPECT_EQ(turned.mid(130, pixels - 130), bmp.mid(130, pixels - 130)) << c.bpp;
                    }
                    if (c.bigHeader) {
                        const qint64 at = 14 + qint64(uchar(turned[126])) + (uchar(turned[127]) << 8);
                        EXPECT_EQ(turned.mid(at), QByteArray("a colour profile stored after the pixels"));
                    }
                }
            }
            // Four quarters: the same file again.
            EXPECT_EQ(turned, bmp) << c.bpp << c.bigHeader << c.downward;
        }
    }
}

// A FreeImage bitmap of w x h, 32 bits with alpha, as a file of the format.
QByteArray libraryFile(int w, int h, FREE_IMAGE_FORMAT format, int alpha)
{
    StarteFreeImage();
    FiBitmap dib(FreeImage_Allocate(w, h, 32));
    for (int y = 0; y < h; ++y) {
        BYTE *line = FreeImage_GetScanLine(dib.get(), y);
        for (int x = 0; x < w; ++x) {
            line[4 * x + FI_RGBA_RED] = BYTE(x * 19);
            line[4 * x + FI_RGBA_GREEN] = BYTE(y * 23);
            line[4 * x + FI_RGBA_BLUE] = BYTE(x + y);
            line[4 * x + FI_RGBA_ALPHA] = BYTE(alpha < 0 ? (x * 7 + y * 3) & 255 : alpha);
        }
    }
    return dibtest::libraryBytes(dib.get(), format);
}

// The pixels of a file the library reads, as a window picture with its alpha (opaque where the
// file has none).
QImage libraryPicture(const QByteArray &file)
{
    FIMEMORY *m = FreeImage_OpenMemory(reinterpret_cast<BYTE *>(const_cast<char *>(file.constData())), DWORD(file.size()));
    FiBitmap loaded(FreeImage_LoadFromMemory(FreeImage_GetFileTypeFromMemory(m, 0), m, 0));
    FreeImage_CloseMemory(m);
    FiBitmap dib(loaded ? FreeImage_ConvertTo32Bits(loaded.get()) : nullptr);
    if (!dib)
        return {};
    const int w = int(FreeImage_GetWidth(dib.get())), h = int(FreeImage_GetHeight(dib.get()));
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const BYTE *line = FreeImage_GetScanLine(dib.get(), h - 1 - y);
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgba(line[4 * x + FI_RGBA_RED], line[4 * x + FI_RGBA_GREEN], line[4 * x + FI_RGBA_BLUE],
                                     line[4 * x + FI_RGBA_ALPHA]));
    }
    return img;
}

TEST(PictureTurn, TiffAndOtherFormatsKeepAlphaOrAreRefused)
{
    const QByteArray tiff = libraryFile(23, 11, FIF_TIFF, -1);
    const QImage original = libraryPicture(tiff);
    ASSERT_FALSE(original.isNull());
    QByteArray out;
    ASSERT_EQ(pictureturn::turnPictureFile(tiff, QStringLiteral("t.tif"), true, out), Result::Turned);
    EXPECT_TRUE(out.startsWith("II*") || out.startsWith("MM"));
    EXPECT_EQ(libraryPicture(out), turnedByQt(original, true));

    // A picture with alpha in a file named for a format that holds none is not flattened into
    // one; an opaque one is written in that format, but never coded with loss as a JPEG.
    const QByteArray durchsichtig = libraryFile(23, 11, FIF_TARGA, -1);
    EXPECT_EQ(pictureturn::turnPictureFile(durchsichtig, QStringLiteral("x.bmp"), true, out), Result::AlphaNotWritable);
    const QByteArray deckend = libraryFile(23, 11, FIF_TARGA, 255);
    EXPECT_EQ(pictureturn::turnPictureFile(deckend, QStringLiteral("x.jpg"), true, out), Result::LossyInNamedType);
    ASSERT_EQ(pictureturn::turnPictureFile(deckend, QStringLiteral("x.bmp"), true, out), Result::Turned);
    EXPECT_EQ(QImage::fromData(out, "BMP").size(), QSize(11, 23));

    // A TIFF of two pages: only the first would be written.
    const QString mehrere = testenv::root() + QStringLiteral("zwei_seiten.tif");
    {
        FIMULTIBITMAP *multi = FreeImage_OpenMultiBitmap(FIF_TIFF, QFile::encodeName(mehrere).constData(), TRUE, FALSE);
        ASSERT_TRUE(multi);
        FiBitmap seite(FreeImage_Allocate(8, 4, 24));
        FreeImage_AppendPage(multi, seite.get());
        FreeImage_AppendPage(multi, seite.get());
        FreeImage_CloseMultiBitmap(multi, 0);
    }
    QFile f(mehrere);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(pictureturn::turnPictureFile(f.readAll(), mehrere, true, out), Result::SeveralPictures);
}

TEST(PictureTurn, DamagedAndStrangeFilesAreRefused)
{
    const QByteArray png = encoded(alphaPicture(40, 30), "PNG");
    QByteArray hugeBmp = bmpFile(8, 8, 24, false, false);
    hugeBmp[18] = char(0xFF); // a width of 65535 x 8 pixels in a file of a few hundred bytes
    hugeBmp[19] = char(0xFF);
    QByteArray shortBmp = bmpFile(8, 8, 24, false, false).left(40);
    QByteArray badDepth = bmpFile(8, 8, 24, false, false);
    badDepth[28] = 7;
    const struct {
        const char *name;
        QByteArray bytes;
        Result expected;
    } cases[] = {
        {"truncated png", png.left(png.size() / 2), Result::Unreadable},
        {"bmp larger than its bytes", hugeBmp, Result::Unreadable},
        {"bmp cut in its header", shortBmp, Result::Unreadable},
        {"bmp of 7 bits", badDepth, Result::Unreadable},
        {"no picture", QByteArray("just some words"), Result::UnknownKind},
        {"nothing", QByteArray(), Result::UnknownKind},
    };
    for (const auto &c : cases) {
        QByteArray out;
        EXPECT_EQ(pictureturn::turnPictureFile(c.bytes, QStringLiteral("x.bmp"), true, out), c.expected) << c.name;
    }
}

// A TGA of w x h written by hand: 16 bits (five bits a colour and one attribute bit), 24 bits,
// or 32 bits with eight bits of alpha; rows from the bottom up or (origin 0x20) from the top
// down, 0x10 the bit for pixels from right to left (the program shows them as stored).
QByteArray tgaFile(int w, int h, int depth, int origin = 0)
{
    using namespace picbytes;
    QByteArray b;
    b.append('\0').append('\0').append('\2');
    b.append(QByteArray(5, '\0'));
    le16(b, 0);
    le16(b, 0);
    le16(b, w);
    le16(b, h);
    b.append(char(depth));
    b.append(char(origin | (depth == 32 ? 8 : depth == 16 ? 1 : 0)));
    for (int i = 0; i < w * h; ++i) {
        const int x = i % w, y = i / w;
        if (depth == 16) {
            le16(b, 0x8000 | (x & 31) << 10 | (y * 3 & 31) << 5 | ((x + y) & 31));
            continue;
        }
        b.append(char(x * 9)).append(char(y * 17)).append(char(x * y));
        if (depth == 32)
            b.append(char((x * 13 + y * 5) & 255));
    }
    return b;
}

// The TGA as the program shows it, with its alpha where it has one.
QImage tgaShown(const QByteArray &tga)
{
    TgaReader reader;
    reader.loadFromData(tga);
    QImage img = reader.picture().convertToFormat(QImage::Format_ARGB32);
    const std::vector<uchar> &alpha = reader.alpha();
    if (!alpha.empty())
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, (img.pixel(x, y) & 0xFFFFFF) | uint(alpha[std::size_t(y * img.width() + x)]) << 24);
    return img;
}

TEST(PictureTurn, OtherKindsAreWrittenExactlyInTheNamedFormat)
{
    // 37 x 23: the 851 pixels of the 16-bit TGA that once went wrong under a PNG name.
    // A TGA under .bmp once turned the wrong way: the library's TGA reader took the bit for
    // pixels from right to left, which the program's own reader leaves alone.
    const struct {
        const char *name;
        int depth;
        int origin;
        const char *file;
        const char *format;
    } cases[] = {
        {"16 bits under .png", 16, 0, "x.png", "PNG"},
        {"16 bits under .tif", 16, 0, "x.tif", nullptr},
        {"16 bits under .bmp", 16, 0x20, "x.bmp", "BMP"},
        {"24 bits under .bmp", 24, 0, "x.bmp", "BMP"},
        {"24 bits from the top under .bmp", 24, 0x20, "x.bmp", "BMP"},
        {"24 bits marked right to left under .bmp", 24, 0x10, "x.bmp", "BMP"},
        {"32 bits with alpha under .png", 32, 0, "x.png", "PNG"},
        {"32 bits with alpha under .tif", 32, 0x20, "x.tif", nullptr},
    };
    for (const auto &c : cases) {
        const QByteArray tga = tgaFile(37, 23, c.depth, c.origin);
        const QImage original = tgaShown(tga);
        ASSERT_EQ(original.size(), QSize(37, 23)) << c.name;
        for (const bool clockwise : {true, false}) {
            QByteArray out;
            refusal::Refusal why;
            ASSERT_EQ(pictureturn::turnPictureFile(tga, QString::fromLatin1(c.file), clockwise, out, nullptr, &why),
                      Result::Turned)
                << c.name << " " << why.text().toStdString();
            // A TIFF through the codec library (Qt may lack a TIFF reader), the rest through Qt.
            const QImage turned = c.format ? QImage::fromData(out, c.format).convertToFormat(QImage::Format_ARGB32)
                                           : libraryPicture(out);
            EXPECT_EQ(turned, turnedByQt(original, clockwise)) << c.name << (clockwise ? " right" : " left");
        }
    }
    // A GIF under a PNG name, through Qt's reader as the program shows it.
    const QByteArray gif = QByteArray::fromHex("4749463839610400020080010" "0ff00000000ff2c00000000040002000002054488102050003b");
    const QImage shownGif = QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shownGif.size(), QSize(4, 2));
    for (const bool clockwise : {true, false}) {
        QByteArray out;
        ASSERT_EQ(pictureturn::turnPictureFile(gif, QStringLiteral("x.png"), clockwise, out), Result::Turned);
        EXPECT_EQ(QImage::fromData(out, "PNG").convertToFormat(QImage::Format_ARGB32), turnedByQt(shownGif, clockwise));
    }
    // What the named format cannot hold exactly is refused.
    QByteArray out("untouched");
    EXPECT_EQ(pictureturn::turnPictureFile(tgaFile(8, 5, 32), QStringLiteral("x.bmp"), true, out),
              Result::AlphaNotWritable);
    EXPECT_EQ(out, "untouched");
}

// ---- every kind under every name the browser turns ------------------------------------------

// A picture of w x h whose every pixel differs from its neighbours and whose halves differ, so
// that a turn the wrong way or a mirror shows.
QImage kindPicture(bool alpha, int w = 32, int h = 16)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba((x * 8) & 255, (y * 16) & 255, (x * y * 3 + (x > 20 ? 99 : 0)) & 255,
                                     alpha ? (x * 7 + y * 13) & 255 : 255));
    return img;
}

// The picture as a file of the codec library's format (24 bits, or 32 with alpha).
QByteArray viaLibrary(const QImage &img, FREE_IMAGE_FORMAT format, bool alpha)
{
    StarteFreeImage();
    FiBitmap dib(FreeImage_Allocate(img.width(), img.height(), alpha ? 32 : 24));
    for (int y = 0; y < img.height(); ++y) {
        BYTE *line = FreeImage_GetScanLine(dib.get(), img.height() - 1 - y);
        for (int x = 0; x < img.width(); ++x, line += alpha ? 4 : 3) {
            const QRgb c = img.pixel(x, y);
            line[FI_RGBA_RED] = BYTE(qRed(c));
            line[FI_RGBA_GREEN] = BYTE(qGreen(c));
            line[FI_RGBA_BLUE] = BYTE(qBlue(c));
            if (alpha)
                line[FI_RGBA_ALPHA] = BYTE(qAlpha(c));
        }
    }
    FiBitmap written(format == FIF_GIF ? FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT) : nullptr);
    return dibtest::libraryBytes(written ? written.get() : dib.get(), format);
}

QByteArray ppm(const QImage &img, bool deep)
{
    QByteArray b = QByteArray("P6\n") + QByteArray::number(img.width()) + ' ' + QByteArray::number(img.height()) +
                   (deep ? "\n65535\n" : "\n255\n");
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            for (const int v : {qRed(img.pixel(x, y)), qGreen(img.pixel(x, y)), qBlue(img.pixel(x, y))}) {
                if (deep)
                    b += char(v);
                b += char(deep ? 255 - v : v);
            }
    return b;
}

// A Sun raster file of 24 bits (blue, green, red), rows padded to 16 bits.
QByteArray sunRaster(const QImage &img)
{
    using namespace picbytes;
    const int row = (img.width() * 3 + 1) / 2 * 2;
    QByteArray b;
    for (const quint32 v : {0x59A66A95u, quint32(img.width()), quint32(img.height()), 24u,
                            quint32(row * img.height()), 1u, 0u, 0u})
        be32(b, v);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            b.append(char(qBlue(img.pixel(x, y)))).append(char(qGreen(img.pixel(x, y)))).append(char(qRed(img.pixel(x, y))));
        b.append(QByteArray(row - img.width() * 3, '\0'));
    }
    return b;
}

// A PSD of 8-bit RGB, its channels one after another, uncoded.
QByteArray psdRgb(const QImage &img)
{
    using namespace picbytes;
    QByteArray b("8BPS");
    be16(b, 1);
    b.append(QByteArray(6, '\0'));
    be16(b, 3);
    be32(b, quint32(img.height()));
    be32(b, quint32(img.width()));
    be16(b, 8);
    be16(b, 3);
    be32(b, 0); // colour mode data
    be32(b, 0); // image resources
    be32(b, 0); // layers and masks
    be16(b, 0); // uncoded
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb v = img.pixel(x, y);
                b.append(char(c == 0 ? qRed(v) : c == 1 ? qGreen(v) : qBlue(v)));
            }
    return b;
}

// A 24-bit PCX in three planes, run-length coded.
QByteArray pcx24(const QImage &img)
{
    QByteArray raw;
    for (int y = 0; y < img.height(); ++y)
        for (int plane = 0; plane < 3; ++plane)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                raw += char(plane == 0 ? qRed(c) : plane == 1 ? qGreen(c) : qBlue(c));
            }
    return picbytes::pcxHeader(5, 1, 8, 0, 0, img.width() - 1, img.height() - 1, 3, img.width()) +
           picbytes::pcxRle(raw);
}

// What the program shows of a file (its content decides the reader), with the alpha its
// readers give (opaque where they give none).
QImage programSees(const QByteArray &bytes)
{
    const QString path = testfiles::writeFile(testenv::root() + QStringLiteral("gesehen.bin"), bytes);
    cDIBSection rgb, alpha;
    if (!ladeBildFuerHintergrund(rgb, path))
        return {};
    const PictureProbe probe = probePictureData(bytes);
    if (probe.kind == PictureKind::Png || probe.kind == PictureKind::Tiff || probe.kind == PictureKind::Bmp) {
        cDIBSection same;
        picturealpha::decodeWithAlpha(bytes, probe, same, alpha);
    } else if (probe.kind == PictureKind::Ico) {
        cDIBSection same;
        refusal::Refusal none;
        decodeIco(bytes, same, none, alpha);
    } else if (probe.kind == PictureKind::Tga) {
        return tgaShown(bytes);
    }
    QImage img = rgb.pictureTo().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height() && alpha.isCreated(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, (img.pixel(x, y) & 0xFFFFFF) | uint(alpha.pixel(x, y)[0]) << 24);
    return img;
}

// Every kind of file the program reads, under every name the browser turns a file under: the
// file is turned exactly and the way asked (as the program shows it before and after), or
// refused and left as it was. A file of its own kind keeps its kind whatever its name; another
// kind is written in the named format where that holds it exactly: never as a JPEG, never
// without its alpha or depth.
TEST(PictureTurn, EveryKindUnderEveryNameTurnsExactlyOrIsRefused)
{
    const QImage opaque = kindPicture(false), seeThrough = kindPicture(true);
    // Icons are square.
    const QImage squareOpaque = kindPicture(false, 32, 32), squareSeeThrough = kindPicture(true, 32, 32);
    // A JPEG without subsampled colours: decoded turned, it gives the turned pixels.
    cDIBSection jpegPicture;
    jpegPicture.CreateFromPicture(opaque);
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    const JpegSampling full{3, 3, {1, 1, 1, 0}, {1, 1, 1, 0}};
    ASSERT_TRUE(encodeJpegTo(jpegPicture, 90, jpeg, full));
    enum Holds { Plain, Alpha, Deep, Own };
    const struct {
        const char *kind;
        QByteArray bytes;
        Holds holds;
    } kinds[] = {
        {"JPEG", jpeg.data(), Own},
        {"PNG", viaLibrary(seeThrough, FIF_PNG, true), Own},
        {"TIFF", viaLibrary(opaque, FIF_TIFF, false), Own},
        {"BMP", bmpFile(32, 16, 24, false, false), Own},
        {"TGA", tgaFile(32, 16, 24), Plain},
        {"TGA with alpha", tgaFile(32, 16, 32), Alpha},
        {"PCX", pcx24(opaque), Plain},
        {"PSD", psdRgb(opaque), Plain},
        {"icon", viaLibrary(squareOpaque, FIF_ICO, false), Plain},
        {"icon with alpha", viaLibrary(squareSeeThrough, FIF_ICO, true), Alpha},
        {"GIF", viaLibrary(opaque, FIF_GIF, false), Plain},
        {"PPM", ppm(opaque, false), Plain},
        {"PPM of 16 bits", ppm(opaque, true), Deep},
        {"Sun raster", sunRaster(opaque), Plain},
    };
    for (const auto &k : kinds) {
        const QImage before = programSees(k.bytes);
        ASSERT_FALSE(before.isNull()) << k.kind;
        for (const char *ending : {".jpg", ".png", ".tif", ".bmp"}) {
            const std::string what = std::string(k.kind) + " under " + ending;
            const bool bmp = ending[1] == 'b', jpg = ending[1] == 'j';
            Result expected = Result::Turned;
            if (k.holds != Own && jpg)
                expected = Result::LossyInNamedType;
            else if (k.holds == Alpha && bmp)
                expected = Result::AlphaNotWritable;
            else if (k.holds == Deep && bmp)
                expected = Result::DepthNotWritable;
            QByteArray out("untouched");
            refusal::Refusal why;
            ASSERT_EQ(pictureturn::turnPictureFile(k.bytes, QStringLiteral("bild") + QLatin1String(ending), true, out,
                                                   nullptr, &why),
                      expected)
                << what << ": " << why.text().toStdString();
            if (expected != Result::Turned) {
                EXPECT_EQ(out, "untouched") << what;
                continue;
            }
            // The kind a file of its own kind keeps; the named format for the others.
            const PictureKind written = probePictureData(out).kind;
            if (k.holds == Own)
                EXPECT_EQ(written, probePictureData(k.bytes).kind) << what;
            else
                EXPECT_EQ(written, ending[1] == 'p' ? PictureKind::Png : ending[1] == 't' ? PictureKind::Tiff
                                                                                             : PictureKind::Bmp)
                    << what;
            const QImage after = programSees(out), turned = turnedByQt(before, true);
            if (probePictureData(k.bytes).kind != PictureKind::Jpeg) {
                EXPECT_EQ(after, turned) << what;
                continue;
            }
            // The coded blocks moved, not a pixel coded again: the decoder's integer transform
            // of a turned block rounds a few samples otherwise (a turn the other way, or a
            // mirror, would be off by far more).
            ASSERT_EQ(after.size(), turned.size()) << what;
            int worst = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    for (const int shift : {0, 8, 16})
                        worst = std::max(worst, std::abs(int((after.pixel(x, y) >> shift) & 255) -
                                                         int((turned.pixel(x, y) >> shift) & 255)));
            EXPECT_LE(worst, 4) << what;
        }
    }
}

TEST(PictureTurn, DamagedPicturesAreRefusedBeforeTheyTakeMemory)
{
    using namespace picbytes;
    // A TGA header of 20 bytes declaring 8269 x 12074 pixels, raw and run-length coded.
    auto header = [](int type) {
        QByteArray b;
        b.append('\0').append('\0').append(char(type));
        b.append(QByteArray(5, '\0'));
        le16(b, 0);
        le16(b, 0);
        le16(b, 8269);
        le16(b, 12074);
        b.append(char(24)).append('\0');
        b.append("\x80\x01", 2);
        return b;
    };
    // Run-length data that end before the picture does.
    QByteArray shortRuns = tgaFile(8, 8, 24).left(18);
    shortRuns[2] = 10;
    for (int i = 0; i < 8; ++i)
        shortRuns.append("\x87\x10\x20\x30", 4);
    shortRuns = shortRuns.left(shortRuns.size() - 4);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *file;
    } cases[] = {
        {"raw TGA header of 8269 x 12074", header(2), "x.png"},
        {"run-length TGA header of 8269 x 12074", header(10), "x.png"},
        {"run-length TGA ending early", shortRuns, "x.png"},
        {"TGA cut short", tgaFile(9, 9, 24).left(100), "x.bmp"},
        // Qt's reader paints the rest of the screen from colours it has not read yet.
        {"GIF whose first picture is smaller than the screen and brings its own colours",
         QByteArray::fromHex("474946383961040002008001" "00ff00000000ff2c0000000002000200800"
                             "0ff00ffff000203440814003b"),
         "x.png"},
        {"GIF cut in its data", QByteArray::fromHex("4749463839610400020080010" "0ff00000000ff2c000000000400020000020544"),
         "x.png"},
    };
    for (const auto &c : cases) {
        QByteArray out("untouched");
        EXPECT_EQ(pictureturn::turnPictureFile(c.bytes, QString::fromLatin1(c.file), true, out), Result::Unreadable)
            << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
    }
}

TEST(PictureTurn, AResultThatDoesNotReadBackIsNotHandedOut)
{
    // The fault is put into the turn itself, which runs in this process for it.
    decodinghelper::DecodingHereForTests hier;
    QImage opaque(12, 7, QImage::Format_RGB32);
    opaque.fill(qRgb(10, 200, 30));
    const struct {
        const char *name;
        QByteArray bytes;
        const char *file;
        std::function<void(QByteArray &)> fault;
    } cases[] = {
        {"PNG cut short", encoded(alphaPicture(12, 7), "PNG"), "x.png", [](QByteArray &b) { b.chop(b.size() / 2); }},
        {"BMP with one pixel changed", bmpFile(12, 7, 24, false, false), "x.bmp",
         [](QByteArray &b) { b[54] = char(b[54] ^ 1); }},
        {"TIFF with one sample changed", libraryFile(12, 7, FIF_TIFF, -1), "x.tif",
         [](QByteArray &b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 1); }},
        // (Read back a row of tiles at a time; a sample of the first tile changed.)
        {"TIFF in tiles, one sample changed", tiffkinds::written({}, {.tiled = true}, 48, 32), "x.tif",
         [](QByteArray &b) { b[16] = char(b[16] ^ 1); }},
        {"TIFF apart in tiles, one sample changed", tiffkinds::written({}, {.apart = true, .tiled = true}, 48, 32),
         "x.tif", [](QByteArray &b) { b[16] = char(b[16] ^ 1); }},
        {"TGA written as PNG, cut short", tgaFile(12, 7, 24), "x.png", [](QByteArray &b) { b.chop(20); }},
        {"TGA written as BMP, one pixel changed", tgaFile(12, 7, 24), "x.bmp",
         [](QByteArray &b) { b[60] = char(b[60] ^ 1); }},
    };
    for (const auto &c : cases) {
        QByteArray out;
        ASSERT_EQ(pictureturn::turnPictureFile(c.bytes, QString::fromLatin1(c.file), true, out), Result::Turned)
            << c.name;
        pictureturn::setWrittenResultSeam(c.fault);
        out = "untouched";
        EXPECT_EQ(pictureturn::turnPictureFile(c.bytes, QString::fromLatin1(c.file), true, out), Result::ReadBackFailed)
            << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
        pictureturn::setWrittenResultSeam({});
    }
}

} // namespace

TEST(PictureTurn, RowsMadeBandByBandAreTheWholeTransformsRows)
{
    using pixelturn::Transform;
    const Transform every[] = {Transform::None,           Transform::Rotate90,        Transform::Rotate180,
                               Transform::Rotate270,      Transform::MirrorLeftRight, Transform::MirrorTopBottom,
                               Transform::Transpose,      Transform::Transverse};
    QRandomGenerator zufall(11);
    for (const int bits : {1, 4, 8, 12, 24, 48}) {
        pixelturn::PixelRows source;
        ASSERT_TRUE(source.allocate(37, 23, bits));
        for (int y = 0; y < source.height(); ++y)
            for (qsizetype i = 0; i < source.rowBytes(); ++i)
                source.row(y)[i] = uchar(zufall.bounded(256));
        for (const Transform t : every) {
            pixelturn::PixelRows whole;
            ASSERT_TRUE(source.transformInto(whole, t));
            for (const int band : {1, 5, 16, 64}) {
                pixelturn::TransformedRows rows(source, t, band);
                ASSERT_EQ(rows.width(), whole.width());
                ASSERT_EQ(rows.height(), whole.height());
                ASSERT_EQ(rows.rowBytes(), whole.rowBytes());
                pixelturn::PixelRows got;
                ASSERT_TRUE(got.allocate(whole.width(), whole.height(), bits));
                // Every row of a band is asked for before any is read: each stays valid meanwhile.
                for (int first = 0; first < rows.height(); first += band) {
                    std::vector<const uchar *> given;
                    for (int y = first; y < std::min(rows.height(), first + band); ++y)
                        given.push_back(rows.row(y));
                    for (std::size_t k = 0; k < given.size(); ++k) {
                        ASSERT_NE(given[k], nullptr);
                        std::memcpy(got.row(first + int(k)), given[k], std::size_t(rows.rowBytes()));
                    }
                }
                EXPECT_TRUE(got.samePixels(whole)) << bits << " bits, transform " << int(t) << ", band " << band;
            }
            EXPECT_EQ(pixelturn::TransformedRows(source, t).row(whole.height()), nullptr);
        }
    }
}

TEST(PictureTurn, EveryTransformPutsEachWholeBytePixelWhereItBelongs)
{
    using pixelturn::Transform;
    // Where destination pixel (x, y) comes from, of a source of w x h.
    struct Case {
        Transform transform;
        QPoint (*from)(int x, int y, int w, int h);
    };
    const Case cases[] = {
        {Transform::None, [](int x, int y, int, int) { return QPoint(x, y); }},
        {Transform::Rotate90, [](int x, int y, int, int h) { return QPoint(y, h - 1 - x); }},
        {Transform::Rotate180, [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }},
        {Transform::Rotate270, [](int x, int y, int w, int) { return QPoint(w - 1 - y, x); }},
        {Transform::MirrorLeftRight, [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); }},
        {Transform::MirrorTopBottom, [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); }},
        {Transform::Transpose, [](int x, int y, int, int) { return QPoint(y, x); }},
        {Transform::Transverse, [](int x, int y, int w, int h) { return QPoint(w - 1 - y, h - 1 - x); }},
    };
    QRandomGenerator zufall(5);
    // Sizes that are copied as constants and one (5 bytes) that is not; wider than a square of
    // the turn's blocks so that its edges count.
    for (const int bits : {8, 16, 24, 32, 40, 48, 64}) {
        const int bytes = bits / 8;
        pixelturn::PixelRows source;
        ASSERT_TRUE(source.allocate(131, 70, bits));
        for (int y = 0; y < source.height(); ++y)
            for (qsizetype i = 0; i < source.rowBytes(); ++i)
                source.row(y)[i] = uchar(zufall.bounded(256));
        for (const Case &c : cases) {
            pixelturn::PixelRows out;
            ASSERT_TRUE(source.transformInto(out, c.transform));
            for (int y = 0; y < out.height(); ++y)
                for (int x = 0; x < out.width(); ++x) {
                    const QPoint s = c.from(x, y, source.width(), source.height());
                    ASSERT_EQ(std::memcmp(out.row(y) + x * bytes, source.row(s.y()) + s.x() * bytes, std::size_t(bytes)), 0)
                        << bits << " bits, transform " << int(c.transform) << ", pixel " << x << ", " << y;
                }
        }
    }
}
