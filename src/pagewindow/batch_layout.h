#pragma once
// The rows in which the batch insert lays out its pictures: where each picture goes, from the
// size the picture dialog gave it, the album's insert settings, the workspace's inner width and
// the height of a caption line. No windows here.
//
// The pictures go side by side from the insertion point, EinfAbstandX apart; the first setting
// that is set decides when a new row starts: optWieAnsicht when a picture would reach past the
// workspace's inner width, optMaxBreite past EinfMaxBreite, optInReihen after EinfSpalten
// pictures; with none of them all pictures stand in one row. A new row starts EinfAbstandY below
// the tallest picture of the row before, and one caption line lower again when the file names
// go under the pictures. A picture that is too wide even at the start of a row stands alone in
// its row; when it is the first picture of all, its row is the second, leaving the first empty.
//
// A page's positions are 16-bit: a picture whose right edge would pass 32767 starts a new row,
// and one that would still reach beyond 32767 (or below -32768) either way does not fit.

#include "base/font_format.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QtGlobal>

#include <optional>

struct AlbumTyp;

struct Einfuegevorgaben {
    // The insertion point: the top left corner of the first picture, in workspace pixels.
    qint32 PunktX = 0;
    qint32 PunktY = 0;
    qint32 AbstandX = 0;
    qint32 AbstandY = 0;
    bool WieAnsicht = false;
    bool MaxBreite = false;
    bool InReihen = false;
    // The workspace's inner width (optWieAnsicht), EinfMaxBreite, EinfSpalten.
    qint32 Flaechenbreite = 0;
    qint32 MaxBreiteWert = 0;
    qint32 Spalten = 1;
    // NameUnten, and the height of one caption line.
    bool NameUnten = false;
    qint32 Zeilenhoehe = 0;
};

// The album's body-text format as new texts take it: a format without a name has "Arial", one
// of size 0 size 12.
SchriftFormat textformatNeuerTexte(const AlbumTyp &Album);

// What a batch writes back into the album before it starts: a body-text font without a name
// becomes "Arial", one of size 0 size 12 (the captions and the line height take that font), and
// an EinfSpalten of 0 becomes 1.
void ergaenzeEinfuegeeinstellungen(AlbumTyp &Album);

// The album's insert settings for a batch from (x, y), with the workspace's inner width and the
// caption line height.
Einfuegevorgaben einfuegevorgabenAus(const AlbumTyp &Album, qint32 x, qint32 y, qint32 Flaechenbreite,
                                     qint32 Zeilenhoehe);

// One run of the layout, one picture after the other.
class Reihenlayout {
public:
    explicit Reihenlayout(const Einfuegevorgaben &Vorgaben);

    // Where the next picture would start before its size is known: the row and the left
    // position the previous picture ended with.
    QPoint vorlaeufig() const;
    // The top left corner of the next picture of Breite x Hoehe pixels, or nothing when it does
    // not fit the page's 16-bit positions (the layout then stands as it was before the call).
    std::optional<QPoint> platziere(qint32 Breite, qint32 Hoehe);

private:
    void neueReihe();

    Einfuegevorgaben m_v;
    qint64 m_reihe = 0;      // the row's top from PunktY
    qint64 m_spalte = 0;     // the picture's left from PunktX
    qint64 m_reihenhoehe = 0;
    qint64 m_anzahl = 0;     // pictures counted in the row
    qint64 m_vorigeBreite = 0;
};

// The places of pictures of these sizes, in their order; the first that does not fit and every
// one after it get nothing.
QList<std::optional<QPoint>> reihenlayout(const QList<QSize> &Groessen, const Einfuegevorgaben &Vorgaben);
