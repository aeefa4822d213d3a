#pragma once
// What the picture benchmarks share: a generated 6000 x 4000 photograph-like picture, the same
// picture as a JPEG file in a temporary folder, and the megapixels-per-second counter.

#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace benchpic {

constexpr int kW = 6000;
constexpr int kH = 4000;
constexpr double kMegapixels = double(kW) * kH / 1e6;

// A photograph-like picture: smooth gradients with some noise.
inline const cDIBSection &photo()
{
    static cDIBSection pic = [] {
        cDIBSection d;
        d.Create(kW, kH);
        std::mt19937 rng(42);
        for (int y = 0; y < kH; ++y) {
            uchar *p = d.pixel(0, y);
            for (int x = 0; x < kW; ++x, p += 3) {
                const int n = int(rng() % 24);
                p[0] = uchar((x / 24 + n) & 0xff);
                p[1] = uchar((y / 16 + n) & 0xff);
                p[2] = uchar(((x + y) / 40 + n) & 0xff);
            }
        }
        return d;
    }();
    return pic;
}

inline QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// photo() saved as a JPEG at quality 90.
inline const QString &jpegFile()
{
    static const QString path = [] {
        const QString p = workDir().filePath(QStringLiteral("bench.jpg"));
        SaveJpeg(photo(), p, 90);
        return p;
    }();
    return path;
}

inline void megapixels(benchmark::State &state)
{
    state.counters["MPix/s"] = benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace benchpic
