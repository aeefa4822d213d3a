#pragma once
// JPEGs coded in memory by libjpeg itself, with whatever settings a test asks for.

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace jpegmemory {

// A picture of w x h with `components` samples a pixel in `space`, coded at `quality`: `settings`
// may change the others before the data are written, and `row(y, samples)` gives each row's
// samples (w times `components` of them).
inline QByteArray coded(int w, int h, int components, J_COLOR_SPACE space, int quality,
                        const std::function<void(jpeg_compress_struct &)> &settings,
                        const std::function<void(int, JSAMPLE *)> &row)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (settings)
        settings(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> samples(std::size_t(w) * std::size_t(components));
    while (cinfo.next_scanline < cinfo.image_height) {
        row(int(cinfo.next_scanline), samples.data());
        JSAMPROW r = samples.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char *>(mem), qsizetype(size));
    std::free(mem);
    return out;
}

} // namespace jpegmemory
