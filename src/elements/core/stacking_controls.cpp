#include "elements/core/stacking_controls.h"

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
    for (Elementart a : {Elementart::Text, Elementart::Bild, Elementart::Panorama, Elementart::Suchmaschine}) {
        if (w == artwort(a))
            return a;
    }
    return std::nullopt;
}

namespace {
EbenenFenster *&installiert()
{
    static EbenenFenster *fenster = nullptr;
    return fenster;
}
} // namespace

EbenenFenster *ebenenFenster()
{
    return installiert();
}

void setzeEbenenFenster(EbenenFenster *Fenster)
{
    installiert() = Fenster;
}
