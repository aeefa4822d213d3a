#include "platform/program_log.h"

#include "platform/posix_io.h"
#include "platform/temporary_files.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace programlog {
namespace {

// What the appending shares between threads; made once and kept to the end of the process, so
// that a message of a thread that outlives main() still finds it.
struct State {
    std::mutex mutex;
    QString folder;                                 // of the log
    std::atomic<QtMessageHandler> previous = nullptr; // the handler the messages go on to
    QSet<QString> told;                             // what the standard error was told already
};

// Set while this thread appends: a message said meanwhile (by Qt, say) only goes on.
thread_local bool t_appending = false;

State &state()
{
    static State *s = new State;
    return *s;
}

QString errorText(int e)
{
    return QString::fromLocal8Bit(::strerrordesc_np(e) ? ::strerrordesc_np(e) : "unknown error");
}

// Whether anyone but the file's owner may read the file `fd` (status `st`): a read bit of its
// group or of others, or an entry of its access control list that reads (as its mask lets it).
// A list that cannot be read counts as one that lets others read.
bool othersMayRead(int fd, const struct stat &st)
{
    if (st.st_mode & (S_IRGRP | S_IROTH))
        return true;
    QByteArray list;
    if (!acl::accessList(fd, &list) || (!list.isEmpty() && !acl::wellFormed(list)))
        return true;
    const auto entry = [&](qsizetype at, int part) { return qFromLittleEndian<quint16>(list.constData() + at + 2 * part); };
    quint16 mask = acl::kRead;
    for (qsizetype at = 4; at < list.size(); at += 8) {
        if (entry(at, 0) == acl::kMask)
            mask = entry(at, 1);
    }
    for (qsizetype at = 4; at < list.size(); at += 8) {
        const quint16 tag = entry(at, 0), rights = entry(at, 1);
        if ((tag == acl::kOther && (rights & acl::kRead))
            || ((tag == acl::kUser || tag == acl::kGroup || tag == acl::kGroupObj) && (rights & mask & acl::kRead)))
            return true;
    }
    return false;
}

// Opens the file `path` for appending while nothing but a regular file of this user with one
// name that nobody else may read stands there, making it (0600, without the access control list
// its folder would give it) where nothing does: never through a link, never waiting for a reader
// of a FIFO. The descriptor and the file's status, or -1 with the reason.
int openOwnFile(const QByteArray &path, struct stat *st, QString *why)
{
    constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.constData(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.constData(), kFlags | O_CREAT | O_EXCL, 0600);
        // Made here: the entries a folder's default list gives a new file go before its first
        // line.
        if (fd >= 0 && ::fremovexattr(fd, acl::kAccessAttribute) != 0 && errno != ENODATA && errno != ENOTSUP) {
            ::close(fd);
            ::unlink(path.constData());
            fd = -1;
            errno = EPERM;
        }
    }
    if (fd < 0) {
        const int e = errno;
        *why = e == ELOOP ? QStringLiteral("a symbolic link")
               : e == EISDIR ? QStringLiteral("a folder")
               : e == ENXIO  ? QStringLiteral("a FIFO or a socket")
                             : errorText(e);
        return -1;
    }
    if (::fstat(fd, st) != 0)
        *why = errorText(errno);
    else if (!S_ISREG(st->st_mode))
        *why = S_ISFIFO(st->st_mode) ? QStringLiteral("a FIFO") : QStringLiteral("no regular file");
    else if (st->st_uid != ::geteuid())
        *why = QStringLiteral("the file of another user (%1)").arg(posixio::userName(st->st_uid));
    else if (st->st_nlink != 1)
        *why = QStringLiteral("a file of %1 names").arg(st->st_nlink);
    else if (othersMayRead(fd, *st))
        *why = QStringLiteral("a file others may read");
    else
        return fd;
    ::close(fd);
    return -1;
}

bool writeAll(int fd, const QByteArray &bytes, QString *why)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *why = n < 0 ? errorText(errno) : QStringLiteral("nothing written");
            return false;
        }
        done += n;
    }
    return true;
}

// "<stem><insert>.<ending>" of "<stem>.<ending>" (the insert at the end of a name without one).
QString withInsert(const QString &name, const QString &insert)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? name + insert : name.left(dot) + insert + name.mid(dot);
}

// Appends the bytes to the file at `path` (see openOwnFile), which starts anew past `limit` bytes.
bool appendAt(const QString &path, const QByteArray &bytes, qint64 limit, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    for (int round = 0; round < 2; ++round) {
        struct stat st {};
        const posixio::Descriptor fd(openOwnFile(name, &st, why));
        if (fd.fd < 0)
            return false;
        if (limit > 0 && st.st_size > limit && round == 0) {
            // This user's own file becomes the former log, in the place of an older one of his;
            // anything else standing there stays.
            const QString former = withInsert(path, QStringLiteral(".1"));
            const QByteArray formerName = QFile::encodeName(former);
            struct stat fs {};
            if (::lstat(formerName.constData(), &fs) == 0 && (!S_ISREG(fs.st_mode) || fs.st_uid != ::geteuid())) {
                *why = QStringLiteral("full, and %1 is not an older log of this user's").arg(former);
                return false;
            }
            // Only the very file opened and checked is renamed.
            if (!posixio::nameHolds(AT_FDCWD, name, {st.st_dev, st.st_ino})) {
                *why = QStringLiteral("full, and another file took its name meanwhile");
                return false;
            }
            if (std::rename(name.constData(), formerName.constData()) != 0) {
                *why = QStringLiteral("full, and it cannot become %1: %2").arg(former, errorText(errno));
                return false;
            }
            continue;
        }
        return writeAll(fd.fd, bytes, why);
    }
    return false;
}

// Writes the notice to the standard error once in the process.
void tellOnce(State &s, const QString &notice)
{
    if (s.told.contains(notice))
        return;
    s.told.insert(notice);
    const QByteArray text = (notice + QLatin1Char('\n')).toLocal8Bit();
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(STDERR_FILENO, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

bool appendLocked(State &s, const QString &folder, const QString &name, const QByteArray &bytes, qint64 limit)
{
    const QString path = folder + name;
    QString why;
    if (appendAt(path, bytes, limit, &why))
        return true;
    const QString beside = folder + withInsert(name, QLatin1Char('-') + posixio::userName(::geteuid()));
    QString whyBeside;
    if (appendAt(beside, bytes, limit, &whyBeside)) {
        tellOnce(s, QStringLiteral("MirvoMirvo: %1 is %2; the lines go to %3 instead").arg(path, why, beside));
        return true;
    }
    tellOnce(s, QStringLiteral("MirvoMirvo: cannot log to %1 (%2) nor to %3 (%4)").arg(path, why, beside, whyBeside));
    return false;
}

// One message as a line of the log: its time, then as Qt's handler words it, on one line.
QByteArray logLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QString text = qFormatLogMessage(type, context, message);
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8();
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    State &s = state();
    if (!t_appending && context.category && std::strncmp(context.category, "mirvomirvo.", 11) == 0) {
        t_appending = true;
        {
            std::lock_guard lock(s.mutex);
            appendLocked(s, s.folder, QLatin1String(kLogName), logLine(type, context, message), kLogLimit);
        }
        t_appending = false;
    }
    if (const QtMessageHandler previous = s.previous.load())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

void install(const QString &folder)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    // (Installed again where another handler took its place since.)
    const QtMessageHandler current = qInstallMessageHandler(handleMessage);
    if (current != handleMessage)
        s.previous = current;
}

bool appendToOwnFile(const QString &folder, const QString &name, const QByteArray &bytes, qint64 limit)
{
    State &s = state();
    const bool before = t_appending;
    t_appending = true;
    bool written = false;
    {
        std::lock_guard lock(s.mutex);
        written = appendLocked(s, folder, name, bytes, limit);
    }
    t_appending = before;
    return written;
}

} // namespace programlog
