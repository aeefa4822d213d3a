/*
 * Checks how a command word is turned into an Ausrichtungsart and how richteAus computes new
 * places for a list of elements. richteAus gets the art, the elements and a frame, and the tests
 * expect its result in the order of the input. Edge alignment takes its line from the elements
 * themselves, while centring and distribution take theirs from the frame. Snapping depends on the
 * shared Optionen, so a test that wants it sets the grid before the call. The small helpers build
 * places and pull out one coordinate for comparison.
 */
#include "editing/alignment.h"

#include "base/program_options.h"
#include "common/base_fixture.h"

namespace {

using Alignment = BaseFixture;

Lage lage(qint32 left, qint32 top, qint32 width, qint32 height)
{
    return {left, top, width, height};
}

// Compares one axis only; tops and sizes stay unchecked wherever a test uses this alone.
QList<qint32> lefts(const QList<Lage> &l)
{
    QList<qint32> r;
    for (const Lage &x : l)
        r << x.Left;
    return r;
}

QList<qint32> tops(const QList<Lage> &l)
{
    QList<qint32> r;
    for (const Lage &x : l)
        r << x.Top;
    return r;
}

// Elements of the given widths (left 0, top 0, height 10).
QList<Lage> breiten(std::initializer_list<qint32> w)
{
    QList<Lage> r;
    for (qint32 x : w)
        r << lage(0, 0, x, 10);
    return r;
}

TEST_F(Alignment, ArtsAreNamedInAnyLetterCase)
{
    EXPECT_EQ(ausrichtungsart(QStringLiteral("setleft")), Ausrichtungsart::Links);
    EXPECT_EQ(ausrichtungsart(QStringLiteral("SetLeft")), Ausrichtungsart::Links);
    EXPECT_EQ(ausrichtungsart(QStringLiteral("SETDOWN")), Ausrichtungsart::Unten);
    EXPECT_EQ(ausrichtungsart(QStringLiteral("setCenterVer")), Ausrichtungsart::MitteSenkrecht);
    EXPECT_EQ(ausrichtungsart(QStringLiteral("setCenterHor")), Ausrichtungsart::MitteWaagerecht);
    EXPECT_EQ(ausrichtungsart(QStringLiteral("setAuftHor")), Ausrichtungsart::VerteiltWaagerecht);
    EXPECT_EQ(ausrichtungsart(QStringLiteral("setAuftVer")), Ausrichtungsart::VerteiltSenkrecht);
    EXPECT_EQ(ausrichtungsart(QStringLiteral("SetTop")), Ausrichtungsart::Oben);
    EXPECT_EQ(ausrichtungsart(QStringLiteral("SetRight")), Ausrichtungsart::Rechts);
    // The whole word has to match: a trailing blank, a missing "set" or the shared beginning
    // "setcenter" of two valid words gives an empty result.
    for (const char *w : {"", "setleft ", "left", "setcenter", "ShowGrid"})
        EXPECT_FALSE(ausrichtungsart(QString::fromLatin1(w))) << w;
}

TEST_F(Alignment, EdgesMeetAtTheOutermostEdge)
{
    struct Fall {
        const char *name;
        Ausrichtungsart art;
        QList<Lage> vorher;
        QList<Lage> nachher;
    };
    // For the right edge the ends are 110, 80 and 220, so the line is 220 and the first left
    // becomes 220 - 100 = 120. The bottom edge works the same way with tops and heights.
    const Fall faelle[] = {
        {"left", Ausrichtungsart::Links, {lage(10, 5, 20, 20), lage(50, 6, 30, 10), lage(30, 7, 5, 5)},
         {lage(10, 5, 20, 20), lage(10, 6, 30, 10), lage(10, 7, 5, 5)}},
        {"right", Ausrichtungsart::Rechts, {lage(10, 0, 100, 1), lage(50, 0, 30, 1), lage(200, 0, 20, 1)},
         {lage(120, 0, 100, 1), lage(190, 0, 30, 1), lage(200, 0, 20, 1)}},
        {"top", Ausrichtungsart::Oben, {lage(1, 40, 5, 10), lage(2, -3, 5, 10), lage(3, 12, 5, 10)},
         {lage(1, -3, 5, 10), lage(2, -3, 5, 10), lage(3, -3, 5, 10)}},
        {"down", Ausrichtungsart::Unten, {lage(0, 10, 5, 100), lage(0, 50, 5, 30), lage(0, 200, 5, 20)},
         {lage(0, 120, 5, 100), lage(0, 190, 5, 30), lage(0, 200, 5, 20)}},
        {"one element keeps its place", Ausrichtungsart::Rechts, {lage(7, 8, 9, 10)}, {lage(7, 8, 9, 10)}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // The frame is all zeros because edge arts must not depend on it. Whole places are
        // compared, so a change to the other axis or to a size fails too.
        EXPECT_EQ(richteAus(f.art, f.vorher, lage(0, 0, 0, 0)), f.nachher);
    }
}

TEST_F(Alignment, TheCommonEdgeSnapsToTheGridWithATieGoingDown)
{
    Optionen.RasterBenutzen = -1;
    Optionen.RasterBreite = 100;
    // Width and height of the grid differ so that a mix-up shows: a top of 44 snaps to 30 with the
    // height but would go to 0 with the width.
    Optionen.RasterHoehe = 30;
    struct Fall {
        qint32 kleinstesLinks;
        qint32 erwartet;
    };
    for (const Fall f : {Fall{140, 100}, Fall{160, 200}, Fall{150, 100}}) {
        // The smallest left stands second, so the minimum has to be searched for. For 140 the
        // first element lies at 160 and would lead to 200 instead of 100.
        const QList<Lage> el = {lage(f.kleinstesLinks + 20, 0, 5, 5), lage(f.kleinstesLinks, 0, 5, 5)};
        EXPECT_EQ(lefts(richteAus(Ausrichtungsart::Links, el, lage(0, 0, 0, 0))), QList<qint32>({f.erwartet, f.erwartet}))
            << f.kleinstesLinks;
    }
    // The vertical arts snap with the grid height.
    EXPECT_EQ(tops(richteAus(Ausrichtungsart::Oben, {lage(0, 44, 5, 5), lage(0, 50, 5, 5)}, lage(0, 0, 0, 0))),
              QList<qint32>({30, 30}));
    // The right edge snaps; the lefts follow from the widths unsnapped.
    EXPECT_EQ(lefts(richteAus(Ausrichtungsart::Rechts, {lage(10, 0, 100, 5), lage(200, 0, 33, 5)}, lage(0, 0, 0, 0))),
              QList<qint32>({100, 167}));
}

// Exact halves go to the even neighbour, for the frame as well as for the element. The element's
// old place on the centred axis plays no part: a left of 500 still ends at 100.
TEST_F(Alignment, CentresGoOnTheFramesMiddleLine)
{
    // c = 10 + half of 211 (105.5 to 106) = 116; left = 116 - half of 31 (15.5 to 16) = 100.
    EXPECT_EQ(lefts(richteAus(Ausrichtungsart::MitteSenkrecht, {lage(500, 1, 31, 2)}, lage(10, 0, 211, 0))),
              QList<qint32>({100}));
    // Half of 33 is 16.5, taken to 16; half of 100 is 50.
    EXPECT_EQ(tops(richteAus(Ausrichtungsart::MitteWaagerecht, {lage(0, 0, 5, 33), lage(0, 9, 5, 100)}, lage(0, 20, 0, 100))),
              QList<qint32>({54, 20}));
    Optionen.RasterBenutzen = -1;
    Optionen.RasterBreite = 40;
    EXPECT_EQ(lefts(richteAus(Ausrichtungsart::MitteSenkrecht, {lage(500, 1, 31, 2)}, lage(10, 0, 211, 0))),
              QList<qint32>({80}));
}

// The step is the frame's width divided by the number of elements less one. The first and last
// elements sit flush with the frame's edges, and those between are centred on their step and then
// kept inside the frame.
TEST_F(Alignment, DistributionSpreadsFromTheFirstEdgeToTheLast)
{
    const Lage rahmen = lage(0, 0, 300, 0);
    // Step 100: the first at 0, the middle ones centred on 100 and 200, the last ends at 300.
    EXPECT_EQ(lefts(richteAus(Ausrichtungsart::VerteiltWaagerecht, breiten({20, 40, 60, 20}), rahmen)),
              QList<qint32>({0, 80, 170, 280}));
    // Step 25: the fourth (width 80) would end at 115 and is pulled back to 100 - 80.
    EXPECT_EQ(lefts(richteAus(Ausrichtungsart::VerteiltWaagerecht, breiten({10, 10, 10, 80, 10}), lage(0, 0, 100, 0))),
              QList<qint32>({0, 20, 45, 20, 90}));
    // Too wide to fit on both sides: the left edge wins.
    EXPECT_EQ(lefts(richteAus(Ausrichtungsart::VerteiltWaagerecht, breiten({10, 150, 10}), lage(50, 0, 100, 0))),
              QList<qint32>({50, 50, 140}));
    // Two elements: one at each edge.
    EXPECT_EQ(lefts(richteAus(Ausrichtungsart::VerteiltWaagerecht, breiten({10, 30}), lage(5, 0, 100, 0))),
              QList<qint32>({5, 75}));
}

TEST_F(Alignment, VerticalDistributionSnapsWithTheGridHeight)
{
    Optionen.RasterBenutzen = -1;
    // A grid width this large would send every top to 0, so using the wrong grid measure cannot go
    // unnoticed.
    Optionen.RasterBreite = 1000;
    Optionen.RasterHoehe = 7;
    QList<Lage> el;
    for (qint32 h : {10, 20, 10})
        el << lage(3, 0, 5, h);
    // Step 50: tops 0, 50 - 10 = 40 (snapped to 42), 100 - 10 = 90 (snapped to 91).
    const QList<Lage> neu = richteAus(Ausrichtungsart::VerteiltSenkrecht, el, lage(0, 0, 0, 100));
    // Snapping comes after the fit to the frame and is not corrected again: the last element, 10
    // high, now ends at 101 although the frame ends at 100.
    EXPECT_EQ(tops(neu), QList<qint32>({0, 42, 91}));
    // The lefts stay at 3 even with the grid on, since only the axis being distributed is snapped.
    EXPECT_EQ(lefts(neu), QList<qint32>({3, 3, 3}));
}

TEST_F(Alignment, NothingMovesWithoutElementsOrWithTooFewToDistribute)
{
    // An empty list has no outermost edge to look for, so each art has to cope with that before it
    // computes anything.
    for (Ausrichtungsart art : {Ausrichtungsart::Links, Ausrichtungsart::Oben, Ausrichtungsart::Rechts, Ausrichtungsart::Unten,
                                Ausrichtungsart::MitteSenkrecht, Ausrichtungsart::MitteWaagerecht,
                                Ausrichtungsart::VerteiltWaagerecht, Ausrichtungsart::VerteiltSenkrecht})
        EXPECT_TRUE(richteAus(art, {}, lage(0, 0, 100, 100)).isEmpty());
    // One element would divide by zero steps.
    EXPECT_TRUE(richteAus(Ausrichtungsart::VerteiltWaagerecht, breiten({10}), lage(0, 0, 100, 0)).isEmpty());
    // Too few elements give an empty list, not the unchanged places, so the result can be shorter
    // than the input. A single element under an edge art, by contrast, comes back with its place.
    EXPECT_TRUE(richteAus(Ausrichtungsart::VerteiltSenkrecht, breiten({10}), lage(0, 0, 0, 100)).isEmpty());
}

TEST_F(Alignment, HugeCoordinatesStayInRange)
{
    // The first right edge is 2147483000 + 2000 = 2147485000, which is 1353 more than a qint32
    // holds. Edges therefore need wider arithmetic, as signed overflow is undefined.
    const QList<Lage> el = {lage(2147483000, 0, 2000, 5), lage(-2147483000, 0, 2000, 5)};
    const QList<Lage> neu = richteAus(Ausrichtungsart::Rechts, el, lage(0, 0, 0, 0));
    ASSERT_EQ(neu.size(), 2);
    // Only the agreement of both right edges is required, not a particular value. The sums are
    // widened to qint64 so that the check itself cannot overflow.
    EXPECT_EQ(neu[0].Left + qint64(2000), qint64(neu[1].Left) + 2000);
}

} // namespace
