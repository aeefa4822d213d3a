#include "editing/alignment.h"

#include "base/page_grid.h"
#include "platform/rounding.h"

#include <algorithm>

namespace {

// Half of a measure as a whole number (an exact half to the even neighbour).
qint32 haelfte(qint64 w)
{
    return rundeGerade(double(w) / 2.0);
}

qint32 ganz(qint64 v)
{
    return qint32(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// One axis of the bounds, so that the horizontal and the vertical arts share their code.
struct Achse {
    qint32 Lage::*anfang; // Left or Top
    qint32 Lage::*mass;   // Width or Height
    qint32 (*raster)(qint32);
};

const Achse waagerecht{&Lage::Left, &Lage::Width, &RasterX};
const Achse senkrecht{&Lage::Top, &Lage::Height, &RasterY};

// Every element's start at the snapped common start edge.
QList<Lage> anfangskante(const QList<Lage> &el, const Achse &a)
{
    qint64 m = 99999999;
    for (const Lage &l : el)
        m = std::min<qint64>(m, l.*a.anfang);
    const qint32 kante = a.raster(ganz(m));
    QList<Lage> neu = el;
    for (Lage &l : neu)
        l.*a.anfang = kante;
    return neu;
}

// Every element's end at the snapped common end edge.
QList<Lage> endkante(const QList<Lage> &el, const Achse &a)
{
    qint64 m = -99999999;
    for (const Lage &l : el)
        m = std::max<qint64>(m, qint64(l.*a.anfang) + l.*a.mass);
    const qint32 kante = a.raster(ganz(m));
    QList<Lage> neu = el;
    for (Lage &l : neu)
        l.*a.anfang = ganz(qint64(kante) - l.*a.mass);
    return neu;
}

QList<Lage> mitte(const QList<Lage> &el, const Achse &a, const Lage &rahmen)
{
    const qint64 c = qint64(rahmen.*a.anfang) + haelfte(rahmen.*a.mass);
    QList<Lage> neu = el;
    for (Lage &l : neu)
        l.*a.anfang = a.raster(ganz(c - haelfte(l.*a.mass)));
    return neu;
}

// The first element starts at the frame's start, the last ends at its end, the ones between
// are centred on evenly spaced points and pulled back inside the frame (the start edge winning
// when both edges stick out).
QList<Lage> verteilt(const QList<Lage> &el, const Achse &a, const Lage &rahmen)
{
    const qint64 n = el.size();
    if (n < 2)
        return {};
    const qint64 L = rahmen.*a.anfang;
    const qint64 B = rahmen.*a.mass;
    const qint64 schritt = rundeGerade(double(B) / double(n - 1));
    QList<Lage> neu = el;
    for (qint64 i = 1; i <= n; ++i) {
        Lage &l = neu[i - 1];
        const qint64 w = l.*a.mass;
        qint32 start;
        if (i == 1) {
            start = a.raster(ganz(L));
        } else if (i == n) {
            start = a.raster(ganz(L + B - w));
        } else {
            start = a.raster(ganz(L + schritt * (i - 1) - haelfte(w)));
            if (qint64(start) + w > L + B)
                start = a.raster(ganz(L + B - w));
            if (start < L)
                start = a.raster(ganz(L));
        }
        l.*a.anfang = start;
    }
    return neu;
}

} // namespace

std::optional<Ausrichtungsart> ausrichtungsart(const QString &Wort)
{
    static const std::pair<const char *, Ausrichtungsart> arten[] = {
        {"setleft", Ausrichtungsart::Links},
        {"settop", Ausrichtungsart::Oben},
        {"setright", Ausrichtungsart::Rechts},
        {"setdown", Ausrichtungsart::Unten},
        {"setcenterver", Ausrichtungsart::MitteSenkrecht},
        {"setcenterhor", Ausrichtungsart::MitteWaagerecht},
        {"setaufthor", Ausrichtungsart::VerteiltWaagerecht},
        {"setauftver", Ausrichtungsart::VerteiltSenkrecht},
    };
    const QString w = Wort.toLower();
    for (const auto &[name, art] : arten) {
        if (w == QLatin1String(name))
            return art;
    }
    return std::nullopt;
}

QList<Lage> richteAus(Ausrichtungsart Art, const QList<Lage> &Elemente, const Lage &Rahmen)
{
    if (Elemente.isEmpty())
        return {};
    switch (Art) {
    case Ausrichtungsart::Links:
        return anfangskante(Elemente, waagerecht);
    case Ausrichtungsart::Oben:
        return anfangskante(Elemente, senkrecht);
    case Ausrichtungsart::Rechts:
        return endkante(Elemente, waagerecht);
    case Ausrichtungsart::Unten:
        return endkante(Elemente, senkrecht);
    case Ausrichtungsart::MitteSenkrecht:
        return mitte(Elemente, waagerecht, Rahmen);
    case Ausrichtungsart::MitteWaagerecht:
        return mitte(Elemente, senkrecht, Rahmen);
    case Ausrichtungsart::VerteiltWaagerecht:
        return verteilt(Elemente, waagerecht, Rahmen);
    case Ausrichtungsart::VerteiltSenkrecht:
        return verteilt(Elemente, senkrecht, Rahmen);
    }
    return {};
}
