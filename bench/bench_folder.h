#pragma once
// The benchmark folder of large photographs that the thumbnail benchmarks share: count JPEGs of
// 6000 x 4000 (gradients with fine noise, quality 90); to spare the disk, `distinct` pictures
// are linked under the count names foto0000.jpg, foto0001.jpg, ...

#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <random>

#include <unistd.h>

namespace benchordner {

// A photograph-like picture: smooth gradients in directions of its own, fine noise.
inline cDIBSection foto(int nummer)
{
    constexpr int W = 6000, H = 4000;
    cDIBSection d;
    d.Create(W, H);
    std::mt19937 rng(unsigned(1000 + nummer));
    const int ax = 16 + nummer % 13, ay = 12 + nummer % 7, axy = 30 + nummer % 11;
    for (int y = 0; y < H; ++y) {
        uchar *p = d.pixel(0, y);
        for (int x = 0; x < W; ++x, p += 3) {
            const int n = int(rng() % 24);
            p[0] = uchar((x / ax + n + 9 * nummer) & 0xff);
            p[1] = uchar((y / ay + n) & 0xff);
            p[2] = uchar(((x + y) / axy + n + 17 * nummer) & 0xff);
        }
    }
    return d;
}

inline int make(const QString &ordner, int anzahl, int verschieden)
{
    QDir().mkpath(ordner);
    for (int i = 0; i < anzahl; ++i) {
        const QString name = ordner + QStringLiteral("/foto%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QFile::remove(name);
        if (i < verschieden) {
            if (!SaveJpeg(foto(i), name, 90)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
        } else {
            const QString vorbild = ordner + QStringLiteral("/foto%1.jpg").arg(i % verschieden, 4, 10, QLatin1Char('0'));
            // A hard link: both tools see an ordinary file.
            if (::link(QFile::encodeName(vorbild).constData(), QFile::encodeName(name).constData()) != 0) {
                std::fprintf(stderr, "cannot link %s\n", qPrintable(name));
                return 1;
            }
        }
    }
    return 0;
}

} // namespace benchordner
