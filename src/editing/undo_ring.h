#pragma once
// The undo history of one page window: up to 99 steps, each concerning one element of the page
// in one action ("Eingefügt", "löschen", "ändern", "Größenänderung", compared in lower case)
// of one kind ("Bild", "Text", "Panorama", "Suchmaschine", compared exactly). Every step has a
// step file in the window's own folder below this process's temporary folder, holding the
// element's record after the change and then its record before it, each encoded as one
// element of its kind's array in a page file, with nothing before, between or after them. A
// kind word other than the four gives an empty file, and the step only moves the position.
//
// The 100th step replaces the oldest one, whose file is deleted; undo reaches back to the
// oldest step still held. Recording after an undo drops the steps undone (and their files).
// The ring works on the page record of its slot in Seitendaten; what belongs to the window
// (its element controls, the selection) goes through UndoFenster.

#include "album/album_records.h"
#include "elements/core/stacking_controls.h"

#include <QString>

#include <array>

// The scratch records in which a command keeps an element's record before it changes it, one
// per kind; NeuUndo writes the one of the step's kind as the step's "before" record.
struct UndoVorherTyp {
    TextTyp Text;
    BildTyp Bild;
    PanoramaTyp Panorama;
    SuchmaschineTyp Suchmaschine;

    // Keeps the record of element Nr of kind Art of the page in the scratch record of its kind
    // (nothing when the page has no such record).
    void merke(const SeiteTyp &Seite, Elementart Art, int Nr);
};

// What applying a step asks of the window that shows the page. Elements are named by kind and
// index; control i shows element i.
class UndoFenster {
public:
    virtual ~UndoFenster();
    // Deselects (before a step is applied).
    virtual void abwaehlen() = 0;
    // True when control Nr of the kind is loaded.
    virtual bool istGeladen(Elementart Art, int Nr) = 0;
    // Loads control Nr, for an element that comes back on the page.
    virtual void ladeSteuerelement(Elementart Art, int Nr) = 0;
    // Unloads control Nr: its element has left the page.
    virtual void entladeSteuerelement(Elementart Art, int Nr) = 0;
    // Shows element Nr from its record (as presenting an element does, selecting it).
    virtual void zeigeElement(Elementart Art, int Nr) = 0;
    // Moves and sizes control Nr to its record's Left, Top, Width and Height; nothing else of
    // it is redrawn, except that a text's label takes the record's lines and font again (a
    // resize may have changed them).
    virtual void setzeRechteck(Elementart Art, int Nr) = 0;
};

class UndoRing {
public:
    // The number of steps a ring holds; positions run from 1 to this.
    static constexpr int kSchritte = 99;

    struct Schritt {
        QString Typ;    // kind word as the recorder passed it
        QString Aktion; // action word as the recorder passed it
        QString Datei;  // full path of the step file
        qint16 Bi = 0;  // element index
    };

    enum class Ergebnis {
        Nichts,    // nothing to undo or redo: nothing happened
        Erledigt,  // the step was applied (or had nothing to apply) and the position moved
        Fehlschlag // the step could not be applied: the message was shown, no record changed,
                   // the position moved past it
    };

    // A ring for the page of slot Seite.
    explicit UndoRing(int Seite);
    // Deletes the ring's step files and its folder.
    ~UndoRing();
    UndoRing(const UndoRing &) = delete;
    UndoRing &operator=(const UndoRing &) = delete;

    // Records one step for element cBI of kind Typ of the page: its record now (after the
    // change) and the scratch record of its kind in Vorher (before it). The step is entered only
    // when its file was written whole; otherwise "Fehler beim speichern der Datei: " with the
    // path and the reason is shown and the ring stays as it was. True when entered.
    bool NeuUndo(const QString &Aktion, const QString &Typ, qint32 cBI, const UndoVorherTyp &Vorher);

    // Reverts the step at the current position (Fenster deselects, then the step is applied)
    // and moves the position back. Both records are read before anything changes: a step file
    // that is missing, short or unreadable, or a step that cannot be applied to the page (its
    // element is gone, or its index is taken by another element) changes no record and shows
    // "Fehler beim bearbeiten vom UNDO: " with the reason once.
    Ergebnis MachUndo(UndoFenster &Fenster);
    // Re-applies the step after the current position and moves the position forward; failures
    // as with undo, with "REDO" in the message.
    Ergebnis MachRedo(UndoFenster &Fenster);

    bool kannUndo() const { return m_zurueck < m_anzahl; }
    bool kannRedo() const { return m_zurueck > 0; }

    // The position of the step undo would revert next; 0 when there is none.
    int UndoAktuell() const;
    // The position of the newest step held; 0 while nothing was recorded.
    int UndoNeuester() const { return m_neuester; }
    // The position of the oldest step held; 0 while nothing is held.
    int UndoAeltester() const;
    // The number of steps held (undone ones included, until a recording drops them).
    int anzahl() const { return m_anzahl; }
    // The step at a position 1..99.
    const Schritt &schritt(int Position) const { return m_schritte[std::size_t(Position)]; }

    // Deletes every step file and empties the ring.
    void leere();

private:
    static int rund(int Position);
    QString neuerDateiname();
    void loescheDatei(int Position);
    Ergebnis wende(bool Undo, int Position, UndoFenster &Fenster);

    int m_seite;
    int m_kennung;        // number of the ring in this process: names its folder
    int m_laufnummer = 0; // names its files
    int m_neuester = 0;
    int m_anzahl = 0;
    int m_zurueck = 0; // steps undone and not redone
    std::array<Schritt, kSchritte + 1> m_schritte{};
};
