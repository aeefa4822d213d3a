#pragma once
// The four stacking-order commands of a page window: the selected elements move together to the
// very front, one step forward, one step back or to the very back of their page's stacking
// list, keeping their order among themselves. They work on the page record of a slot and reach
// its stacking list only through SetzeEbene, so they run without any window.

#include <QList>
#include <QString>

#include <array>
#include <vector>

// One selection entry as the editing commands read it: the element's index and its kind word
// ("Bild", "Text", "Panorama", "Suchmaschine").
struct AuswahlElement {
    qint32 Nr = 0;
    QString Art;
    bool operator==(const AuswahlElement &) const = default;
};

// A two-column table of Longs, rows 0 to n: column 0 the sort key, column 1 carried along.
using Paartabelle = std::vector<std::array<qint32, 2>>;

// Sorts rows Von to Bis of Paare in place by column 0, ascending (quicksort with the middle row
// as pivot; not stable: rows with equal keys may change their order). Rows outside the table
// are left alone.
void QuickSortPaare(Paartabelle &Paare, qint32 Von, qint32 Bis);

// The selection as the editing commands walk it: in list order, passing over entries whose
// element is not a live element of page Seite (deleted since it was selected, or of no known
// kind) and every repeat of an entry already taken.
QList<AuswahlElement> lebendeAuswahl(int Seite, const QList<AuswahlElement> &Auswahl);

// The stacking actions of SetzeEbene that the commands use.
namespace ebenenbefehl {
inline constexpr char GanzVorn[] = "ganzvorn";
inline constexpr char NachVorn[] = "nachvorn";
inline constexpr char NachHinten[] = "nachhinten";
inline constexpr char GanzHinten[] = "ganzhinten";
} // namespace ebenenbefehl

// The entries of Eintraege (a snapshot of page Seite's selection) in the order in which the
// stacking command Aktion moves them: sorted by their stacking positions, the lowest first for
// "ganzvorn" and "nachhinten", the highest first for "nachvorn" and "ganzhinten". Empty for
// any other action.
QList<AuswahlElement> ebenenReihenfolge(int Seite, const QList<AuswahlElement> &Eintraege, const QString &Aktion);

// Runs the stacking command Aktion on the selection Auswahl of page Seite: one SetzeEbene call
// per live element, in the order above. Records no undo step and leaves the selection alone.
void ordneAuswahl(int Seite, const QList<AuswahlElement> &Auswahl, const QString &Aktion);
