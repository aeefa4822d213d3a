#pragma once
// What the filter routines share: the arrays of one run and the common row loops.

#include "picture/dib_section.h"
#include "picture/picture_parallel.h"
#include "picture/window3x3.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>

class PictureRandom;

namespace filters {

// One run of a filter: WorkBits (the picture, changed in place) and SourceBits (the picture as
// read, for the filters that need unchanged neighbours). Rows are 0-based from the top; pixels
// have 4 bytes, channel 0 blue, 1 green, 2 red, 3 the byte no filter writes.
struct FilterRun {
    uchar *work = nullptr;
    const uchar *source = nullptr;
    std::ptrdiff_t stride = 0;
    int W = 0;
    int H = 0;
    PictureProgress *progress = nullptr;
    PictureRandom *random = nullptr;

    uchar *workRow(int y) const { return work + std::ptrdiff_t(y) * stride; }
    const uchar *sourceRow(int y) const { return source + std::ptrdiff_t(y) * stride; }
    bool interiorExists() const { return W >= 3 && H >= 3; }

    // Progress after the 0-based row y: (y + 1) * 100 \ H, with the step.
    void rowDone(int y) const { progress->set(int(qint64(y + 1) * 100 / H)); }
    // Progress scaled into from .. from + span: from + (y + 1) * span \ H.
    void rowDone(int y, int from, int span) const
    {
        progress->set(from + int(qint64(y + 1) * span / H));
    }
    void finish() const { progress->set(100); }

    // Rows [y0, y1) whose results depend only on SourceBits: shared out over several threads,
    // progress after each row as rowDone(y).
    void parallelRows(int y0, int y1, const std::function<void(int)> &rowFn) const
    {
        picpar::forEachRow(y0, y1, W, rowFn, [this](int y) { rowDone(y); });
    }
    void parallelRows(int y0, int y1, int from, int span, const std::function<void(int)> &rowFn) const
    {
        picpar::forEachRow(y0, y1, W, rowFn, [this, from, span](int y) { rowDone(y, from, span); });
    }
};

// A 3 x 3 window in place over the interior (rows and columns 1 to size - 2): value(q) is the new
// value of the channel at q, its neighbours at q +- 4 and q +- stride; progress after each row.
template <class F>
void inPlace3x3(FilterRun &run, F value)
{
    if (run.interiorExists())
        window3x3::inPlace<4>(run.work, run.stride, 1, run.H - 2, 1, run.W - 2, value, [&run](int y) { run.rowDone(y); });
    run.finish();
}

// Sum of (blue + green + red) \ 3 over every pixel of SourceBits, \ the number of pixels.
int meanGrey(const FilterRun &run);

// The filters of the module other than blur, soften and brightness.
void FilterSharpen(FilterRun &run, int Param);
void FilterInvert(FilterRun &run);
void FilterDiffuse(FilterRun &run, int Param);
void FilterSharpenMore(FilterRun &run, int Param);
void FilterEdges(FilterRun &run, int Param);
void FilterEmboss(FilterRun &run, int Param);
void FilterEmbossMore(FilterRun &run, int Param);
void FilterEngrave(FilterRun &run, int Param);
void FilterEngraveMore(FilterRun &run, int Param);
void FilterGray(FilterRun &run);
void FilterRelief(FilterRun &run);
void FilterMosaic(FilterRun &run, int Param);
void FilterSwapChannels(FilterRun &run, int Param);
void FilterContrast(FilterRun &run, int Param);
void FilterThreshold(FilterRun &run, int Param);
void FilterDitherSharp(FilterRun &run);
void FilterDitherOrdered(FilterRun &run);
void FilterDitherFloydSteinberg(FilterRun &run, int Param);
void FilterDitherBurkes(FilterRun &run, int Param);
void FilterDitherStucki(FilterRun &run, int Param);
void FilterKuwahara(FilterRun &run);
void FilterMaximum(FilterRun &run);
void FilterMinimum(FilterRun &run);
void FilterEdgeMinimum(FilterRun &run);
void FilterAutoLevels(FilterRun &run);
void FilterNoise(FilterRun &run, int Param);
void FilterSaturation(FilterRun &run, int Param);
void FilterGamma(FilterRun &run, int Param);

} // namespace filters
