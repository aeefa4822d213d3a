#pragma once
// libjpeg-turbo's own decode of a JPEG file, the yardstick of the benchmarks that read JPEGs.

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace benchpic {

// Decodes the file into top-down RGB rows; Ziel(bytes) gives the buffer for the whole picture
// once its size is known.
template <class Ziel>
bool libjpegDecodeInto(const QString &path, Ziel ziel)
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
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t(cinfo.output_width) * cinfo.output_components;
    JSAMPLE *pixels = ziel(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const unsigned n = std::min(16u, cinfo.output_height - cinfo.output_scanline);
        for (unsigned i = 0; i < n; ++i)
            rows[i] = pixels + (cinfo.output_scanline + i) * stride;
        jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return true;
}

// Into a buffer that grows to the picture's size when needed (and is reused otherwise).
inline bool libjpegDecode(const QString &path, std::vector<JSAMPLE> &pixels)
{
    return libjpegDecodeInto(path, [&pixels](std::size_t bytes) {
        if (pixels.size() < bytes)
            pixels.resize(bytes);
        return pixels.data();
    });
}

// Into a new buffer of its own, left uninitialised as a decoder's target is.
inline bool libjpegDecode(const QString &path, std::unique_ptr<JSAMPLE[]> &pixels)
{
    return libjpegDecodeInto(path, [&pixels](std::size_t bytes) {
        pixels.reset(new JSAMPLE[bytes]);
        return pixels.get();
    });
}

} // namespace benchpic
