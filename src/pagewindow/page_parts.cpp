/*
 * Finds an element's control by kind and number; the overload for a kind word first turns the word
 * into an Elementart, so both share one switch, and an unknown word gives null.
 */
#include "pagewindow/page_parts.h"

#include "editing/element_type.h"
#include "elements/panorama_viewer.h"
#include "elements/picture_control.h"
#include "elements/search_box.h"
#include "elements/text_label.h"

QWidget *Seitenteile::steuerelement(Elementart Art, int Nr) const
{
    switch (Art) {
    case Elementart::Bild:
        return Image1(Nr);
    case Elementart::Text:
        return Label1(Nr);
    case Elementart::Panorama:
        return Orbik1(Nr);
    case Elementart::Suchmaschine:
        return Suchmaschine(Nr);
    }
    return nullptr;
}

QWidget *Seitenteile::steuerelement(const QString &Typ, int Nr) const
{
    const std::optional<Elementart> art = elementartAusTyp(Typ);
    return art ? steuerelement(*art, Nr) : nullptr;
}
