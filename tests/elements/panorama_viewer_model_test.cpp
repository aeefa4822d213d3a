// The panorama viewer's values and view maths, without a window.

#include "elements/core/panorama_viewer_model.h"

#include <gtest/gtest.h>

namespace {

// A viewer with pictures 0..letztes.
OrbikModell viewer(int letztes)
{
    // The argument is the highest index, so viewer(2) holds three pictures and viewer(0) one.
    // EXPECT is used because the ASSERT macros return without a value and would not compile in a
    // function that returns one.
    OrbikModell v;
    EXPECT_TRUE(v.setURL_Count(letztes));
    return v;
}

// URL_Count is the index of the last picture, so 20 stands for 21 pictures. Each refused call must
// leave the earlier value in place, which is why count, index and picture path are read back at
// the end.
TEST(PanoramaViewerModel, HoldsAtMostTwentyOnePictures)
{
    OrbikModell v;
    // With no pictures the last index is -1, one below the first valid index.
    EXPECT_EQ(v.URL_Count(), -1);
    EXPECT_TRUE(v.setURL_Count(20));
    EXPECT_FALSE(v.setURL_Count(21)); // a 22nd picture
    EXPECT_FALSE(v.setURL_Count(-2));
    // A text passes through the same limit once it is converted: "21" is a good number but still
    // one too many.
    EXPECT_FALSE(v.setURL_Count(QStringLiteral("21")));
    EXPECT_EQ(v.URL_Count(), 20);
    EXPECT_TRUE(v.setURL_Index(20));
    // Writing and later reading picture 20 shows that the highest index has a real record behind
    // it, not just an accepted number.
    EXPECT_TRUE(v.setPictureFromURL(QStringLiteral("/a/zwanzig.jpg")));
    EXPECT_FALSE(v.setURL_Index(21));
    EXPECT_FALSE(v.setURL_Index(-2));
    EXPECT_EQ(v.URL_Index(), 20);
    EXPECT_EQ(v.PictureFromURL(), QStringLiteral("/a/zwanzig.jpg"));
}

// The values are written for all three pictures first and read back in a second loop. Storage
// shared between pictures or hotspots would then show as a value overwritten by a later one.
TEST(PanoramaViewerModel, EachPictureKeepsItsOwnValues)
{
    OrbikModell v = viewer(2);
    for (int i = 0; i <= 2; ++i) {
        ASSERT_TRUE(v.setURL_Index(i));
        EXPECT_TRUE(v.setPictureFromURL(QStringLiteral("/b/%1.jpg").arg(i)));
        // True for the middle picture alone, so a flag leaking to a neighbour on either side is
        // noticed.
        EXPECT_TRUE(v.setX360(i == 1));
        EXPECT_TRUE(v.setZoom_Startwert(QString::number(100 + i)));
        EXPECT_TRUE(v.setX_Startwert(10.25 * i));
        EXPECT_TRUE(v.setY_Startwert(-3.0 * i));
        EXPECT_TRUE(v.setNext_Time(1000.5 * i));
        EXPECT_TRUE(v.setNext_URLName(2 - i));
        for (int N = 1; N <= 9; ++N) {
            // Picture, hotspot and coordinate together give a distinct number. Picture 2, hotspot
            // 3 gets X1 203.5, X2 213, Y1 -203 and Y2 223.75, so a mixed-up index or member cannot
            // pass by chance.
            EXPECT_TRUE(v.setHotspot_X1(N, i * 100 + N + 0.5));
            EXPECT_TRUE(v.setHotspot_X2(N, i * 100 + N + 10));
            EXPECT_TRUE(v.setHotspot_Y1(N, -(i * 100 + N)));
            EXPECT_TRUE(v.setHotspot_Y2(N, i * 100 + N + 20.75));
            // The remainder keeps the target within pictures 0..2; picture 1, hotspot 2 leads to
            // picture 0.
            EXPECT_TRUE(v.setHotspot_URLName(N, (i + N) % 3));
        }
    }
    // Reading runs from the last picture to the first, so the values must come from the selected
    // picture and not from the order of writing.
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(v.setURL_Index(i));
        EXPECT_EQ(v.PictureFromURL(), QStringLiteral("/b/%1.jpg").arg(i));
        EXPECT_EQ(v.X360(), i == 1);
        EXPECT_EQ(v.Zoom_Startwert(), QString::number(100 + i));
        EXPECT_DOUBLE_EQ(v.X_Startwert(), 10.25 * i);
        EXPECT_DOUBLE_EQ(v.Y_Startwert(), -3.0 * i);
        EXPECT_DOUBLE_EQ(v.Next_Time(), 1000.5 * i);
        EXPECT_EQ(v.Next_URLName(), 2 - i);
        for (int N = 1; N <= 9; ++N) {
            EXPECT_DOUBLE_EQ(v.Hotspot_X1(N), i * 100 + N + 0.5);
            EXPECT_DOUBLE_EQ(v.Hotspot_X2(N), i * 100 + N + 10);
            EXPECT_DOUBLE_EQ(v.Hotspot_Y1(N), -(i * 100 + N));
            EXPECT_DOUBLE_EQ(v.Hotspot_Y2(N), i * 100 + N + 20.75);
            EXPECT_EQ(v.Hotspot_URLName(N), (i + N) % 3);
        }
    }
}

TEST(PanoramaViewerModel, ANewPictureStartsWithTheDefaultsAndADroppedOneIsForgotten)
{
    OrbikModell v = viewer(3);
    ASSERT_TRUE(v.setURL_Index(3));
    v.setPictureFromURL(QStringLiteral("/c/drei.jpg"));
    v.setHotspot_URLName(4, 1);
    // Lowering the last index to 1 drops pictures 2 and 3. Raising it again has to create fresh
    // ones and must not bring "/c/drei.jpg" back.
    ASSERT_TRUE(v.setURL_Count(1));
    ASSERT_TRUE(v.setURL_Count(3));
    // This reads picture 3 by its index, whichever picture is current, and compares the whole
    // record with a default one.
    EXPECT_EQ(v.bild(3), OrbikModell::Bild{});
    EXPECT_EQ(v.Zoom_Startwert(), QStringLiteral("Full"));
    // -1 is the default target and means that the hotspot leads nowhere; 0 could not serve, since
    // it is a valid picture.
    EXPECT_EQ(v.Hotspot_URLName(4), -1);
    EXPECT_EQ(v.Next_URLName(), -1);
}

// The index setter accepts 5 although the list ends at 1, so the member setters have to check the
// list themselves. Reads at such an index give the default values.
TEST(PanoramaViewerModel, WritesOutsideTheListAreRefusedAndReadTheDefaults)
{
    OrbikModell v = viewer(1);
    ASSERT_TRUE(v.setURL_Index(5)); // an index beyond the list is kept ...
    EXPECT_EQ(v.URL_Index(), 5);
    EXPECT_FALSE(v.setPictureFromURL(QStringLiteral("/d/x.jpg"))); // ... but holds nothing
    EXPECT_FALSE(v.setHotspot_X1(1, 3));
    EXPECT_FALSE(v.setNext_Time(5));
    EXPECT_EQ(v.PictureFromURL(), QString());
    EXPECT_EQ(v.Zoom_Startwert(), QStringLiteral("Full"));

    ASSERT_TRUE(v.setURL_Index(0));
    // Picture 0 exists, so the refusal here is due to the hotspot number alone. Numbers run from 1
    // to 9, and 0 and 10 are the nearest ones outside.
    EXPECT_FALSE(v.setHotspot_X1(0, 3));
    EXPECT_FALSE(v.setHotspot_URLName(10, 1));
    // Reading a hotspot number out of range gives the defaults: 0 for a coordinate, -1 for a
    // target.
    EXPECT_EQ(v.Hotspot_X1(10), 0);
    EXPECT_EQ(v.Hotspot_URLName(0), -1);
}

TEST(PanoramaViewerModel, TextsWrittenToNumericMembersAreConverted)
{
    OrbikModell v = viewer(0);
    struct Fall {
        QString text;
        std::optional<double> wert; // nothing: refused
    };
    // Spaces around the number are ignored, a comma counts as the decimal point, an exponent is
    // understood and empty text means 0. A text with anything left over is refused whole: "5px"
    // does not become 5.
    const Fall faelle[] = {
        {QStringLiteral("12.5"), 12.5}, {QStringLiteral(" 7 "), 7.0},   {QStringLiteral("12,5"), 12.5},
        {QStringLiteral("-3"), -3.0},   {QString(), 0.0},               {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("1e3"), 1000.0}, {QStringLiteral("5px"), std::nullopt},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        // Both members go back to 99 before each case. No accepted text yields 99, so finding it
        // afterwards proves that a refused text left the old value alone.
        ASSERT_TRUE(v.setX_Startwert(99.0));
        ASSERT_TRUE(v.setHotspot_Y2(3, 99.0));
        EXPECT_EQ(v.setX_Startwert(f.text), f.wert.has_value());
        EXPECT_EQ(v.setHotspot_Y2(3, f.text), f.wert.has_value());
        EXPECT_DOUBLE_EQ(v.X_Startwert(), f.wert.value_or(99.0));
        EXPECT_DOUBLE_EQ(v.Hotspot_Y2(3), f.wert.value_or(99.0));
    }
    // Whole-number members round halves to even and keep to 16 bits.
    EXPECT_TRUE(v.setHotspot_URLName(1, QStringLiteral("-1")));
    EXPECT_EQ(v.Hotspot_URLName(1), -1);
    // 2.5 lies halfway and goes to the even 2, where rounding halves up would give 3.
    EXPECT_TRUE(v.setHotspot_URLName(1, QStringLiteral("2.5")));
    EXPECT_EQ(v.Hotspot_URLName(1), 2);
    // Too large a number is held at the 16-bit maximum instead of being refused. The setter does
    // not ask whether picture 32767 exists; that is decided when the target is used.
    EXPECT_TRUE(v.setNext_URLName(QStringLiteral("40000")));
    EXPECT_EQ(v.Next_URLName(), 32767);
    // The refused word leaves the 2 from the earlier write.
    EXPECT_FALSE(v.setHotspot_URLName(1, QStringLiteral("zwei")));
    EXPECT_EQ(v.Hotspot_URLName(1), 2);
    EXPECT_TRUE(v.setURL_Count(QStringLiteral("3")));
    EXPECT_TRUE(v.setURL_Index(QStringLiteral("2")));
    EXPECT_EQ(v.URL_Index(), 2);
}

// The two flags are stored separately. Setting NoEdit must not clear the edit flag, and clearing
// NoEdit must not switch the edit flag back on.
TEST(PanoramaViewerModel, NoEditIsKeptApartFromTheEditFlag)
{
    OrbikModell v;
    EXPECT_TRUE(v.editModus());
    v.setNoEdit(true);
    EXPECT_TRUE(v.NoEdit());
    EXPECT_TRUE(v.editModus());
    v.setEditModus(false);
    v.setNoEdit(false);
    EXPECT_FALSE(v.editModus());
    EXPECT_FALSE(v.NoEdit());
}

// The shown picture and the current one are two values. zeigeBild moves the shown one alone, while
// setURL_Index sets both, which ends an earlier jump.
TEST(PanoramaViewerModel, AJumpShowsAnotherPictureAndLeavesTheCurrentOne)
{
    OrbikModell v = viewer(2);
    ASSERT_TRUE(v.setURL_Index(1));
    EXPECT_EQ(v.gezeigt(), 1);
    EXPECT_TRUE(v.zeigeBild(2));
    EXPECT_EQ(v.gezeigt(), 2);
    EXPECT_EQ(v.URL_Index(), 1);
    // Targets outside 0..2 are refused and the view stays on picture 2.
    EXPECT_FALSE(v.zeigeBild(3));
    EXPECT_FALSE(v.zeigeBild(-1));
    EXPECT_EQ(v.gezeigt(), 2);
    ASSERT_TRUE(v.setURL_Index(0));
    EXPECT_EQ(v.gezeigt(), 0);
}

TEST(PanoramaViewerModel, AClickHitsTheFirstHotspotWhoseRectangleHoldsIt)
{
    OrbikModell v = viewer(3);
    ASSERT_TRUE(v.setURL_Index(0));
    // Hotspot 1: given right to left and bottom to top; hotspot 2 overlaps it; hotspot 3 has
    // no width; hotspot 4 leads to no picture of the list.
    v.setHotspot_X1(1, 50), v.setHotspot_X2(1, 10), v.setHotspot_Y1(1, 40), v.setHotspot_Y2(1, 20);
    v.setHotspot_URLName(1, 2);
    v.setHotspot_X1(2, 30), v.setHotspot_X2(2, 80), v.setHotspot_Y1(2, 0), v.setHotspot_Y2(2, 100);
    v.setHotspot_URLName(2, 3);
    v.setHotspot_X1(3, 90), v.setHotspot_X2(3, 90), v.setHotspot_Y1(3, 0), v.setHotspot_Y2(3, 100);
    v.setHotspot_URLName(3, 1);
    v.setHotspot_X1(4, 100), v.setHotspot_X2(4, 120), v.setHotspot_Y1(4, 0), v.setHotspot_Y2(4, 10);
    v.setHotspot_URLName(4, 7);
    // The corners are sorted first, so hotspot 1 covers x 10..50 and y 20..40. This point is its
    // very corner, and the edges count as inside.
    EXPECT_EQ(v.hotspotZiel(0, {10, 20}), 2);
    // The point lies in hotspots 1 and 2; the lower number wins, giving target 2 and not 3.
    EXPECT_EQ(v.hotspotZiel(0, {40, 30}), 2);
    // x 60 is past hotspot 1, which ends at 50, so hotspot 2 answers.
    EXPECT_EQ(v.hotspotZiel(0, {60, 30}), 3);
    // The point is on the line of hotspot 3, but a rectangle without width holds nothing, and
    // hotspot 2 ended at 80.
    EXPECT_EQ(v.hotspotZiel(0, {90, 50}), -1);
    // Hotspot 4 does hold this point, yet its target 7 is beyond the last picture 3.
    EXPECT_EQ(v.hotspotZiel(0, {110, 5}), -1);
    EXPECT_EQ(v.hotspotZiel(0, {5, 5}), -1);
    // An all-zero hotspot (a new picture's) holds not even its corner.
    EXPECT_EQ(v.hotspotZiel(1, {0, 0}), -1);
}

// zeitsprung gives an empty optional unless the time is above zero and the target is in the list.
// Each step below changes one of the two conditions, so a failure points at the one concerned.
TEST(PanoramaViewerModel, ATimedJumpNeedsATimeAndATargetOfTheList)
{
    OrbikModell v = viewer(1);
    ASSERT_TRUE(v.setURL_Index(0));
    EXPECT_FALSE(v.zeitsprung(0));
    v.setNext_Time(2500.5);
    EXPECT_FALSE(v.zeitsprung(0)); // no target
    v.setNext_URLName(1);
    // This has to be an ASSERT: the lines below dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(v.zeitsprung(0));
    EXPECT_EQ(v.zeitsprung(0)->millisekunden, 2500);
    EXPECT_EQ(v.zeitsprung(0)->ziel, 1);
    // 0.2 ms would shrink to 0 as a whole number; a positive time is kept at 1 ms at least.
    v.setNext_Time(0.2);
    EXPECT_EQ(v.zeitsprung(0)->millisekunden, 1);
    v.setNext_URLName(2);
    EXPECT_FALSE(v.zeitsprung(0));
    // The target is made valid again first, so the negative time alone must prevent the jump.
    v.setNext_URLName(1);
    v.setNext_Time(-5);
    EXPECT_FALSE(v.zeitsprung(0));
}

// ---- view maths --------------------------------------------------------------------------------

const QSizeF kBild(400, 100); // a wide panorama
// The width ratio is 100/400 = 0.25 and the height ratio 50/100 = 0.5. As they differ, fitting the
// whole picture (the smaller) and filling the box (the larger) give different scales.
const QSizeF kBox(100, 50);

TEST(PanoramaViewerView, ZoomWords)
{
    struct Fall {
        const char *zoom;
        double massstab;
    };
    // Unknown words, empty text, zero and negative numbers fall back to "Full". A number is a
    // percentage with or without the sign, so "150" gives 1.5.
    const Fall faelle[] = {
        {"Full", 0.25}, {"", 0.25},   {"irgendwas", 0.25}, {"Min", 0.5},  {"min", 0.5},
        {"Max", 1.0},   {"150", 1.5}, {"50%", 0.5},        {"0", 0.25},   {"-20", 0.25},
        {"Hoehe", 0.5}, {"hoehe", 0.5},
    };
    for (const Fall &f : faelle)
        EXPECT_DOUBLE_EQ(orbik::zoomMassstab(QString::fromLatin1(f.zoom), kBild, kBox), f.massstab) << f.zoom;
    // "Hoehe" fits the height whatever the width: here "Full", above "Min".
    EXPECT_DOUBLE_EQ(orbik::zoomMassstab(QStringLiteral("Hoehe"), QSizeF(20, 40), kBox), 1.25);
    // "Max" never shows less than "Min": a small picture is at least filled.
    EXPECT_DOUBLE_EQ(orbik::zoomMassstab(QStringLiteral("Max"), QSizeF(20, 10), kBox), 5.0);
}

TEST(PanoramaViewerView, TheStartViewStaysOnThePictureOrCentresIt)
{
    // Filled ("Min", scale 0.5): 200 picture pixels across are seen, all 100 down.
    orbik::Ansicht a = orbik::startAnsicht(QStringLiteral("Min"), 150, 30, false, kBild, kBox);
    EXPECT_DOUBLE_EQ(a.massstab, 0.5);
    // The start may lie between 0 and 400 - 200 = 200, so 150 is kept. Down the picture there is
    // no room to move, and the 30 becomes 0.
    EXPECT_DOUBLE_EQ(a.x, 150);
    EXPECT_DOUBLE_EQ(a.y, 0);
    a = orbik::startAnsicht(QStringLiteral("Min"), 350, 0, false, kBild, kBox);
    EXPECT_DOUBLE_EQ(a.x, 200); // the right edge stays in the box
    a = orbik::startAnsicht(QStringLiteral("Min"), -50, 0, false, kBild, kBox);
    EXPECT_DOUBLE_EQ(a.x, 0);
    // Whole picture ("Full", scale 0.25): 200 pixels down are seen, the picture centred in them.
    a = orbik::startAnsicht(QStringLiteral("Full"), 10, 10, false, kBild, kBox);
    EXPECT_DOUBLE_EQ(a.x, 0);
    // Half of the 100 surplus pixels goes above the picture: (100 - 200) / 2 = -50. A negative
    // start therefore means a margin.
    EXPECT_DOUBLE_EQ(a.y, -50);
    // Round: the start wraps round.
    a = orbik::startAnsicht(QStringLiteral("Min"), 450, 0, true, kBild, kBox);
    EXPECT_DOUBLE_EQ(a.x, 50);
    a = orbik::startAnsicht(QStringLiteral("Min"), -50, 0, true, kBild, kBox);
    EXPECT_DOUBLE_EQ(a.x, 350);
}

TEST(PanoramaViewerView, DraggingPansAndWrapsRoundAClosedPicture)
{
    // The scale is 0.5 and x starts at 100, with 0..200 as the range when the picture is not
    // round.
    const orbik::Ansicht a = orbik::startAnsicht(QStringLiteral("Min"), 100, 0, false, kBild, kBox);
    // Dragging the picture 20 box pixels to the left moves the view 40 picture pixels right.
    EXPECT_DOUBLE_EQ(orbik::verschoben(a, {-20, 7}, false, kBild, kBox).x, 140);
    // The height is seen in full, so dragging down has no effect.
    EXPECT_DOUBLE_EQ(orbik::verschoben(a, {-20, 7}, false, kBild, kBox).y, 0);
    // 100 + 300 / 0.5 = 700 is held at 200; the next line gives -500, held at 0.
    EXPECT_DOUBLE_EQ(orbik::verschoben(a, {-300, 0}, false, kBild, kBox).x, 200);
    EXPECT_DOUBLE_EQ(orbik::verschoben(a, {300, 0}, false, kBild, kBox).x, 0);
    EXPECT_DOUBLE_EQ(orbik::verschoben(a, {-300, 0}, true, kBild, kBox).x, 300); // 700 round to 300
    // 100 - 100 / 0.5 = -100, which wraps to 300 by adding the width of 400.
    EXPECT_DOUBLE_EQ(orbik::verschoben(a, {100, 0}, true, kBild, kBox).x, 300);
}

TEST(PanoramaViewerView, PointsAndDrawingAreasFollowTheView)
{
    orbik::Ansicht a{0.5, 350, 0};
    // Round: the box shows 350..400 and then 0..150 of the picture.
    EXPECT_EQ(orbik::bildpunkt(a, {20, 10}, true, kBild, kBox), QPointF(390, 20));
    // 350 + 60 / 0.5 = 470, past the right edge, and wraps to 70.
    EXPECT_EQ(orbik::bildpunkt(a, {60, 10}, true, kBild, kBox), QPointF(70, 20));
    const std::vector<QRectF> flaechen = orbik::bildflaechen(a, true, kBild, kBox);
    ASSERT_EQ(flaechen.size(), 2u);
    // Areas are in box pixels: the picture is 200 wide there and starts at -350 * 0.5 = -175. It
    // ends at 25, where the second copy begins and fills the rest.
    EXPECT_EQ(flaechen[0], QRectF(-175, 0, 200, 50));
    EXPECT_EQ(flaechen[1], QRectF(25, 0, 200, 50));
    // Not round: one area; a point beside the centred picture is no picture point.
    a = orbik::startAnsicht(QStringLiteral("Full"), 0, 0, false, kBild, kBox);
    EXPECT_EQ(orbik::bildflaechen(a, false, kBild, kBox), std::vector<QRectF>{QRectF(0, 12.5, 100, 25)});
    // 5 / 0.25 - 50 = -30 is above the picture, so there is no point to return.
    EXPECT_FALSE(orbik::bildpunkt(a, {50, 5}, false, kBild, kBox));
    EXPECT_EQ(orbik::bildpunkt(a, {50, 25}, false, kBild, kBox), QPointF(200, 50));
    // A round picture narrower than the box is centred, not repeated.
    EXPECT_EQ(orbik::bildflaechen(a, true, kBild, kBox).size(), 1u);
}

} // namespace
