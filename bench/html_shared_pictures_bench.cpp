// The HTML album run (without its window) over a generated album of 200 pages whose pages all
// show the same three photographs of 2000 x 1500 pixels (one framed, one with a lake, one plain,
// each prepared at its shown size), against the same album with its texts only. The run makes
// each prepared copy once, so what sharing the pictures costs (the pictures album's processor
// time less the text album's) is measured against libjpeg-turbo decoding the three photographs
// into fresh pictures, as the other bulk goals are put: at most 1.5 times that.
//
// The three run in turn, round after round, each album into a fresh folder, so that whatever
// slows the machine for a while falls on all three alike; the goal is held on the median of the
// rounds' differences against the median decode. The texts-only album alone moves between
// processes by more than the decode it is compared with, which is why the difference is taken
// within each round and never between medians gathered at different times. Processor time is
// the program's with its decoding helpers (its threads, the helpers that decode the photographs
// and the process that starts them: bench_group.h): the wall clock of a whole run also counts
// the disk's work on 200 page files and the time others had the processor. The wall times are
// printed beside it. Exits with 1 when the goal is missed, with 2 when a run showed a message.
//
// With a folder named, the first round's pictures album (the files it wrote) is copied there, to
// compare the album of one version of the program with another's byte for byte.
//
//   mm_bench_html_shared_pictures [rounds [folder]]    (15 rounds unless told; one more first, not counted)

#include "../tests/htmlexport/generated_album.h"
#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "libjpeg_decode.h"

#include "base/globals.h"
#include "base/message.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "picture/decoding_helper.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSeiten = 200;

QString g_tmp;
int g_meldungen = 0;
QList<generiertesalbum::Bildvorgabe> g_bilder; // the three shared photographs
QString g_behalten;                            // where the first pictures album is copied, or empty

// Copies the files of the folder von (and of its folders) into nach; false when one could not be.
bool kopiereOrdner(const QString &von, const QString &nach)
{
    QDir().mkpath(nach);
    const QDir quelle(von);
    for (const QFileInfo &f : quelle.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString ziel = nach + QLatin1Char('/') + f.fileName();
        if (f.isDir() ? !kopiereOrdner(f.filePath(), ziel) : (QFile::exists(ziel) || !QFile::copy(f.filePath(), ziel)))
            return false;
    }
    return true;
}

// A photograph-like JPEG: smooth colour fields with noise, so it neither compresses to nothing
// nor decodes faster than a real one.
QString foto(const QString &pfad, int w, int h, int saat)
{
    QImage bild(w, h, QImage::Format_RGB32);
    QRandomGenerator zufall{quint32(saat)};
    for (int y = 0; y < h; ++y) {
        auto *zeile = reinterpret_cast<QRgb *>(bild.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = (x * 255 / w + saat * 40) & 255, g = (y * 255 / h) & 255;
            const int n = int(zufall.bounded(32));
            zeile[x] = qRgb(std::min(255, r + n), std::min(255, g + n), std::min(255, (r + g) / 2 + n));
        }
    }
    bild.save(pfad, "JPEG", 90);
    return pfad;
}

// Builds the album (text pages only, or with the three shared pictures) into a folder of its
// own; false when it could not be made.
bool baueAlbum(const QString &albumOrdner, bool mitBildern)
{
    QStringList namen;
    for (int i = 1; i <= kSeiten; ++i)
        namen << QStringLiteral("Seite %1").arg(i);
    QDir(albumOrdner).removeRecursively();
    return generiertesalbum::erzeuge(QStringLiteral("Bench"), namen, albumOrdner, false,
                                     mitBildern ? g_bilder : QList<generiertesalbum::Bildvorgabe>{});
}

using benchclock::Zeit;

// Makes the album (the generator replaces the open one) and exports it once into a fresh
// folder, only the export timed (`helferMs`: the decoding helpers' part of its processor time,
// -1 where it cannot be told); false when the album could not be made, the run did not start or
// it did not write every page.
bool exportiere(bool mitBildern, Zeit &zeit, double &helferMs)
{
    const QString aus = g_tmp + QStringLiteral("/aus/");
    QDir(aus).removeRecursively();
    QDir().mkpath(aus);
    if (!baueAlbum(g_tmp + (mitBildern ? QStringLiteral("/bilderalbum/") : QStringLiteral("/textalbum/")), mitBildern))
        return false;
    // The default shrinking of the pictures to their shown size, as a new album has it.
    Album.HTMLverkleinern = -1;
    const qint64 helfer0 = benchgroup::helpersProcessorNs();
    benchclock::Uhr uhr;
    uhr.start();
    bool begonnen = false;
    {
        HtmlGeneratorLauf lauf(false);
        begonnen = lauf.beginne(aus) == HtmlGeneratorLauf::Beginn::Laeuft;
        if (begonnen) {
            while (!lauf.fertig())
                lauf.naechsterSchritt();
            lauf.beende();
        }
    }
    zeit = uhr.lies();
    helferMs = helfer0 < 0 ? -1 : double(benchgroup::helpersProcessorNs() - helfer0) / 1e6;
    // The run wrote a page for every page of the album (and, with pictures, their copies).
    const QStringList seiten = QDir(aus).entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
    if (begonnen && seiten.size() < kSeiten)
        std::fprintf(stderr, "the run wrote %lld pages of %d\n", qlonglong(seiten.size()), kSeiten);
    if (mitBildern && !g_behalten.isEmpty()) {
        if (!kopiereOrdner(aus, g_behalten))
            std::fprintf(stderr, "the album could not be copied to %s\n", qPrintable(g_behalten));
        g_behalten.clear();
    }
    return begonnen && seiten.size() >= kSeiten;
}

// libjpeg-turbo's decode of the three shared photographs, each into a fresh picture as the
// program decodes into fresh memory; false when one failed.
bool dekodiere(Zeit &zeit)
{
    bool ok = true;
    benchclock::Uhr uhr;
    uhr.start();
    for (const generiertesalbum::Bildvorgabe &b : g_bilder) {
        cDIBSection bild;
        ok = ok && benchpic::libjpegDecode(b.datei, bild);
    }
    zeit = uhr.lies();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    g_tmp = tmp.path();
    qputenv("MIRVOMIRVO_HOME", (g_tmp + QStringLiteral("/programm")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    setzeMeldungsHandler([](const QString &text, int, const QString &) {
        if (g_meldungen++ < 3)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 0;
    });
    installiereSeitenHtmlSchreiber();
    installiereSuchdateiErzeuger();
    installiereHtmlMailSchritt();

    const QString fotos = g_tmp + QStringLiteral("/fotos/");
    QDir().mkpath(fotos);
    g_bilder = {{foto(fotos + QStringLiteral("rahmen.jpg"), 2000, 1500, 1), QStringLiteral("6,50,50,0,None,1,"), {}},
                {foto(fotos + QStringLiteral("see.jpg"), 2000, 1500, 2), {}, QStringLiteral("Lake, 60, 50,")},
                {foto(fotos + QStringLiteral("bild.jpg"), 2000, 1500, 3), {}, {}}};

    const int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (argc > 2)
        g_behalten = QString::fromLocal8Bit(argv[2]);
    benchgroup::printCountedHow();
    std::vector<double> text, bilder, teilen, teilenWand, dekodiert, dekodiertWand, helfer;
    for (int r = 0; r <= runden; ++r) { // round 0 fills the page cache and is not counted
        Zeit t, b, d;
        double helferT = 0, helferB = 0;
        if (!exportiere(false, t, helferT) || !exportiere(true, b, helferB)) {
            std::fprintf(stderr, "an album could not be made or exported whole\n");
            return 1;
        }
        if (!dekodiere(d)) {
            std::fprintf(stderr, "libjpeg decode failed\n");
            return 1;
        }
        if (r == 0)
            continue;
        std::printf("round %2d: texts only %7.1f ms (%7.1f wall), with pictures %7.1f ms (%7.1f wall, helpers %5.1f ms), "
                    "decode %5.1f ms (%5.1f wall)\n",
                    r, t.cpuMs, t.ms, b.cpuMs, b.ms, helferB, d.cpuMs, d.ms);
        helfer.push_back(helferB - std::max(0.0, helferT));
        text.push_back(t.cpuMs);
        bilder.push_back(b.cpuMs);
        teilen.push_back(b.cpuMs - t.cpuMs);
        teilenWand.push_back(b.ms - t.ms);
        dekodiert.push_back(d.cpuMs);
        dekodiertWand.push_back(d.ms);
    }

    if (g_meldungen > 0) {
        std::fprintf(stderr, "%d messages during the runs\n", g_meldungen);
        return 2;
    }
    using benchclock::median;
    const double d = std::max(1e-9, median(dekodiert));
    std::printf("medians of %d rounds: texts only %.1f ms, with pictures %.1f ms processor\n", runden, median(text),
                median(bilder));
    std::printf("sharing three pictures over 200 pages: %.1f ms processor (%.1f wall); libjpeg-turbo decoding them "
                "%.1f ms (%.1f wall)\n",
                median(teilen), median(teilenWand), median(dekodiert), median(dekodiertWand));
    std::printf("sharing / decode: %.2f processor, %.2f wall\n", median(teilen) / d,
                median(teilenWand) / std::max(1e-9, median(dekodiertWand)));
    if (helfer.front() >= 0)
        std::printf("of the sharing, the decoding helpers' processor time: %.1f ms (median), %.2f of the decode\n",
                    median(helfer), median(helfer) / d);
    benchgoal::atMost("sharing the pictures / libjpeg decode of them (medians, processor time)", median(teilen) / d,
                      1.5);
    return benchgoal::goalReport();
}
