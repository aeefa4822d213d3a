#include "htmlexport/html_picture_prefetch.h"

#include "common/picture_fixtures.h"
#include "common/test_env.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

class HtmlVorarbeit : public ::testing::Test {
protected:
    QString ordner;
    void SetUp() override
    {
        ordner = testenv::root() + QStringLiteral("vorarbeit/");
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
    }
    QString bild(const QString &name, int w, int h)
    {
        return dibtest::savedPicture(ordner + name, dibtest::noisyImage(w, h));
    }
    static HtmlBildauftrag kopie(const QString &datei)
    {
        return {.lesen = datei, .kopie = true, .hoehe = 30, .breite = 40, .qualitaet = 80};
    }
};

// A result is handed out once, for the work it was ordered for, and only while its file is as
// the worker read it; the work of a page passed is dropped.
TEST_F(HtmlVorarbeit, ResultsGoOnceToTheirOwnWorkAndOnlyForTheFileAsItWasRead)
{
    const QString a = bild(QStringLiteral("a.jpg"), 120, 90);
    const QString b = bild(QStringLiteral("b.jpg"), 90, 120);
    const QString c = bild(QStringLiteral("c.jpg"), 64, 64);
    HtmlBildvorarbeit vorarbeit(3);
    const HtmlBildauftrag gerahmt{
        .lesen = a, .kopie = true, .hoehe = 30, .breite = 40, .qualitaet = 80, .rahmen = QStringLiteral("6,50,50,0,None,1,")};
    const HtmlBildauftrag auftraege[] = {kopie(a), gerahmt, kopie(b), {.lesen = b}, kopie(c)};
    for (const HtmlBildauftrag &x : auftraege)
        vorarbeit.bestelle(x, x.lesen == c ? 2 : 1);
    vorarbeit.bestelle(kopie(a), 1); // ordered again: still one job
    vorarbeit.warteBisFertig();
    EXPECT_EQ(vorarbeit.offen(), 5);

    // b is written anew after the workers read it: its results are not handed out.
    dibtest::savedPicture(b, dibtest::noisyImage(100, 100));
    for (const HtmlBildauftrag &x : auftraege) {
        if (x.lesen == c)
            continue;
        const std::optional<HtmlBildergebnis> e = vorarbeit.nimm(x);
        if (x.lesen == b) {
            EXPECT_FALSE(e.has_value());
            continue;
        }
        ASSERT_TRUE(e.has_value());
        const HtmlBildergebnis selbst = arbeiteBildauftrag(x);
        EXPECT_TRUE(e->ok);
        EXPECT_FALSE(e->daten.isEmpty());
        EXPECT_EQ(e->daten, selbst.daten) << qPrintable(x.rahmen);
        EXPECT_FALSE(vorarbeit.nimm(x).has_value()) << "handed out twice";
    }
    EXPECT_EQ(vorarbeit.ausgegeben(), 2);

    // The page of c passed without taking it.
    vorarbeit.vergiss(1);
    EXPECT_EQ(vorarbeit.offen(), 1);
    vorarbeit.vergiss(2);
    EXPECT_EQ(vorarbeit.offen(), 0);
    EXPECT_FALSE(vorarbeit.nimm(kopie(c)).has_value());
}

} // namespace
