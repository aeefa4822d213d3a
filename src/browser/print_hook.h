#pragma once
// The print sheet behind the browser's "Drucken" and its tool-bar button: the browser fills
// DruckDateiListe and calls the opener that the program installs at start-up (the sheet's
// window lies above the browser).

#include <QString>
#include <QStringList>

#include <functional>

class Browserwerkzeugdienst;
class FrmBildviewer;
class QWidget;

// The print sheet's input: the full path of every picture, in the browser's order; the folder
// alone when nothing is selected. The sheet consumes it when it opens.
extern QStringList DruckDateiListe;

// DruckDateiListe for a folder and the selected names.
QStringList druckDateiListeVon(const QString &ordner, const QStringList &namen);

// Who opens the sheet: the browser window, its owner, and the browser's services, through which
// the sheet reports its loading in the status line and on the progress bar.
struct Druckaufruf {
    QWidget *besitzer = nullptr;
    Browserwerkzeugdienst *browser = nullptr;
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
