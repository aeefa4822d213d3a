#pragma once
// The resident memory of a process as the kernel reports it, for the benchmarks that give a
// peak of memory beside their times.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

namespace benchmemory {

// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long statusKiB(pid_t pid, const char *feld)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(feld) + ':';
    for (const QByteArray &zeile : f.readAll().split('\n'))
        if (zeile.startsWith(name))
            return zeile.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The same of this process.
inline long statusKiB(const char *feld)
{
    return statusKiB(::getpid(), feld);
}

// Sets the high-water mark of the resident memory (VmHWM) back to what is resident now; false
// where the kernel does not allow it.
inline bool setzeHochwasserZurueck()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace benchmemory
