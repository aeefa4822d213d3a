/*
 * Checks that KachleBildInDib covers a buffer with copies of a picture file, starting at the top
 * left corner, and leaves the buffer alone when the file gives no picture. The tests write their
 * tiles as PNG files, run the tiling and compare against a colour formula, so a shifted, mirrored
 * or channel-swapped tile is noticed. The formula is written twice, once for saving and once for
 * expecting, and both must change together.
 */
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_env.h"
#include "picture/dib_tiling.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dibtest::px;

namespace {

// A tile picture with a distinct colour at every position, saved as PNG.
QString speichereKachel(int w, int h, const QString &name)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 9 + 3, y * 11 + 5, (x + y) * 5));
    return dibtest::savedPicture(testenv::root() + name, img, "PNG");
}

// The colour speichereKachel saved at this position, in the buffer's byte order of blue, green,
// red. Position (2, 1) is saved as qRgb(21, 16, 15) and expected here as {15, 16, 21}.
dibtest::Bgr kachelFarbe(int x, int y)
{
    return {uchar((x + y) * 5), uchar(y * 11 + 5), uchar(x * 9 + 3)};
}

std::vector<uchar> bytes(const cDIBSection &d)
{
    return {d.DIBSectionBitsPtr(), d.DIBSectionBitsPtr() + d.byteCount()};
}

struct Fall {
    int zielW, zielH, kachelW, kachelH;
};

class KachleBildInDibTest : public ::testing::TestWithParam<Fall> {};

} // namespace

TEST_P(KachleBildInDibTest, EveryPixelComesFromItsTile)
{
    const Fall f = GetParam();
    const QString datei = speichereKachel(f.kachelW, f.kachelH, QStringLiteral("kachel.png"));
    cDIBSection ziel;
    ASSERT_TRUE(ziel.Create(f.zielW, f.zielH));
    dibtest::fillPattern(ziel);
    KachleBildInDib(ziel, datei);
    EXPECT_SAME_PICTURE(ziel, dibtest::pictureOf(f.zielW, f.zielH, [&f](int x, int y) {
                            return kachelFarbe(x % f.kachelW, y % f.kachelH);
                        }));
    // the fill bytes at the row ends stay untouched
    EXPECT_TRUE(dibtest::padIs(ziel, 0xAB));
}

// Tiles cut at the right and bottom (23 = 4 * 5 + 3, 17 = 4 * 4 + 1), tiles that fit exactly, a
// tile larger than the buffer, a single pixel, and a tile as wide as the buffer.
INSTANTIATE_TEST_SUITE_P(Tiling, KachleBildInDibTest,
                         ::testing::Values(Fall{23, 17, 5, 4}, Fall{20, 12, 5, 4}, Fall{7, 5, 9, 8}, Fall{13, 11, 1, 1},
                                           Fall{9, 30, 9, 2}),
                         [](const ::testing::TestParamInfo<Fall> &i) {
                             const Fall &f = i.param;
                             return "Ziel" + std::to_string(f.zielW) + "x" + std::to_string(f.zielH) + "Kachel"
                                    + std::to_string(f.kachelW) + "x" + std::to_string(f.kachelH);
                         });

TEST(KachleBildInDib, PictureThatCannotBeLoadedLeavesTheBufferUnchanged)
{
    cDIBSection ziel;
    ASSERT_TRUE(ziel.Create(10, 6));
    dibtest::fillPattern(ziel);
    const std::vector<uchar> vorher = bytes(ziel);

    KachleBildInDib(ziel, testenv::root() + QStringLiteral("gibtsnicht.png"));
    KachleBildInDib(ziel, QString());
    const QString kaputt = testenv::root() + QStringLiteral("kaputt.png");
    {
        // The inner scope closes the file, so its bytes are on disk before the tiling reads it.
        QFile f(kaputt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\n and then nothing useful");
    }
    KachleBildInDib(ziel, kaputt);
    EXPECT_EQ(bytes(ziel), vorher);
}

TEST(KachleBildInDib, EmptyBufferStaysEmpty)
{
    // Create is not called, and tiling must not create the buffer itself.
    cDIBSection ziel;
    KachleBildInDib(ziel, speichereKachel(3, 3, QStringLiteral("k3.png")));
    EXPECT_FALSE(ziel.isCreated());
}

TEST(KachleBildInDib, TinyTileOverALargeBufferIsFilledWhole)
{
    // a one-pixel texture over a big page stays a linear job
    const QString datei = speichereKachel(1, 1, QStringLiteral("punkt.png"));
    cDIBSection ziel;
    ASSERT_TRUE(ziel.Create(3000, 2000));
    KachleBildInDib(ziel, datei);
    for (int y : {0, 999, 1999})
        for (int x : {0, 1500, 2999})
            ASSERT_EQ(px(ziel, x, y), kachelFarbe(0, 0));
}
