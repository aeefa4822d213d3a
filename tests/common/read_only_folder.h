#pragma once
// A folder nobody can write into, for the tests of what a failed write does, and files and
// folders the user may not read or write whoever runs the tests.

#include <QDir>
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nurlesen {

// Takes the write permission of `ordner` (made when missing) away and tells whether that binds
// the user running the tests: false for a user whom permissions do not bind (root).
inline bool sperre(const QString &ordner)
{
    QDir().mkpath(ordner);
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(QDir(ordner).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.remove();
    return false;
}

// Gives `ordner` its write permission back.
inline void gibFrei(const QString &ordner)
{
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// `ordner` without write permission, or "/proc/" where permissions do not bind the user: a
// folder nobody can write into, whoever runs the tests. gibFrei(ordner) undoes it.
inline QString ordnerOhneSchreibrecht(const QString &ordner)
{
    return sperre(ordner) ? ordner : QStringLiteral("/proc/");
}

// While it lives, permissions bind the calling thread, and the threads it starts, as they bind
// an ordinary user: for root (who reads and writes whatever a file's mode says) the capabilities
// that pass over permissions are out of the thread's effective set, and come back at its end.
// For any other user nothing changes. Files and folders keep their owner, so a folder the tests
// made stays writable and a file of mode 000 is unreadable.
class RechteBinden {
public:
    RechteBinden()
    {
        m_kopf.version = _LINUX_CAPABILITY_VERSION_3;
        m_kopf.pid = 0;
        if (::syscall(SYS_capget, &m_kopf, m_vorher) != 0)
            return;
        __user_cap_data_struct ohne[2] = {m_vorher[0], m_vorher[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            ohne[cap / 32].effective &= ~(1u << (cap % 32));
        m_gesetzt = ::syscall(SYS_capset, &m_kopf, ohne) == 0;
    }
    ~RechteBinden()
    {
        if (m_gesetzt)
            (void)::syscall(SYS_capset, &m_kopf, m_vorher);
    }
    RechteBinden(const RechteBinden &) = delete;
    RechteBinden &operator=(const RechteBinden &) = delete;

private:
    __user_cap_header_struct m_kopf{};
    __user_cap_data_struct m_vorher[2]{};
    bool m_gesetzt = false;
};

// True when the file cannot be opened for reading by the calling thread.
inline bool unlesbar(const QString &datei)
{
    QFile f(datei);
    return !f.open(QIODevice::ReadOnly);
}

} // namespace nurlesen
