#pragma once
// The search request of a search box on a page window, inside the editor: it checks that the
// album can be searched and reads the first entry of the album's search database "daten.js",
// but searches nothing yet.

#include <QString>

// The request of search box Index on the page in slot Seite, whose box holds Suchtext. Without
// an album folder (never saved), without a search text, or without "daten.js" in the album
// folder the user is told so (in this order, one message); otherwise the database is read up to
// the keyword line of its first entry and nothing is shown.
void SucheTesten(qint32 Seite, qint32 Index, const QString &Suchtext);
