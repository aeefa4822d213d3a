// Where a handle drag takes a box or a text label: every handle with the grid off and on, the
// smallest sizes, pictures keeping their proportions, texts that move, fit their font or wrap,
// the grid's bias for the right and bottom edges of texts, and the 16-bit page.

#include "base/program_options.h"
#include "base/text_fitting.h"
#include "elements/text_label.h"
#include "pagewindow/handle_drag.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const Lage &l, std::ostream *os)
{
    *os << "{" << l.Left << ", " << l.Top << ", " << l.Width << ", " << l.Height << "}";
}

namespace {

class Ziehen : public ::testing::Test {
protected:
    void SetUp() override { Optionen = ProgrammOptionen{}; }
    void TearDown() override { Optionen = ProgrammOptionen{}; }

    // Grid use on with the step for both directions; 0: off.
    static void raster(qint32 Schritt)
    {
        Optionen.RasterBenutzen = Schritt > 0 ? -1 : 0;
        Optionen.RasterBreite = Schritt;
        Optionen.RasterHoehe = Schritt;
    }
};

struct BoxFall {
    qint32 raster;
    int anfasser;
    Lage erwartet;
};

void PrintTo(const BoxFall &f, std::ostream *os)
{
    *os << "grid " << f.raster << " handle " << f.anfasser;
}

class JederAnfasser : public Ziehen, public ::testing::WithParamInterface<BoxFall> {};

// A box of 200 x 100 at (100, 100), the pointer 33 right and 27 down.
TEST_P(JederAnfasser, movesTheEdgesOfItsSideSnappedWhenTheGridIsUsed)
{
    const BoxFall &f = GetParam();
    raster(f.raster);
    const Lage start{100, 100, 200, 100};
    EXPECT_EQ(ziehBox(f.anfasser, start, start, 33, 27), f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Raster, JederAnfasser,
    ::testing::Values(
        // Grid off: the dragged edges follow the pointer, the others stay.
        BoxFall{0, 0, {133, 127, 167, 73}}, BoxFall{0, 1, {100, 127, 200, 73}}, BoxFall{0, 2, {100, 127, 233, 73}},
        BoxFall{0, 3, {100, 100, 233, 100}}, BoxFall{0, 4, {100, 100, 233, 127}}, BoxFall{0, 5, {100, 100, 200, 127}},
        BoxFall{0, 6, {133, 100, 167, 127}}, BoxFall{0, 7, {133, 100, 167, 100}}, BoxFall{0, 8, {133, 127, 200, 100}},
        // Grid 20: 133 goes up to 140, 127 down to 120, the right edge 333 to 340, the bottom
        // edge 227 to 220; the edges that stay stay.
        BoxFall{20, 0, {140, 120, 160, 80}}, BoxFall{20, 1, {100, 120, 200, 80}}, BoxFall{20, 2, {100, 120, 240, 80}},
        BoxFall{20, 3, {100, 100, 240, 100}}, BoxFall{20, 4, {100, 100, 240, 120}},
        BoxFall{20, 5, {100, 100, 200, 120}}, BoxFall{20, 6, {140, 100, 160, 120}},
        BoxFall{20, 7, {140, 100, 160, 100}}, BoxFall{20, 8, {140, 120, 200, 100}},
        // Grid 50: 133 and 127 go up to 150, 333 to 350, 227 to 250.
        BoxFall{50, 0, {150, 150, 150, 50}}, BoxFall{50, 1, {100, 150, 200, 50}}, BoxFall{50, 2, {100, 150, 250, 50}},
        BoxFall{50, 3, {100, 100, 250, 100}}, BoxFall{50, 4, {100, 100, 250, 150}},
        BoxFall{50, 5, {100, 100, 200, 150}}, BoxFall{50, 6, {150, 100, 150, 150}},
        BoxFall{50, 7, {150, 100, 150, 100}}, BoxFall{50, 8, {150, 150, 200, 100}}));

TEST_F(Ziehen, theLeftEdgeDraggedPastTheRightOneLeavesTenPixelsThere)
{
    const Lage start{100, 50, 200, 80};
    EXPECT_EQ(ziehBox(anfasser::LinksMitte, start, start, 300, 0), (Lage{290, 50, 10, 80}));
    // With a grid the left edge is snapped and the size stays 10.
    raster(20);
    EXPECT_EQ(ziehBox(anfasser::LinksMitte, start, start, 300, 0), (Lage{280, 50, 10, 80}));
    // The right and bottom edges dragged past the left and top ones: 10 pixels.
    EXPECT_EQ(ziehBox(anfasser::UntenRechts, start, start, -500, -500), (Lage{100, 50, 10, 10}));
}

TEST_F(Ziehen, aBoxDraggedFarUpAndLeftKeepsFivePixelsOnThePage)
{
    const Lage start{100, 100, 50, 40};
    EXPECT_EQ(ziehBox(anfasser::Mitte, start, start, -5000, -5000), (Lage{-45, -35, 50, 40}));
}

TEST_F(Ziehen, aLargeGridNeverGivesASizeBelowTen)
{
    // Snapping would put the left edge on the right one (100 - 89 = 11 left, snapped to 100):
    // it goes back to the grid line before.
    raster(50);
    const Lage start{0, 0, 100, 100};
    EXPECT_EQ(ziehBox(anfasser::LinksMitte, start, start, 89, 0), (Lage{50, 0, 50, 100}));
    EXPECT_EQ(ziehBox(anfasser::ObenMitte, start, start, 0, 89), (Lage{0, 50, 100, 50}));
    // The right edge snapped onto the left one goes to the next line after.
    const Lage schief{45, 41, 95, 88};
    EXPECT_EQ(ziehBox(anfasser::RechtsMitte, schief, schief, -80, 0), (Lage{45, 41, 55, 88}));

    // Every handle, every travel in a range, boxes on and off the grid.
    for (const Lage &s : {Lage{37, 41, 95, 88}, Lage{50, 100, 100, 50}, Lage{-20, 3, 12, 30}}) {
        for (int h = 0; h <= 7; ++h) {
            for (qint32 d = -260; d <= 260; d += 3) {
                const Lage r = ziehBox(h, s, s, d, -d);
                ASSERT_GE(r.Width, 10) << "handle " << h << " travel " << d;
                ASSERT_GE(r.Height, 10) << "handle " << h << " travel " << d;
            }
        }
    }
}

TEST_F(Ziehen, aProportionalPictureTakesItsFilesRatioTheOppositeSideStaying)
{
    // A file of 400 x 300 shown at 200 x 150.
    const QSize datei(400, 300);
    const Lage start{100, 100, 200, 150};
    // Right middle: the dragged width, the height from the ratio, the top edge staying.
    EXPECT_EQ(ziehBox(anfasser::RechtsMitte, start, start, 40, 0, datei), (Lage{100, 100, 240, 180}));
    // Top middle: the dragged height, the width from the ratio, centred across.
    EXPECT_EQ(ziehBox(anfasser::ObenMitte, start, start, 0, -30, datei), (Lage{80, 70, 240, 180}));
    // Corners: the smallest box of the ratio round the dragged one, the opposite corner staying.
    EXPECT_EQ(ziehBox(anfasser::ObenLinks, start, start, -40, -10, datei), (Lage{60, 70, 240, 180}));
    EXPECT_EQ(ziehBox(anfasser::UntenRechts, start, start, 40, 0, datei), (Lage{100, 100, 240, 180}));
    EXPECT_EQ(ziehBox(anfasser::UntenLinks, start, start, -40, 0, datei), (Lage{60, 100, 240, 180}));
    // The centre handle only moves it.
    EXPECT_EQ(ziehBox(anfasser::Mitte, start, start, 7, 9, datei), (Lage{107, 109, 200, 150}));
    // A file without a size counts as a square.
    EXPECT_EQ(ziehBox(anfasser::RechtsMitte, start, start, 40, 0, QSize(0, 300)), (Lage{100, 100, 240, 240}));
    // A very wide file on a narrow box: the height never reaches 0.
    EXPECT_EQ(ziehBox(anfasser::LinksMitte, start, start, 190, 0, QSize(3000, 10)).Height, 1);
}

TEST_F(Ziehen, noEdgeGoesPastThe16BitPage)
{
    const Lage rechts{32000, 32100, 500, 400};
    // A move stops where the right and bottom edges reach 32767.
    EXPECT_EQ(ziehBox(anfasser::Mitte, rechts, rechts, 1000, 1000), (Lage{32267, 32367, 500, 400}));
    // A resize is cut there.
    EXPECT_EQ(ziehBox(anfasser::UntenRechts, rechts, rechts, 1000, 1000), (Lage{32000, 32100, 767, 667}));
    // No size beyond 32767 pixels either: the left edge dragged far out stops there.
    const Lage start{100, 100, 200, 100};
    EXPECT_EQ(ziehBox(anfasser::LinksMitte, start, start, -40000, 0), (Lage{300 - 32767, 100, 32767, 100}));
    // A text moved towards the edge stops there too.
    const TextZug t = ziehText(anfasser::Mitte, rechts, rechts, 1000, 0, 0, TextMessung{});
    EXPECT_EQ(t.lage, (Lage{32267, 32100, 500, 400}));
}

// ---- texts ----------------------------------------------------------------------------------

// Stands in for measuring: records the box it was asked for and gives a fixed result.
struct Messprotokoll {
    QList<QSize> boxen;
    TextMessung messung()
    {
        TextMessung m;
        m.passeSchriftAn = [this](qint32 B, qint32 H, qint32 &fitW, qint32 &fitH, float &groesse) {
            boxen << QSize(B, H);
            fitW = 100;
            fitH = 40;
            groesse = 20.0f;
        };
        m.brecheUm = [this](qint32 B, qint32 H, qint32 &fitW, qint32 &fitH) {
            boxen << QSize(B, H);
            fitW = 60;
            fitH = 40;
            return QStringLiteral("zwei\r\nZeilen");
        };
        return m;
    }
};

struct TextFall {
    qint32 verhalten;
    int anfasser;
    std::optional<QSize> box; // the box handed to the measuring; none: not measured
    Lage erwartet;
};

void PrintTo(const TextFall &f, std::ostream *os)
{
    *os << "mode " << f.verhalten << " handle " << f.anfasser;
}

class TextAnfasser : public Ziehen, public ::testing::WithParamInterface<TextFall> {};

// A label of 80 x 20 at (200, 200), the pointer 30 right and 10 down; grid off.
TEST_P(TextAnfasser, movesOrMeasuresByItsModeAndLiesAgainstTheEdgesThatStay)
{
    const TextFall &f = GetParam();
    Messprotokoll p;
    const Lage start{200, 200, 80, 20};
    const TextZug z = ziehText(f.anfasser, start, start, 30, 10, f.verhalten, p.messung());
    EXPECT_EQ(z.lage, f.erwartet);
    if (f.box) {
        ASSERT_EQ(p.boxen.size(), 1);
        EXPECT_EQ(p.boxen[0], *f.box);
    } else {
        EXPECT_TRUE(p.boxen.isEmpty());
    }
    EXPECT_EQ(z.Schriftgroesse.has_value(), f.verhalten == 1 && f.box.has_value());
    EXPECT_EQ(z.Caption.has_value(), f.verhalten == 2 && f.box.has_value());
    if (z.Caption) {
        EXPECT_EQ(*z.Caption, QStringLiteral("zwei\r\nZeilen"));
    }
}

constexpr Lage kVerschoben{230, 210, 80, 20};

INSTANTIATE_TEST_SUITE_P(
    Modi, TextAnfasser,
    ::testing::Values(
        // 0: every handle moves.
        TextFall{0, 0, {}, kVerschoben}, TextFall{0, 3, {}, kVerschoben}, TextFall{0, 4, {}, kVerschoben},
        TextFall{0, 8, {}, kVerschoben},
        // 1: the font fills the box the handle gives (a side it leaves alone twenty times as
        // long); the result (100 x 40) lies against the edges that stay, centred on a side no
        // handle edge moves.
        TextFall{1, 0, QSize(50, 10), {180, 180, 100, 40}}, TextFall{1, 1, QSize(1600, 10), {190, 180, 100, 40}},
        TextFall{1, 2, QSize(110, 10), {200, 180, 100, 40}}, TextFall{1, 3, QSize(110, 400), {200, 190, 100, 40}},
        TextFall{1, 4, QSize(110, 30), {200, 200, 100, 40}}, TextFall{1, 5, QSize(1600, 30), {190, 200, 100, 40}},
        TextFall{1, 6, QSize(50, 30), {180, 200, 100, 40}}, TextFall{1, 7, QSize(50, 400), {180, 190, 100, 40}},
        TextFall{1, 8, {}, kVerschoben},
        // 2: wrapped into the box (60 x 40); the middle handles of the top and bottom move.
        TextFall{2, 0, QSize(50, 10), {220, 180, 60, 40}}, TextFall{2, 1, {}, kVerschoben},
        TextFall{2, 2, QSize(110, 10), {200, 180, 60, 40}}, TextFall{2, 3, QSize(110, 20), {200, 190, 60, 40}},
        TextFall{2, 4, QSize(110, 30), {200, 200, 60, 40}}, TextFall{2, 5, {}, kVerschoben},
        TextFall{2, 6, QSize(50, 30), {220, 200, 60, 40}}, TextFall{2, 7, QSize(50, 20), {220, 190, 60, 40}},
        TextFall{2, 8, {}, kVerschoben},
        // Any other mode leaves the label.
        TextFall{5, 4, {}, {200, 200, 80, 20}}));

TEST_F(Ziehen, aResizedTextsBoxIsNeverSmallerThanTen)
{
    Messprotokoll p;
    const Lage start{200, 200, 80, 20};
    ziehText(anfasser::UntenRechts, start, start, -300, -300, 1, p.messung());
    ziehText(anfasser::ObenLinks, start, start, 300, 300, 2, p.messung());
    EXPECT_EQ(p.boxen, (QList<QSize>{QSize(10, 10), QSize(10, 10)}));
}

struct VorhaltFall {
    qint32 verhalten;
    int anfasser;
    qint32 breite;
    qint32 erwartet;
};

void PrintTo(const VorhaltFall &f, std::ostream *os)
{
    *os << "mode " << f.verhalten << " handle " << f.anfasser << " width " << f.breite;
}

class Vorhalt : public Ziehen, public ::testing::WithParamInterface<VorhaltFall> {};

// Grid 30 (a sixth is 5), a label at (60, 60) that does not move: its right edge 60 + width.
TEST_P(Vorhalt, takesTheRightEdgeToTheNextLineUnlessASixthOfAStepPastOne)
{
    const VorhaltFall &f = GetParam();
    raster(30);
    const Lage start{60, 60, f.breite, 30};
    TextMessung m;
    m.passeSchriftAn = [&f](qint32, qint32, qint32 &fitW, qint32 &fitH, float &g) {
        fitW = f.breite;
        fitH = 30;
        g = 10;
    };
    const TextZug z = ziehText(f.anfasser, start, start, 0, 0, f.verhalten, m);
    EXPECT_EQ(z.lage.Left, 60);
    EXPECT_EQ(z.lage.Width, f.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Raster30, Vorhalt,
    ::testing::Values(
        // With the bias (a moved text, a resized one): 5 past a line goes back, 6 goes on.
        VorhaltFall{0, 8, 65, 60}, VorhaltFall{0, 8, 66, 90}, VorhaltFall{1, 4, 65, 60}, VorhaltFall{1, 4, 66, 90},
        // Without it (a fitted text moved): to the nearest line.
        VorhaltFall{1, 8, 66, 60}, VorhaltFall{1, 8, 74, 60}, VorhaltFall{1, 8, 76, 90}));

TEST_F(Ziehen, aSnappedTextIsNeverNarrowerThanTen)
{
    // Grid 50: a label of 5 x 5 at (100, 100) would snap to no width and no height.
    raster(50);
    const Lage klein{100, 100, 5, 5};
    const TextZug z = ziehText(anfasser::Mitte, klein, klein, 0, 0, 1, TextMessung{});
    EXPECT_EQ(z.lage, (Lage{100, 100, 50, 50}));
}

TEST_F(Ziehen, aTextFarUpAndLeftKeepsFivePixelsOnThePage)
{
    const Lage start{100, 100, 80, 20};
    EXPECT_EQ(ziehText(anfasser::Mitte, start, start, -5000, -5000, 0, TextMessung{}).lage, (Lage{-75, -15, 80, 20}));
}

// The measuring of the page window: the label's own font.
TEST_F(Ziehen, aFontFollowingTextByItsBottomRightHandleKeepsItsTopLeft)
{
    const QFont f = textelementSchrift(QStringLiteral("Arial"), 12, false, false, false);
    const QString text = QStringLiteral("Ein Text, der mit seinem Kasten wächst");
    const QSize s = MissText(f, text);
    const Lage start{120, 80, s.width(), s.height()};
    TextMessung m;
    m.passeSchriftAn = [&](qint32 B, qint32 H, qint32 &fitW, qint32 &fitH, float &g) {
        PasseSchriftAn(B, H, text, fitW, fitH, g, f);
    };
    const TextZug z = ziehText(anfasser::UntenRechts, start, start, s.width(), s.height(), 1, m);
    ASSERT_TRUE(z.Schriftgroesse);
    EXPECT_GT(*z.Schriftgroesse, 12.0f);
    QFont groesser = f;
    groesser.setPointSizeF(*z.Schriftgroesse);
    const QSize neu = MissText(groesser, text);
    EXPECT_EQ(z.lage, (Lage{120, 80, neu.width(), neu.height()}));
    // It fills the box of twice the size within the fitting's 5 pixels.
    EXPECT_LE(neu.width(), 2 * s.width() + 5);
    EXPECT_LE(neu.height(), 2 * s.height() + 5);
}

TEST_F(Ziehen, aWrappingTextByItsRightMiddleHandleKeepsItsVerticalCentre)
{
    const QFont f = textelementSchrift(QStringLiteral("Arial"), 12, false, false, false);
    const QString text = QStringLiteral("eins zwei drei vier fünf sechs sieben acht");
    const QSize s = MissText(f, text);
    const Lage start{100, 300, s.width(), s.height()};
    TextMessung m;
    m.brecheUm = [&](qint32 B, qint32 H, qint32 &fitW, qint32 &fitH) {
        return BrecheTextUm(B, H, text, fitW, fitH, f, 0);
    };
    // Narrowed to a third: more lines, the middle staying where it was.
    const TextZug z = ziehText(anfasser::RechtsMitte, start, start, -2 * s.width() / 3, 0, 2, m);
    ASSERT_TRUE(z.Caption);
    EXPECT_GE(z.Caption->count(QStringLiteral("\r\n")), 2);
    EXPECT_EQ(z.lage.Left, 100);
    EXPECT_EQ(z.lage.Height, MissText(f, *z.Caption).height());
    EXPECT_NEAR(z.lage.Top + z.lage.Height / 2.0, 300 + s.height() / 2.0, 1.0);
}

// ---- rendering anew ---------------------------------------------------------------------------

TEST(NeuRendern, onlyWhenTheRenderingIsOffByMoreThanATenthEitherWay)
{
    // Rendered at 100 x 100.
    EXPECT_FALSE(mussNeuGerendertWerden(100, 100, 109, 109));
    EXPECT_TRUE(mussNeuGerendertWerden(100, 100, 111, 111));
    EXPECT_FALSE(mussNeuGerendertWerden(100, 100, 91, 91));
    EXPECT_TRUE(mussNeuGerendertWerden(100, 100, 90, 90));
    // One direction is enough.
    EXPECT_TRUE(mussNeuGerendertWerden(100, 100, 111, 100));
    EXPECT_TRUE(mussNeuGerendertWerden(100, 100, 100, 90));
}

} // namespace
