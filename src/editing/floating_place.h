#pragma once
// Where the floating tool window is shown: at its stored place while its title can be reached
// there, never over its owner's title, menu and tool bars, and not over the album explorer where
// the screen has room beside it.

#include <QList>
#include <QPoint>
#include <QRect>

// The top left corner for a window with the frame Fenster (its stored place and size) whose
// title is Titelhoehe pixels high. Bildschirme are the screens' usable areas; a title that
// shows less than a strip of 20 x 8 pixels (or the whole title when it is smaller) on every one
// of them cannot be grabbed, and the window goes to Ersatz instead. A window that would then
// cover Sperrband (the owner's title, menu and tool bars; empty for none) goes down to just
// below it. One that would then lie over Freihalten (the album explorer; empty for none) goes
// beside it at the same height: to its right where the screen holding Freihalten has room for
// the window's whole width there, else to its left where it has room there; with room on neither
// side it stays.
QPoint freierOrt(const QRect &Fenster, int Titelhoehe, const QList<QRect> &Bildschirme, const QRect &Sperrband,
                 QPoint Ersatz, const QRect &Freihalten = QRect());
