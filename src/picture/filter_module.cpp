// The filter module: one entry point that runs a numbered filter over a window picture, and the
// three filters the program's tools ask for (blur, soften, brightness).

#include "picture/filter_module.h"

#include "picture/dib_section.h"
#include "picture/filter_module_internal.h"
#include "picture/picture_math.h"
#include "picture/picture_random.h"

#include <QImage>

#include <array>
#include <atomic>
#include <utility>
#include <cstring>
#include <vector>

namespace filters {

namespace {

// Filters that read SourceBits, the unchanged copy of the picture.
bool readsSource(int nr)
{
    switch (nr) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 10: case 12:
        return false;
    default:
        return true;
    }
}

// Blur (3): the mean of the 8 neighbours, in place.
void FilterBlur(FilterRun &run)
{
    const std::ptrdiff_t s = run.stride;
    inPlace3x3(run, [s](const uchar *q) { return uchar(window3x3::sum8<4>(q, s) / 8); });
}

// Soften (5): the pixel and its 4 direct neighbours, in place.
void FilterSoften(FilterRun &run)
{
    const std::ptrdiff_t s = run.stride;
    inPlace3x3(run, [s](const uchar *q) { return uchar((q[0] + q[-4] + q[4] + q[-s] + q[s]) / 5); });
}

// Brightness (14): every channel through a table of i * f, f = (Param + 100) / 100 in single
// precision.
void FilterBrightness(FilterRun &run, int Param)
{
    const float f = float((double(Param) + 100.0) / 100.0);
    std::array<uchar, 256> LookupTable;
    for (int i = 0; i < 256; ++i)
        LookupTable[std::size_t(i)] = picmath::toByte(double(i) * double(f));
    run.parallelRows(0, run.H, [&](int y) {
        const uchar *s = run.sourceRow(y);
        uchar *d = run.workRow(y);
        for (int x = 0; x < run.W; ++x, s += 4, d += 4) {
            d[0] = LookupTable[s[0]];
            d[1] = LookupTable[s[1]];
            d[2] = LookupTable[s[2]];
        }
    });
    run.finish();
}

void runFilter(int nr, FilterRun &run, int Param)
{
    switch (nr) {
    case 1: FilterSharpen(run, Param); break;
    case 2: FilterInvert(run); break;
    case 3: FilterBlur(run); break;
    case 4: FilterDiffuse(run, Param); break;
    case 5: FilterSoften(run); break;
    case 6: FilterSharpenMore(run, Param); break;
    case 7: FilterEdges(run, Param); break;
    case 8: FilterEmboss(run, Param); break;
    case 9: FilterEmbossMore(run, Param); break;
    case 10: FilterEngrave(run, Param); break;
    case 11: FilterEngraveMore(run, Param); break;
    case 12: FilterGray(run); break;
    case 13: FilterRelief(run); break;
    case 14: FilterBrightness(run, Param); break;
    case 15: FilterMosaic(run, Param); break;
    case 16: FilterSwapChannels(run, Param); break;
    case 17: FilterContrast(run, Param); break;
    case 18: FilterThreshold(run, Param); break;
    case 19: FilterDitherSharp(run); break;
    case 20: FilterDitherOrdered(run); break;
    case 21: FilterDitherFloydSteinberg(run, Param); break;
    case 22: FilterDitherBurkes(run, Param); break;
    case 23: FilterDitherStucki(run, Param); break;
    case 24: FilterKuwahara(run); break;
    case 25: FilterMaximum(run); break;
    case 26: FilterMinimum(run); break;
    case 27: FilterEdgeMinimum(run); break;
    case 28: FilterAutoLevels(run); break;
    case 29: FilterNoise(run, Param); break;
    case 30: FilterSaturation(run, Param); break;
    case 31: FilterGamma(run, Param); break;
    default: break;
    }
}

// True while a run is going on in this thread (a progress step that lets events in may call
// again). Runs in other threads work on pictures of their own and never wait for it.
thread_local bool FilterBusy = false;

// Releases the busy flag however the run ends.
struct BusyGuard {
    ~BusyGuard() { FilterBusy = false; }
};

} // namespace

int meanGrey(const FilterRun &run)
{
    // 64 bits: a 24-megapixel picture sums to far more than 32 bits hold.
    qint64 sum = 0;
    for (int y = 0; y < run.H; ++y) {
        const uchar *s = run.sourceRow(y);
        for (int x = 0; x < run.W; ++x, s += 4)
            sum += (int(s[0]) + s[1] + s[2]) / 3;
    }
    return int(sum / (qint64(run.W) * run.H));
}

} // namespace filters

void ApplyFilter(int FilterNr, QImage &hBitmap, int Param, PictureProgress &pProgress)
{
    ApplyFilter(FilterNr, hBitmap, Param, pProgress, programRandom());
}

void ApplyFilter(int FilterNr, QImage &hBitmap, int Param, PictureProgress &pProgress, PictureRandom &zufall)
{
    if (std::exchange(filters::FilterBusy, true))
        return;
    filters::BusyGuard guard;
    if (hBitmap.isNull() || FilterNr < 1 || FilterNr > 31)
        return;

    // The 32-bit top-down layout; other formats are worked in a converted copy.
    const QImage::Format original = hBitmap.format();
    const bool direct = original == QImage::Format_RGB32 || original == QImage::Format_ARGB32;
    QImage converted;
    QImage &img = direct ? hBitmap : converted;
    if (!direct) {
        converted = hBitmap.convertToFormat(QImage::Format_ARGB32);
        if (converted.isNull())
            return;
    }

    filters::FilterRun run;
    run.W = img.width();
    run.H = img.height();
    run.stride = img.bytesPerLine();
    run.work = img.bits();
    run.progress = &pProgress;
    run.random = &zufall;
    std::vector<uchar> sourceBits;
    if (filters::readsSource(FilterNr)) {
        sourceBits.assign(img.constBits(), img.constBits() + std::size_t(run.stride) * std::size_t(run.H));
        run.source = sourceBits.data();
    }
    filters::runFilter(FilterNr, run, Param);

    if (!direct)
        hBitmap = converted.convertToFormat(original);
}
