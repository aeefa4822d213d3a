#include "shell/tiling.h"

#include "shell/core/tile_grid.h"
#include "shell/dialog_look.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace {

// Paints the tiles of `raster` into a picture of the widget's size and makes it the
// widget's background.
void setzeGekachelt(QWidget *ziel, const QImage &bild, const KachelRaster &raster, const QColor *grund)
{
    const QSize s = ziel->size().expandedTo(QSize(1, 1));
    QPixmap flaeche(s);
    flaeche.fill(grund ? *grund : ziel->palette().color(QPalette::Window));
    {
        QPainter p(&flaeche);
        for (int y : raster.ys) {
            if (y >= s.height())
                break;
            for (int x : raster.xs) {
                if (x >= s.width())
                    break;
                p.drawImage(QPoint(x, y), bild);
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
    const KachelRaster r = BerechneKachelRaster(ziel->size(), bild.size(), 0, KachelGrenze::FlaechePlusKachel);
    setzeGekachelt(ziel, bild, r, nullptr);
}

} // namespace

QImage DialogHintergrund()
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
