#include "htmlexport/html_picture_prefetch.h"

#include "common/control_group.h"
#include "common/picture_fixtures.h"
#include "common/test_env.h"
#include "picture/jpeg_codec.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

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

// The address sanitizer's own memory does not fit a small memory group: the plain build runs
// these (a skip would hide them under CI).
#ifndef __SANITIZE_ADDRESS__

namespace {

constexpr char kFotoOrdner[] = "MIRVOMIRVO_VORARBEIT_FOTOS";
constexpr int kFotos = 18;

// Photograph n of 4000 x 3000: smooth colour fields with noise, as a camera's (about 3 MB).
bool foto(const QString &pfad, int n)
{
    quint32 zufall = 0x9E3779B9u * quint32(n + 1);
    const cDIBSection d = dibtest::pictureOf(4000, 3000, [&](int x, int y) {
        zufall = zufall * 1664525u + 1013904223u;
        const int rauschen = int(zufall >> 28);
        return dibtest::Bgr{uchar(std::min(255, ((x * 255 / 4000 + n * 37) & 255) + rauschen)),
                            uchar(std::min(255, ((y * 255 / 3000 + n * 11) & 255) + rauschen)),
                            uchar(std::min(255, (((x + y) / 24 + n * 5) & 255) + rauschen))};
    });
    return SaveJpeg(d, pfad, 90);
}

} // namespace

// Run by the test below in a process of its own, in a memory group: the prepared copies of the
// photographs made by one thread in turn, then by six workers as the page writer takes them
// (what a worker was refused for the memory the others took, the writer makes alone): the same
// copies.
TEST(HtmlVorarbeitInGruppe, DISABLED_SixWorkersWriteWhatOneThreadWrites)
{
    const QString ordner = qEnvironmentVariable(kFotoOrdner);
    ASSERT_FALSE(ordner.isEmpty());
    const auto auftrag = [&](int n) {
        return HtmlBildauftrag{.lesen = ordner + QStringLiteral("foto%1.jpg").arg(n), .kopie = true, .hoehe = 480,
                               .breite = 640, .qualitaet = 90};
    };
    // (The group leaves one thread little more than a decode needs: one it refuses is no
    // measure of the workers.)
    std::vector<std::optional<QByteArray>> einThread;
    for (int n = 1; n <= kFotos; ++n) {
        const HtmlBildergebnis e = arbeiteBildauftrag(auftrag(n));
        einThread.push_back(e.ok ? std::optional<QByteArray>(e.daten) : std::nullopt);
    }
    const auto geschrieben = std::count_if(einThread.begin(), einThread.end(), [](const auto &d) { return d.has_value(); });
    ASSERT_GE(geschrieben, kFotos / 2) << "one thread wrote too few to compare with";
    HtmlBildvorarbeit vorarbeit(6);
    ASSERT_EQ(vorarbeit.arbeiter(), 6);
    for (int n = 1; n <= kFotos; ++n)
        vorarbeit.bestelle(auftrag(n), n);
    int gleich = 0;
    for (int n = 1; n <= kFotos; ++n) {
        std::optional<HtmlBildergebnis> e = vorarbeit.nimm(auftrag(n));
        if (!e)
            e = vorarbeit.nochmalAllein(auftrag(n), arbeiteBildauftrag(auftrag(n)));
        vorarbeit.vergiss(n);
        const std::optional<QByteArray> &soll = einThread[std::size_t(n - 1)];
        if (!soll)
            continue;
        EXPECT_TRUE(e->ok) << "foto" << n << ": " << qPrintable(e->grund);
        EXPECT_EQ(e->daten, *soll) << "foto" << n;
        gleich += e->ok && e->daten == *soll;
    }
    std::printf("sechs Arbeiter: %d wie ein Thread, der %d von %d schrieb; %d von den Arbeitern, zuletzt %d zugleich\n",
                gleich, int(geschrieben), kFotos, vorarbeit.ausgegeben(), vorarbeit.zugleich());
}

// In a memory group of 100 MB, where six pictures decoded at once do not fit, six workers write
// every picture one thread writes, the same: a worker's refusal for the memory of the moment (a
// decode refused memory, a helper the system ended for the group's memory) is read again alone,
// and the read alone finds the memory one thread finds.
TEST(HtmlVorarbeitInGruppe, SixWorkersInAMemoryGroupWriteWhatOneThreadWrites)
{
    const QString ordner = testenv::freshFolder(QStringLiteral("gruppenfotos")) + QLatin1Char('/');
    for (int n = 1; n <= kFotos; ++n)
        ASSERT_TRUE(foto(ordner + QStringLiteral("foto%1.jpg").arg(n), n));
    ControlGroup group("memory");
    const QByteArray grenze = QByteArray::number(qint64(100) << 20);
    if (!group.made() || !(group.firstVersion() ? group.set("memory.limit_in_bytes", grenze) : group.set("memory.max", grenze)))
        GTEST_SKIP() << "no memory group can be made here";
    group.firstVersion() ? group.setWhereThere("memory.memsw.limit_in_bytes", grenze) : group.setWhereThere("memory.swap.max", "0");
    QProcessEnvironment env;
    env.insert(QLatin1String(kFotoOrdner), ordner);
    const ControlGroup::Run run = group.runTest("HtmlVorarbeitInGruppe.DISABLED_SixWorkersWriteWhatOneThreadWrites", env);
    EXPECT_TRUE(run.normalExit) << run.output.constData();
    EXPECT_EQ(run.code, 0) << run.output.constData();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.constData();
    for (const QByteArray &line : run.output.split('\n'))
        if (line.startsWith("sechs Arbeiter"))
            std::printf("%s\n", line.constData());
}

#endif // __SANITIZE_ADDRESS__
