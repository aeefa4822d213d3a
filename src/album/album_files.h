#pragma once
// The album file (".apr"), the page file (".apg") and the template file (".vor"): each is the
// header record Dateikopf followed directly by one data record. SpeicherDatei is the one writer
// of these files (and, through an installable hook, of a page's HTML), chosen by the name's
// extension; the readers here read a file into records of their own, so that a failed read
// never touches the open album.

#include "album/album_records.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace posixio {
struct FileId;
}

// Header lines.
QString kennungSeite();       // "Album Seite: MirvoMirvo Pro, Version 1.0"
QString kennungSeiteAlt();    // the former product's page line: the record is a SeiteAltTyp
QString kennungProjekt();     // "Album Projekt: MirvoMirvo Pro, Version 1.0" (album and template)
QString kennungProjektAlt();  // the former product's album line, same layout
// The contact line written into every header.
QString kontaktZeile();

// Writes the file Dateiname by its ending, in any letter case:
//  ".apg"          the page record of slot Seite; the page entry holding the slot then names the
//                  file and the slot counts as unchanged;
//  ".apr"          the album (only while it is marked changed; LetztesAlbum names the file in
//                  every case); afterwards its folder, file and name are the file's and it
//                  counts as unchanged;
//  ".vor"          a template: the album without its pages and without its own paths;
//  ".htm", ".html" the HTML of the page in slot Seite, through the installed page HTML writer
//                  (a name ending in "html" without the dot is no HTML file).
// Returns true when the file was written (or, for an unchanged album, had not to be). A failed
// write is reported through Meldung and changes no flag; another extension writes nothing and
// reports nothing, and returns false. Before a record file is written with texts that
// Windows-1252 cannot hold, the user is told which field of which page loses which characters;
// declining writes nothing, changes no flag and returns false.
bool SpeicherDatei(const QString &Dateiname, int Seite);

// True when Dateiname ends in ".htm" or ".html" (in any letter case): SpeicherDatei writes the
// page's HTML there.
bool istHtmlName(const QString &Dateiname);

// The message of a failed write of an album, page or template file: the file and the system's
// reason (when there is one).
void meldeDateiSchreibfehler(const QString &Dateiname, const QString &beschreibung);

// While one lives (an album save), every page and album file SpeicherDatei writes is noted with
// the file its name was given. In a folder a group may write, another member may rename a file
// of his own over such a name at any moment until the save ends: vertauscht() gives the names
// that hold another file now, in the order written.
class Speicherprotokoll {
public:
    Speicherprotokoll();
    ~Speicherprotokoll();
    Speicherprotokoll(const Speicherprotokoll &) = delete;
    Speicherprotokoll &operator=(const Speicherprotokoll &) = delete;

    QStringList vertauscht() const;

    // Notes with the save that runs (if one does) that the file `id` took the name Dateiname.
    static void notiere(const QString &Dateiname, const posixio::FileId &id);

private:
    struct Eintrag;
    std::vector<Eintrag> m_dateien;
    Speicherprotokoll *m_aussen = nullptr;
};

// The bytes of the open album as a template that is to become the file Name (SpeicherDatei's
// template branch writes them there; the template catalogue writes them beside its place first
// and puts them in it once they are whole): the question about lost characters and the message of
// a failed encoding name Name. False when declined or failed (said).
bool kodiereVorlage(const QString &Name, QByteArray &bytes);

// The page HTML writer behind SpeicherDatei's HTML branch (the HTML export installs it).
// Without one the branch writes nothing and returns false.
using SeitenHtmlSchreiber = std::function<bool(const QString &Dateiname, int Seite)>;
void setzeSeitenHtmlSchreiber(SeitenHtmlSchreiber schreiber);

// Rewrites the search database "daten.js" of the HTML album in Ordner (ending with '/') from the
// album's page files; called after the album is saved. The HTML export installs the writer;
// without one nothing is written.
void ErzeugeSuchdatei(const QString &Ordner);
using SuchdateiErzeuger = std::function<void(const QString &Ordner)>;
void setzeSuchdateiErzeuger(SuchdateiErzeuger erzeuger);

// The template written from an album: pages, names, paths and output folders emptied,
// marked changed; everything else kept.
AlbumTyp vorlagenkopie(const AlbumTyp &album);

// A field of a page record as the user is told about it: "Texte(3).Reserveblock.ReserveText2"
// becomes "Text 3, Tippliste".
QString seitenfeldText(const QString &Feld);

// ---- reading ----------------------------------------------------------------------------------

enum class LeseFehler {
    Keiner,
    Oeffnen,     // the file cannot be opened or read
    Kopf,        // the header cannot be read
    Format,      // a header line the reader does not accept
    Datensatz,   // the data record cannot be read or is damaged
};

struct LeseErgebnis {
    LeseFehler fehler = LeseFehler::Keiner;
    QString beschreibung; // the system's (or the reader's) description of the error
    // Where another user's save of the file was cut short: whose it was, and that his next open
    // puts it back (also the end of beschreibung); else empty.
    QString abgebrochen;
    bool ok() const { return fehler == LeseFehler::Keiner; }
};

// Reads an album or template file into `album`; `album` is only written on success. The page
// list must match the page count and hold names that can be file names; the page list and the
// element arrays of the templates must start at 0, and one stored without any element holds
// just the placeholder 0. Reserved arrays keep the bounds they were stored with.
LeseErgebnis leseAlbumDatei(const QString &Datei, AlbumTyp &album);

// Reads a page file into `seite` (a page of the former layout is converted); `seite` is only
// written on success. `alt` tells whether the file had the former layout. The element arrays
// follow the rules of the templates in leseAlbumDatei.
LeseErgebnis leseSeitenDatei(const QString &Datei, SeiteTyp &seite, bool &alt);

// The former page layout as a page: the common fields copied, the element arrays from 0 to the
// former upper bound with the placeholder 0 left empty, no stacking list, no search boxes.
SeiteTyp konvertiereAlteSeite(const SeiteAltTyp &alt);
