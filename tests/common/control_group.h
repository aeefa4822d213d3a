#pragma once
// A control group of its own below the test process's (the hierarchy of the first version where
// the controller lies there, else the unified one), where the system lets the test make one, as a
// desktop login or a container puts a program in one: limits of memory, processor time or tasks.
// A process started with enter() as its child modifier runs in it. The group is removed, once the
// processes in it have ended, when it goes.

#include "platform/helper_process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

class ControlGroup
{
public:
    // A group of `controller` ("memory", "cpu", "pids").
    explicit ControlGroup(const char *controller)
    {
        QFile own(QStringLiteral("/proc/self/cgroup"));
        if (!own.open(QIODevice::ReadOnly))
            return;
        QString v1, v2;
        for (const QByteArray &line : own.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(':');
            if (parts.size() == 3 && parts[1].split(',').contains(controller))
                v1 = QStringLiteral("/sys/fs/cgroup/%1").arg(QLatin1String(controller)) + QString::fromLocal8Bit(parts[2]);
            else if (parts.size() == 3 && parts[0] == "0")
                v2 = QStringLiteral("/sys/fs/cgroup") + QString::fromLocal8Bit(parts[2]);
        }
        m_firstVersion = !v1.isEmpty();
        static int made = 0;
        const QString folder = (m_firstVersion ? v1 : v2) + QStringLiteral("/mm-test-%1-%2").arg(::getpid()).arg(++made);
        if ((m_firstVersion || !v2.isEmpty()) && QDir().mkdir(folder))
            m_folder = folder;
        m_procs = QFile::encodeName(m_folder + QStringLiteral("/cgroup.procs"));
    }
    ~ControlGroup() { remove(); }
    ControlGroup(const ControlGroup &) = delete;
    ControlGroup &operator=(const ControlGroup &) = delete;

    bool made() const { return !m_folder.isEmpty(); }
    bool firstVersion() const { return m_firstVersion; }
    // Writes a setting of the group (its file's name in the hierarchy it lies in); false where it
    // cannot be set, and then the group is given up.
    bool set(const char *file, const QByteArray &value)
    {
        if (!made())
            return false;
        if (write(file, value))
            return true;
        remove();
        return false;
    }
    // Writes a setting where the system has it; whether it was set.
    bool setWhereThere(const char *file, const QByteArray &value) const { return made() && write(file, value); }
    QByteArray read(const char *file) const
    {
        QFile f(m_folder + QLatin1Char('/') + QLatin1String(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    }
    // Puts the calling process in the group (in a child about to start its program); false where
    // it could not.
    bool enter() const
    {
        const int fd = ::open(m_procs.constData(), O_WRONLY | O_CLOEXEC);
        const bool in = fd >= 0 && ::write(fd, "0", 1) == 1;
        if (fd >= 0)
            ::close(fd);
        return in;
    }

    // How a test program run in the group ended, and what it printed (standard output and error
    // together).
    struct Run {
        bool normalExit = false;
        int code = -1;
        QByteArray output;
    };
    // Runs the disabled test `test` ("Suite.DISABLED_Name") of this test program in the group,
    // with `extra` added to its environment, and waits until it has ended.
    Run runTest(const char *test, const QProcessEnvironment &extra = {}) const
    {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("GTEST_OUTPUT"));
        for (const QString &name : extra.keys())
            env.insert(name, extra.value(name));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setChildProcessModifier([this] {
            if (!enter())
                ::_exit(3);
        });
        run.start(helperprocess::executablePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QLatin1String(test)});
        Run r;
        if (!run.waitForFinished(-1))
            return r;
        r.normalExit = run.exitStatus() == QProcess::NormalExit;
        r.code = run.exitCode();
        r.output = run.readAll();
        return r;
    }

private:
    bool write(const char *file, const QByteArray &bytes) const
    {
        QFile f(m_folder + QLatin1Char('/') + QLatin1String(file));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
    }
    void remove()
    {
        if (m_folder.isEmpty())
            return;
        // The processes still in it (a helper ending after the program) are waited for.
        for (const QByteArray &pid : read("cgroup.procs").split('\n'))
            if (pid.toInt() > 0) {
                const int fd = int(::syscall(SYS_pidfd_open, pid.toInt(), 0));
                if (fd >= 0) {
                    pollfd p{fd, POLLIN, 0};
                    while (::poll(&p, 1, 60'000) < 0 && errno == EINTR) {
                    }
                    ::close(fd);
                }
            }
        QDir().rmdir(m_folder);
        m_folder.clear();
    }

    QString m_folder;
    QByteArray m_procs;
    bool m_firstVersion = false;
};
