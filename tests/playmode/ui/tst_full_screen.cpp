// Covers: src/playmode/full_screen_window.cpp src/playmode/link_following.cpp src/elements/picture_control.cpp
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
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "elements/picture_control.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <memory>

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

    // A file the link names that gives no picture is no black screen: the window shows the box a
    // page shows for it, with the loader's reason; one that a silent helper held past its time
    // says so. Esc while the helper is silent breaks the read off: no window opens, and the
    // wait showed the wait cursor meanwhile.
    void aPictureThatCannotBeHadIsToldWithItsReason_data()
    {
        QTest::addColumn<QByteArray>("inhalt"); // the file's bytes; empty: a good picture
        QTest::addColumn<int>("sekunden");      // the silent helper's, 0: none
        QTest::addColumn<bool>("esc");
        QTest::addColumn<int>("art");
        QTest::newRow("no picture") << QByteArray("Das ist kein Bild.") << 0 << false
                                    << int(refusal::Kind::NotAPicture);
        QTest::newRow("out of time") << QByteArray() << 1 << false << int(refusal::Kind::TookTooLong);
        QTest::newRow("Esc") << QByteArray() << 600 << true << int(refusal::Kind::BrokenOff);
    }

    void aPictureThatCannotBeHadIsToldWithItsReason()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(int, sekunden);
        QFETCH(bool, esc);
        QFETCH(int, art);
        const QString pfad = AppPfad + QStringLiteral("schweigt.png");
        if (inhalt.isEmpty()) {
            QVERIFY(viertel().save(pfad));
        } else {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size());
        }
        QWidget empfaenger;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        std::unique_ptr<SchweigenderHelfer> helfer;
        if (sekunden > 0)
            helfer = std::make_unique<SchweigenderHelfer>(QStringLiteral("schweigt.png"), sekunden, [&] {
                if (const QCursor *c = QApplication::overrideCursor())
                    zeiger = c->shape();
                if (esc)
                    QTest::keyClick(&empfaenger, Qt::Key_Escape);
            });
        // What the window shows, taken as soon as it is open.
        bool offen = false;
        QString text;
        QImage grab;
        QTimer wache;
        wache.setInterval(10);
        connect(&wache, &QTimer::timeout, [&] {
            auto *v = qobject_cast<frmVollbild *>(QApplication::activeModalWidget());
            if (!v || !v->isVisible())
                return;
            offen = true;
            v->resize(400, 300);
            QCoreApplication::processEvents();
            text = v->ohneBildText();
            grab = v->grab().toImage();
            v->close();
        });
        wache.start();
        FolgeLink(pfad, QStringLiteral("Bild"), slot, 1);
        if (helfer) {
            QCOMPARE(helfer->beendet(), 1);
            QCOMPARE(int(helfer->letzte().kind), art);
            QCOMPARE(zeiger, Qt::WaitCursor);
        }
        QVERIFY(!QApplication::overrideCursor());
        if (esc) {
            QVERIFY(!offen);
            return;
        }
        QVERIFY(offen);
        const QString kopf = Bildelement::unlesbartext(QStringLiteral("schweigt.png"), QString());
        QVERIFY2(text.startsWith(kopf), qPrintable(text));
        refusal::Refusal gezeigt;
        QVERIFY(refusaltext::read(text.mid(kopf.size()), gezeigt));
        QCOMPARE(int(gezeigt.kind), art);
        // Drawn as a page's picture element draws it.
        QImage erwartet(grab.size(), grab.format());
        {
            QPainter p(&erwartet);
            Bildelement::zeichneUnlesbar(p, erwartet.rect(), QStringLiteral("schweigt.png"), text.mid(kopf.size()));
        }
        QCOMPARE(grab, erwartet);
    }
};

MM_QTEST_REGISTER(tst_full_screen, TstFullScreen)
#include "tst_full_screen.moc"
