#include "picture/area_resample.h"

#include "picture/dib_section.h"
#include "picture/picture_limits.h"
#include "picture/pixel_memory.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace {

// The source cells under each target cell of one axis. Target cell t covers the source span
// [t * quelle, (t + 1) * quelle) in units of 1 / ziel source pixel; source pixel i covers
// [i * ziel, (i + 1) * ziel). The weights of one target cell add up to `quelle`.
struct Achse {
    std::vector<int> erster;        // per target cell: its first source pixel
    std::vector<int> anzahl;        // per target cell: how many source pixels
    // All weights, target cell after target cell (as many as source pixels on a long axis: in
    // pixel memory, taken at once).
    std::vector<qint64, dibdetail::SampleAllocator<qint64>> gewichte;
    std::vector<std::size_t> start; // per target cell: where its weights begin
};

Achse achse(int quelle, int ziel)
{
    Achse a;
    a.erster.resize(std::size_t(ziel));
    a.anzahl.resize(std::size_t(ziel));
    a.start.resize(std::size_t(ziel));
    // Each target cell's span ends where the next one's begins, sharing at most one source pixel.
    a.gewichte.reserve(std::size_t(quelle) + std::size_t(ziel));
    for (int t = 0; t < ziel; ++t) {
        const qint64 von = qint64(t) * quelle, bis = qint64(t + 1) * quelle;
        const int i0 = int(von / ziel);
        const int i1 = int(std::min<qint64>((bis + ziel - 1) / ziel, quelle)); // exclusive
        a.erster[std::size_t(t)] = i0;
        a.anzahl[std::size_t(t)] = i1 - i0;
        a.start[std::size_t(t)] = a.gewichte.size();
        for (int i = i0; i < i1; ++i) {
            const qint64 lo = std::max(von, qint64(i) * ziel), hi = std::min(bis, qint64(i + 1) * ziel);
            a.gewichte.push_back(hi - lo);
        }
    }
    return a;
}

} // namespace

bool flaechenResample(const cDIBSection &quelle, cDIBSection &ziel, int breite, int hoehe)
{
    const int W = quelle.Width(), H = quelle.Height();
    if (!quelle.isCreated() || W <= 0 || H <= 0 || breite <= 0 || hoehe <= 0 || !pictureSizeAllowed(breite, hoehe))
        return false;
    cDIBSection neu;
    if (!neu.createForOverwrite(breite, hoehe))
        return false;
    const Achse x = achse(W, breite), y = achse(H, hoehe);
    // One source row summed along x (weights add up to W), and the target row's sums over the
    // source rows under it (weights add up to H): a target value is sum / (W * H).
    std::vector<quint64> zeile(std::size_t(breite) * 3), summe(std::size_t(breite) * 3);
    const quint64 teiler = quint64(W) * quint64(H);
    // Memory rows run from the bottom; the mapping is the same read from either end.
    for (int r = 0; r < hoehe; ++r) {
        std::fill(summe.begin(), summe.end(), 0);
        const std::size_t ys = y.start[std::size_t(r)];
        for (int k = 0; k < y.anzahl[std::size_t(r)]; ++k) {
            const uchar *q = quelle.scanLine(y.erster[std::size_t(r)] + k);
            for (int t = 0; t < breite; ++t) {
                quint64 b = 0, g = 0, rot = 0;
                const std::size_t xs = x.start[std::size_t(t)];
                const uchar *p = q + 3 * std::size_t(x.erster[std::size_t(t)]);
                for (int i = 0; i < x.anzahl[std::size_t(t)]; ++i, p += 3) {
                    const quint64 w = quint64(x.gewichte[xs + std::size_t(i)]);
                    b += w * p[0];
                    g += w * p[1];
                    rot += w * p[2];
                }
                zeile[3 * std::size_t(t)] = b;
                zeile[3 * std::size_t(t) + 1] = g;
                zeile[3 * std::size_t(t) + 2] = rot;
            }
            const quint64 wy = quint64(y.gewichte[ys + std::size_t(k)]);
            for (std::size_t i = 0; i < summe.size(); ++i)
                summe[i] += wy * zeile[i];
        }
        uchar *z = neu.scanLine(r);
        for (std::size_t i = 0; i < summe.size(); ++i)
            z[i] = uchar((summe[i] + teiler / 2) / teiler);
    }
    ziel.swap(neu);
    return true;
}
