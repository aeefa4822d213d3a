#pragma once
// The program's message box as seen by code without windows. The window layer installs
// the real box at start-up; tests install a recorder.

#include "platform/safety_copy.h"

#include <QString>
#include <QStringList>

#include <functional>

// The styles and answers of the message box, as the classic message-box codes.
namespace meldung {
// Button sets (the low four bits of a style).
inline constexpr int NurOk = 0;
inline constexpr int OkAbbrechen = 1;
inline constexpr int AbbruchWiederholenIgnorieren = 2;
inline constexpr int JaNeinAbbrechen = 3;
inline constexpr int JaNein = 4;
inline constexpr int WiederholenAbbrechen = 5;
inline constexpr int JaNeinAlle = 6; // "Ja", "Ja Alle", "Nein", "Nein Alle"
// Icons, added to a button set.
inline constexpr int Kritisch = 16;
inline constexpr int Frage = 32;
inline constexpr int Ausruf = 48;
inline constexpr int Information = 64;
// Answers: the button pressed, Geschlossen when the box was closed without one.
inline constexpr int Geschlossen = 0;
inline constexpr int Ok = 1;
inline constexpr int Abbrechen = 2;
inline constexpr int Abbruch = 3;
inline constexpr int Wiederholen = 4;
inline constexpr int Ignorieren = 5;
inline constexpr int Ja = 6;
inline constexpr int Nein = 7;
inline constexpr int JaAlle = 8;
inline constexpr int NeinAlle = 9;
} // namespace meldung

// Shows Text with a style of the namespace above (a button set plus an icon) and returns the
// answer.
int Meldung(const QString &text, int style = 0, const QString &title = QString());

// The answer word of the last button pressed in the message box.
extern QString MeldungsAntwort;

using MeldungsHandler = std::function<int(const QString &text, int style, const QString &title)>;
// Installs the box that shows messages; an empty handler restores the default, which
// only logs the message and answers 0.
void setzeMeldungsHandler(MeldungsHandler handler);

// Tells the user in one message which files were put back to their content from before a save
// that was cut short (removeStaleTemporaries, safe_file.h), and in one more which were not, why,
// and where their old content stays; nothing where the clean-up met none. `zeige` shows them
// where the caller's messages go through something of its own; Meldung by default.
void meldeWiederhergestellt(const SafetyCopyReport &Bericht, const MeldungsHandler &zeige = {});
