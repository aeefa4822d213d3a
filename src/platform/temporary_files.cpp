#include "platform/temporary_files.h"

#include "platform/hook.h"
#include "platform/made_files.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kRandomLetters = 10;

QString randomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < kRandomLetters; ++i)
        s += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return s;
}

// The failures a test puts into writes at a numbered step of the writes of one thread
// (failWriteStep).
Hook<int()> writeStepHook{"WriteStepFailure", testSeam};
std::atomic<int> g_stepsTaken{0};

// The pattern of temporaryNameIn: computer, process, random part, extension (a safety copy's
// carries the name of its file: any character a name may hold).
const QRegularExpression &temporaryPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.mirvomirvo-([0-9a-f]{8})-([1-9][0-9]{0,9})-[a-z0-9]{%1}\\.(.+)$").arg(kRandomLetters),
        QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// The umask of this process, read without changing it (umask() would, for every thread).
mode_t currentUmask()
{
    static const mode_t mask = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const uint m = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        return mode_t(m & 0777);
                }
            }
        }
        return mode_t(077); // unknown: the narrowest
    }();
    return mask;
}

quint16 tagAt(const QByteArray &list, qsizetype at)
{
    return qFromLittleEndian<quint16>(list.constData() + at);
}

quint16 rightsAt(const QByteArray &list, qsizetype at)
{
    return qFromLittleEndian<quint16>(list.constData() + at + 2);
}

void setRightsAt(QByteArray *list, qsizetype at, quint16 rights)
{
    qToLittleEndian(rights, list->data() + at + 2);
}

} // namespace

QString temporaryNameIn(const QString &folder, const QString &extension)
{
    return folder + QStringLiteral(".mirvomirvo-") + computerTag() + QLatin1Char('-') + QString::number(::getpid())
           + QLatin1Char('-') + randomSuffix() + QLatin1Char('.') + extension;
}

bool parseTemporaryName(const QString &name, TemporaryName *parts)
{
    const QRegularExpressionMatch m = temporaryPattern().match(name);
    if (!m.hasMatch())
        return false;
    parts->computer = m.captured(1);
    parts->pid = m.captured(2).toLongLong();
    parts->extension = m.captured(3);
    return true;
}

int createHiddenFileAt(int folderFd, const QString &extension, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = QFile::encodeName(temporaryNameIn(QString(), extension));
        // O_EXCL: an existing name, a link included, is never opened.
        const int fd = ::openat(folderFd, candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // A folder's default list gives the new file entries of its own (which 0600 leaves
        // without rights until its bits are changed): they go before the first byte.
        if (::fremovexattr(fd, acl::kAccessAttribute) != 0 && errno != ENODATA && errno != ENOTSUP) {
            const int e = errno;
            ::close(fd);
            ::unlinkat(folderFd, candidate.constData(), 0);
            errno = e;
            return -1;
        }
        (void)::fchmod(fd, 0600);
        *name = candidate;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int createHiddenFile(const QString &folder, const QString &extension, QString *path)
{
    const int folderFd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return -1;
    QByteArray name;
    const int fd = createHiddenFileAt(folderFd, extension, &name);
    const int e = errno;
    ::close(folderFd);
    if (fd >= 0) {
        *path = folder + QFile::decodeName(name);
        // Noted as the program's own: what a kill leaves of it goes at its maker's next clean-up.
        madefiles::note(folder, name, fd);
    }
    errno = e;
    return fd;
}

int giveNewFileAccess(int fd, int folderFd, mode_t requested)
{
    const mode_t created = requested & 0777;
    QByteArray list(4096, '\0');
    const ssize_t n = ::fgetxattr(folderFd, acl::kDefaultAttribute, list.data(), size_t(list.size()));
    if (n > 0) {
        list.truncate(n);
        if (!acl::wellFormed(list))
            return EINVAL;
        // As the system limits a folder's default list for a file it creates: the owner's, the
        // mask's (or without one the group's) and the others' rights by the bits asked for.
        bool hasMask = false;
        for (qsizetype at = 4; at < list.size(); at += 8)
            hasMask = hasMask || tagAt(list, at) == acl::kMask;
        mode_t mode = 0;
        for (qsizetype at = 4; at < list.size(); at += 8) {
            const quint16 tag = tagAt(list, at);
            int shift = -1;
            if (tag == acl::kUserObj)
                shift = 6;
            else if (tag == acl::kMask || (tag == acl::kGroupObj && !hasMask))
                shift = 3;
            else if (tag == acl::kOther)
                shift = 0;
            if (shift < 0)
                continue;
            const quint16 rights = rightsAt(list, at) & ((created >> shift) & 7);
            setRightsAt(&list, at, rights);
            mode |= mode_t(rights) << shift;
        }
        if (list.size() > 4 + 3 * 8 && ::fsetxattr(fd, acl::kAccessAttribute, list.constData(), size_t(list.size()), 0) != 0)
            return errno;
        return ::fchmod(fd, mode) == 0 ? 0 : errno;
    }
    if (n < 0 && errno != ENODATA && errno != ENOTSUP)
        return errno;
    return ::fchmod(fd, created & ~currentUmask()) == 0 ? 0 : errno;
}

int narrowToOwner(int fd)
{
    QByteArray list;
    if (!acl::accessList(fd, &list))
        return errno ? errno : EIO;
    if (!list.isEmpty()) {
        if (!acl::wellFormed(list))
            return EINVAL;
        for (qsizetype at = 4; at < list.size(); at += 8) {
            if (tagAt(list, at) != acl::kUserObj)
                setRightsAt(&list, at, rightsAt(list, at) & ~acl::kRead);
        }
        if (::fsetxattr(fd, acl::kAccessAttribute, list.constData(), size_t(list.size()), 0) != 0)
            return errno;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    // (With a list, the group's bits are its mask, which loses its reading as well.)
    return ::fchmod(fd, st.st_mode & 07777 & ~mode_t(S_IRGRP | S_IROTH)) == 0 ? 0 : errno;
}

void failWriteStep(int step, int errorNumber)
{
    g_stepsTaken = 0;
    if (step == 0) {
        writeStepHook.reset();
        return;
    }
    const std::thread::id thread = std::this_thread::get_id();
    writeStepHook.set([step, errorNumber, thread] {
        if (std::this_thread::get_id() != thread)
            return 0;
        return ++g_stepsTaken == step ? errorNumber : 0;
    });
}

void watchWriteSteps(std::function<void(int step)> probe)
{
    g_stepsTaken = 0;
    if (!probe) {
        writeStepHook.reset();
        return;
    }
    const std::thread::id thread = std::this_thread::get_id();
    writeStepHook.set([probe = std::move(probe), thread] {
        if (std::this_thread::get_id() == thread)
            probe(++g_stepsTaken);
        return 0;
    });
}

int stepsTaken()
{
    return g_stepsTaken;
}

int takeWriteStep()
{
    return writeStepHook();
}

namespace acl {

bool accessList(int fd, QByteArray *list)
{
    list->resize(4096);
    const ssize_t n = ::fgetxattr(fd, kAccessAttribute, list->data(), size_t(list->size()));
    if (n < 0) {
        list->clear();
        return errno == ENODATA || errno == ENOTSUP;
    }
    list->truncate(n);
    return true;
}

bool wellFormed(const QByteArray &list)
{
    return list.size() >= 4 && (list.size() - 4) % 8 == 0;
}

} // namespace acl
