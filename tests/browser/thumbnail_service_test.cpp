// Covers: src/browser/core/thumbnail_cache.cpp, src/picture/decoding_helper.cpp
#include "browser/core/thumbnail_service.h"

#include "common/base_fixture.h"
#include "common/control_group.h"
#include "common/decode_faults.h"
#include "common/picture_fixtures.h"
#include "common/read_only_folder.h"
#include "common/start_refusals.h"
#include "common/test_files.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "platform/helper_process.h"

#include <QBuffer>
#include <QDir>
#include <QSet>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <atomic>
#include <memory>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using namespace dibtest;

namespace {

class ThumbnailErzeugerTest : public BaseFixture {
protected:
    QString ordner;
    QStringList dateien;

    void SetUp() override
    {
        BaseFixture::SetUp();
        ordner = testfiles::folder(QStringLiteral("bilder"));
    }

    // The size of the i-th JPEG fuelle makes.
    static QSize groesseVon(int i) { return QSize(60 + 7 * i, 40 + 5 * (i % 9)); }

    // count JPEGs of different sizes and contents.
    void fuelle(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("bild%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            const int w = groesseVon(i).width(), h = groesseVon(i).height();
            ASSERT_TRUE(SaveJpeg(pictureOf(w, h, [i](int x, int y) {
                                     return Bgr{uchar(x * 3 + i), uchar(y * 5), uchar((x ^ y) + 4 * i)};
                                 }),
                                 ordner + name, 90));
            dateien << name;
        }
    }

    QStringList cacheInhalt(const ThumbnailErzeuger &erzeuger) const
    {
        return QDir(erzeuger.ThumbOrdner()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

struct Fertige {
    QStringList dateien;
    QList<QImage> bilder;
    explicit Fertige(ThumbnailErzeuger &d)
    {
        QObject::connect(&d, &ThumbnailErzeuger::thumbnailFertig, &d,
                         [this](const QString &datei, const QImage &bild) {
                             EXPECT_FALSE(bild.isNull());
                             dateien << datei;
                             bilder << bild;
                         });
    }
};

// Holds the worker whose job of one file has come to a step (by default: its build has just
// written the thumbnail), the first time it does, until frei() (or the end of the test) lets it
// go on.
class Haltestelle {
public:
    using Schritt = ThumbnailErzeuger::Bauschritt;
    explicit Haltestelle(const QString &datei, Schritt halt = Schritt::Geschrieben)
        : m_zustand(std::make_shared<Zustand>())
    {
        ThumbnailErzeuger::beobachteBauten([z = m_zustand, datei, halt](const QString &job, Schritt schritt) {
            if (job != datei)
                return;
            if (schritt == Schritt::Geschrieben)
                ++z->bauten;
            if (schritt == halt && !z->gehalten.exchange(true)) {
                z->angekommen.release();
                z->weiter.acquire();
            }
        });
    }
    ~Haltestelle()
    {
        ThumbnailErzeuger::beobachteBauten({});
        frei();
    }
    // Whether a worker stands at the build, waiting without handling events.
    bool erreicht() { return m_zustand->angekommen.tryAcquire(1, 60000); }
    void frei() { m_zustand->weiter.release(); }
    int bauten() const { return m_zustand->bauten; }

private:
    struct Zustand {
        QSemaphore angekommen, weiter;
        std::atomic<int> bauten{0};
        std::atomic<bool> gehalten{false};
    };
    std::shared_ptr<Zustand> m_zustand;
};

} // namespace

TEST(ThumbnailWalk, Order)
{
    struct Fall {
        int anzahl, erste, sichtbar, spalten;
        std::vector<int> order;
    };
    const Fall faelle[] = {
        {10, 4, 4, 2, {4, 5, 6, 7, 8, 9, 0, 1, 2, 3}},
        {10, 0, 4, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {10, 2, 3, 3, {2, 3, 4, 5, 6, 7, 0, 1, 8, 9}},
        {5, 3, 4, 2, {3, 4, 0, 1, 2}},      // the visible cells run past the list
        {4, 9, 4, 2, {0, 1, 2, 3}},          // nothing visible of the list
        {0, 0, 4, 2, {}},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(hintergrundReihenfolge(f.anzahl, f.erste, f.sichtbar, f.spalten), f.order)
            << f.anzahl << " " << f.erste << " " << f.sichtbar << " " << f.spalten;
}

TEST_F(ThumbnailErzeugerTest, PoolBuildsTheSameBytesAsOneByOne)
{
    fuelle(50);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeThreadAnzahl(4);
    erzeuger.setzeOrdner(ordner, 1);
    Fertige fertig(erzeuger);
    int ruhe = 0;
    QObject::connect(&erzeuger, &ThumbnailErzeuger::hintergrundFertig, &erzeuger, [&] { ++ruhe; });
    erzeuger.starteHintergrund(dateien);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_EQ(ruhe, 1);
    EXPECT_TRUE(erzeuger.hintergrundRuht());
    fertig.dateien.sort();
    EXPECT_EQ(fertig.dateien, dateien);
    // Only the cache files: no temporary file stays behind.
    QStringList erwartet;
    for (const QString &d : dateien)
        erwartet << getSpDatei(d, 1) + QStringLiteral(".jpg");
    erwartet.sort();
    EXPECT_EQ(cacheInhalt(erzeuger), erwartet);
    QHash<QString, QByteArray> imPool;
    for (const QString &d : dateien)
        imPool.insert(d, testfiles::readFile(erzeuger.cacheDatei(d)));

    ASSERT_EQ(erzeuger.loescheOrdnerCache(), 50);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000)); // the walk after F6 makes them again
    for (const QString &d : dateien) {
        QFile::remove(erzeuger.cacheDatei(d));
        ASSERT_TRUE(erzeugeThumbNail(erzeuger.quellPfad(d), erzeuger.cacheDatei(d), QSize(80, 60)).geschrieben);
        EXPECT_EQ(testfiles::readFile(erzeuger.cacheDatei(d)), imPool.value(d)) << qPrintable(d);
        EXPECT_TRUE(erzeuger.istAktuell(d));
    }

    // A walk over a current folder builds nothing and rests again.
    fertig.dateien.clear();
    erzeuger.aktualisiere();
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_TRUE(fertig.dateien.isEmpty());
    EXPECT_EQ(ruhe, 3);
}

TEST_F(ThumbnailErzeugerTest, FolderChangeDropsOldJobsAndResults)
{
    fuelle(30);
    const QString anderer = testfiles::folder(QStringLiteral("anderer"));
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeThreadAnzahl(1);
    erzeuger.setzeOrdner(ordner, 1);
    Fertige fertig(erzeuger);
    erzeuger.starteHintergrund(dateien);
    for (const QString &d : dateien.mid(20, 5))
        erzeuger.bestelle(d);
    // Without handling events, until one job has finished (its result is on the way) and the
    // next has started.
    QElapsedTimer zeit;
    zeit.start();
    while (erzeuger.gestarteteBauten() < 2 && zeit.elapsed() < 30000)
        QThread::msleep(1);
    erzeuger.setzeOrdner(anderer, 1);
    const int gestartet = erzeuger.gestarteteBauten();
    ASSERT_GE(gestartet, 2);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_EQ(erzeuger.gestarteteBauten(), gestartet);
    EXPECT_TRUE(fertig.dateien.isEmpty());
    EXPECT_LE(QDir(thumbOrdnerFuer(ordner)).entryList(QDir::Files).size(), gestartet);

    // A size switch drops the jobs the same way.
    erzeuger.setzeOrdner(ordner, 2);
    erzeuger.starteHintergrund(dateien);
    erzeuger.setzeOrdner(ordner, 1);
    const int nachWechsel = erzeuger.gestarteteBauten();
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_TRUE(fertig.dateien.isEmpty());
    EXPECT_EQ(erzeuger.gestarteteBauten(), nachWechsel);
}

TEST_F(ThumbnailErzeugerTest, OrderedCellIsBuiltEvenWhenItsFileLooksCurrent)
{
    fuelle(3);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeOrdner(ordner, 2);
    Fertige fertig(erzeuger);
    const QString d = dateien.at(1);
    cDIBSection bild;
    EXPECT_FALSE(erzeuger.ladeAktuelles(d, bild));
    erzeuger.bestelle(d);
    erzeuger.bestelle(d); // one build for both orders
    ASSERT_TRUE(erzeuger.warteBisFertig(30000));
    EXPECT_EQ(fertig.dateien, QStringList{d});
    ASSERT_TRUE(erzeuger.ladeAktuelles(d, bild));
    EXPECT_EQ(QSize(bild.Width(), bild.Height()), QSize(382, 258));

    // A cache file whose header and times are right but whose picture is cut off.
    const QString cache = erzeuger.cacheDatei(d);
    struct stat vorher;
    ASSERT_EQ(::stat(QFile::encodeName(cache).constData(), &vorher), 0);
    QByteArray bytes = testfiles::readFile(cache);
    testfiles::writeFile(cache, bytes.left(bytes.size() / 2));
    const timespec zeiten[2] = {vorher.st_atim, vorher.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(cache).constData(), zeiten, 0), 0);
    ASSERT_TRUE(erzeuger.istAktuell(d));
    EXPECT_FALSE(erzeuger.ladeAktuelles(d, bild));
    erzeuger.bestelle(d);
    ASSERT_TRUE(erzeuger.warteBisFertig(30000));
    EXPECT_EQ(fertig.dateien.size(), 2);
    EXPECT_TRUE(erzeuger.ladeAktuelles(d, bild));
}

TEST_F(ThumbnailErzeugerTest, ClearingTheFolderShownLeavesOtherFolders)
{
    fuelle(4);
    const QString anderer = testfiles::folder(QStringLiteral("anderer"));
    ASSERT_TRUE(SaveJpeg(noisy(50, 50), anderer + QStringLiteral("z.jpg"), 90));
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeOrdner(anderer, 1);
    erzeuger.starteHintergrund({QStringLiteral("z.jpg")});
    ASSERT_TRUE(erzeuger.warteBisFertig(30000));
    for (int modus : {2, 1}) {
        erzeuger.setzeOrdner(ordner, modus);
        erzeuger.starteHintergrund(dateien);
        ASSERT_TRUE(erzeuger.warteBisFertig(30000));
    }
    EXPECT_EQ(cacheInhalt(erzeuger).size(), 8);
    erzeuger.setzeOrdner(ordner, 1); // no list: no walk after clearing
    EXPECT_EQ(erzeuger.loescheOrdnerCache(), 8);
    EXPECT_TRUE(cacheInhalt(erzeuger).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(thumbOrdnerFuer(anderer) + QStringLiteral("/z&jpg.jpg")));
    EXPECT_EQ(erzeuger.loescheOrdnerCache(), 0);
}

TEST_F(ThumbnailErzeugerTest, ChangedFolderStartsTheWalkAgain)
{
    fuelle(2);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeOrdner(ordner, 1);
    erzeuger.starteHintergrund(dateien);
    ASSERT_TRUE(erzeuger.warteBisFertig(30000));
    QEventLoop warten;
    bool geaendert = false;
    QObject::connect(&erzeuger, &ThumbnailErzeuger::ordnerGeaendert, &warten, [&] {
        geaendert = true;
        warten.quit();
    });
    Fertige fertig(erzeuger);
    // The first picture saved anew under its name.
    ASSERT_TRUE(SaveJpeg(noisy(70, 70), ordner + QStringLiteral("neu.jpg"), 90));
    QFile::remove(ordner + dateien.at(0));
    QFile::rename(ordner + QStringLiteral("neu.jpg"), ordner + dateien.at(0));
    QTimer::singleShot(5000, &warten, &QEventLoop::quit);
    warten.exec();
    ASSERT_TRUE(geaendert);
    ASSERT_TRUE(erzeuger.warteBisFertig(30000));
    EXPECT_EQ(fertig.dateien, QStringList{dateien.at(0)});
}

// With one worker the results come in the order the jobs are taken: a cell's order ahead of
// the walk, then the visible cells and the row below, then the rest in list order. The walk
// starts at once, so jobs the worker took before the order (a prefix of the walk) may come
// first, however slow the machine.
TEST_F(ThumbnailErzeugerTest, WalkTakesCellOrdersThenVisibleCellsFirst)
{
    fuelle(12);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeThreadAnzahl(1);
    erzeuger.setzeOrdner(ordner, 1);
    Fertige fertig(erzeuger);
    erzeuger.setzeSichtbar(6, 3, 3);
    erzeuger.starteHintergrund(dateien);
    erzeuger.bestelle(dateien.at(1));
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    QStringList walk;
    for (int i : hintergrundReihenfolge(12, 6, 3, 3))
        walk << dateien.at(i);
    // The visible cells lead the walk.
    ASSERT_EQ(walk.mid(0, 3), (QStringList{dateien.at(6), dateien.at(7), dateien.at(8)}));
    ASSERT_EQ(fertig.dateien.size(), 12);
    qsizetype k = 0;
    while (k < fertig.dateien.size() && fertig.dateien.at(k) == walk.at(k) && walk.at(k) != dateien.at(1))
        ++k;
    QStringList rest = walk.mid(k);
    rest.removeOne(dateien.at(1));
    rest.prepend(dateien.at(1));
    EXPECT_EQ(fertig.dateien.mid(k), rest) << "taken before the order: " << k;
}

// A photo turned over its original while its thumbnail is being built (a batch run, which keeps
// the file's times), and ordered again by its cell as the folder is read anew: the build that
// read the old photo does not stand for that order. The photo is built again, and only its new
// picture is handed on.
TEST_F(ThumbnailErzeugerTest, PhotoRewrittenWhileBuiltIsBuiltAgain)
{
    const QString datei = QStringLiteral("foto.jpg");
    const QString pfad = ordner + datei;
    const Bgr gruen{60, 200, 40};
    ASSERT_TRUE(SaveJpeg(filled(120, 60, gruen), pfad, 95));
    struct stat alt {};
    ASSERT_EQ(::stat(QFile::encodeName(pfad).constData(), &alt), 0);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeThreadAnzahl(1);
    erzeuger.setzeOrdner(ordner, 1);
    Fertige fertig(erzeuger);
    Haltestelle halt(datei);
    erzeuger.bestelle(datei);
    ASSERT_TRUE(halt.erreicht());

    const QString neu = ordner + QStringLiteral("neu.jpg");
    ASSERT_TRUE(SaveJpeg(filled(60, 120, gruen), neu, 95));
    const timespec zeiten[2] = {alt.st_atim, alt.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(neu).constData(), zeiten, 0), 0);
    ASSERT_EQ(std::rename(QFile::encodeName(neu).constData(), QFile::encodeName(pfad).constData()), 0);
    erzeuger.bestelle(datei);
    halt.frei();
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));

    EXPECT_EQ(halt.bauten(), 2);
    int w = 0, h = 0;
    ASSERT_TRUE(leseThumbTrailer(erzeuger.cacheDatei(datei), w, h));
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 120);
    EXPECT_TRUE(erzeuger.istAktuell(datei));
    ASSERT_EQ(fertig.dateien, QStringList{datei});
    // Upright in the 80 x 60 cell: black at the sides, green in the middle.
    const QImage &bild = fertig.bilder.at(0);
    EXPECT_LT(qGreen(bild.pixel(5, 30)), 60);
    EXPECT_GT(qGreen(bild.pixel(40, 30)), 150);
}

// The folder given again while one of its files is built (its jobs dropped, that build's result
// no longer handed on), then the file's cell orders it: the order does not wait for the dropped
// build, it is built and handed on.
TEST_F(ThumbnailErzeugerTest, OrderWhileADroppedJobBuildsIsBuilt)
{
    fuelle(1);
    const QString datei = dateien.at(0);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeThreadAnzahl(1);
    erzeuger.setzeOrdner(ordner, 1);
    Fertige fertig(erzeuger);
    Haltestelle halt(datei);
    erzeuger.bestelle(datei);
    ASSERT_TRUE(halt.erreicht());
    erzeuger.setzeOrdner(ordner, 1);
    erzeuger.bestelle(datei);
    halt.frei();
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_EQ(halt.bauten(), 2);
    EXPECT_EQ(fertig.dateien, QStringList{datei});
}

// The last result comes back and, in the same pass of events, something orders another
// thumbnail (the folder's walk, started by its change timer after a batch run): the wait goes
// on until that one is done too, instead of ending with a job running.
TEST_F(ThumbnailErzeugerTest, WaitCoversAnOrderMadeInThePassOfTheLastResult)
{
    fuelle(2);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeThreadAnzahl(1);
    erzeuger.setzeOrdner(ordner, 1);
    Fertige fertig(erzeuger);
    Haltestelle halt(dateien.at(0), Haltestelle::Schritt::Gemeldet);
    erzeuger.bestelle(dateien.at(0));
    // The result is posted; an order is posted behind it before any event is handled.
    ASSERT_TRUE(halt.erreicht());
    QMetaObject::invokeMethod(&erzeuger, [&] { erzeuger.bestelle(dateien.at(1)); }, Qt::QueuedConnection);
    halt.frei();
    EXPECT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_EQ(fertig.dateien, dateien);
}

namespace {

// A bitmap of one colour: every colour gives a file of the same size.
QByteArray bitmapIn(QRgb farbe)
{
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(uniformImage(64, 48, farbe).save(&puffer, "BMP"));
    return bytes;
}

// Writes the bytes over the file as `cat neu > datei` does: the same inode, truncated and written.
void schreibeAnOrt(const QString &pfad, const QByteArray &bytes)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The file's times set back a day, so that a write now is told from the picture built before.
void machAlt(const QString &pfad)
{
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pfad).constData(), &st), 0);
    timespec zeiten[2] = {st.st_atim, st.st_mtim};
    zeiten[0].tv_sec -= 86400;
    zeiten[1].tv_sec -= 86400;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), zeiten, 0), 0);
}

} // namespace

// Files of the folder shown are written in place, under their names and at their sizes, which
// the folder's names do not show: a few are each built again as a cell's order, more than the
// bound by a walk over the list. Either way each hands on its new picture, and only the files
// written are built.
TEST_F(ThumbnailErzeugerTest, FilesWrittenInPlaceAreBuiltAgain)
{
    const QByteArray rot = bitmapIn(qRgb(220, 30, 30)), blau = bitmapIn(qRgb(30, 30, 220));
    ASSERT_EQ(rot.size(), blau.size());
    for (const int geschrieben : {1, ThumbnailErzeuger::kSchreibSchranke + 6}) {
        SCOPED_TRACE(geschrieben);
        const QString o = testfiles::folder(QStringLiteral("an_ort_%1").arg(geschrieben));
        QStringList namen;
        for (int i = 0; i < geschrieben + 2; ++i) {
            namen << QStringLiteral("b%1.bmp").arg(i, 3, 10, QLatin1Char('0'));
            testfiles::writeFile(o + namen.last(), rot);
            machAlt(o + namen.last());
        }
        ThumbnailErzeuger erzeuger;
        erzeuger.setzeOrdner(o, 1);
        erzeuger.starteHintergrund(namen);
        ASSERT_TRUE(erzeuger.warteBisFertig(60000));

        // A pause of the writes in the middle of one (a busy machine) may build a file twice:
        // what counts is the picture it hands on last.
        const QStringList beschrieben = namen.mid(1, geschrieben);
        QHash<QString, QImage> letzte;
        QSet<QString> offen(beschrieben.begin(), beschrieben.end());
        QEventLoop warten;
        QObject::connect(&erzeuger, &ThumbnailErzeuger::thumbnailFertig, &warten,
                         [&](const QString &datei, const QImage &bild) {
                             letzte.insert(datei, bild);
                             if (qBlue(bild.pixel(40, 30)) > 180)
                                 offen.remove(datei);
                             if (offen.isEmpty())
                                 warten.quit();
                         });
        for (const QString &name : beschrieben)
            schreibeAnOrt(o + name, blau);
        QTimer::singleShot(60000, &warten, &QEventLoop::quit);
        warten.exec();
        ASSERT_TRUE(offen.isEmpty()) << offen.size() << " not built again";
        ASSERT_TRUE(erzeuger.warteBisFertig(60000));
        QStringList gebaut = letzte.keys();
        gebaut.sort();
        EXPECT_EQ(gebaut, beschrieben);
        for (const QImage &bild : std::as_const(letzte)) {
            EXPECT_GT(qBlue(bild.pixel(40, 30)), 180);
            EXPECT_LT(qRed(bild.pixel(40, 30)), 60);
        }
        for (const QString &name : namen)
            EXPECT_TRUE(erzeuger.istAktuell(name)) << qPrintable(name);
    }
}

namespace {

// Waits (handling events) for the service's next signal `signal`, at most 60 s; false when it
// did not come.
template <class Signal>
bool warteAufSignal(ThumbnailErzeuger &erzeuger, Signal signal)
{
    QEventLoop warten;
    bool gekommen = false;
    const QMetaObject::Connection c = QObject::connect(&erzeuger, signal, &warten, [&] {
        gekommen = true;
        warten.quit();
    });
    QTimer::singleShot(60000, &warten, &QEventLoop::quit);
    warten.exec();
    QObject::disconnect(c);
    return gekommen;
}

// The source size the cache file of the file tells; invalid without a cache file.
QSize trailerGroesse(const ThumbnailErzeuger &erzeuger, const QString &datei)
{
    int w = 0, h = 0;
    return leseThumbTrailer(erzeuger.cacheDatei(datei), w, h) ? QSize(w, h) : QSize();
}

class ThumbnailRefusalService : public ThumbnailErzeugerTest,
                                public ::testing::WithParamInterface<dekodierfehler::Art> {};

} // namespace

// Twelve good photos whose decoders all failed while the folder was first shown: they showed the
// error picture and said why, but nothing of that went into the cache. Shown again after a
// restart, every one is read and shows its picture.
TEST_F(ThumbnailErzeugerTest, TwelvePhotosWhoseDecodersFailedShowTheirPicturesAfterARestart)
{
    fuelle(12);
    {
        dekodierfehler::Ausfall ausfall(refusal::Kind::DecoderEnded);
        ThumbnailErzeuger erzeuger;
        erzeuger.setzeOrdner(ordner, 1);
        Fertige fertig(erzeuger);
        erzeuger.starteHintergrund(dateien);
        ASSERT_TRUE(erzeuger.warteBisFertig(60000));
        EXPECT_EQ(fertig.dateien.size(), 12);
        for (const QString &d : dateien) {
            EXPECT_EQ(erzeuger.grundDesAugenblicks(d).value_or(refusal::Refusal{}).kind, refusal::Kind::DecoderEnded)
                << qPrintable(d);
            EXPECT_FALSE(trailerGroesse(erzeuger, d).isValid()) << qPrintable(d);
        }
        EXPECT_TRUE(cacheInhalt(erzeuger).isEmpty());
    }
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeOrdner(ordner, 1);
    Fertige fertig(erzeuger);
    erzeuger.starteHintergrund(dateien);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_EQ(fertig.dateien.size(), 12);
    for (int i = 0; i < dateien.size(); ++i) {
        const QString &d = dateien.at(i);
        EXPECT_EQ(trailerGroesse(erzeuger, d), groesseVon(i)) << qPrintable(d);
        EXPECT_TRUE(!erzeuger.grundDesAugenblicks(d));
        cDIBSection bild;
        EXPECT_TRUE(erzeuger.ladeAktuelles(d, bild));
    }
}

// The cache of a program that took a decoder's failure for the file's: twelve good photos stand
// there as the error picture (0 x 0, no verdict). The folder opened again reads them all anew.
TEST_F(ThumbnailErzeugerTest, StandInsOfAnEarlierVersionAreReadAgain)
{
    fuelle(12);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeOrdner(ordner, 1);
    for (const QString &d : dateien) {
        ThumbnailBild alt = baueThumbnail(erzeuger.quellPfad(d), 80, 60);
        alt.bild = platzhalterThumbnail(false, 80, 60);
        alt.quelleBreite = alt.quelleHoehe = 0;
        ASSERT_TRUE(schreibeThumbnail(alt, erzeuger.cacheDatei(d)));
    }
    Fertige fertig(erzeuger);
    erzeuger.starteHintergrund(dateien);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    fertig.dateien.sort();
    EXPECT_EQ(fertig.dateien, dateien);
    for (int i = 0; i < dateien.size(); ++i)
        EXPECT_EQ(trailerGroesse(erzeuger, dateien.at(i)), groesseVon(i));
}

// A photo refused while its folder is shown: its stand-in and reason stand while the folder stays
// shown and the file as it was (a redraw, a walk started by another file's change, a cell's
// look read nothing). Opened again, a folder reads a photo refused for a reason of the moment
// once more and shows its picture; a photo refused for its bytes is not read again until it
// changes.
TEST_P(ThumbnailRefusalService, AReasonOfTheMomentIsReadAgainWhenTheFolderIsOpenedAgain)
{
    const dekodierfehler::Art art = GetParam();
    fuelle(2);
    const QString d = dateien.at(0);
    dekodierfehler::Ausfall ausfall(art.art);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeOrdner(ordner, 1);
    Fertige fertig(erzeuger);
    erzeuger.starteHintergrund({d});
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    ASSERT_EQ(fertig.dateien, QStringList{d});
    const QString pfad = erzeuger.quellPfad(d);
    const int gelesen = ausfall.gelesen(pfad);
    ASSERT_GT(gelesen, 0);
    EXPECT_EQ(!erzeuger.grundDesAugenblicks(d), !art.vomAugenblick);
    if (art.vomAugenblick) {
        EXPECT_EQ(erzeuger.grundDesAugenblicks(d).value_or(refusal::Refusal{}).kind, art.art);
    }

    ausfall.setze(std::nullopt);
    cDIBSection bild;
    ASSERT_TRUE(erzeuger.istAktuell(d));
    ASSERT_TRUE(erzeuger.ladeAktuelles(d, bild));
    if (art.vomAugenblick) {
        EXPECT_EQ(bild.Picture(), fertig.bilder.at(0).convertToFormat(bild.Picture().format()));
    }
    erzeuger.starteHintergrund(dateien);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_EQ(ausfall.gelesen(pfad), gelesen);

    // The folder opened again.
    fertig.dateien.clear();
    erzeuger.setzeOrdner(ordner, 1);
    erzeuger.starteHintergrund(dateien);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_EQ(ausfall.gelesen(pfad) > gelesen, art.vomAugenblick);
    EXPECT_EQ(trailerGroesse(erzeuger, d), art.vomAugenblick ? groesseVon(0) : QSize(0, 0));
    EXPECT_TRUE(!erzeuger.grundDesAugenblicks(d));
    if (art.vomAugenblick)
        return;
    // Until the file changes.
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(1'600'000'000), QFileDevice::FileModificationTime));
    f.close();
    erzeuger.setzeOrdner(ordner, 1);
    erzeuger.starteHintergrund(dateien);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    EXPECT_EQ(trailerGroesse(erzeuger, d), groesseVon(0));
}

INSTANTIATE_TEST_SUITE_P(Arten, ThumbnailRefusalService, ::testing::ValuesIn(dekodierfehler::arten()),
                         [](const auto &i) { return std::string(i.param.name); });

// A photo its user may no longer read, and may again: the folder's watch sees each change of its
// permissions, the walk reads it, and its thumbnail follows (the error picture with its reason,
// then its picture), while the cache keeps no verdict of the moment.
TEST_F(ThumbnailErzeugerTest, APermissionTakenAndGivenBackIsSeenByTheFolderWatch)
{
    fuelle(3);
    const QString d = dateien.at(1);
    nurlesen::RechteBinden binden;
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeOrdner(ordner, 1);
    erzeuger.starteHintergrund(dateien);
    ASSERT_TRUE(erzeuger.warteBisFertig(60000));
    const QString pfad = erzeuger.quellPfad(d);
    const QByteArray gut = testfiles::readFile(erzeuger.cacheDatei(d));

    Fertige fertig(erzeuger);
    ASSERT_TRUE(QFile::setPermissions(pfad, QFileDevice::Permissions()));
    ASSERT_TRUE(warteAufSignal(erzeuger, &ThumbnailErzeuger::hintergrundFertig));
    ASSERT_EQ(fertig.dateien, QStringList{d});
    ASSERT_TRUE(erzeuger.grundDesAugenblicks(d));
    EXPECT_EQ(erzeuger.grundDesAugenblicks(d)->kind, refusal::Kind::CannotOpen)
        << qPrintable(erzeuger.grundDesAugenblicks(d)->text());
    EXPECT_EQ(testfiles::readFile(erzeuger.cacheDatei(d)), gut);
    cDIBSection bild;
    ASSERT_TRUE(erzeuger.ladeAktuelles(d, bild));
    EXPECT_EQ(bild.Picture(), fertig.bilder.at(0).convertToFormat(bild.Picture().format()));

    ASSERT_TRUE(QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(warteAufSignal(erzeuger, &ThumbnailErzeuger::hintergrundFertig));
    ASSERT_EQ(fertig.dateien, (QStringList{d, d}));
    EXPECT_TRUE(!erzeuger.grundDesAugenblicks(d));
    EXPECT_EQ(trailerGroesse(erzeuger, d), groesseVon(1));
    EXPECT_TRUE(erzeuger.istAktuell(d));
}

// Where the system lets the program start no further thread, or no further process, the
// thumbnails are refused for the moment with that reason (nothing goes into the cache), the
// builder goes without waiting for work no thread will do, and the folder opened again once the
// system lets the program start them builds every thumbnail.
TEST_F(ThumbnailErzeugerTest, ThumbnailsTheSystemGivesNoThreadOrProcessForAreRefusedForTheMoment)
{
    const struct {
        workerthreads::Started refused;
        const char *name;
    } cases[] = {{workerthreads::Started::Thread, "faeden"}, {workerthreads::Started::Process, "prozesse"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ordner = testfiles::folder(QString::fromLatin1(c.name));
        dateien.clear();
        fuelle(12);
        // Idle helpers would serve without a new process.
        decodinghelper::endHelpers();
        {
            const StartRefusal refused({c.refused});
            ThumbnailErzeuger erzeuger;
            erzeuger.setzeOrdner(ordner, 1);
            Fertige fertig(erzeuger);
            erzeuger.starteHintergrund(dateien);
            ASSERT_TRUE(erzeuger.warteBisFertig(60000));
            fertig.dateien.sort();
            EXPECT_EQ(fertig.dateien, dateien);
            for (const QString &d : dateien) {
                const std::optional<refusal::Refusal> grund = erzeuger.grundDesAugenblicks(d);
                ASSERT_TRUE(grund) << qPrintable(d);
                EXPECT_EQ(grund->kind, refusal::Kind::SystemRefusedProcess) << qPrintable(grund->text());
                EXPECT_FALSE(QFile::exists(erzeuger.cacheDatei(d))) << qPrintable(d);
            }
        }
        ThumbnailErzeuger erzeuger;
        erzeuger.setzeOrdner(ordner, 1);
        erzeuger.starteHintergrund(dateien);
        ASSERT_TRUE(erzeuger.warteBisFertig(60000));
        for (int i = 0; i < dateien.size(); ++i) {
            EXPECT_EQ(trailerGroesse(erzeuger, dateien.at(i)), groesseVon(i));
            EXPECT_FALSE(erzeuger.grundDesAugenblicks(dateien.at(i)));
        }
    }
}

// A thumbnail whose decode is refused for the memory or time the other workers took, or for a
// decoder that could not start beside theirs, is built again alone once they are done, as one
// thread would build it: every thumbnail comes, each file read twice. Built alone, such a
// refusal stands (the table of refusals above).
TEST_F(ThumbnailErzeugerTest, AThumbnailRefusedForWhatTheOthersTookIsBuiltAgainAlone)
{
    fuelle(12);
    for (const refusal::Kind art : {refusal::Kind::NotEnoughMemory, refusal::Kind::TookTooLong,
                                    refusal::Kind::DecoderNotStarted, refusal::Kind::SystemRefusedProcess}) {
        SCOPED_TRACE(qPrintable(refusal::sentence(art)));
        QMutex sperre;
        QHash<QString, int> gelesen;
        decodinghelper::setDecodeFaultSeam([&](const QString &pfad, refusal::Refusal &r) {
            QMutexLocker lock(&sperre);
            if (gelesen[pfad]++ > 0)
                return false;
            r = {art, QStringLiteral("[Test] neben den anderen")};
            return true;
        });
        ThumbnailErzeuger erzeuger;
        erzeuger.setzeThreadAnzahl(4);
        erzeuger.setzeOrdner(ordner, 1);
        erzeuger.loescheOrdnerCache();
        Fertige fertig(erzeuger);
        erzeuger.starteHintergrund(dateien);
        ASSERT_TRUE(erzeuger.warteBisFertig(60000));
        decodinghelper::setDecodeFaultSeam({});
        fertig.dateien.sort();
        EXPECT_EQ(fertig.dateien, dateien);
        for (int i = 0; i < dateien.size(); ++i) {
            const QString &d = dateien.at(i);
            EXPECT_EQ(trailerGroesse(erzeuger, d), groesseVon(i)) << qPrintable(d);
            EXPECT_FALSE(erzeuger.grundDesAugenblicks(d)) << qPrintable(d);
            QMutexLocker lock(&sperre);
            EXPECT_EQ(gelesen.value(erzeuger.quellPfad(d)), 2) << qPrintable(d);
        }
    }
}

namespace {

constexpr char kGrenzOrdner[] = "MIRVOMIRVO_LIMIT_FOLDER";

} // namespace

// Run by the test below in a process of its own, in a group with a small limit of tasks (threads
// and processes): each photo's thumbnail is built, or refused for the moment, and the builder
// ends.
TEST_F(ThumbnailErzeugerTest, DISABLED_BuildsUnderALimitOfTasks)
{
    const QString dir = qEnvironmentVariable(kGrenzOrdner);
    ASSERT_FALSE(dir.isEmpty());
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    {
        ThumbnailErzeuger erzeuger;
        erzeuger.setzeOrdner(dir, 1);
        erzeuger.setzeThreadAnzahl(6);
        erzeuger.starteHintergrund(files);
        ASSERT_TRUE(erzeuger.warteBisFertig(120000));
        for (const QString &f : files) {
            if (const std::optional<refusal::Refusal> grund = erzeuger.grundDesAugenblicks(f))
                std::printf("abgelehnt %s: %s\n", qPrintable(f), qPrintable(grund->text()));
            else
                std::printf("%s %s\n", trailerGroesse(erzeuger, f).isValid() ? "gebaut" : "fehlt", qPrintable(f));
        }
    }
    std::printf("beendet\n");
}

// The thumbnails of twelve photos under a limit of tasks, as `ulimit -u` or a container sets it:
// the program never aborts nor hangs at its end, and each photo is built or refused for the
// moment because the system let the program start no further thread or process.
TEST_F(ThumbnailErzeugerTest, ALimitOfTasksNeverEndsTheProgram)
{
    // A folder of its own: the run below builds every photo in it.
    ordner = testfiles::folder(QStringLiteral("aufgabengrenze"));
    fuelle(12);
    for (const int tasks : {4, 6, 8, 11, 14, 20}) {
        SCOPED_TRACE(tasks);
        ControlGroup group("pids");
        if (!group.made() || !group.set("pids.max", QByteArray::number(tasks)))
            GTEST_SKIP() << "no group with a limit of tasks can be made here";
        QProcessEnvironment env;
        env.insert(QLatin1String(kGrenzOrdner), ordner);
        // The leak check at the end runs on a thread of its own, which the limit may refuse.
        env.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
        const ControlGroup::Run run = group.runTest("ThumbnailErzeugerTest.DISABLED_BuildsUnderALimitOfTasks", env);
        const QByteArray &output = run.output;
        EXPECT_TRUE(run.normalExit) << output.constData();
        EXPECT_EQ(run.code, 0) << output.constData();
        EXPECT_TRUE(output.contains("\nbeendet\n")) << output.constData();
        int gebaut = 0, abgelehnt = 0;
        const QByteArray grund = "abgelehnt " , satz = refusal::sentence(refusal::Kind::SystemRefusedProcess).toUtf8();
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("gebaut "))
                ++gebaut;
            if (line.startsWith(grund)) {
                ++abgelehnt;
                EXPECT_TRUE(line.contains(": " + satz)) << line.constData();
            }
        }
        EXPECT_EQ(gebaut + abgelehnt, dateien.size()) << output.constData();
        std::printf("Grenze %d Tasks: %d gebaut, %d abgelehnt\n", tasks, gebaut, abgelehnt);
    }
}
