// The picture a picture element shows: the file as it is, or a rendering at the element's size
// with its frame and its still lake, checked pixel by pixel on small generated pictures.

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "base/hint.h"
#include "picture/dib_section.h"
#include "picture/dib_tiling.h"
#include "picture/element_picture.h"
#include "picture/frame_effect_strings.h"
#include "picture/picture_cache.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace dibtest;
using picturetest::samePixels;

namespace {

// The picture cache outlives a single test, while the tests reuse names such as bild.png for
// different pictures. It is therefore emptied before each test, so that no picture kept from an
// earlier one can be served. Notices raised during a test are collected in hinweise instead of
// being shown.
class ElementPicture : public ::testing::Test
{
protected:
    QString dir = testfiles::folder(QStringLiteral("elementbilder"));
    std::vector<int> hinweise;

    void SetUp() override
    {
        pictureCache().clear();
        setzeHinweisHandler([this](int n, const QString &) { hinweise.push_back(n); });
    }
    // The handler captures this fixture, so it has to be removed before the fixture is destroyed;
    // a later notice would otherwise write into a dead vector.
    void TearDown() override { setzeHinweisHandler({}); }

    // The buffer saved as a PNG file (no loss), under name.
    QString datei(const QString &name, const cDIBSection &bild)
    {
        return savedPicture(dir + name, bild.pictureTo(), "PNG");
    }

    // Turns a rendered image back into a buffer, which the negative checks with samePixels need.
    static cDIBSection buffer(const QImage &img)
    {
        cDIBSection d;
        d.CreateFromPicture(img);
        return d;
    }

    // The frame's background and bevel over a W x H buffer of the colour, as the frame draws
    // them.
    static cDIBSection rahmen(int W, int H, qint32 farbe, int licht, int schatten, int breite)
    {
        cDIBSection e;
        e.Create(W, H);
        // The colour goes in before the bevel, because the fill covers the whole buffer and would
        // wipe out a bevel drawn earlier.
        e.effectFarbflaeche(farbe);
        PictureProgress p;
        e.effectRahmen(licht, schatten, breite, 1, p);
        return e;
    }
};

// The frame text holds width, light, shadow, colour, texture and an on/off switch. Width 5 on a 40
// x 30 element leaves an inside of 40 - 2 * 5 = 30 by 30 - 2 * 5 = 20, starting at (5, 5).
TEST_F(ElementPicture, aColourFrameHoldsThePictureStretchedIntoItsInside)
{
    const cDIBSection bild = pattern(20, 10);
    const QString pfad = datei(QStringLiteral("bild.png"), bild);
    const PictureElementImage r =
        pictureForElement(pfad, 40, 30, QStringLiteral("5,50,50,255,None,1,"), QString(), false);
    EXPECT_TRUE(r.rendered);
    EXPECT_TRUE(r.failure.isEmpty());
    cDIBSection erwartet = rahmen(40, 30, 255, 50, 50, 5);
    bild.StretchPicture(erwartet, 5, 5, 30, 20, 0, 0, 20, 10);
    EXPECT_SAME_PICTURE(r.picture, erwartet);
    // The inside starts with the picture's corner.
    EXPECT_EQ(bgrOf(r.picture, 5, 5), code(0, 0));
}

TEST_F(ElementPicture, lightAndShadowComeFromFieldsOneAndTwo)
{
    const QString pfad = datei(QStringLiteral("bild.png"), pattern(10, 10));
    const PictureElementImage r =
        pictureForElement(pfad, 30, 30, QStringLiteral("4,80,20,16711680,None,1,"), QString(), false);
    cDIBSection erwartet = rahmen(30, 30, 16711680, 80, 20, 4);
    pattern(10, 10).StretchPicture(erwartet, 4, 4, 22, 22, 0, 0, 10, 10);
    EXPECT_SAME_PICTURE(r.picture, erwartet);
    // Swapping light and shadow must give another picture; without this check, a bevel that looked
    // the same both ways would let mixed-up fields pass.
    EXPECT_FALSE(samePixels(buffer(r.picture), [&] {
        cDIBSection umgekehrt = rahmen(30, 30, 16711680, 20, 80, 4);
        pattern(10, 10).StretchPicture(umgekehrt, 4, 4, 22, 22, 0, 0, 10, 10);
        return umgekehrt;
    }()));
}

// The order is tile, bevel, picture: tiling after the bevel would cover it. The texture path
// stands in the field that otherwise reads None, and the inside is 33 - 6 = 27 by 21 - 6 = 15.
TEST_F(ElementPicture, aTextureFileIsTiledUnderTheBevel)
{
    const QString pfad = datei(QStringLiteral("bild.png"), pattern(10, 10));
    const QString textur = datei(QStringLiteral("textur.png"), filled(7, 5, Bgr{10, 200, 30}));
    const PictureElementImage r = pictureForElement(
        pfad, 33, 21, QStringLiteral("3,50,50,255,") + textur + QStringLiteral(",1,"), QString(), false);
    cDIBSection erwartet;
    erwartet.Create(33, 21);
    KachleBildInDib(erwartet, textur);
    PictureProgress p;
    erwartet.effectRahmen(50, 50, 3, 1, p);
    pattern(10, 10).StretchPicture(erwartet, 3, 3, 27, 15, 0, 0, 10, 10);
    EXPECT_SAME_PICTURE(r.picture, erwartet);
}

TEST_F(ElementPicture, aTextureThatNamesNoFileGivesTheColour)
{
    const QString pfad = datei(QStringLiteral("bild.png"), pattern(10, 10));
    cDIBSection erwartet = rahmen(30, 20, 0x00FF00, 50, 50, 2);
    pattern(10, 10).StretchPicture(erwartet, 2, 2, 26, 16, 0, 0, 10, 10);
    // A path that exists but is a folder, a file that does not exist, and the plain word None all
    // fall back to the colour field; 65280 is the 0x00FF00 used for the expected frame.
    for (const QString &textur : {dir, dir + QStringLiteral("fehlt.png"), QStringLiteral("None")}) {
        const PictureElementImage r = pictureForElement(
            pfad, 30, 20, QStringLiteral("2,50,50,65280,") + textur + QStringLiteral(",1,"), QString(), false);
        EXPECT_SAME_PICTURE(r.picture, erwartet) << qPrintable(textur);
    }
}

TEST_F(ElementPicture, aFrameOfWidthZeroLeavesThePictureOverTheWholeElement)
{
    const cDIBSection bild = pattern(12, 8);
    const QString pfad = datei(QStringLiteral("bild.png"), bild);
    // No background is filled in here, since the stretched picture covers all 24 x 24 pixels.
    cDIBSection erwartet;
    erwartet.Create(24, 24);
    bild.StretchPicture(erwartet, 0, 0, 24, 24, 0, 0, 12, 8);
    // A width that is not a number reads 0 as well.
    for (const char *r : {"0,50,50,255,None,1,", "abc,50,50,255,None,1,"}) {
        const PictureElementImage e = pictureForElement(pfad, 24, 24, QString::fromLatin1(r), QString(), false);
        EXPECT_SAME_PICTURE(e.picture, erwartet) << r;
        EXPECT_TRUE(e.failure.isEmpty());
    }
}

// The inside is the element's size minus twice the width, with no lower bound. Width 15 on 40 x 30
// leaves 10 x 0, so only the frame shows; width 18 leaves 4 x -6, and the negative height turns
// the picture over.
TEST_F(ElementPicture, aFrameOfHalfTheElementOrMoreIsNotClamped)
{
    const cDIBSection bild = pattern(10, 10);
    const QString pfad = datei(QStringLiteral("bild.png"), bild);
    // Exactly half: nothing is left inside.
    const PictureElementImage halb = pictureForElement(pfad, 40, 30, QStringLiteral("15,50,50,255,None,1,"), {}, false);
    EXPECT_SAME_PICTURE(halb.picture, rahmen(40, 30, 255, 50, 50, 15));
    // More: the inside runs upwards, and the picture shows upside down.
    const PictureElementImage mehr = pictureForElement(pfad, 40, 30, QStringLiteral("18,50,50,255,None,1,"), {}, false);
    cDIBSection erwartet = rahmen(40, 30, 255, 50, 50, 18);
    bild.StretchPicture(erwartet, 18, 18, 4, -6, 0, 0, 10, 10);
    EXPECT_SAME_PICTURE(mehr.picture, erwartet);
    // The expected picture comes from the same StretchPicture call, so both sides would agree even
    // if a negative height drew nothing. This check makes sure that something was drawn over the
    // frame.
    EXPECT_FALSE(samePixels(buffer(mehr.picture), rahmen(40, 30, 255, 50, 50, 18)));
}

TEST_F(ElementPicture, aLakeAtFiftyKeepsTheUpperHalfAboveItsWavedMirror)
{
    // Half of h + 1 rows of the picture, then as many of them mirrored with the wave as fit: on
    // a picture 101 high the reflection's last row is cut off.
    for (const auto &[hoehe, haelfte] : {std::pair{200, 100}, std::pair{101, 51}}) {
        const cDIBSection bild = pattern(8, hoehe);
        const QString pfad = datei(QStringLiteral("see%1.png").arg(hoehe), bild);
        const PictureElementImage r = pictureForElement(pfad, 8, hoehe, QString(), QStringLiteral("Lake,3,50,"), true);
        ASSERT_TRUE(r.failure.isEmpty());
        cDIBSection oben;
        oben.Create(8, haelfte);
        bild.PaintPicture(oben, 0, 0, -1, -1, 0, 0);
        cDIBSection spiegel = oben.copy();
        PictureProgress p;
        // The copy is not flipped in a step of its own; effectWaves delivers the reflection
        // together with the wave.
        spiegel.effectWaves(6, 1, p);
        cDIBSection erwartet;
        erwartet.Create(8, hoehe);
        oben.PaintPicture(erwartet, 0, 0, -1, -1);
        spiegel.PaintPicture(erwartet, 0, haelfte, -1, -1);
        EXPECT_SAME_PICTURE(r.picture, erwartet) << hoehe;
        // The store's picture is untouched: the lake was made on a copy.
        EXPECT_SAME_PICTURE(*pictureCache().picture(pfad), bild);
    }
}

TEST_F(ElementPicture, theLakeBorderSqueezesOrStretchesTheStrip)
{
    // A border of 100 puts the whole picture into the upper half: every second row.
    cDIBSection bild = pattern(4, 40);
    // Forty rows are squeezed into the upper twenty, so row y shows source row 2 * y. Only the
    // upper half is compared with the formula, because the lower one carries the wave.
    ASSERT_TRUE(stillLake(bild, 100));
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(px(bild, 1, y), code(1, 2 * y)) << y;
    // A border of 0 or less still shows one row.
    for (double grenze : {0.0, -30.0}) {
        cDIBSection b = pattern(4, 40);
        ASSERT_TRUE(stillLake(b, grenze));
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ(px(b, 2, y), code(2, 0)) << y;
    }
    // More than 100 shows the whole picture, no more.
    cDIBSection gross = pattern(4, 40);
    ASSERT_TRUE(stillLake(gross, 300));
    EXPECT_SAME_PICTURE(gross, bild);
}

// Reading stops at the first character that cannot continue the number, and a field without a
// leading number counts as 0. The decimal sign is the point, so "1,5" gives 1 while "12.5x" gives
// 12.5.
TEST_F(ElementPicture, theLakeBorderIsTheNumberAtTheFieldsStart)
{
    const std::vector<std::pair<const char *, double>> faelle = {
        {"50", 50}, {"50%", 50}, {"12.5x", 12.5}, {"7.", 7}, {".5", 0.5}, {"-5", -5},
        {"abc", 0}, {"", 0},     {"None", 0},     {".", 0}, {"1,5", 1},
    };
    for (const auto &[feld, wert] : faelle)
        EXPECT_DOUBLE_EQ(lakeBorder(QString::fromLatin1(feld)), wert) << feld;
}

// The lake is made at the file's own 10 x 20 and only then stretched to the inside of 24 x 44, so
// the wave is enlarged with the picture. The effect text is accepted with brackets here, as it is
// with commas in the other tests.
TEST_F(ElementPicture, aFramedLakeIsReflectedBeforeItIsStretched)
{
    const cDIBSection bild = pattern(10, 20);
    const QString pfad = datei(QStringLiteral("see.png"), bild);
    const PictureElementImage r =
        pictureForElement(pfad, 30, 50, QStringLiteral("3,50,50,0,None,1,"), QStringLiteral("Lake(3,50)"), false);
    cDIBSection see = bild.copy();
    stillLake(see, 50);
    cDIBSection erwartet = rahmen(30, 50, 0, 50, 50, 3);
    see.StretchPicture(erwartet, 3, 3, 24, 44, 0, 0, 10, 20);
    EXPECT_SAME_PICTURE(r.picture, erwartet);
}

// The sixth frame field is 0, which turns the frame off, and the last argument is false, so no
// reduction is asked for. Nothing is rendered then, and the lake in the effect text has no
// influence.
TEST_F(ElementPicture, theFileAsItIsWithoutFrameAndReduction)
{
    const cDIBSection bild = pattern(16, 9);
    const QString pfad = datei(QStringLiteral("bild.png"), bild);
    // Not even a lake is made: the control stretches the file.
    const PictureElementImage r = pictureForElement(pfad, 100, 100, QStringLiteral("5,50,50,255,None,0,"),
                                                    QStringLiteral("Lake,3,50"), false);
    EXPECT_FALSE(r.rendered);
    // The store's own buffer, not a copy of it.
    EXPECT_TRUE(r.picture.isNull());
    // Comparing the pointers, not the pixels, proves that the buffer is shared with the cache.
    EXPECT_EQ(r.file.get(), pictureCache().picture(pfad).get());
    EXPECT_SAME_PICTURE(r.image(), bild);
    // With the reduction the picture is made at the element's size.
    const PictureElementImage v = pictureForElement(pfad, 32, 18, QString(), QString(), true);
    EXPECT_TRUE(v.rendered);
    cDIBSection erwartet;
    erwartet.Create(32, 18);
    bild.StretchPicture(erwartet, 0, 0, 32, 18, 0, 0, 16, 9);
    EXPECT_SAME_PICTURE(v.picture, erwartet);
}

// Frame, lake and reduction are all requested for the icon, and it still comes back at its own 16
// x 16. The metafile yields a null image with neither a failure text nor a notice, whether or not
// reduction is on.
TEST_F(ElementPicture, iconsAreNeverFramedAndMetafilesGiveNothing)
{
    const QImage symbol = uniformImage(16, 16, qRgb(250, 0, 0));
    const QString ico = savedPicture(dir + QStringLiteral("symbol.ICO"), symbol, "ICO");
    const PictureElementImage r = pictureForElement(ico, 64, 64, QStringLiteral("5,50,50,255,None,1,"),
                                                    QStringLiteral("Lake,3,50"), true);
    EXPECT_FALSE(r.rendered);
    EXPECT_SAME_PICTURE(r.image().convertToFormat(QImage::Format_RGB32), symbol);

    const QString wmf = testfiles::writeFile(dir + QStringLiteral("bild.wmf"), QByteArray("\xd7\xcd\xc6\x9a", 4));
    for (bool verkleinern : {false, true}) {
        const PictureElementImage m =
            pictureForElement(wmf, 64, 64, QStringLiteral("5,50,50,255,None,1,"), QString(), verkleinern);
        EXPECT_TRUE(m.image().isNull());
        EXPECT_FALSE(m.rendered);
        EXPECT_TRUE(m.failure.isEmpty());
    }
    EXPECT_TRUE(hinweise.empty());
}

// A missing file is not reported as a failure. With a frame, the inside keeps the frame's
// background because there is nothing to stretch into it; with reduction alone, the result is a
// black picture of the element's size.
TEST_F(ElementPicture, aMissingFileShowsTheBlackCanvasWithItsFrame)
{
    const QString fehlt = dir + QStringLiteral("fehlt.jpg");
    const PictureElementImage r =
        pictureForElement(fehlt, 30, 20, QStringLiteral("4,50,50,255,None,1,"), QStringLiteral("Lake,3,50"), false);
    EXPECT_TRUE(r.failure.isEmpty());
    EXPECT_SAME_PICTURE(r.picture, rahmen(30, 20, 255, 50, 50, 4));
    const PictureElementImage schwarz = pictureForElement(fehlt, 12, 7, QString(), QStringLiteral("Lake,3,50"), true);
    EXPECT_TRUE(schwarz.failure.isEmpty());
    EXPECT_SAME_PICTURE(schwarz.picture, uniformImage(12, 7, qRgb(0, 0, 0)));
    // Unframed and unreduced, a missing file is no picture.
    EXPECT_TRUE(pictureForElement(fehlt, 12, 7, QString(), QString(), false).image().isNull());
}

// The element would need 32767 * 32767 pixels, more than a billion. Here rendered is true although
// no rendering was made, so callers have to look at failure too; image() falls back to the file's
// own picture.
TEST_F(ElementPicture, anElementBeyondThePixelLimitIsNotRendered)
{
    const cDIBSection bild = pattern(8, 8);
    const QString pfad = datei(QStringLiteral("bild.png"), bild);
    const PictureElementImage r =
        pictureForElement(pfad, 32767, 32767, QStringLiteral("5,50,50,255,None,1,"), QString(), true);
    EXPECT_TRUE(r.rendered);
    EXPECT_EQ(r.failure, QStringLiteral("Das Bild ist zu groß."));
    EXPECT_SAME_PICTURE(r.image(), bild);
}

// A width or height of zero or less also sets rendered, but unlike the pixel limit it gives no
// failure text and no fallback: image() is null although the file can be loaded.
TEST_F(ElementPicture, anElementWithoutAreaHasNoPicture)
{
    const QString pfad = datei(QStringLiteral("bild.png"), pattern(8, 8));
    for (const QSize s : {QSize(0, 10), QSize(10, 0), QSize(-5, 10)}) {
        const PictureElementImage r =
            pictureForElement(pfad, s.width(), s.height(), QStringLiteral("2,50,50,255,None,1,"), QString(), true);
        EXPECT_TRUE(r.rendered);
        EXPECT_TRUE(r.image().isNull());
        EXPECT_TRUE(r.failure.isEmpty());
    }
}

} // namespace
