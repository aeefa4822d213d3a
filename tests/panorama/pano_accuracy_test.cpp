// Accuracy of the stitching: eight 3000 x 2000 cuts of one generated scene, saved as PNG and as
// JPEG of quality 95, imported and drawn as preview: every pair's X and Y are the known column
// and row steps / 10, flat and in 360 degrees with the closing pair.

#include "pano_scene.h"

#include "panorama/core/pano_composition.h"
#include "panorama/core/pano_import.h"
#include "panorama/core/pano_work_files.h"

#include "common/base_fixture.h"
#include "picture/jpeg_codec.h"

#include <QDir>

#include <gtest/gtest.h>

class PanoAccuracy : public BaseFixture, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(PanoAccuracy, FindsTheKnownOffsets)
{
    const QString endung = QString::fromLatin1(GetParam());
    const QString ordner = prog + QStringLiteral("szene/");
    QDir().mkpath(ordner);
    QStringList liste;
    {
        const panoszene::Szene szene;
        for (int i = 0; i < int(panoszene::kSpalten.size()); ++i) {
            const cDIBSection bild = szene.schnitt(i);
            const QString pfad = ordner + QStringLiteral("teil%1.").arg(i) + endung;
            if (endung == QLatin1String("jpg"))
                ASSERT_TRUE(SaveJpeg(bild, pfad, 95));
            else
                ASSERT_TRUE(bild.pictureTo().save(pfad, "PNG", 100));
            liste << pfad;
        }
    }
    PanoArbeitsdateien dateien;
    const PanoImport imp = ImportBilder(dateien, liste, {});
    ASSERT_FALSE(imp.fehler.gesetzt()) << qPrintable(imp.fehler.text);
    ASSERT_TRUE(imp.gleicheGroesse);
    EXPECT_EQ(imp.records[0].VorschauBreite, 300);

    for (const bool ring : {false, true}) {
        PanoZeichenAuftrag a;
        a.Modus = 0;
        a.pano360 = ring;
        const PanoZeichnung z = ZeichnePanorama(dateien, liste, imp.records, a, {});
        ASSERT_FALSE(z.fehler.gesetzt()) << qPrintable(z.fehler.text);
        const int paare = ring ? 8 : 7;
        for (int i = 0; i < paare; ++i) {
            EXPECT_EQ(z.records[i].BestZeile, panoszene::erwartetX(i, 10)) << (ring ? "360 " : "flat ") << i;
            EXPECT_EQ(z.records[i].Yvers, panoszene::erwartetY(i, 10)) << (ring ? "360 " : "flat ") << i;
        }
        if (!ring) {
            EXPECT_EQ(z.records[7].BestZeile, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formate, PanoAccuracy, ::testing::Values("png", "jpg"));
