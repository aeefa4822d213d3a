// The HTML album run (without its window) over a generated album of 200 pages whose pages all
// show the same three photographs of 2000 x 1500 pixels (one framed, one with a lake, one plain,
// each prepared at its shown size), against the same album with its texts only. Each turn
// writes into a fresh folder. The run makes each prepared copy once, so what sharing the
// pictures costs (the pictures album's median processor time less the text album's) is
// measured against libjpeg-turbo decoding the three photographs into fresh pictures, as the
// other bulk goals are put: at most 1.5 times that. Processor time is the process's, helper
// threads included; the goal is held on it because the wall clock of a whole run also counts
// the disk's work on 200 page files and, on a machine shared with builds, the time others had
// the processor, which the difference of two runs magnifies. The wall times and the ratio of
// the two albums are printed beside it. Exits with 1 when the goal is missed, with 2 when a run
// showed a message.
//
//   mm_bench_html_shared_pictures [Google Benchmark options]

#include "../tests/htmlexport/generated_album.h"
#include "bench_goal.h"
#include "libjpeg_decode.h"

#include "base/globals.h"
#include "base/message.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/page_html.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSeiten = 200;

QString g_tmp;
int g_meldungen = 0;
QList<generiertesalbum::Bildvorgabe> g_bilder; // the three shared photographs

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

// Builds the album (text pages only, or with the three shared pictures) and runs the export
// once per turn into a fresh folder.
void htmlAlbum(benchmark::State &state, bool mitBildern)
{
    const QList<generiertesalbum::Bildvorgabe> bilder = mitBildern ? g_bilder : QList<generiertesalbum::Bildvorgabe>{};
    QStringList namen;
    for (int i = 1; i <= kSeiten; ++i)
        namen << QStringLiteral("Seite %1").arg(i);
    const QString albumOrdner = g_tmp + (mitBildern ? QStringLiteral("/bilderalbum/") : QStringLiteral("/textalbum/"));
    QDir(albumOrdner).removeRecursively();
    if (!generiertesalbum::erzeuge(QStringLiteral("Bench"), namen, albumOrdner, false, bilder)) {
        state.SkipWithError("the album could not be made");
        return;
    }
    // The default shrinking of the pictures to their shown size, as a new album has it.
    Album.HTMLverkleinern = -1;
    const QString aus = g_tmp + QStringLiteral("/aus/");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
        state.ResumeTiming();
        HtmlGeneratorLauf lauf(false);
        if (lauf.beginne(aus) != HtmlGeneratorLauf::Beginn::Laeuft) {
            state.SkipWithError("the run did not start");
            return;
        }
        while (!lauf.fertig())
            lauf.naechsterSchritt();
        lauf.beende();
    }
    state.counters["Seiten"] = kSeiten;
}

// libjpeg-turbo's decode of the three shared photographs, each into a fresh picture as the
// program decodes into fresh memory.
void dekodieren(benchmark::State &state)
{
    for (auto _ : state) {
        for (const generiertesalbum::Bildvorgabe &b : g_bilder) {
            cDIBSection bild;
            if (!benchpic::libjpegDecode(b.datei, bild)) {
                state.SkipWithError("libjpeg decode failed");
                return;
            }
            benchmark::DoNotOptimize(bild.scanLine(0));
        }
    }
}

// Keeps the median wall time of each benchmark besides printing as usual.
class Mediane : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> sekunden;
    std::map<std::string, double> prozessor; // processor time: less moved by other programs
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                sekunden[r.run_name.function_name] = r.GetAdjustedRealTime();
                prozessor[r.run_name.function_name] = r.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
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

    const QString fotos = g_tmp + QStringLiteral("/fotos/");
    QDir().mkpath(fotos);
    g_bilder = {{foto(fotos + QStringLiteral("rahmen.jpg"), 2000, 1500, 1), QStringLiteral("6,50,50,0,None,1,"), {}},
                {foto(fotos + QStringLiteral("see.jpg"), 2000, 1500, 2), {}, QStringLiteral("Lake, 60, 50,")},
                {foto(fotos + QStringLiteral("bild.jpg"), 2000, 1500, 3), {}, {}}};

    benchmark::RegisterBenchmark("textalbum", htmlAlbum, false)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(11)->ReportAggregatesOnly(true)->UseRealTime()->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("bilderalbum", htmlAlbum, true)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(11)->ReportAggregatesOnly(true)->UseRealTime()->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("libjpeg_drei_bilder", dekodieren)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(11)->ReportAggregatesOnly(true)->UseRealTime()->MeasureProcessCPUTime();
    benchmark::Initialize(&argc, argv);
    Mediane mediane;
    benchmark::RunSpecifiedBenchmarks(&mediane);
    benchmark::Shutdown();

    if (g_meldungen > 0) {
        std::fprintf(stderr, "%d messages during the runs\n", g_meldungen);
        return 2;
    }
    const auto text = mediane.sekunden.find("textalbum");
    const auto bilder = mediane.sekunden.find("bilderalbum");
    const auto dekodiert = mediane.sekunden.find("libjpeg_drei_bilder");
    if (text == mediane.sekunden.end() || bilder == mediane.sekunden.end() || dekodiert == mediane.sekunden.end()
        || text->second <= 0 || mediane.prozessor["libjpeg_drei_bilder"] <= 0)
        return 1;
    const double teilen = bilder->second - text->second;
    const double teilenProzessor = mediane.prozessor["bilderalbum"] - mediane.prozessor["textalbum"];
    std::printf("sharing three pictures over 200 pages: %.1f ms wall, %.1f ms processor; libjpeg-turbo decoding them "
                "%.1f ms, %.1f ms\n",
                teilen, teilenProzessor, dekodiert->second, mediane.prozessor["libjpeg_drei_bilder"]);
    std::printf("sharing / decode: %.2f wall, %.2f processor; pictures album / text album: %.2f\n",
                teilen / dekodiert->second,
                teilenProzessor / std::max(1e-9, mediane.prozessor["libjpeg_drei_bilder"]),
                bilder->second / text->second);
    benchgoal::atMost("sharing the pictures / libjpeg decode of them (median processor time)",
                      teilenProzessor / std::max(1e-9, mediane.prozessor["libjpeg_drei_bilder"]), 1.5);
    return benchgoal::goalReport();
}
