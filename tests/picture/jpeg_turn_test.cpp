// Quarter turns of JPEG files: lossless where the edges lie on whole blocks, re-encoded with the
// markers kept where they do not.

#include "common/jpeg_markers.h"
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_turn.h"

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <jpeglib.h>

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

// A picture of w x h with fine detail in every channel, coded with the given sampling factors
// (per component, horizontal and vertical), or as a grey picture when only one is given.
QByteArray sampledJpeg(int w, int h, const QList<QPair<int, int>> &sampling, int quality)
{
    JpegSamples s;
    s.width = w;
    s.height = h;
    s.components = int(sampling.size()) == 1 ? 1 : 3;
    s.sampleSpace = s.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    s.fileSpace = s.components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
    for (int c = 0; c < s.components; ++c) {
        s.hSampling[c] = sampling[c].first;
        s.vSampling[c] = sampling[c].second;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < s.components; ++c)
                s.samples.push_back(uchar(c == 0 ? 40 + 3 * x + (x * y) % 23 : c == 1 ? 200 - 2 * y + (x % 3) * 20 : (x + y) % 2 * 90 + x));
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(encodeJpegSamples(s, quality, b));
    return jpegmarkers::withCameraMarkers(b.data(), 1);
}

// What a motion photo carries after its picture: a second small JPEG and a video's bytes, among
// them everything that looks like a marker.
QByteArray trailingData()
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(encodeJpegTo(pictureOf(16, 16, [](int x, int y) { return Bgr{uchar(x * 9), uchar(y * 9), 50}; }), 70, b));
    QByteArray r = b.data();
    r += QByteArray("\0\0\0\x18" "ftypmp42", 12);
    QRandomGenerator zufall(7);
    for (int i = 0; i < 300 * 1024; ++i)
        r += char(i % 997 == 0 ? 0xFF : i % 997 == 1 ? 0xD9 : zufall.bounded(256));
    return r;
}

TEST(JpegTurn, BytesAfterTheEndStayThroughFourTurns)
{
    QBuffer progressive;
    progressive.open(QIODevice::WriteOnly);
    {
        QImage bild(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                bild.setPixel(x, y, qRgb(4 * x, 5 * y, (x * y) % 256));
        QImageWriter w(&progressive, "jpeg");
        w.setProgressiveScanWrite(true);
        ASSERT_TRUE(w.write(bild));
    }
    const QByteArray rest = trailingData();
    const struct {
        const char *name;
        QByteArray jpeg;
        Result expected;
    } cases[] = {
        {"whole blocks", cameraJpeg(64, 48), Result::Lossless},
        {"part blocks", cameraJpeg(61, 45), Result::Reencoded},
        {"progressive", progressive.data(), Result::Lossless},
    };
    for (const auto &c : cases) {
        for (const bool clockwise : {true, false}) {
            const cDIBSection original = decoded(c.jpeg);
            QByteArray turned = c.jpeg + rest;
            for (int i = 0; i < 4; ++i) {
                QByteArray next;
                ASSERT_EQ(jpegturn::turnJpeg(turned, clockwise, next), c.expected) << c.name << i;
                ASSERT_GT(next.size(), rest.size());
                EXPECT_EQ(next.right(rest.size()), rest) << c.name << i;
                // The picture itself ends right before them.
                const QByteArray picture = next.chopped(rest.size());
                EXPECT_TRUE(picture.endsWith(QByteArray("\xFF\xD9", 2))) << c.name << i;
                const cDIBSection d = decoded(picture);
                EXPECT_EQ(d.Width(), i % 2 == 0 ? original.Height() : original.Width()) << c.name << i;
                turned = next;
            }
            if (c.expected == Result::Lossless) {
                EXPECT_SAME_PICTURE(decoded(turned.chopped(rest.size())), original);
            }
        }
    }
}

TEST(JpegTurn, EncodedAgainWithTheSamplingTurnedAlong)
{
    // 61 x 45 takes no block-wise turn; the sampling is kept with its axes swapped.
    const struct {
        const char *name;
        QList<QPair<int, int>> sampling, turned;
    } cases[] = {
        {"4:4:4", {{1, 1}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}, {1, 1}}},
        {"4:2:2", {{2, 1}, {1, 1}, {1, 1}}, {{1, 2}, {1, 1}, {1, 1}}},
        {"4:2:0", {{2, 2}, {1, 1}, {1, 1}}, {{2, 2}, {1, 1}, {1, 1}}},
        {"grey", {{1, 1}}, {{1, 1}}},
    };
    for (const auto &c : cases) {
        const QByteArray original = sampledJpeg(61, 45, c.sampling, 95);
        ASSERT_EQ(jpegmarkers::samplingFactors(original), c.sampling) << c.name;
        QByteArray turned;
        ASSERT_EQ(jpegturn::turnJpeg(original, true, turned), Result::Reencoded) << c.name;
        EXPECT_EQ(jpegmarkers::samplingFactors(turned), c.turned) << c.name;
        EXPECT_EQ(jpegmarkers::markers(turned), jpegmarkers::markers(original)) << c.name;
        const cDIBSection d = decoded(turned);
        ASSERT_EQ(d.Width(), 45);
        ASSERT_EQ(d.Height(), 61);
        // Full colour stays full colour: far closer to the turn of what the original shows than
        // the same picture coded at the same quality with halved colour.
        if (c.sampling.size() == 3 && c.sampling[0] == qMakePair(1, 1)) {
            const cDIBSection exact = exactTurn(decoded(original), true);
            QBuffer halved;
            halved.open(QIODevice::WriteOnly);
            ASSERT_TRUE(encodeJpegTo(exact, 95, halved));
            ASSERT_EQ(jpegmarkers::samplingFactors(halved.data()), (QList<QPair<int, int>>{{2, 2}, {1, 1}, {1, 1}}));
            EXPECT_GT(psnr(d, exact), psnr(decoded(halved.data()), exact) + 3.0);
        }
    }
}

TEST(JpegTurn, FilesTheCodecWarnsAboutAreTurnedBlockByBlock)
{
    const QByteArray clean = cameraJpeg(64, 48);
    const QList<QByteArray> cleanMarkers = jpegmarkers::markers(clean);
    QByteArray cleanTurned;
    ASSERT_EQ(jpegturn::turnJpeg(clean, true, cleanTurned), Result::Lossless);
    const qsizetype icc = clean.indexOf(QByteArray("\xFF\xE2", 2));
    const qsizetype eoi = clean.size() - 2;
    ASSERT_GT(icc, 0);
    // Stray bytes between two segments, and before the end marker.
    const QByteArray strayInHeader = clean.left(icc) + QByteArray("stray bytes") + clean.mid(icc);
    const QByteArray strayAtEnd = clean.left(eoi) + QByteArray("\x01\x02\x03", 3) + clean.mid(eoi);
    for (const QByteArray &warned : {strayInHeader, strayAtEnd}) {
        QByteArray turned;
        ASSERT_EQ(jpegturn::turnJpeg(warned, true, turned), Result::Lossless);
        EXPECT_EQ(turned, cleanTurned);
    }
    // A segment whose length falls short: what it states is kept, its tail passed over as the
    // decoder passes it over.
    QByteArray shortSegment = clean;
    const int len = (uchar(clean[icc + 2]) << 8) | uchar(clean[icc + 3]);
    shortSegment[icc + 2] = char((len - 20) >> 8);
    shortSegment[icc + 3] = char((len - 20) & 0xFF);
    QByteArray turned;
    ASSERT_EQ(jpegturn::turnJpeg(shortSegment, true, turned), Result::Lossless);
    QList<QByteArray> expected = cleanMarkers;
    expected[2] = expected[2].chopped(20);
    expected[2][2] = shortSegment[icc + 2];
    expected[2][3] = shortSegment[icc + 3];
    EXPECT_EQ(jpegmarkers::markers(turned), expected);
    // Where the blocks do not allow it, encoded again, the markers all the same.
    const QByteArray part = cameraJpeg(61, 45);
    const qsizetype partIcc = part.indexOf(QByteArray("\xFF\xE2", 2));
    QByteArray partTurned;
    ASSERT_EQ(jpegturn::turnJpeg(part.left(partIcc) + QByteArray("stray") + part.mid(partIcc), true, partTurned),
              Result::Reencoded);
    EXPECT_EQ(jpegmarkers::markers(partTurned), jpegmarkers::markers(part));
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
