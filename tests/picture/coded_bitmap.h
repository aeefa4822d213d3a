#pragma once
// A codec-library bitmap with a distinct colour at every position, for writing files of the
// library's formats in the tests.

#include "common/picture_fixtures.h"
#include "picture/freeimage_bridge.h"

#include <QByteArray>

#include <FreeImage.h>

#include <gtest/gtest.h>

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

// The bitmap as the codec library writes it in the format, with the library's `flags`.
inline QByteArray libraryBytes(FIBITMAP *dib, FREE_IMAGE_FORMAT format, int flags = 0)
{
    FIMEMORY *m = FreeImage_OpenMemory();
    EXPECT_TRUE(FreeImage_SaveToMemory(format, dib, m, flags));
    BYTE *data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(m, &data, &size);
    const QByteArray r(reinterpret_cast<const char *>(data), qsizetype(size));
    FreeImage_CloseMemory(m);
    return r;
}

} // namespace dibtest
