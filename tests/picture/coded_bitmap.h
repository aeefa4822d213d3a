#pragma once
// A codec-library bitmap with a distinct colour at every position, for writing files of the
// library's formats in the tests.

#include "common/picture_fixtures.h"
#include "picture/freeimage_bridge.h"

#include <FreeImage.h>

namespace dibtest {

// A 24-bit FreeImage bitmap whose pixel (x, y from the top) is code(x, y).
inline FiBitmap codedBitmap(int w, int h)
{
    StarteFreeImage();
    FiBitmap dib(FreeImage_Allocate(w, h, 24));
    for (int y = 0; y < h; ++y) {
        BYTE *line = FreeImage_GetScanLine(dib.get(), h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const Bgr c = code(x, y);
            line[3 * x + FI_RGBA_BLUE] = c[0];
            line[3 * x + FI_RGBA_GREEN] = c[1];
            line[3 * x + FI_RGBA_RED] = c[2];
        }
    }
    return dib;
}

} // namespace dibtest
