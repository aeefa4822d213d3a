#pragma once
// The dialogs a page window opens for its elements, one hook for each: the element dialogs
// install theirs at start-up, tests install scripts. Until a dialog is installed a plain
// stand-in serves:
//  - picture: the picture chooser; an accepted picture file goes into the record's Datei with
//    its own size in OriginalBreite and OriginalHoehe, an element without area takes that
//    size, and the element is shown. Applied without showing (the batch insert) the record's
//    own Datei is taken the same way. A path that names no regular file, or a file that is no
//    readable picture (said in a message), leaves Datei empty.
//  - text: a small modal box with the text ("OK", "Abbrechen"); OK with a text stores it in
//    Text and Anzeigetext and gives it to the label as its caption.
//  - panorama: the picture chooser for the pictures of the viewer being edited
//    (AktuellesPanorama): the chosen files (regular files only, at most 21) become its
//    picture list, the first one shown; a cancelled chooser leaves the viewer as it was.
//  - page background, navigation buttons: none; their menu items stay disabled.
// Each hook works on element Element of the page of window Fenster (its tag), which is also the
// window's focus element while the dialog is open.
//
// Every modal dialog of the page window runs through zeigeModal (dialogs/dialog_services.h),
// which tests replace so that no dialog ever waits for a hand.

#include "dialogs/dialog_services.h"

#include <functional>

class frmNotePad;

struct Elementdialoge {
    // Zeigen: the dialog is shown; without it, it is applied to the record as it stands.
    std::function<void(frmNotePad &Fenster, int Element, bool Zeigen)> Bild;
    std::function<void(frmNotePad &Fenster, int Element)> Text;
    std::function<void(frmNotePad &Fenster, int Element)> Panorama;
    // Empty until installed.
    std::function<void(frmNotePad &Fenster)> Hintergrund;
    std::function<void(frmNotePad &Fenster)> Navigation;
};

// The dialogs installed; assign a member to install a dialog.
Elementdialoge &elementdialoge();
// The stand-ins again.
void setzeElementdialogeZurueck();

// The stand-ins.
void standardBilddialog(frmNotePad &Fenster, int Element, bool Zeigen);
void standardTextdialog(frmNotePad &Fenster, int Element);
void standardPanoramadialog(frmNotePad &Fenster, int Element);
