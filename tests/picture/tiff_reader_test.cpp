// Covers: src/picture/tiff_turn.cpp, src/picture/tiff_memory.cpp, src/picture/refusal_reasons.cpp
// The program's own TIFF reader: the samples as stored, whatever their number and depth; the
// grey and alpha samples of 16 bits at their nearest 8-bit levels; a file whose strips cannot
// hold the picture, or that is cut, refused with the reason before its pixels.

#include "picture/tiff_reader.h"

#include "common/picture_fixtures.h"
#include "picture/dib_section.h"
#include "picture/picture_math.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_turn.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Rows of w x h pixels of `samples` samples of `bits` bits (machine order), each telling where
// it stands, with low bytes that differ from the high ones.
pixelturn::PixelRows rowsOf(int w, int h, int samples, int bits)
{
    pixelturn::PixelRows rows;
    EXPECT_TRUE(rows.allocate(w, h, samples * bits));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int s = 0; s < samples; ++s) {
                const unsigned v = unsigned(x * 4099 + y * 257 + s * 1031 + 13);
                if (bits == 8) {
                    rows.row(y)[(x * samples + s)] = uchar(v);
                } else {
                    const quint16 word = quint16(v * 37);
                    std::memcpy(rows.row(y) + 2 * (x * samples + s), &word, 2);
                }
            }
    return rows;
}

} // namespace

TEST(TiffReader, GivesTheSamplesAsStored)
{
    for (const int samples : {1, 2, 3, 4})
        for (const int bits : {8, 16}) {
            SCOPED_TRACE(testing::Message() << samples << " samples of " << bits << " bits");
            const pixelturn::PixelRows rows = rowsOf(37, 23, samples, bits);
            QByteArray file;
            ASSERT_TRUE(tiffturn::encodeTiff(rows, samples, bits, file));
            tiffreader::Planes planes;
            refusal::Refusal why;
            ASSERT_TRUE(tiffreader::decodeTiff(file, planes, why)) << why.text().toStdString();
            ASSERT_EQ(planes.size(), 1u);
            EXPECT_TRUE(planes[0].samePixels(rows));

            tiffreader::Source source;
            ASSERT_TRUE(source.open(file, why)) << why.text().toStdString();
            EXPECT_EQ(source.layout().width, 37u);
            EXPECT_EQ(source.layout().height, 23u);
            EXPECT_EQ(source.layout().samples, samples);
            EXPECT_EQ(source.layout().bits, bits);
        }
}

TEST(TiffReader, GreyAndAlphaOf16BitsAtTheirNearestLevels)
{
    const pixelturn::PixelRows rows = rowsOf(9, 5, 2, 16);
    QByteArray file;
    ASSERT_TRUE(tiffturn::encodeTiff(rows, 2, 16, file));
    cDIBSection grey, alpha;
    refusal::Refusal why;
    ASSERT_TRUE(tiffreader::decodeGreyAlpha16(file, grey, alpha, why)) << why.text().toStdString();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            quint16 g = 0, a = 0;
            std::memcpy(&g, rows.row(y) + 4 * x, 2);
            std::memcpy(&a, rows.row(y) + 4 * x + 2, 2);
            EXPECT_EQ(grey.pixel(x, y)[1], picmath::eightBitLevel(g)) << x << ',' << y;
            EXPECT_EQ(alpha.pixel(x, y)[0], picmath::eightBitLevel(a)) << x << ',' << y;
        }
    // Any other kind of TIFF is not this reader's.
    QByteArray rgb;
    ASSERT_TRUE(tiffturn::encodeTiff(rowsOf(4, 4, 3, 16), 3, 16, rgb));
    EXPECT_FALSE(tiffreader::decodeGreyAlpha16(rgb, grey, alpha, why));
    EXPECT_EQ(why, (refusal::Refusal{refusal::Kind::CompressionNotRead,
                                     QStringLiteral("[TIFF] Not grey and alpha of 16 bits a sample")}));
}

TEST(TiffReader, RefusesWhatItsBytesCannotHold)
{
    QByteArray whole;
    ASSERT_TRUE(tiffturn::encodeTiff(rowsOf(200, 150, 3, 8), 3, 8, whole));
    struct Case {
        const char *name;
        QByteArray file;
        std::optional<refusal::Kind> kind; // where the reader knows the kind of fault
    };
    // A width its strips cannot hold (the same data for a wider picture); the file cut in its
    // strips, its directory (after them) gone; no TIFF at all.
    const auto withWidth = [&](int width) {
        QByteArray b = whole;
        const qsizetype at = b.indexOf(QByteArray("\x00\x01\x03\x00\x01\x00\x00\x00\xC8\x00", 10));
        EXPECT_GE(at, 0) << "the width entry (a SHORT of 200)";
        b[at + 8] = char(width & 0xFF);
        b[at + 9] = char(width >> 8);
        return b;
    };
    const Case cases[] = {
        {"wider than its strips", withWidth(0xFFFF), refusal::Kind::CutShort},
        {"cut", whole.left(whole.size() / 3), std::nullopt},
        {"no TIFF", QByteArray("II*\0nothing", 11), std::nullopt},
    };
    for (const Case &c : cases) {
        tiffreader::Planes planes;
        refusal::Refusal why;
        EXPECT_FALSE(tiffreader::decodeTiff(c.file, planes, why)) << c.name;
        EXPECT_TRUE(planes.empty()) << c.name;
        EXPECT_TRUE(why.detail.startsWith(QLatin1String("[TIFF]"))) << c.name << ": " << why.text().toStdString();
        if (c.kind) {
            EXPECT_EQ(why.kind, *c.kind) << c.name << ": " << why.text().toStdString();
        }
    }
}
