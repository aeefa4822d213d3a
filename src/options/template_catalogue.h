#pragma once
// The template catalogue: the folder "Vorlagen" of the program folder, whose entries are pairs
// <name>.vor (an album without pages) and <name>.jpg (its drawn preview), and the standard
// template "Album.vor" that new albums read. Loading a template into the album, making the album
// the new standard, saving it into the catalogue and exporting a template's pictures as an
// archive. What needs a window (the chooser, the name box, the status line, the save dialog)
// comes through Vorlagendialoge, installed by the program at start-up and by tests.


#include <QString>

#include <functional>

struct Vorlagendialoge {
    // The template chooser: the full path of the chosen preview picture, or "" when cancelled.
    std::function<QString()> waehleVorlage;
    // The text input box: the typed text, or "" when cancelled.
    std::function<QString(const QString &Prompt, const QString &Titel, const QString &Vorgabe)> eingabe;
    // The main window's status line and progress bar (Max -1 keeps the maximum).
    std::function<void(const QString &Text, qint32 Wert, qint32 Max)> zeigeStatus;
    // The save dialog for an export archive proposed as Vorschlag: the chosen path or "".
    std::function<QString(const QString &Vorschlag)> speichernDialog;
};
// What is installed now; each may be empty (the chooser, box and dialog then count as cancelled).
Vorlagendialoge vorlagendialoge();
// Installs them all; an empty function takes its dialog away.
void setzeVorlagendialoge(Vorlagendialoge Dialoge);

// The catalogue folder, ending with '/'.
QString vorlagenOrdner();

// Loads a template into the album: its page template, cover template and text formats, the
// album marked changed. Datei is a catalogue preview or a template file (its last three
// characters become "vor"); "" runs the chooser. Template windows and the windows of unchanged
// pages close first. A missing file loads nothing silently; an unreadable one is reported.
void LadeAlbumvorlage(const QString &Datei);

// Makes the album the standard template "Album.vor": the new file is written first, then an
// old "Album.vor" moves to "Album.vor<n>" for the first free n and the new one takes its place.
// True when the new standard is in place; on failure (reported) the old one stays.
bool SpeichereAlsStandard();

// Whether Name can be the base name of a catalogue entry: not empty or blanks only, not "." or
// "..", without '/', '\' or control characters.
bool istGueltigerVorlagenname(const QString &Name);

// Asks for a name and saves the album with its drawn preview into the catalogue. Nothing of the
// album changes.
void SpeichereVorlage();

// Packs the pictures a template names (element pictures, panorama pictures, buttons and
// backgrounds, each under its bare file name) into the archive Archiv. Vorlage is the preview
// or the template file. False (reported) when the template cannot be read or the archive
// cannot be written.
bool exportiereVorlage(const QString &Vorlage, const QString &Archiv);
// The export as the dialog's button would run it: chooser, save dialog, export.
void VorlageExportieren();

// Installs the catalogue behind the options dialog's template buttons.
void installiereVorlagenoperationen();
