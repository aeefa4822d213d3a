#pragma once
// A control's bounds written into its element record: the records hold 16-bit places and
// sizes, so a value beyond them is kept at the nearest one the record can hold.

#include "platform/record_io.h"

#include <QWidget>

#include <algorithm>

// A measure within the 16-bit range of the element records.
inline qint16 imRecordbereich(qint32 v)
{
    return qint16(std::clamp(v, -32768, 32767));
}

// Writes the control's Left, Top, Width and Height into element nr of the array; nothing when
// the array has no such element.
template <class T>
void schreibeLage(DynArray<T> &feld, qint32 nr, const QWidget *c)
{
    if (!feld.contains(nr))
        return;
    T &r = feld[nr];
    r.Top = imRecordbereich(c->y());
    r.Left = imRecordbereich(c->x());
    r.Height = imRecordbereich(c->height());
    r.Width = imRecordbereich(c->width());
}
