#pragma once
// Texts of the day: a text element whose mode (Tagestipp) is not 0 shows, in play mode, the
// entry of its list (Tippliste) for the day of the month, and its own text again when play
// mode ends.

#include <QDate>
#include <QStringList>

struct TextTyp;
class Textelement;

// The entries of a list of day texts: line breaks removed (they join the texts around them),
// then split at ";" into trimmed entries by SplitByChars; entry 0 belongs to day 1.
QStringList Tagestexte(const QString &Tippliste);

// Applies the text of the day of record Satz to its label for the play state Spielmodus on the
// date Heute. Mode 0 leaves the label alone. Off: the caption becomes the record's Text (word
// wrap and width stay). On, mode above 1: caption the day's entry, word wrap on, width the
// record's Width; any other mode: word wrap off, caption the day's entry. A list without the
// day's entry keeps the caption and applies the rest. Nothing for a label that is not loaded.
void ZeigeTagestext(Textelement *Label, const TextTyp &Satz, bool Spielmodus, const QDate &Heute);
