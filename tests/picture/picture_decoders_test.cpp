// Covers: src/picture/picture_probe.cpp
// The one choice of a reader: by what a file holds, whatever its name; by the name only where the
// content has no signature; none where the probe refuses the file or no reader here takes it.

#include "picture/picture_decoders.h"

#include "large_from_small.h"

#include "common/test_files.h"
#include "picture/picture_probe.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

namespace {

QByteArray tiffHeader(int samples, int bits)
{
    // A little-endian TIFF of 4 x 4 with one directory (width, length, bits, its strip, samples,
    // the strip's bytes) and its one strip of uncompressed samples after it.
    constexpr int kEntries = 6;
    const int stripAt = 8 + 2 + 12 * kEntries + 4, stripBytes = 4 * 4 * samples * bits / 8;
    QByteArray b("II*\0\x08\0\0\0", 8);
    const auto entry = [&b](int tag, int type, int value) {
        b += testfiles::bytes({tag & 255, tag >> 8, type, 0, 1, 0, 0, 0, value & 255, value >> 8, 0, 0});
    };
    b += testfiles::bytes({kEntries, 0});
    entry(256, 3, 4);
    entry(257, 3, 4);
    entry(258, 3, bits);
    entry(273, 4, stripAt);
    entry(277, 3, samples);
    entry(279, 4, stripBytes);
    b += QByteArray(4, '\0');
    return b + QByteArray(stripBytes, '\x33');
}

struct Case {
    const char *name;
    QByteArray head;
    const char *file;
    PictureDecoder decoder;
    bool firstPage = false;
    bool withAlpha = false;
};

} // namespace

TEST(PictureDecoders, OneReaderForWhatAFileHolds)
{
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x02\0\0\0", 29);
    const Case cases[] = {
        {"a JPEG under its name", QByteArray("\xFF\xD8\xFF\xE0", 4), "a.jpg", PictureDecoder::Jpeg},
        {"a JPEG under another name", QByteArray("\xFF\xD8\xFF\xE0", 4), "a.png", PictureDecoder::Jpeg},
        {"a bitmap", testfiles::bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0}), "a.jpg",
         PictureDecoder::Bmp, false, true},
        {"a text beginning like a bitmap", QByteArray("BMW Angebot: 3er Touring\n"), "a.bmp", PictureDecoder::None},
        {"a PNG", png, "a.png", PictureDecoder::Library, false, true},
        {"a PNG under a name of pages", png, "a.tif", PictureDecoder::Library, false, true},
        {"a TIFF under a name of pages", tiffHeader(3, 8), "a.tif", PictureDecoder::Library, true, true},
        {"a TIFF under another name", tiffHeader(3, 8), "a.png", PictureDecoder::Library, false, true},
        {"a TIFF whose first page is cut, under another name: its first readable page",
         largefromsmall::tiffFirstPageCut(), "a.png", PictureDecoder::Library, true, true},
        {"a TIFF of grey and alpha of 16 bits", tiffHeader(2, 16), "a.tif", PictureDecoder::TiffGreyAlpha16, false, true},
        {"a GIF", QByteArray("GIF89a\x04\0\x04\0\0\0\0", 13), "a.gif", PictureDecoder::Gif},
        {"a PSD", QByteArray("8BPS\0\x01\0\0\0\0\0\0\0\x03\0\0\0\x04\0\0\0\x04\0\x08\0\x03", 26), "a.psd",
         PictureDecoder::Psd},
        // Content without a signature: by the name.
        {"bytes under a TGA name", QByteArray("\x01\x02\x03"), "a.tga", PictureDecoder::Tga},
        {"bytes under a PCX name", QByteArray("\x01\x02\x03"), "a.pcx", PictureDecoder::Pcx},
        {"bytes under another name", QByteArray("\x01\x02\x03"), "a.png", PictureDecoder::None},
        // A size no picture may have: refused whatever the name.
        {"a PNG of 100,000 x 100,000", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xA0\0\x01\x86\xA0\x08\x02\0\0\0", 29),
         "a.png", PictureDecoder::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PictureProbe probe = probePictureData(c.head);
        const DecoderChoice choice = chooseDecoder(probe, QLatin1String(c.file));
        EXPECT_EQ(int(choice.decoder), int(c.decoder));
        EXPECT_EQ(choice.firstPage, c.firstPage);
        EXPECT_EQ(choice.withAlpha, c.withAlpha);
        EXPECT_EQ(choice.decoder == PictureDecoder::None, choice.refusal.has_value());
        if (choice.decoder == PictureDecoder::Library) {
            EXPECT_EQ(choice.libraryFormat, probe.freeImageFormat);
        }
    }
}

TEST(PictureDecoders, AJpegIsToldByWhatTheFileHolds)
{
    const QString folder = testfiles::folder(QStringLiteral("decoders"));
    const QString jpegAsPng = testfiles::writeFile(folder + QStringLiteral("photo.png"), QByteArray("\xFF\xD8\xFF\xE0\0\x10", 6));
    const QString textAsJpg = testfiles::writeFile(folder + QStringLiteral("notes.jpg"), QByteArray("just text"));
    EXPECT_TRUE(readsAsJpeg(jpegAsPng));
    EXPECT_FALSE(readsAsJpeg(textAsJpg));
    EXPECT_FALSE(readsAsJpeg(folder + QStringLiteral("missing.jpg")));
}
