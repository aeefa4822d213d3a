#include "picture/pixel_turn.h"

#include "picture/dib_section.h"
#include "picture/picture_limits.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace pixelturn {

namespace {

// The bit at `bit` of a row, counted from the high bit of its first byte.
int bitAt(const uchar *row, qint64 bit)
{
    return (row[bit >> 3] >> (7 - (bit & 7))) & 1;
}

// Copies pixel sx of a source row to pixel dx of a destination row (pixels of any size; a
// destination byte shared by pixels of under eight bits must have been cleared before).
void copyPixel(const uchar *s, int sx, uchar *d, int dx, int bitsPerPixel)
{
    if (bitsPerPixel % 8 == 0) {
        const std::size_t bytes = std::size_t(bitsPerPixel / 8);
        std::memcpy(d + std::size_t(dx) * bytes, s + std::size_t(sx) * bytes, bytes);
        return;
    }
    if (8 % bitsPerPixel == 0) {
        const int perByte = 8 / bitsPerPixel, mask = (1 << bitsPerPixel) - 1;
        const int v = (s[sx / perByte] >> (8 - bitsPerPixel * (sx % perByte + 1))) & mask;
        d[dx / perByte] = uchar(d[dx / perByte] | (v << (8 - bitsPerPixel * (dx % perByte + 1))));
        return;
    }
    // Odd sizes (samples of 2, 12 or 6 bits in threes...): bit by bit.
    const qint64 from = qint64(sx) * bitsPerPixel, to = qint64(dx) * bitsPerPixel;
    for (int b = 0; b < bitsPerPixel; ++b)
        if (bitAt(s, from + b))
            d[(to + b) >> 3] = uchar(d[(to + b) >> 3] | (0x80 >> ((to + b) & 7)));
}

// Calls `f` with the size of a whole-byte pixel as a constant where it is one of the usual sizes
// (a copy of known size is a move of registers; one of a size known only at run time is a call
// for each pixel), else with the size itself.
template <class F>
void withPixelBytes(std::size_t bytes, F &&f)
{
    switch (bytes) {
    case 1: f(std::integral_constant<std::size_t, 1>{}); break;
    case 2: f(std::integral_constant<std::size_t, 2>{}); break;
    case 3: f(std::integral_constant<std::size_t, 3>{}); break;
    case 4: f(std::integral_constant<std::size_t, 4>{}); break;
    case 6: f(std::integral_constant<std::size_t, 6>{}); break;
    case 8: f(std::integral_constant<std::size_t, 8>{}); break;
    default: f(bytes); break;
    }
}

void showProgress(PictureProgress *progress, int done, int all, int &shown)
{
    if (!progress)
        return;
    const int percent = int(qint64(done) * 100 / all);
    if (percent != shown) {
        shown = percent;
        progress->set(percent);
    }
}

// The rows of a transform that keeps the axes: destination row y from source row y (or
// height - 1 - y upside down), its pixels in their order or reversed.
// Only the destination rows first .. first + dstRows.size() - 1 are made, into dstRows.
void keepAxes(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
              const std::vector<uchar *> &dstRows, bool upsideDown, bool reversed, PictureProgress *progress,
              int first = 0)
{
    const qint64 rowBytes = (qint64(width) * bitsPerPixel + 7) / 8;
    int shown = -1;
    const int end = first + int(dstRows.size());
    for (int dy = first; dy < end; ++dy) {
        const uchar *s = srcRows[std::size_t(upsideDown ? height - 1 - dy : dy)];
        uchar *d = dstRows[std::size_t(dy - first)];
        if (!reversed) {
            std::memcpy(d, s, std::size_t(rowBytes));
        } else {
            if (bitsPerPixel % 8 != 0) {
                std::memset(d, 0, std::size_t(rowBytes));
                for (int dx = 0; dx < width; ++dx)
                    copyPixel(s, width - 1 - dx, d, dx, bitsPerPixel);
            } else {
                withPixelBytes(std::size_t(bitsPerPixel / 8), [&](auto bytes) {
                    const uchar *from = s + std::size_t(width) * bytes;
                    for (int dx = 0; dx < width; ++dx)
                        std::memcpy(d + std::size_t(dx) * bytes, from -= bytes, bytes);
                });
            }
        }
        showProgress(progress, dy + 1 - first, end - first, shown);
    }
}

// The rows of a transform that swaps the axes: destination row y holds source column
// x = y (or width - 1 - y from the right), read from the top row down (or from the bottom up).
// Whole-byte pixels move in squares of kSquare x kSquare, so that the source rows stay in the
// cache while their columns are read. Only the destination rows first .. first +
// dstRows.size() - 1 are made, into dstRows.
void swapAxes(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
              const std::vector<uchar *> &dstRows, bool fromRight, bool fromBottom, PictureProgress *progress,
              int first = 0)
{
    int shown = -1;
    const int end = first + int(dstRows.size());
    const qint64 dstBytes = (qint64(height) * bitsPerPixel + 7) / 8;
    const auto sourceRow = [&](int dx) { return srcRows[std::size_t(fromBottom ? height - 1 - dx : dx)]; };
    if (bitsPerPixel % 8 != 0) {
        // Pixels of 1, 2 or 4 bits: the source column lies in one byte of each row, at one shift.
        const int perByte = 8 % bitsPerPixel == 0 ? 8 / bitsPerPixel : 0;
        const int mask = perByte ? (1 << bitsPerPixel) - 1 : 0;
        for (int dy = first; dy < end; ++dy) {
            uchar *d = dstRows[std::size_t(dy - first)];
            const int sx = fromRight ? width - 1 - dy : dy;
            std::memset(d, 0, std::size_t(dstBytes));
            if (perByte) {
                const std::size_t at = std::size_t(sx / perByte);
                const int shift = 8 - bitsPerPixel * (sx % perByte + 1);
                for (int dx = 0; dx < height; ++dx)
                    d[dx / perByte] = uchar(d[dx / perByte]
                                            | (((sourceRow(dx)[at] >> shift) & mask) << (8 - bitsPerPixel * (dx % perByte + 1))));
            } else {
                for (int dx = 0; dx < height; ++dx)
                    copyPixel(sourceRow(dx), sx, d, dx, bitsPerPixel);
            }
            showProgress(progress, dy + 1 - first, end - first, shown);
        }
        return;
    }
    constexpr int kSquare = 64;
    withPixelBytes(std::size_t(bitsPerPixel / 8), [&](auto bytes) {
        for (int dy0 = first; dy0 < end; dy0 += kSquare) {
            const int dyEnd = std::min(end, dy0 + kSquare);
            // The square's columns lie in one short stretch of each source row, a page apart
            // from the next row's: no prefetcher guesses them, so the next square's stretches
            // are asked for while this one moves.
            const std::size_t stretchFrom = std::size_t(fromRight ? width - dyEnd : dy0) * bytes;
            const std::size_t stretch = std::size_t(dyEnd - dy0) * bytes;
            for (int dx0 = 0; dx0 < height; dx0 += kSquare) {
                const int dxEnd = std::min(height, dx0 + kSquare);
                for (int dx = dxEnd; dx < std::min(height, dxEnd + kSquare); ++dx) {
                    const uchar *s = sourceRow(dx) + stretchFrom;
                    for (std::size_t at = 0; at < stretch; at += 64)
                        __builtin_prefetch(s + at);
                    __builtin_prefetch(s + stretch - 1);
                }
                for (int dy = dy0; dy < dyEnd; ++dy) {
                    uchar *d = dstRows[std::size_t(dy - first)];
                    const std::size_t offset = std::size_t(fromRight ? width - 1 - dy : dy) * bytes;
                    for (int dx = dx0; dx < dxEnd; ++dx)
                        std::memcpy(d + std::size_t(dx) * bytes, sourceRow(dx) + offset, bytes);
                }
            }
            showProgress(progress, dyEnd - first, end - first, shown);
        }
    });
}

constexpr Transform kBySteps[2][4] = {
    {Transform::None, Transform::Rotate90, Transform::Rotate180, Transform::Rotate270},
    {Transform::MirrorLeftRight, Transform::Transverse, Transform::MirrorTopBottom, Transform::Transpose}};

} // namespace

Steps stepsOf(Transform t)
{
    for (int m = 0; m < 2; ++m)
        for (int q = 0; q < 4; ++q)
            if (kBySteps[m][q] == t)
                return {m == 1, q};
    return {};
}

Transform followedBy(Transform first, Transform second)
{
    const Steps a = stepsOf(first), b = stepsOf(second);
    // A mirror after a turn is the mirror before the turn the other way round.
    const int quarters = b.mirror ? b.quarters - a.quarters : a.quarters + b.quarters;
    return kBySteps[a.mirror != b.mirror ? 1 : 0][(quarters % 4 + 4) % 4];
}

void transformSomeRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
                       const std::vector<uchar *> &dstRows, Transform transform, int first, PictureProgress *progress)
{
    const Steps st = stepsOf(transform);
    switch (st.quarters) {
    case 0: keepAxes(width, height, bitsPerPixel, srcRows, dstRows, false, st.mirror, progress, first); break;
    case 2: keepAxes(width, height, bitsPerPixel, srcRows, dstRows, true, !st.mirror, progress, first); break;
    // Clockwise, destination row y holds source column y read from the bottom up; a mirror
    // first takes the columns from the right.
    case 1: swapAxes(width, height, bitsPerPixel, srcRows, dstRows, st.mirror, true, progress, first); break;
    default: swapAxes(width, height, bitsPerPixel, srcRows, dstRows, !st.mirror, false, progress, first); break;
    }
}

void transformRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
                   const std::vector<uchar *> &dstRows, Transform transform, PictureProgress *progress)
{
    transformSomeRows(width, height, bitsPerPixel, srcRows, dstRows, transform, 0, progress);
}

TransformedRows::TransformedRows(int width, int height, int bitsPerPixel, std::vector<const uchar *> srcRows,
                                 Transform transform, int band)
    : m_srcWidth(width)
    , m_srcHeight(height)
    , m_bits(bitsPerPixel)
    , m_src(std::move(srcRows))
    , m_transform(transform)
    , m_band(std::max(1, band))
{
    const bool swapped = swapsAxes(transform);
    m_width = swapped ? height : width;
    m_height = swapped ? width : height;
    m_rowBytes = qsizetype((qint64(m_width) * bitsPerPixel + 7) / 8);
}

TransformedRows::TransformedRows(const PixelRows &source, Transform transform, int band)
    : TransformedRows(source.width(), source.height(), source.bitsPerPixel(), rowsOf(source), transform, band)
{
}

std::vector<const uchar *> TransformedRows::rowsOf(const PixelRows &source)
{
    std::vector<const uchar *> rows(std::size_t(std::max(0, source.height())));
    for (int y = 0; y < source.height(); ++y)
        rows[std::size_t(y)] = source.row(y);
    return rows;
}

const uchar *TransformedRows::row(int y)
{
    if (y < 0 || y >= m_height)
        return nullptr;
    if (m_first < 0 || y < m_first || y >= m_first + m_band) {
        const std::size_t bytes = std::size_t(m_rowBytes) * std::size_t(m_band);
        if (m_memory.size() != bytes) {
            try {
                m_memory.assign(bytes, 0);
            } catch (const std::bad_alloc &) {
                m_memory.clear();
                m_first = -1;
                return nullptr;
            }
        }
        m_first = y - y % m_band;
        const int count = std::min(m_band, m_height - m_first);
        std::vector<uchar *> to(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            to[std::size_t(i)] = m_memory.data() + std::size_t(i) * std::size_t(m_rowBytes);
        transformSomeRows(m_srcWidth, m_srcHeight, m_bits, m_src, to, m_transform, m_first);
    }
    return m_memory.data() + std::size_t(y - m_first) * std::size_t(m_rowBytes);
}

void turnRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
              const std::vector<uchar *> &dstRows, bool clockwise, PictureProgress *progress)
{
    transformRows(width, height, bitsPerPixel, srcRows, dstRows, quarterTurn(clockwise), progress);
}

bool PixelRows::allocate(int width, int height, int bitsPerPixel, bool zeroed)
{
    m_data.reset();
    m_width = m_height = m_bits = 0;
    m_rowBytes = 0;
    if (bitsPerPixel <= 0 || bitsPerPixel > 1024 || !pictureSizeReadable(width, height))
        return false;
    const qint64 rowBytes = (qint64(width) * bitsPerPixel + 7) / 8;
    m_data = dibdetail::allocatePixels(std::size_t(rowBytes * height), zeroed);
    if (!m_data)
        return false;
    m_width = width;
    m_height = height;
    m_bits = bitsPerPixel;
    m_rowBytes = qsizetype(rowBytes);
    return true;
}

bool PixelRows::transformInto(PixelRows &out, Transform transform, PictureProgress *progress) const
{
    const bool swapped = swapsAxes(transform);
    if (isNull() || !out.allocate(swapped ? m_height : m_width, swapped ? m_width : m_height, m_bits))
        return false;
    std::vector<const uchar *> from(static_cast<std::size_t>(m_height));
    std::vector<uchar *> to(static_cast<std::size_t>(out.m_height));
    for (int y = 0; y < m_height; ++y)
        from[std::size_t(y)] = row(y);
    for (int y = 0; y < out.m_height; ++y)
        to[std::size_t(y)] = out.row(y);
    transformRows(m_width, m_height, m_bits, from, to, transform, progress);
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

PixelPrint::PixelPrint(int width, int height, int bitsPerPixel)
    : m_width(width)
    , m_height(height)
    , m_bits(bitsPerPixel)
{
    m_hashes.reserve(2 * std::size_t(std::max(0, height)));
}

PixelPrint PixelPrint::of(const PixelRows &rows)
{
    PixelPrint p(rows.width(), rows.height(), rows.bitsPerPixel());
    for (int y = 0; y < rows.height(); ++y)
        p.addRow(rows.row(y));
    return p;
}

void PixelPrint::hashInto(const uchar *row, quint64 &a, quint64 &b) const
{
    const qint64 bits = qint64(m_width) * m_bits;
    const std::size_t whole = std::size_t(bits / 8);
    const int rest = int(bits % 8);
    a = quint64(qHashBits(row, whole, 0x9E3779B97F4A7C15ull));
    b = quint64(qHashBits(row, whole, 0xC2B2AE3D27D4EB4Full));
    if (rest) {
        const uchar last = uchar(row[whole] & uchar(0xFF00 >> rest));
        a = a * 31 + last;
        b = b * 37 + last;
    }
}

void PixelPrint::addRow(const uchar *row)
{
    quint64 a = 0, b = 0;
    hashInto(row, a, b);
    m_hashes.push_back(a);
    m_hashes.push_back(b);
}

bool PixelPrint::sameShape(const PixelRows &rows) const
{
    return !rows.isNull() && rows.width() == m_width && rows.height() == m_height && rows.bitsPerPixel() == m_bits;
}

bool PixelPrint::matches(const PixelRows &rows) const
{
    if (!sameShape(rows))
        return false;
    for (int y = 0; y < m_height; ++y)
        if (!rowMatches(y, rows.row(y)))
            return false;
    return true;
}

bool PixelPrint::rowMatches(int y, const uchar *row) const
{
    if (m_hashes.size() != 2 * std::size_t(std::max(0, m_height)) || y < 0 || y >= m_height)
        return false;
    quint64 a = 0, b = 0;
    hashInto(row, a, b);
    return a == m_hashes[2 * std::size_t(y)] && b == m_hashes[2 * std::size_t(y) + 1];
}

} // namespace pixelturn
