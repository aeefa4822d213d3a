/*
 * Translates between kind words and Elementart, and tests or allots elements by kind. The array is
 * chosen through mitElementfeld, so one test serves all four kinds.
 */
#include "editing/element_type.h"

#include "album/album_model.h"

std::optional<Elementart> elementartAusTyp(const QString &Typ)
{
    if (Typ == QLatin1String("Bild"))
        return Elementart::Bild;
    if (Typ == QLatin1String("Text"))
        return Elementart::Text;
    if (Typ == QLatin1String("Panorama"))
        return Elementart::Panorama;
    if (Typ == QLatin1String("Suchmaschine"))
        return Elementart::Suchmaschine;
    return std::nullopt;
}

QString typwort(Elementart Art)
{
    // Text leaves the switch for the return at the end, which gives every path a value.
    switch (Art) {
    case Elementart::Bild:
        return QStringLiteral("Bild");
    case Elementart::Panorama:
        return QStringLiteral("Panorama");
    case Elementart::Suchmaschine:
        return QStringLiteral("Suchmaschine");
    case Elementart::Text:
        break;
    }
    return QStringLiteral("Text");
}

bool elementLebt(const SeiteTyp &seite, Elementart Art, qint64 Nr)
{
    // The order matters: contains must confirm the index before the record is read. Nr >= 1 rules
    // out element 0 even where the array holds one.
    return mitElementfeld(seite, Art, [Nr](const auto &feld) { return Nr >= 1 && feld.contains(Nr) && feld[Nr].Frei == 0; });
}

int freierIndex(int Seite, Elementart Art)
{
    switch (Art) {
    case Elementart::Bild:
        return FreierBildIndex(Seite);
    case Elementart::Panorama:
        return FreierPanoramaIndex(Seite);
    case Elementart::Suchmaschine:
        return FreierSuchmaschinenIndex(Seite);
    case Elementart::Text:
        break;
    }
    return FreierTextIndex(Seite);
}
