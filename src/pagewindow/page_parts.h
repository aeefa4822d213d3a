#pragma once
// What a page window hands the parts it is built from (its selection, its insert tools, its
// face for play mode): the element controls by kind, the workspace and the feedback frames,
// and the few calls of the window they need (Teilefenster). The parts reach nothing else of the
// window; a test can hand them a stand-in of those calls.

#include "elements/control_array.h"
#include "elements/core/stacking_controls.h"

#include <QtGlobal>

class Bildelement;
class Orbik;
class QPoint;
class QRect;
class QString;
class QWidget;
class Rahmenebene;
class SuchMaschine;
class Textelement;
struct SchriftFormat;
struct UndoVorherTyp;

// What every part of a page window asks of the window itself.
class Teilefenster {
public:
    // The page slot the window shows (its tag); 0 for none.
    virtual int Tag() const = 0;
    // Whether the window is the main window's active child: the page the user sees.
    virtual bool istAktiv() const = 0;
    // Brings a control of the workspace in front of every element; the frames and the handles
    // stay above it.
    virtual void ZOrder(QWidget *Steuerelement) = 0;
    // A click on the free workspace.
    virtual void PicWorkspace_Click() = 0;
    // A double click on a handle, or Enter on it: the focus element's properties.
    virtual void Fokus_DblClick(int Index) = 0;
    // A click on the rain or underwater effect laid over picture element Index in play mode.
    virtual void rainclick(qint32 Index) = 0;
    virtual void underwaterclick(qint32 Index) = 0;
    // Records one step (Aktion) for element Nr of kind Typ of the page, Vorher holding the
    // element's record before the change, and sets the undo and redo buttons.
    virtual void NeuUndo(const QString &Aktion, const QString &Typ, qint32 Nr, const UndoVorherTyp &Vorher) = 0;

protected:
    ~Teilefenster() = default;
};

struct Seitenteile {
    // The window, through the calls above only.
    Teilefenster &Fenster;
    // The page canvas, and the feedback frames on it. The parts are made on the canvas and go
    // with it, and so with the window.
    QWidget &Arbeitsflaeche;
    Rahmenebene &Rueckmeldung;
    // The element controls by kind: item i shows element i of the page record's pictures,
    // texts, panoramas and search boxes; item 0 is the hidden template.
    Steuerelementfeld<Bildelement> &Image1;
    Steuerelementfeld<Textelement> &Label1;
    Steuerelementfeld<Orbik> &Orbik1;
    Steuerelementfeld<SuchMaschine> &Suchmaschine;

    // The control of element Nr of the kind, or of kind word Typ ("Bild", "Text", "Panorama",
    // "Suchmaschine", compared exactly); null when it is not loaded.
    QWidget *steuerelement(Elementart Art, int Nr) const;
    QWidget *steuerelement(const QString &Typ, int Nr) const;
};

// What the insert tools ask of their window besides the parts and the calls above.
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
    // Brings the three navigation buttons in front of every element.
    virtual void ButtonInDenVordergrund() = 0;
    // The font of the main window's font controls, which a new text takes.
    virtual void HoleSchriftFormat(SchriftFormat &Format) = 0;
    // A new text element at (left, top) (frmNotePad::TextEinfuegen).
    virtual void TextEinfuegen(qint32 left, qint32 top, const QString &Text, bool Dialog,
                               const SchriftFormat &Schrift) = 0;
    // The element dialogs (element_dialogs.h) on element Element of the window's page: the
    // picture dialog shown, or applied without showing (why a named file gives no picture, or
    // ""); the panorama dialog.
    virtual void Bilddialog(int Element) = 0;
    virtual QString BilddialogAnwenden(int Element, bool Proportional, bool Originalgroesse) = 0;
    virtual void Panoramadialog(int Element) = 0;

protected:
    ~Einfuegefenster() = default;
};
