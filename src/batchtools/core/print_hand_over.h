#pragma once
// The print sheet's input and the way to it. The print sheet window lies above the windows
// that hand it pictures, so it installs the function that shows it at start-up; until it does,
// there is no print sheet and the callers keep their print buttons off.

#include <QString>

#include <functional>

class QWidget;

// The print sheet's pictures: a folder with a final '/' (unless it ends with one) followed by
// the names of that folder joined by ";".
extern QString DruckDateiListe;

// Shows the print sheet `frmDruckenMulti` modally over Besitzer; it reads DruckDateiListe as it
// opens. Nothing happens while no print sheet is installed.
void zeigeDruckblatt(QWidget *Besitzer);
using Druckblatt = std::function<void(QWidget *Besitzer)>;
// Installs the print sheet; an empty function removes it.
void setzeDruckblatt(Druckblatt Blatt);
bool druckblattVorhanden();
