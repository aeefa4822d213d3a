#pragma once
// The preview picture of an album template: an open album whose left sheet shows the cover
// template and whose right sheet the page template, at 40 % of page size, drawn over the frame
// picture "Albumrahmen und Blatt.jpg" of the program folder. It shows where things are, not how
// the page renders them: backgrounds, navigation buttons, pictures, panoramas and texts.
// No window is needed; the geometry is given as functions of its own.

#include "album/album_records.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

namespace vorschau {

// One sheet of the open album on the canvas.
struct Blatt {
    int links;        // left edge
    int oben;         // top edge
    int breite;       // width (elements must end strictly left of it)
    int knopfBreite;  // width the button row is centred in
};
const Blatt &umschlagBlatt(); // the cover, left: 13, 14, 323 wide
const Blatt &seitenBlatt();   // the page, right: 414, 20, 328 wide

inline constexpr int kHintergrundZeilen = 476; // rows a background fills below the sheet's top
inline constexpr int kTextUnten = 474;         // a text must end above this canvas row
inline constexpr int kLeinwandBreite = 742;    // the canvas without a frame picture
inline constexpr int kLeinwandHoehe = 496;

// A size at 40 % (backgrounds, element boxes), at least one pixel each way.
QSize skaliert(int Breite, int Hoehe);
// A button at two thirds of its own size, at least one pixel each way.
QSize knopfSkaliert(QSize Eigen);

// The tops (relative to the sheet's top) of the background copies going down for a scaled height.
QList<int> hintergrundZeilen(int Hoehe);
// Copies of the page background side by side in its strip: Int(328 / w) + 1.
int streifenKopien(int Breite);

// The left edge of the button row of widths b1, b2, b3: centred in the sheet's button width,
// rounded half to even, never left of the sheet.
int knopfzeileLinks(const Blatt &B, int b1, int b2, int b3);

// Whether an element of the template is drawn: its scaled right edge strictly inside the sheet.
bool elementPasst(const Blatt &B, int Left, int Width);
// The element's scaled box on the canvas.
QRect elementRechteck(const Blatt &B, int Left, int Top, int Width, int Height);

// The text cut at its end until it ends at or left of Grenze, starting at x; Breite measures.
QString passeText(QString Text, int x, int Grenze, const std::function<int(const QString &)> &Breite);
// Whether a text at row y of height Hoehe is drawn.
inline bool textSichtbar(int y, int Hoehe) { return y + Hoehe < kTextUnten; }

// The font a text element is drawn with: its own at 40 % of its point size, measured at 96 dpi.
QFont textSchrift(const SchriftFormat &Schrift);

} // namespace vorschau

// The status line of the drawing stages: text, progress value, maximum (-1 keeps it).
using VorschauStatus = std::function<void(const QString &Text, qint32 Wert, qint32 Max)>;

// Draws the preview of the album's cover template Umschlag and page template Seite. Pictures are
// read from their stored paths (a bare name lies in Programmordner, which ends with '/'); a
// missing or unreadable picture draws nothing. Without a frame picture the canvas is light grey,
// 742 x 496. Status, when given, hears the five stages (values 2 to 6).
QImage ZeichneVorlagenVorschau(const SeiteTyp &Umschlag, const SeiteTyp &Seite, const QString &Programmordner,
                               const VorschauStatus &Status = {});
