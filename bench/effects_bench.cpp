// Speed of the picture effects, the noise filter and the numbered filters on a 6000 x 4000
// picture, in megapixels per second, and of the resized copy of a 6000 x 4000 JPEG at exactly
// 800 x 600 (nearest neighbour, quality 90, as the album's copies are made) against peers doing
// the same work in the same run: ImageMagick's `convert -sample 800x600!` and libvips'
// `vips resize --kernel nearest` to 800 x 600, each a process of its own, beside our copy made by
// this program started as a process too (`mm_bench_effects copy <source> <target>`). A peer not
// on the PATH is skipped. Goal: our copy at most as long as each peer's.

#include "bench_goal.h"
#include "bench_group.h"
#include "bench_pictures.h"

#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/filter_module.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_random.h"
#include "picture/resized_copies.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace benchpic;

// Milliseconds per run of the last run of each process benchmark.
std::map<std::string, double> &prozesszeiten()
{
    static std::map<std::string, double> z;
    return z;
}

// The same picture as a 32-bit window picture for the filter module.
const QImage &photoImage()
{
    static const QImage img = [] {
        QImage i(kW, kH, QImage::Format_RGB32);
        const cDIBSection &d = photo();
        for (int y = 0; y < kH; ++y) {
            const uchar *s = d.pixel(0, y);
            QRgb *t = reinterpret_cast<QRgb *>(i.scanLine(y));
            for (int x = 0; x < kW; ++x, s += 3)
                t[x] = qRgb(s[2], s[1], s[0]);
        }
        return i;
    }();
    return img;
}

using Effect = std::function<void(cDIBSection &, PictureProgress &)>;

// One effect on a fresh copy of the picture per iteration (the copy is not timed).
void runEffect(benchmark::State &state, const Effect &effect)
{
    cDIBSection work = photo().copy();
    PictureProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.DIBSectionBitsPtr(), photo().DIBSectionBitsPtr(), photo().byteCount());
        state.ResumeTiming();
        effect(work, progress);
        benchmark::DoNotOptimize(work.DIBSectionBitsPtr());
    }
    megapixels(state);
}

void registerEffects()
{
    static const cDIBSection partner = photo().copy();
    const std::vector<std::pair<const char *, Effect>> effects = {
        {"Farbflaeche", [](cDIBSection &d, PictureProgress &) { d.effectFarbflaeche(0x336699); }},
        {"RandomiseBits/grey",
         [](cDIBSection &d, PictureProgress &p) {
             PictureRandom r(7);
             d.effectRandomiseBits(p, true, r);
         }},
        {"RandomiseBits/colour",
         [](cDIBSection &d, PictureProgress &p) {
             PictureRandom r(7);
             d.effectRandomiseBits(p, false, r);
         }},
        {"GrayBits", [](cDIBSection &d, PictureProgress &p) { d.effectGrayBits(p); }},
        {"KontrastBits", [](cDIBSection &d, PictureProgress &p) { d.effectKontrastBits(30, p); }},
        {"BrightnessBits", [](cDIBSection &d, PictureProgress &p) { d.effectBrightnessBits(-20, p); }},
        {"FarbeSaturation", [](cDIBSection &d, PictureProgress &p) { d.effectFarbeSaturation(60, 7, p); }},
        {"Invert", [](cDIBSection &d, PictureProgress &) { d.effectInvert(); }},
        {"Grid", [](cDIBSection &d, PictureProgress &) { d.effectGrid(10, 10); }},
        {"EmbossBits", [](cDIBSection &d, PictureProgress &p) { d.effectEmbossBits(p); }},
        {"SchaerfenBits", [](cDIBSection &d, PictureProgress &p) { d.effectSchaerfenBits(p); }},
        {"Schaerfen2", [](cDIBSection &d, PictureProgress &p) { d.effectSchaerfen2(p, 4); }},
        {"Rahmen/40", [](cDIBSection &d, PictureProgress &p) { d.effectRahmen(50, 50, 40, 1, p); }},
        {"Buttonize/40", [](cDIBSection &d, PictureProgress &p) { d.effectButtonize(50, 50, 40, p); }},
        {"Waves", [](cDIBSection &d, PictureProgress &p) { d.effectWaves(3, 0, p); }},
        {"RippleBits", [](cDIBSection &d, PictureProgress &p) { d.effectRippleBits(8, 6, p); }},
        {"AlphaBlending", [](cDIBSection &d, PictureProgress &p) { d.effectAlphaBlending(30, partner, p); }},
        {"ReduceNoise/1", [](cDIBSection &d, PictureProgress &p) { d.EffectReduceNoise(p, 0, 4, 40, 1, false); }},
        {"ReduceNoise/2", [](cDIBSection &d, PictureProgress &p) { d.EffectReduceNoise(p, 0, 4, 40, 2, false); }},
        {"ReduceNoise/3", [](cDIBSection &d, PictureProgress &p) { d.EffectReduceNoise(p, 3, 4, 40, 3, false); }},
        {"ReduceNoise/4", [](cDIBSection &d, PictureProgress &p) { d.EffectReduceNoise(p, 3, 4, 40, 4, false); }},
    };
    for (const auto &[name, effect] : effects) {
        const Effect fn = effect;
        benchmark::RegisterBenchmark((std::string("effect/") + name).c_str(),
                                     [fn](benchmark::State &s) { runEffect(s, fn); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// A parameter for each filter that makes it do real work.
int filterParam(int nr)
{
    switch (nr) {
    case 7: case 8: case 9: case 10: case 11: case 18: return 0x808080;
    case 15: return 8;
    case 16: return 2;
    case 21: case 22: case 23: return 10;
    case 31: return 180;
    default: return 30;
    }
}

void BM_Filter(benchmark::State &state)
{
    const int nr = int(state.range(0));
    QImage work = photoImage().copy();
    PictureProgress progress;
    PictureRandom random(11);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(work.bits(), photoImage().constBits(), std::size_t(work.sizeInBytes()));
        state.ResumeTiming();
        ApplyFilter(nr, work, filterParam(nr), progress, random);
        benchmark::DoNotOptimize(work.constBits());
    }
    megapixels(state);
}

// The resized copy of the 6000 x 4000 JPEG at 800 x 600, quality 90, no frame, no effect.
void BM_ErzeugeBilddatei(benchmark::State &state)
{
    const QString ziel = workDir().filePath(QStringLiteral("copy.jpg"));
    for (auto _ : state) {
        qint32 quality = 90;
        if (!ErzeugeBilddatei(jpegFile(), ziel, 600, 800, quality, 0, QString(), QString()))
            state.SkipWithError("ErzeugeBilddatei failed");
    }
    megapixels(state);
}

// The same copy framed (a 20-pixel frame over a fill colour).
void BM_ErzeugeBilddateiFramed(benchmark::State &state)
{
    const QString ziel = workDir().filePath(QStringLiteral("framed.jpg"));
    const QString rahmen = QStringLiteral("20,50,50,255,None,1");
    for (auto _ : state) {
        qint32 quality = 90;
        if (!ErzeugeBilddatei(jpegFile(), ziel, 600, 800, quality, 0, rahmen, QString()))
            state.SkipWithError("ErzeugeBilddatei failed");
    }
    megapixels(state);
}

// A program on the same file; the time includes starting the process.
void runTool(benchmark::State &state, const char *key, const QString &tool, const QStringList &arguments)
{
    // The tool itself, not a wrapper of the same name that may lie earlier on the PATH.
    QString program = tool.startsWith(QLatin1Char('/')) ? tool : QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/bin")});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        state.SkipWithError((tool + QStringLiteral(" not installed")).toUtf8().constData());
        return;
    }
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError((tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()))
                                    .toUtf8()
                                    .constData());
            return;
        }
    }
    prozesszeiten()[key] = uhr.msPer(state.iterations());
    megapixels(state);
}

// Our resized copy as a process of its own: this program with "copy".
void BM_ErzeugeBilddateiProcess(benchmark::State &state)
{
    runTool(state, "ours", QCoreApplication::applicationFilePath(),
            {QStringLiteral("copy"), jpegFile(), workDir().filePath(QStringLiteral("process.jpg"))});
}

void BM_ImageMagickSample(benchmark::State &state)
{
    runTool(state, "ImageMagick convert -sample", QStringLiteral("convert"),
            {jpegFile(), QStringLiteral("-sample"), QStringLiteral("800x600!"), QStringLiteral("-quality"),
             QStringLiteral("90"), workDir().filePath(QStringLiteral("magick.jpg"))});
}

void BM_VipsResizeNearest(benchmark::State &state)
{
    runTool(state, "vips resize --kernel nearest", QStringLiteral("vips"),
            {QStringLiteral("resize"), jpegFile(), workDir().filePath(QStringLiteral("vips.jpg[Q=90]")),
             QString::number(800.0 / kW, 'g', 17), QStringLiteral("--vscale"), QString::number(600.0 / kH, 'g', 17),
             QStringLiteral("--kernel"), QStringLiteral("nearest")});
}

} // namespace

BENCHMARK(BM_Filter)->DenseRange(1, 31)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ErzeugeBilddatei)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ErzeugeBilddateiFramed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ErzeugeBilddateiProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageMagickSample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsResizeNearest)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    if (argc == 4 && std::strcmp(argv[1], "copy") == 0) {
        // One resized copy, as the process the benchmark times beside its peers.
        QCoreApplication app(argc, argv);
        qint32 quality = 90;
        return ErzeugeBilddatei(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), 600, 800, quality, 0,
                                QString(), QString())
                   ? 0
                   : 1;
    }
    QCoreApplication app(argc, argv);
    registerEffects();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &z = prozesszeiten();
    const auto unsere = z.find("ours");
    if (unsere != z.end())
        for (const char *peer : {"ImageMagick convert -sample", "vips resize --kernel nearest"})
            if (const auto p = z.find(peer); p != z.end() && p->second > 0)
                benchgoal::atMost(std::string("resized copy / ") + peer, unsere->second / p->second, 1.0);
    return benchgoal::goalReport();
}
