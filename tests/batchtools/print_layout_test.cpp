// The print sheet without its window: hand-over, previews, scale, arrangement, layout files and
// the editing arithmetic, in the C locale and in a German one (decimal comma).

#include "batchtools/core/print_layout.h"

#include "common/picture_fixtures.h"
#include "common/test_env.h"
#include "common/test_files.h"
#include "common/write_faults.h"
#include "picture/area_resample.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace druckbogen;

namespace {

// Runs a test once in each locale; loc() writes a number text in the locale's form.
class ImGebietsschema : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()))); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    static QString loc(const char *zahl)
    {
        QString s = QString::fromLatin1(zahl);
        if (QLocale().decimalPoint() == QLatin1String(","))
            s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
};

Druckbild bildVon(float b, float h)
{
    Druckbild d;
    d.OrigBreite = b;
    d.OrigHoehe = h;
    return d;
}

} // namespace

TEST(DruckbogenLaden, ProgressIsCappedAt100)
{
    EXPECT_EQ(ladefortschritt(1, 3), 43);   // 70 / 3 rounds to 23
    EXPECT_EQ(ladefortschritt(40, 41), 100); // 20 + 2 x 40
    EXPECT_EQ(ladefortschritt(41, 41), 100); // would be 102
    EXPECT_EQ(ladefortschritt(1, 28), 22);   // 2.5 goes to the even 2
}

TEST(DruckbogenZahlen, R2RoundsHalvesToEvenOnDecimalDigits)
{
    const struct {
        double x, r;
    } faelle[] = {
        {1.2875, 1.29},       {1.125, 1.12},    {1.135, 1.14},     {2.675, 2.68}, // binary 2.67499...
        {-1.125, -1.12},      {0.005, 0},       {0.015, 0.02},     {0.0049, 0},
        {double(10.32f), 10.32}, {10.3 * 100 / 800, 1.29}, {123456789.125, 123456789.12}, {1e20, 1e20},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(R2(f.x), f.r) << f.x;
}

TEST_P(ImGebietsschema, NumbersAreWrittenInTheLocaleAndReadWithEitherPoint)
{
    EXPECT_EQ(zahlText(10.32), loc("10.32"));
    EXPECT_EQ(zahlText(3.2 - 0.01), loc("3.19"));
    EXPECT_EQ(zahlText(1234567.5), loc("1234567.5")); // never a group separator
    EXPECT_EQ(zahlText(-0.0), QStringLiteral("0"));
    EXPECT_EQ(zahlTextSingle(10.32f), loc("10.32"));
    EXPECT_EQ(zahlTextSingle(float(1.0 / 3)), loc("0.33333334")); // enough digits to read back the same

    const struct {
        const char *text;
        double wert;
    } gut[] = {{"10,32", 10.32}, {"10.32", 10.32}, {" 3 ", 3}, {"+3", 3}, {"3,", 3}, {"-0,5", -0.5}, {"1e3", 1000}};
    for (const auto &g : gut) {
        const auto v = liesZahl(QString::fromLatin1(g.text));
        ASSERT_TRUE(v.has_value()) << g.text;
        EXPECT_DOUBLE_EQ(*v, g.wert) << g.text;
    }
    for (const char *schlecht : {"", " ", "-", "abc", "1.2.3", "1,234.5", "nan", "inf", "1e999", "3 cm", "0x10"})
        EXPECT_FALSE(liesZahl(QString::fromLatin1(schlecht)).has_value()) << schlecht;
}

TEST(DruckbogenVorschau, LargePicturesShrinkTo800WideSmallerOnesStay)
{
    const QString ordner = testfiles::folder(QStringLiteral("vorschau"));
    const QString gross =
        dibtest::savedPicture(ordner + QStringLiteral("gross.jpg"), dibtest::uniformImage(1600, 1200, 0xff2040c0));
    const QString schmal =
        dibtest::savedPicture(ordner + QStringLiteral("schmal.png"), dibtest::uniformImage(799, 300, 0xff00ff00));
    const QString kaputt = testfiles::writeFile(ordner + QStringLiteral("kaputt.jpg"), QByteArray("\xff\xd8\xff junk"));

    Vorschaubild g = ladeVorschaubild(gross);
    EXPECT_EQ(g.bild.size(), QSize(800, 600));
    EXPECT_EQ(g.OrigBreite, 1600);
    EXPECT_EQ(g.OrigHoehe, 1200);
    Vorschaubild s = ladeVorschaubild(schmal);
    EXPECT_EQ(s.bild.size(), QSize(799, 300));
    EXPECT_EQ(s.OrigBreite, 799);
    for (const QString &leer : {kaputt, ordner, ordner + QStringLiteral("fehlt.png")}) {
        Vorschaubild k = ladeVorschaubild(leer);
        EXPECT_TRUE(k.bild.isNull()) << qPrintable(leer);
        EXPECT_EQ(k.OrigBreite, 0);
        EXPECT_EQ(k.OrigHoehe, 0);
        EXPECT_FALSE(k.grund.isEmpty()) << qPrintable(leer);
    }
    EXPECT_TRUE(g.grund.isEmpty());
    EXPECT_EQ(vorschauZiel(0, 0), QSize(800, 800));
}

TEST(DruckbogenVorschau, PrintedPictureIsReducedOnlyWhereFarLargerThanItsBox)
{
    const QString ordner = testfiles::folder(QStringLiteral("druckbild"));
    const QRgb farbe = 0xff2040c0;
    const QString datei = dibtest::savedPicture(ordner + QStringLiteral("gross.bmp"), dibtest::uniformImage(1200, 900, farbe));
    const struct {
        QSizeF box;
        QSize soll;
    } faelle[] = {
        {QSizeF(99.5, 80), QSize(100, 80)},   // far larger both ways: the box, its fractions rounded up
        {QSizeF(700, 300), QSize(700, 300)},  // three times as high as the box: reduced to it
        {QSizeF(600, 450), QSize(1200, 900)}, // twice the box: as it is
        {QSizeF(0, 0), QSize(1200, 900)},     // no box: as it is
    };
    for (const auto &f : faelle) {
        const QImage bild = druckbild(datei, f.box);
        ASSERT_EQ(bild.size(), f.soll) << f.box.width();
        // A one-colour picture keeps its colour, however it was reduced.
        for (const QPoint p : {QPoint(0, 0), QPoint(bild.width() - 1, bild.height() - 1), QPoint(bild.width() / 2, 0)})
            EXPECT_EQ(bild.pixel(p), farbe) << f.box.width();
    }
    EXPECT_TRUE(druckbild(ordner + QStringLiteral("fehlt.bmp"), QSizeF(100, 100)).isNull());
    EXPECT_FALSE(letzterLadefehler().isEmpty());
}

TEST(DruckbogenVorschau, FarLargerJpegIsPrintedAsTheWholePictureReduced)
{
    // A JPEG far larger than its box is decoded reduced by the codec before it is averaged down:
    // what is printed is still the whole picture, the right way up, as the whole decode
    // averaged down to the box shows it, within the codec's rounding.
    const QString ordner = testfiles::folder(QStringLiteral("druckbild_jpeg"));
    QImage verlauf(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < verlauf.height(); ++y)
        for (int x = 0; x < verlauf.width(); ++x)
            verlauf.setPixel(x, y, qRgb(x * 255 / 1599, y * 255 / 1199, (x + y) * 255 / 2798));
    const QString datei = dibtest::savedPicture(ordner + QStringLiteral("verlauf.jpg"), verlauf, "JPG");
    cDIBSection ganz;
    ASSERT_TRUE(ladeBildInDib(ganz, datei));
    for (const QSizeF box : {QSizeF(300, 200), QSizeF(700, 100), QSizeF(180, 590)}) {
        const QImage bild = druckbild(datei, box);
        const QSize soll(int(std::ceil(box.width())), int(std::ceil(box.height())));
        ASSERT_EQ(bild.size(), soll) << box.width();
        cDIBSection erwartet;
        ASSERT_TRUE(flaechenResample(ganz, erwartet, soll.width(), soll.height()));
        const QImage vergleich = erwartet.takePicture();
        int abweichung = 0;
        for (int y = 0; y < soll.height(); ++y)
            for (int x = 0; x < soll.width(); ++x) {
                const QRgb a = bild.pixel(x, y), b = vergleich.pixel(x, y);
                abweichung = std::max({abweichung, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(abweichung, 6) << box.width();
    }
    // The preview of it tells the picture's own size, not the reduced decode's.
    const Vorschaubild v = ladeVorschaubild(datei);
    EXPECT_EQ(v.bild.size(), QSize(800, 600));
    EXPECT_EQ(v.OrigBreite, 1600);
    EXPECT_EQ(v.OrigHoehe, 1200);
}

TEST(DruckbogenVorschau, PageIsCentredAndItsLongerSideTimes105SpansTheShorterPreviewSide)
{
    const QSizeF seite(19.6, 28.4);
    for (const QSize px : {QSize(400, 300), QSize(300, 500)}) {
        const Vorschaumass m = berechneVorschaumass(px, seite);
        EXPECT_NEAR(std::min(px.width(), px.height()) / m.s, 28.4 * 1.05, 1e-9);
        EXPECT_NEAR(m.rahmen.left() * 2 + 19.6, px.width() / m.s, 1e-9);
        EXPECT_NEAR(m.rahmen.top() * 2 + 28.4, px.height() / m.s, 1e-9);
        EXPECT_EQ(m.rahmen.size(), seite);
    }
    // An empty preview or page never divides by 0.
    EXPECT_EQ(berechneVorschaumass(QSize(0, 0), seite).s, 1);
    EXPECT_EQ(berechneVorschaumass(QSize(400, 300), QSizeF(0, 0)).s, 1);
}

TEST(DruckbogenAnordnung, OnePictureTopLeftWithRightMarginAndShrinkingInSteps)
{
    // 800 wide in a 20 cm frame: k starts at 158; the first width that leaves 0.5 cm on the
    // right is 3200 / 169 (k = 166).
    QVector<Druckbild> b{bildVon(800, 600)};
    int versuche = 0;
    ASSERT_TRUE(ordneAn(b, 20, 28, &versuche));
    EXPECT_EQ(versuche, 8);
    EXPECT_FLOAT_EQ(b[0].Links, 0.5f);
    EXPECT_FLOAT_EQ(b[0].Oben, 0.5f);
    EXPECT_FLOAT_EQ(b[0].BreiteAbs, 18.93f);
    EXPECT_FLOAT_EQ(b[0].HoeheAbs, 14.2f);
    EXPECT_EQ(b[0].vorschau, QRectF(0.5, 0.5, b[0].BreiteAbs, b[0].HoeheAbs));
}

TEST(DruckbogenAnordnung, ARowMayEndExactlyOnTheBottomEdge)
{
    // 100 x 400 pixels: at k = 29 the picture is 12.5 x 50 cm, 0.5 + 50 = 50.5 is the frame's
    // bottom; a bottom margin would shrink it one more step.
    QVector<Druckbild> b{bildVon(100, 400)};
    ASSERT_TRUE(ordneAn(b, 20, 50.5));
    EXPECT_FLOAT_EQ(b[0].HoeheAbs, 50.f);
    EXPECT_FLOAT_EQ(b[0].BreiteAbs, 12.5f);
    EXPECT_FLOAT_EQ(b[0].Oben, 0.5f);
}

TEST(DruckbogenAnordnung, SeveralPicturesShareOneScaleInRowsInsideTheFrame)
{
    QVector<Druckbild> b{bildVon(1600, 1200), bildVon(600, 800), bildVon(1000, 1000), bildVon(2000, 500),
                         bildVon(300, 300)};
    const double FW = 19.6, FH = 28.4;
    ASSERT_TRUE(ordneAn(b, FW, FH));
    const double massstab = b[0].BreiteAbs / b[0].OrigBreite;
    for (int i = 0; i < b.size(); ++i) {
        const Druckbild &d = b[i];
        EXPECT_NEAR(d.BreiteAbs, d.OrigBreite * massstab, 0.011) << i;
        EXPECT_NEAR(d.HoeheAbs, d.OrigHoehe * massstab, 0.011) << i;
        EXPECT_GE(d.Links, 0.5f - 1e-4f);
        EXPECT_LE(d.Links + d.BreiteAbs, FW - 0.5 + 0.01) << i;
        EXPECT_LE(d.Oben + d.HoeheAbs, FH + 0.01) << i;
        for (int j = 0; j < i; ++j) {
            const QRectF a(b[j].Links, b[j].Oben, b[j].BreiteAbs, b[j].HoeheAbs);
            EXPECT_FALSE(a.intersects(QRectF(d.Links, d.Oben, d.BreiteAbs, d.HoeheAbs))) << i << " " << j;
        }
    }
    // Rows are filled left to right: each picture sits 0.5 cm right of the one before, or starts
    // a row at the left margin below it.
    EXPECT_FLOAT_EQ(b[0].Oben, 0.5f);
    for (int i = 1; i < b.size(); ++i) {
        const bool daneben = std::fabs(b[i].Links - (b[i - 1].Links + b[i - 1].BreiteAbs + 0.5)) < 0.011
                             && b[i].Oben == b[i - 1].Oben;
        const bool neueZeile = b[i].Links == 0.5f && b[i].Oben >= b[i - 1].Oben + b[i - 1].HoeheAbs + 0.5f - 0.011f;
        EXPECT_TRUE(daneben || neueZeile) << i;
    }
}

TEST(DruckbogenAnordnung, NoFitIn11241TriesKeepsTheLastTry)
{
    // A frame of 1.2 cm: the picture never gets narrower than 0.2 cm within the tries.
    QVector<Druckbild> b{bildVon(800, 800), bildVon(10, 10)};
    int versuche = 0;
    EXPECT_FALSE(ordneAn(b, 1.2, 1.2, &versuche));
    EXPECT_EQ(versuche, 11241);
    const float k = 800.f * 4 / 1.2f - 2 + 11241;
    EXPECT_FLOAT_EQ(b[0].BreiteAbs, float(R2(800.f * 4 / (k + 3))));
    // The try stopped at the first picture: the second was never placed.
    EXPECT_FALSE(b[1].sichtbar);
    EXPECT_EQ(b[1].BreiteAbs, 0.f);
}

TEST_P(ImGebietsschema, LayoutFileRoundTripsAndReadsCommaAndPoint)
{
    QVector<Druckbild> b{bildVon(800, 600), bildVon(400, 300)};
    b[0].Links = 0.5f;
    b[0].Oben = -1.25f;
    b[0].BreiteAbs = 10.32f;
    b[0].HoeheAbs = 7.74f;
    b[1].Links = 12345.67f;
    b[1].Oben = 3;
    b[1].BreiteAbs = 0.01f;
    b[1].HoeheAbs = 1.0f / 3;
    const QByteArray text = vorlageText(b);
    EXPECT_EQ(text.count("\r\n"), 8);
    EXPECT_EQ(text.count('\n'), 8);
    EXPECT_TRUE(text.startsWith(loc("0.5\r\n-1.25\r\n10.32\r\n").toLatin1())) << text.constData();

    const auto gelesen = liesVorlage(text, 2);
    ASSERT_TRUE(gelesen.has_value());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ((*gelesen)[i].Links, b[i].Links);
        EXPECT_EQ((*gelesen)[i].Oben, b[i].Oben);
        EXPECT_EQ((*gelesen)[i].BreiteAbs, b[i].BreiteAbs);
        EXPECT_EQ((*gelesen)[i].HoeheAbs, b[i].HoeheAbs);
    }
    // Written elsewhere: either decimal point, LF alone, blanks; lines beyond 4 x n ignored.
    const auto fremd = liesVorlage(" 1,5 \n2.25\r\n3\r4,75\nmüll\n", 1);
    ASSERT_TRUE(fremd.has_value());
    EXPECT_FLOAT_EQ((*fremd)[0].Links, 1.5f);
    EXPECT_FLOAT_EQ((*fremd)[0].Oben, 2.25f);
    EXPECT_FLOAT_EQ((*fremd)[0].BreiteAbs, 3.f);
    EXPECT_FLOAT_EQ((*fremd)[0].HoeheAbs, 4.75f);
}

TEST(DruckbogenVorlage, HostileFilesAreRefusedWhole)
{
    const char *schlecht[] = {
        "",                                   // empty
        "1\r\n2\r\n3\r\n",                     // too few lines for one picture
        "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", // too few for two
        "1\r\n2\r\n0\r\n4\r\n1\r\n1\r\n1\r\n1\r\n",       // a width of 0
        "1\r\n2\r\n3\r\n4\r\n1\r\n1\r\n1\r\n-2\r\n",      // a negative height
        "1\r\n2\r\n3\r\n4\r\nnan\r\n1\r\n1\r\n1\r\n",     // NaN
        "1\r\n2\r\n3\r\n4\r\n1\r\n1\r\n1e300\r\n1\r\n",   // far beyond any page
        "1\r\n2\r\n3\r\n4\r\n1\r\n1\r\n1\r\n1e-50\r\n",   // a size that is 0 as a float
        "1\r\n2\r\n\r\n4\r\n1\r\n1\r\n1\r\n1\r\n",        // an empty line
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10",       // a picture, not a layout
    };
    for (const char *s : schlecht)
        EXPECT_FALSE(liesVorlage(QByteArray(s, int(qstrlen(s))), 2).has_value()) << s;
    // A binary file of a few megabytes of zero bytes.
    const QString gross = testfiles::writeFile(testfiles::folder(QStringLiteral("vorlage")) + QStringLiteral("null.mmp"),
                                               QByteArray(9 * 1024 * 1024, '\0'));
    bool lesbar = true;
    EXPECT_FALSE(liesVorlagendatei(gross, 2, &lesbar).has_value());
    EXPECT_FALSE(lesbar);
    lesbar = true;
    EXPECT_FALSE(liesVorlagendatei(gross + QStringLiteral(".fehlt"), 2, &lesbar).has_value());
    EXPECT_FALSE(lesbar);
    // Files that never end are refused at once.
    for (const QString &p : schreibfehler::endloseDateien(testfiles::folder(QStringLiteral("vorlage")), QStringLiteral("x.mmp"))) {
        lesbar = true;
        EXPECT_FALSE(liesVorlagendatei(p, 2, &lesbar).has_value()) << qPrintable(p);
        EXPECT_FALSE(lesbar);
    }
}

TEST(DruckbogenAnfasser, DragsKeepTheShapeAndTheOppositeEdges)
{
    const QRect start(100, 100, 400, 300);
    struct Fall {
        const char *name;
        int k, dx, dy;
        bool verzerrung;
        int ob, oh;
        QRect erwartet;
    } faelle[] = {
        // 400 x 300 dragged by a corner to 100 x 100 becomes 133 x 100, opposite corner fixed.
        {"corner 4", 4, -300, -200, false, 400, 300, QRect(100, 100, 133, 100)},
        {"corner 0", 0, 300, 200, false, 400, 300, QRect(367, 300, 133, 100)},
        {"corner 2", 2, -300, 200, false, 400, 300, QRect(100, 300, 133, 100)},
        {"corner 6", 6, 300, -200, false, 400, 300, QRect(367, 100, 133, 100)},
        {"corner 4 distorted", 4, -300, -200, true, 400, 300, QRect(100, 100, 100, 100)},
        // Side middles: h = w x 3 / 4 (rounded), the top edge stays.
        {"side 3", 3, -198, 0, false, 400, 300, QRect(100, 100, 202, 152)},
        {"side 7", 7, 100, 0, false, 400, 300, QRect(200, 100, 300, 225)},
        // Top and bottom middles: the width follows, centred on the former centre line.
        {"bottom 5", 5, 0, -150, false, 400, 300, QRect(200, 100, 200, 150)},
        {"top 1 distorted", 1, 50, -40, true, 400, 300, QRect(100, 60, 400, 340)},
        // Past the opposite corner: at least 10 x 10, right and bottom edges where they were.
        {"handle 0 past, distorted", 0, 900, 900, true, 400, 300, QRect(490, 390, 10, 10)},
        {"handle 0 past, square", 0, 900, 900, false, 50, 50, QRect(490, 390, 10, 10)},
        {"handle 0 past, 4:3", 0, 900, 900, false, 400, 300, QRect(487, 390, 13, 10)},
        {"handle 4 past", 4, -900, -900, true, 400, 300, QRect(100, 100, 10, 10)},
        // The centre handle moves only, also off the page.
        {"move", 8, -250, -130, false, 400, 300, QRect(-150, -30, 400, 300)},
        // A picture without pixels counts as square.
        {"no pixels", 4, -300, -200, false, 0, 0, QRect(100, 100, 100, 100)},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(zieheAnfasser(f.k, start, start, f.dx, f.dy, f.verzerrung, f.ob, f.oh), f.erwartet) << f.name;
}

// ---- the editing of the selected picture ----------------------------------------------------

namespace {

class Bearbeitung : public ImGebietsschema {
protected:
    Modell m;
    int neustarts = 0;
    void SetUp() override
    {
        ImGebietsschema::SetUp();
        // Picture 4 has 100 pixels a side: 1 % is 1 cm, so any value of two decimals lies on
        // its percentage grid.
        m.bilder = {bildVon(800, 600), bildVon(400, 300), bildVon(0, 0), bildVon(100, 100)};
        const float orte[4][4] = {{2, 1, 8, 6}, {12, 1, 4, 3}, {0.5f, 9, 1, 1}, {5, 5, 3, 3}};
        for (int i = 0; i < 4; ++i) {
            Druckbild &b = m.bilder[i];
            b.Links = orte[i][0];
            b.Oben = orte[i][1];
            b.BreiteAbs = orte[i][2];
            b.HoeheAbs = orte[i][3];
        }
        m.platziereAlle();
        m.timerNeustart = [this] { ++neustarts; };
        m.WaehleBild(1);
    }
    QString t(Feld f) const { return m.text(f); }
};

} // namespace

TEST_P(Bearbeitung, SelectingShowsStoredValuesAndRoundedPercentages)
{
    m.bild(2).BreiteAbs = 4.333333f;
    m.WaehleBild(2);
    EXPECT_EQ(t(txtLinks), loc("12"));
    EXPECT_EQ(t(txtBreiteAbs), loc("4.333333"));
    EXPECT_EQ(t(txtHoeheZoom), loc("1"));
    EXPECT_EQ(t(txtBreiteZoom), loc("1")); // shape kept: the height's percentage
    m.chkVerzerrungZulassen = true;
    m.WaehleBild(2);
    EXPECT_EQ(t(txtBreiteZoom), loc("1.08"));
    EXPECT_FALSE(m.uebernahmeAnstehend());
    // A picture without pixels shows 0 %, and its percent boxes change nothing.
    m.WaehleBild(3);
    EXPECT_EQ(t(txtHoeheZoom), QStringLiteral("0"));
    m.setzeText(txtBreiteZoom, QStringLiteral("50"));
    EXPECT_EQ(t(txtBreiteAbs), loc("1"));
    EXPECT_EQ(m.bild(3).BreiteAbs, 1.f);
}

TEST_P(Bearbeitung, AWidthMovesToThePercentageGrid)
{
    m.setzeText(txtBreiteAbs, loc("10.3"));
    EXPECT_EQ(t(txtBreiteZoom), loc("1.29"));
    EXPECT_EQ(t(txtHoeheZoom), loc("1.29"));
    EXPECT_EQ(t(txtBreiteAbs), loc("10.32"));
    EXPECT_EQ(t(txtHoeheAbs), loc("7.74"));
    EXPECT_EQ(m.bild(1).BreiteAbs, 10.32f);
    EXPECT_EQ(m.bild(1).HoeheAbs, 7.74f);
    EXPECT_TRUE(m.uebernahmeAnstehend());
    EXPECT_GT(neustarts, 0);
    // The preview waits for the delayed apply.
    EXPECT_EQ(m.bild(1).vorschau.width(), 8.0);
    m.UebernehmeEingaben();
    EXPECT_EQ(m.bild(1).vorschau, QRectF(2, 1, 10.32, 7.74));
    EXPECT_FALSE(m.uebernahmeAnstehend());
}

TEST_P(Bearbeitung, PercentagesAreClampedAndTrailingSeparatorsVanish)
{
    m.setzeText(txtBreiteZoom, QStringLiteral("950"));
    EXPECT_EQ(t(txtBreiteZoom), QStringLiteral("900"));
    EXPECT_EQ(t(txtHoeheZoom), QStringLiteral("900"));
    EXPECT_EQ(t(txtBreiteAbs), QStringLiteral("7200"));
    EXPECT_EQ(t(txtHoeheAbs), QStringLiteral("5400"));
    EXPECT_EQ(m.bild(1).BreiteAbs, 7200.f);

    m.setzeText(txtHoeheZoom, QStringLiteral("-5"));
    EXPECT_EQ(t(txtHoeheZoom), QStringLiteral("0"));
    EXPECT_EQ(t(txtBreiteAbs), QStringLiteral("0"));
    // A size of 0 is shown but not stored.
    EXPECT_EQ(m.bild(1).BreiteAbs, 7200.f);

    m.setzeText(txtHoeheAbs, QStringLiteral("3") + loc("."));
    EXPECT_EQ(t(txtHoeheAbs), QStringLiteral("3"));
    // The position boxes keep their text as typed.
    m.setzeText(txtOben, QStringLiteral("+2") + loc(".50"));
    EXPECT_EQ(t(txtOben), QStringLiteral("+2") + loc(".50"));
    EXPECT_EQ(m.bild(1).Oben, 2.5f);
}

TEST_P(Bearbeitung, TextThatIsNoNumberStoresAndMovesNothing)
{
    for (const QString &text : {QStringLiteral("abc"), QString(), QStringLiteral("-"), QStringLiteral("-4"),
                                QStringLiteral("1e30")}) {
        m.setzeText(txtBreiteAbs, text);
        EXPECT_EQ(m.bild(1).BreiteAbs, 8.f) << qPrintable(text);
        m.UebernehmeEingaben();
        EXPECT_EQ(m.bild(1).vorschau, QRectF(2, 1, 8, 6)) << qPrintable(text);
        m.WaehleBild(1);
    }
    m.setzeText(txtLinks, QStringLiteral("links"));
    EXPECT_EQ(m.bild(1).Links, 2.f);
}

TEST_P(Bearbeitung, StepButtons)
{
    struct Fall {
        Feld feld;
        Stufe stufe;
        const char *vorher, *nachher;
        bool sofort;
    } faelle[] = {
        {txtBreiteAbs, Minus, "3.2", "2.5", true}, {txtBreiteAbs, Minus, "3.3", "3", true},
        {txtBreiteAbs, Minus, "3.0", "2.5", true}, {txtBreiteAbs, Plus, "3.2", "3.5", true},
        {txtOben, Minus, "3.25", "2.5", true},     {txtLinks, KleinMinus, "3.2", "3.19", true},
        {txtHoeheAbs, KleinPlus, "3.2", "3.21", true}, {txtBreiteZoom, Minus, "2.29", "1", true},
        {txtBreiteZoom, Plus, "1.29", "2", true},  {txtBreiteZoom, KleinPlus, "1.29", "1.3", true},
        {txtHoeheZoom, Plus, "1.29", "2", false},  {txtHoeheZoom, Minus, "1.29", "0", false},  {txtHoeheZoom, KleinMinus, "1.29", "1.28", false},
        {txtOben, Plus, "16384.2", "16384.5", true}, // no 16-bit overflow
    };
    for (const Fall &f : faelle) {
        m.chkVerzerrungZulassen = true; // so the percent boxes keep their own values
        m.WaehleBild(4);
        m.setzeText(f.feld, loc(f.vorher));
        const bool sofort = m.stufe(f.feld, f.stufe);
        EXPECT_EQ(t(f.feld), loc(f.nachher)) << f.vorher << " " << int(f.stufe);
        EXPECT_EQ(sofort, f.sofort);
        EXPECT_EQ(m.uebernahmeAnstehend(), !f.sofort);
    }
    // Applied at once: the preview shows the stepped width.
    m.WaehleBild(4);
    m.setzeText(txtBreiteAbs, QStringLiteral("8"));
    m.stufe(txtBreiteAbs, Plus);
    EXPECT_EQ(m.bild(4).vorschau.width(), 8.5);
    // On a grid of 0.08 cm (800 pixels) the stepped width moves to the grid: 2.5 cm is 0.31 %.
    m.WaehleBild(1);
    m.setzeText(txtBreiteAbs, loc("3.2"));
    m.stufe(txtBreiteAbs, Minus);
    EXPECT_EQ(t(txtBreiteAbs), loc("2.48"));
}

TEST_P(Bearbeitung, AllPicturesFollowAPositionAndTakeTheSize)
{
    m.chkAllBilerMitNehmen = true;
    m.setzeText(txtLinks, QStringLiteral("3"));
    EXPECT_EQ(m.bild(1).Links, 3.f);
    EXPECT_EQ(m.bild(2).Links, 13.f);
    EXPECT_EQ(m.bild(3).Links, 1.5f);
    m.UebernehmeEingaben();
    EXPECT_EQ(m.bild(2).vorschau.left(), 13.0);
    EXPECT_EQ(m.bild(3).vorschau.left(), 1.5);

    m.chkAlleBilderGleicheGroesse = true;
    m.chkVerzerrungZulassen = true;
    m.WaehleBild(4);
    m.setzeText(txtBreiteAbs, QStringLiteral("5"));
    m.UebernehmeEingaben();
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(m.bild(j).BreiteAbs, 5.f) << j;
        EXPECT_EQ(m.bild(j).HoeheAbs, 3.f) << j;
        EXPECT_EQ(m.bild(j).vorschau.size(), QSizeF(5, 3)) << j;
    }
}

TEST_P(Bearbeitung, HandleDragFollowsLiveAndStoresOnRelease)
{
    Vorschaumass mass;
    mass.s = 10;
    mass.rahmen = QRectF(1, 2, 20, 28);
    m.bild(1).vorschau = QRectF(2, 1, 40, 30); // 400 x 300 pixels at 10 px/cm
    m.bild(1).OrigBreite = 400;
    m.bild(1).OrigHoehe = 300;
    bool gezeigt = true;
    m.anfasserZeigen = [&](bool an) { gezeigt = an; };
    m.anfasserPlatzieren = [&] { gezeigt = true; };
    m.anfasserGedrueckt(QPoint(1000, 1000), mass);
    EXPECT_FALSE(gezeigt);
    EXPECT_EQ(m.vorschauPixel(1, mass), QRect(30, 30, 400, 300));
    m.anfasserBewegt(4, QPoint(700, 800), mass);
    EXPECT_EQ(m.vorschauPixel(1, mass), QRect(30, 30, 133, 100));
    EXPECT_EQ(t(txtBreiteAbs), loc("13.3"));
    EXPECT_EQ(m.bild(1).BreiteAbs, 8.f); // nothing stored while dragging
    // Each move counts from the press, not from the last move.
    m.anfasserBewegt(4, QPoint(1000, 1000), mass);
    EXPECT_EQ(m.vorschauPixel(1, mass), QRect(30, 30, 400, 300));
    m.anfasserBewegt(8, QPoint(985, 1000), mass);
    m.anfasserLosgelassen();
    EXPECT_TRUE(gezeigt);
    EXPECT_FALSE(m.AnkerZiehen);
    EXPECT_EQ(m.bild(1).Links, 0.5f);
    EXPECT_EQ(m.bild(1).Oben, 1.f);
    EXPECT_EQ(m.bild(1).BreiteAbs, 40.f);
    EXPECT_EQ(t(txtLinks), loc("0.5"));
    // A move without a press does nothing.
    m.anfasserBewegt(8, QPoint(0, 0), mass);
    EXPECT_EQ(m.bild(1).vorschau.left(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Gebietsschemata, ImGebietsschema, ::testing::Values("C", "de_DE"));
INSTANTIATE_TEST_SUITE_P(Gebietsschemata, Bearbeitung, ::testing::Values("C", "de_DE"));
