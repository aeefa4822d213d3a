/*
 * Checks the tiling of widget backgrounds by comparing single pixels of a grabbed widget with the
 * source picture. Dialogs and picture boxes take an image directly and repeat it edge to edge. The
 * texture preview instead takes a file name, paints into the widget that the global
 * TexturVorschauZiel points to, and lets tiles overlap by four pixels. Test pictures are saved as
 * PNG, which is lossless, so exact colours can be compared after loading.
 */
#include "common/qtest_registry.h"
#include "common/silent_helper.h"
#include "common/test_env.h"
#include "shell/tiling.h"

#include <QApplication>
#include <QFrame>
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
        // Two and a half tiles each way, so the tiles at the right and bottom edges are cut off.
        w.resize(150, 100);
        KachleFormHintergrund(&w, bild);
        // Converted to the format of the source, so that whole pixel values including alpha can be
        // compared.
        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The points sit on both sides of the tile borders: (61, 41) maps to (1, 1) of the
        // picture, (149, 99) to (29, 19) and (125, 85) to (5, 5).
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
        // This point lies outside the first size of 40 x 30, so it shows the second tiling; it
        // maps to (5, 5).
        QCOMPARE(shot.pixel(95, 65), bild.pixel(95 % 30, 65 % 20));
    }

    void emptyPictureLeavesTheWidgetAlone()
    {
        QWidget w;
        w.resize(50, 50);
        const QPalette vorher = w.palette();
        KachleFormHintergrund(&w, QImage());
        // A null widget must be tolerated just like the null picture above.
        KachleFormHintergrund(nullptr, muster(4, 4));
        QCOMPARE(w.palette(), vorher);
    }

    void texturePreviewOverlapsByFourPixels()
    {
        const QImage bild = muster(20, 20);
        const QString datei = testenv::root() + QStringLiteral("textur.png");
        QVERIFY(bild.save(datei));
        QWidget box;
        box.resize(100, 50);
        // The target is set before the call, because the preview function is given nothing but the
        // file.
        TexturVorschauZiel = &box;
        KachleTexturVorschau(datei);
        const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // tiles at x = 0, 16, ..., 96 and y = 0, 16, 32, 48; a later tile covers the overlap
        struct P { QPoint ziel; QPoint quelle; };
        // With 20 pixel tiles the step is 20 - 4 = 16. Column 35 is covered by the tiles at 16 and
        // 32; the later one wins, so it shows 35 - 32 = 3.
        for (const P &p : {P{{15, 15}, {15, 15}}, P{{16, 3}, {0, 3}}, P{{19, 19}, {3, 3}}, P{{35, 3}, {3, 3}},
                           P{{99, 49}, {3, 1}}, P{{95, 47}, {15, 15}}})
            QCOMPARE(shot.pixel(p.ziel), bild.pixel(p.quelle));
    }

    void texturePreviewStartsInsideTheBorder()
    {
        const QImage bild = muster(20, 20);
        const QString datei = testenv::root() + QStringLiteral("textur2.png");
        QVERIFY(bild.save(datei));
        QFrame box;
        box.setFrameStyle(QFrame::Box | QFrame::Plain);
        box.setLineWidth(2);
        // The 2 pixel frame leaves 56 x 36 pixels for the tiles.
        box.resize(60, 40);
        TexturVorschauZiel = &box;
        KachleTexturVorschau(datei);
        const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.pixel(2, 2), bild.pixel(0, 0));
        // Counted from inside the frame, x = 17 belongs to the second tile, which starts at 16,
        // hence source column 1; y = 5 is still in the first row of tiles.
        QCOMPARE(shot.pixel(2 + 17, 2 + 5), bild.pixel(1, 5));
    }

    void texturePreviewThatCannotAdvanceOrLoadIsCleared_data()
    {
        QTest::addColumn<QSize>("groesse");
        QTest::addColumn<bool>("abgebrochen"); // Esc while its helper says nothing
        QTest::newRow("missing file") << QSize() << false;
        // The step would be 4 - 4 = 0, and for the 3 high picture -1, so the tiling could never
        // reach the far edge.
        QTest::newRow("4 wide") << QSize(4, 20) << false;
        QTest::newRow("3 high") << QSize(20, 3) << false;
        QTest::newRow("read broken off") << QSize(20, 20) << true;
    }

    // A read broken off clears it too: the box goes on while the helper says nothing (what was
    // posted runs, the wait cursor shows), and Esc ends the wait.
    void texturePreviewThatCannotAdvanceOrLoadIsCleared()
    {
        QFETCH(QSize, groesse);
        QFETCH(bool, abgebrochen);
        QString datei = testenv::root() + QStringLiteral("gibtsnicht.png");
        // The row with the invalid size writes no picture, so its file name leads nowhere.
        if (groesse.isValid()) {
            datei = testenv::root() + (abgebrochen ? QStringLiteral("schweigt.png") : QStringLiteral("schmal.png"));
            QVERIFY(muster(groesse.width(), groesse.height()).save(datei));
        }
        QWidget box;
        box.resize(40, 30);
        QPalette pal = box.palette();
        // A colour of its own makes a cleared box distinguishable from one that still shows a
        // texture.
        pal.setColor(QPalette::Window, QColor(10, 200, 30));
        box.setPalette(pal);
        TexturVorschauZiel = &box;
        // In place before either read; it concerns only schweigt.png, so gut.png still loads
        // normally.
        EscImSchweigen stumm(QStringLiteral("schweigt.png"), &box);
        // first a texture, then the one that cannot be tiled: the box is cleared
        const QString gut = testenv::root() + QStringLiteral("gut.png");
        QVERIFY(muster(8, 8).save(gut));
        KachleTexturVorschau(gut);
        KachleTexturVorschau(datei);
        const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(QColor(shot.pixel(0, 0)), QColor(10, 200, 30));
        QCOMPARE(QColor(shot.pixel(39, 29)), QColor(10, 200, 30));
        // Only the row that is broken off may have waited at all.
        QCOMPARE(stumm.wartete, abgebrochen);
        if (abgebrochen) {
            QCOMPARE(stumm.zeiger, Qt::WaitCursor);
            QVERIFY(!stumm.helfer.wartet());
            QCOMPARE(int(stumm.helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        }
    }

    void texturePreviewWithoutTargetDoesNothing()
    {
        // The box tiled before keeps its tiles once the target is cleared, and a deleted box is
        // no target.
        const QString erste = testenv::root() + QStringLiteral("erste.png");
        const QString zweite = testenv::root() + QStringLiteral("zweite.png");
        QVERIFY(muster(20, 20).save(erste));
        // Plain red, so that a preview painted by mistake would differ clearly from the first
        // texture.
        QImage rot(24, 24, QImage::Format_RGB32);
        rot.fill(Qt::red);
        QVERIFY(rot.save(zweite));
        QWidget box;
        box.resize(60, 40);
        TexturVorschauZiel = &box;
        KachleTexturVorschau(erste);
        const QImage vorher = box.grab().toImage();
        TexturVorschauZiel = nullptr;
        KachleTexturVorschau(zweite);
        QCOMPARE(box.grab().toImage(), vorher);
        {
            // The inner block destroys the widget while it is the target, which must reset the
            // pointer by itself.
            QWidget weg;
            TexturVorschauZiel = &weg;
        }
        QVERIFY(TexturVorschauZiel.isNull());
        KachleTexturVorschau(zweite);
        QCOMPARE(box.grab().toImage(), vorher);
    }

    void programBackgroundIsThere()
    {
        QCOMPARE(dialogHintergrund().size(), QSize(600, 120));
    }
};

MM_QTEST_REGISTER(tst_tiling, TstTiling)
#include "tst_tiling.moc"
