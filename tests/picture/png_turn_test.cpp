// Covers: src/picture/picture_turn.cpp
// The quarter turn of PNG files: every chunk but the picture's own stays byte for byte in its
// place, but for what the turn makes untrue; the colour type, depth and interlacing stay.

#include "common/jpeg_markers.h"
#include "common/refusal_text.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"
#include "picture/png_turn.h"
#include "picture/picture_turn.h"
#include "picture_bytes.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

struct PngChunk {
    QByteArray type;
    QByteArray bytes; // the whole chunk: length, type, data, check sum
    QByteArray data() const { return bytes.mid(8, bytes.size() - 12); }
};

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray c;
    picbytes::be32(c, quint32(data.size()));
    c.append(type, 4);
    c.append(data);
    picbytes::be32(c, quint32(::crc32(0, reinterpret_cast<const Bytef *>(c.constData() + 4), uInt(c.size() - 4))));
    return c;
}

std::vector<PngChunk> chunksOf(const QByteArray &png)
{
    std::vector<PngChunk> out;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(quint32(uchar(png[at])) << 24 | quint32(uchar(png[at + 1])) << 16
                                           | quint32(uchar(png[at + 2])) << 8 | quint32(uchar(png[at + 3])));
        out.push_back({png.mid(at + 4, 4), png.mid(at, length + 12)});
        at += length + 12;
    }
    return out;
}

QByteArray pngOf(const QImage &img)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&b, "PNG"));
    return b.data();
}

// zlib data as PNG's compressed chunks hold them.
QByteArray deflated(const QByteArray &text)
{
    return qCompress(text).mid(4);
}

// An EXIF block (big-endian) whose first directory holds the orientation.
// A big-endian EXIF block of a camera: orientation and pixel sizes.
QByteArray exifOf(int orientation, int w, int h)
{
    return jpegmarkers::sizedExifPayload(orientation, w, h, true).mid(6);
}

QImage qtTurned(const QImage &img, bool clockwise)
{
    return img.transformed(QTransform().rotate(clockwise ? 90 : -90));
}

TEST(PngTurn, EveryOtherChunkStaysInItsPlace)
{
    QImage picture(29, 17, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 8, y * 15, (x * y) & 255));
    const std::vector<PngChunk> plain = chunksOf(pngOf(picture));
    ASSERT_EQ(plain.front().type, "IHDR");
    QByteArray pHYs;
    picbytes::be32(pHYs, 3780);
    picbytes::be32(pHYs, 2835);
    pHYs.append('\1');
    const QByteArray icc = QColorSpace(QColorSpace::SRgb).iccProfile();
    ASSERT_FALSE(icc.isEmpty());
    // Before the picture: colour, texts in their own encodings, EXIF turned sideways, a
    // private chunk safe to copy and one that is not.
    const QList<QByteArray> before = {
        pngChunk("gAMA", QByteArray("\0\0\xB1\x8F", 4)),
        pngChunk("cHRM", QByteArray(32, '\x11')),
        pngChunk("iCCP", QByteArray("sRGB profile\0\0", 14) + deflated(icc)),
        pngChunk("pHYs", pHYs),
        pngChunk("tEXt", QByteArray("Title\0Gr\xf6\xdf" "e", 11)),
        pngChunk("zTXt", QByteArray("Comment\0\0", 9) + deflated("Ein Kommentar, zusammengepresst")),
        pngChunk("iTXt", QByteArray("Description\0\0\0de\0Beschreibung\0", 30) + QByteArray("Größe und Maß")),
        pngChunk("eXIf", exifOf(6, 29, 17)),
        pngChunk("prVt", QByteArray("kept: safe to copy")),
        pngChunk("prVT", QByteArray("left out: unsafe to copy once the picture changes")),
    };
    const QByteArray after = pngChunk("tEXt", QByteArray("Author\0Jos\xe9", 11));
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + plain.front().bytes;
    for (const QByteArray &c : before)
        png += c;
    for (const PngChunk &c : plain)
        if (c.type == "IDAT")
            png += c.bytes;
    png += after + plain.back().bytes;
    const QImage original = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(original, picture);

    for (const bool clockwise : {true, false}) {
        QByteArray out;
        ASSERT_EQ(pictureturn::turnPictureFile(png, QStringLiteral("x.png"), clockwise, out),
                  pictureturn::Result::Turned);
        EXPECT_EQ(QImage::fromData(out, "PNG").convertToFormat(QImage::Format_RGB32), qtTurned(picture, clockwise));
        const std::vector<PngChunk> chunks = chunksOf(out);
        QList<QByteArray> types;
        for (const PngChunk &c : chunks)
            types << c.type;
        const QList<QByteArray> expectedTypes = {"IHDR", "gAMA", "cHRM", "iCCP", "pHYs", "tEXt", "zTXt",
                                                 "iTXt", "eXIf", "prVt", "IDAT", "tEXt", "IEND"};
        QList<QByteArray> withoutRepeats;
        for (const QByteArray &t : types)
            if (t != "IDAT" || withoutRepeats.isEmpty() || withoutRepeats.back() != "IDAT")
                withoutRepeats << t;
        ASSERT_EQ(withoutRepeats, expectedTypes);
        // The header: the sizes swapped, the rest as it was.
        EXPECT_EQ(chunks[0].data().mid(0, 4), plain.front().data().mid(4, 4));
        EXPECT_EQ(chunks[0].data().mid(4, 4), plain.front().data().mid(0, 4));
        EXPECT_EQ(chunks[0].data().mid(8), plain.front().data().mid(8));
        // Byte for byte, but the pixel aspect (its axes swapped) and the EXIF block (orientation 1,
        // the turned picture's sizes).
        for (int i : {0, 1, 2, 4, 5, 6, 8})
            EXPECT_EQ(chunks[std::size_t(i + 1)].bytes, before[i]) << types[i + 1].constData();
        EXPECT_EQ(chunks[4].data(), pHYs.mid(4, 4) + pHYs.mid(0, 4) + QByteArray(1, '\1'));
        EXPECT_EQ(chunks[8].bytes, pngChunk("eXIf", exifOf(1, 17, 29)));
        EXPECT_EQ(chunks[chunks.size() - 2].bytes, after);
    }
}

TEST(PngTurn, ColourTypeDepthAndInterlacingStay)
{
    // Pixels whose samples differ everywhere, for any depth.
    auto pixels = [](int colourType, int depth, int w, int h, int interlace) {
        pngturn::PngPixels p;
        p.colourType = colourType;
        p.bitDepth = depth;
        p.interlace = interlace;
        const int channels = colourType == 0 || colourType == 3 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
        EXPECT_TRUE(p.rows.allocate(w, h, channels * depth));
        for (int y = 0; y < h; ++y)
            for (qsizetype i = 0; i < p.rows.rowBytes(); ++i)
                p.rows.row(y)[i] = uchar(i * 37 + y * 101 + 7);
        if (colourType == 3)
            for (int i = 0; i < (1 << depth) * 3; ++i)
                p.palette.append(char(i * 11));
        return p;
    };
    const struct {
        const char *name;
        pngturn::PngPixels picture;
    } cases[] = {
        {"grey and alpha, 8 bits", pixels(4, 8, 23, 11, 0)},
        {"grey and alpha, 16 bits", pixels(4, 16, 23, 11, 0)},
        {"grey, 2 bits", pixels(0, 2, 23, 11, 0)},
        {"palette, 4 bits, interlaced", pixels(3, 4, 23, 11, 1)},
        {"RGB, 8 bits, interlaced", pixels(2, 8, 23, 11, 1)},
    };
    for (const auto &c : cases) {
        QByteArray png;
        ASSERT_TRUE(pngturn::encodePng(c.picture, png)) << c.name;
        const QImage original = QImage::fromData(png, "PNG");
        ASSERT_FALSE(original.isNull()) << c.name;
        for (const bool clockwise : {true, false}) {
            QByteArray out;
            ASSERT_EQ(pictureturn::turnPictureFile(png, QStringLiteral("x.png"), clockwise, out),
                      pictureturn::Result::Turned)
                << c.name;
            // Bit depth, colour type, interlacing: bytes 24, 25 and 28 of the file.
            EXPECT_EQ(out.mid(24, 2), png.mid(24, 2)) << c.name;
            EXPECT_EQ(out.at(28), png.at(28)) << c.name;
            const QImage turned = QImage::fromData(out, "PNG");
            EXPECT_EQ(turned.format(), original.format()) << c.name;
            EXPECT_EQ(turned.convertToFormat(QImage::Format_RGBA64),
                      qtTurned(original, clockwise).convertToFormat(QImage::Format_RGBA64))
                << c.name;
        }
    }
}

TEST(PngTurn, AnimationsAndDamageAreRefused)
{
    const QByteArray png = pngOf(QImage(9, 7, QImage::Format_RGB32));
    const std::vector<PngChunk> chunks = chunksOf(png);
    QByteArray animated = png.left(8) + chunks[0].bytes + pngChunk("acTL", QByteArray("\0\0\0\2\0\0\0\0", 8));
    for (std::size_t i = 1; i < chunks.size(); ++i)
        animated += chunks[i].bytes;
    // A header that declares more pixels than its coded data could ever hold.
    QByteArray huge = png;
    huge.replace(16, 8, QByteArray("\0\0\x27\x10\0\0\x27\x10", 8));
    huge.replace(29, 4, QByteArray(4, '\0'));
    QByteArray crc;
    picbytes::be32(crc, quint32(::crc32(0, reinterpret_cast<const Bytef *>(huge.constData() + 12), 17)));
    huge.replace(29, 4, crc);
    QByteArray damaged = png;
    damaged[damaged.size() - 20] = char(damaged[damaged.size() - 20] ^ 0x55);
    const struct {
        const char *name;
        QByteArray bytes;
        pictureturn::Result expected;
    } cases[] = {
        {"animated", animated, pictureturn::Result::SeveralPictures},
        {"10000 x 10000 in a few bytes", huge, pictureturn::Result::Unreadable},
        {"a damaged check sum", damaged, pictureturn::Result::Unreadable},
        {"cut in half", png.left(png.size() / 2), pictureturn::Result::Unreadable},
        {"without its end", png.left(png.size() - 12), pictureturn::Result::Unreadable},
    };
    for (const auto &c : cases) {
        QByteArray out("untouched");
        EXPECT_EQ(pictureturn::turnPictureFile(c.bytes, QStringLiteral("x.png"), true, out), c.expected) << c.name;
        EXPECT_EQ(out, "untouched") << c.name;
    }
}

} // namespace

// What the coded data hold after the last row is not inflated by the turn (a few kilobytes can
// stand for gigabytes of zeros): the picture is turned as the readers show it. Damaged picture
// data there are refused all the same, as the readers refuse them.
TEST(PngTurn, DataAfterTheLastRowAreNotInflated)
{
    const int w = 64, h = 48;
    QImage img(w, h, QImage::Format_RGB888);
    QByteArray rows;
    for (int y = 0; y < h; ++y) {
        rows += char(0); // no filter
        for (int x = 0; x < w; ++x) {
            const QRgb c = qRgb(4 * x, 5 * y, x ^ y);
            img.setPixel(x, y, c);
            rows += char(qRed(c)), rows += char(qGreen(c)), rows += char(qBlue(c));
        }
    }
    QByteArray ihdr;
    picbytes::be32(ihdr, quint32(w));
    picbytes::be32(ihdr, quint32(h));
    ihdr += QByteArray("\x08\x02\0\0\0", 5);
    const QByteArray head = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
    const QByteArray end = pngChunk("IEND", {});
    // 16 MiB of zeros after the rows, in the same stream.
    const QByteArray padded = head + pngChunk("IDAT", deflated(rows + QByteArray(16 << 20, '\0'))) + end;
    QByteArray broken = padded;
    broken[broken.size() - 20] = char(broken[broken.size() - 20] ^ 0x55);

    QByteArray out;
    refusal::Refusal why;
    ASSERT_EQ(pictureturn::turnPictureFile(padded, QStringLiteral("p.png"), true, out, nullptr, &why),
              pictureturn::Result::Turned)
        << why.text().toStdString();
    EXPECT_EQ(QImage::fromData(out, "PNG").convertToFormat(QImage::Format_RGB888), qtTurned(img, true));
    out.clear();
    EXPECT_EQ(pictureturn::turnPictureFile(broken, QStringLiteral("b.png"), true, out, nullptr, &why),
              pictureturn::Result::Unreadable);
    EXPECT_TRUE(why.detail.contains(QLatin1String("CRC"))) << why.text().toStdString();
    EXPECT_TRUE(out.isEmpty());
}

// Picture data whose chunk runs past the end of the file (a file cut short, or a chunk length
// beyond it) are one kind of fault on every path, with the same words: the loader and the turn
// give the header probe's reason, whatever the rows need.
TEST(PngTurn, PictureDataPastTheEndAreCutShortOnEveryPath)
{
    const QByteArray whole = pngOf(QImage(40, 30, QImage::Format_RGB32));
    const std::vector<PngChunk> chunks = chunksOf(whole);
    QByteArray longIdat = whole.left(8);
    for (const PngChunk &c : chunks) {
        QByteArray bytes = c.bytes;
        if (c.type == "IDAT")
            bytes.replace(0, 4, QByteArray("\x7F\xFF\xFF\xF0", 4));
        longIdat += bytes;
    }
    const QByteArray files[] = {whole.left(whole.size() - 30), longIdat};
    for (const QByteArray &png : files) {
        const QString path = testfiles::writeFile(testfiles::folder(QStringLiteral("png_turn")) + QStringLiteral("cut.png"), png);
        cDIBSection shown;
        EXPECT_FALSE(ladeBildInDib(shown, path));
        const QString loaded = letzterLadefehler();
        refusal::Refusal r;
        ASSERT_TRUE(refusaltext::read(loaded, r)) << loaded.toStdString();
        EXPECT_EQ(r.kind, refusal::Kind::CutShort) << loaded.toStdString();
        QByteArray out;
        refusal::Refusal why;
        EXPECT_EQ(pictureturn::turnPictureFile(png, path, true, out, nullptr, &why), pictureturn::Result::Unreadable);
        EXPECT_EQ(why.text(), loaded);
    }
}
