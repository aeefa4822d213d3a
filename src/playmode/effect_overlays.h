#pragma once
// The pictures' live effects in play mode: the switch hands each picture entry of a page's
// stacking list here, from the bottom of the page up.

class Spielfenster;

// Picture Element at stacking position Ebene of the window's page, for the direction start
// (true: play mode starts). A deleted picture, and one without a loaded control, are passed
// over. Stopping shows the picture control again.
void uebergibBildAnEffekte(Spielfenster &Fenster, int Element, int Ebene, bool start);
