// Covers: src/picture/picture_loading.cpp, src/picture/reduced_load.cpp, src/picture/picture_turn.cpp,
//   src/picture/refusal_reasons.cpp
// The loaders choose the decoder by what a file holds: a misnamed file reaches its own
// format's decoder, a format no decoder here is given reaches none, and every refusal leaves
// its reason.

#include "coded_bitmap.h"

#include "common/picture_fixtures.h"
#include "common/refusal_text.h"
#include "common/test_files.h"

#include "picture/freeimage_bridge.h"
#include "picture/picture_loading.h"
#include "picture/picture_turn.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"

#include <QFileInfo>
#include <QImage>

#include <sys/stat.h>

#include <FreeImage.h>
#include <gtest/gtest.h>

using namespace dibtest;

namespace {

QString writeFile(const QString &name, const QByteArray &data)
{
    return testfiles::writeFile(testfiles::folder(QStringLiteral("content")) + name, data);
}

// A file the codec library writes, with pixel (x, y) = code(x, y) where the format keeps it.
QByteArray libraryFile(FREE_IMAGE_FORMAT format, int w, int h, const char *name)
{
    FiBitmap dib = codedBitmap(w, h);
    FiBitmap saved(format == FIF_GIF ? FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT) : FreeImage_Clone(dib.get()));
    const QString path = writeFile(QLatin1String(name), QByteArray());
    EXPECT_TRUE(FreeImage_Save(format, saved.get(), QFile::encodeName(path).constData(), 0)) << name;
    return testfiles::readFile(path);
}

QByteArray tga24(int w, int h)
{
    QByteArray b(18, '\0');
    b[2] = 2;
    b[12] = char(w);
    b[14] = char(h);
    b[16] = 24;
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Bgr c = code(x, y);
            b.append(char(c[0])).append(char(c[1])).append(char(c[2]));
        }
    return b;
}

} // namespace

TEST(LoadingByContent, MisnamedFilesReachTheirOwnDecoder)
{
    // A PNG named like a TGA: LadePicture reads the PNG; LadeBilddatei gives the name's reader
    // the file, which refuses it.
    const QString png = writeFile(QStringLiteral("picture.tga"), libraryFile(FIF_PNG, 9, 6, "source.png"));
    const QImage pic = LadePicture(png);
    ASSERT_EQ(pic.size(), QSize(9, 6));
    EXPECT_EQ(bgrOf(pic, 8, 5), code(8, 5));
    EXPECT_TRUE(letzterLadefehler().isEmpty());
    QImage box;
    EXPECT_FALSE(LadeBilddatei(box, png, 0, 0, 0));
    EXPECT_TRUE(refusaltext::isWorded(letzterLadefehler())) << letzterLadefehler().toStdString();
    EXPECT_TRUE(refusaltext::detailOf(letzterLadefehler()).startsWith(QStringLiteral("[LoadTGA] ")));

    // A TIFF named like a PNG, a GIF named like a JPEG (Qt's GIF reader).
    const QString tif = writeFile(QStringLiteral("pages.png"), libraryFile(FIF_TIFF, 9, 6, "source.tif"));
    ASSERT_TRUE(LadeBilddatei(box, tif, 0, 0, 0)) << letzterLadefehler().toStdString();
    EXPECT_EQ(bgrOf(box, 3, 4), code(3, 4));
    const QString gif = writeFile(QStringLiteral("animation.jpg"), libraryFile(FIF_GIF, 9, 6, "source.gif"));
    ASSERT_TRUE(LadeBilddatei(box, gif, 0, 0, 0)) << letzterLadefehler().toStdString();
    EXPECT_EQ(box.size(), QSize(9, 6));
    EXPECT_EQ(LadePicture(gif).size(), QSize(9, 6));

    // A TGA named like a PNG, fitted to a requested size as the codec library's pictures are.
    const QString tga = writeFile(QStringLiteral("screen.png"), tga24(7, 5));
    ASSERT_TRUE(LadeBilddatei(box, tga, 14, 10, 0)) << letzterLadefehler().toStdString();
    ASSERT_EQ(box.size(), QSize(14, 10));
    EXPECT_EQ(bgrOf(box, 13, 9), code(6, 4));
    EXPECT_EQ(bgrOf(box, 2, 0), code(1, 0));
}

// A PNG under a name of many pages (".tif", "tiff", ".mng") is one picture: shown by every loader
// and the thumbnails as the turn, which rewrites it as a PNG, reads it.
TEST(LoadingByContent, APngUnderAMultipageNameIsShownAsItIsTurned)
{
    const QByteArray png = libraryFile(FIF_PNG, 9, 6, "single.png");
    for (const char *name : {"png_als.tif", "png_als.tiff", "png_als.mng"}) {
        SCOPED_TRACE(name);
        const QString path = writeFile(QLatin1String(name), png);
        QImage box;
        ASSERT_TRUE(LadeBilddatei(box, path, 0, 0, 0)) << letzterLadefehler().toStdString();
        EXPECT_EQ(box.size(), QSize(9, 6));
        EXPECT_EQ(bgrOf(box, 8, 5), code(8, 5));
        const QImage pic = LadePicture(path);
        ASSERT_EQ(pic.size(), QSize(9, 6));
        EXPECT_EQ(bgrOf(pic, 2, 3), code(2, 3));
        cDIBSection thumbnail;
        ASSERT_TRUE(ladeBildVerkleinert(path, thumbnail, [](QSize s) { return s; }));
        EXPECT_EQ(px(thumbnail, 4, 1), code(4, 1));

        QByteArray turned;
        ASSERT_EQ(pictureturn::turnPictureFile(png, path, true, turned), pictureturn::Result::Turned);
        const QString turnedPath = writeFile(QStringLiteral("turned_") + QLatin1String(name), turned);
        const QImage after = LadePicture(turnedPath);
        ASSERT_EQ(after.size(), QSize(6, 9));
        // Clockwise: the bottom-left pixel goes to the top-left.
        EXPECT_EQ(bgrOf(after, 0, 0), code(0, 5));
    }
}

TEST(LoadingByContent, FormatsNoDecoderIsGivenGiveNoPicture)
{
    // The codec library knows this format by its content, but it is not one the program hands
    // it: no picture under any name.
    const QByteArray xpm("/* XPM */\nstatic char *p[] = {\n\"2 2 2 1\",\n\"a c #FF0000\",\n\"b c #0000FF\",\n"
                         "\"ab\",\n\"ba\"};\n");
    for (const char *name : {"icon.xpm", "icon.png", "icon.xyz"}) {
        const QString path = writeFile(QLatin1String(name), xpm);
        EXPECT_TRUE(LadePicture(path).isNull()) << name;
        EXPECT_EQ(letzterLadefehler(), refusal::notAPicture(QStringLiteral("No picture format this program reads"))) << name;
        // The file is there: refused, not missing.
        EXPECT_FALSE(letzteBilddateiFehlte()) << name;
    }
    QImage box;
    EXPECT_FALSE(LadeBilddatei(box, writeFile(QStringLiteral("icon.ppm"), xpm), 0, 0, 0));
    EXPECT_FALSE(letzterLadefehler().isEmpty());

    EXPECT_TRUE(LadePicture(testenv::root() + QStringLiteral("content/none.png")).isNull());
    EXPECT_TRUE(letzterLadefehler().startsWith(refusal::missing(QString()))) << letzterLadefehler().toStdString();
    EXPECT_TRUE(refusaltext::detailOf(letzterLadefehler()).startsWith(QStringLiteral("File not found: ")));
    EXPECT_TRUE(letzteBilddateiFehlte());
    cDIBSection dib;
    EXPECT_FALSE(ladeBildFuerHintergrund(dib, testenv::root() + QStringLiteral("content/none.png")));
    EXPECT_TRUE(letzteBilddateiFehlte());
    // A load that gives a picture forgets it.
    EXPECT_FALSE(LadePicture(writeFile(QStringLiteral("da.png"), libraryFile(FIF_PNG, 3, 2, "da_source.png"))).isNull());
    EXPECT_FALSE(letzteBilddateiFehlte());
}

TEST(LoadingByContent, PathsThatAreNoFilesGiveNoPicture)
{
    // A named pipe would block the first read until something writes to it; a folder has no
    // bytes at all. Refused also where an installed path repair lets any existing path pass.
    setzeBildpfadReparatur([](QString &pfad) { return QFileInfo::exists(pfad); });
    const QString pipe = writeFile(QStringLiteral("pipe.tga"), QByteArray());
    QFile::remove(pipe);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = writeFile(QStringLiteral("folder.png"), QByteArray());
    QFile::remove(folder);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : {pipe, folder}) {
        EXPECT_TRUE(LadePicture(path).isNull()) << path.toStdString();
        EXPECT_TRUE(letzterLadefehler().startsWith(refusal::notAFile(QString()))) << path.toStdString();
        EXPECT_TRUE(refusaltext::detailOf(letzterLadefehler()).startsWith(QStringLiteral("Not a regular file: ")))
            << path.toStdString();
        // Something is there, though no picture file.
        EXPECT_FALSE(letzteBilddateiFehlte()) << path.toStdString();
        QImage box;
        EXPECT_FALSE(LadeBilddatei(box, path, 0, 0, 0)) << path.toStdString();
    }
    setzeBildpfadReparatur(nullptr);
}
