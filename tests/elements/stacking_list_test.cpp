/*
 * Drives SetzeEbene with the action words for adding, removing and reinserting an element, and
 * checks the stacking list of page 1. A test sets up the page, then its list, runs the action and
 * compares three things that must agree: the order of the list, the Ebene each element stores as
 * its own position, and the controls raised in the window. Positions count from 1, and position 0
 * of the array holds no element. Later tests cover stale positions, spelling of the words, calls
 * that name nothing and damaged lists.
 */
#include "stacking_test_support.h"
#include "common/record_compare.h"

namespace {

using StackingList = StackingFixture;

// Two elements share the letter b, so an entry has to be matched by kind and index together; b1
// stands at position 2 and b2 at 5.
const QStringList kFuenf = L("t1 b1 p1 s1 b2");

TEST_F(StackingList, NeuAppendsInFrontOfEveryElement)
{
    seite(kFuenf);
    QStringList erwartet;
    for (const QString &e : kFuenf) {
        setze(e, QStringLiteral("neu"));
        erwartet << e;
        EXPECT_EQ(liste(), erwartet);
        // Positions start at 1, so the newest element's Ebene equals the length of the list.
        EXPECT_EQ(ebene(e), erwartet.size());
    }
    EXPECT_TRUE(invariantenGelten());
    EXPECT_TRUE(geaendert());
    // A new element's control is placed by the page window itself.
    EXPECT_TRUE(fenster.angehoben.isEmpty());
}

TEST_F(StackingList, NeuOnAPageWithoutAListStartsAnEmptyOne)
{
    seite(L("b3"));
    // This removes the array itself, which differs from a list without entries, where position 0
    // still exists. Adding must create the array first.
    Seitendaten[1].Ebenen.clear();
    setze(QStringLiteral("b3"), QStringLiteral("neu"));
    EXPECT_EQ(liste(), L("b3"));
    EXPECT_EQ(ebene(QStringLiteral("b3")), 1);
}

// Adding looks for an existing entry first: p1 stays at 3 and gets no second one. The page is
// still marked as changed.
TEST_F(StackingList, NeuForAnElementAlreadyListedChangesNothing)
{
    seite(kFuenf);
    liste(kFuenf);
    setze(QStringLiteral("p1"), QStringLiteral("neu"));
    EXPECT_EQ(liste(), kFuenf);
    EXPECT_EQ(ebene(QStringLiteral("p1")), 3);
    EXPECT_TRUE(invariantenGelten());
    EXPECT_TRUE(geaendert());
}

// Removing any element and inserting it again at its former place, with the element deleted
// in between as the editing commands do, keeps the list and every Ebene whole.
TEST_F(StackingList, LoeschenThenEinfuegenRestoresTheListFromEveryPosition)
{
    for (int p = 1; p <= kFuenf.size(); ++p) {
        SCOPED_TRACE(p);
        seite(kFuenf);
        liste(kFuenf);
        const QString e = kFuenf[p - 1];

        // Removal leaves the element's own Ebene untouched, because the insertion further down
        // reads its place from there. For p = 3, p1 leaves t1 b1 s1 b2 behind, then returns at 3
        // and pushes s1 from 3 back to 4.
        setze(e, QStringLiteral("löschen"));
        QStringList ohne = kFuenf;
        ohne.removeAt(p - 1);
        EXPECT_EQ(liste(), ohne);
        EXPECT_EQ(ebene(e), p) << "the removed element keeps its position";
        EXPECT_TRUE(fenster.angehoben.isEmpty());
        // From here on the element counts as deleted, so its absence from the list is in order. It
        // is set back to 0 before the insertion, as a live element has to be listed.
        frei(e) = -1;
        EXPECT_TRUE(invariantenGelten());

        frei(e) = 0;
        setze(e, QStringLiteral("einfügen"));
        EXPECT_EQ(liste(), kFuenf);
        EXPECT_TRUE(invariantenGelten());
        // The whole page is restacked: the canvas follows the list.
        EXPECT_EQ(fenster.angehoben, kFuenf);
        EXPECT_EQ(fenster.canvas, kFuenf);
    }
}

TEST_F(StackingList, LoeschenOfTheOnlyElementLeavesPositionZeroAlone)
{
    seite(L("t2"));
    liste(L("t2"));
    setze(QStringLiteral("t2"), QStringLiteral("löschen"));
    EXPECT_EQ(liste(), QStringList{});
    // An upper bound of 0 is the empty list; the array stays allocated and is not cut below
    // position 0.
    EXPECT_EQ(Seitendaten[1].Ebenen.ubound(), 0);
    EXPECT_EQ(ebene(QStringLiteral("t2")), 1);
}

TEST_F(StackingList, LoeschenOnAnEmptyListKeepsItEmpty)
{
    seite(L("b1"));
    // The stored position points past the end of a list without entries, so it must not be used to
    // pick an entry.
    ebene(QStringLiteral("b1")) = 3;
    setze(QStringLiteral("b1"), QStringLiteral("löschen"));
    EXPECT_EQ(liste(), QStringList{});
    EXPECT_EQ(ebene(QStringLiteral("b1")), 3);
    EXPECT_TRUE(geaendert());
}

// An element whose Ebene points at another element's entry: found by searching the list, or,
// when not listed, left alone instead of removing the other element.
TEST_F(StackingList, LoeschenFindsTheElementWhenItsEbeneIsStale)
{
    seite(kFuenf);
    liste(kFuenf);
    // s1 really stands at 4, while 2 is the place of b1. Trusting the number would remove the
    // wrong element.
    ebene(QStringLiteral("s1")) = 2;
    setze(QStringLiteral("s1"), QStringLiteral("löschen"));
    EXPECT_EQ(liste(), L("t1 b1 p1 b2"));
    EXPECT_EQ(ebene(QStringLiteral("s1")), 4) << "keeps the position it was taken from";
    // b2 moves down from 5 to 4. s1 holds 4 as well, which does no harm once it is marked as
    // deleted just below.
    EXPECT_EQ(ebene(QStringLiteral("b2")), 4);

    frei(QStringLiteral("s1")) = -1;
    EXPECT_TRUE(invariantenGelten());
}

TEST_F(StackingList, LoeschenOfAnElementNotListedChangesNothing)
{
    // t2 exists on the page but is in no entry, so neither its Ebene nor a search can find it.
    seite(kFuenf + L("t2"));
    liste(kFuenf);
    ebene(QStringLiteral("t2")) = 2; // names b1's entry
    setze(QStringLiteral("t2"), QStringLiteral("löschen"));
    EXPECT_EQ(liste(), kFuenf);
    EXPECT_EQ(ebene(QStringLiteral("b1")), 2);
    EXPECT_EQ(ebene(QStringLiteral("t2")), 2);
    EXPECT_TRUE(geaendert());
}

TEST_F(StackingList, EinfuegenMovesTheEntriesAboveUp)
{
    seite(L("t1 b1 p1 b2"));
    liste(L("t1 b1 p1"));
    // For an insertion, Ebene is the wanted place: b2 goes to 2, b1 moves from 2 to 3 and p1 from
    // 3 to 4, while t1 stays.
    ebene(QStringLiteral("b2")) = 2;
    setze(QStringLiteral("b2"), QStringLiteral("einfügen"));
    EXPECT_EQ(liste(), L("t1 b2 b1 p1"));
    EXPECT_EQ(ebene(QStringLiteral("b1")), 3);
    EXPECT_EQ(ebene(QStringLiteral("p1")), 4);
    EXPECT_EQ(fenster.canvas, liste());
    EXPECT_TRUE(invariantenGelten());
}

// The stored position is kept within 1..n+1, and the element's Ebene follows it.
TEST_F(StackingList, EinfuegenClampsItsPosition)
{
    struct Fall {
        qint32 gespeichert;
        QStringList erwartet;
    };
    const QStringList drei = L("t1 b1 p1");
    const QString neu = QStringLiteral("s1");
    // The list has n = 3 entries. 4 is the normal append, 99 is brought down to 4, and 0 and -7
    // are brought up to 1, as position 0 is not for elements.
    const Fall faelle[] = {
        {4, drei + QStringList{neu}},
        {99, drei + QStringList{neu}},
        {1, QStringList{neu} + drei},
        {0, QStringList{neu} + drei},
        {-7, QStringList{neu} + drei},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.gespeichert);
        seite(drei + QStringList{neu});
        liste(drei);
        ebene(neu) = f.gespeichert;
        setze(neu, QStringLiteral("einfügen"));
        EXPECT_EQ(liste(), f.erwartet);
        EXPECT_TRUE(invariantenGelten());
    }
}

TEST_F(StackingList, EinfuegenIntoAnEmptyListMakesTheOnlyEntry)
{
    seite(L("p2"));
    // In an empty list n + 1 is 1, so this is a valid place and needs no correction.
    ebene(QStringLiteral("p2")) = 1;
    setze(QStringLiteral("p2"), QStringLiteral("einfügen"));
    EXPECT_EQ(liste(), L("p2"));
    EXPECT_EQ(fenster.angehoben, L("p2"));
}

// Redo of an insertion can bring back an element whose entry was never taken out; it is not
// listed a second time.
TEST_F(StackingList, EinfuegenOfAnElementAlreadyListedKeepsTheListAndRestacks)
{
    seite(kFuenf);
    liste(kFuenf);
    // The controls start in reverse order, so the final check can pass only if the page was really
    // restacked although the list did not change.
    fenster.canvas = L("b2 s1 p1 b1 t1");
    // A wrong position on an element that is listed: it is found by search and must end at 3
    // again, not be moved to 1.
    ebene(QStringLiteral("p1")) = 1;
    setze(QStringLiteral("p1"), QStringLiteral("einfügen"));
    EXPECT_EQ(liste(), kFuenf);
    EXPECT_TRUE(invariantenGelten());
    EXPECT_EQ(fenster.canvas, kFuenf);
}

TEST_F(StackingList, KindAndActionWordsIgnoreCaseAndAreStoredInLowerCase)
{
    seite(L("b1 t1 s1"));
    // SetzeEbene is called directly here so that each kind and action word can be spelled in its
    // own way.
    SetzeEbene(1, 1, QStringLiteral("BILD"), QStringLiteral("NEU"));
    SetzeEbene(1, 1, QStringLiteral("Text"), QStringLiteral("Neu"));
    SetzeEbene(1, 1, QStringLiteral("SuchMaschine"), QStringLiteral("nEU"));
    EXPECT_EQ(liste(), L("b1 t1 s1"));

    // The capital Ö must be folded too, so lowering plain ASCII letters would not be enough.
    SetzeEbene(1, 1, QStringLiteral("Bild"), QStringLiteral("LÖSCHEN"));
    EXPECT_EQ(liste(), L("t1 s1"));
    // The removal left b1 with Ebene 1, so it returns to the back, ahead of t1.
    SetzeEbene(1, 1, QStringLiteral("bILD"), QStringLiteral("EinFügen"));
    EXPECT_EQ(liste(), L("b1 t1 s1"));
    SetzeEbene(1, 1, QStringLiteral("TEXT"), QStringLiteral("GanzHinten"));
    EXPECT_EQ(liste(), L("t1 b1 s1"));
    EXPECT_TRUE(invariantenGelten());
}

// Entries stored with a capitalised kind word (older pages) are found like lower-case ones.
TEST_F(StackingList, EntriesWithCapitalisedKindWordsAreFound)
{
    seite(L("b1 t1 p1"));
    liste(L("B1 T1 p1"));
    // The search ignores case and finds T1, so no second entry appears; the stored spelling is
    // left as it was.
    setze(QStringLiteral("t1"), QStringLiteral("neu"));
    EXPECT_EQ(liste(), L("B1 T1 p1"));
    setze(QStringLiteral("b1"), QStringLiteral("löschen"));
    EXPECT_EQ(liste(), L("T1 p1"));
    EXPECT_EQ(ebene(QStringLiteral("t1")), 1);
    EXPECT_EQ(ebene(QStringLiteral("p1")), 2);
}

// Calls that name nothing the page has change nothing but the page's changed mark.
TEST_F(StackingList, CallsNamingNothingChangeOnlyTheChangedMark)
{
    struct Fall {
        const char *was;
        int element;
        QString art;
        QString aktion;
    };
    // Each case fails in one respect: the action, the kind, the index, or an element that is on
    // the page but not in the list. Index 0 is the placeholder record and counts as no element.
    const Fall faelle[] = {
        {"unknown action", 1, QStringLiteral("bild"), QStringLiteral("hochkant")},
        {"unknown kind, neu", 1, QStringLiteral("rahmen"), QStringLiteral("neu")},
        {"unknown kind, löschen", 1, QStringLiteral("rahmen"), QStringLiteral("löschen")},
        {"unknown kind, einfügen", 1, QStringLiteral("rahmen"), QStringLiteral("einfügen")},
        {"empty kind, ganzvorn", 1, QString(), QStringLiteral("ganzvorn")},
        {"index beyond the array, neu", 9, QStringLiteral("bild"), QStringLiteral("neu")},
        {"index beyond the array, einfügen", 9, QStringLiteral("text"), QStringLiteral("einfügen")},
        {"negative index, löschen", -1, QStringLiteral("text"), QStringLiteral("löschen")},
        {"placeholder, neu", 0, QStringLiteral("bild"), QStringLiteral("neu")},
        {"not listed, nachvorn", 2, QStringLiteral("text"), QStringLiteral("nachvorn")},
        {"not listed, ganzhinten", 2, QStringLiteral("text"), QStringLiteral("ganzhinten")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.was);
        seite(kFuenf + L("t2"));
        liste(kFuenf);
        // 3 is the position of p1. The two moves on t2 must not shift p1 in its stead.
        ebene(QStringLiteral("t2")) = 3;
        // A copy of the whole page record, so that a change in any member it compares is noticed,
        // not just one in the list.
        const SeiteTyp vorher = Seitendaten[1];
        SetzeEbene(1, f.element, f.art, f.aktion);
        EXPECT_SAME_RECORD(Seitendaten[1], vorher);
        EXPECT_TRUE(geaendert());
        EXPECT_TRUE(fenster.angehoben.isEmpty());
    }
}

TEST_F(StackingList, SlotsOutsideThePageSlotsAreLeftAlone)
{
    seite(kFuenf);
    liste(kFuenf);
    const SeiteTyp vorher = Seitendaten[1];
    // 0 and 2 are the nearest slots outside the single page 1; -1 and 1000 lie further off.
    for (int slot : {0, 2, -1, 1000}) {
        SetzeEbene(slot, 1, QStringLiteral("bild"), QStringLiteral("neu"));
        SetzeEbene(slot, 1, QStringLiteral("bild"), QStringLiteral("ganzvorn"));
        ZeigeEbenen(slot, 1);
        BaueEbenenListe(slot);
    }
    // Unchanged bounds show that no call enlarged the arrays to reach its slot.
    EXPECT_EQ(Seitendaten.ubound(), 1);
    EXPECT_EQ(SeitenStatusListe.ubound(), 1);
    EXPECT_SAME_RECORD(Seitendaten[1], vorher);
    // Unlike a call on page 1 that names nothing, a call for a slot without a page sets no changed
    // mark.
    EXPECT_FALSE(geaendert());
    EXPECT_TRUE(fenster.angehoben.isEmpty());
}

// A list that does not start at position 0 (only a damaged page file has one) is taken as empty.
TEST_F(StackingList, AListNotStartingAtZeroIsTakenAsEmpty)
{
    seite(L("b1 t1"));
    DynArray<EbenenEintrag> &l = Seitendaten[1].Ebenen;
    // The array covers 3..4 and has no position 0. The entry for t1 in it is dropped, and b1
    // becomes the first entry of a new list.
    l.redim(3, 4);
    l[3] = EbenenEintrag{1, QStringLiteral("text")};
    setze(QStringLiteral("b1"), QStringLiteral("neu"));
    EXPECT_EQ(liste(), L("b1"));
    EXPECT_EQ(ebene(QStringLiteral("b1")), 1);
}

} // namespace
