#include "pagewindow/popup_menu.h"

#include <QMenu>
#include <QPoint>

namespace {
Popupzeiger &popupzeiger()
{
    static Popupzeiger zeiger;
    return zeiger;
}
} // namespace

void zeigePopup(QMenu &Menue, const QPoint &Bildschirmpunkt)
{
    if (popupzeiger())
        popupzeiger()(Menue, Bildschirmpunkt);
    else
        Menue.exec(Bildschirmpunkt);
}

void setzePopupzeiger(Popupzeiger Zeiger)
{
    popupzeiger() = std::move(Zeiger);
}
