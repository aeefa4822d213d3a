// Covers: src/picture/picture_turn.cpp, src/picture/bmp_reader.cpp
// The quarter turn of run-length BMP files: they turn as the program shows them and stay
// run-length files with their own header.

#include "picture/bmp_reader.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/picture_turn.h"
#include "picture/refusal_reasons.h"
#include "picture_bytes.h"

#include <QImage>
#include <QTransform>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A run-length BMP of w x h with a palette of 16 colours: `data` are its coded rows.
QByteArray rleBmp(int w, int h, int bits, const QByteArray &data)
{
    QByteArray table;
    for (int i = 0; i < 16; ++i)
        picbytes::le32(table, (i * 16) << 16 | (255 - i * 15) << 8 | (i * 7));
    // Resolutions that differ, so that a turn that keeps them unswapped shows.
    return picbytes::runLengthBmp(w, h, bits, table, data, 2835, 3937);
}

// The picture as the program's own reader shows it.
QImage shownBmp(const QByteArray &bmp)
{
    cDIBSection dib;
    refusal::Refusal why;
    return decodeBmp(bmp, dib, why) ? dib.pictureTo().convertToFormat(QImage::Format_RGB32) : QImage();
}

TEST(BmpTurn, RunLengthPicturesTurnAsTheyAreShown)
{
    // Bottom row first: runs, stretches of their own, a move over pixels, a row ended early,
    // the end of the picture before its last rows.
    const QByteArray rle8 = rleBmp(7, 5, 8,
                                   QByteArray("\x03\x01" "\x00\x04\x02\x03\x04\x05" "\x00\x00"
                                              "\x07\x09" "\x00\x00"
                                              "\x02\x0A" "\x00\x02\x03\x00" "\x02\x0B" "\x00\x00"
                                              "\x01\x0C" "\x00\x00"
                                              "\x00\x01",
                                              30));
    const QByteArray rle4 = rleBmp(9, 3, 4,
                                   QByteArray("\x05\x12" "\x00\x04\x34\x56" "\x00\x00"
                                              "\x09\xEE" "\x00\x00"
                                              "\x00\x03\x7F\x80" "\x06\x99" "\x00\x01",
                                              20));
    for (const QByteArray &bmp : {rle8, rle4}) {
        const QImage original = shownBmp(bmp);
        ASSERT_FALSE(original.isNull());
        for (const bool clockwise : {true, false}) {
            QByteArray out;
            ASSERT_EQ(pictureturn::turnPictureFile(bmp, QStringLiteral("x.bmp"), clockwise, out),
                      pictureturn::Result::Turned);
            EXPECT_EQ(shownBmp(out), original.transformed(QTransform().rotate(clockwise ? 90 : -90)));
            // Still run lengths, the palette and the rest of the header as they were but the
            // sizes and the resolutions, which swap.
            EXPECT_EQ(out.mid(26, 8), bmp.mid(26, 8));
            EXPECT_EQ(out.mid(38, 4), bmp.mid(42, 4));
            EXPECT_EQ(out.mid(42, 4), bmp.mid(38, 4));
            EXPECT_EQ(out.mid(46, 8 + 64), bmp.mid(46, 8 + 64));
            EXPECT_EQ(qint64(uchar(out[34]) | uchar(out[35]) << 8), out.size() - (14 + 40 + 64));
        }
        // Four quarters: the same picture again.
        QByteArray turned = bmp;
        for (int i = 0; i < 4; ++i) {
            QByteArray next;
            ASSERT_EQ(pictureturn::turnPictureFile(turned, QStringLiteral("x.bmp"), true, next),
                      pictureturn::Result::Turned);
            turned = next;
        }
        EXPECT_EQ(shownBmp(turned), original);
    }
    // Runs that leave the picture are refused.
    QByteArray out("untouched");
    EXPECT_EQ(pictureturn::turnPictureFile(rleBmp(7, 5, 8, QByteArray("\x09\x01\x00\x01", 4)), QStringLiteral("x.bmp"),
                                           true, out),
              pictureturn::Result::Unreadable);
    EXPECT_EQ(out, "untouched");
}

// The 546 bytes of a run-length BMP that declare 37 x 2,162,711 pixels: 106 rows of one run
// each, then the end of the picture. They cannot describe that many pixels: the file is
// refused before any work on them, shown as turned.
QByteArray tinyHugeRle()
{
    QByteArray data;
    for (int r = 0; r < 106; ++r)
        data += QByteArray("\x25\x12\x00\x00", 4);
    data += QByteArray("\x00\x01\x00\x00", 4);
    return rleBmp(37, 2162711, 4, data);
}

TEST(BmpTurn, RunLengthDataMustEndAndDescribeThePicture)
{
    ASSERT_EQ(tinyHugeRle().size(), 546);
    // The same rows for the 106 rows they describe: read, and turned.
    QByteArray whole;
    for (int r = 0; r < 106; ++r)
        whole += QByteArray("\x25\x12\x00\x00", 4);
    whole += QByteArray("\x00\x01", 2);
    QByteArray out;
    ASSERT_FALSE(shownBmp(rleBmp(37, 106, 4, whole)).isNull());
    EXPECT_EQ(pictureturn::turnPictureFile(rleBmp(37, 106, 4, whole), QStringLiteral("x.bmp"), true, out),
              pictureturn::Result::Turned);
    const struct {
        const char *name;
        QByteArray bmp;
        const char *reason;
    } refused[] = {
        {"546 bytes for 37 x 2162711 pixels", tinyHugeRle(), "cannot describe 37 x 2162711 pixels"},
        // Every row there, but no end code: cut short.
        {"without its end code", rleBmp(37, 106, 4, whole.chopped(2)), "end without their end-of-bitmap code"},
    };
    for (const auto &c : refused) {
        cDIBSection dib;
        refusal::Refusal found;
        EXPECT_FALSE(decodeBmp(c.bmp, dib, found)) << c.name;
        EXPECT_TRUE(found.detail.contains(QLatin1String(c.reason))) << c.name << ": " << found.text().toStdString();
        refusal::Refusal why;
        out = "untouched";
        EXPECT_EQ(pictureturn::turnPictureFile(c.bmp, QStringLiteral("x.bmp"), true, out, nullptr, &why),
                  pictureturn::Result::Unreadable)
            << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
    }
}

// A picture of palette indices, rows top first.
struct Indices {
    int w = 0, h = 0;
    std::vector<uchar> v;
    int at(int x, int y) const { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

Indices indices(int w, int h, const std::function<int(int x, int y)> &f)
{
    Indices p{w, h, std::vector<uchar>(std::size_t(w) * std::size_t(h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.v[std::size_t(y) * std::size_t(w) + std::size_t(x)] = uchar(f(x, y));
    return p;
}

// The picture as a run-length BMP of the plainest coding, a run of one pixel each, so that it
// does not depend on the writer under test. With `passZeros` the pixels of index 0 after a
// row's last other pixel are passed over by its end of line, as a sparse file passes them over.
QByteArray plainRunLengths(const Indices &p, int bits, bool passZeros)
{
    QByteArray table;
    for (int i = 0; i < (1 << bits); ++i)
        picbytes::le32(table, i << 16 | (255 - i) << 8 | ((i * 37) & 255));
    QByteArray data;
    for (int y = p.h - 1; y >= 0; --y) {
        int end = p.w;
        while (passZeros && end > 0 && p.at(end - 1, y) == 0)
            --end;
        for (int x = 0; x < end; ++x)
            data += QByteArray(1, '\x01') + char(bits == 8 ? p.at(x, y) : p.at(x, y) * 17);
        data += QByteArray(y > 0 ? "\x00\x00" : "\x00\x01", 2);
    }
    return picbytes::runLengthBmp(p.w, p.h, bits, table, data);
}

// How many pixels run-length data write (runs and stored pixels; moves and ends of lines pass
// over), up to their end code.
qint64 writtenPixels(const QByteArray &bmp)
{
    const qint64 at = uchar(bmp[10]) | uchar(bmp[11]) << 8;
    const int bits = uchar(bmp[28]);
    qint64 written = 0;
    for (qint64 i = at; i + 1 < bmp.size();) {
        const int count = uchar(bmp[i]), value = uchar(bmp[i + 1]);
        i += 2;
        if (count > 0)
            written += count;
        else if (value == 1)
            break;
        else if (value == 2)
            i += 2;
        else if (value > 2) {
            const int bytes = bits == 8 ? value : (value + 1) / 2;
            written += value;
            i += bytes + (bytes & 1);
        }
    }
    return written;
}

// The picture as Qt's own BMP reader shows it (which leaves the pixels run lengths pass over
// undefined) and as the codec library shows it (which gives them index 0, as the program does).
QImage shownByQt(const QByteArray &bmp)
{
    return QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
}

QImage shownByLibrary(const QByteArray &bmp)
{
    cDIBSection dib;
    return freeImageDecode(bmp, FIF_BMP, dib) ? dib.pictureTo() : QImage();
}

TEST(BmpTurn, RunLengthWriterIsExactOnEveryKindOfPicture)
{
    // Noise from a fixed seed.
    auto noise = [](int x, int y, int colours) { return int((uint(x) * 2654435761u ^ uint(y) * 40503u) >> 7) % colours; };
    const struct {
        const char *name;
        int bits;
        Indices picture;
    } cases[] = {
        {"RLE8 noise, odd width", 8, indices(37, 23, [&](int x, int y) { return noise(x, y, 256); })},
        {"RLE4 noise, odd width", 4, indices(37, 23, [&](int x, int y) { return noise(x, y, 16); })},
        {"RLE8 runs longer than 255", 8, indices(600, 5, [](int x, int y) { return x < 555 ? 7 : y + x % 3; })},
        {"RLE4 runs longer than 255", 4, indices(601, 4, [](int x, int y) { return x < 300 ? 9 : (y + x / 4) % 16; })},
        {"RLE4 two colours alternating", 4, indices(513, 9, [](int x, int y) { return (x + y) % 2 ? 3 : 12; })},
        {"RLE8 short runs among stored pixels", 8,
         indices(61, 7, [&](int x, int y) { return x % 10 < 4 ? 200 : noise(x, y, 256); })},
        {"RLE4 short runs among stored pixels", 4,
         indices(62, 7, [&](int x, int y) { return x % 12 < 7 ? 5 : noise(x, y, 16); })},
        {"RLE8 sparse", 8, indices(300, 700, [](int x, int y) { return x == y / 3 && y % 97 == 5 ? 40 : 0; })},
        {"RLE4 sparse", 4, indices(299, 701, [](int x, int y) { return (x == 298 && y == 0) || (x == 3 && y == 400) ? 15 : 0; })},
        {"RLE8 one column", 8, indices(1, 300, [](int, int y) { return y % 5 == 0 ? 0 : y; })},
        {"RLE4 one row", 4, indices(300, 1, [](int x, int) { return x / 20; })},
        {"RLE4 index 0 everywhere", 4, indices(3, 600, [](int, int) { return 0; })},
    };
    for (const auto &c : cases) {
        for (const bool passZeros : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (passZeros ? ", zeros passed over" : ", every pixel coded"));
            const QByteArray bmp = plainRunLengths(c.picture, c.bits, passZeros);
            const QImage original = shownBmp(bmp);
            ASSERT_FALSE(original.isNull());
            const bool sparse = writtenPixels(bmp) < qint64(c.picture.w) * c.picture.h;
            ASSERT_EQ(shownByLibrary(bmp), original);
            if (!sparse) {
                ASSERT_EQ(shownByQt(bmp), original);
            }
            for (const bool clockwise : {true, false}) {
                QByteArray out;
                ASSERT_EQ(pictureturn::turnPictureFile(bmp, QStringLiteral("x.bmp"), clockwise, out),
                          pictureturn::Result::Turned);
                const QImage expected = original.transformed(QTransform().rotate(clockwise ? 90 : -90));
                EXPECT_EQ(shownBmp(out), expected);
                EXPECT_EQ(shownByLibrary(out), expected);
                // A file that codes every pixel still does; one that passes pixels over is as
                // sparse as the picture and no larger than its plain coding.
                if (!sparse) {
                    EXPECT_EQ(writtenPixels(out), qint64(c.picture.w) * c.picture.h);
                    EXPECT_EQ(shownByQt(out), expected);
                } else {
                    EXPECT_LE(out.size(), bmp.size());
                }
                // Never much larger than the pixels stored as they are: a row of the turned
                // picture (c.picture.w of them) costs its bytes, the header and fill byte of a
                // stretch of 255 pixels and its end.
                const qint64 rowBytes = (qint64(c.picture.h) * c.bits + 7) / 8;
                const qint64 perRow = rowBytes + 3 * (c.picture.h / 255 + 1) + 2;
                EXPECT_LE(out.size() - (14 + 40 + 4 * (1 << c.bits)), c.picture.w * perRow);
            }
            QByteArray turned = bmp;
            for (int i = 0; i < 4; ++i) {
                QByteArray next;
                ASSERT_EQ(pictureturn::turnPictureFile(turned, QStringLiteral("x.bmp"), true, next),
                          pictureturn::Result::Turned);
                turned = next;
            }
            EXPECT_EQ(shownBmp(turned), original);
        }
    }
}

TEST(BmpTurn, TurnedSparseBitmapsStaySmall)
{
    QByteArray table;
    for (int i = 0; i < 16; ++i)
        picbytes::le32(table, i * 0x111111);
    // 3,145,728 x 4 in 132 bytes: a run of 20 pixels, a run in the third row, the rest passed
    // over. Turned it is 4 pixels wide and 3,145,728 rows tall, and the format moves at most 255
    // rows a code of four bytes: 49,348 bytes of data at the least (a code a pixel gave
    // 12,583,082 bytes).
    const QByteArray wide = picbytes::runLengthBmp(3145728, 4, 4, table,
                                                   QByteArray("\x14\x55\x00\x00" "\x00\x00"
                                                              "\x00\x02\x10\x00" "\x09\xA3\x00\x01",
                                                              14));
    // 3000 x 3000 of 6 KB, ends of lines but for three pixels in the top row.
    QByteArray ends;
    for (int y = 0; y < 3000; ++y)
        ends += y == 2999 ? QByteArray("\x00\x02\xFF\x00" "\x00\x03\x01\x02\x03\x00" "\x00\x01", 12)
                          : QByteArray("\x00\x00", 2);
    QByteArray table8 = table;
    for (int i = 16; i < 256; ++i)
        picbytes::le32(table8, i);
    const struct {
        const char *name;
        QByteArray bmp;
        qint64 bound; // bytes of run-length data
    } cases[] = {
        {"RLE4 3145728 x 4", wide, 56'000},
        {"RLE8 3000 x 3000 of ends of lines", picbytes::runLengthBmp(3000, 3000, 8, table8, ends), 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage original = shownBmp(c.bmp);
        ASSERT_FALSE(original.isNull());
        QByteArray out;
        ASSERT_EQ(pictureturn::turnPictureFile(c.bmp, QStringLiteral("x.bmp"), true, out),
                  pictureturn::Result::Turned);
        const qint64 at = uchar(out[10]) | uchar(out[11]) << 8;
        EXPECT_LT(out.size() - at, c.bound);
        EXPECT_EQ(shownBmp(out), original.transformed(QTransform().rotate(90)));
        // And back: as small as it came, give or take its codes.
        QByteArray back;
        ASSERT_EQ(pictureturn::turnPictureFile(out, QStringLiteral("x.bmp"), false, back),
                  pictureturn::Result::Turned);
        EXPECT_EQ(shownBmp(back), original);
        EXPECT_LT(back.size(), c.bmp.size() + 64);
    }
}

} // namespace
