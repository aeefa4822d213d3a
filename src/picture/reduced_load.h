#pragma once
// Picture files read only to be shown or stored smaller: a JPEG reduced while it is decoded
// (the codec's DCT scaling), then shrunk by area averaging to the exact size asked for.

#include "picture/refusal_reasons.h"

#include <QSize>
#include <QString>

#include <functional>

class cDIBSection;

// Given the size of the picture in the file, the size it is wanted at; an empty size keeps it.
using ReducedSizeChooser = std::function<QSize(QSize fileSize)>;

// Reads the picture file Datei into Dib at the size groesse asks for the picture's own size,
// when that is no larger than the picture in either direction (a picture smaller than that in
// some direction comes whole, for the caller to stretch). A JPEG (as chooseDecoder tells it) is
// decoded reduced by the largest of the codec's scales whose result still covers the size
// (decodeJpegFileScaled); every picture is then shrunk by area averaging (flaechenResample), so
// the result matches the whole picture shrunk the same way within rounding. A JPEG that cannot
// be decoded, and every other file, goes through ladeBildFuerHintergrund.
//
// quelle (when given) receives the size of the picture in the file. On failure Dib is unchanged
// and fehler (when given) receives the JPEG decoder's reason when there is one, else the
// loader's. Safe to call from several threads at once.
bool ladeBildVerkleinert(const QString &Datei, cDIBSection &Dib, const ReducedSizeChooser &groesse,
                         QSize *quelle = nullptr, refusal::Refusal *fehler = nullptr);
