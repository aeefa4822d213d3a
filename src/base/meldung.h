#pragma once
// The program's message box as seen by code without windows. The window layer installs
// the real box at start-up; tests install a recorder.

#include <QString>

#include <functional>

// Buttons plus icon as in the classic message-box styles (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel,
// 4 Yes/No, +16 error, +32 question, +48 warning, +64 information).
// Returns 1..9 for the button pressed, 0 when closed without one.
int Meldung(const QString &text, int style = 0, const QString &title = QString());

// The answer word of the last button pressed in the message box.
extern QString MeldungsAntwort;

using MeldungsHandler = std::function<int(const QString &text, int style, const QString &title)>;
// Installs the box that shows messages; an empty handler restores the default, which
// only logs the message and answers 0.
void setzeMeldungsHandler(MeldungsHandler handler);
