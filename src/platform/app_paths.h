#pragma once
// Where the program keeps its files.
//
// The program folder holds everything the program writes for itself ("optionen",
// "Temp", "Thumbnails", the templates, "testmodus.txt"). It is $XDG_DATA_HOME/mirvomirvo/,
// or the folder named by MIRVOMIRVO_HOME. On first use it is seeded from the read-only
// data folder installed beside the executable; existing files are never overwritten.

#include "platform/program_folder.h"
#include "platform/safety_copy.h"

#include <QImage>
#include <QString>

namespace apppaths {

// The read-only data folder the program folder is seeded from (MIRVOMIRVO_DATA,
// data/ beside the executable, the installed share folder, or the source tree's data/).
QString dataFolder();

// A picture of the data folder (a path relative to it), loaded once and kept for the rest of
// the run; a null image when it is missing or unreadable. For the window thread only.
QImage dataPicture(const QString &relativePath);

// Copies every file of the data folder that the program folder does not hold yet.
void seedProgramFolder();

// This process's own folder for temporary files below "Temp" in the program folder,
// ending with '/', created on first use: "sitzung-<computer>-<process id>" (computerTag,
// safe_file.h). Two running programs never share it, also not on two computers that share the
// program folder.
QString sessionTempFolder();

// Removes this process's temporary folder with everything in it.
void removeSessionTempFolder();

// Removes what runs of the program on this computer that were killed left in the program
// folder: their folders below "Temp" and the temporary files of their saves of the options and
// the templates (see isLeftoverOfEndedProcess in safe_file.h: the user's own, the process gone);
// a file whose rewrite in place was cut short is put back first (removeStaleTemporaries).
// Returns what became of the safety copies (the files put back, the copies kept). Called at start, before the options are read.
SafetyCopyReport removeLeftoversOfEndedRuns();

} // namespace apppaths
