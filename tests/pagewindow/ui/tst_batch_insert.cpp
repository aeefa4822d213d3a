// Covers: src/pagewindow/page_inserting.cpp
// The batch insert of many pictures: dropped or handed-over JPEG files laid out in rows through
// the picture dialog applied without showing, captions underneath, the timer's one tick, the
// progress dialog's Abbrechen, a window gone meanwhile and the end of the page's positions.

#include "base/text_fitting.h"
#include "common/qtest_registry.h"
#include "common/refusal_text.h"
#include "common/test_env.h"
#include "dialogs/picture_dialog.h"
#include "elements/core/stacking_list.h"
#include "pagewindow/insert_tool.h"
#include "common/page_window_support.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/refusal_reasons.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QScrollBar>
#include <QTimer>

namespace {

// Counts the picture dialogs shown anywhere in the program.
struct Bilddialogzaehler : QObject {
    // Counts Show events, so a dialog shown twice counts twice.
    int gezeigt = 0;
    // Installed on the application object, it sees the events of all its objects, whichever window
    // they belong to. Returning false lets each event go on to its receiver.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<FrmFrageBild *>(o))
            ++gezeigt;
        return false;
    }
};

// The live pictures of the page as "index file name".
QStringList bilder(int slot)
{
    // Entries with Frei other than 0 are skipped but the index is kept, so a gap in the records
    // shows up in the strings. Index 0 is not looked at.
    QStringList l;
    const auto &b = Seitendaten[slot].Bilder;
    for (int i = 1; i <= b.ubound(); ++i) {
        if (b[i].Frei == 0)
            l << QStringLiteral("%1 %2").arg(i).arg(QFileInfo(b[i].Datei).fileName());
    }
    return l;
}

} // namespace

// Each test sets the album's insert options, opens a page with seite() and starts a batch, either
// by a drop that waits for the timer or by starteBilderstapel followed by a direct call of the
// tick. The results are read from the page record in Seitendaten, the window's controls, the undo
// steps and the collected messages. The options live in the global Album, so init sets them anew
// before each test.
class TstBatchInsert : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    // Made anew for every test; resetting the pointer deletes the folder with its pictures.
    std::unique_ptr<QTemporaryDir> ordner;
    // Set by seite(), so it means nothing before that call. It stays usable after the window is
    // gone, because the page record is not part of the window.
    int slot = 0;
    QString breit;   // 200 x 160
    QString quadrat; // 160 x 160
    QString flach;   // 300 x 100

    // Writes a plain one-coloured JPEG of the given size and returns its path. A failed save gives
    // an empty string, which init turns into a test failure.
    QString jpeg(const QString &name, int w, int h)
    {
        cDIBSection d;
        d.Create(w, h);
        d.effectFarbflaeche(0x3080C0);
        const QString pfad = ordner->filePath(name);
        if (!SaveJpeg(d, pfad, 90))
            return QString();
        return pfad;
    }

    // An empty page with the default frame "2,50,50,0,None,1,", unchanged.
    frmNotePad *seite(const SeiteTyp &vorlage = SeiteTyp{})
    {
        // The frame default is written into a copy, so a page handed in by a test gets it too and
        // the caller's record stays as it was.
        SeiteTyp s = vorlage;
        s.Navigation.Rahmenvorgabe() = QStringLiteral("2,50,50,0,None,1,");
        slot = Seitenumgebung::neuerSlot(s);
        // Both change flags are cleared, so a later -1 comes from what the test does with the
        // page.
        SeitenStatusListe[slot].Geaendert = 0;
        Album.Geaendert = 0;
        return u.fenster(slot);
    }

    // The caption line height of the album's body font.
    static int zeilenhoehe()
    {
        // Measures with the album font as it is at the moment of the call. If a batch is to fill
        // in name and size, call this only after the tick.
        const SchriftFormat &s = Album.TextFormate.Text;
        return MissText(textelementSchrift(s.Name, s.Groesse, s.Fett != 0, s.Kursiv != 0, s.Unterstrichen != 0),
                        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            .height();
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        ordner = std::make_unique<QTemporaryDir>();
        breit = jpeg(QStringLiteral("breit.jpg"), 200, 160);
        quadrat = jpeg(QStringLiteral("quadrat.jpg"), 160, 160);
        flach = jpeg(QStringLiteral("flach.jpg"), 300, 100);
        QVERIFY(!breit.isEmpty() && !quadrat.isEmpty() && !flach.isEmpty());
        // A box of 100 x 80 with the picture's proportions, three columns, gaps of 9.
        Album.EinfBreite = 100;
        Album.EinfHoehe = 80;
        // On and off are -1 and 0 in these options.
        Album.EinfSeitenverhaeltnis = -1;
        Album.EinfOriginalgroesse = 0;
        Album.EinfAbstandX = 9;
        Album.EinfAbstandY = 9;
        // Of the three layout options just one is on, the one for rows with a fixed number of
        // columns. A test that wants another has to switch this one off as well.
        Album.optWieAnsicht = 0;
        Album.optMaxBreite = 0;
        Album.optInReihen = -1;
        Album.EinfSpalten = 3;
        Album.NameUnten = 0;
        // Starts from a fresh format, since one test leaves italics and a colour behind in the
        // global album.
        Album.TextFormate.Text = SchriftFormat{};
        Album.TextFormate.Text.Name = QStringLiteral("Arial");
        Album.TextFormate.Text.Groesse = 10;
    }
    void cleanup()
    {
        u.cleanup();
        // The folder goes after the environment, whose pages name files in it.
        ordner.reset();
    }

    void droppedFilesBecomePicturesInRows()
    {
        Bilddialogzaehler gezeigteBilddialoge;
        // The counter is a local of the test; Qt drops an event filter when its object is
        // destroyed, so nothing has to be removed by hand.
        qApp->installEventFilter(&gezeigteBilddialoge);
        frmNotePad *w = seite();
        // The drop only arms the timer. Until the event loop runs, the batch waits and the page
        // holds no picture, which the next two checks pin down.
        lasseFallen(arbeitsflaeche(w), QPointF(40, 120), *dateien({breit, quadrat, flach}));
        QVERIFY(w->batchWartet());
        QVERIFY(Seitendaten[slot].Bilder.ubound() < 1);
        // Waiting here runs the event loop, and with it the timer's tick.
        QTRY_COMPARE(undoschritte(w).size(), 3);
        QVERIFY(!w->batchWartet());

        // The box of 100 x 80 keeps proportions: 200 x 160 becomes 100 x 80, 160 x 160 becomes 80
        // x 80 and 300 x 100 becomes 100 x 33. Each left edge is the one before plus width and
        // gap: 40 + 100 + 9 = 149, then 149 + 80 + 9 = 238.
        const QList<QRect> erwartet = {QRect(40, 120, 100, 80), QRect(149, 120, 80, 80), QRect(238, 120, 100, 33)};
        // From here on this list hides the helper dateien() that built the drop above.
        const QStringList dateien = {breit, quadrat, flach};
        for (int i = 1; i <= 3; ++i) {
            const BildTyp &b = Seitendaten[slot].Bilder[i];
            QCOMPARE(b.Datei, dateien[i - 1]);
            QCOMPARE(rechteck(b), erwartet[i - 1]);
            QCOMPARE(b.Link, QStringLiteral("<vollbild>"));
            QCOMPARE(b.Rahmenstring(), QStringLiteral("2,50,50,0,None,1,"));
            QCOMPARE(b.Proportional, qint16(-1));
            QVERIFY(image1(w, i) && image1(w, i)->isVisible());
            QCOMPARE(image1(w, i)->geometry(), erwartet[i - 1]);
            QCOMPARE(image1(w, i)->MousePointer(), 99);
        }
        QCOMPARE(stapeleintraege(slot), (QStringList{"bild 1", "bild 2", "bild 3"}));
        QCOMPARE(undoschritte(w), (QStringList{"Eingefügt Bild 1", "Eingefügt Bild 2", "Eingefügt Bild 3"}));
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        // The inserted pictures end up selected.
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 1", "Bild 2", "Bild 3"}));
        // Index 0 belongs to no picture, so it has to stay hidden while 1 to 3 show.
        QVERIFY(!image1(w, 0)->isVisible());
        // The picture dialog did its work unseen: none was run or left behind.
        QVERIFY(u.dialoge.isEmpty());
        QCOMPARE(gezeigteBilddialoge.gezeigt, 0);
    }

    void picturesInsertedNearTheRightEdgeAreScrolledIntoSightAndSelected()
    {
        // Rows as wide as the window: each picture near the right edge starts a row of its own.
        Album.optWieAnsicht = -1;
        Album.optInReihen = 0;
        frmNotePad *w = seite();
        // The scroll bars lie inside the form, so the visible part of the page is the form less
        // their thickness.
        const int sichtBreite = formflaeche(w)->width() - vscroll1(w)->width();
        const int sichtHoehe = formflaeche(w)->height() - hscroll1(w)->height();
        // The view has to be large enough for both pictures together, or no scroll position could
        // satisfy the check below.
        QVERIFY(sichtBreite > 200 && sichtHoehe > 200);
        // With the bars at 0, a drop position in the window is also the position on the page.
        QCOMPARE(hscroll1(w)->value(), 0);
        lasseFallen(arbeitsflaeche(w), QPointF(sichtBreite - 20, 10), *dateien({breit, quadrat}));
        QTRY_COMPARE(undoschritte(w).size(), 2);
        QCOMPARE(auswahlliste(w), (QStringList{"Bild 1", "Bild 2"}));
        const QRect bereich = image1(w, 1)->geometry() | image1(w, 2)->geometry();
        QVERIFY(bereich.right() >= sichtBreite); // beyond the first view
        // The visible part in page coordinates: the bar values are its top left corner.
        const QRect sicht(hscroll1(w)->value(), vscroll1(w)->value(), sichtBreite, sichtHoehe);
        QVERIFY2(sicht.contains(bereich), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(sicht.x()).arg(sicht.y()).arg(sicht.width()).arg(sicht.height())));
        // The workspace moved with the scroll bars: the pictures are on screen.
        for (int i : {1, 2}) {
            // Maps to the form, so this checks where the pictures really appear, not just what the
            // scroll bars say.
            const QRect imFenster(image1(w, i)->mapTo(formflaeche(w), QPoint(0, 0)), image1(w, i)->size());
            QVERIFY(QRect(0, 0, sichtBreite, sichtHoehe).contains(imFenster));
        }
    }

    void theScrollRangesReachEveryPictureOfABatchNearTheEdge()
    {
        // Five pictures in rows of three from near the right and bottom edges: the second row
        // and the third column lie beyond the range the page had.
        frmNotePad *w = seite();
        const int sichtBreite = formflaeche(w)->width() - vscroll1(w)->width();
        const int sichtHoehe = formflaeche(w)->height() - hscroll1(w)->height();
        // The ranges before the drop: the horizontal one must grow, while the vertical one must at
        // least not shrink.
        const int hVorher = hscroll1(w)->maximum(), vVorher = vscroll1(w)->maximum();
        lasseFallen(arbeitsflaeche(w), QPointF(sichtBreite - 40, sichtHoehe - 40),
                    *dateien({breit, quadrat, flach, breit, quadrat}));
        QTRY_COMPARE(undoschritte(w).size(), 5);
        int rechts = 0, unten = 0;
        for (int i = 1; i <= 5; ++i) {
            // Uses x() + width(), because QRect::right() would be one less than the edge the
            // scroll range is compared with.
            rechts = std::max(rechts, image1(w, i)->x() + image1(w, i)->width());
            unten = std::max(unten, image1(w, i)->y() + image1(w, i)->height());
        }
        // Makes sure the batch really went beyond the old range; otherwise the comparison that
        // follows would prove nothing.
        QVERIFY(rechts > hVorher);
        // As a rebuild would set them: up to the outermost edges, so that the last picture can
        // be scrolled into sight without "+".
        QCOMPARE(hscroll1(w)->maximum(), rechts);
        QCOMPARE(vscroll1(w)->maximum(), std::max(unten, vVorher));
        // Brings the outermost right edge to the right border of the view. Downwards the value is
        // held at 0 when everything already fits.
        hscroll1(w)->setValue(rechts - sichtBreite);
        vscroll1(w)->setValue(std::max(0, unten - sichtHoehe));
        const QRect sicht(hscroll1(w)->value(), vscroll1(w)->value(), sichtBreite, sichtHoehe);
        // The fifth picture is the second of the second row, so it needs both bars in place.
        QVERIFY(sicht.contains(image1(w, 5)->geometry()));
    }

    void theNaturalSizeWhenTheAlbumAsksForIt()
    {
        // With the natural size on, the box of 100 x 80 plays no part: the second picture starts
        // at 10 + 300 + 9 = 319.
        Album.EinfSeitenverhaeltnis = 0;
        Album.EinfOriginalgroesse = -1;
        frmNotePad *w = seite();
        w->starteBilderstapel({flach, breit}, 10, 20);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(rechteck(Seitendaten[slot].Bilder[1]), QRect(10, 20, 300, 100));
        QCOMPARE(rechteck(Seitendaten[slot].Bilder[2]), QRect(319, 20, 200, 160));
        QCOMPARE(Seitendaten[slot].Bilder[2].Originalgroesse, -1);
        // The natural size also keeps the proportions.
        QCOMPARE(Seitendaten[slot].Bilder[2].Proportional, qint16(-1));
        // Neither: the box itself.
        Album.EinfOriginalgroesse = 0;
        // A second batch on the same page goes on with the next index, 3, but starts at its own
        // position. The 300 x 100 picture is stretched to 100 x 80, as neither option holds its
        // shape.
        w->starteBilderstapel({flach}, 10, 300);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(rechteck(Seitendaten[slot].Bilder[3]), QRect(10, 300, 100, 80));
    }

    void fileNamesGoUnderneathAsTexts()
    {
        Album.NameUnten = -1;
        // Two columns push the third picture into a second row, where the caption's height has to
        // be part of the step.
        Album.EinfSpalten = 2;
        // An album font without name and size is given Arial 12, which stays.
        Album.TextFormate.Text = SchriftFormat{};
        // Only name and size are missing. Italics and colour are set here to show that filling the
        // gap does not reset them and that the captions take them over.
        Album.TextFormate.Text.Kursiv = -1;
        Album.TextFormate.Text.Farbe = 0x0000FF;
        frmNotePad *w = seite();
        w->starteBilderstapel({breit, quadrat, flach}, 40, 120);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(Album.TextFormate.Text.Name, QStringLiteral("Arial"));
        QCOMPARE(Album.TextFormate.Text.Groesse, 12);
        // Measured after the tick, since only the batch gives the font its name and size.
        const int zeile = zeilenhoehe();
        QVERIFY(zeile > 10);

        // The second row starts below the 80 high pictures, one gap and one caption line: 120 + 80
        // + 9 + the line height.
        const QList<QRect> plaetze = {QRect(40, 120, 100, 80), QRect(149, 120, 80, 80),
                                      QRect(40, 120 + 80 + 9 + zeile, 100, 33)};
        const QStringList namen = {"breit.jpg", "quadrat.jpg", "flach.jpg"};
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(rechteck(Seitendaten[slot].Bilder[i]), plaetze[i - 1]);
            const TextTyp &t = Seitendaten[slot].Texte[i];
            QCOMPARE(t.Text, namen[i - 1]);
            // QRect::bottomLeft() is the last row inside the picture. For the first one that is
            // 199, so its caption starts at 202, two pixels clear of the picture's end at 200.
            QCOMPARE(QPoint(t.Left, t.Top), plaetze[i - 1].bottomLeft() + QPoint(0, 3));
            QCOMPARE(t.Schrift.Name, QStringLiteral("Arial"));
            QCOMPARE(t.Schrift.Groesse, 12);
            QCOMPARE(t.Schrift.Kursiv, qint16(-1));
            QCOMPARE(t.Schrift.Farbe, 0x0000FF);
            QVERIFY(label1(w, i) && label1(w, i)->isVisible());
            QCOMPARE(label1(w, i)->Caption(), namen[i - 1]);
        }
        // Each caption is stacked right after its own picture and is an undo step of its own, so
        // three files give six entries.
        QCOMPARE(stapeleintraege(slot), (QStringList{"bild 1", "text 1", "bild 2", "text 2", "bild 3", "text 3"}));
        QCOMPARE(undoschritte(w), (QStringList{"Eingefügt Bild 1", "Eingefügt Text 1", "Eingefügt Bild 2",
                                               "Eingefügt Text 2", "Eingefügt Bild 3", "Eingefügt Text 3"}));
    }

    void anEmptyListMarksThePageChanged()
    {
        frmNotePad *w = seite();
        // Starting and ticking without files adds no picture and no undo step, yet page and album
        // both count as changed.
        w->starteBilderstapel({}, 40, 120);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QVERIFY(bilder(slot).isEmpty());
        QVERIFY(undoschritte(w).isEmpty());
    }

    void theDirectCallRunsTheBatchOnce()
    {
        // As the wizard hands a page over: started, then the tick called at once.
        frmNotePad *w = seite();
        // Starting only puts the batch in waiting; the direct tick takes it, and batchWartet()
        // turns false.
        w->starteBilderstapel({breit, quadrat}, 40, 120);
        QVERIFY(w->batchWartet());
        w->tmrBilderEinfuegen_Timer();
        QVERIFY(!w->batchWartet());
        QCOMPARE(bilder(slot), (QStringList{"1 breit.jpg", "2 quadrat.jpg"}));
        // Neither a second call nor the timer runs it again: the call stopped the timer.
        QVERIFY(!w->findChild<QTimer *>(QStringLiteral("tmrBilderEinfuegen"))->isActive());
        w->tmrBilderEinfuegen_Timer();
        // Gives a timer still running the chance to fire, so an unwanted second run would show in
        // the list.
        testenv::deliverPendingEvents();
        QCOMPARE(bilder(slot), (QStringList{"1 breit.jpg", "2 quadrat.jpg"}));
        QCOMPARE(undoschritte(w).size(), 2);
    }

    void aReusedRecordStartsEmpty()
    {
        SeiteTyp s;
        s.Bilder.redim(0, 1);
        // Marks the record as free, so the batch takes index 1 again instead of adding one. The
        // values below are leftovers of the earlier picture that must not reach the new one.
        s.Bilder[1].Frei = -1;
        s.Bilder[1].Effektstring() = QStringLiteral("Lake,10,50");
        s.Bilder[1].LinkZiel = 2;
        s.Bilder[1].Originalgroesse = -1;
        frmNotePad *w = seite(s);
        w->starteBilderstapel({breit}, 40, 120);
        w->tmrBilderEinfuegen_Timer();
        const BildTyp &b = Seitendaten[slot].Bilder[1];
        QCOMPARE(b.Datei, breit);
        QVERIFY(b.Effektstring().isEmpty());
        QCOMPARE(b.LinkZiel, 0);
        QCOMPARE(b.Originalgroesse, 0);
        QCOMPARE(rechteck(b), QRect(40, 120, 100, 80));
    }

    void anEmptyEntryAsksForAFile_data()
    {
        QTest::addColumn<QStringList>("auswahl");
        QTest::addColumn<QStringList>("eingefuegt");
        // Only bare names stand here: the folder does not exist yet, since Qt Test calls the data
        // function before init. The test adds folder and extension.
        QTest::newRow("a file chosen") << QStringList{"quadrat"} << QStringList{"1 breit.jpg", "2 quadrat.jpg", "3 flach.jpg"};
        // The batch ends at the picture without a file.
        QTest::newRow("the chooser cancelled") << QStringList{} << QStringList{"1 breit.jpg"};
    }

    void anEmptyEntryAsksForAFile()
    {
        QFETCH(QStringList, auswahl);
        QFETCH(QStringList, eingefuegt);
        for (const QString &a : auswahl)
            u.dienste.auswahlen << ordner->filePath(a + QStringLiteral(".jpg"));
        frmNotePad *w = seite();
        // The empty string in the middle is the entry without a file. The chooser is asked once
        // for it, whether it answers or is cancelled.
        w->starteBilderstapel({breit, QString(), flach}, 40, 120);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(u.dienste.auswahlAufrufe, 1);
        QCOMPARE(bilder(slot), eingefuegt);
        // One undo step per inserted picture, so a cancelled choice leaves none behind.
        QCOMPARE(undoschritte(w).size(), eingefuegt.size());
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void aFileThatGivesNoPictureIsLeftOutAndTheRestFollows_data()
    {
        QTest::addColumn<QString>("fehlend");
        // The place in the list where the bad file is inserted; 3 puts it behind the three good
        // ones.
        QTest::addColumn<int>("stelle");
        QTest::newRow("missing first") << QStringLiteral("weg.jpg") << 0;
        QTest::newRow("missing in the middle") << QStringLiteral("weg.jpg") << 1;
        QTest::newRow("a name holding ';'") << QStringLiteral("Holz;Maserung.jpg") << 1;
        QTest::newRow("not a picture, last") << QStringLiteral("kaputt.jpg") << 3;
    }

    void aFileThatGivesNoPictureIsLeftOutAndTheRestFollows()
    {
        QFETCH(QString, fehlend);
        QFETCH(int, stelle);
        {
            // The block closes the file, so its content is on disk before the loader opens it. The
            // other two names of the data rows are never created and stand for missing files.
            QFile f(ordner->filePath(QStringLiteral("kaputt.jpg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Bild");
        }
        const QString schlecht = ordner->filePath(fehlend);
        QStringList liste = {breit, quadrat, flach};
        liste.insert(stelle, schlecht);
        frmNotePad *w = seite();
        w->starteBilderstapel(liste, 40, 120);
        w->tmrBilderEinfuegen_Timer();
        // The three pictures stand in the first three places of the row, as without the bad one.
        QCOMPARE(bilder(slot), (QStringList{"1 breit.jpg", "2 quadrat.jpg", "3 flach.jpg"}));
        QCOMPARE(rechteck(Seitendaten[slot].Bilder[1]), QRect(40, 120, 100, 80));
        QCOMPARE(rechteck(Seitendaten[slot].Bilder[2]), QRect(149, 120, 80, 80));
        QCOMPARE(rechteck(Seitendaten[slot].Bilder[3]), QRect(238, 120, 100, 33));
        QCOMPARE(stapeleintraege(slot), (QStringList{"bild 1", "bild 2", "bild 3"}));
        QCOMPARE(undoschritte(w).size(), 3);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(image1(w, i) && image1(w, i)->isVisible());
        // No control is left behind for the file that was left out, wherever it stood in the list.
        QVERIFY(!image1(w, 4));
        // One message, naming the file left out.
        QCOMPARE(int(u.meldungen.meldungen.size()), 1);
        QVERIFY(u.meldungen.meldungen[0].text.contains(schlecht));
    }

    void allFilesThatGiveNoPictureAreNamedInOneMessage()
    {
        {
            QFile f(ordner->filePath(QStringLiteral("kaputt.jpg")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Bild");
        }
        const QStringList schlecht = {ordner->filePath(QStringLiteral("weg.jpg")), ordner->filePath(QStringLiteral("kaputt.jpg"))};
        frmNotePad *w = seite();
        // The missing file is listed twice but may be named only once, so the message has three
        // lines: the heading and two files.
        w->starteBilderstapel({schlecht[0], breit, schlecht[1], quadrat, schlecht[0]}, 40, 120);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(bilder(slot), (QStringList{"1 breit.jpg", "2 quadrat.jpg"}));
        // Each file once, on a line with the loader's reason: the gone one not found, the other
        // no picture the program reads.
        const auto zeilen = [](const QString &text) { return text.split(QChar(13)); };
        // Expects "file: reason"; the 2 skips the colon and the space, so only the reason goes to
        // the wording check.
        const auto mitGrund = [](const QString &zeile, const QString &datei) {
            return zeile.startsWith(datei + QStringLiteral(": ")) && refusaltext::isWorded(zeile.mid(datei.size() + 2));
        };
        // One message for the whole batch, its lines separated by carriage returns.
        QCOMPARE(int(u.meldungen.meldungen.size()), 1);
        QStringList z = zeilen(u.meldungen.meldungen[0].text);
        QCOMPARE(z.size(), 3);
        QCOMPARE(z[0], QStringLiteral("Diese Bilder konnten nicht geladen werden und wurden nicht eingefügt:"));
        // Compared as a beginning only, so the loader may add more after the reason.
        QVERIFY2(z[1].startsWith(schlecht[0] + QStringLiteral(": ") + refusal::missing(QString())), qPrintable(z[1]));
        QVERIFY2(mitGrund(z[2], schlecht[1]), qPrintable(z[2]));
        QCOMPARE(u.meldungen.meldungen[0].style, meldung::Ausruf);

        // Within a collection (the wizard's build) the batches' files wait for it to close.
        {
            // While this object lives, the batches report nothing themselves. The message comes
            // when it is destroyed at the end of the block, which is why the count is still 1
            // inside and 2 after it.
            NichtGeladeneBilder sammlung;
            w->starteBilderstapel({schlecht[1]}, 40, 400);
            w->tmrBilderEinfuegen_Timer();
            w->starteBilderstapel({schlecht[0]}, 40, 400);
            w->tmrBilderEinfuegen_Timer();
            QCOMPARE(int(u.meldungen.meldungen.size()), 1);
        }
        QCOMPARE(int(u.meldungen.meldungen.size()), 2);
        z = zeilen(u.meldungen.meldungen[1].text);
        QCOMPARE(z.size(), 3);
        QCOMPARE(z[0], QStringLiteral("Diese Bilder konnten nicht geladen werden und wurden nicht eingefügt:"));
        // The lines keep the order of the batches: first the unreadable file, then the missing
        // one.
        QVERIFY2(mitGrund(z[1], schlecht[1]), qPrintable(z[1]));
        QVERIFY2(mitGrund(z[2], schlecht[0]), qPrintable(z[2]));
    }

    void picturesBeyondTheBottomOfThePageAreLeftOut()
    {
        // With one column every further picture goes below the one before.
        Album.EinfSpalten = 1;
        frmNotePad *w = seite();
        // The first picture ends at 32600 + 80 = 32680 and still fits. The second would run from
        // 32689 to 32769 and is refused, and the third is left out with it.
        w->starteBilderstapel({breit, quadrat, flach}, 40, 32600);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(bilder(slot), QStringList{"1 breit.jpg"});
        QCOMPARE(rechteck(Seitendaten[slot].Bilder[1]), QRect(40, 32600, 100, 80));
        // The second record exists but is marked free again, and no control, stacking entry or
        // undo step belongs to it.
        QCOMPARE(Seitendaten[slot].Bilder[2].Frei, qint16(-1));
        QVERIFY(!image1(w, 2));
        QCOMPARE(stapeleintraege(slot), QStringList{"bild 1"});
        QCOMPARE(undoschritte(w), QStringList{"Eingefügt Bild 1"});
        // Both pictures are counted in a single message instead of one each.
        QCOMPARE(int(u.meldungen.meldungen.size()), 1);
        QCOMPARE(u.meldungen.meldungen[0].text,
                 QStringLiteral("2 Bilder passen nicht mehr auf die Seite und wurden nicht eingefügt."));
    }

    void abbrechenStopsBeforeTheNextPicture()
    {
        frmNotePad *w = seite();
        QString gezaehlt;
        bool modal = false;
        int aufrufe = 0;
        // Wraps the real function: the picture is applied as usual, and the wrapper only counts
        // the calls and adds delay and click to the first.
        setzeElementdialog(&Elementdialoge::BildAnwenden, [&](frmNotePad &f, int n, bool p, bool o) {
            const QString grund = wendeBilddialogAn(f, n, p, o);
            if (++aufrufe > 1)
                return grund;
            // The first picture takes long: the progress shows after it, and the hand presses
            // Abbrechen there.
            QThread::msleep(600);
            // Runs once the batch lets events through, which is after this wrapper has returned.
            // The locals it refers to live until the end of the test.
            QTimer::singleShot(0, [&] {
                // If no progress dialog is up, the click is skipped and modal stays false, so the
                // test fails instead of hanging.
                auto *d = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
                if (!d)
                    return;
                modal = d->isVisible() && d->windowModality() == Qt::ApplicationModal;
                // Text and values are copied out now, because the dialog no longer exists when the
                // tick returns.
                gezaehlt = d->labelText() + QStringLiteral(" / %1 of %2").arg(d->value()).arg(d->maximum());
                d->findChild<QPushButton *>()->click();
            });
            return grund;
        });
        w->starteBilderstapel({breit, quadrat, flach}, 40, 120);
        w->tmrBilderEinfuegen_Timer();
        QCOMPARE(gezaehlt, QStringLiteral("Bild 1 von 3 eingefügt / 1 of 3"));
        QVERIFY(modal);
        // One call means the second picture was not even begun. The first stays on the page with
        // its undo step; Abbrechen takes nothing back.
        QCOMPARE(aufrufe, 1);
        QCOMPARE(bilder(slot), QStringList{"1 breit.jpg"});
        QCOMPARE(undoschritte(w), QStringList{"Eingefügt Bild 1"});
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!w->findChild<QProgressDialog *>());
    }

    void aWindowGoneMeanwhileEndsTheBatch()
    {
        frmNotePad *w = seite();
        // Turns null when the window is deleted. The plain pointer w dangles after the tick and
        // must not be used there.
        QPointer<frmNotePad> fenster(w);
        int aufrufe = 0;
        setzeElementdialog(&Elementdialoge::BildAnwenden, [&](frmNotePad &f, int n, bool p, bool o) {
            const QString grund = wendeBilddialogAn(f, n, p, o);
            // Deleting through a zero timer lets the window go between two pictures, while the
            // batch handles events, and not inside the dialog's own call.
            if (++aufrufe == 1)
                QTimer::singleShot(0, [&] { delete fenster.data(); });
            return grund;
        });
        w->starteBilderstapel({breit, quadrat, flach}, 40, 120);
        w->tmrBilderEinfuegen_Timer();
        QVERIFY(!fenster);
        QCOMPARE(aufrufe, 1);
        // The picture inserted before the window went stays in the page record, which outlives the
        // window.
        QCOMPARE(bilder(slot), QStringList{"1 breit.jpg"});
    }
};

MM_QTEST_REGISTER(tst_batch_insert, TstBatchInsert)
#include "tst_batch_insert.moc"
