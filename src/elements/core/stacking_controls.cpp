/*
 * Translates element kinds to their stored words and back, and keeps the installed window
 * implementation that raises controls. Reading a word compares it with the result of writing each
 * kind, so the two directions cannot drift apart.
 */
#include "elements/core/stacking_controls.h"
#include "platform/hook.h"

EbenenFenster::~EbenenFenster() = default;

QString artwort(Elementart Art)
{
    switch (Art) {
    case Elementart::Text:
        return QStringLiteral("text");
    case Elementart::Bild:
        return QStringLiteral("bild");
    case Elementart::Panorama:
        return QStringLiteral("panorama");
    case Elementart::Suchmaschine:
        return QStringLiteral("suchmaschine");
    }
    return {};
}

std::optional<Elementart> artAusWort(const QString &Wort)
{
    const QString w = Wort.toLower();
    // A new kind must join this list too, or its word could be written but not read back.
    for (Elementart a : {Elementart::Text, Elementart::Bild, Elementart::Panorama, Elementart::Suchmaschine}) {
        if (w == artwort(a))
            return a;
    }
    return std::nullopt;
}

namespace {
Dienst<EbenenFenster> g_ebenenFenster{"EbenenFenster"};
} // namespace

EbenenFenster *ebenenFenster()
{
    return g_ebenenFenster.get();
}

void setzeEbenenFenster(EbenenFenster *Fenster)
{
    g_ebenenFenster.set(Fenster);
}
