#pragma once
// Files of every kind the program reads or turns, for the tests that hold a helper's answers to
// them: what each file declares, and what a hostile helper makes of a turned file.

#include "coded_bitmap.h"
#include "picture_bytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

#include <gtest/gtest.h>

namespace answerfiles {

struct DeclaredFile {
    const char *name;
    QByteArray bytes;
    QSize size; // the size its header declares
};

struct TurnedFile {
    const char *name;
    QByteArray bytes;
};

namespace detail {

// A file of the codec library's format with a distinct colour at every pixel (a GIF's
// quantised to its palette).
inline QByteArray libraryFile(FREE_IMAGE_FORMAT format, int w, int h, int flags = 0)
{
    FiBitmap dib = dibtest::codedBitmap(w, h);
    FiBitmap saved(format == FIF_GIF ? FreeImage_ColorQuantize(dib.get(), FIQ_WUQUANT) : FreeImage_Clone(dib.get()));
    return dibtest::libraryBytes(saved.get(), format, flags);
}

inline QByteArray qtFile(const QImage &img, const char *format)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&b, format, format == QByteArrayLiteral("JPEG") ? 95 : -1));
    return b.data();
}

inline QByteArray pcxFile(int w, int h)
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
inline QByteArray psdFile(int w, int h)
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
inline QByteArray iffFile(int w, int h)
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

} // namespace detail

// A small file of each kind whose header the program reads a size from.
inline std::vector<DeclaredFile> filesOfEveryKind()
{
    return {
        {"x.bmp", detail::libraryFile(FIF_BMP, 13, 7), {13, 7}},
        {"x.png", detail::libraryFile(FIF_PNG, 13, 7), {13, 7}},
        {"x.tif", detail::libraryFile(FIF_TIFF, 13, 7), {13, 7}},
        {"x.tga", detail::libraryFile(FIF_TARGA, 13, 7), {13, 7}},
        {"x.ppm", detail::libraryFile(FIF_PPMRAW, 13, 7), {13, 7}},
        {"x.gif", detail::libraryFile(FIF_GIF, 13, 7), {13, 7}},
        {"x.ico", detail::qtFile(dibtest::noisyImage(13, 7), "ICO"), {13, 7}},
        {"x.pcx", detail::pcxFile(13, 7), {13, 7}},
        {"x.psd", detail::psdFile(13, 7), {13, 7}},
        {"x.iff", detail::iffFile(14, 7), {14, 7}},
        {"x.jpg", detail::libraryFile(FIF_JPEG, 13, 7), {13, 7}},
    };
}

// A JPEG with a comment and bytes after its end, as cameras leave them; its blocks move where its
// sides are whole blocks, else it is coded again.
inline QByteArray jpegWithMore(int w = 208, int h = 144)
{
    QImage img = dibtest::noisyImage(w, h);
    img.setText(QStringLiteral("Description"), QStringLiteral("Ein Bild"));
    return detail::qtFile(img, "JPEG") + QByteArray("danach", 6);
}

// A file of each kind the helpers turn, with what cameras and writers leave in them.
inline std::vector<TurnedFile> turnedFiles()
{
    return {
        {"x.jpg", jpegWithMore()},
        {"coded again.jpg", jpegWithMore(203, 150)},
        {"x.png", detail::qtFile(dibtest::noisyImage(203, 150, QImage::Format_ARGB32), "PNG")},
        {"x.bmp", detail::qtFile(dibtest::noisyImage(203, 150), "BMP")},
        {"x.tif", detail::libraryFile(FIF_TIFF, 203, 150, TIFF_NONE)},
        {"lzw.tif", detail::libraryFile(FIF_TIFF, 203, 150, TIFF_LZW)},
        {"x.pcx.png", detail::libraryFile(FIF_TARGA, 203, 150)},
    };
}

// What a hostile helper makes of a turned file: 4096 of its bytes (in the middle of one of more
// than 8 KiB) overwritten with "GARBLED!".
inline void garble(QByteArray &b)
{
    const qsizetype at = b.size() > 8192 ? b.size() / 2 : 0;
    for (qsizetype i = 0; i < 4096 && at + i < b.size(); ++i)
        b[at + i] = "GARBLED!"[i % 8];
}

} // namespace answerfiles
