#pragma once
// A benchmark's process, the decoding helpers it starts and the process that forks them (the
// zygote) measured as one: what a path costs is what all of them cost, as the user's machine pays
// it, not only what the program's own process spends while it waits for a helper.
//
// Where the system lets the benchmark make control groups (the cpuacct and memory controllers of
// the first version, or the unified hierarchy), the benchmark puts itself into groups of its own
// before the zygote starts, so that everything it starts runs in them and is counted while it
// runs: processor time from the cpuacct group, memory as the memory group's usage and peak (each
// page once, also a result block the program and a helper share; pages already charged before,
// such as libraries other processes loaded first, not at all). Where no group can be made, the
// helpers are counted by the children's rusage: they are ended, and so waited for, at each
// reading of the processor time, so that each measured stretch pays their start again.
//
// Every benchmark calls startDecodingHelpersCounted() first in its main, in place of
// decodinghelper::startDecodingHelpersOrServe(); those that print processor time or memory print
// countedHow() with their figures.

#include "bench_memory.h"

#include "picture/decoding_helper.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace benchgroup {

namespace detail {

inline qint64 clockNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

inline qint64 timevalNs(const timeval &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_usec) * 1000;
}

// A control group file read whole through a descriptor kept open (pread from the start gives the
// kernel's current figures); empty when it cannot be read.
inline QByteArray readAt(int fd)
{
    char buffer[4096];
    const ssize_t n = fd >= 0 ? ::pread(fd, buffer, sizeof buffer - 1, 0) : -1;
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

inline bool writeTo(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ::close(fd);
    return ok;
}

// The processes started by `pid` and by those, as long as they run.
inline QList<pid_t> descendants(pid_t pid)
{
    QList<pid_t> found;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task) + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().simplified().split(' ')) {
            const pid_t c = pid_t(child.toInt());
            if (c > 0) {
                found << c;
                found << descendants(c);
            }
        }
    }
    return found;
}

// The path of this process's group in the hierarchy of `controller` (first version), or in the
// unified hierarchy for an empty name; empty where it has none.
inline QByteArray ownGroup(const QByteArray &controller)
{
    QFile own(QStringLiteral("/proc/self/cgroup"));
    if (!own.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : own.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(':');
        if (parts.size() < 3)
            continue;
        if (controller.isEmpty() ? parts[0] == "0" && parts[1].isEmpty() : parts[1].split(',').contains(controller))
            return parts[2];
    }
    return {};
}

} // namespace detail

// Control groups of their own for one measured process and everything it starts from when it
// enters them: one of the memory controller and one of cpuacct (first version), or one of the
// unified hierarchy; each only where the system lets this process make it. Groups left behind by
// a benchmark that was killed are removed when the next one makes its own.
class ControlGroup
{
public:
    ControlGroup()
    {
        const QString name = QStringLiteral("mmbench-%1-%2").arg(::getpid()).arg(++counter());
        if (const QByteArray v1 = detail::ownGroup("memory"); !v1.isEmpty()) {
            make(m_memory, QStringLiteral("/sys/fs/cgroup/memory") + QString::fromLocal8Bit(v1), name,
                 QStringLiteral("memory.max_usage_in_bytes"));
            m_memoryNow = QStringLiteral("memory.usage_in_bytes");
        }
        if (const QByteArray v1 = detail::ownGroup("cpuacct"); !v1.isEmpty())
            make(m_processor, QStringLiteral("/sys/fs/cgroup/cpuacct") + QString::fromLocal8Bit(v1), name,
                 QStringLiteral("cpuacct.usage"));
        // The unified hierarchy, where it is the system's only one (not the empty one beside the
        // first version's controllers): one group for both.
        if (m_memory.folder.isEmpty() && m_processor.folder.isEmpty()
            && QFile::exists(QStringLiteral("/sys/fs/cgroup/cgroup.controllers"))) {
            const QString parent = QStringLiteral("/sys/fs/cgroup") + QString::fromLocal8Bit(detail::ownGroup({}));
            make(m_memory, parent, name, QStringLiteral("memory.peak"));
            m_memoryNow = QStringLiteral("memory.current");
            make(m_processor, parent, name, QStringLiteral("cpu.stat"), m_memory.folder == parent + QLatin1Char('/') + name);
            m_processorInMicroseconds = true;
        }
        if (!m_memory.folder.isEmpty())
            m_nowFd = open(m_memory.folder + QLatin1Char('/') + m_memoryNow, O_RDONLY);
    }
    ~ControlGroup()
    {
        for (const int fd : {m_memory.fd, m_processor.fd, m_nowFd})
            if (fd >= 0)
                ::close(fd);
        for (const Group *g : {&m_processor, &m_memory})
            if (!g->folder.isEmpty())
                ::rmdir(QFile::encodeName(g->folder).constData());
    }
    ControlGroup(const ControlGroup &) = delete;
    ControlGroup &operator=(const ControlGroup &) = delete;

    // In the measured process, before its work: it and what it starts from now on belong to the
    // groups. False where there is none.
    bool enter() const
    {
        const QByteArray pid = QByteArray::number(::getpid());
        bool entered = false;
        for (const Group *g : {&m_memory, &m_processor})
            if (!g->folder.isEmpty())
                entered = detail::writeTo(g->folder + QStringLiteral("/cgroup.procs"), pid) || entered;
        return entered;
    }
    // Back into the groups this process came from (so that its own can be removed).
    void leave() const
    {
        const QByteArray pid = QByteArray::number(::getpid());
        for (const Group *g : {&m_memory, &m_processor})
            if (!g->folder.isEmpty())
                detail::writeTo(g->parent + QStringLiteral("/cgroup.procs"), pid);
    }

    bool countsProcessor() const { return m_processor.fd >= 0; }
    bool countsMemory() const { return m_memory.fd >= 0; }
    QString processorFolder() const { return m_processor.folder; }
    QString memoryFolder() const { return m_memory.folder; }

    // The processor time of every process in the group since it was made (those that ended
    // included), in nanoseconds; -1 where there is no group. The calling thread's own time is
    // brought up to date first (the kernel adds a running thread's time to its group at the
    // next tick or switch otherwise); other threads running at this moment may lag by a tick.
    qint64 processorNs() const
    {
        if (m_processor.fd < 0)
            return -1;
        detail::clockNs(CLOCK_THREAD_CPUTIME_ID);
        const QByteArray text = detail::readAt(m_processor.fd);
        if (!m_processorInMicroseconds) {
            bool ok = false;
            const qint64 ns = text.trimmed().toLongLong(&ok);
            return ok ? ns : -1;
        }
        for (const QByteArray &line : text.split('\n'))
            if (line.startsWith("usage_usec "))
                return line.mid(11).trimmed().toLongLong() * 1000;
        return -1;
    }
    // The memory group's peak since it was made or its peak was set back, in MB; -1 where
    // there is none.
    double peakMb() const { return megabytes(detail::readAt(m_memory.fd)); }
    // The memory its processes take now, in MB; -1 where there is none. Both this and the peak
    // count the page cache of the files the group's processes read or wrote first.
    double nowMb() const { return megabytes(detail::readAt(m_nowFd)); }
    // That page cache now (files' pages, not the shared memory of result blocks), in MB; -1
    // where it cannot be told.
    double fileCacheMb() const
    {
        QFile f(m_memory.folder + QStringLiteral("/memory.stat"));
        if (m_memory.folder.isEmpty() || !f.open(QIODevice::ReadOnly))
            return -1;
        qint64 cache = -1, shmem = 0;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() != 2)
                continue;
            if (parts[0] == "total_cache" || parts[0] == "file") // first version, unified hierarchy
                cache = parts[1].toLongLong();
            else if (parts[0] == "total_shmem")
                shmem = parts[1].toLongLong();
        }
        return cache < 0 ? -1 : double(cache - shmem) / (1024.0 * 1024.0);
    }
    // Sets the peak back to what the group takes now; false where the kernel does not allow it.
    bool resetPeak() const
    {
        return m_memory.fd >= 0 && ::pwrite(m_memory.fd, "0\n", 2, 0) == 2;
    }

private:
    struct Group {
        QString parent;
        QString folder;
        int fd = -1; // the file counted: cpuacct.usage, memory.max_usage_in_bytes, ...
    };

    static int &counter()
    {
        static int n = 0;
        return n;
    }
    static int open(const QString &path, int flags)
    {
        return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    }
    static double megabytes(const QByteArray &text)
    {
        bool ok = false;
        const double bytes = text.trimmed().toDouble(&ok);
        return ok ? bytes / (1024.0 * 1024.0) : -1;
    }

    // Makes the group `name` under `parent` (or takes it, when `made` says it is already there)
    // and opens the file it is read through.
    static void make(Group &g, const QString &parent, const QString &name, const QString &file, bool made = false)
    {
        removeLeftOvers(parent);
        const QString folder = (parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/')) + name;
        if (!made && ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
            return;
        g.fd = open(folder + QLatin1Char('/') + file, O_RDWR);
        if (g.fd < 0)
            g.fd = open(folder + QLatin1Char('/') + file, O_RDONLY);
        if (g.fd < 0) {
            if (!made)
                ::rmdir(QFile::encodeName(folder).constData());
            return;
        }
        g.parent = parent;
        g.folder = folder;
    }

    // The groups of benchmarks that are gone (killed before they could remove them); a group
    // that still holds a process stays.
    static void removeLeftOvers(const QString &parent)
    {
        static const QRegularExpression groupName(QStringLiteral("^mmbench-(\\d+)-\\d+$"));
        for (const QString &entry : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QRegularExpressionMatch m = groupName.match(entry);
            if (!m.hasMatch())
                continue;
            const pid_t pid = pid_t(m.captured(1).toInt());
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                ::rmdir(QFile::encodeName(parent + QLatin1Char('/') + entry).constData());
        }
    }

    Group m_memory;
    Group m_processor;
    QString m_memoryNow;
    int m_nowFd = -1;
    bool m_processorInMicroseconds = false;
};

namespace detail {

// Whether this process already runs in a benchmark's group: a decoding helper's zygote that a
// benchmark started, or a process a benchmark measures alone.
inline bool inBenchmarkGroup()
{
    QFile own(QStringLiteral("/proc/self/cgroup"));
    return own.open(QIODevice::ReadOnly) && own.readAll().contains("/mmbench-");
}

// The groups of the benchmark's process, made and entered once, before the zygote starts; left
// and removed after it has ended (the decoding helpers' pools are statics made after this one).
struct ProcessGroup {
    std::unique_ptr<ControlGroup> group;
    // This process's processor time when it entered its groups: what it spent before (making
    // them among it) is not the groups'.
    qint64 ownBeforeNs = 0;
    ProcessGroup()
    {
        if (inBenchmarkGroup())
            return;
        auto g = std::make_unique<ControlGroup>();
        ownBeforeNs = clockNs(CLOCK_PROCESS_CPUTIME_ID);
        if (g->enter())
            group = std::move(g);
    }
    ~ProcessGroup()
    {
        if (group)
            group->leave();
    }
};

inline ProcessGroup &processGroup()
{
    static ProcessGroup p;
    return p;
}

inline const ControlGroup *countingGroup()
{
    return processGroup().group.get();
}

} // namespace detail

// In place of decodinghelper::startDecodingHelpersOrServe(), first in a benchmark's main: the
// process enters its groups (where it is not a helper that serves, nor already measured in a
// benchmark's group), then starts its decoding helpers (or serves as one, and ends there).
inline void startDecodingHelpersCounted()
{
    detail::processGroup();
    decodinghelper::startDecodingHelpersOrServe();
}

// How the helpers are counted, for the benchmarks' output.
inline QString countedHow()
{
    const ControlGroup *g = detail::countingGroup();
    QString how = QStringLiteral("decoding helpers counted: ");
    if (g && g->countsProcessor())
        how += QStringLiteral("processor time in the control group %1").arg(g->processorFolder());
    else
        how += QStringLiteral("processor time by the children's rusage (no control group could be made): the "
                              "helpers are ended at each reading, each stretch pays their start");
    how += QStringLiteral("; ");
    if (g && g->countsMemory())
        how += QStringLiteral("memory in the control group %1").arg(g->memoryFolder());
    else
        how += QStringLiteral("memory as this process's plus its helpers' (no control group could be made)");
    return how;
}

inline void printCountedHow()
{
    std::printf("%s\n", qPrintable(countedHow()));
    std::fflush(stdout);
}

// The processor time of this process with its decoding helpers and their zygote, in
// nanoseconds; the difference of two readings is what the stretch between them cost them all.
// Without a group, the helpers are ended here so that their time is this process's children's.
inline qint64 processorNs()
{
    if (const ControlGroup *g = detail::countingGroup(); g && g->countsProcessor()) {
        const qint64 ns = g->processorNs();
        if (ns >= 0)
            return ns;
    }
    decodinghelper::endHelpers();
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    return detail::clockNs(CLOCK_PROCESS_CPUTIME_ID) + detail::timevalNs(children.ru_utime)
           + detail::timevalNs(children.ru_stime);
}

// The processor time of the helpers and the zygote alone (the group's less this process's since
// it entered the group), in nanoseconds; -1 where it cannot be told while they run (no group).
inline qint64 helpersProcessorNs()
{
    const ControlGroup *g = detail::countingGroup();
    if (!g || !g->countsProcessor())
        return -1;
    const qint64 own = detail::clockNs(CLOCK_PROCESS_CPUTIME_ID) - detail::processGroup().ownBeforeNs;
    const qint64 all = g->processorNs();
    return all < 0 ? -1 : std::max<qint64>(0, all - own);
}

// The memory this process and its helpers take now, in MB: the group's; without one the sum of
// the resident memory of this process and of every process it started.
inline double nowMb()
{
    if (const ControlGroup *g = detail::countingGroup(); g && g->countsMemory())
        return g->nowMb();
    long kib = std::max(0L, benchmemory::statusKiB(::getpid(), "VmRSS"));
    for (const pid_t p : detail::descendants(::getpid()))
        kib += std::max(0L, benchmemory::statusKiB(p, "VmRSS"));
    return double(kib) / 1024.0;
}

// The peak of that memory since the last resetPeak(), in MB: the group's; without one this
// process's high-water mark plus the largest of its ended children's (its helpers are ended here
// for it).
inline double peakMb()
{
    if (const ControlGroup *g = detail::countingGroup(); g && g->countsMemory())
        return g->peakMb();
    decodinghelper::endHelpers();
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    return double(std::max(0L, benchmemory::statusKiB(::getpid(), "VmHWM")) + children.ru_maxrss) / 1024.0;
}

// The page cache the group's figures count (files read or written first by this process or its
// helpers), in MB; -1 where there is no group.
inline double fileCacheMb()
{
    const ControlGroup *g = detail::countingGroup();
    return g && g->countsMemory() ? g->fileCacheMb() : -1;
}

// Sets the peak back to what is taken now; false where it cannot be (the peak then counts from
// the group's start).
inline bool resetPeak()
{
    if (const ControlGroup *g = detail::countingGroup(); g && g->countsMemory())
        return g->resetPeak();
    return benchmemory::setzeHochwasserZurueck();
}

} // namespace benchgroup
