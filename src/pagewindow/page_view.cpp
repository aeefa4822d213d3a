/*
 * Keeps a non-owning map from slot number to page view, which the windows fill and clear and the
 * lookups here read.
 */
#include "pagewindow/page_view.h"

#include "album/album_model.h"

#include <QMap>

QString EinfuegeModus;

namespace {

QMap<int, Seitenansicht *> &ansichten()
{
    static QMap<int, Seitenansicht *> a;
    return a;
}

} // namespace

Seitenansicht *seitenansichtVon(int Seite)
{
    // Unlike operator[], value() inserts nothing for an unknown slot, so alleSeitenansichten hands
    // out no null.
    return ansichten().value(Seite, nullptr);
}

QList<Seitenansicht *> alleSeitenansichten()
{
    return ansichten().values();
}

void trageSeitenansichtEin(int Seite, Seitenansicht &Ansicht)
{
    ansichten().insert(Seite, &Ansicht);
}

void trageSeitenansichtAus(int Seite, const Seitenansicht &Ansicht)
{
    auto &a = ansichten();
    const auto it = a.find(Seite);
    // If a newer view has replaced this one in slot 3, the older one's late removal leaves it
    // entered.
    if (it != a.end() && it.value() == &Ansicht)
        a.erase(it);
}

void SetzMousePointerAlle(int Zeiger)
{
    const int n = slotAnzahl();
    for (int i = 1; i <= n; ++i) {
        if (SeitenStatusListe[i].Frei == -1)
            continue;
        if (Seitenansicht *w = seitenansichtVon(i))
            w->SetzeMousePointer(Zeiger);
    }
}
