#include "base/dialog_ergebnis.h"

int DialogErgebnis = 0;
