// The rebuild without elements, the insert pointer of all page windows, and the stacking of
// the navigation buttons, the frames and the handles on the workspace.

#include "common/qtest_registry.h"
#include "elements/selection_handle.h"
#include "page_window_support.h"
#include "pagewindow/navigation_button.h"

#include <QScreen>
#include <QScrollBar>

namespace {

int stapelplatz(const QWidget *w)
{
    return int(w->parentWidget()->children().indexOf(const_cast<QWidget *>(w)));
}

} // namespace

class TstPageRebuild : public QObject {
    Q_OBJECT
    Seitenumgebung u;

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup() { u.cleanup(); }

    void rebuildShowsTheTiledBackgroundAndTheButtonsCentred()
    {
        SeiteTyp seite;
        seite.Hintergrund = bilddatei(QStringLiteral("papier.png"), QSize(30, 30), QColor(200, 190, 150));
        seite.Hintergrundfarbe = 0x102030;
        seite.Navigation.ButtonZurueck = bilddatei(QStringLiteral("z.png"), QSize(60, 30), Qt::red);
        seite.Navigation.ButtonInhalt = bilddatei(QStringLiteral("i.png"), QSize(40, 30), Qt::green);
        seite.Navigation.ButtonVor = bilddatei(QStringLiteral("v.png"), QSize(50, 30), Qt::blue);
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite), 800, 600);
        w->NeuZeichnen();
        QCoreApplication::processEvents();

        for (Navigationsbild *b : {w->PicZurueck, w->PicInhalt, w->PicVor})
            QVERIFY(!b->isHidden());
        QCOMPARE(w->PicZurueck->geometry(), QRect(325, 2, 60, 30));
        QCOMPARE(w->PicInhalt->geometry(), QRect(385, 2, 40, 30));
        QCOMPARE(w->PicVor->geometry(), QRect(425, 2, 50, 30));

        const QImage bild = w->Formflaeche->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(bild.pixel(330, 10), QColor(Qt::red).rgb());
        QCOMPARE(bild.pixel(400, 10), QColor(Qt::green).rgb());
        QCOMPARE(bild.pixel(470, 31), QColor(Qt::blue).rgb());
        QCOMPARE(bild.pixel(100, 300), qRgb(200, 190, 150));
        QCOMPARE(bild.pixel(700, 500), qRgb(200, 190, 150));

        // The ranges are one step each without elements; the window takes the page's colour.
        QCOMPARE(w->HScroll1->maximum(), 200);
        QCOMPARE(w->VScroll1->maximum(), 600);
        QCOMPARE(w->Formflaeche->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
    }

    void anEmptyButtonPathHidesItsButton()
    {
        SeiteTyp seite;
        seite.Navigation.ButtonZurueck = bilddatei(QStringLiteral("z.png"), QSize(60, 30), Qt::red);
        seite.Navigation.ButtonVor = bilddatei(QStringLiteral("v.png"), QSize(50, 30), Qt::blue);
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite), 800, 600);
        w->NeuZeichnen();
        QVERIFY(w->PicInhalt->isHidden());
        QVERIFY(!w->PicZurueck->isHidden());
        QVERIFY(!w->PicVor->isHidden());
    }

    void rebuildDeselects()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        w->FokusNr = 4;
        for (Anwahl *h : w->Fokus)
            h->show();
        w->NeuZeichnen();
        QCOMPARE(w->FokusNr, qint16(0));
        for (Anwahl *h : w->Fokus)
            QVERIFY(!h->Visible());
        QCOMPARE(u.dienste.enabled[7], false);
    }

    void handlesAndFramesStayAboveElementsAndButtons()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        QWidget *bild = w->Image1.Load(1);
        QVERIFY(bild);
        QVERIFY(bild->isHidden());
        w->ZOrder(bild);
        QVERIFY(stapelplatz(bild) > stapelplatz(w->PicVor));
        w->ButtonInDenVordergrund();
        QVERIFY(stapelplatz(w->PicZurueck) > stapelplatz(bild));
        QVERIFY(stapelplatz(w->PicZurueck) > stapelplatz(w->PicVor));
        QVERIFY(stapelplatz(w->Rueckmeldung) > stapelplatz(w->PicZurueck));
        for (Anwahl *h : w->Fokus)
            QVERIFY(stapelplatz(h) > stapelplatz(w->Rueckmeldung));
    }

    void insertPointerReachesOnlyOpenPageWindows()
    {
        const int s1 = Seitenumgebung::neuerSlot();
        const int s2 = Seitenumgebung::neuerSlot();
        const int s3 = Seitenumgebung::neuerSlot();
        const int s4 = Seitenumgebung::neuerSlot(); // loaded without a window
        Seitenfenster[s4].Fenster = false;
        frmNotePad *w1 = u.fenster(s1);
        frmNotePad *w2 = u.fenster(s2);
        frmNotePad *w3 = u.fenster(s3);
        SeitenStatusListe[s2].Frei = -1; // the slot is free: its window is passed over

        SetzMousePointerAlle(2);
        QCOMPARE(w1->MousePointer(), 2);
        QCOMPARE(w3->MousePointer(), 2);
        QCOMPARE(w2->MousePointer(), 0);
        QCOMPARE(AlleSeitenfenster().size(), 3);
        QVERIFY(!SeitenfensterVon(s4));
        // The workspace shows the cross-hair; the scroll bars keep the arrow.
        QCOMPARE(w1->PicWorkspace->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(w1->HScroll1->cursor().shape(), Qt::ArrowCursor);

        SetzMousePointerAlle(99);
        QCOMPARE(w3->PicWorkspace->cursor().shape(), Qt::PointingHandCursor);
        SetzMousePointerAlle(0);
        QCOMPARE(w1->PicWorkspace->cursor().shape(), Qt::ArrowCursor);
    }

    void aClickOnTheFreeWorkspaceDeselects()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        w->FokusNr = 2;
        QTest::mouseClick(w->PicWorkspace, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(w->FokusNr, qint16(0));
        QCOMPARE(u.dienste.enabled[6], false);
    }

    // With MM_SCREENSHOT naming a PNG file, saves a page with the standard paper, the standard
    // navigation buttons and the grid shown (for a look under a real X server, xvfb-run).
    void screenshotOfAPage()
    {
        const QString ziel = qEnvironmentVariable("MM_SCREENSHOT");
        if (ziel.isEmpty())
            QSKIP("MM_SCREENSHOT not set");
        const QString daten = qEnvironmentVariable("MIRVOMIRVO_DATA") + QLatin1Char('/');
        SeiteTyp seite;
        seite.Hintergrund = daten + QStringLiteral("Standard-Papier.jpg");
        seite.Hintergrundfarbe = 0xC0C0C0;
        seite.Navigation.ButtonZurueck = daten + QStringLiteral("ButtonZurück.jpg");
        seite.Navigation.ButtonInhalt = daten + QStringLiteral("ButtonInhalt.jpg");
        seite.Navigation.ButtonVor = daten + QStringLiteral("ButtonVor.jpg");
        Optionen.RasterZeigen = -1;
        Optionen.RasterBreite = 10;
        Optionen.RasterHoehe = 10;
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite), 900, 640);
        w->setWindowTitle(QStringLiteral("Seite1"));
        w->NeuZeichnen();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(300);
        QPixmap bild = w->screen()->grabWindow(w->winId());
        if (bild.isNull() || QGuiApplication::platformName() == QStringLiteral("offscreen"))
            bild = w->grab();
        QVERIFY(bild.save(ziel));
    }
};

MM_QTEST_REGISTER(tst_page_rebuild, TstPageRebuild)
#include "tst_page_rebuild.moc"
