#include "dialogs/dialog_services.h"

#include "platform/hook.h"

#include <QDialog>

namespace {

Hook<int(QDialog &)> dialoglaeuferHook{"Dialoglaeufer", testSeam, [](QDialog &Dialog) { return Dialog.exec(); }};
// Until the main window installs its dialog every choice is cancelled.
Hook<std::optional<qint32>(qint32)> farbwahlHook{"Farbwahl"};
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

std::optional<qint32> waehleFarbe(qint32 Farbe)
{
    return farbwahlHook(Farbe);
}

void setzeFarbwahl(Farbwahl Wahl)
{
    farbwahlHook.set(std::move(Wahl));
}

void zeigeTexturvorschau(QWidget *Ziel, const QString &Datei)
{
    if (Ziel)
        texturvorschauHook(Ziel, Datei);
}

void setzeTexturvorschau(Texturvorschau Vorschau)
{
    texturvorschauHook.set(std::move(Vorschau));
}
