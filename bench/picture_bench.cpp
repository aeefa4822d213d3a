// Speed of the picture buffer's JPEG codec and geometry on a 6000 x 4000 picture, with
// libjpeg-turbo's own decode and encode of the same file as the yardstick. The decode is timed
// twice on each side: into fresh memory each time (a picture loaded while the one before is
// still held, as in a fresh process), and into memory used before (a picture replacing one of
// its size: the picture buffer keeps one freed large block for the next; libjpeg-turbo decodes
// into the same buffer again). Goals: LoadJpeg in both pairs and SaveJpeg each at most 1.1
// times libjpeg-turbo's time. The codec runs in this process here (no decoding helper is
// started): the program's own paths through its helpers are measured by the page, picture dialog
// and batch benchmarks.

#include "bench_goal.h"
#include "bench_pictures.h"
#include "libjpeg_decode.h"

#include "picture/area_resample.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace benchpic;

// Milliseconds per iteration of the last run of each yardstick pair's benchmarks.
std::map<std::string, double> &zeiten()
{
    static std::map<std::string, double> z;
    return z;
}

void BM_LoadJpeg(benchmark::State &state)
{
    const QString path = jpegFile();
    cDIBSection d;
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        if (!LoadJpeg(d, path))
            state.SkipWithError("LoadJpeg failed");
        benchmark::DoNotOptimize(d.DIBSectionBitsPtr());
    }
    zeiten()["load"] = uhr.msPer(state.iterations());
    megapixels(state);
}

// Decodes the test file into fresh memory each time, Lade(path, picture) timed: the block the
// picture buffer keeps for the next picture of this size is held away meanwhile (not timed).
template <class Lade>
void ladeFrisch(benchmark::State &state, const char *name, const char *fehler, Lade lade)
{
    const QString path = jpegFile();
    cDIBSection d;
    double ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cDIBSection weg;
        weg.createForOverwrite(kW, kH);
        state.ResumeTiming();
        benchgoal::Stopwatch uhr;
        if (!lade(path, d))
            state.SkipWithError(fehler);
        benchmark::DoNotOptimize(d.DIBSectionBitsPtr());
        ms += uhr.ms();
        state.PauseTiming();
        weg.ClearUp();
        state.ResumeTiming();
    }
    zeiten()[name] = state.iterations() > 0 ? ms / double(state.iterations()) : 0.0;
    megapixels(state);
}

// LoadJpeg into fresh memory each time.
void BM_LoadJpegFresh(benchmark::State &state)
{
    ladeFrisch(state, "load fresh", "LoadJpeg failed",
               [](const QString &path, cDIBSection &d) { return LoadJpeg(d, path); });
}

// libjpeg-turbo's own decode of the same file into a new picture each time, in memory taken as
// the program takes it.
void BM_LibjpegDecode(benchmark::State &state)
{
    ladeFrisch(state, "libjpeg decode", "libjpeg decode failed",
               [](const QString &path, cDIBSection &d) { return libjpegDecode(path, d); });
}

// The same into one buffer used again and again.
void BM_LibjpegDecodeReused(benchmark::State &state)
{
    const QString path = jpegFile();
    std::vector<JSAMPLE> pixels;
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        if (!libjpegDecode(path, pixels))
            state.SkipWithError("libjpeg decode failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    zeiten()["libjpeg decode reused"] = uhr.msPer(state.iterations());
    megapixels(state);
}

void BM_SaveJpeg(benchmark::State &state)
{
    const QString path = workDir().filePath(QStringLiteral("save.jpg"));
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        if (!SaveJpeg(photo(), path, 90))
            state.SkipWithError("SaveJpeg failed");
    }
    zeiten()["save"] = uhr.msPer(state.iterations());
    megapixels(state);
}

// libjpeg-turbo's own encode at quality 90 from a top-down RGB buffer into a file.
void BM_LibjpegEncode(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(workDir().filePath(QStringLiteral("plain.jpg")));
    std::vector<JSAMPLE> pixels(std::size_t(kW) * 3 * kH);
    const cDIBSection &src = photo();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[(std::size_t(y) * kW + x) * 3 + c] = src.pixel(x, y)[2 - c];
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        std::FILE *f = std::fopen(path.constData(), "wb");
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, f);
        cinfo.image_width = kW;
        cinfo.image_height = kH;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 90, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW rows[16];
            const unsigned n = std::min(16u, cinfo.image_height - cinfo.next_scanline);
            for (unsigned i = 0; i < n; ++i)
                rows[i] = pixels.data() + std::size_t(cinfo.next_scanline + i) * kW * 3;
            jpeg_write_scanlines(&cinfo, rows, n);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
    }
    zeiten()["libjpeg encode"] = uhr.msPer(state.iterations());
    megapixels(state);
}

void BM_FitTo800x600(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        cDIBSection d = photo().copy();
        state.ResumeTiming();
        d.effectFitTo(800, 600);
        benchmark::DoNotOptimize(d.DIBSectionBitsPtr());
    }
    megapixels(state);
}

void BM_Resample(benchmark::State &state)
{
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    for (auto _ : state) {
        auto r = photo().Resample(h, w);
        benchmark::DoNotOptimize(r->DIBSectionBitsPtr());
    }
    megapixels(state);
}

// The photograph reduced by area averaging: to 2835 x 1260 (steps of about 2.1 and 3.2 source
// pixels, as a 9000 x 9000 picture printed 18 x 12 cm at 600 dpi) and to a thumbnail.
void BM_AreaResample(benchmark::State &state)
{
    cDIBSection klein;
    for (auto _ : state) {
        flaechenResample(photo(), klein, int(state.range(0)), int(state.range(1)));
        benchmark::DoNotOptimize(klein.DIBSectionBitsPtr());
    }
    megapixels(state);
}

void BM_BildDrehen90power(benchmark::State &state)
{
    cDIBSection src = photo().copy();
    cDIBSection dest;
    PictureProgress progress;
    for (auto _ : state) {
        src.effectBildDrehen90power(int(state.range(0)), dest, progress);
        benchmark::DoNotOptimize(dest.DIBSectionBitsPtr());
    }
    megapixels(state);
}

} // namespace

BENCHMARK(BM_LoadJpegFresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibjpegDecodeReused)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibjpegEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitTo800x600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Resample)->Args({3000, 2000})->Args({1600, 1200})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AreaResample)->Args({2835, 1260})->Args({256, 171})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BildDrehen90power)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ratio = [](const char *a, const char *b) {
        const auto x = zeiten().find(a), y = zeiten().find(b);
        return x != zeiten().end() && y != zeiten().end() && y->second > 0 ? x->second / y->second : -1.0;
    };
    // Only the pairs that ran (a filter may leave some out).
    if (const double r = ratio("load fresh", "libjpeg decode"); r >= 0)
        benchgoal::atMost("LoadJpeg / libjpeg decode, fresh memory", r, 1.1);
    if (const double r = ratio("load", "libjpeg decode reused"); r >= 0)
        benchgoal::atMost("LoadJpeg / libjpeg decode, memory used before", r, 1.1);
    if (const double r = ratio("save", "libjpeg encode"); r >= 0)
        benchgoal::atMost("SaveJpeg / libjpeg encode", r, 1.1);
    return benchgoal::goalReport();
}
