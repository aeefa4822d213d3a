/*
 * Keeps two replaceable functions behind plain calls: one runs a modal dialog, by default with
 * exec, the other tiles a picture preview; the setters swap them.
 */
#include "dialogs/dialog_services.h"

#include "platform/hook.h"

#include <QDialog>

namespace {

Hook<int(QDialog &)> dialoglaeuferHook{"Dialoglaeufer", testSeam, [](QDialog &Dialog) { return Dialog.exec(); }};
Hook<void(QWidget *, const QString &)> texturvorschauHook{"Texturvorschau"};

} // namespace

int zeigeModal(QDialog &Dialog)
{
    return dialoglaeuferHook(Dialog);
}

void setzeDialoglaeufer(Dialoglaeufer Laeufer)
{
    dialoglaeuferHook.set(std::move(Laeufer));
}

void zeigeTexturvorschau(QWidget *Ziel, const QString &Datei)
{
    // A null target ends the call here, so an installed function receives a real widget.
    if (Ziel)
        texturvorschauHook(Ziel, Datei);
}

void setzeTexturvorschau(Texturvorschau Vorschau)
{
    texturvorschauHook.set(std::move(Vorschau));
}
