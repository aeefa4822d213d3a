// The panorama record copied into the viewer's values and back, without a window.

#include "common/record_compare.h"
#include "elements/core/panorama_binding.h"
#include "elements/core/panorama_viewer_model.h"

#include <gtest/gtest.h>

namespace {

// A value of its own for every mirrored field of block i.
PanoramaBildTyp block(int i)
{
    // Values depend on block and entry, so a field copied from the wrong block or the wrong array
    // shows up as a mismatch.
    PanoramaBildTyp b;
    b.Bilddatei = QStringLiteral("/pano/bild%1.jpg").arg(i);
    b.AltBild = QStringLiteral("alt%1.gif").arg(i);
    for (std::size_t k = 0; k < 11; ++k) {
        // For i = 2 and k = 3 the base is 2030, giving 2031, 2032, 2033 and -2034. The largest,
        // for i = 20 and k = 10, is 20104 in size and still fits 16 bits.
        const qint16 basis = qint16(1000 * i + 10 * int(k));
        b.KoordinateA[k] = basis + 1;
        b.KoordinateB[k] = basis + 2;
        b.KoordinateC[k] = basis + 3;
        b.KoordinateD[k] = qint16(-(basis + 4));
        // Runs through -1, 0, 1 and 2, so hotspots without a target are among the values.
        b.HotspotZiel[k] = qint16((i + int(k)) % 4 - 1);
    }
    b.X360 = i % 2 ? -1 : 0;
    // Covers both forms of the text: "Min" for odd blocks, a number such as "122" for block 2.
    b.Zoomstart = i % 2 ? QStringLiteral("Min") : QStringLiteral("%1").arg(120 + i);
    b.Viewerwert1 = 11 + i;
    b.Viewerwert2 = 22 + i;
    b.Viewerwert3 = 3300 + i;
    b.Viewerwert4 = i - 1;
    b.ReserveZahl = qint16(7 + i);
    b.Reserve1 = 99;
    return b;
}

PanoramaTyp panorama(int letztes, int aktuell)
{
    PanoramaTyp p;
    p.Top = 10, p.Left = 20, p.Width = 300, p.Height = 120;
    // Despite its name the field holds the index of the last picture: 2 stands for blocks 0 to 2,
    // and -1 for none.
    p.BildAnzahl = qint16(letztes);
    p.BildIndex = qint16(aktuell);
    // All blocks are filled whatever letztes says, so a block sent beyond the last picture would
    // be noticed.
    for (int i = 0; i < PanoramaTyp::kBilder; ++i)
        p.Bilder[std::size_t(i)] = block(i);
    return p;
}

TEST(PanoramaBinding, EveryFieldReachesItsMember)
{
    const PanoramaTyp p = panorama(2, 1);
    OrbikModell v;
    panoramaInViewer(p, v, false);
    ASSERT_EQ(v.URL_Count(), 2);
    for (int i = 0; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const PanoramaBildTyp &b = p.Bilder[std::size_t(i)];
        // The getters below read the block selected here, so this must succeed before any of them
        // is compared.
        ASSERT_TRUE(v.setURL_Index(i));
        EXPECT_EQ(v.PictureFromURL(), b.Bilddatei);
        EXPECT_EQ(v.X360(), b.X360 != 0);
        EXPECT_EQ(v.Zoom_Startwert(), b.Zoomstart);
        EXPECT_EQ(v.X_Startwert(), b.Viewerwert1);
        EXPECT_EQ(v.Y_Startwert(), b.Viewerwert2);
        EXPECT_EQ(v.Next_Time(), b.Viewerwert3);
        EXPECT_EQ(v.Next_URLName(), b.Viewerwert4);
        // The viewer numbers hotspots from 1 to 9 while the arrays start at 0: hotspot 4 is entry
        // 3. Entries 9 and 10 have no counterpart in the viewer.
        for (int N = 1; N <= 9; ++N) {
            const std::size_t k = std::size_t(N - 1);
            EXPECT_EQ(v.Hotspot_X1(N), b.KoordinateA[k]);
            EXPECT_EQ(v.Hotspot_X2(N), b.KoordinateB[k]);
            EXPECT_EQ(v.Hotspot_Y1(N), b.KoordinateC[k]);
            EXPECT_EQ(v.Hotspot_Y2(N), b.KoordinateD[k]);
            EXPECT_EQ(v.Hotspot_URLName(N), b.HotspotZiel[k]);
        }
    }
    // The accessors name the same fields.
    const PanoramaBildTyp &b = p.Bilder[1];
    // Addresses are compared, not values, so an accessor to another field with an equal value
    // would still fail.
    EXPECT_EQ(&panoramafeld::Y1(b, 4), &b.KoordinateC[3]);
    EXPECT_EQ(&panoramafeld::Next_URLName(b), &b.Viewerwert4);
}

TEST(PanoramaBinding, ANewRecordMirrorsAsOnePicture)
{
    OrbikModell v;
    panoramaInViewer(PanoramaTyp{}, v, false);
    // The last index is 0, so a new record counts as one picture with an empty name and not as
    // none.
    EXPECT_EQ(v.URL_Count(), 0);
    EXPECT_EQ(v.URL_Index(), 0);
    EXPECT_EQ(v.gezeigt(), 0);
    EXPECT_EQ(v.PictureFromURL(), QString());
    for (int N = 1; N <= 9; ++N) {
        EXPECT_EQ(v.Hotspot_URLName(N), 0);
        EXPECT_EQ(v.Hotspot_X1(N), 0);
        EXPECT_EQ(v.Hotspot_Y2(N), 0);
    }
}

TEST(PanoramaBinding, NoPicturesSendsNoBlockAndStillSetsModeAndIndex)
{
    PanoramaTyp p = panorama(-1, 0);
    OrbikModell v;
    // Gives the viewer pictures beforehand, so that -1 afterwards must come from the mirroring.
    ASSERT_TRUE(v.setURL_Count(4));
    panoramaInViewer(p, v, true);
    EXPECT_EQ(v.URL_Count(), -1);
    // Block 0 of the record does have a file name; it must not arrive when the last index is -1.
    EXPECT_EQ(v.PictureFromURL(), QString());
    EXPECT_FALSE(v.editModus());
    EXPECT_EQ(v.URL_Index(), 0);
}

TEST(PanoramaBinding, TheEditFlagFollowsTheMode)
{
    OrbikModell v;
    panoramaInViewer(panorama(0, 0), v, true);
    // The argument and the viewer's flag are opposites: true turns editing off, false turns it on.
    EXPECT_FALSE(v.editModus());
    panoramaInViewer(panorama(0, 0), v, false);
    EXPECT_TRUE(v.editModus());
}

TEST(PanoramaBinding, AHotspotWithoutTargetTravelsAsMinusOneAndBack)
{
    PanoramaTyp p = panorama(0, 0);
    p.Bilder[0].HotspotZiel[2] = -1;
    OrbikModell v;
    panoramaInViewer(p, v, false);
    EXPECT_EQ(v.Hotspot_URLName(3), -1);
    PanoramaTyp zurueck = p;
    // A value that differs from -1, so the result can only have come out of the viewer. Entry 2 is
    // hotspot 3.
    zurueck.Bilder[0].HotspotZiel[2] = 5;
    viewerInPanorama(v, zurueck);
    EXPECT_EQ(zurueck.Bilder[0].HotspotZiel[2], -1);
}

TEST(PanoramaBinding, AReadBackGivesTheRecordItsPicturesAgain)
{
    const PanoramaTyp p = panorama(3, 2);
    OrbikModell v;
    panoramaInViewer(p, v, false);
    // Starts with another current picture and blank blocks, so index 2 and the block contents must
    // be supplied by the read back.
    PanoramaTyp zurueck = panorama(3, 0);
    for (int i = 0; i <= 3; ++i)
        zurueck.Bilder[std::size_t(i)] = PanoramaBildTyp{};
    viewerInPanorama(v, zurueck);
    PanoramaTyp erwartet = p;
    for (int i = 0; i <= 3; ++i) {
        PanoramaBildTyp &b = erwartet.Bilder[std::size_t(i)];
        // The viewer has no such field, and a read back leaves it empty.
        b.AltBild.clear();
        // What the viewer does not hold stays as the record had it.
        b.ReserveZahl = 0;
        b.Reserve1 = 0;
        // These two entries lie past hotspot 9 and keep the zeros of the blank blocks.
        for (std::size_t k : {9u, 10u}) {
            b.KoordinateA[k] = b.KoordinateB[k] = b.KoordinateC[k] = b.KoordinateD[k] = b.HotspotZiel[k] = 0;
        }
    }
    EXPECT_SAME_RECORD(zurueck, erwartet);
}

TEST(PanoramaBinding, AReadBackOfFewerPicturesLeavesTheBlocksAbove)
{
    OrbikModell v;
    panoramaInViewer(panorama(3, 1), v, false);
    PanoramaTyp p = panorama(5, 4);
    p.Bilder[4].Bilddatei = QStringLiteral("/vier.jpg");
    p.Bilder[5].AltBild = QStringLiteral("fuenf.gif");
    // Copied after the two edits, so the blocks above the viewer's last picture can be compared
    // whole.
    const PanoramaTyp vorher = p;
    viewerInPanorama(v, p);
    EXPECT_EQ(p.BildAnzahl, 3);
    EXPECT_EQ(p.BildIndex, 1);
    EXPECT_SAME_RECORD(p.Bilder[4], vorher.Bilder[4]);
    EXPECT_SAME_RECORD(p.Bilder[5], vorher.Bilder[5]);
    // The record had names here before; reading a block back empties AltBild, while blocks 4 and 5
    // keep theirs.
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(p.Bilder[std::size_t(i)].AltBild, QString()) << i;
    // A later mirror sends blocks 0..3 only.
    OrbikModell neu;
    panoramaInViewer(p, neu, false);
    EXPECT_EQ(neu.URL_Count(), 3);
}

TEST(PanoramaBinding, AfterAReadBackTheViewerShowsThePictureItShowedBefore)
{
    OrbikModell v;
    panoramaInViewer(panorama(4, 3), v, false);
    ASSERT_EQ(v.gezeigt(), 3);
    PanoramaTyp p;
    viewerInPanorama(v, p);
    // Getters depend on the selected index, so a read back that steps through the blocks has to
    // select the old one again at the end.
    EXPECT_EQ(v.URL_Index(), 3);
    EXPECT_EQ(v.gezeigt(), 3);
    EXPECT_EQ(p.BildIndex, 3);
}

TEST(PanoramaBinding, HotspotCoordinatesAreRoundedAndKeptTo16Bits)
{
    OrbikModell v;
    ASSERT_TRUE(v.setURL_Count(0));
    ASSERT_TRUE(v.setURL_Index(0));
    struct Fall {
        double imViewer;
        qint16 imRecord;
    };
    // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12. Values outside the
    // 16-bit range stop at its ends instead of wrapping round.
    const Fall faelle[] = {{10.5, 10}, {11.5, 12}, {-2.5, -2}, {40000, 32767}, {-40000, -32768}, {32767.4, 32767}};
    for (const Fall &f : faelle) {
        ASSERT_TRUE(v.setHotspot_X2(5, f.imViewer));
        EXPECT_EQ(v.Hotspot_X2(5), f.imViewer); // the viewer keeps the fraction
        PanoramaTyp p;
        viewerInPanorama(v, p);
        EXPECT_EQ(p.Bilder[0].KoordinateB[4], f.imRecord) << f.imViewer;
    }
    // The view values round as whole numbers too.
    v.setX_Startwert(7.5);
    // The text uses a comma as decimal sign. 1500.5 goes to the even 1500, just as 7.5 goes to 8.
    v.setNext_Time(QStringLiteral("1500,5"));
    PanoramaTyp p;
    viewerInPanorama(v, p);
    EXPECT_EQ(p.Bilder[0].Viewerwert1, 8);
    EXPECT_EQ(p.Bilder[0].Viewerwert3, 1500);
}

TEST(PanoramaBinding, ARecordBeyondTwentyOnePicturesMirrorsItsTwentyOne)
{
    OrbikModell v;
    panoramaInViewer(panorama(25, 30), v, false);
    // Last index 25 is cut to 20, the highest block, and the current index 30 likewise.
    EXPECT_EQ(v.URL_Count(), 20);
    EXPECT_EQ(v.bild(20).PictureFromURL, QStringLiteral("/pano/bild20.jpg"));
    EXPECT_EQ(v.URL_Index(), 20);
    panoramaInViewer(panorama(-7, -3), v, false);
    EXPECT_EQ(v.URL_Count(), -1);
    // Below the range both values stop at -1, so -7 means no pictures and -3 no current one.
    EXPECT_EQ(v.URL_Index(), -1);
}

} // namespace
