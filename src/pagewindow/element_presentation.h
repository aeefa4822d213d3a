#pragma once
// Showing a page's elements in their controls on the page window: element i of Bilder in
// Image1(i), of Texte in Label1(i), of Panoramen in Orbik1(i) and of Suchmaschinen in
// Suchmaschine(i) of the window of slot Seite. The caller has loaded the control; a slot
// without a window, an element outside its array or a control that is not loaded leaves
// everything as it is.

#include <QtGlobal>

// Shows picture element Element: places its control at the element's rectangle and, when the
// control's Tag is not the element's file, gives it the picture (picture/element_picture.h);
// a rendering sets DarstellBreite and DarstellHoehe to the element's size, and a failed one is
// reported. Then the element becomes the only selected one, unless an insert of pictures
// ("Bild", "Bilder") is running. Vorbereitet is passed as 0.
void ZeigeBild(int Seite, qint32 Element, int Vorbereitet);

// Reads the file of picture element Element again where its control shows a box in place of
// the file's picture (its file is missing or cannot be read, or could not be read then), and
// shows the picture it gives now, or the box with the reason it gives now. Place, size and
// selection stay as they are. The window's watch (picture_failure_watch.h) tells when.
void ZeigeBildErneut(int Seite, qint32 Element);

// Shows text element Element at its place, fills an empty Anzeigetext from Text, formats the
// label and selects the element alone.
void ZeigeText(int Seite, qint32 Element);

// Gives the label the element's link styling, caption and font, and writes the label's place
// and measured size into the record.
void FormatiereText(int Seite, qint32 Element);

// Shows panorama element Element in its viewer (elements/panorama_viewer.h): at the element's
// rectangle with its pictures, the edit flag of the current mode and the element's current
// picture; pictures whose paths fail are looked for in the album folder's "bilder". Then the
// element becomes the only selected one.
void ZeigePanorama(int Seite, qint32 Element);

// Reads panorama element Element back from its viewer (after the panorama dialog has edited
// the viewer). Marks nothing changed: its callers do.
void LesePanorama(int Seite, qint32 Element);

// Shows search-box element Element at its rectangle, selects it alone (also while an insert
// tool is chosen) and makes it active in play mode, inactive while the page is edited.
void ZeigeSuchmaschine(int Seite, qint32 Element);
