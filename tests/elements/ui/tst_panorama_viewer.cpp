// Covers: src/elements/picture_control.cpp
// The panorama viewer on a window: what it draws, panning, hotspots and timed jumps in play
// mode, and the mouse handed on while the page is edited.

#include "album/album_records.h"
#include "base/hint.h"
#include "common/qtest_registry.h"
#include "elements/control_array.h"
#include "elements/panorama_viewer.h"
#include "elements/picture_control.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// The clock the test drives: it keeps the call waiting.
class Testuhr : public OrbikUhr {
public:
    int wartet = 0; // the milliseconds asked for; 0 when nothing waits
    std::function<void()> aufruf;

    void starte(int Millisekunden, std::function<void()> Aufruf) override
    {
        wartet = Millisekunden;
        aufruf = std::move(Aufruf);
    }
    void halte() override
    {
        wartet = 0;
        aufruf = nullptr;
    }
    void laufe()
    {
        auto f = std::move(aufruf);
        halte();
        if (f)
            f();
    }
};

const QColor kStreifen[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
const QColor kZweites = Qt::magenta;

} // namespace

class TstPanoramaViewer : public QObject {
    Q_OBJECT

    QTemporaryDir m_ordner;
    QString m_streifen; // 400 x 100: four bands of 100 pixels, red, green, blue, yellow
    QString m_zweites;  // 40 x 40 magenta
    QStringList m_ereignisse;

    QString speichere(const QString &Name, const QImage &Bild)
    {
        const QString pfad = m_ordner.filePath(Name);
        Bild.save(pfad);
        return pfad;
    }

    // The viewer reads a new picture's file once the event that showed it is done.
    static QColor farbe(QWidget *w, int x, int y)
    {
        QCoreApplication::processEvents();
        return QColor(w->grab().toImage().pixel(x, y));
    }

    // A viewer of 100 x 50 pixels on a shown window: picture 0 the bands at zoom "Min" (scale
    // 0.5: two bands seen), picture 1 the magenta square.
    Orbik *viewer(QWidget &fenster, bool Spielmodus, Testuhr **Uhr = nullptr)
    {
        fenster.resize(300, 200);
        auto *v = new Orbik(&fenster);
        v->SetzeIndex(4);
        auto uhr = std::make_unique<Testuhr>();
        if (Uhr)
            *Uhr = uhr.get();
        v->setzeUhr(std::move(uhr));
        v->Move(10, 20, 100, 50);
        v->setURL_Count(1);
        v->setURL_Index(1);
        v->setPictureFromURL(m_zweites);
        v->setURL_Index(0);
        v->setPictureFromURL(m_streifen);
        v->setZoom_Startwert(QStringLiteral("Min"));
        v->setEditModus(!Spielmodus);
        fenster.show();
        if (!QTest::qWaitForWindowExposed(&fenster))
            qWarning("window not exposed");
        return v;
    }

    void verbinde(Orbik *v)
    {
        auto maus = [this](const char *art) {
            return [this, art](int i, int b, int s, qreal x, qreal y, QPointF) {
                m_ereignisse << QStringLiteral("%1 %2 %3 %4 %5,%6").arg(QLatin1String(art)).arg(i).arg(b).arg(s).arg(x).arg(y);
            };
        };
        connect(v, &Orbik::MouseDown, this, maus("down"));
        connect(v, &Orbik::MouseMove, this, maus("move"));
        connect(v, &Orbik::MouseUp, this, maus("up"));
        connect(v, &Orbik::DblClick, this, [this](int i) { m_ereignisse << QStringLiteral("dbl %1").arg(i); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_ordner.isValid());
        QImage streifen(400, 100, QImage::Format_RGB32);
        QPainter p(&streifen);
        for (int i = 0; i < 4; ++i)
            p.fillRect(100 * i, 0, 100, 100, kStreifen[i]);
        p.end();
        m_streifen = speichere(QStringLiteral("streifen.png"), streifen);
        QImage zweites(40, 40, QImage::Format_RGB32);
        zweites.fill(kZweites);
        m_zweites = speichere(QStringLiteral("zweites.png"), zweites);
    }

    void init() { m_ereignisse.clear(); }

    void drawsTheCurrentPictureAtItsStartView()
    {
        QWidget fenster;
        Orbik *v = viewer(fenster, false);
        QCOMPARE(farbe(v, 25, 25), kStreifen[0]);
        QCOMPARE(farbe(v, 75, 25), kStreifen[1]);
        // The start view moves with the start value; "Full" shows the whole picture,
        // centred between black bands.
        v->setX_Startwert(QStringLiteral("120"));
        QCOMPARE(farbe(v, 25, 25), kStreifen[1]);
        QCOMPARE(farbe(v, 75, 25), kStreifen[2]);
        v->setZoom_Startwert(QStringLiteral("Full"));
        QCOMPARE(farbe(v, 12, 25), kStreifen[0]);
        QCOMPARE(farbe(v, 88, 25), kStreifen[3]);
        QCOMPARE(farbe(v, 50, 5), QColor(Qt::black));
        QCOMPARE(v->Picture().size(), QSize(400, 100));
        v->setURL_Index(1);
        QCOMPARE(farbe(v, 50, 25), kZweites);
        QCOMPARE(v->Picture().size(), QSize(40, 40));
    }

    void triesTheBilderFolderForAPictureWhosePathFails()
    {
        QDir(m_ordner.path()).mkpath(QStringLiteral("album/bilder"));
        QVERIFY(QFile::copy(m_zweites, m_ordner.filePath(QStringLiteral("album/bilder/verschoben.png"))));
        QWidget fenster;
        Orbik *v = viewer(fenster, false);
        v->setPictureFromURL(QStringLiteral("C:\\Weg\\verschoben.png"));
        QVERIFY(v->Picture().isNull());
        v->setAlternativerPfad(m_ordner.filePath(QStringLiteral("album")));
        v->setPictureFromURL(QStringLiteral("/weg/verschoben.png"));
        QCOMPARE(v->Picture().size(), QSize(40, 40));
        QCOMPARE(farbe(v, 50, 25), kZweites);
    }

    void aMissingPictureShowsAsMissingByItsNameNotAsABlackBox()
    {
        QWidget fenster;
        Orbik *v = viewer(fenster, true);
        v->setPictureFromURL(m_ordner.filePath(QStringLiteral("Лес.jpg")));
        QCOMPARE(farbe(v, 50, 3), QColor(0xe0, 0xe0, 0xe0));
        QCOMPARE(v->FehlendeDatei(), QStringLiteral("Лес.jpg"));
        QCOMPARE(v->toolTip(), Bildelement::fehlttext(QStringLiteral("Лес.jpg")));
        QVERIFY(v->Picture().isNull());
        // A picture whose file is there is shown, and nothing is missing.
        v->setURL_Index(1);
        QCOMPARE(farbe(v, 50, 25), kZweites);
        QCOMPARE(v->FehlendeDatei(), QString());
        QCOMPARE(v->toolTip(), QString());
        // A picture without a file name is no missing picture: the viewer stays black.
        v->setPictureFromURL(QString());
        QCOMPARE(farbe(v, 50, 3), QColor(Qt::black));
        QCOMPARE(v->FehlendeDatei(), QString());
    }

    void aFileIsReadOutsidePaintingAndOnceForTheLastPictureShown()
    {
        QWidget fenster;
        Orbik *v = viewer(fenster, false);
        QCoreApplication::processEvents();
        // A metafile's name brings a hint while its file is read: it must not come in the
        // middle of a paint.
        const QString metafile = m_ordner.filePath(QStringLiteral("zeichnung.wmf"));
        QVERIFY(QFile::copy(m_zweites, metafile));
        int hinweise = 0;
        setzeHinweisHandler([&hinweise](int, const QString &) { ++hinweise; });
        v->setURL_Index(1);
        v->setPictureFromURL(metafile);
        v->setURL_Index(0);
        v->setURL_Index(1);
        v->grab();
        QCOMPARE(hinweise, 0);
        QCOMPARE(farbe(v, 50, 25), kZweites); // the file holds a PNG under that name
        QCOMPARE(hinweise, 1);
        setzeHinweisHandler({});
    }

    void playModePansOnADragAndWrapsRoundAClosedPicture()
    {
        QWidget fenster;
        Orbik *v = viewer(fenster, true);
        verbinde(v);
        QWindow *win = fenster.windowHandle();
        // Drag the picture 50 pixels to the left: the view moves on by one band.
        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(90, 40));
        QTest::mouseMove(win, QPoint(70, 41));
        QTest::mouseMove(win, QPoint(40, 40));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(v->ansicht().x, 100.0);
        QCOMPARE(farbe(v, 25, 25), kStreifen[1]);
        QCOMPARE(farbe(v, 75, 25), kStreifen[2]);
        // The edge stops the drag on a picture that is not closed ...
        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(100, 40));
        QTest::mouseMove(win, QPoint(20, 40));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(20, 40));
        QCOMPARE(v->ansicht().x, 200.0);
        // ... and a closed one goes round: yellow, then red again.
        v->setX360(true);
        v->setX_Startwert(300);
        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(20, 40));
        QTest::mouseMove(win, QPoint(60, 40));
        QTest::mouseMove(win, QPoint(20, 40));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(20, 40));
        QCOMPARE(v->ansicht().x, 300.0);
        QCOMPARE(farbe(v, 25, 25), kStreifen[3]);
        QCOMPARE(farbe(v, 75, 25), kStreifen[0]);
        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(20, 40));
        QTest::mouseMove(win, QPoint(10, 40));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(10, 40));
        QCOMPARE(v->ansicht().x, 320.0);
        v->setX_Startwert(0);
        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(20, 40));
        QTest::mouseMove(win, QPoint(80, 40));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(80, 40));
        QCOMPARE(v->ansicht().x, 280.0);
        // Play mode keeps the mouse to itself.
        QVERIFY(m_ereignisse.isEmpty());
        QCOMPARE(v->gezeigt(), 0);
    }

    void playModeJumpsOnAHotspotClick()
    {
        QWidget fenster;
        Orbik *v = viewer(fenster, true);
        // Hotspot 2 of picture 0: the second band's top half, leading to picture 1.
        v->setHotspot_X1(2, 100.0);
        v->setHotspot_X2(2, 199.5);
        v->setHotspot_Y1(2, 0.0);
        v->setHotspot_Y2(2, 50.0);
        v->setHotspot_URLName(2, QStringLiteral("1"));
        QWindow *win = fenster.windowHandle();
        // Box point (30, 10) is picture point (60, 20): no hotspot there.
        QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(40, 30));
        QCOMPARE(v->gezeigt(), 0);
        // Below the hotspot: nothing either.
        QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(80, 60));
        QCOMPARE(v->gezeigt(), 0);
        // A drag that ends on the hotspot is a drag, not a click.
        QTest::mousePress(win, Qt::LeftButton, {}, QPoint(95, 30));
        QTest::mouseMove(win, QPoint(80, 30));
        QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(80, 30));
        QCOMPARE(v->gezeigt(), 0);
        v->setX_Startwert(0); // back to the start view
        QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(80, 30));
        QCOMPARE(v->gezeigt(), 1);
        QCOMPARE(v->URL_Index(), 0);
        QCOMPARE(farbe(v, 50, 25), kZweites);
    }

    void playModeMakesTheTimedJump()
    {
        QWidget fenster;
        Testuhr *uhr = nullptr;
        Orbik *v = viewer(fenster, true, &uhr);
        QCOMPARE(uhr->wartet, 0);
        v->setNext_URLName(QStringLiteral("1"));
        v->setNext_Time(QStringLiteral("2000"));
        QCOMPARE(uhr->wartet, 2000);
        // Editing stops the clock; play starts it again.
        v->setEditModus(true);
        QCOMPARE(uhr->wartet, 0);
        v->setEditModus(false);
        QCOMPARE(uhr->wartet, 2000);
        v->hide();
        QCOMPARE(uhr->wartet, 0);
        v->show();
        QCOMPARE(uhr->wartet, 2000);
        uhr->laufe();
        QCOMPARE(v->gezeigt(), 1);
        QCOMPARE(farbe(v, 50, 25), kZweites);
        // Picture 1 has no timed jump of its own; given one back to 0, the jumps go on.
        QCOMPARE(uhr->wartet, 0);
        v->setURL_Index(1);
        v->setNext_URLName(0);
        v->setNext_Time(500.4);
        QCOMPARE(uhr->wartet, 500);
        uhr->laufe();
        QCOMPARE(v->gezeigt(), 0);
        QCOMPARE(uhr->wartet, 2000);
    }

    void editModeHandsTheMouseOnWithItsIndex()
    {
        QWidget fenster;
        Orbik *v = viewer(fenster, false);
        verbinde(v);
        v->setHotspot_X1(1, 0.0);
        v->setHotspot_X2(1, 400.0);
        v->setHotspot_Y1(1, 0.0);
        v->setHotspot_Y2(1, 100.0);
        v->setHotspot_URLName(1, 1);
        QWindow *win = fenster.windowHandle();
        QTest::mousePress(win, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 40));
        QTest::mouseMove(win, QPoint(50, 45));
        QTest::mouseRelease(win, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 45));
        QTest::mousePress(win, Qt::RightButton, Qt::ControlModifier, QPoint(30, 40));
        QTest::mouseRelease(win, Qt::RightButton, Qt::ControlModifier, QPoint(30, 40));
        QCOMPARE(m_ereignisse, (QStringList{"down 4 1 1 20,20", "move 4 1 0 40,25", "up 4 1 1 40,25", "down 4 2 2 20,20",
                                            "up 4 2 2 20,20"}));
        m_ereignisse.clear();
        QTest::mouseDClick(v, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(m_ereignisse.contains(QStringLiteral("dbl 4")));
        // No hotspot is followed, no picture panned.
        QCOMPARE(v->gezeigt(), 0);
        QCOMPARE(v->ansicht().x, 0.0);
    }

    void controlArrayTellsItemsTheirIndex()
    {
        QWidget flaeche;
        Steuerelementfeld<Orbik> feld;
        feld.Erzeuge(&flaeche, [](QWidget *e) { return new Orbik(e); });
        QCOMPARE(feld(0)->Index(), 0);
        QCOMPARE(feld.Load(3)->Index(), 3);
    }

    void showsAndReadsBackThePanoramaElement()
    {
        QWidget fenster;
        fenster.resize(400, 300);
        auto *v = new Orbik(&fenster);
        v->hide();
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        PanoramaTyp p;
        p.Left = 30, p.Top = 40, p.Width = 120, p.Height = 60;
        p.BildAnzahl = 1;
        p.BildIndex = 1;
        p.Bilder[0].Bilddatei = m_streifen;
        p.Bilder[1].Bilddatei = m_zweites;
        p.Bilder[1].AltBild = QStringLiteral("alt.gif");
        zeigePanoramaIn(*v, p, true);
        QVERIFY(v->isVisible());
        QCOMPARE(v->geometry(), QRect(30, 40, 120, 60));
        QVERIFY(!v->editModus());
        QCOMPARE(farbe(v, 60, 30), kZweites);

        v->Move(35, 45, 125, 65);
        PanoramaTyp zurueck = p;
        lesePanoramaAus(*v, zurueck);
        QCOMPARE(zurueck.Left, qint16(35));
        QCOMPARE(zurueck.Top, qint16(45));
        QCOMPARE(zurueck.Width, qint16(125));
        QCOMPARE(zurueck.Height, qint16(65));
        QCOMPARE(zurueck.BildIndex, qint16(1));
        QCOMPARE(zurueck.Bilder[1].AltBild, QString());
        QCOMPARE(v->gezeigt(), 1);
        // With no pictures the viewer is still shown and placed.
        v->hide();
        p.BildAnzahl = -1;
        zeigePanoramaIn(*v, p, false);
        QVERIFY(v->isVisible());
        QCOMPARE(v->geometry(), QRect(30, 40, 120, 60));
        QVERIFY(v->editModus());
        QCOMPARE(farbe(v, 60, 30), QColor(Qt::black));
    }
};

MM_QTEST_REGISTER(tst_panorama_viewer, TstPanoramaViewer)
#include "tst_panorama_viewer.moc"
