#include "platform/safe_file.h"

#include "platform/hook.h"
#include "platform/made_files.h"
#include "platform/posix_io.h"
#include "platform/safety_copy.h"
#include "platform/system_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QRegularExpression>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using posixio::Descriptor;
using posixio::folderOf;

// Whether a test makes every file to be replaced count as one of another user.
Hook<bool()> foreignOwnerHook{"ForeignOwner", testSeam};
// The failures a test puts into writes at the opening of a file by the end of its path
// (failWritesEndingWith).
Hook<int(const QString &)> writeFailureHook{"WriteFailure", testSeam};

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

// Copies the extended attributes of `from` onto the new file, its access control list only with
// `accessList`; a list the new file has that it is not to take goes. Whether `from` has a list in
// *hadList (true where its attributes cannot be read). False when one that matters could not be
// copied.
bool copyAttributes(const QByteArray &from, int toFd, bool accessList, bool *hadList)
{
    QList<QByteArray> names;
    *hadList = true; // unknown: as if it had one
    if (!attributeNames(from, &names))
        return false;
    static const QByteArray kAccessList(acl::kAccessAttribute);
    *hadList = names.contains(kAccessList);
    for (const QByteArray &name : std::as_const(names)) {
        if (!accessList && name == kAccessList)
            continue;
        QByteArray value;
        if (!attributeValue(from, name, &value) || ::fsetxattr(toFd, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
            if (attributeMatters(name))
                return false;
        }
    }
    if ((!*hadList || !accessList) && ::fgetxattr(toFd, kAccessList.constData(), nullptr, 0) >= 0
        && ::fremovexattr(toFd, kAccessList.constData()) != 0)
        return false;
    return true;
}

// keepOwnership for an encoded path; the number of names of the old file in *links (0 when
// there is no regular file to keep). With `wholeOrNothing`, a new file that cannot take the old
// one's owner and group (and so is not to take its name, unless the old file has further names)
// takes nothing more, and stays its maker's alone.
bool keepOwnershipOf(const QByteArray &from, int toFd, nlink_t *links, bool wholeOrNothing)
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
    const bool groupKept = neu.st_gid == old.st_gid || ::fchown(toFd, uid_t(-1), old.st_gid) == 0;
    kept = groupKept && kept;
    if (neu.st_uid != old.st_uid && ::fchown(toFd, old.st_uid, gid_t(-1)) != 0)
        kept = false;
    if (!kept && wholeOrNothing && old.st_nlink == 1)
        return false;
    // Where the group cannot go over, the old file's group rights and its access control list
    // would go to another group: nobody of a group has them, and the list is not set even for a
    // moment.
    bool hadList = false;
    kept = copyAttributes(from, toFd, groupKept, &hadList) && kept;
    mode_t mode = old.st_mode & 07777;
    if (!groupKept) {
        // The others' rights stay only where they let nobody in whom the old file kept out: it
        // had no list (whose entries may shut a user out), and neither its group nor its owner
        // had less than the others.
        const mode_t others = mode & S_IRWXO;
        const bool widens = hadList || (others & ~((mode >> 3) & 7)) != 0 || (others & ~((mode >> 6) & 7)) != 0;
        mode &= ~mode_t(S_IRWXG);
        if (widens)
            mode &= ~mode_t(S_IRWXO);
    }
    // Last: a change of owner clears the set-id bits, and the permission bits of a file with an
    // access control list are its entries, which they then confirm. (A file system that keeps no
    // permission bits, as on a memory stick, refuses some; the owner may always set them.)
    (void)::fchmod(toFd, mode);
    return kept;
}

// Whether the new file replaces the old one by a rename (its owner, group and attributes taken
// over, or the old one has further names, which a rename leaves as they are) or the old file is
// rewritten in place (the new file then stays its maker's alone). Where no regular file stands
// at the target, the new file takes the access a new file made there with the permission bits
// `newFileMode` gets.
bool replaceByRename(const QString &target, HiddenFile &neu, mode_t newFileMode, int *error)
{
    *error = 0;
    nlink_t links = 0;
    const bool byRename = keepOwnershipOf(QFile::encodeName(target), neu.fd(), &links, true) || links != 1;
    if (links == 0)
        *error = neu.giveNewFileAccess(newFileMode);
    return byRename;
}

} // namespace

namespace {

// The extension of an ordinary temporary file (a safety copy's is of its own form).
const QRegularExpression kTemporaryExtension(QStringLiteral("^[A-Za-z0-9]{1,16}$"));

// What the clean-up of left files passes over, and why: a folder or file of a name of the
// program's that it does not recognise as its own.
Q_LOGGING_CATEGORY(lcCleanUp, "mirvomirvo.cleanup", QtInfoMsg)

// Once for each path in a run: the browser clears a folder each time it opens it.
void logLeftAlone(const QString &path, const QString &why)
{
    static QMutex lock;
    static QSet<QString> named;
    {
        const QMutexLocker locker(&lock);
        if (named.contains(path))
            return;
        named.insert(path);
    }
    qCInfo(lcCleanUp).noquote() << QStringLiteral("%1 left alone: %2").arg(path, why);
}

// Whether `name` is one the run `pid` of this computer gives a hidden file it makes.
bool hiddenFileNameOf(const char *name, qint64 pid)
{
    TemporaryName parts;
    return parseTemporaryName(QFile::decodeName(name), &parts) && parts.computer == computerTag() && parts.pid == pid
           && !safetycopy::isCopyExtension(parts.extension) && parts.extension != QLatin1String(kPrivateFolderExtension);
}

// Removes the private folder `name` (HiddenFile of hidden_file.h) in `folder` that the run `pid`,
// which ended, left: only the very folder its record holds (made_files.h), and in it only the
// files named as that run names its hidden files, never a folder in it, never through a link. A
// folder of that name the record does not hold (a sub-folder of the user's that another member
// renamed so, say) is left as it is, and named in the log. True when it went.
bool removeLeftPrivateFolder(const QString &folder, const QString &name, qint64 pid, madefiles::Records *records)
{
    const Descriptor parent(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray n = QFile::encodeName(name);
    const Descriptor privat(parent.fd < 0 ? -1 : ::openat(parent.fd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (privat.fd < 0 || ::fstat(privat.fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if (QString why; !records->madeBy(pid, n, privat.fd, &why)) {
        logLeftAlone(folder + name, why);
        return false;
    }
    bool fremd = false;
    if (DIR *d = ::fdopendir(::dup(privat.fd))) {
        while (const dirent *e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            if (!hiddenFileNameOf(e->d_name, pid) || ::unlinkat(privat.fd, e->d_name, 0) != 0)
                fremd = true;
        }
        ::closedir(d);
    }
    if (fremd) {
        logLeftAlone(folder + name, QStringLiteral("it holds what its run did not make"));
        return false;
    }
    return posixio::nameHolds(parent.fd, n, posixio::idOf(privat.fd)) && ::unlinkat(parent.fd, n.constData(), AT_REMOVEDIR) == 0;
}

// Removes the hidden file `name` in `folder` that the run `pid`, which ended, left: only the very
// regular file of the user's its record holds, untouched for a while.
bool removeLeftFile(const QString &folder, const QString &name, qint64 pid, madefiles::Records *records)
{
    const QByteArray path = QFile::encodeName(folder + name);
    const Descriptor file(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || !posixio::untouchedForAWhile(st) || !posixio::processHasEnded(pid))
        return false;
    if (QString why; !records->madeBy(pid, QFile::encodeName(name), file.fd, &why)) {
        logLeftAlone(folder + name, why);
        return false;
    }
    return posixio::unlinkIfHolds(AT_FDCWD, path, posixio::idOf(file.fd)) == 0;
}

} // namespace

bool isLeftoverOfEndedProcess(const QString &path, qint64 pid, bool folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return false;
    return posixio::untouchedForAWhile(st) && st.st_uid == ::geteuid() && posixio::processHasEnded(pid);
}

int removeStaleTemporaries(const QString &folder, SafetyCopyReport *report)
{
    // An empty folder is the working folder (as in a path without one), never the root.
    const QString ordner = folder.isEmpty()                      ? QStringLiteral("./")
                           : folder.endsWith(QLatin1Char('/')) ? folder
                                                               : folder + QLatin1Char('/');
    const QString tag = computerTag();
    int entfernt = 0;
    // The records of the runs whose leftovers stand here, read only where one does.
    madefiles::Records records;
    const QStringList namen =
        QDir(ordner).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System);
    for (const QString &name : namen) {
        TemporaryName teile;
        if (!parseTemporaryName(name, &teile))
            continue;
        if (teile.extension == QLatin1String(kPrivateFolderExtension)) {
            if (teile.computer == tag && isLeftoverOfEndedProcess(ordner + name, teile.pid, true)
                && removeLeftPrivateFolder(ordner, name, teile.pid, &records))
                ++entfernt;
            continue;
        }
        if (QFileInfo(ordner + name).isDir())
            continue;
        if (safetycopy::isCopyExtension(teile.extension)) {
            if (safetycopy::settle(ordner, name, report, &records))
                ++entfernt;
            continue;
        }
        if (teile.computer == tag && kTemporaryExtension.match(teile.extension).hasMatch()
            && removeLeftFile(ordner, name, teile.pid, &records))
            ++entfernt;
    }
    return entfernt;
}

bool keepOwnership(const QString &from, int toFd)
{
    nlink_t links = 0;
    return keepOwnershipOf(QFile::encodeName(from), toFd, &links, false);
}

bool replaceKeepingOwnership(HiddenFile &neu, const QString &target, Replacement *result, bool durable, mode_t newFileMode)
{
    Replacement unused;
    Replacement &out = result ? *result : unused;
    out = {};
    const auto fail = [&](int e, const QString &why = QString()) {
        neu.discard();
        out.error = e;
        out.reason = why.isEmpty() ? systemFehlertext(e) : why;
        return false;
    };
    if (!neu.isOpen())
        return fail(EBADF);
    int access = 0;
    if (!replaceByRename(target, neu, newFileMode, &access)) {
        QString kept;
        if (const int e = safetycopy::rewriteInPlace(neu.fd(), target, durable, &kept, &out.file, &out.foreign))
            return fail(e, safetycopy::rewriteReason(e, kept, out.foreign));
        neu.discard();
        return true;
    }
    if (access != 0)
        return fail(access);
    // Owner, group and attributes reach the disk with the name.
    if (durable && ::fsync(neu.fd()) != 0 && errno != EINVAL)
        return fail(errno);
    if (const int e = takeWriteStep())
        return fail(e);
    // The rename replaces the name itself: a link standing there is not followed.
    if (const int e = neu.takeName(posixio::nameOf(target), true))
        return fail(e);
    out.file = neu.id();
    return true;
}

void simulateForeignOwner(bool on)
{
    foreignOwnerHook.set(on ? Hook<bool()>::Function([] { return true; }) : nullptr);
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
    m_hidden.discard();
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
    // Its maker's alone while the bytes go in (readable as well: a file rewritten in place takes
    // its bytes from here), in a private folder of its maker's beside the target; who may use the
    // old file, or a new file of the folder, it takes once it is complete, in commit().
    if (const int e = m_hidden.create(folderOf(m_target), QStringLiteral("tmp"))) {
        setErrorString(systemFehlertext(e));
        return false;
    }
    m_written = 0;
    m_writtenOut = 0;
    if (!QFile::open(m_hidden.fd(), mode, DontCloseHandle)) {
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
    if (!isOpen() || !m_hidden.isOpen()) {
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
    int access = 0;
    const bool byRename = !ok || replaceByRename(m_target, m_hidden, 0666, &access);
    if (ok && access != 0) {
        ok = false;
        reason = systemFehlertext(access);
    }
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
        QString foreign;
        const int e = safetycopy::rewriteInPlace(handle(), m_target, m_durable, &kept, &m_writtenFile, &foreign);
        QFile::close();
        removeTemporary();
        if (e == 0)
            return true;
        m_writtenFile = {};
        setErrorString(safetycopy::rewriteReason(e, kept, foreign));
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
        } else if (const int e = m_hidden.takeName(posixio::nameOf(m_target), true)) {
            // The rename replaces the name itself: a link standing there is not followed. (A name
            // taken that another user's file took in turn stays his.)
            ok = false;
            reason = systemFehlertext(e);
        }
    }
    if (ok) {
        m_writtenFile = m_hidden.id();
        m_hidden.discard();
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
