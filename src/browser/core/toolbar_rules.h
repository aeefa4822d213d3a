#pragma once
// What the picture browser's tool bar and popup menu decide without a window: the action of a
// button by its description, the parent folder, the name of a new folder, and the entries of
// the send-to folder.

#include <QString>
#include <QStringList>

namespace werkzeugleiste {

// What a click on a tool-bar button does.
enum class Aktion {
    Keine,      // a description no rule knows: only the enabling rule runs
    Zurueck,
    Weiter,
    Befehl,     // a command word for the command interpreter
    Hilfe,
    NeuVerz,
    PfadRunter,
    Vollbild,
    Twain,
    Zoom,
    Print,
};

struct Klick {
    Aktion aktion = Aktion::Keine;
    QString befehl; // the command word of Aktion::Befehl
};

// The button's description, compared without regard to case with the known words in their
// order ("drehr" turns to the left: it sends "drehen90links").
Klick klickFuer(const QString &Beschreibung);

// The folder above a folder ('/'-separated, no final '/'); the root stays the root.
QString elternOrdner(const QString &Pfad);

// The first "Neuer Ordner1", "Neuer Ordner2", ... that names nothing in the folder.
QString neuerOrdnerVorschlag(const QString &Ordner);

// Why a typed name cannot name a folder here ("" when it can): blank, "." or "..", a '/' or a
// control character in it.
QString ordnerNameFehler(const QString &Name);

// The name to create in the folder: while something of that name exists, 1, 2, 3 ... are
// appended in turn, each to the name already extended (Urlaub, Urlaub1, Urlaub12, ...).
// `angehaengt` tells whether a number was added.
QString freierOrdnerName(const QString &Ordner, const QString &Name, bool *angehaengt = nullptr);

// The send-to folder offers at most this many entries.
inline constexpr int MaxSendenAn = 14;

// The first MaxSendenAn files of the send-to folder in the file list's order (empty when the
// folder is missing or holds no files).
QStringList sendenAnEintraege(const QString &Ordner);

// The caption of a send-to entry: its name cut before the first "." (the whole name without one).
QString sendenAnBeschriftung(const QString &Eintrag);

} // namespace werkzeugleiste
