#pragma once
// The generated pages that complete an album: the front and back cover, the contents page and
// the search page, and the steps every generator of such a page shares.
//
// A generator looks for its page by name in the page list. When it finds one it asks before
// overwriting it; "Nein" changes nothing. A page it finds is opened and loses its texts (its
// other elements stay); otherwise a new page is made from the page template. The page goes to
// its place in the list, takes its name, is marked changed and gets its elements; the new
// elements are put on top of the page's stacking list. Nothing is saved: the pages are saved
// and exported with the album like every other page. The page windows are reached through the
// album's window interface (album/album_ui.h), so the generators run without any window too.

#include <QString>

struct SchriftFormat;
struct TextTyp;

// The reserved page names ("Umschlag Vorne", "Umschlag Hinten", "Inhalt", "Vorlage"), compared
// exactly: no page may take or give up one of them, and the contents page never lists them.
bool IstSonderseite(const QString &Name);

// ---- the generators -------------------------------------------------------------------------
// Each returns true when it made its page, false when the user declined to overwrite it or the
// page could not be made or read (already reported).

// The front cover "Umschlag Vorne" at the first place: the cover template and the album's name
// as a title in the heading format at (150, 160), linked to the page after the cover.
bool ErzeugeUmschlagVorne();
// The back cover "Umschlag Hinten" at the last place: the cover template alone.
bool ErzeugeUmschlagHinten();
// The contents page "Inhalt": a heading and one linked entry per page that is not reserved, in
// the order of the page list. At the start (after a front cover) or at the end (before a back
// cover).
bool ErzeugeInhalt(bool AnDenAnfang);
// The search page "Suchen", where it was or else last: a heading and one search box.
bool ErzeugeSuchseite();

// ---- the steps the generators share ---------------------------------------------------------
namespace sonderseite {

// The first entry of the page list named Name exactly, from position Ab on; 0 when none.
int finde(const QString &Name, int Ab = 1);

// "<Zeile1>" CR "<Zeile2>", Ja and Nein with the warning icon, titled "Warnung": true for Ja.
bool frageUeberschreiben(const QString &Zeile1, const QString &Zeile2);

// Opens page Position (with its window unless OhneFenster, or brings its window to the front)
// and returns its slot, taken from its page-list entry; 0 when the page could not be read.
int oeffne(int Position, bool OhneFenster = false);

// Removes every text of the page in slot Seite, and their entries in its stacking list.
void leereTexte(int Seite);

// Where a page that goes to the start or the end of the album belongs, from Position: at the
// start, first or right after a front cover; at the end, last or right before a back cover.
// The covers are looked for among the other pages.
int zielposition(int Position, bool AnDenAnfang);

// Entry Position gets Name (and with DateiLeeren no file); the window of slot Seite its caption
// and the caption of its remove command; the page is marked changed.
void benenne(int Position, int Seite, const QString &Name, bool DateiLeeren);

// A copy of a text format as the generated texts take it: size 0 becomes 9, no name "Arial".
SchriftFormat vervollstaendigt(const SchriftFormat &Format);

// Width and Height of text t: 1.1 times the size Text takes on one line in t's font, to the
// nearest whole pixel (halves to even).
void miss(TextTyp &t, const QString &Text);

// A new text of the page in slot Seite (a free record), filled with Text (also as the shown
// text), Format (completed unless Vervollstaendigen is false), Left and Top, and measured.
// Returns its index.
int neuerText(int Seite, const SchriftFormat &Format, const QString &Text, int Left, int Top,
              bool Vervollstaendigen = true);

// The end of every generator: the page's title and description where empty, every live element
// not yet in the stacking list put on top of it (the list rebuilt when it still does not fit the
// page), the window redrawn and the album explorer rebuilt.
void schliesseAb(int Seite);

} // namespace sonderseite
