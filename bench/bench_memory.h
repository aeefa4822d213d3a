#pragma once
// The resident memory of this process as the kernel reports it, for the benchmarks that give
// a peak of memory beside their times.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace benchmemory {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long statusKiB(const char *feld)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(feld) + ':';
    for (const QByteArray &zeile : f.readAll().split('\n'))
        if (zeile.startsWith(name))
            return zeile.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Sets the high-water mark of the resident memory (VmHWM) back to what is resident now; false
// where the kernel does not allow it.
inline bool setzeHochwasserZurueck()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace benchmemory

namespace benchmemory {

// A memory group of its own for one measured process and everything it starts, where the
// system's memory controller lets this process make one: its peak counts each page once, also
// the pages two processes share (a decoding helper's results), where adding the processes'
// peaks counts them twice.
class Speichergruppe
{
public:
    Speichergruppe()
    {
        QFile own(QStringLiteral("/proc/self/cgroup"));
        if (!own.open(QIODevice::ReadOnly))
            return;
        const QString name = QStringLiteral("/mmbench-%1-%2").arg(::getpid()).arg(++zaehler());
        for (const QByteArray &zeile : own.readAll().split('\n')) {
            const QList<QByteArray> teile = zeile.split(':');
            if (teile.size() < 3)
                continue;
            // The memory controller of the first version, else the unified hierarchy.
            if (teile[1].split(',').contains("memory")) {
                m_ordner = QStringLiteral("/sys/fs/cgroup/memory") + QString::fromLocal8Bit(teile[2]) + name;
                m_spitze = QStringLiteral("memory.max_usage_in_bytes");
                break;
            }
            if (teile[0] == "0" && teile[1].isEmpty() && m_ordner.isEmpty()) {
                m_ordner = QStringLiteral("/sys/fs/cgroup") + QString::fromLocal8Bit(teile[2]) + name;
                m_spitze = QStringLiteral("memory.peak");
            }
        }
        if (m_ordner.isEmpty() || ::mkdir(QFile::encodeName(m_ordner).constData(), 0700) != 0
            || !QFile::exists(m_ordner + QLatin1Char('/') + m_spitze))
            m_ordner.clear();
    }
    ~Speichergruppe()
    {
        if (!m_ordner.isEmpty())
            ::rmdir(QFile::encodeName(m_ordner).constData());
    }
    Speichergruppe(const Speichergruppe &) = delete;
    Speichergruppe &operator=(const Speichergruppe &) = delete;

    // In the measured process, before its work: it and what it starts from now on belong to the
    // group. False where there is no group.
    bool betreten() const
    {
        QFile procs(m_ordner + QStringLiteral("/cgroup.procs"));
        return !m_ordner.isEmpty() && procs.open(QIODevice::WriteOnly)
               && procs.write(QByteArray::number(::getpid())) > 0 && procs.flush();
    }
    // The group's peak in MB after the process ended; -1 where there is none.
    double spitzeMb() const
    {
        QFile f(m_ordner + QLatin1Char('/') + m_spitze);
        if (m_ordner.isEmpty() || !f.open(QIODevice::ReadOnly))
            return -1;
        bool ok = false;
        const double bytes = f.readAll().trimmed().toDouble(&ok);
        return ok ? bytes / (1024.0 * 1024.0) : -1;
    }

private:
    static int &zaehler()
    {
        static int n = 0;
        return n;
    }
    QString m_ordner;
    QString m_spitze;
};

} // namespace benchmemory
