// The GIF writer: file layout, the fixed 125-colour table, 9-bit LZW codes, transparency,
// and files that a decoder reads back to the same indices.

#include "common/test_files.h"
#include "picture/freeimage_bridge.h"
#include "picture/gif_writer.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

QString path(const char *name)
{
    return testfiles::folder(QStringLiteral("gif")) + QLatin1String(name);
}

int u8(const QByteArray &b, qsizetype i)
{
    return uchar(b.at(i));
}

// Offset of the image data's first sub-block (after the minimum code size).
qsizetype imageDataStart(bool trans)
{
    return 6 + 7 + 768 + (trans ? 8 : 0) + 1 + 9 + 1;
}

// The 9-bit codes of the image data, read back from its sub-blocks.
std::vector<int> codes(const QByteArray &b, bool trans)
{
    QByteArray data;
    qsizetype i = imageDataStart(trans);
    while (i < b.size() && u8(b, i) != 0) {
        const int n = u8(b, i);
        data += b.mid(i + 1, n);
        i += 1 + n;
    }
    std::vector<int> out;
    const qsizetype bits = data.size() * 8;
    for (qsizetype pos = 0; pos + 9 <= bits; pos += 9) {
        int c = 0;
        for (int k = 0; k < 9; ++k)
            if (uchar(data.at((pos + k) / 8)) & (1 << ((pos + k) % 8)))
                c |= 1 << k;
        out.push_back(c);
        if (c == 257)
            break;
    }
    return out;
}

QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The file decoded by the codec library: palette index of every pixel, top row first.
std::vector<int> decodedIndices(const QString &file, int &w, int &h)
{
    StarteFreeImage();
    FiBitmap dib(FreeImage_Load(FIF_GIF, QFile::encodeName(file).constData(), 0));
    std::vector<int> out;
    w = h = 0;
    if (!dib || FreeImage_GetBPP(dib.get()) != 8)
        return out;
    w = int(FreeImage_GetWidth(dib.get()));
    h = int(FreeImage_GetHeight(dib.get()));
    for (int y = 0; y < h; ++y) {
        const BYTE *line = FreeImage_GetScanLine(dib.get(), h - 1 - y);
        for (int x = 0; x < w; ++x)
            out.push_back(line[x]);
    }
    return out;
}

} // namespace

TEST(GifWriter, TwoRedPixelsByteForByte)
{
    GIF gif;
    const QString file = path("red.gif");
    ASSERT_TRUE(gif.SaveGIF(solid(2, 1, qRgb(255, 0, 0)), file));
    const QByteArray b = testfiles::readFile(file);
    EXPECT_TRUE(b.startsWith("GIF87a"));
    // Logical screen: 2 x 1, flags 247, background 0, aspect 0.
    EXPECT_EQ(b.mid(6, 7), QByteArray("\x02\x00\x01\x00\xF7\x00\x00", 7));
    // The fixed table: entry 4 is pure red (red level 4), entry 25 pure blue, 124 white,
    // 125 and above black.
    auto entry = [&](int i) { return b.mid(13 + 3 * i, 3); };
    EXPECT_EQ(entry(4), QByteArray("\xFF\x00\x00", 3));
    EXPECT_EQ(entry(5), QByteArray("\x00\x40\x00", 3));
    EXPECT_EQ(entry(25), QByteArray("\x00\x00\x40", 3));
    EXPECT_EQ(entry(124), QByteArray("\xFF\xFF\xFF", 3));
    EXPECT_EQ(entry(125), QByteArray(3, '\0'));
    // No graphic control extension: the image separator follows the table.
    const qsizetype sep = 13 + 768;
    EXPECT_EQ(u8(b, sep), 44);
    EXPECT_EQ(b.mid(sep + 1, 9), QByteArray("\x00\x00\x00\x00\x02\x00\x01\x00\x07", 9));
    EXPECT_EQ(u8(b, sep + 10), 8);
    // Codes 256, 4, 4, 257 in one sub-block of 5 bytes, then terminator and trailer.
    const qsizetype data = imageDataStart(false);
    EXPECT_EQ(u8(b, data), 5);
    EXPECT_EQ(codes(b, false), (std::vector<int>{256, 4, 4, 257}));
    EXPECT_EQ(b.size(), data + 1 + 5 + 2);
    EXPECT_EQ(u8(b, b.size() - 2), 0);
    EXPECT_EQ(u8(b, b.size() - 1), 59);
}

TEST(GifWriter, Transparency)
{
    GIF gif;
    const QString file = path("trans.gif");
    // Green level 2 (128) is entry 10.
    ASSERT_TRUE(gif.SaveGIF(solid(3, 2, qRgb(0, 128, 0)), file, true, 128 << 8));
    QByteArray b = testfiles::readFile(file);
    EXPECT_TRUE(b.startsWith("GIF89a"));
    EXPECT_EQ(b.mid(13 + 768, 8), QByteArray("\x21\xF9\x04\x09\x00\x00\x0A\x00", 8));
    EXPECT_EQ(u8(b, 13 + 768 + 8), 44);
    // A colour that no entry holds: entry 0 is the transparent one.
    ASSERT_TRUE(gif.SaveGIF(solid(3, 2, qRgb(0, 128, 0)), file, true, 0x123456));
    b = testfiles::readFile(file);
    EXPECT_EQ(u8(b, 13 + 768 + 6), 0);
    // Without transparency no extension is written, whatever the colour.
    ASSERT_TRUE(gif.SaveGIF(solid(3, 2, qRgb(0, 128, 0)), file, false, 128 << 8));
    b = testfiles::readFile(file);
    EXPECT_TRUE(b.startsWith("GIF87a"));
    EXPECT_EQ(u8(b, 13 + 768), 44);
}

TEST(GifWriter, OnePixelWideRowsAreClearAndIndex)
{
    GIF gif;
    const QString file = path("narrow.gif");
    QImage img(1, 3, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 255, 255)); // 124
    img.setPixel(0, 1, qRgb(0, 0, 0));       // 0
    img.setPixel(0, 2, qRgb(60, 70, 200));   // levels 1, 1, 3: 75 + 5 + 1
    ASSERT_TRUE(gif.SaveGIF(img, file));
    EXPECT_EQ(codes(testfiles::readFile(file), false), (std::vector<int>{256, 124, 256, 0, 256, 81, 257}));
}

TEST(GifWriter, FullDictionaryStartsAgain)
{
    // Every pair of neighbours differs, so each pixel adds a string: after 253 strings the
    // clear code follows and the next string gets code 258 again.
    const int w = 300;
    QImage img(w, 1, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, 255 - i, i / 2));
    img.setColorTable(table);
    for (int x = 0; x < w; ++x)
        img.scanLine(0)[x] = uchar((x * 37) % 256);
    GIF gif;
    const QString file = path("dictionary.gif");
    ASSERT_TRUE(gif.SaveGIF(img, file));
    const std::vector<int> c = codes(testfiles::readFile(file), false);
    ASSERT_GE(c.size(), 256u);
    EXPECT_EQ(c[0], 256);
    // Codes 1..254 are single pixels (no string repeats), then the clear code.
    for (int k = 1; k <= 254; ++k)
        EXPECT_LT(c[std::size_t(k)], 256) << k;
    EXPECT_EQ(c[255], 256);
    int hi = 0;
    for (int v : c)
        if (v != 257)
            hi = std::max(hi, v);
    EXPECT_LT(hi, 511); // every code fits in 9 bits

    // A decoder reads the indices back.
    int dw = 0, dh = 0;
    const std::vector<int> back = decodedIndices(file, dw, dh);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, 1);
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(back[std::size_t(x)], (x * 37) % 256) << x;
}

TEST(GifWriter, EightBitPicturesKeepTableAndIndices)
{
    const int w = 70, h = 40;
    QImage img(w, h, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(255 - i, i, (i * 5) & 255));
    img.setColorTable(table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar((x / 3 + y * 11) % 256); // runs that build long strings
    GIF gif;
    std::vector<int> progress;
    gif.Progress = [&](int p) { progress.push_back(p); };
    const QString file = path("indexed.gif");
    ASSERT_TRUE(gif.SaveGIF(img, file));
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));

    const QByteArray b = testfiles::readFile(file);
    EXPECT_EQ(b.mid(13 + 3 * 7, 3), QByteArray("\xF8\x07\x23", 3));
    int dw = 0, dh = 0;
    const std::vector<int> back = decodedIndices(file, dw, dh);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(back[std::size_t(y * w + x)], (x / 3 + y * 11) % 256) << x << "," << y;
}

TEST(GifWriter, TrueColourPicturesMapToTheFixedTable)
{
    const int w = 33, h = 21;
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 7, y * 12, (x + y) * 4));
    GIF gif;
    const QString file = path("rgb.gif");
    ASSERT_TRUE(gif.SaveGIF(img, file));
    auto lvl = [](int v) {
        const int levels[5] = {0, 64, 128, 192, 255};
        int best = 0;
        for (int i = 1; i < 5; ++i)
            if (std::abs(v - levels[i]) < std::abs(v - levels[best]))
                best = i;
        return best;
    };
    int dw = 0, dh = 0;
    const std::vector<int> back = decodedIndices(file, dw, dh);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(back[std::size_t(y * w + x)], 25 * lvl((x + y) * 4) + 5 * lvl(y * 12) + lvl(x * 7))
                << x << "," << y;
}

TEST(GifWriter, FailuresAndTheBusyFlag)
{
    GIF gif;
    // A save started again from the progress callback is refused; the first one completes.
    int nested = -1;
    gif.Progress = [&](int) {
        if (nested == -1)
            nested = gif.SaveGIF(solid(2, 2, qRgb(1, 2, 3)), path("nested.gif")) ? 1 : 0;
    };
    ASSERT_TRUE(gif.SaveGIF(solid(4, 10, qRgb(9, 9, 9)), path("outer.gif")));
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(QFile::exists(path("nested.gif")));
    gif.Progress = nullptr;

    // Nothing to write, or nowhere to write it: false, and the object is free again.
    EXPECT_FALSE(gif.SaveGIF(QImage(), path("empty.gif")));
    EXPECT_FALSE(gif.SaveGIF(solid(2, 2, 0), testenv::root() + "no/such/folder/x.gif"));
    EXPECT_TRUE(gif.SaveGIF(solid(2, 2, 0), path("after.gif")));

    // A failed save keeps the old file.
    const QString keep = path("keep.gif");
    ASSERT_TRUE(gif.SaveGIF(solid(5, 5, qRgb(255, 0, 0)), keep));
    const QByteArray before = testfiles::readFile(keep);
    EXPECT_FALSE(gif.SaveGIF(QImage(), keep));
    EXPECT_EQ(testfiles::readFile(keep), before);
}
