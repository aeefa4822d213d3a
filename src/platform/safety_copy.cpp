#include "platform/safety_copy.h"

#include "platform/hidden_file.h"
#include "platform/hook.h"
#include "platform/made_files.h"
#include "platform/posix_io.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using posixio::Descriptor;
using posixio::userName;

namespace {

Q_LOGGING_CATEGORY(lcSafetyCopy, "mirvomirvo.safetycopy", QtInfoMsg)

// Told how far a rewrite in place or a putting back has come (the file it writes, the safety
// copy or the file itself, and the bytes in it so far), so that a test can end the process there
// as a kill would.
Hook<void(const QString &, qint64)> rewriteProbeHook{"RewriteInPlaceProbe", testSeam};

// A safety copy is named ".mirvomirvo-<computer>-<process>-<random>.<file name>.sicherung"; copies
// of earlier versions ".mirvomirvo-<computer>-<process>-<random>.sicherung" named no file.
const QLatin1String kExtension("sicherung");
const QLatin1String kDotExtension(".sicherung");
// Set on a copy that stays once its maker was told why (the user hears it once).
constexpr char kToldAttribute[] = "user.mirvomirvo.gemeldet";

// The copy: a header, then the old bytes. The header: the mark, the state (unfinished while the
// old bytes go in; finished once they are on the disk, before the first byte of the file
// changes), the file's device, inode, old size, access and modification times and new size,
// little-endian, its name in the folder (a 16-bit length, then the name's bytes), then a hash of
// each piece of the new content (kHashSize bytes each; see nextBoundary).
constexpr char kMark[] = "MirvoMirvo-Sicherung-2\n";
constexpr char kEarlierMark[] = "MirvoMirvo-Sicherung\n";
constexpr qsizetype kMarkSize = sizeof kMark - 1;
constexpr char kUnfinished = 'U';
constexpr char kFinished = 'F';
constexpr qsizetype kFixedSize = kMarkSize + 1 + 8 * 8 + 2;
constexpr int kHashSize = 16;
// (The first kHashSize bytes of the hash.)
constexpr QCryptographicHash::Algorithm kHash = QCryptographicHash::Blake2b_256;

// The file is compared piece by piece: a piece ends at every multiple of kPiece and at the old
// and the new size. A rewrite and a putting back each write whole memory pages from the start of
// the file on, so that a kill leaves every piece whole: the old one, or the new one.
constexpr qint64 kPiece = 4096;
// Bytes read at once while hashing or comparing; a multiple of kPiece.
constexpr qint64 kWindow = qint64(1) << 20;

qint64 nextBoundary(qint64 at, qint64 oldSize, qint64 newSize)
{
    qint64 b = (at / kPiece + 1) * kPiece;
    if (oldSize > at && oldSize < b)
        b = oldSize;
    if (newSize > at && newSize < b)
        b = newSize;
    return b;
}

// How many pieces the new content has (those before the new size).
quint64 newPieceCount(quint64 oldSize, quint64 newSize)
{
    return (newSize + kPiece - 1) / kPiece + (oldSize < newSize && oldSize % kPiece != 0 ? 1 : 0);
}

// Whether a file of that length ends where a piece ends.
bool endsAtABoundary(qint64 length, qint64 oldSize, qint64 newSize)
{
    return length <= std::max(oldSize, newSize) && (length % kPiece == 0 || length == oldSize || length == newSize);
}

struct Journal {
    char state = 0;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 oldSize = 0;
    qint64 newSize = 0;
    struct timespec times[2] = {}; // access, modification
    QByteArray name;               // in the folder of the copy
    qint64 hashesAt = 0;           // where the hashes of the new pieces begin
    qint64 dataAt = 0;             // where the old bytes begin
};

QByteArray journalHeader(const struct stat &file, qint64 newSize, const QByteArray &name, const QByteArray &hashes)
{
    QByteArray h(kFixedSize + name.size(), '\0');
    char *p = h.data();
    std::memcpy(p, kMark, kMarkSize);
    p += kMarkSize;
    *p++ = kUnfinished;
    for (const quint64 v : {quint64(file.st_dev), quint64(file.st_ino), quint64(file.st_size), quint64(file.st_atim.tv_sec),
                            quint64(file.st_atim.tv_nsec), quint64(file.st_mtim.tv_sec), quint64(file.st_mtim.tv_nsec),
                            quint64(newSize)}) {
        qToLittleEndian(v, p);
        p += 8;
    }
    qToLittleEndian(quint16(name.size()), p);
    p += 2;
    std::memcpy(p, name.constData(), size_t(name.size()));
    return h + hashes;
}

// A header of ours, one of an earlier version, one cut while it was written (the copy empty or
// ending inside it: the file was never touched), or none of a copy's.
enum class Header { Ours, Earlier, Cut, Unreadable };

// Reads the header of the copy `fd` (`size` bytes in all).
Header readJournal(int fd, qint64 size, Journal *j)
{
    QByteArray h(kFixedSize, '\0');
    qsizetype got = 0;
    if (posixio::readAllAt(fd, h.data(), h.size(), 0, &got) != 0)
        return Header::Unreadable;
    if (got >= qsizetype(sizeof kEarlierMark - 1) && std::memcmp(h.constData(), kEarlierMark, sizeof kEarlierMark - 1) == 0)
        return Header::Earlier;
    if (std::memcmp(h.constData(), kMark, size_t(std::min(got, kMarkSize))) != 0)
        return Header::Unreadable;
    if (got < kFixedSize)
        return Header::Cut;
    const char *p = h.constData() + kMarkSize;
    j->state = *p++;
    quint64 v[8];
    for (quint64 &x : v) {
        x = qFromLittleEndian<quint64>(p);
        p += 8;
    }
    // Sizes a file can have: the hashes' room is worked out from them.
    constexpr quint64 kLargest = quint64(1) << 50;
    if (v[2] > kLargest || v[7] > kLargest)
        return Header::Unreadable;
    j->device = v[0];
    j->inode = v[1];
    j->oldSize = qint64(v[2]);
    j->times[0] = {time_t(v[3]), long(v[4])};
    j->times[1] = {time_t(v[5]), long(v[6])};
    j->newSize = qint64(v[7]);
    const quint16 length = qFromLittleEndian<quint16>(p);
    if ((j->state != kUnfinished && j->state != kFinished) || length == 0)
        return Header::Unreadable;
    j->name.resize(length);
    if (posixio::readAllAt(fd, j->name.data(), length, kFixedSize, &got) != 0)
        return Header::Unreadable;
    j->hashesAt = kFixedSize + length;
    j->dataAt = j->hashesAt + qint64(newPieceCount(quint64(j->oldSize), quint64(j->newSize))) * kHashSize;
    // (Unfinished until its header is whole: a copy cut here was never finished.)
    if (got != length || j->dataAt > size)
        return j->state == kUnfinished ? Header::Cut : Header::Unreadable;
    return Header::Ours;
}

// The hashes of the pieces of the new content (`newFd`, `newSize` bytes), one after the other.
// Errno on failure.
int hashNewPieces(int newFd, qint64 oldSize, qint64 newSize, QByteArray *hashes)
{
    hashes->clear();
    hashes->reserve(qsizetype(newPieceCount(quint64(oldSize), quint64(newSize))) * kHashSize);
    QByteArray window(qsizetype(std::min(kWindow, newSize)), Qt::Uninitialized);
    QCryptographicHash h(kHash);
    for (qint64 at = 0; at < newSize; at += kWindow) {
        const qint64 n = std::min(kWindow, newSize - at);
        qsizetype got = 0;
        if (const int e = posixio::readAllAt(newFd, window.data(), n, at, &got))
            return e;
        if (got != n)
            return EIO; // shorter than it said
        for (qint64 a = at; a < at + n;) {
            const qint64 b = nextBoundary(a, oldSize, newSize);
            h.reset();
            h.addData(QByteArrayView(window.constData() + (a - at), b - a));
            hashes->append(h.resultView().first(kHashSize).toByteArray());
            a = b;
        }
    }
    return 0;
}

// What the file holds, measured against the copy: the whole new content, the whole old one, a
// torn mix the cut rewrite (or a cut putting back) could have left (it ends where a piece ends,
// and every piece is the old content's or the new one's), or something else: a whole save made
// since by anyone of other bytes.
enum class FileState { WholeNew, WholeOld, Torn, Other };

FileState stateOf(int fileFd, int journalFd, const Journal &j)
{
    struct stat fs {};
    if (::fstat(fileFd, &fs) != 0)
        return FileState::Other;
    const qint64 length = fs.st_size;
    if (!endsAtABoundary(length, j.oldSize, j.newSize))
        return FileState::Other;
    const qsizetype hashBytes = qsizetype(newPieceCount(quint64(j.oldSize), quint64(j.newSize))) * kHashSize;
    QByteArray hashes(hashBytes, Qt::Uninitialized);
    qsizetype got = 0;
    if (posixio::readAllAt(journalFd, hashes.data(), hashBytes, j.hashesAt, &got) != 0 || got != hashBytes)
        return FileState::Other;
    QByteArray file(qsizetype(std::min(kWindow, length)), Qt::Uninitialized), old(file.size(), Qt::Uninitialized);
    QCryptographicHash h(kHash);
    bool allOld = length == j.oldSize, allNew = length == j.newSize;
    qint64 piece = 0; // the pieces of the new content come first
    for (qint64 at = 0; at < length; at += kWindow) {
        const qint64 n = std::min(kWindow, length - at);
        const qint64 oldN = std::clamp<qint64>(j.oldSize - at, 0, n);
        qsizetype gotOld = 0;
        if (posixio::readAllAt(fileFd, file.data(), n, at, &got) != 0 || got != n
            || posixio::readAllAt(journalFd, old.data(), oldN, j.dataAt + at, &gotOld) != 0 || gotOld != oldN)
            return FileState::Other;
        for (qint64 a = at; a < at + n; ++piece) {
            const qint64 b = nextBoundary(a, j.oldSize, j.newSize);
            const char *bytes = file.constData() + (a - at);
            const bool isOld = b <= j.oldSize && std::memcmp(bytes, old.constData() + (a - at), size_t(b - a)) == 0;
            bool isNew = false;
            if (b <= j.newSize && (allNew || !isOld)) {
                h.reset();
                h.addData(QByteArrayView(bytes, b - a));
                isNew = h.resultView().first(kHashSize) == QByteArrayView(hashes.constData() + piece * kHashSize, kHashSize);
            }
            if (!isOld && !isNew)
                return FileState::Other;
            allOld = allOld && isOld;
            allNew = allNew && isNew;
            a = b;
        }
    }
    return allNew ? FileState::WholeNew : allOld ? FileState::WholeOld : FileState::Torn;
}

// Writes the old bytes of the copy over the file without emptying it first, then gives it its
// old length and times, and waits for the disk (with `durable`). Errno on failure: the file is
// never shorter meanwhile than it was, every piece stays the old or the new one, and the copy is
// to stay.
int putBack(int fileFd, int journalFd, const Journal &j, const QString &file, bool durable)
{
    // The room first where the file system sets it aside: on a full disk nothing is written.
    if (j.oldSize > 0 && ::fallocate(fileFd, FALLOC_FL_KEEP_SIZE, 0, off_t(j.oldSize)) != 0
        && (errno == ENOSPC || errno == EDQUOT))
        return errno;
    if (const int e = takeWriteStep())
        return e;
    if (const int e = posixio::copyContent(journalFd, j.dataAt, fileFd, 0,
                                           [&file](qint64 written) { rewriteProbeHook(file, written); }))
        return e;
    if (::ftruncate(fileFd, off_t(j.oldSize)) != 0 || (durable && ::fsync(fileFd) != 0))
        return errno;
    (void)::futimens(fileFd, j.times);
    return 0;
}

using acl::accessList;
using acl::wellFormed;
constexpr const char *kAccessList = acl::kAccessAttribute;

// Takes every right but reading out of each entry of the list.
void onlyReading(QByteArray *acl)
{
    for (qsizetype at = 4; at + 8 <= acl->size(); at += 8) {
        char *perm = acl->data() + at + 2;
        qToLittleEndian(quint16(qFromLittleEndian<quint16>(perm) & acl::kRead), perm);
    }
}

// Whether an entry of the list lets anyone but the owner write.
bool othersMayWrite(const QByteArray &acl)
{
    if (!wellFormed(acl))
        return true;
    for (qsizetype at = 4; at + 8 <= acl.size(); at += 8) {
        const quint16 tag = qFromLittleEndian<quint16>(acl.constData() + at);
        const quint16 perm = qFromLittleEndian<quint16>(acl.constData() + at + 2);
        if (tag != acl::kUserObj && (perm & acl::kWrite))
            return true;
    }
    return false;
}

// Gives the complete copy `copyFd` the readers of the file `fileFd` (status `file`) and nobody
// else: the read bits of its mode, its group and its own access control list with every right
// but reading taken out; no list where the file has none. Only its maker may write it. Where the
// readers cannot go over exactly (the group is not the maker's to give, the list cannot be read
// or set), it stays readable by its maker alone.
void giveCopyTheFilesReaders(int fileFd, const struct stat &file, int copyFd)
{
    struct stat own {};
    QByteArray acl;
    bool exact = ::fstat(copyFd, &own) == 0 && (own.st_gid == file.st_gid || ::fchown(copyFd, uid_t(-1), file.st_gid) == 0)
                 && accessList(fileFd, &acl) && (acl.isEmpty() || wellFormed(acl));
    if (exact && !acl.isEmpty()) {
        onlyReading(&acl);
        exact = ::fsetxattr(copyFd, kAccessList, acl.constData(), size_t(acl.size()), 0) == 0;
    }
    if (!exact) {
        // (It was made without a list, and has had none since.)
        (void)::fremovexattr(copyFd, kAccessList);
        (void)::fchmod(copyFd, S_IRUSR | S_IWUSR);
        return;
    }
    // Last: the permission bits of a file with a list are its entries, which they then confirm.
    (void)::fchmod(copyFd, (file.st_mode & 0444) | S_IRUSR | S_IWUSR);
}

// Whether nobody but its owner could have written the copy: one name, no write bit for the group
// or others, no entry of its access control list that lets another write.
bool onlyItsOwnerCouldWrite(int copyFd, const struct stat &st)
{
    if (st.st_nlink != 1 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    QByteArray acl;
    return accessList(copyFd, &acl) && (acl.isEmpty() || !othersMayWrite(acl));
}

// The longest file name (in bytes) a copy's name holds as it stands: the rest of the copy's name
// (".mirvomirvo-<computer>-<process>-<random>." and ".sicherung", at most 53 bytes) fills the
// system's 255.
constexpr qsizetype kLongestNameInCopy = 255 - 53;

// The part of a copy's name that names its file: the file's name, or for a longer one "~" and 16
// hexadecimal digits of a hash of it (the copy's header holds the whole name).
QString copyPartFor(const QByteArray &fileName)
{
    if (fileName.size() <= kLongestNameInCopy)
        return QFile::decodeName(fileName);
    return QLatin1Char('~')
           + QString::fromLatin1(QCryptographicHash::hash(fileName, QCryptographicHash::Sha256).left(8).toHex());
}

// Whether a copy whose name holds `part` may be one of the file named `fileName` (in its header).
bool partNames(const QString &part, const QByteArray &fileName)
{
    return part == copyPartFor(fileName);
}

// The part of a copy's name that names its file, from the copy's own name; "" for another name.
QString fileOfCopy(const QString &extension)
{
    if (!extension.endsWith(kDotExtension))
        return {};
    const QString file = extension.chopped(kDotExtension.size());
    return file == QLatin1String(".") || file == QLatin1String("..") ? QString() : file;
}

// Calls `visit` with the name and the parts of every safety copy of the file `fileName` in
// `folder` (ending with '/'), until it returns false.
void forEachCopyOf(const QString &folder, const QString &fileName,
                   const std::function<bool(const QString &name, const TemporaryName &parts)> &visit)
{
    DIR *d = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!d)
        return;
    const QString part = copyPartFor(QFile::encodeName(fileName));
    const QByteArray ending = '.' + QFile::encodeName(part) + kDotExtension.data();
    while (const dirent *e = ::readdir(d)) {
        const QByteArray raw(e->d_name);
        if (!raw.startsWith(".mirvomirvo-") || !raw.endsWith(ending))
            continue;
        const QString name = QFile::decodeName(raw);
        TemporaryName parts;
        if (parseTemporaryName(name, &parts) && fileOfCopy(parts.extension) == part && !visit(name, parts))
            break;
    }
    ::closedir(d);
}

// The copy of a rewrite in place that this process is making or holds.
struct OpenCopy {
    QByteArray name;
    Descriptor fd;
    Journal journal;
};

// Removes the copy, only while its name still holds it: a file another member of the folder
// renamed over that name is his.
void dropCopy(const OpenCopy &copy)
{
    const posixio::FileId id = posixio::idOf(copy.fd.fd);
    struct stat st {};
    // (A copy another member renamed a file over has no name left either.)
    if (posixio::unlinkIfHolds(AT_FDCWD, copy.name, id) == 0 || (::fstat(copy.fd.fd, &st) == 0 && st.st_nlink == 0))
        madefiles::forget(id);
}

// The file of another user that stands under the name `name` now, where one does: ""
// otherwise.
QString foreignFileAt(const QByteArray &name)
{
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || st.st_uid == ::geteuid())
        return {};
    return QFile::decodeName(name);
}

// Makes the safety copy of the file `fileFd` (status `st`, at `target` in `folder`) that is to be
// rewritten with the bytes of `newFd` (status `neu`): whole, on the disk (with `durable`) and
// under its name before this returns. Errno on failure, and no copy stays.
int makeCopy(int fileFd, const struct stat &st, int newFd, const struct stat &neu, const QString &target,
             const QString &folder, bool durable, OpenCopy *copy)
{
    const QString fileName = target.mid(folder.size());
    QByteArray hashes;
    if (const int e = hashNewPieces(newFd, st.st_size, neu.st_size, &hashes))
        return e;
    if (const int e = takeWriteStep())
        return e;
    // Its maker's alone until it is complete; never an existing name. A file name too long to
    // stand in the copy's name is named there by its hash (copyPartFor).
    QString name;
    copy->fd.fd = createHiddenFile(folder, copyPartFor(QFile::encodeName(fileName)) + QLatin1Char('.') + kExtension, &name);
    if (copy->fd.fd < 0)
        return errno;
    copy->name = QFile::encodeName(name);
    // Held while this process uses the copy (the system lets go when the process ends): a later
    // run puts back only one that nobody holds.
    (void)::flock(copy->fd.fd, LOCK_EX | LOCK_NB);
    const auto fail = [&](int e) {
        dropCopy(*copy);
        return e;
    };
    const QByteArray header = journalHeader(st, neu.st_size, QFile::encodeName(fileName), hashes);
    int e = posixio::writeAllAt(copy->fd.fd, header.constData(), header.size(), 0);
    e = e ? e : takeWriteStep();
    const QString copyPath = QFile::decodeName(copy->name);
    if (e == 0)
        e = posixio::copyContent(fileFd, 0, copy->fd.fd, header.size(),
                                 [&copyPath](qint64 written) { rewriteProbeHook(copyPath, written); });
    e = e ? e : takeWriteStep();
    if (e == 0 && durable && ::fsync(copy->fd.fd) != 0)
        e = errno;
    e = e ? e : takeWriteStep();
    // Complete: it takes the file's readers, and then counts as finished.
    if (e == 0)
        giveCopyTheFilesReaders(fileFd, st, copy->fd.fd);
    if (e == 0)
        e = posixio::writeAllAt(copy->fd.fd, &kFinished, 1, kMarkSize);
    if (e == 0 && durable && ::fsync(copy->fd.fd) != 0)
        e = errno;
    e = e ? e : takeWriteStep();
    if (e == 0 && durable)
        e = posixio::syncFolder(folder);
    e = e ? e : takeWriteStep();
    if (e != 0)
        return fail(e);
    Journal &j = copy->journal;
    j.state = kFinished;
    j.oldSize = st.st_size;
    j.newSize = neu.st_size;
    j.times[0] = st.st_atim;
    j.times[1] = st.st_mtim;
    j.hashesAt = header.size() - hashes.size();
    j.dataAt = header.size();
    return 0;
}

// A line of the log of the safety copies: the category "mirvomirvo.safetycopy", which the
// program's log (program_log.h) writes to its file and the standard error.
void writeLog(const QString &line)
{
    qCInfo(lcSafetyCopy).noquote() << line;
}

void logPassedOver(const QString &copy, const QString &file, const QString &why)
{
    writeLog(QStringLiteral("safety copy %1 of %2 not put back: %3").arg(copy, file.isEmpty() ? QStringLiteral("?") : file, why));
}

// What the clean-up of its maker does with a copy of an ended run: puts its file back, removes it
// as void, keeps it (the user told why, in his words, where forTheUser says it), or passes over it
// for now.
enum class Verdict { PutBack, Remove, Keep, Wait };
struct Judgement {
    Verdict verdict;
    QString why;
    QString forTheUser;
    static Judgement keep(const QString &why, const QString &forTheUser) { return {Verdict::Keep, why, forTheUser}; }
    static Judgement remove(const QString &why) { return {Verdict::Remove, why, {}}; }
};

// Judges the copy `journalFd` (status `js`) in `folder`, whose name names the file `part`, from
// what it holds and what its file holds, as its maker's clean-up does. The file, opened with
// `fileAccess` and never through a link, in *file; the header in *j; the file's path in *filePath
// once the header gives it.
Judgement judge(int journalFd, const struct stat &js, const QString &folder, const QString &part, int fileAccess,
                Descriptor *file, Journal *j, QString *filePath)
{
    if (part.isEmpty())
        return Judgement::keep(QStringLiteral("a copy of an earlier version, which names no file"), {});

    // What it says is believed only where nobody else could have written it.
    if (!onlyItsOwnerCouldWrite(journalFd, js))
        return Judgement::keep(QStringLiteral("others could have changed it (a group or other write right, or another name)"),
                               QStringLiteral("ihre Sicherungskopie hätten auch andere Benutzer ändern können"));
    switch (readJournal(journalFd, js.st_size, j)) {
    case Header::Ours:
        break;
    case Header::Cut:
        j->state = kUnfinished;
        break;
    case Header::Earlier:
        return Judgement::keep(QStringLiteral("made by an earlier version"),
                               QStringLiteral("ihre Sicherungskopie stammt von einer früheren Version des Programms"));
    case Header::Unreadable:
        // Not one of ours: it may hold the only whole copy of a file.
        return Judgement::keep(QStringLiteral("its header is not a safety copy's"),
                               QStringLiteral("ihre Sicherungskopie ist nicht lesbar"));
    }
    if (j->state == kUnfinished) {
        // Empty, its header cut, or its old bytes not all in: the file was never touched.
        // (Young, it may still be in the hands of the process that made it and has not locked it
        // yet.)
        return posixio::untouchedForAWhile(js) ? Judgement::remove(QStringLiteral("unfinished, the file was never touched"))
                                               : Judgement{Verdict::Wait, QStringLiteral("unfinished and young"), {}};
    }
    if (!partNames(part, j->name) || j->name.contains('/') || j->name == "." || j->name == "..")
        return Judgement::keep(QStringLiteral("its header names another file"),
                               QStringLiteral("ihre Sicherungskopie gehört zu einer anderen Datei"));
    *filePath = folder + QFile::decodeName(j->name);
    if (js.st_size != j->dataAt + j->oldSize)
        return Judgement::keep(QStringLiteral("its size is not the one its header gives"),
                               QStringLiteral("ihre Sicherungskopie ist unvollständig"));

    // The file of the copy's own name, never through a link.
    file->fd = ::open(QFile::encodeName(*filePath).constData(), fileAccess | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file->fd < 0) {
        const int e = errno;
        return Judgement::keep(QStringLiteral("the file cannot be opened: ") + systemFehlertext(e),
                               QStringLiteral("sie lässt sich nicht öffnen (%1)").arg(systemFehlertext(e)));
    }
    struct stat fs {};
    if (::fstat(file->fd, &fs) != 0 || !S_ISREG(fs.st_mode))
        return Judgement::keep(QStringLiteral("the file is no regular file"),
                               QStringLiteral("sie ist keine gewöhnliche Datei"));
    // Another file stands there now (saved anew since, by a rename): the copy is void.
    if (quint64(fs.st_dev) != j->device || quint64(fs.st_ino) != j->inode)
        return Judgement::remove(QStringLiteral("another file stands under the name of its file"));
    switch (stateOf(file->fd, journalFd, *j)) {
    case FileState::Torn:
        break;
    case FileState::WholeNew:
        // The cut rewrite's last byte was in, or someone saved the same bytes since: the file
        // stays as it is.
        return Judgement::remove(QStringLiteral("the file holds the whole new content"));
    case FileState::WholeOld:
        return Judgement::remove(QStringLiteral("the file holds the whole old content"));
    case FileState::Other:
        return Judgement::keep(QStringLiteral("the file was saved otherwise since"),
                               QStringLiteral("sie wurde seitdem anders gespeichert"));
    }
    return {Verdict::PutBack, {}, {}};
}

} // namespace

void watchRewritesInPlace(std::function<void(const QString &path, qint64 written)> probe)
{
    rewriteProbeHook.set(std::move(probe));
}

namespace safetycopy {

int rewriteInPlace(int newFd, const QString &target, bool durable, QString *kept, posixio::FileId *rewritten, QString *foreign)
{
    const QByteArray name = QFile::encodeName(target);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0)
        return errno;
    // Opened without following a link, and only the very regular file that stands at the name.
    Descriptor file(::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode) || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        return EAGAIN;
    struct stat neu {};
    if (::fstat(newFd, &neu) != 0)
        return errno;

    const QString folder = posixio::folderOf(target);
    OpenCopy copy;
    if (const int e = makeCopy(file.fd, st, newFd, neu, target, folder, durable, &copy))
        return e;
    // The copy is what puts the file back after a kill: the file is not touched unless it stands
    // under its name. (In a folder a group may write, another member may rename a file of his own
    // over it; that one is left alone.)
    nameTakenProbe(folder, false);
    if (!posixio::nameHolds(AT_FDCWD, copy.name, posixio::idOf(copy.fd.fd))) {
        // Another member's file under the copy's name is his: it stays where it is, taken for
        // nothing of the program's, and the user hears which it is.
        dropCopy(copy);
        if (foreign)
            *foreign = foreignFileAt(copy.name);
        return kNameVergeben;
    }

    // The new bytes in the place of the old ones, in the same file, and on the disk before the
    // copy goes. (Emptied first: what a kill leaves is the start of the new content, which no
    // reader takes for a whole file.)
    int e = ::ftruncate(file.fd, 0) == 0 ? 0 : errno;
    e = e ? e : takeWriteStep();
    if (e == 0)
        e = posixio::copyContent(newFd, 0, file.fd, 0, [&target](qint64 written) { rewriteProbeHook(target, written); });
    e = e ? e : takeWriteStep();
    if (e == 0 && durable && ::fsync(file.fd) != 0)
        e = errno;
    e = e ? e : takeWriteStep();
    if (e != 0) {
        // Back to the old bytes; the copy stays when even that fails.
        if (putBack(file.fd, copy.fd.fd, copy.journal, target, durable) == 0)
            dropCopy(copy);
        else if (kept)
            *kept = QFile::decodeName(copy.name);
        return e;
    }
    // The file takes the new one's times, as the rename would have given them.
    const struct timespec times[2] = {neu.st_atim, neu.st_mtim};
    (void)::futimens(file.fd, times);
    dropCopy(copy);
    voidCopiesOf(target);
    if (rewritten)
        *rewritten = posixio::idOf(file.fd);
    // Done only where the name still holds the file rewritten.
    return posixio::nameHolds(AT_FDCWD, name, posixio::idOf(file.fd)) ? 0 : kNameVergeben;
}

QString rewriteReason(int error, const QString &kept, const QString &foreign)
{
    QString reason = systemFehlertext(error);
    if (!kept.isEmpty())
        reason += QChar(13) + (systemtextEnglisch() ? QStringLiteral("The old content is kept in ")
                                                    : QStringLiteral("Der alte Inhalt ist gesichert in "))
                  + kept;
    if (!foreign.isEmpty())
        reason += QChar(13) + foreignFileNote(foreign);
    return reason;
}

QString foreignFileNote(const QString &path)
{
    struct stat st {};
    const QString user = ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? userName(st.st_uid) : QStringLiteral("?");
    return systemtextEnglisch()
               ? QStringLiteral("A file of the user %1 stands under the name of a safety copy of MirvoMirvo: %2. "
                                "It is none of MirvoMirvo's and stays where it is.")
                     .arg(user, path)
               : QStringLiteral("Unter dem Namen einer Sicherungskopie von MirvoMirvo steht eine Datei des Benutzers %1: %2. "
                                "Sie gehört nicht zu MirvoMirvo und bleibt, wo sie ist.")
                     .arg(user, path);
}

bool isCopyExtension(const QString &extension)
{
    return extension == kExtension || extension.endsWith(kDotExtension);
}

bool settle(const QString &folder, const QString &name, SafetyCopyReport *report, madefiles::Records *records)
{
    TemporaryName parts;
    if (!parseTemporaryName(name, &parts) || !isCopyExtension(parts.extension))
        return false;
    const QString copyPath = folder + name;
    // The part of its name that names its file; a long name's hash stands for the name its header
    // gives (copyPartFor).
    const QString part = fileOfCopy(parts.extension);
    QString filePath = part.isEmpty() ? QString() : folder + part;
    const QByteArray path = QFile::encodeName(copyPath);
    const auto passOver = [&](const QString &why) {
        logPassedOver(copyPath, filePath, why);
        return false;
    };
    // The copy as opened: its name is removed only while it holds it.
    posixio::FileId copyId;
    const auto remove = [&](const QString &why) {
        if (const int e = posixio::unlinkIfHolds(AT_FDCWD, path, copyId))
            return passOver(QStringLiteral("cannot be removed: ") + systemFehlertext(e));
        writeLog(QStringLiteral("safety copy %1 removed: %2").arg(copyPath, why));
        return true;
    };

    if (parts.computer != computerTag())
        return passOver(QStringLiteral("made on another computer"));
    Descriptor journal(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (journal.fd < 0)
        return passOver(QStringLiteral("cannot be opened: ") + systemFehlertext(errno));
    struct stat js {};
    if (::fstat(journal.fd, &js) != 0 || !S_ISREG(js.st_mode))
        return passOver(QStringLiteral("no regular file"));
    copyId = {js.st_dev, js.st_ino};
    if (js.st_uid != ::geteuid())
        return passOver(QStringLiteral("another user's (%1)").arg(userName(js.st_uid)));
    if (!posixio::processHasEnded(parts.pid))
        return passOver(QStringLiteral("its process %1 still runs").arg(parts.pid));
    // Only a copy this program made here, as the record of its run says: a file of the user's
    // that another member of the folder renamed to such a name stays as it is.
    madefiles::Records own;
    if (QString why; !(records ? records : &own)->madeBy(parts.pid, path.mid(path.lastIndexOf('/') + 1), journal.fd, &why))
        return passOver(why);
    // Held by a process that uses it (one this computer cannot see by its id, in another
    // container): it stays. Where the file system keeps no locks, only an old one is taken.
    if (::flock(journal.fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || !posixio::untouchedForAWhile(js)))
        return passOver(QStringLiteral("held by a process"));
    // Still under its name: another run may have settled it meanwhile.
    struct stat now {};
    if (::lstat(path.constData(), &now) != 0 || now.st_dev != js.st_dev || now.st_ino != js.st_ino)
        return passOver(QStringLiteral("settled meanwhile"));

    // The user's own copy, left by a run that ended, that stays: readable by him alone from now
    // on (the file's readers may have changed since), and he hears why it stays, once.
    const auto keep = [&](const QString &why, const QString &forTheUser) {
        (void)narrowToOwner(journal.fd);
        logPassedOver(copyPath, filePath, why);
        if (report && !filePath.isEmpty() && !forTheUser.isEmpty() && ::fgetxattr(journal.fd, kToldAttribute, nullptr, 0) < 0) {
            report->kept.append({filePath, copyPath, forTheUser});
            (void)::fsetxattr(journal.fd, kToldAttribute, "1", 1, 0);
        }
        return false;
    };
    Descriptor file;
    Journal j;
    const Judgement judgement = judge(journal.fd, js, folder, part, O_RDWR, &file, &j, &filePath);
    switch (judgement.verdict) {
    case Verdict::Keep:
        return keep(judgement.why, judgement.forTheUser);
    case Verdict::Remove:
        return remove(judgement.why);
    case Verdict::Wait:
        return passOver(judgement.why);
    case Verdict::PutBack:
        break;
    }
    if (const int e = putBack(file.fd, journal.fd, j, filePath, true))
        return keep(QStringLiteral("putting it back failed: ") + systemFehlertext(e), systemFehlertext(e));
    if (!remove(QStringLiteral("put back")))
        return false;
    if (report)
        report->restored.append(filePath);
    return true;
}

void voidCopiesOf(const QString &path)
{
    const QString folder = posixio::folderOf(path);
    const QString tag = computerTag();
    madefiles::Records records;
    forEachCopyOf(folder, path.mid(folder.size()), [&](const QString &name, const TemporaryName &parts) {
        if (parts.computer != tag || !posixio::processHasEnded(parts.pid))
            return true;
        const QByteArray copy = QFile::encodeName(folder + name);
        Descriptor fd(::open(copy.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {}, now {};
        if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)
            || !records.madeBy(parts.pid, QFile::encodeName(name), fd.fd) || ::flock(fd.fd, LOCK_EX | LOCK_NB) != 0
            || ::lstat(copy.constData(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev)
            return true;
        if (::unlink(copy.constData()) == 0)
            writeLog(QStringLiteral("safety copy %1 removed: its file was saved whole since").arg(folder + name));
        else
            logPassedOver(folder + name, path, QStringLiteral("void, but cannot be removed: ") + systemFehlertext(errno));
        return true;
    });
}

} // namespace safetycopy

CutSave cutSaveOfOtherUser(const QString &path)
{
    const QString folder = posixio::folderOf(path);
    CutSave cut;
    forEachCopyOf(folder, path.mid(folder.size()), [&](const QString &name, const TemporaryName &parts) {
        const QByteArray copy = QFile::encodeName(folder + name);
        struct stat st {};
        if (::lstat(copy.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid())
            return true;
        if (cut.user.isEmpty())
            cut.user = userName(st.st_uid);
        // His next open puts the file back only from a copy it believes, and only while the file
        // is torn: judged here as it will judge it, where this user may read the copy.
        Descriptor journal(::open(copy.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat js {};
        if (journal.fd < 0 || ::fstat(journal.fd, &js) != 0 || js.st_dev != st.st_dev || js.st_ino != st.st_ino)
            return true;
        const QString part = fileOfCopy(parts.extension);
        Descriptor file;
        Journal j;
        QString filePath = folder + part;
        if (judge(journal.fd, js, folder, part, O_RDONLY, &file, &j, &filePath).verdict != Verdict::PutBack)
            return true;
        cut = {userName(st.st_uid), true};
        return false;
    });
    return cut;
}
