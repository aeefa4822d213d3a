#include "picture/raw_bitmap.h"

#include "picture/picture_limits.h"

#include <algorithm>

namespace {

void putRgb(uchar *d, std::uint32_t rgb)
{
    d[0] = uchar(rgb);
    d[1] = uchar(rgb >> 8);
    d[2] = uchar(rgb >> 16);
}

template <std::size_t N>
void setPalette(std::array<std::uint32_t, N> &table, std::span<const uchar> palette)
{
    const std::size_t n = std::min(N, palette.size() / 3);
    for (std::size_t i = 0; i < n; ++i)
        table[i] = (std::uint32_t(palette[3 * i]) << 16) | (std::uint32_t(palette[3 * i + 1]) << 8) |
                   std::uint32_t(palette[3 * i + 2]);
}

uchar expand5(unsigned v)
{
    return uchar((v << 3) | (v >> 2));
}

} // namespace

CBitmap::CBitmap()
{
    SetPaletteMono();
}

void CBitmap::SetPaletteMono()
{
    m_mono = {0x000000u, 0xFFFFFFu};
}

void CBitmap::SetPalette16(std::span<const uchar> palette)
{
    setPalette(m_pal16, palette);
}

void CBitmap::SetPalette256(std::span<const uchar> palette)
{
    setPalette(m_pal256, palette);
}

qint64 CBitmap::rowLength(int depth, int width)
{
    const qint64 w = width;
    switch (depth) {
    case 1: return (w + 31) / 32 * 4;
    case 4: return (w * 4 + 31) / 32 * 4;
    case 8: return (w + 3) / 4 * 4;
    case 16: return (w * 2 + 3) / 4 * 4;
    case 32: return w * 4;
    default: return 0;
    }
}

template <class PixelFn>
bool CBitmap::make(int depth, std::span<const uchar> bits, int width, int height, int topDown, PixelFn pixelFn)
{
    m_current.ClearUp();
    if (!pictureSizeReadable(width, height))
        return false;
    const qint64 row = rowLength(depth, width);
    if (row <= 0 || qint64(bits.size()) / row < height)
        return false;
    if (!m_current.createForOverwrite(width, height))
        return false;
    for (int i = 0; i < height; ++i) {
        const uchar *src = bits.data() + std::ptrdiff_t(i) * row;
        uchar *d = m_current.scanLine(topDown ? height - 1 - i : i);
        for (int x = 0; x < width; ++x, d += 3)
            putRgb(d, pixelFn(src, x));
    }
    return true;
}

bool CBitmap::MakeBitmap1(std::span<const uchar> bits, int width, int height, int topDown)
{
    return make(1, bits, width, height, topDown, [this](const uchar *row, int x) {
        return m_mono[(row[x >> 3] >> (7 - (x & 7))) & 1];
    });
}

bool CBitmap::MakeBitmap4(std::span<const uchar> bits, int width, int height, int topDown)
{
    return make(4, bits, width, height, topDown, [this](const uchar *row, int x) {
        const uchar b = row[x >> 1];
        return m_pal16[(x & 1) ? (b & 0x0F) : (b >> 4)];
    });
}

bool CBitmap::MakeBitmap8(std::span<const uchar> bits, int width, int height, int topDown)
{
    return make(8, bits, width, height, topDown, [this](const uchar *row, int x) { return m_pal256[row[x]]; });
}

bool CBitmap::MakeBitmap16(std::span<const uchar> bits, int width, int height, int topDown)
{
    return make(16, bits, width, height, topDown, [](const uchar *row, int x) {
        const unsigned v = unsigned(row[2 * x]) | (unsigned(row[2 * x + 1]) << 8);
        return (std::uint32_t(expand5((v >> 10) & 31)) << 16) | (std::uint32_t(expand5((v >> 5) & 31)) << 8) |
               std::uint32_t(expand5(v & 31));
    });
}

bool CBitmap::MakeBitmap32(std::span<const uchar> bits, int width, int height, int topDown)
{
    return make(32, bits, width, height, topDown, [](const uchar *row, int x) {
        const uchar *p = row + 4 * std::ptrdiff_t(x);
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
    });
}

void CBitmap::DrawBitmap(int width, int height, QImage &target, bool Autoscale) const
{
    if (Autoscale)
        target = (width > 0 && height > 0) ? QImage(width, height, QImage::Format_RGB32) : QImage();
    if (target.isNull())
        return;
    target.fill(Qt::black);
    if (!m_current.isCreated() || width <= 0 || height <= 0)
        return;
    cDIBSection canvas;
    if (!canvas.Create(target.width(), target.height()))
        return;
    m_current.StretchPicture(canvas, 0, 0, canvas.Width(), canvas.Height(), 0, 0, width, height);
    target = canvas.pictureTo();
}
