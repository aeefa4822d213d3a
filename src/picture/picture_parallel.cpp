#include "picture/picture_parallel.h"

#include "platform/group_limits.h"
#include "platform/helper_process.h"
#include "platform/system_memory.h"
#include "platform/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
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

workerthreads::Workers &pool()
{
    static workerthreads::Workers p(std::max(1, machineThreads() - 1), std::chrono::seconds(2));
    return p;
}

// A task covers at least this many pixels, so the hand-over costs little.
constexpr qint64 kPixelsPerTask = qint64(1) << 17;

// The tasks of a band that have not ended yet.
class Band {
public:
    explicit Band(int tasks) : m_left(tasks) {}
    void done()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (--m_left == 0)
            m_ended.notify_all();
    }
    // Waits until every task has ended. A thread that serves its windows while it waits for a
    // helper (helperprocess::serveWhileWaiting) serves them meanwhile too; where it gives the wait
    // up, `stop` tells the tasks' waits for helpers to end.
    void wait(std::atomic<bool> *stop)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const auto ended = [this] { return m_left == 0; };
        if (!stop) {
            m_ended.wait(guard, ended);
            return;
        }
        while (!m_ended.wait_for(guard, std::chrono::milliseconds(helperprocess::kServeWhileWaitingMs), ended)) {
            guard.unlock();
            if (!helperprocess::serveNow())
                stop->store(true);
            guard.lock();
        }
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ended;
    int m_left;
};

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

int decodersAtOnce(qint64 bytesEach)
{
    int n = processorsOfProcess();
    const GroupLimits group = readGroupLimits();
    if (group.processors > 0)
        n = std::min(n, int(std::ceil(group.processors)));
    qint64 left = readSystemMemory().availableBytes;
    if (group.memoryLeft >= 0)
        left = left > 0 ? std::min(left, group.memoryLeft) : group.memoryLeft;
    if (left > 0 && bytesEach > 0)
        n = int(std::min<qint64>(n, left / bytesEach));
    return std::max(1, n);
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
    workerthreads::Workers &workers = pool();
    // A caller that serves its windows while it waits for helpers breaks off the waits of the
    // workers too, where it gives its own up.
    const auto stop = helperprocess::servesWhileWaiting() ? std::make_shared<std::atomic<bool>>(false) : nullptr;
    for (int b0 = begin; b0 < end; b0 += bandRows) {
        const int b1 = int(std::min<qint64>(qint64(b0) + bandRows, end));
        const int tasks = (b1 - b0 + rowsPerTask - 1) / rowsPerTask;
        // Shared, so a worker may still be leaving done() when the wait below returns.
        const auto band = std::make_shared<Band>(tasks);
        const std::function<void(int)> *fn = &rowFn;
        auto runTask = [fn, band, b0, b1, rowsPerTask](int t) {
            const int r0 = b0 + t * rowsPerTask;
            const int r1 = std::min(b1, r0 + rowsPerTask);
            for (int r = r0; r < r1; ++r)
                (*fn)(r);
            band->done();
        };
        auto onWorker = [runTask, stop](int t) {
            if (stop)
                helperprocess::serveWhileWaiting([stop] { return !stop->load(); });
            runTask(t);
            if (stop)
                helperprocess::serveWhileWaiting({});
        };
        // The calling thread takes the first task itself; a task the pool cannot start at once
        // (its threads busy, or the system refusing one more) runs here too, so the band always
        // completes.
        for (int t = 1; t < tasks; ++t) {
            if (!workers.tryStart([onWorker, t] { onWorker(t); }))
                runTask(t);
        }
        runTask(0);
        band->wait(stop.get());
        if (rowDone)
            for (int r = b0; r < b1; ++r)
                rowDone(r);
    }
}

} // namespace picpar
