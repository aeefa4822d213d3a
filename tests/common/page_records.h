#pragma once
// Reading a page record's elements in window tests.

#include "album/album_records.h"

#include <QList>

// The pictures of the page that are not deleted, in element order.
inline QList<BildTyp> lebendeBilder(const SeiteTyp &Seite)
{
    QList<BildTyp> b;
    for (qint32 i = 1; Seite.Bilder.allocated && i <= Seite.Bilder.ubound(); ++i)
        if (Seite.Bilder[i].Frei == 0)
            b << Seite.Bilder[i];
    return b;
}
