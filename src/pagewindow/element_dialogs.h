#pragma once
// The dialogs a page window opens for its elements, one hook for each: the element dialogs
// install theirs at start-up, tests install scripts. The text dialog (dialogs/text_dialog.h)
// and the panorama dialog (dialogs/panorama_dialog.h, for the viewer being edited,
// AktuellesPanorama, else the element's own, with the main window's picture chooser), the
// picture dialog (dialogs/picture_dialog.h, with the main window's picture chooser; shown, or
// applied without showing as the batch insert does; after its OK the picture element's pointer
// follows its link and the element is shown anew), the navigation buttons dialog
// (dialogs/navigation_dialog.h; its OK rebuilds the window) and the page background dialog
// (dialogs/background_dialog.h, with the main window's picture chooser, colour and music
// dialogs; its OK renews the window's background) serve from the start.
//
// Each hook works on element Element of the page of window Fenster (its tag), which is also the
// window's focus element while the dialog is open.
//
// Every modal dialog of the page window runs through zeigeModal (dialogs/dialog_services.h),
// which tests replace so that no dialog ever waits for a hand.

#include "dialogs/dialog_services.h"

#include "platform/hook.h"

#include <functional>

class frmNotePad;

// The element dialogs the page window opens, as hooks: the program's own dialogs are installed
// from the start; a test installs a stand-in, and an uninstalled one (reset) leaves its menu item
// disabled.
struct Elementdialoge {
    Elementdialoge();
    // Installs the program's own dialogs in every hook.
    void setzeStandard();

    // The picture dialog, shown modally.
    Hook<void(frmNotePad &Fenster, int Element)> Bild{"Elementdialoge.Bild"};
    // The picture dialog applied to the record without showing it, as the batch insert does:
    // loaded for the element, its boxes "Proportional" and "Originalgröße" set as given
    // (Originalgroesse ticks Proportional as well), then confirmed, which writes the record and
    // shows the element.
    Hook<void(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse)> BildAnwenden{
        "Elementdialoge.BildAnwenden"};
    Hook<void(frmNotePad &Fenster, int Element)> Text{"Elementdialoge.Text"};
    Hook<void(frmNotePad &Fenster, int Element)> Panorama{"Elementdialoge.Panorama"};
    Hook<void(frmNotePad &Fenster)> Hintergrund{"Elementdialoge.Hintergrund"};
    Hook<void(frmNotePad &Fenster)> Navigation{"Elementdialoge.Navigation"};
};

// The dialogs installed.
Elementdialoge &elementdialoge();
// The dialogs as they are at start: the text, panorama, picture, navigation and background
// dialogs.
void setzeElementdialogeZurueck();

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
// and "Originalgröße" set as given.
void wendeBilddialogAn(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse);
