#pragma once
// The page windows by the slot each shows, as the code beneath the window reaches them: through
// the window's view (Seitenansicht), which shows the page's elements, selects them and takes a
// pointer. The window of a page slot enters its view as it is made and takes it out as it
// unloads. Beside them, what all page windows share: the insert tool chosen on them and the
// pointer given to all of them at once.

#include "pagewindow/page_parts.h"

#include <QList>
#include <QString>

class Bildfehlerwache;

// A page window as the presentation of its elements (element_presentation.h) and the other page
// windows reach it.
class Seitenansicht {
public:
    // The window's element controls by kind, its workspace and its feedback frames.
    virtual const Seitenteile &teile() const = 0;
    // Selects element bi of kind Typ as frmNotePad::SetzAnker does.
    virtual void SetzAnker(const QString &Typ, qint32 bi, int Shift) = 0;
    // The pointer over the window, a standard pointer number (frmNotePad::SetzeMousePointer).
    virtual void SetzeMousePointer(int Zeiger) = 0;
    // The window's picture elements that show no picture of their file, and when to read them
    // again.
    virtual Bildfehlerwache &bildfehler() = 0;

protected:
    ~Seitenansicht() = default;
};

// The view of the page window of slot Seite, or null.
Seitenansicht *seitenansichtVon(int Seite);
// The views of every page window, in slot order.
QList<Seitenansicht *> alleSeitenansichten();
// Enters the view of the window of slot Seite, in place of one entered before; takes it out
// again while it is still the one entered.
void trageSeitenansichtEin(int Seite, Seitenansicht &Ansicht);
void trageSeitenansichtAus(int Seite, const Seitenansicht &Ansicht);

// The kind of element the next click on a page inserts ("Bild", "Bilder", "Text", "Panorama",
// "Suchmaschine", or "" for none); set by the tool window, read and cleared by the page windows.
extern QString EinfuegeModus;

// Gives every open page window the pointer Zeiger (see frmNotePad::SetzeMousePointer). Slots
// that are free or hold a page without a window are passed over; no window is created.
void SetzMousePointerAlle(int Zeiger);
