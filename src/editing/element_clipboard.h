#pragma once
// The element clipboard: copies of element records that can be pasted into any page, also of
// another running program. The record travels on the system clipboard under a type of our own,
// encoded as the records of a page file; with it go the texts of the copied text elements as
// plain text (one per line) and the first copied picture as an image, read as it is copied
// (the clipboard's answer to another program hands over only what is ready). Paste reads our
// type alone. What comes from the clipboard
// is outside input: it is used only when it decodes whole and every entry names a record it
// carries.

#include "album/album_records.h"
#include "elements/core/stacking_controls.h"
#include "picture/refusal_reasons.h"

#include <QMimeData>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The copied elements. Entry i (1..n) names its kind in Typ(i) ("Bild", "Text", "Panorama",
// "Suchmaschine"; empty for none) and its record by the index Nr(i) in the array of that kind;
// entry 0 is always empty and 0. The record arrays are filled from 0 up in the order of the
// entries.
struct ZwischenablageTyp {
    DynArray<QString> Typ;
    DynArray<qint32> Nr;
    DynArray<PanoramaTyp> Panoramen;
    DynArray<BildTyp> Bilder;
    DynArray<TextTyp> Texte;
    DynArray<SuchmaschineTyp> Suchmaschinen;

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Typ);
        MM_FIELD(ar, Nr);
        MM_FIELD(ar, Panoramen);
        MM_FIELD(ar, Bilder);
        MM_FIELD(ar, Texte);
        MM_FIELD(ar, Suchmaschinen);
    }
    bool operator==(const ZwischenablageTyp &) const = default;

    // The number of entries (n).
    int anzahl() const { return Typ.allocated ? std::max(0, int(Typ.ubound())) : 0; }
};

// One element of a page: its kind word and index, as the selection lists it.
using Elementname = std::pair<QString, qint32>;

namespace elementclipboard {

// Our type on the system clipboard.
QString mimeTyp();

// The records of the named elements of the page of slot Seite, in the order given. Entries
// that repeat an earlier one, name a kind other than the four, or name an element that is not
// on the page (deleted, or beyond its array) are passed over.
ZwischenablageTyp kopiere(int Seite, const std::vector<Elementname> &Elemente);

// Puts the record of entry Eintrag (1..n) onto the page of slot Seite as a new element of its
// kind, in the slot that inserting takes (FreierBildIndex and its siblings), and marks the page
// and the album changed. Returns the new element's index; 0 (nothing changed) for an empty
// entry, an entry out of range, or a slot that holds no page.
int fuegeEin(int Seite, const ZwischenablageTyp &Ablage, int Eintrag);

// The record as bytes; empty when it cannot be encoded (a text longer than a record holds).
QByteArray kodiere(const ZwischenablageTyp &Ablage);
// The record from bytes: nothing unless the bytes hold exactly one record whose entries each
// name a kind and a record it carries (entry 0 empty, Typ and Nr of the same bounds from 0).
std::optional<ZwischenablageTyp> dekodiere(const QByteArray &Bytes);

// The first picture of a record, a file that is there, that could not be had for the clipboard
// (refused, out of time, or broken off by the user): its file and why.
struct Bildfehler {
    QString Datei;
    refusal::Refusal Grund;
};

// What goes onto the system clipboard for the record: our type, the texts as plain text, the
// first picture as an image read here (none where it cannot be had; OhneBild, when given,
// then says why where its file is there). Null when the record cannot be encoded.
QMimeData *alsMimeDaten(const ZwischenablageTyp &Ablage, std::optional<Bildfehler> *OhneBild = nullptr);

// Puts the record onto the system clipboard; false (nothing put there) when it cannot be
// encoded. OhneBild as for alsMimeDaten.
bool lege(const ZwischenablageTyp &Ablage, std::optional<Bildfehler> *OhneBild = nullptr);
// True when the system clipboard holds our type.
bool hatElemente();
// The record on the system clipboard; nothing when it holds none of ours or what it holds
// does not decode whole.
std::optional<ZwischenablageTyp> hole();

} // namespace elementclipboard
