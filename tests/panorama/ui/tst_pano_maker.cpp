// Covers: src/panorama/pano_maker_window.cpp
// The panorama maker window: its layout at two widths, the import on the first timer tick,
// "Start" and "Zeichnen" as jobs with the growing preview, the crop frame's placement, the
// phases, the refused state of pictures of unequal size, an unreadable picture, closing during
// a job, and the browser's hook.

#include "base/globals.h"
#include "base/program_options.h"
#include "browser/browser_tools.h"
#include "browser/picture_browser.h"
#include "elements/panorama_viewer.h"
#include "base/message.h"
#include "common/browser_window.h"
#include "common/named_child.h"
#include "common/message_recorder.h"
#include "common/qtest_registry.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "common/test_env.h"
#include "elements/button_faces.h"
#include "elements/pic_view.h"
#include "elements/selection_handle.h"
#include "panorama/pano_maker_window.h"
#include "panorama/pano_scene.h"
#include "panorama/pano_seam_editor.h"
#include "panorama/pano_strip.h"
#include "picture/jpeg_codec.h"
#include "picture/refusal_reasons.h"
#include "common/modal_helper.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

#include <memory>

// Drives the panorama maker window through its named child widgets, as a user would, and checks
// what it shows, writes and reports. Four overlapping cuts of a generated scene are written once
// as JPEG files; oeffne gives pictures to a window and waits for the import, gestartet adds the
// choice of the kind of panorama and the search, and warte waits for a later job. Save dialogs and
// modal windows are answered by handlers that must be set before the click that opens them. Some
// tests need no window: they check the crop arithmetic, the frame dragging, the viewer's picture
// and the JPEG limit on plain values. The two structs are declared as meta types so that data rows
// can carry them.
Q_DECLARE_METATYPE(PanoSchnitt)
Q_DECLARE_METATYPE(PanoRahmen)

// Counts the resize events of the widget it watches.
class Groessenzaehler : public QObject {
public:
    // Read directly by the tests, either as the difference around one call (startlageBeimZeigen)
    // or as the total over one job (importUndStart). Nothing resets it, so a test that wants a
    // count of its own installs a new counter or remembers the old value.
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            ++n;
        // False passes the event on to the watched widget. With true the resize would be
        // swallowed, and the counter would change the behaviour it is meant to observe.
        return false;
    }
};

// QTest runs the private slots in the order of their declaration, except that initTestCase comes
// first of all although it stands in the middle. A slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row. The pictures in m_bilder are shared
// by the whole run, so no test may change or delete them.
class TstPanoMaker : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Ends with a slash, so file names are appended to it directly. Tests leave their own files
    // here, which means the folder holds more than the four cuts once some of them have run.
    QString m_ordner;
    QStringList m_bilder; // four overlapping cuts of the scene, 600 x 400

    // Goes through cDIBSection and the program's own JPEG writer at quality 90. JPEG is lossy, so
    // tests compare sizes, offsets or previews made from these files and not the pixels of the
    // source image.
    static bool speichere(const QImage &bild, const QString &pfad)
    {
        cDIBSection dib;
        dib.CreateFromPicture(bild);
        return SaveJpeg(dib, pfad, 90);
    }

    // Returns a null pointer when the import does not report its end within 60 seconds, so callers
    // check the pointer before using it. Without pictures it waits for nothing and returns at
    // once, with the start-up timer possibly still running; tests that need a fixed width then
    // stop Timer1 themselves.
    std::unique_ptr<FrmMakePano> oeffne(const QStringList &bilder, int breite = 1200)
    {
        auto f = std::make_unique<FrmMakePano>();
        for (const QString &b : bilder)
            f->fuegeBildHinzu(b);
        // Shown first: the window takes the start-up's width when it is shown.
        f->show();
        f->resize(breite, 600);
        if (!bilder.isEmpty()) {
            // Making the spy after show() loses no signal: the import begins on a timer tick, and
            // ticks are delivered only once wait() runs the event loop.
            QSignalSpy fertig(f.get(), &FrmMakePano::jobFertig);
            if (!fertig.wait(60000))
                return nullptr;
        }
        return f;
    }

    // The window's preview.
    static PanoVorschau *vorschauVon(const FrmMakePano *f)
    {
        return benannt<PanoVorschau>(f, QStringLiteral("Picture3"));
    }

    // The seam buttons over the preview in their order ("cmdNaht0", "cmdNaht1", ...).
    static QList<QToolButton *> nahtKnoepfe(const FrmMakePano *f)
    {
        QList<QToolButton *> knoepfe;
        // The length of the list is the next number to look for, so the search ends at the first
        // name that is missing. With cmdNaht0 to cmdNaht3 present, the fifth round asks for
        // cmdNaht4, finds none and returns four buttons.
        while (auto *b = f->findChild<QToolButton *>(QStringLiteral("cmdNaht%1").arg(knoepfe.size())))
            knoepfe << b;
        return knoepfe;
    }

    // The spy lives only inside this call, so a job that has already ended is waited for in vain
    // and gives false. Call it straight after the click that starts the job, with no event loop
    // run in between.
    static bool warte(FrmMakePano &f)
    {
        QSignalSpy fertig(&f, &FrmMakePano::jobFertig);
        return fertig.wait(120000);
    }

    // Tells a search from a mere drawing: the status shows this text during "Start" but not during
    // "Zeichnen", which importUndStart checks in both directions.
    static bool enthaeltZeit(const QStringList &texte)
    {
        for (const QString &t : texte)
            if (t.contains(QStringLiteral("Zeit: ")))
                return true;
        return false;
    }

    // Clicks "Speichern" with the save dialog answering datei and waits for the drawing and the
    // write to end. Returns the dialog's requests.
    static QList<PanoSpeicherAnfrage> speichereUeber(FrmMakePano &f, const QString &datei)
    {
        QList<PanoSpeicherAnfrage> anfragen;
        // The handler must be in place before the click, because the window asks for the file name
        // by itself once its drawing is done. An empty datei stands for a cancelled dialog.
        setzePanoSpeicherDialog([&](const PanoSpeicherAnfrage &a) {
            anfragen << a;
            return datei;
        });
        benannt<GrafikButton>(&f, "cmdSpeichern")->click();
        // Saving can take more than one job, the drawing and then the write, and a failed or
        // cancelled save takes fewer. So the loop asks before each wait whether a job is running,
        // and the limit of four rounds keeps an endless chain of jobs from hanging the test.
        for (int i = 0; i < 4 && f.jobLaeuft(); ++i)
            warte(f);
        // The handler holds references to anfragen and datei, which end with this call. Left
        // installed, it would write into dead variables at the next save.
        setzePanoSpeicherDialog({});
        return anfragen;
    }

    static QSize dateiGroesse(const QString &pfad)
    {
        cDIBSection dib;
        // A file that is missing or cannot be read gives an invalid QSize of -1 x -1. That equals
        // no real picture size, so a comparison with an expected size fails instead of passing by
        // accident.
        if (!LoadJpeg(dib, pfad))
            return {};
        return {dib.Width(), dib.Height()};
    }

    // The common start of the tests that need a finished panorama: import, choice of the kind,
    // search and drawing. A null pointer means that one of these steps failed, so callers check it
    // first.
    std::unique_ptr<FrmMakePano> gestartet(bool pano360)
    {
        auto f = oeffne(m_bilder);
        if (!f)
            return nullptr;
        benannt<GrafikButton>(f.get(), pano360 ? "Opt360" : "optPanoNormal")->click();
        benannt<GrafikButton>(f.get(), "cmdUeberl")->click();
        // The end of a job alone does not say that a panorama came of it. The enabled save button
        // does, so both are asked for.
        if (!warte(*f) || !benannt<GrafikButton>(f.get(), "cmdSpeichern")->isEnabled())
            return nullptr;
        return f;
    }

private Q_SLOTS:
    // The frame is in preview pixels, m is the number of columns repeated at the preview's right
    // end, and voll is the full-size picture without that repeat. The expected values are the
    // pixels to cut off on each side, not the corners of what remains.
    void schnitt_data()
    {
        QTest::addColumn<QRect>("rahmen");
        QTest::addColumn<int>("m");
        QTest::addColumn<QSize>("voll");
        QTest::addColumn<PanoSchnitt>("erwartet");
        // A preview of 600 x 200.
        QTest::newRow("flat whole") << QRect(0, 0, 600, 200) << 0 << QSize(1200, 400) << PanoSchnitt{};
        // The preview is 600 wide, but its last 100 columns repeat the first ones. A frame 500
        // wide therefore covers the whole panorama, and nothing is cut on the right.
        QTest::newRow("360 as placed") << QRect(0, 0, 500, 200) << 100 << QSize(1000, 400) << PanoSchnitt{};
        // Without the repeat 500 preview columns stand for 1000, a factor of 2. Left 50 * 2 = 100,
        // top 20 * 2 = 40, right (500 - 50 - 300) * 2 = 300, bottom (200 - 20 - 100) * 2 = 160.
        QTest::newRow("360 inner") << QRect(50, 20, 300, 100) << 100 << QSize(1000, 400)
                                   << PanoSchnitt{100, 40, 300, 160};
        // Here all 600 columns count, again a factor of 2: right (600 - 60 - 300) * 2 = 480 and
        // bottom (200 - 10 - 100) * 2 = 180.
        QTest::newRow("flat inner") << QRect(60, 10, 300, 100) << 0 << QSize(1200, 400)
                                    << PanoSchnitt{120, 20, 480, 180};
        // 0.5 -> 0 and 1.5 -> 2: halves go to the even neighbour.
        QTest::newRow("halves to even") << QRect(0, 1, 600, 196) << 0 << QSize(1200, 100)
                                        << PanoSchnitt{0, 0, 0, 2};
    }
    void schnitt()
    {
        QFETCH(QRect, rahmen);
        QFETCH(int, m);
        QFETCH(QSize, voll);
        QFETCH(PanoSchnitt, erwartet);
        const PanoSchnitt s = panoSchnitt(rahmen, 600, 200, m, voll);
        // Compared as lists, a failure names the first index that differs: 0 is left, 1 top, 2
        // right and 3 bottom.
        QCOMPARE(QList<int>({s.links, s.oben, s.rechts, s.unten}),
                 QList<int>({erwartet.links, erwartet.oben, erwartet.rechts, erwartet.unten}));
    }

    // Handle 0 drags the left and top edges, 1 the top, 3 the right, 4 the right and bottom, 5 the
    // bottom, 6 the left and bottom, 7 the left, and 8 moves the whole frame. An edge pulled past
    // its opposite one stops 5 pixels before it, and no edge leaves the preview or enters the m
    // repeated columns.
    void rahmenZiehen_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("m");
        QTest::addColumn<PanoRahmen>("erwartet");
        // The frame 100..300 x 50..150 on a preview of 600 x 200.
        QTest::newRow("0 past right") << 0 << 250 << 0 << 0 << PanoRahmen{295, 50, 300, 150};
        // Lying exactly on the opposite edge is not yet past it: 100 + 200 = 300 stays, and the
        // frame becomes 0 wide. In the row above, 100 + 250 = 350 is past it and falls back to 300
        // - 5 = 295.
        QTest::newRow("0 onto right") << 0 << 200 << 0 << 0 << PanoRahmen{300, 50, 300, 150};
        QTest::newRow("0 past bottom") << 0 << 0 << 150 << 0 << PanoRahmen{100, 145, 300, 150};
        QTest::newRow("0 beyond top left") << 0 << -500 << -500 << 0 << PanoRahmen{0, 0, 300, 150};
        // The 99 pixels sideways are ignored, because this handle moves only the top edge: 50 - 20
        // = 30.
        QTest::newRow("1 up") << 1 << 99 << -20 << 0 << PanoRahmen{100, 30, 300, 150};
        QTest::newRow("2 past left") << 2 << -300 << 0 << 0 << PanoRahmen{100, 50, 105, 150};
        QTest::newRow("3 flat to W") << 3 << 900 << 0 << 0 << PanoRahmen{100, 50, 600, 150};
        // 300 + 900 would be 1200. The edge stops at 600 - 100 = 500, where the repeated columns
        // begin; in the flat row above it may go on to 600.
        QTest::newRow("3 360 to W-100") << 3 << 900 << 0 << 100 << PanoRahmen{100, 50, 500, 150};
        // Both edges pass their opposite ones at once and are limited separately: the right one to
        // 100 + 5 = 105, the bottom one to 50 + 5 = 55.
        QTest::newRow("4 past top left") << 4 << -400 << -400 << 0 << PanoRahmen{100, 50, 105, 55};
        QTest::newRow("5 down beyond H") << 5 << 0 << 90 << 0 << PanoRahmen{100, 50, 300, 200};
        QTest::newRow("6") << 6 << 20 << 10 << 0 << PanoRahmen{120, 50, 300, 160};
        // One pixel past is enough: 100 + 201 = 301 lies beyond 300 and falls back to 295.
        QTest::newRow("7 past right") << 7 << 201 << 0 << 0 << PanoRahmen{295, 50, 300, 150};
        QTest::newRow("8 moves") << 8 << 10 << -5 << 0 << PanoRahmen{110, 45, 310, 145};
        // A move keeps the frame's size of 200 x 100. The left edge would land at -50 and the top
        // at -40; both stop at 0, and the opposite edges follow to 200 and 100 instead of
        // shrinking the frame.
        QTest::newRow("8 stops left top") << 8 << -150 << -90 << 0 << PanoRahmen{0, 0, 200, 100};
        // The right edge would reach 700 and stops at 500, so the left one ends at 500 - 200 =
        // 300. The bottom would reach 240 and stops at 200, which puts the top at 100.
        QTest::newRow("8 stops right 360") << 8 << 400 << 90 << 100 << PanoRahmen{300, 100, 500, 200};
        QTest::newRow("8 stops right flat") << 8 << 400 << 0 << 0 << PanoRahmen{400, 50, 600, 150};
        QTest::newRow("other") << 9 << 40 << 40 << 0 << PanoRahmen{100, 50, 300, 150};
    }
    void rahmenZiehen()
    {
        QFETCH(int, index);
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(int, m);
        QFETCH(PanoRahmen, erwartet);
        const PanoRahmen r = panoRahmenZiehen(index, {100, 50, 300, 150}, dx, dy, 600, 200, m);
        QCOMPARE(QList<int>({r.links, r.oben, r.rechts, r.unten}),
                 QList<int>({erwartet.links, erwartet.oben, erwartet.rechts, erwartet.unten}));
    }

    void rahmenImFenster()
    {
        auto f = gestartet(true);
        QVERIFY(f);
        // Phases are counted from 1 here, while the buttons are named from 0: this is the phase of
        // cmdPhase2, the one in which the crop frame can be seen.
        f->cmdPhase_Click(3);
        benannt<GrafikButton>(f.get(), "chkZuschneiden")->setChecked(true);
        QVERIFY(benannt<Anwahl>(f.get(), "Fokus8")->Visible());
        QVERIFY(benannt<QTimer>(f.get(), "tmrAnimateCut")->isActive());
        const int W = vorschauVon(f.get())->width(), H = vorschauVon(f.get())->height();
        // Switched on without any dragging, the frame covers the panorama once, leaving out the
        // 100 columns that a 360-degree preview repeats at its end.
        QCOMPARE(f->rahmen(), (PanoRahmen{0, 0, W - 100, H}));
        // Handle 7 pressed at a screen point and dragged 30 to the right.
        const QPointF start(500, 500);
        // The drag is measured from this screen point. Points relative to the handle would not do
        // for that, since the handle itself travels with the frame.
        f->Fokus_MouseDown(7, start);
        // The two numbers after the index are the point within the handle, the last argument is
        // the screen point. Handle 7 moves only the left edge, so the 7 pixels downwards have no
        // effect.
        f->Fokus_MouseMove(7, 4, 4, start + QPointF(30, 7));
        QCOMPARE(f->rahmen(), (PanoRahmen{30, 0, W - 100, H}));
        // A second press during the drag restarts nothing; the same handle point again is ignored.
        f->Fokus_MouseDown(3, start + QPointF(30, 0));
        // The point within the handle is 4, 4 again, so the move is dropped even though the screen
        // point has gone on to 60. This keeps the frame still when a handle that was just moved
        // reports its unchanged point.
        f->Fokus_MouseMove(7, 4, 4, start + QPointF(60, 0));
        QCOMPARE(f->rahmen(), (PanoRahmen{30, 0, W - 100, H}));
        // With another point in the handle the same screen point counts. The distance is added to
        // the frame as it was at the press, 0 + 60 = 60, and not to the 30 reached in between.
        f->Fokus_MouseMove(7, 5, 4, start + QPointF(60, 0));
        QCOMPARE(f->rahmen(), (PanoRahmen{60, 0, W - 100, H}));
        f->Fokus_MouseUp(7);
        // The middle handle's half pixel (100 - 4.5) goes to the even neighbour.
        QCOMPARE(H, 200);
        QCOMPARE(benannt<Anwahl>(f.get(), "Fokus7")->pos(), QPoint(60, 96));
        // The two outlines lie exactly on each other. They have to move together, or the frame
        // would fall apart into two rectangles.
        QCOMPARE(benannt<QFrame>(f.get(), "shpFokus")->geometry(), benannt<QFrame>(f.get(), "shpFokusB")->geometry());
        // After release a move does nothing.
        f->Fokus_MouseMove(7, 1, 1, start + QPointF(90, 0));
        QCOMPARE(f->rahmen().links, 60);
        // The outlines swap on every tick.
        const QString vorher = benannt<QFrame>(f.get(), "shpFokus")->styleSheet();
        f->tmrAnimateCut_Timer();
        QVERIFY(benannt<QFrame>(f.get(), "shpFokus")->styleSheet() != vorher);
        QVERIFY(benannt<QFrame>(f.get(), "shpFokus")->styleSheet().contains(QStringLiteral("white"))
                != vorher.contains(QStringLiteral("white")));
        // After the tick the second outline is white exactly when the first one was before it, so
        // the colours are exchanged and the two never become alike.
        QVERIFY(benannt<QFrame>(f.get(), "shpFokusB")->styleSheet().contains(QStringLiteral("white"))
                == vorher.contains(QStringLiteral("white")));
        benannt<GrafikButton>(f.get(), "chkZuschneiden")->setChecked(false);
        QVERIFY(!benannt<Anwahl>(f.get(), "Fokus8")->Visible());
        // Hiding the frame also stops its animation; otherwise the timer would go on changing
        // outlines that nobody sees.
        QVERIFY(!benannt<QTimer>(f.get(), "tmrAnimateCut")->isActive());
    }

    void speichern_data()
    {
        QTest::addColumn<bool>("pano360");
        QTest::newRow("360") << true;
        QTest::newRow("flat") << false;
    }
    void speichern()
    {
        QFETCH(bool, pano360);
        auto f = gestartet(pano360);
        QVERIFY(f);
        const QString ziel = m_ordner + QStringLiteral("pano.jpg");
        QFile::remove(ziel);

        // "Zuschneiden" off: the engine's full size.
        benannt<GrafikButton>(f.get(), "chkZuschneiden")->setChecked(false);
        const auto anfragen = speichereUeber(*f, ziel);
        QCOMPARE(anfragen.size(), 1);
        QCOMPARE(anfragen[0].endung, QStringLiteral("jpg"));
        QCOMPARE(anfragen[0].filterIndex, 2);
        // The full size depends on the offsets that the search found, so it is measured from the
        // first file. The two later saves are judged against it.
        const QSize voll = dateiGroesse(ziel);
        QVERIFY(voll.width() > 1000);
        QVERIFY(voll.height() >= 380);
        QVERIFY(m_meldungen.meldungen.empty());

        // The frame as "Start" placed it cuts nothing, also in 360 degrees.
        benannt<GrafikButton>(f.get(), "chkZuschneiden")->setChecked(true);
        // The old file goes first, so that the size read next can only come from the new save.
        QVERIFY(QFile::remove(ziel));
        speichereUeber(*f, ziel);
        QCOMPARE(dateiGroesse(ziel), voll);

        // A drawn frame is cut at its scaled place.
        const int W = vorschauVon(f.get())->width(), H = vorschauVon(f.get())->height();
        const int m = pano360 ? 100 : 0;
        // The frame covers half the panorama's width and half its height, starting at 40, 30. It
        // is set on both outlines directly, without a drag, because rahmenZiehen covers the
        // dragging.
        const QRect rahmen(40, 30, (W - m) / 2, H / 2);
        benannt<QFrame>(f.get(), "shpFokus")->setGeometry(rahmen);
        benannt<QFrame>(f.get(), "shpFokusB")->setGeometry(rahmen);
        speichereUeber(*f, ziel);
        // Full-size pixels per preview pixel. The width is divided by W - m, since the saved file
        // does not contain the repeated columns; with W in its place every horizontal cut in 360
        // degrees would come out too small.
        const double rw = double(voll.width()) / (W - m), rh = double(voll.height()) / H;
        // Each side's cut is rounded for itself and then subtracted, as the saving does it.
        // Scaling the frame's width and rounding once could give another result.
        const QSize erwartet(voll.width() - qRound(40 * rw) - qRound((W - m - rahmen.width() - 40) * rw),
                             voll.height() - qRound(30 * rh) - qRound((H - rahmen.height() - 30) * rh));
        // qRound takes halves away from zero, while the crop takes them to the even neighbour, so
        // a pixel of difference is allowed.
        QVERIFY(qAbs(dateiGroesse(ziel).width() - erwartet.width()) <= 1);
        QVERIFY(qAbs(dateiGroesse(ziel).height() - erwartet.height()) <= 1);
        QVERIFY(dateiGroesse(ziel).width() < voll.width() / 2 + 2);
    }

    // breite is the preview's width, bildBreite its width without the repeated columns and box the
    // viewer's width. Expected are the width of one copy and the number of copies side by side. A
    // picture wider than the viewer is taken once; for the others the counts fit box / bildBreite
    // + 2, which is 1000 / 300 + 2 = 5 and 1000 / 1000 + 2 = 3.
    void anmationsBild_data()
    {
        QTest::addColumn<int>("breite");
        QTest::addColumn<int>("bildBreite");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("einmal");
        QTest::addColumn<int>("mal");
        QTest::newRow("wide flat") << 3000 << 3000 << 1000 << 3000 << 1;
        QTest::newRow("wide 360, repeat dropped") << 3100 << 3000 << 1000 << 3000 << 1;
        QTest::newRow("narrow flat") << 300 << 300 << 1000 << 300 << 5;
        QTest::newRow("narrow 360") << 400 << 300 << 1000 << 300 << 5;
        // Exactly as wide as the viewer is not wide enough for a picture that runs round, so it is
        // repeated as well.
        QTest::newRow("as wide as the viewer") << 1000 << 1000 << 1000 << 1000 << 3;
    }
    void anmationsBild()
    {
        QFETCH(int, breite);
        QFETCH(int, bildBreite);
        QFETCH(int, box);
        QFETCH(int, einmal);
        QFETCH(int, mal);
        QImage vorschau(breite, 20, QImage::Format_RGB32);
        // Red and green together number the columns, so no two columns are alike and a copy that
        // starts one column off is noticed. Column 300, for example, gets red 300 % 251 = 49 and
        // green 1.
        for (int x = 0; x < breite; ++x)
            for (int y = 0; y < 20; ++y)
                vorschau.setPixel(x, y, qRgb(x % 251, x / 251, y));
        // The leading colons are needed: inside this class the plain name means the test slot
        // itself, which hides the free function.
        const QImage bild = ::anmationsBild(vorschau, bildBreite, box);
        QCOMPARE(bild.size(), QSize(einmal * mal, 20));
        // Every copy must equal the left part of the preview. In the row of 400 columns that is
        // the first 300, which shows that the repeat is dropped before the copies are laid side by
        // side.
        for (int i = 0; i < mal; ++i)
            QCOMPARE(bild.copy(i * einmal, 0, einmal, 20), vorschau.copy(0, 0, einmal, 20));
    }

    void ansichten()
    {
        auto f = gestartet(false);
        QVERIFY(f);
        // "Anmation": the preview, wrapping also when flat, as high as the preview, its whole
        // height filling the viewer from top to bottom (no black bands, nothing cut off), and
        // running round by itself; the wheel turns it too.
        bool gezeigt = false;
        // The handler is set before the click on cmdAnimate further down. That click comes back
        // only after the viewer has closed, so the check of gezeigt directly behind it proves that
        // the handler ran.
        modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
            gezeigt = true;
            Orbik *o = benannt<Orbik>(v, "Image1");
            QVERIFY(o->X360());
            QCOMPARE(v->height(), vorschauVon(f.get())->height());
            // The flat preview, as often side by side as it takes to be wider than the viewer.
            const QImage &vorschau = vorschauVon(f.get())->bild;
            // From here to the end of the handler, gezeigt is the picture in the viewer and no
            // longer the flag declared outside.
            const QImage gezeigt = o->Picture();
            QCOMPARE(gezeigt.height(), vorschau.height());
            QVERIFY(gezeigt.width() > o->width());
            // Only whole copies may stand side by side. With a rest left over, the picture would
            // jump where its right end meets its left one.
            QCOMPARE(gezeigt.width() % vorschau.width(), 0);
            QCOMPARE(gezeigt.copy(0, 0, vorschau.width(), vorschau.height()), vorschau.convertToFormat(gezeigt.format()));
            QVERIFY(o->rundlauf());
            // Kept as the reference for the movement: the wait further down ends as soon as a
            // later grab differs from this one.
            const QImage erstes = o->grab().toImage();
            // The top and bottom rows show the panorama (black only where an offset leaves a
            // margin).
            for (const int y : {1, erstes.height() - 2}) {
                int bunt = 0;
                for (int x = 0; x < erstes.width(); ++x)
                    bunt += erstes.pixel(x, y) != qRgb(0, 0, 0);
                QVERIFY2(bunt > erstes.width() / 2, qPrintable(QString::number(y)));
            }
            // The whole height: the picture's height at the viewer's scale is the viewer's.
            const double massstab = o->ansicht().massstab;
            // massstab is viewer pixels per picture pixel, so the preview's height times it must
            // fill the viewer's height. With y at 0 nothing is cut off at the top either.
            QCOMPARE(qRound(vorschauVon(f.get())->bild.height() * massstab), o->height());
            QCOMPARE(o->ansicht().y, 0.0);
            // It moves: wait for another picture, not for a time.
            QTRY_VERIFY_WITH_TIMEOUT(o->grab().toImage() != erstes, 10000);
            // The wheel turns it by a notch's width (the run cannot move it meanwhile: the
            // event is handled at once).
            const double x = o->ansicht().x;
            // An angle of -120 is one notch of an ordinary wheel. The event is built by hand and
            // sent directly, so that no timer step of the run can come between reading x and
            // turning.
            QWheelEvent rad(QPointF(10, 10), o->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(o, &rad);
            QVERIFY(rad.isAccepted());
            const double breite = gezeigt.width();
            // The place wraps at the picture's width, so the plain difference can be negative.
            // Going from 2990 to 20 in a picture 3000 wide gives 20 - 2990 + 3000 = 30.
            const double gedreht = std::fmod(o->ansicht().x - x + breite, breite);
            // A notch turns by 40 viewer pixels, which is 40 / massstab in picture pixels: at a
            // scale of 0.5 that makes 80 columns. The tiny tolerance only absorbs floating-point
            // error.
            QVERIFY2(qAbs(gedreht - 40.0 / massstab) < 1e-6, qPrintable(QString::number(gedreht)));
            v->close();
        });
        benannt<GrafikButton>(f.get(), "cmdAnimate")->click();
        QVERIFY(gezeigt);

        // "Ergebnis anzeigen": the saved file, with the window's 360-degree flag.
        benannt<QCheckBox>(f.get(), "chkErgebnisAnzeigen")->setChecked(true);
        benannt<GrafikButton>(f.get(), "chkZuschneiden")->setChecked(false);
        const QString ziel = m_ordner + QStringLiteral("ansicht.jpg");
        gezeigt = false;
        modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
            gezeigt = true;
            // The saved file of a flat panorama does not wrap. The viewer behind "Anmation" wraps
            // in both cases, so the two ways into the same viewer must not share the flag.
            QVERIFY(!benannt<Orbik>(v, "Image1")->X360());
            QCOMPARE(v->Bildpfad(), ziel);
            v->close();
        });
        speichereUeber(*f, ziel);
        QVERIFY(gezeigt);
        QVERIFY(QFile::exists(ziel));
    }

    void anmationRundOhneWiederholung()
    {
        // A 360-degree preview ends with its first 100 columns again; running round, the viewer
        // shows the panorama once per turn, without them.
        auto f = gestartet(true);
        QVERIFY(f);
        bool gezeigt = false;
        modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
            gezeigt = true;
            const QImage &vorschau = vorschauVon(f.get())->bild;
            // The width of one turn. If the repeated columns were kept, the same 100 columns would
            // pass by twice in every round.
            const int einmal = vorschau.width() - 100;
            const QImage bild = benannt<Orbik>(v, "Image1")->Picture();
            QCOMPARE(bild.width() % einmal, 0);
            for (int x = 0; x < bild.width(); x += einmal)
                QCOMPARE(bild.copy(x, 0, einmal, bild.height()),
                         vorschau.copy(0, 0, einmal, vorschau.height()).convertToFormat(bild.format()));
            v->close();
        });
        benannt<GrafikButton>(f.get(), "cmdAnimate")->click();
        QVERIFY(gezeigt);
    }

    void speichernAbgebrochen()
    {
        auto f = gestartet(true);
        QVERIFY(f);
        // "Ergebnis anzeigen" on and the dialog cancelled: no viewer either.
        benannt<QCheckBox>(f.get(), "chkErgebnisAnzeigen")->setChecked(true);
        const QString ziel = m_ordner + QStringLiteral("nie.jpg");
        QFile::remove(ziel);
        // The dialog cancelled: nothing written, no message.
        QCOMPARE(speichereUeber(*f, QString()).size(), 1);
        QVERIFY(!QFile::exists(ziel));
        // The window closed during the drawing: no dialog, nothing written.
        bool gefragt = false;
        // Set here and not through speichereUeber, which would wait for the job to end, whereas
        // the window has to be closed while the job still runs.
        setzePanoSpeicherDialog([&](const PanoSpeicherAnfrage &) {
            gefragt = true;
            return ziel;
        });
        benannt<GrafikButton>(f.get(), "cmdSpeichern")->click();
        // Makes sure that the close really falls into the drawing. If the job had already ended,
        // the checks below would say nothing about breaking it off.
        QVERIFY(f->jobLaeuft());
        f->close();
        QTRY_VERIFY_WITH_TIMEOUT(!f->jobLaeuft(), 60000);
        setzePanoSpeicherDialog({});
        QVERIFY(!gefragt);
        QVERIFY(!QFile::exists(ziel));
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void speichernBmpUndFehler()
    {
        auto f = gestartet(false);
        QVERIFY(f);
        benannt<GrafikButton>(f.get(), "chkZuschneiden")->setChecked(false);
        // The ending is in capitals on purpose: the choice between JPEG and bitmap must not depend
        // on upper or lower case.
        const QString bmp = m_ordner + QStringLiteral("pano.BMP");
        speichereUeber(*f, bmp);
        QFile datei(bmp);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        // These two bytes open every Windows bitmap. They rule out JPEG data under a bitmap's
        // name, which QImage might still load by looking at the content.
        QCOMPARE(datei.read(2), QByteArray("BM"));
        datei.close();
        QVERIFY(!QImage(bmp).isNull());

        // A write that fails (its folder is missing; the tests may run as root, where folder
        // permissions do not hold), as JPEG and as bitmap: the message with the system's reason
        // in German, nothing written, no viewer although "Ergebnis anzeigen" is on.
        benannt<QCheckBox>(f.get(), "chkErgebnisAnzeigen")->setChecked(true);
        for (const QString &name : {QStringLiteral("fehlt/pano.jpg"), QStringLiteral("fehlt/pano.bmp")}) {
            // The folder "fehlt" is never created, so opening the file for writing fails for every
            // user, root included.
            const QString ziel = m_ordner + name;
            m_meldungen.meldungen.clear();
            {
                // The viewer would open before the save reports its end.
                modalhelper::KeinFenster<frmPicView> betrachter;
                speichereUeber(*f, ziel);
                QCOMPARE(betrachter.gezeigt(), 0);
            }
            QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
            QCOMPARE(m_meldungen.meldungen[0].text,
                     QStringLiteral("Fehler beim Schreiben der Datei ") + ziel
                         + QStringLiteral("\rDie Datei oder das Verzeichnis konnte nicht gefunden werden"));
            QCOMPARE(m_meldungen.meldungen[0].style, meldung::Kritisch);
            QVERIFY(!QFile::exists(ziel));
        }
    }

    void einPanoramaOhneFlaecheWirdGenannt()
    {
        // Two pictures of one pixel draw a panorama of 0 x 0: said so, nothing written.
        QStringList winzig;
        for (int i = 0; i < 2; ++i) {
            QImage b(1, 1, QImage::Format_RGB32);
            b.fill(Qt::red);
            winzig << m_ordner + QStringLiteral("winzig%1.jpg").arg(i);
            QVERIFY(speichere(b, winzig.last()));
        }
        auto f = oeffne(winzig);
        QVERIFY(f);
        benannt<GrafikButton>(f.get(), "optPanoNormal")->click();
        benannt<GrafikButton>(f.get(), "cmdUeberl")->click();
        QVERIFY(warte(*f));
        // The save button is enabled even for a panorama without area; only the attempt to save it
        // is answered with the message.
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdSpeichern")->isEnabled());
        // Only what the save itself reports is counted, so anything said during the import or the
        // start is dropped first.
        m_meldungen.meldungen.clear();
        const QString ziel = m_ordner + QStringLiteral("leer.jpg");
        QFile::remove(ziel);
        speichereUeber(*f, ziel);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text,
                 QStringLiteral("Das Panorama hat keine Fläche (0 × 0 Pixel) und wird nicht gespeichert."));
        QVERIFY(!QFile::exists(ziel));
    }

    void naehte_data()
    {
        QTest::addColumn<bool>("pano360");
        QTest::newRow("360") << true;
        QTest::newRow("flat") << false;
    }

    void naehte()
    {
        QFETCH(bool, pano360);
        auto f = gestartet(pano360);
        QVERIFY(f);
        benannt<GrafikButton>(f.get(), "cmdPhase1")->click();
        QVERIFY(nahtKnoepfe(f.get()).isEmpty());
        benannt<GrafikButton>(f.get(), "cmdNaehte")->click();
        // Chosen, "Nähte" and the kind of panorama show their pressed face, not the plain one.
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdNaehte")->isChecked());
        for (GrafikButton *k : {benannt<GrafikButton>(f.get(), "cmdNaehte"),
                                benannt<GrafikButton>(f.get(), pano360 ? "Opt360" : "optPanoNormal")}) {
            QVERIFY(!k->DownPicture().isNull());
            QVERIFY(k->DownPicture().toImage() != k->Picture().toImage());
            QVERIFY(k->DownPicture().toImage() != k->DisabledPicture().toImage());
        }
        const PanoRecords &r = f->records();
        QCOMPARE(nahtKnoepfe(f.get()).size(), r.size());
        // The buttons leave 10 pixels free above and below: a preview 200 high gives buttons of
        // 180.
        const int h = vorschauVon(f.get())->height() - 20;
        int s = 0;
        for (int i = 0; i < r.size(); ++i) {
            // BestZeile is the step from one picture to the next, so the sum is the column at
            // which the right picture of pair i begins. With steps of 150 and 145 the sums are 150
            // and 295, and the buttons, 20 wide, start 30 before them at 120 and 265.
            s += r[i].BestZeile;
            QCOMPARE(nahtKnoepfe(f.get())[i]->geometry(), QRect(s - 20 - 10, 10, 20, h));
            QCOMPARE(nahtKnoepfe(f.get())[i]->parentWidget(), vorschauVon(f.get()));
            QVERIFY(nahtKnoepfe(f.get())[i]->isVisible());
        }
        if (!pano360) {
            // The last pair has no place yet: its button lies on the one before.
            QCOMPARE(r.last().BestZeile, 0);
            QCOMPARE(nahtKnoepfe(f.get()).last()->geometry(), nahtKnoepfe(f.get())[r.size() - 2]->geometry());
        }
        // A button's face is the preview's slice under it inside a raised edge.
        QToolButton *b = nahtKnoepfe(f.get())[1];
        // Brought to one pixel format, because QImage counts images of different formats as
        // different even when they look the same.
        const QImage gesicht = b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(gesicht.size(), QSize(20, h));
        // Inside the edge of one pixel the face must match the preview. The button starts at row
        // 10, so its inner part starts at row 11 of the preview and one column to the right of its
        // own left edge.
        QCOMPARE(gesicht.copy(1, 1, 18, h - 2),
                 vorschauVon(f.get())->bild.copy(QRect(b->x() + 1, 11, 18, h - 2))
                     .convertToFormat(QImage::Format_RGB32));
        // A white left and a dark right side make the raised look. Row 5 is well away from the
        // corners, where the edges meet.
        QCOMPARE(gesicht.pixel(0, 5), qRgb(255, 255, 255));
        QCOMPARE(gesicht.pixel(19, 5), qRgb(64, 64, 64));
        QCOMPARE(f->statusVerlauf.last(), QStringLiteral("Fertig"));
        QVERIFY(f->statusVerlauf.contains(QStringLiteral("Naht 3 laden")));
        QCOMPARE(benannt<QProgressBar>(f.get(), "ProgressBar1")->value(), 0);

        // Phase 3 hides them, phase 2 shows them again.
        benannt<GrafikButton>(f.get(), "cmdPhase2")->click();
        QVERIFY(!b->isVisible());
        benannt<GrafikButton>(f.get(), "cmdPhase1")->click();
        QVERIFY(b->isVisible());

        // "Zeichnen" lays them out anew; "Nähte" off removes them.
        QPointer<QToolButton> alt(b);
        benannt<GrafikButton>(f.get(), "cmdNeuZeichnen")->click();
        QVERIFY(warte(*f));
        // The buttons are replaced, not moved: the guarded pointer turns null once the old one is
        // destroyed, which may take another round of the event loop. From here on b must not be
        // used.
        QTRY_VERIFY(!alt);
        QCOMPARE(nahtKnoepfe(f.get()).size(), r.size());
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdNaehte")->isChecked());
        benannt<GrafikButton>(f.get(), "cmdNaehte")->click();
        QVERIFY(nahtKnoepfe(f.get()).isEmpty());
        // Counts every tool button under the preview whatever its name, so one that is left behind
        // under another name is found too.
        QTRY_COMPARE(vorschauVon(f.get())->findChildren<QToolButton *>().size(), 0);
    }

    void nahtEditor()
    {
        auto f = gestartet(false);
        QVERIFY(f);
        benannt<GrafikButton>(f.get(), "cmdPhase1")->click();
        benannt<GrafikButton>(f.get(), "cmdNaehte")->click();
        const PanoRecords vorher = f->records();
        const QImage bildVorher = vorschauVon(f.get())->bild;
        // Further down the pair is moved 40 columns to the left. With more than 60 to begin with,
        // the new place stays above 20 and so is a valid one, unlike the 0 that is tried before
        // it.
        QVERIFY(vorher[0].BestZeile > 60);

        // "Abbrechen" and "Fertig" with X 0 leave the pair, the preview and the buttons.
        QPointer<QToolButton> knopf(nahtKnoepfe(f.get())[0]);
        QSize links, rechts;
        QString xAlt, yAlt;
        modalhelper::wennOffen<FrmMakePanoNaht>([&](FrmMakePanoNaht *e) {
            // The editor's values are copied out here and checked after the click, when the editor
            // may no longer exist.
            links = e->Picture2.size();
            rechts = e->Picture3.size();
            xAlt = benannt<QLabel>(e, "lblXAlt")->text();
            yAlt = benannt<QLabel>(e, "lblYAlt")->text();
            // Typed and then cancelled: this 50 must not reach the records.
            benannt<QLineEdit>(e, "txtX")->setText(QStringLiteral("50"));
            benannt<GrafikButton>(e, "cmdAbbrechen")->click();
        });
        nahtKnoepfe(f.get())[0]->click();
        QCOMPARE(links, QSize(vorher[0].VorschauBreite, vorher[0].VorschauHoehe));
        QCOMPARE(rechts, QSize(vorher[1].VorschauBreite, vorher[1].VorschauHoehe));
        QCOMPARE(xAlt, QString::number(vorher[0].BestZeile));
        QCOMPARE(yAlt, QString::number(vorher[0].Yvers));
        modalhelper::wennOffen<FrmMakePanoNaht>([](FrmMakePanoNaht *e) {
            benannt<QLineEdit>(e, "txtX")->setText(QStringLiteral("0"));
            benannt<GrafikButton>(e, "cmdFertig")->click();
        });
        nahtKnoepfe(f.get())[0]->click();
        QVERIFY(!f->jobLaeuft());
        QCOMPARE(f->records()[0].BestZeile, vorher[0].BestZeile);
        QCOMPARE(vorschauVon(f.get())->bild, bildVorher);
        // The very same button object must still be there. Had the preview been laid out again, a
        // new one would have taken its place and the guarded pointer would be null.
        QCOMPARE(nahtKnoepfe(f.get())[0], knopf.data());

        // "Fertig" with a new place: stored, drawn again without a search, buttons moved.
        const int neuX = vorher[0].BestZeile - 40;
        const int neuY = vorher[0].Yvers + 3;
        modalhelper::wennOffen<FrmMakePanoNaht>([&](FrmMakePanoNaht *e) {
            benannt<QLineEdit>(e, "txtX")->setText(QString::number(neuX));
            benannt<QLineEdit>(e, "txtY")->setText(QString::number(neuY));
            benannt<GrafikButton>(e, "cmdFertig")->click();
        });
        nahtKnoepfe(f.get())[0]->click();
        QCOMPARE(f->RueckgabeZeile, neuX);
        QCOMPARE(f->RueckgabeYvers, neuY);
        QVERIFY(f->jobLaeuft());
        QVERIFY(warte(*f));
        QCOMPARE(f->records()[0].BestZeile, neuX);
        QCOMPARE(f->records()[0].Yvers, neuY);
        QCOMPARE(f->records()[0].vonLinks, 0);
        // Each pair stores only its own step, so moving the first pair leaves the second one's
        // numbers alone. Its button still travels along, since its place is the sum of both steps.
        QCOMPARE(f->records()[1].BestZeile, vorher[1].BestZeile);
        QVERIFY(vorschauVon(f.get())->bild != bildVorher);
        QCOMPARE(nahtKnoepfe(f.get()).size(), vorher.size());
        QCOMPARE(nahtKnoepfe(f.get())[0]->x(), neuX - 30);
        QCOMPARE(nahtKnoepfe(f.get())[1]->x(), neuX + vorher[1].BestZeile - 30);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void nahtOhneVorschau()
    {
        auto f = gestartet(true);
        QVERIFY(f);
        benannt<GrafikButton>(f.get(), "cmdPhase1")->click();
        benannt<GrafikButton>(f.get(), "cmdNaehte")->click();
        // The last button pairs the last picture with the first one; its preview is gone.
        modalhelper::KeinFenster<FrmMakePanoNaht> editor;
        // Kind 0 is the preview work file of a picture. The source picture stays in place, so the
        // failure can only come from the lost preview.
        QVERIFY(QFile::remove(f->GetTempFile(m_bilder[0], 0)));
        nahtKnoepfe(f.get()).last()->click();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.contains(QStringLiteral("cut0.jpg")));
        QCOMPARE(editor.gezeigt(), 0);
    }

    void jpegGrenze()
    {
        const QString ziel = m_ordner + QStringLiteral("breit.jpg");
        QFile alt(ziel);
        // An older file with known content: a panorama that is refused must leave it untouched,
        // neither emptied nor deleted.
        QVERIFY(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
        alt.close();
        cDIBSection dib;
        // One column more than the 65500 that the JPEG library accepts per side. Further down
        // exactly 65500 is written to the same path, so the limit is checked from both sides.
        QVERIFY(dib.Create(65501, 2));
        QVERIFY(!speicherePanorama(dib, ziel));
        QVERIFY(alt.open(QIODevice::ReadOnly));
        QCOMPARE(alt.readAll(), QByteArray("alt"));
        alt.close();
        QVERIFY(dib.Create(65500, 2));
        QVERIFY(speicherePanorama(dib, ziel));
        QCOMPARE(dateiGroesse(ziel), QSize(65500, 2));
    }

    void initTestCase()
    {
        m_ordner = testenv::root() + QStringLiteral("bilder/");
        QVERIFY(QDir().mkpath(m_ordner));
        // The scene holds 11900 x 2600 pixels of three bytes, about 93 million bytes. As a local
        // object it is freed when the cuts are written, and the tests do not carry it along.
        const panoszene::Szene szene;
        for (int i = 0; i < 4; ++i) {
            // The cuts shrink from 3000 x 2000 to 600 x 400, so the known steps shrink by 5 too:
            // cuts 0 and 1 lie 1500 columns apart in the scene, 300 in these files and 150 in the
            // previews, which are 300 wide.
            const QImage bild = szene.schnitt(i).Picture().scaled(600, 400, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
            const QString pfad = m_ordner + QStringLiteral("cut%1.jpg").arg(i);
            QVERIFY(speichere(bild, pfad));
            m_bilder << pfad;
        }
    }
    // QTest calls init before and cleanup after every test function, once for each data row and
    // also after a failure. So a recorder is in place before a test makes its first window.
    void init() { m_meldungen.installiere(); }
    void cleanup() { Meldungsrekorder::entferne(); }

    void layout_data()
    {
        QTest::addColumn<int>("breite");
        QTest::newRow("1200") << 1200;
        QTest::newRow("700") << 700;
    }
    void layout()
    {
        QFETCH(int, breite);
        auto f = oeffne({}, breite);
        // Without pictures oeffne has not run the event loop, so the start-up tick is still to
        // come. It would give the window the width taken from the screen and undo the one tested
        // here.
        benannt<QTimer>(f.get(), "Timer1")->stop();
        f->resize(breite, 900);
        QCOMPARE(f->width(), breite);
        QCOMPARE(benannt<PanoBildstreifen>(f.get(), "Picture4")->geometry(), QRect(10, 10, breite - 20, 204));
        QCOMPARE(benannt<QScrollBar>(f.get(), "HScroll1")->geometry(), QRect(10, 214, breite - 20, 17));
        // The tab of the active phase is 29 high and starts at 241, the others are 22 high and
        // start 5 lower. It ends at 270, two pixels into the strip that starts at 268, and so
        // looks joined to it.
        QCOMPARE(benannt<GrafikButton>(f.get(), "cmdPhase0")->geometry(), QRect(2, 241, 81, 29));
        QCOMPARE(benannt<GrafikButton>(f.get(), "cmdPhase1")->geometry(), QRect(83, 246, 81, 22));
        QCOMPARE(benannt<QWidget>(f.get(), "PicPhase0")->geometry(), QRect(2, 268, breite - 4, 60));
        QCOMPARE(vorschauVon(f.get())->y(), 330);
        QCOMPARE(vorschauVon(f.get())->height(), 200);
        QCOMPARE(benannt<QScrollBar>(f.get(), "HScroll2")->geometry(), QRect(0, 530, breite, 17));
        // The height snaps back to the preview's scroll bar + 60.
        QCOMPARE(f->frameGeometry().height(), 547 + 60);
        QCOMPARE(benannt<QWidget>(f.get(), "picStatus")->geometry(), QRect(0, f->height() - 19, breite, 19));
        QCOMPARE(benannt<QLabel>(f.get(), "lblStatus")->width(), 220);
        QCOMPARE(benannt<QProgressBar>(f.get(), "ProgressBar1")->geometry(), QRect(220, 0, breite - 220, 19));

        // The preview's scroll range: a tenth of a thumbnail per step, the right end shown, and
        // exactly its right end at the bar's end.
        benannt<PanoBildstreifen>(f.get(), "Picture4")->setzeZellBreite(300); // thumbnails 280 wide
        benannt<PanoBildstreifen>(f.get(), "Picture4")->BerechneVorschau();
        vorschauVon(f.get())->bild = QImage(3000, 200, QImage::Format_RGB32);
        f->ordneAn();
        // A step is a tenth of a thumbnail, 28 pixels. A window 1200 wide hides 1800 columns,
        // which is 64.3 steps and gives 64; one of 700 hides 2300, which is 82.1 steps and gives
        // 82.
        const int max = int(std::nearbyint((3000.0 - breite) / 280 * 10));
        QCOMPARE(benannt<QScrollBar>(f.get(), "HScroll2")->maximum(), max);
        QCOMPARE(benannt<QScrollBar>(f.get(), "HScroll2")->value(), max);
        // 64 steps of 28 pixels reach only 1792, so the bar's end is treated separately and shows
        // the true right end at 1800. Otherwise the last 8 columns could never be seen.
        QCOMPARE(vorschauVon(f.get())->x(), -(3000 - breite));
        benannt<QScrollBar>(f.get(), "HScroll2")->setValue(max - 1);
        // One step before the end the plain product counts, 63 * 28 = 1764. The limit matters when
        // the maximum was rounded up and the product would go past the right end.
        QCOMPARE(vorschauVon(f.get())->x(), -std::min(3000 - breite, int(std::nearbyint((max - 1) * 280 / 10.0))));
        benannt<QScrollBar>(f.get(), "HScroll2")->setValue(0);
        QCOMPARE(vorschauVon(f.get())->x(), 0);
        // A preview narrower than the window does not scroll at all.
        vorschauVon(f.get())->bild = QImage(breite - 50, 200, QImage::Format_RGB32);
        f->ordneAn();
        QCOMPARE(benannt<QScrollBar>(f.get(), "HScroll2")->maximum(), 0);
        // Even when it is pushed to its end, a bar without a range must leave the preview at the
        // left edge.
        benannt<QScrollBar>(f.get(), "HScroll2")->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(vorschauVon(f.get())->x(), 0);
        // Without a usable thumbnail width the bar steps by one pixel.
        benannt<PanoBildstreifen>(f.get(), "Picture4")->setzeZellBreite(10);
        benannt<PanoBildstreifen>(f.get(), "Picture4")->BerechneVorschau();
        vorschauVon(f.get())->bild = QImage(breite + 77, 200, QImage::Format_RGB32);
        f->ordneAn();
        // The thumbnails are 20 narrower than their cells, so a cell of 10 leaves no width to
        // divide by. Steps of one pixel then make the 77 hidden columns 77 steps.
        QCOMPARE(benannt<QScrollBar>(f.get(), "HScroll2")->maximum(), 77);
        QCOMPARE(vorschauVon(f.get())->x(), -77);
    }

    void schmalerStatus()
    {
        auto f = oeffne({}, 200);
        benannt<QTimer>(f.get(), "Timer1")->stop();
        QCOMPARE(benannt<QWidget>(f.get(), "picStatus")->width(), 200);
        // The label's usual 220 does not fit into 200. It gives way to 180, so that 20 pixels
        // remain for the progress bar.
        QCOMPARE(benannt<QLabel>(f.get(), "lblStatus")->width(), 180);
        QCOMPARE(benannt<QProgressBar>(f.get(), "ProgressBar1")->width(), 20);
    }

    // The window is first shown at the start-up's width and left edge, laid out for them; the
    // start-up's tick then finds it in place and changes nothing (no second drawing of it all).
    void startlageBeimZeigen()
    {
        FrmMakePano f;
        Groessenzaehler groessen;
        // Installed before show(), so that nothing about the first layout escapes it; what counts
        // later is only the difference around the tick.
        f.installEventFilter(&groessen);
        f.show();
        const QRect r = f.screen()->availableGeometry();
        // Both divisions are whole-number divisions, taken one by one: a screen 1005 wide gives
        // 1005 - 100 = 905 for the width and 1005 / 20 = 50 for the left edge.
        QCOMPARE(f.frameGeometry().width(), r.width() - r.width() / 10);
        QCOMPARE(f.x(), r.x() + r.width() / 20);
        QCOMPARE(benannt<PanoBildstreifen>(&f, "Picture4")->geometry(), QRect(10, 10, f.width() - 20, 204));
        QCOMPARE(benannt<QScrollBar>(&f, "HScroll2")->geometry(), QRect(0, 530, f.width(), 17));
        QCOMPARE(benannt<QWidget>(&f, "picStatus")->geometry(), QRect(0, f.height() - 19, f.width(), 19));
        const QRect lage = f.frameGeometry();
        const int groessenVorher = groessen.n;
        // Called directly and not waited for, so that only this tick lies between the two counts.
        f.Timer1_Timer();
        QCOMPARE(f.frameGeometry(), lage);
        QCOMPARE(groessen.n, groessenVorher);
    }

    // The preview (empty and with a picture narrower than itself) and the tool strips paint
    // every pixel of themselves: the window paints nothing under them.
    void deckendGemalt()
    {
        FrmMakePano f;
        f.show();
        benannt<QTimer>(&f, "Timer1")->stop();
        const QRgb marke = qRgb(255, 0, 255);
        // Counts the pixels a widget leaves untouched: the image starts out in a marker colour
        // that the window does not use, and the widget is rendered without its window background.
        // That flag must stay off, or Qt would fill the gaps first and the count would be 0 in any
        // case.
        const auto ungemalt = [&](QWidget *w) {
            QImage bild(w->size(), QImage::Format_RGB32);
            bild.fill(marke);
            w->render(&bild, QPoint(), QRegion(), QWidget::DrawChildren);
            int n = 0;
            for (int y = 0; y < bild.height(); ++y)
                for (int x = 0; x < bild.width(); ++x)
                    n += bild.pixel(x, y) == marke;
            return n;
        };
        QCOMPARE(ungemalt(vorschauVon(&f)), 0);
        // Smaller than the preview widget in both directions, so the widget has to paint the area
        // beside and below the picture itself.
        vorschauVon(&f)->bild = QImage(100, 150, QImage::Format_RGB32);
        vorschauVon(&f)->bild.fill(Qt::darkGreen);
        QCOMPARE(ungemalt(vorschauVon(&f)), 0);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(ungemalt(benannt<QWidget>(&f, QStringLiteral("PicPhase%1").arg(i))), 0);
    }

    void leereListe()
    {
        auto f = oeffne({});
        // Waits for the start-up tick to pass. Checked earlier, the disabled button and the
        // missing import would prove nothing.
        QTRY_VERIFY(!benannt<QTimer>(f.get(), "Timer1")->isActive());
        QVERIFY(!benannt<GrafikButton>(f.get(), "cmdUeberl")->isEnabled());
        QVERIFY(!f->importiert());
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void importUndStart_data()
    {
        QTest::addColumn<bool>("pano360");
        QTest::newRow("360") << true;
        QTest::newRow("flat") << false;
    }
    void importUndStart()
    {
        QFETCH(bool, pano360);
        auto f = oeffne(m_bilder);
        QVERIFY(f);
        QVERIFY(f->importiert());
        QCOMPARE(benannt<PanoBildstreifen>(f.get(), "Picture4")->zellBreite(), 300);
        // The first tick gave the window nine tenths of the screen's width.
        QCOMPARE(benannt<PanoBildstreifen>(f.get(), "Picture4")->spaltenAnzahl(), (f->width() - 20) / 300 + 1);
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdUeberl")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(f.get(), "cmdPhase1")->isEnabled());
        QVERIFY(!benannt<QLabel>(f.get(), "lblUngleich")->isVisible());
        QVERIFY(vorschauVon(f.get())->isVisible());

        benannt<GrafikButton>(f.get(), pano360 ? "Opt360" : "optPanoNormal")->click();
        // Emptied, so that the time looked for below can only come from this start and not from
        // the import.
        f->statusVerlauf.clear();
        // The preview grows pair by pair while the job runs: one resize per pair drawn.
        Groessenzaehler paare;
        vorschauVon(f.get())->installEventFilter(&paare);
        benannt<GrafikButton>(f.get(), "cmdUeberl")->click();
        // The job begins within the click itself, and the controls are locked before the click
        // returns. A second start in between is thus not possible.
        QVERIFY(f->jobLaeuft());
        QVERIFY(!benannt<GrafikButton>(f.get(), "cmdUeberl")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(f.get(), "cmdPhase0")->isEnabled());
        QVERIFY(warte(*f));
        vorschauVon(f.get())->removeEventFilter(&paare);
        QVERIFY(!f->jobLaeuft());
        // Four pictures make three pairs, and each pair drawn widens the preview. A preview that
        // appeared only at the end would give fewer resizes.
        QVERIFY2(paare.n >= 3, qPrintable(QString::number(paare.n)));
        QVERIFY(enthaeltZeit(f->statusVerlauf));
        QCOMPARE(f->statusVerlauf.last(), QStringLiteral("Fertig"));
        QCOMPARE(benannt<QProgressBar>(f.get(), "ProgressBar1")->value(), 0);
        QVERIFY(m_meldungen.meldungen.empty());
        // Only a 360-degree panorama pairs the last picture with the first. In the flat one the
        // last record keeps 0 and is left out here.
        for (const PanoRecord &r : f->records().mid(0, pano360 ? 4 : 3))
            QVERIFY(r.BestZeile > 0);
        const int w = vorschauVon(f.get())->width();
        QCOMPARE(w, vorschauVon(f.get())->bild.width());
        QVERIFY(w > 600);
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdPhase1")->isEnabled());
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdPhase2")->isEnabled());
        QCOMPARE(f->aktivePhase(), 1);
        // The width that the frame may cover, without the repeated columns of a 360-degree
        // preview. The handles checked next sit inside it: the corner handle ends flush with it,
        // and the middle one is centred.
        const int P = w - (pano360 ? 100 : 0);
        QCOMPARE(benannt<QFrame>(f.get(), "shpFokus")->geometry(), QRect(0, 0, P, 200));
        QCOMPARE(benannt<Anwahl>(f.get(), "Fokus4")->pos(), QPoint(P - Anwahl::Groesse, 200 - Anwahl::Groesse));
        QCOMPARE(benannt<Anwahl>(f.get(), "Fokus8")->pos(),
                 QPoint((P - Anwahl::Groesse) / 2, (200 - Anwahl::Groesse) / 2));

        // "Zeichnen" draws the same pairs again without searching.
        const PanoRecords gefunden = f->records();
        f->statusVerlauf.clear();
        benannt<GrafikButton>(f.get(), "cmdPhase1")->click();
        benannt<GrafikButton>(f.get(), "cmdNeuZeichnen")->click();
        QVERIFY(warte(*f));
        QVERIFY(!enthaeltZeit(f->statusVerlauf));
        QCOMPARE(vorschauVon(f.get())->width(), w);
        for (int i = 0; i < gefunden.size(); ++i)
            QCOMPARE(f->records()[i].BestZeile, gefunden[i].BestZeile);
    }

    void streifenZeigtJedesBildInReihenfolge()
    {
        auto f = oeffne(m_bilder);
        QVERIFY(f);
        PanoBildstreifen *s = benannt<PanoBildstreifen>(f.get(), "Picture4");
        const QSize groesse(s->thumbBreite(), s->thumbHoehe());
        QCOMPARE(groesse, QSize(280, 160));
        // Scrolled through, every cell drawn whole shows the thumbnail of its picture.
        QSet<int> gesehen;
        // The scroll bar's value is the index of the first picture shown, so cell c holds picture
        // erster + c.
        for (int erster = 0; erster <= benannt<QScrollBar>(f.get(), "HScroll1")->maximum(); ++erster) {
            benannt<QScrollBar>(f.get(), "HScroll1")->setValue(erster);
            const QImage streifen = s->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int c = 0; c < s->spaltenAnzahl() && erster + c < m_bilder.size(); ++c) {
                const QRect ort(QPoint(c * s->zellBreite() + s->thumbLinks(), s->thumbOben()), groesse);
                // A thumbnail cut off by the strip's right edge cannot be compared as a whole.
                // Those after it lie further right still, so the loop can end here.
                if (ort.right() >= streifen.width())
                    break;
                const int i = erster + c;
                // Made by the strip's own function from the same preview file, which is why the
                // pixels can be compared exactly in spite of JPEG and scaling.
                const QImage erwartet = PanoBildstreifen::macheThumb(s->vorschauDatei(m_bilder[i]), groesse)
                                            .convertToFormat(QImage::Format_RGB32);
                QVERIFY(!erwartet.isNull());
                QVERIFY2(streifen.copy(ort) == erwartet, qPrintable(QStringLiteral("picture %1 in cell %2").arg(i).arg(c)));
                gesehen.insert(i);
            }
        }
        // Without this, a strip too narrow for even one whole thumbnail would leave the loop early
        // each time and pass with nothing compared.
        QCOMPARE(gesehen.size(), m_bilder.size());
    }

    void phasen()
    {
        auto f = oeffne(m_bilder);
        QVERIFY(f);
        benannt<GrafikButton>(f.get(), "cmdUeberl")->click();
        QVERIFY(warte(*f));
        for (int N = 1; N <= 3; ++N) {
            benannt<GrafikButton>(f.get(), QStringLiteral("cmdPhase%1").arg(N - 1))->click();
            for (int i = 0; i < 3; ++i) {
                const bool aktiv = i == N - 1;
                const GrafikButton *knopf = benannt<GrafikButton>(f.get(), QStringLiteral("cmdPhase%1").arg(i));
                QCOMPARE(benannt<QWidget>(f.get(), QStringLiteral("PicPhase%1").arg(i))->isVisible(), aktiv);
                QCOMPARE(knopf->height(), aktiv ? 29 : 22);
                QCOMPARE(knopf->y(), aktiv ? 241 : 246);
            }
        }
        // The crop frame shows in phase 3 exactly while "Zuschneiden" is on.
        QVERIFY(!benannt<Anwahl>(f.get(), "Fokus0")->isVisible());
        benannt<GrafikButton>(f.get(), "chkZuschneiden")->click();
        QVERIFY(benannt<Anwahl>(f.get(), "Fokus0")->isVisible());
        QVERIFY(benannt<QFrame>(f.get(), "shpFokus")->isVisible());
        benannt<GrafikButton>(f.get(), "cmdPhase1")->click();
        QVERIFY(!benannt<Anwahl>(f.get(), "Fokus0")->isVisible());
        QVERIFY(!benannt<QFrame>(f.get(), "shpFokusB")->isVisible());
    }

    void smothWirdBereinigt()
    {
        auto f = oeffne(m_bilder.mid(0, 2));
        QVERIFY(f);
        // Far wider than a preview. "Start" does not refuse it but puts the largest usable value
        // into the field, one less than the preview's width, 300 - 1 = 299, and says so in a
        // message.
        benannt<QLineEdit>(f.get(), "txtSmoth")->setText(QStringLiteral("5000"));
        benannt<GrafikButton>(f.get(), "cmdUeberl")->click();
        QVERIFY(warte(*f));
        QCOMPARE(benannt<QLineEdit>(f.get(), "txtSmoth")->text(), QStringLiteral("299")); // previews 300 wide
        QVERIFY(!m_meldungen.meldungen.empty());
    }

    // One picture has no pair to search or blend. "Start" must still come to an end, and the
    // panorama is then the picture's own preview, 300 wide.
    void einBild()
    {
        auto f = oeffne(m_bilder.mid(1, 1));
        QVERIFY(f);
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdUeberl")->isEnabled());
        benannt<GrafikButton>(f.get(), "optPanoNormal")->click();
        benannt<GrafikButton>(f.get(), "cmdUeberl")->click();
        QVERIFY(warte(*f));
        QCOMPARE(vorschauVon(f.get())->bild.width(), 300);
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdPhase1")->isEnabled());
    }

    void gleicheGroessenZeigenKeinenHinweis()
    {
        // While pictures of one size are imported the window never shows the text about
        // pictures of different sizes, not even for a moment.
        struct Zeigezaehler : QObject {
            int n = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Show)
                    ++n;
                return false;
            }
        } gezeigt;
        // Built by hand and not with oeffne, because the counter has to be on the label before the
        // window is shown. Looking at the label only at the end would miss a text that flashed up
        // during the import.
        auto f = std::make_unique<FrmMakePano>();
        for (const QString &b : m_bilder.mid(0, 2))
            f->fuegeBildHinzu(b);
        benannt<QLabel>(f.get(), "lblUngleich")->installEventFilter(&gezeigt);
        QSignalSpy fertig(f.get(), &FrmMakePano::jobFertig);
        f->show();
        QVERIFY(!benannt<QLabel>(f.get(), "lblUngleich")->isVisible());
        QVERIFY(fertig.wait(60000));
        QVERIFY(f->importiert());
        QVERIFY(!benannt<QLabel>(f.get(), "lblUngleich")->isVisible());
        QCOMPARE(gezeigt.n, 0);
    }

    void ungleicheGroessen()
    {
        const QString klein = m_ordner + QStringLiteral("klein.jpg");
        QImage bild(300, 400, QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        QVERIFY(speichere(bild, klein));
        auto f = oeffne({m_bilder[0], klein, m_bilder[1]});
        QVERIFY(f);
        QVERIFY(benannt<QLabel>(f.get(), "lblUngleich")->isVisible());
        QVERIFY(!vorschauVon(f.get())->isVisible());
        QVERIFY(!benannt<QScrollBar>(f.get(), "HScroll2")->isVisible());
        QVERIFY(!benannt<GrafikButton>(f.get(), "cmdPhase0")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(f.get(), "cmdUeberl")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(f.get(), "cmdPhase1")->isEnabled());
        // The strip can still be reordered.
        QTest::mousePress(benannt<PanoBildstreifen>(f.get(), "Picture4"), Qt::LeftButton, {}, QPoint(450, 100));
        // The cells are 300 wide, so the press at 450 takes the second picture and the release at
        // 50 drops it on the first cell.
        QTest::mouseMove(benannt<PanoBildstreifen>(f.get(), "Picture4"), QPoint(50, 100));
        QTest::mouseRelease(benannt<PanoBildstreifen>(f.get(), "Picture4"), Qt::LeftButton, {}, QPoint(50, 100));
        QCOMPARE(benannt<QListWidget>(f.get(), "ListBilder")->item(0)->text(), klein);
    }

    void unlesbaresBild()
    {
        // A file that is no picture is named and left out; the window is ready for "Start" with
        // the pictures that are pictures and makes the panorama of them.
        const QString kaputt = m_ordner + QStringLiteral("kaputt.jpg");
        QFile q(m_bilder[0]);
        QVERIFY(q.open(QIODevice::ReadOnly));
        QFile z(kaputt);
        QVERIFY(z.open(QIODevice::WriteOnly));
        // The first 300 bytes of a real JPEG: it begins like one and then breaks off, so only
        // reading it, not its name or its opening bytes, can tell that it is no usable picture.
        z.write(q.read(300));
        z.close();
        auto f = oeffne({m_bilder[0], kaputt, m_bilder[1]});
        QVERIFY(f);
        QCOMPARE(int(m_meldungen.meldungen.size()), 1);
        // The file with the loader's reason.
        const QString kopf = QStringLiteral("Das Bild kann nicht gelesen werden:") + QChar(13) + kaputt + QStringLiteral(": ");
        const QString text = m_meldungen.meldungen[0].text;
        QVERIFY2(text.startsWith(kopf), qPrintable(text));
        // The loader's reason is cut out of the message and checked only for being properly
        // worded, so this test does not depend on its exact text. It ends at the first line break.
        const QString grund = text.mid(kopf.size()).section(QChar(13), 0, 0);
        QVERIFY2(refusaltext::isWorded(grund), qPrintable(text));
        QCOMPARE(text, kopf + grund + QString(2, QChar(13)) + QStringLiteral("Das Panorama wird ohne dieses Bild erstellt."));
        auto *liste = benannt<QListWidget>(f.get(), "ListBilder");
        QCOMPARE(liste->count(), 2);
        QCOMPARE(liste->item(1)->text(), m_bilder[1]);
        QVERIFY(f->importiert());
        QCOMPARE(f->records().size(), 2);
        QCOMPARE(benannt<QLabel>(f.get(), "lblStatus")->text(), QStringLiteral("Fertig"));
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdUeberl")->isEnabled());
        benannt<GrafikButton>(f.get(), "optPanoNormal")->click();
        benannt<GrafikButton>(f.get(), "cmdUeberl")->click();
        QVERIFY(warte(*f));
        QVERIFY(vorschauVon(f.get())->bild.width() > 300);
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdPhase2")->isEnabled());
        // The start reports nothing more about the file: it has left the list and is not tried a
        // second time.
        QCOMPARE(int(m_meldungen.meldungen.size()), 1);

        // Given nothing but that file: named, and the window waits for nothing.
        m_meldungen.meldungen.clear();
        auto nurKaputt = oeffne({kaputt});
        QVERIFY(nurKaputt);
        QCOMPARE(int(m_meldungen.meldungen.size()), 1);
        // Here the sentence about the panorama being made without the picture is absent, because
        // no picture is left to make one of.
        QCOMPARE(m_meldungen.meldungen[0].text, kopf + grund);
        QCOMPARE(benannt<QLabel>(nurKaputt.get(), "lblStatus")->text(), QStringLiteral("Fertig"));
        QVERIFY(!benannt<GrafikButton>(nurKaputt.get(), "cmdUeberl")->isEnabled());
        QVERIFY(!nurKaputt->importiert());
    }

    void zuBreitesBild()
    {
        // A legal bitmap wider than a work file can be, beside a file that is no picture: both are
        // named in one message with their reasons, and the window opens with the others.
        const QString breit = m_ordner + QStringLiteral("breit.bmp");
        // One column over the limit that jpegGrenze checks. As a bitmap it is valid and can be
        // read, so it is turned down for its size and not as unreadable.
        QImage bild(65501, 2, QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        QVERIFY(bild.save(breit, "BMP"));
        const QString worte = m_ordner + QStringLiteral("worte.jpg");
        {
            QFile z(worte);
            QVERIFY(z.open(QIODevice::WriteOnly));
            z.write("nur Worte");
        }
        auto f = oeffne({m_bilder[0], breit, worte, m_bilder[1]});
        QVERIFY(f);
        QCOMPARE(int(m_meldungen.meldungen.size()), 1);
        const QStringList zeilen = m_meldungen.meldungen[0].text.split(QChar(13));
        // The seven lines are a heading, the unreadable file, an empty line, the second heading,
        // the file that is too wide, an empty line and the closing sentence. The unreadable one
        // comes first although it stands later in the list.
        QCOMPARE(zeilen.size(), 7);
        QCOMPARE(zeilen[0], QStringLiteral("Das Bild kann nicht gelesen werden:"));
        QVERIFY2(zeilen[1].startsWith(worte + QStringLiteral(": ") + refusal::notAPicture(QString())), qPrintable(zeilen[1]));
        QCOMPARE(zeilen.mid(2), (QStringList{QString(), QStringLiteral("Dieses Bild kann für das Panorama nicht verwendet werden:"),
                                            breit + QStringLiteral(": Das Bild ist mit 65501 × 2 Pixeln zu groß für eine "
                                                                   "JPEG-Datei (höchstens 65500 Pixel je Seite)."),
                                            QString(), QStringLiteral("Das Panorama wird ohne diese Bilder erstellt.")}));
        auto *liste = benannt<QListWidget>(f.get(), "ListBilder");
        QCOMPARE(liste->count(), 2);
        QCOMPARE(liste->item(0)->text(), m_bilder[0]);
        QCOMPARE(liste->item(1)->text(), m_bilder[1]);
        QVERIFY(f->importiert());
        QCOMPARE(f->records().size(), 2);
        QVERIFY(benannt<GrafikButton>(f.get(), "cmdUeberl")->isEnabled());
    }

    void schliessenWaehrendStart()
    {
        auto f = oeffne(m_bilder);
        QVERIFY(f);
        benannt<GrafikButton>(f.get(), "cmdUeberl")->click();
        // Once the preview holds a picture the first pair has been drawn, so the close comes in
        // the middle of the job and not before its work has begun.
        QTRY_VERIFY_WITH_TIMEOUT(!vorschauVon(f.get())->bild.isNull(), 60000);
        f->close();
        // The close request waits for the job, which stops after its current pair.
        QVERIFY(f->EndeForm.load());
        QTRY_VERIFY_WITH_TIMEOUT(!f->jobLaeuft(), 60000);
        QTRY_VERIFY(!f->isVisible());
        QVERIFY(m_meldungen.meldungen.empty());
    }

    // While the helpers that read the pictures say nothing, a close takes effect at once: every
    // wait is broken off, the window goes, and nothing is reported.
    void schliessenWaehrendEinHelferSchweigt()
    {
        std::unique_ptr<FrmMakePano> f;
        // Short enough that a read waited out ends as too long, not as broken off.
        SchweigenderHelfer helfer(QStringLiteral("/bilder/cut"), 15, [&] {
            // The window is made only after the helper, so the pointer is still null while the
            // helper is set up. It is declared before the helper, because locals are destroyed in
            // reverse order and the helper's callback must not outlive the variable it refers to.
            if (f)
                f->close();
        });
        f = std::make_unique<FrmMakePano>();
        for (const QString &b : m_bilder)
            f->fuegeBildHinzu(b);
        f->show();
        QTRY_VERIFY_WITH_TIMEOUT(helfer.begonnen() > 0, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!f->jobLaeuft(), 60000);
        QTRY_VERIFY(!f->isVisible());
        // Every helper that was started has also ended, so the closed window leaves none running
        // behind it.
        QCOMPARE(helfer.beendet(), helfer.begonnen());
        // Tells a wait that was broken off by the close from one that simply ran out of time,
        // which would also have let the window go in the end.
        QCOMPARE(helfer.letzte().kind, refusal::Kind::BrokenOff);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void zerstoertWaehrendImport()
    {
        auto f = std::make_unique<FrmMakePano>();
        for (const QString &b : m_bilder)
            f->fuegeBildHinzu(b);
        f->show();
        // The tick is called directly, so the import has certainly begun and no event loop has run
        // that could let it finish before the window is destroyed.
        f->Timer1_Timer();
        QVERIFY(f->jobLaeuft());
        f.reset(); // waits for the job to see the flag and return
    }

    void browserHook()
    {
        auto browser = browserAuf(m_ordner, QSize(800, 500));
        QVERIFY(browser);
        FrmBildviewer &b = *browser;
        // Registers the function that the browser calls for its panorama command, so the test goes
        // the whole way from the selection in the browser to the window.
        setzePanoramaWerkzeug(zeigePanoramaFenster);
        const QStringList namen{QStringLiteral("cut0.jpg"), QStringLiteral("cut2.jpg")};
        // The folder also holds files from other tests, so only the presence of the two names is
        // checked and not the whole list.
        for (const QString &n : namen)
            QVERIFY(b.dateiliste().namen().contains(n));
        b.waehleAus(namen);
        QStringList gesehen;
        modalhelper::wennOffen<FrmMakePano>([&](FrmMakePano *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("MirvoMirvo Panorama"));
            const QListWidget *liste = benannt<QListWidget>(f, "ListBilder");
            for (int i = 0; i < liste->count(); ++i)
                gesehen << QFileInfo(liste->item(i)->text()).fileName();
            // Closes the window so that oeffnePanorama can return. The names were gathered
            // beforehand, because the list goes with the window.
            f->close();
        });
        QVERIFY(oeffnePanorama(b));
        QCOMPARE(gesehen, (QStringList{QStringLiteral("cut0.jpg"), QStringLiteral("cut2.jpg")}));
    }
};

// Registers the class under this name with the shared test runner. The include below it is needed
// because a class with Q_OBJECT that is defined in a .cpp file has its generated code compiled
// into that same file.
MM_QTEST_REGISTER(tst_pano_maker, TstPanoMaker)
#include "tst_pano_maker.moc"
