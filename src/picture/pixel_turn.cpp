#include "picture/pixel_turn.h"

#include "picture/dib_section.h"

#include <cstring>

namespace pixelturn {

void turnRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
              const std::vector<uchar *> &dstRows, bool clockwise, PictureProgress *progress)
{
    // Destination row y' holds source column x = y' (clockwise: read from the bottom row up)
    // or x = width - 1 - y' (counter-clockwise: read from the top row down).
    int shown = -1;
    for (int dy = 0; dy < width; ++dy) {
        uchar *d = dstRows[std::size_t(dy)];
        const int sx = clockwise ? dy : width - 1 - dy;
        if (bitsPerPixel >= 8) {
            const std::size_t bytes = std::size_t(bitsPerPixel / 8);
            const std::size_t offset = std::size_t(sx) * bytes;
            for (int dx = 0; dx < height; ++dx) {
                const int sy = clockwise ? height - 1 - dx : dx;
                std::memcpy(d + std::size_t(dx) * bytes, srcRows[std::size_t(sy)] + offset, bytes);
            }
        } else {
            const int perByte = 8 / bitsPerPixel;
            const int mask = (1 << bitsPerPixel) - 1;
            std::memset(d, 0, std::size_t((qint64(height) * bitsPerPixel + 7) / 8));
            const int sByte = sx / perByte;
            const int sShift = 8 - bitsPerPixel * (sx % perByte + 1);
            for (int dx = 0; dx < height; ++dx) {
                const int sy = clockwise ? height - 1 - dx : dx;
                const int v = (srcRows[std::size_t(sy)][sByte] >> sShift) & mask;
                d[dx / perByte] = uchar(d[dx / perByte] | (v << (8 - bitsPerPixel * (dx % perByte + 1))));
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

} // namespace pixelturn
