#pragma once
// The answer of the last modal question that reports through a shared number rather than
// its return value (6 yes/save, 7 no/discard, 2 cancel, as the message box numbers them).

extern int DialogErgebnis;
