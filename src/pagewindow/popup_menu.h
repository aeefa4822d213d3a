#pragma once
// Popping up a page window's menus at the pointer. The menu runs modal: when the call returns,
// the item chosen (if any) has run. Tests install a presenter that records the menu and
// chooses an item instead of waiting for a hand.

#include <functional>

class QMenu;
class QPoint;

// Pops Menue up with its top left corner at Bildschirmpunkt (screen pixels).
void zeigePopup(QMenu &Menue, const QPoint &Bildschirmpunkt);

using Popupzeiger = std::function<void(QMenu &Menue, const QPoint &Bildschirmpunkt)>;
// Installs the presenter; an empty function restores QMenu::exec.
void setzePopupzeiger(Popupzeiger Zeiger);
