/*
 * Wraps system calls so that callers get an errno value, 0 for success, or a plain answer. A file
 * is known by its device and inode: an id taken from an open descriptor with idOf can later be
 * held against a name. Transfers name their offsets, so the descriptors' own positions are neither
 * used nor moved.
 */
#include "platform/posix_io.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <pwd.h>
#include <unistd.h>

namespace posixio {

Descriptor::~Descriptor()
{
    if (fd >= 0)
        ::close(fd);
}

FileId idOf(int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

bool nameHolds(int folderFd, const QByteArray &name, const FileId &id)
{
    struct stat st {};
    // The null id that idOf gives on failure matches no name, so a failed lookup cannot lead to a
    // removal.
    return !id.isNull() && ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == id.device
           && st.st_ino == id.inode;
}

int unlinkIfHolds(int folderFd, const QByteArray &name, const FileId &id)
{
    // (Between the look and the removal the name could change hands once more; only a file
    // renamed there in that instant by someone who may remove it himself could go.)
    if (!nameHolds(folderFd, name, id))
        return ENOENT;
    return ::unlinkat(folderFd, name.constData(), 0) == 0 ? 0 : errno;
}

QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderOf(const QString &path)
{
    const qsizetype k = path.lastIndexOf(QLatin1Char('/'));
    return k < 0 ? QString() : path.left(k + 1);
}

int writeAllAt(int fd, const char *data, qsizetype n, off_t at)
{
    for (qsizetype done = 0; done < n;) {
        // pwrite may take fewer bytes than offered; the next round goes on behind those already
        // written.
        const ssize_t w = ::pwrite(fd, data + done, size_t(n - done), at + done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += w;
    }
    return 0;
}

int readAllAt(int fd, char *data, qsizetype n, off_t at, qsizetype *got)
{
    *got = 0;
    while (*got < n) {
        const ssize_t r = ::pread(fd, data + *got, size_t(n - *got), at + *got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (r == 0)
            break;
        *got += r;
    }
    return 0;
}

int copyContent(int from, off_t fromAt, int to, off_t toAt, const std::function<void(qint64)> &afterBlock)
{
    // With full reads, 150000 bytes go over in blocks of 65536, 65536 and 18928, and afterBlock
    // hears 65536, 131072 and 150000.
    std::array<char, 1 << 16> buffer{};
    for (qint64 copied = 0;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), fromAt + copied);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        if (const int e = writeAllAt(to, buffer.data(), n, toAt + copied))
            return e;
        copied += n;
        if (afterBlock)
            afterBlock(copied);
    }
}

int syncFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    Descriptor d(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd < 0)
        return errno;
    // A file system that cannot sync a folder has nothing to wait for.
    return ::fsync(d.fd) == 0 || errno == EINVAL ? 0 : errno;
}

QString userName(uid_t uid)
{
    struct passwd pw {};
    struct passwd *found = nullptr;
    char buffer[4096];
    // The name found lies in the local buffer, so it is decoded into a QString before the function
    // returns.
    if (::getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QFile::decodeName(found->pw_name);
    return QString::number(uid);
}

bool processHasEnded(qint64 pid)
{
    // kill() takes 0 and negative numbers for process groups, and a number past pid_t would be cut
    // to another one; these count as not ended.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool untouchedForAWhile(const struct stat &st)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Whole seconds are compared: a file changed at 1000 counts from 1120 on. A time in the future
    // gives a negative difference and so spares the file.
    return now.tv_sec - st.st_mtim.tv_sec >= kLeftoverAgeSeconds;
}

} // namespace posixio
