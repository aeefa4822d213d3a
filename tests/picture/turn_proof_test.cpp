// Covers: src/picture/decoding_forward.cpp, src/picture/jpeg_turn.cpp, src/picture/picture_turn.cpp
#include "coded_bitmap.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_turn.h"
#include "picture/picture_turn.h"
#include "picture/turn_proof.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace dibtest;
using pixelturn::Transform;

namespace {

QByteArray qtFile(const QImage &img, const char *format)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&b, format, format == QByteArrayLiteral("JPEG") ? 95 : -1));
    return b.data();
}

QByteArray libraryFile(FREE_IMAGE_FORMAT format, int w, int h, int flags)
{
    FiBitmap dib = codedBitmap(w, h);
    FIMEMORY *m = FreeImage_OpenMemory();
    EXPECT_TRUE(FreeImage_SaveToMemory(format, dib.get(), m, flags));
    BYTE *data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(m, &data, &size);
    const QByteArray r(reinterpret_cast<const char *>(data), qsizetype(size));
    FreeImage_CloseMemory(m);
    return r;
}

// A JPEG with a comment and bytes after its end, as cameras leave them; its blocks move where its
// sides are whole blocks, else it is coded again.
QByteArray jpegWithMore(int w = 208, int h = 144)
{
    QImage img = noisyImage(w, h);
    img.setText(QStringLiteral("Description"), QStringLiteral("Ein Bild"));
    return qtFile(img, "JPEG") + QByteArray("danach", 6);
}

// What a hostile helper makes of a turned file: 4096 of its bytes (in the middle of one of more
// than 8 KiB) overwritten with "GARBLED!".
void garble(QByteArray &b)
{
    const qsizetype at = b.size() > 8192 ? b.size() / 2 : 0;
    for (qsizetype i = 0; i < 4096 && at + i < b.size(); ++i)
        b[at + i] = "GARBLED!"[i % 8];
}

struct TurnedFile {
    const char *name;
    QByteArray bytes;
};

std::vector<TurnedFile> turnedFiles()
{
    return {
        {"x.jpg", jpegWithMore()},
        {"coded again.jpg", jpegWithMore(203, 150)},
        {"x.png", qtFile(noisyImage(203, 150, QImage::Format_ARGB32), "PNG")},
        {"x.bmp", qtFile(noisyImage(203, 150), "BMP")},
        {"x.tif", libraryFile(FIF_TIFF, 203, 150, TIFF_NONE)},
        {"lzw.tif", libraryFile(FIF_TIFF, 203, 150, TIFF_LZW)},
        {"x.pcx.png", libraryFile(FIF_TARGA, 203, 150, 0)},
    };
}

// A change of a turned file.
struct Fault {
    const char *name;
    std::function<void(QByteArray &)> change;
    bool bitFlipped = false;
};

} // namespace

// Every turn the helpers make is proven, in each of the eight ways; the same file with a fault in
// it is not, whatever the fault.
TEST(TurnProof, ATurnIsProvenAndAFaultInItIsNot)
{
    const Transform every[] = {Transform::None,           Transform::Rotate90,        Transform::Rotate180,
                               Transform::Rotate270,      Transform::MirrorLeftRight, Transform::MirrorTopBottom,
                               Transform::Transpose,      Transform::Transverse};
    const Fault faults[] = {
        {"garbled", garble},
        {"a byte more at its end", [](QByteArray &b) { b.append('x'); }},
        {"its last byte gone", [](QByteArray &b) { b.chop(1); }},
        {"a bit flipped in its middle", [](QByteArray &b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x10); }, true},
    };
    for (const TurnedFile &f : turnedFiles()) {
        SCOPED_TRACE(f.name);
        for (const Transform t : every) {
            SCOPED_TRACE(int(t));
            QByteArray out;
            ASSERT_EQ(pictureturn::transformPictureFile(f.bytes, QString::fromLatin1(f.name), t, out),
                      pictureturn::Result::Turned);
            QString why;
            EXPECT_TRUE(turnproof::proven(f.bytes, out, t, &why)) << qPrintable(why);
            for (const Fault &fault : faults) {
                // (A bit flipped in a JPEG's coded data may still code its blocks: only their
                // structure is the program's to prove.)
                if (fault.bitFlipped && f.bytes.startsWith("\xFF\xD8"))
                    continue;
                QByteArray wrong = out;
                fault.change(wrong);
                EXPECT_FALSE(turnproof::proven(f.bytes, wrong, t)) << fault.name;
            }
        }
    }
}

// A helper's garbled turn never reaches the caller: both ways into the helpers refuse it as not
// proven and leave what they were to fill as it was.
TEST(TurnProof, AGarbledTurnFromAHelperIsNotHandedOut)
{
    ASSERT_TRUE(decodinghelper::usesHelpers());
    pictureturn::setHelperAnswerSeam(garble);
    for (const TurnedFile &f : turnedFiles()) {
        SCOPED_TRACE(f.name);
        QByteArray out = "untouched";
        EXPECT_EQ(pictureturn::transformPictureFile(f.bytes, QString::fromLatin1(f.name), Transform::Rotate90, out),
                  pictureturn::Result::NotProven);
        EXPECT_EQ(out, "untouched");
    }
    QByteArray out = "untouched";
    EXPECT_EQ(jpegturn::transformJpeg(jpegWithMore(), Transform::Rotate270, out), jpegturn::Result::NotProven);
    EXPECT_EQ(out, "untouched");
    pictureturn::setHelperAnswerSeam({});
    EXPECT_EQ(jpegturn::transformJpeg(jpegWithMore(), Transform::Rotate270, out), jpegturn::Result::Lossless);
    EXPECT_TRUE(turnproof::proven(jpegWithMore(), out, Transform::Rotate270));
}
