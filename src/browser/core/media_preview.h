#pragma once
// The numbers of the browser's media preview: the time text of the status line, the share of the
// progress bar and the place a click on the bar plays from.

#include <QString>
#include <QtGlobal>

namespace medienvorschau {

// "mm:ss", or "h:mm:ss" from one hour on; the seconds rounded, an exact half to the even second.
QString ZeitText(qint64 Millisekunden);
// The status line of an open file: a blank, the position, " von ", the length.
QString statusText(qint64 position, qint64 laenge);
// The position as a share of the length in percent (rounded, halves to even); -1 when the
// length is 0 or less (the bar keeps its value).
int prozent(qint64 position, qint64 laenge);
// The millisecond a click at x of a bar `breite` pixels wide plays from (rounded, halves to even).
qint64 sprungPosition(qint64 laenge, int x, int breite);
// Whether the preview opens the file: the media types but the CD tracks, which exist only on
// another platform.
bool spielbar(const QString &name);
// Whether the file is a video, shown in a window of its own: ".avi", ".mpg" and ".mpeg".
bool istVideo(const QString &name);

} // namespace medienvorschau
