#pragma once
// The grid of the options that page coordinates snap to while the user drags, sizes, inserts
// and aligns elements.

#include <QtGlobal>

// Snap a page coordinate to the grid of the options (RasterBreite, RasterHoehe) while grid use
// (RasterBenutzen) is on; a point halfway between two grid lines goes to the lower one. A grid
// step of 0 or less leaves the coordinate unchanged.
qint32 RasterX(qint32 X);
qint32 RasterY(qint32 Y);
