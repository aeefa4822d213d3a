#include "album/search_database.h"

namespace {
SuchdateiErzeuger &erzeuger()
{
    static SuchdateiErzeuger e;
    return e;
}
} // namespace

void ErzeugeSuchdatei(const QString &Ordner)
{
    if (erzeuger())
        erzeuger()(Ordner);
}

void setzeSuchdateiErzeuger(SuchdateiErzeuger e)
{
    erzeuger() = std::move(e);
}
