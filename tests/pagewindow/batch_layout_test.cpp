/*
 * Checks where a batch of inserted pictures lands on the page, mostly through a table of cases.
 * Each case builds its settings with the helpers, hands them with a list of picture sizes to
 * reihenlayout and compares the places as text. The later tests feed pictures to a Reihenlayout
 * object one at a time, where each place depends on those before it, and check how an album's
 * missing insert settings are filled in before the layout settings are taken from it.
 */
#include "pagewindow/batch_layout.h"

#include "album/album_records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Plaetze = QList<std::optional<QPoint>>;

// Stands for the three separate flags in the settings, so a case can switch on one of them at
// most.
enum class Modus { Keiner, WieAnsicht, MaxBreite, InReihen };

// Gaps of 9, from (40, 120) unless a case says otherwise.
Einfuegevorgaben vorgaben(Modus m, qint32 grenze = 0, qint32 x = 40, qint32 y = 120)
{
    // The meaning of grenze depends on the mode: a width for WieAnsicht and MaxBreite, a number of
    // columns for InReihen. Keiner ignores it.
    Einfuegevorgaben v;
    v.PunktX = x;
    v.PunktY = y;
    v.AbstandX = 9;
    v.AbstandY = 9;
    v.WieAnsicht = m == Modus::WieAnsicht;
    v.MaxBreite = m == Modus::MaxBreite;
    v.InReihen = m == Modus::InReihen;
    // The limits that do not belong to the mode get 100000, far beyond the page edge at 32767, so
    // they cannot break a row if they are looked at by mistake.
    v.Flaechenbreite = m == Modus::WieAnsicht ? grenze : 100000;
    v.MaxBreiteWert = m == Modus::MaxBreite ? grenze : 100000;
    v.Spalten = m == Modus::InReihen ? grenze : 1;
    return v;
}

// Captions below the pictures make each row taller by one line: with zeile 16 the next row starts
// at 120 + 80 + 9 + 16 = 225 instead of 209.
Einfuegevorgaben mitNamen(Einfuegevorgaben v, qint32 zeile)
{
    v.NameUnten = true;
    v.Zeilenhoehe = zeile;
    return v;
}

QList<QSize> gleich(int n, QSize g)
{
    return QList<QSize>(n, g);
}

struct LayoutFall {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    Einfuegevorgaben vorgaben;
    QList<QSize> groessen;
    // One entry for each size, in the same order; nullopt stands for a picture that gets no place.
    Plaetze erwartet;
};

// GoogleTest finds this overload by the argument's type and shows the case name instead of the raw
// bytes of the struct.
void PrintTo(const LayoutFall &f, std::ostream *os)
{
    *os << f.name;
}

// Writes places as "(40,120) " and a missing one as "- ", so a failed comparison shows both whole
// layouts side by side.
std::string text(const Plaetze &p)
{
    std::string s;
    for (const auto &q : p)
        s += q ? "(" + std::to_string(q->x()) + "," + std::to_string(q->y()) + ") " : std::string("- ");
    return s;
}

class Reihen : public ::testing::TestWithParam<LayoutFall> {};

TEST_P(Reihen, placeEachPictureByTheInsertSettings)
{
    const LayoutFall &f = GetParam();
    EXPECT_EQ(text(reihenlayout(f.groessen, f.vorgaben)), text(f.erwartet));
}

const QSize k100x80(100, 80);
QPoint p(int x, int y)
{
    return QPoint(x, y);
}

// The next place is the last one plus size and gap: 40 + 100 + 9 = 149 across, 120 + 80 + 9 = 209
// down. With a limit of 300 the third picture would end at 258 + 100 = 358 and moves down. A
// picture may touch the page edge but not pass it: 32009 + 758 = 32767 fits, 759 does not. When
// the first picture is too wide, its own height still moves the top, 120 + 50 + 9 = 179. In
// theBottomOfThePage the last 1x1 picture would fit at 30027, but stays out after the refused one.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Reihen,
    ::testing::Values(
        LayoutFall{"columnsOfThree", vorgaben(Modus::InReihen, 3), gleich(5, k100x80),
                   {p(40, 120), p(149, 120), p(258, 120), p(40, 209), p(149, 209)}},
        // One caption line more between the rows.
        LayoutFall{"columnsWithCaptions", mitNamen(vorgaben(Modus::InReihen, 3), 16), gleich(5, k100x80),
                   {p(40, 120), p(149, 120), p(258, 120), p(40, 225), p(149, 225)}},
        LayoutFall{"oneColumn", vorgaben(Modus::InReihen, 1), gleich(3, k100x80), {p(40, 120), p(40, 209), p(40, 298)}},
        // The tallest picture of a row sets the next row's top.
        LayoutFall{"rowsAsHighAsTheirTallestPicture", vorgaben(Modus::InReihen, 2),
                   {QSize(100, 50), QSize(60, 80), QSize(100, 30), QSize(10, 10)},
                   {p(40, 120), p(149, 120), p(40, 209), p(149, 209)}},
        LayoutFall{"asTheWorkspaceIsWide", vorgaben(Modus::WieAnsicht, 300), gleich(4, k100x80),
                   {p(40, 120), p(149, 120), p(40, 209), p(149, 209)}},
        LayoutFall{"upToTheMaximumWidth", vorgaben(Modus::MaxBreite, 400), gleich(4, k100x80),
                   {p(40, 120), p(149, 120), p(258, 120), p(40, 209)}},
        // A first picture too wide for the limit leaves the first row empty; the next one
        // follows beside it until the limit, then starts the next row.
        LayoutFall{"aFirstPictureTooWideForTheWorkspace", vorgaben(Modus::WieAnsicht, 300),
                   {QSize(400, 50), QSize(100, 80), QSize(100, 80)}, {p(40, 179), p(40, 238), p(149, 238)}},
        LayoutFall{"aFirstPictureTooWideForTheMaximum", mitNamen(vorgaben(Modus::MaxBreite, 300), 16),
                   {QSize(400, 50), QSize(100, 80)}, {p(40, 195), p(40, 270)}},
        // A picture too wide in the middle of a row stands alone in the next one.
        LayoutFall{"aWidePictureAloneInItsRow", vorgaben(Modus::WieAnsicht, 300),
                   {k100x80, QSize(500, 40), k100x80}, {p(40, 120), p(40, 209), p(40, 258)}},
        LayoutFall{"noModeGivesOneRow", vorgaben(Modus::Keiner), gleich(5, QSize(1000, 80)),
                   {p(40, 120), p(1049, 120), p(2058, 120), p(3067, 120), p(4076, 120)}},
        // The page ends at 32767: the row breaks before a picture would pass it.
        LayoutFall{"aRowBreaksBeforeTheRightEdgeOfThePage", vorgaben(Modus::Keiner, 0, 0, 0),
                   gleich(5, QSize(10000, 100)), {p(0, 0), p(10009, 0), p(20018, 0), p(0, 109), p(10009, 109)}},
        LayoutFall{"theRightEdgeAlsoInColumns", vorgaben(Modus::InReihen, 5, 0, 0), gleich(5, QSize(10000, 100)),
                   {p(0, 0), p(10009, 0), p(20018, 0), p(0, 109), p(10009, 109)}},
        LayoutFall{"rightUpToTheEdge", vorgaben(Modus::Keiner, 0, 0, 0), {QSize(32000, 10), QSize(758, 10)},
                   {p(0, 0), p(32009, 0)}},
        LayoutFall{"onePixelPastTheRightEdge", vorgaben(Modus::Keiner, 0, 0, 0), {QSize(32000, 10), QSize(759, 10)},
                   {p(0, 0), p(0, 19)}},
        // Pictures that would pass the bottom edge do not fit, nor any after them.
        LayoutFall{"theBottomOfThePage", vorgaben(Modus::InReihen, 1, 0, 0),
                   {QSize(100, 10000), QSize(100, 10000), QSize(100, 10000), QSize(100, 10000), QSize(1, 1)},
                   {p(0, 0), p(0, 10009), p(0, 20018), std::nullopt, std::nullopt}},
        LayoutFall{"exactlyToTheBottom", vorgaben(Modus::InReihen, 1, 0, 32000), {QSize(10, 767), QSize(10, 1)},
                   {p(0, 32000), std::nullopt}},
        LayoutFall{"tooWideEvenAtTheStartOfARow", vorgaben(Modus::Keiner, 0, 30000, 0), {QSize(2768, 10)},
                   {std::nullopt}}),
    [](const ::testing::TestParamInfo<LayoutFall> &info) { return std::string(info.param.name); });

// The provisional place is the start point at first and then the place of the picture last set,
// not the place the next one will get.
TEST(Reihenlayout, theProvisionalPlaceIsWhereThePreviousPictureEnded)
{
    Reihenlayout layout(vorgaben(Modus::InReihen, 2));
    EXPECT_EQ(layout.vorlaeufig(), QPoint(40, 120));
    ASSERT_TRUE(layout.platziere(100, 80));
    // Still the start point, since the first picture was placed there; only the second moves it to
    // 40 + 100 + 9 = 149.
    EXPECT_EQ(layout.vorlaeufig(), QPoint(40, 120));
    ASSERT_EQ(layout.platziere(100, 80), QPoint(149, 120));
    EXPECT_EQ(layout.vorlaeufig(), QPoint(149, 120));
    // Two columns are full, so the third picture goes back to x 40 and down by 80 + 9.
    ASSERT_EQ(layout.platziere(100, 80), QPoint(40, 209));
    EXPECT_EQ(layout.vorlaeufig(), QPoint(40, 209));
}

TEST(Einfuegeeinstellungen, theAlbumGetsAFontAndAColumnBeforeABatch)
{
    AlbumTyp album;
    // Set before the call to show that filling in the name and size leaves the other font settings
    // alone.
    album.TextFormate.Text.Fett = -1;
    ergaenzeEinfuegeeinstellungen(album);
    EXPECT_EQ(album.TextFormate.Text.Name, QStringLiteral("Arial"));
    EXPECT_EQ(album.TextFormate.Text.Groesse, 12);
    EXPECT_EQ(album.TextFormate.Text.Fett, -1);
    EXPECT_EQ(album.EinfSpalten, 1);

    // Values that are already there must survive a second call, so it can run before each batch
    // without undoing the user's choice.
    album.TextFormate.Text.Name = QStringLiteral("Verdana");
    album.TextFormate.Text.Groesse = 9;
    album.EinfSpalten = 4;
    ergaenzeEinfuegeeinstellungen(album);
    EXPECT_EQ(album.TextFormate.Text.Name, QStringLiteral("Verdana"));
    EXPECT_EQ(album.TextFormate.Text.Groesse, 9);
    EXPECT_EQ(album.EinfSpalten, 4);
}

TEST(Einfuegeeinstellungen, noColumnsGiveOnePicturePerRow)
{
    AlbumTyp album;
    album.optInReihen = -1;
    album.EinfAbstandX = 9;
    album.EinfAbstandY = 9;
    // Has to come before the settings are read from the album: it turns the column count nobody
    // set into 1.
    ergaenzeEinfuegeeinstellungen(album);
    const Einfuegevorgaben v = einfuegevorgabenAus(album, 40, 120, 800, 16);
    // The second picture goes below the first, at 120 + 80 + 9 = 209. The 16 passed above is not
    // added, as this album has not asked for captions.
    EXPECT_EQ(text(reihenlayout(gleich(2, k100x80), v)), text({p(40, 120), p(40, 209)}));
}

} // namespace
