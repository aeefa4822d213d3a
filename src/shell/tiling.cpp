#include "shell/tiling.h"

#include "base/tile_grid.h"
#include "elements/dialog_look.h"
#include "elements/served_wait.h"
#include "picture/picture_loading.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char kGrundfarbe[] = "mmGrundfarbe";

// The widget's own background colour, before a tiled picture took its place.
QColor grundfarbe(QWidget *ziel)
{
    const QVariant v = ziel->property(kGrundfarbe);
    if (v.isValid())
        return v.value<QColor>();
    const QColor c = ziel->palette().color(QPalette::Window);
    ziel->setProperty(kGrundfarbe, c);
    return c;
}

// Clears the widget to its own colour, paints the tiles of `raster` (positions inside its
// border) over it and keeps the result as the widget's background.
void setzeGekachelt(QWidget *ziel, const QImage &bild, const KachelRaster &raster)
{
    const QSize s = ziel->size().expandedTo(QSize(1, 1));
    const QRect innen = ziel->contentsRect();
    QPixmap flaeche(s);
    flaeche.fill(grundfarbe(ziel));
    if (!raster.leer()) {
        QPainter p(&flaeche);
        p.setClipRect(innen);
        for (int y : raster.ys) {
            if (y >= innen.height())
                break;
            for (int x : raster.xs) {
                if (x >= innen.width())
                    break;
                p.drawImage(innen.topLeft() + QPoint(x, y), bild);
            }
        }
    }
    QPalette pal = ziel->palette();
    pal.setBrush(QPalette::Window, QBrush(flaeche));
    ziel->setPalette(pal);
    ziel->setAutoFillBackground(true);
    ziel->update();
}

void kachleUeberWidget(QWidget *ziel, const QImage &bild)
{
    if (!ziel || bild.isNull())
        return;
    const KachelRaster r =
        berechneKachelRaster(ziel->contentsRect().size(), bild.size(), 0, KachelGrenze::FlaechePlusKachel);
    setzeGekachelt(ziel, bild, r);
}

} // namespace

QImage dialogHintergrund()
{
    return DialogBild(QLatin1String(dialogbild::Hintergrund));
}

void KachleFormHintergrund(QWidget *Formular, const QImage &Bild)
{
    kachleUeberWidget(Formular, Bild);
}

void KachlePictureHintergrund(QWidget *Ziel, const QImage &Bild)
{
    kachleUeberWidget(Ziel, Bild);
}

QPointer<QWidget> TexturVorschauZiel;

void KachleTexturVorschau(const QString &Datei)
{
    QPointer<QWidget> ziel = TexturVorschauZiel;
    if (!ziel)
        return;
    QImage bild;
    {
        // The windows go on while a helper reads the texture; Esc or a close break the read off,
        // and the preview is then cleared, as for a texture that cannot be read.
        ServedWait warten(ziel);
        bild = LadePicture(Datei);
    }
    if (!ziel)
        return;
    KachelRaster r;
    if (!bild.isNull())
        r = berechneKachelRaster(ziel->contentsRect().size(), bild.size(), 4, KachelGrenze::Flaeche);
    setzeGekachelt(ziel, bild, r);
}
