#pragma once
// The stacking list of a page: the order in which its texts, pictures, panoramas and search
// boxes lie over one another. The list is the page record's Ebenen: position 0 stays blank,
// positions 1..n name the elements from back (1) to front (n) by Index and kind word (Art,
// stored in lower case). Every element record mirrors its own position in its field Ebene.
//
// All three operations work on the page record of slot Seite in Seitendaten. A slot that is
// not a page slot is left alone. Controls are raised through the installed EbenenFenster
// (elements/core/stacking_controls.h), and only when the slot shows a page window; a slot
// without a window never gets one from here.

#include <QString>

// Changes the stacking list of page Seite for element Element of kind Art ("text", "bild",
// "panorama", "suchmaschine"; any case). Every call on a page slot marks the page changed.
// Aktion, in any case:
//   "neu"        appends an element that is not listed yet at the front;
//   "löschen"    takes the element out and closes the gap; the element keeps its Ebene, so
//                that "einfügen" can put it back there;
//   "einfügen"   inserts the element at the position its Ebene holds (kept within 1..n+1)
//                and restacks the page window;
//   "nachvorn", "nachhinten", "ganzvorn", "ganzhinten"
//                move the element one place, or all the way, to the front or the back.
// An unknown kind or action word, or an element index outside its kind's array, changes
// nothing else. "löschen" and the moves find the element at its Ebene, or else by searching
// the list; an element that is not listed is not touched. "neu" and "einfügen" never list an
// element twice.
void SetzeEbene(int Seite, int Element, const QString &Art, const QString &Aktion);

// Raises the controls of the elements from position AbPosition to the front-most one, in that
// order, and writes each live element's position into its Ebene. Deleted elements are passed
// over. A missing or empty list, or an entry that names no element of the page (or whose
// control is not loaded), hands the list to BaueEbenenListe.
void ZeigeEbenen(int Seite, int AbPosition);

// Tests the stacking list against the element records and rebuilds it when it cannot be used:
// afterwards every live element stands in the list once and its Ebene holds its position,
// and every element array exists (at least its placeholder element 0). A rebuilt list holds
// the texts lowest, then the pictures, the panoramas and the search boxes, each kind by index.
// Marks nothing changed and touches no control.
void BaueEbenenListe(int Seite);
