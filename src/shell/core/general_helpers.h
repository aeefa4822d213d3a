#pragma once
// Small procedures that nearly every part of the program calls.

#include <QString>

// Appends one line (ending CR LF) to the test-mode log "Mirvot.txt" in the program folder.
// Callers write only while DebugLog is set.
void Protokoll(const QString &text);
