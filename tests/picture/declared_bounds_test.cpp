// Covers: src/picture/decoding_helper.cpp, src/picture/picture_probe.cpp
#include "coded_bitmap.h"
#include "picture/declared_bounds.h"
#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "picture_bytes.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace dibtest;

namespace {

// A file of the codec library's format with a distinct colour at every pixel.
QByteArray libraryFile(FREE_IMAGE_FORMAT format, int w, int h)
{
    FiBitmap dib = codedBitmap(w, h);
    FiBitmap saved(format == FIF_GIF ? FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT) : FreeImage_Clone(dib.get()));
    FIMEMORY *m = FreeImage_OpenMemory();
    EXPECT_TRUE(FreeImage_SaveToMemory(format, saved.get(), m, 0));
    BYTE *data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(m, &data, &size);
    const QByteArray r(reinterpret_cast<const char *>(data), qsizetype(size));
    FreeImage_CloseMemory(m);
    return r;
}

QByteArray pcxFile(int w, int h)
{
    QByteArray b = picbytes::pcxHeader(5, 1, 8, 0, 0, w - 1, h - 1, 3, w + (w & 1));
    QByteArray raw;
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 3; ++plane)
            for (int x = 0; x < w + (w & 1); ++x)
                raw.append(char(x * 7 + y * 3 + plane));
    return b + picbytes::pcxRle(raw);
}

// An RGB picture of 8 bits a channel, its channels stored raw one after the other.
QByteArray psdFile(int w, int h)
{
    using namespace picbytes;
    QByteArray b("8BPS");
    be16(b, 1);
    b.append(QByteArray(6, '\0'));
    be16(b, 3);
    be32(b, quint32(h));
    be32(b, quint32(w));
    be16(b, 8);
    be16(b, 3);
    be32(b, 0);
    be32(b, 0);
    be32(b, 0);
    be16(b, 0);
    for (int i = 0; i < 3 * w * h; ++i)
        b.append(char(i * 5));
    return b;
}

// A chunky IFF picture of 256 colours, uncompressed (its width even, as its rows are).
QByteArray iffFile(int w, int h)
{
    using namespace picbytes;
    QByteArray bmhd;
    be16(bmhd, w);
    be16(bmhd, h);
    bmhd.append(QByteArray(4, '\0'));
    bmhd.append(char(8)).append('\0').append('\0').append('\0');
    be16(bmhd, 0);
    bmhd.append(char(1)).append(char(1));
    be16(bmhd, w);
    be16(bmhd, h);
    QByteArray cmap;
    for (int i = 0; i < 256; ++i)
        cmap.append(char(i)).append(char(255 - i)).append(char(i / 2));
    QByteArray body;
    for (int i = 0; i < w * h; ++i)
        body.append(char(i * 3));
    QByteArray chunks("PBM ");
    for (const auto &[id, data] : {std::pair<const char *, QByteArray>{"BMHD", bmhd}, {"CMAP", cmap}, {"BODY", body}}) {
        chunks.append(id);
        be32(chunks, quint32(data.size()));
        chunks.append(data);
    }
    QByteArray b("FORM");
    be32(b, quint32(chunks.size()));
    return b + chunks;
}

// An icon of Qt's writer.
QByteArray icoFile(int w, int h)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(noisyImage(w, h).save(&b, "ICO"));
    return b.data();
}

struct DeclaredFile {
    const char *name;
    QByteArray bytes;
    QSize size;
};

std::vector<DeclaredFile> filesOfEveryKind()
{
    return {
        {"x.bmp", libraryFile(FIF_BMP, 13, 7), {13, 7}},
        {"x.png", libraryFile(FIF_PNG, 13, 7), {13, 7}},
        {"x.tif", libraryFile(FIF_TIFF, 13, 7), {13, 7}},
        {"x.tga", libraryFile(FIF_TARGA, 13, 7), {13, 7}},
        {"x.ppm", libraryFile(FIF_PPMRAW, 13, 7), {13, 7}},
        {"x.gif", libraryFile(FIF_GIF, 13, 7), {13, 7}},
        {"x.ico", icoFile(13, 7), {13, 7}},
        {"x.pcx", pcxFile(13, 7), {13, 7}},
        {"x.psd", psdFile(13, 7), {13, 7}},
        {"x.iff", iffFile(14, 7), {14, 7}},
        {"x.jpg", libraryFile(FIF_JPEG, 13, 7), {13, 7}},
    };
}

} // namespace

// The size each reader's file declares is read from its header as it stands.
TEST(DeclaredBounds, EveryKindsHeaderGivesItsSize)
{
    for (const DeclaredFile &f : filesOfEveryKind()) {
        SCOPED_TRACE(f.name);
        const PictureProbe probe = probePictureData(f.bytes);
        ASSERT_TRUE(probe.usable());
        EXPECT_EQ(declaredbounds::mostPictureSize(probe.kind, f.bytes), f.size);
    }
    // A file cut inside its header declares no size; an MNG's header bounds none of its pictures.
    EXPECT_FALSE(declaredbounds::mostPictureSize(PictureKind::Png, libraryFile(FIF_PNG, 13, 7).left(20)).isValid());
    EXPECT_FALSE(declaredbounds::mostPictureSize(PictureKind::Mng, QByteArray("\x8AMNG\r\n\x1a\n", 8)).isValid());
}

// A helper that hands back a picture one column wider or one row taller than the file declares
// is refused in every format; the answer as the file declares it is taken, before and after.
TEST(DeclaredBounds, AnAnswerPastTheFilesSizeIsRefusedInEveryFormat)
{
    ASSERT_TRUE(decodinghelper::usesHelpers());
    const struct {
        const char *name;
        int wider, taller;
    } answers[] = {{"one column wider", 1, 0}, {"one row taller", 0, 1}};
    for (const DeclaredFile &f : filesOfEveryKind()) {
        SCOPED_TRACE(f.name);
        decodinghelper::DecodeJob job;
        job.name = QString::fromLatin1(f.name);
        cDIBSection picture;
        decodinghelper::DecodeOutcome outcome;
        outcome.picture = &picture;
        ASSERT_TRUE(decodinghelper::decodeBytes(f.bytes, job, outcome)) << qPrintable(outcome.reason.text());
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), f.size);
        for (const auto &a : answers) {
            SCOPED_TRACE(a.name);
            decodinghelper::setAnswerSizeSeam([&](qint32 &w, qint32 &h) {
                w += a.wider;
                h += a.taller;
            });
            cDIBSection wrong;
            decodinghelper::DecodeOutcome refused;
            refused.picture = &wrong;
            EXPECT_FALSE(decodinghelper::decodeBytes(f.bytes, job, refused));
            decodinghelper::setAnswerSizeSeam({});
            EXPECT_EQ(refused.reason.kind, refusal::Kind::DecoderEnded);
            EXPECT_TRUE(refused.reason.detail.contains(QStringLiteral("passt nicht"))) << qPrintable(refused.reason.detail);
            EXPECT_FALSE(wrong.isCreated());
            EXPECT_TRUE(decodinghelper::decodeBytes(f.bytes, job, outcome)) << qPrintable(outcome.reason.text());
        }
    }
}
