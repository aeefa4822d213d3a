/*
 * Checks two routines that keep a page's stacking list and its controls in step. BaueEbenenListe
 * tests the list and, if it does not fit the elements, builds it anew by kind and then index.
 * ZeigeEbenen walks the list from a given position, writes each position into the element's Ebene
 * and raises its control, so the last one raised lies in front. It turns to the rebuild when the
 * list is empty or an entry cannot be shown, and then stops walking. Neither marks the page as
 * changed.
 */
#include "stacking_test_support.h"

#include <map>

namespace {

using StackingRebuild = StackingFixture;
using StackingApply = StackingFixture;

// One case: the live and deleted elements of the page and its list before and after
// BaueEbenenListe. When ebenenSetzen is false, the elements keep the Ebene the test gave them
// earlier.
struct Aufbau {
    const char *was;
    QStringList lebend;
    QStringList geloescht;
    QStringList vorher;     // the list before
    bool ebenenSetzen;      // the named elements hold their positions before
    QStringList nachher;    // the list after
};

// Lists that pass keep their entries; lists that do not are rebuilt by kind and index.
TEST_F(StackingRebuild, TestsAndRebuildsTheList)
{
    // This is also the order a rebuild yields, while gemischt holds the same elements in another
    // order. The result therefore tells whether a list was kept or rebuilt.
    const QStringList part = L("t1 t3 b1 s2");
    const QStringList partGeloescht = L("t2 s1");
    const QStringList gemischt = L("s2 b1 t3 t1");
    // A list may be longer than the number of live elements: entries for deleted elements and
    // unknown words are tolerated. It fails when a live element is missing or named twice, or an
    // entry names no element.
    const Aufbau faelle[] = {
        {"too short: only position 0", part, partGeloescht, {}, true, part},
        {"too short: one entry missing", part, partGeloescht, L("t1 t3 b1"), true, part},
        {"fits, in its own order", part, partGeloescht, gemischt, true, gemischt},
        {"fits with Ebene above the positions", part, partGeloescht, gemischt, false, gemischt},
        {"a live element missing from a list long enough", part, partGeloescht, L("s2 t2 t3 t1 s1"), true, part},
        {"a live element named twice", part, partGeloescht, L("s2 b1 t3 b1 t1"), true, part},
        {"an index beyond its array", part, partGeloescht, L("s2 b1 t3 t1 p4"), true, part},
        {"an entry naming the placeholder", part, partGeloescht, L("s2 b1 t3 t1 b0"), true, part},
        {"a deleted element still named, positions fitting", part, partGeloescht, L("s2 t2 b1 t3 t1"), true,
         L("s2 t2 b1 t3 t1")},
        {"unknown and capitalised kind words", part, partGeloescht, L("x1 S2 b1 T3 t1"), true, L("x1 S2 b1 T3 t1")},
        {"no live elements, empty list", {}, L("b1"), {}, true, {}},
        {"no live elements, a list of deleted ones", {}, L("b1 t1"), L("b1 t1"), true, L("b1 t1")},
        {"every kind, rebuilt in kind order", L("s1 p2 b1 t1"), L("p1"), L("p2 s1"), true, L("t1 b1 p2 s1")},
    };
    for (const Aufbau &f : faelle) {
        SCOPED_TRACE(f.was);
        seite(f.lebend, f.geloescht);
        for (const QString &e : f.lebend + f.geloescht)
            ebene(e) = 50;
        liste(f.vorher, f.ebenenSetzen);
        // The values are taken after the list is set up, since that may already have given a
        // deleted element a position, as for t2 in "s2 t2 b1 t3 t1".
        std::map<QString, qint32> geloeschtVorher;
        for (const QString &e : f.geloescht)
            geloeschtVorher[e] = ebene(e);
        BaueEbenenListe(1);
        EXPECT_EQ(liste(), f.nachher);
        for (int p = 1; p <= f.nachher.size(); ++p) {
            // Entries starting with x name no element, so there is no Ebene to compare; they still
            // take up a position.
            if (!f.nachher[p - 1].startsWith(QLatin1Char('x'))) {
                EXPECT_EQ(ebene(f.nachher[p - 1]), p) << qPrintable(f.nachher[p - 1]);
            }
        }
        // A deleted element still named in the list is numbered along with the rest; one outside
        // it must keep its old value.
        for (const QString &e : f.geloescht) {
            if (!f.nachher.contains(e)) {
                EXPECT_EQ(ebene(e), geloeschtVorher[e]) << "deleted " << qPrintable(e) << " keeps its Ebene";
            }
        }
        EXPECT_FALSE(geaendert());
        EXPECT_TRUE(fenster.angehoben.isEmpty());
    }
}

TEST_F(StackingRebuild, MissingArraysAreCreatedAndTheListIsBuilt)
{
    seite(L("b2 p1"), L("b1"));
    SeiteTyp &s = Seitendaten[1];
    s.Texte.clear();
    s.Suchmaschinen.clear();
    s.Ebenen.clear();
    BaueEbenenListe(1);
    // The rebuild leaves out b1, which is deleted, and copes with the kinds whose arrays were
    // missing.
    EXPECT_EQ(liste(), L("b2 p1"));
    ASSERT_TRUE(s.Texte.allocated);
    // A created array holds position 0 and nothing more, so later code can read its bounds.
    EXPECT_EQ(s.Texte.ubound(), 0);
    ASSERT_TRUE(s.Suchmaschinen.allocated);
    EXPECT_EQ(s.Suchmaschinen.ubound(), 0);
}

TEST_F(StackingRebuild, TheSearchBoxArrayIsCreatedAlsoWhenTheListPasses)
{
    seite(L("t1"));
    liste(L("t1"));
    // The list is valid and will be kept, so creating this array must not depend on a rebuild.
    Seitendaten[1].Suchmaschinen.clear();
    BaueEbenenListe(1);
    EXPECT_EQ(liste(), L("t1"));
    ASSERT_TRUE(Seitendaten[1].Suchmaschinen.allocated);
    EXPECT_EQ(Seitendaten[1].Suchmaschinen.ubound(), 0);
}

// Records read from a damaged page file: arrays that do not start at 0.
TEST_F(StackingRebuild, ArraysWithOtherLowerBoundsAreReadWithinTheirBounds)
{
    seite({});
    SeiteTyp &s = Seitendaten[1];
    s.Bilder.redim(2, 3);
    // Of the indexes -2..1 only 1 can be an element, as 0 is the placeholder and elements count
    // from 1; hence t1 alone is listed.
    s.Texte.redim(-2, 1);
    liste({}, false);
    BaueEbenenListe(1);
    EXPECT_EQ(liste(), L("t1 b2 b3"));

    s.Ebenen.redim(1, 3);
    s.Ebenen[1] = EbenenEintrag{1, QStringLiteral("text")};
    s.Ebenen[2] = EbenenEintrag{2, QStringLiteral("bild")};
    s.Ebenen[3] = EbenenEintrag{3, QStringLiteral("bild")};
    BaueEbenenListe(1);
    EXPECT_EQ(liste(), L("t1 b2 b3"));
    EXPECT_TRUE(invariantenGelten());
}

TEST_F(StackingApply, RaisesTheControlsInListOrderAndWritesThePositions)
{
    const QStringList drei = L("s1 t2 b1");
    seite(L("b1 t2 s1"));
    liste(drei, false);
    // The stored positions are wrong in both directions: s1 is too high with 9, b1 too low with 1.
    // The walk goes by the list and overwrites them with 1 and 3.
    ebene(QStringLiteral("s1")) = 9;
    ebene(QStringLiteral("t2")) = 2;
    ebene(QStringLiteral("b1")) = 1;
    ZeigeEbenen(1, 1);
    EXPECT_EQ(fenster.canvas, drei);
    EXPECT_TRUE(invariantenGelten());
    EXPECT_FALSE(geaendert());
}

TEST_F(StackingApply, AnEmptyOrMissingListIsRebuiltButNotApplied)
{
    // The two cases are a list with position 0 alone and no array at all; both count as empty.
    for (bool dimensioniert : {true, false}) {
        SCOPED_TRACE(dimensioniert);
        seite(L("b1 t1"));
        if (!dimensioniert)
            Seitendaten[1].Ebenen.clear();
        ZeigeEbenen(1, 1);
        EXPECT_EQ(liste(), L("t1 b1"));
        // The rebuilt list is t1 b1, but this call raises nothing from it.
        EXPECT_TRUE(fenster.angehoben.isEmpty());
    }
}

TEST_F(StackingApply, DeletedElementsAndUnknownKindsArePassedOver)
{
    seite(L("t1 p1"), L("b1"));
    liste(L("t1 x3 b1 p1"));
    ebene(QStringLiteral("b1")) = 7;
    ZeigeEbenen(1, 1);
    EXPECT_EQ(fenster.angehoben, L("t1 p1"));
    EXPECT_EQ(ebene(QStringLiteral("b1")), 7);
    // Entries passed over still count: p1 is the fourth entry and gets 4, although just two
    // controls were raised. b1 keeps its 7.
    EXPECT_EQ(ebene(QStringLiteral("p1")), 4);
    EXPECT_EQ(liste().size(), 4);
}

TEST_F(StackingApply, StartsAtTheGivenPosition)
{
    const QStringList vier = L("t1 b1 b2 p1");
    seite(vier);
    liste(vier);
    ZeigeEbenen(1, 3);
    // Raising from position 3 is enough when the entries below are already in order, because b2
    // and p1 end up in front of them.
    EXPECT_EQ(fenster.angehoben, L("b2 p1"));
    fenster.angehoben.clear();
    // 5 is one past the last entry, so the walk has nothing to do.
    ZeigeEbenen(1, 5);
    EXPECT_TRUE(fenster.angehoben.isEmpty());
    EXPECT_EQ(liste(), vier);
}

// A control the window does not have: the element still gets its position, and the list is
// rebuilt before the next position, which is then not applied.
TEST_F(StackingApply, AControlNotLoadedStopsTheWalkAndRebuilds)
{
    seite(L("b1 b2 t1"));
    liste(L("b2 b1 t1"), false);
    ebene(QStringLiteral("b1")) = 8;
    fenster.nichtGeladen.insert(QStringLiteral("b1"));
    ZeigeEbenen(1, 1);
    // The window was asked for b1 too, so it appears here; t1 is missing because the walk ended
    // before it.
    EXPECT_EQ(fenster.angehoben, L("b2 b1"));
    // b1 got 2 on the walk; the check then found b2 and b1 fitting and t1 lagging behind.
    EXPECT_EQ(liste(), L("t1 b1 b2"));
    EXPECT_TRUE(invariantenGelten());
}

TEST_F(StackingApply, AnEntryNamingNoElementIsRebuiltBeforeTheNextPosition)
{
    seite(L("b1 t1"));
    liste(L("b1 b9 t1"), false);
    // 3 is the right position for t1, so the entry b9, which names no element, is what makes the
    // list fail.
    ebene(QStringLiteral("t1")) = 3;
    ZeigeEbenen(1, 1);
    EXPECT_EQ(fenster.angehoben, L("b1"));
    EXPECT_EQ(liste(), L("t1 b1"));
    EXPECT_TRUE(invariantenGelten());
}

// Without a window of the slot nothing is raised and no window is made; the records still
// follow the list, so the page's HTML is written in its order.
TEST_F(StackingApply, WithoutAWindowNothingIsRaised)
{
    // This order differs from the one a rebuild gives (t1 b1 p1), so matching positions mean that
    // the list itself was followed.
    const QStringList drei = L("p1 t1 b1");
    seite(drei);
    liste(drei, false);
    Seitenfenster[1].Fenster = false;
    ZeigeEbenen(1, 1);
    EXPECT_TRUE(fenster.angehoben.isEmpty());
    EXPECT_FALSE(Seitenfenster[1].Fenster);
    EXPECT_TRUE(invariantenGelten());

    // Nor when no page window layer has installed itself.
    setzeEbenenFenster(nullptr);
    // The slot claims to have a window again, so what prevents the raising now is the absent
    // window layer.
    Seitenfenster[1].Fenster = true;
    ebene(QStringLiteral("b1")) = 7;
    ZeigeEbenen(1, 1);
    // b1 is the third entry, and the 7 is corrected without any layer to raise controls.
    EXPECT_EQ(ebene(QStringLiteral("b1")), 3);
}

} // namespace
