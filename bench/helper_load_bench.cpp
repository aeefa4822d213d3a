// The JPEG load of a 6000 x 4000 photograph as the program loads every picture, through a
// decoding helper (each load served by a helper of its own, forked ahead), into fresh memory,
// against libjpeg-turbo's own decode of the same file into fresh memory in this process. The two
// run in turn; processor time with the helpers and their zygote counted (bench_group.h), wall
// time beside, medians of the runs after one of each not counted. Goal: the load's processor
// time at most 1.1 times libjpeg-turbo's. Arguments: [runs] (default 15).

#include "bench_goal.h"
#include "bench_group.h"
#include "bench_pictures.h"
#include "libjpeg_decode.h"

#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace benchpic;

struct Took {
    double cpuMs = 0, wallMs = 0;
};

// One decode into fresh memory: the block the picture buffer keeps for the next picture of this
// size is held away meanwhile (not timed).
template <class Lade>
bool timed(Lade lade, Took &took)
{
    cDIBSection weg;
    weg.createForOverwrite(kW, kH);
    cDIBSection d;
    const qint64 cpu = benchgroup::processorNs();
    const auto wall = std::chrono::steady_clock::now();
    const bool ok = lade(d);
    took.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    took.cpuMs = double(benchgroup::processorNs() - cpu) / 1e6;
    return ok && d.Width() == kW && d.Height() == kH;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    benchgroup::startDecodingHelpersCounted();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const QString path = jpegFile();
    const auto ours = [&](cDIBSection &d) { return LoadJpeg(d, path); };
    const auto theirs = [&](cDIBSection &d) { return libjpegDecode(path, d); };
    std::vector<double> ourCpu, ourWall, theirCpu, theirWall;
    const int startedBefore = decodinghelper::helpersStarted();
    for (int i = 0; i <= runs; ++i) {
        Took a, b;
        if (!timed(ours, a) || !timed(theirs, b)) {
            std::fprintf(stderr, "a decode failed\n");
            return 2;
        }
        if (i == 0)
            continue;
        ourCpu.push_back(a.cpuMs);
        ourWall.push_back(a.wallMs);
        theirCpu.push_back(b.cpuMs);
        theirWall.push_back(b.wallMs);
    }
    benchgroup::printCountedHow();
    std::printf("JPEG load %d x %d into fresh memory, %d runs: through the helpers %.1f ms processor, %.1f ms wall; "
                "libjpeg-turbo %.1f ms processor, %.1f ms wall; helpers started %d\n",
                kW, kH, runs, median(ourCpu), median(ourWall), median(theirCpu), median(theirWall),
                decodinghelper::helpersStarted() - startedBefore);
    benchgoal::atMost("JPEG load through a helper / libjpeg decode, fresh memory, processor",
                      median(ourCpu) / median(theirCpu), 1.1);
    return benchgoal::goalReport();
}
