#pragma once
// Alignment and distribution of the selected elements of a page window: the new places of their
// controls, computed from the controls' bounds and the selection frame, without any window.
// The page window moves the controls, writes the records and records the undo steps.

#include <QList>
#include <QString>

#include <optional>

// Bounds of a control (or of the selection frame) in page pixels.
struct Lage {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    bool operator==(const Lage &) const = default;
};

enum class Ausrichtungsart {
    Links,             // "setleft": the smallest left edge
    Oben,              // "settop": the smallest top edge
    Rechts,            // "setright": the largest right edge
    Unten,             // "setdown": the largest bottom edge
    MitteSenkrecht,    // "setcenterver": centred on the frame's vertical middle line
    MitteWaagerecht,   // "setcenterhor": centred on the frame's horizontal middle line
    VerteiltWaagerecht, // "setaufthor": spread from the frame's left edge to its right edge
    VerteiltSenkrecht, // "setauftver": spread from the frame's top edge to its bottom edge
};

// The art a word names, in any letter case; nothing for any other word.
std::optional<Ausrichtungsart> ausrichtungsart(const QString &Wort);

// The new bounds of the controls Elemente (in selection order) for Art, with Rahmen the
// selection frame: only Left or Top changes, computed coordinates snapped with RasterX or
// RasterY. One result per element, in the same order: every element is moved and recorded,
// also one that keeps its place. Empty when nothing is to move: no elements, or a distribution
// of fewer than two.
QList<Lage> richteAus(Ausrichtungsart Art, const QList<Lage> &Elemente, const Lage &Rahmen);
