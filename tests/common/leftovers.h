#pragma once
// What a killed run of the program leaves behind, for the tests of the clean-up: the id of a
// process that has ended, the temporary names it would have made, and files made old enough for
// the clean-up to take them.

#include "platform/safe_file.h"

#include <QFile>
#include <QString>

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

} // namespace reste
