#include "picture/picture_parallel.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace picpar {

namespace {

std::atomic<int> g_threads{0};
// Set by OneThreadHere: the calling thread works alone.
thread_local int t_limit = 0;

int machineThreads()
{
    return std::min(processorsOfProcess(), 64);
}

QThreadPool &pool()
{
    static QThreadPool p;
    static const bool once = [] {
        p.setMaxThreadCount(std::max(1, machineThreads() - 1));
        p.setExpiryTimeout(2000);
        return true;
    }();
    (void)once;
    return p;
}

// A task covers at least this many pixels, so the hand-over costs little.
constexpr qint64 kPixelsPerTask = qint64(1) << 17;

} // namespace

int processorsOfProcess()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

void lowerThreadPriority()
{
    thread_local bool lowered = false;
    if (!lowered) {
        lowered = true;
        ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 5);
    }
}

int threadCount()
{
    if (t_limit > 0)
        return t_limit;
    const int n = g_threads.load(std::memory_order_relaxed);
    return n > 0 ? n : machineThreads();
}

void setThreadCount(int count)
{
    g_threads.store(std::max(0, count), std::memory_order_relaxed);
}

OneThreadHere::OneThreadHere() : m_before(t_limit)
{
    t_limit = 1;
}

OneThreadHere::~OneThreadHere()
{
    t_limit = m_before;
}

void forEachRow(int begin, int end, qint64 pixelsPerRow, const std::function<void(int)> &rowFn,
                const std::function<void(int)> &rowDone)
{
    if (end <= begin)
        return;
    const int threads = threadCount();
    const qint64 rows = qint64(end) - begin;
    const qint64 perRow = std::max<qint64>(1, pixelsPerRow);
    if (threads <= 1 || rows * perRow < 2 * kPixelsPerTask || rows < 2) {
        for (int r = begin; r < end; ++r) {
            rowFn(r);
            if (rowDone)
                rowDone(r);
        }
        return;
    }
    const int rowsPerTask = int(std::clamp<qint64>(kPixelsPerTask / perRow, 1, rows));
    const int bandRows = int(std::min<qint64>(qint64(rowsPerTask) * threads, rows));
    QThreadPool &workers = pool();
    for (int b0 = begin; b0 < end; b0 += bandRows) {
        const int b1 = int(std::min<qint64>(qint64(b0) + bandRows, end));
        const int tasks = (b1 - b0 + rowsPerTask - 1) / rowsPerTask;
        // Shared, so a worker may still be leaving count_down() when the wait below returns.
        const auto done = std::make_shared<std::latch>(tasks);
        const std::function<void(int)> *fn = &rowFn;
        auto runTask = [fn, done, b0, b1, rowsPerTask](int t) {
            const int r0 = b0 + t * rowsPerTask;
            const int r1 = std::min(b1, r0 + rowsPerTask);
            for (int r = r0; r < r1; ++r)
                (*fn)(r);
            done->count_down();
        };
        // The calling thread takes the first task itself; a task the pool cannot start at once
        // runs here too, so the band always completes.
        for (int t = 1; t < tasks; ++t) {
            if (!workers.tryStart([runTask, t] { runTask(t); }))
                runTask(t);
        }
        runTask(0);
        done->wait();
        if (rowDone)
            for (int r = b0; r < b1; ++r)
                rowDone(r);
    }
}

} // namespace picpar
