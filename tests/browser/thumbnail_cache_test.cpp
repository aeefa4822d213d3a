// Covers: src/picture/decoding_helper.cpp
#include "browser/core/thumbnail_cache.h"

#include "common/base_fixture.h"
#include "common/decode_faults.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "../picture/large_from_small.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>
#include <cstdlib>

#include <sys/stat.h>

using namespace dibtest;

namespace {

class ThumbnailCache : public BaseFixture {
protected:
    QString quellen;
    QString wurzel;
    void SetUp() override
    {
        BaseFixture::SetUp();
        quellen = testfiles::folder(QStringLiteral("quellen"));
        wurzel = thumbnailWurzel();
    }
    QString jpeg(const QString &name, const cDIBSection &bild, int q = 90)
    {
        const QString p = quellen + name;
        EXPECT_TRUE(SaveJpeg(bild, p, q));
        return p;
    }
    QString ziel(const QString &name, int modus = 1)
    {
        return SetzeThumbnailOrdner(quellen, wurzel) + QLatin1Char('/') + getSpDatei(name, modus) +
               QStringLiteral(".jpg");
    }
};

// The mean of each channel over the whole picture.
std::array<double, 3> mittel(const cDIBSection &d)
{
    std::array<double, 3> m{};
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                m[std::size_t(c)] += d.pixel(x, y)[c];
    for (double &v : m)
        v /= double(d.Width()) * d.Height();
    return m;
}

void setzeAenderung(const QString &pfad, qint64 sekunden)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(sekunden), QFileDevice::FileModificationTime));
}

} // namespace

TEST(ThumbnailNamen, CacheNamesAndFolderKeys)
{
    struct Fall {
        QString datei;
        int modus;
        QString name;
    };
    const Fall faelle[] = {
        {QStringLiteral("Strand.JPG"), 1, QStringLiteral("Strand&JPG")},
        {QStringLiteral("Strand.JPG"), 2, QStringLiteral("Strand&JPGG2")},
        {QStringLiteral("a.b.c.jpg"), 1, QStringLiteral("a&b&c&jpg")},
        {QStringLiteral("Urlaub 2.3.jpg"), 2, QStringLiteral("Urlaub 2&3&jpgG2")},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(getSpDatei(f.datei, f.modus), f.name) << qPrintable(f.datei);
    EXPECT_EQ(getSpDatei(QStringLiteral("a.b.jpg"), 1), getSpDatei(QStringLiteral("a&b.jpg"), 1));

    EXPECT_EQ(thumbOrdnerSchluessel(QStringLiteral("/home/u/Bilder")), QStringLiteral("&home&u&Bilder"));
    EXPECT_EQ(thumbOrdnerSchluessel(QStringLiteral("/home/u/Bilder/")), QStringLiteral("&home&u&Bilder"));
    EXPECT_EQ(thumbOrdnerSchluessel(QStringLiteral("/")), QStringLiteral("&"));
}

TEST(ThumbnailNamen, LongNamesFitOneNameOfTheFileSystem)
{
    // Folders of 300 bytes that differ only at the end, one with two-byte letters.
    const QString tief = QStringLiteral("/") + QString(298, QLatin1Char('x'));
    const QString tief2 = tief.left(tief.size() - 1) + QLatin1Char('y');
    const QString umlaute = QStringLiteral("/") + QString(150, QChar(0xE4));
    for (const QString &o : {tief, tief2, umlaute}) {
        const QString k = thumbOrdnerSchluessel(o);
        EXPECT_LE(k.toUtf8().size(), 255) << qPrintable(o);
        EXPECT_TRUE(k.startsWith(QStringLiteral("&xxxx")) || k.startsWith(QStringLiteral("&\u00e4")));
        EXPECT_EQ(QString::fromUtf8(k.toUtf8()), k); // no letter cut in half
    }
    EXPECT_NE(thumbOrdnerSchluessel(tief), thumbOrdnerSchluessel(tief2));
    // The cache folder of such a folder can be made, and so can a cache file of a long name.
    const QString wurzel = testfiles::folder(QStringLiteral("lang"));
    const QString ordner = SetzeThumbnailOrdner(tief, wurzel);
    EXPECT_TRUE(QFileInfo(ordner).isDir());
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".jpg");
    for (int modus : {1, 2}) {
        const QString datei = getSpDatei(name, modus) + QStringLiteral(".jpg");
        EXPECT_LE(datei.toUtf8().size(), 255);
        EXPECT_TRUE(testfiles::writeFile(ordner + QLatin1Char('/') + datei, "x").size() > 0);
        EXPECT_TRUE(QFileInfo::exists(ordner + QLatin1Char('/') + datei));
    }
    EXPECT_NE(getSpDatei(name, 1) + QStringLiteral("G2"), getSpDatei(name + QLatin1Char('x'), 2));
}

TEST(ThumbnailGeometrie, CasesAndMargins)
{
    struct Fall {
        qint64 w, h;
        int tw, th;
        ThumbFall fall;
        int mx, my;      // margins of the drawn rectangle
        QSize zwischen;  // the third of ThumbFall::Drittel
    };
    const Fall faelle[] = {
        {800, 600, 80, 60, ThumbFall::Verkleinern, 0, 0, {}},
        {600, 800, 80, 60, ThumbFall::Verkleinern, 18, 0, {}}, // 17.5 to the even 18: drawn 44 wide
        {40, 30, 80, 60, ThumbFall::Strecken, 0, 0, {}},
        {900, 50, 80, 60, ThumbFall::Drittel, 0, 25, QSize(300, 17)},
        {900, 1, 80, 60, ThumbFall::Drittel, 0, 25, QSize(300, 1)},
        {1, 900, 80, 60, ThumbFall::Drittel, 35, 0, QSize(1, 300)},
        {6000, 4000, 382, 258, ThumbFall::Verkleinern, 0, 2, {}},
        {700, 50, 80, 60, ThumbFall::Strecken, 0, 25, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(testing::Message() << f.w << "x" << f.h << " in " << f.tw << "x" << f.th);
        EXPECT_EQ(thumbFall(f.w, f.h, f.tw, f.th), f.fall);
        const QSize basis = f.fall == ThumbFall::Drittel ? thumbDrittel(f.w, f.h) : QSize(int(f.w), int(f.h));
        if (f.fall == ThumbFall::Drittel) {
            EXPECT_EQ(basis, f.zwischen);
        }
        const ThumbRaender r = thumbRaender(basis.width(), basis.height(), f.tw, f.th);
        EXPECT_EQ(r.mx, f.mx);
        EXPECT_EQ(r.my, f.my);
    }
}

// The drawn thumbnails: the picture inside its margins, black outside, at the thumbnail's size.
TEST(ThumbnailGeometrie, DrawnPictures)
{
    const Bgr rot{0, 0, 250};
    struct Fall {
        int w, h;
        QRect innen; // where the picture lies
    };
    const Fall faelle[] = {
        {800, 600, QRect(0, 0, 80, 60)},
        {600, 800, QRect(18, 0, 44, 60)},
        {40, 30, QRect(0, 0, 80, 60)},
        {900, 50, QRect(0, 25, 80, 10)},
        {900, 1, QRect(0, 25, 80, 10)},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(testing::Message() << f.w << "x" << f.h);
        cDIBSection t = zeichneThumbnail(filled(f.w, f.h, rot), f.w, f.h, 80, 60);
        ASSERT_TRUE(t.isCreated());
        ASSERT_EQ(t.Width(), 80);
        ASSERT_EQ(t.Height(), 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(px(t, x, y), f.innen.contains(x, y) ? rot : grey(0)) << x << "," << y;
    }
    // Enlarged 40 x 30: each source pixel becomes a 2 x 2 block.
    const cDIBSection muster = pattern(40, 30);
    cDIBSection gross = zeichneThumbnail(muster.copy(), 40, 30, 80, 60);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{79, 59}, std::pair{41, 17}})
        EXPECT_EQ(px(gross, x, y), px(muster, x / 2, y / 2));
}

TEST(ThumbnailTrailer, Bytes)
{
    EXPECT_EQ(thumbTrailer(640, 480), QByteArray("\r000640000480\r\n"));
    EXPECT_EQ(thumbTrailer(0, 999999), QByteArray("\r000000999999\r\n"));
    // Beyond six digits the wide block comes first; the file still ends in the short trailer.
    EXPECT_EQ(thumbTrailer(1234567, 5), QByteArray("\r00012345670000000005\r234567000005\r\n"));
    EXPECT_EQ(thumbTrailer(23, 1000000), QByteArray("\r00000000230001000000\r000023000000\r\n"));
}

// The end of a cache file, as this and every earlier version wrote it, and as a damaged one may
// be: what the file information then reads for the source's size.
TEST_F(ThumbnailCache, TrailerReadsBackTheSizeWrittenAndOldFilesAsTheyAre)
{
    QBuffer jpegDaten;
    ASSERT_TRUE(jpegDaten.open(QIODevice::WriteOnly));
    ASSERT_TRUE(encodeJpegTo(filled(80, 60, grey(90)), 50, jpegDaten));
    const QByteArray bild = jpegDaten.data();
    ASSERT_TRUE(bild.endsWith(QByteArray("\xFF\xD9", 2)));
    struct Fall {
        const char *name;
        QByteArray ende;
        bool lesbar;
        QSize groesse;
    };
    const Fall faelle[] = {
        {"short trailer", QByteArray("\r000640000480\r\n"), true, {640, 480}},
        // An old file of a wide source keeps the last six digits it was written with.
        {"old file of a wide source", QByteArray("\r424832000023\r\n"), true, {424832, 23}},
        {"wide source", thumbTrailer(2424832, 23), true, {2424832, 23}},
        {"high source", thumbTrailer(1, 100'000'000), true, {1, 100'000'000}},
        {"six digits exactly", thumbTrailer(999999, 999999), true, {999999, 999999}},
        {"stand-in", thumbTrailer(0, 0), true, {0, 0}},
        // A wide block whose numbers do not end in the trailer's is not believed.
        {"wide block of another size", QByteArray("\r00024248320000000023\r000001000002\r\n"), true, {1, 2}},
        {"wide block beyond an int", QByteArray("\r99999999990000000023\r999999000023\r\n"), true, {999999, 23}},
        {"no trailer", QByteArray(), false, {}},
        {"letters in the trailer", QByteArray("\r000640000x80\r\n"), false, {}},
        {"trailer without its line end", QByteArray("\r000640000480\r"), false, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString z = testfiles::writeFile(quellen + QLatin1String(f.name).toString() + QStringLiteral(".jpg"),
                                               bild + f.ende);
        int w = -1, h = -1;
        ASSERT_EQ(leseThumbTrailer(z, w, h), f.lesbar);
        if (f.lesbar) {
            EXPECT_EQ(QSize(w, h), f.groesse);
        }
    }
    // A file no longer than a trailer is read as one.
    int w = -1, h = -1;
    EXPECT_TRUE(leseThumbTrailer(testfiles::writeFile(quellen + QStringLiteral("kurz.jpg"), thumbTrailer(7, 8)), w, h));
    EXPECT_EQ(QSize(w, h), QSize(7, 8));
}

// A bitmap two and a half million pixels wide: its cache file tells its true size, and the
// thumbnail is still a current JPEG of the thumbnail's size.
TEST_F(ThumbnailCache, WidePictureKeepsItsTrueSize)
{
    const QString quelle = testfiles::writeFile(quellen + QStringLiteral("breit.bmp"), largefromsmall::rle4Wide());
    const QString z = ziel(QStringLiteral("breit.bmp"));
    const ThumbnailErgebnis e = erzeugeThumbNail(quelle, z, QSize(80, 60), wurzel);
    ASSERT_TRUE(e.geschrieben);
    EXPECT_EQ(e.thumbnail.art, ThumbnailBild::Bild);
    int w = 0, h = 0;
    ASSERT_TRUE(leseThumbTrailer(z, w, h));
    EXPECT_EQ(QSize(w, h), QSize(2424832, 23));
    EXPECT_TRUE(IstThumbAktuell(z, quelle, QSize(80, 60)));
    cDIBSection gelesen;
    ASSERT_TRUE(ladeAktuellesThumbnail(z, quelle, QSize(80, 60), gelesen));
    EXPECT_EQ(QSize(gelesen.Width(), gelesen.Height()), QSize(80, 60));
}

TEST_F(ThumbnailCache, LargeJpegKeepsItsTrueSizeAndColour)
{
    // A photograph-like 6000 x 4000 picture.
    const cDIBSection foto = pictureOf(6000, 4000, [](int x, int y) {
        const int n = (x * 7 + y * 13) % 17;
        return Bgr{uchar(x / 24 + n), uchar(y / 16 + n), uchar((x + y) / 40 + n)};
    });
    const QString quelle = jpeg(QStringLiteral("Foto.jpg"), foto);
    cDIBSection voll;
    ASSERT_TRUE(LoadJpeg(voll, quelle));
    for (int modus : {1, 2}) {
        const QSize g = thumbGroesse(modus);
        const QString z = ziel(QStringLiteral("Foto.jpg"), modus);
        const ThumbnailErgebnis e = erzeugeThumbNail(quelle, z, g, wurzel);
        ASSERT_TRUE(e.geschrieben);
        EXPECT_EQ(e.thumbnail.art, ThumbnailBild::Bild);
        int w = 0, h = 0;
        ASSERT_TRUE(leseThumbTrailer(z, w, h));
        EXPECT_EQ(w, 6000);
        EXPECT_EQ(h, 4000);
        cDIBSection gelesen;
        ASSERT_TRUE(LoadJpeg(gelesen, z));
        ASSERT_EQ(QSize(gelesen.Width(), gelesen.Height()), g);
        const cDIBSection ausVoll = zeichneThumbnail(voll.copy(), 6000, 4000, g.width(), g.height());
        const auto a = mittel(gelesen), b = mittel(ausVoll);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[std::size_t(c)], b[std::size_t(c)], 3.0) << "mode " << modus << " channel " << c;
        // Decoded at 1/8 and averaged, the thumbnail is the whole picture averaged, pixel by
        // pixel within rounding; only where the picture's values wrap from 255 to 0 does the
        // full decode's clamping move a block's mean. Sampling every n-th pixel of this fine
        // pattern instead differs by several levels on average.
        const auto abweichung = [&](const cDIBSection &a) {
            long long summe = 0;
            for (int y = 0; y < g.height(); ++y)
                for (int x = 0; x < g.width(); ++x)
                    for (int c = 0; c < 3; ++c)
                        summe += std::abs(int(px(a, x, y)[std::size_t(c)]) - int(px(ausVoll, x, y)[std::size_t(c)]));
            return double(summe) / (3.0 * g.width() * g.height());
        };
        EXPECT_LE(abweichung(e.thumbnail.bild), 0.75) << "mode " << modus;
        const ThumbRaender r = thumbRaender(6000, 4000, g.width(), g.height());
        cDIBSection gesampelt = voll.copy();
        gesampelt.effectVerkleinern(g.width() - 2 * r.mx, g.height() - 2 * r.my, r.mx, r.my);
        EXPECT_GT(abweichung(gesampelt), 2.0) << "mode " << modus;
        // The file ends with the trailer right after the picture's end marker.
        const QByteArray bytes = testfiles::readFile(z);
        EXPECT_EQ(bytes.mid(bytes.size() - 17, 2), QByteArray("\xFF\xD9", 2));
    }
}

TEST_F(ThumbnailCache, StandInsForMediaAndUnreadableFiles)
{
    QByteArray wav("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    wav.append(QByteArray(40, '\0'));
    QByteArray gross = testfiles::readFile(jpeg(QStringLiteral("klein.jpg"), filled(16, 16, grey(90))));
    const qsizetype sof = gross.indexOf(QByteArray("\xFF\xC0", 2));
    gross[sof + 5] = char(0x27), gross[sof + 6] = char(0x10); // 10000 high
    gross[sof + 7] = char(0x2A), gross[sof + 8] = char(0xF8); // 11000 wide: above the pixel limit
    struct Fall {
        QString name;
        QByteArray inhalt;
        ThumbnailBild::Art art;
        const cDIBSection *bild;
    };
    const Fall faelle[] = {
        {QStringLiteral("Ton.WAV"), wav, ThumbnailBild::Medien, &medienSymbol()},
        {QStringLiteral("kaputt.jpg"), QByteArray("\xFF\xD8\xFF\xE0 nothing", 12), ThumbnailBild::Fehler, &fehlerBild()},
        {QStringLiteral("text.png"), QByteArray("no picture"), ThumbnailBild::Fehler, &fehlerBild()},
        {QStringLiteral("riesig.jpg"), gross, ThumbnailBild::Fehler, &fehlerBild()},
    };
    EXPECT_NE(mittel(medienSymbol()), mittel(fehlerBild()));
    for (const Fall &f : faelle) {
        SCOPED_TRACE(qPrintable(f.name));
        const QString quelle = testfiles::writeFile(quellen + f.name, f.inhalt);
        const QString z = ziel(f.name);
        const ThumbnailErgebnis e = erzeugeThumbNail(quelle, z, QSize(80, 60), wurzel);
        EXPECT_EQ(e.thumbnail.art, f.art);
        EXPECT_TRUE(e.geschrieben);
        EXPECT_FALSE(e.protokoll.isEmpty());
        // The stand-in scaled like a source; the trailer tells no size, since the stand-in's is
        // none of the file's.
        const cDIBSection erwartet = zeichneThumbnail(f.bild->copy(), f.bild->Width(), f.bild->Height(), 80, 60);
        ASSERT_TRUE(e.thumbnail.bild.isCreated());
        EXPECT_EQ(e.thumbnail.bild.copy().Picture(), erwartet.Picture());
        int w = -1, h = -1;
        ASSERT_TRUE(leseThumbTrailer(z, w, h));
        EXPECT_EQ(QSize(w, h), QSize(0, 0));
        EXPECT_TRUE(IstThumbAktuell(z, quelle, QSize(80, 60)));
    }
}

// Other formats go through the picture loaders; their size comes into the trailer.
TEST_F(ThumbnailCache, OtherFormatsThroughTheLoaders)
{
    const cDIBSection muster = pattern(40, 30);
    const QImage bild = muster.Picture();
    for (const char *format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        const QString name = QStringLiteral("muster.") + QLatin1String(format);
        ASSERT_TRUE(bild.save(quellen + name, format));
        const QString z = ziel(name);
        const ThumbnailErgebnis e = erzeugeThumbNail(quellen + name, z, QSize(80, 60), wurzel);
        EXPECT_EQ(e.thumbnail.art, ThumbnailBild::Bild);
        EXPECT_TRUE(e.protokoll.isEmpty());
        EXPECT_EQ(e.thumbnail.bild.Picture(), zeichneThumbnail(muster.copy(), 40, 30, 80, 60).Picture());
        int w = 0, h = 0;
        ASSERT_TRUE(leseThumbTrailer(z, w, h));
        EXPECT_EQ(QSize(w, h), QSize(40, 30));
    }
}

TEST_F(ThumbnailCache, CurrencyTest)
{
    enum Aenderung { Keine, Beruehrt, Neugeschrieben, AndereGroesse, QuelleFort, CacheFort };
    for (Aenderung a : {Keine, Beruehrt, Neugeschrieben, AndereGroesse, QuelleFort, CacheFort}) {
        SCOPED_TRACE(int(a));
        const QString quelle = jpeg(QStringLiteral("bild%1.jpg").arg(int(a)), noisy(120, 90));
        setzeAenderung(quelle, 1'600'000'000);
        const QString z = ziel(QFileInfo(quelle).fileName());
        ASSERT_TRUE(erzeugeThumbNail(quelle, z, QSize(80, 60), wurzel).geschrieben);
        EXPECT_EQ(QFileInfo(z).lastModified(), QFileInfo(quelle).lastModified());
        QSize geprueft(80, 60);
        switch (a) {
        case Keine: break;
        case Beruehrt: setzeAenderung(quelle, 1'600'000'002); break;
        case Neugeschrieben: {
            // Saved again over the same name, the old time carried over (as SaveJpeg does).
            QThread::msleep(20);
            ASSERT_TRUE(SaveJpeg(noisy(100, 90), quelle, 80));
            ASSERT_EQ(QFileInfo(quelle).lastModified().toSecsSinceEpoch(), 1'600'000'000);
            break;
        }
        case AndereGroesse: geprueft = thumbGroesse(2); break;
        case QuelleFort: QFile::remove(quelle); break;
        case CacheFort: QFile::remove(z); break;
        }
        EXPECT_EQ(IstThumbAktuell(z, quelle, geprueft), a == Keine);
        cDIBSection d;
        EXPECT_EQ(ladeAktuellesThumbnail(z, quelle, geprueft, d), a == Keine);
    }
}

TEST_F(ThumbnailCache, WriteStaysInTheCacheAndLeavesNoTemporaryFile)
{
    const QString quelle = jpeg(QStringLiteral("a.jpg"), noisy(64, 48));
    const ThumbnailBild t = baueThumbnail(quelle, 80, 60);
    // Outside the cache root nothing is written.
    const QString draussen = quellen + QStringLiteral("fremd.jpg");
    QString fehler;
    EXPECT_FALSE(schreibeThumbnail(t, draussen, wurzel, &fehler));
    EXPECT_FALSE(QFileInfo::exists(draussen));
    EXPECT_FALSE(schreibeThumbnail(t, wurzel + QStringLiteral("../fremd.jpg"), wurzel, &fehler));
    // A link planted under the cache name is replaced, what it points to stays.
    const QString z = ziel(QStringLiteral("a.jpg"));
    const QString opfer = testfiles::writeFile(quellen + QStringLiteral("opfer.txt"), "bleibt");
    ASSERT_TRUE(QFile::link(opfer, z));
    ASSERT_TRUE(schreibeThumbnail(t, z, wurzel, &fehler)) << qPrintable(fehler);
    EXPECT_FALSE(QFileInfo(z).isSymLink());
    EXPECT_EQ(testfiles::readFile(opfer), QByteArray("bleibt"));
    // A cache folder that is gone: nothing written, nothing left.
    const QString ordner = QFileInfo(z).absolutePath();
    QDir(ordner).removeRecursively();
    EXPECT_FALSE(schreibeThumbnail(t, z, wurzel, &fehler));
    SetzeThumbnailOrdner(quellen, wurzel);
    ASSERT_TRUE(schreibeThumbnail(t, z, wurzel, &fehler));
    EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(z).fileName()});
}

TEST_F(ThumbnailCache, ClearingDeletesOnlyTheFolderShown)
{
    const QString andere = testfiles::folder(QStringLiteral("andere"));
    const QString q1 = jpeg(QStringLiteral("x.jpg"), noisy(30, 20));
    const QString q2 = andere + QStringLiteral("y.jpg");
    ASSERT_TRUE(SaveJpeg(noisy(30, 20), q2, 90));
    for (int modus : {1, 2}) {
        erzeugeThumbNail(q1, ziel(QStringLiteral("x.jpg"), modus), thumbGroesse(modus), wurzel);
        erzeugeThumbNail(q2, SetzeThumbnailOrdner(andere, wurzel) + QStringLiteral("/y&jpg.jpg"), thumbGroesse(modus),
                         wurzel);
    }
    const QString hier = thumbOrdnerFuer(quellen, wurzel);
    EXPECT_EQ(loescheThumbnails(hier, wurzel), 2);
    EXPECT_TRUE(QDir(hier).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(thumbOrdnerFuer(andere, wurzel) + QStringLiteral("/y&jpg.jpg")));
    EXPECT_EQ(loescheThumbnails(hier, wurzel), 0);
    // Never outside the cache root.
    EXPECT_EQ(loescheThumbnails(quellen, wurzel), 0);
    EXPECT_TRUE(QFileInfo::exists(q1));
}

namespace {

class ThumbnailRefusal : public ThumbnailCache, public ::testing::WithParamInterface<dekodierfehler::Art> {};

} // namespace

// A photo whose thumbnail is built anew (it was touched) while its decodes are refused: for a
// reason of the moment nothing is written (the old cache file stays as it was, stale), for one of
// its bytes the stand-in with the verdict block, current until the file changes.
TEST_P(ThumbnailRefusal, OnlyAVerdictOnTheBytesIsWritten)
{
    const dekodierfehler::Art art = GetParam();
    const QString quelle = jpeg(QStringLiteral("foto.jpg"), noisy(120, 90));
    const QString z = ziel(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(erzeugeThumbNail(quelle, z, QSize(80, 60), wurzel).geschrieben);
    const QByteArray gut = testfiles::readFile(z);
    setzeAenderung(quelle, 1'600'000'000);
    ASSERT_FALSE(IstThumbAktuell(z, quelle, QSize(80, 60)));

    dekodierfehler::Ausfall ausfall(art.art);
    const ThumbnailErgebnis e = erzeugeThumbNail(quelle, z, QSize(80, 60), wurzel);
    EXPECT_EQ(e.thumbnail.art, ThumbnailBild::Fehler);
    ASSERT_TRUE(e.thumbnail.ladefehler);
    EXPECT_EQ(e.thumbnail.ladefehler->kind, art.art) << qPrintable(e.thumbnail.ladefehler->text());
    EXPECT_EQ(e.thumbnail.vomAugenblick, art.vomAugenblick);
    EXPECT_EQ(e.geschrieben, !art.vomAugenblick);
    ASSERT_TRUE(e.thumbnail.bild.isCreated());
    EXPECT_EQ(e.thumbnail.bild.Picture(),
              zeichneThumbnail(fehlerBild().copy(), fehlerBild().Width(), fehlerBild().Height(), 80, 60).Picture());
    if (art.vomAugenblick) {
        EXPECT_EQ(testfiles::readFile(z), gut);
        EXPECT_FALSE(IstThumbAktuell(z, quelle, QSize(80, 60)));
        return;
    }
    const QByteArray bytes = testfiles::readFile(z);
    EXPECT_EQ(bytes.right(22), QByteArray("\rURTEIL") + thumbTrailer(0, 0));
    int w = -1, h = -1;
    bool urteil = false;
    ASSERT_TRUE(leseThumbTrailer(z, w, h, &urteil));
    EXPECT_EQ(QSize(w, h), QSize(0, 0));
    EXPECT_TRUE(urteil);
    EXPECT_TRUE(IstThumbAktuell(z, quelle, QSize(80, 60)));
}

INSTANTIATE_TEST_SUITE_P(Arten, ThumbnailRefusal, ::testing::ValuesIn(dekodierfehler::arten()),
                         [](const auto &i) { return std::string(i.param.name); });

// A stand-in written before refusals were told apart (0 x 0, no verdict block) may stand for a
// decoder that failed on a good photo: it is not current, so the photo is read once more. A
// picture's thumbnail of that time stays current.
TEST_F(ThumbnailCache, AStandInWithoutTheVerdictIsReadAgain)
{
    const QString quelle = jpeg(QStringLiteral("foto.jpg"), noisy(120, 90));
    const QString z = ziel(QStringLiteral("foto.jpg"));
    ThumbnailBild alt = baueThumbnail(quelle, 80, 60);
    ASSERT_EQ(alt.art, ThumbnailBild::Bild);
    ASSERT_TRUE(schreibeThumbnail(alt, z, wurzel));
    EXPECT_TRUE(IstThumbAktuell(z, quelle, QSize(80, 60)));
    // As it was written then: the error picture, 0 x 0, nothing between the JPEG and the trailer.
    alt.bild = platzhalterThumbnail(false, 80, 60);
    alt.quelleBreite = alt.quelleHoehe = 0;
    ASSERT_TRUE(schreibeThumbnail(alt, z, wurzel));
    EXPECT_EQ(testfiles::readFile(z).right(17).left(2), QByteArray("\xFF\xD9", 2));
    int w = -1, h = -1;
    bool urteil = true;
    ASSERT_TRUE(leseThumbTrailer(z, w, h, &urteil));
    EXPECT_FALSE(urteil);
    EXPECT_FALSE(IstThumbAktuell(z, quelle, QSize(80, 60)));
    cDIBSection d;
    EXPECT_FALSE(ladeAktuellesThumbnail(z, quelle, QSize(80, 60), d));
    ASSERT_TRUE(erzeugeThumbNail(quelle, z, QSize(80, 60), wurzel).geschrieben);
    ASSERT_TRUE(leseThumbTrailer(z, w, h));
    EXPECT_EQ(QSize(w, h), QSize(120, 90));
    EXPECT_TRUE(IstThumbAktuell(z, quelle, QSize(80, 60)));
}
