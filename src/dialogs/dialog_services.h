#pragma once
// What the element dialogs get from the windows above them, and how they are shown.
//
// Every modal dialog of the page windows runs through zeigeModal, which tests replace so that
// no dialog ever waits for a hand. Every element dialog ends play mode as it loads, through
// play mode's beendeSpielmodus.

#include "playmode/play_mode.h"

#include <QtGlobal>

#include <functional>

class QDialog;
class QString;
class QWidget;

// Runs the dialog modally and returns its result (QDialog::Accepted or QDialog::Rejected).
int zeigeModal(QDialog &Dialog);
using Dialoglaeufer = std::function<int(QDialog &Dialog)>;
// Installs the way modal dialogs run; an empty function restores QDialog::exec.
void setzeDialoglaeufer(Dialoglaeufer Laeufer);

// Tiles the picture of Datei over the box Ziel, which is cleared first (a picture that cannot
// be read leaves it cleared). Until the main window installs its tiling nothing happens.
void zeigeTexturvorschau(QWidget *Ziel, const QString &Datei);
using Texturvorschau = std::function<void(QWidget *Ziel, const QString &Datei)>;
void setzeTexturvorschau(Texturvorschau Vorschau);
