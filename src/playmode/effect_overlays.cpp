#include "playmode/effect_overlays.h"

#include "album/album_model.h"
#include "elements/picture_control.h"
#include "playmode/play_services.h"

void uebergibBildAnEffekte(Spielfenster &Fenster, int Element, int Ebene, bool start)
{
    Q_UNUSED(Ebene);
    const int slot = Fenster.Tag();
    if (!istSlot(slot) || !Seitendaten[slot].Bilder.contains(Element) || Seitendaten[slot].Bilder[Element].Frei != 0)
        return;
    Bildelement *bild = Fenster.Image1()(Element);
    if (!bild)
        return;
    if (!start)
        bild->show();
}
