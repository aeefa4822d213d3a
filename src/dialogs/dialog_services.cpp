#include "dialogs/dialog_services.h"

#include <QDialog>

namespace {

Dialoglaeufer &dialoglaeufer()
{
    static Dialoglaeufer laeufer;
    return laeufer;
}

Farbwahl &farbwahl()
{
    static Farbwahl wahl;
    return wahl;
}

Texturvorschau &texturvorschau()
{
    static Texturvorschau vorschau;
    return vorschau;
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

std::optional<qint32> waehleFarbe(qint32 Farbe)
{
    if (farbwahl())
        return farbwahl()(Farbe);
    return std::nullopt;
}

void setzeFarbwahl(Farbwahl Wahl)
{
    farbwahl() = std::move(Wahl);
}

void zeigeTexturvorschau(QWidget *Ziel, const QString &Datei)
{
    if (Ziel && texturvorschau())
        texturvorschau()(Ziel, Datei);
}

void setzeTexturvorschau(Texturvorschau Vorschau)
{
    texturvorschau() = std::move(Vorschau);
}
