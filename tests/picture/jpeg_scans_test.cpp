// Covers: src/picture/jpeg_segments.cpp, src/picture/jpeg_codec.cpp, src/picture/jpeg_turn.cpp
// The scans of a JPEG counted before any is decoded, and a file of more scans than any encoder
// writes refused alike on every path; damaged data refused by the turn as the readers refuse them;
// the markers of a turned file kept, however many.

#include "common/jpeg_markers.h"
#include "common/many_scans.h"
#include "common/picture_fixtures.h"
#include "common/refusal_text.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_loading.h"
#include "picture/picture_turn.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_memory.h"
#include "picture_bytes.h"
#include "refusal_words.h"
#include "tiff_written.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

refusal::Kind kindOf(const QString &reason)
{
    refusal::Refusal r;
    EXPECT_TRUE(refusaltext::read(reason, r)) << reason.toStdString();
    return r.kind;
}

QString writeJpeg(const QString &name, const QByteArray &bytes)
{
    return testfiles::writeFile(testfiles::folder(QStringLiteral("jpeg_scans")) + name, bytes);
}

// A sequential 64 x 48 JPEG (4:2:0) of a picture with detail, its markers those of a camera.
QByteArray sequentialJpeg()
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    const cDIBSection bild = dibtest::pictureOf(64, 48, [](int x, int y) {
        return dibtest::Bgr{uchar(3 * x), uchar(5 * y), uchar(x * y)};
    });
    EXPECT_TRUE(encodeJpegTo(bild, 90, b));
    return jpegmarkers::withCameraMarkers(b.data(), 1);
}

} // namespace

// However the bytes come (whole, or in pieces that cut markers, lengths and stuffed bytes
// apart), the count is that of the scans up to the end marker: restart markers and stuffed bytes
// in the coded data are no scans, nor is what follows the end.
TEST(JpegScans, CountedUpToTheEndInAnyPieces)
{
    const QByteArray afterEnd("\xFF\xDA\x00\x08\x01\x00\x00\x3F\x00\x00", 10);
    const struct {
        const char *name;
        QByteArray jpeg;
        int scans;
    } cases[] = {
        {"progressive", manyscans::progressiveGrey(100), 100},
        {"progressive with restarts", manyscans::progressiveGrey(77, 40, 24, 1), 77},
        {"progressive, bytes after the end", manyscans::progressiveGrey(64) + afterEnd, 64},
        {"sequential", sequentialJpeg(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jpegsegments::scanCount(c.jpeg), c.scans);
        for (const qsizetype piece : {1, 2, 3, 7, 509}) {
            jpegsegments::ScanCounter counter;
            const auto *p = reinterpret_cast<const uchar *>(c.jpeg.constData());
            for (qsizetype at = 0; at < c.jpeg.size(); at += piece)
                counter.feed(p + at, std::min(piece, c.jpeg.size() - at));
            EXPECT_EQ(counter.scans(), c.scans) << piece;
            EXPECT_TRUE(counter.ended()) << piece;
        }
    }
}

// A file of as many scans as the limit is read on every path; one more, and every path refuses it
// with the reason that it has too many, before a scan is decoded: the loader, the reduced load of
// thumbnails and checks, the decoders of bytes and samples, a TIFF's JPEG data and the turn.
TEST(JpegScans, MoreThanTheLimitAreRefusedOnEveryPath)
{
    for (const int scans : {kJpegMostScans, kJpegMostScans + 1}) {
        SCOPED_TRACE(scans);
        const bool refused = scans > kJpegMostScans;
        const QByteArray jpeg = manyscans::progressiveGrey(scans);
        const QString path = writeJpeg(QStringLiteral("scans%1.jpg").arg(scans), jpeg);
        const QString count = QStringLiteral("%1 scans").arg(scans);
        auto expectRefusal = [&](bool ok, const QString &why, const char *path) {
            SCOPED_TRACE(path);
            EXPECT_EQ(ok, !refused) << why.toStdString();
            if (refused) {
                EXPECT_EQ(kindOf(why), refusal::Kind::TooManyScans);
                EXPECT_TRUE(why.contains(count)) << why.toStdString();
            }
        };

        cDIBSection loaded;
        const bool shown = ladeBildInDib(loaded, path);
        expectRefusal(shown, letzterLadefehler(), "loader");
        EXPECT_EQ(loaded.isCreated(), !refused);

        cDIBSection reduced;
        refusal::Refusal reducedWhy;
        const bool reducedShown = ladeBildVerkleinert(path, reduced, [](QSize) { return QSize(10, 6); }, nullptr, &reducedWhy);
        expectRefusal(reducedShown, reducedShown ? QString() : reducedWhy.text(), "reduced load");

        cDIBSection fromBytes;
        refusal::Refusal fromBytesWhy;
        const bool fromBytesRead = decodeJpegBytes(jpeg, fromBytes, &fromBytesWhy);
        expectRefusal(fromBytesRead, fromBytesRead ? QString() : fromBytesWhy.text(), "bytes");
        JpegSamples samples;
        refusal::Refusal samplesWhy;
        const bool samplesRead = decodeJpegSamples(jpeg, samples, &samplesWhy);
        expectRefusal(samplesRead, samplesRead ? QString() : samplesWhy.text(), "samples");
        if (!refused) {
            EXPECT_EQ(fromBytes.Width(), 40);
            EXPECT_EQ(samples.components, 1);
        }

        const QString why = wordsOf(jpegStreamDamage({}, jpeg, QStringLiteral("[TIFF] ")));
        expectRefusal(why.isEmpty(), why, "JPEG data of a TIFF");

        QByteArray turned;
        refusal::Refusal turnWhy;
        const pictureturn::Result r = pictureturn::turnPictureFile(jpeg, path, true, turned, nullptr, &turnWhy);
        expectRefusal(r == pictureturn::Result::Turned, r == pictureturn::Result::Turned ? QString() : turnWhy.text(),
                      "turn");
        EXPECT_EQ(turned.isEmpty(), refused);
    }
}

namespace {

// A TIFF of the grey JPEG's picture (40 x 24) in one strip of it.
QByteArray tiffOfJpeg(const QByteArray &jpeg)
{
    return tiffwritten::written(
        [&](TIFF *t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 40u);
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, 24u);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, quint16(8));
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(1));
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, quint16(PHOTOMETRIC_MINISBLACK));
            TIFFSetField(t, TIFFTAG_COMPRESSION, quint16(COMPRESSION_JPEG));
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 24u);
            if (TIFFWriteRawStrip(t, 0, const_cast<char *>(jpeg.constData()), tmsize_t(jpeg.size())) < 0)
                return false;
            return true;
        });
}

// An MNG of one JNG picture: the grey JPEG (40 x 24) as its colour data, in JDAT chunks of
// `chunk` bytes (one chunk where 0).
QByteArray mngOfJpegInChunks(const QByteArray &jpeg, qsizetype chunk)
{
    QByteArray mng("\x8AMNG\r\n\x1a\n", 8), header, picture;
    for (const quint32 v : {40u, 24u, 1u, 0u, 0u, 0u, 1u})
        picbytes::be32(header, v);
    picbytes::pngChunk(mng, "MHDR", header);
    picbytes::be32(picture, 40);
    picbytes::be32(picture, 24);
    // Grey of 8 bits, JPEG, progressive; no alpha.
    picture += QByteArray("\x08\x08\x08\x08\x00\x00\x00\x00", 8);
    picbytes::pngChunk(mng, "JHDR", picture);
    for (qsizetype at = 0; at < jpeg.size(); at += chunk ? chunk : jpeg.size())
        picbytes::pngChunk(mng, "JDAT", jpeg.mid(at, chunk ? chunk : jpeg.size()));
    picbytes::pngChunk(mng, "IEND", {});
    picbytes::pngChunk(mng, "MEND", {});
    return mng;
}

QByteArray mngOfJpeg(const QByteArray &jpeg)
{
    return mngOfJpegInChunks(jpeg, 0);
}

} // namespace

// JPEG data inside other files are held to the same limit before a scan is decoded, with the same
// reason: a TIFF's JPEG strips (on its readers and its turn) and an MNG's JPEG pictures. (libtiff
// calls progressive JPEG strips not legal in a TIFF: within the limit, they are refused as damaged.)
TEST(JpegScans, MoreThanTheLimitInsideATiffOrAnMngAreRefused)
{
    const struct {
        const char *name;
        QByteArray (*file)(const QByteArray &);
        bool shownWithin; // within the limit
    } containers[] = {{"TIFF", tiffOfJpeg, false}, {"MNG", mngOfJpeg, true}};
    for (const auto &c : containers)
        for (const int scans : {kJpegMostScans, kJpegMostScans + 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << scans << " scans");
            const bool refused = scans > kJpegMostScans;
            const QByteArray file = c.file(manyscans::progressiveGrey(scans));
            ASSERT_FALSE(file.isEmpty());
            const QString path = writeJpeg(QStringLiteral("in%1.").arg(scans) + QString::fromLatin1(c.name).toLower(), file);
            // Refused for its scans beyond the limit, never within it.
            const auto expectScans = [&](bool ok, const QString &why, const char *where) {
                SCOPED_TRACE(where);
                EXPECT_EQ(ok, !refused && c.shownWithin) << why.toStdString();
                if (!ok) {
                    EXPECT_EQ(kindOf(why) == refusal::Kind::TooManyScans, refused) << why.toStdString();
                }
                if (refused) {
                    EXPECT_TRUE(why.contains(QStringLiteral("%1 scans").arg(scans))) << why.toStdString();
                }
            };
            cDIBSection loaded;
            const bool shown = ladeBildInDib(loaded, path);
            expectScans(shown, letzterLadefehler(), "loader");
            if (QLatin1String(c.name) != QLatin1String("TIFF"))
                continue;
            QByteArray turned;
            refusal::Refusal why;
            const bool wasTurned =
                pictureturn::turnPictureFile(file, path, true, turned, nullptr, &why) == pictureturn::Result::Turned;
            expectScans(wasTurned, wasTurned ? QString() : why.text(), "turn");
        }
}

// An MNG's JPEG picture is refused with all its scans counted, whether its data come in one JDAT
// chunk or in many (as MNG writers split them): the count goes on past the chunk that passes the
// limit, to the picture's end.
TEST(JpegScans, AnMngPicturesScansAreCountedToItsEnd)
{
    const int scans = manyscans::kMostScans;
    const QByteArray jpeg = manyscans::progressiveGrey(scans);
    for (const qsizetype chunk : {qsizetype(0), qsizetype(200)}) {
        SCOPED_TRACE(chunk);
        cDIBSection loaded;
        EXPECT_FALSE(ladeBildInDib(loaded, writeJpeg(QStringLiteral("chunks%1.mng").arg(chunk), mngOfJpegInChunks(jpeg, chunk))));
        EXPECT_TRUE(letzterLadefehler().contains(QStringLiteral(" %1 scans").arg(scans))) << letzterLadefehler().toStdString();
    }
}

namespace {

// The coded data of the first scan replaced by `data`, the end marker after them.
QByteArray withScanData(const QByteArray &jpeg, const QByteArray &data)
{
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype header = sos + 2 + ((uchar(jpeg[sos + 2]) << 8) | uchar(jpeg[sos + 3]));
    return jpeg.left(header) + data + QByteArray("\xFF\xD9", 2);
}

} // namespace

// Damaged coded data are refused by the turn with the kind and the codec's words the readers
// give them: the turn stops at the first warning as the readers do, rather than reading on.
TEST(JpegScans, TheTurnRefusesDamagedDataAsTheReadersDo)
{
    const QByteArray clean = sequentialJpeg();
    QByteArray restartsOnly;
    for (int i = 0; i < 200; ++i)
        restartsOnly += char(0xFF), restartsOnly += char(0xD0 + i % 8);
    const struct {
        const char *name;
        QByteArray jpeg;
        refusal::Kind kind;
    } cases[] = {
        {"cut short", clean.left(clean.size() * 2 / 3), refusal::Kind::CutShort},
        {"nothing but restart markers", withScanData(clean, restartsOnly), refusal::Kind::Damaged},
        {"a marker in the data", withScanData(clean, QByteArray("\x12\x34\xFF\xC4\x00\x02", 6)), refusal::Kind::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        cDIBSection d;
        refusal::Refusal read;
        ASSERT_FALSE(decodeJpegBytes(c.jpeg, d, &read));
        EXPECT_EQ(read.kind, c.kind);
        QByteArray turned;
        refusal::Refusal why;
        EXPECT_EQ(pictureturn::turnPictureFile(c.jpeg, QStringLiteral("x.jpg"), true, turned, nullptr, &why),
                  pictureturn::Result::Unreadable);
        EXPECT_EQ(why.kind, c.kind);
        // The codec's own words, as the reader gives them.
        EXPECT_EQ(why.detail.section(QLatin1Char(']'), 1), read.detail.section(QLatin1Char(']'), 1)) << why.text().toStdString();
        EXPECT_TRUE(turned.isEmpty());
    }
}

// Every application and comment segment of a turned file is kept, in one pass whatever their
// number (the codec's own copy walks its list of them to its end for each one): a hundred
// thousand empty comments, and a comment between the frame and its scan, which comes to stand
// with the others before the frame.
TEST(JpegScans, EveryMarkerOfATurnedFileIsKept)
{
    const QByteArray photo = sequentialJpeg();
    const QList<QByteArray> own = jpegmarkers::markers(photo);
    ASSERT_FALSE(own.isEmpty());
    const QByteArray emptyComment("\xFF\xFE\x00\x02", 4);
    const qsizetype firstTable = photo.indexOf(QByteArray("\xFF\xDB", 2));
    const qsizetype frame = photo.indexOf(QByteArray("\xFF\xC0", 2));
    const qsizetype afterFrame = frame + 2 + ((uchar(photo[frame + 2]) << 8) | uchar(photo[frame + 3]));
    const QByteArray late = jpegmarkers::segment(0xFE, "between frame and scan");
    const QByteArray many = photo.left(firstTable) + emptyComment.repeated(100000)
                            + photo.mid(firstTable, afterFrame - firstTable) + late + photo.mid(afterFrame);

    QByteArray turned;
    refusal::Refusal why;
    ASSERT_EQ(pictureturn::turnPictureFile(many, QStringLiteral("many.jpg"), true, turned, nullptr, &why),
              pictureturn::Result::Turned)
        << why.text().toStdString();
    QList<QByteArray> expected = own;
    for (int i = 0; i < 100000; ++i)
        expected << emptyComment;
    expected << late;
    EXPECT_EQ(jpegmarkers::markers(turned), expected);
    cDIBSection d;
    ASSERT_TRUE(decodeJpegBytes(turned, d));
    EXPECT_EQ(d.Width(), 48);
    EXPECT_EQ(d.Height(), 64);
}
