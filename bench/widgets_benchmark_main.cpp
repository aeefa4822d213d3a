// The main of the benchmarks that drive windows: an application on the offscreen platform
// (unless another is asked for), then every benchmark registered, then the goals' report, whose
// status is the program's.

#include "bench_goal.h"
#include "bench_group.h"
#include "picture/decoding_helper.h"
#include "widgets_benchmark_main.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<std::function<void()>> &amEnde()
{
    static std::vector<std::function<void()>> f;
    return f;
}

} // namespace

void benchmain::beforeApplicationEnds(std::function<void()> fn)
{
    amEnde().push_back(std::move(fn));
}

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchgroup::printCountedHow();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Last in, first out, as statics would have gone.
    for (auto it = amEnde().rbegin(); it != amEnde().rend(); ++it)
        (*it)();
    amEnde().clear();
    return benchgoal::goalReport();
}
