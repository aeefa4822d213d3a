/*
 * Both functions go through one shared hook, so a presenter set once serves later pop-ups; the
 * default, QMenu::exec, blocks until the menu closes.
 */
#include "pagewindow/popup_menu.h"

#include "platform/hook.h"

#include <QMenu>
#include <QPoint>

namespace {
Hook<void(QMenu &, const QPoint &)> popupzeigerHook{
    "Popupzeiger", testSeam, [](QMenu &Menue, const QPoint &Bildschirmpunkt) { Menue.exec(Bildschirmpunkt); }};
} // namespace

void zeigePopup(QMenu &Menue, const QPoint &Bildschirmpunkt)
{
    popupzeigerHook(Menue, Bildschirmpunkt);
}

void setzePopupzeiger(Popupzeiger Zeiger)
{
    popupzeigerHook.set(std::move(Zeiger));
}
