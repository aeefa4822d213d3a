// Covers: src/picture/freeimage_bridge.cpp, src/picture/refusal_reasons.cpp
// The header probe: which format a file holds, the size it declares, and the files it keeps
// from their decoder.

#include "large_from_small.h"
#include "picture_bytes.h"

#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "refusal_words.h"

#include <QFile>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using namespace picbytes;

namespace {

// Reads four bytes, lowest first, as the little-endian TIFF header stores its directory offset.
// The casts to uchar keep a byte of 0x80 or more from being sign-extended, and widening to quint64
// before the shifts keeps the top byte from reaching a sign bit. The caller must see to it that i
// + 3 lies inside the array.
quint64 le32At(const QByteArray &b, qsizetype i)
{
    return quint64(uchar(b[i])) | quint64(uchar(b[i + 1])) << 8 | quint64(uchar(b[i + 2])) << 16
           | quint64(uchar(b[i + 3])) << 24;
}

// Writes under the test's own folder and returns the path. A name used twice names the same file,
// which the table test relies on: it puts its cases one after the other into probe.bin.
QString writeFile(const QString &name, const QByteArray &data)
{
    return testfiles::writeFile(testfiles::folder(QStringLiteral("probe")) + name, data);
}

// Builds the 18-byte TGA header field by field and puts 64 filler bytes behind it. TGA has no
// signature at its start, so a probe can go only by whether these fields make sense together. The
// filler is not fitted to the size: 5 x 5 pixels of 24 bits would take 75 bytes, and that case is
// still expected to be usable.
QByteArray tga(int idLength, int cmapType, int type, int w, int h, int depth, int cmapDepth = 0)
{
    QByteArray b;
    b.append(char(idLength)).append(char(cmapType)).append(char(type));
    le16(b, 0);
    // The number of palette entries: two if the file says it has a colour map, otherwise none, so
    // that this field and the map type agree.
    le16(b, cmapType ? 2 : 0);
    b.append(char(cmapDepth));
    le16(b, 0);
    le16(b, 0);
    le16(b, w);
    le16(b, h);
    b.append(char(depth)).append(char(0));
    return b + QByteArray(64, '\x07');
}

// A TIFF whose first directory lies after `gap` bytes of strip data (at least as many as its
// picture of one bit a pixel needs, uncompressed, in one strip) and names the width and height
// with the given field types (3 SHORT, 4 LONG).
QByteArray tiff(bool bigEndian, int w, int h, int type, int gap)
{
    // The lengths are given because both signatures hold a zero byte, at which a plain string
    // constructor would stop.
    QByteArray b = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    auto u16 = [&](int v) { bigEndian ? be16(b, v) : le16(b, v); };
    auto u32 = [&](quint32 v) {
        if (bigEndian) {
            be32(b, v);
        } else {
            // Low half first, then high half: 70000 is 0x00011170 and is written as 0x1170, then
            // 0x0001.
            le16(b, int(v & 0xFFFF));
            le16(b, int(v >> 16));
        }
    };
    // A row of one-bit pixels is rounded up to whole bytes before it is multiplied by the height:
    // 77 x 66 gives 10 * 66 = 660 bytes.
    const int rows = (w + 7) / 8 * h;
    // The strip has to fit before the directory whatever gap was asked for. For 70000 x 9 the rows
    // need 8750 * 9 = 78750 bytes, so the 70000 passed in grows to that and the directory starts
    // at 78758.
    gap = std::max(gap, rows);
    // The first directory's offset counts from the start of the file, hence the 8 bytes of the
    // header. For 5 x 5 it is 13, which is why the case that keeps 9 bytes has its directory
    // outside the file.
    u32(quint32(8 + gap));
    b += QByteArray(gap, '\x5A');
    // The entry count must match the two loops below, and the entries must stay in rising order of
    // their tags, as TIFF demands: 256, 257, 273, 279.
    u16(4);
    for (const auto &[tag, value] : {std::pair<int, int>{256, w}, {257, h}}) {
        u16(tag);
        u16(type);
        u32(1);
        // A SHORT sits in the first two bytes of the four-byte value field in either byte order,
        // with padding after it. Writing it as a 32-bit number would put it in the wrong half of a
        // big-endian file.
        if (type == 3) {
            u16(value);
            u16(0);
        } else {
            u32(quint32(value));
        }
    }
    // One strip, starting right behind the 8-byte header and holding exactly the bytes the rows
    // need, even where the gap is larger. These two entries are LONG whatever type the size
    // entries use.
    for (const auto &[tag, value] : {std::pair<int, int>{273, 8}, {279, rows}}) {
        u16(tag);
        u16(4);
        u32(1);
        u32(quint32(value));
    }
    // A next-directory offset of zero ends the chain, so the file has a single page.
    u32(0);
    return b;
}

// One row of the table below. A width of 0 means that no size is compared, not that the probe must
// report 0. Rows that leave out the last field expect a usable file.
struct Expected {
    std::string what;
    QByteArray data;
    PictureKind kind;
    qint64 w = 0, h = 0;
    bool usable = true;
};

} // namespace

TEST(PictureProbe, NamesTheFormatAndTheDeclaredSize)
{
    // Signature, chunk length, type, width, height and five more header bytes make 29 bytes
    // without a check sum. The plain PNG case ends right there and is still expected to be usable.
    // The width starts at byte 16, which the case above the pixel limit changes.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    be32(png, 13);
    png += "IHDR";
    be32(png, 640);
    be32(png, 480);
    png += QByteArray(5, '\x08');
    // The header chunk whole, then chunks as given: type, declared length, the bytes there are.
    auto pngWith = [&](const std::vector<std::tuple<QByteArray, quint32, qint64>> &chunks) {
        QByteArray b = png + QByteArray(4, '\x0C'); // the header's check sum
        for (const auto &[type, declared, held] : chunks) {
            be32(b, declared);
            b += type + QByteArray(held, '\x33');
            // A check sum follows only a chunk whose data are complete. A chunk that declares more
            // than it holds ends the file in the middle of its data, as a cut file would.
            if (qint64(declared) == held)
                b += QByteArray(4, '\x0C');
        }
        return b;
    };
    QByteArray mng("\x8AMNG\r\n\x1a\n", 8);
    be32(mng, 28);
    // The 32 bytes are the 28 the chunk declares and its 4-byte check sum. The size expected is
    // that of the embedded PNG header behind it, 33 x 44, as the MHDR's own fields are zero.
    mng += "MHDR" + QByteArray(32, '\0');
    be32(mng, 13);
    mng += "IHDR";
    be32(mng, 33);
    be32(mng, 44);
    QByteArray gif("GIF89a");
    le16(gif, 120);
    le16(gif, 80);
    gif += QByteArray("\x80\x00\x00", 3) + QByteArray(6, '\x01'); // a table of two colours
    gif += QByteArray("\x21\xF9\x04\x01\x02\x03\x04\x00", 8);       // an extension
    // An image descriptor: its separator, then left and top at zero. The width and height after it
    // are the last four bytes of the sample, which the case above the limit overwrites from the
    // end.
    gif += QByteArray("\x2C\x00\x00\x00\x00", 5);
    le16(gif, 120);
    le16(gif, 80);
    QByteArray gifNoScreen = gif;
    // Bytes 6 to 9 are the screen's width and height, straight after the six-letter signature.
    // With both zero, a probe has to walk past the colour table and the extension to the first
    // image's own size.
    gifNoScreen[6] = gifNoScreen[7] = gifNoScreen[8] = gifNoScreen[9] = '\0';
    // PSD stores the height before the width, and the two differ here so that a probe which swaps
    // them fails.
    QByteArray psd("8BPS\0\1", 6);
    psd += QByteArray(6, '\0');
    be16(psd, 3);
    be32(psd, 300); // height
    be32(psd, 200); // width
    be16(psd, 8);
    be16(psd, 3);
    QByteArray ras("\x59\xA6\x6A\x95", 4);
    // Width 9, height 4 and depth 8, then a data length of zero. The bytes needed must therefore
    // come from the rows: 4 * 10 = 40, so the case that drops one byte is refused with 39.
    for (quint32 v : {9u, 4u, 8u, 0u, 1u, 0u, 0u})
        be32(ras, v);
    ras += QByteArray(10 * 4, '\x01'); // rows of 9 bytes padded to 10
    // The ANNO chunk declares 3 bytes but takes 4, because IFF chunks are padded to an even
    // length. A reader that steps by the declared length alone looks for BMHD one byte too early.
    // BMHD's 20 bytes are the two sizes and the 16 zeros below.
    QByteArray iff("FORM\0\0\0\x40ILBMANNO\0\0\0\x03xyz\0BMHD\0\0\0\x14", 32);
    be16(iff, 320);
    be16(iff, 200);
    iff += QByteArray(16, '\0');
    // A BMP's file header and the size of its info header: file size, where the pixels start.
    auto bmpHead = [](qint64 fileSize, qint64 pixelsAt, qint64 infoSize) {
        QByteArray b("BM");
        le32(b, fileSize);
        le32(b, 0);
        le32(b, pixelsAt);
        le32(b, infoSize);
        return b;
    };
    // 54 is the 14-byte file header plus the 40-byte info header, and 36 is what remains of the
    // latter after its size field. The result is 66 bytes, as declared. Its first 18 bytes end
    // just behind the size field and are recognised; its first 16 end inside that field and are
    // not.
    const QByteArray bmp = bmpHead(54 + 12, 54, 40) + QByteArray(36 + 12, '\0');

    // The refused Netpbm files fall short of what their headers call for: 3 x 2 grey samples need
    // 6 bytes and have 5, 2 x 2 RGB pixels of 16-bit samples need 24 and have 23, and a 16 x 16
    // bitmap needs 32 and has 4. The TIFF loses its height because the bytes 01 01, tag 257 in
    // little-endian order, become 02 01, tag 258; they occur just once in that file.
    const std::vector<Expected> cases = {
        {"JPEG", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(20, '\0'), PictureKind::Jpeg},
        {"PNG", png, PictureKind::Png, 640, 480},
        {"MNG", mng, PictureKind::Mng, 33, 44},
        {"GIF", gif, PictureKind::Gif, 120, 80},
        {"GIF without a screen size: the first image's", gifNoScreen, PictureKind::Gif, 120, 80},
        {"BMP", bmp, PictureKind::Bmp},
        {"BMP of the 12-byte header, without a file size", bmpHead(0, 26, 12) + QByteArray(8, '\0'), PictureKind::Bmp},
        // The headers parse: the reader finds the rest cut.
        {"BMP cut after the size of its info header", bmp.left(18), PictureKind::Bmp},
        {"BMP whose pixels are said to lie past its end", bmpHead(4100, 4000, 124) + QByteArray(20, '\0'), PictureKind::Bmp},
        {"GIF with a comment before its end", QByteArray("GIF89a\x04\0\x03\0\0\0\0\x21\xFE\x01x\0\x3B", 19), PictureKind::Gif,
         4, 3},
        {"ICO", QByteArray("\0\0\1\0\1\0", 6) + QByteArray(16, '\0'), PictureKind::Ico},
        {"TIFF, little-endian, SHORT", tiff(false, 77, 66, 3, 0), PictureKind::Tiff, 77, 66},
        {"TIFF, big-endian, LONG, far behind", tiff(true, 70000, 9, 4, 70000), PictureKind::Tiff, 70000, 9},
        {"PSD", psd, PictureKind::Psd, 200, 300},
        {"Sun raster", ras, PictureKind::Ras, 9, 4},
        {"IFF after another chunk", iff, PictureKind::Iff, 320, 200},
        {"Netpbm with comments", QByteArray("P5 # made here\n# more\n 3\t2\n255\n") + QByteArray(6, '\x10'),
         PictureKind::Pnm, 3, 2},
        {"Netpbm bitmap, digits side by side", QByteArray("P1\n4 2\n01100110"), PictureKind::Pnm, 4, 2},
        {"PCX", QByteArray("\x0A\x05\x01\x08") + QByteArray(124, '\0'), PictureKind::Pcx},
        {"TGA, true colour (not an icon cursor)", tga(0, 0, 2, 5, 5, 24), PictureKind::Tga},
        {"TGA, colour-mapped with a 10-byte ID (not a PCX)", tga(10, 1, 1, 5, 5, 8, 24), PictureKind::Tga},
        {"TGA, run-length grey", tga(0, 0, 11, 5, 5, 8), PictureKind::Tga},
        {"TGA known by its footer only", QByteArray(30, '\x7F') + QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.\0", 18),
         PictureKind::Tga},
        {"text", QByteArray("Hello, this is not a picture at all.\n"), PictureKind::Unknown, 0, 0, false},
        // Texts that begin like a picture: their headers do not parse.
        {"text beginning BM", QByteArray("BMW Angebot: 3er Touring, 41.900 Euro\n"), PictureKind::Unknown, 0, 0, false},
        {"text beginning BMI;", QByteArray("BMI;Gewicht;Groesse\n22,5;70;176\n"), PictureKind::Unknown, 0, 0, false},
        {"text beginning P3 and a blank", QByteArray("P3 Protokoll der Sitzung vom 4. Mai\n"), PictureKind::Unknown, 0, 0,
         false},
        {"text beginning P1 and two numbers", QByteArray("P1 3 4x Passwort\n"), PictureKind::Unknown, 0, 0, false},
        {"text beginning P4 and a size", QByteArray("P4 1024 768 Pixel, schwarzwei\xc3\x9f\n"), PictureKind::Unknown, 0, 0,
         false},
        {"text beginning P2 and three numbers", QByteArray("P2 3 2 255 Graustufen\n"), PictureKind::Unknown, 0, 0, false},
        {"text beginning GIF89a", QByteArray("GIF89a ist kein Bild, nur ein Wort\n"), PictureKind::Unknown, 0, 0, false},
        {"text beginning with half a PNG signature", QByteArray("\x89PNG hiess das Format\n"), PictureKind::Unknown, 0, 0,
         false},
        {"BMP whose info header size the format does not know", bmpHead(70, 54, 41) + QByteArray(40, '\0'),
         PictureKind::Unknown, 0, 0, false},
        {"BMP whose pixels start inside its headers", bmpHead(70, 40, 40) + QByteArray(40, '\0'), PictureKind::Unknown,
         0, 0, false},
        {"BMP smaller than its headers", bmpHead(30, 54, 40) + QByteArray(40, '\0'), PictureKind::Unknown, 0, 0, false},
        {"BMP cut in its file header", bmp.left(16), PictureKind::Unknown, 0, 0, false},
        {"Netpbm ending inside its header", QByteArray("P6\n3 2\n255"), PictureKind::Unknown, 0, 0, false},
        {"Netpbm without its largest value", QByteArray("P5 3 2 \n"), PictureKind::Unknown, 0, 0, false},
        {"a TGA-like header of an unknown depth", tga(0, 0, 2, 5, 5, 12), PictureKind::Unknown, 0, 0, false},
        {"an empty file", QByteArray(), PictureKind::Unknown, 0, 0, false},

        // Recognised, kept from the decoder.
        {"PNG above the pixel limit", [&] {
             // The top byte of the big-endian width: 640 is 0x280, so setting it to 1 gives
             // 0x01000280.
             QByteArray b = png;
             b[16] = char(0x01); // 16,777,856 wide
             return b;
         }(),
         PictureKind::Png, 0x01000280, 480, false},
        {"PNG without its header chunk", png.left(20), PictureKind::Png, 0, 0, false},
        // A few bytes whose text chunk claims 1.9 GB: the decoder would take that much memory.
        {"PNG with a text longer than the file", pngWith({{"tEXt", 1929379852u, 20}}), PictureKind::Png, 640, 480,
         false},
        {"PNG with a text longer than the file after 100 KB of picture data",
         pngWith({{"IDAT", 100000u, 100000}, {"IDAT", 20u, 20}, {"zTXt", 50000u, 10}}), PictureKind::Png, 640, 480,
         false},
        {"PNG with its profile cut", pngWith({{"iCCP", 3000u, 2999}}), PictureKind::Png, 640, 480, false},
        // Picture data that run past the file: cut short, on every path alike (the decoder would
        // read on to the chunk's end and fail there, whatever the rows need).
        {"PNG cut in its picture data", pngWith({{"tEXt", 5u, 5}, {"IDAT", 9000u, 4000}}), PictureKind::Png, 640, 480,
         false},
        {"PNG whole", pngWith({{"tEXt", 5u, 5}, {"IDAT", 70000u, 70000}, {"tEXt", 7u, 7}, {"IEND", 0u, 0}}),
         PictureKind::Png, 640, 480},
        {"TIFF whose directory lies outside the file", tiff(false, 5, 5, 3, 0).left(9), PictureKind::Tiff, 0, 0, false},
        {"TIFF without a height", tiff(false, 5, 5, 3, 0).replace(QByteArray("\x01\x01", 2), QByteArray("\x02\x01", 2)),
         PictureKind::Tiff, 0, 0, false},
        {"Sun raster cut in its rows", ras.left(ras.size() - 1), PictureKind::Ras, 9, 4, false},
        {"Netpbm grey map cut in its pixels", QByteArray("P5 3 2 255\n") + QByteArray(5, '\x10'), PictureKind::Pnm, 3, 2,
         false},
        {"Netpbm of 16-bit samples cut", QByteArray("P6 2 2 65535\n") + QByteArray(23, '\x10'), PictureKind::Pnm, 2, 2,
         false},
        {"Netpbm bitmap cut in its samples", QByteArray("P4 16 16\n") + QByteArray("\x00\xff\x3c\x81", 4), PictureKind::Pnm,
         16, 16, false},
        {"Netpbm with a number of ten digits", QByteArray("P6 1234567890 1 255\n"), PictureKind::Pnm, 0, 0, false},
        {"GIF whose first image is above the limit", [&] {
             // Both sizes of the image become 65535 while the screen stays at 120 x 80. The probe
             // must therefore check the first image as well, and still report the screen's size.
             QByteArray b = gif;
             b[b.size() - 3] = char(0xFF);
             b[b.size() - 4] = char(0xFF);
             b[b.size() - 1] = char(0xFF);
             b[b.size() - 2] = char(0xFF);
             return b;
         }(),
         PictureKind::Gif, 120, 80, false},
    };
    for (const Expected &e : cases) {
        const PictureProbe p = probePictureData(e.data);
        EXPECT_EQ(p.kind, e.kind) << e.what;
        EXPECT_EQ(p.usable(), e.usable) << e.what << ": " << testing::PrintToString(p.refusal);
        if (e.w > 0) {
            EXPECT_EQ(p.width, e.w) << e.what;
            EXPECT_EQ(p.height, e.h) << e.what;
        }
        // A recognised file that is refused must give a reason, whose detail opens with a
        // bracketed tag such as [PNG]. Files of unknown kind are left out, as this table asks for
        // no reason there.
        if (!e.usable && e.kind != PictureKind::Unknown) {
            // An assertion, because the next line reads through the refusal. A failure here ends
            // the whole test, so later cases do not run.
            ASSERT_TRUE(p.refusal) << e.what;
            EXPECT_TRUE(p.refusal->detail.startsWith(QLatin1Char('['))) << e.what << ": " << testing::PrintToString(p.refusal);
        }
        // The file probe reads the same, also where it has to seek (TIFF).
        const PictureProbe f = probePictureFile(writeFile(QStringLiteral("probe.bin"), e.data));
        EXPECT_EQ(f.kind, p.kind) << e.what;
        EXPECT_EQ(f.width, p.width) << e.what;
        EXPECT_EQ(f.refusal, p.refusal) << e.what;
    }
    // A file that cannot be opened is expected to come back as an unknown kind, like an empty one.
    EXPECT_EQ(probePictureFile(testenv::root() + QStringLiteral("probe/missing.png")).kind, PictureKind::Unknown);
}

// The format handed to the codec library reads the files it wrote.
TEST(PictureProbe, TheCodecLibraryReadsWhatItIsToldFilesHold)
{
    StarteFreeImage();
    // Width and height differ, so that a probe which swaps them is noticed, and 5 pixels do not
    // fill a byte of a one-bit row, which brings the row padding of the bitmaps into play.
    FiBitmap dib(FreeImage_Allocate(5, 3, 24));
    for (const auto &[format, name, flags] :
         {std::tuple<FREE_IMAGE_FORMAT, const char *, int>{FIF_PNG, "x.png", 0}, {FIF_TIFF, "x.tif", 0},
          {FIF_PPMRAW, "x.ppm", 0}, {FIF_PPM, "y.ppm", PNM_SAVE_ASCII}, {FIF_PGMRAW, "x.pgm", 0},
          {FIF_PBMRAW, "x.pbm", 0}, {FIF_PBM, "y.pbm", PNM_SAVE_ASCII}}) {
        // Written empty just to get a path in the test's folder; the save below replaces the
        // content.
        const QString path = writeFile(QLatin1String(name), QByteArray());
        // The writers take only certain depths: PGM wants 8-bit grey and PBM one bit a pixel,
        // while the rest take the 24-bit picture as it is. The clone gives that branch a bitmap of
        // its own too, so that saved never shares one with dib.
        FiBitmap saved(format == FIF_PGMRAW ? FreeImage_ConvertToGreyscale(dib.get())
                       : format == FIF_PBMRAW || format == FIF_PBM ? FreeImage_Threshold(dib.get(), 128)
                                                                   : FreeImage_Clone(dib.get()));
        ASSERT_TRUE(FreeImage_Save(format, saved.get(), QFile::encodeName(path).constData(), flags)) << name;
        const PictureProbe p = probePictureFile(path);
        EXPECT_TRUE(p.usable()) << name << ": " << testing::PrintToString(p.refusal);
        EXPECT_EQ(p.width, 5) << name;
        EXPECT_EQ(p.height, 3) << name;
        // The format comes from the probe and not from the file name, so a wrong answer there
        // fails here even if the size was read correctly.
        FiBitmap back = freeImageLade(path, p.freeImageFormat);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(FreeImage_GetWidth(back.get()), 5u) << name;
    }
}

// A PNG's picture data must be able to hold its rows: one-colour pictures coded at zlib's best,
// which come closest to Deflate's largest ratio, pass whatever their depth and interlacing; the
// same files with a tenth of their bytes cut off are refused, as is a header of 9000 x 9000
// pixels over 100 bytes of picture data.
TEST(PictureProbe, PngPictureDataMustHoldItsRows)
{
    StarteFreeImage();
    // Deflate yields at most about 1032 bytes for one coded byte. The RGB form has 9000 rows of
    // 27000 bytes and a filter byte each, 243,009,000 in all, so its data cannot be smaller than
    // about 235 KB. A limit set too tightly would refuse such genuine files, and interlacing
    // changes the sum because every pass has rows and filter bytes of its own.
    const struct {
        const char *what;
        int w, h;
        FREE_IMAGE_TYPE type;
        int bits;
        int flags;
    } forms[] = {
        {"RGB, 8 bits", 9000, 9000, FIT_BITMAP, 24, PNG_Z_BEST_COMPRESSION},
        {"grey, 1 bit, interlaced", 9000, 9000, FIT_BITMAP, 1, PNG_Z_BEST_COMPRESSION | PNG_INTERLACED},
        {"RGBA, 16 bits, interlaced", 3000, 3000, FIT_RGBA16, 64, PNG_Z_BEST_COMPRESSION | PNG_INTERLACED},
        {"palette, 4 bits", 9000, 9000, FIT_BITMAP, 4, PNG_Z_DEFAULT_COMPRESSION},
    };
    for (const auto &f : forms) {
        QByteArray png;
        {
            // The bitmap lives only inside this block, so its pixels, some 243 MB for the RGB
            // form, are not held while the file is probed.
            FiBitmap dib(FreeImage_AllocateT(f.type, f.w, f.h, f.bits));
            ASSERT_TRUE(dib) << f.what;
            FIMEMORY *memory = FreeImage_OpenMemory();
            ASSERT_TRUE(FreeImage_SaveToMemory(FIF_PNG, dib.get(), memory, f.flags)) << f.what;
            BYTE *data = nullptr;
            DWORD size = 0;
            FreeImage_AcquireMemory(memory, &data, &size);
            // The pointer belongs to the memory stream and is valid until that is closed, so the
            // bytes have to be copied first.
            png = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
            FreeImage_CloseMemory(memory);
        }
        // Byte 28 is the interlace flag: 8 for the signature, 8 for the chunk's length and type, 8
        // for the two sizes, then depth, colour type, compression and filter. Without this check a
        // writer that ignored the flag would leave the interlaced forms untested.
        ASSERT_EQ(png.at(28) != 0, (f.flags & PNG_INTERLACED) != 0) << f.what;
        const PictureProbe whole = probePictureData(png);
        EXPECT_TRUE(whole.usable()) << f.what << ": " << testing::PrintToString(whole.refusal);
        EXPECT_EQ(whole.width, f.w) << f.what;
        // Multiplied before it is divided, so that rounding costs less than a byte. The header
        // stays whole and the loss falls on the end of the file.
        const PictureProbe cut = probePictureData(png.left(png.size() * 9 / 10));
        // The whole wording is compared, since a cut file could also be refused for a chunk that
        // runs past its end. The reason expected is the one about the size. Plain strings make a
        // failure readable in the test's output.
        EXPECT_EQ(wordsOf(cut.refusal).toStdString(),
                  refusal::tooLargeForItsBytes(QStringLiteral("[PNG] The coded data cannot hold %1 x %2 pixels").arg(f.w).arg(f.h))
                      .toStdString())
            << f.what << " (" << png.size() << " bytes)";
    }
    const PictureProbe shortData = probePictureFile(writeFile(QStringLiteral("short.png"),
                                                              largefromsmall::pngPictureDataTooShort()));
    EXPECT_EQ(shortData.kind, PictureKind::Png);
    EXPECT_EQ(wordsOf(shortData.refusal),
              refusal::tooLargeForItsBytes(QStringLiteral("[PNG] The coded data cannot hold 9000 x 9000 pixels")));
}

// A TIFF shows its first page that can be read: a cut first page is passed over, its size and
// samples are those of the page shown, and a decoder of the first picture given the file's bytes
// with that page first reads it; a file without a readable page keeps its first page's reason.
TEST(PictureProbe, ATiffShowsItsFirstReadablePage)
{
    const QByteArray firstCut = largefromsmall::tiffFirstPageCut();
    const PictureProbe p = probePictureFile(writeFile(QStringLiteral("first-cut.tif"), firstCut));
    EXPECT_TRUE(p.usable()) << testing::PrintToString(p.refusal);
    // Pages count from zero, so 1 is the second page.
    EXPECT_EQ(p.page, 1);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 200);
    const QByteArray shown = tiffWithPageFirst(firstCut, p.pageDirectory);
    ASSERT_EQ(shown.size(), firstCut.size());
    // Bringing a page to the front moves no data: the file keeps its length and everything behind
    // the 8-byte header. What changes is the offset in bytes 4 to 7, which now names the chosen
    // page's directory, so the offsets stored in the directories stay valid.
    EXPECT_EQ(shown.mid(8), firstCut.mid(8));
    EXPECT_EQ(le32At(shown, 4), p.pageDirectory);
    cDIBSection picture;
    // This decoder is not told a page number, so getting 320 pixels shows that the new offset
    // alone leads it to the readable page.
    ASSERT_TRUE(freeImageDecode(shown, FIF_TIFF, picture));
    EXPECT_EQ(picture.Width(), 320);

    // Damage behind the first readable page does not count. That page's directory is the one the
    // header already names, so putting it first must return the same bytes.
    const PictureProbe secondCut = probePictureData(largefromsmall::tiffSecondPageCut());
    EXPECT_TRUE(secondCut.usable());
    EXPECT_EQ(secondCut.page, 0);
    EXPECT_EQ(tiffWithPageFirst(largefromsmall::tiffSecondPageCut(), secondCut.pageDirectory),
              largefromsmall::tiffSecondPageCut());

    const PictureProbe allCut =
        probePictureData(largefromsmall::tiffOfPages({largefromsmall::packBitsPageTooShort(),
                                                      largefromsmall::packBitsPageTooShort()}));
    EXPECT_EQ(allCut.kind, PictureKind::Tiff);
    // With no page to fall back on, the reason must equal that of the single-page file, not one
    // about the last page tried or about pages in general.
    EXPECT_EQ(allCut.refusal, probePictureData(largefromsmall::packBitsStripsTooShort()).refusal);
    ASSERT_TRUE(allCut.refusal);
    // The kind is checked apart from the text: a strip with too few bytes counts as a file cut
    // short, unlike the PNGs above, which are refused as too large for their bytes.
    EXPECT_EQ(allCut.refusal->kind, refusal::Kind::CutShort);
    EXPECT_TRUE(allCut.refusal->detail.startsWith(QStringLiteral("[TIFF] Strip 0 holds 10 bytes")))
        << testing::PrintToString(allCut.refusal);
}
