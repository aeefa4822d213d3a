// Covers: src/picture/pixel_memory.cpp, src/picture/decoding_helper.cpp
#include "browser/core/decoded_pictures.h"

#include "common/base_fixture.h"
#include "common/decode_faults.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/jpeg_codec.h"
#include "picture/pixel_memory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dibtest;

namespace {

class BildvorratTest : public BaseFixture {
protected:
    QString ordner;

    void SetUp() override
    {
        BaseFixture::SetUp();
        ordner = testfiles::folder(QStringLiteral("vorrat"));
    }

    // A JPEG of w x h filled with one colour.
    QString jpeg(const QString &name, int w, int h, Bgr farbe)
    {
        const QString pfad = ordner + name;
        EXPECT_TRUE(SaveJpeg(filled(w, h, farbe), pfad, 95));
        return pfad;
    }

    static bool nahe(QRgb a, int r, int g, int b)
    {
        return std::abs(qRed(a) - r) <= 6 && std::abs(qGreen(a) - g) <= 6 && std::abs(qBlue(a) - b) <= 6;
    }
};

} // namespace

TEST_F(BildvorratTest, DecodesOffTheCallingThreadAndHandsThePictureOver)
{
    const QString a = jpeg(QStringLiteral("a.jpg"), 320, 200, Bgr{10, 200, 30});
    Bildvorrat v;
    v.bereite(a);
    // Nothing is decoded by the call itself.
    EXPECT_FALSE(v.ergebnis(a).has_value());
    ASSERT_TRUE(v.warteAuf(a, 10000));
    const auto e = v.ergebnis(a);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->bild.size(), QSize(320, 200));
    EXPECT_TRUE(nahe(e->bild.pixel(100, 100), 30, 200, 10));
    // Asked again, it is not decoded again.
    v.bereite(a);
    EXPECT_EQ(v.gestarteteDekodierungen(), 1);
    EXPECT_TRUE(v.ergebnis(a).has_value());
}

TEST_F(BildvorratTest, NeverHoldsMoreThanTwoAndDropsTheLeastRecentlyUsed)
{
    QStringList dateien;
    for (int i = 0; i < 5; ++i)
        dateien << jpeg(QStringLiteral("b%1.jpg").arg(i), 200 + i, 100, Bgr{uchar(40 * i), 90, 90});
    Bildvorrat v;
    for (const QString &d : dateien) {
        v.bereite(d);
        EXPECT_LE(v.gehalten(), Bildvorrat::kPlaetze);
    }
    EXPECT_TRUE(v.haelt(dateien[3]));
    EXPECT_TRUE(v.haelt(dateien[4]));
    ASSERT_TRUE(v.warteAuf(dateien[3], 10000));
    ASSERT_TRUE(v.warteAuf(dateien[4], 10000));
    EXPECT_EQ(v.gehalteneBilder(), 2);

    // File 3 used last: file 0 asked for now pushes out file 4.
    ASSERT_TRUE(v.ergebnis(dateien[3]).has_value());
    v.bereite(dateien[0]);
    EXPECT_TRUE(v.haelt(dateien[3]));
    EXPECT_FALSE(v.haelt(dateien[4]));
    EXPECT_TRUE(v.haelt(dateien[0]));
    ASSERT_TRUE(v.warteAuf(dateien[0], 10000));
    EXPECT_EQ(v.ergebnis(dateien[0])->bild.width(), 200);
    // Results of decodes dropped while running never come back in.
    for (int runde = 0; runde < 3; ++runde) {
        for (const QString &d : dateien)
            v.bereite(d);
        QThread::msleep(20);
        QCoreApplication::processEvents();
        EXPECT_LE(v.gehalten(), Bildvorrat::kPlaetze);
        EXPECT_LE(v.gehalteneBilder(), Bildvorrat::kPlaetze);
    }
}

TEST_F(BildvorratTest, ChangedFileIsDecodedAgain)
{
    const QString a = jpeg(QStringLiteral("c.jpg"), 100, 80, Bgr{0, 0, 250});
    Bildvorrat v;
    v.bereite(a);
    ASSERT_TRUE(v.warteAuf(a, 10000));
    jpeg(QStringLiteral("c.jpg"), 140, 90, Bgr{250, 0, 0});
    // The same size could share the same second: the size differs here.
    v.bereite(a);
    ASSERT_TRUE(v.warteAuf(a, 10000));
    EXPECT_EQ(v.ergebnis(a)->bild.size(), QSize(140, 90));
    EXPECT_EQ(v.gestarteteDekodierungen(), 2);
}

TEST_F(BildvorratTest, DamagedOrMissingFileGivesNoPictureAndAReason)
{
    const QString ganz = jpeg(QStringLiteral("ganz.jpg"), 400, 300, Bgr{50, 60, 70});
    const QByteArray daten = testfiles::readFile(ganz);
    ASSERT_GT(daten.size(), 200);
    const QString faelle[] = {
        testfiles::writeFile(ordner + QStringLiteral("kurz.jpg"), daten.left(daten.size() / 3)),
        testfiles::writeFile(ordner + QStringLiteral("kopf.jpg"), daten.left(20)),
        testfiles::writeFile(ordner + QStringLiteral("leer.jpg"), QByteArray()),
        testfiles::writeFile(ordner + QStringLiteral("text.jpg"), QByteArray("not a picture at all")),
        ordner + QStringLiteral("fehlt.jpg"),
    };
    Bildvorrat v;
    for (const QString &f : faelle) {
        v.bereite(f);
        ASSERT_TRUE(v.warteAuf(f, 10000)) << qPrintable(f);
        const auto e = v.ergebnis(f);
        ASSERT_TRUE(e.has_value());
        // A truncated JPEG may still give the rows it holds; anything else gives nothing.
        // Only the file that is not there is refused for the moment; the others for their bytes.
        if (e->bild.isNull())
            EXPECT_EQ(refusal::ofTheMoment(e->fehler.kind), f == faelle[4]) << qPrintable(f) << qPrintable(e->fehler.text());
        else
            EXPECT_EQ(e->bild.size(), QSize(400, 300)) << qPrintable(f);
    }
}

TEST(FuellendeGroesse, CoversTheBoxAtTheFillingZoom)
{
    struct Fall {
        QSize bild, box, erwartet;
    } const faelle[] = {
        {{6000, 4000}, {1600, 1000}, {1600, 1067}}, // the width decides
        {{4000, 6000}, {1600, 1000}, {1600, 2400}}, // upright: still the width
        {{6000, 1000}, {1600, 1000}, {6000, 1000}}, // a strip already as high as the box
        {{800, 600}, {1600, 1000}, {800, 600}},     // smaller than the box
        {{6000, 4000}, {}, {6000, 4000}},           // no box: full size
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(fuellendeGroesse(f.bild, f.box), f.erwartet) << f.bild.width() << "x" << f.bild.height();
}

TEST_F(BildvorratTest, LargeJpegDecodedReducedButStillCoveringTheBox)
{
    const QString a = jpeg(QStringLiteral("gross.jpg"), 1600, 1200, Bgr{20, 120, 220});
    Bildvorrat v;
    v.bereite(a, QSize(400, 200));
    ASSERT_TRUE(v.warteAuf(a, 10000));
    // Filling 400 x 200 needs 400 x 300: a quarter of each side.
    EXPECT_EQ(v.ergebnis(a)->bild.size(), QSize(400, 300));
    // Another box is another decode; no box, the full picture.
    v.bereite(a);
    ASSERT_TRUE(v.warteAuf(a, 10000));
    EXPECT_EQ(v.ergebnis(a)->bild.size(), QSize(1600, 1200));
    EXPECT_EQ(v.gestarteteDekodierungen(), 2);
}

// A picture over the keeper's bound is kept only while it is wanted, and given back with its
// pixel memory; one under the bound stays. Given back are: a picture whose wait ran out before its
// decode ended, one whose wait runs out later, one that makes room for another file, and, once no
// view shows them, every large one (also one still being decoded, which then is never announced
// as ready).
TEST_F(BildvorratTest, LargePictureGivenBackOnceNoLongerWanted)
{
    // 1200 x 1000 takes 4.8 MB: pixel memory, whose freed block the program would keep.
    const QString gross = jpeg(QStringLiteral("gross.jpg"), 1200, 1000, Bgr{200, 40, 40});
    const QString klein = jpeg(QStringLiteral("klein.jpg"), 40, 30, Bgr{40, 200, 40});
    const QString dritte = jpeg(QStringLiteral("dritte.jpg"), 40, 30, Bgr{40, 40, 200});
    enum class Weg { FristVorbei, FristLaeuftAb, Verdraengt, KeineAnsichtMehr, KeineAnsichtWaehrendDekodiert };
    for (const Weg weg : {Weg::FristVorbei, Weg::FristLaeuftAb, Weg::Verdraengt, Weg::KeineAnsichtMehr,
                          Weg::KeineAnsichtWaehrendDekodiert}) {
        SCOPED_TRACE(int(weg));
        Bildvorrat v;
        v.setzeGrenze(qint64(1) << 20);
        QStringList fertig, freigegeben;
        QObject::connect(&v, &Bildvorrat::fertig, [&](const QString &p) { fertig << p; });
        QObject::connect(&v, &Bildvorrat::freigegeben, [&](const QString &p) { freigegeben << p; });
        v.bereite(klein);
        ASSERT_TRUE(v.warteAuf(klein, 10000));
        switch (weg) {
        case Weg::FristVorbei:
            v.bereite(gross, QSize(), QDeadlineTimer(0));
            break;
        case Weg::FristLaeuftAb:
            v.bereite(gross);
            ASSERT_TRUE(v.warteAuf(gross, 10000));
            ASSERT_EQ(v.gehalteneBilder(), 2);
            // Asked again with a short wait: given back once it has passed, not decoded again.
            v.bereite(gross, QSize(), QDeadlineTimer(20));
            break;
        case Weg::Verdraengt:
            v.bereite(gross);
            ASSERT_TRUE(v.warteAuf(gross, 10000));
            // The small picture used last: the large one is the one used least recently.
            v.bereite(klein);
            v.bereite(dritte);
            EXPECT_EQ(freigegeben, QStringList{gross}) << "at once";
            break;
        case Weg::KeineAnsichtMehr:
            v.bereite(gross);
            ASSERT_TRUE(v.warteAuf(gross, 10000));
            v.gibGrosseFrei();
            EXPECT_EQ(freigegeben, QStringList{gross}) << "at once";
            break;
        case Weg::KeineAnsichtWaehrendDekodiert:
            v.bereite(gross);
            // Its result can only come in through the event loop.
            v.gibGrosseFrei();
            break;
        }
        QEventLoop warten;
        QObject::connect(&v, &Bildvorrat::freigegeben, &warten, &QEventLoop::quit);
        QTimer::singleShot(30000, &warten, &QEventLoop::quit);
        if (freigegeben.isEmpty())
            warten.exec();
        EXPECT_EQ(freigegeben, QStringList{gross});
        EXPECT_FALSE(v.haelt(gross));
        EXPECT_EQ(dibdetail::spareCapacity(), 0u);
        EXPECT_EQ(v.gestarteteDekodierungen(), weg == Weg::Verdraengt ? 3 : 2);
        if (weg == Weg::FristVorbei || weg == Weg::KeineAnsichtWaehrendDekodiert) {
            EXPECT_EQ(fertig, QStringList{klein});
        }
        // The small picture stays for the next opening.
        ASSERT_TRUE(v.haelt(klein));
        EXPECT_TRUE(nahe(v.ergebnis(klein)->bild.pixel(20, 15), 40, 200, 40));
        v.gibGrosseFrei();
        EXPECT_TRUE(v.haelt(klein));
    }
}

namespace {

class BildvorratRefusal : public BildvorratTest, public ::testing::WithParamInterface<dekodierfehler::Art> {};

} // namespace

// A file refused as the view asked for it: asked again (the view opened again), a refusal of the
// moment is decoded again and the picture shown; a refusal of the file's bytes stands, without a
// decode, until the file changes.
TEST_P(BildvorratRefusal, AReasonOfTheMomentIsDecodedAgainWhenAskedAgain)
{
    const dekodierfehler::Art art = GetParam();
    for (const QSize box : {QSize(), QSize(64, 48)}) {
        SCOPED_TRACE(box.width());
        const QString a = jpeg(QStringLiteral("a%1.jpg").arg(box.width()), 320, 200, Bgr{10, 200, 30});
        dekodierfehler::Ausfall ausfall(art.art);
        Bildvorrat v;
        v.bereite(a, box);
        ASSERT_TRUE(v.warteAuf(a, 10000));
        auto e = v.ergebnis(a);
        ASSERT_TRUE(e.has_value());
        EXPECT_TRUE(e->bild.isNull());
        EXPECT_EQ(e->fehler.kind, art.art) << qPrintable(e->fehler.text());

        ausfall.setze(std::nullopt);
        v.bereite(a, box);
        EXPECT_EQ(v.gestarteteDekodierungen(), art.vomAugenblick ? 2 : 1);
        ASSERT_TRUE(v.warteAuf(a, 10000));
        e = v.ergebnis(a);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->bild.isNull(), !art.vomAugenblick);
        // Asked once more, what was decoded stands.
        v.bereite(a, box);
        EXPECT_EQ(v.gestarteteDekodierungen(), art.vomAugenblick ? 2 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Arten, BildvorratRefusal, ::testing::ValuesIn(dekodierfehler::arten()),
                         [](const auto &i) { return std::string(i.param.name); });
