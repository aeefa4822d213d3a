#pragma once
// The common colour dialog as the windows below the main window reach it: the element dialogs,
// the options window and the wizard, the picture editing window. The main window installs its
// dialog at start-up; tests install a stand-in.

#include <QtGlobal>

#include <functional>
#include <optional>

// The colour dialog starting at Farbe (&HBBGGRR): the colour chosen, or none when it was
// cancelled. Until the main window installs its dialog every choice is cancelled.
std::optional<qint32> waehleFarbe(qint32 Farbe);
using Farbwahl = std::function<std::optional<qint32>(qint32 Farbe)>;
void setzeFarbwahl(Farbwahl Wahl);
