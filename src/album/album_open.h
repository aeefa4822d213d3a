#pragma once
// Opening an album document, its unsaved-changes state and the order of its pages.

#include <QString>

// Replaces the open album by the album file Datei ("" asks for one). True when the file was read
// and installed. A missing, unreadable, foreign or damaged file leaves the open album, its
// windows, LetztesAlbum and the recent albums as they were.
bool albumOeffnen(const QString &Datei);

// Moves page Von to place Nach (both 1..Seitenanzahl) and marks the album changed.
void VerschiebeSeite(int Von, int Nach);
