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

// Follows the link of an element in play mode: Link the element's link, Typ its kind ("Bild" or
// "Text"), Seite the page slot of its window, Element its index. The empty link does nothing;
// "<inhalt>" opens the page "Inhalt", "<vor>" and "<zurück>" the page after or before the
// active page window's page (around the ends of the list), and a link without ":" the page of
// that name (any letter case). "<vollbild>" and links containing ":" (picture files) are play
// mode's to show: until it installs its own follower they do nothing, and so does every link
// that names no page.
void FolgeLink(const QString &Link, const QString &Typ, int Seite, int Element);
using Linkfolger = std::function<void(const QString &Link, const QString &Typ, int Seite, int Element)>;
// Installs how links are followed; an empty function restores the page links above.
void setzeLinkfolger(Linkfolger Folger);
// The page links of FolgeLink, as they are without an installed follower.
void folgeSeitenlink(const QString &Link, const QString &Typ, int Seite, int Element);
