#include "platform/safe_file.h"

#include "platform/hook.h"
#include "platform/system_error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

// The folder part of a path, with its '/', or "" for a bare name.
QString folderOf(const QString &path)
{
    const qsizetype k = path.lastIndexOf(QLatin1Char('/'));
    return k < 0 ? QString() : path.left(k + 1);
}

constexpr int kRandomLetters = 10;

QString randomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < kRandomLetters; ++i)
        s += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return s;
}

// The extension of a safety copy: the clean-up never removes one.
const QLatin1String kSafetyExtension("sicherung");

// Whether a test makes every file to be replaced count as one of another user.
Hook<bool()> foreignOwnerHook{"ForeignOwner", testSeam};
// The failures a test puts into writes: at a numbered step of the writes of one thread, or at the
// opening of a file by the end of its path (failWriteStep, failWritesEndingWith).
Hook<int()> writeStepHook{"WriteStepFailure", testSeam};
Hook<int(const QString &)> writeFailureHook{"WriteFailure", testSeam};
std::atomic<int> g_stepsTaken{0};
// Told how far a rewrite in place has come (the file it writes, the safety copy or the file
// itself, and the bytes in it so far), so that a test can end the process there as a kill would.
Hook<void(const QString &, qint64)> rewriteProbeHook{"RewriteInPlaceProbe", testSeam};

// Counts one step of a write: the error number it is to fail with, 0 to go on.
int takeWriteStep()
{
    return writeStepHook();
}

// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The names of the extended attributes of `path` (not followed); empty when it has none or the
// file system keeps none. False when they cannot be read.
bool attributeNames(const QByteArray &path, QList<QByteArray> *names)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::llistxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        if (size == 0)
            return true;
        QByteArray list(size, '\0');
        const ssize_t n = ::llistxattr(path.constData(), list.data(), list.size());
        if (n < 0) {
            if (errno == ERANGE)
                continue; // grew meanwhile
            return false;
        }
        list.truncate(n);
        for (const QByteArray &name : list.split('\0')) {
            if (!name.isEmpty())
                names->append(name);
        }
        return true;
    }
    return false;
}

bool attributeValue(const QByteArray &path, const QByteArray &name, QByteArray *value)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::lgetxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        value->resize(size);
        const ssize_t n = ::lgetxattr(path.constData(), name.constData(), value->data(), value->size());
        if (n >= 0) {
            value->truncate(n);
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// An attribute that decides who may use the file (an access control list) or that the user put
// there ("user."): a new file without it would not stand in for the old one. Labels the system
// keeps ("security.", "trusted.") are its business.
bool attributeMatters(const QByteArray &name)
{
    return name.startsWith("user.") || name.startsWith("system.");
}

// Copies the extended attributes of `from` onto the new file; an access control list the new
// file took over from its folder, which the old file did not have, goes. False when one that
// matters could not be copied.
bool copyAttributes(const QByteArray &from, int toFd)
{
    QList<QByteArray> names;
    if (!attributeNames(from, &names))
        return false;
    static const QByteArray kAccessList("system.posix_acl_access");
    for (const QByteArray &name : std::as_const(names)) {
        QByteArray value;
        if (!attributeValue(from, name, &value) || ::fsetxattr(toFd, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
            if (attributeMatters(name))
                return false;
        }
    }
    if (!names.contains(kAccessList) && ::fgetxattr(toFd, kAccessList.constData(), nullptr, 0) >= 0
        && ::fremovexattr(toFd, kAccessList.constData()) != 0)
        return false;
    return true;
}

// keepOwnership for an encoded path; the number of names of the old file in *links (0 when
// there is no regular file to keep).
bool keepOwnershipOf(const QByteArray &from, int toFd, nlink_t *links)
{
    *links = 0;
    struct stat old {};
    if (::lstat(from.constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return true;
    *links = old.st_nlink;
    // What cannot go over is noted; the rest goes over all the same, for a file that is then
    // renamed after all (one with further names).
    bool kept = !foreignOwnerHook();
    struct stat neu {};
    if (::fstat(toFd, &neu) != 0)
        return false;
    // The group on its own first: a user may give his file to a group he belongs to, though
    // not to another owner, and a file that must part from its other names by a rename keeps
    // at least its group.
    if (neu.st_gid != old.st_gid && ::fchown(toFd, uid_t(-1), old.st_gid) != 0)
        kept = false;
    if (neu.st_uid != old.st_uid && ::fchown(toFd, old.st_uid, gid_t(-1)) != 0)
        kept = false;
    kept = copyAttributes(from, toFd) && kept;
    // Last: a change of owner clears the set-id bits, and the permission bits of a file with an
    // access control list are its entries, which they then confirm. (A file system that keeps no
    // permission bits, as on a memory stick, refuses some; the owner may always set them.)
    (void)::fchmod(toFd, old.st_mode & 07777);
    return kept;
}

// Writes the n bytes at `data` into `fd` from `at` on. Errno on failure.
int writeAllAt(int fd, const char *data, qsizetype n, off_t at)
{
    for (qsizetype done = 0; done < n;) {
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

int writeAllAt(int fd, const QByteArray &bytes, off_t at)
{
    return writeAllAt(fd, bytes.constData(), bytes.size(), at);
}

// Copies every byte of `from` from `fromAt` on over `to` from `toAt` on; `afterBlock` is told the
// bytes copied so far after each block. Errno on failure.
int copyContent(int from, off_t fromAt, int to, off_t toAt, const std::function<void(qint64)> &afterBlock = {})
{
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

// Waits until the names in the folder are on the disk. Errno on failure.
int syncFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    Descriptor d(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd < 0)
        return errno;
    // A file system that cannot sync a folder has nothing to wait for.
    return ::fsync(d.fd) == 0 || errno == EINVAL ? 0 : errno;
}

// One step of a rewrite in place, counted with the steps of every write (a test makes one fail).
int step(int result)
{
    if (const int injected = takeWriteStep())
        return injected;
    return result;
}

// The safety copy of a rewrite in place is a rollback journal: a header that names the file it
// holds, then the file's old bytes. The header: the mark, the state (unfinished while the old
// bytes go in; finished once they are on the disk, before the first byte of the file changes),
// the file's device, inode, size, access and modification times, little-endian, and its name in
// the folder (a 16-bit length, then the name's bytes).
constexpr char kJournalMark[] = "MirvoMirvo-Sicherung\n";
constexpr qsizetype kJournalMarkSize = sizeof kJournalMark - 1;
constexpr char kJournalUnfinished = 'U';
constexpr char kJournalFinished = 'F';
constexpr qsizetype kJournalFixedSize = kJournalMarkSize + 1 + 7 * 8 + 2;

struct SafetyJournal {
    char state = 0;
    quint64 device = 0;
    quint64 inode = 0;
    quint64 size = 0;
    struct timespec times[2] = {}; // access, modification
    QByteArray name;               // in the folder of the journal
    qint64 dataAt = 0;             // where the old bytes begin
};

QByteArray journalHeader(const struct stat &file, const QByteArray &name)
{
    QByteArray h(kJournalFixedSize + name.size(), '\0');
    char *p = h.data();
    std::memcpy(p, kJournalMark, kJournalMarkSize);
    p += kJournalMarkSize;
    *p++ = kJournalUnfinished;
    for (const quint64 v : {quint64(file.st_dev), quint64(file.st_ino), quint64(file.st_size), quint64(file.st_atim.tv_sec),
                            quint64(file.st_atim.tv_nsec), quint64(file.st_mtim.tv_sec), quint64(file.st_mtim.tv_nsec)}) {
        qToLittleEndian(v, p);
        p += 8;
    }
    qToLittleEndian(quint16(name.size()), p);
    p += 2;
    std::memcpy(p, name.constData(), size_t(name.size()));
    return h;
}

// Reads the header of the journal `fd`; false when it is none of ours (the plain copies earlier
// versions made among them) or names no file of its folder.
bool readJournal(int fd, SafetyJournal *j)
{
    QByteArray h(kJournalFixedSize + 0xFFFF, '\0');
    qsizetype got = 0;
    while (got < h.size()) {
        const ssize_t n = ::pread(fd, h.data() + got, size_t(h.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    if (got < kJournalFixedSize || std::memcmp(h.constData(), kJournalMark, kJournalMarkSize) != 0)
        return false;
    const char *p = h.constData() + kJournalMarkSize;
    j->state = *p++;
    quint64 v[7];
    for (quint64 &x : v) {
        x = qFromLittleEndian<quint64>(p);
        p += 8;
    }
    j->device = v[0];
    j->inode = v[1];
    j->size = v[2];
    j->times[0] = {time_t(v[3]), long(v[4])};
    j->times[1] = {time_t(v[5]), long(v[6])};
    const quint16 length = qFromLittleEndian<quint16>(p);
    if (got < kJournalFixedSize + length)
        return false;
    j->name = QByteArray(p + 2, length);
    j->dataAt = kJournalFixedSize + length;
    return (j->state == kJournalUnfinished || j->state == kJournalFinished) && !j->name.isEmpty() && !j->name.contains('/')
           && !j->name.contains('\0') && j->name != "." && j->name != "..";
}

// Gives the journal `journalFd` who may read the file `file` (open as `fileFd`): its group,
// its permission bits and its access control list; the saver who made it may always read it.
// Where the group cannot go over, the group's bits stay off: nobody may read the copy who may
// not read the file.
void giveJournalTheFilesRights(int fileFd, const struct stat &file, int journalFd)
{
    struct stat own {};
    if (::fstat(journalFd, &own) != 0)
        return;
    mode_t mode = (file.st_mode & 0777) | S_IRUSR | S_IWUSR;
    bool groupKept = own.st_gid == file.st_gid || ::fchown(journalFd, uid_t(-1), file.st_gid) == 0;
    static const char kAccessList[] = "system.posix_acl_access";
    if (groupKept) {
        std::array<char, 4096> acl{};
        const ssize_t n = ::fgetxattr(fileFd, kAccessList, acl.data(), acl.size());
        if (n >= 0 && ::fsetxattr(journalFd, kAccessList, acl.data(), size_t(n), 0) != 0)
            groupKept = false;
        else if (n < 0 && errno != ENODATA && errno != ENOTSUP)
            groupKept = false;
    }
    if (!groupKept) {
        (void)::fremovexattr(journalFd, kAccessList);
        mode &= ~mode_t(S_IRWXG);
    }
    (void)::fchmod(journalFd, mode);
}

// Rewrites the regular file `target` with the bytes of `newFd` (readable) behind a journal of
// its old bytes in the same folder (see removeStaleTemporaries for what a journal left behind
// means). Errno on failure, when the target holds its old bytes again; when even they could not
// be put back, the journal stays and *kept names it.
int rewriteInPlace(int newFd, const QString &target, bool durable, QString *kept)
{
    const QByteArray name = QFile::encodeName(target);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0)
        return errno;
    // Opened without following a link, and only the very regular file that stands at the name.
    Descriptor old(::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (old.fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(old.fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode) || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        return EAGAIN;
    struct stat neu {};
    if (::fstat(newFd, &neu) != 0)
        return errno;

    // The journal: whole, on the disk and under its name before the first old byte changes.
    const QString folder = folderOf(target);
    QByteArray safetyName;
    Descriptor safety;
    for (int attempt = 0; attempt < 100 && safety.fd < 0; ++attempt) {
        safetyName = QFile::encodeName(temporaryNameIn(folder, kSafetyExtension));
        if (const int e = step(0))
            return e;
        safety.fd = ::open(safetyName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (safety.fd < 0 && errno != EEXIST)
            return errno;
    }
    if (safety.fd < 0)
        return EEXIST;
    // Held while this process uses the journal (the system lets go when the process ends): a
    // later run puts back only one that nobody holds.
    (void)::flock(safety.fd, LOCK_EX | LOCK_NB);
    const auto dropSafety = [&] { ::unlink(safetyName.constData()); };
    giveJournalTheFilesRights(old.fd, st, safety.fd);
    const QByteArray header = journalHeader(st, QFile::encodeName(target.mid(folder.size())));
    int e = step(writeAllAt(safety.fd, header, 0));
    const QString safetyPath = QFile::decodeName(safetyName);
    if (e == 0)
        e = step(copyContent(old.fd, 0, safety.fd, header.size(),
                             [&safetyPath](qint64 written) { rewriteProbeHook(safetyPath, written); }));
    if (e == 0 && durable)
        e = step(::fsync(safety.fd) == 0 ? 0 : errno);
    if (e == 0)
        e = step(writeAllAt(safety.fd, QByteArray(1, kJournalFinished), kJournalMarkSize));
    if (e == 0 && durable)
        e = step(::fsync(safety.fd) == 0 ? 0 : errno);
    if (e == 0 && durable)
        e = step(syncFolder(folder));
    if (e != 0) {
        dropSafety();
        return e;
    }

    // The new bytes in the place of the old ones, in the same file, and on the disk before the
    // journal goes.
    e = step(::ftruncate(old.fd, 0) == 0 ? 0 : errno);
    if (e == 0)
        e = step(copyContent(newFd, 0, old.fd, 0, [&target](qint64 written) { rewriteProbeHook(target, written); }));
    if (e == 0 && durable)
        e = step(::fsync(old.fd) == 0 ? 0 : errno);
    if (e != 0) {
        // Back to the old bytes; the journal stays when even that fails.
        if (::ftruncate(old.fd, 0) == 0 && copyContent(safety.fd, header.size(), old.fd, 0) == 0
            && (!durable || ::fsync(old.fd) == 0)) {
            const struct timespec oldTimes[2] = {st.st_atim, st.st_mtim};
            (void)::futimens(old.fd, oldTimes);
            dropSafety();
        } else if (kept) {
            *kept = QFile::decodeName(safetyName);
        }
        return e;
    }
    // The file takes the new one's times, as the rename would have given them.
    const struct timespec times[2] = {neu.st_atim, neu.st_mtim};
    (void)::futimens(old.fd, times);
    dropSafety();
    return 0;
}

// The reason for a failed rewrite in place, with the journal when it stayed.
QString rewriteReason(int error, const QString &kept)
{
    QString reason = systemFehlertext(error);
    if (!kept.isEmpty())
        reason += QChar(13) + (systemtextEnglisch() ? QStringLiteral("The old content is kept in ")
                                                    : QStringLiteral("Der alte Inhalt ist gesichert in "))
                  + kept;
    return reason;
}

// Whether the new file replaces the old one by a rename (its owner, group and attributes taken
// over, or the old one has further names, which a rename leaves as they are) or the old file is
// rewritten in place.
bool replaceByRename(const QString &target, int newFd)
{
    nlink_t links = 0;
    return keepOwnershipOf(QFile::encodeName(target), newFd, &links) || links != 1;
}

// The pattern of temporaryNameIn: computer, process, random part, extension.
const QRegularExpression &temporaryPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.mirvomirvo-([0-9a-f]{8})-([1-9][0-9]{0,9})-[a-z0-9]{%1}\\.([A-Za-z0-9]{1,16})$").arg(kRandomLetters));
    return pattern;
}

} // namespace

QString computerTag()
{
    static const QString tag = [] {
        QByteArray id;
        for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile f(QString::fromLatin1(path));
            if (f.open(QIODevice::ReadOnly)) {
                id = f.read(256).trimmed();
                if (!id.isEmpty())
                    break;
            }
        }
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0)
            id += '\n' + QByteArray(host);
        return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).left(4).toHex());
    }();
    return tag;
}

QString temporaryNameIn(const QString &folder, const QString &extension)
{
    return folder + QStringLiteral(".mirvomirvo-") + computerTag() + QLatin1Char('-') + QString::number(::getpid())
           + QLatin1Char('-') + randomSuffix() + QLatin1Char('.') + extension;
}

namespace {

// Whether what has the status `st` is of the user running this program and was named by the
// process `pid` of this computer, which has ended.
bool ofEndedProcess(const struct stat &st, qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid() || st.st_uid != ::geteuid())
        return false;
    // A process that still runs (or that this one may not signal) keeps what it made.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Whether it was left untouched for a while (kLeftoverAgeSeconds).
bool untouchedForAWhile(const struct stat &st)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec >= kLeftoverAgeSeconds;
}

enum class JournalOutcome { Kept, Removed, Restored };

// What becomes of the journal `name` in `folder` that the process `pid` named (see
// removeStaleTemporaries); the path of the file put back in *restored.
JournalOutcome settleJournal(const QString &folder, const QString &name, qint64 pid, QString *restored)
{
    const QByteArray path = QFile::encodeName(folder + name);
    Descriptor journal(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (journal.fd < 0)
        return JournalOutcome::Kept;
    struct stat js {};
    if (::fstat(journal.fd, &js) != 0 || !S_ISREG(js.st_mode) || !ofEndedProcess(js, pid))
        return JournalOutcome::Kept;
    // Held by a process that uses it (one this computer cannot see by its id, in another
    // container): it stays. Where the file system keeps no locks, only an old one is taken.
    if (::flock(journal.fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || !untouchedForAWhile(js)))
        return JournalOutcome::Kept;
    // Still under its name: another run may have settled it meanwhile.
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0 || now.st_dev != js.st_dev || now.st_ino != js.st_ino)
        return JournalOutcome::Kept;
    SafetyJournal j;
    if (!readJournal(journal.fd, &j))
        return JournalOutcome::Kept; // not one of ours: it may hold the only whole copy of a file
    const auto remove = [&] {
        return ::unlink(path.constData()) == 0 ? JournalOutcome::Removed : JournalOutcome::Kept;
    };
    if (j.state == kJournalUnfinished) {
        // The file was never touched. (Young, it may still be in the hands of the process that
        // made it and has not locked it yet.)
        return untouchedForAWhile(js) ? remove() : JournalOutcome::Kept;
    }
    if (quint64(js.st_size) != quint64(j.dataAt) + j.size)
        return JournalOutcome::Kept;

    const QString target = folder + QFile::decodeName(j.name);
    Descriptor file(::open(QFile::encodeName(target).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
        return JournalOutcome::Kept; // the file removed since, or out of reach: the copy stays
    struct stat fs {};
    if (::fstat(file.fd, &fs) != 0)
        return JournalOutcome::Kept;
    // Another file stands there now (saved anew since, by a rename): the journal is out of date.
    if (!S_ISREG(fs.st_mode) || quint64(fs.st_dev) != j.device || quint64(fs.st_ino) != j.inode)
        return remove();
    if (::ftruncate(file.fd, 0) != 0 || copyContent(journal.fd, j.dataAt, file.fd, 0) != 0 || ::fsync(file.fd) != 0)
        return JournalOutcome::Kept; // tried again by the next run
    (void)::futimens(file.fd, j.times);
    if (remove() != JournalOutcome::Removed)
        return JournalOutcome::Kept;
    if (restored)
        *restored = target;
    return JournalOutcome::Restored;
}

} // namespace

bool isLeftoverOfEndedProcess(const QString &path, qint64 pid, bool folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return false;
    return untouchedForAWhile(st) && ofEndedProcess(st, pid);
}

int removeStaleTemporaries(const QString &folder, QStringList *restored)
{
    // An empty folder is the working folder (as in a path without one), never the root.
    const QString ordner = folder.isEmpty()                      ? QStringLiteral("./")
                           : folder.endsWith(QLatin1Char('/')) ? folder
                                                               : folder + QLatin1Char('/');
    const QString tag = computerTag();
    int entfernt = 0;
    const QStringList namen = QDir(ordner).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : namen) {
        const QRegularExpressionMatch m = temporaryPattern().match(name);
        if (!m.hasMatch() || m.captured(1) != tag)
            continue;
        if (m.captured(3) == kSafetyExtension) {
            QString datei;
            const JournalOutcome e = settleJournal(ordner, name, m.captured(2).toLongLong(), &datei);
            if (e != JournalOutcome::Kept)
                ++entfernt;
            if (e == JournalOutcome::Restored && restored)
                restored->append(datei);
            continue;
        }
        if (isLeftoverOfEndedProcess(ordner + name, m.captured(2).toLongLong())
            && ::unlink(QFile::encodeName(ordner + name).constData()) == 0)
            ++entfernt;
    }
    return entfernt;
}

bool keepOwnership(const QString &from, int toFd)
{
    nlink_t links = 0;
    return keepOwnershipOf(QFile::encodeName(from), toFd, &links);
}

bool replaceKeepingOwnership(const QString &temporary, const QString &target, QString *reason, bool durable)
{
    const QByteArray temp = QFile::encodeName(temporary);
    const auto fail = [&](const QString &why) {
        ::unlink(temp.constData());
        if (reason)
            *reason = why;
        return false;
    };
    Descriptor neu(::open(temp.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (neu.fd < 0)
        return fail(systemFehlertext(errno));
    if (!replaceByRename(target, neu.fd)) {
        QString kept;
        if (const int e = rewriteInPlace(neu.fd, target, durable, &kept))
            return fail(rewriteReason(e, kept));
        ::unlink(temp.constData());
        return true;
    }
    // Owner, group and attributes reach the disk with the name.
    if (durable && ::fsync(neu.fd) != 0 && errno != EINVAL)
        return fail(systemFehlertext(errno));
    // rename() replaces the name itself: a link standing there is not followed.
    if (std::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        return fail(systemFehlertext(errno));
    return true;
}

void simulateForeignOwner(bool on)
{
    foreignOwnerHook.set(on ? Hook<bool()>::Function([] { return true; }) : nullptr);
}

void watchRewritesInPlace(std::function<void(const QString &path, qint64 written)> probe)
{
    rewriteProbeHook.set(std::move(probe));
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

int stepsTaken()
{
    return g_stepsTaken;
}

void failWritesEndingWith(const QString &ending, int errorNumber)
{
    if (ending.isEmpty()) {
        writeFailureHook.reset();
        return;
    }
    writeFailureHook.set([ending, errorNumber](const QString &path) { return path.endsWith(ending) ? errorNumber : 0; });
}

SafeSaveFile::SafeSaveFile(const QString &target)
    : m_target(target)
{
}

SafeSaveFile::~SafeSaveFile()
{
    removeTemporary();
}

void SafeSaveFile::removeTemporary()
{
    if (isOpen())
        QFile::close();
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("Unsupported open mode"));
        return false;
    }
    int injected = takeWriteStep();
    if (injected == 0)
        injected = writeFailureHook(m_target);
    if (injected != 0) {
        setErrorString(systemFehlertext(injected));
        return false;
    }
    const qsizetype k = m_target.lastIndexOf(QLatin1Char('/'));
    if (m_target.isEmpty() || k == m_target.size() - 1) {
        setErrorString(QStringLiteral("No file name"));
        return false;
    }
    const QString folder = folderOf(m_target);

    // The permissions of the file being replaced, so that the bytes are no more open to others
    // while they are written than they were; a link's target is not looked at. Owner, group and
    // attributes follow when the file is finished.
    struct stat old {};
    const bool keepMode = ::lstat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode);

    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QString name = temporaryNameIn(folder, QStringLiteral("tmp"));
        // O_EXCL: an existing name, a link included, is never opened. Readable as well: a file
        // rewritten in place takes its bytes from here.
        fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (fd < 0) {
        setErrorString(systemFehlertext(errno));
        return false;
    }
    if (keepMode)
        (void)::fchmod(fd, old.st_mode & 07777);
    m_written = 0;
    m_writtenOut = 0;
    if (!QFile::open(fd, mode, AutoCloseHandle)) {
        ::close(fd);
        const QString reason = systemFehlertext(errorString());
        removeTemporary();
        setErrorString(reason);
        return false;
    }
    return true;
}

qint64 SafeSaveFile::writeData(const char *data, qint64 len)
{
    if (const int e = takeWriteStep()) {
        setErrorString(systemFehlertext(e));
        m_failed = true;
        return -1;
    }
    const qint64 n = QFile::writeData(data, len);
    if (n != len) {
        m_failed = true;
        setErrorString(systemFehlertext(errorString(), errno));
        return n;
    }
    m_written += n;
    if (m_durable && m_written - m_writtenOut >= kWriteOutBytes) {
        // What has come so far starts on its way to the disk while the rest is still being
        // made, so that the wait in commit() is for the last piece only. Bytes still in the
        // device's buffer are simply left to that wait.
        (void)::sync_file_range(handle(), m_writtenOut, m_written - m_writtenOut, SYNC_FILE_RANGE_WRITE);
        m_writtenOut = m_written;
    }
    return n;
}

bool SafeSaveFile::commit()
{
    if (!isOpen() || m_temporary.isEmpty()) {
        setErrorString(QStringLiteral("The file is not open"));
        return false;
    }
    QString reason;
    bool ok = !m_failed;
    if (!ok)
        reason = errorString();
    // Each step of the finish is checked: the bytes still buffered, the wait for the disk, the rename.
    if (ok) {
        if (const int e = takeWriteStep()) {
            ok = false;
            reason = systemFehlertext(e);
        } else if (!flush() || error() != NoError) {
            ok = false;
            reason = systemFehlertext(errorString(), errno);
        }
    }
    // Who may use the old file: the new one takes it over, or else the old file is rewritten
    // in place. Before the wait for the disk, so that owner, group and attributes reach it with
    // the bytes.
    const bool byRename = !ok || replaceByRename(m_target, handle());
    // (A file rewritten in place waits for the disk there; this one is only read.)
    if (ok && m_durable && byRename) {
        if (const int e = takeWriteStep()) {
            ok = false;
            reason = systemFehlertext(e);
        } else if (::fsync(handle()) != 0 && errno != EINVAL) {
            ok = false;
            reason = qt_error_string(errno);
        }
    }
    if (ok && !byRename) {
        QString kept;
        const int e = rewriteInPlace(handle(), m_target, m_durable, &kept);
        QFile::close();
        removeTemporary();
        if (e == 0)
            return true;
        setErrorString(rewriteReason(e, kept));
        return false;
    }
    QFile::close();
    if (ok && error() != NoError) {
        ok = false;
        reason = systemFehlertext(errorString(), errno);
    }
    if (ok) {
        if (const int e = takeWriteStep()) {
            ok = false;
            reason = systemFehlertext(e);
        } else if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
            // rename() replaces the name itself: a link standing there is not followed.
            ok = false;
            reason = qt_error_string(errno);
        }
    }
    if (ok) {
        m_temporary.clear();
        return true;
    }
    removeTemporary();
    setErrorString(systemFehlertext(reason));
    return false;
}

QString SafeSaveFile::failureReason() const
{
    const QString text = errorString().trimmed();
    if (text.isEmpty() || text == QLatin1String("Unknown error")
        || text == QCoreApplication::translate("QIODevice", "Unknown error"))
        return {};
    return systemFehlertext(text);
}

void SafeSaveFile::cancelWriting()
{
    removeTemporary();
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = systemFehlertext(f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}
