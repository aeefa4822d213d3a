// The thumbnail grid without a window: cells, hit test, selection rules, file information.

#include "browser/core/thumb_grid.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace thumbgitter;

namespace {

std::vector<bool> auswahlAus(int n, std::initializer_list<int> an)
{
    std::vector<bool> a(size_t(n), false);
    for (int i : an)
        a[size_t(i)] = true;
    return a;
}

std::vector<int> gewaehlt(const std::vector<bool> &a)
{
    std::vector<int> r;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i])
            r.push_back(int(i));
    return r;
}

} // namespace

TEST(ThumbGrid, LastFileAtTheEndOfTheScrollRange)
{
    // 25 files, 4 columns, 5 rows drawn: the range ends at 3, where file 24 is in the fourth row drawn.
    Masse m;
    m.spalten = 4;
    m.zeilen = 5;
    m.ersteZeile = 3;
    EXPECT_EQ(zellenOrt(m, 24), QPoint(0, 3 * 100));
    EXPECT_TRUE(istSichtbar(m, 24, 25, m.zeilen));
    EXPECT_FALSE(istSichtbar(m, 11, 25, m.zeilen));
    EXPECT_TRUE(istSichtbar(m, 12, 25, m.zeilen));
    int von = 0, bis = 0;
    sichtbarerBereich(m, 25, m.zeilen + 1, von, bis);
    EXPECT_EQ(von, 12);
    EXPECT_EQ(bis, 25);
}

// Rows moved down by an offset: the row above the first shows in the space, and a press there
// hits its file.
TEST(ThumbGrid, RowsMovedDownShowTheRowAbove)
{
    Masse m{402, 300, 382, 258, 1, 2, 3, 260};
    EXPECT_EQ(zellenOrt(m, 3), QPoint(0, 260));
    EXPECT_EQ(zellenOrt(m, 2), QPoint(0, -40));
    int von = 0, bis = 0;
    sichtbarerBereich(m, 4, m.zeilen, von, bis);
    EXPECT_EQ(von, 2);
    EXPECT_EQ(bis, 4);
    EXPECT_TRUE(istSichtbar(m, 2, 4, m.zeilen));
    EXPECT_FALSE(istSichtbar(m, 1, 4, m.zeilen));
    EXPECT_EQ(trefferTest(m, 10, 10, 3, 4), 2);
    EXPECT_EQ(trefferTest(m, 10, 259, 3, 4), 2);
    EXPECT_EQ(trefferTest(m, 10, 260, 3, 4), 3);
    EXPECT_EQ(trefferTest(m, 10, 559, 3, 4), 3);
    // Moved up instead (a grid lower than a cell): the bottom of the first row shows.
    m.versatz = -100;
    m.zeilen = 1;
    EXPECT_EQ(zellenOrt(m, 3), QPoint(0, -100));
    EXPECT_EQ(trefferTest(m, 10, 10, 3, 4), 3);
    sichtbarerBereich(m, 4, m.zeilen, von, bis);
    EXPECT_EQ(von, 3);
    EXPECT_EQ(bis, 4);
}

TEST(ThumbGrid, CellParts)
{
    Masse m{402, 300, 382, 258, 3, 2, 1};
    const QPoint z = zellenOrt(m, 5); // row 1, column 2
    EXPECT_EQ(z, QPoint(804, 0));
    EXPECT_EQ(erhabenerRahmen(m, z), QRect(QPoint(809, 5), QPoint(804 + 397, 295)));
    EXPECT_EQ(versenkterRahmen(m, z), QRect(QPoint(813, 14), QPoint(804 + 11 + 382, 16 + 258)));
    EXPECT_EQ(thumbOrt(z), QPoint(814, 15));
    // The thumbnail lies just inside the sunken frame.
    const QRect thumb(thumbOrt(z), QSize(382, 258));
    EXPECT_EQ(versenkterRahmen(m, z).adjusted(1, 1, -1, -1), thumb.adjusted(0, 0, 1, 1));
    EXPECT_EQ(auswahlRahmen(m, z), QRect(QPoint(806, 2), QPoint(804 + 400, 298)));
    EXPECT_EQ(namensOrt(m, z), QPoint(814, 280));
    EXPECT_EQ(namensKappe(m, z).left(), 804 + 402 - 10);
}

TEST(ThumbGrid, NameLength)
{
    const QString lang = QStringLiteral("abcdefghijklmnopqrstuvwxy.jpg").repeated(3);
    struct Fall {
        int modus;
        int laenge;
    } const faelle[] = {{0, 20}, {1, 20}, {2, 80}, {3, 0}, {-1, 0}};
    for (const Fall &f : faelle)
        EXPECT_EQ(gekuerzterName(lang, f.modus), lang.left(f.laenge)) << f.modus;
    EXPECT_EQ(gekuerzterName(QStringLiteral("a.jpg"), 1), QStringLiteral("a.jpg"));
}

TEST(ThumbGrid, HitTest)
{
    Masse m;
    m.spalten = 4;
    struct Fall {
        int px, py, scroll, anzahl, index;
    } const faelle[] = {
        {0, 0, 0, 25, 0},
        {99, 99, 0, 25, 0},
        {100, 0, 0, 25, 1},
        {350, 150, 0, 25, 7},
        {350, 150, 2, 25, 15},
        {50, 350, 3, 25, 24},  // the last file, in the fourth row drawn
        {150, 350, 3, 25, -1}, // beyond the last file
        {50, 50, 0, 0, -1},    // empty folder
        {450, 50, 0, 25, -1},  // right of the last column
        {-1, 50, 0, 25, -1},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(trefferTest(m, f.px, f.py, f.scroll, f.anzahl), f.index) << f.px << "," << f.py;
}

TEST(ThumbGrid, SelectionRules)
{
    struct Fall {
        const char *was;
        std::initializer_list<int> vorher;
        int d, umschalt;
        bool vorlage;
        std::vector<int> nachher;
    } const faelle[] = {
        {"plain", {1, 3}, 5, 0, false, {5}},
        {"plain on selected", {5, 7}, 5, 0, false, {5}},
        {"ctrl adds", {1, 3}, 5, Strg, false, {1, 3, 5}},
        {"ctrl removes", {1, 5, 7}, 5, Strg, false, {1, 7}},
        {"shift from before", {2, 8}, 5, Shift, false, {2, 3, 4, 5}},
        {"shift to after", {7, 9}, 5, Shift, false, {5, 6, 7, 8, 9}},
        {"shift alone", {}, 5, Shift, false, {5}},
        {"shift on the first selected", {5, 8}, 5, Shift, false, {5, 6, 7, 8}},
        {"shift+ctrl", {2, 8}, 5, Shift | Strg, false, {2, 5, 8}},
        {"alt", {2}, 5, Alt, false, {2, 5}},
        {"template plain", {2}, 5, 0, true, {5}},
        {"template shift", {2, 8}, 5, Shift, true, {5}},
        {"template ctrl", {2}, 5, Strg, true, {5}},
        {"template ctrl on selected", {5}, 5, Strg, true, {}},
        {"template shift+ctrl", {2}, 5, Shift | Strg, true, {5}},
    };
    for (const Fall &f : faelle) {
        std::vector<bool> a = auswahlAus(12, f.vorher);
        waehleMitLinks(a, f.d, f.umschalt, f.vorlage);
        EXPECT_EQ(gewaehlt(a), f.nachher) << f.was;
    }
}

TEST(ThumbGrid, FileInformation)
{
    const QDateTime datum(QDate(2024, 5, 6), QTime(7, 8, 9));
    const QStringList zeilen = dateiInfoText(QStringLiteral("bild.jpg"), QSize(640, 480), 12345, datum)
                                   .split(QStringLiteral("\r\n"));
    ASSERT_EQ(zeilen.size(), 5);
    EXPECT_EQ(zeilen[0], QStringLiteral("Dateiinformationen:"));
    EXPECT_EQ(zeilen[1], QStringLiteral("Name: bild.jpg"));
    EXPECT_EQ(zeilen[2], QStringLiteral("Bildgröße:  640  x  480 Pixel"));
    EXPECT_EQ(zeilen[3], QStringLiteral("Dateigröße:  12345 Byte"));
    // Written as the German dates beside it, whatever the system's language.
    EXPECT_EQ(zeilen[4], QStringLiteral("Dateidatum: 06.05.2024 07:08:09"));

    // A size not known yet is 0 x 0; a file that is no picture has none.
    EXPECT_EQ(dateiInfoText(QStringLiteral("neu.jpg"), QSize(0, 0), 1, datum).split(QStringLiteral("\r\n"))[2],
              QStringLiteral("Bildgröße:  0  x  0 Pixel"));
    EXPECT_EQ(dateiInfoText(QStringLiteral("notiz.jpg"), QSize(), 12345, datum).split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Dateiinformationen:"), QStringLiteral("Name: notiz.jpg"),
                           QStringLiteral("Dateigröße:  12345 Byte"), QStringLiteral("Dateidatum: 06.05.2024 07:08:09")}));
    // Why it gives no picture stands below its name.
    EXPECT_EQ(dateiInfoText(QStringLiteral("notiz.jpg"), QSize(), 12345, datum, QStringLiteral("Die Bilddaten sind beschädigt."))
                  .split(QStringLiteral("\r\n"))
                  .mid(1, 3),
              (QStringList{QStringLiteral("Name: notiz.jpg"), QStringLiteral("Die Bilddaten sind beschädigt."),
                           QStringLiteral("Dateigröße:  12345 Byte")}));
}
