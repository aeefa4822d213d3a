#include "editing/floating_place.h"

#include <algorithm>

QPoint freierOrt(const QRect &Fenster, int Titelhoehe, const QList<QRect> &Bildschirme, const QRect &Sperrband,
                 QPoint Ersatz)
{
    const QRect titel(Fenster.topLeft(), QSize(Fenster.width(), std::max(1, Titelhoehe)));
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
    return ort.topLeft();
}
