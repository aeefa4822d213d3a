/*
 * Translates Qt's buttons, modifiers, keys and cursor numbers into the program's own integers and
 * back to a cursor shape. The functions keep no state, and input without a counterpart gets a
 * fallback: no bit, 0 or the arrow.
 */
#include "elements/input_codes.h"

int mausTasten(Qt::MouseButtons Tasten)
{
    int maske = 0;
    // The tests are independent, so buttons held together add up: left and right give 1 | 2 = 3.
    if (Tasten & Qt::LeftButton)
        maske |= maustaste::Links;
    if (Tasten & Qt::RightButton)
        maske |= maustaste::Rechts;
    if (Tasten & Qt::MiddleButton)
        maske |= maustaste::Mitte;
    return maske;
}

int umschaltMaske(Qt::KeyboardModifiers Modifikatoren)
{
    int maske = 0;
    if (Modifikatoren & Qt::ShiftModifier)
        maske |= umschalttaste::Shift;
    if (Modifikatoren & Qt::ControlModifier)
        maske |= umschalttaste::Strg;
    if (Modifikatoren & Qt::AltModifier)
        maske |= umschalttaste::Alt;
    return maske;
}

// Qt reports a letter key by its capital's code, 65 for A, with or without Shift; umschaltMaske
// tells the two apart.
int tastencode(int QtTaste)
{
    // Digits and letters carry their own codes in both tables.
    if ((QtTaste >= Qt::Key_0 && QtTaste <= Qt::Key_9) || (QtTaste >= Qt::Key_A && QtTaste <= Qt::Key_Z))
        return QtTaste;
    // Both tables number the function keys in sequence, so F5 gives 112 + 4 = 116.
    if (QtTaste >= Qt::Key_F1 && QtTaste <= Qt::Key_F24)
        return 112 + (QtTaste - Qt::Key_F1);
    switch (QtTaste) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    // Qt turns Shift+Tab into Key_Backtab, so both share code 9.
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    // Key_Enter is the keypad's key, Key_Return the main one.
    case Qt::Key_Enter: return tastencodes::Enter;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return tastencodes::Links;
    case Qt::Key_Up: return tastencodes::Hoch;
    case Qt::Key_Right: return tastencodes::Rechts;
    case Qt::Key_Down: return tastencodes::Runter;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

Qt::CursorShape zeigerform(int Zeiger)
{
    switch (Zeiger) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5:
    case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 99: return Qt::PointingHandCursor;
    // 0 and 1 have no case of their own and end here too.
    default: return Qt::ArrowCursor;
    }
}
