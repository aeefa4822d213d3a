// The store of decoded pictures: a file is read once while it is unchanged, the least recently
// used pictures go first when the bound is reached, and a changed file is read again.

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/decoding_helper.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "tiff_written.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

using dibtest::savedPicture;
using dibtest::uniformImage;

namespace {

// Pixel memory of a w x h buffer.
qint64 bytesOf(int w, int h)
{
    return qint64(cDIBSection::bytesPerScanLine(w)) * h;
}

class PictureCacheTest : public ::testing::Test
{
protected:
    QString dir = testfiles::folder(QStringLiteral("cache"));

    QString picture(const QString &name, int w, int h, QRgb colour)
    {
        return savedPicture(dir + name, uniformImage(w, h, colour));
    }
};

TEST_F(PictureCacheTest, anUnchangedFileIsDecodedOnce)
{
    PictureCache cache;
    const QString a = picture(QStringLiteral("a.png"), 20, 10, qRgb(200, 10, 10));
    const auto first = cache.picture(a);
    ASSERT_TRUE(first);
    EXPECT_SAME_PICTURE(*first, uniformImage(20, 10, qRgb(200, 10, 10)));
    const auto second = cache.picture(a);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(cache.decodeCount(), 1);
    EXPECT_EQ(cache.usedBytes(), bytesOf(20, 10));
}

TEST_F(PictureCacheTest, aChangedFileIsReadAgain)
{
    PictureCache cache;
    const QString a = picture(QStringLiteral("a.png"), 20, 10, qRgb(200, 10, 10));
    const auto alt = cache.picture(a);
    // The same pixels written again, with another modification time.
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();
    const auto neu = cache.picture(a);
    ASSERT_TRUE(neu);
    EXPECT_NE(neu.get(), alt.get());
    EXPECT_EQ(cache.decodeCount(), 2);
    // The old version is gone from the store; its holder keeps it.
    EXPECT_EQ(cache.usedBytes(), bytesOf(20, 10));
    EXPECT_TRUE(alt->isCreated());

    // Another picture under the same name.
    picture(QStringLiteral("a.png"), 7, 3, qRgb(0, 0, 250));
    EXPECT_SAME_PICTURE(*cache.picture(a), uniformImage(7, 3, qRgb(0, 0, 250)));
    EXPECT_EQ(cache.decodeCount(), 3);
}

TEST_F(PictureCacheTest, aKeptPictureIsHandedOutWithoutReadingAnything)
{
    PictureCache cache;
    const QString a = picture(QStringLiteral("a.png"), 20, 10, qRgb(200, 10, 10));
    // Not kept yet: nothing, and nothing read.
    EXPECT_FALSE(cache.keptPicture(a));
    EXPECT_FALSE(cache.keptPicture(dir + QStringLiteral("fehlt.png")));
    EXPECT_FALSE(cache.keptPicture(QString()));
    EXPECT_EQ(cache.decodeCount(), 0);

    const auto gelesen = cache.picture(a);
    EXPECT_EQ(cache.keptPicture(a).get(), gelesen.get());
    EXPECT_EQ(cache.decodeCount(), 1);

    // The file changed since it was read: not the picture of the file any more.
    picture(QStringLiteral("a.png"), 7, 3, qRgb(0, 0, 250));
    EXPECT_FALSE(cache.keptPicture(a));
    EXPECT_EQ(cache.decodeCount(), 1);
}

TEST_F(PictureCacheTest, aKeptPictureAskedForCountsAsUsed)
{
    // Room for two pictures of 100 x 100: the one asked for through keptPicture stays.
    PictureCache cache(2 * bytesOf(100, 100) + 10);
    const QString a = picture(QStringLiteral("a.png"), 100, 100, qRgb(1, 1, 1));
    const QString b = picture(QStringLiteral("b.png"), 100, 100, qRgb(2, 2, 2));
    const QString c = picture(QStringLiteral("c.png"), 100, 100, qRgb(3, 3, 3));
    cache.picture(a);
    cache.picture(b);
    ASSERT_TRUE(cache.keptPicture(a));
    cache.picture(c);
    EXPECT_TRUE(cache.keptPicture(a));
    EXPECT_FALSE(cache.keptPicture(b));
}

TEST_F(PictureCacheTest, theLeastRecentlyUsedGoFirst)
{
    // Room for two pictures of 100 x 100.
    PictureCache cache(2 * bytesOf(100, 100) + 10);
    const QString a = picture(QStringLiteral("a.png"), 100, 100, qRgb(1, 1, 1));
    const QString b = picture(QStringLiteral("b.png"), 100, 100, qRgb(2, 2, 2));
    const QString c = picture(QStringLiteral("c.png"), 100, 100, qRgb(3, 3, 3));
    cache.picture(a);
    cache.picture(b);
    cache.picture(a); // a is now used more recently than b
    cache.picture(c); // b goes
    EXPECT_EQ(cache.decodeCount(), 3);
    EXPECT_EQ(cache.usedBytes(), 2 * bytesOf(100, 100));
    cache.picture(a);
    cache.picture(c);
    EXPECT_EQ(cache.decodeCount(), 3);
    cache.picture(b);
    EXPECT_EQ(cache.decodeCount(), 4);

    // A smaller bound drops the oldest at once.
    cache.setBound(bytesOf(100, 100));
    EXPECT_EQ(cache.usedBytes(), bytesOf(100, 100));
    cache.picture(b);
    EXPECT_EQ(cache.decodeCount(), 4);
}

TEST_F(PictureCacheTest, aPictureLargerThanTheBoundIsHandedOutButNotKept)
{
    PictureCache cache(bytesOf(10, 10));
    const QString gross = picture(QStringLiteral("gross.png"), 40, 40, qRgb(9, 9, 9));
    const QString klein = picture(QStringLiteral("klein.png"), 5, 5, qRgb(8, 8, 8));
    cache.picture(klein);
    const auto g = cache.picture(gross);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Width(), 40);
    EXPECT_EQ(cache.usedBytes(), bytesOf(5, 5));
    cache.picture(gross);
    cache.picture(klein);
    EXPECT_EQ(cache.decodeCount(), 3);
}

TEST_F(PictureCacheTest, missingAndUnreadableFilesGiveNothingAndAreNotKept)
{
    PictureCache cache;
    const QString kaputt = testfiles::writeFile(dir + QStringLiteral("kaputt.png"), QByteArray("no picture"));
    for (const QString &pfad : {dir + QStringLiteral("fehlt.png"), kaputt, dir, QString()})
        EXPECT_FALSE(cache.picture(pfad)) << qPrintable(pfad);
    EXPECT_EQ(cache.usedBytes(), 0);
    // A missing file is looked for again at each showing.
    cache.picture(dir + QStringLiteral("fehlt.png"));
    EXPECT_EQ(cache.decodeCount(), 5);
}

// A file refused for what its bytes are keeps its verdict while it is unchanged: shown again, it is
// refused in the same words without being read (a LogL picture its header declares too large, no
// picture at all); changed, it is read again. A refusal of the moment is no verdict: the file is
// read again at the next showing.
TEST_F(PictureCacheTest, aFilesVerdictIsKeptWhileTheFileIsUnchanged)
{
    const QByteArray logL20000 = tiffwritten::written([](TIFF *t) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, quint32(20000));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, quint32(20000));
        TIFFSetField(t, TIFFTAG_COMPRESSION, quint16(COMPRESSION_SGILOG));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, quint16(PHOTOMETRIC_LOGL));
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, quint32(20000));
        char junk[16] = "no coded data";
        return TIFFWriteRawStrip(t, 0, junk, sizeof junk) == tmsize_t(sizeof junk);
    });
    ASSERT_FALSE(logL20000.isEmpty());
    const struct {
        const char *name;
        QByteArray bytes;
        refusal::Kind kind;
    } cases[] = {
        {"logl.tif", logL20000, refusal::Kind::TooLarge},
        {"kein Bild.png", QByteArray("no picture"), refusal::Kind::NotAPicture},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PictureCache cache;
        const QString pfad = testfiles::writeFile(dir + QString::fromLatin1(c.name), c.bytes);
        EXPECT_FALSE(cache.picture(pfad));
        const std::optional<refusal::Refusal> first = letzteVerweigerung();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->kind, c.kind) << first->text().toStdString();
        EXPECT_EQ(cache.decodeCount(), 1);
        // Something else read between: the verdict is told as the load told it.
        EXPECT_TRUE(cache.picture(picture(QStringLiteral("zwischen.png"), 4, 3, qRgb(1, 2, 3))));
        EXPECT_FALSE(cache.picture(pfad));
        EXPECT_EQ(letzteVerweigerung(), first);
        EXPECT_FALSE(letzteBilddateiFehlte());
        EXPECT_EQ(cache.decodeCount(), 2);
        // Changed, it is read again.
        testfiles::writeFile(pfad, c.bytes + QByteArray("more"));
        EXPECT_FALSE(cache.picture(pfad));
        EXPECT_EQ(cache.decodeCount(), 3);
        cache.forget(pfad);
        EXPECT_FALSE(cache.picture(pfad));
        EXPECT_EQ(cache.decodeCount(), 4);
    }
    // A helper that ended on the file is no verdict on it.
    PictureCache cache;
    const QString pfad = picture(QStringLiteral("ein Moment.png"), 5, 4, qRgb(9, 8, 7));
    decodinghelper::setDecodeFaultSeam([](const QString &, refusal::Refusal &r) {
        r = {refusal::Kind::DecoderEnded, QStringLiteral("ended")};
        return true;
    });
    EXPECT_FALSE(cache.picture(pfad));
    decodinghelper::setDecodeFaultSeam({});
    EXPECT_TRUE(cache.picture(pfad));
    EXPECT_EQ(cache.decodeCount(), 2);
}

TEST_F(PictureCacheTest, prefetchReadsEachFileOnceAndServesItsPixels)
{
    PictureCache cache;
    QStringList pfade;
    for (int i = 0; i < 6; ++i)
        pfade << picture(QStringLiteral("p%1.png").arg(i), 30 + i, 20, qRgb(10 * i, 200, 30));
    const QString fehlt = dir + QStringLiteral("fehlt.png");
    const QString kaputt = testfiles::writeFile(dir + QStringLiteral("kaputt2.png"), QByteArray("no picture"));
    // The same file twice, a missing and an unreadable one among them.
    cache.prefetch(pfade + QStringList{pfade[0], fehlt, kaputt});
    // Six pictures and the unreadable file, each read once; the missing one is left alone.
    EXPECT_EQ(cache.decodeCount(), 7);
    for (int i = 0; i < 6; ++i) {
        const auto p = cache.picture(pfade[i]);
        ASSERT_TRUE(p);
        EXPECT_SAME_PICTURE(*p, uniformImage(30 + i, 20, qRgb(10 * i, 200, 30)));
    }
    EXPECT_EQ(cache.decodeCount(), 7);
    // Kept already: nothing is read again.
    cache.prefetch(pfade);
    EXPECT_EQ(cache.decodeCount(), 7);
}

TEST_F(PictureCacheTest, clearingEmptiesTheStore)
{
    PictureCache cache;
    const QString a = picture(QStringLiteral("a.png"), 4, 4, qRgb(7, 7, 7));
    cache.picture(a);
    cache.clear();
    EXPECT_EQ(cache.usedBytes(), 0);
    cache.picture(a);
    EXPECT_EQ(cache.decodeCount(), 2);
}

} // namespace
