// Covers: src/pagewindow/page_selection.cpp
// Dragging the selection by its handles with the mouse, driven through the window system as a
// hand does (the press goes to the widget under the pointer, which keeps the moves and the
// release): where the elements end, what the release writes and records, the drag frame, and
// the pictures rendered anew or not.

#include "benchmark_page.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "pagewindow/element_presentation.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"

#include <QGraphicsEffect>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

// Each test builds a page window from ready-made records, presses a handle or an element, moves in
// small steps and releases, then compares the widget's geometry with the record in Seitendaten and
// often with the undo steps. Offsets given to the moves and to the release are measured from the
// point the press returned, so they are totals and do not add up from one move to the next.
// Optionen.LiveMove picks between the two ways of dragging: the elements follow the pointer, or
// they vanish and a frame may stand in for them. Options, album and picture cache are globals, so
// init() sets them afresh before a test sets its own.
const QString kRahmen = QStringLiteral("4,50,50,65280,None,1,");

// The place of handle i round the rectangle r (halves to the even neighbour).
QPoint ankerort(int i, const QRect &r)
{
    // nearbyint rounds halves to even in the default rounding mode. For a rectangle at 100 with
    // height 173 the middle handle lies at 100 + 86.5 - 4 = 182.5, which gives 182; rounding
    // halves up would give 183 and fail the comparison.
    const auto gerade = [](double v) { return int(std::nearbyint(v)); };
    const double L = r.x(), T = r.y(), W = r.width(), H = r.height();
    // The index runs clockwise from the top left: 0 to 2 along the top, 3 right middle, 4 to 6
    // back along the bottom, 7 left middle, and 8 is the centre. The tests name handles by these
    // numbers. The offsets 8 and 4 suit a handle 8 pixels wide that touches the rectangle from
    // outside.
    const QPointF orte[9] = {{L - 8, T - 8},         {L + W / 2 - 4, T - 8}, {L + W, T - 8},
                             {L + W, T + H / 2 - 4}, {L + W, T + H},         {L + W / 2 - 4, T + H},
                             {L - 8, T + H},         {L - 8, T + H / 2 - 4}, {L + W / 2 - 4, T + H / 2 - 4}};
    return QPoint(gerade(orte[i].x()), gerade(orte[i].y()));
}

} // namespace

using namespace maus;

// Numbers of pictures and texts start at 1 here, in the records, the widgets and the undo names
// alike, so "Bild 1" is Bilder[1] and image1(w, 1).
class TstHandleDrag : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    QString gruen; // a 400 x 300 green picture

    // Returns a reference into the live page, found by the slot in the window's Tag(). A check
    // after the release therefore reads what the release wrote; a test that needs the earlier
    // state must copy it beforehand.
    static const BildTyp &bildsatz(frmNotePad *w, int i) { return Seitendaten[w->Tag()].Bilder[i]; }
    static TextTyp &textsatz(frmNotePad *w, int i) { return Seitendaten[w->Tag()].Texte[i]; }

    // The handles stand round r, visible.
    static void pruefeAnker(frmNotePad *w, const QRect &r)
    {
        for (int i = 0; i < 9; ++i) {
            // A failing check in this helper returns from the helper alone. The test is marked as
            // failed, but its remaining lines still run.
            QVERIFY2(anker(w, i)->Visible(), qPrintable(QStringLiteral("handle %1").arg(i)));
            QCOMPARE(anker(w, i)->pos(), ankerort(i, r));
        }
    }

private Q_SLOTS:
    // QtTest calls this before every test function and again before each data row, so an option
    // changed by one row does not reach the next.
    void init()
    {
        u.init();
        u.dienste.werkzeugfenster(alleWerkzeugknoepfe());
        // The cache outlives a single test. Emptied here, it holds no picture decoded by an
        // earlier row when the file reads are counted.
        pictureCache().clear();
        Optionen.LiveMove = -1;
        // With the grid off, a drag of 37 by 23 ends at just that distance. The one test that
        // needs snapping sets its own grid.
        Optionen.RasterBenutzen = 0;
        Album.LadenVerkleinert = 0;
        gruen = bilddatei(QStringLiteral("gruen.png"), QSize(400, 300), Qt::green);
    }
    void cleanup() { u.cleanup(); }

    void aDragEndsWhereThePointerEnded_data()
    {
        QTest::addColumn<int>("anfasser");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QRect>("erwartet");
        // A picture at (100, 100), 200 x 150, the pointer 37 right and 23 down.
        QTest::newRow("centre, live") << 8 << true << QRect(137, 123, 200, 150);
        QTest::newRow("centre, frame") << 8 << false << QRect(137, 123, 200, 150);
        // Dragging the bottom-right handle keeps the corner at (100, 100) and adds the way to the
        // size: 200 + 37 = 237 and 150 + 23 = 173.
        QTest::newRow("bottom right, live") << 4 << true << QRect(100, 100, 237, 173);
        QTest::newRow("bottom right, frame") << 4 << false << QRect(100, 100, 237, 173);
        // Dragging the top-left handle moves the origin and takes the same way off the size, 200 -
        // 37 = 163 and 150 - 23 = 127, so the right and bottom edges stay at 300 and 250.
        QTest::newRow("top left, live") << 0 << true << QRect(137, 123, 163, 127);
    }

    // The state is checked twice, before the release with the button still held and again after
    // it, because the two drag modes differ in between but must end alike.
    void aDragEndsWhereThePointerEnded()
    {
        QFETCH(int, anfasser);
        QFETCH(bool, live);
        QFETCH(QRect, erwartet);
        Optionen.LiveMove = live ? -1 : 0;
        frmNotePad *w = u.seite({bildElement(gruen, QRect(100, 100, 200, 150))});
        Anwahl *griff = anker(w, anfasser);
        Bildelement *c = image1(w, 1);

        QWindow *f = fensterVon(griff);
        const QPoint start = druecke(griff);
        // Many small moves: with live moving the handle travels under the pointer, so the
        // point inside it stays the same at every move.
        bewege(f, start, QPoint(37, 23), 7);
        QVERIFY(w->ziehtGerade());
        // Live the element follows; otherwise it and the handles are gone meanwhile (the pressed
        // handle only drawn as nothing, keeping the mouse).
        QCOMPARE(c->isVisible(), live);
        // The element is never drawn through an effect here, since the press went to the handle.
        // An effect is put on the pressed widget alone, as the test of dragging by the body shows.
        QVERIFY(!c->graphicsEffect());
        QCOMPARE(griff->Visible(), live);
        // The modulo lets the centre handle 8 take handle 0 as its neighbour. The neighbour is
        // asked with isVisible() because it may really be hidden, whereas hiding the pressed
        // widget would make Qt end its hold on the mouse.
        QCOMPARE(anker(w, (anfasser + 1) % 9)->isVisible(), live);
        // The geometry is already the final one before the release, even in frame mode where the
        // element cannot be seen.
        QCOMPARE(c->geometry(), erwartet);
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + QPoint(37, 23));

        QVERIFY(!w->ziehtGerade());
        QVERIFY(c->isVisible());
        QCOMPARE(c->geometry(), erwartet);
        // From here the record is compared too: the release has to carry the widget's rectangle
        // into the page data, and the selection, the focus and the handles have to stand as after
        // an ordinary selection.
        QCOMPARE(rechteck(bildsatz(w, 1)), erwartet);
        QCOMPARE(auswahlliste(w), QStringList{"Bild 1"});
        QCOMPARE(w->fokusTyp(), QStringLiteral("Bild"));
        QCOMPARE(w->fokusNr(), qint16(1));
        pruefeAnker(w, erwartet);
        QVERIFY(!w->auswahlGesperrt());
        QVERIFY(!rueckmeldung(w)->Rahmen());
    }

    void theFocusElementDraggedByItsBodyKeepsTheMouseWhileItLooksHidden()
    {
        // The focus element forwards its press, moves and release as handle 8.
        Optionen.LiveMove = 0;
        frmNotePad *w =
            u.seite({bildElement(gruen, QRect(100, 100, 200, 150)), bildElement(gruen, QRect(400, 100, 50, 50))});
        // The last argument 0 starts a new selection and 1 adds to it. The list becomes Bild 2,
        // Bild 1, and the element added last, Bild 1, is the focus element that forwards its mouse
        // events.
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        w->SetzAnker(QStringLiteral("Bild"), 1, 1);
        Bildelement *c = image1(w, 1);
        QWindow *f = fensterVon(c);
        const QPoint start = druecke(c, QPoint(20, 20));
        bewege(f, start, QPoint(-60, 45), 4);
        // The pressed element is drawn as nothing, the other one hidden.
        QVERIFY(c->graphicsEffect());
        QVERIFY(!image1(w, 2)->isVisible());
        // The element follows the pointer unseen: 100 - 60 = 40 and 100 + 45 = 145.
        QCOMPARE(c->geometry(), QRect(40, 145, 200, 150));
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + QPoint(-60, 45));
        QVERIFY(!w->ziehtGerade());
        // The effect has to go at the release. An element that kept it would report itself visible
        // and still show nothing.
        QVERIFY(!c->graphicsEffect());
        QVERIFY(c->isVisible() && image1(w, 2)->isVisible());
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(40, 145, 200, 150));
        // The second element moves by the same way although the mouse never touched it: 400 - 60 =
        // 340 and 100 + 45 = 145.
        QCOMPARE(rechteck(bildsatz(w, 2)), QRect(340, 145, 50, 50));
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 2", "Bild 1"}));
    }

    // Handle 2 would resize a single element. With two selected, both keep their size and shift by
    // the whole way, here 30 right and 20 up.
    void twoElementsOnlyMoveWhateverHandleIsDragged()
    {
        frmNotePad *w =
            u.seite({bildElement(gruen, QRect(100, 100, 200, 150)), bildElement(gruen, QRect(400, 300, 50, 40))});
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        w->SetzAnker(QStringLiteral("Bild"), 2, 1);
        ziehe(anker(w, 2), QPoint(30, -20));
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(130, 80, 200, 150));
        QCOMPARE(rechteck(bildsatz(w, 2)), QRect(430, 280, 50, 40));
        // The handles stand round the union of both pictures. It runs from 130 to 430 + 50 = 480
        // and from 80 to 280 + 40 = 320, hence 350 by 240.
        pruefeAnker(w, QRect(130, 80, 350, 240));
    }

    void theReleaseRecordsOneStepPerElementInSelectionOrderWithThePressRecords()
    {
        frmNotePad *w =
            u.seite({bildElement(gruen, QRect(100, 100, 200, 150)), bildElement(gruen, QRect(400, 100, 50, 50))},
                  {textElement(QStringLiteral("Hallo"), QPoint(100, 400))});
        // The selection order Text 1, Bild 2, Bild 1 differs from the order of the records on
        // purpose, so the undo steps show which of the two the release follows.
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        w->SetzAnker(QStringLiteral("Bild"), 2, 1);
        w->SetzAnker(QStringLiteral("Bild"), 1, 1);
        // This is a copy, not a reference, because the release overwrites the live page and the
        // test compares with the state before the press.
        const SeiteTyp vorher = Seitendaten[w->Tag()];
        ziehe(anker(w, 8), QPoint(25, 35));

        // A plain move is recorded under the name of a size change as well; there is no separate
        // name for moving.
        QCOMPARE(undoschritte(w),
                 (QStringList{"Größenänderung Text 1", "Größenänderung Bild 2", "Größenänderung Bild 1"}));
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(rechteck(bildsatz(w, 2)), QRect(425, 135, 50, 50));

        // Undone, every element is back where the press found it.
        for (int i = 0; i < 3; ++i)
            w->MachUndo();
        const SeiteTyp &jetzt = Seitendaten[w->Tag()];
        QCOMPARE(rechteck(jetzt.Bilder[1]), rechteck(vorher.Bilder[1]));
        QCOMPARE(rechteck(jetzt.Bilder[2]), rechteck(vorher.Bilder[2]));
        QCOMPARE(QPoint(jetzt.Texte[1].Left, jetzt.Texte[1].Top), QPoint(vorher.Texte[1].Left, vorher.Texte[1].Top));
        QCOMPARE(image1(w, 2)->geometry(), rechteck(vorher.Bilder[2]));
    }

    void whatTheListGainsOrLosesDuringTheGestureIsNotMoved()
    {
        // Select all or delete by their keys while the mouse is held.
        frmNotePad *w =
            u.seite({bildElement(gruen, QRect(100, 100, 200, 150)), bildElement(gruen, QRect(400, 300, 50, 40))});
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        QWindow *f = fensterVon(w);
        QPoint start = druecke(anker(w, 8));
        bewege(f, start, QPoint(20, 10), 2);
        // The second picture joins the selection after the press. The gesture keeps to the
        // elements the press found, so this one must stay at (400, 300).
        w->SetzAnker(QStringLiteral("Bild"), 2, 1);
        bewege(f, start, QPoint(40, 20), 2);
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + QPoint(40, 20));
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(140, 120, 200, 150));
        QCOMPARE(rechteck(bildsatz(w, 2)), QRect(400, 300, 50, 40));
        // The release still records a step for each listed element, including Bild 2, which did
        // not move.
        QCOMPARE(undoschritte(w), (QStringList{"Größenänderung Bild 1", "Größenänderung Bild 2"}));

        Optionen.LiveMove = 0;
        start = druecke(anker(w, 8));
        bewege(f, start, QPoint(10, 10), 2);
        // Deleting in the middle of the drag takes away the elements being dragged. The moves and
        // the release that follow have to cope with an empty selection and still end the gesture
        // and free the selection lock.
        w->mnuEDelete_Click();
        bewege(f, start, QPoint(30, 30), 2);
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + QPoint(30, 30));
        QVERIFY(!w->ziehtGerade());
        QVERIFY(!w->auswahlGesperrt());
        QCOMPARE(undoschritte(w).size(), 4); // the two deletions, no resize
        QVERIFY(!rueckmeldung(w)->Rahmen());
        for (Anwahl *h : alleAnker(w))
            QVERIFY(!h->Visible());
    }

    void undoBringsAWrappedTextsOldLinesBack()
    {
        frmNotePad *w = u.seite({}, {textElement(QStringLiteral("eins zwei drei vier fünf sechs sieben acht neun zehn"),
                                        QPoint(100, 200), 2)});
        // Anzeigetext() is the text with the line breaks the wrapping put in. The undo has to
        // bring back these breaks as well as the width.
        const QString alt = textsatz(w, 1).Anzeigetext();
        Textelement *label = label1(w, 1);
        const int hoehe = label->height();
        // Narrowed by its right-middle handle: more lines, the middle staying.
        ziehe(anker(w, 3), QPoint(-label->width() * 2 / 3, 0), 6);
        const QString neu = textsatz(w, 1).Anzeigetext();
        // Two breaks mean at least three lines, which shows that the narrowing wrapped the text
        // anew.
        QVERIFY(neu.count(QStringLiteral("\r\n")) >= 2);
        QCOMPARE(label->Caption(), neu);
        QCOMPARE(textsatz(w, 1).Left, qint16(100));
        // The label grows taller equally above and below its old middle. One pixel of tolerance
        // allows for the halves lost when heights are whole numbers.
        QVERIFY(qAbs(label->y() + label->height() / 2.0 - (200 + hoehe / 2.0)) <= 1.0);
        w->MachUndo();
        QCOMPARE(textsatz(w, 1).Anzeigetext(), alt);
        QCOMPARE(label->Caption(), alt);
    }

    void aFontFollowingTextGrowsFromItsTopLeft()
    {
        frmNotePad *w = u.seite({}, {textElement(QStringLiteral("Groß und größer"), QPoint(100, 200), 1)});
        Textelement *label = label1(w, 1);
        const QSize vorher = label->size();
        // Dragging by the label's own width and height asks for twice its size. The font grows to
        // fit, so the check below asks for more than one and a half times the width and not for an
        // exact double.
        ziehe(anker(w, 4), QPoint(vorher.width(), vorher.height()), 4);
        QCOMPARE(label->pos(), QPoint(100, 200));
        QVERIFY(label->width() > vorher.width() * 3 / 2);
        const TextTyp &t = textsatz(w, 1);
        QVERIFY(t.Schrift.Groesse > 12);
        // The label may carry a fractional point size, while the record holds whole points,
        // rounded to the nearest.
        QCOMPARE(t.Schrift.Groesse, qint32(std::nearbyint(label->Font().pointSizeF())));
        QCOMPARE(QSize(t.Width, t.Height), label->size());
    }

    void aLabelAtNineAndThreeQuarterPointsStoresTen()
    {
        frmNotePad *w = u.seite({}, {textElement(QStringLiteral("Klein"), QPoint(100, 200))});
        Textelement *label = label1(w, 1);
        QFont f = label->Font();
        f.setPointSizeF(9.75);
        label->SetzeFont(f);
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        // A mere move by the centre handle also writes the font size back, so 9.75 points become
        // 10 in the record; cutting off the fraction would give 9.
        ziehe(anker(w, 8), QPoint(10, 0));
        QCOMPARE(textsatz(w, 1).Schrift.Groesse, 10);
    }

    void aPressAndReleaseWithoutMovingStillRecordsEveryElement()
    {
        frmNotePad *w =
            u.seite({bildElement(gruen, QRect(100, 100, 200, 150))}, {textElement(QStringLiteral("Da"), QPoint(100, 400))});
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        w->SetzAnker(QStringLiteral("Text"), 1, 1);
        const SeiteTyp vorher = Seitendaten[w->Tag()];
        const QPoint p = druecke(anker(w, 8));
        QTest::mouseRelease(fensterVon(anker(w, 8)), Qt::LeftButton, {}, p);
        // The release does not compare positions before it records: two selected elements give two
        // steps and mark page and album as changed, though nothing moved.
        QCOMPARE(w->Undoschritte().anzahl(), 2);
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(rechteck(bildsatz(w, 1)), rechteck(vorher.Bilder[1]));
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 1", "Text 1"}));
        // A release without a press changes nothing.
        w->Fokus_MouseUp(8, 1, 0, 0, 0, QPointF());
        QCOMPARE(w->Undoschritte().anzahl(), 2);
    }

    void theFrameAppearsOnlyAfter300Milliseconds()
    {
        Optionen.LiveMove = 0;
        frmNotePad *w = u.seite({bildElement(gruen, QRect(100, 100, 200, 150))});
        // The timer is found by its object name, so renaming it in the window makes the check
        // below fail.
        auto *timer2 = w->findChild<QTimer *>(QStringLiteral("Timer2"));
        QVERIFY(timer2);
        QWindow *f = fensterVon(w);

        // A quick drag: no frame at any time.
        QPoint start = druecke(anker(w, 8));
        QVERIFY(timer2->isActive());
        // The tool "Vordergrund" is off for as long as a frame drag lasts and comes back at the
        // release. In live mode it stays on, as the next test checks.
        QVERIFY(!u.dienste.werkzeugAn(QStringLiteral("Vordergrund")));
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(f, start + QPoint(5 * i, 0));
            QVERIFY(!rueckmeldung(w)->Rahmen());
        }
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + QPoint(20, 0));
        QVERIFY(!timer2->isActive());
        QVERIFY(!rueckmeldung(w)->Rahmen());
        QVERIFY(u.dienste.werkzeugAn(QStringLiteral("Vordergrund")));

        // A slow one: the frame stands for the selection after the timer and goes at the release.
        start = druecke(anker(w, 8));
        QTest::mouseMove(f, start + QPoint(10, 10));
        QVERIFY(!rueckmeldung(w)->Rahmen());
        // The wait runs the event loop, which the timer needs to fire. A second leaves room beyond
        // the 300 milliseconds.
        QTRY_VERIFY_WITH_TIMEOUT(rueckmeldung(w)->Rahmen().has_value(), 1000);
        QVERIFY(!timer2->isActive());
        // The quick drag left the picture at (120, 100), so this one counts from there: 120 + 10 =
        // 130 and 100 + 10 = 110, later 140 and 130.
        QCOMPARE(*rueckmeldung(w)->Rahmen(), (Rechteck{130, 110, 200, 150}));
        QTest::mouseMove(f, start + QPoint(20, 30));
        QCOMPARE(*rueckmeldung(w)->Rahmen(), (Rechteck{140, 130, 200, 150}));
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + QPoint(20, 30));
        QVERIFY(!rueckmeldung(w)->Rahmen());
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(140, 130, 200, 150));
    }

    void liveMovingNeverStartsTheTimer()
    {
        frmNotePad *w = u.seite({bildElement(gruen, QRect(100, 100, 200, 150))});
        auto *timer2 = w->findChild<QTimer *>(QStringLiteral("Timer2"));
        const QPoint start = druecke(anker(w, 8));
        QTest::mouseMove(fensterVon(w), start + QPoint(10, 10));
        QVERIFY(!timer2->isActive());
        QVERIFY(u.dienste.werkzeugAn(QStringLiteral("Vordergrund")));
        // The frame comes from that timer only, so without it none comes.
        testenv::deliverPendingEvents();
        QVERIFY(!timer2->isActive());
        QVERIFY(!rueckmeldung(w)->Rahmen());
        QTest::mouseRelease(fensterVon(w), Qt::LeftButton, {}, start + QPoint(10, 10));
    }

    void aRenderingIsRenewedOnlyWhenOffByMoreThanATenth_data()
    {
        QTest::addColumn<QString>("rahmen");
        QTest::addColumn<bool>("verkleinert");
        QTest::addColumn<int>("weg");
        QTest::addColumn<bool>("neu");
        // A picture rendered at 100 x 100, its bottom-right handle dragged by weg both ways.
        QTest::newRow("framed 111") << kRahmen << false << 11 << true;
        QTest::newRow("framed 109") << kRahmen << false << 9 << false;
        QTest::newRow("framed 91") << kRahmen << false << -9 << false;
        // 90 is renewed and 91 is not, which fits a ratio of the larger to the smaller size: 100 /
        // 90 = 1.11 is above 1.1, 100 / 91 = 1.099 is below. Upwards, 111 / 100 = 1.11 is above it
        // and 109 / 100 = 1.09 is not.
        QTest::newRow("framed 90") << kRahmen << false << -10 << true;
        QTest::newRow("reduced 111") << QString() << true << 11 << true;
        // A picture with neither frame nor reduction is not rendered to size, so even half or one
        // and a half times the size changes nothing.
        QTest::newRow("plain 150") << QString() << false << 50 << false;
        QTest::newRow("plain 50") << QString() << false << -50 << false;
    }

    void aRenderingIsRenewedOnlyWhenOffByMoreThanATenth()
    {
        QFETCH(QString, rahmen);
        QFETCH(bool, verkleinert);
        QFETCH(int, weg);
        QFETCH(bool, neu);
        Album.LadenVerkleinert = verkleinert ? -1 : 0;
        frmNotePad *w = u.seite({bildElement(gruen, QRect(100, 100, 100, 100), rahmen)});
        Bildelement *c = image1(w, 1);
        // Qt gives a picture a new cache key when its contents are replaced, so comparing the keys
        // tells a fresh rendering from a kept one even at equal size.
        const qint64 gerendert = c->Picture().cacheKey();
        const qint32 darstell = bildsatz(w, 1).DarstellBreite;
        // DarstellBreite holds the width of the rendering and is 0 for a plain picture. The check
        // makes sure each row starts from the state its name claims.
        QCOMPARE(darstell, rahmen.isEmpty() && !verkleinert ? 0 : 100);
        const int lesungen = bildDateiLesungen();
        ziehe(anker(w, 4), QPoint(weg, weg));
        const int seite = 100 + weg;
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(100, 100, seite, seite));
        QCOMPARE(c->Picture().cacheKey() != gerendert, neu);
        QCOMPARE(bildsatz(w, 1).DarstellBreite, neu ? seite : darstell);
        QCOMPARE(bildsatz(w, 1).DarstellHoehe, neu ? seite : darstell);
        if (neu)
            QCOMPARE(c->Picture().size(), QSize(seite, seite));
        // The decoded file comes from the store: no file is read again.
        QCOMPARE(bildDateiLesungen(), lesungen);
        // Still the one selected element, not selected again by the rendering.
        QCOMPARE(auswahlliste(w), QStringList{"Bild 1"});
        QVERIFY(!w->auswahlGesperrt());
    }

    void aPicturesRatioIsAskedOfTheEntryItself()
    {
        // A proportional picture and a panorama; a Ctrl-click makes the picture the focus while
        // the panorama is the one listed.
        BildTyp b = bildElement(gruen, QRect(50, 50, 200, 150));
        b.Proportional = -1;
        b.OriginalBreite = 400;
        b.OriginalHoehe = 300;
        frmNotePad *w = u.seite({b}, {}, {QRect(300, 300, 100, 100)});
        w->SetzAnker(QStringLiteral("Panorama"), 1, 0);
        w->SetzAnker(QStringLiteral("Bild"), 1, 2);
        QCOMPARE(auswahlliste(w), QStringList{"Panorama 1"});
        ziehe(anker(w, 3), QPoint(40, 0));
        // The panorama becomes 100 + 40 = 140 wide and keeps its height. Were the ratio taken from
        // the focus picture, the height would change too.
        QCOMPARE(orbik1(w, 1)->geometry(), QRect(300, 300, 140, 100));
        QCOMPARE(Seitendaten[w->Tag()].Panoramen[1].Width, qint16(140));

        // The other way round: the picture listed, a panorama the focus.
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        w->SetzAnker(QStringLiteral("Panorama"), 1, 2);
        ziehe(anker(w, 3), QPoint(40, 0));
        // Now the listed picture is the proportional one: the width is 200 + 40 = 240, and the
        // height follows the ratio 400 to 300, giving 180.
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(50, 50, 240, 180));
    }

    void aBenchmarkPageMovedWholeOpensNoPictureFile_data()
    {
        QTest::addColumn<bool>("verkleinert");
        QTest::addColumn<bool>("live");
        QTest::newRow("reduced, live") << true << true;
        QTest::newRow("as loaded, frame") << false << false;
    }

    void aBenchmarkPageMovedWholeOpensNoPictureFile()
    {
        QFETCH(bool, verkleinert);
        QFETCH(bool, live);
        // Static, so the folder and its pictures are written once and serve both rows.
        static QTemporaryDir ordner;
        static const QStringList bilder = benchseite::schreibeBilder(ordner.path());
        Album.LadenVerkleinert = verkleinert ? -1 : 0;
        Optionen.LiveMove = live ? -1 : 0;
        Optionen.RasterZeigen = -1;
        setzeRaster(10);
        const SeiteTyp s = benchseite::seite(bilder, benchseite::schreibeKachel(AppPfad));
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(s), benchseite::kBreite, benchseite::kHoehe);
        // Drawing, showing the rest and selecting come before the count of file reads is taken, so
        // the count covers the drag alone.
        w->NeuZeichnen();
        benchseite::zeigeUebrige(w);
        benchseite::waehleAlle(w);
        QCOMPARE(w->auswahlListe().ubound(), 100);

        const int lesungen = bildDateiLesungen();
        ziehe(anker(w, 8), QPoint(-30, 20), 8);
        QCOMPARE(bildDateiLesungen(), lesungen);
        // One step for each (the ring keeps the last 99), every element moved.
        QCOMPARE(w->Undoschritte().anzahl(), 99);
        // The move may carry a picture past the page's left edge; the negative position is stored
        // as it is.
        QCOMPARE(rechteck(bildsatz(w, 1)), QRect(-20, 30, 110, 80));
        // 1135 - 30 and 485 + 20 lie halfway between grid lines: the lower one.
        QCOMPARE(rechteck(bildsatz(w, 60)), QRect(1100, 500, 110, 80));
    }
};

MM_QTEST_REGISTER(tst_handle_drag, TstHandleDrag)
#include "tst_handle_drag.moc"
