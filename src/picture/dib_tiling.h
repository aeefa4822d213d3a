#pragma once
// Repeating a picture file over a picture buffer, left to right and top to bottom from the
// top left corner (page backgrounds, frame textures).

#include <QString>

class cDIBSection;

// Tiles the picture of `Datei` over `Ziel`. A file that cannot be loaded, or an empty
// picture, leaves `Ziel` unchanged.
void KachleBildInDib(cDIBSection &Ziel, const QString &Datei);
