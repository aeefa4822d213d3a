#pragma once
// Repeating a picture over a window or a picture box, left to right and top to bottom from
// the top left corner. The tiled picture becomes the widget's background, so it stays
// while the widget repaints; call again after a resize.

#include <QImage>
#include <QPointer>
#include <QString>

class QWidget;

// The program's dialog background texture (600 x 120).
QImage dialogHintergrund();

// Tiles `Bild` over the window; the tiles reach one tile beyond its right and bottom edges.
void KachleFormHintergrund(QWidget *Formular, const QImage &Bild);
// The same over a picture box.
void KachlePictureHintergrund(QWidget *Ziel, const QImage &Bild);

// The picture box into which KachleTexturVorschau draws; the caller sets it first.
extern QPointer<QWidget> TexturVorschauZiel;

// Clears TexturVorschauZiel and tiles the picture of `Datei` over it with 4 pixels of
// overlap. A picture that cannot be loaded, or one 4 pixels or less wide or high, leaves
// the box cleared.
void KachleTexturVorschau(const QString &Datei);
