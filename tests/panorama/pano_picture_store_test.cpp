// Covers: src/panorama/core/pano_picture_store.cpp
// The full-size pictures the import keeps for the full-size drawing: the drawing gives the same
// panorama whether it takes them or decodes the work copies, takes only what fits the store's
// bound, and decodes a work copy changed since the import.

#include "panorama/core/pano_composition.h"
#include "panorama/core/pano_import.h"
#include "panorama/core/pano_picture_store.h"
#include "panorama/core/pano_work_files.h"

#include "common/base_fixture.h"
#include "common/decode_faults.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/jpeg_codec.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace dibtest;

namespace {

constexpr int kBilder = 3;
constexpr int kBreite = 1200, kHoehe = 800; // previews of 300 x 200: the drawing refines

// Picture i: an irregular pattern of its own, so that a picture swapped for another shows.
cDIBSection bildNr(int i)
{
    return pictureOf(kBreite, kHoehe, [i](int x, int y) {
        return Bgr{uchar((x * 37 + y * 91 + x * y * (13 + i)) & 255), uchar((x * x * 7 + y * 3 + 50 * i) & 255),
                   uchar((y * y * 11 + x * 5 + 40 * i) & 255)};
    });
}

bool gleich(const cDIBSection &a, const cDIBSection &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.pixel(0, y), b.pixel(0, y), 3 * std::size_t(a.Width())) != 0)
            return false;
    return true;
}

class PanoBildspeicherTest : public BaseFixture
{
protected:
    QStringList liste;

    void SetUp() override
    {
        BaseFixture::SetUp();
        const QString ordner = prog + QStringLiteral("quelle/");
        QDir().mkpath(ordner);
        for (int i = 0; i < kBilder; ++i) {
            liste << ordner + QStringLiteral("bild%1.jpg").arg(i);
            ASSERT_TRUE(SaveJpeg(bildNr(i), liste.last(), 90));
        }
    }

    // The import's records with the pairs' overlaps given (preview columns).
    static PanoRecords mitUeberlappung(PanoRecords r)
    {
        for (int i = 0; i + 1 < r.size(); ++i) {
            r[i].BestZeile = 200 + 10 * i;
            r[i].Yvers = i == 0 ? 3 : -2;
        }
        return r;
    }

    static PanoZeichnung vollbild(const PanoArbeitsdateien &d, const QStringList &liste, const PanoRecords &r)
    {
        PanoZeichenAuftrag a;
        a.Modus = -1;
        a.pano360 = false;
        return ZeichnePanorama(d, liste, r, a, {});
    }

    // Imports the pictures into a work folder whose store has room for `platz` pictures.
    std::unique_ptr<PanoArbeitsdateien> importiert(int platz, PanoRecords &records)
    {
        auto d = std::make_unique<PanoArbeitsdateien>(platz * PanoBildspeicher::bytesFuer(kBreite, kHoehe));
        const PanoImport imp = ImportBilder(*d, liste, {});
        EXPECT_FALSE(imp.fehler.gesetzt()) << qPrintable(imp.fehler.text);
        records = mitUeberlappung(imp.records);
        return d;
    }
};

} // namespace

// However many pictures the store has room for, the import writes the same previews, and the
// drawing takes the pictures the store holds and decodes the others, into the same panorama, and
// leaves the store empty.
TEST_F(PanoBildspeicherTest, KeptPicturesDrawTheSamePanoramaAsDecodedOnes)
{
    PanoRecords r0;
    const auto ohne = importiert(0, r0);
    const PanoZeichnung erwartet = vollbild(*ohne, liste, r0);
    ASSERT_FALSE(erwartet.fehler.gesetzt()) << qPrintable(erwartet.fehler.text);
    ASSERT_TRUE(erwartet.PanoramaDib.isCreated());

    for (const int platz : {1, kBilder - 1, kBilder, kBilder + 2}) {
        SCOPED_TRACE(platz);
        PanoRecords r;
        const auto d = importiert(platz, r);
        const int gehalten = std::min(platz, kBilder);
        EXPECT_EQ(d->bilder().belegt(), gehalten * PanoBildspeicher::bytesFuer(kBreite, kHoehe));
        for (const QString &p : liste)
            EXPECT_EQ(testfiles::readFile(d->GetTempFile(p, 0)), testfiles::readFile(ohne->GetTempFile(p, 0))) << qPrintable(p);
        dekodierfehler::Ausfall zaehler;
        const PanoZeichnung z = vollbild(*d, liste, r);
        ASSERT_FALSE(z.fehler.gesetzt()) << qPrintable(z.fehler.text);
        EXPECT_TRUE(gleich(z.PanoramaDib, erwartet.PanoramaDib));
        int dekodiert = 0;
        for (const QString &p : liste)
            dekodiert += zaehler.gelesen(d->GetTempFile(p, 1));
        EXPECT_EQ(dekodiert, kBilder - gehalten);
        EXPECT_EQ(d->bilder().belegt(), 0);
    }
}

// A work copy replaced after the import is drawn as it is now, never from the picture kept of
// the file before; a new import forgets what the last one kept.
TEST_F(PanoBildspeicherTest, AWorkCopyChangedSinceTheImportIsDecodedAgain)
{
    const cDIBSection anderes = bildNr(7);
    PanoRecords r0;
    const auto ohne = importiert(0, r0);
    ASSERT_TRUE(SaveJpeg(anderes, ohne->GetTempFile(liste[1], 1), 90));
    const PanoZeichnung erwartet = vollbild(*ohne, liste, r0);
    ASSERT_FALSE(erwartet.fehler.gesetzt()) << qPrintable(erwartet.fehler.text);

    PanoRecords r;
    const auto d = importiert(kBilder, r);
    const QString kopie = d->GetTempFile(liste[1], 1);
    ASSERT_TRUE(SaveJpeg(anderes, kopie, 90));
    dekodierfehler::Ausfall zaehler;
    const PanoZeichnung z = vollbild(*d, liste, r);
    ASSERT_FALSE(z.fehler.gesetzt()) << qPrintable(z.fehler.text);
    EXPECT_EQ(zaehler.gelesen(kopie), 1);
    EXPECT_TRUE(gleich(z.PanoramaDib, erwartet.PanoramaDib));

    ImportBilder(*d, liste, {});
    EXPECT_EQ(d->bilder().belegt(), kBilder * PanoBildspeicher::bytesFuer(kBreite, kHoehe));
    ImportBilder(*d, {liste[0]}, {});
    EXPECT_EQ(d->bilder().belegt(), PanoBildspeicher::bytesFuer(kBreite, kHoehe));
}

// The preview drawing copies the previews the import made, whatever room the store has, and
// decodes a preview file only when it was changed since.
TEST_F(PanoBildspeicherTest, ThePreviewDrawingDecodesOnlyAPreviewFileChangedSinceTheImport)
{
    PanoRecords r;
    const auto d = importiert(0, r);
    const QString geaendert = d->GetTempFile(liste[2], 0);
    ASSERT_TRUE(SaveJpeg(filled(300, 200, Bgr{10, 200, 30}), geaendert, 95));
    PanoZeichenAuftrag a;
    a.Modus = 0;
    a.pano360 = false;
    for (int mal = 0; mal < 2; ++mal) {
        dekodierfehler::Ausfall zaehler;
        const PanoZeichnung z = ZeichnePanorama(*d, liste, r, a, {});
        ASSERT_FALSE(z.fehler.gesetzt()) << qPrintable(z.fehler.text);
        for (const QString &p : liste) {
            const QString v = d->GetTempFile(p, 0);
            EXPECT_EQ(zaehler.gelesen(v), v == geaendert ? 1 : 0) << qPrintable(v) << " drawing " << mal;
        }
        // The changed preview is what the drawing shows at the panorama's right end.
        const Bgr rechts = bgrOf(z.vorschau, z.vorschau.width() - 2, 100);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rechts[c], (Bgr{10, 200, 30})[c], 4) << "drawing " << mal;
    }
}
