#pragma once
// Play mode: the album plays inside the program instead of being edited.

// True while play mode is on.
extern bool Spielmodus;

// Switches play mode on or off for every open page window.
void SchalteSpielmodus(bool An);
