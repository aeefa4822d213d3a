#pragma once
// Moving the pixels of a picture a quarter turn, whatever their layout in memory: rows given by
// their addresses, pixels of 1, 4 or any whole number of bytes. The samples themselves are
// copied unchanged (palette indices, alpha, sixteen-bit channels alike).

#include <QtGlobal>

#include <vector>

class PictureProgress;

namespace pixelturn {

// Turns a picture of width x height whose visual rows (top first) start at srcRows[y] into one
// of height x width whose visual rows start at dstRows[y] (width of them, each holding height
// pixels), a quarter clockwise or counter-clockwise. bitsPerPixel is 1, 4 or a multiple of 8;
// pixels of 1 and 4 bits are packed from the high bits of each byte. Bytes of a destination
// row after its last pixel are not written. progress (may be null) follows the rows.
void turnRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
              const std::vector<uchar *> &dstRows, bool clockwise, PictureProgress *progress = nullptr);

} // namespace pixelturn
