/*
 * Defines the shared answer; it starts at 0, none of the listed answers.
 */
#include "base/dialog_result.h"

int DialogErgebnis = 0;
