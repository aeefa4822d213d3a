/*
 * Paints one grey picture in memory on the first request and afterwards returns a reference to
 * that same object. The background depends on the pixel coordinates alone, so it comes out the
 * same on every run. The letters are laid over it as square blocks, so the grain has to be painted
 * first.
 */
#include "picture/gif_placeholder.h"

#include <array>
#include <cstdint>

namespace {

// 5 x 7 letters, one row a string, '#' inked.
constexpr std::array<const char *, 7> kG = {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."};
constexpr std::array<const char *, 7> kI = {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."};
constexpr std::array<const char *, 7> kF = {"#####", "#....", "#....", "####.", "#....", "#....", "#...."};

// Does no clipping of its own, so callers keep the rectangle inside the picture.
void fill(cDIBSection &d, int x0, int y0, int w, int h, uchar grey)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uchar *p = d.pixel(x, y);
            p[0] = p[1] = p[2] = grey;
        }
}

void letter(cDIBSection &d, const std::array<const char *, 7> &glyph, int x0, int y0, int scale)
{
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
            if (glyph[std::size_t(r)][c] == '#')
                fill(d, x0 + c * scale, y0 + r * scale, scale, scale, 72);
}

cDIBSection draw()
{
    const int n = kGifPlatzhalterSeite;
    cDIBSection d;
    d.Create(n, n);
    // A fine, even grain of greys around 176.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            std::uint32_t v = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
            v ^= v >> 13;
            v *= 0x5bd1e995u;
            v ^= v >> 15;
            uchar *p = d.pixel(x, y);
            p[0] = p[1] = p[2] = uchar(164 + (v % 25));
        }
    // "GIF" three times across the upper part.
    const int scale = 4, letterW = 5 * scale, gap = scale, wordW = 3 * letterW + 2 * gap;
    // A word is 3 * 20 + 2 * 4 = 68 pixels wide, so the three start at 10, 94 and 178 and the last
    // ends before 246.
    for (int word = 0; word < 3; ++word) {
        const int x0 = 10 + word * (wordW + 16);
        letter(d, kG, x0, 24, scale);
        letter(d, kI, x0 + letterW + gap, 24, scale);
        letter(d, kF, x0 + 2 * (letterW + gap), 24, scale);
    }
    return d;
}

} // namespace

const cDIBSection &gifPlatzhalter()
{
    static const cDIBSection placeholder = draw();
    return placeholder;
}
