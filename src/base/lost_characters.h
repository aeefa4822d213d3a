#pragma once
// The question before a record file is written whose texts hold characters that Windows-1252
// cannot: such a character would be written as '?'. Every record writer asks it with the
// losses of platform/record_io.h (RecordEncodingCheck), each field described for the user.

#include "platform/record_io.h"

#include <QString>

#include <vector>

// Names the file and, one line each, the fields with the characters they lose, and asks whether
// to write anyway (Ja / Nein). True: write. Nothing is asked when there are no losses.
bool schreibenTrotzZeichenverlust(const QString &Datei, const std::vector<RecordEncodingCheck::Loss> &Verluste);
