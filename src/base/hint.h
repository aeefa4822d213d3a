#pragma once
// Numbered hints that the user can switch off for good ("diesen Hinweis nicht mehr melden").
// Code without windows calls zeigeHinweis; the window layer installs the hint dialog.

#include <QString>

#include <functional>

// The hint that loading a Windows metafile shows.
inline constexpr int HinweisMetafile = 2;

// The program's own text of hint `nummer` ("" for a number without a text).
QString hinweisText(int nummer);

// True when hint `nummer` is switched off in Optionen.HinweisAus.
bool hinweisAbgeschaltet(int nummer);

// Shows hint `nummer` unless it is switched off; an empty `text` means the program's own
// text of that hint. Returns when the hint has been closed. The caller gets no result.
void zeigeHinweis(int nummer, const QString &text = QString());

using HinweisHandler = std::function<void(int nummer, const QString &text)>;
// Installs what shows a hint; an empty handler restores the default, which only logs it.
void setzeHinweisHandler(HinweisHandler handler);
