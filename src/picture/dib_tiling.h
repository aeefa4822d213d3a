#pragma once
// Repeating a picture file over a picture buffer, left to right and top to bottom from the
// top left corner (page backgrounds, frame textures).

#include <QString>

class cDIBSection;

// Tiles the picture of `Datei` over `Ziel`. A file that cannot be loaded, or an empty
// picture, leaves `Ziel` unchanged.
void KachleBildInDib(cDIBSection &Ziel, const QString &Datei);

// The same with a picture already loaded (an empty one leaves `Ziel` unchanged).
void kachleDibInDib(cDIBSection &Ziel, const cDIBSection &Kachel);
