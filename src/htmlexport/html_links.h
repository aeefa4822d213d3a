#pragma once
// The targets of the links that the user enters for texts, pictures and the navigation bar, as
// a generated HTML page writes them: placeholders, page names and linked files, which are
// copied beside the page (html_picture_files.h).

#include "htmlexport/html_export_record.h"

#include <QString>

#include <optional>

// The reference written into an href for the link Text as the user entered it for a text, a
// picture or the navigation bar of the page in slot Seite, written to the file Dateiname:
//   ""            ""
//   "<inhalt>"    "Inhalt.htm"
//   "<vor>"       the next page's file (after the last page the first one; for a page that is
//                 not in the page list the second page's, "" when there is none)
//   "<zurück>"    the previous page's file (before the first page the last one; "" for a page
//                 that is not in the page list)
//   "<vollbild>"  the prepared copy of picture Index of the page (HtmlDateiPfad, name only)
//   a page name   that page's file
//   a file path   (an absolute path, or one holding '\'), or a file URL ("file:///..."): the
//                 file itself copied next to the page (or referred to relatively); with
//                 LinkAufVerkleinertes a JPEG at its own size at the album's quality; never with
//                 a frame or an effect. In the mail run also a relative path that names an
//                 existing file from the page's folder or the album's; there, as for every file
//                 of a mail album, only a picture, music, a video or an album page goes in, and
//                 any other file is left out with its link and named at the run's end
//   anything else the text itself (web addresses, mail links, ...)
// Page files and copied files are given as urlReferenz; the text itself is left as entered. The
// files go into Protokoll as HtmlDateiPfad puts them there.
// Placeholders and page names are compared exactly, with case. Breite, Hoehe, OriginalBreite and
// OriginalHoehe are the picture's sizes for "<vollbild>". std::nullopt when a linked file cannot
// be copied; Fehler then holds the description.
std::optional<QString> LinkZiel(const QString &Text, const QString &Dateiname, int Seite, int Index,
                                qint32 Breite, qint32 Hoehe, qint32 OriginalBreite, qint32 OriginalHoehe,
                                HtmlSchreibprotokoll &Protokoll, QString *Fehler = nullptr);
