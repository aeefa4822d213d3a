#pragma once
// The font record used by the options record and by the album's text formats.

#include "platform/record_io.h"

#include <QString>

struct SchriftFormat {
    qint32 Farbe = 0; // &HBBGGRR
    QString Name;
    qint32 Groesse = 0;
    qint16 Fett = 0; // flags: -1 true, 0 false
    qint16 Kursiv = 0;
    qint16 Unterstrichen = 0;

    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Farbe);
        MM_FIELD(ar, Name);
        MM_FIELD(ar, Groesse);
        MM_FIELD(ar, Fett);
        MM_FIELD(ar, Kursiv);
        MM_FIELD(ar, Unterstrichen);
    }
    bool operator==(const SchriftFormat &) const = default;
};
