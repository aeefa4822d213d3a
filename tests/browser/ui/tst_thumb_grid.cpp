// Covers: src/browser/browser_popup_menu.cpp, src/browser/picture_browser_hooks.cpp,
//   src/browser/thumb_grid_widget.cpp, src/browser/core/decoded_pictures.cpp
// The thumbnail grid on generated pictures: what the passes paint and where, a scroll and a
// folder change while thumbnails are built, the mouse with its file information and popup
// cases, and the files a drag offers.

#include "base/globals.h"
#include "base/program_options.h"
#include "browser/core/browser_options.h"
#include "browser/core/decoded_pictures.h"
#include "browser/core/thumbnail_cache.h"
#include "browser/core/thumbnail_service.h"
#include "browser/browser_popup_menu.h"
#include "elements/pic_view.h"
#include "browser/picture_browser.h"
#include "elements/panorama_viewer.h"
#include "common/modal_helper.h"
#include "common/named_child.h"
#include "browser/thumb_grid_widget.h"
#include "common/browser_window.h"
#include "common/cut_jpeg.h"
#include "common/message_recorder.h"
#include "common/qtest_registry.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_cache.h"
#include "picture/refusal_reasons.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QUrl>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>

// Every test builds its own folder of plainly coloured files below the test root, opens a browser
// on it with browserAuf, waits for the thumbnail builder where it needs finished cells, and then
// compares pixels, widget texts or counters. Qt Test runs init before and cleanup after each test,
// so program globals, recorded messages and the browser do not carry over from one to the next.
class TstThumbGrid : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Root folder of the test files, set anew by init. It ends in exactly one slash, so folder
    // names are appended to it directly.
    QString m_wurzel;

    // Writes through the program's own JPEG encoder. JPEG is lossy, so a colour read back from a
    // painted thumbnail is close to farbe but seldom equal, and the tests compare it with
    // aehnlich.
    static bool schreibeBild(const QString &pfad, QSize groesse, QColor farbe)
    {
        QImage bild(groesse, QImage::Format_RGB32);
        bild.fill(farbe);
        cDIBSection dib;
        dib.CreateFromPicture(bild);
        return SaveJpeg(dib, pfad, 95);
    }

    // A folder of `anzahl` pictures bild00.jpg ..., each coloured by farbe(i).
    QString ordnerMit(const QString &name, int anzahl, const std::function<QColor(int)> &farbe,
                      QSize groesse = QSize(160, 120))
    {
        // What an earlier run left in the folder is removed first. A leftover picture would change
        // the list count and shift the cells that the tests click by position.
        const QString ordner = m_wurzel + name;
        QDir(ordner).removeRecursively();
        if (!QDir().mkpath(ordner))
            return {};
        for (int i = 0; i < anzahl; ++i) {
            // The number is padded to two digits so that order by name is order by index: bild02
            // comes before bild10, and cell i shows farbe(i). Above 100 pictures this would no
            // longer hold. The empty string returned on failure is what callers test with isEmpty.
            if (!schreibeBild(ordner + QStringLiteral("/bild%1.jpg").arg(i, 2, 10, QLatin1Char('0')), groesse, farbe(i)))
                return {};
        }
        return ordner;
    }

    // Each channel may differ by up to toleranz, the bound included: against 220, a red of 196
    // passes and 195 fails. Colours that a test must tell apart need more distance in at least one
    // channel; the red and blue used here differ by 190 in two.
    static bool aehnlich(QRgb a, QColor b, int toleranz = 24)
    {
        return std::abs(qRed(a) - b.red()) <= toleranz && std::abs(qGreen(a) - b.green()) <= toleranz
            && std::abs(qBlue(a) - b.blue()) <= toleranz;
    }

    // Reads the image the grid paints into, not a grab of the screen. Coordinates are those of the
    // Picture2 widget, so a place that is clicked and a place that is read are the same point.
    static QRgb px(const FrmBildviewer &b, int x, int y) { return benannt<GitterFlaeche>(&b, "Picture2")->bild().pixel(x, y); }

    // The top left corner of cell i as drawn now.
    static QPoint zelle(const FrmBildviewer &b, int i)
    {
        // Column and row follow from the index, and the rows scrolled away are subtracted. With 8
        // columns, cells 100 wide and first row 3, cell 24 gives column 0 and row 3 - 3 = 0, so
        // (0, 0). A cell above the visible part gets a negative y.
        const thumbgitter::Masse m = b.gitter();
        return {(i % m.spalten) * m.zellenBreite, (i / m.spalten - m.ersteZeile) * m.zellenHoehe};
    }

    // The wait is bounded, so a build that never finishes fails the test instead of hanging it.
    // Tests read pixels straight after it without another redraw, relying on finished thumbnails
    // having been painted by then.
    static bool thumbnailsFertig(FrmBildviewer &b) { return b.thumbnailErzeuger()->warteBisFertig(20000); }

private Q_SLOTS:
    void init()
    {
        // The globals are reset before any browser exists, since a browser opened afterwards works
        // with these options and this program path.
        AppPfad = fenstertest::setzeProgrammZurueck();
        ExplorerOptionen = ExplorerOptionenTyp{};
        m_meldungen.installiere();
        // cleanPath drops a trailing slash if there is one, then a single one is added. The paths
        // built from it can therefore be compared as strings with the path the file list reports.
        m_wurzel = QDir::cleanPath(testenv::root()) + QLatin1Char('/');
    }

    void cleanup()
    {
        // This also runs when a test has failed half way. The test's own browser pointer is a
        // local and is gone by now; what remains is the shared instance and the menu. The message
        // recorder goes last, after both have been torn down.
        FrmBildviewer::verwerfeInstanz();
        FrmMenue::entlade();
        Meldungsrekorder::entferne();
    }

    // Checks one cell from the inside out: the thumbnail's first and last pixel, the sunken frame
    // around it, the raised frame near the cell edge, and the selection frame outside that.
    // Offsets from right and bottom are taken from the grid's measures, so only the borders are
    // fixed numbers.
    void cellPaintedWithFramesThumbnailAndSelection()
    {
        const QColor rot(220, 30, 30);
        const QString ordner = ordnerMit(QStringLiteral("rot"), 3, [&](int) { return rot; });
        QVERIFY(!ordner.isEmpty());
        auto b = browserAuf(ordner);
        QVERIFY(b);
        QCOMPARE(b->dateiliste().ListCount(), 3);
        QVERIFY(thumbnailsFertig(*b));
        // Other tests click at fixed places such as (150, 50) for cell 1 and (250, 50) for cell 2.
        // They depend on this width.
        QCOMPARE(b->gitter().zellenBreite, 100);

        // Every thumbnail is now cached: the redraw paints it without waiting for a build.
        b->ZeigeBilder();
        // Cell 1 rather than cell 0, so that an offset missing from the painting shows up as a
        // wrong pixel.
        const QPoint z = zelle(*b, 1);
        const int W = b->gitter().zellenBreite, H = b->gitter().zellenHoehe, TW = b->gitter().thumbBreite, TH = b->gitter().thumbHoehe;
        // The thumbnail begins at (10, 15) in the cell, so its last pixel is at (9 + TW, 14 + TH).
        // Both corners must be red: a picture painted too small or shifted would leave one of them
        // in another colour.
        QVERIFY(aehnlich(px(*b, z.x() + 10, z.y() + 15), rot));
        QVERIFY(aehnlich(px(*b, z.x() + 9 + TW, z.y() + 14 + TH), rot));
        // The sunken frame around it: black left and top, white right and bottom.
        QCOMPARE(px(*b, z.x() + 9, z.y() + 40), qRgb(0, 0, 0));
        QCOMPARE(px(*b, z.x() + 40, z.y() + 14), qRgb(0, 0, 0));
        QCOMPARE(px(*b, z.x() + 11 + TW, z.y() + 40), qRgb(255, 255, 255));
        QCOMPARE(px(*b, z.x() + 40, z.y() + 16 + TH), qRgb(255, 255, 255));
        // The raised frame: white left and top, black right and bottom.
        QCOMPARE(px(*b, z.x() + 5, z.y() + 40), qRgb(255, 255, 255));
        QCOMPARE(px(*b, z.x() + 40, z.y() + 5), qRgb(255, 255, 255));
        QCOMPARE(px(*b, z.x() + W - 5, z.y() + 40), qRgb(0, 0, 0));
        QCOMPARE(px(*b, z.x() + 40, z.y() + H - 5), qRgb(0, 0, 0));

        // A click selects cell 1: its frame turns blue, the others stay background.
        const QRgb grau = qRgb(0xC0, 0xC0, 0xC0);
        // Taken before the click, so the blue found at the same pixel later can only come from the
        // selection.
        QCOMPARE(px(*b, z.x() + 2, z.y() + 40), grau);
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, z + QPoint(50, 50));
        QVERIFY(b->dateiliste().Selected(1));
        // The points at x 1, 2 and 3 show that the left side of the selection frame is three
        // pixels wide. Column 4 stays background and column 5 already belongs to the raised frame.
        for (const QPoint &p : {QPoint(2, 40), QPoint(40, 2), QPoint(W - 2, 40), QPoint(40, H - 2), QPoint(1, 40), QPoint(3, 40)})
            QCOMPARE(px(*b, z.x() + p.x(), z.y() + p.y()), qRgb(0, 0, 0xFF));
        QCOMPARE(px(*b, z.x() + 4, z.y() + 40), grau);
        QCOMPARE(px(*b, 2, 40), grau); // cell 0
        // Another click moves it.
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        // A plain click replaces the selection, so the frame of the cell left behind must be
        // painted over with background, not merely drawn anew elsewhere.
        QCOMPARE(px(*b, z.x() + 2, z.y() + 40), grau);
        QCOMPARE(px(*b, 2, 40), qRgb(0, 0, 0xFF));
    }

    void missingThumbnailPaintedOnceBuilt()
    {
        const QColor gruen(30, 200, 40);
        const QString ordner = ordnerMit(QStringLiteral("gruen"), 2, [&](int) { return gruen; });
        auto b = browserAuf(ordner);
        QVERIFY(b);
        // All builds must be over before the cache is emptied. One still running could write its
        // file after the deletion, and the redraw would find it.
        QVERIFY(thumbnailsFertig(*b));
        // The cache files go behind the resting walk's back (F6 would start it again at once,
        // and its builds could land before the grid is drawn).
        QVERIFY(loescheThumbnails(thumbOrdnerFuer(ordner)) > 0);
        b->ZeigeBilder();
        // Frames at once, the thumbnail only when built.
        QCOMPARE(px(*b, 9, 40), qRgb(0, 0, 0));
        // No events are processed between the return of the redraw and this check, so a build
        // finishing in the meantime has had no chance to paint its result.
        QVERIFY(!aehnlich(px(*b, 30, 30), gruen));
        QVERIFY(thumbnailsFertig(*b));
        QVERIFY(aehnlich(px(*b, 30, 30), gruen));
        // The same spot in cell 1, 100 pixels further right.
        QVERIFY(aehnlich(px(*b, 130, 30), gruen));
    }

    // While the helper that reads the cached thumbnails says nothing, the browser goes on: what
    // was posted to it runs and the wait cursor shows that it works. Esc breaks the reads off:
    // the thumbnails not read are built again and painted as they come.
    void aSilentHelperHoldsNotTheRedraw()
    {
        const QColor gruen(30, 200, 40);
        const QString ordner = ordnerMit(QStringLiteral("stumm"), 2, [&](int) { return gruen; });
        auto b = browserAuf(ordner);
        QVERIFY(b);
        QVERIFY(thumbnailsFertig(*b));
        // Both values are filled in by the callback while the redraw waits and are checked only
        // after it. A QVERIFY failing inside a lambda leaves just the lambda, not the test.
        bool wartete = false;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        {
            // The callback needs the very helper it is handed to in the constructor, so it reaches
            // it through this pointer. The pointer is set right after construction; a callback
            // running before that would dereference null.
            SchweigenderHelfer *stumm = nullptr;
            SchweigenderHelfer helfer(thumbOrdnerFuer(ordner), 600, [&] {
                wartete = stumm->wartet();
                // overrideCursor gives null when no cursor is set. zeiger then keeps the arrow and
                // the comparison below fails. The shape has to be read before Esc is sent, because
                // the key ends the wait and with it the wait cursor.
                if (const QCursor *c = QApplication::overrideCursor())
                    zeiger = c->shape();
                QTest::keyClick(b.get(), Qt::Key_Escape);
            }, false, true);
            stumm = &helfer;
            b->ZeigeBilder();
            // The second cell's thumbnail is not asked for once the first was broken off.
            QCOMPARE(helfer.begonnen(), 1);
            // The helper's end must be reported as broken off, which tells the pressed key apart
            // from a wait that simply ran out.
            QCOMPARE(helfer.letzte().kind, refusal::Kind::BrokenOff);
        }
        QVERIFY(wartete);
        QCOMPARE(zeiger, Qt::WaitCursor);
        // Leaving through the break-off has to take the wait cursor back as well. Override cursors
        // are stacked by Qt, so one not restored would stay over the whole program.
        QVERIFY(!QApplication::overrideCursor());
        // The silent helper went out of scope with the block above, so the builds waited for here
        // are no longer held up by it.
        QVERIFY(thumbnailsFertig(*b));
        QVERIFY(aehnlich(px(*b, 30, 30), gruen));
        QVERIFY(aehnlich(px(*b, 130, 30), gruen));
    }

    // Thumbnails whose helpers say nothing hold neither the end of the browser (the program's
    // end) nor the next folder: the builds given up break their waits off at once, and none is
    // started again.
    void thumbnailsGivenUpWaitNoLongerForASilentHelper()
    {
        // The folder's name matters: its path does not contain /schweigend/, the text the silent
        // helper is set up with, so its thumbnails can be built while that helper is in place.
        const QString anderer = ordnerMit(QStringLiteral("danach"), 1, [](int) { return QColor(30, 200, 40); });
        // One way of giving up running builds. The function gets the pointer itself, not the
        // browser, because one case destroys the browser and leaves the pointer null.
        struct Fall {
            const char *name;
            std::function<void(std::unique_ptr<FrmBildviewer> &)> aufgeben;
        };
        const Fall faelle[] = {
            {"the browser ends", [](std::unique_ptr<FrmBildviewer> &b) { b.reset(); }},
            {"another folder",
             [&](std::unique_ptr<FrmBildviewer> &b) {
                 // If one of these checks fails, only the lambda is left. The failure is still
                 // recorded and the loop below goes on.
                 QVERIFY(b->setzeDir1Path(anderer));
                 QVERIFY(thumbnailsFertig(*b));
             }},
        };
        for (const Fall &fall : faelle) {
            const QString ordner = ordnerMit(QStringLiteral("schweigend"), 3, [](int) { return QColor(200, 30, 30); });
            // Thumbnails already cached would leave nothing to build, and no helper would ever
            // begin. A result of 0 is fine: there may be no cache yet.
            QVERIFY(loescheThumbnails(thumbOrdnerFuer(ordner)) >= 0);
            // Short enough that a build waited out ends as too long, not as broken off.
            SchweigenderHelfer helfer(QStringLiteral("/schweigend/"), 15, {});
            std::unique_ptr<FrmBildviewer> b = browserAuf(ordner);
            QVERIFY(b);
            // The builds must be under way before they are given up, otherwise there would be no
            // wait to break off.
            QTRY_VERIFY_WITH_TIMEOUT(helfer.begonnen() > 0, 60000);
            fall.aufgeben(b);
            // Null in the case that ends the browser; only the case that changes the folder still
            // has a builder to wait for.
            if (b)
                QVERIFY(b->thumbnailErzeuger()->warteBisFertig(60000));
            // letzte speaks for the helper that ended last, so it is read only once as many have
            // ended as have begun.
            QTRY_COMPARE_WITH_TIMEOUT(helfer.beendet(), helfer.begonnen(), 60000);
            QVERIFY2(helfer.letzte().kind == refusal::Kind::BrokenOff, fall.name);
            // The count is fixed before the browser goes and the posted events are worked off. A
            // build started again by either would raise it.
            const int begonnen = helfer.begonnen();
            b.reset();
            QCoreApplication::processEvents();
            QCOMPARE(helfer.begonnen(), begonnen);
        }
    }

    // The picture the full view reads ahead holds not the browser's end while its helper says
    // nothing either.
    void aPictureReadAheadWaitsNoLongerOnceTheBrowserEnds()
    {
        const QString ordner = ordnerMit(QStringLiteral("voraus"), 1, [](int) { return QColor(30, 30, 200); });
        auto b = browserAuf(ordner);
        QVERIFY(b);
        // The thumbnails are finished before the silent helper is set up, so the helper counted
        // below belongs to the picture read ahead and not to a thumbnail of the same file.
        QVERIFY(thumbnailsFertig(*b));
        SchweigenderHelfer helfer(QStringLiteral("/voraus/"), 15, {});
        b->bildvorrat()->bereite(ordner + QStringLiteral("/bild00.jpg"));
        QTRY_VERIFY_WITH_TIMEOUT(helfer.begonnen() > 0, 60000);
        b.reset();
        // Compared at once, without a retry: when the browser's destructor returns, each helper
        // begun must already have ended.
        QCOMPARE(helfer.beendet(), helfer.begonnen());
        QCOMPARE(helfer.letzte().kind, refusal::Kind::BrokenOff);
    }

    // `cat neu.bmp > b1.bmp` while the folder is shown: the same name, inode and size, only the
    // bytes change. The cell shows the new picture once its thumbnail is built again.
    void photoRewrittenInPlaceShowsItsNewPicture()
    {
        const QString ordner = m_wurzel + QStringLiteral("anort");
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        // A bitmap, because its uncompressed size depends only on width, height and depth. Red and
        // blue pictures then have the same number of bytes, which two JPEGs would hardly have.
        const auto bitmap = [](QColor farbe) {
            QImage bild(64, 48, QImage::Format_RGB32);
            bild.fill(farbe);
            QByteArray bytes;
            QBuffer puffer(&bytes);
            puffer.open(QIODevice::WriteOnly);
            bild.save(&puffer, "BMP");
            return bytes;
        };
        const QColor rot(220, 30, 30), blau(30, 30, 220);
        const QByteArray alt = bitmap(rot), neu = bitmap(blau);
        // The case rests on this equality. With another size the change could be noticed by the
        // size alone.
        QCOMPARE(neu.size(), alt.size());
        for (const char *name : {"/b0.bmp", "/b1.bmp"}) {
            // stat and utimensat take the path as bytes, so it is encoded once here and turned
            // back into a QString only for QFile.
            const QByteArray pfad = QFile::encodeName(ordner + QLatin1String(name));
            QFile f(QString::fromUtf8(pfad));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(alt), alt.size());
            f.close();
            // A day old: a write now gives the file a time of its own.
            struct stat st {};
            QCOMPARE(::stat(pfad.constData(), &st), 0);
            // Access and modification time are both moved back by 86400 seconds, one day; the
            // nanoseconds stay. Since name, inode and size will not change, the modification time
            // is what sets the rewritten file apart.
            timespec zeiten[2] = {st.st_atim, st.st_mtim};
            zeiten[0].tv_sec -= 86400;
            zeiten[1].tv_sec -= 86400;
            QCOMPARE(::utimensat(AT_FDCWD, pfad.constData(), zeiten, 0), 0);
        }
        auto b = browserAuf(ordner);
        QVERIFY(b);
        QVERIFY(thumbnailsFertig(*b));
        b->ZeigeBilder();
        // The middle of the thumbnail: its corner at (10, 15) in the cell plus half its size. The
        // middle avoids any border a picture of other proportions might leave.
        const QPoint mitte = zelle(*b, 1) + QPoint(10 + b->gitter().thumbBreite / 2, 15 + b->gitter().thumbHoehe / 2);
        QVERIFY(aehnlich(px(*b, mitte.x(), mitte.y()), rot));

        // Waits for the one result that matters, a thumbnail of b1.bmp with a blue middle. A
        // result for the other file, or one that still shows the old or a half written picture,
        // does not end the loop.
        QEventLoop warten;
        // The loop object is also the context of the connection, so the lambda and its references
        // to locals are disconnected when the loop is destroyed.
        connect(b->thumbnailErzeuger(), &ThumbnailErzeuger::thumbnailFertig, &warten,
                [&](const QString &datei, const QImage &bild) {
                    if (datei == QLatin1String("b1.bmp") && aehnlich(bild.pixel(bild.width() / 2, bild.height() / 2), blau))
                        warten.quit();
                });
        // Without this bound a change that goes unnoticed would hang the test. When the time runs
        // out, the pixel check after the loop fails instead.
        QTimer::singleShot(60000, &warten, &QEventLoop::quit);
        QFile f(ordner + QStringLiteral("/b1.bmp"));
        // Opening with Truncate empties the existing file and keeps its inode, as a shell
        // redirection does. Removing and creating it, or renaming a new file over it, would be a
        // different case.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(neu), neu.size());
        f.close();
        warten.exec();
        QVERIFY(aehnlich(px(*b, mitte.x(), mitte.y()), blau));
        // The other cell keeps its picture.
        const QPoint links = zelle(*b, 0) + QPoint(10 + b->gitter().thumbBreite / 2, 15 + b->gitter().thumbHoehe / 2);
        QVERIFY(aehnlich(px(*b, links.x(), links.y()), rot));
    }

    // The browser is scrolled without waiting for the builder first, so results for the rows
    // scrolled away can still come in and must not be painted at their old places.
    void scrollWhileBuildingPaintsTheNewRows()
    {
        // Rows 0 and 1 red, everything further down blue.
        const QColor rot(220, 30, 30), blau(30, 30, 220);
        // 16 red pictures are two rows of 8. After scrolling to row 3 the first cell shown is 3
        // times the column count, which is blue from 6 columns on.
        const QString ordner = ordnerMit(QStringLiteral("viele"), 48, [&](int i) { return i < 16 ? rot : blau; });
        auto b = browserAuf(ordner, QSize(900, 400));
        QVERIFY(b);
        // setValue clamps to the maximum. Were there fewer rows to scroll, the bar would stop
        // early and the row compared below would be another one.
        QVERIFY(benannt<QScrollBar>(b.get(), "VScroll1")->maximum() >= 3);
        benannt<QScrollBar>(b.get(), "VScroll1")->setValue(3);
        QCOMPARE(b->gitter().ersteZeile, 3);
        QVERIFY(thumbnailsFertig(*b));
        const int erste = 3 * b->gitter().spalten;
        // Shows that the index used and the grid's first row agree, so pixel (30, 30) lies inside
        // the thumbnail of this cell.
        QCOMPARE(zelle(*b, erste), QPoint(0, 0));
        QVERIFY(aehnlich(px(*b, 30, 30), blau));
        // Nothing of the rows scrolled away was painted over the new ones.
        for (int y = 0; y < benannt<GitterFlaeche>(b.get(), "Picture2")->height(); y += 7)
            for (int x = 0; x < benannt<GitterFlaeche>(b.get(), "Picture2")->width(); x += 7)
                QVERIFY(!aehnlich(px(*b, x, y), rot));
    }

    void wheelOverTheGridScrollsIt()
    {
        const QString ordner = ordnerMit(QStringLiteral("rad"), 48, [](int) { return QColor(Qt::gray); });
        auto b = browserAuf(ordner, QSize(900, 400));
        QVERIFY(b);
        QVERIFY(benannt<QScrollBar>(b.get(), "VScroll1")->maximum() >= 3);
        // One wheel notch is an angle of 120, negative towards the user. sendEvent delivers the
        // event before it returns, so bar and grid can be read right away.
        auto rad = [&](int delta) {
            QWheelEvent e(QPointF(40, 40), benannt<GitterFlaeche>(b.get(), "Picture2")->mapToGlobal(QPointF(40, 40)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(benannt<GitterFlaeche>(b.get(), "Picture2"), &e);
        };
        rad(-120);
        // How many rows one notch moves is left open. The bar must leave 0, and the grid's first
        // row must equal its value.
        QVERIFY(benannt<QScrollBar>(b.get(), "VScroll1")->value() > 0);
        QCOMPARE(b->gitter().ersteZeile, benannt<QScrollBar>(b.get(), "VScroll1")->value());
        rad(120);
        QCOMPARE(benannt<QScrollBar>(b.get(), "VScroll1")->value(), 0);
        QCOMPARE(b->gitter().ersteZeile, 0);
    }

    void folderChangeWhileBuildingPaintsNothingOld()
    {
        const QColor rot(220, 30, 30), gruen(30, 200, 40);
        const QString alt = ordnerMit(QStringLiteral("alt"), 30, [&](int) { return rot; });
        const QString neu = ordnerMit(QStringLiteral("neu"), 3, [&](int) { return gruen; });
        auto b = browserAuf(alt);
        QVERIFY(b);
        // Called straight after opening, with no wait for the 30 red thumbnails, so that the
        // folder changes while they may still be building.
        QVERIFY(b->setzeDir1Path(neu));
        QCOMPARE(b->dateiliste().Path(), neu);
        // Waits for the builds of the new folder. Only three cells are filled now, so a red result
        // painted late would show in the cells that have become empty as well as in the first
        // three.
        QVERIFY(thumbnailsFertig(*b));
        QVERIFY(aehnlich(px(*b, 30, 30), gruen));
        for (int y = 0; y < benannt<GitterFlaeche>(b.get(), "Picture2")->height(); y += 5)
            for (int x = 0; x < benannt<GitterFlaeche>(b.get(), "Picture2")->width(); x += 5)
                QVERIFY(!aehnlich(px(*b, x, y), rot));
    }

    // The picture size shown in the file information comes from the cached thumbnail file, not
    // from the photo. The first half reads it with the cache in place, the second after the cache
    // file is gone.
    void fileInformationFromTheTrailer()
    {
        const QString ordner = ordnerMit(QStringLiteral("info"), 2, [](int) { return QColor(Qt::gray); }, QSize(640, 480));
        auto b = browserAuf(ordner);
        QVERIFY(b);
        QVERIFY(thumbnailsFertig(*b));
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QStringList zeilen = benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText().split(QLatin1Char('\n'));
        QVERIFY(zeilen.size() >= 5);
        QCOMPARE(zeilen[1].trimmed(), QStringLiteral("Name: bild00.jpg"));
        QCOMPARE(zeilen[2].trimmed(), QStringLiteral("Bildgröße:  640  x  480 Pixel"));

        // The photo itself stays and is still 640 x 480, yet the size reads 0 x 0 below. The
        // builder had finished, so no pending build puts the file back before the click.
        QVERIFY(QFile::remove(b->thumbnailErzeuger()->cacheDatei(QStringLiteral("bild01.jpg"))));
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
        zeilen = benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText().split(QLatin1Char('\n'));
        QVERIFY(zeilen.size() >= 5);
        QCOMPARE(zeilen[1].trimmed(), QStringLiteral("Name: bild01.jpg"));
        QCOMPARE(zeilen[2].trimmed(), QStringLiteral("Bildgröße:  0  x  0 Pixel"));
    }

    void fileInformationOfAFileThatIsNoPicture()
    {
        // Its thumbnail is the stand-in for unreadable files, whose size is no size of the file:
        // the information names none.
        const QString ordner = ordnerMit(QStringLiteral("keinbild"), 1, [](int) { return QColor(Qt::gray); }, QSize(640, 480));
        QFile notiz(ordner + QStringLiteral("/notiz.jpg"));
        QVERIFY(notiz.open(QIODevice::WriteOnly));
        // 22 characters without a line end, which is the file size expected in the information
        // below.
        notiz.write("no picture, only words");
        notiz.close();
        QVERIFY(schreibeAbgeschnittenesJpeg(ordner + QStringLiteral("/kaputt.jpg")));
        auto b = browserAuf(ordner);
        QVERIFY(b);
        // The order of the list fixes the places clicked below: kaputt.jpg is cell 1 at x 150,
        // notiz.jpg is cell 2 at x 250.
        QCOMPARE(b->dateiliste().namen(),
                 (QStringList{QStringLiteral("bild00.jpg"), QStringLiteral("kaputt.jpg"), QStringLiteral("notiz.jpg")}));
        QVERIFY(thumbnailsFertig(*b));
        // Below its name, each says why it gives no picture, as the loader words it.
        for (const auto &[name, x] : {std::pair{QStringLiteral("kaputt.jpg"), 150}, std::pair{QStringLiteral("notiz.jpg"), 250}}) {
            QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(x, 50));
            const QString text = benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText();
            const QStringList zeilen = text.split(QLatin1Char('\n'));
            // The reason takes the place of the picture size, so there are still five lines and
            // the file size keeps its place.
            QVERIFY2(zeilen.size() == 5, qPrintable(text));
            QCOMPARE(zeilen[1].trimmed(), QStringLiteral("Name: ") + name);
            QVERIFY2(refusaltext::isWorded(zeilen[2].trimmed()), qPrintable(text));
            // Only the cut JPEG is held to one particular reason. For the text file any reason
            // that isWorded accepts will do.
            if (name == QLatin1String("kaputt.jpg"))
                QVERIFY2(zeilen[2].startsWith(refusal::cutShort(QString())), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("Bildgröße")) && !text.contains(QStringLiteral("Pixel")), qPrintable(text));
            if (name == QLatin1String("notiz.jpg"))
                QVERIFY2(text.contains(QStringLiteral("Dateigröße:  22 Byte")), qPrintable(text));
        }
    }

    void fileInformationOfMediaFiles()
    {
        // A media file's thumbnail is the media symbol, which says nothing of the file: the file
        // information gives a video's frame size from its own header instead, and none for
        // sound or a header that says nothing.
        const QString ordner = m_wurzel + QStringLiteral("medien");
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        // The file is closed when f goes out of scope at the end of each call, so its bytes are
        // written out before the browser reads the folder.
        auto schreibe = [&](const QString &name, const QByteArray &daten) {
            QFile f(ordner + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(daten);
        };
        // RIFF "AVI ", LIST "hdrl", "avih" with 320 x 240 at its bytes 32 and 36.
        QByteArray avih(56, '\0');
        qToLittleEndian<quint32>(320, avih.data() + 32);
        qToLittleEndian<quint32>(240, avih.data() + 36);
        // The length 32 is given because the text holds zero bytes, at which a plain conversion
        // would stop. The literals are split after the zeros because a following A or a is a hex
        // digit and would be drawn into the escape. 0x38 is the 56 bytes of avih; 0x44 is 68: 4
        // for hdrl, 8 for the chunk head and those 56.
        schreibe(QStringLiteral("a.avi"), QByteArray("RIFF\x00\x10\x00\x00" "AVI LIST\x44\x00\x00\x00hdrl" "avih\x38\x00\x00\x00", 32) + avih);
        // A pack header, then the sequence header of 352 x 288.
        schreibe(QStringLiteral("b.mpg"), QByteArray("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x00\x00\x01\xB3\x16\x01\x20\x13", 18));
        // 16 bytes in all, the file size expected for it below.
        schreibe(QStringLiteral("c.wav"), QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16));
        schreibe(QStringLiteral("d.avi"), QByteArray("not really a film"));
        auto b = browserAuf(ordner);
        QVERIFY(b);
        // The media files are listed once this filter is chosen. If the entry were missing,
        // findText would give -1, no filter would be selected and the count below would tell.
        benannt<QComboBox>(b.get(), "cmbPattern")->setCurrentIndex(benannt<QComboBox>(b.get(), "cmbPattern")->findText(QStringLiteral("Alle unterstützten Mediadateien")));
        QCOMPARE(b->dateiliste().ListCount(), 4);
        QVERIFY(thumbnailsFertig(*b));
        const QString groessen[] = {QStringLiteral("Bildgröße:  320  x  240 Pixel"),
                                    QStringLiteral("Bildgröße:  352  x  288 Pixel"), QStringLiteral("Dateigröße:  16 Byte"),
                                    QStringLiteral("Dateigröße:  17 Byte")};
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(50 + 100 * i, 50));
            const QStringList zeilen = benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText().split(QLatin1Char('\n'));
            QVERIFY(zeilen.size() >= 4);
            QCOMPARE(zeilen[1].trimmed(), QStringLiteral("Name: ") + b->dateiliste().List(i));
            QCOMPARE(zeilen[2].trimmed(), groessen[i]);
        }
    }

    void emptyFolderHasNothingToScroll()
    {
        // A folder of many rows scrolled down, then an empty one: the scroll bar keeps nothing
        // of the first.
        const QString viele = ordnerMit(QStringLiteral("vieleleer"), 48, [](int) { return QColor(Qt::gray); });
        const QString leer = m_wurzel + QStringLiteral("leer");
        QDir(leer).removeRecursively();
        QVERIFY(QDir().mkpath(leer));
        auto b = browserAuf(viele, QSize(900, 400));
        QVERIFY(b);
        QVERIFY(benannt<QScrollBar>(b.get(), "VScroll1")->maximum() >= 3);
        // Scrolled first, so that maximum and value are both above 0 and a bar left untouched by
        // the empty folder would be caught.
        benannt<QScrollBar>(b.get(), "VScroll1")->setValue(3);
        QVERIFY(b->setzeDir1Path(leer));
        QCOMPARE(b->dateiliste().ListCount(), 0);
        QCOMPARE(benannt<QScrollBar>(b.get(), "VScroll1")->maximum(), 0);
        QCOMPARE(benannt<QScrollBar>(b.get(), "VScroll1")->value(), 0);
    }

    void fileInformationDescribesTheFileAsItIsNow()
    {
        const QString ordner = ordnerMit(QStringLiteral("infojetzt"), 2, [](int) { return QColor(Qt::gray); }, QSize(640, 480));
        const QString anderer = ordnerMit(QStringLiteral("infoanders"), 1, [](int) { return QColor(Qt::red); });
        auto b = browserAuf(ordner);
        QVERIFY(b);
        QVERIFY(thumbnailsFertig(*b));
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QStringList zeilen = benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText().split(QLatin1Char('\n'));
        QVERIFY(zeilen.size() >= 5);
        QCOMPARE(zeilen[2].trimmed(), QStringLiteral("Bildgröße:  640  x  480 Pixel"));
        // Turned: its new size, file size and date.
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        zeilen = benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText().split(QLatin1Char('\n'));
        QVERIFY(zeilen.size() >= 5);
        QCOMPARE(zeilen[1].trimmed(), QStringLiteral("Name: bild00.jpg"));
        // A quarter turn swaps the sides: 640 x 480 becomes 480 x 640. No new click is made, so
        // the command itself must refresh the text.
        QCOMPARE(zeilen[2].trimmed(), QStringLiteral("Bildgröße:  480  x  640 Pixel"));
        // Created after the turn, since a QFileInfo keeps what it has read about a file. Size and
        // date are those of the rewritten file.
        const QFileInfo gedreht(ordner + QStringLiteral("/bild00.jpg"));
        QCOMPARE(zeilen[3].trimmed(), QStringLiteral("Dateigröße:  %1 Byte").arg(gedreht.size()));
        QCOMPARE(zeilen[4].trimmed(), QStringLiteral("Dateidatum: ")
                                          + QLocale(QLocale::German).toString(gedreht.lastModified(), QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        // Another folder: no file of the old one is described.
        QVERIFY(b->setzeDir1Path(anderer));
        QCOMPARE(benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText(), QString());
        // Deleted: no longer described.
        QVERIFY(b->setzeDir1Path(ordner));
        QVERIFY(thumbnailsFertig(*b));
        // The information is empty after the folder change, so the file is clicked again. The
        // check that follows makes sure there is a description that the deletion can remove.
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText().contains(QStringLiteral("Name: bild00.jpg")));
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("Löschen"));
        QVERIFY(!QFileInfo::exists(ordner + QStringLiteral("/bild00.jpg")));
        QCOMPARE(benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText(), QString());
    }

    // Goes through the right button cases in a table: which files are selected after the press,
    // and whether the menu opens on the press or only on the release.
    void rightButton()
    {
        const QString ordner = ordnerMit(QStringLiteral("rechts"), 4, [](int) { return QColor(Qt::gray); });
        auto b = browserAuf(ordner);
        QVERIFY(b);
        // The selected indexes in ascending order, so they can be compared directly with the lists
        // in the table.
        auto auswahl = [&] {
            QList<int> r;
            for (int i = 0; i < b->dateiliste().ListCount(); ++i)
                if (b->dateiliste().Selected(i))
                    r << i;
            return r;
        };
        auto setze = [&](QList<int> an) {
            QStringList namen;
            for (int i : an)
                namen << b->dateiliste().List(i);
            b->waehleAus(namen);
        };
        // Both menu counts are taken from before the press. 1 and 1 means the menu opens on the
        // press and not again on the release; 0 and 1 means it opens only on the release. The
        // place (750, 50) would be cell 7, beyond the four files.
        struct Fall {
            const char *was;
            QList<int> vorher;
            QPoint ort;
            Qt::KeyboardModifiers umschalt;
            QList<int> nachher;
            int menueNachDruck, menueNachLoslassen;
        } const faelle[] = {
            {"unselected file", {0, 2}, {150, 50}, Qt::NoModifier, {1}, 1, 1},
            {"selected file", {0, 2}, {250, 50}, Qt::NoModifier, {0, 2}, 1, 1},
            {"shift, nothing selected", {}, {150, 50}, Qt::ShiftModifier, {}, 0, 1},
            {"shift, some selected", {3}, {150, 50}, Qt::ShiftModifier, {3}, 1, 1},
            {"beyond the last file", {2}, {750, 50}, Qt::NoModifier, {2}, 0, 1},
        };
        for (const Fall &f : faelle) {
            setze(f.vorher);
            // popupGezeigt counts on over all cases, so each case compares the difference to its
            // own start.
            const int vorher = b->popupGezeigt();
            QTest::mousePress(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::RightButton, f.umschalt, f.ort);
            QVERIFY2(auswahl() == f.nachher, f.was);
            QVERIFY2(b->popupGezeigt() - vorher == f.menueNachDruck, f.was);
            QTest::mouseRelease(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::RightButton, f.umschalt, f.ort);
            QVERIFY2(b->popupGezeigt() - vorher == f.menueNachLoslassen, f.was);
            // The popup menu itself is open, for this window.
            QMenu *menue = FrmMenue::instanz()->popup();
            QVERIFY2(menue->isVisible() && FrmMenue::instanz()->oeffner() == b.get(), f.was);
            // Closed before the next case, so the visibility checked there belongs to that case's
            // own menu.
            menue->close();
        }

        // An empty folder opens the menu on the press.
        const QString leer = m_wurzel + QStringLiteral("leer");
        QVERIFY(QDir().mkpath(leer));
        QVERIFY(b->setzeDir1Path(leer));
        QCOMPARE(b->dateiliste().ListCount(), 0);
        const int vorher = b->popupGezeigt();
        QTest::mousePress(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(b->popupGezeigt() - vorher, 1);
        // The release must not open the menu a second time; the count stays at 1.
        QTest::mouseRelease(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(b->popupGezeigt() - vorher, 1);
    }

    void dragOffersTheSelectedFilesInListOrder()
    {
        const QString ordner = ordnerMit(QStringLiteral("ziehen"), 5, [](int) { return QColor(Qt::gray); });
        auto b = browserAuf(ordner);
        QVERIFY(b);
        // The files are clicked in the order 3, 0, 1, the last two with Ctrl to add them. What is
        // dragged must come as 0, 1, 3, so the list decides the order and not the clicks.
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(350, 50));
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::ControlModifier, QPoint(150, 50));
        QCOMPARE(b->gezogeneDateien(),
                 (QStringList{ordner + QStringLiteral("/bild00.jpg"), ordner + QStringLiteral("/bild01.jpg"),
                              ordner + QStringLiteral("/bild03.jpg")}));
        // The caller owns the data returned, hence the unique_ptr here and the temporary one
        // below. With nothing selected the result is null.
        const std::unique_ptr<QMimeData> daten(b->zugDaten());
        QVERIFY(daten);
        QCOMPARE(daten->urls(), (QList<QUrl>{QUrl::fromLocalFile(ordner + QStringLiteral("/bild00.jpg")),
                                             QUrl::fromLocalFile(ordner + QStringLiteral("/bild01.jpg")),
                                             QUrl::fromLocalFile(ordner + QStringLiteral("/bild03.jpg"))}));
        // Nothing selected: nothing to drag.
        b->waehleAus({});
        QVERIFY(!std::unique_ptr<QMimeData>(b->zugDaten()));
    }

    void doubleClickOpensTheFullScreenView()
    {
        const QColor farben[] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)};
        const QString ordner = ordnerMit(QStringLiteral("vollbild"), 3, [&](int i) { return farben[i]; }, QSize(320, 240));
        auto b = browserAuf(ordner);
        QVERIFY(b);
        Bildvorrat &vorrat = *b->bildvorrat();
        const QString datei1 = ordner + QStringLiteral("/bild01.jpg"), datei2 = ordner + QStringLiteral("/bild02.jpg");
        // Given a value beforehand so that the check inside the view can see it being emptied.
        VollbildDatei = QStringLiteral("/alt.jpg");
        QVERIFY(!b->aktivierungWirdUebersprungen());
        // Counts the pictures read through the picture cache. It must stay the same to the end,
        // since the view is to take its pictures from the Bildvorrat instead.
        const int gelesenVorher = pictureCache().decodeCount();

        // The press that begins the double click starts the decode.
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
        QVERIFY(vorrat.haelt(datei1));
        bool gesehen = false;
        // Registered before the double click, because the view is modal: the click does not return
        // until the view is closed, and the callback closes it with Esc.
        modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
            gesehen = true;
            QCOMPARE(v->windowTitle(), QStringLiteral("MirvoMirvo  Vollbild"));
            QVERIFY(VollbildDatei.isEmpty());
            // The viewer shows the picture decoded off the window thread as soon as it is ready.
            QTRY_VERIFY(!benannt<Orbik>(v, "Image1")->Picture().isNull());
            QCOMPARE(benannt<Orbik>(v, "Image1")->Picture().size(), QSize(320, 240));
            QCOMPARE(v->Bildpfad(), datei1);
            // The widget is rendered as it would be painted, so this checks what is seen and not
            // only the picture that is set.
            const QImage gemalt = benannt<Orbik>(v, "Image1")->grab().toImage();
            QVERIFY(aehnlich(gemalt.pixel(gemalt.width() / 2, gemalt.height() / 2), farben[1]));
            // Meanwhile the next file of the list is decoded ahead.
            QVERIFY(vorrat.haelt(datei2));
            // Waited for while the first view is open, so that the second half of the test finds
            // this picture decoded.
            QVERIFY(vorrat.warteAuf(datei2, 10000));
            QVERIFY(vorrat.gehalten() <= Bildvorrat::kPlaetze);
            QVERIFY(benannt<Orbik>(v, "Image1")->isVisible());
            QCOMPARE(benannt<Orbik>(v, "Image1")->size(), v->size() - QSize(1, 1));
            // The picture area is one pixel smaller than the view in both directions and has to
            // follow when the view is resized.
            v->resize(v->width() / 2, v->height() / 2);
            QCOMPARE(benannt<Orbik>(v, "Image1")->size(), v->size() - QSize(1, 1));
            QTest::keyClick(v, Qt::Key_Escape);
        });
        QTest::mouseDClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
        // Without this flag a view that never opened would pass, because all the checks in the
        // callback would be left out.
        QVERIFY(gesehen);
        QVERIFY(b->aktivierungWirdUebersprungen());
        // The viewer never read a file itself.
        QCOMPARE(pictureCache().decodeCount(), gelesenVorher);

        // The next file opens at once: its picture is there when the view loads.
        const int dekodiert = vorrat.gestarteteDekodierungen();
        gesehen = false;
        modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
            gesehen = true;
            // Checked without a retry, unlike in the first view: the picture has to be there as
            // soon as the view is open.
            QVERIFY(!benannt<Orbik>(v, "Image1")->Picture().isNull());
            QVERIFY(aehnlich(benannt<Orbik>(v, "Image1")->Picture().pixel(10, 10), farben[2]));
            QTest::keyClick(v, Qt::Key_Escape);
        });
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(250, 50));
        QTest::mouseDClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(250, 50));
        QVERIFY(gesehen);
        QCOMPARE(vorrat.gestarteteDekodierungen(), dekodiert);
        QCOMPARE(pictureCache().decodeCount(), gelesenVorher);

        // Beyond the last file nothing opens.
        // The activation that follows the view's close uses the skip up.
        b->Form_Activate();
        // The skip flag is down again, so it can serve as evidence below: opening and closing a
        // view would set it. Cell 3 at x 350 has no file, as there are three.
        QVERIFY(!b->aktivierungWirdUebersprungen());
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(350, 50));
        QTest::mouseDClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(350, 50));
        QVERIFY(!b->aktivierungWirdUebersprungen());
    }

    // Every picture counted large: the press's picture goes once no double click can follow it,
    // the view's and the next file's once the view has closed.
    void largePicturesAreGivenBackWhenNoViewShowsThem()
    {
        const QString ordner = ordnerMit(QStringLiteral("zurueck"), 3, [](int i) { return QColor(40 + 80 * i, 90, 160); },
                                         QSize(320, 240));
        auto b = browserAuf(ordner);
        QVERIFY(b);
        QVERIFY(thumbnailsFertig(*b));
        Bildvorrat &vorrat = *b->bildvorrat();
        // A limit of 0 makes each picture count as large, so small test pictures go through the
        // release that otherwise only big ones see.
        vorrat.setzeGrenze(0);
        const QString datei1 = ordner + QStringLiteral("/bild01.jpg"), datei2 = ordner + QStringLiteral("/bild02.jpg");
        QStringList freigegeben;
        // Collects each release by path, to show which pictures went, how often, and that none
        // goes while a view is open.
        connect(&vorrat, &Bildvorrat::freigegeben, b.get(), [&](const QString &p) { freigegeben << p; });

        // Runs until the first release or at most 30 seconds. The release comes some time after
        // the click, so events must be processed for it.
        QEventLoop warten;
        connect(&vorrat, &Bildvorrat::freigegeben, &warten, &QEventLoop::quit);
        QTimer::singleShot(30000, &warten, &QEventLoop::quit);
        QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
        // Still held right after the click, since a second click could follow and open the view.
        QVERIFY(vorrat.haelt(datei1));
        warten.exec();
        QCOMPARE(freigegeben, QStringList{datei1});
        QVERIFY(!vorrat.haelt(datei1));

        bool gesehen = false;
        modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
            gesehen = true;
            // Wanted while the view shows it, however long that is.
            QVERIFY(vorrat.warteAuf(datei1, 10000));
            QVERIFY(!benannt<Orbik>(v, "Image1")->Picture().isNull());
            QVERIFY(vorrat.warteAuf(datei2, 10000));
            // Still the one release from the single click: neither the picture shown nor the one
            // read ahead may go while the view is open.
            QCOMPARE(freigegeben, QStringList{datei1});
            QTest::keyClick(v, Qt::Key_Escape);
        });
        QTest::mouseDClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
        QVERIFY(gesehen);
        QVERIFY(!vorrat.haelt(datei1));
        QVERIFY(!vorrat.haelt(datei2));
        QCOMPARE(vorrat.gehalteneBilder(), 0);
        // bild01 after the single click, then bild01 again and bild02 once the view has closed.
        QCOMPARE(freigegeben.size(), 3);
    }

    void damagedPictureGivesAMessageNotAView()
    {
        const QString ordner = ordnerMit(QStringLiteral("kaputt"), 1, [](int) { return QColor(Qt::gray); }, QSize(640, 480));
        QVERIFY(!ordner.isEmpty());
        QFile ganz(ordner + QStringLiteral("/bild00.jpg"));
        QVERIFY(ganz.open(QIODevice::ReadOnly));
        const QByteArray daten = ganz.readAll();
        ganz.close();
        // A JPEG cut after its header, and one whose header claims a huge picture.
        QByteArray riesig = daten.left(400);
        // FF C0 marks the frame header of a baseline JPEG. After the marker come two bytes of
        // length and one of precision, so the height is at sof + 5 and 6 and the width at sof + 7
        // and 8. Setting all four to FF claims 65535 x 65535 pixels.
        const int sof = riesig.indexOf(QByteArray("\xFF\xC0", 2));
        // indexOf gives -1 when the marker is not within the first 400 bytes; the writes below
        // would then hit the wrong places.
        QVERIFY(sof > 0);
        riesig[sof + 5] = char(0xFF);
        riesig[sof + 6] = char(0xFF);
        riesig[sof + 7] = char(0xFF);
        riesig[sof + 8] = char(0xFF);
        const QByteArray kaputte[] = {daten.left(300), riesig};
        // k0.jpg and k1.jpg sort after bild00.jpg, so they are cells 1 and 2.
        for (int i = 0; i < 2; ++i) {
            QFile f(ordner + QStringLiteral("/k%1.jpg").arg(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kaputte[i]);
        }
        auto b = browserAuf(ordner);
        QVERIFY(b);
        QCOMPARE(b->dateiliste().ListCount(), 3);
        // A view opened before the decode failed closes itself; never wait for long.
        QTimer wache;
        // Fires every five seconds as long as the test runs and closes whatever modal window is
        // open, so a view that stays open cannot block the double click for good.
        connect(&wache, &QTimer::timeout, [] {
            if (QWidget *m = QApplication::activeModalWidget())
                m->close();
        });
        wache.start(5000);
        for (int i = 1; i <= 2; ++i) {
            // Each file is opened twice: once with its decode already failed when the double click
            // comes, once with the picture pushed out so that it must be asked for again. Both
            // ways have to end in the same single message.
            for (bool abwarten : {true, false}) {
                m_meldungen.meldungen.clear();
                // Cell i holds the file k(i - 1): for i = 1 the click goes to (150, 50), which is
                // k0.jpg.
                const QPoint ort(i * 100 + 50, 50);
                QTest::mouseClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, ort);
                const QString pfad = ordner + QStringLiteral("/k%1.jpg").arg(i - 1);
                if (abwarten)
                    QVERIFY(b->bildvorrat()->warteAuf(pfad, 10000));
                else {
                    // Pushed out again: the double click finds it still decoding.
                    b->bildvorrat()->bereite(ordner + QStringLiteral("/bild00.jpg"));
                    // The other damaged file: for i = 1 this is k1.jpg, for i = 2 it is k0.jpg.
                    // Together with bild00.jpg it takes the places in the store.
                    b->bildvorrat()->bereite(ordner + QStringLiteral("/k%1.jpg").arg(2 - i));
                    QVERIFY(!b->bildvorrat()->haelt(pfad));
                }
                QTest::mouseDClick(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::LeftButton, Qt::NoModifier, ort);
                // Exactly one, so the failure is not reported both by the decode and by the view.
                QCOMPARE(int(m_meldungen.meldungen.size()), 1);
                QVERIFY(m_meldungen.meldungen[0].text.startsWith(QStringLiteral("Datei kann nicht gelesen werden: ") + pfad));
                QVERIFY(!QApplication::activeModalWidget());
            }
        }
    }

    void longNameClippedBeforeTheCellEdge()
    {
        // With a count of 0 no picture is written and only the empty folder is made.
        const QString ordner = ordnerMit(QStringLiteral("namen"), 0, [](int) { return QColor(Qt::gray); });
        QVERIFY(QDir().mkpath(ordner));
        // 25 characters, of which 20 are printed: wider than the cell.
        const QString lang = QStringLiteral("WWWWWWWWWWWWWWWWWWWWW.jpg");
        QCOMPARE(lang.size(), 25);
        QVERIFY(schreibeBild(ordner + QLatin1Char('/') + lang, QSize(80, 60), Qt::gray));
        QVERIFY(schreibeBild(ordner + QStringLiteral("/x.jpg"), QSize(80, 60), Qt::gray));
        auto b = browserAuf(ordner);
        QVERIFY(b);
        // The long name must be in cell 0, so that the short one stands to its right, where an
        // unclipped name would run into it.
        QCOMPARE(b->dateiliste().List(0), lang);
        QCOMPARE(b->gitter().zellenBreite, 100);
        b->ZeigeBilder();
        const int W = b->gitter().zellenBreite, H = b->gitter().zellenHoehe;
        const QRgb grau = qRgb(0xC0, 0xC0, 0xC0);
        // Counts the pixels that are not background in the band of the name, from 20 to 6 pixels
        // above the cell's bottom. Column W - 5 is left out because the raised frame's right line
        // runs there and would count as text.
        auto tinte = [&](int x0, int x1) {
            int n = 0;
            for (int y = H - 20; y < H - 5; ++y)
                for (int x = x0; x < x1; ++x)
                    n += px(*b, x, y) != grau && x != W - 5 ? 1 : 0;
            return n;
        };
        // The name runs up to the clip...
        QVERIFY(tinte(W - 16, W - 10) > 0);
        // ...and from 10 pixels before the edge to the raised frame's line only background.
        for (int y = H - 20; y < H - 5; ++y)
            for (int x = W - 10; x < W - 5; ++x)
                QCOMPARE(px(*b, x, y), grau);
        // The short name of the cell to the right is printed whole, at its own place.
        QVERIFY(tinte(W + 10, W + 20) > 0);
    }
};

// Registers the class for the shared test program. The moc file is included below because a class
// with Q_OBJECT that is defined in a source file needs its generated code in the same unit.
MM_QTEST_REGISTER(tst_thumb_grid, TstThumbGrid)
#include "tst_thumb_grid.moc"
