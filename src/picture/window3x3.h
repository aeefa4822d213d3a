#pragma once
// The 3 x 3 window run in place: every pixel of a block takes, channel by channel, a value worked
// from its window while the neighbours already passed (to its left and in the rows before) hold
// their new values. The filter module runs it over 4-byte pixels in rows from the top, the picture
// buffer's sharpening over 3-byte pixels in memory rows from the bottom.

#include <QtGlobal>

#include <cstddef>

namespace window3x3 {

// Sum of the 8 neighbours of the channel value at q: pixels PixelBytes apart, rows `stride`
// bytes apart.
template <int PixelBytes>
inline int sum8(const uchar *q, std::ptrdiff_t stride)
{
    return q[-stride - PixelBytes] + q[-stride] + q[-stride + PixelBytes] + q[-PixelBytes] + q[PixelBytes] +
           q[stride - PixelBytes] + q[stride] + q[stride + PixelBytes];
}

// Gives channels 0 to 2 of every pixel in rows row0 to row1 and columns col0 to col1 (all
// inclusive, the window inside the picture) the value value(q), q pointing at the channel in
// `rows` (row r at rows + r * stride); calls rowDone(r) after each row.
template <int PixelBytes, class Value, class RowDone>
void inPlace(uchar *rows, std::ptrdiff_t stride, int row0, int row1, int col0, int col1, Value value, RowDone rowDone)
{
    for (int r = row0; r <= row1; ++r) {
        uchar *p = rows + std::ptrdiff_t(r) * stride + std::ptrdiff_t(col0) * PixelBytes;
        for (int x = col0; x <= col1; ++x, p += PixelBytes)
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = value(p + ch);
        rowDone(r);
    }
}

} // namespace window3x3
