// Covers: src/panorama/core/pano_work_files.cpp
// The import into work files and previews, the names of the work files and the work folder.

#include "panorama/core/pano_import.h"
#include "panorama/core/pano_work_files.h"

#include "common/base_fixture.h"
#include "common/picture_fixtures.h"
#include "common/read_only_folder.h"
#include "common/refusal_text.h"
#include "picture/jpeg_codec.h"
#include "picture/refusal_reasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace dibtest;

namespace {

QByteArray inhalt(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PanoImportTest : public BaseFixture
{
protected:
    QString quelle;
    QStringList status;
    QVector<int> werte;
    PanoRueckmeldung rm;

    void SetUp() override
    {
        BaseFixture::SetUp();
        quelle = prog + QStringLiteral("quelle/");
        QDir().mkpath(quelle);
        rm.status = [this](const QString &t) { status << t; };
        rm.fortschritt = [this](int w) { werte << w; };
    }

    QString jpeg(const QString &name, int w, int h)
    {
        const QString pfad = quelle + name;
        EXPECT_TRUE(SaveJpeg(noisy(w, h), pfad, 90));
        return pfad;
    }
    QString png(const QString &name, int w, int h)
    {
        return savedPicture(quelle + name, noisyImage(w, h));
    }
};

cDIBSection gelesen(const QString &pfad)
{
    cDIBSection d;
    EXPECT_TRUE(decodeJpegFile(pfad, d)) << qPrintable(pfad);
    return d;
}

} // namespace

TEST_F(PanoImportTest, WorkFileNames)
{
    PanoArbeitsdateien d;
    ASSERT_TRUE(d.ok());
    const QString o = d.ordner();
    EXPECT_TRUE(o.startsWith(prog + QStringLiteral("PanoTemp/")));
    const QStringList liste{QStringLiteral("/f/x.JPG"), QStringLiteral("/f/pan.1.tif"), QStringLiteral("/f/pano"),
                            QStringLiteral("/f/a.jpg"), QStringLiteral("/g/a.png"), QStringLiteral("/g/a_2.jpg"),
                            QStringLiteral("C:\\alt\\w.bmp")};
    for (const QString &p : liste)
        d.vergib(p);
    struct Fall {
        QString quelle, vorschau, kopie;
    } faelle[] = {{liste[0], "MMPanox.jpg", "MMcopyx.jpg"},
                  {liste[1], "MMPanopan.1.jpg", "MMcopypan.1.jpg"},
                  {liste[2], "MMPanopano", "MMcopypano"},
                  {liste[3], "MMPanoa.jpg", "MMcopya.jpg"},
                  {liste[4], "MMPanoa_2.jpg", "MMcopya_2.jpg"},
                  {liste[5], "MMPanoa_2_2.jpg", "MMcopya_2_2.jpg"},
                  {liste[6], "MMPanow.jpg", "MMcopyw.jpg"}};
    for (const Fall &f : faelle) {
        EXPECT_EQ(d.GetTempFile(f.quelle, 0), o + f.vorschau) << qPrintable(f.quelle);
        EXPECT_EQ(d.GetTempFile(f.quelle, 1), o + f.kopie) << qPrintable(f.quelle);
    }
    EXPECT_EQ(d.GetTempFile(liste[0], 2), QString());
    EXPECT_EQ(d.GetTempFile(liste[0], -1), QString());
    // Found by the source path, whatever the order it is asked in; a path never given a name
    // gets the plain one.
    d.vergib(liste[3]);
    EXPECT_EQ(d.GetTempFile(liste[4], 1), o + QStringLiteral("MMcopya_2.jpg"));
    EXPECT_EQ(d.GetTempFile(QStringLiteral("/h/neu.gif"), 0), o + QStringLiteral("MMPanoneu.jpg"));
}

// Each window has a work folder of its own, gone with the window.
TEST_F(PanoImportTest, WorkFolderPerWindow)
{
    QString ordner;
    {
        PanoArbeitsdateien a, b;
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_NE(a.ordner(), b.ordner());
        ordner = a.ordner();
        schreibe(a.GetTempFile(QStringLiteral("/x/bild.jpg"), 0));
        EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("MMPanobild.jpg")));
    }
    EXPECT_FALSE(QFileInfo::exists(ordner));
    EXPECT_TRUE(QFileInfo(prog + QStringLiteral("PanoTemp")).isDir());
}

TEST_F(PanoImportTest, PreviewSizes)
{
    struct Fall {
        int w, h, vb;
    } faelle[] = {{3000, 2000, 300}, {2000, 3000, 133}, {30, 20, 300}, {1, 1000, 1}, {3, 1200, 1}, {7, 400, 4}};
    for (const Fall &f : faelle)
        EXPECT_EQ(vorschauBreite(f.w, f.h), f.vb) << f.w << "x" << f.h;
}

TEST_F(PanoImportTest, SizeCheck)
{
    auto rec = [](int w, int h) {
        PanoRecord r;
        r.Breite = w;
        r.Hoehe = h;
        return r;
    };
    EXPECT_TRUE(gleicheGroesse({rec(30, 20)}));
    EXPECT_TRUE(gleicheGroesse({rec(30, 20), rec(30, 20), rec(30, 20)}));
    EXPECT_FALSE(gleicheGroesse({rec(30, 20), rec(31, 20), rec(30, 20)}));
    EXPECT_FALSE(gleicheGroesse({rec(30, 20), rec(30, 20), rec(30, 21)}));
}

// A JPEG is copied byte for byte, anything else re-encoded; every picture gets a preview 200
// rows high; records, cell width, status texts and progress as the window shows them.
TEST_F(PanoImportTest, ImportsJpegAndOtherPictures)
{
    const QString x = jpeg(QStringLiteral("x.JPG"), 60, 40);
    const QString a = jpeg(QStringLiteral("a.jpg"), 60, 40);
    const QString b = png(QStringLiteral("a.png"), 60, 40);
    PanoArbeitsdateien d;
    const QStringList liste{x, a, b};
    const PanoImport e = ImportBilder(d, liste, rm);
    ASSERT_FALSE(e.fehler.gesetzt()) << qPrintable(e.fehler.text);
    EXPECT_TRUE(e.gleicheGroesse);
    EXPECT_EQ(e.ZellBreite, 300);
    ASSERT_EQ(e.records.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const PanoRecord &r = e.records[i];
        EXPECT_EQ(r.Datei, liste[i]);
        EXPECT_EQ(r.Breite, 60);
        EXPECT_EQ(r.Hoehe, 40);
        EXPECT_EQ(r.VorschauBreite, 300);
        EXPECT_EQ(r.VorschauHoehe, 200);
        EXPECT_EQ(r.BestZeile, 0);
        const cDIBSection v = gelesen(d.GetTempFile(liste[i], 0));
        EXPECT_EQ(v.Width(), 300);
        EXPECT_EQ(v.Height(), 200);
        const cDIBSection k = gelesen(d.GetTempFile(liste[i], 1));
        EXPECT_EQ(k.Width(), 60);
        EXPECT_EQ(k.Height(), 40);
    }
    EXPECT_EQ(d.GetTempFile(x, 1), d.ordner() + QStringLiteral("MMcopyx.jpg"));
    EXPECT_EQ(inhalt(d.GetTempFile(x, 1)), inhalt(x));
    EXPECT_EQ(inhalt(d.GetTempFile(a, 1)), inhalt(a));
    EXPECT_EQ(d.GetTempFile(b, 1), d.ordner() + QStringLiteral("MMcopya_2.jpg"));
    EXPECT_TRUE(inhalt(d.GetTempFile(b, 1)).startsWith("\xff\xd8"));

    ASSERT_GE(status.size(), 4);
    EXPECT_EQ(status[0], QStringLiteral("Import Bilder"));
    EXPECT_EQ(status[1], QStringLiteral("Lade:") + x.right(20));
    EXPECT_EQ(status[2], QStringLiteral("Skalieren:") + x.right(20));
    EXPECT_EQ(status[3], QStringLiteral("Speichern:") + d.GetTempFile(x, 0).right(20));
    EXPECT_EQ(status.last(), QStringLiteral("Fertig"));
    EXPECT_EQ(status.size(), 1 + 3 * 3 + 1);
    // 50, then three steps of 316 per picture (950 / 3 / 1 - 1 for one, 105 each for three).
    EXPECT_EQ(werte.first(), 50);
    EXPECT_EQ(werte.last(), 0);
    EXPECT_EQ(werte[werte.size() - 2], 50 + 9 * 105);
}

// The progress step never goes below 0, however many pictures (from about 634 the Part's
// step would be negative).
TEST_F(PanoImportTest, ProgressStaysInRange)
{
    for (const int n : {1, 2, 700}) {
        QStringList liste;
        for (int i = 0; i < n; ++i)
            liste << quelle + QStringLiteral("fehlt%1.png").arg(i);
        werte.clear();
        PanoArbeitsdateien d;
        ImportBilder(d, liste, rm); // every picture missing: each is left out after its first step
        ASSERT_GE(werte.size(), 2);
        EXPECT_EQ(werte[1], std::min(1000, 50 + std::max(0, int(std::lround(950.0 / 3 / n - 1))))) << n;
    }
}

// A picture no loader reads is left out, named once, and the import goes on with the others; a
// picture of another size fails the size check without a message.
TEST_F(PanoImportTest, UnreadableAndUnequalPictures)
{
    const QString gut = jpeg(QStringLiteral("gut.jpg"), 60, 40);
    const QString anders = jpeg(QStringLiteral("anders.jpg"), 61, 40);
    // A JPEG cut off after its header, and random bytes under a picture name.
    QByteArray jpegBytes = inhalt(gut);
    const QString kaputt = quelle + QStringLiteral("kaputt.jpg");
    schreibe(kaputt, jpegBytes.left(jpegBytes.size() / 4));
    const QString muell = quelle + QStringLiteral("muell.png");
    schreibe(muell, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x7f\xff\xff\xff\x7f\xff\xff\xff", 24));
    const QString leer = quelle + QStringLiteral("leer.tif");
    schreibe(leer, QByteArray());
    // A photograph its user may not read.
    const QString gesperrt = jpeg(QStringLiteral("gesperrt.jpg"), 60, 40);
    ASSERT_TRUE(QFile::setPermissions(gesperrt, QFileDevice::Permissions()));

    for (const QString &boese : {kaputt, muell, leer, gesperrt}) {
        status.clear();
        PanoArbeitsdateien d;
        PanoImport e;
        {
            const nurlesen::RechteBinden binden;
            ASSERT_TRUE(nurlesen::unlesbar(gesperrt)) << "permissions do not bind";
            e = ImportBilder(d, {gut, boese, gut, boese}, rm);
        }
        EXPECT_FALSE(e.fehler.gesetzt());
        EXPECT_EQ(e.nichtLesbar, QStringList{boese});
        // With the loader's reason, worded as its kind.
        ASSERT_EQ(e.gruende.size(), 1);
        EXPECT_TRUE(refusaltext::isWorded(e.gruende[0])) << qPrintable(e.gruende[0]);
        if (boese == kaputt) {
            EXPECT_TRUE(e.gruende[0].startsWith(refusal::cutShort(QString()))) << qPrintable(e.gruende[0]);
        }
        if (boese == gesperrt) {
            EXPECT_TRUE(e.gruende[0].startsWith(refusal::cannotOpen(QString()))) << qPrintable(e.gruende[0]);
        }
        ASSERT_EQ(e.records.size(), 2);
        EXPECT_EQ(e.records[0].Datei, gut);
        EXPECT_EQ(e.records[1].Datei, gut);
        EXPECT_TRUE(e.gleicheGroesse);
        EXPECT_EQ(status.last(), QStringLiteral("Fertig"));
    }
    QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    PanoArbeitsdateien nurBoese;
    const PanoImport keins = ImportBilder(nurBoese, {kaputt, muell}, rm);
    EXPECT_EQ(keins.nichtLesbar, (QStringList{kaputt, muell}));
    ASSERT_EQ(keins.gruende.size(), 2);
    EXPECT_TRUE(keins.records.isEmpty());

    // The message names each file on a line of its own, with its reason.
    const PanoFehler eins = bilderNichtLesbar({kaputt}, {keins.gruende[0]}, true);
    EXPECT_EQ(eins.text, QStringLiteral("Das Bild kann nicht gelesen werden:\r") + kaputt + QStringLiteral(": ")
                             + keins.gruende[0] + QStringLiteral("\r\rDas Panorama wird ohne dieses Bild erstellt."));
    EXPECT_EQ(eins.stil, meldung::Kritisch);
    EXPECT_EQ(eins.titel, QStringLiteral("Fehler"));
    EXPECT_EQ(bilderNichtLesbar(keins.nichtLesbar, keins.gruende, false).text,
              QStringLiteral("Diese Bilder können nicht gelesen werden:\r") + kaputt + QStringLiteral(": ")
                  + keins.gruende[0] + QStringLiteral("\r") + muell + QStringLiteral(": ") + keins.gruende[1]);

    PanoArbeitsdateien d;
    const PanoImport e = ImportBilder(d, {gut, anders, gut}, rm);
    EXPECT_FALSE(e.fehler.gesetzt());
    EXPECT_FALSE(e.gleicheGroesse);
    EXPECT_EQ(e.records[1].Breite, 61);
}

// A picture that reads but cannot be worked on, because its work file or its preview of 200 rows
// would be wider than a JPEG can be, is left out with its reason before anything is written for
// it, and the import goes on with the others; one message names it beside the unreadable ones.
TEST_F(PanoImportTest, APictureTooWideForItsWorkFilesIsLeftOutWithItsReason)
{
    const QString gut = jpeg(QStringLiteral("gut.jpg"), 60, 40);
    const QString muell = quelle + QStringLiteral("muell.png");
    schreibe(muell, QByteArray("nur Worte"));
    const struct {
        const char *was;
        QString pfad;
        const char *grund;
    } faelle[] = {
        {"a bitmap wider than a work file", savedPicture(quelle + QStringLiteral("breit.bmp"), uniformImage(65501, 2, qRgb(9, 9, 9))),
         "Das Bild ist mit 65501 × 2 Pixeln zu groß für eine JPEG-Datei (höchstens 65500 Pixel je Seite)."},
        {"a bitmap whose preview would be too wide", savedPicture(quelle + QStringLiteral("flach.bmp"), uniformImage(40000, 20, qRgb(9, 9, 9))),
         "Die Vorschau des Bildes wäre mit 400000 × 200 Pixeln zu breit für eine JPEG-Datei (höchstens 65500 Pixel je Seite)."},
        {"a JPEG whose preview would be too wide", savedPicture(quelle + QStringLiteral("flach.jpg"), uniformImage(60000, 10, qRgb(9, 9, 9)), "JPEG"),
         "Die Vorschau des Bildes wäre mit 1200000 × 200 Pixeln zu breit für eine JPEG-Datei (höchstens 65500 Pixel je Seite)."},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.was);
        PanoArbeitsdateien d;
        const PanoImport e = ImportBilder(d, {gut, f.pfad, muell, gut}, rm);
        EXPECT_FALSE(e.fehler.gesetzt()) << qPrintable(e.fehler.text);
        EXPECT_EQ(e.nichtVerwendbar, QStringList{f.pfad});
        EXPECT_EQ(e.verwendbarGruende, QStringList{QString::fromUtf8(f.grund)});
        EXPECT_EQ(e.nichtLesbar, QStringList{muell});
        EXPECT_TRUE(e.ausgelassen(f.pfad) && e.ausgelassen(muell) && !e.ausgelassen(gut));
        ASSERT_EQ(e.records.size(), 2);
        EXPECT_EQ(e.records[1].Datei, gut);
        // Nothing written for it.
        EXPECT_FALSE(QFileInfo::exists(d.GetTempFile(f.pfad, 0)));
        EXPECT_FALSE(QFileInfo::exists(d.GetTempFile(f.pfad, 1)));

        EXPECT_EQ(bilderAusgelassen(e, true).text,
                  QStringLiteral("Das Bild kann nicht gelesen werden:\r") + muell + QStringLiteral(": ") + e.gruende.value(0)
                      + QStringLiteral("\r\rDieses Bild kann für das Panorama nicht verwendet werden:\r") + f.pfad
                      + QStringLiteral(": ") + QString::fromUtf8(f.grund)
                      + QStringLiteral("\r\rDas Panorama wird ohne diese Bilder erstellt."));
    }
    // Alone in the list: named, and nothing is imported.
    PanoArbeitsdateien d;
    const PanoImport e = ImportBilder(d, {faelle[0].pfad}, rm);
    EXPECT_TRUE(e.records.isEmpty());
    const PanoFehler f = bilderAusgelassen(e, false);
    EXPECT_EQ(f.text, QStringLiteral("Dieses Bild kann für das Panorama nicht verwendet werden:\r") + faelle[0].pfad
                          + QStringLiteral(": ") + QString::fromUtf8(faelle[0].grund));
    EXPECT_EQ(f.stil, meldung::Kritisch);
    EXPECT_EQ(f.titel, QStringLiteral("Fehler"));
    EXPECT_FALSE(bilderAusgelassen(PanoImport{}, true).gesetzt());
}

// A work file that cannot be written stops the import with the system's reason.
TEST_F(PanoImportTest, AWorkFileThatCannotBeWrittenSaysWhy)
{
    const QString p = png(QStringLiteral("p.png"), 60, 40);
    PanoArbeitsdateien d;
    ASSERT_TRUE(d.ok());
    d.vergib(p);
    // A folder where the work file would go.
    ASSERT_TRUE(QDir().mkpath(d.GetTempFile(p, 1)));
    const PanoImport e = ImportBilder(d, {p}, rm);
    ASSERT_TRUE(e.fehler.gesetzt());
    EXPECT_TRUE(e.fehler.text.startsWith(QStringLiteral("Die Arbeitsdatei kann nicht geschrieben werden:\r") + d.GetTempFile(p, 1)
                                         + QStringLiteral("\r")))
        << qPrintable(e.fehler.text);
    EXPECT_GT(e.fehler.text.section(QChar(13), 2).size(), 0) << qPrintable(e.fehler.text);
}

// The close flag stops the import before the next picture.
TEST_F(PanoImportTest, CloseFlagStopsTheImport)
{
    const QString p = jpeg(QStringLiteral("p.jpg"), 60, 40);
    std::atomic<bool> ende{false};
    rm.EndeForm = &ende;
    rm.status = [&](const QString &t) {
        status << t;
        if (t.startsWith(QLatin1String("Speichern:")))
            ende = true;
    };
    PanoArbeitsdateien d;
    const PanoImport e = ImportBilder(d, {p, p, p}, rm);
    EXPECT_TRUE(e.abgebrochen);
    EXPECT_FALSE(e.gleicheGroesse);
    EXPECT_EQ(status.count(QStringLiteral("Lade:") + p.right(20)), 1);
}

TEST_F(PanoImportTest, EmptyListDoesNothing)
{
    PanoArbeitsdateien d;
    const PanoImport e = ImportBilder(d, {}, rm);
    EXPECT_TRUE(e.records.isEmpty());
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(werte.isEmpty());
}
