#pragma once
// The files a generated HTML page refers to (element pictures, background, button pictures,
// sound, linked files): what the page writes as the reference, and the file work it takes.
//
// A file is either
//  - prepared: redrawn at its shown size with its frame and effect (ErzeugeBilddatei) into the
//    page's folder as "MMThumb" followed by its name in lower case. Every different rendering of
//    a picture (another size, frame or effect, or another source of the same name) written into
//    one folder for one record gets a copy of its own: the first keeps that name, the others get
//    "_2", "_3" ... before the extension. An HTML album run writes its copies again whatever
//    stands under their names. A page written on its own replaces no file it did not make in that
//    save (another page's copy, the user's own file): its copy is the first of those names that
//    holds the same bytes, or else the first under which no file stands;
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
#include "htmlexport/html_gathering.h"
#include "htmlexport/html_picture_prefetch.h"

#include <QString>

#include <optional>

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
// with the page and the element of its gathering (Protokoll.sammlung, html_gathering.h), and the
// overwrite question's answers "Ja Alle" and "Nein Alle" are kept there for the rest of the
// export. "" for an empty quelle (nothing else happens). A picture file (by a header that parses
// as a picture's, under any name and in any place) that the loaders refuse (damaged, cut short)
// is neither copied nor prepared nor referred to: the loaders read it first, once per record
// while it stays as it was (a prepared copy reads it as it is made). A file whose header does not
// parse is no picture wherever it stands (a text placed as an element's picture or a background):
// it is copied or referred to as any other file, nothing is prepared of it, and it is not named
// as missing or unreadable. std::nullopt when a file cannot be copied or such a picture cannot be
// read; Fehler then holds the description and nothing is listed. std::nullopt with an empty Fehler:
// the file is missing, of the wrong kind, cannot be read or could not be copied, and was noted by
// the gathering.
std::optional<QString> HtmlDateiPfad(const HtmlDateiAnfrage &Anfrage, HtmlSchreibprotokoll &Protokoll,
                                     QString *Fehler = nullptr);

// The picture work HtmlDateiPfad does for the request where it asks for a picture (an element's
// picture, a background: its place in a run): the prepared copy it makes, or the judgement of the
// picture it copies or refers to. std::nullopt when no file stands under the name. A file that
// turns out no picture by its header gets a job all the same (its header is read where the job is
// done, not here): HtmlDateiPfad does no picture work for it and never takes the result.
std::optional<HtmlBildauftrag> bildauftragDerAnfrage(const HtmlDateiAnfrage &Anfrage);

// True when the file is of the kind: a picture by a header that parses as a picture's under any
// name (the picture probe names its kind; the same rule decides what HtmlDateiPfad reads as a
// picture), music by its ending and its header (".wav" RIFF/WAVE, ".mid"/".midi"/".rmi" MThd or
// RIFF/RMID, ".mp3" an ID3 tag or an MPEG audio frame); for Verweis a picture, music, a video by
// its ending and header (".avi" RIFF/AVI, ".mpg"/".mpeg" an MPEG pack or sequence header,
// ".mp4"/".m4v"/".mov" an "ftyp" box, ".webm"/".mkv" the EBML header, ".ogv" OggS) or an album
// page (".htm"/".html" that this program's page writer wrote). Beliebig takes any file.
bool istDateiDerArt(const QString &Pfad, HtmlDateiArt Art);

// Copies Quelle to Ziel through a temporary file, replacing an existing Ziel (a symbolic link
// itself, never what it points to) only once the copy is complete. False with a description in
// Fehler.
bool kopiereDateiSicher(const QString &Quelle, const QString &Ziel, QString &Fehler);

// True when Pfad names a regular file itself, not a symbolic link.
bool istEchteDatei(const QString &Pfad);

// True when both files can be read and hold the same bytes.
bool gleicherInhalt(const QString &a, const QString &b);

