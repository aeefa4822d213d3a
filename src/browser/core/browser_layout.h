#pragma once
// The arithmetic of the picture browser window: where its controls go in either layout, the
// grid's metrics, the jump to a letter, and the texts of the file-name box and the chooser.
// Sizes are in pixels; the row below the grid was designed in twips (15 to a pixel).

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace browserlayout {

inline constexpr int TwipsProPixel = 15;
inline constexpr int StreifenBreite = 160; // the strip beside the template catalogue

struct Eingabe {
    QSize innen;             // SW, SH: the window's inner size
    bool maximiert = false;
    int zellenBreite = 0;
    int zellenHoehe = 0;
    int scrollBreite = 0;    // W(VScroll1)
    int frameHoehe = 0;      // H(Frame1)
    int statusHoehe = 0;     // H(picStatus)
    int toolbarHoehe = 0;    // the tool bar's height (browser layout)
    int feldLinks = 0;       // where the labels inside Frame1 need the boxes to start, if further right
    int laufwerkHoehe = 0;   // H(Drive1)
    int infoHoehe = 0;       // H(TxtFileinfo)
};

struct Ergebnis {
    // When set, the window takes this inner size first.
    bool neueGroesse = false;
    QSize groesse;
    // When set, the layout ends after the new size (the size change lays the window out again).
    bool endet = false;
    int spalten = 0;
    QRect picture2, vscroll, frame1, picLinks, drive1, dir1, fileinfo;
    // Inside Frame1: the buttons' left edge and the widths of the text box and the list.
    int knopfLinks = 0, textBreite = 0, listenBreite = 0;
};

// The template chooser: the strip at the left, the grid in whole columns, no lists.
Ergebnis vorlagenLayout(const Eingabe &e);
// The browser: the lists at the left below the tool bar, the grid at the right.
Ergebnis browserLayout(const Eingabe &e);

// The row below the grid inside Frame1 of the given width: the buttons' left edge, the widths
// of the file-name box and of the type list (the design's twips, in pixels). The boxes start at
// the design's left edge, or at `feldLinks` where the labels before them need more room.
void frameZeile(int frameBreite, int &knopfLinks, int &textBreite, int &listenBreite, int feldLinks = 0);
// The design's positions inside Frame1, in pixels.
inline constexpr int TextLinks = 1185 / TwipsProPixel;
inline constexpr int ListeLinks = 1170 / TwipsProPixel;
inline constexpr int KnopfBreite = 1485 / TwipsProPixel;
inline constexpr int KnopfHoehe = 330 / TwipsProPixel;

// The status bar of the given width: the label's width (the progress bar takes the rest).
int statusLabelBreite(int statusBreite);

struct Gitter {
    int spalten = 1;
    int zeilen = 1;
    int maximum = 0; // the scroll bar's maximum
    int wert = 0;    // the scroll bar's value
    // With the scroll bar at its maximum (above 0): how far below the grid's top the row
    // `maximum` starts (thumbgitter::Masse::versatz), so that the last file's row ends at the
    // grid's bottom; 0 where the rows simply start at the top.
    int versatzAmEnde = 0;
};
// The grid's columns and rows drawn for a grid of the inner size, the scroll range for n files,
// and the saved first row when it lies within the range (else 0). A grid narrower than one cell
// still has one column. With `bisZumLetzten` the range ends where the last file's row is the last
// whole row shown, and at its end that row stands at the grid's bottom, the rows above it filling
// the space (the template chooser, whose few tall cells would otherwise scroll a whole view past
// the last entry, or leave empty space below it); without it, as the file browser has always
// scrolled.
Gitter berechneGitter(QSize innen, int zellenBreite, int zellenHoehe, int dateien, int scrollWert,
                      bool bisZumLetzten = false);

// The row to show first for a key: the row of the first name beginning with the letter (without
// regard to case), at most `maximum`; -1 when no name begins with it.
int buchstabenZeile(const QStringList &namen, QChar buchstabe, int spalten, int maximum);

// "" when the folder ends with '/', else "/".
QString pfadTrenner(const QString &ordner);
// The names joined by ";".
QString auswahlText(const QStringList &namen);
// The chosen files, each as a full path: the folder, a '/' unless it ends with one, and a name.
// While the file-name box shows the selection (`auswahl` joined by ";") the names are the
// selected ones, whatever characters they hold. A text typed into the box is one name when the
// folder holds a file of that name, else names joined by ";" (each without its surrounding
// blanks); a whole path typed (beginning with '/') stands for itself. An empty box with nothing
// selected gives the folder alone.
QStringList gewaehlteDateien(const QString &ordner, const QString &feld, const QStringList &auswahl);
// What the chooser's "Öffnen" hands back: the chosen files as above without any folder among
// them (the folder alone when nothing was chosen, a folder's name typed into the box). A chooser
// answers with files or with nothing.
QStringList auswahlErgebnis(const QString &ordner, const QString &feld, const QStringList &auswahl);
// The folder a text typed into the file-name box names, as a full path ('/'-separated, no final
// '/'): a folder's name in the folder shown, a path from there ("../Urlaub") or a whole path. ""
// when the box names no folder (an empty box, the selection, a file, names joined by ";"). "Öffnen"
// then opens that folder, as a file dialog does.
QString getippterOrdner(const QString &ordner, const QString &feld, const QStringList &auswahl);

} // namespace browserlayout
