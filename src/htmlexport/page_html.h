#pragma once
// The HTML of one album page: a fixed document frame (head with title, texts of the day,
// scripts, sound and timed advance; body with background, link colours and the navigation bar)
// around one block per element of the page, printed in stacking order so that later elements
// lie above earlier ones. Texts become positioned paragraphs, pictures positioned images or
// applets for their live effects, search boxes the search form, panoramas the panorama applet.
// A panorama lists only its pictures that come into the album, in their order: one left out (its
// file missing, unreadable or not copied) is skipped, and a jump to it goes where it would have
// gone on, so that the panorama starts with its first picture there and plays on past the gap.
// No browser of today runs applets and no class files ship: a page holding an applet ends its
// body with the line that loads our effect script "mmeffekte.js" (data/), which plays every
// applet of the page on a canvas from the applet's PARAMs. Pages without one do not change.
//
// The text is Windows-1252 (declared in the head), every written item followed by CR LF; the
// background music plays through an audio element, which browsers start at the first click
// when they hold back autoplay (a MIDI file rendered for it first, html_music.h); search
// boxes stand at their places like the other elements; a character the code page cannot hold is
// written as a numeric character reference, and file references are percent-encoded. Failing
// steps (a file that cannot be copied, a position outside the stacking
// list) are left out and the rest is written; their errors are reported through Meldung at fixed
// points of the writing, or, within an HTML album run, noted for the run's end message (a file
// that cannot be copied, the page's own file that cannot be written). The file appears whole or
// not at all; a run cancelled while the page's music is rendered leaves it unwritten. No file the writer makes follows a
// symbolic link: a link standing under the name of the page, a copy or a script is replaced by
// the file, and nothing is written outside the page's folder.

#include "htmlexport/html_export_record.h"
#include "htmlexport/html_picture_files.h"

#include <QString>

#include <vector>

struct SeiteTyp;

// Writes the HTML of the page in slot Seite to Dateiname, replacing an existing file. The files
// the page refers to are copied or prepared beside it (html_picture_files.h) and noted in
// Protokoll (html_export_record.h): the HTML album run hands in its own record, whose answers to
// the overwrite question hold for the rest of the run. The scripts it needs are copied from the
// program folder ("orbikbilder.js" only when the page's folder lacks it, "mmeffekte.js" whenever
// the folder's copy differs from the program's). Sets the album's HtmlZiel to the page's folder.
// True when the file was written.
bool schreibeSeitenHtml(const QString &Dateiname, int Seite, HtmlSchreibprotokoll &Protokoll);
// The same for a page written on its own: a record of the page's own takes its files, and the
// overwrite question's answers hold for this page alone.
bool schreibeSeitenHtml(const QString &Dateiname, int Seite);

// The requests for picture files the writer makes for the page Seite written to Dateiname, in
// its order: the background picture, the pictures of its picture elements and of its panoramas
// (not the files of links and buttons). The HTML album run orders their decoding ahead from them.
std::vector<HtmlDateiAnfrage> bildanfragenDerSeite(const SeiteTyp &Seite, const QString &Dateiname);

// Makes the page written on its own the writer behind SpeicherDatei's ".htm" and ".html" branch.
// (The search data and the mail step have installers of their own: installiereSuchdateiErzeuger,
// installiereHtmlMailSchritt.)
void installiereSeitenHtmlSchreiber();

// The search form of a search box whose first row is Oben pixels high (less 30, at least 0) and
// whose first cell is Links pixels wide: its lines joined by CR LF, without one after the last.
// With a Breite above 0 the text field, which starts after the first cell, ends within that
// many pixels from the form's left edge (the box's width).
QString Suchformular(qint32 Oben, qint32 Links, qint32 Breite = 0);
