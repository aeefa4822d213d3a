#include "picture/dib_tiling.h"

#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "base/tile_grid.h"

void kachleDibInDib(cDIBSection &Ziel, const cDIBSection &Kachel)
{
    if (!Ziel.isCreated() || !Kachel.isCreated())
        return;
    const int tw = Kachel.Width();
    const int th = Kachel.Height();
    const KachelRaster r = berechneKachelRaster(QSize(Ziel.Width(), Ziel.Height()), QSize(tw, th), 0, KachelGrenze::Flaeche);
    if (r.leer())
        return;
    // The tiles do not overlap, so the first row of tiles, copied down, is every row.
    for (int x : r.xs)
        Kachel.PaintPicture(Ziel, x, 0, tw, th, 0, 0);
    for (qsizetype i = 1; i < r.ys.size(); ++i)
        Ziel.PaintPicture(Ziel, 0, r.ys[i], Ziel.Width(), th, 0, 0);
}

void KachleBildInDib(cDIBSection &Ziel, const QString &Datei)
{
    cDIBSection kachel;
    ladeBildInDib(kachel, Datei);
    if (qint64(kachel.Width()) * kachel.Height() == 0)
        return;
    kachleDibInDib(Ziel, kachel);
}
