// Quarter turns of JPEG files: lossless where the edges lie on whole blocks, re-encoded with the
// markers kept where they do not.

#include "common/jpeg_markers.h"
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_turn.h"

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

using namespace dibtest;
using jpegturn::Result;

namespace {

// A photograph-like JPEG of w x h (4:2:0, so blocks of 16 x 16) with camera markers.
QByteArray cameraJpeg(int w, int h, int orientation = 1, bool bigEndian = false, int quality = 85)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // Smooth shading with some detail, as photographs have.
    const cDIBSection bild = pictureOf(w, h, [](int x, int y) {
        return Bgr{uchar(40 + 2 * x + (x * y) % 7), uchar(30 + 3 * y), uchar(200 - x - y + (x % 5))};
    });
    EXPECT_TRUE(encodeJpegTo(bild, quality, b));
    return jpegmarkers::withCameraMarkers(b.data(), orientation, bigEndian);
}

cDIBSection decoded(const QByteArray &jpeg)
{
    cDIBSection d;
    EXPECT_TRUE(decodeJpegBytes(jpeg, d));
    return d;
}

cDIBSection exactTurn(const cDIBSection &src, bool clockwise)
{
    cDIBSection out;
    out.Create(src.Height(), src.Width());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x) {
            const int nx = clockwise ? src.Height() - 1 - y : y;
            const int ny = clockwise ? x : src.Width() - 1 - x;
            setPx(out, nx, ny, px(src, x, y));
        }
    return out;
}

double psnr(const cDIBSection &a, const cDIBSection &b)
{
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = double(px(a, x, y)[c]) - px(b, x, y)[c];
                sum += d * d;
            }
    const double mse = sum / (double(a.Width()) * a.Height() * 3);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The file turned by jpegtran with every marker copied; empty when jpegtran is not installed.
QByteArray byJpegtran(const QByteArray &jpeg, const char *angle)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("jpegtran"));
    if (tool.isEmpty())
        return {};
    const QString in = testfiles::writeFile(testfiles::folder(QStringLiteral("jpegturn")) + QStringLiteral("in.jpg"), jpeg);
    QProcess p;
    p.start(tool, {QStringLiteral("-copy"), QStringLiteral("all"), QStringLiteral("-perfect"), QStringLiteral("-rotate"),
                   QString::fromLatin1(angle), in});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return p.readAllStandardOutput();
}

TEST(JpegTurn, FourTurnsGiveBackEveryPixelAndMarker)
{
    for (const bool clockwise : {true, false}) {
        const QByteArray original = cameraJpeg(64, 48);
        QByteArray turned = original;
        for (int i = 0; i < 4; ++i) {
            QByteArray next;
            ASSERT_EQ(jpegturn::turnJpeg(turned, clockwise, next), Result::Lossless) << i;
            EXPECT_EQ(jpegmarkers::markers(next), jpegmarkers::markers(original)) << i;
            turned = next;
        }
        EXPECT_SAME_PICTURE(decoded(turned), decoded(original));
        // Turned once, the picture is the turn of the original (the decoder's rounding may
        // differ by a step where rows and columns swap; jpegtran's own turn is compared below).
        QByteArray once;
        ASSERT_EQ(jpegturn::turnJpeg(original, clockwise, once), Result::Lossless);
        EXPECT_GT(psnr(decoded(once), exactTurn(decoded(original), clockwise)), 45.0);
    }
}

TEST(JpegTurn, EqualsJpegtranOnWholeBlocks)
{
    const QByteArray original = cameraJpeg(96, 64);
    for (const auto &[clockwise, angle] : {std::pair{true, "90"}, std::pair{false, "270"}}) {
        const QByteArray reference = byJpegtran(original, angle);
        if (reference.isEmpty())
            GTEST_SKIP() << "jpegtran (libjpeg-turbo-progs) is not installed";
        QByteArray ours;
        ASSERT_EQ(jpegturn::turnJpeg(original, clockwise, ours), Result::Lossless);
        EXPECT_EQ(ours, reference) << angle;
        EXPECT_SAME_PICTURE(decoded(ours), decoded(reference));
    }
}

TEST(JpegTurn, OrientationBecomesOneInEitherByteOrder)
{
    for (const bool big : {false, true}) {
        for (const auto &[w, h] : {std::pair{64, 48}, std::pair{61, 45}}) {
            const QByteArray original = cameraJpeg(w, h, 6, big);
            ASSERT_EQ(jpegturn::exifOrientation(original), 6);
            QByteArray turned;
            ASSERT_NE(jpegturn::turnJpeg(original, true, turned), Result::Unreadable);
            EXPECT_EQ(jpegturn::exifOrientation(turned), 1) << big << w;
            // Nothing else of the block changes.
            EXPECT_EQ(jpegmarkers::markers(turned)[1], jpegmarkers::segment(0xE1, jpegmarkers::exifPayload(1, big)));
        }
    }
}

TEST(JpegTurn, EdgesOfPartBlocksAreEncodedAgainWithTheMarkers)
{
    // 61 x 45: neither side is a whole number of 16-pixel blocks.
    const QByteArray original = cameraJpeg(61, 45, 1, false, 98);
    for (const bool clockwise : {true, false}) {
        QByteArray turned;
        ASSERT_EQ(jpegturn::turnJpeg(original, clockwise, turned), Result::Reencoded);
        EXPECT_EQ(jpegmarkers::markers(turned), jpegmarkers::markers(original));
        const cDIBSection d = decoded(turned);
        ASSERT_EQ(d.Width(), 45);
        ASSERT_EQ(d.Height(), 61);
        EXPECT_GT(psnr(d, exactTurn(decoded(original), clockwise)), 30.0);
        // Quality 95: the luminance table starts with 2.
        const qsizetype dqt = turned.indexOf(QByteArray("\xFF\xDB", 2));
        ASSERT_GT(dqt, 0);
        EXPECT_EQ(uchar(turned[dqt + 5]), 2);
    }
}

TEST(JpegTurn, DamagedFilesAreRefusedOrLeftAlone)
{
    const QByteArray original = cameraJpeg(64, 48);
    QByteArray out;
    EXPECT_EQ(jpegturn::turnJpeg(original.left(original.size() / 2), true, out), Result::Unreadable);
    EXPECT_EQ(jpegturn::turnJpeg(QByteArray("no picture"), true, out), Result::Unreadable);
    EXPECT_EQ(jpegturn::turnJpeg(QByteArray(), true, out), Result::Unreadable);
    // An EXIF directory that claims more entries than its block holds is not touched.
    QByteArray broken = cameraJpeg(64, 48, 6);
    const qsizetype count = broken.indexOf(QByteArray("II*\0", 4)) + 8;
    broken[count] = char(0x40);
    const QByteArray before = broken;
    EXPECT_FALSE(jpegturn::resetExifOrientation(broken));
    EXPECT_EQ(broken, before);
    EXPECT_EQ(jpegturn::exifOrientation(broken), 0);
    // A segment length that runs past the end.
    QByteArray cut = original.left(40);
    EXPECT_EQ(jpegturn::exifOrientation(cut), 0);
    EXPECT_FALSE(jpegturn::resetExifOrientation(cut));
}

} // namespace
