#include "stacking_test_support.h"

namespace {

using StackingMoves = StackingFixture;

// A B C D E from back to front, of mixed kinds.
const QString A = QStringLiteral("t1");
const QString B = QStringLiteral("b1");
const QString C = QStringLiteral("p1");
const QString D = QStringLiteral("s1");
const QString E = QStringLiteral("b2");
const QStringList kABCDE = {A, B, C, D, E};

struct Zug {
    QString aktion;
    QString element;
    QStringList liste;     // the list afterwards
    QStringList angehoben; // the controls raised, in order
};

TEST_F(StackingMoves, EachMoveFromTheBackTheMiddleAndTheFront)
{
    const Zug zuege[] = {
        {QStringLiteral("nachvorn"), A, {B, A, C, D, E}, {B, A, C, D, E}},
        {QStringLiteral("nachvorn"), C, {A, B, D, C, E}, {D, C, E}},
        {QStringLiteral("nachvorn"), E, kABCDE, {}},
        {QStringLiteral("nachvorn"), B, {A, C, B, D, E}, {C, B, D, E}},
        {QStringLiteral("nachhinten"), A, kABCDE, {}},
        {QStringLiteral("nachhinten"), C, {A, C, B, D, E}, {C, B, D, E}},
        {QStringLiteral("nachhinten"), E, {A, B, C, E, D}, {E, D}},
        {QStringLiteral("nachhinten"), D, {A, B, D, C, E}, {D, C, E}},
        {QStringLiteral("ganzvorn"), A, {B, C, D, E, A}, {B, C, D, E, A}},
        {QStringLiteral("ganzvorn"), C, {A, B, D, E, C}, {D, E, C}},
        {QStringLiteral("ganzvorn"), E, kABCDE, {}},
        {QStringLiteral("ganzvorn"), B, {A, C, D, E, B}, {C, D, E, B}},
        {QStringLiteral("ganzvorn"), D, {A, B, C, E, D}, {E, D}},
        {QStringLiteral("ganzhinten"), A, kABCDE, {}},
        {QStringLiteral("ganzhinten"), C, {C, A, B, D, E}, {C, A, B, D, E}},
        {QStringLiteral("ganzhinten"), E, {E, A, B, C, D}, {E, A, B, C, D}},
        {QStringLiteral("ganzhinten"), D, {D, A, B, C, E}, {D, A, B, C, E}},
        {QStringLiteral("ganzhinten"), B, {B, A, C, D, E}, {B, A, C, D, E}},
    };
    for (const Zug &z : zuege) {
        SCOPED_TRACE(qPrintable(z.aktion + QLatin1Char(' ') + z.element));
        seite(kABCDE);
        liste(kABCDE);
        setze(z.element, z.aktion);
        EXPECT_EQ(liste(), z.liste);
        EXPECT_EQ(fenster.angehoben, z.angehoben);
        EXPECT_EQ(fenster.canvas, z.liste) << "the controls lie in the order of the list";
        EXPECT_TRUE(invariantenGelten());
        EXPECT_TRUE(geaendert());
        for (int s : fenster.seiten)
            EXPECT_EQ(s, 1);
    }
}

TEST_F(StackingMoves, EveryMoveOnAPageWithOneElementChangesNothing)
{
    for (const QString &aktion : {QStringLiteral("nachvorn"), QStringLiteral("nachhinten"), QStringLiteral("ganzvorn"),
                                  QStringLiteral("ganzhinten")}) {
        seite({B});
        liste({B});
        setze(B, aktion);
        EXPECT_EQ(liste(), QStringList{B});
        EXPECT_EQ(ebene(B), 1);
        EXPECT_TRUE(fenster.angehoben.isEmpty());
        EXPECT_TRUE(geaendert());
    }
}

// Each call finds its element through the Ebene the calls before it wrote.
TEST_F(StackingMoves, TwoMovesOneAfterTheOther)
{
    seite(kABCDE);
    liste(kABCDE);
    setze(D, QStringLiteral("nachvorn"));
    setze(C, QStringLiteral("nachvorn"));
    EXPECT_EQ(liste(), (QStringList{A, B, E, C, D}));
    EXPECT_TRUE(invariantenGelten());

    seite(kABCDE);
    liste(kABCDE);
    setze(D, QStringLiteral("ganzhinten"));
    setze(B, QStringLiteral("ganzhinten"));
    EXPECT_EQ(liste(), (QStringList{B, D, A, C, E}));
    EXPECT_EQ(fenster.canvas, liste());
    EXPECT_TRUE(invariantenGelten());
}

// An entry of a word the program does not know keeps its place and raises nothing.
TEST_F(StackingMoves, EntriesOfUnknownKindsKeepTheirPlace)
{
    const QString X = QStringLiteral("x7");
    seite({A, B, C});
    liste({A, X, B, C});
    setze(A, QStringLiteral("ganzvorn"));
    EXPECT_EQ(liste(), (QStringList{X, B, C, A}));
    EXPECT_EQ(fenster.angehoben, (QStringList{B, C, A}));
    EXPECT_EQ(ebene(B), 2);
    EXPECT_EQ(ebene(C), 3);
    EXPECT_EQ(ebene(A), 4);
}

// An entry left behind by an element deleted without being taken out of the list: it moves
// with the list and keeps the Ebene in step, but has no control to raise.
TEST_F(StackingMoves, EntriesOfDeletedElementsMoveButRaiseNothing)
{
    seite({A, B, D}, {C});
    liste({A, B, C, D});
    setze(B, QStringLiteral("nachvorn"));
    EXPECT_EQ(liste(), (QStringList{A, C, B, D}));
    EXPECT_EQ(fenster.angehoben, (QStringList{B, D}));
    EXPECT_EQ(ebene(C), 2);
    EXPECT_EQ(ebene(B), 3);
}

// An element whose Ebene lags behind is found by searching the list; a moved element with a
// wrong Ebene is not taken for another one.
TEST_F(StackingMoves, AnElementIsFoundWhenItsEbeneIsStale)
{
    seite(kABCDE);
    liste(kABCDE);
    ebene(B) = 4; // names D's entry
    setze(B, QStringLiteral("nachvorn"));
    EXPECT_EQ(liste(), (QStringList{A, C, B, D, E}));
    EXPECT_TRUE(invariantenGelten());

    seite(kABCDE);
    liste(kABCDE);
    ebene(E) = 0;
    setze(E, QStringLiteral("ganzvorn"));
    EXPECT_EQ(liste(), kABCDE);
    EXPECT_EQ(ebene(E), 5) << "the element's Ebene is set to where it was found";
}

// Without a page window the records still follow the list and no window is asked for.
TEST_F(StackingMoves, WithoutAWindowOnlyTheRecordsChange)
{
    Seitenfenster[1].Fenster = false;
    seite(kABCDE);
    liste(kABCDE);
    setze(B, QStringLiteral("ganzvorn"));
    setze(D, QStringLiteral("ganzhinten"));
    EXPECT_EQ(liste(), (QStringList{D, A, C, E, B}));
    EXPECT_TRUE(invariantenGelten());
    EXPECT_TRUE(fenster.angehoben.isEmpty());
    EXPECT_FALSE(Seitenfenster[1].Fenster);
}

} // namespace
