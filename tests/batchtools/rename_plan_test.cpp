// Renaming: the series' new names, the plan's order and collisions, and carrying it out on a
// temporary folder without ever losing a file.

#include "batchtools/core/rename_plan.h"
#include "common/test_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

using umbenennen::Umbenennung;

namespace {

struct Fall {
    const char *name;
    const char *suchen;
    const char *ersetzen;
    bool klein;
    bool grossKlein;
    const char *erwartet;
};

TEST(RenamePlan, SeriesNamesReplaceLeftToRight)
{
    const Fall faelle[] = {
        {"IMG_01.JPG", "img", "Urlaub", false, false, "Urlaub_01.JPG"},
        {"IMG_01.JPG", "img", "Urlaub", false, true, "IMG_01.JPG"},       // case observed: no match
        {"IMG_01.JPG", "", "", true, false, "img_01.jpg"},                // lower-casing alone
        {"abc.jpg", "", "", true, false, "abc.jpg"},
        {"banana.jpg", "a", "aa", false, false, "baanaanaa.jpg"},         // inserted text not searched again
        {"abab1.jpg", "ab", "", false, false, "1.jpg"},
        {"aaa.jpg", "aa", "x", false, false, "xa.jpg"},                   // occurrences do not overlap
        {"IMG_01.JPG", "IMG", "Foto", true, true, "img_01.jpg"},          // capitals never match lower-cased
        {"IMG_01.JPG", "_01", "_X", true, false, "img_X.jpg"},            // replacement keeps its case
        {"Über.jpg", "über", "ueber", false, false, "ueber.jpg"},
        {"a.jpg", "A.JPG", "b.png", false, false, "b.png"},               // the extension is no part apart
    };
    for (const Fall &f : faelle) {
        EXPECT_EQ(umbenennen::neuerName(QString::fromUtf8(f.name), QString::fromUtf8(f.suchen),
                                        QString::fromUtf8(f.ersetzen), f.klein, f.grossKlein),
                  QString::fromUtf8(f.erwartet))
            << f.name << " / " << f.suchen;
    }
}

TEST(RenamePlan, NamesThatCannotBeFileNames)
{
    for (const QString &n : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("x/y.jpg"),
                             QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        EXPECT_FALSE(umbenennen::istDateiname(n)) << qPrintable(n);
    for (const QString &n : {QStringLiteral(" a.jpg "), QStringLiteral("...jpg"), QStringLiteral("a\\b.jpg")})
        EXPECT_TRUE(umbenennen::istDateiname(n)) << qPrintable(n);
}

QString planText(const std::vector<Umbenennung> &v)
{
    QStringList s;
    for (const Umbenennung &u : v)
        s << u.alt + QStringLiteral(">") + u.neu;
    return s.join(QLatin1Char(' '));
}

TEST(RenamePlan, OrderAndCollisions)
{
    struct P {
        std::vector<Umbenennung> wuensche;
        QStringList ordner;
        const char *schritte;
        const char *kollisionen;
    };
    const P faelle[] = {
        // A chain: b must give its name away before a takes it.
        {{{"a", "b"}, {"b", "c"}}, {"a", "b"}, "b>c a>b", ""},
        // A name another file of the folder keeps.
        {{{"a", "x"}, {"b", "c"}}, {"a", "b", "x"}, "", "a>x"},
        // Two selected files lower-cased onto one name, one of them unchanged.
        {{{"IMG.JPG", "img.jpg"}, {"img.jpg", "img.jpg"}}, {"IMG.JPG", "img.jpg"}, "", "IMG.JPG>img.jpg"},
        // Two files given the same new name.
        {{{"A.jpg", "x.jpg"}, {"B.jpg", "x.jpg"}}, {"A.jpg", "B.jpg"}, "", "A.jpg>x.jpg B.jpg>x.jpg"},
        // A cycle cannot be done without a third name.
        {{{"a", "b"}, {"b", "a"}}, {"a", "b"}, "", "a>b b>a"},
        // A change of case only.
        {{{"a.jpg", "A.jpg"}}, {"a.jpg"}, "a.jpg>A.jpg", ""},
        {{{"a.jpg", "A.jpg"}}, {"a.jpg", "A.jpg"}, "", "a.jpg>A.jpg"},
        // Unchanged names are left out.
        {{{"a", "a"}}, {"a"}, "", ""},
    };
    for (const P &f : faelle) {
        const umbenennen::Plan plan = umbenennen::plane(f.wuensche, f.ordner);
        EXPECT_EQ(planText(plan.schritte), QString::fromUtf8(f.schritte)) << qPrintable(f.ordner.join(','));
        EXPECT_EQ(planText(plan.kollisionen), QString::fromUtf8(f.kollisionen)) << qPrintable(f.ordner.join(','));
    }
}

TEST(RenamePlan, InvalidNamesAreLeftOutAndBlockTheirOwnName)
{
    const umbenennen::Plan plan =
        umbenennen::plane({{"a.jpg", "x/y.jpg"}, {"b.jpg", "a.jpg"}, {"c.jpg", "d.jpg"}}, {"a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(planText(plan.ungueltig), QStringLiteral("a.jpg>x/y.jpg"));
    // a.jpg keeps its name, so b.jpg cannot take it.
    EXPECT_EQ(planText(plan.kollisionen), QStringLiteral("b.jpg>a.jpg"));
    EXPECT_TRUE(plan.schritte.empty());
}

// Every file of the folder by name with the hash of its bytes.
std::map<QString, QByteArray> bestand(const QString &ordner)
{
    std::map<QString, QByteArray> m;
    for (const QString &n : QDir(ordner).entryList(QDir::Files | QDir::Hidden))
        m[n] = QCryptographicHash::hash(testfiles::readFile(ordner + n), QCryptographicHash::Sha256);
    return m;
}

QString frischerOrdner(const char *name, std::initializer_list<const char *> dateien)
{
    const QString d = testfiles::folder(QStringLiteral("rename_") + QLatin1String(name));
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    for (const char *n : dateien)
        testfiles::writeFile(d + QLatin1String(n), QByteArray("bytes of ") + n);
    return d;
}

TEST(RenameOnDisk, SingleRenameNeverReplaces)
{
    const QString d = frischerOrdner("single", {"a.jpg", "b.jpg"});
    const auto vorher = bestand(d);
    QString grund;
    EXPECT_FALSE(umbenennen::benenneUm(d, {"a.jpg", "b.jpg"}, &grund));
    EXPECT_FALSE(grund.isEmpty());
    EXPECT_EQ(bestand(d), vorher);
    EXPECT_FALSE(umbenennen::benenneUm(d, {"a.jpg", "x/y.jpg"}, &grund));
    EXPECT_FALSE(umbenennen::benenneUm(d, {"a.jpg", ""}, &grund));
    EXPECT_FALSE(umbenennen::benenneUm(d, {"a.jpg", ".."}, &grund));
    EXPECT_EQ(bestand(d), vorher);
    // A change of case onto another existing file is refused; onto a free name it is done.
    const QString d2 = frischerOrdner("single_case", {"a.jpg", "A.jpg"});
    const auto vorher2 = bestand(d2);
    EXPECT_FALSE(umbenennen::benenneUm(d2, {"a.jpg", "A.jpg"}, &grund));
    EXPECT_EQ(bestand(d2), vorher2);
    const QString d3 = frischerOrdner("single_case_free", {"a.jpg"});
    const QByteArray hash = bestand(d3).at(QStringLiteral("a.jpg"));
    EXPECT_TRUE(umbenennen::benenneUm(d3, {"a.jpg", "A.jpg"}, &grund)) << qPrintable(grund);
    EXPECT_EQ(bestand(d3), (std::map<QString, QByteArray>{{QStringLiteral("A.jpg"), hash}}));
}

TEST(RenameOnDisk, SeriesCarriesOutTheChain)
{
    const QString d = frischerOrdner("chain", {"a", "b"});
    const auto vorher = bestand(d);
    const umbenennen::Plan plan = umbenennen::plane({{"a", "b"}, {"b", "c"}}, umbenennen::ordnerInhalt(d));
    EXPECT_TRUE(umbenennen::fuehreAus(d, plan).isEmpty());
    EXPECT_EQ(bestand(d), (std::map<QString, QByteArray>{{QStringLiteral("b"), vorher.at(QStringLiteral("a"))},
                                                        {QStringLiteral("c"), vorher.at(QStringLiteral("b"))}}));
}

TEST(RenameOnDisk, SeriesCollisionRenamesNothing)
{
    const QString d = frischerOrdner("collision", {"IMG.JPG", "img.jpg", "x.jpg"});
    const auto vorher = bestand(d);
    std::vector<Umbenennung> w;
    for (const QString &n : {QStringLiteral("IMG.JPG"), QStringLiteral("img.jpg"), QStringLiteral("x.jpg")})
        w.push_back({n, umbenennen::neuerName(n, QStringLiteral("x"), QStringLiteral("y"), true, false)});
    const umbenennen::Plan plan = umbenennen::plane(w, umbenennen::ordnerInhalt(d));
    ASSERT_FALSE(plan.kollisionen.empty());
    EXPECT_TRUE(plan.schritte.empty());
    const QString meldung = umbenennen::kollisionsmeldung(plan.kollisionen);
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Umbenennen nicht möglich, diese Namen wären doppelt:\r")));
    EXPECT_TRUE(meldung.contains(QStringLiteral("IMG.JPG")) && meldung.contains(QStringLiteral("img.jpg")));
    EXPECT_TRUE(umbenennen::fuehreAus(d, plan).isEmpty());
    EXPECT_EQ(bestand(d), vorher);
}

// A failure planted in the middle: that file keeps its name, the rest go on, and every file
// stands under one of its two names afterwards.
bool scheitertBeiB(const QString &ordner, const Umbenennung &u, QString *grund)
{
    if (u.alt == QLatin1String("b.jpg")) {
        *grund = QStringLiteral("planted");
        return false;
    }
    return umbenennen::benenneUm(ordner, u, grund);
}

TEST(RenameOnDisk, FailureMidwayLosesNothing)
{
    const QString d = frischerOrdner("midway", {"a.jpg", "b.jpg", "c.jpg"});
    const auto vorher = bestand(d);
    std::vector<Umbenennung> w;
    for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
        w.push_back({QLatin1String(n), QStringLiteral("neu_") + QLatin1String(n)});
    w.push_back({QStringLiteral("zz.jpg"), QStringLiteral("x/zz.jpg")});
    const umbenennen::Plan plan = umbenennen::plane(w, umbenennen::ordnerInhalt(d));
    umbenennen::setzeUmbenenner(scheitertBeiB);
    const QStringList fehler = umbenennen::fuehreAus(d, plan);
    umbenennen::setzeUmbenenner(nullptr);
    ASSERT_EQ(fehler.size(), 2);
    EXPECT_EQ(fehler.at(1), QStringLiteral("Umbenennen des Bildes ") + d + QStringLiteral("b.jpgmißlungen!\r\rFehler: planted"));
    EXPECT_TRUE(fehler.at(0).contains(QStringLiteral("zz.jpg")));
    EXPECT_EQ(bestand(d), (std::map<QString, QByteArray>{{QStringLiteral("neu_a.jpg"), vorher.at(QStringLiteral("a.jpg"))},
                                                        {QStringLiteral("b.jpg"), vorher.at(QStringLiteral("b.jpg"))},
                                                        {QStringLiteral("neu_c.jpg"), vorher.at(QStringLiteral("c.jpg"))}}));
}

} // namespace
