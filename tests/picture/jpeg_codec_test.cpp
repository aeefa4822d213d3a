/*
 * Saves pictures as JPEG files, reads them back whole or reduced, and compares pixels, sizes, file
 * attributes and refusal reasons. Coding loses detail, so pixel checks use gentle gradients and a
 * tolerance, while the sharp pattern serves where file size or an untouched buffer matters. Two
 * promises run through the tests: a failed load leaves the target picture as it was, and a refused
 * save leaves the file on disk as it was. The tests write to one folder, so each needs file names
 * of its own.
 */
#include "common/picture_fixtures.h"

#include "common/jpeg_in_memory.h"
#include "common/test_files.h"
#include "picture/jpeg_codec.h"
#include "picture/refusal_reasons.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

using namespace dibtest;

namespace {

QString tempDir()
{
    // File names are appended to this directly, so it must end in a separator.
    return testfiles::folder(QStringLiteral("jpeg"));
}

// A grey JPEG written directly with the codec: one channel, value 10 + 2x + 3y.
void writeGreyJpeg(const QString &path, int w, int h)
{
    // The largest value, at the last pixel of the 50 x 20 picture used below, is 10 + 98 + 57 =
    // 165, so no sample overflows its byte.
    testfiles::writeFile(path, jpegmemory::coded(w, h, 1, JCS_GRAYSCALE, 100, {}, [w](int y, JSAMPLE *row) {
                             for (int x = 0; x < w; ++x)
                                 row[x] = JSAMPLE(10 + 2 * x + 3 * y);
                         }));
}

// A smooth colour picture that JPEG keeps within a few levels.
cDIBSection smooth(int w, int h)
{
    // The casts wrap in large pictures: the first channel jumps from 254 to 0 at x = 128. Up to
    // 101 x 37 no channel wraps, which the tight limit of the round trip needs.
    return pictureOf(w, h, [](int x, int y) { return Bgr{uchar(2 * x), uchar(255 - 3 * y), uchar(60 + x + y)}; });
}

// Walks the size of a, so b must be at least as large; callers check the sizes first.
int maxDiff(const cDIBSection &a, const cDIBSection &b)
{
    int m = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                m = std::max(m, std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c])));
    return m;
}

} // namespace

TEST(JpegCodec, FileEndingDecidesWhetherToTry)
{
    const QString dir = tempDir();
    const cDIBSection pic = smooth(16, 8);
    ASSERT_TRUE(SaveJpeg(pic, dir + "source.jpg", 90));
    // The same valid JPEG goes under every name, so a refusal can come from the name alone.
    const QByteArray bytes = testfiles::readFile(dir + "source.jpg");
    struct Case {
        const char *name;
        bool accepted;
    };
    // The last letters decide, not a suffix after a dot: bildjpg passes without one, and i.jpg.bak
    // fails because jpg is not at its end.
    const Case cases[] = {{"a.jpg", true},   {"b.JPG", true},   {"c.Jpg", true},  {"d.jpeg", true},
                          {"e.JPEG", true},  {"bildjpg", true}, {"f.jpe", false}, {"g.jfif", false},
                          {"h.png", false},  {"i.jpg.bak", false}};
    for (const Case &c : cases) {
        const QString path = dir + QString::fromLatin1(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        cDIBSection d;
        EXPECT_EQ(LoadJpeg(d, path), c.accepted) << c.name;
        EXPECT_EQ(d.isCreated(), c.accepted) << c.name;
    }
}

TEST(JpegCodec, GreyJpegGivesEqualChannels)
{
    const QString path = tempDir() + "grey.jpg";
    writeGreyJpeg(path, 50, 20);
    cDIBSection d;
    ASSERT_TRUE(LoadJpeg(d, path));
    ASSERT_EQ(d.Width(), 50);
    ASSERT_EQ(d.Height(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
            const uchar *p = d.pixel(x, y);
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
            // The file is coded at quality 100, yet rounding in the codec can still move a level a
            // little, hence the margin of 3.
            ASSERT_NEAR(int(p[0]), 10 + 2 * x + 3 * y, 3) << x << "," << y;
        }
}

TEST(JpegCodec, OddWidthRoundTripsWithoutShear)
{
    const QString path = tempDir() + "w101.jpg";
    // A row of 101 pixels takes 303 bytes and is padded to 304, so its one fill byte has index
    // 303. Code that stepped by 303 would slip one byte further with each row and shear the
    // picture.
    cDIBSection src = smooth(101, 37);
    // Fill bytes marked: neither saving nor loading may take them for pixels.
    for (int r = 0; r < src.Height(); ++r)
        src.scanLine(r)[3 * 101] = 0xAB;
    ASSERT_TRUE(SaveJpeg(src, path, 100));
    cDIBSection back;
    ASSERT_TRUE(LoadJpeg(back, path));
    ASSERT_EQ(back.Width(), 101);
    ASSERT_EQ(back.Height(), 37);
    EXPECT_LE(maxDiff(src, back), 6);
    // The loaded rows must end in a zero fill byte, neither the 0xAB of the source nor leftover
    // memory.
    EXPECT_TRUE(padIs(back, 0));
}

TEST(JpegCodec, FailedLoadLeavesBufferAsItWas)
{
    const QString dir = tempDir();
    ASSERT_TRUE(SaveJpeg(smooth(200, 150), dir + "whole.jpg", 90));
    const QByteArray bytes = testfiles::readFile(dir + "whole.jpg");
    // Uses EXPECT because ASSERT returns without a value, which a lambda returning a path cannot
    // do. The file closes as f goes out of scope, before any load reads it.
    auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(dir + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return dir + name;
    };
    // The cuts fail at different stages. The file short of just its last 10 bytes matters most:
    // nearly all of it can be decoded before the failure, so decoding straight into the target
    // would show.
    const QString cases[] = {
        dir + "missing.jpg",
        write("half.jpg", bytes.left(bytes.size() / 2)),
        write("header.jpg", bytes.left(200)),
        write("nearlyall.jpg", bytes.left(bytes.size() - 10)),
        write("empty.jpg", QByteArray()),
        write("text.jpg", QByteArray("this is not a picture at all")),
        write("garbage.jpg", QByteArray(1000, '\xff')),
    };
    for (const QString &path : cases) {
        cDIBSection d = pattern(7, 3);
        const uchar *before = d.DIBSectionBitsPtr();
        EXPECT_FALSE(LoadJpeg(d, path)) << path.toStdString();
        // The same address shows that the buffer was not even replaced by an equal copy; the last
        // pixel, (6, 2), then stands for its content.
        EXPECT_EQ(d.DIBSectionBitsPtr(), before);
        EXPECT_EQ(d.Width(), 7);
        EXPECT_EQ(px(d, 6, 2), code(6, 2));
    }
}

TEST(JpegCodec, OverwriteKeepsTimesAndMode)
{
    const QString path = tempDir() + "keep.jpg";
    ASSERT_TRUE(SaveJpeg(smooth(20, 20), path, 50));
    const QByteArray oldBytes = testfiles::readFile(path);
    const QDateTime oldTime(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(oldTime, QFileDevice::FileModificationTime));
        // A day apart from the modification time, so that swapping the two would be noticed.
        ASSERT_TRUE(f.setFileTime(oldTime.addDays(1), QFileDevice::FileAccessTime));
    }
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));

    ASSERT_TRUE(SaveJpeg(smooth(40, 30), path, 90));
    const QFileInfo info(path); // before any read moves the access time
    EXPECT_EQ(info.lastRead().toSecsSinceEpoch(), oldTime.addDays(1).toSecsSinceEpoch());
    EXPECT_EQ(info.lastModified().toSecsSinceEpoch(), oldTime.toSecsSinceEpoch());
    // Owner, group and others (the "user" flags describe whoever asks).
    const int ownerGroupOther = 0x7077;
    // The mode set above is 0x6040 in Qt's flags, one hex digit each for owner, user, group and
    // others; the mask drops the user digit.
    EXPECT_EQ(int(info.permissions()) & ownerGroupOther, int(mode) & ownerGroupOther);
    // Without this, a save that did nothing would pass the checks of times and mode.
    EXPECT_NE(testfiles::readFile(path), oldBytes);
    cDIBSection back;
    ASSERT_TRUE(LoadJpeg(back, path));
    EXPECT_EQ(back.Width(), 40);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(tempDir()).entryList({"keep*"}, QDir::Files | QDir::Hidden).size(), 1);

    // A new name gets the time of writing.
    const QString fresh = tempDir() + "fresh.jpg";
    ASSERT_TRUE(SaveJpeg(smooth(8, 8), fresh, 90));
    EXPECT_LE(std::abs(QFileInfo(fresh).lastModified().secsTo(QDateTime::currentDateTime())), 60);
}

TEST(JpegCodec, RefusedSaveDoesNotTouchTheTarget)
{
    const QString path = tempDir() + "target.jpg";
    ASSERT_TRUE(SaveJpeg(smooth(20, 20), path, 90));
    const QByteArray before = testfiles::readFile(path);
    // Two ways to have no pixels: a picture never created, and one emptied by ClearUp. Both must
    // be refused before the target is opened for writing.
    cDIBSection empty;
    EXPECT_FALSE(SaveJpeg(empty, path, 90));
    cDIBSection cleared = smooth(10, 10);
    cleared.ClearUp();
    EXPECT_FALSE(SaveJpeg(cleared, path, 90));
    EXPECT_EQ(testfiles::readFile(path), before);
    EXPECT_FALSE(SaveJpeg(smooth(4, 4), tempDir() + "no/such/folder/x.jpg", 90));
}

TEST(JpegCodec, QualityReachesTheEncoder)
{
    cDIBSection d = pattern(160, 120); // sharp detail compresses very differently
    const QString hi = tempDir() + "q90.jpg";
    const QString lo = tempDir() + "q20.jpg";
    ASSERT_TRUE(SaveJpeg(d, hi, 90));
    ASSERT_TRUE(SaveJpeg(d, lo, 20));
    // Both files hold the same picture, so only the quality argument can account for the gap in
    // size.
    EXPECT_GT(QFileInfo(hi).size(), 2 * QFileInfo(lo).size());
}

// The reduced decode takes the smallest eighth-step scale whose (rounded-up) sides still cover
// what the chooser asks; the header's size comes back whatever the scale.
TEST(JpegCodec, ScaledDecodePicksSmallestCoveringScale)
{
    const QString path = tempDir() + QStringLiteral("scaled.jpg");
    // Neither side divides by 8, so rounding shows: 1001 / 8 = 125.125 gives 126, and 601 / 8 =
    // 75.125 gives 76.
    ASSERT_TRUE(SaveJpeg(smooth(1001, 601), path, 90));
    struct Fall {
        QSize least;
        QSize decoded;
    };
    // The steps expected are 1/8, 1/4, 1/2 and full. For 251 x 152, 3/8 would already cover it
    // with 376 x 226, yet 1/2 is what must come back.
    const Fall faelle[] = {
        {QSize(126, 76), QSize(126, 76)},    // 1/8, sides rounded up
        {QSize(127, 76), QSize(251, 151)},   // one pixel more: 1/4
        {QSize(10, 151), QSize(251, 151)},   // height decides
        {QSize(251, 152), QSize(501, 301)},  // 1/2
        {QSize(502, 10), QSize(1001, 601)},  // full
        {QSize(2000, 2000), QSize(1001, 601)}, // more than the picture: full
        {QSize(), QSize(1001, 601)},          // nothing asked: full
    };
    for (const Fall &f : faelle) {
        cDIBSection d;
        QSize quelle, gefragt;
        // The chooser is handed the full size from the header and answers with the least size it
        // needs; gefragt records what it was handed.
        ASSERT_TRUE(decodeJpegFileScaled(path, d, [&](QSize s) { gefragt = s; return f.least; }, &quelle))
            << f.least.width() << "x" << f.least.height();
        EXPECT_EQ(gefragt, QSize(1001, 601));
        EXPECT_EQ(quelle, QSize(1001, 601));
        EXPECT_EQ(QSize(d.Width(), d.Height()), f.decoded) << f.least.width() << "x" << f.least.height();
    }
    // A reduced picture shows the same picture: a pixel at 1/8 matches the middle of its 8 x 8
    // block in the full decode.
    cDIBSection voll, klein;
    ASSERT_TRUE(decodeJpegFile(path, voll));
    ASSERT_TRUE(decodeJpegFileScaled(path, klein, [](QSize) { return QSize(126, 76); }));
    // These points lie in blocks where no channel of smooth() wraps: at x = 480 to 487 the first
    // one runs from 192 to 206. A block with a jump from 255 to 0 would average to something far
    // from its middle pixel.
    for (auto [x, y] : {std::array<int, 2>{2, 2}, std::array<int, 2>{60, 40}, std::array<int, 2>{122, 72}})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int(klein.pixel(x, y)[c]), int(voll.pixel(8 * x + 4, 8 * y + 4)[c]), 6) << x << "," << y;
}

TEST(JpegCodec, ScaledDecodeRefusesLikeTheFullDecode)
{
    const QString dir = tempDir();
    // A header that declares more pixels than the limit: refused, its size still reported.
    const QString gross = dir + QStringLiteral("huge.jpg");
    ASSERT_TRUE(SaveJpeg(smooth(16, 16), gross, 90));
    QByteArray b = testfiles::readFile(gross);
    // From the frame marker, two bytes of marker, two of length and one of precision lead to the
    // height at +5 and the width at +7. 10000 is stored as 39, 16 and 11000 as 42, 248.
    const qsizetype sof = b.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    b[sof + 5] = char(10000 >> 8); // height 10000
    b[sof + 6] = char(10000 & 255);
    b[sof + 7] = char(11000 >> 8); // width 11000
    b[sof + 8] = char(11000 & 255);
    testfiles::writeFile(gross, b);
    // Cut just before the frame header, so no size can be known and 0 x 0 is expected.
    const QString kurz = testfiles::writeFile(dir + QStringLiteral("short.jpg"), b.left(sof));
    const QString fehlt = dir + QStringLiteral("missing.jpg");
    for (const QString &p : {gross, kurz, fehlt}) {
        cDIBSection d = smooth(4, 4);
        // Both start with values that no case expects, so a result left unset fails the checks.
        QSize quelle(-1, -1);
        refusal::Refusal fehler{refusal::Kind::NotAPicture, {}};
        EXPECT_FALSE(decodeJpegFileScaled(p, d, [](QSize) { return QSize(1, 1); }, &quelle, &fehler)) << qPrintable(p);
        EXPECT_EQ(fehler.kind, p == gross ? refusal::Kind::TooLargeForItsBytes
                               : p == kurz ? refusal::Kind::CutShort
                                           : refusal::Kind::Missing)
            << qPrintable(fehler.text());
        EXPECT_EQ(d.Width(), 4); // unchanged
        EXPECT_EQ(quelle, p == gross ? QSize(11000, 10000) : QSize(0, 0)) << qPrintable(p);
    }
}
