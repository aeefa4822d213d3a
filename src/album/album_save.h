#pragma once
// Saving the pages and the album file.

#include <QString>

#include <functional>

// Results of SpeicherDieseForm.
inline constexpr int SpeichernErledigt = 0;      // saved, or nothing to save, or not to be saved
inline constexpr int SpeichernAbgebrochen = -1;  // the user cancelled the question or the dialog
inline constexpr int SpeichernFehlgeschlagen = -2; // the file could not be written (reported)

// Saves the page of slot Seite into its page file: only when it changed, unless `unter` (save
// under a new name). With Fragen the user is asked first. Asks for a file when `unter`, when the
// page has no file yet, when its file vanished or when its stored name is not a plain ".apg"
// file name. A template window's page goes into its template instead (album marked changed,
// no question, no file); under a name it is written as a copy and the window keeps its changed
// flag and stays the template's window.
int SpeicherDieseForm(int Seite, bool Fragen, bool unter);

// Saves every changed page and then, when the album is marked changed or SpeichernUnter is set,
// the album file (asking for one when needed), then rewrites the search database. Before the
// album file is written, the pages without a file of their own (never saved, or renamed before
// their first save) are named in one question: Ja saves them (asking for their files), Nein
// leaves them without one, Abbrechen stops the save. False when a dialog or that question was
// cancelled or a file could not be written. A page or album file whose name holds another file
// by the end of the save (another member of a shared folder renamed his own over it) is not
// saved: that is told as such a refused write is, and its page or the album counts as changed.
bool AlbumSpeichern(bool SpeichernUnter);

// For tests: `Probe` runs at the last moment of AlbumSpeichern, after its last file is written
// and before it tells whether every one still stands under its name.
void setzeSpeichernEndeProbe(std::function<void()> Probe);

// The unsaved-changes question and the save it may lead to. False when the user cancelled the
// question or the save (the cancel message is shown); true when the album may be given up.
bool klaereUngespeicherteAenderungen();

// The path with the extension Endung (".apr") added when its file name has none.
QString mitStandardEndung(const QString &Pfad, const QString &Endung);
