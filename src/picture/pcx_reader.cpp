#include "picture/pcx_reader.h"

#include "picture/picture_limits.h"
#include "picture/window_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>


namespace {

constexpr int kHeaderSize = 128;
// Decoded pixel data larger than this are refused.
constexpr qint64 kMaxDecoded = qint64(1) << 30;

int u16(const std::array<uchar, 128> &h, int i)
{
    return int(h[std::size_t(i)]) | (int(h[std::size_t(i + 1)]) << 8);
}

int s16(const std::array<uchar, 128> &h, int i)
{
    return int(qint16(quint16(u16(h, i))));
}

// Run-length decoding of the data after the header; stops when `limit` bytes are out.
std::vector<uchar> decodeRle(const uchar *in, qint64 n, qint64 limit)
{
    std::vector<uchar> out;
    out.reserve(std::size_t(std::min(limit, n * 2)));
    qint64 i = 0;
    while (i < n && qint64(out.size()) < limit) {
        const uchar b = in[i++];
        if (b >= 0xC0) {
            if (i >= n)
                break; // a count without its value byte
            const uchar v = in[i++];
            const qint64 count = std::min<qint64>(b - 0xC0, limit - qint64(out.size()));
            out.insert(out.end(), std::size_t(count), v);
        } else {
            out.push_back(b);
        }
    }
    return out;
}

} // namespace

bool PcxReader::IsPCX() const
{
    const uchar version = m_header[1];
    return m_header[0] == 10 && m_header[2] < 2 &&
           (version == 0 || version == 2 || version == 3 || version == 5);
}

QImage PcxReader::picture() const
{
    if (!hasPicture())
        return QImage();
    return hDCToPicture(bitmap(), 0, 0, m_width, m_height);
}

bool PcxReader::decode(const QByteArray &data)
{
    beginne();
    m_header.fill(0);
    if (data.size() < kHeaderSize)
        return refuse(refusal::Kind::CutShort, "The file is shorter than its 128-byte header");
    std::memcpy(m_header.data(), data.constData(), kHeaderSize);

    const int w = s16(m_header, 8) - s16(m_header, 4) + 1;
    const int h = s16(m_header, 10) - s16(m_header, 6) + 1;
    setzeGroesse(w, h);
    if (w < 1 || w > 32767 || h < 1 || h > 32767)
        return refuse(refusal::Kind::Damaged, "Width or height outside 1 to 32,767");

    const int bpp = m_header[3];
    const int planes = m_header[65];
    const int bpl = u16(m_header, 66);
    enum Kind { Mono, Planes16, Packed16, Colours256, TrueColour } kind;
    if (bpp == 1 && planes == 1)
        kind = Mono;
    else if (bpp == 1 && planes == 4)
        kind = Planes16;
    else if (bpp == 4 && planes == 1)
        kind = Packed16;
    else if (bpp == 8 && planes == 1)
        kind = Colours256;
    else if (bpp == 8 && planes == 3)
        kind = TrueColour;
    else
        return refuse(refusal::Kind::CompressionNotRead, "Unsupported bits per pixel and planes");

    // Bytes of one plane of a scan line that the picture needs.
    const int rowBytes = (kind == Mono || kind == Planes16) ? (w + 7) / 8 : kind == Packed16 ? (w + 1) / 2 : w;
    if (bpl < rowBytes)
        return refuse(refusal::Kind::Damaged, "Bytes per line shorter than a row of the picture");
    const int packedRow = ((w + 1) / 2 + 1) / 2 * 2; // 4-bit rows: (w + 1) \ 2 raised to even
    const int w4 = (w + 3) / 4 * 4;
    if (!pictureSizeReadable(kind == Planes16 ? w4 : w, h))
        return refuse(refusal::Kind::TooLarge, "The picture is too large");
    // Decoded bytes of one scan line; packed 16-colour lines are taken to be exactly the
    // packed row length long. Run-length output stops at planes x bytes-per-line x height.
    const qint64 stride = kind == Packed16 ? packedRow : qint64(planes) * bpl;
    const qint64 needed = stride * h;
    const qint64 limit = std::max(needed, qint64(planes) * bpl * h);
    if (limit > kMaxDecoded)
        return refuse(refusal::Kind::TooLarge, "The picture is too large");

    // The pixel data: everything after the header, run-length decoded as one stream.
    const auto *raw = reinterpret_cast<const uchar *>(data.constData()) + kHeaderSize;
    const qint64 rawSize = data.size() - kHeaderSize;
    std::vector<uchar> decoded;
    const uchar *pix = raw;
    qint64 pixSize = rawSize;
    if (m_header[2] == 1) {
        // Two bytes give at most 63: data that cannot hold the picture take no memory.
        if (rawSize / 2 * 63 + rawSize % 2 < needed)
            return refuse(refusal::Kind::TooLargeForItsBytes, "The run-length data cannot hold the picture");
        decoded = decodeRle(raw, rawSize, limit);
        pix = decoded.data();
        pixSize = qint64(decoded.size());
    }
    if (pixSize < needed)
        return refuse(refusal::Kind::CutShort, "The pixel data end before the last row");
    auto made = [&](bool ok) { return ok || refuse(refusal::Kind::NotEnoughMemory, "Not enough memory for the picture"); };

    // Scan lines top-down in the layout the bitmap expects: each row cut or padded to the
    // bitmap's row length.
    auto repack = [&](int depth, int width, qint64 srcStride, int copyBytes) {
        const qint64 dibRow = CBitmap::rowLength(depth, width);
        std::vector<uchar> rows(std::size_t(dibRow * h), 0);
        for (int y = 0; y < h; ++y)
            std::memcpy(rows.data() + std::ptrdiff_t(y) * dibRow, pix + std::ptrdiff_t(y) * srcStride,
                        std::size_t(copyBytes));
        return rows;
    };

    switch (kind) {
    case Mono: {
        m_bitmap.SetPaletteMono();
        const auto rows = repack(1, w, bpl, rowBytes);
        return made(m_bitmap.MakeBitmap1(rows, w, h, 1));
    }
    case Packed16: {
        m_bitmap.SetPalette16(std::span<const uchar>(m_header.data() + 16, 48));
        const auto rows = repack(4, w, packedRow, rowBytes);
        return made(m_bitmap.MakeBitmap4(rows, w, h, 1));
    }
    case Planes16: {
        m_bitmap.SetPalette16(std::span<const uchar>(m_header.data() + 16, 48));
        // Merge the four planes into packed pixels, two to a byte, the left one high.
        const qint64 dibRow = CBitmap::rowLength(4, w4);
        const int outBytes = w4 / 2;
        std::vector<uchar> rows(std::size_t(dibRow * h), 0);
        for (int y = 0; y < h; ++y) {
            const uchar *line = pix + std::ptrdiff_t(y) * stride;
            uchar *out = rows.data() + std::ptrdiff_t(y) * dibRow;
            for (int k = 0; k * 4 < outBytes; ++k) {
                const uchar p0 = line[k], p1 = line[bpl + k], p2 = line[2 * bpl + k], p3 = line[3 * bpl + k];
                for (int bit = 7; bit >= 0; bit -= 2) {
                    const int o = k * 4 + (7 - bit) / 2;
                    if (o >= outBytes)
                        break;
                    auto value = [&](int b) {
                        return ((p0 >> b) & 1) | (((p1 >> b) & 1) << 1) | (((p2 >> b) & 1) << 2) |
                               (((p3 >> b) & 1) << 3);
                    };
                    out[o] = uchar((value(bit) << 4) | value(bit - 1));
                }
            }
        }
        return made(m_bitmap.MakeBitmap4(rows, w4, h, 1));
    }
    case Colours256: {
        // The palette follows a marker byte 12 at the end of the file, when the file is long
        // enough to hold both after its header; otherwise a grey ramp.
        std::array<uchar, 768> palette{};
        const qint64 n = data.size();
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        if (n >= kHeaderSize + 769 && bytes[n - 769] == 12) {
            std::memcpy(palette.data(), bytes + n - 768, 768);
        } else {
            for (int i = 0; i < 256; ++i)
                palette[std::size_t(3 * i)] = palette[std::size_t(3 * i + 1)] = palette[std::size_t(3 * i + 2)] = uchar(i);
        }
        m_bitmap.SetPalette256(palette);
        const auto rows = repack(8, w, bpl, w);
        return made(m_bitmap.MakeBitmap8(rows, w, h, 1));
    }
    case TrueColour: {
        std::vector<uchar> rows(std::size_t(qint64(w) * 4 * h));
        for (int y = 0; y < h; ++y) {
            const uchar *s = pix + std::ptrdiff_t(y) * 3 * bpl;
            uchar *d = rows.data() + std::ptrdiff_t(y) * w * 4;
            for (int x = 0; x < w; ++x, d += 4) {
                d[0] = s[2 * bpl + x];
                d[1] = s[bpl + x];
                d[2] = s[x];
                d[3] = 0;
            }
        }
        return made(m_bitmap.MakeBitmap32(rows, w, h, 1));
    }
    }
    return false;
}
