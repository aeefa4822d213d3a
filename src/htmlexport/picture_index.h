#pragma once
// The picture index page "BildIndex": a small copy of every picture of the album in a grid, each
// linked to its full picture, with a caption "zur Seite" under it linked to the page the picture
// comes from. The small copies are JPEG files in the folder "BildIndexThumps" of the album folder,
// "MMIndex" followed by the source's file name.
//
// A run asks before it overwrites an earlier index page, then collects the pictures page by page
// (a page that is not loaded is read without a window and given up again at once), then makes the
// small copies, several at a time, and only then makes, places and fills the page. A run cancelled
// before that last step leaves the album as it was; the files written so far stay. The page is
// not saved: it is saved with the album like every changed page.

#include <QString>

#include <functional>

// What a run reports while it works, and how it learns that the user cancelled. Both may be empty.
struct Bildindexbegleitung {
    // The status line and bar: Text, the value Wert and, when Max is above 0, the new maximum.
    std::function<void(const QString &Text, qint32 Wert, qint32 Max)> status;
    // Asked often during the long work (and may let window events through meanwhile): true stops
    // the run.
    std::function<bool()> abgebrochen;
};

enum class Bildindexergebnis {
    Fertig,      // the page was made
    Abgelehnt,   // "Nein" to the overwrite question: nothing changed
    Abgebrochen, // cancelled: the album as it was
    Fehler,      // the earlier index page could not be read or no page could be made (reported)
};

// Makes or remakes the picture index page; AnDenAnfang places it at the start of the album (right
// after a front cover), otherwise at its end (right before a back cover).
Bildindexergebnis ErzeugeBildindex(bool AnDenAnfang, const Bildindexbegleitung &Begleitung = {});

namespace bildindex {

// The position of thumbnail k (from 1) in a grid of Spalten columns (below 1 counts as 1) of
// cells Breite + 50 across and Hoehe + 50 down, the first at (50, 100). Wide enough for any
// setting; the page's coordinates are 16-bit.
struct Gitterplatz {
    qint64 Left = 0;
    qint64 Top = 0;
};
Gitterplatz gitterplatz(qint64 k, qint32 Spalten, qint32 Breite, qint32 Hoehe);

// The frame of a thumbnail: the source's frame string with the frame width 6.
QString indexRahmen(const QString &Rahmenstring);

// The file-name part of a picture path, split at '/' and '\'.
QString dateiname(const QString &Datei);

} // namespace bildindex
