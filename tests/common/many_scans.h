#pragma once
// Progressive JPEGs of a chosen number of scans, every scan a legal step of the progression: the
// DC coefficients in one scan, then each AC coefficient by itself, in one scan or in a first scan
// of lowered precision followed by its refinements, so that every coefficient comes whole.

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace manyscans {

// The most scans progressiveGrey makes: one for DC, eleven for each AC coefficient (a first
// scan at the lowest precision libjpeg's coder takes, then ten refinements).
inline constexpr int kMostScans = 1 + 63 * 11;

// A w x h grey picture of noise (so that the coded data hold stuffed bytes) coded progressively
// in `scans` scans (64 to kMostScans); with restartRows, a restart marker after each that many
// rows of blocks.
inline QByteArray progressiveGrey(int scans, int w = 40, int h = 24, int restartRows = 0)
{
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    int extra = scans - 64;
    for (int k = 1; k < 64; ++k) {
        const int split = std::clamp(extra, 0, 10);
        extra -= split;
        script.push_back({1, {0, 0, 0, 0}, k, k, 0, split});
        for (int a = split; a > 0; --a)
            script.push_back({1, {0, 0, 0, 0}, k, k, a, a - 1});
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char *mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    cinfo.scan_info = script.data();
    cinfo.num_scans = int(script.size());
    cinfo.restart_in_rows = restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(w));
    unsigned noise = 12345;
    while (cinfo.next_scanline < cinfo.image_height) {
        for (JSAMPLE &s : row) {
            noise = noise * 1103515245u + 12345u;
            s = JSAMPLE(noise >> 24);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char *>(mem), qsizetype(size));
    std::free(mem);
    return out;
}

} // namespace manyscans
