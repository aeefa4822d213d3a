#pragma once
// What the element dialogs get from the windows above them, and how they are shown.
//
// Every modal dialog of the page windows runs through zeigeModal, which tests replace so that
// no dialog ever waits for a hand. Ending play mode belongs to play mode: it installs its way at
// start-up; until then a dialog that loads leaves play mode alone.

#include <functional>

class QDialog;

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
