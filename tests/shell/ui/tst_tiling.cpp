#include "common/qtest_registry.h"
#include "shell/tiling.h"

#include <QTest>
#include <QWidget>

namespace {

// A picture in which every pixel differs from its neighbours.
QImage muster(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x + y) & 255));
    return img;
}

} // namespace

class TstTiling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogBackgroundIsTiledFromTheTopLeft()
    {
        const QImage bild = muster(60, 40);
        QWidget w;
        w.resize(150, 100);
        KachleFormHintergrund(&w, bild);
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QPoint p : {QPoint(0, 0), QPoint(59, 39), QPoint(60, 0), QPoint(61, 41), QPoint(149, 99), QPoint(125, 85)})
            QCOMPARE(shot.pixel(p), bild.pixel(p.x() % 60, p.y() % 40));
    }

    void pictureBoxAfterResizeIsTiledAgain()
    {
        const QImage bild = muster(30, 20);
        QWidget box;
        box.resize(40, 30);
        KachlePictureHintergrund(&box, bild);
        box.resize(100, 70);
        KachlePictureHintergrund(&box, bild);
        const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.pixel(95, 65), bild.pixel(95 % 30, 65 % 20));
    }

    void emptyPictureLeavesTheWidgetAlone()
    {
        QWidget w;
        w.resize(50, 50);
        const QPalette vorher = w.palette();
        KachleFormHintergrund(&w, QImage());
        KachleFormHintergrund(nullptr, muster(4, 4));
        QCOMPARE(w.palette(), vorher);
    }

    void programBackgroundIsThere()
    {
        QCOMPARE(DialogHintergrund().size(), QSize(600, 120));
    }
};

MM_QTEST_REGISTER(tst_tiling, TstTiling)
#include "tst_tiling.moc"
