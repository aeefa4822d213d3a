#pragma once
// The goals of the benchmarks: each figure that has a goal is handed in here when it is known
// (again and again while a benchmark library runs a case several times: the last one counts),
// and at the end goalReport() prints every figure beside its goal and gives the program's exit
// status: 0 when all goals were met, 1 when one was missed (so a benchmark can guard a goal in
// CI). MM_BENCH_NO_GOALS=1 keeps the report but exits 0 (for a look at a busy machine).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

namespace benchgoal {

struct Figure {
    double value = 0;
    double limit = 0;
    bool atMost = true; // the goal is value <= limit; otherwise value >= limit
    std::string unit;
};

inline std::map<std::string, Figure> &figures()
{
    static std::map<std::string, Figure> f;
    return f;
}

// The figure called name must stay at or below limit.
inline void atMost(const std::string &name, double value, double limit, const char *unit = "")
{
    figures()[name] = Figure{value, limit, true, unit};
}

// The figure called name must reach at least limit.
inline void atLeast(const std::string &name, double value, double limit, const char *unit = "")
{
    figures()[name] = Figure{value, limit, false, unit};
}

// The wall clock and this thread's processor time from construction: msPer(n) and cpuMsPer(n)
// are the times per iteration of a loop of n. On a busy machine the wall clock also counts the
// time other programs had the processor; a goal on work this thread does alone is checked on
// its processor time.
class Stopwatch {
public:
    double ms() const { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count(); }
    double msPer(long long n) const { return n > 0 ? ms() / double(n) : 0.0; }
    double cpuMs() const { return double(threadCpuNs() - m_cpuStart) / 1e6; }
    double cpuMsPer(long long n) const { return n > 0 ? cpuMs() / double(n) : 0.0; }

private:
    static long long threadCpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return (long long)t.tv_sec * 1'000'000'000 + t.tv_nsec;
    }
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    long long m_cpuStart = threadCpuNs();
};

inline bool met(const Figure &f)
{
    return f.atMost ? f.value <= f.limit : f.value >= f.limit;
}

// Prints one line a figure ("goal met" or "GOAL MISSED") and returns the exit status.
inline int goalReport()
{
    int missed = 0;
    std::fflush(stdout);
    for (const auto &[name, f] : figures()) {
        const bool ok = met(f);
        missed += ok ? 0 : 1;
        std::printf("%-11s %-44s %10.3f %s %-10.3f %s\n", ok ? "goal met" : "GOAL MISSED", name.c_str(), f.value,
                    f.atMost ? "<=" : ">=", f.limit, f.unit.c_str());
    }
    std::fflush(stdout);
    const char *keep = std::getenv("MM_BENCH_NO_GOALS");
    if (missed > 0 && !(keep && std::string(keep) == "1"))
        return 1;
    return 0;
}

} // namespace benchgoal
