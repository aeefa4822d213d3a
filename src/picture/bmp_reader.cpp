#include "picture/bmp_reader.h"
#include "picture/decoding_seam.h"

#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_limits.h"
#include "picture/picture_probe.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

using refusal::Kind;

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

// Where run-length pixels go as they are decoded: `run` puts `count` pixels of one code's value
// at x of row y (0 = the bottom row; RLE4: the value's two halves alternating, high half first),
// `copy` the `count` pixels that stand at `in` (packed as in the file).
// Nowhere: the check before memory is taken, which only moves its place.
struct CheckOnly {
    static constexpr bool kWrites = false;
    void run(qint64, qint64, int, int) {}
    void copy(qint64, qint64, int, const uchar *) {}
};

// The palette index of pixel k of a run (RLE4: the halves alternate) or of stored pixels.
inline int runIndex(int bits, int value, int k)
{
    return bits == 8 ? value : (k & 1) ? (value & 15) : (value >> 4);
}
inline int storedIndex(int bits, const uchar *in, int k)
{
    return bits == 8 ? in[k] : (k & 1) ? (in[k / 2] & 15) : (in[k / 2] >> 4);
}

// Palette indices into rows packed as the file packs them (8 bits, or 4 bits with the left
// pixel in the high half).
struct PackedRows {
    static constexpr bool kWrites = true;
    int bits;
    const std::function<uchar *(qint64 y)> &rowOf;

    void put(uchar *row, qint64 x, int index) const
    {
        if (bits == 8) {
            row[x] = uchar(index);
            return;
        }
        uchar &b = row[x / 2];
        b = (x & 1) ? uchar((b & 0xF0) | index) : uchar((b & 0x0F) | (index << 4));
    }
    void run(qint64 x, qint64 y, int count, int value)
    {
        uchar *row = rowOf(y);
        if (bits == 8) {
            std::memset(row + x, value, std::size_t(count));
            return;
        }
        for (int k = 0; k < count; ++k)
            put(row, x + k, runIndex(bits, value, k));
    }
    void copy(qint64 x, qint64 y, int count, const uchar *in)
    {
        uchar *row = rowOf(y);
        if (bits == 8) {
            std::memcpy(row + x, in, std::size_t(count));
            return;
        }
        for (int k = 0; k < count; ++k)
            put(row, x + k, storedIndex(bits, in, k));
    }
};

// The palette's colours into a picture of 24 bits.
struct Colours {
    static constexpr bool kWrites = true;
    int bits;
    const std::array<std::array<uchar, 3>, 256> &palette;
    cDIBSection &picture;

    void run(qint64 x, qint64 y, int count, int value)
    {
        uchar *d = picture.scanLine(int(y)) + 3 * x;
        for (int k = 0; k < count; ++k, d += 3) {
            const auto &c = palette[std::size_t(runIndex(bits, value, k))];
            d[0] = c[0], d[1] = c[1], d[2] = c[2];
        }
    }
    void copy(qint64 x, qint64 y, int count, const uchar *in)
    {
        uchar *d = picture.scanLine(int(y)) + 3 * x;
        for (int k = 0; k < count; ++k, d += 3) {
            const auto &c = palette[std::size_t(storedIndex(bits, in, k))];
            d[0] = c[0], d[1] = c[1], d[2] = c[2];
        }
    }
};

// Run-length data (RLE8 or RLE4) into `to`, bottom row first. Runs and deltas must stay inside
// the picture; the data end with the end-of-bitmap code (data that end without it are cut
// short, even where they fill the last row), and a picture larger than the data can describe at
// all (runLengthReach) is refused before any work on its pixels. The pixels the data pass over
// (the rest of a row, a move, all after the end code) are left as they are: the format's sparse
// pictures cost no more than their pixels.
template <class Pixels>
bool decodeRle(const uchar *in, qint64 n, int bits, qint64 w, qint64 h, Pixels &&to, const ReaderRefusal &refuse,
               qint64 *used = nullptr)
{
    if (w * h > runLengthReach(n, w))
        return refuse(Kind::TooLargeForItsBytes, QStringLiteral("The run-length data of %1 bytes cannot describe %2 x %3 pixels").arg(n).arg(w).arg(h));
    qint64 x = 0, y = 0, i = 0;
    while (y < h) {
        if (n - i < 2)
            return refuse(Kind::CutShort, QStringLiteral("The run-length data end before the picture is complete"));
        const int count = in[i], value = in[i + 1];
        i += 2;
        if (count > 0) {
            if (x + count > w)
                return refuse(Kind::Damaged, QStringLiteral("A run goes past the end of its row"));
            to.run(x, y, count, value);
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap: the rest stays as it is
            if (used)
                *used = i;
            return true;
        case 2: { // delta
            if (n - i < 2)
                return refuse(Kind::CutShort, QStringLiteral("The run-length data end before the picture is complete"));
            x += in[i];
            y += in[i + 1];
            i += 2;
            if (x > w || y > h || (y == h && x > 0))
                return refuse(Kind::Damaged, QStringLiteral("A move goes past the picture"));
            break;
        }
        default: { // `value` pixels as they are, padded to a 16-bit boundary
            const qint64 bytes = bits == 8 ? value : (value + 1) / 2;
            if (n - i < bytes)
                return refuse(Kind::CutShort, QStringLiteral("The run-length data end before the picture is complete"));
            if (x + value > w)
                return refuse(Kind::Damaged, QStringLiteral("A run goes past the end of its row"));
            to.copy(x, y, value, in + i);
            x += value;
            i += bytes + (bytes & 1);
            break;
        }
        }
    }
    // Whole rows, and then the end code.
    if (n - i < 2 || in[i] != 0 || in[i + 1] != 1)
        return refuse(n - i < 2 ? Kind::CutShort : Kind::Damaged, QStringLiteral("The run-length data end without their end-of-bitmap code"));
    if (used)
        *used = i + 2;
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

// What a device-independent bitmap's info header, masks and colour table say.
struct DibLayout {
    qint64 width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    bool rle = false;
    bool bitfields = false;
    quint32 masks[3] = {0x7C00, 0x03E0, 0x001F};
    // The alpha: the fourth byte of plain 32-bit pixels, or its own mask.
    quint32 alphaMask = 0;
    std::array<std::array<uchar, 3>, 256> palette{};
    qint64 pixelsAt = 0;

    qint64 rowBytes() const { return (width * bits + 31) / 32 * 4; }
    // Memory row r of the buffer (0 = bottom) comes from stored row r, or h - 1 - r top-down.
    int rowOf(int r) const { return topDown ? int(height) - 1 - r : r; }
};

// The info header at headerAt of data, the masks and the colour table after it; the pixels at
// pixelsAt (-1: right after the masks and the colour table). An icon's bitmap holds twice its
// height (the colours, then the mask).
bool readDibLayout(const uchar *data, qint64 size, qint64 headerAt, qint64 pixelsAt, bool icon,
                   const ReaderRefusal &refuse, DibLayout &l)
{
    if (size - headerAt < 4)
        return refuse(Kind::CutShort, QStringLiteral("The file ends before the info header"));
    const qint64 headerSize = u32(data + headerAt);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 && headerSize != 108 &&
        headerSize != 124)
        return refuse(Kind::Damaged, QStringLiteral("Unknown info header of %1 bytes").arg(headerSize));
    if (size - headerAt < headerSize)
        return refuse(Kind::CutShort, QStringLiteral("The info header ends after the file"));
    const uchar *ih = data + headerAt;
    l.width = core ? u16(ih + 4) : qint32(u32(ih + 4));
    qint64 height = core ? u16(ih + 6) : qint32(u32(ih + 8));
    l.bits = u16(ih + (core ? 10 : 14));
    const int compression = core ? 0 : int(u32(ih + 16));
    const quint32 coloursUsed = core ? 0 : u32(ih + 32);
    if (icon)
        height /= 2;
    l.topDown = height < 0;
    l.height = height < 0 ? -height : height;
    if (!pictureSizeReadable(l.width, l.height))
        return refuse(l.width > 0 && l.height > 0 ? Kind::TooLarge : Kind::Damaged,
                      QStringLiteral("Width and height of %1 x %2 pixels outside the allowed sizes").arg(l.width).arg(l.height));
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32)
        return refuse(Kind::CompressionNotRead, QStringLiteral("Unsupported %1 bits a pixel").arg(l.bits));
    l.rle = compression == kCompressionRle8 || compression == kCompressionRle4;
    l.bitfields = compression == kCompressionBitfields || compression == kCompressionAlphaBitfields;
    const bool known = compression == kCompressionRgb || (compression == kCompressionRle8 && l.bits == 8) ||
                       (compression == kCompressionRle4 && l.bits == 4) ||
                       (l.bitfields && (l.bits == 16 || l.bits == 32) && headerSize != 64);
    if (!known)
        return refuse(Kind::CompressionNotRead, QStringLiteral("Unsupported compression %1 at %2 bits a pixel").arg(compression).arg(l.bits));
    if (l.topDown && l.rle)
        return refuse(Kind::Damaged, QStringLiteral("Run-length data cannot run top-down"));

    // Bit-field masks: red, green, blue and (in the larger headers or with the alpha
    // compression) alpha. Those the header has no room for follow it: all of them after the
    // 40-byte one, the alpha after the 52-byte one.
    qint64 at = headerAt + headerSize;
    if (l.bits == 32)
        l.masks[0] = 0xFF0000, l.masks[1] = 0xFF00, l.masks[2] = 0xFF, l.alphaMask = 0xFF000000;
    if (l.bitfields) {
        const bool withAlpha = headerSize >= 56 || compression == kCompressionAlphaBitfields;
        const qint64 count = withAlpha ? 4 : 3, inHeader = std::min<qint64>(count, (headerSize - 40) / 4);
        if (size - at < 4 * (count - inHeader))
            return refuse(Kind::CutShort, QStringLiteral("The colour masks end after the file"));
        quint32 masks[4] = {};
        for (qint64 c = 0; c < count; ++c)
            masks[c] = u32(c < inHeader ? ih + 40 + 4 * c : data + at + 4 * (c - inHeader));
        at += 4 * (count - inHeader);
        std::copy(masks, masks + 3, l.masks);
        l.alphaMask = masks[3];
    }

    // The colour table.
    if (l.bits <= 8) {
        const qint64 entries = coloursUsed == 0 || coloursUsed > (1u << l.bits) ? (1 << l.bits) : coloursUsed;
        const int entry = core ? 3 : 4;
        if (size - at < entries * entry)
            return refuse(Kind::CutShort, QStringLiteral("The colour table ends after the file"));
        for (qint64 k = 0; k < entries; ++k)
            std::memcpy(l.palette[std::size_t(k)].data(), data + at + k * entry, 3);
        at += entries * entry;
    }
    l.pixelsAt = pixelsAt < 0 ? at : pixelsAt;
    if (l.pixelsAt < headerAt + headerSize)
        return refuse(Kind::Damaged, QStringLiteral("The pixels are said to start inside the info header"));
    if (l.pixelsAt > size)
        return refuse(Kind::CutShort, QStringLiteral("The pixels are said to start after the end of the file"));
    return true;
}

// Run-length pixels (RLE8, RLE4): checked whole before any picture memory is taken, then
// decoded straight into the picture. The pixels the data pass over keep the table's first
// colour; they are filled at memory speed first.
bool decodeRunLengthPixels(const uchar *pixels, qint64 available, const DibLayout &l, const ReaderRefusal &refuse,
                           cDIBSection &out)
{
    if (!decodeRle(pixels, available, l.bits, l.width, l.height, CheckOnly{}, refuse))
        return false;
    const int w = int(l.width), h = int(l.height);
    cDIBSection picture;
    if (!picture.createForOverwrite(w, h))
        return refuse(Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture"));
    const auto &first = l.palette[0];
    uchar *bottom = picture.scanLine(0);
    for (int x = 0; x < w; ++x)
        std::memcpy(bottom + 3 * std::ptrdiff_t(x), first.data(), 3);
    for (int r = 1; r < h; ++r)
        std::memcpy(picture.scanLine(r), bottom, std::size_t(w) * 3);
    decodeRle(pixels, available, l.bits, l.width, l.height, Colours{l.bits, l.palette, picture}, refuse);
    out.swap(picture);
    return true;
}

// One stored row of plain pixels into a buffer row.
void plainRow(const uchar *s, uchar *d, const DibLayout &l, const Channel &red, const Channel &green,
              const Channel &blue)
{
    const int w = int(l.width);
    switch (l.bits) {
    case 24:
        std::memcpy(d, s, std::size_t(w) * 3);
        break;
    case 32:
        if (!l.bitfields) {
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
        const int perByte = 8 / l.bits, mask = (1 << l.bits) - 1;
        for (int x = 0; x < w; ++x, d += 3) {
            const int shift = l.bits * (perByte - 1 - x % perByte);
            const auto &c = l.palette[std::size_t((s[x / perByte] >> shift) & mask)];
            d[0] = c[0], d[1] = c[1], d[2] = c[2];
        }
        break;
    }
    }
}

// Plain pixels of 1 to 32 bits, with their alpha where they carry one (alpha given).
bool decodePlainPixels(const uchar *pixels, qint64 available, const DibLayout &l, const ReaderRefusal &refuse,
                       cDIBSection &out, cDIBSection *alpha)
{
    // Rows are padded to four bytes; the last row's padding may be missing.
    const qint64 needed = l.rowBytes() * (l.height - 1) + (l.width * l.bits + 7) / 8;
    if (needed > available)
        return refuse(Kind::CutShort, QStringLiteral("The pixel data end before the last row (%1 of %2 bytes)").arg(available).arg(needed));
    const int w = int(l.width), h = int(l.height);
    cDIBSection picture;
    if (!picture.createForOverwrite(w, h))
        return refuse(Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture"));
    if (alpha && l.alphaMask && (l.bits == 16 || l.bits == 32) &&
        !decodeAlpha(pixels, l.rowBytes(), l.bits, w, h, Channel(l.alphaMask), [&](int r) { return l.rowOf(r); },
                     *alpha))
        return refuse(Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture"));
    const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
    for (int r = 0; r < h; ++r)
        plainRow(pixels + std::ptrdiff_t(l.rowOf(r)) * l.rowBytes(), picture.scanLine(r), l, red, green, blue);
    out.swap(picture);
    return true;
}

// A device-independent bitmap: the info header at headerAt of data, the pixels at pixelsAt (-1:
// right after the masks and the colour table). An icon's bitmap holds twice its height (the
// colours, then the mask); `layout` (when given) receives what its header says.
bool decodeDib(const uchar *data, qint64 size, qint64 headerAt, qint64 pixelsAt, bool icon, const char *who,
               cDIBSection &out, refusal::Refusal &fehler, cDIBSection *alpha = nullptr, DibLayout *layout = nullptr)
{
    const ReaderRefusal refuse(who, fehler);
    DibLayout l;
    if (!readDibLayout(data, size, headerAt, pixelsAt, icon, refuse, l))
        return false;
    const uchar *pixels = data + l.pixelsAt;
    const qint64 available = size - l.pixelsAt;
    if (layout)
        *layout = l;
    return l.rle ? decodeRunLengthPixels(pixels, available, l, refuse, out)
                 : decodePlainPixels(pixels, available, l, refuse, out, alpha);
}

// The transparency an icon's mask (one bit a pixel after its colours, rows padded to four
// bytes, set where the icon is see-through) gives, as an alpha; left empty where the mask is
// missing or sees nowhere through.
void iconMask(const uchar *data, qint64 size, const DibLayout &l, cDIBSection &alpha)
{
    const qint64 at = l.pixelsAt + l.rowBytes() * l.height, maskRow = (l.width + 31) / 32 * 4;
    if (l.rle || size - at < maskRow * l.height)
        return;
    const int w = int(l.width), h = int(l.height);
    bool seeThrough = false;
    for (int r = 0; r < h && !seeThrough; ++r)
        for (int x = 0; x < w && !seeThrough; ++x)
            seeThrough = (data[at + l.rowOf(r) * maskRow + x / 8] >> (7 - x % 8)) & 1;
    cDIBSection coverage;
    if (!seeThrough || !coverage.createForOverwrite(w, h))
        return;
    for (int r = 0; r < h; ++r) {
        uchar *d = coverage.scanLine(r);
        for (int x = 0; x < w; ++x, d += 3)
            d[0] = d[1] = d[2] = ((data[at + l.rowOf(r) * maskRow + x / 8] >> (7 - x % 8)) & 1) ? 0 : 0xFF;
    }
    alpha.swap(coverage);
}

} // namespace

qint64 runLengthReach(qint64 n, qint64 w)
{
    // A move for every four bytes, the end code not counted.
    return (n / 4 + 1) * (255 * w + 255);
}

bool decodeBmpRunLengths(const QByteArray &data, qint64 at, int bits, qint64 w, qint64 h,
                         const std::function<uchar *(qint64 y)> &rowOf, refusal::Refusal &fehler, qint64 *used)
{
    const ReaderRefusal refuse("BMP", fehler);
    if (at < 0 || at > data.size())
        return refuse(Kind::CutShort, QStringLiteral("The pixels are said to start after the end of the file"));
    const auto *in = reinterpret_cast<const uchar *>(data.constData()) + at;
    if (!rowOf)
        return decodeRle(in, data.size() - at, bits, w, h, CheckOnly{}, refuse, used);
    return decodeRle(in, data.size() - at, bits, w, h, PackedRows{bits, rowOf}, refuse, used);
}

namespace {

bool decodeBmpFile(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler, cDIBSection *alpha)
{
    decodinghelper::codecRunsHere("BMP");
    const ReaderRefusal refuse("BMP", fehler);
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    const qint64 size = file.size();
    if (size < 14 || data[0] != 'B' || data[1] != 'M')
        return refuse(Kind::NotAPicture, QStringLiteral("Not a bitmap file"));
    return decodeDib(data, size, 14, u32(data + 10), false, "BMP", out, fehler, alpha);
}

} // namespace

bool decodeBmp(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler)
{
    return decodeBmpFile(file, out, fehler, nullptr);
}

bool decodeBmp(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler, cDIBSection &alpha)
{
    cDIBSection coverage;
    if (!decodeBmpFile(file, out, fehler, &coverage))
        return false;
    alpha.swap(coverage);
    return true;
}

namespace {

bool decodeIcoFile(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler, cDIBSection *alpha)
{
    decodinghelper::codecRunsHere("ICO");
    const ReaderRefusal refuse("ICO", fehler);
    const auto *data = reinterpret_cast<const uchar *>(file.constData());
    const qint64 size = file.size();
    if (size < 6 || u16(data) != 0 || u16(data + 2) != 1 || u16(data + 4) < 1)
        return refuse(Kind::NotAPicture, QStringLiteral("Not an icon file"));
    const int count = u16(data + 4);
    if (size < 6 + 16 * qint64(count))
        return refuse(Kind::CutShort, QStringLiteral("The icon directory ends after the file"));
    const qint64 bytes = u32(data + 6 + 8), offset = u32(data + 6 + 12);
    if (offset < 6 + 16 * qint64(count) || offset > size || bytes > size - offset)
        return refuse(Kind::CutShort, QStringLiteral("The picture is said to lie after the end of the file"));
    const QByteArray image = QByteArray::fromRawData(file.constData() + offset, qsizetype(bytes));
    if (image.startsWith("\x89PNG")) {
        const PictureProbe probe = probePictureData(image);
        if (!probe.usable()) {
            const refusal::Refusal found = probe.refusal.value_or(refusal::Refusal{Kind::Damaged, QStringLiteral("A damaged PNG picture")});
            return refuse(found.kind, found.detail);
        }
        cDIBSection picture, coverage;
        if (!freeImageDecodeWithAlpha(image, probe.freeImageFormat, picture, coverage))
            return refuse(Kind::Damaged, QStringLiteral("A damaged PNG picture"));
        out.swap(picture);
        if (alpha)
            alpha->swap(coverage);
        return true;
    }
    DibLayout l;
    cDIBSection coverage;
    if (!decodeDib(data + offset, bytes, 0, -1, true, "ICO", out, fehler, alpha ? &coverage : nullptr, &l))
        return false;
    // Pixels without an alpha of their own are seen through where the mask says so.
    if (alpha && !coverage.isCreated())
        iconMask(data + offset, bytes, l, coverage);
    if (alpha)
        alpha->swap(coverage);
    return true;
}

} // namespace

bool decodeIco(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler)
{
    return decodeIcoFile(file, out, fehler, nullptr);
}

bool decodeIco(const QByteArray &file, cDIBSection &out, refusal::Refusal &fehler, cDIBSection &alpha)
{
    cDIBSection coverage;
    if (!decodeIcoFile(file, out, fehler, &coverage))
        return false;
    alpha.swap(coverage);
    return true;
}
