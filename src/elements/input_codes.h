#pragma once
// The numbers in which the program's controls report mouse buttons, keys and pointer shapes:
// buttons as a mask (1 left, 2 right, 4 middle), the keys held as a mask (1 Shift, 2 Ctrl,
// 4 Alt), keys as the platform-neutral key codes of the original key tables (37 to 40 the
// arrow keys, 13 Enter, 65 to 90 the letters ...), and pointer shapes by their standard number.

#include <Qt>

// The bits of the button mask.
namespace maustaste {
constexpr int Links = 1;
constexpr int Rechts = 2;
constexpr int Mitte = 4;
} // namespace maustaste

// The bits of the mask of the keys held.
namespace umschalttaste {
constexpr int Shift = 1;
constexpr int Strg = 2;
constexpr int Alt = 4;
} // namespace umschalttaste

// The key codes the controls act on.
namespace tastencodes {
constexpr int Enter = 13;
constexpr int Links = 37;
constexpr int Hoch = 38;
constexpr int Rechts = 39;
constexpr int Runter = 40;
} // namespace tastencodes

// The button mask of one button or of the buttons held.
int mausTasten(Qt::MouseButtons Tasten);
// The mask of Shift, Ctrl and Alt.
int umschaltMaske(Qt::KeyboardModifiers Modifikatoren);
// The key code of a Qt key; 0 for a key without one.
int tastencode(int QtTaste);
// The pointer shape of a standard pointer number (0 the default, 1 the arrow, 2 the cross-hair,
// 3 text, 5 move, 6 NE-SW, 7 N-S, 8 NW-SE, 9 W-E, 11 wait, 12 no drop, 13 busy,
// 99 the pointing hand of links). An unknown number gives the arrow.
Qt::CursorShape zeigerform(int Zeiger);
