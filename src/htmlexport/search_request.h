#pragma once
// The search request of a search box on a page window, inside the editor: it checks that the
// album can be searched, then searches the album's search database "daten.js" by the rules of
// the album's search script and shows the pages found.

#include <QString>
#include <QStringList>

#include <functional>

// The request of search box Index on the page in slot Seite, whose box holds Suchtext; with
// GrossKlein the letter case counts. Without an album folder (never saved), without a search
// text, or without "daten.js" in the album folder the user is told so (in this order, one
// message, before it returns). Otherwise the database is searched (word beginnings, in texts,
// titles, pictures and page names, every term) on a worker thread while the window goes on
// answering; when it is done, a database that cannot be read says so, no page found (or a
// database without entries) says "Keine Seite gefunden.", and the pages found go to the
// installed list of results. A new request cancels the search still running.
void SucheTesten(qint32 Seite, qint32 Index, const QString &Suchtext, bool GrossKlein = false);

// Cancels the running search when the page in slot Seite asked for it (any search for -1): the
// page window calls it as it closes. A cancelled search shows nothing.
void brichSucheAb(qint32 Seite);

// Whether a search's worker is still at work, a cancelled one included.
bool sucheArbeitet();

// A page found, as the list of results shows it.
struct Suchtreffer {
    QString name;         // the page's name in the album
    QString titel;        // its title (may be empty)
    QString beschreibung; // its description (may be empty)
};

// Shows the pages found for the search text, in album order; choosing one opens it. The window
// layer installs it; without one the results are dropped.
using SuchtrefferAnzeige = std::function<void(const QString &Suchtext, const QList<Suchtreffer> &Treffer)>;
void setzeSuchtrefferAnzeige(SuchtrefferAnzeige Anzeige);
