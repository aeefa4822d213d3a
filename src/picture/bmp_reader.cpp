#include "picture/bmp_reader.h"

#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_limits.h"
#include "picture/picture_probe.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int kCompressionRgb = 0, kCompressionRle8 = 1, kCompressionRle4 = 2, kCompressionBitfields = 3,
              kCompressionAlphaBitfields = 6;

// Little-endian fields; the caller has checked that they lie inside the data.
quint32 u32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

int u16(const uchar *p)
{
    return int(p[0]) | (int(p[1]) << 8);
}

// One colour channel given by a bit-field mask, scaled to 0..255.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint64 max = 0;

    explicit Channel(quint32 m) : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        max = m >> shift;
    }
    uchar operator()(quint32 v) const
    {
        return max ? uchar((quint64((v & mask) >> shift) * 255 + max / 2) / max) : 0;
    }
};

// Run-length data (RLE8 or RLE4) into one palette index a pixel, bottom row first. With
// indices null the data are only checked. Runs and deltas must stay inside the picture; the
// data must end with the end-of-bitmap code or fill the last row.
bool decodeRle(const uchar *in, qint64 n, int bits, qint64 w, qint64 h, uchar *indices, const ReaderRefusal &refuse,
               qint64 *used = nullptr)
{
    qint64 x = 0, y = 0, i = 0;
    auto put = [&](int value) {
        if (indices)
            indices[y * w + x] = uchar(value);
        ++x;
    };
    while (y < h) {
        if (n - i < 2)
            return refuse(QStringLiteral("The run-length data end before the picture is complete"));
        const int count = in[i], value = in[i + 1];
        i += 2;
        if (count > 0) {
            if (x + count > w)
                return refuse(QStringLiteral("A run goes past the end of its row"));
            for (int k = 0; k < count; ++k)
                put(bits == 8 ? value : (k & 1) ? (value & 15) : (value >> 4));
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap: the rest stays at index 0
            if (used)
                *used = i;
            return true;
        case 2: { // delta
            if (n - i < 2)
                return refuse(QStringLiteral("The run-length data end before the picture is complete"));
            x += in[i];
            y += in[i + 1];
            i += 2;
            if (x > w || y > h || (y == h && x > 0))
                return refuse(QStringLiteral("A move goes past the picture"));
            break;
        }
        default: { // `value` pixels as they are, padded to a 16-bit boundary
            const qint64 bytes = bits == 8 ? value : (value + 1) / 2;
            if (n - i < bytes)
                return refuse(QStringLiteral("The run-length data end before the picture is complete"));
            if (x + value > w)
                return refuse(QStringLiteral("A run goes past the end of its row"));
            for (int k = 0; k < value; ++k)
                put(bits == 8 ? in[i + k] : (k & 1) ? (in[i + k / 2] & 15) : (in[i + k / 2] >> 4));
            i += bytes + (bytes & 1);
            break;
        }
        }
    }
    if (used)
        *used = i;
    return true;
}

// The alpha of 16- or 32-bit pixels, given by its mask, as a grey picture; left empty when every
// pixel has an alpha of 0 (a fourth byte nobody set) or every one is opaque. False when its
// memory cannot be had.
template <class RowOf>
bool decodeAlpha(const uchar *pixels, qint64 rowBytes, int bits, int w, int h, const Channel &a, RowOf rowOf,
                 cDIBSection &alpha)
{
    cDIBSection coverage;
    if (!coverage.createForOverwrite(w, h))
        return false;
    bool allZero = true, allOpaque = true;
    for (int r = 0; r < h; ++r) {
        const uchar *s = pixels + std::ptrdiff_t(rowOf(r)) * rowBytes;
        uchar *d = coverage.scanLine(r);
        for (int x = 0; x < w; ++x, d += 3, s += bits / 8) {
            const uchar v = a(bits == 32 ? u32(s) : quint32(u16(s)));
            d[0] = d[1] = d[2] = v;
            allZero = allZero && v == 0;
            allOpaque = allOpaque && v == 0xFF;
        }
    }
    if (allZero || allOpaque)
        coverage.ClearUp();
    alpha.swap(coverage);
    return true;
}

// A device-independent bitmap: the info header at headerAt of data, the pixels at pixelsAt
// (-1: right after the masks and the colour table). An icon's bitmap holds twice its height
// (the colours, then the mask).
bool decodeDib(const uchar *data, qint64 size, qint64 headerAt, qint64 pixelsAt, bool icon, const char *who,
               cDIBSection &out, QString &fehler, cDIBSection *alpha = nullptr)
{
    const ReaderRefusal refuse(who, fehler);
    if (size - headerAt < 4)
        return refuse(QStringLiteral("The file ends before the info header"));
    const qint64 headerSize = u32(data + headerAt);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 && headerSize != 108 &&
        headerSize != 124)
        return refuse(QStringLiteral("Unknown info header of %1 bytes").arg(headerSize));
    if (size - headerAt < headerSize)
        return refuse(QStringLiteral("The info header ends after the file"));
    const uchar *ih = data + headerAt;
    const qint64 width = core ? u16(ih + 4) : qint32(u32(ih + 4));
    qint64 height = core ? u16(ih + 6) : qint32(u32(ih + 8));
    const int bits = u16(ih + (core ? 10 : 14));
    const int compression = core ? 0 : int(u32(ih + 16));
    const quint32 coloursUsed = core ? 0 : u32(ih + 32);
    if (icon)
        height /= 2;
    const bool topDown = height < 0;
    height = height < 0 ? -height : height;
    if (!pictureSizeAllowed(width, height))
        return refuse(QStringLiteral("Width and height of %1 x %2 pixels outside the allowed sizes").arg(width).arg(height));
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return refuse(QStringLiteral("Unsupported %1 bits a pixel").arg(bits));
    const bool rle = compression == kCompressionRle8 || compression == kCompressionRle4;
    const bool bitfields = compression == kCompressionBitfields || compression == kCompressionAlphaBitfields;
    const bool known = compression == kCompressionRgb || (compression == kCompressionRle8 && bits == 8) ||
                       (compression == kCompressionRle4 && bits == 4) ||
                       (bitfields && (bits == 16 || bits == 32) && headerSize != 64);
    if (!known)
        return refuse(QStringLiteral("Unsupported compression %1 at %2 bits a pixel").arg(compression).arg(bits));
    if (topDown && rle)
        return refuse(QStringLiteral("Run-length data cannot run top-down"));

    // Bit-field masks: inside the larger headers, after the 40-byte one.
    qint64 at = headerAt + headerSize;
    quint32 masks[3] = {0x7C00, 0x03E0, 0x001F};
    // The alpha: the fourth byte of plain 32-bit pixels, or its own mask (in the headers of 56
    // bytes and more, or after the 40-byte one with the alpha bit fields).
    quint32 alphaMask = 0;
    if (bits == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, alphaMask = 0xFF000000;
    if (bitfields) {
        const uchar *m = ih + 40;
        const bool withAlpha = headerSize >= 56 || compression == kCompressionAlphaBitfields;
        if (headerSize == 40) {
            const qint64 maskBytes = compression == kCompressionAlphaBitfields ? 16 : 12;
            if (size - at < maskBytes)
                return refuse(QStringLiteral("The colour masks end after the file"));
            m = data + at;
            at += maskBytes;
        }
        for (int c = 0; c < 3; ++c)
            masks[c] = u32(m + 4 * c);
        alphaMask = withAlpha ? u32(m + 12) : 0;
    }

    // The colour table.
    std::array<std::array<uchar, 3>, 256> palette{};
    if (bits <= 8) {
        const qint64 entries = coloursUsed == 0 || coloursUsed > (1u << bits) ? (1 << bits) : coloursUsed;
        const int entry = core ? 3 : 4;
        if (size - at < entries * entry)
            return refuse(QStringLiteral("The colour table ends after the file"));
        for (qint64 k = 0; k < entries; ++k)
            std::memcpy(palette[std::size_t(k)].data(), data + at + k * entry, 3);
        at += entries * entry;
    }
    if (pixelsAt < 0)
        pixelsAt = at;
    if (pixelsAt < headerAt + headerSize)
        return refuse(QStringLiteral("The pixels are said to start inside the info header"));
    if (pixelsAt > size)
        return refuse(QStringLiteral("The pixels are said to start after the end of the file"));
    const uchar *pixels = data + pixelsAt;
    const qint64 available = size - pixelsAt;

    const int w = int(width), h = int(height);
    // Memory row r of the buffer (0 = bottom) comes from stored row r, or h - 1 - r top-down.
    auto rowOf = [&](int r) { return topDown ? h - 1 - r : r; };
    if (rle) {
        if (!decodeRle(pixels, available, bits, width, height, nullptr, refuse))
            return false;
        std::vector<uchar> indices(std::size_t(width * height), 0);
        decodeRle(pixels, available, bits, width, height, indices.data(), refuse);
        cDIBSection picture;
        if (!picture.createForOverwrite(w, h))
            return refuse(QStringLiteral("Not enough memory for the picture"));
        for (int r = 0; r < h; ++r) {
            const uchar *s = indices.data() + std::ptrdiff_t(r) * w;
            uchar *d = picture.scanLine(r);
            for (int x = 0; x < w; ++x, d += 3) {
                const auto &c = palette[s[x]];
                d[0] = c[0], d[1] = c[1], d[2] = c[2];
            }
        }
        out.swap(picture);
        return true;
    }

    // Rows are padded to four bytes; the last row's padding may be missing.
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    const qint64 needed = rowBytes * (height - 1) + (width * bits + 7) / 8;
    if (needed > available)
        return refuse(QStringLiteral("The pixel data end before the last row (%1 of %2 bytes)").arg(available).arg(needed));
    cDIBSection picture;
    if (!picture.createForOverwrite(w, h))
        return refuse(QStringLiteral("Not enough memory for the picture"));
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    if (alpha && alphaMask && (bits == 16 || bits == 32) &&
        !decodeAlpha(pixels, rowBytes, bits, w, h, Channel(alphaMask), rowOf, *alpha))
        return refuse(QStringLiteral("Not enough memory for the picture"));
    for (int r = 0; r < h; ++r) {
        const uchar *s = pixels + std::ptrdiff_t(rowOf(r)) * rowBytes;
        uchar *d = picture.scanLine(r);
        switch (bits) {
        case 24:
            std::memcpy(d, s, std::size_t(w) * 3);
            break;
        case 32:
            if (!bitfields) {
                for (int x = 0; x < w; ++x, d += 3, s += 4)
                    d[0] = s[0], d[1] = s[1], d[2] = s[2];
                break;
            }
            for (int x = 0; x < w; ++x, d += 3, s += 4) {
                const quint32 v = u32(s);
                d[0] = blue(v), d[1] = green(v), d[2] = red(v);
            }
            break;
        case 16:
            for (int x = 0; x < w; ++x, d += 3, s += 2) {
                const quint32 v = quint32(u16(s));
                d[0] = blue(v), d[1] = green(v), d[2] = red(v);
            }
            break;
        default: { // 1, 4 or 8 bits: palette indices, the leftmost pixel in the high bits
            const int perByte = 8 / bits, mask = (1 << bits) - 1;
            for (int x = 0; x < w; ++x, d += 3) {
                const int shift = bits * (perByte - 1 - x % perByte);
                const auto &c = palette[std::size_t((s[x / perByte] >> shift) & mask)];
                d[0] = c[0], d[1] = c[1], d[2] = c[2];
            }
            break;
        }
        }
    }
    out.swap(picture);
    return true;
}

} // namespace

bool decodeBmpRunLengths(const QByteArray &data, qint64 at, int bits, qint64 w, qint64 h, uchar *indices,
                         QString &fehler, qint64 *used)
{
    const ReaderRefusal refuse("BMP", fehler);
    if (at < 0 || at > data.size())
        return refuse(QStringLiteral("The pixels are said to start after the end of the file"));
    return decodeRle(reinterpret_cast<const uchar *>(data.constData()) + at, data.size() - at, bits, w, h, indices,
                     refuse, used);
}

namespace {

bool decodeBmpFile(const QByteArray &file, cDIBSection &out, QString &fehler, cDIBSection *alpha)
{
    const ReaderRefusal refuse("BMP", fehler);
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    const qint64 size = file.size();
    if (size < 14 || data[0] != 'B' || data[1] != 'M')
        return refuse(QStringLiteral("Not a bitmap file"));
    return decodeDib(data, size, 14, u32(data + 10), false, "BMP", out, fehler, alpha);
}

} // namespace

bool decodeBmp(const QByteArray &file, cDIBSection &out, QString &fehler)
{
    return decodeBmpFile(file, out, fehler, nullptr);
}

bool decodeBmp(const QByteArray &file, cDIBSection &out, QString &fehler, cDIBSection &alpha)
{
    cDIBSection coverage;
    if (!decodeBmpFile(file, out, fehler, &coverage))
        return false;
    alpha.swap(coverage);
    return true;
}

bool decodeIco(const QByteArray &file, cDIBSection &out, QString &fehler)
{
    const ReaderRefusal refuse("ICO", fehler);
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    const qint64 size = file.size();
    if (size < 6 || u16(data) != 0 || u16(data + 2) != 1 || u16(data + 4) < 1)
        return refuse(QStringLiteral("Not an icon file"));
    const int count = u16(data + 4);
    if (size < 6 + 16 * qint64(count))
        return refuse(QStringLiteral("The icon directory ends after the file"));
    const qint64 bytes = u32(data + 6 + 8), offset = u32(data + 6 + 12);
    if (offset < 6 + 16 * qint64(count) || offset > size || bytes > size - offset)
        return refuse(QStringLiteral("The picture is said to lie after the end of the file"));
    const QByteArray image = QByteArray::fromRawData(file.constData() + offset, qsizetype(bytes));
    if (image.startsWith("\x89PNG")) {
        const PictureProbe probe = probePictureData(image);
        if (!probe.usable())
            return refuse(probe.refusal.isEmpty() ? QStringLiteral("A damaged PNG picture") : probe.refusal);
        cDIBSection picture;
        if (!freeImageDecode(image, probe.freeImageFormat, picture))
            return refuse(QStringLiteral("A damaged PNG picture"));
        out.swap(picture);
        return true;
    }
    return decodeDib(data + offset, bytes, 0, -1, true, "ICO", out, fehler);
}
