// Covers: src/picture/mpf_index.cpp, src/picture/jpeg_segments.cpp, src/picture/exif_block.cpp
// Turns and mirrors of JPEG files: lossless where the edges lie on whole blocks, re-encoded with
// the markers kept where they do not; the picture index of further pictures kept true.

#include "common/jpeg_markers.h"
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/picture_index.h"
#include "common/test_env.h"
#include "common/test_files.h"
#include "picture/exif_block.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/jpeg_turn.h"
#include "picture/mpf_index.h"
#include "picture/picture_turn.h"

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QPoint>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>


using namespace dibtest;
using jpegturn::Result;
using jpegturn::Transform;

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

const Transform kEveryTransform[] = {Transform::None,           Transform::Rotate90,        Transform::Rotate180,
                                     Transform::Rotate270,      Transform::MirrorLeftRight, Transform::MirrorTopBottom,
                                     Transform::Transpose,      Transform::Transverse};

// Where a transform puts the pixel (x, y) of a w x h picture.
QPoint placeOf(Transform t, int w, int h, int x, int y)
{
    switch (t) {
    case Transform::None:
        return {x, y};
    case Transform::Rotate90:
        return {h - 1 - y, x};
    case Transform::Rotate180:
        return {w - 1 - x, h - 1 - y};
    case Transform::Rotate270:
        return {y, w - 1 - x};
    case Transform::MirrorLeftRight:
        return {w - 1 - x, y};
    case Transform::MirrorTopBottom:
        return {x, h - 1 - y};
    case Transform::Transpose:
        return {y, x};
    case Transform::Transverse:
        return {h - 1 - y, w - 1 - x};
    }
    return {};
}

// The picture transformed pixel by pixel.
cDIBSection transformed(const cDIBSection &src, Transform t)
{
    cDIBSection out;
    const int w = src.Width(), h = src.Height();
    out.Create(swapsAxes(t) ? h : w, swapsAxes(t) ? w : h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QPoint p = placeOf(t, w, h, x, y);
            setPx(out, p.x(), p.y(), px(src, x, y));
        }
    return out;
}

// jpegtran's words for a transform.
QStringList jpegtranArguments(Transform t)
{
    switch (t) {
    case Transform::None:
        return {};
    case Transform::Rotate90:
        return {QStringLiteral("-rotate"), QStringLiteral("90")};
    case Transform::Rotate180:
        return {QStringLiteral("-rotate"), QStringLiteral("180")};
    case Transform::Rotate270:
        return {QStringLiteral("-rotate"), QStringLiteral("270")};
    case Transform::MirrorLeftRight:
        return {QStringLiteral("-flip"), QStringLiteral("horizontal")};
    case Transform::MirrorTopBottom:
        return {QStringLiteral("-flip"), QStringLiteral("vertical")};
    case Transform::Transpose:
        return {QStringLiteral("-transpose")};
    case Transform::Transverse:
        return {QStringLiteral("-transverse")};
    }
    return {};
}

// The file transformed by jpegtran with every marker copied (the caller has made sure it is
// installed).
QByteArray byJpegtran(const QByteArray &jpeg, Transform t)
{
    const QString in = testfiles::writeFile(testfiles::folder(QStringLiteral("jpegturn")) + QStringLiteral("in.jpg"), jpeg);
    QProcess p;
    p.start(testenv::program(QStringLiteral("jpegtran")),
            QStringList{QStringLiteral("-copy"), QStringLiteral("all"), QStringLiteral("-perfect")} + jpegtranArguments(t)
                + QStringList{in});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return p.readAllStandardOutput();
}

TEST(JpegTurn, FollowedByDoesWhatBothDo)
{
    const cDIBSection p = pictureOf(3, 2, [](int x, int y) { return Bgr{uchar(x), uchar(y), 7}; });
    for (const Transform a : kEveryTransform)
        for (const Transform b : kEveryTransform)
            EXPECT_SAME_PICTURE(transformed(p, jpegturn::followedBy(a, b)), transformed(transformed(p, a), b))
                << int(a) << " then " << int(b);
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
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("jpegtran"));
    const QByteArray original = cameraJpeg(96, 64);
    for (const Transform t : kEveryTransform) {
        QByteArray ours;
        ASSERT_EQ(jpegturn::transformJpeg(original, t, ours), Result::Lossless) << int(t);
        EXPECT_EQ(ours, byJpegtran(original, t)) << int(t);
    }
    QByteArray right, left;
    ASSERT_EQ(jpegturn::turnJpeg(original, true, right), Result::Lossless);
    ASSERT_EQ(jpegturn::turnJpeg(original, false, left), Result::Lossless);
    EXPECT_EQ(right, byJpegtran(original, Transform::Rotate90));
    EXPECT_EQ(left, byJpegtran(original, Transform::Rotate270));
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
        const QByteArray original = jpegmarkers::sampledJpeg(61, 45, c.sampling, 95);
        ASSERT_EQ(jpegmarkers::samplingFactors(original), c.sampling) << c.name;
        QByteArray turned;
        ASSERT_EQ(jpegturn::turnJpeg(original, true, turned), Result::Reencoded) << c.name;
        EXPECT_EQ(jpegmarkers::samplingFactors(turned), c.turned) << c.name;
        EXPECT_EQ(jpegmarkers::markers(turned), jpegmarkers::markers(original)) << c.name;
        // Mirrors and the half turn keep the axes, and so the sampling.
        for (const Transform t : {Transform::MirrorLeftRight, Transform::MirrorTopBottom, Transform::Rotate180}) {
            QByteArray kept;
            ASSERT_EQ(jpegturn::transformJpeg(original, t, kept), Result::Reencoded) << c.name;
            EXPECT_EQ(jpegmarkers::samplingFactors(kept), c.sampling) << c.name;
        }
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
    // An EXIF directory that claims more entries than its block holds is not touched by a turn.
    QByteArray broken = cameraJpeg(64, 48, 6);
    const qsizetype count = broken.indexOf(QByteArray("II*\0", 4)) + 8;
    broken[count] = char(0x40);
    EXPECT_EQ(jpegturn::exifOrientation(broken), 0);
    QByteArray turned;
    ASSERT_EQ(jpegturn::turnJpeg(broken, true, turned), Result::Lossless);
    EXPECT_EQ(jpegmarkers::markers(turned)[1], jpegmarkers::markers(broken)[1]);
    // A segment length that runs past the end.
    EXPECT_EQ(jpegturn::exifOrientation(original.left(40)), 0);
}

TEST(JpegTurn, ExifPixelSizesBecomeThoseOfTheTransformedPicture)
{
    // 64 x 48 moves block by block, 61 x 45 is encoded again; the orientation stored as SHORT
    // and as LONG.
    for (const auto &[w, h] : {std::pair{64, 48}, std::pair{61, 45}}) {
        for (const bool big : {false, true}) {
            const QByteArray original = jpegmarkers::withSegments(
                cameraJpeg(w, h), jpegmarkers::segment(0xE1, jpegmarkers::sizedExifPayload(6, w, h, big, big)));
            for (const Transform t : kEveryTransform) {
                QByteArray out;
                ASSERT_NE(jpegturn::transformJpeg(original, t, out), Result::Unreadable);
                qsizetype start = 0, size = 0;
                ASSERT_TRUE(exifblock::findInJpeg(out, start, size));
                const QByteArray block = out.mid(start, size);
                const cDIBSection d = decoded(out);
                EXPECT_EQ(exifblock::value(block, exifblock::kPixelXDimension, true), d.Width()) << w << big << int(t);
                EXPECT_EQ(exifblock::value(block, exifblock::kPixelYDimension, true), d.Height()) << w << big << int(t);
                EXPECT_EQ(exifblock::value(block, exifblock::kOrientation), 1) << w << big << int(t);
            }
        }
    }
}

TEST(JpegTurn, EveryTransformPutsThePixelsWhereItSays)
{
    // Full colour, blocks of 8 x 8: 64 x 48 moves block by block every way, 61 x 45 only as it
    // stands and across its diagonal; the other ways are encoded again.
    for (const auto &[w, h] : {std::pair{64, 48}, std::pair{61, 45}}) {
        const QByteArray original = jpegmarkers::sampledJpeg(w, h, {{1, 1}, {1, 1}, {1, 1}}, 95);
        const cDIBSection source = decoded(original);
        for (const Transform t : kEveryTransform) {
            QByteArray out;
            const Result r = jpegturn::transformJpeg(original, t, out);
            const bool whole = w == 64 || t == Transform::None || t == Transform::Transpose;
            ASSERT_EQ(r, whole ? Result::Lossless : Result::Reencoded) << w << " " << int(t);
            EXPECT_EQ(jpegmarkers::markers(out), jpegmarkers::markers(original)) << w << " " << int(t);
            const cDIBSection d = decoded(out);
            const cDIBSection expected = transformed(source, t);
            ASSERT_EQ(d.Width(), expected.Width());
            ASSERT_EQ(d.Height(), expected.Height());
            EXPECT_GT(psnr(d, expected), whole ? 45.0 : 30.0) << w << " " << int(t);
        }
    }
}

// A gain map as phones store one: a grey JPEG of another size, with blocks of 8 x 8.
QByteArray gainMap(int w, int h)
{
    return jpegmarkers::sampledJpeg(w, h, {{1, 1}}, 90);
}

// What a motion photo's video might hold after the pictures.
QByteArray videoBytes()
{
    QByteArray r("\0\0\0\x18" "ftypmp42", 12);
    for (int i = 0; i < 4096; ++i)
        r += char(i % 97 == 0 ? 0xFF : i % 97 == 1 ? 0xD8 : (i * 31) & 0xFF);
    return r;
}

TEST(JpegTurn, PictureIndexStaysTrueThroughEveryWayInEitherByteOrder)
{
    MM_GTEST_NEEDS_PROGRAMS(QStringLiteral("exiftool"), QStringLiteral("jpegtran"));
    const QByteArray first = cameraJpeg(64, 48);
    const QByteArray second = gainMap(32, 16);
    const QByteArray gap("\0\0\0\0", 4), tail = videoBytes();
    const QString folder = testfiles::folder(QStringLiteral("jpegindex"));
    const Transform ways[] = {Transform::Rotate90, Transform::Rotate270, Transform::Rotate180,
                              Transform::MirrorLeftRight};
    for (const bool big : {false, true}) {
        const QByteArray file = pictureindex::withIndex(first, {second}, big, gap, tail);
        // Every file as turned, and where its second picture lies by our reading of the index.
        QStringList paths{testfiles::writeFile(folder + QStringLiteral("source.jpg"), file)};
        QStringList expectedIndexes{QStringLiteral("NumberOfImages: 2|MPImageStart: 0|MPImageStart: %1|MPImageLength: %2|"
                                                   "MPImageLength: %3")
                                        .arg(first.size() + 4 + pictureindex::payload({{}, {}}, big).size() + gap.size())
                                        .arg(first.size() + 4 + pictureindex::payload({{}, {}}, big).size())
                                        .arg(second.size())};
        QList<QByteArray> seconds{second};
        for (const Transform t : ways) {
            QByteArray out;
            ASSERT_EQ(jpegturn::transformJpeg(file, t, out), Result::Lossless) << big << int(t);
            EXPECT_TRUE(out.endsWith(tail)) << big << int(t);
            mpf::Index index;
            ASSERT_EQ(mpf::readIndex(out, index), mpf::Found::Index);
            ASSERT_EQ(index.entries.size(), 2u);
            EXPECT_EQ(index.bigEndian, big);
            const qsizetype end = jpegsegments::codedEnd(out);
            EXPECT_EQ(index.entries[0].offset, 0u);
            EXPECT_EQ(index.entries[0].size, quint32(end));
            EXPECT_EQ(index.entries[0].attributes, 0x20030000u);
            const qsizetype start = index.base + qsizetype(index.entries[1].offset);
            EXPECT_EQ(start, end + gap.size());
            EXPECT_EQ(out.mid(end, gap.size()), gap);
            const QByteArray moved = out.mid(start, index.entries[1].size);
            // The second picture moved as the first, block by block; the bytes after it as they were.
            EXPECT_EQ(moved, byJpegtran(second, t)) << big << int(t);
            EXPECT_EQ(out.mid(start + moved.size()), tail);
            EXPECT_GT(psnr(decoded(moved), transformed(decoded(second), t)), 45.0);
            paths << testfiles::writeFile(folder + QStringLiteral("turned%1.jpg").arg(int(t)), out);
            expectedIndexes << QStringLiteral("NumberOfImages: 2|MPImageStart: 0|MPImageStart: %1|MPImageLength: %2|"
                                              "MPImageLength: %3")
                                   .arg(start)
                                   .arg(end)
                                   .arg(moved.size());
            seconds << moved;
        }
        // exiftool finds both pictures where the index says, the second a JPEG of its turned size.
        EXPECT_EQ(pictureindex::exiftoolIndexes(paths), expectedIndexes) << big;
        const QList<QByteArray> taken = pictureindex::exiftoolPictures(paths, 2);
        ASSERT_EQ(taken.size(), seconds.size());
        for (qsizetype k = 0; k < taken.size(); ++k) {
            EXPECT_EQ(taken[k], seconds[k]) << big << k;
            const cDIBSection d = decoded(taken[k]);
            EXPECT_EQ(QSize(d.Width(), d.Height()), k == 0 || !swapsAxes(ways[k - 1]) ? QSize(32, 16) : QSize(16, 32));
        }
        // The browser's turn takes the same way.
        QByteArray browser, direct;
        ASSERT_EQ(pictureturn::turnPictureFile(file, QStringLiteral("foto.jpg"), true, browser), pictureturn::Result::Turned);
        ASSERT_EQ(jpegturn::transformJpeg(file, Transform::Rotate90, direct), Result::Lossless);
        EXPECT_EQ(browser, direct);
    }
}

TEST(JpegTurn, PictureIndexOfAReencodedFirstPictureAndOfItsOwnAlone)
{
    // Part blocks in the first picture: it is encoded again, the gain map moved block by block,
    // the sizes its EXIF block states turned with it.
    const QByteArray second = jpegmarkers::withSegments(
        gainMap(32, 16), jpegmarkers::segment(0xE1, jpegmarkers::sizedExifPayload(1, 32, 16)));
    const QByteArray file = pictureindex::withIndex(cameraJpeg(61, 45), {second}, false);
    QByteArray out;
    ASSERT_EQ(jpegturn::transformJpeg(file, Transform::Rotate90, out), Result::Reencoded);
    mpf::Index index;
    ASSERT_EQ(mpf::readIndex(out, index), mpf::Found::Index);
    const qsizetype end = jpegsegments::codedEnd(out);
    EXPECT_EQ(index.entries[0].size, quint32(end));
    QByteArray expected;
    ASSERT_EQ(jpegturn::transformJpeg(second, Transform::Rotate90, expected), Result::Lossless);
    EXPECT_EQ(index.base + qsizetype(index.entries[1].offset), end);
    EXPECT_EQ(out.mid(end), expected);
    qsizetype start = 0, size = 0;
    ASSERT_TRUE(exifblock::findInJpeg(expected, start, size));
    EXPECT_EQ(exifblock::value(expected.mid(start, size), exifblock::kPixelXDimension, true), 16);
    EXPECT_EQ(exifblock::value(expected.mid(start, size), exifblock::kPixelYDimension, true), 32);
    // An index that names the first picture alone: its size made true.
    const QByteArray alone = pictureindex::withIndex(cameraJpeg(64, 48), {}, true);
    ASSERT_EQ(jpegturn::transformJpeg(alone, Transform::Rotate270, out), Result::Lossless);
    ASSERT_EQ(mpf::readIndex(out, index), mpf::Found::Index);
    ASSERT_EQ(index.entries.size(), 1u);
    EXPECT_EQ(index.entries[0].size, quint32(out.size()));
}

TEST(JpegTurn, AnIndexThatCannotBeKeptTrueIsRefused)
{
    const QByteArray first = cameraJpeg(64, 48);
    const QByteArray good = pictureindex::withIndex(first, {gainMap(32, 16)}, false, {}, videoBytes());
    mpf::Index index;
    ASSERT_EQ(mpf::readIndex(good, index), mpf::Found::Index);
    // The index's words changed in place.
    auto changed = [&](qsizetype at, const QByteArray &bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    auto withEntry = [&](int k, mpf::Entry e) {
        QByteArray b = good;
        std::vector<mpf::Entry> entries = index.entries;
        entries[std::size_t(k)] = e;
        EXPECT_TRUE(mpf::writeEntries(b, entries));
        return b;
    };
    const mpf::Entry second = index.entries[1];
    ASSERT_EQ(second.attributes, 0u);
    const qsizetype directory = index.base + 8 + 2; // the version, the number of pictures, the entries
    const struct {
        const char *name;
        QByteArray file;
    } cases[] = {
        // 30 x 14: no whole block rows for a quarter turn.
        {"a second picture of part blocks", pictureindex::withIndex(first, {gainMap(30, 14)}, false)},
        {"a second picture past the end", pictureindex::withIndex(first, {gainMap(32, 16)}, true).chopped(20)},
        {"a second picture that is none", pictureindex::withIndex(first, {QByteArray(300, 'x')}, false)},
        {"a second picture inside the first", withEntry(1, {second.attributes, second.size, 200})},
        {"a second picture of another format", changed(index.entriesAt + 16, QByteArray("\0\0\0\1", 4))},
        {"the first entry elsewhere", withEntry(0, {0x20030000, index.entries[0].size, 8})},
        {"a wrong byte-order mark", changed(index.base, QByteArray("IX*\0", 4))},
        {"three pictures counted, two listed", changed(directory + 12 + 8, QByteArray("\3\0\0\0", 4))},
        {"entries outside the segment", changed(directory + 24 + 4, QByteArray("\0\x10\0\0", 4))},
    };
    for (const auto &c : cases) {
        QByteArray out("untouched");
        EXPECT_EQ(jpegturn::transformJpeg(c.file, Transform::Rotate90, out), Result::FurtherPicturesRefused) << c.name;
        EXPECT_EQ(out, QByteArray("untouched")) << c.name;
        EXPECT_EQ(pictureturn::turnPictureFile(c.file, QStringLiteral("foto.jpg"), true, out),
                  pictureturn::Result::FurtherPicturesRefused)
            << c.name;
    }
    // The same files without their index turn as any JPEG: its bytes after the end are kept.
    QByteArray out;
    EXPECT_EQ(jpegturn::transformJpeg(first + good.mid(jpegsegments::codedEnd(good)), Transform::Rotate90, out),
              Result::Lossless);
}

} // namespace
