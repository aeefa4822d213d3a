/*
 * Turns window sizes and scroll offsets into button places, scroll ranges, tile origins and grid
 * lines, keeping no state between calls. Scroll and grid sums run in 64 bits and are narrowed to
 * int once bounded. Tiles and grid lines share the idea of a visible part starting at the negated
 * offset.
 */
#include "pagewindow/workspace_geometry.h"

#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

std::array<int, 3> NavigationsLinks(int W, int BreiteZurueck, int BreiteInhalt, int BreiteVor)
{
    // A half pixel of an odd remainder goes to the even neighbour.
    const int links = rundeGerade((double(W) - BreiteZurueck - BreiteVor - BreiteInhalt) / 2.0);
    return {links, links + BreiteZurueck, links + BreiteZurueck + BreiteInhalt};
}

int Scrollbereich(qint64 Wert)
{
    return int(std::clamp<qint64>(Wert, 0, GroessterScrollbereich));
}

int ScrollbereichPlus(int Max, qint32 Schritt, int Faktor)
{
    // The old range is tested, so the result can pass Faktor steps: with Schritt 400 and Faktor 3,
    // 1100 grows to 1500 and then stays.
    if (qint64(Max) < qint64(Faktor) * Schritt)
        return Scrollbereich(qint64(Max) + Schritt);
    return Max;
}

int ScrollbereichMinus(int Max, qint32 Schritt)
{
    if (Max > Schritt)
        return Scrollbereich(qint64(Max) - Schritt);
    return Max;
}

namespace {

QList<int> positionen(int ende, int schritt, int laenge, int sichtAnfang)
{
    QList<int> out;
    // A step of 0, from a tile one pixel wide, would never end the loop.
    schritt = std::max(1, schritt);
    for (qint64 p = 0; p <= ende; p += schritt) {
        // Tiles ending a whole tile or more before the visible part are left out.
        if (qint64(sichtAnfang) >= p + 2 * qint64(laenge))
            continue;
        out.append(int(p));
    }
    return out;
}

} // namespace

KachelRaster Hintergrundkacheln(QSize Kachel, int L, int T, int W, int H)
{
    KachelRaster r;
    if (Kachel.width() <= 0 || Kachel.height() <= 0)
        return r;
    // With width 200 and L = -500, column 0 is dropped (500 >= 400) and 199 is the first kept.
    r.xs = positionen(W - L, Kachel.width() - 1, Kachel.width(), -L);
    r.ys = positionen(H - T, Kachel.height(), Kachel.height(), -T);
    return r;
}

int Rasterschritt(qint32 Schritt)
{
    return Schritt < 3 ? 4 : int(std::min<qint32>(Schritt, 1 << 30));
}

Rasterachse RasterachseIn(qint32 Schritt, int Versatz, int Sichtbar, int BereichAnfang, int BereichEnde)
{
    Rasterachse a;
    a.Schritt = Rasterschritt(Schritt);
    const qint64 s = a.Schritt;
    const qint64 start = qint64(std::floor(double(-qint64(Versatz)) / double(s))) * s;
    const qint64 ende = std::min<qint64>(qint64(Sichtbar) - Versatz, BereichEnde);
    qint64 erste = std::max<qint64>(start, BereichAnfang);
    // Up to the next multiple of the step (floor division for negative values too).
    const qint64 rest = ((erste % s) + s) % s;
    if (rest != 0)
        erste += s - rest;
    if (erste > ende)
        return a;
    a.Erste = int(erste);
    // With step 10, erste 40 and ende 87 this gives 40 + 47 / 10 * 10 = 80.
    a.Letzte = int(erste + (ende - erste) / s * s);
    return a;
}
