/*
 * Checks the pair sort and the commands that move selected elements within a page's stacking list.
 * A selection is first reduced to live elements by lebendeAuswahl, then ebenenReihenfolge decides
 * in which order they are moved, and ordneAuswahl carries a whole command out on the page. The
 * page tests work on the global slot 1, so seite() has to build the page before a command runs,
 * and the changed flag in SeitenStatusListe shows whether anything was touched.
 */
#include "editing/stacking_commands.h"

#include "album/album_model.h"
#include "common/base_fixture.h"
#include "elements/core/stacking_list.h"

#include <QStringList>

namespace {

// Puts the unused row 0 in front so that the listed rows start at index 1. An empty list therefore
// gives a table of size 1, not 0.
Paartabelle tabelle(std::initializer_list<std::array<qint32, 2>> zeilen)
{
    Paartabelle t{{0, 0}}; // row 0 is not used
    t.insert(t.end(), zeilen);
    return t;
}

TEST(QuickSortPaare, SortsByTheFirstColumnAndCarriesTheSecond)
{
    struct Fall {
        const char *name;
        Paartabelle vorher;
        Paartabelle nachher;
    };
    // The expected tables fix the order of equal keys too, and the sort is not stable: 7/1 stays
    // before 7/3 in the first row, while 0/1 and 0/2 change places in the second. A stable sort in
    // its place would fail here.
    const Fall faelle[] = {
        {"mixed, equal keys in the order the sort leaves them", tabelle({{7, 1}, {3, 2}, {7, 3}, {1, 4}}),
         tabelle({{1, 4}, {3, 2}, {7, 1}, {7, 3}})},
        {"two equal keys swap", tabelle({{0, 1}, {0, 2}}), tabelle({{0, 2}, {0, 1}})},
        {"one row", tabelle({{5, 1}}), tabelle({{5, 1}})},
        {"descending", tabelle({{4, 1}, {3, 2}, {2, 3}, {1, 4}}), tabelle({{1, 4}, {2, 3}, {3, 2}, {4, 1}})},
        {"negative keys", tabelle({{2, 1}, {-3, 2}, {0, 3}}), tabelle({{-3, 2}, {0, 3}, {2, 1}})},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        Paartabelle t = f.vorher;
        // Both bounds are inclusive row numbers. Four listed rows make a size of 5, so the range
        // is 1 to 4.
        QuickSortPaare(t, 1, qint32(t.size()) - 1);
        EXPECT_EQ(t, f.nachher);
    }
}

TEST(QuickSortPaare, LeavesRowsOutsideTheRangeAndEmptyRangesAlone)
{
    Paartabelle t = tabelle({{9, 1}, {8, 2}, {7, 3}, {6, 4}});
    // Only rows 2 and 3 are compared, so 8 and 7 change places while 9 stays in front and 6 at the
    // end.
    QuickSortPaare(t, 2, 3);
    EXPECT_EQ(t, tabelle({{9, 1}, {7, 3}, {8, 2}, {6, 4}}));
    // An empty selection sorts rows 1 to 0: nothing happens, also on a table with row 0 only.
    Paartabelle leer = tabelle({});
    QuickSortPaare(leer, 1, 0);
    EXPECT_EQ(leer, tabelle({}));
    // A range beyond the table reads nothing.
    QuickSortPaare(t, 1, 99);
    // The table is still unsorted at this point, so a range cut down to the existing rows would
    // show as a changed order. The whole call has to be dropped instead.
    EXPECT_EQ(t, tabelle({{9, 1}, {7, 3}, {8, 2}, {6, 4}}));
}

// Slot 1 holds a page with pictures b1..bn, stacked b1 (back) to bn (front).
class StackingCommands : public BaseFixture {
protected:
    void SetUp() override
    {
        BaseFixture::SetUp();
        setzeSeitenslotsZurueck();
        // The tests name slot 1 directly. If another index were the first free one, this assertion
        // fails and the test body is not run.
        ASSERT_EQ(FindeFreienIndex(), 1);
    }
    void TearDown() override
    {
        setzeSeitenslotsZurueck();
        BaseFixture::TearDown();
    }

    static void seite(int bilder)
    {
        SeiteTyp &s = Seitendaten[1];
        // Assigning a fresh page drops elements, stacking entries and deletion marks of the
        // previous case, which would otherwise carry over because the slot is global.
        s = SeiteTyp{};
        s.Texte.redim(0, 0);
        s.Panoramen.redim(0, 0);
        s.Suchmaschinen.redim(0, 0);
        s.Bilder.redim(0, bilder);
        s.Ebenen.redim(0, 0);
        for (int i = 1; i <= bilder; ++i)
            SetzeEbene(1, i, QStringLiteral("bild"), QStringLiteral("neu"));
        // Building the stack has already marked the page as changed, so the flag is cleared for
        // the tests that read it.
        SeitenStatusListe[1].Geaendert = 0;
    }

    // The stacking list, back to front, as "b<index>".
    static QStringList liste()
    {
        QStringList r;
        const DynArray<EbenenEintrag> &l = Seitendaten[1].Ebenen;
        // Entry 0 is not part of the stack. Only the index is printed, not the kind, so text 1 and
        // picture 1 would look the same here.
        for (int p = 1; p <= l.ubound(); ++p)
            r << QStringLiteral("b%1").arg(l[p].Index);
        return r;
    }

    static QList<AuswahlElement> bilder(std::initializer_list<int> nummern)
    {
        QList<AuswahlElement> a;
        for (int n : nummern)
            a.append({n, QStringLiteral("Bild")});
        return a;
    }

    static QStringList L(const char *s) { return QString::fromLatin1(s).split(QLatin1Char(' ')); }
};

TEST_F(StackingCommands, SelectedElementsMoveTogetherAndKeepTheirOrder)
{
    struct Fall {
        int bilder;
        // The list's backing array lives as long as the case because Fall is a plain aggregate.
        // With a constructor taking the list, the array would be gone before the loop reads it.
        std::initializer_list<int> auswahl;
        const char *aktion;
        const char *danach;
    };
    // The order of the moves matters for neighbours. Moving 3 and 4 of five forward, 4 goes first:
    // b1 b2 b3 b5 b4, then b1 b2 b5 b3 b4. With 3 first, 4 would jump back over it and the list
    // would end unchanged.
    const Fall faelle[] = {
        // Positions 2, 5, 3 selected in that order.
        {6, {2, 5, 3}, ebenenbefehl::GanzVorn, "b1 b4 b6 b2 b3 b5"},
        {6, {2, 5, 3}, ebenenbefehl::GanzHinten, "b2 b3 b5 b1 b4 b6"},
        // Neighbours move together instead of swapping with each other.
        {5, {3, 4}, ebenenbefehl::NachVorn, "b1 b2 b5 b3 b4"},
        {5, {4, 3}, ebenenbefehl::NachVorn, "b1 b2 b5 b3 b4"},
        {5, {3, 4}, ebenenbefehl::NachHinten, "b1 b3 b4 b2 b5"},
        // Already in front, already at the back.
        {3, {3}, ebenenbefehl::NachVorn, "b1 b2 b3"},
        {3, {3}, ebenenbefehl::GanzVorn, "b1 b2 b3"},
        {3, {1}, ebenenbefehl::NachHinten, "b1 b2 b3"},
        {3, {1}, ebenenbefehl::GanzHinten, "b1 b2 b3"},
        // A repeated entry moves its element once.
        {5, {3, 3}, ebenenbefehl::NachVorn, "b1 b2 b4 b3 b5"},
        {5, {3, 3}, ebenenbefehl::NachHinten, "b1 b3 b2 b4 b5"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(f.aktion)).arg(f.auswahl.size()).toStdString());
        seite(f.bilder);
        ordneAuswahl(1, bilder(f.auswahl), QString::fromLatin1(f.aktion));
        EXPECT_EQ(liste(), L(f.danach));
    }
}

TEST_F(StackingCommands, OneCallPerLiveElementAndNoneForAnEmptySelection)
{
    seite(4);
    for (const char *aktion : {ebenenbefehl::GanzVorn, ebenenbefehl::NachVorn, ebenenbefehl::NachHinten, ebenenbefehl::GanzHinten}) {
        SCOPED_TRACE(aktion);
        const QString a = QString::fromLatin1(aktion);
        EXPECT_EQ(ebenenReihenfolge(1, lebendeAuswahl(1, bilder({2})), a), bilder({2}));
        EXPECT_EQ(ebenenReihenfolge(1, lebendeAuswahl(1, bilder({2, 2, 2})), a), bilder({2}));
        EXPECT_TRUE(ebenenReihenfolge(1, {}, a).isEmpty());
        // Every SetzeEbene call marks the page changed: none was made.
        ordneAuswahl(1, {}, a);
        EXPECT_EQ(SeitenStatusListe[1].Geaendert, 0);
        EXPECT_EQ(liste(), L("b1 b2 b3 b4"));
    }
    // The order of the calls: by stacking position, the front-most first for these two.
    EXPECT_EQ(ebenenReihenfolge(1, bilder({1, 4, 2}), QString::fromLatin1(ebenenbefehl::NachVorn)), bilder({4, 2, 1}));
    EXPECT_EQ(ebenenReihenfolge(1, bilder({1, 4, 2}), QStringLiteral("GanzHinten")), bilder({4, 2, 1}));
    // Back-most first here: each move goes to the very front, so the last one made, 4, ends on
    // top.
    EXPECT_EQ(ebenenReihenfolge(1, bilder({1, 4, 2}), QString::fromLatin1(ebenenbefehl::GanzVorn)), bilder({1, 2, 4}));
    EXPECT_TRUE(ebenenReihenfolge(1, bilder({1, 4, 2}), QStringLiteral("neu")).isEmpty());
}

TEST_F(StackingCommands, AnEntryOfADeletedElementMovesNothing)
{
    seite(5);
    // Picture 2 is deleted: it left the list, and picture 3 now stands at its old position.
    SetzeEbene(1, 2, QStringLiteral("bild"), QStringLiteral("löschen"));
    Seitendaten[1].Bilder[2].Frei = -1;
    ASSERT_EQ(liste(), L("b1 b3 b4 b5"));
    SeitenStatusListe[1].Geaendert = 0;
    for (const char *aktion : {ebenenbefehl::GanzVorn, ebenenbefehl::NachVorn}) {
        ordneAuswahl(1, bilder({2}), QString::fromLatin1(aktion));
        EXPECT_EQ(liste(), L("b1 b3 b4 b5"));
        EXPECT_EQ(SeitenStatusListe[1].Geaendert, 0);
    }
    // With a live one beside it, only the live one moves.
    ordneAuswahl(1, bilder({2, 1}), QString::fromLatin1(ebenenbefehl::GanzVorn));
    EXPECT_EQ(liste(), L("b3 b4 b5 b1"));
}

TEST_F(StackingCommands, TheSnapshotKeepsListOrderAndPassesOverWhatIsNotALiveElement)
{
    seite(3);
    Seitendaten[1].Texte.redim(0, 1);
    SetzeEbene(1, 1, QStringLiteral("text"), QStringLiteral("neu"));
    // Picture 3 keeps its stacking entry and is only marked as free, so the mark alone has to
    // exclude it.
    Seitendaten[1].Bilder[3].Frei = -1;
    // Dropped are the repeats, the freed picture 3, index 9 beyond the array, index 0 and the
    // unknown kind. The kind is matched without regard to case, and the spelling of the entry is
    // passed on as it came.
    const QList<AuswahlElement> auswahl = {
        {2, QStringLiteral("Bild")}, {1, QStringLiteral("Text")},  {2, QStringLiteral("Bild")},
        {3, QStringLiteral("Bild")}, {9, QStringLiteral("Bild")},  {0, QStringLiteral("Bild")},
        {1, QStringLiteral("Rahmen")}, {1, QStringLiteral("bild")}, {1, QStringLiteral("Text")},
    };
    const QList<AuswahlElement> erwartet = {{2, QStringLiteral("Bild")}, {1, QStringLiteral("Text")}, {1, QStringLiteral("bild")}};
    EXPECT_EQ(lebendeAuswahl(1, auswahl), erwartet);
    // A slot that holds no page has no live element.
    EXPECT_TRUE(lebendeAuswahl(7, auswahl).isEmpty());
}

} // namespace
