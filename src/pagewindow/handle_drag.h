#pragma once
// Where a handle drag takes an element, without windows: the bounds of one element's control
// for the handle dragged and the pointer's travel (dx, dy) since the press, from the bounds the
// control had at the press (Start) and has now (Jetzt).
//
// Handles: 0 top left, 1 top middle, 2 top right, 3 right middle, 4 bottom right, 5 bottom
// middle, 6 bottom left, 7 left middle move one or two edges; 8, the centre, moves the element.
// Snapping goes through RasterX and RasterY (the grid of the options). Every result keeps at
// least 5 pixels of the element right of and below the page's left and top edges, never takes
// its right or bottom edge past 32767 (the records hold 16-bit bounds), and has a width and
// height of at least 1; a snapped size below 10 takes the moved edge to the first grid line that
// leaves 10 pixels.

#include "editing/alignment.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace anfasser {
inline constexpr int ObenLinks = 0;
inline constexpr int ObenMitte = 1;
inline constexpr int ObenRechts = 2;
inline constexpr int RechtsMitte = 3;
inline constexpr int UntenRechts = 4;
inline constexpr int UntenMitte = 5;
inline constexpr int UntenLinks = 6;
inline constexpr int LinksMitte = 7;
inline constexpr int Mitte = 8;
} // namespace anfasser

// The largest right or bottom edge an element may have.
inline constexpr qint32 GroessteKante = 32767;

// A picture, panorama or search box. A picture that keeps its proportions passes the size of
// its file as Proportion (a side of 0 counts as a square); its box then takes that ratio, the
// edge or corner opposite the handle staying.
Lage ziehBox(int Anfasser, const Lage &Start, const Lage &Jetzt, qint32 dx, qint32 dy,
             std::optional<QSize> Proportion = std::nullopt);

// How a text is measured while it is resized: the font size at which it fills a box (with its
// measured size at that font), and its lines wrapped into a box of the given width (with their
// measured size).
struct TextMessung {
    std::function<void(qint32 Breite, qint32 Hoehe, qint32 &fitW, qint32 &fitH, float &Groesse)> passeSchriftAn;
    std::function<QString(qint32 Breite, qint32 Hoehe, qint32 &fitW, qint32 &fitH)> brecheUm;
};

// The result for a text: the label's bounds, and what changes on it besides.
struct TextZug {
    Lage lage;
    std::optional<float> Schriftgroesse; // a font that follows the box: the size found
    std::optional<QString> Caption;      // a wrapping text: its new lines (also its Anzeigetext)
};

// A text label, by the text's Groessenverhalten: 0 only moves; 1 fits the font to the box the
// handle gives (handle 8 moves); 2 wraps the text into the box (handles 1, 5 and 8 move); any
// other value leaves the label where it is. Left and top are then snapped, and the right and
// bottom edges: to the next grid line (unless at most a sixth of a step past one) where the text
// was moved with its size kept or resized, to the nearest line otherwise.
TextZug ziehText(int Anfasser, const Lage &Start, const Lage &Jetzt, qint32 dx, qint32 dy, qint32 Groessenverhalten,
                 const TextMessung &Messung);

// Whether a picture rendered at DarstellBreite x DarstellHoehe must be rendered anew for a box
// of Breite x Hoehe: when it is off by more than a factor 1.1 in either direction.
bool mussNeuGerendertWerden(qint32 DarstellBreite, qint32 DarstellHoehe, double Breite, double Hoehe);
