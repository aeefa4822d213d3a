// Damaged and hostile picture files, made here byte by byte, through every loader and under
// every name that reaches a different decoder: each is refused without a picture, and the
// PCX and TGA files that the program's own readers take give those readers' pixels whatever
// the file is called.

#include "damaged_strips.h"
#include "loader_checks.h"
#include "large_from_small.h"
#include "picture_bytes.h"

#include "common/jpeg_in_memory.h"
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include "picture/jpeg_codec.h"
#include "picture/bmp_reader.h"
#include "picture/picture_alpha.h"
#include "picture/picture_probe.h"
#include "picture/pcx_reader.h"
#include "picture/picture_alpha.h"
#include "picture/picture_probe.h"
#include "picture/picture_loading.h"
#include "picture/picture_turn.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "picture/tga_reader.h"
#include "picture/tiff_reader.h"
#include "refusal_words.h"

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>

using namespace dibtest;
using namespace picbytes;
using loadercheck::writeFile;

namespace {

// ---- TGA --------------------------------------------------------------------------------

QByteArray tgaHeader(int type, int w, int h, int depth, int idLength = 0, int cmapType = 0, int cmapLength = 0,
                     int cmapDepth = 0, int descriptor = 0)
{
    QByteArray b;
    b.append(char(idLength));
    b.append(char(cmapType));
    b.append(char(type));
    le16(b, 0);
    le16(b, cmapLength);
    b.append(char(cmapDepth));
    le16(b, 0);
    le16(b, 0);
    le16(b, w);
    le16(b, h);
    b.append(char(depth));
    b.append(char(descriptor));
    return b;
}

// ---- BMP --------------------------------------------------------------------------------

struct BmpLayout {
    qint32 width = 0, height = 0;
    int bits = 24, compression = 0;
    QByteArray palette; // 4 bytes an entry
    QByteArray extra;   // after the 40-byte info header (masks)
    QByteArray pixels;
    qint64 offset = -1; // -1: right after the palette
    qint64 imageSize = -1; // -1: the pixels' size
};

QByteArray bmpFile(const BmpLayout &s)
{
    const qint64 offset = s.offset >= 0 ? s.offset : 54 + s.extra.size() + s.palette.size();
    QByteArray b("BM");
    le32(b, offset + s.pixels.size());
    le32(b, 0);
    le32(b, offset);
    le32(b, 40);
    le32(b, s.width);
    le32(b, s.height);
    le16(b, 1);
    le16(b, s.bits);
    le32(b, s.compression);
    le32(b, s.imageSize >= 0 ? s.imageSize : s.pixels.size());
    le32(b, 2835);
    le32(b, 2835);
    le32(b, s.palette.size() / 4);
    le32(b, 0);
    b += s.extra;
    b += s.palette;
    if (s.offset >= 0 && b.size() < s.offset)
        b.resize(s.offset, '\0');
    b += s.pixels;
    return b;
}

// A 24-bit bitmap of w x h with a distinct colour per pixel, bottom-up.
QByteArray bmp24(int w, int h)
{
    BmpLayout s;
    s.width = w;
    s.height = h;
    const int row = (3 * w + 3) / 4 * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray line;
        for (int x = 0; x < w; ++x) {
            const Bgr c = code(x, y);
            line.append(char(c[0]));
            line.append(char(c[1]));
            line.append(char(c[2]));
        }
        line.resize(row, '\0');
        s.pixels += line;
    }
    return bmpFile(s);
}

// ---- ICO --------------------------------------------------------------------------------

QByteArray icoFile(int entryW, int entryH, qint64 size, qint64 offset, const QByteArray &image)
{
    QByteArray b;
    le16(b, 0);
    le16(b, 1);
    le16(b, 1);
    b.append(char(entryW));
    b.append(char(entryH));
    b.append(char(0));
    b.append(char(0));
    le16(b, 1);
    le16(b, 32);
    le32(b, size);
    le32(b, offset);
    return b + image;
}

// ---- JPEG -------------------------------------------------------------------------------

// A JPEG of the picture in memory: baseline, progressive, or sequential with one scan per
// component; `tweak` may change the settings before the data are written.
enum class JpegKind { Baseline, Progressive, ScanPerComponent };

QByteArray jpegBytes(const cDIBSection &pic, JpegKind kind, int quality = 90,
                     const std::function<void(jpeg_compress_struct &)> &tweak = {})
{
    static jpeg_scan_info scans[3];
    return jpegmemory::coded(
        pic.Width(), pic.Height(), 3, JCS_EXT_BGR, quality,
        [&](jpeg_compress_struct &cinfo) {
            if (kind == JpegKind::Progressive)
                jpeg_simple_progression(&cinfo);
            if (kind == JpegKind::ScanPerComponent) {
                for (int c = 0; c < 3; ++c)
                    scans[c] = {1, {c, 0, 0, 0}, 0, 63, 0, 0};
                cinfo.scan_info = scans;
                cinfo.num_scans = 3;
            }
            if (tweak)
                tweak(cinfo);
        },
        [&](int y, JSAMPLE *row) { std::memcpy(row, pic.pixel(0, y), std::size_t(pic.Width()) * 3); });
}

// The offset of the n-th (from 0) start-of-scan marker, or -1.
qsizetype scanStart(const QByteArray &jpeg, int n)
{
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i) {
        at = jpeg.indexOf(QByteArray("\xFF\xDA", 2), at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

const QByteArray kEndOfImage("\xFF\xD9", 2);

// ---- the hostile files -------------------------------------------------------------------

struct Hostile {
    std::string name;
    const char *ending; // the name it comes with
    std::function<QByteArray()> make;
    std::string reason = {}; // part of the reason LadePicture gives, where it matters
};

std::vector<Hostile> hostileFiles()
{
    std::vector<Hostile> list;

    // TGA. A run-length picture whose image-ID field runs past the end of its 30 bytes.
    list.push_back({"TgaIdFieldPastTheEnd", ".tga", [] {
                        QByteArray b = tgaHeader(10, 7, 5, 24, 200);
                        b += QByteArray("\x84\x10\x20\x30\x84\x40\x50\x60", 8);
                        b.resize(30, '\x11');
                        return b;
                    },
                    "[LoadTGA] The image identification ends after the file"});
    // 46 bytes declaring 65535 x 255 pixels.
    list.push_back({"TgaDeclaring65535x255", ".tga", [] {
                        QByteArray b = tgaHeader(10, 65535, 255, 24);
                        while (b.size() < 46)
                            b += QByteArray("\xFF\x01\x02\x03", 4);
                        return b.left(46);
                    }});
    // A colour map of 300 entries.
    list.push_back({"TgaColourMapOf300", ".tga", [] {
                        QByteArray b = tgaHeader(1, 4, 4, 8, 0, 1, 300, 24);
                        return b + QByteArray(300 * 3 + 16, '\x05');
                    }});
    // Raw pixels that stop in the middle of the picture.
    list.push_back({"TgaRawPixelsCut", ".tga", [] {
                        return tgaHeader(2, 40, 30, 24) + QByteArray(40 * 15 * 3, '\x33');
                    }});
    // 32,000 x 32,000: above the pixel limit.
    list.push_back({"TgaAboveThePixelLimit", ".tga", [] {
                        return tgaHeader(10, 32000, 32000, 24) + QByteArray("\xFF\x01\x02\x03", 4);
                    }});

    // PCX. A width from Xmin 1,248 to Xmax 0 (a foreign reader makes 64,289 x 17 of it).
    list.push_back({"PcxNegativeWidth", ".pcx", [] {
                        QByteArray b = pcxHeader(5, 1, 8, 1248, 0, 0, 16, 1, 64290);
                        while (b.size() < 796 - 769)
                            b.append(char(0xC1)).append(char(0x44));
                        b.resize(796 - 769, '\x44');
                        b.append(char(12));
                        return b + QByteArray(768, '\x7F');
                    }});
    // Bytes per line shorter than a row.
    list.push_back({"PcxLinesShorterThanRows", ".pcx", [] {
                        return pcxHeader(5, 0, 8, 0, 0, 39, 9, 1, 20) + QByteArray(20 * 10, '\x01');
                    }});
    // Run-length data that end after half the rows.
    list.push_back({"PcxDataEndEarly", ".pcx", [] {
                        return pcxHeader(5, 1, 8, 0, 0, 29, 19, 3, 30) + pcxRle(QByteArray(30 * 3 * 10, '\x21'));
                    }});
    // Two bits a pixel in one plane: no reader here takes it.
    list.push_back({"PcxTwoBitsAPixel", ".pcx", [] {
                        return pcxHeader(5, 0, 2, 0, 0, 15, 3, 1, 4) + QByteArray(16, '\x1B');
                    }});
    // 32,767 x 32,767 at three planes: above every limit.
    list.push_back({"PcxAboveThePixelLimit", ".pcx", [] {
                        return pcxHeader(5, 1, 8, 0, 0, 32766, 32766, 3, 32768) + QByteArray("\xFF\x00", 2);
                    }});

    // BMP. A whole 24-bit bitmap cut inside its pixels.
    list.push_back({"BmpCutInThePixels", ".bmp", [] {
                        const QByteArray b = bmp24(20, 10);
                        return b.left(54 + 60 * 4 + 17);
                    }});
    // 174 bytes declaring 7 x 13.8 million pixels of 8 bits.
    list.push_back({"BmpDeclaring13MillionRows", ".bmp", [] {
                        BmpLayout s;
                        s.width = 7;
                        s.height = 13800000;
                        s.bits = 8;
                        for (int i = 0; i < 16; ++i)
                            s.palette += QByteArray("\x10\x20\x30\x00", 4);
                        s.imageSize = 0;
                        QByteArray b = bmpFile(s);
                        b.resize(174, '\x03');
                        return b;
                    },
                    "[BMP] The pixel data end before the last row"});
    // The same with the image size field claiming the pixels are there.
    list.push_back({"BmpImageSizeLies", ".bmp", [] {
                        BmpLayout s;
                        s.width = 300;
                        s.height = 200;
                        s.imageSize = 300 * 200 * 3;
                        s.pixels = QByteArray(100, '\x55');
                        return bmpFile(s);
                    }});
    // The pixels said to start after the end of the file.
    list.push_back({"BmpOffsetPastTheEnd", ".bmp", [] {
                        BmpLayout s;
                        s.width = 4;
                        s.height = 4;
                        s.pixels = QByteArray(48, '\x10');
                        QByteArray b = bmpFile(s);
                        b[10] = char(0x00);
                        b[11] = char(0x10);
                        return b;
                    }});
    // Run-length 8-bit data that stop without their end marker.
    list.push_back({"BmpRunLengthWithoutEnd", ".bmp", [] {
                        BmpLayout s;
                        s.width = 64;
                        s.height = 64;
                        s.bits = 8;
                        s.compression = 1;
                        for (int i = 0; i < 256; ++i)
                            s.palette += QByteArray("\x40\x80\xC0\x00", 4);
                        for (int y = 0; y < 10; ++y)
                            s.pixels += QByteArray("\x40\x07\x00\x00", 4);
                        return bmpFile(s);
                    }});
    // Run-length data whose runs and deltas leave the picture.
    list.push_back({"BmpRunLengthLeavesThePicture", ".bmp", [] {
                        BmpLayout s;
                        s.width = 8;
                        s.height = 4;
                        s.bits = 8;
                        s.compression = 1;
                        s.palette = QByteArray(8, '\x20');
                        s.pixels = QByteArray("\xFF\x01\x00\x02\x70\x70\x05\x01\x00\x01", 10);
                        return bmpFile(s);
                    }});
    // Bit fields announced, the masks missing: the file ends after the info header.
    list.push_back({"BmpMasksMissing", ".bmp", [] {
                        BmpLayout s;
                        s.width = 2;
                        s.height = 2;
                        s.bits = 16;
                        s.compression = 3;
                        QByteArray b = bmpFile(s);
                        return b;
                    }});
    // An info header said to be 4,000 bytes long.
    list.push_back({"BmpInfoHeaderPastTheEnd", ".bmp", [] {
                        QByteArray b = bmp24(3, 3);
                        b[14] = char(0xA0);
                        b[15] = char(0x0F);
                        return b;
                    }});
    // Seven bits a pixel.
    list.push_back({"BmpSevenBitsAPixel", ".bmp", [] {
                        BmpLayout s;
                        s.width = 8;
                        s.height = 2;
                        s.bits = 7;
                        s.pixels = QByteArray(16, '\x01');
                        return bmpFile(s);
                    }});

    // JPEG. Half of a 640 x 480 picture, then an end marker.
    list.push_back({"JpegHalfThenEndMarker", ".jpg", [] {
                        const QByteArray whole = jpegBytes(pattern(640, 480), JpegKind::Baseline);
                        return whole.left(whole.size() / 2) + kEndOfImage;
                    },
                    "premature end of data segment"});
    // Half of it without the end marker.
    list.push_back({"JpegCut", ".jpg", [] {
                        const QByteArray whole = jpegBytes(pattern(640, 480), JpegKind::Baseline);
                        return whole.left(whole.size() / 2);
                    }});
    // A progressive picture whose last scans are missing, with an end marker.
    list.push_back({"JpegProgressiveScansMissing", ".jpg", [] {
                        const QByteArray whole = jpegBytes(pattern(160, 120), JpegKind::Progressive);
                        return whole.left(scanStart(whole, 4)) + kEndOfImage;
                    },
                    "The scans end before the picture is complete"});
    // One scan for each colour, the last two missing.
    list.push_back({"JpegComponentScansMissing", ".jpg", [] {
                        const QByteArray whole = jpegBytes(pattern(160, 120), JpegKind::ScanPerComponent);
                        return whole.left(scanStart(whole, 1)) + kEndOfImage;
                    },
                    "The scans end before the picture is complete"});
    // A small picture whose header declares 10,000 x 10,000 pixels.
    list.push_back({"JpegDeclaring10000x10000", ".jpg", [] {
                        cDIBSection flat;
                        flat.Create(16, 16);
                        QByteArray b = jpegBytes(flat, JpegKind::Baseline, 50);
                        const qsizetype sof = b.indexOf(QByteArray("\xFF\xC0", 2));
                        b[sof + 5] = char(10000 >> 8);
                        b[sof + 6] = char(10000 & 255);
                        b[sof + 7] = char(10000 >> 8);
                        b[sof + 8] = char(10000 & 255);
                        return b;
                    },
                    // refused from the header, before any picture memory is taken
                    "declares 10000 x 10000 pixels, more than a file of"});
    // A flat picture in progressive arithmetic coding whose header declares 9000 x 9000 pixels: its
    // coefficients would take twice the picture's memory beside it. (In sequential scans it is read,
    // a row at a time into the picture.)
    list.push_back({"JpegProgressiveArithmeticDeclaring9000x9000", ".jpg",
                    [] { return damagedstrips::arithmeticJpeg(16, 16, 9000, 9000, true); },
                    "declares 9000 x 9000 pixels, more than a file of"});

    // ICO. The picture said to lie after the end of the file.
    list.push_back({"IcoImagePastTheEnd", ".ico", [] { return icoFile(16, 16, 1128, 5000, QByteArray(40, '\0')); }});
    // An icon bitmap declaring 30,000 x 30,000 pixels in a few bytes.
    list.push_back({"IcoBitmapDeclaringHugeSize", ".ico", [] {
                        QByteArray dib;
                        le32(dib, 40);
                        le32(dib, 30000);
                        le32(dib, 60000);
                        le16(dib, 1);
                        le16(dib, 32);
                        dib += QByteArray(24, '\0');
                        dib += QByteArray(64, '\x7F');
                        return icoFile(0, 0, dib.size(), 22, dib);
                    }});

    // Formats of the codec library with headers that lie.
    list.push_back({"PpmDeclaring10000x10000", ".ppm", [] {
                        return QByteArray("P6\n10000 10000\n255\n") + QByteArray(64, '\x21');
                    },
                    "but the file holds 64"});
    list.push_back({"PngAboveThePixelLimit", ".png", [] {
                        QByteArray b("\x89PNG\r\n\x1a\n", 8);
                        be32(b, 13);
                        b += "IHDR";
                        be32(b, 20000);
                        be32(b, 20000);
                        b += QByteArray("\x08\x02\x00\x00\x00", 5);
                        be32(b, 0);
                        return b;
                    }});
    list.push_back({"GifScreenOf65535x65535", ".gif", [] {
                        QByteArray b("GIF89a");
                        le16(b, 65535);
                        le16(b, 65535);
                        b += QByteArray("\x00\x00\x00\x2C\x00\x00\x00\x00", 8);
                        le16(b, 65535);
                        le16(b, 65535);
                        b += QByteArray("\x00\x02\x02\x44\x01\x00\x3B", 7);
                        return b;
                    }});
    return list;
}

void PrintTo(const Hostile &h, std::ostream *os)
{
    *os << h.name;
}

class HostilePicture : public testing::TestWithParam<Hostile>
{
};

} // namespace

TEST_P(HostilePicture, IsRefusedByEveryLoader)
{
    const Hostile &h = GetParam();
    const QByteArray data = h.make();
    ASSERT_FALSE(data.isEmpty());
    loadercheck::expectRefusedByEveryLoader(QString::fromStdString(h.name), h.ending, data,
                                            QString::fromStdString(h.reason));
}

INSTANTIATE_TEST_SUITE_P(Files, HostilePicture, testing::ValuesIn(hostileFiles()),
                         [](const testing::TestParamInfo<Hostile> &info) { return info.param.name; });

namespace {

// ---- small files declaring large pictures ---------------------------------------------------

struct LargeFromSmall {
    std::string name;
    const char *ending;
    std::function<QByteArray()> make;
    int width = 0, height = 0; // the picture it gives; 0 x 0: refused
    std::string reason = {};   // part of the reason every path gives for a refusal
    // What the turn does with a file whose picture the loaders give: turns it, or refuses it
    // (with `reason` in its reason where one is given).
    pictureturn::Result turn = pictureturn::Result::Turned;
};

void PrintTo(const LargeFromSmall &c, std::ostream *os)
{
    *os << c.name;
}

class LargeFromSmallFile : public testing::TestWithParam<LargeFromSmall>
{
};

// Every pixel of the picture is the colour of table entry 0 (the pixels the data pass over).
bool onlyFirstColour(const cDIBSection &d)
{
    const Bgr first{largefromsmall::kFirstColour[0], largefromsmall::kFirstColour[1], largefromsmall::kFirstColour[2]};
    for (int y = 0; y < d.Height(); y += std::max(1, d.Height() / 97))
        for (int x = 0; x < d.Width(); x += std::max(1, d.Width() / 89))
            if (px(d, x, y) != first)
                return false;
    return px(d, d.Width() - 1, d.Height() - 1) == first;
}

} // namespace

// A few bytes that declare a large picture cost what their bytes can hold: coded data that end
// before the picture they declare are refused before any picture memory is taken, on the
// loader's, the thumbnails' and the turn's path alike, with the same reason; a sparse or
// one-colour picture the format allows is decoded, its pixels in the table's first colour, and
// turned. A TIFF whose first page is cut shows its good second page, as one whose second page
// is cut shows its first; the turn, which would write only one page, rewrites neither.
TEST_P(LargeFromSmallFile, IsRefusedOrDecodedAtTheCostOfItsPixels)
{
    const LargeFromSmall &c = GetParam();
    const QByteArray bytes = c.make();
    const QString path = writeFile(QString::fromStdString(c.name) + QLatin1String(c.ending), bytes);
    const QString reason = QString::fromStdString(c.reason);
    const bool refused = c.width == 0;
    ASSERT_TRUE(!refused || c.turn == pictureturn::Result::Turned) << "a refused file names no turn";

    cDIBSection loaded;
    EXPECT_EQ(ladeBildInDib(loaded, path), !refused);
    if (refused) {
        EXPECT_FALSE(loaded.isCreated());
        EXPECT_TRUE(letzterLadefehler().contains(reason)) << letzterLadefehler().toStdString();
    } else {
        EXPECT_EQ(loaded.Width(), c.width);
        EXPECT_EQ(loaded.Height(), c.height);
        EXPECT_TRUE(onlyFirstColour(loaded));
    }
    loaded = cDIBSection();

    cDIBSection thumbnail;
    refusal::Refusal thumbnailWhy;
    // The browser's thumbnail: 160 pixels wide, the picture's proportions kept.
    const ReducedSizeChooser breite160 = [](QSize s) {
        return QSize(160, std::max(1, int(qint64(s.height()) * 160 / std::max(1, s.width()))));
    };
    EXPECT_EQ(ladeBildVerkleinert(path, thumbnail, breite160, nullptr, &thumbnailWhy), !refused);
    if (refused) {
        EXPECT_TRUE(thumbnailWhy.text().contains(reason)) << thumbnailWhy.text().toStdString();
    } else {
        EXPECT_EQ(thumbnail.Width(), 160);
        EXPECT_TRUE(onlyFirstColour(thumbnail));
    }

    QByteArray turned;
    refusal::Refusal turnWhy;
    const pictureturn::Result r = pictureturn::turnPictureFile(bytes, path, true, turned, nullptr, &turnWhy);
    const QString why = turnWhy.text();
    if (refused) {
        EXPECT_EQ(r, pictureturn::Result::Unreadable);
        EXPECT_TRUE(why.contains(reason)) << why.toStdString();
        EXPECT_TRUE(turned.isEmpty());
    } else if (c.turn != pictureturn::Result::Turned) {
        EXPECT_EQ(r, c.turn) << why.toStdString();
        EXPECT_TRUE(why.contains(reason)) << why.toStdString();
        EXPECT_TRUE(turned.isEmpty());
    } else {
        ASSERT_EQ(r, pictureturn::Result::Turned) << why.toStdString();
        // The turned file, read by what it holds.
        cDIBSection turnedPicture, alpha;
        refusal::Refusal fehler;
        ASSERT_TRUE(picturealpha::decodeWithAlpha(turned, probePictureData(turned), turnedPicture, alpha, &fehler))
            << fehler.text().toStdString();
        EXPECT_EQ(turnedPicture.Width(), c.height);
        EXPECT_EQ(turnedPicture.Height(), c.width);
        EXPECT_TRUE(onlyFirstColour(turnedPicture));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LargeFromSmallFile,
                         testing::Values(LargeFromSmall{"PackBitsStripsTooShort", ".tif", largefromsmall::packBitsStripsTooShort, 0, 0,
                                                        "Strip 0 holds 10 bytes of coded data, which cannot give the "
                                                        "9000000 bytes of its rows"},
                                         LargeFromSmall{"Rle8EndsOfLinesOnly", ".bmp", largefromsmall::rle8EndsOfLines, 9000, 9000},
                                         LargeFromSmall{"Rle4OfTwoMillionColumns", ".bmp", largefromsmall::rle4Wide, 2424832, 23},
                                         LargeFromSmall{"PngPictureDataTooShort", ".png", largefromsmall::pngPictureDataTooShort, 0, 0,
                                                        "[PNG] The coded data cannot hold 9000 x 9000 pixels"},
                                         LargeFromSmall{"PngOfOneColour", ".png", largefromsmall::pngOneColour, 9000, 9000},
                                         LargeFromSmall{"TiffFirstPageCut", ".tif", largefromsmall::tiffFirstPageCut, 320, 200,
                                                        "Strip 0 holds 10 bytes of coded data, which cannot give the "
                                                        "9000000 bytes of its rows",
                                                        pictureturn::Result::Unreadable},
                                         LargeFromSmall{"TiffSecondPageCut", ".tif", largefromsmall::tiffSecondPageCut, 320, 200,
                                                        "", pictureturn::Result::SeveralPictures}),
                         [](const testing::TestParamInfo<LargeFromSmall> &info) { return info.param.name; });

// Under every name that reaches another decoder the judgement is the same: the PNG whose picture
// data cannot hold its rows is refused with that reason, and the TIFF whose first page is cut
// shows its good second page.
TEST(LargeFromSmallFile, EveryNameGetsTheSameJudgement)
{
    loadercheck::expectRefusedByEveryLoader(QStringLiteral("png-data-short"), ".png",
                                            largefromsmall::pngPictureDataTooShort(),
                                            QStringLiteral("[PNG] The coded data cannot hold 9000 x 9000 pixels"));
    const Bgr first{largefromsmall::kFirstColour[0], largefromsmall::kFirstColour[1], largefromsmall::kFirstColour[2]};
    loadercheck::expectReadByEveryLoader(QStringLiteral("first-page-cut"), ".tif", largefromsmall::tiffFirstPageCut(),
                                         filled(320, 200, first));
}

// A TIFF shows its first page whose strips the codec decodes, under every name and on every path
// alike: pages of junk (not cut) before it are passed over as cut ones are, and the turn leaves the
// file of pages as it is. Only the pages the header probe looks at are looked at: behind as many
// junk pages a good one is not shown, and the file is refused with its first page's reason
// everywhere, the turn included.
TEST(LargeFromSmallFile, JunkPagesBeforeTheGoodOneArePassedOverAsFarAsTheProbeLooks)
{
    const Bgr colour{largefromsmall::kFirstColour[0], largefromsmall::kFirstColour[1], largefromsmall::kFirstColour[2]};
    // The codec's reason for the junk page alone.
    const std::optional<refusal::Refusal> junk = tiffreader::decodeRefusal(largefromsmall::tiffOfPages({largefromsmall::junkPage()}));
    ASSERT_TRUE(junk);
    ASSERT_EQ(junk->kind, refusal::Kind::Damaged) << testing::PrintToString(junk);
    ASSERT_TRUE(junk->detail.startsWith(QLatin1String("[TIFF] "))) << testing::PrintToString(junk);
    const QString junkReason = junk->text();
    const ReducedSizeChooser small = [](QSize) { return QSize(32, 20); };
    for (const int junk : {1, kMostTiffPagesLookedAt - 1, kMostTiffPagesLookedAt}) {
        SCOPED_TRACE(junk);
        const bool shown = junk < kMostTiffPagesLookedAt;
        const QByteArray bytes = largefromsmall::tiffJunkPagesFirst(junk);
        const QString stem = QStringLiteral("junk-pages-%1").arg(junk);
        if (shown)
            loadercheck::expectReadByEveryLoader(stem, ".tif", bytes, filled(320, 200, colour));
        else
            loadercheck::expectRefusedByEveryLoader(stem, ".tif", bytes, junkReason);
        for (const char *ending : {".tif", ".png", ".jpg"}) {
            cDIBSection thumbnail;
            refusal::Refusal why;
            EXPECT_EQ(ladeBildVerkleinert(writeFile(stem + QLatin1String(ending), bytes), thumbnail, small, nullptr, &why),
                      shown)
                << ending << ": " << why.text().toStdString();
            EXPECT_TRUE(shown ? thumbnail.Width() == 32 : why.text().contains(junkReason))
                << ending << ": " << why.text().toStdString();
        }
        cDIBSection rgb, alpha;
        refusal::Refusal alphaWhy;
        EXPECT_EQ(picturealpha::decodeWithAlpha(bytes, probePictureData(bytes), rgb, alpha, &alphaWhy), shown)
            << alphaWhy.text().toStdString();
        EXPECT_TRUE(shown ? rgb.Width() == 320 : alphaWhy.text().contains(junkReason)) << alphaWhy.text().toStdString();
        QByteArray turned;
        refusal::Refusal why;
        EXPECT_EQ(pictureturn::turnPictureFile(bytes, stem + QLatin1String(".tif"), true, turned, nullptr, &why),
                  shown ? pictureturn::Result::SeveralPictures : pictureturn::Result::NoPageShown);
        if (shown) {
            EXPECT_TRUE(why.detail.isEmpty()) << why.text().toStdString();
        } else {
            EXPECT_EQ(why.text(), junkReason);
        }
    }
}

// A TIFF whose last strip runs past the end of the file is cut, though every row is in it, and
// refused as such on every path and under every name, uncompressed or PackBits alike: the codec
// library would read the one where it reads a file and not where it maps it, and not the other.
TEST(LargeFromSmallFile, AStripPastTheEndOfTheFileIsCutOnEveryPath)
{
    const ReducedSizeChooser small = [](QSize) { return QSize(16, 10); };
    for (const bool packBits : {false, true}) {
        SCOPED_TRACE(packBits ? "PackBits" : "uncompressed");
        const QByteArray bytes = largefromsmall::tiffLastStripPastTheEnd(packBits);
        const QString reason = wordsOf(probePictureData(bytes).refusal);
        EXPECT_TRUE(reason.startsWith(refusal::cutShort(QString()))) << reason.toStdString();
        ASSERT_TRUE(probePictureData(bytes).refusal);
        EXPECT_TRUE(probePictureData(bytes).refusal->detail.startsWith(
            QLatin1String("[TIFF] Strip 2 runs 40 bytes past the end of the file")))
            << reason.toStdString();
        const QString stem = packBits ? QStringLiteral("past-end-packbits") : QStringLiteral("past-end");
        loadercheck::expectRefusedByEveryLoader(stem, ".tif", bytes, reason);
        for (const char *ending : {".tif", ".png", ".jpg"}) {
            cDIBSection thumbnail;
            refusal::Refusal why;
            EXPECT_FALSE(ladeBildVerkleinert(writeFile(stem + QLatin1String(ending), bytes), thumbnail, small, nullptr, &why))
                << ending;
            EXPECT_TRUE(why.text().contains(reason)) << ending << ": " << why.text().toStdString();
        }
        cDIBSection rgb, alpha;
        refusal::Refusal alphaWhy;
        EXPECT_FALSE(picturealpha::decodeWithAlpha(bytes, probePictureData(bytes), rgb, alpha, &alphaWhy));
        EXPECT_TRUE(alphaWhy.text().contains(reason)) << alphaWhy.text().toStdString();
        QByteArray turned;
        refusal::Refusal why;
        EXPECT_EQ(pictureturn::turnPictureFile(bytes, stem + QLatin1String(".tif"), true, turned, nullptr, &why),
                  pictureturn::Result::Unreadable);
        EXPECT_EQ(why.text(), reason);
        EXPECT_TRUE(turned.isEmpty());

        // The same rows with the count the file holds are read on every path.
        QByteArray whole = bytes;
        whole.append(40, '\0');
        EXPECT_FALSE(probePictureData(whole).refusal) << testing::PrintToString(probePictureData(whole).refusal);
        cDIBSection dib;
        EXPECT_TRUE(ladeBildInDib(dib, writeFile(stem + QLatin1String("-whole.png"), whole)))
            << letzterLadefehler().toStdString();
        EXPECT_EQ(dib.Width(), 37);
        EXPECT_EQ(pictureturn::turnPictureFile(whole, stem + QLatin1String("-whole.tif"), true, turned),
                  pictureturn::Result::Turned);
    }
}

namespace {

// ---- strips the codec cannot decode ------------------------------------------------------

class DamagedStrip : public testing::TestWithParam<damagedstrips::Case>
{
};

} // namespace

// A TIFF whose strip or tile the codec cannot decode (junk, cut short, zeros; under every
// compression; junk the codec only warns about) is refused with the codec's reason on every path:
// the turn, the loaders under a name of pages and under another, the browser's thumbnail and the
// batch run's reader of pictures with alpha. None of them shows it as a black picture. A file a
// rule of the coded data refuses (strips missing or past the end of the file, data declaring more
// than their strip, more samples than the checks judge) is refused by the header probe with the
// rule's reason, before any codec sees it.
TEST_P(DamagedStrip, IsRefusedWithTheCodecsReasonOnEveryPath)
{
    const damagedstrips::Case &c = GetParam();
    const QByteArray bytes = c.bytes();
    ASSERT_FALSE(bytes.isEmpty());

    QByteArray turned;
    refusal::Refusal refused;
    EXPECT_EQ(pictureturn::turnPictureFile(bytes, QStringLiteral("damaged.tif"), true, turned, nullptr, &refused),
              pictureturn::Result::Unreadable);
    EXPECT_TRUE(turned.isEmpty());
    const QString reason = refused.text();
    ASSERT_TRUE(refused.detail.startsWith(QLatin1String("[TIFF] "))) << reason.toStdString();
    if (c.says) {
        EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << reason.toStdString();
        EXPECT_EQ(wordsOf(probePictureData(bytes).refusal), reason);
    }

    auto expectReason = [&reason](const QString &given) {
        EXPECT_TRUE(given.contains(reason)) << given.toStdString() << " / " << reason.toStdString();
    };
    for (const char *ending : {".tif", ".png"}) {
        SCOPED_TRACE(ending);
        const QString path = writeFile(QString::fromStdString(c.name) + QLatin1String(ending), bytes);
        cDIBSection dib = pattern(3, 2);
        EXPECT_FALSE(ladeBildInDib(dib, path));
        EXPECT_EQ(dib.Width(), 3);
        expectReason(letzterLadefehler());
        EXPECT_TRUE(LadePicture(path).isNull());
        expectReason(letzterLadefehler());
        QImage box;
        EXPECT_FALSE(LadeBilddatei(box, path, 9, 7, 0));
        expectReason(letzterLadefehler());

        cDIBSection thumbnail;
        refusal::Refusal why;
        EXPECT_FALSE(ladeBildVerkleinert(path, thumbnail, [](QSize) { return QSize(16, 10); }, nullptr, &why));
        EXPECT_FALSE(thumbnail.isCreated());
        expectReason(why.text());
    }

    cDIBSection rgb, alpha;
    refusal::Refusal why;
    EXPECT_FALSE(picturealpha::decodeWithAlpha(bytes, probePictureData(bytes), rgb, alpha, &why));
    EXPECT_FALSE(rgb.isCreated());
    expectReason(why.text());
}

// Every case costs a helper on each path (a helper that refused a file serves no other): the
// table runs as two suites, each a ctest entry of its own, so that a sanitized run on a busy
// machine keeps each within its time limit.
namespace {
std::vector<damagedstrips::Case> halfOfTheTable(int half)
{
    std::vector<damagedstrips::Case> r;
    const std::vector<damagedstrips::Case> all = damagedstrips::table();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (int(i % 2) == half)
            r.push_back(all[i]);
    return r;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Files, DamagedStrip, testing::ValuesIn(halfOfTheTable(0)),
                         [](const testing::TestParamInfo<damagedstrips::Case> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(MoreFiles, DamagedStrip, testing::ValuesIn(halfOfTheTable(1)),
                         [](const testing::TestParamInfo<damagedstrips::Case> &info) { return info.param.name; });

// Some writers code the last JPEG strip at the full strip height, rows beyond the picture
// included; the codec reads its rows all the same and says so in a warning. Such a file is
// whole: every path reads it.
TEST(DamagedStrip, LastJpegStripAtTheFullStripHeightIsRead)
{
    if (!TIFFIsCODECConfigured(COMPRESSION_JPEG))
        GTEST_SKIP();
    const damagedstrips::Coding jpeg{"Jpeg", COMPRESSION_JPEG, false};
    const QByteArray strip = damagedstrips::codedStrip(jpeg, 16, 16);
    const QByteArray bytes = damagedstrips::withRawStrips(jpeg, 16, 20, 16, {strip, strip});
    ASSERT_FALSE(strip.isEmpty());
    ASSERT_FALSE(bytes.isEmpty());
    QByteArray turned;
    refusal::Refusal why;
    EXPECT_EQ(pictureturn::turnPictureFile(bytes, QStringLiteral("tall.tif"), true, turned, nullptr, &why),
              pictureturn::Result::Turned)
        << why.text().toStdString();
    const QString path = writeFile(QStringLiteral("TallLastStrip.tif"), bytes);
    cDIBSection dib;
    ASSERT_TRUE(ladeBildInDib(dib, path)) << letzterLadefehler().toStdString();
    EXPECT_EQ(dib.Width(), 16);
    EXPECT_EQ(dib.Height(), 20);
}

// Coded data that declare a picture other than their strip are refused by the header probe,
// from the strip's first bytes, before any codec takes memory or time for what they declare (the
// JBIG file, of 166 bytes, would cost the codec half a minute and a gigabyte).
TEST(DamagedStrip, ACodecsOwnSizeIsHeldToItsStrip)
{
    const std::map<quint16, const char *> declared = {{COMPRESSION_JBIG, "declare 65504 x 120000 pixels"},
                                                      {COMPRESSION_JPEG, "declare 9000 x 9000 pixels"},
                                                      {COMPRESSION_WEBP, "declare 16383 x 16383 pixels"}};
    for (const damagedstrips::Coding &c : damagedstrips::codings()) {
        if (!damagedstrips::declaresItsSize(c))
            continue;
        SCOPED_TRACE(c.name);
        const QByteArray bytes = damagedstrips::tiff(c, damagedstrips::Damage::DeclaresMore);
        ASSERT_FALSE(bytes.isEmpty());
        const QString refusal = wordsOf(probePictureData(bytes).refusal);
        EXPECT_TRUE(refusal.contains(QLatin1String(declared.at(c.compression)))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QLatin1String("but the strip holds 37 x 23"))) << refusal.toStdString();

        // Without its byte counts the codec library reads the strip up to the end of the file:
        // what its data declare is held to the strip all the same, on every path.
        QByteArray noCounts = bytes;
        ASSERT_TRUE(noCounts.startsWith("II"));
        const quint32 directory = qFromLittleEndian<quint32>(noCounts.constData() + 4);
        const quint16 entries = qFromLittleEndian<quint16>(noCounts.constData() + directory);
        bool found = false;
        for (quint32 k = 0; k < entries && !found; ++k) {
            char *tag = noCounts.data() + directory + 2 + 12 * k;
            if ((found = qFromLittleEndian<quint16>(tag) == 279))
                qToLittleEndian<quint16>(65000, tag);
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(wordsOf(probePictureData(noCounts).refusal), refusal);
        cDIBSection dib;
        EXPECT_FALSE(ladeBildInDib(dib, writeFile(QLatin1String(c.name) + QLatin1String("WithoutCounts.png"), noCounts)));
        EXPECT_TRUE(letzterLadefehler().contains(refusal)) << letzterLadefehler().toStdString();
        QByteArray turned;
        refusal::Refusal why;
        EXPECT_EQ(pictureturn::turnPictureFile(noCounts, QStringLiteral("no-counts.tif"), true, turned, nullptr, &why),
                  pictureturn::Result::Unreadable);
        EXPECT_EQ(why.text(), refusal);
    }
    // A JPEG strip of Huffman codes holds at most 512 pixels a byte, as a JPEG file does (in
    // progressive scans such a strip would have the codec take half a gigabyte for coefficients).
    QByteArray dense = damagedstrips::jpegStream(16, 16);
    const qsizetype frame = dense.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    for (const qsizetype at : {frame + 5, frame + 7}) { // lines, then samples a line
        dense[at] = char(9000 >> 8);
        dense[at + 1] = char(9000 & 255);
    }
    const damagedstrips::Coding jpeg{"Jpeg", COMPRESSION_JPEG, false};
    const QString tooDense = wordsOf(probePictureData(damagedstrips::withRawStrips(jpeg, 9000, 9000, 9000, {dense})).refusal);
    EXPECT_TRUE(
        tooDense.contains(QStringLiteral("declare 9000 x 9000 pixels, more than %1 bytes can hold").arg(dense.size())))
        << tooDense.toStdString();
    // Arithmetic coding has no such bound (the codec's own coder writes a flat 9000 x 9000 picture
    // in 133 bytes): in a TIFF strip, which no TIFF writer codes so, it is held to the bound of
    // Huffman codes all the same, as a picture larger than the program reads from so few bytes. A
    // strip whose bytes Huffman codes could hold is read.
    for (const bool progressive : {false, true}) {
        const QByteArray flat = damagedstrips::arithmeticJpeg(16, 16, 9000, 9000, progressive);
        ASSERT_FALSE(flat.isEmpty());
        const QString sparse = wordsOf(probePictureData(damagedstrips::withRawStrips(jpeg, 9000, 9000, 9000, {flat})).refusal);
        EXPECT_TRUE(sparse.startsWith(refusal::tooLarge(QString()))) << sparse.toStdString();
        EXPECT_TRUE(sparse.contains(QStringLiteral("The arithmetic-coded JPEG data of strip 0 declare 9000 x 9000 pixels "
                                                   "in %1 bytes")
                                        .arg(flat.size())))
            << sparse.toStdString();
    }
    const QByteArray arithmetic = damagedstrips::withRawStrips(jpeg, 16, 16, 16, {damagedstrips::arithmeticJpeg(16, 16, 16, 16)});
    cDIBSection dib;
    ASSERT_TRUE(ladeBildInDib(dib, writeFile(QStringLiteral("ArithmeticStrip.tif"), arithmetic)))
        << letzterLadefehler().toStdString();
    EXPECT_EQ(dib.Width(), 16);

    // Old-style JPEG data are one stream for the picture: its frame is held to the picture, the
    // stream's length given or not (the codec library then reads it to the end of the file).
    QByteArray wider = damagedstrips::jpegStream(37, 23);
    const qsizetype widerFrame = wider.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(widerFrame, 0);
    wider[widerFrame + 8] = char(60); // the samples a line: 37 made 60
    const QByteArray given = damagedstrips::oldStyleJpegTiff(wider, 37, 23);
    for (const QByteArray &old : {given, damagedstrips::withoutEntry(given, 514), damagedstrips::withEntryValue(given, 514, 0)}) {
        ASSERT_FALSE(old.isEmpty());
        const QString refusal = wordsOf(probePictureData(old).refusal);
        EXPECT_TRUE(refusal.contains(QLatin1String("The old-style JPEG data declare 60 x 23 pixels, but the picture has "
                                                   "37 x 23")))
            << refusal.toStdString();
    }
}

// JBIG data may give their number of lines in a marker after the stripes, which the codec takes
// in place of its header's (a fax written as it was received); a marker that stands inside a
// comment is none. The first file is read, the second refused for the lines its header declares.
TEST(DamagedStrip, JbigLinesGivenLaterCountAsTheCodecCountsThem)
{
    if (!TIFFIsCODECConfigured(COMPRESSION_JBIG))
        GTEST_SKIP();
    const damagedstrips::Coding jbig{"Jbig", COMPRESSION_JBIG, true};
    QByteArray strip = damagedstrips::codedStrip(jbig, 37, 23);
    ASSERT_GE(strip.size(), 20);
    // In the file the bits of each byte stand in reverse (its fill order): 100 lines in the header,
    // the option of a later number (0x20) set.
    damagedstrips::putBe32(strip, 8, {100}, true);
    strip[19] = char(uchar(strip[19]) | 0x04);
    QByteArray lines("\xFF\xA0\0\0\0\0", 6); // the marker (0xFF 0x05) and 23
    damagedstrips::putBe32(lines, 2, {23}, true);
    QByteArray comment("\xFF\xE0\0\0\0\0", 6); // the marker (0xFF 0x07) and its length
    damagedstrips::putBe32(comment, 2, {quint32(lines.size())}, true);

    const QByteArray later = damagedstrips::withRawStrips(jbig, 37, 23, 23, {strip + lines});
    EXPECT_FALSE(probePictureData(later).refusal) << testing::PrintToString(probePictureData(later).refusal);
    cDIBSection dib;
    ASSERT_TRUE(ladeBildInDib(dib, writeFile(QStringLiteral("JbigLinesLater.tif"), later)))
        << letzterLadefehler().toStdString();
    EXPECT_EQ(dib.Width(), 37);
    EXPECT_EQ(dib.Height(), 23);

    const QByteArray inComment = damagedstrips::withRawStrips(jbig, 37, 23, 23, {strip + comment + lines});
    EXPECT_TRUE(wordsOf(probePictureData(inComment).refusal).contains(QLatin1String("declare 37 x 100 pixels")))
        << testing::PrintToString(probePictureData(inComment).refusal);
}

// Without byte counts the codec library gives a strip the file's bytes beside its header and
// directory, and reads no directory that names more than a strip a plane: the coded data are
// judged as it reads them. JBIG lines given at the end of the strip are within those bytes (the
// file is read); two LZW strips without counts are refused by the probe as by the library.
TEST(DamagedStrip, WithoutByteCountsAStripIsJudgedAsTheCodecLibraryReadsIt)
{
    const damagedstrips::Coding jbig{"Jbig", COMPRESSION_JBIG, true}, lzw{"Lzw", COMPRESSION_LZW, false};
    QByteArray strip = damagedstrips::codedStrip(jbig, 37, 23);
    ASSERT_GE(strip.size(), 20);
    damagedstrips::putBe32(strip, 8, {100}, true);
    QByteArray lines("\xFF\xA0\0\0\0\0", 6); // the marker (0xFF 0x05), bits reversed, and 23
    damagedstrips::putBe32(lines, 2, {23}, true);
    const QByteArray read = damagedstrips::withoutEntry(damagedstrips::withRawStrips(jbig, 37, 23, 23, {strip + lines}), 279);
    EXPECT_FALSE(probePictureData(read).refusal) << testing::PrintToString(probePictureData(read).refusal);
    cDIBSection dib;
    ASSERT_TRUE(ladeBildInDib(dib, writeFile(QStringLiteral("JbigLinesLaterNoCounts.tif"), read)))
        << letzterLadefehler().toStdString();
    EXPECT_EQ(dib.Height(), 23);

    const QByteArray half = damagedstrips::codedStrip(lzw, 37, 12);
    const QByteArray twoStrips = damagedstrips::withoutEntry(damagedstrips::withRawStrips(lzw, 37, 23, 12, {half, half}), 279);
    const std::optional<refusal::Refusal> refused = probePictureData(twoStrips).refusal;
    ASSERT_TRUE(refused);
    EXPECT_EQ(int(refused->kind), int(refusal::Kind::Damaged));
    EXPECT_TRUE(refused->detail.contains(QLatin1String("no byte counts for its 2 strips"))) << refused->text().toStdString();
    tiffmemory::MemoryFile f;
    f.bytes = twoStrips;
    tiffmemory::Messages m;
    EXPECT_FALSE(tiffmemory::openTiff(f, "r", m));
    EXPECT_FALSE(ladeBildInDib(dib, writeFile(QStringLiteral("LzwTwoStripsNoCounts.tif"), twoStrips)));
    EXPECT_TRUE(letzterLadefehler().contains(wordsOf(refused))) << letzterLadefehler().toStdString();
}

namespace {

// A fax picture (Group 4) of 37 x 23 pixels in one tile of tw x th pixels of 16 coded bytes.
QByteArray faxInOneTile(quint32 tw, quint32 th)
{
    QByteArray b("II*\0", 4);
    le32(b, 8 + 16);
    b += QByteArray(16, '\0');
    const std::vector<std::array<quint32, 4>> entries = {
        {256, 3, 1, 37}, {257, 3, 1, 23}, {258, 3, 1, 1}, {259, 3, 1, 4},  {262, 3, 1, 0},
        {277, 3, 1, 1},  {322, 4, 1, tw}, {323, 4, 1, th}, {324, 4, 1, 8}, {325, 4, 1, 16}};
    le16(b, int(entries.size()));
    for (const auto &[tag, type, count, value] : entries) {
        le16(b, int(tag));
        le16(b, int(type));
        le32(b, count);
        le32(b, value);
    }
    le32(b, 0);
    return b;
}

} // namespace

// A tile far larger than its picture (of more than 4096 x 4096 pixels, more than the whole picture)
// holds nothing but padding; the memory it takes decoded would be refused at every showing. It is
// damage, the file's verdict, on every path alike; a tile of a usual size past a small picture is
// left to the codec (which finds the junk here).
TEST(DamagedStrip, ATileFarLargerThanItsPictureIsDamage)
{
    const struct {
        quint32 side;
        bool far;
    } cases[] = {{65536, true}, {32768, true}, {4112, true}, {4096, false}, {256, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.side);
        const QByteArray bytes = faxInOneTile(c.side, c.side);
        QByteArray turned;
        refusal::Refusal turnWhy;
        EXPECT_EQ(pictureturn::turnPictureFile(bytes, QStringLiteral("tile.tif"), true, turned, nullptr, &turnWhy),
                  pictureturn::Result::Unreadable);
        cDIBSection dib;
        EXPECT_FALSE(ladeBildInDib(dib, writeFile(QStringLiteral("Tile%1.tif").arg(c.side), bytes)));
        const QString loaded = letzterLadefehler();
        const std::optional<refusal::Refusal> probed = probePictureData(bytes).refusal;
        EXPECT_EQ(probed.has_value(), c.far);
        if (!c.far)
            continue;
        EXPECT_EQ(int(probed->kind), int(refusal::Kind::Damaged));
        EXPECT_TRUE(probed->detail.contains(QStringLiteral("Tiles of %1 x %1 pixels, far larger than the picture of 37 x 23").arg(c.side)))
            << probed->text().toStdString();
        EXPECT_TRUE(loaded.contains(probed->text())) << loaded.toStdString();
        EXPECT_EQ(turnWhy.text(), probed->text());
    }
}

namespace {

class WarnedStrip : public testing::TestWithParam<damagedstrips::Legal>
{
};

} // namespace

// A legal TIFF the codec library warns about (codes of old-style LZW, old-style JPEG, a JPEG strip
// with stray bytes before a marker, tags it does not know) is read on every path, the same picture
// on each: the turn, the loaders under every name, the browser's thumbnail and the batch run's
// reader. The warning goes to the log and refuses nothing.
TEST_P(WarnedStrip, IsReadOnEveryPath)
{
    const damagedstrips::Legal &c = GetParam();
    ASSERT_FALSE(c.bytes.isEmpty());
    const QString stem = QString::fromStdString(c.name);

    QByteArray turned;
    refusal::Refusal why;
    EXPECT_EQ(pictureturn::turnPictureFile(c.bytes, QStringLiteral("warned.tif"), true, turned, nullptr, &why),
              c.turned ? pictureturn::Result::Turned : pictureturn::Result::NotTurnable)
        << why.text().toStdString();

    cDIBSection picture;
    ASSERT_TRUE(ladeBildInDib(picture, writeFile(stem + QLatin1String(".tif"), c.bytes)))
        << letzterLadefehler().toStdString();
    ASSERT_EQ(picture.Width(), 37);
    ASSERT_EQ(picture.Height(), 23);
    if (!c.twin.isEmpty()) {
        cDIBSection twin;
        ASSERT_TRUE(ladeBildInDib(twin, writeFile(stem + QLatin1String("Twin.tif"), c.twin)));
        EXPECT_SAME_PICTURE(picture, twin);
    } else {
        // Old-style JPEG comes out of the codec library's own colour conversion: a few levels
        // from the JPEG decoder's on average.
        cDIBSection decoded;
        ASSERT_TRUE(decodeJpegBytes(c.jpeg, decoded));
        qint64 difference = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37 * 3; ++x)
                difference += std::abs(picture.pixel(0, y)[x] - decoded.pixel(0, y)[x]);
        EXPECT_LE(difference, 6 * 37 * 23 * 3);
    }
    loadercheck::expectReadByEveryLoader(stem, ".tif", c.bytes, picture);

    for (const char *ending : {".tif", ".png"}) {
        SCOPED_TRACE(ending);
        cDIBSection thumbnail;
        refusal::Refusal reducedWhy;
        EXPECT_TRUE(ladeBildVerkleinert(writeFile(stem + QLatin1String(ending), c.bytes), thumbnail,
                                        [](QSize) { return QSize(16, 10); }, nullptr, &reducedWhy))
            << reducedWhy.text().toStdString();
        EXPECT_EQ(thumbnail.Width(), 16);
    }
    cDIBSection rgb, alpha;
    refusal::Refusal alphaWhy;
    EXPECT_TRUE(picturealpha::decodeWithAlpha(c.bytes, probePictureData(c.bytes), rgb, alpha, &alphaWhy))
        << alphaWhy.text().toStdString();
    EXPECT_SAME_PICTURE(rgb, picture);
}

INSTANTIATE_TEST_SUITE_P(Files, WarnedStrip, testing::ValuesIn(damagedstrips::legalWarned()),
                         [](const testing::TestParamInfo<damagedstrips::Legal> &info) { return info.param.name; });

namespace {

// ---- valid TGA and PCX files --------------------------------------------------------------

struct Valid {
    std::string name;
    const char *ending;
    QByteArray data;
};

QByteArray codedBgr(int w, int h, int bytesPerPixel, bool topDown)
{
    QByteArray b;
    for (int r = 0; r < h; ++r) {
        const int y = topDown ? r : h - 1 - r;
        for (int x = 0; x < w; ++x) {
            const Bgr c = code(x, y);
            b.append(char(c[0])).append(char(c[1])).append(char(c[2]));
            if (bytesPerPixel == 4)
                b.append(char(0x80));
        }
    }
    return b;
}

std::vector<Valid> validTgaAndPcx()
{
    std::vector<Valid> list;
    list.push_back({"Tga24BottomUp", ".tga", tgaHeader(2, 7, 5, 24) + codedBgr(7, 5, 3, false)});
    list.push_back({"Tga32TopDown", ".tga", tgaHeader(2, 6, 4, 32, 0, 0, 0, 0, 0x28) + codedBgr(6, 4, 4, true)});
    {
        QByteArray b = tgaHeader(10, 5, 3, 16, 3);
        b += "abc"; // the image ID
        for (int r = 0; r < 3; ++r)
            b += QByteArray("\x84\x1F\x7C", 3); // five pixels of one colour a row
        list.push_back({"Tga16RunLength", ".tga", b});
    }
    {
        QByteArray b = tgaHeader(9, 7, 5, 8, 0, 1, 16, 24);
        for (int i = 0; i < 16; ++i)
            b.append(char(16 * i)).append(char(255 - 16 * i)).append(char(i * 7));
        for (int r = 0; r < 5; ++r) {
            b.append(char(0x02)).append(char(r)).append(char(r + 1)).append(char(r + 2));
            b.append(char(0x83)).append(char(15 - r));
        }
        list.push_back({"Tga8ColourMappedRunLength", ".tga", b});
    }
    {
        QByteArray b = tgaHeader(3, 4, 4, 8);
        for (int i = 0; i < 16; ++i)
            b.append(char(i * 16));
        list.push_back({"TgaGrey", ".tga", b});
    }
    // Files whose packets run past the picture: the reader stops at its last pixel (a foreign
    // reader wrote past its memory on these).
    list.push_back({"TgaRunPastThePicture", ".tga", tgaHeader(10, 7, 5, 24) + QByteArray("\xFF\x10\x80\xF0", 4)});
    {
        QByteArray b = tgaHeader(9, 7, 5, 8, 0, 1, 4, 24);
        b += QByteArray("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\x80\x80\x80", 12);
        b.append(char(0x7F));
        for (int i = 0; i < 40; ++i)
            b.append(char(i % 4));
        list.push_back({"TgaRawPacketPastThePicture", ".tga", b});
    }

    {
        QByteArray raw;
        for (int y = 0; y < 6; ++y)
            raw += QByteArray(1, char(0xA5 ^ y)) + QByteArray(1, char(0xF0 | y));
        list.push_back({"PcxMono", ".pcx", pcxHeader(5, 1, 1, 0, 0, 12, 5, 1, 2) + pcxRle(raw)});
    }
    {
        QByteArray pal;
        for (int i = 0; i < 16; ++i)
            pal.append(char(i * 17)).append(char(255 - i * 17)).append(char(i * 5));
        QByteArray raw;
        for (int y = 0; y < 4; ++y)
            for (int p = 0; p < 4; ++p)
                raw.append(char(0x5A ^ (p * 0x21) ^ y)).append(char(0xC3 ^ (p << 4)));
        list.push_back({"Pcx16ColoursInPlanes", ".pcx", pcxHeader(2, 1, 1, 0, 0, 10, 3, 4, 2, pal) + pcxRle(raw)});
        QByteArray packed;
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < 6; ++i)
                packed.append(char((i * 0x23 + y * 0x51) & 0xFF));
        list.push_back({"Pcx16ColoursPacked", ".pcx", pcxHeader(5, 0, 4, 0, 0, 8, 2, 1, 6, pal) + packed});
    }
    {
        QByteArray raw;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 8; ++x)
                raw.append(char(x * 30 + y));
        QByteArray b = pcxHeader(5, 1, 8, 0, 0, 6, 4, 1, 8) + pcxRle(raw);
        b.append(char(12));
        for (int i = 0; i < 256; ++i)
            b.append(char(i)).append(char(i * 3)).append(char(255 - i));
        list.push_back({"Pcx256Colours", ".pcx", b});
    }
    {
        QByteArray raw;
        for (int y = 0; y < 3; ++y)
            for (int p = 0; p < 3; ++p)
                for (int x = 0; x < 6; ++x)
                    raw.append(char(40 * p + 7 * x + 50 * y));
        list.push_back({"PcxTrueColour", ".pcx", pcxHeader(5, 1, 8, 0, 0, 4, 2, 3, 6) + pcxRle(raw)});
    }
    return list;
}

// What the program's own reader makes of the file.
QImage ownReaderPicture(const Valid &v)
{
    if (QLatin1String(v.ending) == QLatin1String(".tga")) {
        TgaReader r;
        r.loadFromData(v.data);
        return r.IsTGA() ? r.picture() : QImage();
    }
    PcxReader r;
    r.loadFromData(v.data);
    return r.IsPCX() ? r.picture() : QImage();
}

void PrintTo(const Valid &v, std::ostream *os)
{
    *os << v.name;
}

class ValidOwnFormat : public testing::TestWithParam<Valid>
{
};

} // namespace

TEST_P(ValidOwnFormat, GivesTheOwnReadersPixelsUnderEveryName)
{
    const Valid &v = GetParam();
    const QImage expected = ownReaderPicture(v);
    ASSERT_FALSE(expected.isNull());
    loadercheck::expectReadByEveryLoader(QString::fromStdString(v.name), v.ending, v.data, expected);
}

INSTANTIATE_TEST_SUITE_P(Files, ValidOwnFormat, testing::ValuesIn(validTgaAndPcx()),
                         [](const testing::TestParamInfo<Valid> &info) { return info.param.name; });

// Whole files of the kinds the damage tests cut still load: the strict reading refuses only
// missing or damaged data.
TEST(JpegDamage, WholeFilesOfEveryKindStillLoad)
{
    cDIBSection flat;
    ASSERT_TRUE(flat.Create(1024, 1024));
    flat.effectFarbflaeche(0x4080C0);
    // The densest a Huffman-coded file can be: every coefficient but the DC ones zero, one DC
    // scan at full precision, optimised code tables (one bit for a DC difference of 0).
    static jpeg_scan_info dense[4];
    dense[0] = {3, {0, 1, 2, 0}, 0, 0, 0, 0};
    for (int c = 0; c < 3; ++c)
        dense[c + 1] = {1, {c, 0, 0, 0}, 1, 63, 0, 0};
    const QByteArray densest = jpegBytes(flat, JpegKind::Baseline, 75, [](jpeg_compress_struct &cinfo) {
        cinfo.scan_info = dense;
        cinfo.num_scans = 4;
        cinfo.optimize_coding = TRUE;
    });
    EXPECT_GT(1024 * 1024 / densest.size(), kJpegPixelsPerByte / 2); // close to the bound
    const QByteArray withEnd = jpegBytes(pattern(160, 120), JpegKind::Baseline);

    struct Kind {
        const char *what;
        QByteArray data;
        int w, h;
    };
    const std::vector<Kind> kinds = {
        {"progressive", jpegBytes(pattern(160, 120), JpegKind::Progressive), 160, 120},
        {"one scan a component", jpegBytes(pattern(160, 120), JpegKind::ScanPerComponent), 160, 120},
        {"densest Huffman coding", densest, 1024, 1024},
        // Arithmetic coding has no bound of pixels a byte: this one is far denser.
        {"arithmetic coding", jpegBytes(flat, JpegKind::Baseline, 75, [](jpeg_compress_struct &c) { c.arith_code = TRUE; }),
         1024, 1024},
        {"restart markers", jpegBytes(pattern(160, 120), JpegKind::Baseline, 90,
                                      [](jpeg_compress_struct &c) { c.restart_interval = 1; }),
         160, 120},
        {"stray bytes before the end marker", withEnd.left(withEnd.size() - 2) + QByteArray(3, '\0') + kEndOfImage,
         160, 120},
    };
    for (const Kind &k : kinds) {
        const QString path = writeFile(QStringLiteral("whole.jpg"), k.data);
        cDIBSection d;
        EXPECT_TRUE(LoadJpeg(d, path)) << k.what;
        EXPECT_EQ(d.Width(), k.w) << k.what;
        EXPECT_EQ(d.Height(), k.h) << k.what;
        EXPECT_FALSE(LadePicture(path).isNull()) << k.what << ": " << letzterLadefehler().toStdString();
    }
}

// Four-channel files as Adobe's programs write them (inks inverted): LoadJpeg turns them into
// colours, as the system loader did when it was their way in.
TEST(JpegDamage, CmykFilesLoadAsColours)
{
    const QString path
        = writeFile(QStringLiteral("cmyk.jpg"), jpegmemory::coded(16, 8, 4, JCS_CMYK, 100, {}, [](int, JSAMPLE *row) {
                        for (int x = 0; x < 16; ++x) {
                            const JSAMPLE cmyk[4] = {255, 128, 0, JSAMPLE(x < 8 ? 255 : 128)};
                            std::copy(cmyk, cmyk + 4, row + 4 * x);
                        }
                    }));

    cDIBSection d;
    ASSERT_TRUE(LoadJpeg(d, path));
    ASSERT_EQ(d.Width(), 16);
    auto near = [](const Bgr &a, const Bgr &b) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(a[i]) - int(b[i])) > 3)
                return false;
        return true;
    };
    EXPECT_TRUE(near(px(d, 2, 3), Bgr{0, 128, 255}));
    EXPECT_TRUE(near(px(d, 13, 3), Bgr{0, 64, 128}));
    EXPECT_FALSE(LadePicture(path).isNull());
}
