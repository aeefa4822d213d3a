/*
 * Works out the columns and rows of a tiling separately with one loop, once tile size and step are
 * known to be positive.
 */
#include "base/tile_grid.h"

namespace {
QList<int> positionen(int flaeche, int kachel, int schritt, KachelGrenze grenze)
{
    QList<int> out;
    const qint64 grenzwert = grenze == KachelGrenze::FlaechePlusKachel ? qint64(flaeche) + kachel : qint64(flaeche);
    qint64 p = 0;
    // Position 0 comes before the test. Surface 100, tile and step 40: 0, 40, 80, and with
    // FlaechePlusKachel (limit 140) also 120.
    do {
        out.append(int(p));
        p += schritt;
    } while (p <= grenzwert);
    return out;
}
} // namespace

KachelRaster berechneKachelRaster(QSize flaeche, QSize kachel, int ueberlappung, KachelGrenze grenze)
{
    const int sx = kachel.width() - ueberlappung;
    const int sy = kachel.height() - ueberlappung;
    if (kachel.width() <= 0 || kachel.height() <= 0 || sx <= 0 || sy <= 0)
        return {};
    KachelRaster r;
    r.xs = positionen(flaeche.width(), kachel.width(), sx, grenze);
    r.ys = positionen(flaeche.height(), kachel.height(), sy, grenze);
    return r;
}
