#pragma once
// The common dialogs of the main window: open, save, music, font, colour, and the picture
// chooser. They all run on one dialog object that keeps its settings (start folder, filter
// list and entry, flags, file name) from one use to the next; each dialog stands over the
// window that asked for it.

#include "base/font_format.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The shared dialog object.
struct CommonDialog {
    QString InitDir;
    QString FileName;  // the proposed name; after a choice the chosen path
    QString Filter;    // description and pattern alternately, separated by "|"
    qint32 FilterIndex = 0; // from 1
    qint32 Flags = 0;  // ofn bits (file_dialog.h)
    QString DialogTitle;

    // Show the open or save dialog; true when the user chose a file (then FileName holds it).
    bool ShowOpen();
    bool ShowSave();
};

// The main window's dialog object.
extern CommonDialog CMDialog1;

// The window that a dialog or question opened now stands over: the modal window on top, else the
// active window, else the main window (null without one); restored when it was minimised.
QWidget *dialogBesitzer();
// The main window that dialogBesitzer falls back on: the main window names itself when it is
// made and takes itself back when it goes (null: none).
void setzeDialogHauptfenster(QWidget *Hauptfenster);

// Asks for a picture or media file: the picture browser as chooser, or with the option
// StandardDialog the open dialog with the media list. Returns the full path of every chosen
// file (any legal name, ";" included), or none when nothing was chosen; then stores the first
// one's folder in Optionen.BildOrdner.
QStringList WaehleMediendatei();

// Save dialog starting at `Pfad` (folder and proposed name), with the filter list chosen by
// `FilterIndex` (see saveDialogFilter); asks before overwriting. The chosen path or "".
QString ZeigeSpeichernDialog(const QString &Pfad, qint16 FilterIndex);

// Open dialog with the album list, entry `FilterIndex`, in `Startordner` with the proposed
// name `Datei`. The chosen path or "".
QString ZeigeOeffnenDialog(const QString &Startordner, qint16 FilterIndex, const QString &Datei);

// Open dialog for background music. The chosen path or "".
QString ZeigeMusikDialog(const QString &Startordner, qint16 FilterIndex);

// Font dialog for name, size, bold and italic; a choice writes them back (the size to the
// nearest whole point), colour and underline stay. A cancel leaves the record as it was.
void ZeigeSchriftDialog(SchriftFormat &Schriftwerte);

// Colour dialog starting at `Farbe` (&HBBGGRR). A choice is written to Farbe and returned;
// a cancel returns Farbe unchanged.
qint32 ZeigeFarbDialog(qint32 &Farbe);
// The same telling a cancel apart: the colour chosen, or none.
std::optional<qint32> waehleFarbeImDialog(qint32 Farbe);
