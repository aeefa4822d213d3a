#include "dialogs/dialog_services.h"

#include <QDialog>

namespace {

Dialoglaeufer &dialoglaeufer()
{
    static Dialoglaeufer laeufer;
    return laeufer;
}

Spielmodusende &spielmodusende()
{
    static Spielmodusende ende;
    return ende;
}

} // namespace

int zeigeModal(QDialog &Dialog)
{
    if (dialoglaeufer())
        return dialoglaeufer()(Dialog);
    return Dialog.exec();
}

void setzeDialoglaeufer(Dialoglaeufer Laeufer)
{
    dialoglaeufer() = std::move(Laeufer);
}

void beendeSpielmodus()
{
    if (spielmodusende())
        spielmodusende()();
}

void setzeSpielmodusende(Spielmodusende Ende)
{
    spielmodusende() = std::move(Ende);
}
