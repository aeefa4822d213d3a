#pragma once
// Stacking lists for the play-mode window tests.

#include "album/album_model.h"

#include <QList>

inline EbenenEintrag ebene(int Index, const char *Art)
{
    EbenenEintrag e;
    e.Index = Index;
    e.Art = QString::fromLatin1(Art);
    return e;
}

// Makes Liste the stacking list of the page of slot Slot, from the bottom up.
inline void setzeEbenen(int Slot, const QList<EbenenEintrag> &Liste)
{
    Seitendaten[Slot].Ebenen.redim(0, int(Liste.size()));
    for (int k = 0; k < Liste.size(); ++k)
        Seitendaten[Slot].Ebenen[k + 1] = Liste[k];
}
