// The full-screen picture view: what it shows as it loads, and its viewer kept over the window.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"
#include "elements/served_wait.h"
#include "picture/picture_loading.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TstPicView : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;

private Q_SLOTS:
    void cleanup() { VollbildDatei.clear(); }

    void loadsThePictureNamedForTheFullScreenInPlayedView()
    {
        const QString datei = m_ordner.filePath(QStringLiteral("bild.png"));
        QImage bild(30, 20, QImage::Format_RGB32);
        bild.fill(Qt::red);
        QVERIFY(bild.save(datei));
        VollbildDatei = datei;
        frmPicView v;
        QCOMPARE(v.Bildpfad(), datei);
        QCOMPARE(v.ZoomModus(), QStringLiteral("Min"));
        QVERIFY(!benannt<Orbik>(&v, "Image1")->editModus());
        QCOMPARE(v.windowTitle(), QStringLiteral("MirvoMirvo  Vollbild"));
    }

    void withoutAFullScreenPictureItLoadsNone()
    {
        frmPicView v;
        QCOMPARE(v.Bildpfad(), QString());
        QCOMPARE(v.ZoomModus(), QStringLiteral("Min"));
    }

    void theViewerCoversTheWindowLessOnePixelEachWay_data()
    {
        QTest::addColumn<QSize>("groesse");
        QTest::newRow("landscape") << QSize(320, 200);
        QTest::newRow("portrait") << QSize(150, 260);
    }

    void theViewerCoversTheWindowLessOnePixelEachWay()
    {
        QFETCH(QSize, groesse);
        frmPicView v;
        v.resize(groesse);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(benannt<Orbik>(&v, "Image1")->geometry(), QRect(0, 0, v.width() - 1, v.height() - 1));
        QVERIFY(benannt<Orbik>(&v, "Image1")->isVisible());
    }

    // While the helper that reads the picture says nothing, the view goes on: what was posted to
    // it runs, and the wait cursor shows that it works. Esc breaks the read off (and only that:
    // the view stays, and the next Esc closes it), a close breaks it off and then closes the view,
    // and a read that ran out of time is told with its reason, as the view tells any refusal.
    void aSilentHelperHoldsNotTheView_data()
    {
        QTest::addColumn<QString>("derweil");
        QTest::addColumn<int>("sekunden");
        QTest::addColumn<int>("art");
        QTest::addColumn<bool>("bleibt");
        QTest::newRow("Esc") << "Esc" << 600 << int(refusal::Kind::BrokenOff) << true;
        QTest::newRow("close") << "close" << 600 << int(refusal::Kind::BrokenOff) << false;
        QTest::newRow("out of time") << "" << 1 << int(refusal::Kind::TookTooLong) << true;
    }

    void aSilentHelperHoldsNotTheView()
    {
        QFETCH(QString, derweil);
        QFETCH(int, sekunden);
        QFETCH(int, art);
        QFETCH(bool, bleibt);
        const QString datei = m_ordner.filePath(QStringLiteral("schweigt.png"));
        QImage bild(30, 20, QImage::Format_RGB32);
        bild.fill(Qt::red);
        QVERIFY(bild.save(datei));
        VollbildDatei = datei;
        auto v = std::make_unique<frmPicView>();
        v->resize(320, 200);
        const Orbik *viewer = benannt<Orbik>(v.get(), "Image1");
        bool wartete = false;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        SchweigenderHelfer *stumm = nullptr;
        SchweigenderHelfer helfer(QStringLiteral("schweigt.png"), sekunden, [&] {
            wartete = stumm->wartet();
            if (const QCursor *c = QApplication::overrideCursor())
                zeiger = c->shape();
            if (derweil == QLatin1String("Esc"))
                QTest::keyClick(v.get(), Qt::Key_Escape);
            else if (derweil == QLatin1String("close"))
                v->close();
        });
        stumm = &helfer;
        v->show();
        QTRY_VERIFY_WITH_TIMEOUT(helfer.beendet() == 1, 120'000);
        QVERIFY(wartete);
        QCOMPARE(zeiger, Qt::WaitCursor);
        QCOMPARE(int(helfer.letzte().kind), art);
        QTRY_VERIFY(!viewer->Ladefehler().isEmpty());
        refusal::Refusal gezeigt;
        QVERIFY(refusaltext::read(viewer->Ladefehler(), gezeigt));
        QCOMPARE(int(gezeigt.kind), art);
        QVERIFY(!QApplication::overrideCursor());
        QTRY_COMPARE(v->isVisible(), bleibt);
        if (!bleibt)
            return;
        QTest::keyClick(v.get(), Qt::Key_Escape);
        QVERIFY(!v->isVisible());
        QCOMPARE(helfer.begonnen(), 1);
    }

    // What is to be deleted while a wait for a helper is served (the window whose menu began the
    // work, a control up its stack) goes once the work is over, never under it.
    void nothingIsDeletedUnderAServedWait()
    {
        const QString datei = m_ordner.filePath(QStringLiteral("schweigt-loeschen.png"));
        QImage bild(30, 20, QImage::Format_RGB32);
        bild.fill(Qt::blue);
        QVERIFY(bild.save(datei));
        QWidget fenster;
        fenster.show();
        QPointer<QObject> opfer = new QObject;
        bool lebteNoch = false;
        SchweigenderHelfer *stumm = nullptr;
        SchweigenderHelfer helfer(QStringLiteral("schweigt-loeschen.png"), 600, [&] {
            opfer->deleteLater();
            // Events are served again meanwhile: the deletion waits for the work.
            QTimer::singleShot(50, &fenster, [&] {
                lebteNoch = opfer && stumm->wartet();
                QTest::keyClick(&fenster, Qt::Key_Escape);
            });
        });
        stumm = &helfer;
        {
            ServedWait warten(&fenster);
            QVERIFY(LadePicture(datei).isNull());
            QVERIFY(warten.brokenOff());
        }
        QVERIFY(lebteNoch);
        QVERIFY(opfer);
        QTRY_VERIFY(!opfer);
    }
};

MM_QTEST_REGISTER(tst_pic_view, TstPicView)
#include "tst_pic_view.moc"
