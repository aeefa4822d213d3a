// Painting the workspace, checked on its pixels: the tiled background from its cache, the page
// colour in place of a missing or unreadable picture, and the grid dots.

#include "common/qtest_registry.h"
#include "common/page_window_support.h"
#include "common/silent_helper.h"

#include <QFile>
#include <QScrollBar>

#include <memory>

namespace {

// A picture in which every pixel differs from its neighbours.
QImage muster(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 13) & 255, (x * 3 + 40) & 255));
    return img;
}

QRgb invertiert(QRgb c)
{
    return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
}

constexpr qint32 seitenfarbe = 0x3060A0; // &HBBGGRR
const QRgb seitenRgb = qRgb(0xA0, 0x60, 0x30);

} // namespace

class TstWorkspacePainting : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    // The workspace as it paints itself (without the controls on it).
    static QImage male(frmNotePad *w)
    {
        QImage bild(arbeitsflaeche(w)->size(), QImage::Format_RGB32);
        bild.fill(Qt::magenta);
        arbeitsflaeche(w)->render(&bild, QPoint(), QRegion(), QWidget::RenderFlags());
        return bild;
    }

    // Empties the tile cache, as the grid button and the options do, and runs the read that
    // orders.
    static void leereKachel(frmNotePad *w)
    {
        w->LeereBackPic();
        QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
    }

    // What the status line was told of background pictures that could not be had.
    QStringList hintergrundhinweise() const { return u.dienste.status.filter(QStringLiteral("Hintergrundbild")); }

    // A shown page window whose page has the background Datei; its tile cache emptied and
    // built again.
    frmNotePad *seite(const QString &Datei, int Breite = 800, int Hoehe = 600)
    {
        SeiteTyp s;
        s.Hintergrund = Datei;
        s.Hintergrundfarbe = seitenfarbe;
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(s), Breite, Hoehe);
        leereKachel(w);
        return w;
    }

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup() { u.cleanup(); }

    void smallPicturesAreCachedAsWiderTilesThatOverlapByOneColumn_data()
    {
        QTest::addColumn<QSize>("bild");
        QTest::addColumn<QSize>("kachel");
        QTest::newRow("50 x 40") << QSize(50, 40) << QSize(250, 240);
        QTest::newRow("300 x 300 stays single") << QSize(300, 300) << QSize(300, 300);
        QTest::newRow("200 x 100") << QSize(200, 100) << QSize(400, 300);
    }

    void smallPicturesAreCachedAsWiderTilesThatOverlapByOneColumn()
    {
        QFETCH(QSize, bild);
        QFETCH(QSize, kachel);
        const QImage quelle = muster(bild.width(), bild.height());
        const QString datei = AppPfad + QStringLiteral("papier.png");
        QVERIFY(quelle.save(datei));
        frmNotePad *w = seite(datei);
        const QImage gemalt = male(w);
        QCOMPARE(QSize(w->BackPic().Width(), w->BackPic().Height()), kachel);
        // Columns start every tile width less one, rows every tile height.
        for (int y = 0; y < gemalt.height(); ++y) {
            const int ty = y % kachel.height();
            for (int x = 0; x < gemalt.width(); ++x) {
                const int tx = x % (kachel.width() - 1);
                const QRgb soll = quelle.pixel(tx % bild.width(), ty % bild.height());
                if (gemalt.pixel(x, y) != soll)
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
        }
    }

    void aBareNameLiesInTheProgramFolder()
    {
        const QImage quelle = muster(300, 300);
        QVERIFY(quelle.save(AppPfad + QStringLiteral("Papier 2.png")));
        frmNotePad *w = seite(QStringLiteral("Papier 2.png"));
        const QImage gemalt = male(w);
        QCOMPARE(gemalt.pixel(310, 20), quelle.pixel(11, 20));
    }

    // A picture that is there and refused is told of by its name and why; a missing one, which
    // the page's pictures show as missing, is not. A message put on the status line since stays
    // when the picture is had later.
    void missingOrUnreadablePictureGivesThePageColourWithTheGrid_data()
    {
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<QStringList>("gesagt");
        QTest::newRow("missing") << false << QStringList();
        QTest::newRow("cannot be decoded")
            << true
            << QStringList{QStringLiteral("Die Seite zeigt das Hintergrundbild kaputt.jpg nicht: ")
                           + refusal::sentence(refusal::Kind::NotAPicture)};
    }

    void missingOrUnreadablePictureGivesThePageColourWithTheGrid()
    {
        QFETCH(bool, vorhanden);
        QFETCH(QStringList, gesagt);
        const QString datei = AppPfad + QStringLiteral("kaputt.jpg");
        if (vorhanden) {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Bild, nur Text");
        }
        Optionen.RasterZeigen = -1;
        Optionen.RasterBreite = 10;
        Optionen.RasterHoehe = 10;
        frmNotePad *w = seite(datei);
        const QImage gemalt = male(w);
        QCOMPARE(QSize(w->BackPic().Width(), w->BackPic().Height()), QSize(400, 400));
        QCOMPARE(gemalt.pixel(5, 5), seitenRgb);
        QCOMPARE(gemalt.pixel(405, 407), seitenRgb);
        QCOMPARE(gemalt.pixel(0, 0), invertiert(seitenRgb));
        QCOMPARE(gemalt.pixel(410, 590), invertiert(seitenRgb));
        QCOMPARE(hintergrundhinweise(), gesagt);
        if (!vorhanden)
            return;
        const QString anderes = QStringLiteral("Es wurde keine Tonausgabe gefunden.");
        u.dienste.setzeStatustext(anderes);
        QVERIFY(muster(30, 30).save(datei, "PNG"));
        leereKachel(w);
        QCOMPARE(male(w).pixel(5, 5), muster(30, 30).pixel(5, 5));
        QCOMPARE(u.dienste.statustext(), anderes);
    }

    void theTileIsReadOnce()
    {
        const QImage quelle = muster(60, 60);
        const QString datei = AppPfad + QStringLiteral("einmal.png");
        QVERIFY(quelle.save(datei));
        frmNotePad *w = seite(datei);
        const QImage erstes = male(w);
        QVERIFY(QFile::remove(datei));
        QCOMPARE(male(w), erstes);
        // Emptying the cache reads the page record again.
        leereKachel(w);
        QCOMPARE(male(w).pixel(20, 20), seitenRgb);
    }

    // The page shows at once while a helper that reads its background says nothing: its showing
    // reads nothing, the read follows on a call of its own, where the windows go on (a paint
    // meanwhile shows the page's colour and reads nothing) and Esc breaks the read off. A read
    // broken off or out of time leaves the page's colour, and a paint reads nothing again. The
    // status line tells why, once for the file: a read of it that fails again tells nothing more,
    // and one in time shows the picture without a word, and takes the word before from the status
    // line.
    void aSilentHelperHoldsNotThePagesBackground_data()
    {
        escOderZeitablauf();
    }

    void aSilentHelperHoldsNotThePagesBackground()
    {
        QFETCH(bool, esc);
        QFETCH(int, sekunden);
        QFETCH(int, art);
        const QString datei = AppPfad + QStringLiteral("papier_schweigt.png");
        QVERIFY(muster(60, 60).save(datei));
        SeiteTyp s;
        s.Hintergrund = datei;
        s.Hintergrundfarbe = seitenfarbe;
        auto *w = new frmNotePad(Seitenumgebung::neuerSlot(s), Fensterrolle::Seite);
        u.dienste.aktiv = w;
        w->resize(400, 300);
        QWidget empfaenger;
        QImage derweil;
        auto stumm = std::make_unique<EscImSchweigen>(QStringLiteral("_schweigt.png"), esc ? &empfaenger : nullptr,
                                                      sekunden, [&] { derweil = male(w); });
        w->show();
        QCOMPARE(stumm->helfer.begonnen(), 0);
        QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
        QCOMPARE(stumm->helfer.begonnen(), 1);
        QCOMPARE(stumm->helfer.beendet(), 1);
        QVERIFY(stumm->wartete);
        QCOMPARE(stumm->zeiger, Qt::WaitCursor);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(stumm->helfer.letzte().kind), art);
        QCOMPARE(derweil.pixel(100, 100), seitenRgb);
        QCOMPARE(male(w).pixel(100, 100), seitenRgb);
        QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
        QCOMPARE(stumm->helfer.begonnen(), 1);
        QVERIFY(w->isVisible());
        const QStringList gesagt{QStringLiteral("Die Seite zeigt das Hintergrundbild papier_schweigt.png nicht: ")
                                 + refusal::sentence(refusal::Kind(art))};
        QCOMPARE(hintergrundhinweise(), gesagt);

        leereKachel(w);
        QCOMPARE(stumm->helfer.beendet(), 2);
        QCOMPARE(male(w).pixel(20, 20), seitenRgb);
        QCOMPARE(hintergrundhinweise(), gesagt);

        stumm.reset();
        leereKachel(w);
        QCOMPARE(male(w).pixel(20, 20), muster(60, 60).pixel(20, 20));
        QCOMPARE(hintergrundhinweise(), gesagt);
        QCOMPARE(u.dienste.statustext(), QString());
    }

    void theAppliedBackgroundIsThePictureAsLoaded()
    {
        const QImage quelle = muster(50, 40);
        const QString datei = AppPfad + QStringLiteral("klein.png");
        QVERIFY(quelle.save(datei));
        SeiteTyp s;
        s.Hintergrund = datei;
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(s));
        QCOMPARE(QSize(w->BackPic().Width(), w->BackPic().Height()), QSize(50, 40));
        const QImage gemalt = male(w);
        QCOMPARE(gemalt.pixel(49, 0), quelle.pixel(0, 0));
        QCOMPARE(gemalt.pixel(48, 40), quelle.pixel(48, 0));
    }

    void gridStepsBelowThreeGiveFour_data()
    {
        QTest::addColumn<int>("einstellung");
        QTest::addColumn<int>("schritt");
        QTest::newRow("0") << 0 << 4;
        QTest::newRow("1") << 1 << 4;
        QTest::newRow("2") << 2 << 4;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("25") << 25 << 25;
    }

    void gridStepsBelowThreeGiveFour()
    {
        QFETCH(int, einstellung);
        QFETCH(int, schritt);
        Optionen.RasterZeigen = -1;
        Optionen.RasterBreite = einstellung;
        Optionen.RasterHoehe = einstellung;
        frmNotePad *w = seite(QString(), 200, 150);
        const QImage gemalt = male(w);
        for (int y = 0; y < gemalt.height(); ++y) {
            for (int x = 0; x < gemalt.width(); ++x) {
                const bool punkt = x % schritt == 0 && y % schritt == 0;
                const QRgb soll = punkt ? invertiert(seitenRgb) : seitenRgb;
                if (gemalt.pixel(x, y) != soll)
                    QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
        }
    }

    void noGridUnlessShownIsMinusOne_data()
    {
        QTest::addColumn<int>("zeigen");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("-2") << -2;
    }

    void noGridUnlessShownIsMinusOne()
    {
        QFETCH(int, zeigen);
        Optionen.RasterZeigen = qint16(zeigen);
        Optionen.RasterBreite = 10;
        Optionen.RasterHoehe = 10;
        frmNotePad *w = seite(QString(), 200, 150);
        QImage leer(arbeitsflaeche(w)->size(), QImage::Format_RGB32);
        leer.fill(seitenRgb);
        QCOMPARE(male(w), leer);
    }

    void gridStartsAtTheLineBeforeTheScrolledView()
    {
        Optionen.RasterZeigen = -1;
        Optionen.RasterBreite = 100;
        Optionen.RasterHoehe = 100;
        frmNotePad *w = seite(QString(), 800, 600);
        hscroll1(w)->setMaximum(400);
        hscroll1(w)->setValue(250);
        QCOMPARE(arbeitsflaeche(w)->x(), -250);
        const QImage gemalt = male(w);
        QCOMPARE(gemalt.pixel(100, 0), seitenRgb);
        QCOMPARE(gemalt.pixel(200, 0), invertiert(seitenRgb));
        QCOMPARE(gemalt.pixel(300, 100), invertiert(seitenRgb));
        QCOMPARE(gemalt.pixel(1000, 500), invertiert(seitenRgb));
        // The first visible column, 50 pixels from the window's left edge.
        QCOMPARE(arbeitsflaeche(w)->mapTo(formflaeche(w), QPoint(300, 0)).x(), 50);
    }

    void repaintingASmallRegionInvertsNoDotTwice()
    {
        const QImage quelle = muster(50, 40);
        const QString datei = AppPfad + QStringLiteral("papier.png");
        QVERIFY(quelle.save(datei));
        Optionen.RasterZeigen = -1;
        Optionen.RasterBreite = 4;
        Optionen.RasterHoehe = 4;
        frmNotePad *w = seite(datei, 300, 200);
        const QImage ganz = male(w);
        QImage teil = ganz;
        arbeitsflaeche(w)->render(&teil, QPoint(13, 17), QRegion(13, 17, 10, 10), QWidget::RenderFlags());
        QCOMPARE(teil, ganz);
        // Painted on a blank canvas, the region shows its dots and nothing outside it changes.
        QImage leer(ganz.size(), QImage::Format_RGB32);
        leer.fill(Qt::magenta);
        arbeitsflaeche(w)->render(&leer, QPoint(13, 17), QRegion(13, 17, 10, 10), QWidget::RenderFlags());
        QCOMPARE(leer.pixel(16, 20), ganz.pixel(16, 20));
        QCOMPARE(leer.pixel(12, 20), QColor(Qt::magenta).rgb());
        QCOMPARE(leer.pixel(24, 20), QColor(Qt::magenta).rgb());
    }

    void aFeedbackFrameInvertsItsOutlineAndClearingRestoresIt()
    {
        frmNotePad *w = seite(QString(), 200, 150);
        const QImage vorher = arbeitsflaeche(w)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        rueckmeldung(w)->ZeigeRahmen(Rechteck{20, 30, 50, 40});
        const QImage mit = arbeitsflaeche(w)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(mit.pixel(20, 50), invertiert(vorher.pixel(20, 50)));
        QCOMPARE(mit.pixel(45, 70), invertiert(vorher.pixel(45, 70)));
        QCOMPARE(mit.pixel(45, 50), vorher.pixel(45, 50));
        rueckmeldung(w)->loescheRahmen();
        QCOMPARE(arbeitsflaeche(w)->grab().toImage().convertToFormat(QImage::Format_RGB32), vorher);
    }
};

MM_QTEST_REGISTER(tst_workspace_painting, TstWorkspacePainting)
#include "tst_workspace_painting.moc"
