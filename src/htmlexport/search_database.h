#pragma once
// The album's search database "daten.js": every saved page of the album, read from its page
// file, with its keywords, HTML file, picture files, title and description, as a script that the
// search form's script works on in the reader's browser. ErzeugeSuchdatei (album_files.h) writes
// it after every save and for the search boxes of the pages written as HTML.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The bytes of "daten.js" for the open album (Windows-1252, CR LF). *Fehler receives the
// description of the first page file that could not be read (such a page has no entry).
QByteArray suchdatenbank(QString *Fehler = nullptr, const std::function<void()> &Zwischendurch = {});

// Writes Ordner & "daten.js" whole (or keeps the old file) and reports a failure once.
void schreibeSuchdatei(const QString &Ordner);

// Installs schreibeSuchdatei as ErzeugeSuchdatei.
void installiereSuchdateiErzeuger();

// While an HTML export runs the page files do not change: the database is built once and each
// folder written once, however many search boxes the pages hold. Zwischendurch, when given, is
// called after each page file read for it (the run's window answers meanwhile). Schreibfehler,
// when given, takes a "daten.js" that cannot be written and the reason (the run names it at its
// end) instead of a message.
void beginneSuchdateiLauf(std::function<void()> Zwischendurch = {},
                          std::function<void(const QString &Datei, const QString &Grund)> Schreibfehler = {});
void beendeSuchdateiLauf();

// ---- searching ------------------------------------------------------------------------------

// One entry of a database as the search reads it.
struct SuchEintrag {
    QString kw;     // the keywords
    QString url;    // the page's HTML file
    QString bilder; // the picture files
    QString title;
    QString desc;
};

// The entries of a database written by suchdatenbank (an unknown line is passed over). Only
// the lines of entries are decoded, and no more than kGroessteSuchEintraege entries are kept.
QList<SuchEintrag> leseSuchdatenbank(const QByteArray &Daten);

// The largest database an album writes, with room to spare (a page's entry holds its texts,
// title, description and picture names), and the most entries one holds.
inline constexpr qint64 kGroessteSuchdatenbank = 16 * 1024 * 1024;
inline constexpr qsizetype kGroessteSuchEintraege = 100000;

// Reads the database file: only a regular file of at most kGroessteSuchdatenbank bytes, else
// false with the reason in *Fehler ("path<CR>reason").
bool leseSuchdatenbankDatei(const QString &Datei, QList<SuchEintrag> &Eintraege, QString *Fehler = nullptr);

// How the search script searches.
struct SuchOptionen {
    bool grossKlein = false;  // letter case counts
    bool wortanfang = true;   // a term matches only at the beginning of a word
    bool wortende = false;    // ... only at the end of a word
    bool inText = true;       // look in the keywords
    bool inBildern = true;    // ... in the picture files
    bool inName = true;       // ... in the page's file name
    enum class Art { Und, Oder, Nicht } art = Art::Und;
};

// The terms of a search text: split at blanks, commas, semicolons and apostrophes.
QStringList suchbegriffe(const QString &Text);

// The indices of the entries found for Text, in database order.
QList<qsizetype> suche(const QList<SuchEintrag> &Eintraege, const QString &Text, const SuchOptionen &Optionen);

// The entries of a database's bytes (read as leseSuchdatenbank reads them) found for Text (as
// suche finds them), in database order, with their url, title and desc (their keywords and
// pictures are not kept). The entries are read and searched one at a time, each word looked at
// where it stands: besides the bytes, the search holds one entry and the entries found. It stops
// soon after *Abbruch is set; what it gives then is incomplete.
QList<SuchEintrag> sucheInSuchdatenbank(const QByteArray &Daten, const QString &Text, const SuchOptionen &Optionen,
                                        const std::atomic<bool> *Abbruch = nullptr);
