#pragma once
// Sizing of texts and pictures for page elements and previews.
//
// Texts are measured as a label that sizes itself to its caption, on a surface of 96 dots per
// inch (the page's pixels), so a text measures the same on every screen. The font is the text
// element's label font; only its bold, italic, name, size, strike-out and underline count.

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

// The lines of a text, broken at CR LF, CR and LF (one empty line for the empty text).
QStringList textzeilen(QString text);

// The size a label with this font takes for `text` (line breaks CR LF, CR or LF; tabs expanded).
QSize MissText(const QFont &font, const QString &text);

// Finds the font size at which `Text` fills the box `Breite` x `Hoehe` (pixels) on one line:
// grows in steps of 2 points while the text is more than 5 pixels smaller than the box both
// ways, then shrinks in steps of 1 point while it is more than 5 pixels too high or too wide.
// Shrinking stops at 1 point, growing when the size no longer changes. Returns the text's
// measured size at the chosen size and the size in points.
void PasseSchriftAn(qint32 Breite, qint32 Hoehe, const QString &Text, qint32 &NeueBreite, qint32 &NeueHoehe,
                    float &NeueGroesse, const QFont &Schrift);

// Breaks `Text` into lines that fit a text box `Breite` + 10 pixels wide, and measures the
// result. Lines break after blanks; a word longer than the box is broken inside, and such a
// break is undone again unless `UmbruchImWort` is 1. The text's own line breaks always stay.
// Returns the text with CR LF at every break; NeueBreite, NeueHoehe: its measured size.
QString BrecheTextUm(qint32 Breite, qint32 Hoehe, const QString &Text, qint32 &NeueBreite, qint32 &NeueHoehe,
                     const QFont &Schrift, qint32 UmbruchImWort);

// The shown size of a picture `BildBreite` x `BildHoehe` in a box `Breite` x `Hoehe`:
// Modus -1 fills the box, 0 fits inside it, 1 fits its width, 2 its height, 3 covers it; any
// other Modus keeps NeueBreite and NeueHoehe as passed in. With NurVerkleinern the picture is
// never shown larger than its own size. AbstandX, AbstandY centre it in the box. A picture
// size of 0 counts as a square. Always returns "OK".
QString BerechneProportional(qint32 Breite, qint32 Hoehe, qint32 BildBreite, qint32 BildHoehe, qint32 &NeueBreite,
                             qint32 &NeueHoehe, qint16 Modus, qint16 NurVerkleinern, qint32 &AbstandX,
                             qint32 &AbstandY);
