// Covers: src/picture/decoding_helper.cpp, src/platform/helper_process.cpp
// The benchmarks' measure of the program with its decoding helpers (bench/bench_group.h): what
// a helper spends is counted as the program's, though the program's own clocks never see it.
// Helper jobs that burn a known processor time and take a known amount of memory stand in for a
// decode. The program enters its group first in its main, as every benchmark does.

#include "bench_group.h"

#include "common/helper_test_jobs.h"
#include "common/test_env.h"
#include "picture/decoding_helper.h"
#include "platform/helper_process.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <ctime>

#include <sys/resource.h>

namespace {

using decodinghelper::TestJob;

qint64 ownProcessorNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The processor time of this process's children that were waited for.
qint64 childrenProcessorNs()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (qint64(r.ru_utime.tv_sec) + r.ru_stime.tv_sec) * 1'000'000'000
           + (qint64(r.ru_utime.tv_usec) + r.ru_stime.tv_usec) * 1000;
}

// A helper that loops until its processor limit of one second ends it: the second is the
// program's, while the program itself only waits. The helper comes from the zygote the program
// started in its main.
TEST(BenchGroup, AHelpersProcessorTimeIsCounted)
{
    const qint64 counted0 = benchgroup::processorNs();
    const qint64 own0 = ownProcessorNs();
    const qint64 children0 = childrenProcessorNs();
    // The helpers' share alone, as the heartbeat reads it (only where a group counts while they run).
    const qint64 helpers0 = benchgroup::helpersProcessorNs();

    decodinghelper::TestLimits limits;
    limits.processorSeconds = 1;
    limits.wallSeconds = 120; // the processor limit ends it, however busy the machine
    QString reason;
    EXPECT_FALSE(decodinghelper::runTestJob(TestJob::EndlessLoop, limits, QString(), reason));

    const qint64 counted = benchgroup::processorNs() - counted0;
    const qint64 own = ownProcessorNs() - own0;
    const qint64 helpers = helpers0 < 0 ? -1 : benchgroup::helpersProcessorNs() - helpers0;
    // Once ended and waited for, the helpers' time (and the zygote's since it started) is also
    // this process's children's.
    decodinghelper::endHelpers();
    const qint64 children = childrenProcessorNs() - children0;

    EXPECT_GE(counted - own, 950'000'000) << qPrintable(benchgroup::countedHow());
    // Counted once: the helpers' time is no more than what they and the zygote spent in all.
    EXPECT_LE(counted - own, children + 50'000'000) << qPrintable(benchgroup::countedHow());
    if (helpers0 >= 0) {
        EXPECT_GE(helpers, 950'000'000);
        EXPECT_LE(helpers, children + 50'000'000);
    }
}

// A helper that takes memory until its limit of 256 MiB refuses it more: its peak is the
// program's, while the program's own resident memory does not grow.
TEST(BenchGroup, AHelpersMemoryIsCounted)
{
    // A new helper: none keeps memory from an earlier job.
    decodinghelper::endHelpers();
    ASSERT_TRUE(benchgroup::resetPeak());
    const double before = benchgroup::nowMb();
    ASSERT_GE(before, 0);
    benchmemory::setzeHochwasserZurueck();
    const long ownBefore = benchmemory::statusKiB("VmRSS");

    decodinghelper::TestLimits limits;
    limits.addressSpace = qint64(256) << 20;
    QString answer;
    const bool ok = decodinghelper::runTestJob(TestJob::MemoryFlood, limits, QString(), answer);
    // "<n> MB bekommen": what the helper took and touched. Where the address space cannot be
    // limited (under the address sanitizer) the helper is ended once its resident memory passes
    // the limit instead: it took at least that.
    ASSERT_TRUE(ok || !helperprocess::addressSpaceCanBeLimited()) << qPrintable(answer);
    const double taken = ok ? answer.section(QLatin1Char(' '), 0, 0).toDouble() : 256.0;
    ASSERT_GE(taken, 64) << qPrintable(answer);

    const double peak = benchgroup::peakMb() - before;
    const double ownPeak = double(benchmemory::statusKiB("VmHWM") - ownBefore) / 1024.0;
    EXPECT_GE(peak, 0.9 * taken) << qPrintable(benchgroup::countedHow());
    EXPECT_LT(ownPeak, taken / 4);
}

} // namespace

int main(int argc, char **argv)
{
    // Its helpers serve the test jobs that stand in for decodes; then into the benchmarks' group
    // before the helpers start (started as a helper, this program serves there and ends).
    helpertestjobs::install();
    benchgroup::startDecodingHelpersCounted();
    testenv::setUp();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
