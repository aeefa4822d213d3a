#pragma once
// Values of the album model as text for generated HTML pages: colours, display texts, the file
// name of a page, the references to files, and the escaping of texts that go into attribute
// values and JavaScript strings. Nothing here touches a file; the targets of links, which copy
// linked files, are in html_links.h.

#include "base/general_helpers.h"

#include <QString>

// A colour &HBBGGRR as six upper-case hex digits in the order red, green, blue ("FF0000" for
// &HFF); the highest byte is ignored. The caller writes the "#".
QString HtmlFarbe(qint32 Farbe);

// A display text for a page: every CR LF becomes "<br>", every blank "&nbsp;"; nothing else is
// changed, so markup that the user wrote into a text passes through.
QString TextZuHtml(const QString &Text);

// The file name of a page's HTML: the page's name followed by ".htm". A name that the album
// model refuses as a page name (istGueltigerSeitenname) gives "", so it never reaches the disk.
// The page links and the writer of the HTML album both go through it.
QString HtmlSeitendatei(const QString &Name);

// How an href or a frame's src names the HTML file of the page Name: HtmlSeitendatei given as
// urlReferenz, so "Bilder #1" gives "Bilder %231.htm". Page links, the frameset and the menus
// all name a page through it.
QString HtmlSeitenReferenz(const QString &Name);

// A file path relative to a page as the page refers to it: the path in UTF-8, every byte that is
// not ASCII, every control character and the characters % # ? & \ percent-encoded ("%E7%85%A7"),
// as browsers read file and http URLs; '/' and the rest stay. "照片.png" gives
// "%E7%85%A7%E7%89%87.png", so the page finds the file whatever code page it is read in.
QString urlReferenz(const QString &Pfad);

// The line every generated HTML file carries in its head, naming the code page its bytes are
// written in, so that a browser reads "Déjà vu" as written instead of guessing.
QString htmlZeichensatzZeile();

// A text shown in an HTML page as it stands: "&", "<", ">" and the double quote become entities.
QString htmlText(const QString &Text);

// A value for a double-quoted attribute: every double quote becomes "&quot;".
QString htmlAttributwert(const QString &Text);

// A text for a JavaScript string in single or double quotes: backslash, both quotes, CR, LF and
// "</" are written as escapes; any other text is unchanged.
QString jsZeichenkette(const QString &Text);


// A number written back as text: decimal with a point, a leading blank when it is not negative
// (" 100", "-20", " 0.5").
QString zahlMitVorzeichenstelle(double Zahl);
