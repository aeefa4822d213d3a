// The HTML album run (without its window) over a generated album of 200 pages whose pages all
// show the same three photographs of 2000 x 1500 pixels (one framed, one with a lake, one plain,
// each prepared at its shown size), against the same album with its texts only. Each turn
// writes into a fresh folder. The run makes each prepared copy once, so the pictures should cost
// little: the benchmark reports the ratio of the two median wall times against its goal (at most
// 1.2) and exits with 1 when it is missed, with 2 when a run showed a message.
//
//   mm_bench_html_shared_pictures [Google Benchmark options]

#include "../tests/htmlexport/generated_album.h"
#include "bench_goal.h"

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
    QList<generiertesalbum::Bildvorgabe> bilder;
    if (mitBildern) {
        const QString fotos = g_tmp + QStringLiteral("/fotos/");
        QDir().mkpath(fotos);
        bilder = {{foto(fotos + QStringLiteral("rahmen.jpg"), 2000, 1500, 1), QStringLiteral("6,50,50,0,None,1,"), {}},
                  {foto(fotos + QStringLiteral("see.jpg"), 2000, 1500, 2), {}, QStringLiteral("Lake, 60, 50,")},
                  {foto(fotos + QStringLiteral("bild.jpg"), 2000, 1500, 3), {}, {}}};
    }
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

    benchmark::RegisterBenchmark("textalbum", htmlAlbum, false)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
    benchmark::RegisterBenchmark("bilderalbum", htmlAlbum, true)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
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
    if (text == mediane.sekunden.end() || bilder == mediane.sekunden.end() || text->second <= 0)
        return 1;
    const double verhaeltnis = bilder->second / text->second;
    std::printf("200 pages sharing three prepared pictures / text pages only: %.2f; processor time %.2f\n", verhaeltnis,
                mediane.prozessor["bilderalbum"] / std::max(1e-9, mediane.prozessor["textalbum"]));
    benchgoal::atMost("pictures album / text album (median wall)", verhaeltnis, 1.2);
    return benchgoal::goalReport();
}
