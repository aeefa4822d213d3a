#pragma once
// The thumbnail grid without a window: where a cell and its parts lie, which file a point hits,
// how a mouse press changes the selection, and the file information shown on a press.

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

#include <vector>

class DateiListe;

namespace thumbgitter {

struct Masse {
    int zellenBreite = 100;
    int zellenHoehe = 100;
    int thumbBreite = 80;
    int thumbHoehe = 60;
    int spalten = 1;
    int zeilen = 1;
    int ersteZeile = 0;
    // How far below the grid's top the row ersteZeile starts, in pixels; the rows above it fill
    // the space (the template chooser at the end of its range, its last entry at the bottom).
    int versatz = 0;
};

inline constexpr int ThumbOffsetX = 10;
inline constexpr int ThumbOffsetY = 15;

// The top left corner of cell i's drawing place (may lie outside the visible rows).
QPoint zellenOrt(const Masse &m, int index);
// Whether cell i lies in the `zeilen` rows' height drawn from `ersteZeile` (moved by `versatz`) on.
bool istSichtbar(const Masse &m, int index, int anzahl, int zeilen);
// The first and one past the last file of the rows that show in `zeilen` rows' height from the
// grid's top, `ersteZeile` starting `versatz` pixels below it, within the list.
void sichtbarerBereich(const Masse &m, int anzahl, int zeilen, int &von, int &bis);

// The cell's parts, as rectangles from their top left to their bottom right pixel inclusive
// (the frames' lines lie on these edges).
QRect erhabenerRahmen(const Masse &m, QPoint zelle);
QRect versenkterRahmen(const Masse &m, QPoint zelle);
QRect auswahlRahmen(const Masse &m, QPoint zelle);
QPoint thumbOrt(QPoint zelle);
QPoint namensOrt(const Masse &m, QPoint zelle);
// The box that clips the name before the cell's right edge.
QRect namensKappe(const Masse &m, QPoint zelle);

// The name printed under a cell: 20 characters in size mode 0 or 1, 80 in mode 2, none otherwise.
QString gekuerzterName(const QString &name, int groessenModus);

// The file a point of the grid hits with the scroll bar at `scrollWert` (the row starting
// `versatz` pixels below the top); -1 for none.
int trefferTest(const Masse &m, int px, int py, int scrollWert, int anzahl);

// Keyboard state as the platform reports it.
enum Umschalt { Shift = 1, Strg = 2, Alt = 4 };
int umschaltVon(Qt::KeyboardModifiers m);

// The left button's selection rules for a press on file d; `vorlagenModus` is the
// album-template chooser, where a press never leaves more than one file selected.
void waehleMitLinks(std::vector<bool> &auswahl, int d, int umschalt, bool vorlagenModus);
void waehleMitLinks(DateiListe &liste, int d, int umschalt, bool vorlagenModus);

// The picture size the file information gives a media file: the frame size that an AVI
// file's main header or an MPEG file's first sequence header holds; an invalid size, none, for
// sound and for a video whose size cannot be read (its thumbnail, the media symbol, says nothing
// of it).
QSize medienBildgroesse(const QString &pfad);

// The lines of the file information, joined by CR LF. An invalid size (a file that is no picture)
// leaves the picture size out; grund, when not empty, is a line of its own below the name (why
// the file gives no picture).
QString dateiInfoText(const QString &name, QSize groesse, qint64 laenge, const QDateTime &datum,
                      const QString &grund = QString());

} // namespace thumbgitter
