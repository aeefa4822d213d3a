#pragma once
// The arithmetic of the page window's workspace, without windows: the places of the navigation
// buttons, the scroll ranges' growth steps, the tiles of the background and the grid points.
//
// Geometry: L and T are the workspace's left and top in the window (0 or negative, the scroll
// offsets), W and H the window's inner width and height. The visible part of the workspace runs
// from -L to W - L across and from -T to H - T down, in workspace pixels.

#include "base/tile_grid.h"

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <array>

// The largest scroll range (the scroll bars hold 16-bit values).
inline constexpr int GroessterScrollbereich = 32767;

// The lefts of the previous, contents and next buttons, side by side in this order and centred
// on the width W.
std::array<int, 3> NavigationsLinks(int W, int BreiteZurueck, int BreiteInhalt, int BreiteVor);

// The "+" button: a range below Faktor steps grows by one step (up to GroessterScrollbereich).
// The "-" button: a range above one step shrinks by one step. Both give the range unchanged
// when the rule does not let it change.
int ScrollbereichPlus(int Max, qint32 Schritt, int Faktor);
int ScrollbereichMinus(int Max, qint32 Schritt);

// A scroll range within 0 .. GroessterScrollbereich.
int Scrollbereich(qint64 Wert);

// The tile origins of a background tile of size Kachel over the visible part: rows at 0, h,
// 2h ... while at most H - T, columns at 0, w - 1, 2(w - 1) ... while at most W - L
// (neighbouring columns overlap by one pixel; a tile one pixel wide steps by one), leaving out
// the columns and rows that end a whole tile or more before the visible part. Every row has
// the same columns.
KachelRaster Hintergrundkacheln(QSize Kachel, int L, int T, int W, int H);

// The grid step shown for a step of the options: below 3 it is 4.
int Rasterschritt(qint32 Schritt);

// The grid lines of one axis that lie in Bereich (workspace pixels, both ends included) and on
// the drawn part of that axis: multiples of Schritt from the one at or before the visible
// part's start (-Versatz) up to Sichtbar - Versatz. Erste > Letzte when there is none.
struct Rasterachse {
    int Erste = 0;
    int Letzte = -1;
    int Schritt = 4;
};
Rasterachse RasterachseIn(qint32 Schritt, int Versatz, int Sichtbar, int BereichAnfang, int BereichEnde);
