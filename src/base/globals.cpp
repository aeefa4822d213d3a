/*
 * Defines the run-wide state: no program folder, both switches off.
 */
#include "base/globals.h"

QString AppPfad;
bool NurExplorer = false;
bool DebugLog = false;
