#pragma once
// The dialogs a page window opens for its elements, one hook for each: the element dialogs
// install theirs at start-up, tests install scripts. The text dialog (dialogs/text_dialog.h)
// and the panorama dialog (dialogs/panorama_dialog.h, for the viewer being edited,
// AktuellesPanorama, else the element's own, with the main window's picture chooser) serve
// from the start. Until the others are installed a plain stand-in serves:
//  - picture: the picture chooser; an accepted picture file goes into the record's Datei with
//    its own size in OriginalBreite and OriginalHoehe, an element without area takes that
//    size, and the element is shown. A cancelled chooser, a path that names no regular file or
//    a file that is no readable picture (said in a message) leaves the record as it was, so a
//    new picture keeps its empty Datei.
//    Applied without showing (the batch insert): the record's own Datei is taken the same way
//    (an empty one asks the chooser first, and then the link becomes "<vollbild>" when it has
//    none); the record takes the two flags, and its size becomes the picture's own with
//    Originalgroesse, else with Proportional the largest of the picture's proportions inside the
//    record's Width x Height, else stays. A file that cannot be taken leaves Datei empty.
// The navigation buttons dialog (dialogs/navigation_dialog.h) serves from the start too; its OK
// rebuilds the window. So does the page background dialog (dialogs/background_dialog.h, with
// the main window's picture chooser, colour and music dialogs); its OK renews the window's
// background.
// Each hook works on element Element of the page of window Fenster (its tag), which is also the
// window's focus element while the dialog is open.
//
// Every modal dialog of the page window runs through zeigeModal (dialogs/dialog_services.h),
// which tests replace so that no dialog ever waits for a hand.

#include "dialogs/dialog_services.h"

#include <functional>

class frmNotePad;

struct Elementdialoge {
    // The picture dialog, shown modally.
    std::function<void(frmNotePad &Fenster, int Element)> Bild;
    // The picture dialog applied to the record without showing it, as the batch insert does:
    // loaded for the element, its boxes "Proportional" and "Originalgröße" set as given
    // (Originalgroesse ticks Proportional as well), then confirmed, which writes the record and
    // shows the element.
    std::function<void(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse)> BildAnwenden;
    std::function<void(frmNotePad &Fenster, int Element)> Text;
    std::function<void(frmNotePad &Fenster, int Element)> Panorama;
    std::function<void(frmNotePad &Fenster)> Hintergrund;
    std::function<void(frmNotePad &Fenster)> Navigation;
};

// The dialogs installed; assign a member to install a dialog.
Elementdialoge &elementdialoge();
// The dialogs as they are at start: the text, panorama, navigation and background dialogs and the
// stand-in.
void setzeElementdialogeZurueck();

// The text dialog for element Element of the window's page, modal.
void zeigeTextdialog(frmNotePad &Fenster, int Element);
// The navigation buttons dialog for the window's page, modal.
void zeigeNavigationsdialog(frmNotePad &Fenster);
// The page background dialog for the window's page, modal.
void zeigeHintergrunddialog(frmNotePad &Fenster);
// The panorama dialog for element Element of the window's page, modal.
void zeigePanoramadialog(frmNotePad &Fenster, int Element);

// The stand-ins.
void standardBilddialog(frmNotePad &Fenster, int Element);
void standardBildAnwenden(frmNotePad &Fenster, int Element, bool Proportional, bool Originalgroesse);
