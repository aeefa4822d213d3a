// A saved page with one element of each kind (a framed picture with the lake, a text with a
// link, a panorama of two pictures, a search box) over a tiled background with the grid shown:
// it opens with all four, and each element, selected in turn, is drawn with its nine handles
// round it. The test runs on a real X server (tests/common/with_x_server.sh, the xcb
// platform); with MM_SCREENSHOT naming a folder it saves the four pictures there.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "common/qtest_registry.h"
#include "elements/selection_handle.h"
#include "common/page_window_support.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"
#include "platform/rounding.h"

#include <QDir>
#include <QPainter>

namespace {

constexpr qint32 kRahmenfarbe = 0x2060C0;  // &HBBGGRR: red C0, green 60, blue 20
constexpr qint32 kLinkfarbe = 0x9900CC;    // red CC, blue 99
const QColor kHimmel(Qt::red);             // the lake picture's top quarter
const QColor kWiese(Qt::green);            // its second quarter
const QColor kBoden(120, 80, 40);          // its lower half
constexpr int kRahmenbreite = 6;
const QRect kBildOrt(40, 60, 160, 200);
const QRect kPanoramaOrt(260, 200, 240, 100);
const QRect kSuchOrt(260, 340, 220, 26);

QColor bgr(qint32 farbe)
{
    return QColor(farbe & 0xFF, (farbe >> 8) & 0xFF, (farbe >> 16) & 0xFF);
}

QString bild(const QString &name, const QImage &inhalt)
{
    const QString pfad = AppPfad + name;
    inhalt.save(pfad);
    return pfad;
}

// Band i of the panorama's first picture.
QColor band(int i)
{
    return QColor(QColor::fromHsv(60 * i, 160, 220).rgb());
}

QImage einfarbig(QSize groesse, QColor farbe)
{
    QImage img(groesse, QImage::Format_RGB32);
    img.fill(farbe);
    return img;
}

} // namespace

class TstElementScreenshot : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    // The page, saved to a page file and opened from it.
    frmNotePad *oeffneGespeicherteSeite()
    {
        QImage papier(16, 16, QImage::Format_RGB32);
        papier.fill(QColor(235, 225, 200));
        for (int i = 0; i < 16; ++i)
            papier.setPixelColor(i, i, QColor(215, 200, 170));
        QImage see(60, 80, QImage::Format_RGB32);
        QPainter p(&see);
        p.fillRect(0, 0, 60, 20, kHimmel);
        p.fillRect(0, 20, 60, 20, kWiese);
        p.fillRect(0, 40, 60, 40, kBoden);
        p.end();

        SeiteTyp seite;
        seite.Hintergrund = bild(QStringLiteral("papier.png"), papier);
        seite.Hintergrundfarbe = 0xC0C0C0;
        seite.Bilder.redim(0, 1);
        BildTyp &b = seite.Bilder[1];
        b.Datei = bild(QStringLiteral("see.png"), see);
        b.Left = qint16(kBildOrt.x()), b.Top = qint16(kBildOrt.y());
        b.Width = qint16(kBildOrt.width()), b.Height = qint16(kBildOrt.height());
        b.Rahmenstring() = QStringLiteral("%1,50,50,%2,None,1,").arg(kRahmenbreite).arg(kRahmenfarbe);
        b.Effektstring() = QStringLiteral("Lake,3,50,");
        seite.Texte.redim(0, 1);
        TextTyp &t = seite.Texte[1];
        t.Text = QStringLiteral("Weiter zum Strand");
        t.Link = QStringLiteral("Strand");
        t.Left = 260, t.Top = 70;
        t.Schrift.Name = QStringLiteral("Liberation Sans");
        t.Schrift.Groesse = 26;
        t.Schrift.Fett = -1;
        seite.Panoramen.redim(0, 1);
        PanoramaTyp &o = seite.Panoramen[1];
        o.Left = qint16(kPanoramaOrt.x()), o.Top = qint16(kPanoramaOrt.y());
        o.Width = qint16(kPanoramaOrt.width()), o.Height = qint16(kPanoramaOrt.height());
        o.BildAnzahl = 1;
        o.BildIndex = 1;
        QImage pano(600, 100, QImage::Format_RGB32);
        QPainter q(&pano);
        for (int i = 0; i < 6; ++i)
            q.fillRect(100 * i, 0, 100, 100, band(i));
        q.end();
        o.Bilder[0].Bilddatei = bild(QStringLiteral("pano0.png"), pano);
        o.Bilder[0].Zoomstart = QStringLiteral("Min");
        o.Bilder[0].X360 = -1;
        o.Bilder[1].Bilddatei = bild(QStringLiteral("pano1.png"), einfarbig(QSize(200, 100), Qt::darkCyan));
        o.Bilder[1].Zoomstart = QStringLiteral("Full");
        o.Bilder[0].KoordinateA[0] = 0, o.Bilder[0].KoordinateB[0] = 100;
        o.Bilder[0].KoordinateC[0] = 0, o.Bilder[0].KoordinateD[0] = 100;
        o.Bilder[0].HotspotZiel[0] = 1;
        seite.Suchmaschinen.redim(0, 1);
        SuchmaschineTyp &s = seite.Suchmaschinen[1];
        s.Left = qint16(kSuchOrt.x()), s.Top = qint16(kSuchOrt.y());
        s.Width = qint16(kSuchOrt.width()), s.Height = qint16(kSuchOrt.height());

        Album.TextFormate.LinkformatAktiv = -1;
        Album.TextFormate.Link.Farbe = kLinkfarbe;
        Optionen.RasterZeigen = -1;
        Optionen.RasterBreite = 20;
        Optionen.RasterHoehe = 20;

        const int alt = Seitenumgebung::neuerSlot(seite);
        const QString pfad = AppPfad + QStringLiteral("Vier.apg");
        if (!SpeicherDatei(pfad, alt))
            return nullptr;
        SeitenStatusListe[alt].Frei = -1;
        Seitenfenster[alt] = SeitenfensterZustand{};
        QString oeffnen = pfad;
        SeiteOeffnen(0, oeffnen, false);
        auto *w = qobject_cast<frmNotePad *>(u.dienste.aktiv);
        if (w) {
            w->setWindowTitle(QStringLiteral("Vier"));
            w->raise();
            w->activateWindow();
            if (!QTest::qWaitForWindowExposed(w))
                qWarning("page window not exposed");
        }
        return w;
    }

    // The page window as drawn, and the point of workspace pixel p in that picture.
    static QImage aufnahme(frmNotePad *w)
    {
        QCoreApplication::processEvents();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QColor farbe(frmNotePad *w, const QImage &bild, QPoint p)
    {
        return bild.pixelColor(arbeitsflaeche(w)->mapTo(w, p));
    }

    // The nine handles stand round Ort: each a white rim round black, at its place.
    static bool ankerUm(frmNotePad *w, const QImage &bild, QRect Ort, QString &fehler)
    {
        const double L = Ort.x(), T = Ort.y(), W = Ort.width(), H = Ort.height();
        const QPointF orte[9] = {{L - 8, T - 8},         {L + W / 2 - 4, T - 8}, {L + W, T - 8},
                                 {L + W, T + H / 2 - 4}, {L + W, T + H},         {L + W / 2 - 4, T + H},
                                 {L - 8, T + H},         {L - 8, T + H / 2 - 4}, {L + W / 2 - 4, T + H / 2 - 4}};
        for (int i = 0; i < 9; ++i) {
            const QPoint ecke(rundeGerade(orte[i].x()), rundeGerade(orte[i].y()));
            if (farbe(w, bild, ecke) != QColor(Qt::white) || farbe(w, bild, ecke + QPoint(4, 4)) != QColor(Qt::black)
                || farbe(w, bild, ecke + QPoint(8, 8)) != QColor(Qt::white)) {
                fehler = QStringLiteral("handle %1 not at (%2, %3)").arg(i).arg(ecke.x()).arg(ecke.y());
                return false;
            }
        }
        return true;
    }

    static void speichere(const QImage &bild, const QString &name)
    {
        const QString ordner = qEnvironmentVariable("MM_SCREENSHOT");
        if (ordner.isEmpty())
            return;
        QDir().mkpath(ordner);
        QVERIFY(bild.save(QDir(ordner).filePath(name)));
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        pictureCache().clear();
    }
    void cleanup() { u.cleanup(); }

    void aSavedPageOpensWithOneElementOfEachKindAndShowsEachSelected()
    {
        FensterUi ui;
        ui.dienste = &u.dienste;
        setzeAlbumUi(&ui);
        frmNotePad *w = oeffneGespeicherteSeite();
        QVERIFY(w);
        QVERIFY(u.meldungen.meldungen.empty());

        // All four are there, in their own controls at their places.
        QVERIFY(image1(w, 1) && label1(w, 1) && orbik1(w, 1) && suchmaschine(w, 1));
        for (QWidget *c : {(QWidget *)image1(w, 1), (QWidget *)label1(w, 1), (QWidget *)orbik1(w, 1),
                           (QWidget *)suchmaschine(w, 1)})
            QVERIFY(c->isVisible());
        QCOMPARE(image1(w, 1)->geometry(), kBildOrt);
        QCOMPARE(orbik1(w, 1)->geometry(), kPanoramaOrt);
        QCOMPARE(suchmaschine(w, 1)->geometry(), kSuchOrt);
        QCOMPARE(label1(w, 1)->pos(), QPoint(260, 70));
        QCOMPARE(orbik1(w, 1)->URL_Count(), qint16(1));
        QCOMPARE(orbik1(w, 1)->bild(1).PictureFromURL, AppPfad + QStringLiteral("pano1.png"));
        QVERIFY(orbik1(w, 1)->editModus());
        QVERIFY(!suchmaschine(w, 1)->aktiv());

        // The picture: its frame at the edge, the sky and the meadow mirrored below the lake's
        // border where the ground would be.
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        QImage bild = aufnahme(w);
        speichere(bild, QStringLiteral("element_bild.png"));
        QString fehler;
        QVERIFY2(ankerUm(w, bild, kBildOrt, fehler), qPrintable(fehler));
        cDIBSection rahmen;
        rahmen.Create(kBildOrt.width(), kBildOrt.height());
        rahmen.effectFarbflaeche(kRahmenfarbe);
        PictureProgress fortschritt;
        rahmen.effectRahmen(50, 50, kRahmenbreite, 1, fortschritt);
        const QImage rahmenbild = rahmen.pictureTo();
        for (const QPoint &p : {QPoint(1, 60), QPoint(40, 2), QPoint(kBildOrt.width() - 2, 150), QPoint(120, 197)})
            QCOMPARE(farbe(w, bild, kBildOrt.topLeft() + p), rahmenbild.pixelColor(p));
        const QRect innen = kBildOrt.adjusted(kRahmenbreite, kRahmenbreite, -kRahmenbreite, -kRahmenbreite);
        const auto imInneren = [&](double anteil) {
            return farbe(w, bild, QPoint(innen.x() + innen.width() / 4, innen.y() + int(innen.height() * anteil)));
        };
        QCOMPARE(imInneren(1.0 / 8), kHimmel);
        QCOMPARE(imInneren(3.0 / 8), kWiese);
        QCOMPARE(imInneren(5.0 / 8), kWiese);
        QCOMPARE(imInneren(7.0 / 8), kHimmel);

        // The text: drawn in the album's link colour.
        w->SetzAnker(QStringLiteral("Text"), 1, 0);
        bild = aufnahme(w);
        speichere(bild, QStringLiteral("element_text.png"));
        const QRect textOrt = label1(w, 1)->geometry();
        QVERIFY2(ankerUm(w, bild, textOrt, fehler), qPrintable(fehler));
        int linkpunkte = 0;
        for (int y = textOrt.top(); y <= textOrt.bottom(); ++y) {
            for (int x = textOrt.left(); x <= textOrt.right(); ++x)
                linkpunkte += farbe(w, bild, QPoint(x, y)) == bgr(kLinkfarbe);
        }
        QVERIFY2(linkpunkte >= 50, qPrintable(QString::number(linkpunkte)));

        // The panorama: a page read from its file shows each panorama's chosen picture, here
        // the second, the whole of it between black bands.
        w->SetzAnker(QStringLiteral("Panorama"), 1, 0);
        bild = aufnahme(w);
        speichere(bild, QStringLiteral("element_panorama.png"));
        QVERIFY2(ankerUm(w, bild, kPanoramaOrt, fehler), qPrintable(fehler));
        QCOMPARE(farbe(w, bild, kPanoramaOrt.topLeft() + QPoint(60, 20)), QColor(Qt::darkCyan));
        QCOMPARE(farbe(w, bild, kPanoramaOrt.topLeft() + QPoint(10, 50)), QColor(Qt::black));
        // The first picture, at its start zoom, fills the box.
        orbik1(w, 1)->setURL_Index(0);
        bild = aufnahme(w);
        QCOMPARE(farbe(w, bild, kPanoramaOrt.topLeft() + QPoint(20, 20)), band(0));
        QCOMPARE(farbe(w, bild, kPanoramaOrt.topLeft() + QPoint(220, 20)), band(2));

        // The search box.
        w->SetzAnker(QStringLiteral("Suchmaschine"), 1, 0);
        bild = aufnahme(w);
        speichere(bild, QStringLiteral("element_suchmaschine.png"));
        QVERIFY2(ankerUm(w, bild, kSuchOrt, fehler), qPrintable(fehler));
        QCOMPARE(w->fokusTyp(), QStringLiteral("Suchmaschine"));
    }
};

MM_QTEST_REGISTER(tst_element_screenshot, TstElementScreenshot)
#include "tst_element_screenshot.moc"
