#include "picture/tga_reader.h"

#include "picture/picture_limits.h"

#include <algorithm>
#include <cstring>
#include <vector>


namespace {

constexpr int kHeaderSize = 18;

int u16(const std::array<uchar, 18> &h, int i)
{
    return int(h[std::size_t(i)]) | (int(h[std::size_t(i + 1)]) << 8);
}

int s16(const std::array<uchar, 18> &h, int i)
{
    return int(qint16(quint16(u16(h, i))));
}

// Run-length packets into `out` (already zero): a header byte of 128 or more repeats the next
// pixel (header - 127) times, a smaller one copies (header + 1) pixels. Stops when the output
// is full or the input ends; nothing is read past the input. True when the output was filled.
bool decodeRle(const uchar *in, qint64 n, int p, std::vector<uchar> &out)
{
    const qint64 total = qint64(out.size());
    qint64 i = 0, o = 0;
    while (o < total && i < n) {
        const uchar hdr = in[i++];
        if (hdr >= 128) {
            if (n - i < p)
                break;
            const qint64 count = std::min<qint64>(hdr - 127, (total - o) / p);
            for (qint64 k = 0; k < count; ++k, o += p)
                std::memcpy(out.data() + o, in + i, std::size_t(p));
            i += p;
        } else {
            const qint64 bytes = std::min<qint64>({qint64(hdr + 1) * p, total - o, (n - i) / p * p});
            std::memcpy(out.data() + o, in + i, std::size_t(bytes));
            o += bytes;
            i += qint64(hdr + 1) * p;
        }
    }
    return o == total;
}

// The colour map after the image identification (at `offset` of the file's bytes) into palette,
// red, green and blue a colour; a grey picture without one gets the grey levels. The offset
// after it, or -1 with the reason.
qint64 readColourMap(const uchar *bytes, qint64 size, qint64 offset, const std::array<uchar, 18> &header,
                     std::array<uchar, 768> &palette, const char *&reason, refusal::Kind &kind)
{
    const int cmapLength = s16(header, 5), cmapDepth = header[7], depth = header[16], imageType = header[2];
    auto refused = [&](refusal::Kind k, const char *why) {
        kind = k;
        reason = why;
        return qint64(-1);
    };
    if (cmapLength < 0 || cmapLength > 256)
        return refused(refusal::Kind::Damaged, "Colour-map length outside 0 to 256");
    if (cmapLength > 0) {
        if (cmapDepth != 15 && cmapDepth != 16 && cmapDepth != 24 && cmapDepth != 32)
            return refused(refusal::Kind::CompressionNotRead, "Unsupported colour-map depth");
        const int entry = (cmapDepth + 7) / 8;
        const qint64 mapBytes = qint64(cmapLength) * entry;
        if (size - offset < mapBytes)
            return refused(refusal::Kind::CutShort, "The colour map ends after the file");
        const uchar *m = bytes + offset;
        for (int k = 0; k < cmapLength; ++k, m += entry) {
            uchar r, g, b;
            if (entry == 2) {
                const unsigned v = unsigned(m[0]) | (unsigned(m[1]) << 8);
                auto expand = [](unsigned c) { return uchar((c << 3) | (c >> 2)); };
                r = expand((v >> 10) & 31);
                g = expand((v >> 5) & 31);
                b = expand(v & 31);
            } else {
                b = m[0];
                g = m[1];
                r = m[2];
            }
            palette[std::size_t(3 * k)] = r;
            palette[std::size_t(3 * k + 1)] = g;
            palette[std::size_t(3 * k + 2)] = b;
        }
        offset += mapBytes;
    } else if (depth == 8 && (imageType == 3 || imageType == 11)) {
        // Grey pictures carry no colour map: their values are grey levels.
        for (int i = 0; i < 256; ++i)
            palette[std::size_t(3 * i)] = palette[std::size_t(3 * i + 1)] = palette[std::size_t(3 * i + 2)] = uchar(i);
    }
    if (offset > size)
        return refused(refusal::Kind::CutShort, "The image identification ends after the file");
    return offset;
}

// The w x h pixels at pix (the depth of the header, rows as stored) as the reader's bitmap,
// their rows in their stored order (the header's descriptor bit 5 alone says which is the top);
// a 32-bit picture with eight bits of attribute gives its alpha (top row first). False when
// memory runs out.
bool makeBitmap(CBitmap &bitmap, const uchar *pix, int w, int h, const std::array<uchar, 18> &header,
                const std::array<uchar, 768> &palette, std::vector<uchar> &alpha)
{
    const int depth = header[16], p = depth / 8;
    const int topDown = (header[17] & 0x20) ? 1 : 0;
    if (depth == 8 || depth == 16) {
        const qint64 dibRow = CBitmap::rowLength(depth, w);
        std::vector<uchar> rows(std::size_t(dibRow * h), 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(rows.data() + std::ptrdiff_t(y) * dibRow, pix + std::ptrdiff_t(y) * w * p,
                        std::size_t(w) * std::size_t(p));
        if (depth == 8) {
            bitmap.SetPalette256(palette);
            return bitmap.MakeBitmap8(rows, w, h, topDown);
        }
        return bitmap.MakeBitmap16(rows, w, h, topDown);
    }
    // 24 and 32 bits: blue, green, red of each pixel, the fourth byte 0.
    std::vector<uchar> rows(std::size_t(qint64(w) * h * 4));
    const qint64 n = qint64(w) * h;
    if (depth == 32 && (header[17] & 0x0F) == 8) {
        alpha.resize(std::size_t(n));
        for (qint64 i = 0; i < n; ++i) {
            const qint64 y = i / w, shown = topDown ? y : h - 1 - y;
            alpha[std::size_t(shown * w + i % w)] = pix[i * 4 + 3];
        }
    }
    for (qint64 i = 0; i < n; ++i) {
        const uchar *s = pix + i * p;
        uchar *d = rows.data() + i * 4;
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
    }
    return bitmap.MakeBitmap32(rows, w, h, topDown);
}

} // namespace

bool TgaReader::IsTGA() const
{
    const uchar type = m_header[2];
    const uchar depth = m_header[16];
    const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11 ||
                        type == 32 || type == 33;
    return typeOk && (depth == 8 || depth == 16 || depth == 24 || depth == 32);
}

QImage TgaReader::picture() const
{
    return hasPicture() ? bitmap().pictureTo() : QImage();
}

bool TgaReader::decode(const QByteArray &data)
{
    beginne();
    m_header.fill(0);
    m_alpha.clear();
    m_complete = true;
    if (data.size() < kHeaderSize)
        return refuse(refusal::Kind::CutShort, "The file is shorter than its 18-byte header");
    std::memcpy(m_header.data(), data.constData(), kHeaderSize);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint64 size = data.size();

    const int idLength = m_header[0];
    const int imageType = m_header[2];
    const int w = s16(m_header, 12);
    const int h = s16(m_header, 14);
    const int depth = m_header[16];
    setzeGroesse(w, h);

    if (w < 1 || w > 32767 || h < 1 || h > 32767)
        return refuse(refusal::Kind::Damaged, "Width or height outside 1 to 32,767");
    if (!pictureSizeReadable(w, h))
        return refuse(refusal::Kind::TooLarge, "The picture is too large");
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return refuse(refusal::Kind::CompressionNotRead, "Unsupported pixel depth");
    if (imageType == 32 || imageType == 33) // compressed kinds this reader does not decode
        return refuse(refusal::Kind::CompressionNotRead, "Unsupported image type");

    // Image ID, then the colour map.
    std::array<uchar, 768> palette{};
    const char *reason = nullptr;
    refusal::Kind kind = refusal::Kind::Damaged;
    const qint64 offset = readColourMap(bytes, size, kHeaderSize + idLength, m_header, palette, reason, kind);
    if (offset < 0)
        return refuse(kind, reason);

    const int p = depth / 8;
    const qint64 pixelBytes = qint64(w) * h * p;
    const uchar *pix = bytes + offset;
    std::vector<uchar> decoded;
    if (imageType == 9 || imageType == 10 || imageType == 11) {
        // Each packet gives at most 128 pixels: data that cannot hold the picture take no memory.
        if (size - offset < (qint64(w) * h + 127) / 128 * (1 + p))
            return refuse(refusal::Kind::TooLargeForItsBytes, "The run-length data cannot hold the picture");
        decoded.assign(std::size_t(pixelBytes), 0); // data that end early leave the rest black
        m_complete = decodeRle(pix, size - offset, p, decoded);
        pix = decoded.data();
    } else if (size - offset < pixelBytes) {
        return refuse(refusal::Kind::CutShort, "The pixel data end before the last row");
    }
    if (!makeBitmap(m_bitmap, pix, w, h, m_header, palette, m_alpha))
        return refuse(refusal::Kind::NotEnoughMemory, "Not enough memory for the picture");
    return true;
}
