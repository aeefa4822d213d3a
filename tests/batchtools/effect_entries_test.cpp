// Covers: src/picture/picture_random.cpp
// The two interpreters of the effect list on small pictures: the arithmetic the entries pin,
// the entries that are passed over, and where the preview run differs.

#include "batchtools/core/effect_entries.h"
#include "batchtools/core/effect_list.h"

#include "common/base_fixture.h"
#include "common/picture_fixtures.h"
#include "picture/area_resample.h"
#include "picture/dib_section.h"
#include "picture/filter_module.h"
#include "picture/picture_random.h"
#include "picture/picture_saving.h"

#include <QImage>

#include <functional>

namespace {

using dibtest::Bgr;
using dibtest::px;

cDIBSection muster(int w, int h)
{
    cDIBSection d;
    EXPECT_TRUE(d.Create(w, h));
    dibtest::fillPattern(d);
    return d;
}

// Runs one entry in the batch interpreter; the result replaces P.
bool lauf(cDIBSection &P, const QString &eintrag, quint32 saat = 1)
{
    cDIBSection S;
    PictureProgress f;
    PictureRandom z(saat);
    return effektliste::fuehreAus(P, S, effektliste::teile(eintrag), f, z);
}

bool vorschau(cDIBSection &R, const QString &eintrag, bool waveAnpassen = false)
{
    PictureRandom z(1);
    return effektliste::fuehreVorschauAus(R, effektliste::teile(eintrag), waveAnpassen, z);
}

bool gleich(const cDIBSection &a, const cDIBSection &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (px(a, x, y) != px(b, x, y))
                return false;
    return true;
}

TEST(EffektEintraege, GroesseRundetHalbZurGeraden)
{
    struct Fall {
        QString eintrag;
        int w, h;
    };
    const Fall faelle[] = {
        {"Größe(640,480,50,50,True)", 50, 38},   // 50.5 -> 50, 37.5 -> 38
        {"Größe(640,480,50,50,False)", 640, 480},
        {"Größe(640,480,50,50,Wahr)", 50, 38},
        {"Größe(10.5,11.5,0,0,0)", 10, 12},
        {"Größe(120,60,0,0,False)", 120, 60}, // wider, lower
    };
    for (const Fall &f : faelle) {
        cDIBSection P = muster(101, 75);
        ASSERT_TRUE(lauf(P, f.eintrag)) << qPrintable(f.eintrag);
        EXPECT_EQ(P.Width(), f.w) << qPrintable(f.eintrag);
        EXPECT_EQ(P.Height(), f.h) << qPrintable(f.eintrag);
        if (f.w < 101 || f.h < 75) {
            // Any side that shrinks: the area average of the source.
            cDIBSection erwartet;
            ASSERT_TRUE(flaechenResample(muster(101, 75), erwartet, f.w, f.h));
            EXPECT_TRUE(gleich(P, erwartet)) << qPrintable(f.eintrag);
        } else {
            // Enlarged: the corner pixel is the source's.
            EXPECT_EQ(px(P, 0, 0), px(muster(101, 75), 0, 0));
        }
    }
    // Enlarged by whole factors, every pixel is its source's.
    cDIBSection P = muster(4, 3);
    ASSERT_TRUE(lauf(P, QStringLiteral("Größe(8,6,0,0,False)")));
    const cDIBSection Q = muster(4, 3);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(px(P, x, y), px(Q, x / 2, y / 2));
}

TEST(EffektEintraege, VerkleinernMitteltFeineMuster)
{
    // A chequerboard of single pixels at half size is its mean grey; picking pixels would give
    // one solid colour.
    cDIBSection P;
    ASSERT_TRUE(P.Create(64, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            dibtest::setPx(P, x, y, dibtest::grey((x + y) % 2 ? 255 : 0));
    ASSERT_TRUE(lauf(P, QStringLiteral("Größe(0,0,50,50,True)")));
    ASSERT_EQ(P.Width(), 32);
    for (int y = 0; y < P.Height(); ++y)
        for (int x = 0; x < P.Width(); ++x)
            ASSERT_EQ(px(P, x, y), dibtest::grey(128)) << x << "," << y;
}

TEST(EffektEintraege, UnausfuehrbareEintraegeLassenDasBild)
{
    const QString faelle[] = {
        "kontrast(5)",              // letter case counts
        "WeichZ()",                 // empty box
        "Kontrast(abc)",
        "Button(5,10)",             // too few
        "Größe(0,0,0,0,False)",
        "Größe(-5,10,0,0,False)",
        "Größe(1,1,1,1,Vielleicht)",
        "Größe(100000,100000,0,0,False)", // beyond the picture size limit
        "Drehen(45)",
        "Spiegeln(2)",
        "Helligkeit(30)",
        "",
        "Unbekannt(1)",
    };
    for (const QString &e : faelle) {
        cDIBSection P = muster(9, 7);
        EXPECT_FALSE(lauf(P, e)) << qPrintable(e);
        EXPECT_TRUE(gleich(P, muster(9, 7))) << qPrintable(e);
    }
    EXPECT_FALSE(effektliste::groesseErlaubt(60000, 60000));
    EXPECT_TRUE(effektliste::groesseErlaubt(6000, 4000));
}

TEST(EffektEintraege, DrehenUndSpiegeln)
{
    const cDIBSection Q = muster(5, 3);
    for (const QString &e : {QStringLiteral("Drehen(+90)"), QStringLiteral("Drehen(90)")}) {
        cDIBSection P = muster(5, 3);
        ASSERT_TRUE(lauf(P, e));
        ASSERT_EQ(P.Width(), 3);
        ASSERT_EQ(P.Height(), 5);
        // Clockwise: source (x, y) goes to (H - 1 - y, x).
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(px(P, 2 - y, x), px(Q, x, y));
    }
    cDIBSection L = muster(5, 3);
    ASSERT_TRUE(lauf(L, QStringLiteral("Drehen(-90)")));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(px(L, y, 4 - x), px(Q, x, y));

    cDIBSection H = muster(5, 3), V = muster(5, 3);
    ASSERT_TRUE(lauf(H, QStringLiteral("Spiegeln(1)")));
    ASSERT_TRUE(lauf(V, QStringLiteral("Spiegeln(0)")));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(px(H, x, y), px(Q, 4 - x, y));
            EXPECT_EQ(px(V, x, y), px(Q, x, 2 - y));
        }
    // The preview reads the direction as a truth value: 2 mirrors left to right.
    cDIBSection R = muster(5, 3);
    ASSERT_TRUE(vorschau(R, QStringLiteral("Spiegeln(2)")));
    EXPECT_TRUE(gleich(R, H));
}

TEST(EffektEintraege, WelleSchneidetDieUntereHaelfte)
{
    struct Fall {
        int h;
        int behalten; // rows at the bottom that keep their pixels
    };
    for (const Fall f : {Fall{100, 0}, Fall{102, 2}}) {
        const cDIBSection Q = muster(20, f.h);
        cDIBSection P = muster(20, f.h);
        ASSERT_TRUE(lauf(P, QStringLiteral("Wave(10,0)")));
        ASSERT_EQ(P.Height(), f.h);
        // The waved upper 50 rows, drawn from row 50 down.
        cDIBSection oben = muster(20, f.h);
        oben.effectCut(0, 0, 0, f.h - 50);
        ASSERT_EQ(oben.Height(), 50);
        PictureProgress pr;
        oben.effectWaves(10, 1, pr);
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < 20; ++x) {
                if (y < 50 || y >= f.h - f.behalten)
                    ASSERT_EQ(px(P, x, y), px(Q, x, y)) << f.h << " row " << y;
                else
                    ASSERT_EQ(px(P, x, y), px(oben, x, y - 50)) << f.h << " row " << y;
            }
    }
    cDIBSection D = muster(100, 100);
    ASSERT_TRUE(lauf(D, QStringLiteral("Wave(10,1)")));
    EXPECT_EQ(D.Width(), 100);
    EXPECT_EQ(D.Height(), 200);
    EXPECT_EQ(px(D, 37, 99), px(muster(100, 100), 37, 99));
    // The preview keeps the size with the fit flag.
    cDIBSection R = muster(40, 30);
    ASSERT_TRUE(vorschau(R, QStringLiteral("Wave(10,1)"), true));
    EXPECT_EQ(R.Height(), 30);
}

TEST(EffektEintraege, RahmenMitFarbeUndMitTextur)
{
    const cDIBSection Q = muster(60, 50);
    cDIBSection P = muster(60, 50);
    ASSERT_TRUE(lauf(P, QStringLiteral("Rahmen(50,50,15,0,)")));
    ASSERT_EQ(P.Width(), 60);
    // The picture shrunk into the inner 30 x 20, corner to corner.
    for (int y = 15; y < 35; ++y)
        for (int x = 15; x < 45; ++x)
            ASSERT_EQ(px(P, x, y), px(Q, (x - 15) * 60 / 30, (y - 15) * 50 / 20)) << x << "," << y;
    EXPECT_NE(px(P, 14, 20), px(Q, 0, 2));

    // A flat texture under a name with brackets gives the frame of its colour.
    const QString ordner = testenv::freshProgramFolder();
    cDIBSection textur;
    ASSERT_TRUE(textur.Create(7, 5));
    textur.effectFarbflaeche(10 + 200 * 256 + 30 * 65536);
    ASSERT_TRUE(SpeicherDib(textur, ordner + "Foto (1).png", 90));
    cDIBSection T = muster(60, 50), F = muster(60, 50);
    ASSERT_TRUE(lauf(T, "Rahmen(50,50,15,0," + ordner + "Foto (1).png)"));
    ASSERT_TRUE(lauf(F, QStringLiteral("Rahmen(50,50,15,%1,)").arg(10 + 200 * 256 + 30 * 65536)));
    EXPECT_TRUE(gleich(T, F));
    EXPECT_FALSE(gleich(T, P));
    EXPECT_EQ(px(T, 30, 1)[1], px(F, 30, 1)[1]);
}

TEST(EffektEintraege, FilterEintraege)
{
    const cDIBSection Q = muster(30, 20);
    cDIBSection a = muster(30, 20), b = muster(30, 20);
    ASSERT_TRUE(lauf(a, QStringLiteral("WeichZ(0)")));
    ASSERT_TRUE(lauf(b, QStringLiteral("WeichZ(200)")));
    EXPECT_TRUE(gleich(a, b));
    EXPECT_FALSE(gleich(a, Q));

    // Blur is filter 3 on the picture.
    cDIBSection B = muster(30, 20);
    ASSERT_TRUE(lauf(B, QStringLiteral("Blureffect")));
    QImage bild = Q.Picture();
    PictureProgress pr;
    ApplyFilter(3, bild, 0, pr);
    cDIBSection erwartet;
    erwartet.CreateFromPicture(bild);
    EXPECT_TRUE(gleich(B, erwartet));

    // Helligkeit(30,1) uses filter 14 in the batch run; Helligkeit(30,0) its own brightening,
    // while the preview takes filter 14 for both.
    cDIBSection h1 = muster(30, 20), h0 = muster(30, 20), v0 = muster(30, 20);
    ASSERT_TRUE(lauf(h1, QStringLiteral("Helligkeit(30,1)")));
    ASSERT_TRUE(lauf(h0, QStringLiteral("Helligkeit(30,0)")));
    ASSERT_TRUE(vorschau(v0, QStringLiteral("Helligkeit(30,0)")));
    EXPECT_TRUE(gleich(h1, v0));
    EXPECT_FALSE(gleich(h0, h1));
}

TEST(EffektEintraege, VorschauLaeuftDieListeAufDemErgebnis)
{
    // Kontrast(5), then Blureffect: the contrast change blurred, as in the batch run.
    cDIBSection R = muster(30, 20), P = muster(30, 20), K = muster(30, 20);
    for (const QString &e : {QStringLiteral("Kontrast(5)"), QStringLiteral("Blureffect")}) {
        ASSERT_TRUE(vorschau(R, e));
        ASSERT_TRUE(lauf(P, e));
    }
    ASSERT_TRUE(lauf(K, QStringLiteral("Kontrast(5)")));
    EXPECT_TRUE(gleich(R, P));
    EXPECT_FALSE(gleich(R, K));
    // Size and turn are not run in the preview.
    cDIBSection G = muster(30, 20);
    EXPECT_FALSE(vorschau(G, QStringLiteral("Größe(640,480,50,50,True)")));
    EXPECT_FALSE(vorschau(G, QStringLiteral("Drehen(+90)")));
    EXPECT_TRUE(gleich(G, muster(30, 20)));
    // Kachel keeps the box's size in the preview, doubles it in the batch run.
    cDIBSection k1 = muster(30, 20), k2 = muster(30, 20);
    ASSERT_TRUE(vorschau(k1, QStringLiteral("Kachel(0,0)")));
    ASSERT_TRUE(lauf(k2, QStringLiteral("Kachel(0,0)")));
    EXPECT_EQ(k1.Width(), 30);
    EXPECT_EQ(k2.Width(), 60);
}

TEST(EffektEintraege, JedesWortRuftSeinenEffektMitDenParameternInReihe)
{
    // Asymmetric parameters, so a swapped order shows; both runs alike for these words.
    struct Fall {
        QString eintrag;
        std::function<void(cDIBSection &, PictureProgress &)> direkt;
    };
    const Fall faelle[] = {
        {"Button(5,10,3)", [](cDIBSection &d, PictureProgress &p) { d.effectButtonize(5, 10, 3, p); }},
        {"Color(40,5)", [](cDIBSection &d, PictureProgress &p) { d.effectFarbeSaturation(40, 5, p); }},
        {"RedNoise(1,2,200,1)", [](cDIBSection &d, PictureProgress &p) { d.EffectReduceNoise(p, 1, 2, 200, 1, false); }},
        {"Ripple(10,3)", [](cDIBSection &d, PictureProgress &p) { d.effectRippleBits(10, 3, p); }},
        {"Kontrast(5)", [](cDIBSection &d, PictureProgress &p) { d.effectKontrastBits(5, p); }},
        {"SW-Photo", [](cDIBSection &d, PictureProgress &p) { d.effectGrayBits(p); }},
        {"Emboss", [](cDIBSection &d, PictureProgress &p) { d.effectEmbossBits(p); }},
        {"Schärfen", [](cDIBSection &d, PictureProgress &p) { d.effectSchaerfenBits(p); }},
        {"Kachel(0,1)", [](cDIBSection &d, PictureProgress &p) { d.effectKachel(0, 1, p); }},
    };
    for (const Fall &f : faelle) {
        cDIBSection erwartet = muster(24, 18);
        PictureProgress pr;
        f.direkt(erwartet, pr);
        EXPECT_FALSE(gleich(erwartet, muster(24, 18))) << qPrintable(f.eintrag);
        cDIBSection P = muster(24, 18), R = muster(24, 18);
        ASSERT_TRUE(lauf(P, f.eintrag)) << qPrintable(f.eintrag);
        ASSERT_TRUE(vorschau(R, f.eintrag)) << qPrintable(f.eintrag);
        EXPECT_TRUE(gleich(P, erwartet)) << qPrintable(f.eintrag);
        EXPECT_TRUE(gleich(R, erwartet)) << qPrintable(f.eintrag);
    }
}

TEST(EffektEintraege, FeindlicheZahlenAusEinerListendatei)
{
    // Hand-edited lists: extreme numbers end in a picture of sound size, never a crash or hang.
    const QString faelle[] = {
        "Button(5,10,2147483647)", "Rahmen(50,50,2147483647,0,)", "Rahmen(-5,-5,-20,-1,)",
        "Ripple(2147483647,-2147483648)", "Kontrast(2147483647)", "Kontrast(-2147483648)",
        "Color(2147483647,7)", "Wave(-2147483648,1)", "Helligkeit(-2147483648,1)",
        "RedNoise(2147483647,-1,2147483647,4)", "Kachel(5,9)", "Größe(1e300,1e300,0,0,False)",
        "Größe(0,0,1e-300,1e-300,True)", "Rahmen(1,1,1,0,/gibt/es/nicht.png)",
    };
    for (const QString &e : faelle) {
        cDIBSection P = muster(12, 9);
        lauf(P, e);
        EXPECT_TRUE(P.isCreated()) << qPrintable(e);
        EXPECT_GE(P.Width(), 1) << qPrintable(e);
        cDIBSection R = muster(12, 9);
        vorschau(R, e);
        EXPECT_EQ(R.Width(), 12) << qPrintable(e);
        EXPECT_EQ(R.Height(), 9) << qPrintable(e);
    }
}

TEST(EffektEintraege, ZufallFolgtDerSaat)
{
    cDIBSection a = muster(16, 16), b = muster(16, 16), c = muster(16, 16);
    ASSERT_TRUE(lauf(a, QStringLiteral("Zufall"), 7));
    ASSERT_TRUE(lauf(b, QStringLiteral("Zufall"), 7));
    ASSERT_TRUE(lauf(c, QStringLiteral("Zufall"), 8));
    EXPECT_TRUE(gleich(a, b));
    EXPECT_FALSE(gleich(a, c));
}

} // namespace
