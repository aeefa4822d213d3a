#pragma once
// Where the floating tool window is shown: at its stored place while its title can be reached
// there, never over its owner's title, menu and tool bars.

#include <QList>
#include <QPoint>
#include <QRect>

// The top left corner for a window with the frame Fenster (its stored place and size) whose
// title is Titelhoehe pixels high. Bildschirme are the screens' usable areas; a title that
// shows less than a strip of 20 x 8 pixels (or the whole title when it is smaller) on every one
// of them cannot be grabbed, and the window goes to Ersatz instead. A window that would then
// cover Sperrband (the owner's title, menu and tool bars; empty for none) goes down to just
// below it.
QPoint freierOrt(const QRect &Fenster, int Titelhoehe, const QList<QRect> &Bildschirme, const QRect &Sperrband,
                 QPoint Ersatz);
