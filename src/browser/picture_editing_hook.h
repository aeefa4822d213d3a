#pragma once
// The browser's picture editing commands ("Größe", "zeichnen", "bearbeiten"): they show the
// editing dialog and run its effect list over the selected pictures. The batch tools lie above
// the browser, so they install the command at start-up; until then the commands do nothing.

#include <QString>

#include <functional>

class Browserwerkzeugdienst;

using Bildbearbeitung = std::function<void(Browserwerkzeugdienst &browser, const QString &Befehl)>;

// Installs the command (an empty function removes it).
void setzeBildbearbeitung(Bildbearbeitung bearbeitung);
// Whether one is installed (the menu items that call it are enabled only then).
bool bildbearbeitungVorhanden();
// Runs the command for the browser; false when none is installed.
bool rufeBildbearbeitung(Browserwerkzeugdienst &browser, const QString &Befehl);
