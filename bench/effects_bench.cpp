// Speed of the picture effects, the noise filter and the numbered filters on a 6000 x 4000
// picture, in megapixels per second, and of the resized copy of a 6000 x 4000 JPEG at 800 x 600
// against ImageMagick's `convert -resize 800x600` and libvips' `vipsthumbnail -s 800x600` of the
// same file in the same run (both tools are looked up on the PATH; a missing one is skipped).

#include "bench_pictures.h"

#include "picture/dib_section.h"
#include "picture/filter_module.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_random.h"
#include "picture/resized_copies.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

namespace {

using namespace benchpic;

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

// An external tool on the same file; the time includes starting the process.
void runTool(benchmark::State &state, const QString &tool, const QStringList &arguments)
{
    // The tool itself, not a wrapper of the same name that may lie earlier on the PATH.
    QString program = QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/bin")});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        state.SkipWithError((tool + QStringLiteral(" not installed")).toUtf8().constData());
        return;
    }
    for (auto _ : state) {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            state.SkipWithError((tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()))
                                    .toUtf8()
                                    .constData());
            break;
        }
    }
    megapixels(state);
}

void BM_ImageMagickResize(benchmark::State &state)
{
    runTool(state, QStringLiteral("convert"),
            {jpegFile(), QStringLiteral("-resize"), QStringLiteral("800x600"), QStringLiteral("-quality"),
             QStringLiteral("90"), workDir().filePath(QStringLiteral("magick.jpg"))});
}

void BM_VipsThumbnail(benchmark::State &state)
{
    runTool(state, QStringLiteral("vipsthumbnail"),
            {jpegFile(), QStringLiteral("-s"), QStringLiteral("800x600"), QStringLiteral("-o"),
             workDir().filePath(QStringLiteral("vips.jpg[Q=90]"))});
}

} // namespace

BENCHMARK(BM_Filter)->DenseRange(1, 31)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ErzeugeBilddatei)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ErzeugeBilddateiFramed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageMagickResize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    registerEffects();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
