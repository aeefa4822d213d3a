#pragma once
// Steps shared by new, open and save of the album document.

#include <QString>

struct SeiteTyp;

// True while the album or any open page (not a template window) is marked changed.
bool hatUngespeicherteAenderungen();

// The page texts given to a page whose title or description is empty.
QString standardTitel();
QString standardBeschreibung();

// The folder with a trailing '/' (empty stays empty).
QString mitSchraegstrichAmEnde(const QString &Ordner);

// A page file name stored in an album that a plain save may write to: a bare name (no '/',
// '\' or "..") ending in ".apg" whose name part is a valid page name.
bool istSichererSeitendateiname(const QString &Datei);

// Gives a page read or made from the template the default title and description where empty.
void setzeSeitentexte(SeiteTyp &seite);

// Template windows give their records back to the album; a changed one marks the album changed.
void schreibeVorlagenfensterZurueck();

// Closes every window and slot of the album without questions (template windows first give
// their records back).
void schliesseAlleSeiten();

// Mends the eight template pictures of the album with the path repair; a picture it does not
// find becomes the program folder's standard picture; empty fields stay empty.
// The test-mode log lines differ between making a new album and opening the standard template.
enum class VorlagenProtokoll { AlbumNeu, albumOeffnen };
void korrigiereVorlagenbilder(VorlagenProtokoll protokoll);
