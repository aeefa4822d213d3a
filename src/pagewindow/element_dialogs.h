#pragma once
// The dialogs a page window opens for its elements, one hook for each: the program installs
// its own at start-up, tests install scripts. The text dialog (dialogs/text_dialog.h)
// and the panorama dialog (dialogs/panorama_dialog.h, for the viewer being edited,
// AktuellesPanorama, else the element's own, with the main window's picture chooser), the
// picture dialog (dialogs/picture_dialog.h, with the main window's picture chooser; shown, or
// applied without showing as the batch insert does; after its OK the picture element's pointer
// follows its link and the element is shown anew), the navigation buttons dialog
// (dialogs/navigation_dialog.h; its OK rebuilds the window) and the page background dialog
// (dialogs/background_dialog.h, with the main window's picture chooser, colour and music
// dialogs; its OK renews the window's background) are the program's own.
//
// Each hook works on element Element of the page of window Fenster (its tag), which is also the
// window's focus element while the dialog is open.
//
// Every modal dialog of the page window runs through zeigeModal (dialogs/dialog_services.h),
// which tests replace so that no dialog ever waits for a hand.

#include "dialogs/dialog_services.h"

#include <functional>

class frmNotePad;

// The element dialogs the page window opens. The program installs its own at start-up
// (programmElementdialoge); a test installs stand-ins; an empty function leaves its dialog out,
// and a page window then disables its menu item.
struct Elementdialoge {
    // The picture dialog, shown modally.
    std::function<void(frmNotePad &Fenster, int Element)> Bild = {};
    // The picture dialog applied to the record without showing it, as the batch insert does:
    // loaded for the element, its boxes "Proportional" and "Originalgröße" set as given
    // (Originalgroesse ticks Proportional as well), then confirmed, which writes the record and
    // shows the element. A named file that gives no picture leaves the record without its file;
    // the result then says why (the loader's reason), and is "" otherwise.
    std::function<QString(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse)> BildAnwenden = {};
    std::function<void(frmNotePad &Fenster, int Element)> Text = {};
    std::function<void(frmNotePad &Fenster, int Element)> Panorama = {};
    std::function<void(frmNotePad &Fenster)> Hintergrund = {};
    std::function<void(frmNotePad &Fenster)> Navigation = {};
};
// What is installed now.
Elementdialoge elementdialoge();
// Installs them all; an empty function takes its dialog away.
void setzeElementdialoge(Elementdialoge Dialoge);
// The program's own: the text, panorama, picture, navigation and background dialogs below.
Elementdialoge programmElementdialoge();

// The calls of the page window: each opens what is installed, or does nothing.
void oeffneBilddialog(frmNotePad &Fenster, int Element);
QString wendeBilddialogAnOhneZeigen(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse);
void oeffneTextdialog(frmNotePad &Fenster, int Element);
void oeffnePanoramadialog(frmNotePad &Fenster, int Element);
void oeffneHintergrunddialog(frmNotePad &Fenster);
void oeffneNavigationsdialog(frmNotePad &Fenster);
// Whether a background or navigation dialog is installed (their insert menu items need one).
bool hintergrunddialogInstalliert();
bool navigationsdialogInstalliert();

// The text dialog for element Element of the window's page, modal.
void zeigeTextdialog(frmNotePad &Fenster, int Element);
// The navigation buttons dialog for the window's page, modal.
void zeigeNavigationsdialog(frmNotePad &Fenster);
// The page background dialog for the window's page, modal.
void zeigeHintergrunddialog(frmNotePad &Fenster);
// The panorama dialog for element Element of the window's page, modal.
void zeigePanoramadialog(frmNotePad &Fenster, int Element);

// The picture dialog for element Element of the window's page, modal.
void zeigeBilddialog(frmNotePad &Fenster, int Element);
// The picture dialog for element Element loaded and confirmed without showing: "Proportional"
// and "Originalgröße" set as given; why a named file gives no picture, or "".
QString wendeBilddialogAn(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse);
