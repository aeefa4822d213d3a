// Covers: src/picture/decoding_helper.cpp, src/platform/helper_process.cpp, src/batchtools/core/batch_run.cpp
#include "batchtools/core/batch_run.h"
#include "browser/core/thumbnail_cache.h"

#include "../picture/libtiff_pictures.h"
#include "../picture/picture_bytes.h"

#include "common/base_fixture.h"
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/test_files.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/picture_parallel.h"

#include <QBuffer>
#include <QDir>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A file of the run: its name and bytes.
struct Datei {
    QString name;
    QByteArray bytes;
};

// An RLE8 bitmap of w x h whose lines are runs of a few colours, shifted line by line.
QByteArray lauflaengenBild(int w, int h)
{
    QByteArray tabelle;
    for (int i = 0; i < 256; ++i)
        for (const int v : {i * 7, 255 - i, i * 13, 0})
            tabelle += char(v & 255);
    QByteArray daten;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            const int n = std::min(200 + (y % 50), w - x);
            daten += char(n);
            daten += char((x / 200 + y / 16) & 255);
            x += n;
        }
        daten += QByteArray("\x00\x00", 2);
    }
    daten += QByteArray("\x00\x01", 2);
    return picbytes::runLengthBmp(w, h, 8, tabelle, daten);
}

QByteArray tiff(quint16 kodierung, bool kacheln, int w, int h)
{
    libtiffpictures::Layout l;
    l.compression = kodierung;
    l.apart = l.tiled = kacheln;
    return libtiffpictures::written(l, w, h, libtiffpictures::samplesOf(w, h, 3, 8));
}

QByteArray jpeg(int w, int h)
{
    const cDIBSection d = dibtest::pictureOf(w, h, [](int x, int y) {
        return dibtest::Bgr{uchar(x * 3 + y), uchar(y * 5), uchar(x ^ y)};
    });
    QByteArray b;
    QBuffer puffer(&b);
    puffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(encodeJpegTo(d, 90, puffer));
    return b;
}

// Legal files of the kinds that were refused now and then under load: a run-length bitmap whose
// picture is larger than a result handed back in the mapped part of the block, one smaller, a
// tiled ZSTD TIFF of samples apart, an LZMA TIFF, and a JPEG (decoded scaled for thumbnails).
std::vector<Datei> dateien()
{
    return {
        {QStringLiteral("klein.bmp"), lauflaengenBild(1200, 800)},
        {QStringLiteral("kacheln.tif"), tiff(COMPRESSION_ZSTD, true, 640, 480)},
        {QStringLiteral("lzma.tif"), tiff(COMPRESSION_LZMA, false, 640, 480)},
        {QStringLiteral("foto.jpg"), jpeg(1200, 900)},
        // (Past 64 MiB of pixels: handed back through the block's descriptor. The costliest: only
        // its thumbnail is made, by one thread.)
        {QStringLiteral("gross.bmp"), lauflaengenBild(4800, 4700)},
    };
}

// What went wrong, from every thread.
class Befunde
{
public:
    void melde(const QString &was)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_liste << was;
    }
    QStringList liste() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_liste;
    }

private:
    mutable std::mutex m_lock;
    QStringList m_liste;
};

struct Stumm : StapelKontext {
    QStringList texte;
    void zeigeStatus(const QString &) override {}
    void setzeFortschritt(int) override {}
    bool abbruchAngefordert() const override { return false; }
    void loescheAbbruch() override {}
    int meldung(const QString &text, int, const QString &) override
    {
        texte << text;
        return 0;
    }
};

class DecodingUnderLoad : public BaseFixture
{
};

} // namespace

// The loader (on threads of the program's priority) and the thumbnail builder (on threads of
// lowered priority, with helpers of their own) decode the same legal files from many threads at
// once, while batch runs turn copies of them and read each result back: every decode gives the
// picture a quiet decode gives, every batch run writes every file.
TEST_F(DecodingUnderLoad, LegalPicturesAreNeverRefused)
{
    const QString ordner = prog + "bilder/", stapelOrdner = prog + "stapel/";
    QDir().mkpath(ordner);
    QDir().mkpath(stapelOrdner);
    const std::vector<Datei> alle = dateien();
    std::vector<cDIBSection> bilder(alle.size()), daumen(alle.size());
    QStringList kopien;
    const std::size_t gross = alle.size() - 1;
    for (std::size_t i = 0; i < alle.size(); ++i) {
        const QString pfad = testfiles::writeFile(ordner + alle[i].name, alle[i].bytes);
        if (i != gross) {
            kopien << testfiles::writeFile(stapelOrdner + alle[i].name, alle[i].bytes);
            refusal::Refusal grund;
            ASSERT_TRUE(ladeBildFuerHintergrund(bilder[i], pfad, &grund)) << qPrintable(alle[i].name + ": " + grund.text());
        }
        const ThumbnailBild t = baueThumbnail(pfad, 160, 120);
        ASSERT_EQ(t.art, ThumbnailBild::Bild)
            << qPrintable(alle[i].name + ": " + (t.ladefehler ? t.ladefehler->text() : QString()));
        daumen[i] = t.bild.copy();
    }

    constexpr int kRunden = 3, kFaeden = 3;
    Befunde befunde;
    std::atomic<int> fertig{0};
    const auto lader = [&](int nummer, bool daumenBauer) {
        if (daumenBauer)
            picpar::lowerThreadPriority();
        for (int runde = 0; runde < kRunden; ++runde)
            for (std::size_t j = 0; j < alle.size(); ++j) {
                const std::size_t i = (j + std::size_t(nummer)) % alle.size();
                if (i == gross && (!daumenBauer || runde > 0 || nummer > 0))
                    continue;
                const QString pfad = ordner + alle[i].name;
                if (daumenBauer) {
                    const ThumbnailBild t = baueThumbnail(pfad, 160, 120);
                    if (t.art != ThumbnailBild::Bild)
                        befunde.melde(QStringLiteral("Daumen %1: %2")
                                          .arg(alle[i].name, t.ladefehler ? t.ladefehler->text() : QString()));
                    else if (!picturetest::samePixels(t.bild, daumen[i]))
                        befunde.melde(QStringLiteral("Daumen %1: anderes Bild").arg(alle[i].name));
                } else {
                    cDIBSection d;
                    refusal::Refusal grund;
                    if (!ladeBildFuerHintergrund(d, pfad, &grund))
                        befunde.melde(QStringLiteral("Laden %1: %2").arg(alle[i].name, grund.text()));
                    else if (!picturetest::samePixels(d, bilder[i]))
                        befunde.melde(QStringLiteral("Laden %1: anderes Bild").arg(alle[i].name));
                }
            }
        ++fertig;
    };
    std::vector<std::thread> faeden;
    for (int n = 0; n < kFaeden; ++n) {
        faeden.emplace_back(lader, n, false);
        faeden.emplace_back(lader, n, true);
    }
    // Batch runs, one after another, for as long as the others decode.
    do {
        StapelAuftrag a;
        a.dateien = kopien;
        a.eintraege = QStringList{QStringLiteral("Drehen(+90)")};
        a.optionen.ueberschreiben = true;
        a.zufallsSaat = 1;
        Stumm k;
        const StapelErgebnis e = stapelLauf(k, a);
        for (const QString &t : k.texte)
            befunde.melde(QStringLiteral("Stapel: ") + t);
        if (e.geschrieben.size() != kopien.size())
            befunde.melde(QStringLiteral("Stapel: %1 von %2 geschrieben").arg(e.geschrieben.size()).arg(kopien.size()));
    } while (fertig < 2 * kFaeden);
    for (std::thread &t : faeden)
        t.join();
    const QStringList liste = befunde.liste();
    EXPECT_TRUE(liste.isEmpty()) << qPrintable(liste.join(QLatin1Char('\n')));
}
