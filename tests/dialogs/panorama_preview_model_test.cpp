#include "dialogs/panorama_preview_model.h"

#include "picture/dib_section.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <climits>

using namespace orbikvorschau;

namespace {

constexpr QSize kInnen(550, 330);

// The preview state of a picture of W x H in the 550 x 330 preview, at the fill zoom as a
// picture is loaded.
Zustand geladen(int W, int H)
{
    Zustand z;
    z.BildfeldBreite = kInnen.width();
    z.BildfeldHoehe = kInnen.height();
    z.W = W;
    z.H = H;
    z.ZoomFaktor = 1;
    checkZoom(z, QStringLiteral("Full"));
    setzeAusschnitt(z);
    zeichenschritt(z, Zoomen::Nicht);
    return z;
}

std::vector<qint32> ticks(Zustand &z, Zoomen richtung, int n)
{
    std::vector<qint32> folge;
    for (int i = 0; i < n; ++i) {
        zeichenschritt(z, richtung);
        folge.push_back(z.ZoomFaktor);
    }
    return folge;
}

OrbikModell::Hotspot hotspot(double X1, double X2, double Y1, double Y2)
{
    OrbikModell::Hotspot h;
    h.X1 = X1;
    h.X2 = X2;
    h.Y1 = Y1;
    h.Y2 = Y2;
    return h;
}

} // namespace

TEST(PanoramaPreview, ZoomLimitsAndTheVisiblePartOfAWidePicture)
{
    Zustand z = geladen(1600, 800);
    EXPECT_EQ(z.ZoomMin, 36);
    EXPECT_EQ(z.ZoomFull, 41);
    EXPECT_EQ(z.ZoomMax, 33000);
    EXPECT_EQ(z.ZoomFaktor, 41);
    EXPECT_EQ(z.AusschnittBreite, 1341);
    EXPECT_EQ(z.AusschnittHoehe, 805);
    // The visible part is 5 rows taller than the picture: the view stays at its top.
    EXPECT_EQ(z.AnsichtY, 0);
    EXPECT_EQ(z.AnsichtX, 0);
}

TEST(PanoramaPreview, HeldZoomStepsAndStopsAtTheLimits)
{
    Zustand z = geladen(1600, 800);
    z.ZoomFaktor = 100;
    EXPECT_EQ(ticks(z, Zoomen::Hinein, 5), (std::vector<qint32>{103, 107, 111, 115, 119}));
    z.ZoomFaktor = 100;
    EXPECT_EQ(ticks(z, Zoomen::Heraus, 5), (std::vector<qint32>{97, 94, 91, 88, 85}));

    z.ZoomFaktor = 32500;
    EXPECT_EQ(ticks(z, Zoomen::Hinein, 2), (std::vector<qint32>{33000, 33000}));
    z.ZoomFaktor = 38;
    EXPECT_EQ(ticks(z, Zoomen::Heraus, 3), (std::vector<qint32>{37, 36, 36}));
    // Zoomed in as far as it goes, one picture pixel still fills the shorter side.
    z.ZoomFaktor = z.ZoomMax;
    zeichenschritt(z, Zoomen::Hinein);
    EXPECT_EQ(z.AusschnittHoehe, 1);
    EXPECT_EQ(z.AusschnittBreite, 2);
}

TEST(PanoramaPreview, HeldZoomMovesSmallFactorsToo)
{
    // 30/29 of a factor below 15 rounds back to the factor itself.
    for (qint32 z = 1; z <= 20; ++z) {
        EXPECT_GT(zoomSchritt(z, Zoomen::Hinein), z) << z;
        EXPECT_LT(zoomSchritt(z, Zoomen::Heraus), z) << z;
    }
    EXPECT_EQ(zoomSchritt(INT_MAX, Zoomen::Hinein), INT_MAX);

    // A camera photo: the smallest zoom is 10, and holding "zoom in" leaves it.
    Zustand z = geladen(6000, 4000);
    EXPECT_EQ(z.ZoomMin, 10);
    z.ZoomFaktor = z.ZoomMin;
    EXPECT_EQ(ticks(z, Zoomen::Hinein, 3), (std::vector<qint32>{11, 12, 13}));
}

TEST(PanoramaPreview, AZoomTickKeepsTheCentre)
{
    Zustand z = geladen(1600, 800);
    z.ZoomFaktor = 100;
    z.AnsichtX = 300;
    z.AnsichtY = 100;
    setzeAusschnitt(z);
    zeichenschritt(z, Zoomen::Hinein);
    // 550 x 330 pixels became 534 x 320 at 103 percent: the view moved by half the difference.
    EXPECT_EQ(z.AusschnittBreite, 534);
    EXPECT_EQ(z.AusschnittHoehe, 320);
    EXPECT_EQ(z.AnsichtX, 308);
    EXPECT_EQ(z.AnsichtY, 105);
}

TEST(PanoramaPreview, APanStepPastOneEndGoesToTheOther)
{
    const struct {
        qint32 ansichtX, schrittX;
        bool ist360;
        qint32 erwartetX;
    } faelle[] = {
        // At 100 percent 550 of 1600 columns are visible.
        {1000, 40, false, 1040},  // within the picture
        {1000, 100, false, 1050}, // past the right end: held at it
        {1500, 100, false, 0},    // at or past the picture's width: to the left end
        {1050, 550, false, 0},
        {100, -200, false, 0},    // past the left end: held at it
        {100, -650, false, 1050}, // a whole visible width past it: to the right end
        {0, -550, false, 1050},
        // A 360-degree picture runs on across either end.
        {1000, 100, true, 1100},
        {100, -200, true, -100},
        {1500, 100, true, 0},
        {100, -650, true, 1050},
    };
    for (const auto &f : faelle) {
        Zustand z = geladen(1600, 800);
        z.ZoomFaktor = 100;
        setzeAusschnitt(z);
        z.Ist360 = f.ist360;
        z.AnsichtX = f.ansichtX;
        z.SchrittX = f.schrittX;
        zeichenschritt(z, Zoomen::Nicht);
        EXPECT_EQ(z.AnsichtX, f.erwartetX) << f.ansichtX << " + " << f.schrittX << (f.ist360 ? " 360" : "");
    }
}

TEST(PanoramaPreview, APanStepDownStopsAtTheBottomAndTop)
{
    Zustand z = geladen(1600, 800);
    z.ZoomFaktor = 100;
    setzeAusschnitt(z);
    z.SchrittY = 300;
    z.AnsichtY = 400;
    zeichenschritt(z, Zoomen::Nicht);
    EXPECT_EQ(z.AnsichtY, 800 - 330);
    z.SchrittY = -900;
    zeichenschritt(z, Zoomen::Nicht);
    EXPECT_EQ(z.AnsichtY, 0);
}

TEST(PanoramaPreview, The360PictureIsPaintedWrappedRoundItsEnds)
{
    Zustand z = geladen(1600, 800);
    z.ZoomFaktor = 100;
    setzeAusschnitt(z);
    z.Ist360 = true;
    z.AnsichtX = 1300;
    const std::vector<Malteil> rechts = zeichenschritt(z, Zoomen::Nicht);
    ASSERT_EQ(rechts.size(), 2u);
    // The picture's start follows its end, which lies 300 columns into the preview.
    EXPECT_EQ(rechts[0], (Malteil{QRect(0, 0, 550, 330), QRect(300, 0, 550, 330)}));
    EXPECT_EQ(rechts[1], (Malteil{QRect(1300, 0, 550, 330), QRect(0, 0, 550, 330)}));

    z.AnsichtX = -100;
    const std::vector<Malteil> links = zeichenschritt(z, Zoomen::Nicht);
    ASSERT_EQ(links.size(), 2u);
    // The picture's end stands before its start, which lies 100 columns into the preview.
    EXPECT_EQ(links[0], (Malteil{QRect(1050, 0, 550, 330), QRect(-450, 0, 550, 330)}));

    // Painted: the columns left of the start show the picture's last columns.
    cDIBSection bild;
    ASSERT_TRUE(bild.Create(1600, 800));
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1600; ++x) {
            uchar *p = bild.pixel(x, y);
            p[0] = uchar(x % 256); // blue counts the column
            p[1] = uchar(x / 256);
            p[2] = 0;
        }
    QImage vorschau(kInnen, QImage::Format_RGB32);
    male(vorschau, bild, links, qRgb(1, 2, 3));
    auto spalte = [&](int x) {
        const QRgb c = vorschau.pixel(x, 10);
        return qGreen(c) * 256 + qBlue(c);
    };
    EXPECT_EQ(spalte(0), 1500);
    EXPECT_EQ(spalte(99), 1599);
    EXPECT_EQ(spalte(100), 0);
    EXPECT_EQ(spalte(549), 449);
}

TEST(PanoramaPreview, PaintingStretchesNearestNeighbourAndShowsTheBackgroundBeyondThePicture)
{
    cDIBSection bild;
    ASSERT_TRUE(bild.Create(4, 2));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) {
            uchar *p = bild.pixel(x, y);
            p[0] = uchar(10 * x + y);
            p[1] = 0;
            p[2] = 0;
        }
    QImage vorschau(QSize(12, 6), QImage::Format_RGB32);
    // Columns 1 to 6 of the picture (two beyond it) over the 12 preview columns: two each.
    male(vorschau, bild, {Malteil{QRect(1, 0, 6, 3), QRect(0, 0, 12, 6)}}, qRgb(0x80, 0x80, 0x80));
    const int blau[] = {10, 10, 20, 20, 30, 30, -1, -1, -1, -1, -1, -1};
    for (int x = 0; x < 12; ++x) {
        const QRgb c = vorschau.pixel(x, 0);
        if (blau[x] < 0)
            EXPECT_EQ(c, qRgb(0x80, 0x80, 0x80)) << x;
        else
            EXPECT_EQ(qBlue(c), blau[x]) << x;
    }
    EXPECT_EQ(qBlue(vorschau.pixel(0, 2)), 11);        // row 1
    EXPECT_EQ(vorschau.pixel(0, 4), qRgb(0x80, 0x80, 0x80)); // row 2 lies below the picture
}

TEST(PanoramaPreview, ARectangleZoomsAlikeDraggedEitherWay)
{
    Zustand hin = geladen(1600, 800);
    Zustand her = hin;
    rechteckZoom(hin, QPoint(100, 60), QPointF(300, 180), kInnen);
    rechteckZoom(her, QPoint(300, 180), QPointF(100, 60), kInnen);
    EXPECT_EQ(hin.ZoomFaktor, her.ZoomFaktor);
    EXPECT_EQ(hin.AnsichtX, her.AnsichtX);
    EXPECT_EQ(hin.AnsichtY, her.AnsichtY);
    // 200 x 120 preview pixels of 1341 x 805 picture pixels: 488 x 293 from (244, 146), fitted
    // at 113 percent and centred.
    EXPECT_EQ(hin.ZoomFaktor, 113);
    EXPECT_EQ(hin.AusschnittBreite, 488);
    EXPECT_EQ(hin.AusschnittHoehe, 293);
    EXPECT_EQ(hin.AnsichtX, 245);
    EXPECT_EQ(hin.AnsichtY, 146);

    // A click without moving is a rectangle of one picture pixel: the largest zoom.
    Zustand klick = geladen(1600, 800);
    rechteckZoom(klick, QPoint(200, 100), QPointF(200, 100), kInnen);
    EXPECT_EQ(klick.ZoomFaktor, klick.ZoomMax);
}

TEST(PanoramaPreview, HoverFindsTheLowestHotspotAwayFromTheEdges)
{
    Zustand z = geladen(1600, 800);
    z.ZoomFaktor = 100;
    setzeAusschnitt(z);
    z.AnsichtX = 100;
    std::array<OrbikModell::Hotspot, OrbikModell::Hotspots> h{};
    h[2] = hotspot(100, 700, 0, 330); // hotspot 3
    h[5] = hotspot(150, 300, 50, 100); // hotspot 6, inside 3
    h[8] = hotspot(150, 300, 50, 100); // hotspot 9, the same
    h[1] = hotspot(600, 640, 10, 20);  // hotspot 2, elsewhere
    EXPECT_EQ(hotspotUnter(z, QPointF(100, 70), kInnen, h), 3);
    EXPECT_EQ(hotspotUnter(z, QPointF(505, 15), kInnen, h), 2);
    EXPECT_EQ(hotspotUnter(z, QPointF(200, 340), kInnen, h), 0);
    // The edges count for nothing: strictly inside only, and never within 10 pixels of the
    // preview's left or right side.
    h[0] = hotspot(0, 1600, 0, 800);
    EXPECT_EQ(hotspotUnter(z, QPointF(11, 100), kInnen, h), 1);
    EXPECT_EQ(hotspotUnter(z, QPointF(10, 100), kInnen, h), 0);
    EXPECT_EQ(hotspotUnter(z, QPointF(540, 100), kInnen, h), 0);
    EXPECT_EQ(hotspotUnter(z, QPointF(539, 100), kInnen, h), 1);
    EXPECT_EQ(hotspotUnter(z, QPointF(100, 0), kInnen, h), 0); // picture row 0 is on the edge
}

TEST(PanoramaPreview, AZoomTypedIsHeldWithinTheLimits)
{
    const struct {
        const char *text;
        qint32 zoom; // -1: ZoomMin, -2: ZoomFull, -3: ZoomMax
    } faelle[] = {
        {"full", -2}, {"FULL ", -2}, {"min", -1}, {"max", -1}, {"0", -1}, {"-5", -1},
        {"150", 150}, {"150 Prozent", 150}, {"1000000000000", -3}, {"99999999999999999999999", -3},
        {"33001", -3},
    };
    for (const auto &f : faelle) {
        Zustand z = geladen(1600, 800);
        z.ZoomFaktor = 77;
        z.AnsichtX = 100;
        z.AnsichtY = 50;
        ASSERT_TRUE(zoomGetippt(z, QString::fromUtf8(f.text))) << f.text;
        const qint32 erwartet = f.zoom == -1 ? z.ZoomMin : f.zoom == -2 ? z.ZoomFull : f.zoom == -3 ? z.ZoomMax : f.zoom;
        EXPECT_EQ(z.ZoomFaktor, erwartet) << f.text;
        EXPECT_EQ(z.AnsichtX, 0);
        EXPECT_EQ(z.AnsichtY, 0);
        // The drawing step then shows at least one picture pixel.
        zeichenschritt(z, Zoomen::Nicht);
        EXPECT_GE(z.AusschnittBreite, 1);
        EXPECT_GE(z.AusschnittHoehe, 1);
    }
    // The factor the box already shows changes nothing.
    Zustand z = geladen(1600, 800);
    z.AnsichtX = 100;
    EXPECT_FALSE(zoomGetippt(z, QStringLiteral("41")));
    EXPECT_EQ(z.AnsichtX, 100);
}

TEST(PanoramaPreview, WithoutAPictureNothingIsPaintedAndNothingDividesByItsSize)
{
    Zustand z = geladen(0, 0);
    EXPECT_EQ(z.ZoomMin, 100);
    EXPECT_EQ(z.ZoomFull, 100);
    EXPECT_EQ(z.ZoomMax, 100);
    EXPECT_EQ(z.ZoomFaktor, 100);
    z.SchrittX = 30;
    EXPECT_TRUE(zeichenschritt(z, Zoomen::Hinein).empty());
    EXPECT_EQ(z.ZoomFaktor, 100);
    EXPECT_TRUE(zoomGetippt(z, QStringLiteral("5000")));
    EXPECT_EQ(z.ZoomFaktor, 100);
    std::array<OrbikModell::Hotspot, OrbikModell::Hotspots> h{};
    h[0] = hotspot(-10, 10, -10, 10);
    EXPECT_EQ(hotspotUnter(z, QPointF(20, 1), kInnen, h), 0);
    rechteckZoom(z, QPoint(10, 10), QPointF(50, 50), kInnen);
    EXPECT_GE(z.ZoomFaktor, 1);
    const Rechteck r = hotspotAusRahmen(z, QRect(10, 10, 20, 20), kInnen);
    EXPECT_TRUE(std::isfinite(r.X2) && std::isfinite(r.Y2));

    // A preview without a picture shows its background.
    QImage vorschau(kInnen, QImage::Format_RGB32);
    vorschau.fill(Qt::red);
    male(vorschau, cDIBSection(), {}, qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(vorschau.pixel(100, 100), qRgb(0x80, 0x80, 0x80));
}

TEST(PanoramaPreview, AHotspotFrameIsStoredInPicturePixelsWithFractions)
{
    Zustand z = geladen(1600, 800); // 41 percent: 1341 x 805 pixels in view
    z.AnsichtX = 10;
    const Rechteck r = hotspotAusRahmen(z, QRect(55, 33, 110, 66), kInnen);
    EXPECT_DOUBLE_EQ(r.X1, 55 * 1341.0 / 550 + 10);
    EXPECT_DOUBLE_EQ(r.X2, 110 * 1341.0 / 550 + r.X1);
    EXPECT_DOUBLE_EQ(r.Y1, 33 * 805.0 / 330);
    EXPECT_DOUBLE_EQ(r.Y2, 66 * 805.0 / 330 + r.Y1);
    EXPECT_NE(r.X1, std::floor(r.X1));
}

TEST(PanoramaPreview, MachGrauFramesAndLightensTheHotspot)
{
    Zustand z = geladen(1600, 800);
    z.ZoomFaktor = 100;
    setzeAusschnitt(z);
    z.AnsichtX = 100;
    z.AnsichtY = 100;
    auto bild = [] {
        QImage img(kInnen, QImage::Format_RGB32);
        img.fill(qRgb(0x20, 0x20, 0x20));
        return img;
    };

    // Hotspot over picture (150..250, 130..180): preview (50..150, 30..80).
    const Grauecken e = grauecken(z, hotspot(150, 250, 130, 180), kInnen);
    EXPECT_EQ(e, (Grauecken{50, 30, 150, 80}));
    QImage img = bild();
    machGrau(img, e);
    const QRgb weiss = qRgb(255, 255, 255), schwarz = qRgb(0, 0, 0), hell = qRgb(0x60, 0x60, 0x60),
               dunkel = qRgb(0x20, 0x20, 0x20);
    EXPECT_EQ(img.pixel(50, 30), weiss);   // top left corner
    EXPECT_EQ(img.pixel(149, 30), weiss);  // top edge up to the right
    EXPECT_EQ(img.pixel(50, 79), weiss);   // left edge down to the bottom
    EXPECT_EQ(img.pixel(50, 80), schwarz); // bottom edge
    EXPECT_EQ(img.pixel(149, 80), schwarz);
    EXPECT_EQ(img.pixel(150, 30), schwarz); // right edge
    EXPECT_EQ(img.pixel(150, 79), schwarz);
    EXPECT_EQ(img.pixel(150, 80), dunkel);  // each line leaves its end point
    EXPECT_EQ(img.pixel(51, 31), hell);
    EXPECT_EQ(img.pixel(149, 79), hell);
    EXPECT_EQ(img.pixel(100, 50), hell);
    EXPECT_EQ(img.pixel(49, 50), dunkel);
    EXPECT_EQ(img.pixel(151, 50), dunkel);

    // Reaching past the left and right side: drawn from x 10 to the inner width less 10; above
    // and below the preview nothing is cut, so no top or bottom edge shows.
    const Grauecken weit = grauecken(z, hotspot(0, 1600, 50, 900), kInnen);
    EXPECT_EQ(weit, (Grauecken{10, -50, 540, 800}));
    img = bild();
    machGrau(img, weit);
    EXPECT_EQ(img.pixel(10, 100), weiss);
    EXPECT_EQ(img.pixel(540, 100), schwarz);
    EXPECT_EQ(img.pixel(9, 100), dunkel);
    EXPECT_EQ(img.pixel(541, 100), dunkel);
    EXPECT_EQ(img.pixel(11, 0), hell);
    EXPECT_EQ(img.pixel(539, 329), hell);

    // Wholly right of the preview: its edges would meet at the inner width less 10; nothing is
    // drawn.
    const Grauecken rechts = grauecken(z, hotspot(800, 900, 130, 180), kInnen);
    EXPECT_EQ(rechts.right, 540);
    EXPECT_GT(rechts.left, rechts.right);
    img = bild();
    machGrau(img, rechts);
    EXPECT_EQ(img, bild());
}

TEST(PanoramaPreview, HotspotRowsPageToTheClickedRow)
{
    const struct {
        int index, v, erwartet;
    } faelle[] = {
        {0, 1, 1}, {1, 1, 1}, {2, 1, 2}, {3, 2, 3}, {1, 2, 1}, {0, 2, 2}, {8, 7, 7}, {6, 7, 6}, {7, 7, 7}, {4, 1, 1},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(hotspotSeite(f.index, f.v), f.erwartet) << f.index << " at " << f.v;
    // Three rows, one above the other, in the group.
    EXPECT_EQ(hotspotZeileOben(0, 1), 18);
    EXPECT_EQ(hotspotZeileOben(1, 1), 38);
    EXPECT_EQ(hotspotZeileOben(2, 1), 57);
    EXPECT_EQ(hotspotZeileOben(7, 7), 38);
    EXPECT_EQ(hotspotBoxOben(1, 1), 34);
}

TEST(PanoramaPreview, AConvertedPictureTakesTheFirstFreeJpegName)
{
    const struct {
        const char *pfad;
        QSet<QString> belegt;
        const char *name;
    } faelle[] = {
        {"/b/a.png", {}, "/b/a.jpg"},
        {"/b/a.png", {"/b/a.jpg"}, "/b/a1.jpg"},
        {"/b/a.png", {"/b/a.jpg", "/b/a1.jpg"}, "/b/a12.jpg"},
        {"/b/a.png", {"/b/a.jpg", "/b/a1.jpg", "/b/a12.jpg"}, "/b/a123.jpg"},
        {"/b/a.ICO", {"/b/a.jpg", "/b/a2.jpg"}, "/b/a1.jpg"},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(freierJpegName(QString::fromUtf8(f.pfad), [&](const QString &n) { return f.belegt.contains(n); }),
                  QString::fromUtf8(f.name))
            << f.pfad;
    EXPECT_EQ(freierJpegName(QStringLiteral("/b/a.png"), [](const QString &) { return true; }), QString());

    for (const char *p : {"a.png", "a.PNG", "b.ico", "c.wmf", "d.Emf"})
        EXPECT_TRUE(brauchtJpeg(QString::fromUtf8(p))) << p;
    for (const char *p : {"a.jpg", "a.bmp", "a.tif", "png"})
        EXPECT_EQ(brauchtJpeg(QString::fromUtf8(p)), QString::fromUtf8(p) == QLatin1String("png")) << p;
}
