#pragma once
// The files around the pages of an HTML album: the frameset named after the album, which opens
// the first page beside a menu column; the plain list of page links "menu.html" for that column;
// "code.html", which configures the tree-menu script for the album's pages and lets it draw its
// tree into the column; and the script "mtmcode.js" with its pictures, copied from the program
// folder's "Menü".
//
// The written files are Windows-1252 with CR LF after every line. Names of the album and its
// pages go into titles and link texts as HTML text, into attributes with their quotes escaped and
// into the script as JavaScript strings; hrefs and frame sources name a page through
// HtmlSeitenReferenz. Every file is written whole through a temporary file, or not at all.

#include <QString>
#include <QStringList>

#include <functional>

class HtmlSammlung;

// The file list of an HTML album run: entry 0 stays empty, then the full path of every file the
// run wrote or copied in the order of its steps. Setting entry Index first cuts or lengthens the
// list to end there.
void setzeDateilisteneintrag(QStringList &Dateiliste, int Index, const QString &Pfad);

// The eleven pictures of the tree menu, in the order they are copied.
const QStringList &menuBildnamen();

// The menu step of the run: writes the frameset, copies the script and its pictures, writes
// "menu.html" and "code.html" into Ordner (ending with '/') and enters them in Dateiliste from
// index Schritt on, the list cut there first: the frameset, "mtmcode.js", the pictures in the
// order of menuBildnamen, "menu.html", "menu_empty.html" (which is not written) and
// "code.html". A file that cannot be written or copied is noted in the gathering Sammlung of an
// HTML album run for its end (notiereSchreibfehler), or without one reported once through
// Meldung (the pictures aside, which are then left out silently), and the step goes on; an album
// without pages gets its frameset without the first page and the same report. Zwischendurch,
// when given, is called after every file, so that the caller's windows stay responsive during
// the step.
void schreibeMenueSchritt(const QString &Ordner, int Schritt, QStringList &Dateiliste,
                          const std::function<void()> &Zwischendurch = {}, HtmlSammlung *Sammlung = nullptr);
