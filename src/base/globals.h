#pragma once
// State shared by the whole program for one run.

#include <QString>

// The program folder, ending with '/'.
extern QString AppPfad;
// Started with "/mirvomirvoexplorer": only the picture browser runs.
extern bool NurExplorer;
// Test mode: "testmodus.txt" exists in the program folder.
extern bool DebugLog;
// The program never runs inside a development environment.
inline constexpr bool ImIDE = false;
