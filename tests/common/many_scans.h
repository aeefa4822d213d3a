#pragma once
// Progressive JPEGs of a chosen number of scans, every scan a legal step of the progression: the
// DC coefficients in one scan, then each AC coefficient by itself, in one scan or in a first scan
// of lowered precision followed by its refinements, so that every coefficient comes whole.

#include "jpeg_in_memory.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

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
    unsigned noise = 12345;
    return jpegmemory::coded(
        w, h, 1, JCS_GRAYSCALE, 95,
        [&](jpeg_compress_struct &cinfo) {
            cinfo.scan_info = script.data();
            cinfo.num_scans = int(script.size());
            cinfo.restart_in_rows = restartRows;
        },
        [&](int, JSAMPLE *row) {
            for (int x = 0; x < w; ++x) {
                noise = noise * 1103515245u + 12345u;
                row[x] = JSAMPLE(noise >> 24);
            }
        });
}

} // namespace manyscans
