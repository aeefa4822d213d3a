/*
 * Defines the global DialogErgebnis, which is 0 at program start.
 */
#include "shell/core/dialog_ergebnis.h"

int DialogErgebnis = 0;
