#pragma once
// The open album and its page slots.
//
// Every open page lives in a page slot: a number s from 1 upwards that indexes three parallel
// arrays (the page record, the slot state, the page window) which always have the same bounds
// and whose element 0 is never a slot. The slot number is the page window's tag, the page
// entry's Fensterindex and the Seite argument of every operation on a page record. The two
// windows that edit the album's page and cover template hold slots too, not named by any
// page entry. The windows themselves belong to the window layer (album_ui.h); the model keeps
// what it must know about them.

#include "album/album_records.h"

#include <QString>

// The open album.
extern AlbumTyp Album;

// What a slot's window edits. A window is told by this role, never by its caption: a page may
// well be called "SeitenVorlage".
enum class Fensterrolle {
    Seite,           // a page of the album's page list
    Seitenvorlage,   // the album's page template
    Umschlagvorlage, // the album's cover template
};

// What the model knows of the page window of a slot.
struct SeitenfensterZustand {
    QString Caption;      // the page's name, or "SeitenVorlage" / "UmschlagVorlage"
    bool Fenster = false; // a window shows the slot (false: free, or loaded without a window)
    Fensterrolle Rolle = Fensterrolle::Seite;
    bool operator==(const SeitenfensterZustand &) const = default;
};

extern DynArray<SeiteTyp> Seitendaten;
extern DynArray<SeitenStatus> SeitenStatusListe;
extern DynArray<SeitenfensterZustand> Seitenfenster;

// Captions of the windows that edit the album's templates.
inline QString SeitenvorlageCaption() { return QStringLiteral("SeitenVorlage"); }
inline QString UmschlagvorlageCaption() { return QStringLiteral("UmschlagVorlage"); }

// The three slot arrays with only element 0 (a new album).
void setzeSeitenslotsZurueck();
// True when s is a slot of the arrays (1 .. upper bound).
bool istSlot(int Seite);
// The upper bound of the slot arrays (0 when there is no slot).
int slotAnzahl();

// Takes the lowest free slot (marked in use), or a new one at the end.
int FindeFreienIndex();

// Adds a page: takes a slot, copies the page template into it and, unless OhneFenster, creates
// and shows its window. Unless SchonImAlbum, the page also gets a new last entry in the page
// list, named Name or, when Name is empty, "Seite" with the smallest free number; the album is
// marked changed from its second page on. Returns the slot, or 0 when the window could not be
// made or the name is not allowed (both reported through Meldung; nothing is changed then).
int NeueSeite(const QString &Name, bool SchonImAlbum, bool OhneFenster = false);

// True when any slot holds an open page.
bool SindSeitenOffen();

// The 1-based position in the page list of the first entry that names slot Fensterindex (when
// it is not 0) or whose name equals Name exactly (when it is not empty); 0 when none.
int FindeAlbumSeite(int Fensterindex, const QString &Name);

// Basis followed by the smallest number 1, 2, ... that no page of the list is named.
QString EindeutigerSeitenname(const QString &Basis);

// A page name must be usable as a file name: not empty, not "." or "..", without '/', '\'
// and control characters.
bool istGueltigerSeitenname(const QString &Name);
// A name as a message shows it: control characters as '?'.
QString gezeigterName(QString Name);
// Like istGueltigerSeitenname, telling the user when the name is refused.
bool pruefeSeitenname(const QString &Name);

// Shows the background of the page in slot Seite: Datei, or when empty the page's own
// Hintergrund (a bare name lies in the program folder); the page's colour when the file is
// missing or cannot be read. A file that is there and gives no picture is told of
// (AlbumUi::meldeSeitenHintergrund).
void SetzeSeitenHintergrund(int Seite, const QString &Datei = QString());

// Index of the element record to fill in the page of slot Seite: the lowest deleted record of
// the kind (taken again; a picture's file name is emptied), else a new record at the end. An
// array that was never dimensioned gets elements 0 and 1. 0 when Seite is not a slot.
int FreierBildIndex(int Seite);
int FreierTextIndex(int Seite);
int FreierSuchmaschinenIndex(int Seite);
int FreierPanoramaIndex(int Seite);

// Sets the caption of slot Seite's window (in the model and on the window).
void setzeSeitentitel(int Seite, const QString &Caption);

// True when slot Seite holds one of the two template windows.
bool istVorlagenfenster(int Seite);
// A template window gives its page record back to the album's page or cover template.
void vorlagenfensterZurueckschreiben(int Seite);
// The same, and when the window has unsaved changes they now belong to the album: the album is
// marked changed and the window's own flag cleared.
void vorlagenfensterUebernehmen(int Seite);
// The page of slot Seite becomes the album's page template (Vorlage Seitenvorlage) or cover
// template (Umschlagvorlage), and the album is marked changed. An open window of that template
// shows the page from then on, unchanged, so that closing it does not bring the old template back.
void SeiteAlsVorlage(int Seite, Fensterrolle Vorlage);

// What closing the window of slot Seite leaves behind: the slot is free, the record's
// background is emptied and the page entry that named the slot no longer does. Called by the
// page window when it closes; harmless when repeated.
void seitenfensterEntladen(int Seite);
// Gives up slot Seite that a run loaded without a window to read its page: the slot is free and
// empty, and the page entry names it no more.
void gibLeseslotFrei(int Seite);
// Closes the window of slot Seite without a question (a template window first gives its record
// back) and frees the slot.
void schliesseSeite(int Seite);
