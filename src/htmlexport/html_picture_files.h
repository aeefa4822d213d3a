#pragma once
// The files a generated HTML page refers to (element pictures, background, button pictures,
// sound, linked files): what the page writes as the reference, and the file work it takes.
//
// A file is either
//  - prepared: redrawn at its shown size with its frame and effect (ErzeugeBilddatei) into the
//    page's folder as "MMThumb" followed by its name in lower case. Every different rendering of
//    a picture (another size, frame or effect, or another source of the same name) written into
//    one folder gets a copy of its own: the first keeps that name, the others get "_2", "_3" ...
//    before the extension;
//  - copied next to the page under its own name in lower case; a file of that name is taken as
//    the copy only when it holds the same bytes, a file of another length is replaced or kept as
//    the overwrite question decides, and otherwise the copy gets the next name ending in "_2",
//    "_3" ... (two different files of one name each keep their own copy);
//  - or referred to by a path relative to the page, when the album allows it and the file lies
//    in the album's base folder.
// References always use '/' and are percent-encoded (urlReferenz, html_values.h). Every file is
// written through a temporary file renamed over its name: a symbolic link planted under the
// name of a copy is replaced by the copy, and never written through.

#include "htmlexport/html_export_record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// What the page writer asks for a file: the file Quelle (a path, or a bare name of a file in
// the program folder) on the page written to Ziel (empty: the album's folder stands in for it).
// (Every field has an initializer, so a request names only the fields it sets.)
struct HtmlDateiAnfrage {
    QString quelle = {};
    QString ziel = {};
    bool verkleinern = false; // the album's shrink option for this kind of file
    qint32 breite = 0;        // the size the page shows the file at (-1 in either: no copy is
    qint32 hoehe = 0;         // prepared)
    qint32 originalBreite = 0; // the file's own size (0 when unknown)
    qint32 originalHoehe = 0;
    bool nurName = false; // hand out the name of the prepared copy without writing it
    QString rahmen = {};  // the picture's frame and effect strings, or empty
    QString effekt = {};
};

// The reference for the file the request names. Every reference handed out goes into Protokoll
// with the page and the element of the run's gathering, and the overwrite question's answers
// "Ja Alle" and "Nein Alle" are kept there for the rest of the export.
// "" for an empty quelle (nothing else happens). std::nullopt when a file cannot be copied;
// Fehler then holds the description and nothing is listed. std::nullopt with an empty Fehler:
// the file is missing, of the wrong kind or could not be copied, and was noted by the run's
// gathering.
std::optional<QString> HtmlDateiPfad(const HtmlDateiAnfrage &Anfrage, HtmlSchreibprotokoll &Protokoll,
                                     QString *Fehler = nullptr);

// What a file stands for on its page, for the checks of an HTML album run.
enum class HtmlDateiArt {
    Beliebig, // any kind
    Bild,     // an element's picture, a background, a button, a panorama picture
    Musik,    // the page's background music
    Verweis,  // the file an element's link names: a picture, music or a video
};

// The gathering of an HTML album run (beginneHtmlSammlung to beendeHtmlSammlung). While it runs:
//  - a prepared copy equal to one already written in the run (same source path, size and time of
//    change, same shown size, frame, effect and quality) is reused, not made again nor looked at:
//    the source is looked at once per request, the copy not at all. Each run starts afresh, so a
//    source changed or a copy deleted since the last run gets the copy made anew;
//  - a picture whose file is missing is noted with its page for one message at the end of the
//    run that names each file once with the number of its pages, instead of a message for each
//    page;
//  - with nurBekannteArten (the mail run), a file is copied only when it is of the kind its
//    place asks for, by its ending and its bytes alike (istDateiDerArt); anything else (a
//    private file a link names, a text that begins like a picture) is left out and noted for one
//    message before the mail is prepared.
//  - a file whose copy cannot be made (a full disk, a folder standing in the copy's place, a
//    source the user may not read) is noted once with the first reason, for the same message,
//    instead of a message for each page or element;
//  - a file of the album itself that cannot be written (notiereSchreibfehler) is noted the same
//    way.
// The page writer names the element it asks for a file (HtmlElementKontext); outside any
// element, or outside a run, nothing is gathered but failed copies. What the pages wrote goes
// into the record the run hands to each page it writes (schreibeSeitenHtml), not into the
// gathering.
void beginneHtmlSammlung(bool nurBekannteArten);
void beendeHtmlSammlung();
bool htmlSammlungAktiv();
// The page whose HTML is written now (its name in the album).
void setzeHtmlSammlungsseite(const QString &Seite);
QString htmlSammlungsseite();
// The missing files noted so far, one line each (fehlendeDateiZeile).
QStringList fehlendeHtmlBilder();
// The files of the wrong kind noted so far: "<file> (<page>: <element>, ...)".
QStringList ausgelasseneHtmlDateien();
// Notes, while a run gathers, that the copy of Datei could not be made and why (once per file).
// False outside a run: the caller reports it itself.
bool notiereGescheiterteKopie(const QString &Datei, const QString &Grund);
// The failed copies noted so far: "<file>: <reason>".
QStringList gescheiterteHtmlKopien();
// Notes, while a run gathers, that the file Datei of the album (a page, a menu file, the search
// data) could not be written and why (once per file). False outside a run: the caller reports it
// itself.
bool notiereSchreibfehler(const QString &Datei, const QString &Grund);
// The files noted by notiereSchreibfehler, in the order first met, each with its reason.
std::vector<std::pair<QString, QString>> nichtGeschriebeneHtmlDateien();
// True while a run gathers that takes only files of known kinds (the mail run).
bool htmlSammlungNurBekannteArten();

// While it lives, the files HtmlDateiPfad is asked for belong to the element named Element (for
// example "Bild 2") and must be of the kind Art.
class HtmlElementKontext {
public:
    HtmlElementKontext(const QString &Element, HtmlDateiArt Art);
    ~HtmlElementKontext();
    HtmlElementKontext(const HtmlElementKontext &) = delete;
    HtmlElementKontext &operator=(const HtmlElementKontext &) = delete;

private:
    QString m_vorherElement;
    HtmlDateiArt m_vorherArt;
};

// True when the file's ending and its bytes agree on the kind: a picture by a picture's ending
// (".jpg", ".png", ".gif", ".bmp", ".tif" ...) whose bytes the picture probe names, or music by
// its ending and its header (".wav" RIFF/WAVE, ".mid"/".midi"/".rmi" MThd or RIFF/RMID, ".mp3" an
// ID3 tag or an MPEG audio frame), or for Verweis also a video by its ending and header (".avi"
// RIFF/AVI, ".mpg"/".mpeg" an MPEG pack or sequence header, ".mp4"/".m4v"/".mov" an "ftyp" box,
// ".webm"/".mkv" the EBML header, ".ogv" OggS) or an album page (".htm"/".html" that this
// program's page writer wrote). Beliebig takes any file.
bool istDateiDerArt(const QString &Pfad, HtmlDateiArt Art);

// Forgets which prepared and plain copies were written into which folder (at the start of an
// HTML album run), so the copies of the run take their names afresh.
void vergissVorbereiteteKopien();

// Copies Quelle to Ziel through a temporary file, replacing an existing Ziel (a symbolic link
// itself, never what it points to) only once the copy is complete. False with a description in
// Fehler.
bool kopiereDateiSicher(const QString &Quelle, const QString &Ziel, QString &Fehler);

// True when Pfad names a regular file itself, not a symbolic link.
bool istEchteDatei(const QString &Pfad);

// True when both files can be read and hold the same bytes.
bool gleicherInhalt(const QString &a, const QString &b);

// While a run gathers: a file of the program folder the run has copied or found up to date at
// Ziel is not compared again by later pages (merkeProgrammdateiAktuell notes it; a new run
// compares afresh).
bool programmdateiInDiesemLaufAktuell(const QString &Ziel);
void merkeProgrammdateiAktuell(const QString &Ziel);

// The folder (ending with '/') and the file name of a page about to be written, as TeilePfad
// gives them, except that a symbolic link under the page's name (even one to a folder) counts as
// the file that the page replaces.
void teileSeitenpfad(const QString &Pfad, QString &Ordner, QString &Datei);
