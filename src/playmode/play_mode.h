#pragma once
// Play mode: the album plays inside the program as a slide show instead of being edited.
//
// The play state lives in two places that always agree: the flag Spielmodus and the enabled
// states of the main tool bar's buttons 21 (play, enabled while play mode is off) and 22 (stop,
// enabled while it is on). Code that re-applies or ends play mode reads button 22; code that
// only behaves differently in play mode reads Spielmodus. What play mode uses of the windows
// above it goes through playmode/play_services.h.

#include <QDate>
#include <QString>

#include <functional>

// True while play mode is on. SchalteSpielmodus is its only writer.
extern bool Spielmodus;

// Switches play mode on (start true) or off for every open page window; switching to the state
// already set re-applies it. For each open page window, in slot order: starting deselects every
// element; every panorama viewer leaves its edit state while playing, every search box is ready
// to search; every text shows its text of the day (texts_of_the_day.h); then the page's
// stacking list is walked from the bottom up, each live text, panorama and search box brought
// in front in turn and each picture handed to the effect overlays. A list entry whose control
// is not loaded, and a page without a list, are passed over. Then the advance counter starts
// again from 0, the advance timer runs exactly while play mode is on, and the music follows:
// the active page's music when starting (nothing when no page window is active), none when
// stopping.
void SchalteSpielmodus(bool start);

// What every property dialog, generator, the wizard and template loading do as they open: while
// play mode runs (button 22 enabled), button 21 is enabled, button 22 disabled and play mode
// ends. Nothing otherwise.
void beendeSpielmodus();

// The tick of the main window's one-second advance timer: counts towards the active page's
// advance time and, when it has passed, opens the next page (a positive time) or the previous
// one (a negative time), around the ends of the album, and starts counting again. A page
// without an advance time, or no active page window, keeps the counter at 0.
void tmrAnimation_Timer();

// Plays Datei once as the background music on the main window's media control, after closing
// whatever played; "" only stops the music. Without a sound output the music plays silently
// and the program says so once per run.
void SpieleHintergrundmusik(const QString &Datei);
// Forgets that the missing sound output has been reported, as a new run of the program would.
void vergissTonausgabeMeldung();

// Follows the link of an element in play mode: Link the element's link, Art its kind ("Bild"
// or "Text"), Seite the page slot of its window, Element its index in its kind's array.
//   ""            nothing
//   "<inhalt>"    the page named "Inhalt" (any letter case)
//   "<vor>"       the page after the active window's page, the first after the last
//   "<zurück>"    the page before it, the last before the first
//   "<vollbild>"  a picture's own file full screen in the picture browser's zoomable viewer;
//                 nothing for a text
//   a path        a link containing ":" or starting with "/" that names an existing file: on a
//                 picture that file full screen in frmVollbild, on a text nothing
//   anything else the page of that name (any letter case); nothing when there is none
// The keywords are compared exactly; a path that names no existing file is tried as a page name.
void FolgeLink(const QString &Link, const QString &Art, int Seite, int Element);
using Linkfolger = std::function<void(const QString &Link, const QString &Art, int Seite, int Element)>;
// Installs another way of following links (a window test records them); an empty function
// restores FolgeLink's own.
void setzeLinkfolger(Linkfolger Folger);

// Today's date as the texts of the day read it: the system's clock unless a test sets another.
QDate heutigesDatum();
using Spieluhr = std::function<QDate()>;
// Installs the clock; an empty function restores the system's.
void setzeSpieluhr(Spieluhr Uhr);
