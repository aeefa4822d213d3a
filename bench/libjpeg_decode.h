#pragma once
// libjpeg-turbo's own decode of a JPEG file, the yardstick of the benchmarks that read JPEGs.

#include "picture/dib_section.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace benchpic {

// Decodes the file in the colour order Farben; Ziel(width, height, components) gives the
// buffer once the picture's size is known, as the address of its top row and the distance from
// one row to the next (negative for a bottom-up buffer).
template <class Ziel>
bool libjpegDecodeInto(const QString &path, Ziel ziel, J_COLOR_SPACE Farben = JCS_RGB)
{
    std::FILE *f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = Farben;
    jpeg_start_decompress(&cinfo);
    const auto [oben, abstand] = ziel(int(cinfo.output_width), int(cinfo.output_height), cinfo.output_components);
    bool gut = oben != nullptr;
    while (gut && cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const unsigned n = std::min(16u, cinfo.output_height - cinfo.output_scanline);
        for (unsigned i = 0; i < n; ++i)
            rows[i] = oben + std::ptrdiff_t(cinfo.output_scanline + i) * abstand;
        jpeg_read_scanlines(&cinfo, rows, n);
    }
    if (gut)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return gut;
}

using Zeilen = std::pair<JSAMPLE *, std::ptrdiff_t>;

// Into a buffer that grows to the picture's size when needed (and is reused otherwise).
inline bool libjpegDecode(const QString &path, std::vector<JSAMPLE> &pixels)
{
    return libjpegDecodeInto(path, [&pixels](int w, int h, int c) {
        const std::size_t bytes = std::size_t(w) * std::size_t(c) * std::size_t(h);
        if (pixels.size() < bytes)
            pixels.resize(bytes);
        return Zeilen(pixels.data(), std::ptrdiff_t(w) * c);
    });
}

// Into a new picture of its own, bottom-up BGR rows in memory taken as the program takes it for
// its pictures (large ones in huge pages where the system gives them), so that both sides of a
// comparison pay the same for fresh memory.
inline bool libjpegDecode(const QString &path, cDIBSection &bild)
{
    return libjpegDecodeInto(
        path,
        [&bild](int w, int h, int) {
            cDIBSection neu; // made before the old one is freed, as a new buffer would be
            if (!neu.createForOverwrite(w, h))
                return Zeilen(nullptr, 0);
            bild = std::move(neu);
            return Zeilen(bild.scanLine(h - 1), -std::ptrdiff_t(bild.BytesPerScanLine()));
        },
        JCS_EXT_BGR);
}

} // namespace benchpic
