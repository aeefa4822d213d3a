#pragma once
// Panoramas and search boxes of a page shown in their controls on the page window, and a
// panorama's viewer read back into its record. Seite is the page slot (the page window's tag),
// Element the index of the element in its array and of its control; the caller has loaded the
// control. A slot without a page window or a record, or a control that is not loaded, is left
// alone.

class QString;
class frmNotePad;

// The panorama record in its viewer (elements/panorama_viewer.h): shown at the record's place
// and size with its pictures, the edit flag of the current mode, the record's current picture,
// and then selected alone. Pictures whose paths fail are looked for in the album folder's
// "bilder".
void ZeigePanorama(int Seite, int Element);

// The viewer back into the panorama record (after the panorama dialog has edited it). Marks
// nothing changed: its callers do.
void LesePanorama(int Seite, int Element);

// The search box at the record's place and size, selected alone (also while an insert tool is
// chosen), active in play mode and inactive while the page is edited.
void ZeigeSuchmaschine(int Seite, int Element);

// Makes element Element of kind Art the page window's only selected element, as the selection
// does with shift state 0.
void waehleAlleinAus(frmNotePad &Fenster, const QString &Art, int Element);
