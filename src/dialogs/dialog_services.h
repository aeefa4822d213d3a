#pragma once
// What the element dialogs get from the windows above them, and how they are shown.
//
// Every modal dialog of the page windows runs through zeigeModal, which tests replace so that
// no dialog ever waits for a hand. Ending play mode belongs to play mode: it installs its way at
// start-up; until then a dialog that loads leaves play mode alone.

#include <QtGlobal>

#include <functional>
#include <optional>

class QDialog;
class QString;
class QWidget;

// Runs the dialog modally and returns its result (QDialog::Accepted or QDialog::Rejected).
int zeigeModal(QDialog &Dialog);
using Dialoglaeufer = std::function<int(QDialog &Dialog)>;
// Installs the way modal dialogs run; an empty function restores QDialog::exec.
void setzeDialoglaeufer(Dialoglaeufer Laeufer);

// Called by every element dialog as it loads: when play mode runs, it ends (the main tool bar's
// play button enabled, its stop button disabled, every page window editing again).
void beendeSpielmodus();
using Spielmodusende = std::function<void()>;
// Installs play mode's way to end; an empty function makes beendeSpielmodus do nothing.
void setzeSpielmodusende(Spielmodusende Ende);

// The colour dialog starting at Farbe (&HBBGGRR): the colour chosen, or none when it was
// cancelled. Until the main window installs its dialog every choice is cancelled.
std::optional<qint32> waehleFarbe(qint32 Farbe);
using Farbwahl = std::function<std::optional<qint32>(qint32 Farbe)>;
void setzeFarbwahl(Farbwahl Wahl);

// Tiles the picture of Datei over the box Ziel, which is cleared first (a picture that cannot
// be read leaves it cleared). Until the main window installs its tiling nothing happens.
void zeigeTexturvorschau(QWidget *Ziel, const QString &Datei);
using Texturvorschau = std::function<void(QWidget *Ziel, const QString &Datei)>;
void setzeTexturvorschau(Texturvorschau Vorschau);
