#include "picture/pixel_turn.h"

#include "picture/dib_section.h"
#include "picture/picture_limits.h"

#include <cstring>
#include <new>

namespace pixelturn {

namespace {

// The bit at `bit` of a row, counted from the high bit of its first byte.
int bitAt(const uchar *row, qint64 bit)
{
    return (row[bit >> 3] >> (7 - (bit & 7))) & 1;
}

} // namespace

void turnRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
              const std::vector<uchar *> &dstRows, bool clockwise, PictureProgress *progress)
{
    // Destination row y' holds source column x = y' (clockwise: read from the bottom row up)
    // or x = width - 1 - y' (counter-clockwise: read from the top row down).
    int shown = -1;
    const qint64 dstBytes = (qint64(height) * bitsPerPixel + 7) / 8;
    for (int dy = 0; dy < width; ++dy) {
        uchar *d = dstRows[std::size_t(dy)];
        const int sx = clockwise ? dy : width - 1 - dy;
        if (bitsPerPixel % 8 == 0) {
            const std::size_t bytes = std::size_t(bitsPerPixel / 8);
            const std::size_t offset = std::size_t(sx) * bytes;
            for (int dx = 0; dx < height; ++dx) {
                const int sy = clockwise ? height - 1 - dx : dx;
                std::memcpy(d + std::size_t(dx) * bytes, srcRows[std::size_t(sy)] + offset, bytes);
            }
        } else if (8 % bitsPerPixel == 0) {
            const int perByte = 8 / bitsPerPixel;
            const int mask = (1 << bitsPerPixel) - 1;
            std::memset(d, 0, std::size_t(dstBytes));
            const int sByte = sx / perByte;
            const int sShift = 8 - bitsPerPixel * (sx % perByte + 1);
            for (int dx = 0; dx < height; ++dx) {
                const int sy = clockwise ? height - 1 - dx : dx;
                const int v = (srcRows[std::size_t(sy)][sByte] >> sShift) & mask;
                d[dx / perByte] = uchar(d[dx / perByte] | (v << (8 - bitsPerPixel * (dx % perByte + 1))));
            }
        } else {
            // Odd sizes (samples of 2, 12 or 6 bits in threes...): bit by bit.
            std::memset(d, 0, std::size_t(dstBytes));
            const qint64 from = qint64(sx) * bitsPerPixel;
            for (int dx = 0; dx < height; ++dx) {
                const uchar *s = srcRows[std::size_t(clockwise ? height - 1 - dx : dx)];
                const qint64 to = qint64(dx) * bitsPerPixel;
                for (int b = 0; b < bitsPerPixel; ++b)
                    if (bitAt(s, from + b))
                        d[(to + b) >> 3] = uchar(d[(to + b) >> 3] | (0x80 >> ((to + b) & 7)));
            }
        }
        if (progress) {
            const int percent = int(qint64(dy + 1) * 100 / width);
            if (percent != shown) {
                shown = percent;
                progress->set(percent);
            }
        }
    }
}

bool PixelRows::allocate(int width, int height, int bitsPerPixel)
{
    m_data.reset();
    m_width = m_height = m_bits = 0;
    m_rowBytes = 0;
    if (bitsPerPixel <= 0 || bitsPerPixel > 1024 || !pictureSizeAllowed(width, height))
        return false;
    const qint64 rowBytes = (qint64(width) * bitsPerPixel + 7) / 8;
    try {
        m_data.reset(new uchar[std::size_t(rowBytes * height)]);
    } catch (const std::bad_alloc &) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_bits = bitsPerPixel;
    m_rowBytes = qsizetype(rowBytes);
    return true;
}

bool PixelRows::turnInto(PixelRows &out, bool clockwise, PictureProgress *progress) const
{
    if (isNull() || !out.allocate(m_height, m_width, m_bits))
        return false;
    std::vector<const uchar *> from(static_cast<std::size_t>(m_height));
    std::vector<uchar *> to(static_cast<std::size_t>(m_width));
    for (int y = 0; y < m_height; ++y)
        from[std::size_t(y)] = row(y);
    for (int y = 0; y < m_width; ++y)
        to[std::size_t(y)] = out.row(y);
    turnRows(m_width, m_height, m_bits, from, to, clockwise, progress);
    return true;
}

bool PixelRows::samePixels(const PixelRows &other) const
{
    if (isNull() || other.isNull() || m_width != other.m_width || m_height != other.m_height || m_bits != other.m_bits)
        return false;
    const qint64 bits = qint64(m_width) * m_bits;
    const qsizetype whole = qsizetype(bits / 8);
    const int rest = int(bits % 8);
    const uchar lastMask = uchar(0xFF00 >> rest);
    for (int y = 0; y < m_height; ++y) {
        const uchar *a = row(y), *b = other.row(y);
        if (std::memcmp(a, b, std::size_t(whole)) != 0)
            return false;
        if (rest && ((a[whole] ^ b[whole]) & lastMask))
            return false;
    }
    return true;
}

} // namespace pixelturn
