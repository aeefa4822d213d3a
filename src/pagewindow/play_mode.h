#pragma once
// Play mode: the album plays inside the program instead of being edited.

#include <QString>

#include <functional>

// True while play mode is on.
extern bool Spielmodus;

// Switches play mode on or off for every open page window: starting it deselects on every
// window; every panorama viewer plays (its edit flag off) and every search box is active while
// it is on, and the reverse when it is off.
void SchalteSpielmodus(bool An);

// What an element dialog does as it loads: while play mode runs (the main tool bar's stop
// button 22 is enabled) the play button 21 is enabled, the stop button disabled and play mode
// ends. The start-up installs it as the dialogs' way to end play mode (dialogs/dialog_services.h).
void beendeSpielmodusFuerDialog();

// Plays the background music file Datei; "" stops the music. Play mode installs the player;
// until then nothing sounds.
void SpieleHintergrundmusik(const QString &Datei);
using Musikspieler = std::function<void(const QString &Datei)>;
// Installs the player; an empty function removes it.
void setzeMusikspieler(Musikspieler Spieler);
