// Covers: src/browser/browser_toolbar.cpp
// The browser's full view on a desktop: opened from the tool bar's "Vollbild" again and again,
// each time right after the view before it was closed and with no click on a thumbnail between,
// every view is shown by the window manager and paints its picture. Runs under a window manager;
// each wait ends on the view's first frame painted with its picture.

#include "base/program_options.h"
#include "browser/picture_browser.h"
#include "common/browser_window.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "common/x_windows.h"
#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// One full view as it painted its picture for the first time.
struct Ansicht {
    QSize bild;          // the picture it shows
    bool gezeigt = false; // shown by the window manager then
};

// Installed on the application: once a full view has painted a frame with its picture, notes it
// and closes the view, as a user who has seen the picture does. A view that paints no picture
// within a generous time is closed all the same, so that the test ends, and noted as unpainted.
class ErstesBild : public QObject {
public:
    std::vector<Ansicht> gemalt;
    int ungemalt = 0;

    ErstesBild()
    {
        m_wache.setSingleShot(true);
        m_wache.setInterval(60000);
        QObject::connect(&m_wache, &QTimer::timeout, &m_wache, [this] {
            if (auto *v = qobject_cast<frmPicView *>(QApplication::activeModalWidget())) {
                ++ungemalt;
                v->reject();
            }
        });
    }
    // Arms the guard for the next view.
    void erwarte() { m_wache.start(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || o->objectName() != QLatin1String("Image1"))
            return false;
        auto *viewer = qobject_cast<Orbik *>(o);
        auto *view = viewer ? qobject_cast<frmPicView *>(viewer->parentWidget()) : nullptr;
        if (!view || !viewer->bildBereit() || view->property("mm_gemalt").toBool())
            return false;
        o->event(e);
        view->setProperty("mm_gemalt", true);
        m_wache.stop();
        gemalt.push_back({viewer->Picture().size(), xfenster::gezeigt(xfenster::von(view))});
        QTimer::singleShot(0, view, &QDialog::reject);
        return true;
    }

private:
    QTimer m_wache;
};

} // namespace

class TstFullViewOnScreen : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QString m_ordner;

private Q_SLOTS:
    void initTestCase()
    {
        if (!xfenster::fenstermanagerLaeuft())
            QSKIP("needs the xcb platform under a window manager (tests/common/with_x_server.sh --window-manager)");
    }

    void init()
    {
        m_ordner = fenstertest::beginneMitOrdner(m_meldungen, QStringLiteral("vollbild"));
        QVERIFY(!m_ordner.isEmpty());
        // A photograph's size, its colours changing everywhere.
        QImage bild(2400, 1600, QImage::Format_RGB32);
        QPainter p(&bild);
        QLinearGradient verlauf(0, 0, bild.width(), bild.height());
        verlauf.setColorAt(0, QColor(20, 60, 160));
        verlauf.setColorAt(1, QColor(230, 180, 40));
        p.fillRect(bild.rect(), verlauf);
        p.end();
        QVERIFY(bild.save(m_ordner + QStringLiteral("/foto.jpg"), "JPG", 90));
    }

    void cleanup() { Meldungsrekorder::entferne(); }

    void theFullViewShownAgainPaintsItsPicture()
    {
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        b->waehleAus({QStringLiteral("foto.jpg")});
        b->checkPopup();
        QAction *vollbild = b->Button(11);
        QVERIFY(vollbild->isEnabled());
        QWidget *knopf = benannt<QToolBar>(b.get(), "tbToolBar")->widgetForAction(vollbild);
        QVERIFY(knopf);
        ErstesBild bilder;
        qApp->installEventFilter(&bilder);
        // Pressed three times, each right after the view before has closed.
        for (int k = 1; k <= 3; ++k) {
            bilder.erwarte();
            QTest::mouseClick(knopf, Qt::LeftButton, {}, knopf->rect().center());
            QCOMPARE(bilder.ungemalt, 0);
            QCOMPARE(int(bilder.gemalt.size()), k);
            QCOMPARE(bilder.gemalt.back().bild, QSize(2400, 1600));
            QVERIFY(bilder.gemalt.back().gezeigt);
        }
        qApp->removeEventFilter(&bilder);
        QVERIFY(m_meldungen.meldungen.empty());
    }
};

MM_QTEST_REGISTER(tst_full_view_on_screen, TstFullViewOnScreen)
#include "tst_full_view_on_screen.moc"
