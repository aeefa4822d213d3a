// The full-screen picture view: what it shows as it loads, and its viewer kept over the window.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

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
};

MM_QTEST_REGISTER(tst_pic_view, TstPicView)
#include "tst_pic_view.moc"
