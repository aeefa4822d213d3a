#pragma once
// The kind words of the selection, the clipboard and the undo steps ("Bild", "Text", "Panorama",
// "Suchmaschine", compared exactly), and the element arrays of a page by kind.

#include "album/album_records.h"
#include "elements/core/stacking_controls.h"

#include <QString>

#include <optional>

// The kind a word names, compared exactly (case matters); nothing for any other word.
std::optional<Elementart> elementartAusTyp(const QString &Typ);
// The kind word: "Bild", "Text", "Panorama", "Suchmaschine".
QString typwort(Elementart Art);

// Calls f with the page's element array of kind Art (Texte, Bilder, Panoramen, Suchmaschinen)
// and returns what f returns.
template <class Seite, class F>
decltype(auto) mitElementfeld(Seite &seite, Elementart Art, F &&f)
{
    switch (Art) {
    case Elementart::Bild:
        return f(seite.Bilder);
    case Elementart::Panorama:
        return f(seite.Panoramen);
    case Elementart::Suchmaschine:
        return f(seite.Suchmaschinen);
    case Elementart::Text:
        break;
    }
    return f(seite.Texte);
}

// True when element Nr of kind Art is on the page: its record exists, is not element 0 and is
// not marked deleted.
bool elementLebt(const SeiteTyp &seite, Elementart Art, qint64 Nr);

// The index for a new element of kind Art on the page of slot Seite (FreierBildIndex and its
// three siblings): a deleted record taken again, or a new one at the end; 0 when Seite is not a
// slot.
int freierIndex(int Seite, Elementart Art);
