/*
 * Finds a window's top left corner in three steps, each working on the place the one before it
 * left: reachable title, clear of the barred band, then beside the area to keep free.
 */
#include "editing/floating_place.h"

#include <algorithm>

QPoint freierOrt(const QRect &Fenster, int Titelhoehe, const QList<QRect> &Bildschirme, const QRect &Sperrband,
                 QPoint Ersatz, const QRect &Freihalten)
{
    const QRect titel(Fenster.topLeft(), QSize(Fenster.width(), std::max(1, Titelhoehe)));
    // A title of 300 x 30 must show 20 x 8 pixels, one of 12 x 5 all of itself. One screen alone
    // must show that much; parts on two screens are not added up.
    const int breite = std::min(20, titel.width());
    const int hoehe = std::min(8, titel.height());
    const bool erreichbar = std::any_of(Bildschirme.begin(), Bildschirme.end(), [&](const QRect &b) {
        const QRect sichtbar = b.intersected(titel);
        return sichtbar.width() >= breite && sichtbar.height() >= hoehe;
    });
    QRect ort = Fenster;
    if (!erreichbar)
        ort.moveTopLeft(Ersatz);
    if (!Sperrband.isEmpty() && ort.intersects(Sperrband))
        ort.moveTop(Sperrband.bottom() + 1);
    if (!Freihalten.isEmpty() && ort.intersects(Freihalten)) {
        const auto schirm = std::find_if(Bildschirme.begin(), Bildschirme.end(),
                                         [&](const QRect &b) { return b.contains(Freihalten.center()); });
        if (schirm != Bildschirme.end()) {
            const auto passt = [&](const QRect &r) { return r.left() >= schirm->left() && r.right() <= schirm->right(); };
            QRect rechts = ort;
            // QRect::right() is the last column inside, hence the 1: an area from 0 with width 200
            // ends at 199 and the window starts at 200.
            rechts.moveLeft(Freihalten.right() + 1);
            QRect links = ort;
            links.moveRight(Freihalten.left() - 1);
            if (passt(rechts))
                ort = rechts;
            else if (passt(links))
                ort = links;
        }
    }
    return ort.topLeft();
}
