#pragma once
// Saving the pages and the album file.

#include <QString>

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
// cancelled or a file could not be written.
bool AlbumSpeichern(bool SpeichernUnter);

// The unsaved-changes question and the save it may lead to. False when the user cancelled the
// question or the save (the cancel message is shown); true when the album may be given up.
bool klaereUngespeicherteAenderungen();

// The path with the extension Endung (".apr") added when its file name has none.
QString mitStandardEndung(const QString &Pfad, const QString &Endung);
