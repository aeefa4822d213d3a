#pragma once
// The clocks the benchmarks read besides the wall clock, and the median they report.

#include "bench_group.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <vector>

#include <ctime>

#include <sys/resource.h>

namespace benchclock {

// The processor time this thread has spent, in nanoseconds: on a busy machine the wall clock
// also counts the time other programs had the processor.
inline qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The processor time this process has spent, helper threads included, in nanoseconds.
inline qint64 processCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// One measurement in milliseconds: by the wall clock and by the processor time of the program
// with its decoding helpers (benchgroup::processorNs: every thread of the process, the helpers
// and their zygote); -1 where nothing was measured.
struct Zeit {
    double ms = -1;
    double cpuMs = -1;
};

// Both clocks started together.
class Uhr {
public:
    void start()
    {
        m_cpu0 = benchgroup::processorNs();
        m_wand.start();
    }
    // The time since start().
    Zeit lies() const
    {
        const double ms = double(m_wand.nsecsElapsed()) / 1e6;
        return {ms, double(benchgroup::processorNs() - m_cpu0) / 1e6};
    }

private:
    QElapsedTimer m_wand;
    qint64 m_cpu0 = 0;
};

// The middle value of v (the upper of the two middle ones for an even count); 0 when v is empty.
template <class T>
T median(std::vector<T> v)
{
    if (v.empty())
        return T{};
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// How often this thread has left the processor so far: of its own accord (waiting for a file,
// a lock, the next event) and because it was put aside for another thread; and how many pages
// of fresh memory it touched first (minor page faults: on a virtual machine short of free
// memory each one can cost tens of microseconds, a picture of 4 MB tens of milliseconds).
struct Wechsel {
    long freiwillig = 0;
    long verdraengt = 0;
    long seitenfehler = 0;
};
inline Wechsel threadWechsel()
{
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return {r.ru_nvcsw, r.ru_nivcsw, r.ru_minflt};
}

// The longest time between two beats of a timer (10 ms unless told), by the wall clock and by
// the window thread's processor time: how long the event loop did not come round. Beside them the
// processor time the decoding helpers spent within the longest gap (for whichever thread asked
// them): where the window thread waited for a helper, its own processor time does not show the
// decode it waited for.
class Herzschlag {
public:
    explicit Herzschlag(int intervallMs = 10)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervallMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { schlag(); });
    }
    void start()
    {
        m_uhr.start();
        m_letzter = 0;
        m_letzterCpu = threadCpuNs();
        m_letzterWechsel = threadWechsel();
        m_letzterHelfer = benchgroup::helpersProcessorNs();
        m_luecke = m_lueckeCpu = 0;
        m_helferInLuecke = m_letzterHelfer < 0 ? -1 : 0;
        m_wechselInLuecke = {};
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double lueckeMs() const { return double(m_luecke) / 1e6; }
    double lueckeCpuMs() const { return double(m_lueckeCpu) / 1e6; }
    // Within the longest gap: how often the thread waited of its own accord, how often it was
    // put aside (a busy machine shows as the latter) and how many pages it touched first.
    Wechsel wechselInLuecke() const { return m_wechselInLuecke; }
    // The decoding helpers' processor time within the longest gap; -1 where it cannot be told
    // (no control group).
    double helferInLueckeMs() const { return m_helferInLuecke < 0 ? -1 : double(m_helferInLuecke) / 1e6; }

private:
    void schlag()
    {
        const qint64 jetzt = m_uhr.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        const Wechsel w = threadWechsel();
        const qint64 helfer = m_letzterHelfer < 0 ? -1 : benchgroup::helpersProcessorNs();
        if (jetzt - m_letzter > m_luecke) {
            m_wechselInLuecke = {w.freiwillig - m_letzterWechsel.freiwillig, w.verdraengt - m_letzterWechsel.verdraengt,
                                 w.seitenfehler - m_letzterWechsel.seitenfehler};
            m_helferInLuecke = helfer < 0 ? -1 : std::max<qint64>(0, helfer - m_letzterHelfer);
        }
        m_letzterWechsel = w;
        m_letzterHelfer = helfer;
        m_luecke = std::max(m_luecke, jetzt - m_letzter);
        m_lueckeCpu = std::max(m_lueckeCpu, cpu - m_letzterCpu);
        m_letzter = jetzt;
        m_letzterCpu = cpu;
    }
    QTimer m_timer;
    QElapsedTimer m_uhr;
    qint64 m_letzter = 0, m_letzterCpu = 0, m_luecke = 0, m_lueckeCpu = 0;
    qint64 m_letzterHelfer = -1, m_helferInLuecke = -1;
    Wechsel m_letzterWechsel, m_wechselInLuecke;
};

} // namespace benchclock
