#pragma once
// The life cycle of the album document: a new album from the standard template, opening an
// album and its pages, saving the pages and the album, moving pages in the page list.
// Questions, dialogs and windows go through AlbumUi (album_ui.h) and Meldung.

#include <QString>
#include <QStringList>

#include <vector>

// ---- new album ------------------------------------------------------------------------------

// The album defaults: both templates with the program folder's standard pictures and no
// elements, the name "Album" without a file, fonts, link and menu colours, index, JPEG and insert
// settings. Fields it does not name keep their values; pages, slots and windows are not touched.
void LadeStandards();

// Replaces the album by a new one made from the standard template "Album.vor" of the program
// folder (or the defaults when it cannot be read), with one page "Seite1". Unsaved work is
// saved, discarded or the whole action cancelled first, as the user answers.
void AlbumNeu();

// ---- opening --------------------------------------------------------------------------------

// True while the album or any open page (not a template window) is marked changed.
bool hatUngespeicherteAenderungen();

// Replaces the open album by the album file Datei ("" asks for one). True when the file was read
// and installed. A missing, unreadable, foreign or damaged file leaves the open album, its
// windows, LetztesAlbum and the recent albums as they were.
bool albumOeffnen(const QString &Datei);

// Moves page Von to place Nach (both 1..Seitenanzahl) and marks the album changed.
void VerschiebeSeite(int Von, int Nach);

// Brings page Seite (1..Seitenanzahl) into a page slot, or adds a page file as a new page
// (Seite 0). Pfad is the file to read ("" for the page's own file, or to ask for one when Seite
// is 0); on return it holds the file that was read, or "" when an empty page was made instead.
// With OhneFenster the record is loaded into a slot without a window.
void SeiteOeffnen(int Seite, QString &Pfad, bool OhneFenster);

// Reads the own file of page Seite (1..Seitenanzahl, not open) into a new slot without a
// window, as SeiteOeffnen does but without asking or telling anything: its file is looked for
// in its folder and then in the album's. Returns the slot, or 0 when the page has no file, its
// file is missing or cannot be read (Fehler then says why; it stays empty for a page without a
// file).
int leseSeiteOhneFenster(int Seite, QString &Fehler);

// A picture file that pages of the album name and that is missing even after path repair, with
// the names of the pages that use it, in album order.
struct FehlendesBild {
    QString datei; // as the page names it
    QStringList seiten;
};

// The pictures of the album's pages (background, buttons, and the pictures and panorama pictures
// of elements not deleted) that are missing after path repair, each once, in the order first
// met. An open page is looked at in its record, a closed one is read from its file without a
// slot, a window or a question (a page without a file or whose file cannot be read is skipped).
std::vector<FehlendesBild> fehlendeBilderDesAlbums();

// The line that names a missing file once, with the number of pages that use it:
// "<file> (1 Seite: <page>)" or "<file> (<n> Seiten)".
QString fehlendeDateiZeile(const QString &Datei, const QStringList &Seiten);

// The page texts given to a page whose title or description is empty.
QString standardTitel();
QString standardBeschreibung();

// ---- saving ---------------------------------------------------------------------------------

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

// The path with the extension Endung (".apr") added when its file name has none.
QString mitStandardEndung(const QString &Pfad, const QString &Endung);
