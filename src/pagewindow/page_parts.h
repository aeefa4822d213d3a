#pragma once
// What a page window hands the parts it is built from (its selection, its insert tools, its
// face for play mode): the element controls by kind, the workspace and the feedback frames,
// beside the window's public commands. The parts reach nothing else of the window.

#include "elements/control_array.h"

class Bildelement;
class Orbik;
class QPoint;
class QRect;
class QWidget;
class Rahmenebene;
class SuchMaschine;
class Textelement;
class frmNotePad;

struct Seitenteile {
    // The window itself, through its public commands only.
    frmNotePad &Fenster;
    // The page canvas, and the feedback frames on it.
    QWidget &Arbeitsflaeche;
    Rahmenebene &Rueckmeldung;
    // The element controls by kind: item i shows element i of the page record's pictures,
    // texts, panoramas and search boxes; item 0 is the hidden template.
    Steuerelementfeld<Bildelement> &Image1;
    Steuerelementfeld<Textelement> &Label1;
    Steuerelementfeld<Orbik> &Orbik1;
    Steuerelementfeld<SuchMaschine> &Suchmaschine;
};

// What the insert tools ask of their window besides the parts and its public commands.
class Einfuegefenster {
public:
    // Whether the window no longer shows page Seite (unloaded, or the slot given up).
    virtual bool seiteVerlassen(int Seite) const = 0;
    // After an insert: the scroll ranges grow to reach the outermost element.
    virtual void deckeElementeAb() = 0;
    // Scrolls the workspace so that the area (workspace pixels) is in sight.
    virtual void zeigeBereich(const QRect &Bereich) = 0;
    // Pops the insert menu up at the screen point.
    virtual void zeigeEinfuegemenue(const QPoint &Bildschirmpunkt) = 0;

protected:
    ~Einfuegefenster() = default;
};
