// A BMP file held in memory: reading, the packed form, writing, and files that lie.

#include "common/test_files.h"
#include "picture/bmp_file.h"
#include "base/message.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds small BMP files byte by byte and checks how cDib loads them, writes them back, and
// refuses broken ones. The byte helpers fill the header fields of an image in memory, which is
// then written to a test folder and loaded from there, or handed over directly as a packed bitmap.
// While a MessageRecorder lives, it collects the messages a load raises, so a test can check their
// text and number. Several tests reuse one cDib on purpose: a refused load must leave the bitmap
// loaded before it intact.
QString path(const std::string &name)
{
    return testfiles::folder(QStringLiteral("bmpfile")) + QString::fromStdString(name);
}

// Stores the low 16 bits with the low byte first, as BMP fields are laid out. The bytes must
// already exist, since nothing here grows the array.
void put16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 255);
    b[at + 1] = char((v >> 8) & 255);
}

// Taking 64 bits lets a caller pass values such as 0xFFFFFFF0 unchanged; only the low 32 bits are
// stored. A negative height comes out in two's complement, so -4 becomes FC FF FF FF.
void put32(QByteArray &b, int at, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 255);
}

// A BMP of w x h at `bits` bits a pixel with `colours` table entries; pixel byte i is i % 251.
QByteArray bmp(int w, int h, int bits, int colours, qint64 imageSize = -1)
{
    // Rows are padded to whole groups of 4 bytes: 5 pixels at 24 bits are 120 bits, rounded up to
    // 128, so 16 bytes.
    const int row = (w * bits + 31) / 32 * 4;
    const int size = row * std::abs(h);
    // 14 bytes of file header, 40 of info header, then 4 bytes per table entry: 256 colours put
    // the pixels at 1078.
    const int offset = 54 + 4 * colours;
    QByteArray b(offset + size, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, b.size());
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, w);
    put32(b, 22, h);
    put16(b, 26, 1);
    put16(b, 28, bits);
    // Only a negative argument means the true size; 0 is stored as 0, which lets a test leave the
    // size undeclared.
    put32(b, 34, imageSize < 0 ? size : imageSize);
    put32(b, 38, 2835);
    put32(b, 42, 2836);
    put32(b, 46, colours);
    for (int i = 0; i < 4 * colours; ++i)
        b[54 + i] = char(i * 3);
    for (int i = 0; i < size; ++i)
        b[offset + i] = char(i % 251);
    return b;
}

QString write(const std::string &name, const QByteArray &data)
{
    return testfiles::writeFile(path(name), data);
}

struct Message {
    QString text;
    int style;
    QString title;
};

// The handler holds this object's address, so the recorder must stay where it was built, and the
// destructor takes the handler out before that address goes stale.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        setzeMeldungsHandler([this](const QString &t, int s, const QString &ti) {
            shown.push_back({t, s, ti});
            return 1;
        });
    }
    ~MessageRecorder() { setzeMeldungsHandler(nullptr); }
    std::vector<Message> shown;
};

} // namespace

TEST(BmpFile, NewObjectReadsZero)
{
    cDib d;
    EXPECT_EQ(d.Width(), 0);
    EXPECT_EQ(d.Height(), 0);
    EXPECT_EQ(d.BitCount(), 0);
    EXPECT_EQ(d.Filetype(), 0);
    EXPECT_EQ(d.BitOffset(), 0);
    EXPECT_EQ(d.SizeBitmapInfo(), 0);
    EXPECT_EQ(d.PointerToBits(), nullptr);
    EXPECT_EQ(d.PointerToBitmapInfo(), nullptr);
}

TEST(BmpFile, ReadsTheThreePartsAndWritesThemBack)
{
    MessageRecorder messages;
    // 24 bits, pixel offset 54: the info block is the info header alone.
    const QByteArray file24 = bmp(5, 3, 24, 0);
    cDib d;
    // The four extra bytes lie beyond the declared file size of 102, and the size read below must
    // stay 102.
    ASSERT_TRUE(d.CreateFromFile(write("true.bmp", file24 + QByteArray("tail"))));
    // 19778 is 0x4D42, the letters "BM" read as a number with the low byte first.
    EXPECT_EQ(d.Filetype(), 19778);
    EXPECT_EQ(d.BitOffset(), 54);
    EXPECT_EQ(d.SizeBitmapInfo(), 40);
    EXPECT_EQ(d.Width(), 5);
    EXPECT_EQ(d.Height(), 3);
    EXPECT_EQ(d.BitCount(), 24);
    EXPECT_EQ(d.Planes(), 1);
    EXPECT_EQ(d.SizeImage(), 48);
    EXPECT_EQ(d.XPPM(), 2835);
    EXPECT_EQ(d.YPPM(), 2836);
    EXPECT_EQ(d.SizeInfoHeader(), 40);
    EXPECT_EQ(d.SizeFileHeader(), file24.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(d.PointerToBits()), 48), file24.mid(54, 48));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(d.PointerToBitmapInfo()), 40), file24.mid(14, 40));
    // Written back: the same bytes, without what followed the pixels.
    ASSERT_TRUE(d.WriteToFile(path("true_copy.bmp")));
    EXPECT_EQ(testfiles::readFile(path("true_copy.bmp")), file24);

    // 8 bits with a full colour table (pixel offset 1078): 1064 bytes of info block.
    const QByteArray file8 = bmp(7, 2, 8, 256);
    ASSERT_TRUE(d.CreateFromFile(write("palette.bmp", file8)));
    EXPECT_EQ(d.BitOffset(), 1078);
    // The info block is everything between the file header and the pixels: 1078 - 14 = 1064, or 40
    // bytes of header and 1024 of table.
    EXPECT_EQ(d.SizeBitmapInfo(), 1064);
    EXPECT_EQ(d.ClrUsed(), 256);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(d.PointerToBitmapInfo()), 1064), file8.mid(14, 1064));
    ASSERT_TRUE(d.WriteToFile(path("palette_copy.bmp")));
    EXPECT_EQ(testfiles::readFile(path("palette_copy.bmp")), file8);

    // An image size of 0 (allowed for uncompressed bitmaps) is worked out from the size.
    const QByteArray zero = bmp(6, -4, 24, 0, 0);
    ASSERT_TRUE(d.CreateFromFile(write("zero.bmp", zero)));
    EXPECT_EQ(d.SizeImage(), 20 * 4); // rows of 18 bytes padded to 20
    EXPECT_EQ(d.Height(), -4);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(BmpFile, MessagesForFilesItDoesNotTake)
{
    MessageRecorder messages;
    cDib d;
    const QString missing = path("missing.bmp");
    EXPECT_FALSE(d.CreateFromFile(missing));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("File does not exist:\n") + missing);
    EXPECT_EQ(messages.shown[0].style, meldung::Kritisch);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("MirvoMirvo"));

    QByteArray notBm = bmp(2, 2, 24, 0);
    notBm[0] = 'P';
    const QString other = write("other.bmp", notBm);
    EXPECT_FALSE(d.CreateFromFile(other));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("File is not a supported bitmap format:\n") + other);
    EXPECT_EQ(messages.shown[1].style, meldung::Information);
}

TEST(BmpFile, FilesThatLieAreRefused)
{
    MessageRecorder messages;
    const QByteArray good = bmp(8, 6, 24, 0);
    cDib d;
    ASSERT_TRUE(d.CreateFromFile(write("good.bmp", good)));
    const QByteArray goodBits(reinterpret_cast<const char *>(d.PointerToBits()), d.SizeImage());

    std::vector<std::pair<std::string, QByteArray>> hostile;
    // The cuts fall around the signature, the end of the file header at 14, the end of the info
    // header at 54, and inside the pixels; the last one lacks a single byte of 198.
    for (int cut : {0, 1, 2, 13, 14, 30, 53, 54, 100, int(good.size()) - 1})
        hostile.push_back({"cut" + std::to_string(cut), good.left(cut)});
    QByteArray b = good;
    put32(b, 10, 1000000);
    hostile.push_back({"offset past the end", b});
    b = good;
    put32(b, 10, 20);
    hostile.push_back({"offset inside the headers", b});
    b = good;
    // In 32 bits this offset plus the 144 pixel bytes wraps round to 128, which would seem to fit
    // in the 198-byte file.
    put32(b, 10, 0xFFFFFFF0);
    hostile.push_back({"offset near 4 GiB", b});
    b = good;
    // The size equals the whole file, so it runs over only once the offset is added: 54 + 198 =
    // 252.
    put32(b, 34, good.size());
    hostile.push_back({"image size larger than the file", b});
    b = good;
    put32(b, 34, 0x7FFFFFFF);
    hostile.push_back({"image size of 2 GiB", b});
    b = bmp(8, 6, 24, 0, 0);
    // With no declared size, the size follows from the width: 196608 bytes a row, six rows,
    // against 144 bytes present.
    put32(b, 18, 65535);
    hostile.push_back({"size 0 and a width of 65535", b});
    b = bmp(8, 6, 24, 0, 0);
    put32(b, 30, 1);
    hostile.push_back({"size 0 and compressed", b});
    b = bmp(8, 6, 24, 0, 0);
    put16(b, 28, 7);
    hostile.push_back({"size 0 and 7 bits", b});

    for (const auto &[name, data] : hostile) {
        // Emptied for each file, so that the count below proves exactly one message per refusal.
        messages.shown.clear();
        const QString file = write(name + ".bmp", data);
        EXPECT_FALSE(d.CreateFromFile(file)) << name;
        ASSERT_EQ(messages.shown.size(), 1u) << name;
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("File is not a supported bitmap format:\n") + file) << name;
        // The bitmap read before is still whole.
        EXPECT_EQ(d.Width(), 8) << name;
        EXPECT_EQ(d.SizeImage(), 144) << name;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(d.PointerToBits()), d.SizeImage()), goodBits) << name;
    }
}

TEST(BmpFile, PackedBitmaps)
{
    MessageRecorder messages;
    // 24 bits, 2 x 2, image size 16.
    QByteArray packed(40 + 16, '\0');
    // A packed bitmap has no file header, so each field sits 14 bytes earlier than in a file: the
    // width at 4 instead of 18.
    put32(packed, 0, 40);
    put32(packed, 4, 2);
    put32(packed, 8, 2);
    put16(packed, 12, 1);
    put16(packed, 14, 24);
    put32(packed, 20, 16);
    for (int i = 0; i < 16; ++i)
        packed[40 + i] = char(100 + i);
    cDib d;
    ASSERT_TRUE(d.CreateFromPackedDIBPointer(packed.constData(), std::size_t(packed.size())));
    EXPECT_EQ(d.Filetype(), 19778);
    // 14 bytes for the file header that the packed form lacks, plus the 56 given.
    EXPECT_EQ(d.SizeFileHeader(), 70);
    EXPECT_EQ(d.BitOffset(), 54);
    EXPECT_EQ(d.SizeBitmapInfo(), 40);
    ASSERT_TRUE(d.WriteToFile(path("packed.bmp")));
    const QByteArray written = testfiles::readFile(path("packed.bmp"));
    ASSERT_EQ(written.size(), 70);
    EXPECT_EQ(written.mid(14), packed);

    // 8 bits, an image size of 0, or one larger than the memory given: false, no message.
    QByteArray eight = packed;
    put16(eight, 14, 8);
    EXPECT_FALSE(d.CreateFromPackedDIBPointer(eight.constData(), std::size_t(eight.size())));
    QByteArray empty = packed;
    put32(empty, 20, 0);
    EXPECT_FALSE(d.CreateFromPackedDIBPointer(empty.constData(), std::size_t(empty.size())));
    QByteArray big = packed;
    // One byte too many: 40 + 17 = 57, but only 56 are handed over.
    put32(big, 20, 17);
    EXPECT_FALSE(d.CreateFromPackedDIBPointer(big.constData(), std::size_t(big.size())));
    EXPECT_FALSE(d.CreateFromPackedDIBPointer(packed.constData(), 39));
    EXPECT_TRUE(messages.shown.empty());
    // The bitmap taken before is kept.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(d.PointerToBits()), 16), packed.mid(40));

    // Writing into a folder that does not exist fails.
    EXPECT_FALSE(d.WriteToFile(testenv::root() + "no/such/folder/x.bmp"));
}
