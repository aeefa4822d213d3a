/*
 * Checks the preview of two template sheets, a cover and a page drawn side by side at 0.4 of their
 * stored size. The geometry tests call the layout functions alone, with numbers picked where
 * rounding or clipping tips over. The fixture tests then write small single-colour pictures into
 * the program folder, put their paths into two page records and have the whole preview drawn. They
 * read back pixels on both sides of expected edges, so a wrong offset in the layout shows up as a
 * wrong colour.
 */
#include "options/template_preview.h"

#include "common/base_fixture.h"
#include "picture/picture_saving.h"

#include <QFile>
#include <QImage>

using namespace vorschau;

TEST(VorschauGeometrie, ElementBoxesAndTheRightEdge)
{
    // The sheet's own corner is added to the scaled position: 200 * 0.4 = 80 plus 414 gives 494,
    // and 100 * 0.4 = 40 plus 20 gives 60.
    EXPECT_EQ(elementRechteck(seitenBlatt(), 200, 100, 100, 50), QRect(494, 60, 40, 20));
    struct Fall {
        const Blatt *blatt;
        int left, width;
        bool passt;
    };
    // An element fits while its scaled right end, (left + width) * 0.4, is strictly below the
    // sheet's width, 323 for the cover and 328 for the page. Rounding before the comparison would
    // turn 322.8 into 323 and wrongly refuse the first row.
    const Fall faelle[] = {
        {&umschlagBlatt(), 707, 100, true},  // 322.8 < 323
        {&umschlagBlatt(), 708, 100, false}, // 323.2
        {&seitenBlatt(), 719, 100, true},    // 327.6
        {&seitenBlatt(), 720, 100, false},   // exactly 328
        {&seitenBlatt(), 0, 819, true},
        {&seitenBlatt(), 0, 820, false},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(elementPasst(*f.blatt, f.left, f.width), f.passt) << f.left << "+" << f.width;
}

TEST(VorschauGeometrie, ButtonRowRoundsHalvesToEvenAndStaysOnTheSheet)
{
    // Buttons shrink to two thirds, not to 0.4 as elements do.
    EXPECT_EQ(knopfSkaliert(QSize(60, 45)), QSize(40, 30));
    // The row is centred by the sum of its three widths: 13 + (323 - 120) / 2 = 114.5. Halves go
    // to the even neighbour, so qRound, which gives 115 here, would not do.
    EXPECT_EQ(knopfzeileLinks(umschlagBlatt(), 40, 40, 40), 114); // 114.5
    EXPECT_EQ(knopfzeileLinks(seitenBlatt(), 40, 40, 40), 516);   // 516.5
    EXPECT_EQ(knopfzeileLinks(umschlagBlatt(), 40, 40, 41), 114); // 114.0
    EXPECT_EQ(knopfzeileLinks(umschlagBlatt(), 40, 40, 38), 116); // 115.5 goes up to the even 116
    // Centring would put this row left of the sheet, 13 + (323 - 400) / 2 = -25.5, so the start is
    // held at the sheet's left edge.
    EXPECT_EQ(knopfzeileLinks(umschlagBlatt(), 200, 200, 0), 13); // wider than the sheet
    EXPECT_EQ(knopfzeileLinks(seitenBlatt(), 300, 100, 100), 414);
}

TEST(VorschauGeometrie, BackgroundRepetition)
{
    EXPECT_EQ(skaliert(100, 100), QSize(40, 40));
    // The count is the whole part of 328 / width plus one: 328 / 40 gives 8, and a ninth copy
    // covers the remainder.
    EXPECT_EQ(streifenKopien(40), 9);
    EXPECT_EQ(hintergrundZeilen(40).size(), 12);
    EXPECT_EQ(hintergrundZeilen(40).last(), 440);
    // A background below one pixel: one pixel, and the rows end.
    EXPECT_EQ(skaliert(1, 1), QSize(1, 1));
    // With a height of zero the rows would never reach the bottom, so their number is capped. A
    // width of zero counts as one pixel: 328 + 1 copies.
    EXPECT_EQ(hintergrundZeilen(0).size(), kHintergrundZeilen);
    EXPECT_EQ(streifenKopien(0), 329);
}

TEST(VorschauGeometrie, TextsCutToTheSheet)
{
    // A fixed 10 pixels per character stands in for font metrics, so installed fonts cannot change
    // the result. From 700, four characters end at 740; a fifth would pass 742.
    const auto zehnJeZeichen = [](const QString &s) { return int(s.size()) * 10; };
    EXPECT_EQ(passeText(QStringLiteral("abcdef"), 700, 742, zehnJeZeichen), QStringLiteral("abcd"));
    EXPECT_EQ(passeText(QStringLiteral("abc"), 700, 742, zehnJeZeichen), QStringLiteral("abc"));
    EXPECT_EQ(passeText(QStringLiteral("abc"), 750, 742, zehnJeZeichen), QString());
    // Row plus height must stay below 474: 460 + 13 = 473 passes, 461 + 13 = 474 does not.
    EXPECT_TRUE(textSichtbar(460, 13));
    EXPECT_FALSE(textSichtbar(461, 13));
    EXPECT_FALSE(textSichtbar(474, 1));
    EXPECT_DOUBLE_EQ(textSchrift(SchriftFormat{0, QStringLiteral("Arial"), 12, 0, 0, 0}).pointSizeF(), 4.8);
}

class Vorschaubild : public BaseFixture {
protected:
    SeiteTyp umschlag, seite;

    static QImage flaeche(int w, int h, QColor c)
    {
        QImage b(w, h, QImage::Format_RGB32);
        b.fill(c);
        return b;
    }
    QString bild(const QString &name, int w, int h, QColor c)
    {
        const QString pfad = prog + name;
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns one.
        EXPECT_TRUE(SpeicherBilddatei(flaeche(w, h, c), pfad, 100));
        return pfad;
    }
    static bool nahe(QRgb p, QColor c)
    {
        // The tolerance must stay below 44, the distance between white (255) and the canvas grey
        // (0xD3 = 211), or the frame picture test could not tell the two apart.
        return qAbs(qRed(p) - c.red()) < 40 && qAbs(qGreen(p) - c.green()) < 40 && qAbs(qBlue(p) - c.blue()) < 40;
    }
    void SetUp() override
    {
        BaseFixture::SetUp();
        // Leaves index 0 alone in each array, so no elements exist; tests number theirs from 1 and
        // enlarge the arrays themselves.
        for (SeiteTyp *s : {&umschlag, &seite}) {
            s->Bilder.redim(0, 0);
            s->Texte.redim(0, 0);
            s->Panoramen.redim(0, 0);
        }
    }
};

TEST_F(Vorschaubild, SheetsBackgroundsButtonsAndElementsLieWhereTheGeometrySays)
{
    const QColor grau(0xD3, 0xD3, 0xD3), rot(Qt::red), gruen(Qt::green), blau(Qt::blue), gelb(Qt::yellow);
    umschlag.Hintergrund = bild(QStringLiteral("umschlag.bmp"), 500, 100, rot); // 200 x 40: never across
    seite.Hintergrund = bild(QStringLiteral("papier.bmp"), 100, 100, gruen);
    const QString knopf = bild(QStringLiteral("knopf.bmp"), 60, 45, blau);
    for (SeiteTyp *s : {&umschlag, &seite})
        s->Navigation.ButtonZurueck = s->Navigation.ButtonInhalt = s->Navigation.ButtonVor = knopf;
    const QString gelbesBild = bild(QStringLiteral("gelb.bmp"), 10, 10, gelb);
    seite.Bilder.redim(0, 3);
    seite.Bilder[1] = BildTyp{};
    seite.Bilder[1].Left = 200;
    seite.Bilder[1].Top = 100;
    seite.Bilder[1].Width = 100;
    seite.Bilder[1].Height = 50;
    seite.Bilder[1].Datei = gelbesBild;
    seite.Bilder[2] = seite.Bilder[1]; // deleted: never drawn
    seite.Bilder[2].Top = 600;
    seite.Bilder[2].Frei = -1;
    seite.Bilder[3] = seite.Bilder[1]; // ends at 328: left out whole
    seite.Bilder[3].Left = 720;
    seite.Bilder[3].Top = 800;
    umschlag.Bilder.redim(0, 1);
    umschlag.Bilder[1] = seite.Bilder[1];
    umschlag.Bilder[1].Left = 707; // ends at 322.8: drawn
    umschlag.Bilder[1].Top = 900;

    const QImage v = ZeichneVorlagenVorschau(umschlag, seite, prog);
    ASSERT_EQ(v.size(), QSize(kLeinwandBreite, kLeinwandHoehe)); // no frame picture: grey
    EXPECT_TRUE(nahe(v.pixel(5, 5), grau));
    // The scaled cover background takes columns 13 to 212, so 212 is its last red column and 214
    // is bare canvas.
    EXPECT_TRUE(nahe(v.pixel(13 + 199, 100), rot));
    EXPECT_TRUE(nahe(v.pixel(13 + 201, 100), grau)); // the cover background is never repeated across
    EXPECT_TRUE(nahe(v.pixel(13, 489), rot));
    EXPECT_TRUE(nahe(v.pixel(741, 495), gruen)); // the page background fills the whole sheet
    EXPECT_TRUE(nahe(v.pixel(413, 100), grau));
    // Buttons: 40 x 30 from x 114 at row 19, and from 516 at row 25.
    EXPECT_TRUE(nahe(v.pixel(114, 19), blau));
    EXPECT_TRUE(nahe(v.pixel(114 + 119, 19 + 29), blau));
    EXPECT_TRUE(nahe(v.pixel(113, 19), rot));
    EXPECT_TRUE(nahe(v.pixel(114 + 120, 19), grau)); // right of the cover background
    EXPECT_TRUE(nahe(v.pixel(516, 25), blau));
    EXPECT_TRUE(nahe(v.pixel(515, 25), gruen));
    EXPECT_TRUE(nahe(v.pixel(516 + 120, 25), gruen));
    // The picture: 40 x 20 at (494, 60).
    EXPECT_TRUE(nahe(v.pixel(494, 60), gelb));
    EXPECT_TRUE(nahe(v.pixel(533, 79), gelb));
    EXPECT_TRUE(nahe(v.pixel(534, 80), gruen));
    // Top 600 scales to 240, and x 500 lies within the columns 494 to 533 this copy would cover,
    // so yellow here would mean it was drawn.
    EXPECT_TRUE(nahe(v.pixel(500, 20 + 240 + 5), gruen)); // the deleted one
    EXPECT_TRUE(nahe(v.pixel(414 + 290, 20 + 320 + 5), gruen)); // the one at the edge
    EXPECT_TRUE(nahe(v.pixel(13 + 283 + 5, 14 + 360 + 5), gelb)); // the cover's, just inside
}

TEST_F(Vorschaubild, TextsAreCutAndLeftOutAtTheBottomRow)
{
    // Counts dark pixels in a half-open rectangle. The canvas grey has a qGray of 211, far above
    // the limit of 100, so only lettering counts.
    const auto dunkleImStreifen = [](const QImage &v, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(v.pixel(x, y)) < 100 ? 1 : 0;
        return n;
    };
    SchriftFormat schrift{0, QStringLiteral("Arial"), 30, -1, 0, 0};
    seite.Texte.redim(0, 4);
    const auto text = [&](int i, int left, int top, const QString &t, qint16 frei = 0) {
        seite.Texte[i].Left = qint16(left);
        seite.Texte[i].Top = qint16(top);
        seite.Texte[i].Text = t;
        seite.Texte[i].Schrift = schrift;
        seite.Texte[i].Frei = frei;
    };
    text(1, 500, 100, QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM")); // far too long: cut at 742
    text(2, 830, 300, QStringLiteral("M"));                                      // starts right of the sheet
    text(3, 0, 1150, QStringLiteral("MMMM"));                                    // row 480: below 474
    text(4, 0, 500, QStringLiteral("MMMM"), -1);                                 // deleted
    const QImage v = ZeichneVorlagenVorschau(umschlag, seite, prog);
    // Text 1 starts at x 414 + 200 and row 20 + 40. The rows just below its line must stay empty,
    // which shows that the surplus is cut and not wrapped.
    const int y1 = 20 + 40;
    EXPECT_GT(dunkleImStreifen(v, 414 + 200, 742, y1, y1 + 15), 50);
    EXPECT_EQ(dunkleImStreifen(v, 700, 742, y1 + 15, y1 + 20), 0); // one line only
    EXPECT_EQ(dunkleImStreifen(v, 0, v.width(), 20 + 120, 20 + 135), 0);
    EXPECT_EQ(dunkleImStreifen(v, 0, v.width(), 475, 496), 0);
    EXPECT_EQ(dunkleImStreifen(v, 0, v.width(), 20 + 200, 20 + 215), 0);
}

TEST_F(Vorschaubild, TheFramePictureIsTheCanvasAndBrokenPicturesDrawNothing)
{
    QImage rahmen(760, 520, QImage::Format_RGB32);
    rahmen.fill(Qt::white);
    ASSERT_TRUE(SpeicherBilddatei(rahmen, prog + QStringLiteral("Albumrahmen und Blatt.jpg"), 90));
    // Starts like a JPEG but holds no image data; the 20 bytes include the literal's terminating
    // zero.
    schreibe(prog + QStringLiteral("kaputt.jpg"), QByteArray("\xFF\xD8\xFF\xE0 nur ein Anfang", 20));
    schreibe(prog + QStringLiteral("leer.png"), QByteArray());
    umschlag.Hintergrund = QStringLiteral("kaputt.jpg"); // a bare name: in the program folder
    seite.Hintergrund = prog + QStringLiteral("leer.png");
    seite.Navigation.ButtonVor = prog + QStringLiteral("fehlt.jpg");
    seite.Bilder.redim(0, 1);
    seite.Bilder[1].Width = 100;
    seite.Bilder[1].Height = 100;
    seite.Bilder[1].Datei = prog + QStringLiteral("kaputt.jpg");
    const QImage v = ZeichneVorlagenVorschau(umschlag, seite, prog);
    ASSERT_EQ(v.size(), QSize(760, 520));
    // One point on the cover, two on the page and one right of both sheets; each must keep the
    // white of the frame picture.
    for (const QPoint &p : {QPoint(20, 20), QPoint(420, 30), QPoint(600, 400), QPoint(755, 515)})
        EXPECT_TRUE(nahe(v.pixel(p), Qt::white)) << p.x() << "," << p.y();
}
