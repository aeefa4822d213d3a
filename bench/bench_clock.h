#pragma once
// The clocks the event-loop benchmarks read besides the wall clock.

#include <QtGlobal>

#include <ctime>

namespace benchclock {

// The processor time this thread has spent, in nanoseconds: on a busy machine the wall clock
// also counts the time other programs had the processor.
inline qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace benchclock
