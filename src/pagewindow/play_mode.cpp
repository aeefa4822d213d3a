#include "pagewindow/play_mode.h"

bool Spielmodus = false;

void SchalteSpielmodus(bool An)
{
    // The page windows read the flag; live effects, texts of the day, timed advance and
    // background music follow it once pages show their elements.
    Spielmodus = An;
}
