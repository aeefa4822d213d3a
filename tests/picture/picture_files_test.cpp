// Covers: src/picture/freeimage_bridge.cpp, src/picture/gif_placeholder.cpp,
//   src/picture/picture_loading.cpp, src/picture/picture_saving.cpp, src/picture/picture_alpha.cpp,
//   src/picture/picture_probe.cpp
// Loading and saving picture files by their ending, over small files the tests write.

#include "coded_bitmap.h"
#include "picture_bytes.h"

#include "common/deep_pictures.h"
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "common/test_env.h"
#include "picture/bmp_file.h"
#include "picture/freeimage_bridge.h"
#include "picture/gif_placeholder.h"
#include "picture/gif_writer.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/picture_alpha.h"
#include "picture/picture_probe.h"
#include "picture/picture_saving.h"
#include "base/hint.h"
#include "base/program_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace dibtest;

namespace {

QString dir()
{
    return testfiles::folder(QStringLiteral("files"));
}

QByteArray name8(const QString &path)
{
    return QFile::encodeName(path);
}

void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to));
}

QString writePng(const QString &file, int w, int h)
{
    const QString path = dir() + file;
    FiBitmap dib = codedBitmap(w, h);
    EXPECT_TRUE(FreeImage_Save(FIF_PNG, dib.get(), name8(path).constData(), 0));
    return path;
}

// A three-page TIFF: page p is filled with the grey 50 + 50 p and is 10 + p pixels wide.
QString writeThreePageTiff(const QString &file)
{
    const QString path = dir() + file;
    QFile::remove(path);
    StarteFreeImage();
    FiMultiBitmap multi(FreeImage_OpenMultiBitmap(FIF_TIFF, name8(path).constData(), TRUE, FALSE, TRUE, 0));
    EXPECT_TRUE(multi);
    for (int p = 0; p < 3; ++p) {
        FiBitmap page(FreeImage_Allocate(10 + p, 6, 24));
        for (int y = 0; y < 6; ++y) {
            BYTE *line = FreeImage_GetScanLine(page.get(), y);
            std::fill(line, line + 3 * (10 + p), BYTE(50 + 50 * p));
        }
        FreeImage_AppendPage(multi.get(), page.get());
    }
    multi.reset();
    return path;
}

QString writeBytes(const QString &file, const QByteArray &data)
{
    return testfiles::writeFile(dir() + file, data);
}

QByteArray gifHeader(int w, int h)
{
    QByteArray b("GIF89a");
    b.append(char(w & 255));
    b.append(char(w >> 8));
    b.append(char(h & 255));
    b.append(char(h >> 8));
    b.append(char(0xF7));
    b.append(QByteArray(20, '\0'));
    return b;
}

class HintRecorder
{
public:
    HintRecorder()
    {
        setzeHinweisHandler([this](int n, const QString &) { shown.push_back(n); });
    }
    ~HintRecorder() { setzeHinweisHandler(nullptr); }
    std::vector<int> shown;
};

} // namespace

TEST(PictureFiles, EveryEndingReachesItsDecoder)
{
    const QString png = writePng("coded.png", 12, 9);
    // The codec library's single-picture endings: a PNG under each of them is read by content.
    for (const char *ending : {".png", "wbmp", ".pbm", ".pgm", ".ppm", "mraw", ".psd", "jbig", ".jbg", ".ras",
                               ".iff", ".lbm", ".cut", ".PNG"}) {
        const QString path = dir() + "lib" + ending;
        copyFile(png, path);
        QImage box;
        EXPECT_TRUE(LadeBilddatei(box, path, 0, 0, 0)) << ending;
        EXPECT_SAME_PICTURE(box, pattern(12, 9)) << ending;
        EXPECT_SAME_PICTURE(LadePicture(path), pattern(12, 9)) << ending;
    }
    // Multipage endings: the first page of a TIFF (also under ".mng").
    const QString tif = writeThreePageTiff("three.tif");
    for (const char *ending : {".tif", "tiff", ".mng"}) {
        const QString path = dir() + "multi" + ending;
        if (path != tif)
            copyFile(tif, path);
        QImage box;
        EXPECT_TRUE(LadeBilddatei(box, path, 0, 0, 0)) << ending;
        EXPECT_EQ(box.size(), QSize(10, 6)) << ending;
        EXPECT_EQ(bgrOf(box, 3, 3), (Bgr{50, 50, 50})) << ending;
        const QImage pic = LadePicture(path);
        EXPECT_EQ(pic.size(), QSize(10, 6)) << ending;
    }
    // JPEG through the JPEG codec.
    const QString jpg = dir() + "photo.jpeg";
    cDIBSection photo = pattern(40, 30);
    ASSERT_TRUE(SaveJpeg(photo, jpg, 95));
    QImage jbox;
    EXPECT_TRUE(LadeBilddatei(jbox, jpg, 0, 0, 0));
    EXPECT_EQ(jbox.size(), QSize(40, 30));
    EXPECT_EQ(LadePicture(jpg).size(), QSize(40, 30));
    // Bitmaps and icons through the system loader.
    const QImage source = uniformImage(7, 5, qRgb(10, 200, 30));
    savedPicture(dir() + "plain.bmp", source, "BMP");
    savedPicture(dir() + "plain.ico", source, "ICO");
    for (const char *file : {"plain.bmp", "plain.ico"}) {
        QImage box;
        EXPECT_TRUE(LadeBilddatei(box, dir() + file, 0, 0, 0)) << file;
        EXPECT_EQ(box.size(), QSize(7, 5)) << file;
        EXPECT_EQ(bgrOf(box, 6, 4), (Bgr{30, 200, 10})) << file;
        EXPECT_EQ(LadePicture(dir() + file).size(), QSize(7, 5)) << file;
    }
    // An ending outside the table: LadeBilddatei refuses, LadePicture asks the codec library.
    const QString other = dir() + "coded.xyz";
    copyFile(png, other);
    QImage obox;
    EXPECT_FALSE(LadeBilddatei(obox, other, 0, 0, 0));
    EXPECT_TRUE(obox.isNull());
    EXPECT_SAME_PICTURE(LadePicture(other), pattern(12, 9));
}

TEST(PictureFiles, LargePicturesLoadExactlyIntoTheirWindowPicture)
{
    // A picture above the size from which window pictures share the picture memory: every
    // loader that gives a window picture gives the decoded pixels exactly.
    const cDIBSection expected = pattern(1501, 1000);
    const QString path = dir() + "large.bmp";
    ASSERT_TRUE(SpeicherDib(expected, path, 0));
    cDIBSection dib;
    ASSERT_TRUE(ladeBildInDib(dib, path));
    EXPECT_SAME_PICTURE(dib, expected);
    EXPECT_SAME_PICTURE(LadePicture(path), expected);
    QImage box;
    ASSERT_TRUE(LadeBilddatei(box, path, 0, 0, 0));
    EXPECT_SAME_PICTURE(box, expected);
    QImage wide;
    ASSERT_TRUE(LadeBilddatei(wide, path, 3002, 1000, 0));
    EXPECT_EQ(bgrOf(wide, 3001, 999), px(expected, 1500, 999));
    EXPECT_EQ(bgrOf(wide, 0, 0), px(expected, 0, 0));
}

TEST(PictureFiles, LibraryPicturesBecome24Bits)
{
    StarteFreeImage();
    // An 8-bit palette PNG.
    {
        FiBitmap dib(FreeImage_Allocate(4, 2, 8));
        RGBQUAD *pal = FreeImage_GetPalette(dib.get());
        for (int i = 0; i < 256; ++i) {
            pal[i].rgbRed = BYTE(i);
            pal[i].rgbGreen = BYTE(255 - i);
            pal[i].rgbBlue = BYTE(i / 2);
        }
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                FreeImage_GetScanLine(dib.get(), y)[x] = BYTE(40 * x + 100 * y);
        const QString path = dir() + "palette.png";
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, dib.get(), name8(path).constData(), 0));
        QImage box;
        ASSERT_TRUE(LadeBilddatei(box, path, 0, 0, 0));
        // Scan line 0 is the bottom row: index 80 there, 220 in the top row.
        EXPECT_EQ(bgrOf(box, 2, 1), (Bgr{80 / 2, 255 - 80, 80}));
        EXPECT_EQ(bgrOf(box, 3, 0), (Bgr{220 / 2, 255 - 220, 220}));
    }
    // A 16-bit-a-channel PNG: each channel at its nearest 8-bit level (within one of its high
    // byte, never its low byte).
    {
        FiBitmap dib(FreeImage_AllocateT(FIT_RGB16, 3, 1));
        auto *line = reinterpret_cast<FIRGB16 *>(FreeImage_GetScanLine(dib.get(), 0));
        for (int x = 0; x < 3; ++x)
            line[x] = FIRGB16{WORD(0x1234 * (x + 1)), WORD(0xFF00), WORD(0x00FF)};
        const QString path = dir() + "deep.png";
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, dib.get(), name8(path).constData(), 0));
        QImage box;
        ASSERT_TRUE(LadeBilddatei(box, path, 0, 0, 0));
        EXPECT_EQ(bgrOf(box, 0, 0), (Bgr{1, 254, 0x12}));
        EXPECT_EQ(bgrOf(box, 2, 0), (Bgr{1, 254, 0x36}));
    }
    // A grey TIFF.
    {
        FiBitmap dib(FreeImage_Allocate(3, 1, 8));
        RGBQUAD *pal = FreeImage_GetPalette(dib.get());
        for (int i = 0; i < 256; ++i)
            pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = BYTE(i);
        for (int x = 0; x < 3; ++x)
            FreeImage_GetScanLine(dib.get(), 0)[x] = BYTE(60 * x + 7);
        const QString path = dir() + "grey.tif";
        ASSERT_TRUE(FreeImage_Save(FIF_TIFF, dib.get(), name8(path).constData(), 0));
        QImage box;
        ASSERT_TRUE(LadeBilddatei(box, path, 0, 0, 0));
        EXPECT_EQ(bgrOf(box, 2, 0), (Bgr{127, 127, 127}));
    }
    // An RGBA PNG: the colour channels, the alpha dropped.
    {
        FiBitmap dib(FreeImage_Allocate(2, 1, 32));
        BYTE *line = FreeImage_GetScanLine(dib.get(), 0);
        const BYTE values[2][4] = {{10, 20, 30, 0}, {40, 50, 60, 128}}; // r, g, b, a
        for (int x = 0; x < 2; ++x) {
            line[4 * x + FI_RGBA_RED] = values[x][0];
            line[4 * x + FI_RGBA_GREEN] = values[x][1];
            line[4 * x + FI_RGBA_BLUE] = values[x][2];
            line[4 * x + FI_RGBA_ALPHA] = values[x][3];
        }
        const QString path = dir() + "alpha.png";
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, dib.get(), name8(path).constData(), 0));
        cDIBSection d;
        ASSERT_TRUE(ladeBildInDib(d, path));
        EXPECT_EQ(px(d, 0, 0), (Bgr{30, 20, 10}));
        EXPECT_EQ(px(d, 1, 0), (Bgr{60, 50, 40}));
    }
}

// Pictures of 16 bits a sample, in every layout, as PNG and as TIFF of both byte orders: every
// reader of the program shows each sample at its 8-bit level (within one of its high byte),
// never its low byte and never stretched between the picture's darkest and lightest.
TEST(PictureFiles, DeepSamplesAreReadByTheirHighByte)
{
    using deeppics::Layout;
    constexpr int w = 37, h = 23;
    for (const Layout l : {Layout::Grey, Layout::GreyAlpha, Layout::Rgb, Layout::Rgba})
        for (const char *kind : {"png", "tiff MM", "tiff II"}) {
            const QByteArray bytes =
                kind[0] == 'p' ? deeppics::png16(w, h, l) : deeppics::tiff16(w, h, l, kind[5] == 'M');
            const QString path = dir() + QStringLiteral("tief.") + QLatin1String(kind[0] == 'p' ? "png" : "tif");
            testfiles::writeFile(path, bytes);
            const std::string what = std::string(deeppics::name(l)) + " " + kind;
            const QImage shown = LadePicture(path);
            QImage box;
            ASSERT_TRUE(LadeBilddatei(box, path, 0, 0, 0)) << what;
            cDIBSection rgb, alpha;
            ASSERT_TRUE(picturealpha::decodeWithAlpha(bytes, probePictureData(bytes), rgb, alpha)) << what;
            ASSERT_EQ(shown.size(), QSize(w, h)) << what;
            ASSERT_EQ(alpha.isCreated(), deeppics::hasAlpha(l)) << what;
            int worst = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool grey = l == Layout::Grey || l == Layout::GreyAlpha;
                    for (int c = 0; c < 3; ++c) {
                        const int high = deeppics::sample(l, x, y, grey ? 0 : c) >> 8;
                        const int fromBgr = 2 - c; // red, green, blue as blue, green, red
                        worst = std::max({worst, std::abs(bgrOf(shown, x, y)[fromBgr] - high),
                                          std::abs(bgrOf(box, x, y)[fromBgr] - high),
                                          std::abs(int(rgb.pixel(x, y)[fromBgr]) - high)});
                    }
                    if (alpha.isCreated())
                        worst = std::max(worst, std::abs(int(alpha.pixel(x, y)[0]) -
                                                         (deeppics::sample(l, x, y, deeppics::channels(l) - 1) >> 8)));
                }
            EXPECT_LE(worst, 1) << what;
        }
}

TEST(PictureFiles, ThreePageTiffGivesItsFirstPage)
{
    const QString path = writeThreePageTiff("pages.tiff");
    std::vector<cDIBSection> pages;
    int count = -1;
    ASSERT_TRUE(FreeImage_MultiPage_Load(path, pages, count));
    EXPECT_EQ(count, 1);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Width(), 10);
    EXPECT_EQ(px(pages[0], 0, 0), (Bgr{50, 50, 50}));

    QImage box;
    ASSERT_TRUE(LadeBilddatei(box, path, 0, 0, 0));
    EXPECT_EQ(box.size(), QSize(10, 6));

    // The bridge's texts for names it cannot use.
    EXPECT_FALSE(FreeImage_MultiPage_Load(QStringLiteral("   "), pages, count));
    EXPECT_EQ(FreeImageFehler, QStringLiteral("[FreeImage_MultiPage_Load] No file specified to load"));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(pages.empty());
    EXPECT_FALSE(FreeImage_MultiPage_Load(dir() + "gone.tif", pages, count));
    EXPECT_EQ(FreeImageFehler, QStringLiteral("[FreeImage_MultiPage_Load] File not found"));
    const QString text = writeBytes("text.tif", QByteArray("not a picture"));
    EXPECT_FALSE(FreeImage_MultiPage_Load(text, pages, count));
    EXPECT_TRUE(FreeImageFehler.startsWith(QStringLiteral("[FreeImage_MultiPage_Load] Unable to determine")));
}

TEST(PictureFiles, BitmapNamedJpgLoadsThroughTheFallback)
{
    savedPicture(dir() + "really_a_bitmap.jpg", uniformImage(6, 4, qRgb(1, 2, 3)), "BMP");
    cDIBSection d;
    EXPECT_FALSE(LoadJpeg(d, dir() + "really_a_bitmap.jpg"));
    QImage box;
    EXPECT_TRUE(LadeBilddatei(box, dir() + "really_a_bitmap.jpg", 0, 0, 0));
    EXPECT_EQ(box.size(), QSize(6, 4));
    EXPECT_EQ(LadePicture(dir() + "really_a_bitmap.jpg").size(), QSize(6, 4));
    // With a requested size the system loader's picture is scaled.
    EXPECT_TRUE(LadeBilddatei(box, dir() + "really_a_bitmap.jpg", 12, 2, 0));
    EXPECT_EQ(box.size(), QSize(12, 2));
}

TEST(PictureFiles, GifPlaceholder)
{
    const cDIBSection &ph = gifPlatzhalter();
    ASSERT_EQ(ph.Width(), 256);
    ASSERT_EQ(ph.Height(), 256);

    // 120 x 80: LadePicture shows the placeholder's top-left part at 1:1, LadeBilddatei the whole
    // placeholder squeezed to 120 x 80.
    const QString small = writeBytes("small.gif", gifHeader(120, 80));
    const QImage pic = LadePicture(small);
    ASSERT_EQ(pic.size(), QSize(120, 80));
    EXPECT_EQ(bgrOf(pic, 119, 79), px(ph, 119, 79));
    EXPECT_EQ(bgrOf(pic, 37, 30), px(ph, 37, 30));
    QImage box;
    ASSERT_TRUE(LadeBilddatei(box, small, 0, 0, 0));
    ASSERT_EQ(box.size(), QSize(120, 80));
    EXPECT_EQ(bgrOf(box, 119, 79), px(ph, 119 * 256 / 120, 79 * 256 / 80));

    // 250 x 200 (exactly 50,000 pixels): the top-left 200 x 200 stretched, in both.
    const QString edge = writeBytes("edge.gif", gifHeader(250, 200));
    const QImage e1 = LadePicture(edge);
    ASSERT_EQ(e1.size(), QSize(250, 200));
    EXPECT_EQ(bgrOf(e1, 249, 199), px(ph, 249 * 200 / 250, 199));
    ASSERT_TRUE(LadeBilddatei(box, edge, 0, 0, 0));
    EXPECT_EQ(bgrOf(box, 249, 199), px(ph, 249 * 200 / 250, 199));
    // 249 x 200 (49,800): not that branch; LadePicture at 1:1, black beyond the placeholder.
    const QImage e2 = LadePicture(writeBytes("below.gif", gifHeader(249, 200)));
    EXPECT_EQ(bgrOf(e2, 248, 199), px(ph, 248, 199));

    // A header that cannot be read: the whole placeholder, or a box of 0 x 0.
    const QString broken = writeBytes("broken.gif", QByteArray("GIF"));
    EXPECT_EQ(LadePicture(broken).size(), QSize(256, 256));
    box = QImage(5, 5, QImage::Format_RGB32);
    EXPECT_TRUE(LadeBilddatei(box, broken, 0, 0, 0));
    EXPECT_TRUE(box.isNull());

    // Larger than the pixel limit: the 256 x 256 placeholder.
    const QString huge = writeBytes("huge.gif", gifHeader(65535, 65535));
    EXPECT_EQ(LadePicture(huge).size(), QSize(256, 256));
    ASSERT_TRUE(LadeBilddatei(box, huge, 0, 0, 0));
    EXPECT_EQ(box.size(), QSize(256, 256));
}

TEST(PictureFiles, RequestedSizes)
{
    // A PNG of 80 x 60 requested at 20 x 15 is reduced exactly; at 100 x 10 stretched.
    const QString png = writePng("size.png", 80, 60);
    QImage box;
    ASSERT_TRUE(LadeBilddatei(box, png, 20, 15, 0));
    EXPECT_EQ(box.size(), QSize(20, 15));
    EXPECT_EQ(bgrOf(box, 0, 14), code(0, 59));   // reduction: bottom row from the bottom row
    ASSERT_TRUE(LadeBilddatei(box, png, 100, 10, 0));
    EXPECT_EQ(box.size(), QSize(100, 10));
    EXPECT_EQ(bgrOf(box, 99, 0), code(79, 0)); // stretch
    EXPECT_FALSE(LadeBilddatei(box, png, -3, 10, 0));

    // A JPEG far larger than the box goes through a third; one not ten times larger directly.
    const QString jpg = dir() + "big.jpg";
    ASSERT_TRUE(SaveJpeg(pattern(400, 300), jpg, 90));
    ASSERT_TRUE(LadeBilddatei(box, jpg, 30, 20, 0));
    EXPECT_EQ(box.size(), QSize(30, 20));
    ASSERT_TRUE(LadeBilddatei(box, jpg, 40, 30, 0));
    EXPECT_EQ(box.size(), QSize(40, 30));
}

TEST(PictureFiles, OwnReadersInLadeBilddatei)
{
    // A TGA of 6 x 4 and a PCX of 5 x 3, written by hand.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 6;
    tga[14] = 4;
    tga[16] = 24;
    tga += QByteArray(6 * 4 * 3, '\x40');
    const QString tgaPath = writeBytes("own.tga", tga);
    QImage box;
    ASSERT_TRUE(LadeBilddatei(box, tgaPath, 0, 0, 0));
    EXPECT_EQ(box.size(), QSize(6, 4));
    EXPECT_EQ(bgrOf(box, 5, 3), (Bgr{0x40, 0x40, 0x40}));
    // A requested size is not applied to TGA pictures: false, the box untouched.
    QImage untouched(2, 2, QImage::Format_RGB32);
    untouched.fill(Qt::red);
    EXPECT_FALSE(LadeBilddatei(untouched, tgaPath, 10, 10, 0));
    EXPECT_EQ(untouched.size(), QSize(2, 2));
    EXPECT_EQ(untouched.pixel(0, 0), QColor(Qt::red).rgb());

    QByteArray pcx(128, '\0');
    pcx[0] = 10;
    pcx[1] = 5;
    pcx[2] = 0;
    pcx[3] = 8;
    pcx[8] = 4; // Xmax
    pcx[10] = 2; // Ymax
    pcx[65] = 1;
    pcx[66] = 6; // bytes per line
    pcx += QByteArray(6 * 3, '\x21');
    const QString pcxPath = writeBytes("own.pcx", pcx);
    // A requested size is ignored for PCX pictures.
    ASSERT_TRUE(LadeBilddatei(box, pcxPath, 50, 50, 0));
    EXPECT_EQ(box.size(), QSize(5, 3));
    EXPECT_EQ(bgrOf(box, 4, 2), (Bgr{0x21, 0x21, 0x21}));

    // A header the reader does not accept: false.
    pcx[1] = 4;
    EXPECT_FALSE(LadeBilddatei(box, writeBytes("version4.pcx", pcx), 0, 0, 0));
    // A broken file: false, and never the picture of an earlier file.
    QImage fresh;
    EXPECT_FALSE(LadeBilddatei(fresh, writeBytes("broken.tga", tga.left(40)), 0, 0, 0));
    EXPECT_TRUE(fresh.isNull());
}

TEST(PictureFiles, MetafilesShowTheHintAndGiveNoPicture)
{
    HintRecorder hints;
    const QString wmf = writeBytes("drawing.wmf", QByteArray("\xD7\xCD\xC6\x9A not really a metafile"));
    EXPECT_TRUE(LadePicture(wmf).isNull());
    EXPECT_EQ(hints.shown, std::vector<int>{HinweisMetafile});
    QImage box;
    EXPECT_FALSE(LadeBilddatei(box, wmf, 0, 0, 0));
    EXPECT_EQ(hints.shown.size(), 1u); // LadeBilddatei shows no hint

    // Switched off: no hint.
    Optionen.HinweisAus.redim(0, 20);
    Optionen.HinweisAus[HinweisMetafile] = -1;
    EXPECT_TRUE(LadePicture(writeBytes("other.emf", QByteArray("x"))).isNull());
    EXPECT_EQ(hints.shown.size(), 1u);
    Optionen.HinweisAus[HinweisMetafile] = 0;
}

TEST(PictureFiles, MissingFilesGiveNothing)
{
    QImage box(3, 3, QImage::Format_RGB32);
    EXPECT_TRUE(LadePicture(dir() + "nothing.png").isNull());
    EXPECT_TRUE(LadePicture(QString()).isNull());
    EXPECT_FALSE(LadeBilddatei(box, dir() + "nothing.jpg", 0, 0, 0));
    EXPECT_EQ(box.size(), QSize(3, 3));
    cDIBSection d = pattern(2, 2);
    EXPECT_FALSE(ladeBildInDib(d, dir() + "nothing.bmp"));
    EXPECT_EQ(px(d, 1, 1), code(1, 1));
    // Not decodable by anything: no picture.
    EXPECT_TRUE(LadePicture(writeBytes("noise.png", QByteArray(300, '\x11'))).isNull());
}

TEST(PictureFiles, SavingByEnding)
{
    const cDIBSection pic = pattern(21, 13);
    const QImage window = pic.pictureTo();
    for (const char *ending : {".jpg", ".jpeg", ".png", ".tif", ".tiff", ".bmp", ".JPG", "_bildtiff"}) {
        for (bool fromBuffer : {true, false}) {
            const QString path = dir() + (fromBuffer ? "dib" : "box") + ending;
            QFile::remove(path);
            ASSERT_TRUE(fromBuffer ? SpeicherDib(pic, path, 90) : SpeicherBilddatei(window, path, 90)) << ending;
            cDIBSection back;
            // Read back by content through the codec library.
            FiBitmap dib = freeImageLade(path);
            ASSERT_TRUE(dib) << ending;
            ASSERT_TRUE(FreeImage_BMP_From_DIB(dib.get(), back));
            EXPECT_EQ(back.Width(), 21) << ending;
            EXPECT_EQ(back.Height(), 13) << ending;
            EXPECT_EQ(FreeImage_GetBPP(dib.get()), 24u) << ending;
            const QString lower = QString::fromLatin1(ending).toLower();
            if (!lower.endsWith("jpg") && !lower.endsWith("jpeg")) {
                EXPECT_SAME_PICTURE(back, pattern(21, 13)) << ending;
            }
        }
    }
    for (const char *ending : {".gif", ".pcx", ".xyz"}) {
        const QString path = dir() + "refused" + ending;
        EXPECT_FALSE(SpeicherDib(pic, path, 90)) << ending;
        EXPECT_FALSE(SpeicherBilddatei(window, path, 90)) << ending;
        EXPECT_FALSE(QFile::exists(path)) << ending;
    }
    EXPECT_FALSE(SpeicherDib(pic, dir() + "no/such/folder/x.bmp", 90));
    EXPECT_FALSE(SpeicherDib(pic, dir() + "no/such/folder/x.png", 90));
    cDIBSection empty;
    EXPECT_FALSE(SpeicherDib(empty, dir() + "empty.png", 90));
    EXPECT_FALSE(SpeicherBilddatei(QImage(), dir() + "empty.bmp", 90));
    EXPECT_FALSE(QFile::exists(dir() + "empty.png"));
}

TEST(PictureFiles, BridgeWrappers)
{
    cDIBSection target = pattern(3, 3);
    EXPECT_FALSE(FreeImage_RenderDIB(nullptr, target, 0, 0));
    EXPECT_EQ(FreeImageFehler, QStringLiteral("[FreeImage_RenderDIB] No DIB specified to render"));
    EXPECT_FALSE(FreeImage_BMP_From_DIB(nullptr, target));
    EXPECT_FALSE(target.isCreated()); // released first
    EXPECT_EQ(FreeImageFehler, QStringLiteral("[FreeImage_BMP_From_DIB] No DIB specified to convert"));

    const cDIBSection pic = pattern(5, 4);
    FiBitmap dib;
    ASSERT_TRUE(FreeImage_DIB_From_BMP(pic, dib));
    EXPECT_EQ(FreeImage_GetBPP(dib.get()), 32u);
    EXPECT_EQ(FreeImage_GetWidth(dib.get()), 5u);
    EXPECT_EQ(FreeImage_GetHeight(dib.get()), 4u);
    cDIBSection back;
    ASSERT_TRUE(FreeImage_BMP_From_DIB(dib.get(), back));
    EXPECT_SAME_PICTURE(back, pattern(5, 4));
    EXPECT_FALSE(FreeImage_DIB_From_BMP(cDIBSection(), dib));
    EXPECT_FALSE(dib);

    // Drawing a buffer: plain, inverted, and at its own size for a width of 0.
    cDIBSection dc;
    ASSERT_TRUE(dc.Create(6, 6));
    ASSERT_TRUE(FreeImage_RenderBitmap(pic, dc, 1, 1, 0, 0, false));
    EXPECT_EQ(px(dc, 5, 4), code(4, 3));
    ASSERT_TRUE(FreeImage_RenderBitmap(pic, dc, 0, 0, -1, -1, true));
    const Bgr c = code(2, 2);
    EXPECT_EQ(px(dc, 2, 2), (Bgr{uchar(~c[0]), uchar(~c[1]), uchar(~c[2])}));
    EXPECT_FALSE(FreeImage_RenderBitmap(pic, target, 0, 0));
    EXPECT_EQ(FreeImageFehler, QStringLiteral("[FreeImage_RenderBitmap] DC specified is not valid"));
    EXPECT_EQ(FreeImage_GetBitmapWidth(pic), 5);
    EXPECT_EQ(FreeImage_GetBitmapHeight(cDIBSection()), 0);
}

namespace {

// A PNG whose header (with correct checksums) announces w x h pixels, but with a few bytes of
// image data only.
QByteArray pngClaiming(quint32 w, quint32 h)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    picbytes::be32(ihdr, w);
    picbytes::be32(ihdr, h);
    ihdr.append(char(8)); // bit depth
    ihdr.append(char(2)); // RGB
    ihdr.append(QByteArray(3, '\0'));
    picbytes::pngChunk(png, "IHDR", ihdr);
    picbytes::pngChunk(png, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    picbytes::pngChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

// Truncated files of every format the loaders read: each gives no picture or a picture of the
// file's own size, never a crash or a read past the data (run under AddressSanitizer in CI).
TEST(PictureFiles, TruncatedFilesOfEveryFormat)
{
    struct Sample {
        const char *ending;
        QByteArray bytes;
        int headerSize; // cut at or below this, the file cannot give a picture
        QSize size;
    };
    std::vector<Sample> samples;
    const int w = 37, h = 23;
    samples.push_back({".png", testfiles::readFile(writePng("whole.png", w, h)), 33, {w, h}});
    {
        const QString tif = dir() + "whole.tif";
        FiBitmap dib = codedBitmap(w, h);
        ASSERT_TRUE(FreeImage_Save(FIF_TIFF, dib.get(), name8(tif).constData(), 0));
        samples.push_back({".tif", testfiles::readFile(tif), 8, {w, h}});
        const QString ppm = dir() + "whole.ppm";
        ASSERT_TRUE(FreeImage_Save(FIF_PPMRAW, dib.get(), name8(ppm).constData(), 0));
        samples.push_back({".ppm", testfiles::readFile(ppm), 2, {w, h}});
    }
    {
        const QString jpg = dir() + "whole.jpg";
        ASSERT_TRUE(SaveJpeg(pattern(w, h), jpg, 90));
        samples.push_back({".jpg", testfiles::readFile(jpg), 2, {w, h}});
    }
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(5, 6, 7));
        ASSERT_TRUE(img.save(dir() + "whole.bmp", "BMP"));
        samples.push_back({".bmp", testfiles::readFile(dir() + "whole.bmp"), 53, {w, h}});
        ASSERT_TRUE(img.save(dir() + "whole.ico", "ICO"));
        samples.push_back({".ico", testfiles::readFile(dir() + "whole.ico"), 6, {w, h}});
    }
    {
        QByteArray tga(18, '\0');
        tga[2] = 10; // run-length true colour
        tga[12] = char(w);
        tga[14] = char(h);
        tga[16] = 24;
        for (int i = 0; i < w * h; i += 128) {
            const int n = std::min(128, w * h - i);
            tga.append(char(0x80 + n - 1));
            tga.append(QByteArray("\x10\x20\x30", 3));
        }
        samples.push_back({".tga", tga, 17, {w, h}}); // missing runs leave black
        QByteArray pcx(128, '\0');
        pcx[0] = 10;
        pcx[1] = 5;
        pcx[2] = 1;
        pcx[3] = 8;
        pcx[8] = char(w - 1);
        pcx[10] = char(h - 1);
        pcx[65] = 1;
        pcx[66] = char(w + 1);
        for (int y = 0; y < h; ++y) {
            pcx.append(char(0xC0 + w + 1));
            pcx.append(char(y * 9));
        }
        pcx.append(char(12));
        for (int i = 0; i < 768; ++i)
            pcx.append(char(i % 256));
        samples.push_back({".pcx", pcx, 127, {w, h}});
    }

    for (const Sample &s : samples) {
        const int n = int(s.bytes.size());
        for (int cut : {0, 1, 2, 5, 8, 17, 18, 33, 54, 100, 128, 129, n / 2, n - 20, n - 1, n}) {
            if (cut < 0 || cut > n)
                continue;
            const QString path = dir() + "cut" + s.ending;
            writeBytes("cut" + QString::fromLatin1(s.ending), s.bytes.left(cut));
            QImage box;
            const bool ok = LadeBilddatei(box, path, 0, 0, 0);
            const QImage pic = LadePicture(path);
            const std::string where = std::string(s.ending) + " cut at " + std::to_string(cut);
            if (cut <= s.headerSize) {
                EXPECT_FALSE(ok) << where;
                EXPECT_TRUE(box.isNull()) << where;
                EXPECT_TRUE(pic.isNull()) << where;
            }
            if (ok) {
                EXPECT_EQ(box.size(), s.size) << where;
            }
            if (!pic.isNull()) {
                EXPECT_EQ(pic.size(), s.size) << where;
            }
            if (cut == n) {
                EXPECT_TRUE(ok) << where;
                EXPECT_FALSE(pic.isNull()) << where;
            }
        }
    }

    // GIF headers of every length give the placeholder (a whole one when the size is missing).
    const QByteArray gif = gifHeader(w, h);
    for (int cut = 0; cut <= 12; ++cut) {
        const QString path = writeBytes("cut.gif", gif.left(cut));
        const QSize expected = cut >= 9 ? QSize(w, h) : QSize(256, 256); // byte 9 is 0 here
        EXPECT_EQ(LadePicture(path).size(), expected) << cut;
    }
}

TEST(PictureFiles, PicturesAboveThePixelLimitAreRefused)
{
    // Announced sizes that would need gigabytes: refused from the header, before any pixel
    // memory is taken.
    for (const auto &[cw, ch] : {std::pair<quint32, quint32>{20000, 20000}, {0x7FFFFFFF, 1}, {1, 100000001}}) {
        const QString png = writeBytes("claims.png", pngClaiming(cw, ch));
        QImage box;
        EXPECT_FALSE(LadeBilddatei(box, png, 0, 0, 0)) << cw << "x" << ch;
        EXPECT_TRUE(LadePicture(png).isNull()) << cw << "x" << ch;
    }
}

TEST(PictureFiles, LadePictureReadsTgaAndPcxWithTheOwnReaders)
{
    // LadePicture, too, reads these files with the program's own readers.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 6;
    tga[14] = 4;
    tga[16] = 24;
    for (int i = 0; i < 6 * 4; ++i)
        tga += QByteArray("\x10\x20\x30", 3);
    const QImage t = LadePicture(writeBytes("retry.tga", tga));
    ASSERT_EQ(t.size(), QSize(6, 4));
    EXPECT_EQ(bgrOf(t, 5, 3), (Bgr{0x10, 0x20, 0x30}));

    QByteArray pcx(128, '\0');
    pcx[0] = 10;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    pcx[8] = 4;
    pcx[10] = 2;
    pcx[65] = 3;
    pcx[66] = 6;
    for (int y = 0; y < 3; ++y)
        for (int plane = 0; plane < 3; ++plane) {
            pcx.append(char(0xC6));
            pcx.append(char(40 + 20 * plane));
        }
    const QImage p = LadePicture(writeBytes("retry.pcx", pcx));
    ASSERT_EQ(p.size(), QSize(5, 3));
    EXPECT_EQ(bgrOf(p, 4, 2), (Bgr{80, 60, 40}));
}

// A picture written over a symbolic link planted under its name replaces the link with the
// picture; the file the link pointed to keeps its bytes.
TEST(PictureFiles, NoWriterFollowsAPlantedLink)
{
    const cDIBSection pic = pattern(9, 7);
    const QImage window = pic.pictureTo();
    const QString bmp = dir() + "quelle.bmp";
    ASSERT_TRUE(SpeicherDib(pic, bmp, 90));
    cDib dib;
    ASSERT_TRUE(dib.CreateFromFile(bmp));

    const struct {
        const char *name;
        std::function<bool(const QString &)> schreibe;
    } schreiber[] = {
        {"dib.jpg", [&](const QString &p) { return SpeicherDib(pic, p, 90); }},
        {"dib.png", [&](const QString &p) { return SpeicherDib(pic, p, 90); }},
        {"dib.tif", [&](const QString &p) { return SpeicherDib(pic, p, 90); }},
        {"dib.bmp", [&](const QString &p) { return SpeicherDib(pic, p, 90); }},
        {"box.bmp", [&](const QString &p) { return SpeicherBilddatei(window, p, 90); }},
        {"box.png", [&](const QString &p) { return SpeicherBilddatei(window, p, 90); }},
        {"save.jpg", [&](const QString &p) { return SaveJpeg(pic, p, 80); }},
        {"gif.gif", [&](const QString &p) { return GIF().SaveGIF(window, p); }},
        {"cdib.bmp", [&](const QString &p) { return dib.WriteToFile(p); }},
    };
    const QString draussen = testenv::root() + QStringLiteral("draussen/");
    QDir().mkpath(draussen);
    for (const auto &s : schreiber) {
        const QString ziel = draussen + QLatin1String(s.name);
        QFile z(ziel);
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        z.write("nicht anfassen");
        z.close();
        const QString link = dir() + "link-" + QLatin1String(s.name);
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(ziel, link));

        EXPECT_TRUE(s.schreibe(link)) << s.name;
        QFile nachher(ziel);
        ASSERT_TRUE(nachher.open(QIODevice::ReadOnly));
        EXPECT_EQ(nachher.readAll(), QByteArray("nicht anfassen")) << s.name;
        const QFileInfo geschrieben(link);
        EXPECT_TRUE(geschrieben.isFile() && !geschrieben.isSymLink()) << s.name;
        EXPECT_GT(geschrieben.size(), 20) << s.name;
    }
    // Nothing is left behind but the pictures.
    for (const QString &n : QDir(dir()).entryList(QDir::Hidden | QDir::Files))
        EXPECT_FALSE(n.endsWith(QLatin1String(".tmp"))) << qPrintable(n);
}
