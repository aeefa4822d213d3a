#pragma once
// libjpeg-turbo's own decode of a JPEG file, the yardstick of the benchmarks that read JPEGs.

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace benchpic {

// Decodes the file into a top-down RGB buffer, which grows to the picture's size when needed.
inline bool libjpegDecode(const QString &path, std::vector<JSAMPLE> &pixels)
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
    if (pixels.size() < stride * cinfo.output_height)
        pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const unsigned n = std::min(16u, cinfo.output_height - cinfo.output_scanline);
        for (unsigned i = 0; i < n; ++i)
            rows[i] = pixels.data() + (cinfo.output_scanline + i) * stride;
        jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return true;
}

} // namespace benchpic
