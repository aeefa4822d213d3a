#pragma once
// Small helpers for the picture-buffer tests.

#include "picture/dib_section.h"

#include <array>
#include <cstdint>

namespace dibtest {

using Bgr = std::array<uchar, 3>;

inline Bgr px(const cDIBSection &d, int x, int y)
{
    const uchar *p = d.pixel(x, y);
    return {p[0], p[1], p[2]};
}

inline void setPx(cDIBSection &d, int x, int y, Bgr c)
{
    uchar *p = d.pixel(x, y);
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
}

// A distinct colour for every position (up to 256 x 256 distinct values).
inline Bgr code(int x, int y)
{
    return {uchar(x), uchar(y), uchar(x * 7 + y * 13 + 1)};
}

// Fills the picture with code(x, y) and every fill byte with 0xAB.
inline void fillPattern(cDIBSection &d)
{
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x)
            setPx(d, x, y, code(x, y));
    for (int r = 0; r < d.Height(); ++r)
        for (int c = 3 * d.Width(); c < d.BytesPerScanLine(); ++c)
            d.scanLine(r)[c] = 0xAB;
}

// True when every fill byte holds `value`.
inline bool padIs(const cDIBSection &d, uchar value)
{
    for (int r = 0; r < d.Height(); ++r)
        for (int c = 3 * d.Width(); c < d.BytesPerScanLine(); ++c)
            if (d.scanLine(r)[c] != value)
                return false;
    return true;
}

inline cDIBSection pattern(int w, int h)
{
    cDIBSection d;
    d.Create(w, h);
    fillPattern(d);
    return d;
}

} // namespace dibtest
