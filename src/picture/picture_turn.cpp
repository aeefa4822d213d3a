#include "picture/picture_turn.h"

#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_turn.h"
#include "picture/picture_limits.h"
#include "picture/pixel_turn.h"

#include <QBuffer>

#include <FreeImage.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace pictureturn {

namespace {

quint32 le32(const QByteArray &b, qsizetype i)
{
    return quint32(uchar(b[i])) | quint32(uchar(b[i + 1])) << 8 | quint32(uchar(b[i + 2])) << 16
           | quint32(uchar(b[i + 3])) << 24;
}

int le16(const QByteArray &b, qsizetype i)
{
    return uchar(b[i]) | uchar(b[i + 1]) << 8;
}

void setLe32(QByteArray &b, qsizetype i, quint32 v)
{
    for (int k = 0; k < 4; ++k)
        b[i + k] = char((v >> (8 * k)) & 0xFF);
}

void setLe16(QByteArray &b, qsizetype i, int v)
{
    b[i] = char(v & 0xFF);
    b[i + 1] = char((v >> 8) & 0xFF);
}

bool isJpeg(const QByteArray &b)
{
    return b.size() >= 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
}

// The library's format for the ending of a name: PNG, TIFF, BMP or JPEG; FIF_UNKNOWN else.
FREE_IMAGE_FORMAT formatOfName(const QString &name)
{
    const QString e = name.right(4).toLower();
    if (e == QLatin1String(".png"))
        return FIF_PNG;
    if (e == QLatin1String(".tif") || e == QLatin1String("tiff"))
        return FIF_TIFF;
    if (e == QLatin1String(".bmp"))
        return FIF_BMP;
    if (e == QLatin1String(".jpg") || e == QLatin1String("jpeg"))
        return FIF_JPEG;
    return FIF_UNKNOWN;
}

struct MemoryDeleter {
    void operator()(FIMEMORY *m) const noexcept { FreeImage_CloseMemory(m); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

// A read-only stream over the bytes (they are not copied).
Memory memoryOver(const QByteArray &bytes)
{
    return Memory(FreeImage_OpenMemory(reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData())),
                                       DWORD(bytes.size())));
}

struct MultiDeleter {
    void operator()(FIMULTIBITMAP *m) const noexcept { FreeImage_CloseMultiBitmap(m, 0); }
};

// How many pictures a file of a format that can hold several holds; 1 for the other formats.
int pictureCount(const QByteArray &bytes, FREE_IMAGE_FORMAT fif)
{
    if (fif != FIF_TIFF && fif != FIF_GIF && fif != FIF_ICO)
        return 1;
    Memory memory = memoryOver(bytes);
    if (!memory)
        return 0;
    std::unique_ptr<FIMULTIBITMAP, MultiDeleter> multi(FreeImage_LoadMultiBitmapFromMemory(fif, memory.get(), 0));
    return multi ? FreeImage_GetPageCount(multi.get()) : 0;
}

// The bitmap turned a quarter at its own depth, with its palette, transparency, background,
// colour profile, resolution (the axes swapped) and metadata. Null when the library cannot
// make it or its depth is one the turn does not know.
FiBitmap turnedBitmap(FIBITMAP *src, bool clockwise, PictureProgress *progress)
{
    const int w = int(FreeImage_GetWidth(src)), h = int(FreeImage_GetHeight(src));
    const int bpp = int(FreeImage_GetBPP(src));
    if (w <= 0 || h <= 0 || !FreeImage_HasPixels(src) || (bpp != 1 && bpp != 4 && (bpp < 8 || bpp % 8 != 0)))
        return nullptr;
    FiBitmap dst(FreeImage_AllocateT(FreeImage_GetImageType(src), h, w, bpp, FreeImage_GetRedMask(src),
                                     FreeImage_GetGreenMask(src), FreeImage_GetBlueMask(src)));
    if (!dst)
        return nullptr;
    if (const unsigned colours = FreeImage_GetColorsUsed(src); colours > 0 && FreeImage_GetPalette(src)
                                                                 && FreeImage_GetPalette(dst.get())
                                                                 && FreeImage_GetColorsUsed(dst.get()) == colours)
        std::memcpy(FreeImage_GetPalette(dst.get()), FreeImage_GetPalette(src), colours * sizeof(RGBQUAD));
    if (const int n = FreeImage_GetTransparencyCount(src); n > 0)
        FreeImage_SetTransparencyTable(dst.get(), FreeImage_GetTransparencyTable(src), n);
    RGBQUAD background{};
    if (FreeImage_GetBackgroundColor(src, &background))
        FreeImage_SetBackgroundColor(dst.get(), &background);
    if (FIICCPROFILE *profile = FreeImage_GetICCProfile(src)) {
        if (profile->data && profile->size > 0)
            FreeImage_CreateICCProfile(dst.get(), profile->data, profile->size);
        if (FIICCPROFILE *own = FreeImage_GetICCProfile(dst.get()))
            own->flags = profile->flags;
    }
    FreeImage_SetDotsPerMeterX(dst.get(), FreeImage_GetDotsPerMeterY(src));
    FreeImage_SetDotsPerMeterY(dst.get(), FreeImage_GetDotsPerMeterX(src));
    FreeImage_CloneMetadata(dst.get(), src);
    // The library keeps rows bottom first.
    std::vector<const uchar *> from(std::size_t(h), nullptr);
    std::vector<uchar *> to(std::size_t(w), nullptr);
    for (int y = 0; y < h; ++y)
        from[std::size_t(y)] = FreeImage_GetScanLine(src, h - 1 - y);
    for (int y = 0; y < w; ++y)
        to[std::size_t(y)] = FreeImage_GetScanLine(dst.get(), w - 1 - y);
    pixelturn::turnRows(w, h, bpp, from, to, clockwise, progress);
    return dst;
}

// A picture the library reads, turned at its own depth and written in `target`.
Result turnThroughLibrary(const QByteArray &bytes, FREE_IMAGE_FORMAT fif, FREE_IMAGE_FORMAT target, bool clockwise,
                          QByteArray &out, PictureProgress *progress)
{
    const int pictures = pictureCount(bytes, fif);
    if (pictures > 1)
        return Result::SeveralPictures;
    // Gamma is not applied (the samples stay as stored); CMYK stays CMYK.
    const int flags = fif == FIF_PNG ? PNG_IGNOREGAMMA : fif == FIF_TIFF ? TIFF_CMYK : 0;
    if (FreeImage_FIFSupportsNoPixels(fif)) {
        Memory memory = memoryOver(bytes);
        FiBitmap header(memory ? FreeImage_LoadFromMemory(fif, memory.get(), flags | FIF_LOAD_NOPIXELS) : nullptr);
        if (!header || !pictureSizeAllowed(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get())))
            return Result::Unreadable;
    }
    FiBitmap turned;
    {
        Memory memory = memoryOver(bytes);
        FiBitmap picture(memory ? FreeImage_LoadFromMemory(fif, memory.get(), flags) : nullptr);
        if (!picture || !FreeImage_HasPixels(picture.get())
            || !pictureSizeAllowed(FreeImage_GetWidth(picture.get()), FreeImage_GetHeight(picture.get())))
            return Result::Unreadable;
        turned = turnedBitmap(picture.get(), clockwise, progress);
        if (!turned)
            return Result::NotWritten;
    }
    // BMP and JPEG files written here hold no alpha: a picture with transparency is not
    // flattened into one.
    if ((target == FIF_BMP || target == FIF_JPEG) && FreeImage_IsTransparent(turned.get()))
        return Result::AlphaNotWritable;
    if (target == FIF_JPEG) {
        cDIBSection dib;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!FreeImage_BMP_From_DIB(turned.get(), dib) || !encodeJpegTo(dib, 95, buffer))
            return Result::NotWritten;
        out = buffer.data();
        return Result::Turned;
    }
    Memory written(FreeImage_OpenMemory());
    if (!written || !FreeImage_SaveToMemory(target, turned.get(), written.get(), 0))
        return Result::NotWritten;
    BYTE *data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(written.get(), &data, &size) || !data || size == 0)
        return Result::NotWritten;
    out = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    return Result::Turned;
}

enum class Bmp {
    Turned,
    Other,  // compressed, or a header this turn does not know: the library's turn
    Damaged // sizes that do not fit together or do not fit into the bytes
};

Bmp turnBmp(const QByteArray &b, bool clockwise, QByteArray &out, PictureProgress *progress)
{
    const qsizetype n = b.size();
    if (n < 26 || b[0] != 'B' || b[1] != 'M')
        return Bmp::Other;
    const qint64 pixelStart = le32(b, 10);
    const quint32 headerSize = le32(b, 14);
    const bool core = headerSize == 12; // the OS/2 header: 16-bit sizes
    if (!core && (headerSize < 40 || headerSize > 124))
        return Bmp::Other;
    if (n < 14 + qint64(headerSize))
        return Bmp::Damaged;
    qint64 w, h;
    int bpp;
    quint32 compression = 0;
    if (core) {
        w = le16(b, 18);
        h = le16(b, 20);
        bpp = le16(b, 24);
    } else {
        w = qint32(le32(b, 18));
        h = qint32(le32(b, 22));
        bpp = le16(b, 28);
        compression = le32(b, 30);
    }
    // Plain pixels, or pixels with bit masks (in the OS/2 header of 64 bytes, 3 means a
    // Huffman code instead).
    const bool masks = compression == 3 || compression == 6;
    if (compression != 0 && (!masks || headerSize == 64))
        return Bmp::Other;
    if ((masks && bpp != 16 && bpp != 32) || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return Bmp::Damaged;
    const bool downward = h < 0;
    const qint64 height = downward ? -h : h;
    if (w <= 0 || height <= 0 || !pictureSizeAllowed(w, height))
        return Bmp::Damaged;
    const qint64 stride = (w * bpp + 31) / 32 * 4;
    const qint64 pixelBytes = stride * height;
    if (pixelStart < 14 + qint64(headerSize) || pixelStart + pixelBytes > n)
        return Bmp::Damaged;
    const qint64 newStride = (height * bpp + 31) / 32 * 4;
    const qint64 newPixelBytes = newStride * w;
    const qint64 growth = newPixelBytes - pixelBytes;
    if (n + growth > qint64(0xFFFFFFFF) || (core && height > 0xFFFF))
        return Bmp::Damaged;

    QByteArray r;
    try {
        r = b.left(qsizetype(pixelStart));
        r.append(QByteArray(qsizetype(newPixelBytes), '\0'));
        r.append(b.mid(qsizetype(pixelStart + pixelBytes)));
    } catch (const std::bad_alloc &) {
        return Bmp::Damaged;
    }
    std::vector<const uchar *> from(static_cast<std::size_t>(height));
    std::vector<uchar *> to(static_cast<std::size_t>(w));
    const auto *src = reinterpret_cast<const uchar *>(b.constData()) + pixelStart;
    auto *dst = reinterpret_cast<uchar *>(r.data()) + pixelStart;
    for (qint64 y = 0; y < height; ++y)
        from[std::size_t(y)] = src + (downward ? y : height - 1 - y) * stride;
    for (qint64 y = 0; y < w; ++y)
        to[std::size_t(y)] = dst + (downward ? y : w - 1 - y) * newStride;
    pixelturn::turnRows(int(w), int(height), bpp, from, to, clockwise, progress);

    if (core) {
        setLe16(r, 18, int(height));
        setLe16(r, 20, int(w));
    } else {
        setLe32(r, 18, quint32(height));
        setLe32(r, 22, quint32(qint32(downward ? -w : w)));
        if (le32(b, 34) != 0)
            setLe32(r, 34, quint32(newPixelBytes));
        setLe32(r, 38, le32(b, 42));
        setLe32(r, 42, le32(b, 38));
        // A profile (embedded or linked) stored after the pixels moves with their end.
        if (headerSize >= 124) {
            const quint32 space = le32(b, 14 + 56);
            const qint64 profileAt = 14 + qint64(le32(b, 14 + 112));
            if ((space == 0x4D424544 || space == 0x4C494E4B) && profileAt >= pixelStart + pixelBytes)
                setLe32(r, 14 + 112, quint32(profileAt + growth - 14));
        }
    }
    if (le32(b, 2) != 0)
        setLe32(r, 2, quint32(r.size()));
    out = r;
    return Bmp::Turned;
}

} // namespace

Result turnPictureFile(const QByteArray &bytes, const QString &name, bool clockwise, QByteArray &out,
                       PictureProgress *progress)
{
    if (isJpeg(bytes)) {
        switch (jpegturn::turnJpeg(bytes, clockwise, out, progress)) {
        case jpegturn::Result::Unreadable:
            return Result::Unreadable;
        case jpegturn::Result::FurtherPicturesRefused:
            return Result::FurtherPicturesRefused;
        case jpegturn::Result::Lossless:
        case jpegturn::Result::Reencoded:
            break;
        }
        return Result::Turned;
    }
    switch (turnBmp(bytes, clockwise, out, progress)) {
    case Bmp::Turned:
        return Result::Turned;
    case Bmp::Damaged:
        return Result::Unreadable;
    case Bmp::Other:
        break;
    }
    // The library's format tests read past the end of an empty stream.
    if (bytes.isEmpty())
        return Result::UnknownKind;
    StarteFreeImage();
    FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
    {
        Memory memory = memoryOver(bytes);
        if (memory)
            fif = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    }
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif))
        return Result::UnknownKind;
    const FREE_IMAGE_FORMAT target = fif == FIF_PNG || fif == FIF_TIFF || fif == FIF_BMP ? fif : formatOfName(name);
    if (target == FIF_UNKNOWN)
        return Result::UnknownKind;
    return turnThroughLibrary(bytes, fif, target, clockwise, out, progress);
}

} // namespace pictureturn
