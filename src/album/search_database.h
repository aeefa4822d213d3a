#pragma once
// The search database "daten.js" of the HTML album, rewritten after the album is saved. The
// HTML export installs the writer; until then rewriting does nothing.

#include <QString>

#include <functional>

// Rewrites Ordner & "daten.js" from the album's page files (Ordner ends with '/').
void ErzeugeSuchdatei(const QString &Ordner);

using SuchdateiErzeuger = std::function<void(const QString &Ordner)>;
// Installs the writer; an empty one restores the default, which writes nothing.
void setzeSuchdateiErzeuger(SuchdateiErzeuger erzeuger);
