#pragma once
// A folder of large photograph-like JPEGs for the benchmarks that time whole runs over many
// files (thumbnail cache, batch run).

#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <random>

#include <unistd.h>

namespace benchfotos {

// A photograph-like picture of 6000 x 4000: smooth gradients in directions of its own, fine noise.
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

inline QStringList jpegsIn(const QString &ordner)
{
    return QDir(ordner).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

// anzahl JPEGs named foto0000.jpg ...: the first `verschieden` written by schreibe(i, path),
// which is true when it wrote the file; to spare the disk they are hard-linked under the other
// names (every tool sees an ordinary file). 0 on success.
inline int macheOrdner(const QString &ordner, int anzahl, int verschieden,
                       const std::function<bool(int nummer, const QString &pfad)> &schreibe)
{
    QDir().mkpath(ordner);
    verschieden = std::max(1, std::min(verschieden, anzahl));
    for (int i = 0; i < anzahl; ++i) {
        const QString name = ordner + QStringLiteral("/foto%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QFile::remove(name);
        if (i < verschieden) {
            if (!schreibe(i, name)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
                return 1;
            }
        } else {
            const QString vorbild = ordner + QStringLiteral("/foto%1.jpg").arg(i % verschieden, 4, 10, QLatin1Char('0'));
            if (::link(QFile::encodeName(vorbild).constData(), QFile::encodeName(name).constData()) != 0) {
                std::fprintf(stderr, "cannot link %s\n", qPrintable(name));
                return 1;
            }
        }
    }
    return 0;
}

// The folder of foto(i) pictures at quality 90.
inline int macheOrdner(const QString &ordner, int anzahl, int verschieden)
{
    return macheOrdner(ordner, anzahl, verschieden,
                       [](int i, const QString &pfad) { return SaveJpeg(foto(i), pfad, 90); });
}

} // namespace benchfotos
