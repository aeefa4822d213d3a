// Covers: src/picture/picture_turn.cpp, src/picture/bmp_reader.cpp
// The quarter turn of run-length BMP files: they turn as the program shows them and stay
// run-length files with their own header.

#include "picture/bmp_reader.h"
#include "picture/dib_section.h"
#include "picture/picture_turn.h"
#include "picture_bytes.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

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
    QString why;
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
        QString why;
        EXPECT_FALSE(decodeBmp(c.bmp, dib, why)) << c.name;
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.name << ": " << why.toStdString();
        out = "untouched";
        EXPECT_EQ(pictureturn::turnPictureFile(c.bmp, QStringLiteral("x.bmp"), true, out, nullptr, &why),
                  pictureturn::Result::Unreadable)
            << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
    }
}

} // namespace
