#pragma once
// The program folder: where the program keeps everything it writes for itself ("optionen",
// "Temp", "Thumbnails", the templates, the record of what it made). It is
// $XDG_DATA_HOME/mirvomirvo/, or the folder named by MIRVOMIRVO_HOME. Below every writer of
// this folder, which keep their records there; seeding it and cleaning it up are app_paths.h's.

#include <QString>

namespace apppaths {

// The program folder, ending with '/', created when missing.
QString programFolder();

} // namespace apppaths
