#pragma once
// What a killed run of the program leaves behind, for the tests of the clean-up: the id of a
// process that has ended, the temporary names it would have made, what a run killed on its way
// really left (in its record too), and files made old enough for the clean-up to take them.

#include "common/test_env.h"
#include "platform/hidden_file.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reste {

// The id of a process that has ended.
inline pid_t beendeterProzess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// The name temporaryNameIn gives in `ordner` (ending with '/'), as process `pid` of the computer
// `rechner` would have made it.
inline QString nameVon(const QString &ordner, pid_t pid, const QString &endung, const QString &rechner = computerTag())
{
    QString name = temporaryNameIn(ordner, endung);
    const QString eigen = QStringLiteral("-%1-%2-").arg(computerTag()).arg(::getpid());
    return name.replace(name.indexOf(eigen), eigen.size(), QStringLiteral("-%1-%2-").arg(rechner).arg(pid));
}

// Sets the modification time of what stands at `pfad` (not followed) back by `sekunden`; by
// default far enough for the clean-up to take it as left behind.
inline bool altern(const QString &pfad, int sekunden = kLeftoverAgeSeconds + 60)
{
    struct stat st {};
    const QByteArray n = QFile::encodeName(pfad);
    if (::lstat(n.constData(), &st) != 0)
        return false;
    const struct timespec zeiten[2] = {{st.st_atim.tv_sec - sekunden, 0}, {st.st_mtim.tv_sec - sekunden, 0}};
    return ::utimensat(AT_FDCWD, n.constData(), zeiten, AT_SYMLINK_NOFOLLOW) == 0;
}

// Makes in `ordner` (ending with '/'), in a process of its own that is killed then, what a run of
// the program leaves there: with `privat` a private folder of HiddenFile holding its hidden file,
// else a hidden file made straight in the folder (createHiddenFile), named with `endung` and
// holding `inhalt`. The record of that run holds it, as it holds all the program makes. Its path
// (the private folder's, without '/'); "" when the process made none.
inline QString hinterlasse(const QString &ordner, const QString &endung, bool privat = false, const QByteArray &inhalt = "halb")
{
    int rohr[2];
    if (::pipe(rohr) != 0)
        return QString();
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(rohr[0]);
        QString pfad;
        HiddenFile datei;
        int fd = -1;
        if (privat) {
            if (datei.create(ordner, endung) == 0) {
                fd = datei.fd();
                pfad = QFileInfo(datei.path()).absolutePath();
            }
        } else {
            fd = createHiddenFile(ordner, endung, &pfad);
        }
        const QByteArray n = QFile::encodeName(pfad);
        if (fd >= 0 && ::write(fd, inhalt.constData(), size_t(inhalt.size())) == inhalt.size())
            (void)!::write(rohr[1], n.constData(), size_t(n.size()));
        ::close(rohr[1]);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    ::close(rohr[1]);
    QByteArray n;
    char puffer[512];
    for (ssize_t k; (k = ::read(rohr[0], puffer, sizeof puffer)) > 0;)
        n.append(puffer, k);
    ::close(rohr[0]);
    ::waitpid(kind, nullptr, 0);
    return QFile::decodeName(n);
}

// Gives the user `uid` a program folder of his own below the test's root and points
// MIRVOMIRVO_HOME there, as every user has his own: for a process of the administrator's that is
// about to become him (after a fork).
inline void eigenerProgrammordner(uid_t uid)
{
    const QString p = testenv::root() + QStringLiteral("programm-%1").arg(uid);
    (void)::chmod(QFile::encodeName(testenv::root()).constData(), 0711);
    QDir().mkpath(p);
    (void)::chown(QFile::encodeName(p).constData(), uid, gid_t(-1));
    ::setenv("MIRVOMIRVO_HOME", QFile::encodeName(p).constData(), 1);
}

} // namespace reste
