#pragma once
// Bringing an album's pages into slots and windows, and what they miss after path repair.

#include <QString>
#include <QStringList>

#include <vector>

struct SeiteTyp;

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

// The record of page Seite (1..Seitenanzahl): an open page's own, or its file read into Gelesen
// without a slot, a window or a question (its pictures' paths repaired as opening it repairs them
// without asking); nullptr for a page without a file or whose file cannot be read.
const SeiteTyp *seitenrecordOhneFrage(int Seite, SeiteTyp &Gelesen);

// A picture file that pages of the album name, with the names of the pages that use it, in album
// order: one that is missing even after path repair, or one that is there and gives no picture
// (with the reason why).
struct FehlendesBild {
    QString datei; // as the page names it
    QStringList seiten;
    QString grund; // why a file that is there gives no picture; empty for a missing one
};

// The check of every picture of the album's pages (background, buttons, and the pictures and
// panorama pictures of elements not deleted), each file once, in the order first met: those
// missing after path repair, and those that are there but give no picture as the loader judges a
// file from its open and header (ladegrundNachKopf; no picture is decoded for it). An open page
// is looked at in its record, a closed one is read from its file without a slot, a window or a
// question (a page without a file or whose file cannot be read is skipped).
struct BilderDesAlbums {
    std::vector<FehlendesBild> fehlend;
    std::vector<FehlendesBild> unlesbar;
};
BilderDesAlbums pruefeBilderDesAlbums();

// The line that names a missing file once, with the number of pages that use it:
// "<file> (1 Seite: <page>)" or "<file> (<n> Seiten)".
QString fehlendeDateiZeile(const QString &Datei, const QStringList &Seiten);
