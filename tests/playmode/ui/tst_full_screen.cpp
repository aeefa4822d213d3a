// Covers: src/playmode/full_screen_window.cpp
// The full-screen windows that links open in play mode: frmVollbild with a picture file
// stretched over its inner area, and the picture browser's zoomable view frmPicView with the
// element's own picture.

#include "album/album_model.h"
#include "base/globals.h"
#include "common/play_recorder.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"
#include "playmode/full_screen_window.h"
#include "playmode/play_mode.h"
#include "common/modal_helper.h"
#include "common/named_child.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPainter>
#include <QTest>

class TstFullScreen : public QObject {
    Q_OBJECT

    Spielrekorder d;
    int slot = 0;
    QString datei;

    // A picture of four coloured quarters, 40 x 20 pixels.
    static QImage viertel()
    {
        QImage img(40, 20, QImage::Format_RGB32);
        QPainter p(&img);
        p.fillRect(0, 0, 20, 10, Qt::red);
        p.fillRect(20, 0, 20, 10, Qt::green);
        p.fillRect(0, 10, 20, 10, Qt::blue);
        p.fillRect(20, 10, 20, 10, Qt::yellow);
        return img;
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        setzeSpieldienste(&d);
        datei = AppPfad + QStringLiteral("viertel.png");
        QVERIFY(viertel().save(datei));
        slot = FindeFreienIndex();
        Seitendaten[slot].Bilder.redim(0, 1);
        Seitendaten[slot].Bilder[1].Datei = datei;
        Seitendaten[slot].Texte.redim(0, 1);
        d.aktiveSeite = slot;
        d.aktiveCaption = QStringLiteral("Seite1");
    }

    void cleanup()
    {
        setzeSpieldienste(nullptr);
        fenstertest::setzeProgrammZurueck();
    }

    void aPictureLinkedToAFileShowsItStretchedOverTheInnerArea()
    {
        QImage grab;
        QRect bildFlaeche;
        QSize innen;
        QString titel;
        modalhelper::wennOffen<frmVollbild>([&](frmVollbild *v) {
            // Offscreen a maximised window takes the screen.
            v->resize(400, 300);
            QCoreApplication::processEvents();
            titel = v->windowTitle();
            innen = v->size();
            bildFlaeche = benannt<QLabel>(v, "Image1")->geometry();
            grab = v->grab().toImage();
            v->close();
        });
        FolgeLink(datei, QStringLiteral("Bild"), slot, 1);
        QCOMPARE(titel, QStringLiteral("MirvoMirvo Vollbild Viewer"));
        QCOMPARE(bildFlaeche, QRect(QPoint(0, -2), innen));
        // Each quarter of the picture covers a quarter of the window, shifted up by the
        // picture control's place.
        const int w = innen.width(), h = innen.height();
        QCOMPARE(QColor(grab.pixel(w / 4, h / 4)), QColor(Qt::red));
        QCOMPARE(QColor(grab.pixel(3 * w / 4, h / 4)), QColor(Qt::green));
        QCOMPARE(QColor(grab.pixel(w / 4, 3 * h / 4)), QColor(Qt::blue));
        QCOMPARE(QColor(grab.pixel(3 * w / 4, 3 * h / 4)), QColor(Qt::yellow));
        QCOMPARE(QColor(grab.pixel(w - 1, h - 3)), QColor(Qt::yellow));
        QVERIFY(d.geoeffnet.isEmpty());
    }

    void bothWindowsTakeTheScreenBeforeAnyWindowManagerActs()
    {
        // A window manager that does not maximise dialogs leaves them at the size they have.
        const QRect bildschirm = QGuiApplication::primaryScreen()->availableGeometry();
        const frmVollbild vollbild;
        QCOMPARE(vollbild.geometry(), bildschirm);
        const frmPicView viewer;
        QCOMPARE(viewer.geometry(), bildschirm);
    }

    void aPictureLinkedFullScreenShowsItsOwnFileInTheViewer()
    {
        QString bildpfad, zoom, titel;
        bool spielt = false;
        modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
            titel = v->windowTitle();
            bildpfad = v->Bildpfad();
            zoom = v->ZoomModus();
            spielt = !benannt<Orbik>(v, "Image1")->editModus();
            v->close();
        });
        FolgeLink(QStringLiteral("<vollbild>"), QStringLiteral("Bild"), slot, 1);
        QCOMPARE(titel, QStringLiteral("MirvoMirvo  Vollbild"));
        QCOMPARE(bildpfad, datei);
        QCOMPARE(zoom, QStringLiteral("Full"));
        QVERIFY(spielt);
    }

    void textsAndMissingFilesOpenNoWindow_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("art");
        QTest::newRow("<vollbild> on a text") << "<vollbild>" << "Text";
        QTest::newRow("a file on a text") << "DATEI" << "Text";
        QTest::newRow("a folder") << "ORDNER" << "Bild";
        QTest::newRow("a web address") << "https://example.org/a.png" << "Bild";
    }

    void textsAndMissingFilesOpenNoWindow()
    {
        QFETCH(QString, link);
        QFETCH(QString, art);
        link.replace(QStringLiteral("DATEI"), datei).replace(QStringLiteral("ORDNER"), AppPfad);
        // A window that opened would be closed here and fail the test.
        bool geoeffnet = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                geoeffnet = true;
                m->close();
            }
        });
        FolgeLink(link, art, slot, 1);
        QCoreApplication::processEvents();
        QVERIFY(!geoeffnet);
    }
};

MM_QTEST_REGISTER(tst_full_screen, TstFullScreen)
#include "tst_full_screen.moc"
