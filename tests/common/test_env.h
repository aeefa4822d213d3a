#pragma once
// A private environment for one test process: MIRVOMIRVO_HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME and HOME all point into a temporary folder that is removed at exit.

#include <QString>

namespace testenv {

// Sets up the environment; call before the application object is created.
void setUp();
// The temporary root folder of this process, ending with '/'.
QString root();
// Empties the program folder (MIRVOMIRVO_HOME) and returns its path, ending with '/'.
QString freshProgramFolder();

} // namespace testenv
