#pragma once
// Repeating a picture over a window or a picture box, left to right and top to bottom from
// the top left corner. The tiled picture becomes the widget's background, so it stays
// while the widget repaints; call again after a resize.

#include <QImage>

class QWidget;

// The program's dialog background texture (600 x 120).
QImage DialogHintergrund();

// Tiles `Bild` over the window; the tiles reach one tile beyond its right and bottom edges.
void KachleFormHintergrund(QWidget *Formular, const QImage &Bild);
// The same over a picture box.
void KachlePictureHintergrund(QWidget *Ziel, const QImage &Bild);
