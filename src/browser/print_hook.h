#pragma once
// The print sheet behind the browser's "Drucken" and its tool-bar button: the browser fills
// DruckDateiListe and calls the opener that the program installs at start-up (the sheet's
// window lies above the browser).

#include <QString>
#include <QStringList>

#include <functional>

class FrmBildviewer;
class QLabel;
class QProgressBar;
class QWidget;

// The print sheet's input: the folder, a '/' unless it ends with one, and the selected names
// joined by ";" (the folder only before the first); the folder alone when nothing is selected.
// The sheet consumes it when it opens.
extern QString DruckDateiListe;

// The text of DruckDateiListe for a folder and the selected names.
QString druckDateiListeVon(const QString &ordner, const QStringList &namen);

// What the sheet reports its loading through: the browser window and its status line and bar.
struct Druckaufruf {
    QWidget *besitzer = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
};
using DruckbogenOeffner = std::function<void(const Druckaufruf &aufruf)>;
// Installs the opener (an empty one removes it).
void setzeDruckbogenOeffner(DruckbogenOeffner oeffner);
// Whether an opener is installed (the browser's print commands are enabled only then).
bool druckbogenVorhanden();
// Fills DruckDateiListe from the browser's folder and selection and shows the print sheet
// modally; returns when it has closed. Nothing without an opener.
void zeigeDruckbogen(FrmBildviewer &browser);
// Shows the print sheet for DruckDateiListe as the caller filled it.
void oeffneDruckbogen(FrmBildviewer &browser);
