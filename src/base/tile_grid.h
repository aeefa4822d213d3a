#pragma once
// Where the copies of a picture go when it is repeated over a surface, left to right and
// top to bottom from the top left corner. Every row has the same x positions, so the tiles
// are the grid xs × ys.

#include <QList>
#include <QSize>

struct KachelRaster {
    QList<int> xs;
    QList<int> ys;
    bool leer() const { return xs.isEmpty() || ys.isEmpty(); }
};

// How far the loops go.
enum class KachelGrenze {
    // the next tile is placed while its origin is at most the surface's size (picture buffers,
    // texture previews)
    Flaeche,
    // the loops reach one tile beyond the right and bottom edges (dialog backgrounds)
    FlaechePlusKachel,
};

// Tiles of `kachel` over `flaeche`, stepping by the tile's size less `ueberlappung`.
// The first tile is always at (0, 0). A step of 0 or less gives no tiles at all (the loops
// would never advance).
KachelRaster berechneKachelRaster(QSize flaeche, QSize kachel, int ueberlappung, KachelGrenze grenze);
