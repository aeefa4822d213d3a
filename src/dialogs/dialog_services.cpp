#include "dialogs/dialog_services.h"

#include <QDialog>

namespace {

Dialoglaeufer &dialoglaeufer()
{
    static Dialoglaeufer laeufer;
    return laeufer;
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
