// Covers: src/panorama/core/pano_record.cpp, src/panorama/core/pano_work_files.cpp
// The composition of whole panoramas from work files written by the test, in preview and at
// full size, flat and in 360 degrees.

#include "panorama/core/pano_canvas.h"
#include "panorama/core/pano_composition.h"
#include "panorama/core/pano_work_files.h"

#include "common/base_fixture.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/area_resample.h"
#include "picture/jpeg_codec.h"
#include "panorama/core/pano_overlap.h"
#include "picture/picture_parallel.h"

#include "pano_scene.h"

#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace dibtest;

namespace {

// Pictures of one colour each (JPEG keeps a flat colour to within a step or two).
const Bgr kFarben[] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}};

bool nah(Bgr a, Bgr b, int toleranz = 4)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > toleranz)
            return false;
    return true;
}

class PanoComposition : public BaseFixture
{
protected:
    std::unique_ptr<PanoArbeitsdateien> dateien;
    QStringList liste;
    PanoRecords records;
    QStringList status;

    void SetUp() override
    {
        BaseFixture::SetUp();
        dateien = std::make_unique<PanoArbeitsdateien>();
        ASSERT_TRUE(dateien->ok());
    }

    // n pictures of w x h as preview and full-size work copy, with their records.
    void legeAn(int n, int w, int h, const QVector<int> &X, const QVector<int> &Y = {})
    {
        liste.clear();
        records.clear();
        for (int i = 0; i < n; ++i) {
            legeBildAn(QStringLiteral("/quelle/bild%1.png").arg(i), filled(w, h, kFarben[i % 4]), i < X.size() ? X[i] : 0);
            records.back().Yvers = i < Y.size() ? Y[i] : 0;
        }
    }

    // Adds the picture bild under pfad: its preview (the picture, or it at half size), its
    // full-size work copy and its record with the preview's X.
    void legeBildAn(const QString &pfad, const cDIBSection &bild, int bestZeile, bool halbeVorschau = false)
    {
        liste << pfad;
        dateien->vergib(pfad);
        const int w = bild.Width(), h = bild.Height();
        PanoRecord r;
        r.Breite = r.VorschauBreite = w;
        r.Hoehe = r.VorschauHoehe = h;
        r.Datei = pfad;
        r.BestZeile = bestZeile;
        if (halbeVorschau) {
            cDIBSection klein;
            ASSERT_TRUE(flaechenResample(bild, klein, w / 2, h / 2));
            ASSERT_TRUE(SaveJpeg(klein, dateien->GetTempFile(pfad, 0), 95));
            r.VorschauBreite = w / 2;
            r.VorschauHoehe = h / 2;
        } else {
            ASSERT_TRUE(SaveJpeg(bild, dateien->GetTempFile(pfad, 0), 95));
        }
        ASSERT_TRUE(SaveJpeg(bild, dateien->GetTempFile(pfad, 1), 95));
        records << r;
    }

    PanoZeichnung zeichne(int Modus, bool pano360, int S = 20, const PanoRueckmeldung &rm0 = {})
    {
        PanoRueckmeldung rm = rm0;
        if (!rm.status)
            rm.status = [this](const QString &t) { status << t; };
        PanoZeichenAuftrag a;
        a.Modus = Modus;
        a.pano360 = pano360;
        a.S = S;
        return ZeichnePanorama(*dateien, liste, records, a, rm);
    }
};

} // namespace

// Flat, three pictures of 200 x 150, X 150 and 160, S 20: lPos 0, 149, 308; at full size
// 149 + 159 + 199 = 507 columns and one row less than the pictures; the records are not changed.
TEST_F(PanoComposition, FlatThreePicturesAtFullSize)
{
    legeAn(3, 200, 150, {150, 160, 0});
    const PanoZeichnung z = zeichne(-1, false);
    ASSERT_FALSE(z.fehler.gesetzt()) << qPrintable(z.fehler.text);
    EXPECT_EQ(z.paare, (QVector<PanoPaar>{{0, 1, 5, 0}, {1, 2, 7, 149}}));
    EXPECT_EQ(z.PanoramaDib.Width(), 507);
    EXPECT_EQ(z.PanoramaDib.Height(), 149);
    EXPECT_EQ(z.records[0].BestZeile, 150);
    EXPECT_EQ(z.records[2].BestZeile, 0);
    // Every column shows a picture; the right end is the last picture.
    for (int x = 0; x < 507; ++x)
        ASSERT_FALSE(nah(px(z.PanoramaDib, x, 70), grey(0), 10)) << x;
    EXPECT_TRUE(nah(px(z.PanoramaDib, 506, 70), kFarben[2]));
    EXPECT_TRUE(nah(px(z.PanoramaDib, 0, 70), kFarben[0]));
    // The status line gathers the pairs and ends with "Fertig".
    EXPECT_TRUE(status.contains(QStringLiteral(" Bild:0 und 1 Bild:1 und 2")));
    EXPECT_EQ(status.last(), QStringLiteral("Fertig"));
}

// Four flat pictures: the middle pairs paint in mode 6, lPos advances by X - 1 each.
TEST_F(PanoComposition, FlatFourPicturesPreview)
{
    legeAn(4, 200, 150, {150, 160, 170, 0});
    const PanoZeichnung z = zeichne(0, false);
    EXPECT_EQ(z.paare, (QVector<PanoPaar>{{0, 1, 5, 0}, {1, 2, 6, 149}, {2, 3, 7, 308}}));
    EXPECT_EQ(z.vorschau.width(), 308 + 170 + 200 - 1);
    EXPECT_EQ(z.vorschau.height(), 150);
    EXPECT_TRUE(status.contains(QStringLiteral(" Bild:0 und 1 Bild:1 und 2 Bild:2 und 3")));
}

// 360 degrees, three pictures: pairs (2,0), (0,1), (1,2) in modes 1, 0, 2; lPos moves only with
// the last two; the width is X0 + X1 + X2 - 3, and the preview repeats its first 100 columns.
TEST_F(PanoComposition, RingOfThreePictures)
{
    legeAn(3, 200, 150, {150, 160, 170});
    const PanoZeichnung voll = zeichne(-1, true);
    ASSERT_FALSE(voll.fehler.gesetzt());
    EXPECT_EQ(voll.paare, (QVector<PanoPaar>{{2, 0, 1, 0}, {0, 1, 0, 0}, {1, 2, 2, 149}}));
    EXPECT_EQ(voll.PanoramaDib.Width(), 150 + 160 + 170 - 3);
    EXPECT_EQ(voll.PanoramaDib.Height(), 149);
    // The closing strip of the last picture ends the panorama.
    EXPECT_TRUE(nah(px(voll.PanoramaDib, 477 - 30, 70), kFarben[2]));

    const PanoZeichnung v = zeichne(0, true);
    ASSERT_FALSE(v.fehler.gesetzt());
    EXPECT_EQ(v.vorschauBildBreite, 477);
    ASSERT_EQ(v.vorschau.width(), 577);
    for (int y = 0; y < 150; y += 7)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(v.vorschau.pixel(477 + x, y), v.vorschau.pixel(x, y)) << x << "," << y;
}

// Two flat pictures: one pair paints the first picture's columns 0 .. X+S-2 and the second's
// S .. W-1; the full-size panorama has no unpainted column.
TEST_F(PanoComposition, TwoFlatPicturesCoverEveryColumn)
{
    legeAn(2, 200, 150, {120, 0});
    const PanoZeichnung z = zeichne(-1, false);
    ASSERT_EQ(z.PanoramaDib.Width(), 119 + 199);
    for (int x = 0; x < z.PanoramaDib.Width(); ++x)
        ASSERT_FALSE(nah(px(z.PanoramaDib, x, 70), grey(0), 10)) << x;
    EXPECT_TRUE(nah(px(z.PanoramaDib, z.PanoramaDib.Width() - 1, 70), kFarben[1]));
    EXPECT_TRUE(nah(px(z.PanoramaDib, 100, 70), kFarben[0]));
}

// At full size the overlap scaled up from the previews (357 columns seen as 178 on half-size
// previews, 356 scaled up) is searched again on the full-size pictures: the second picture
// continues exactly where its content belongs, and the width follows the true overlap.
TEST_F(PanoComposition, FullSizeRefinesTheScaledOverlap)
{
    auto szene = [](int x0, int y0) {
        return pictureOf(600, 400, [=](int x, int y) {
            const std::uint32_t h = panoszene::mische(std::uint32_t(x0 + x) * 73856093U ^ std::uint32_t(y0 + y) * 19349663U);
            return Bgr{uchar(h), uchar(h >> 8), uchar(h >> 16)};
        });
    };
    const int dx = 357;
    const cDIBSection bilder[2] = {szene(1000, 500), szene(1000 + dx, 500)};
    liste.clear();
    records.clear();
    for (int i = 0; i < 2; ++i)
        legeBildAn(QStringLiteral("/quelle/teil%1.png").arg(i), bilder[i], i == 0 ? 178 : 0, true);
    const int S = 20;
    const PanoZeichnung z = zeichne(-1, false, S);
    ASSERT_FALSE(z.fehler.gesetzt()) << qPrintable(z.fehler.text);
    ASSERT_EQ(z.PanoramaDib.Width(), (dx - 1) + (600 - 1));
    // The records keep the preview's values.
    EXPECT_EQ(z.records[0].BestZeile, 178);
    // Picture 1 from its column S on at x = X + S - 2, rows as picture 0 stands.
    cDIBSection links, rechts;
    ASSERT_TRUE(decodeJpegFile(dateien->GetTempFile(liste[0], 1), links));
    ASSERT_TRUE(decodeJpegFile(dateien->GetTempFile(liste[1], 1), rechts));
    int versatz = -1;
    for (const int d : {0, 1})
        if (px(z.PanoramaDib, 5, 100) == px(links, 5, 100 + d) && px(z.PanoramaDib, 7, 300) == px(links, 7, 300 + d))
            versatz = d;
    ASSERT_GE(versatz, 0);
    for (const int j : {0, 50, 200, 600 - S - 1})
        for (const int y : {10, 150, 390})
            EXPECT_EQ(px(z.PanoramaDib, dx + S - 2 + j, y), px(rechts, S + j, y + versatz)) << j << "," << y;
}

// A 360-degree panorama at full size decodes each picture once, the last one too, though
// the closing pair (drawn first) and the last pair both use it: its work copy replaced by
// another picture while the pairs are drawn changes nothing. Three cuts of a scene that
// repeats after three steps of 357 columns, previews at half size and each preview X one
// column off: every pair, the closing one too, is refined to the true overlap, and the ring
// strip of the last picture ends the panorama.
TEST_F(PanoComposition, RingAtFullSizeDecodesEachPictureOnce)
{
    const picpar::OneThreadHere einFaden; // no decoding ahead: a second decode would see the new file
    constexpr int dx = 357, periode = 3 * dx, S = 20;
    auto schnitt = [](int x0) {
        return pictureOf(600, 400, [=](int x, int y) {
            const std::uint32_t h = panoszene::mische(std::uint32_t((x0 + x) % periode) * 73856093U ^ std::uint32_t(y) * 19349663U);
            return Bgr{uchar(h), uchar(h >> 8), uchar(h >> 16)};
        });
    };
    liste.clear();
    records.clear();
    for (int i = 0; i < 3; ++i) // X scaled up 356 and 358
        legeBildAn(QStringLiteral("/quelle/ring%1.png").arg(i), schnitt(i * dx), 178 + (i == 1 ? 1 : 0), true);
    const QString letzte = dateien->GetTempFile(liste[2], 1);
    const PanoZeichnung a = zeichne(-1, true, S);
    ASSERT_FALSE(a.fehler.gesetzt()) << qPrintable(a.fehler.text);
    EXPECT_EQ(a.paare, (QVector<PanoPaar>{{2, 0, 1, 0}, {0, 1, 0, 0}, {1, 2, 2, dx - 1}}));
    ASSERT_EQ(a.PanoramaDib.Width(), 3 * (dx - 1));
    ASSERT_EQ(a.PanoramaDib.Height(), 399);
    cDIBSection bilder[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(decodeJpegFile(dateien->GetTempFile(liste[i], 1), bilder[i]));
    // Each picture from its column S on, where its pair puts it; the last one's strip at the end.
    for (int i = 0; i < 3; ++i)
        for (const int j : {0, 100, dx - S - 2})
            for (const int y : {0, 200, 398})
                EXPECT_EQ(px(a.PanoramaDib, i * (dx - 1) + j, y), px(bilder[i], S + j, y)) << i << " " << j << "," << y;

    ASSERT_TRUE(SaveJpeg(filled(600, 400, grey(128)), letzte + QStringLiteral(".neu"), 95));
    PanoRueckmeldung rm;
    rm.status = [&](const QString &t) {
        if (t.endsWith(QLatin1String(" Bild:0 und 1"))) {
            QFile::remove(letzte);
            QFile::rename(letzte + QStringLiteral(".neu"), letzte);
        }
    };
    const PanoZeichnung b = zeichne(-1, true, S, rm);
    ASSERT_FALSE(b.fehler.gesetzt()) << qPrintable(b.fehler.text);
    ASSERT_FALSE(QFile::exists(letzte + QStringLiteral(".neu")));
    ASSERT_EQ(b.PanoramaDib.Width(), a.PanoramaDib.Width());
    ASSERT_EQ(b.PanoramaDib.byteCount(), a.PanoramaDib.byteCount());
    EXPECT_EQ(std::memcmp(b.PanoramaDib.DIBSectionBitsPtr(), a.PanoramaDib.DIBSectionBitsPtr(), a.PanoramaDib.byteCount()), 0);
}

// One picture is the panorama by itself: no pair, flat or 360 degrees; the 360-degree preview
// has its ring repeat.
TEST_F(PanoComposition, OnePictureIsThePanorama)
{
    legeAn(1, 200, 150, {0});
    for (const bool ring : {false, true}) {
        const PanoZeichnung voll = zeichne(-1, ring);
        EXPECT_TRUE(voll.paare.isEmpty());
        EXPECT_EQ(voll.PanoramaDib.Width(), 200);
        EXPECT_EQ(voll.PanoramaDib.Height(), 150);
        EXPECT_TRUE(nah(px(voll.PanoramaDib, 100, 70), kFarben[0]));
        const PanoZeichnung v = zeichne(0, ring);
        EXPECT_EQ(v.vorschauBildBreite, 200);
        EXPECT_EQ(v.vorschau.width(), ring ? 300 : 200);
        EXPECT_EQ(v.records[0].BestZeile, 0);
    }
}

// "Auffüllen" with Y 6 and -6: the rows above the picture show its top two rows stretched, the
// rows below its bottom two; without it they stay black.
TEST_F(PanoComposition, FillBandsAboveAndBelow)
{
    const Bgr oben{250, 10, 10}, mitte{10, 250, 10}, unten{10, 10, 250};
    for (const int Y : {6, -6}) {
        for (const bool fuellen : {true, false}) {
            legeAn(3, 160, 120, {100, 100, 0}, {Y, 0, 0});
            // Picture 1 (painted at Yp = Y of record 0) gets bands of its own colours.
            const cDIBSection bild = pictureOf(160, 120, [&](int, int y) {
                return y < 16 ? oben : y >= 104 ? unten : mitte;
            });
            ASSERT_TRUE(SaveJpeg(bild, dateien->GetTempFile(liste[1], 1), 95));
            PanoZeichenAuftrag a;
            a.Modus = -1;
            a.pano360 = false;
            a.S = 10;
            a.Auffuellen = fuellen;
            const PanoZeichnung z = ZeichnePanorama(*dateien, liste, records, a, {});
            ASSERT_FALSE(z.fehler.gesetzt());
            const int x = 99 + 10 + 20; // inside picture 1, right of the seam
            const int H = z.PanoramaDib.Height();
            if (Y > 0) {
                for (int y = 0; y < 6; ++y)
                    EXPECT_TRUE(nah(px(z.PanoramaDib, x, y), fuellen ? oben : grey(0), 8)) << Y << " " << y;
                EXPECT_TRUE(nah(px(z.PanoramaDib, x, 6), oben, 8));
            } else {
                // The picture's own bottom row lies on row H - 6.
                for (int y = H - 5; y < H; ++y)
                    EXPECT_TRUE(nah(px(z.PanoramaDib, x, y), fuellen ? unten : grey(0), 8)) << Y << " " << y;
            }
        }
    }
}

// Three cuts of a scene whose neighbours stand 25 rows lower and 35 rows higher: each picture
// shows, where it is painted, exactly its own content as the ramp has moved it, in the preview
// and at full size alike; the rows its offset leaves are black (nothing of a neighbour's
// unlevelled columns shows through), and a seam holds only the mix of its two pictures.
TEST_F(PanoComposition, OffsetPicturesShowOnlyWhereTheRampPlacesThem)
{
    constexpr int W = 400, H = 300, S = 20;
    const int spalten[3] = {0, 250, 480}; // X 250 and 230
    const int zeilen[3] = {40, 15, 50};   // Y -25 and +35
    auto szene = [](int x, int y) {
        const std::uint32_t h = panoszene::mische(std::uint32_t(x / 3) * 73856093U ^ std::uint32_t(y / 3) * 19349663U);
        // No black in the scene: black is the margin's colour.
        return Bgr{uchar(40 + (h & 0xff) % 200), uchar(40 + (h >> 8 & 0xff) % 200), uchar(40 + (h >> 16 & 0xff) % 200)};
    };
    liste.clear();
    records.clear();
    for (int i = 0; i < 3; ++i) {
        const QString pfad = QStringLiteral("/quelle/stufe%1.png").arg(i);
        liste << pfad;
        dateien->vergib(pfad);
        const cDIBSection bild = pictureOf(W, H, [&](int x, int y) { return szene(spalten[i] + x, zeilen[i] + y); });
        ASSERT_TRUE(SaveJpeg(bild, dateien->GetTempFile(pfad, 0), 95));
        ASSERT_TRUE(SaveJpeg(bild, dateien->GetTempFile(pfad, 1), 95));
        PanoRecord r;
        r.Breite = r.VorschauBreite = W;
        r.Hoehe = r.VorschauHoehe = H;
        r.Datei = pfad;
        r.BestZeile = i < 2 ? spalten[i + 1] - spalten[i] : 0;
        r.Yvers = i < 2 ? zeilen[i + 1] - zeilen[i] : 0;
        records << r;
    }
    cDIBSection bilder[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(decodeJpegFile(dateien->GetTempFile(liste[i], 1), bilder[i]));
    const int X[2] = {records[0].BestZeile, records[1].BestZeile};
    const int Y[2] = {records[0].Yvers, records[1].Yvers};
    const int pos[3] = {0, X[0] - 1, X[0] + X[1] - 2};
    const int breite = pos[2] + W - 1;
    // What picture k shows in target row t of its column c: painted at its left neighbour's Y,
    // its columns moved by the ramp (the first and the last picture of a flat panorama have
    // none); nothing for the rows it leaves.
    auto erwartet = [&](int k, int c, int t) -> std::optional<Bgr> {
        const int Yp = k == 0 ? 0 : Y[k - 1];
        const int j = t - Yp;
        if (j < 0 || j >= H)
            return std::nullopt;
        const int s = k == 1 ? int(pano::rundeBruch(qint64(Yp) * c, X[1] + S - 1)) : 0;
        EXPECT_TRUE(j + s >= 0 && j + s < H) << k << " " << c << "," << t;
        return px(bilder[k], c, std::clamp(j + s, 0, H - 1));
    };
    auto pruefe = [&](const char *was, int hoehe, const std::function<Bgr(int, int)> &pixel) {
        int gemalt = 0, rand = 0;
        for (int x = 0; x < breite; ++x) {
            const int k = x < pos[1] + S - 1 ? 0 : x < pos[2] + S - 1 ? 1 : 2;
            const int c = k == 0 ? x : x - pos[k] + 1;
            for (int t = 0; t < hoehe; ++t) {
                const Bgr ist = pixel(x, t);
                const std::optional<Bgr> l = erwartet(k, c, t);
                if (!l) {
                    ++rand;
                    ASSERT_EQ(ist, grey(0)) << was << " margin of picture " << k << " at " << x << "," << t;
                    continue;
                }
                ++gemalt;
                // The seam: the picture's columns X-1 .. X+S-2 mixed with its right neighbour's
                // first S columns, that one as it stands at its own Y.
                const bool naht = k < 2 && c >= X[k] - 1 && c <= X[k] + S - 2;
                const int rz = k < 2 ? t - Y[k] : -1;
                if (!naht || rz < 0 || rz >= H) {
                    ASSERT_EQ(ist, *l) << was << " picture " << k << " column " << c << " at " << x << "," << t;
                    continue;
                }
                const Bgr r = px(bilder[k + 1], c - X[k] + 1, rz);
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_TRUE(ist[ch] + 1 >= std::min((*l)[ch], r[ch]) && ist[ch] <= std::max((*l)[ch], r[ch]) + 1)
                        << was << " seam of picture " << k << " at " << x << "," << t;
            }
        }
        // Both offsets leave a margin, and most of the panorama is picture.
        EXPECT_GT(rand, 25 * 200) << was;
        EXPECT_GT(gemalt, breite * (H - 40)) << was;
    };

    const PanoZeichnung voll = zeichne(-1, false, S);
    ASSERT_FALSE(voll.fehler.gesetzt()) << qPrintable(voll.fehler.text);
    ASSERT_EQ(voll.PanoramaDib.Width(), breite);
    ASSERT_EQ(voll.PanoramaDib.Height(), H - 1);
    pruefe("full size", H - 1, [&](int x, int y) { return px(voll.PanoramaDib, x, y); });

    const PanoZeichnung v = zeichne(0, false, S);
    ASSERT_FALSE(v.fehler.gesetzt()) << qPrintable(v.fehler.text);
    ASSERT_GE(v.vorschau.width(), breite);
    ASSERT_EQ(v.vorschau.height(), H);
    pruefe("preview", H, [&](int x, int y) { return bgrOf(v.vorschau, x, y); });
}

// The full-size panorama is drawn into memory that is not cleared first; here it gets the
// block a freed picture left, full of grey. Nothing of it may show: the rows a picture painted
// at an offset leaves are black, also where its left neighbour was painted before, and what a
// stop between pairs leaves unpainted is black.
TEST_F(PanoComposition, FullSizeShowsNothingOfTheMemoryItIsDrawnInto)
{
    struct Fall {
        bool ring, stop;
        int breite;
        // Columns and their rows [von, bis) expected black, and rows expected painted.
        struct Spalte {
            int x, schwarzVon, schwarzBis, gemalt;
        };
        QVector<Spalte> spalten;
    };
    // Pictures 1000 x 760, X 700, 650 (and 600 closing the ring), Y 6, -5 (and 3); S 20.
    const Fall faelle[] = {
        // Flat: picture 1 from column 718 at row 6, picture 2 from column 1367 at row -5.
        {false, false, 699 + 649 + 999, {{1000, 0, 6, 6}, {2000, 755, 759, 754}, {1500, 755, 759, 754}, {1500, 0, 0, 2}}},
        // 360 degrees: picture 0 at row 3, picture 1 from 699 at row 6, the ring strip from 1348 at -5.
        {true, false, 699 + 649 + 599, {{300, 0, 3, 3}, {1000, 0, 6, 6}, {1600, 755, 759, 754}}},
        // Stopped after the first pair: right of picture 0's 719 columns nothing is painted.
        {false, true, 699 + 649 + 999, {{719, 0, 759, 0}, {2000, 0, 759, 0}, {718, 0, 0, 400}}},
    };
    for (const Fall &f : faelle) {
        legeAn(3, 1000, 760, {700, 650, f.ring ? 600 : 0}, {6, -5, f.ring ? 3 : 0});
        cDIBSection alt;
        ASSERT_TRUE(alt.createForOverwrite(f.breite, 759));
        std::memset(alt.DIBSectionBitsPtr(), 0xAB, alt.byteCount());
        const uchar *block = alt.DIBSectionBitsPtr();
        alt.ClearUp();

        std::atomic<bool> ende{false};
        PanoRueckmeldung rm;
        rm.EndeForm = &ende;
        rm.status = [&](const QString &t) {
            if (f.stop && t.endsWith(QLatin1String(" Bild:0 und 1")))
                ende = true;
        };
        const PanoZeichnung z = zeichne(-1, f.ring, 20, rm);
        ASSERT_FALSE(z.fehler.gesetzt()) << qPrintable(z.fehler.text);
        ASSERT_EQ(z.abgebrochen, f.stop);
        const cDIBSection &p = z.PanoramaDib;
        ASSERT_EQ(p.Width(), f.breite);
        ASSERT_EQ(p.Height(), 759);
        // The large block freed last is the one the panorama takes.
        ASSERT_EQ(p.DIBSectionBitsPtr(), block) << f.ring << f.stop;
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                ASSERT_FALSE(nah(px(p, x, y), grey(0xAB), 12)) << f.ring << f.stop << " " << x << "," << y;
        for (const Fall::Spalte &s : f.spalten) {
            for (int y = s.schwarzVon; y < s.schwarzBis; ++y)
                EXPECT_EQ(px(p, s.x, y), grey(0)) << f.ring << f.stop << " " << s.x << "," << y;
            if (s.schwarzBis - s.schwarzVon < p.Height()) {
                EXPECT_FALSE(nah(px(p, s.x, s.gemalt), grey(0), 10)) << f.ring << f.stop << " " << s.x << "," << s.gemalt;
            }
        }
    }
}

// A full-size drawing stopped after its first pair paints no more and leaves the records as
// they were; a preview stopped in the search of its first pair paints nothing and keeps X = 0.
TEST_F(PanoComposition, CloseFlagStopsTheDrawing)
{
    legeAn(4, 200, 150, {150, 160, 170, 0}, {3, -2, 0, 0});
    const PanoRecords vorher = records;
    std::atomic<bool> ende{false};
    PanoRueckmeldung rm;
    rm.EndeForm = &ende;
    rm.status = [&](const QString &t) {
        status << t;
        if (t.endsWith(QLatin1String(" Bild:0 und 1")))
            ende = true;
    };
    const PanoZeichnung z = zeichne(-1, false, 20, rm);
    EXPECT_TRUE(z.abgebrochen);
    EXPECT_EQ(z.paare.size(), 1);
    ASSERT_EQ(z.records.size(), vorher.size());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(z.records[i].BestZeile, vorher[i].BestZeile);
        EXPECT_EQ(z.records[i].Yvers, vorher[i].Yvers);
    }
    EXPECT_EQ(status.last(), QStringLiteral("Fertig"));

    for (PanoRecord &r : records)
        r.BestZeile = 0;
    ende = false;
    PanoRueckmeldung rm2;
    rm2.EndeForm = &ende;
    rm2.fortschritt = [&](int wert) {
        if (wert > 0)
            ende = true;
    };
    const PanoZeichnung v = zeichne(0, false, 20, rm2);
    EXPECT_TRUE(v.abgebrochen);
    EXPECT_TRUE(v.paare.isEmpty());
    EXPECT_EQ(v.records[0].BestZeile, 0);
}

// The job runs off the calling thread; the window's close flag, set on its own thread after the
// first painted pair, ends it after the pair under way.
TEST_F(PanoComposition, ClosedFromAnotherThread)
{
    legeAn(4, 200, 150, {0, 0, 0, 0});
    std::atomic<bool> ende{false};
    std::promise<void> erstesPaar;
    std::promise<void> weiter;
    std::shared_future<void> weiterF = weiter.get_future().share();
    int gemalt = 0;
    PanoRueckmeldung rm;
    rm.EndeForm = &ende;
    rm.paarGemalt = [&](const QImage &bild) {
        EXPECT_EQ(bild.height(), 150);
        if (++gemalt == 1) {
            erstesPaar.set_value();
            weiterF.wait();
        }
    };
    PanoZeichnung z;
    std::thread job([&] { z = zeichne(0, true, 20, rm); });
    erstesPaar.get_future().wait();
    ende = true;
    weiter.set_value();
    job.join();
    EXPECT_TRUE(z.abgebrochen);
    EXPECT_EQ(gemalt, 1);
    EXPECT_EQ(z.paare.size(), 1);
    EXPECT_NE(z.records[3].BestZeile, 0); // the closing pair was searched
    EXPECT_EQ(z.records[0].BestZeile, 0);
}

// Refusals: a seam width outside 0 .. W-1 or an X outside 1 .. W; a work copy that cannot be
// read; a panorama too large for a picture buffer. Nothing is drawn.
TEST_F(PanoComposition, RefusesWhatItCannotDraw)
{
    struct Fall {
        const char *was;
        int S;
        QVector<int> X;
        int Modus;
        const char *text;
    } faelle[] = {{"S = W", 200, {150, 0}, 0, "Nahtbreite"},
                  {"S < 0", -1, {150, 0}, 0, "Nahtbreite"},
                  {"X > W", 20, {201, 0}, 0, "Überlappung 201 des Bildes 1 "},
                  {"X < 0", 20, {-3, 0}, -1, "Überlappung -3 des Bildes 1 "}};
    for (const Fall &f : faelle) {
        legeAn(2, 200, 150, f.X);
        const PanoZeichnung z = zeichne(f.Modus, false, f.S);
        EXPECT_TRUE(z.fehler.text.contains(QString::fromUtf8(f.text))) << f.was << qPrintable(z.fehler.text);
        EXPECT_EQ(z.fehler.stil, meldung::Ausruf) << f.was;
        EXPECT_TRUE(z.paare.isEmpty()) << f.was;
        EXPECT_TRUE(z.vorschau.isNull()) << f.was;
    }

    // The pictures are counted from 1: the third picture's overlap names "Bild 3".
    legeAn(4, 200, 150, {150, 160, 201, 0});
    const PanoZeichnung dritte = zeichne(0, false, 20);
    EXPECT_EQ(dritte.fehler.text, QStringLiteral("Die Überlappung 201 des Bildes 3 liegt nicht zwischen 1 und 200."));

    // A truncated full-size copy stops the drawing with the message naming it.
    legeAn(3, 200, 150, {150, 160, 0});
    const QString kopie = dateien->GetTempFile(liste[1], 1);
    QFile f(kopie);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() / 3);
    f.close();
    const PanoZeichnung z = zeichne(-1, false);
    EXPECT_EQ(z.fehler.text, QStringLiteral("Das Bild kann nicht gelesen werden:\r") + kopie);
    EXPECT_EQ(z.fehler.stil, meldung::Kritisch);
    EXPECT_EQ(z.fehler.titel, QStringLiteral("Fehler"));
    EXPECT_TRUE(z.paare.isEmpty());
    EXPECT_FALSE(z.PanoramaDib.isCreated());

    // 3 x 100000 x 20000 pictures: far beyond the buffer's limit, refused before any file is read.
    for (PanoRecord &r : records) {
        r.Breite = 100000;
        r.Hoehe = 20000;
    }
    const PanoZeichnung gross = zeichne(-1, false);
    EXPECT_EQ(gross.fehler.text, QStringLiteral("Das Panorama ist zu groß."));
    EXPECT_EQ(gross.fehler.stil, meldung::Ausruf);
    EXPECT_EQ(gross.fehler.titel, QStringLiteral("Warnung"));
}

// A search writes X and Y into the pair's record, clamped by S: X + S > W gives W - S.
TEST_F(PanoComposition, ClampedXIsWrittenBack)
{
    legeAn(2, 200, 150, {195, 0}, {4, 0});
    const PanoZeichnung z = zeichne(0, false, 20);
    EXPECT_EQ(z.records[0].BestZeile, 180);
    EXPECT_EQ(z.records[0].Yvers, 4);
}

// The record dump: records one after the other, numbers little-endian, the path in
// Windows-1252 after its 16-bit length; an older, longer file keeps its tail.
TEST_F(PanoComposition, RecordDumpGoldenBytes)
{
    PanoRecord a;
    a.BestZeile = 150;
    a.Yvers = -3;
    a.YKorrektur = 2;
    a.YMittel = -1;
    a.Breite = 3000;
    a.Hoehe = 2000;
    a.VorschauBreite = 300;
    a.VorschauHoehe = 200;
    a.Datei = QStringLiteral("/b/ä.jpg");
    PanoRecord b;
    b.vonLinks = -1;
    b.Breite = 1;
    b.Datei = QString();
    const QByteArray erwartet = QByteArray::fromHex("96000000" "0000" "fdffffff" "02000000" "ffffffff"
                                                    "b80b0000" "d0070000" "2c010000" "c8000000"
                                                    "0800" "2f622fe42e6a7067"
                                                    "00000000" "ffff" "00000000" "00000000" "00000000"
                                                    "01000000" "00000000" "00000000" "00000000" "0000");
    EXPECT_EQ(panoRecordBytes({a, b}), erwartet);

    const QString datei = dateien->Panodatei();
    schreibe(datei, QByteArray(200, 'x'));
    ASSERT_TRUE(schreibePanodatei(datei, {a, b}));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    EXPECT_EQ(inhalt.left(erwartet.size()), erwartet);
    EXPECT_EQ(inhalt.size(), 200);

    // A drawing dumps its records before it starts.
    legeAn(2, 200, 150, {150, 0});
    zeichne(-1, false);
    QFile g(dateien->Panodatei());
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll().startsWith(panoRecordBytes(records)));
}

// The full size handed on to be drawn band by band is the whole drawing, row for row, wherever a
// band boundary falls (bands of 7, 16 and more rows than the panorama has, over a height that is a
// multiple of neither), with its pictures narrowed to what they give, and its JPEG, cut at every
// edge or not, is the file SaveJpeg writes of the whole: flat and in 360 degrees, with rows offset
// and filled or black, with X and Y refined at full size.
TEST_F(PanoComposition, BandsDrawTheWholePanorama)
{
    struct Fall {
        const char *name;
        bool pano360, auffuellen, halbeVorschau;
        QVector<int> X, Y;
    };
    const Fall faelle[] = {
        {"flat, offsets black", false, false, false, {150, 140, 0}, {9, -13, 0}},
        {"flat, offsets filled", false, true, false, {150, 140, 0}, {9, -13, 0}},
        {"360, offsets filled", true, true, false, {150, 140, 160}, {-7, 11, 4}},
        {"flat, refined", false, false, true, {75, 70, 0}, {3, -2, 0}},
        {"360, refined and filled", true, true, true, {75, 70, 80}, {-3, 5, 2}},
        // Held whole, these pictures would take more than the panorama: they are narrowed.
        {"flat, wide overlaps", false, true, false, {60, 55, 70, 50, 65, 0}, {4, -6, 2, 8, -3, 0}},
        {"one picture", false, false, false, {0}, {0}},
    };
    constexpr int W = 200, H = 149; // the panorama of several pictures 148 rows high
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        liste.clear();
        records.clear();
        for (int i = 0; i < f.X.size(); ++i) {
            const cDIBSection bild = pictureOf(W, H, [i](int x, int y) {
                const std::uint32_t h = panoszene::mische(std::uint32_t(i * 1000 + x) * 73856093U ^ std::uint32_t(y) * 19349663U);
                return Bgr{uchar(h), uchar(h >> 8), uchar(h >> 16)};
            });
            const QString pfad = QStringLiteral("/quelle/band%1.png").arg(i);
            legeBildAn(pfad, bild, f.X[i], f.halbeVorschau);
            records[i].Yvers = f.Y[i];
        }
        PanoZeichenAuftrag a;
        a.Modus = -1;
        a.pano360 = f.pano360;
        a.S = 12;
        a.Auffuellen = f.auffuellen;
        const PanoZeichnung ganz = ZeichnePanorama(*dateien, liste, records, a, {});
        a.inBaendern = true;
        const PanoZeichnung baender = ZeichnePanorama(*dateien, liste, records, a, {});
        ASSERT_FALSE(ganz.fehler.gesetzt() || baender.fehler.gesetzt());
        const cDIBSection &bild = ganz.PanoramaDib;
        ASSERT_TRUE(bild.isCreated());
        EXPECT_FALSE(baender.PanoramaDib.isCreated());
        ASSERT_TRUE(baender.leinwand);
        const PanoLeinwand &l = *baender.leinwand;
        ASSERT_EQ(l.Width(), bild.Width());
        ASSERT_EQ(l.Height(), bild.Height());
        ASSERT_TRUE(bild.Height() % 7 != 0 && bild.Height() % 16 != 0);
        if (f.halbeVorschau) {
            EXPECT_GT(l.zeichenBreite(), l.Width()); // drawn wider for the refinement, then cut
        }

        for (const int zeilen : {7, 16, 1000}) {
            cDIBSection band;
            ASSERT_TRUE(band.createForOverwrite(l.zeichenBreite(), zeilen));
            for (int oben = 0; oben < l.Height(); oben += zeilen) {
                std::memset(band.DIBSectionBitsPtr(), 0x5a, band.byteCount()); // what a band before left
                l.zeichne(band, oben);
                for (int y = oben; y < std::min(oben + zeilen, l.Height()); ++y)
                    ASSERT_EQ(std::memcmp(band.pixel(0, y - oben), bild.pixel(0, y), 3 * std::size_t(bild.Width())), 0)
                        << zeilen << " rows a band, row " << y;
            }
        }

        for (const QMargins &schnitt : {QMargins(), QMargins(3, 5, 4, 2)}) {
            cDIBSection geschnitten = bild.copy();
            geschnitten.effectCut(schnitt.left(), schnitt.top(), schnitt.right(), schnitt.bottom());
            ASSERT_EQ(l.groesse(schnitt), QSize(geschnitten.Width(), geschnitten.Height()));
            const QString erwartet = testfiles::folder(QStringLiteral("baender")) + QStringLiteral("erwartet.jpg");
            ASSERT_TRUE(SaveJpeg(geschnitten, erwartet, 95));
            for (const int zeilen : {7, 0}) { // 7: rounded up to whole groups of the coder
                const QString datei = testfiles::folder(QStringLiteral("baender")) + QStringLiteral("baender.jpg");
                ASSERT_TRUE(l.speichereJpeg(datei, 95, schnitt, nullptr, zeilen));
                EXPECT_EQ(testfiles::readFile(datei), testfiles::readFile(erwartet)) << zeilen << " rows a band";
            }
        }
    }
}
