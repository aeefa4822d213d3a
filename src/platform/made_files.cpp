#include "platform/made_files.h"

#include "platform/computer_tag.h"
#include "platform/hook.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <mutex>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace madefiles {
namespace {

using Key = QPair<quint64, quint64>; // device, inode

// A record larger than this is not one of ours (a few hundred thousand entries).
constexpr qint64 kLargestRecord = qint64(64) << 20;

Hook<int()> hiddenMarksHook{"HiddenIdentityMarks", testSeam};

// What tells a file apart from a later one that took its inode, where the file system keeps it:
// its birth time, else the generation the file system gave the inode when it was made (a number
// of its own for each file made). Neither changes when the file is renamed, and no other user
// can set either.
struct Identity {
    qint64 birthSeconds = -1; // -1: the system keeps none
    qint64 birthNanoseconds = 0;
    qint64 generation = -1; // -1: the system keeps none (or gives every file the same: 0)
};

Identity identityOf(int fd)
{
    Identity id;
    const int hidden = hiddenMarksHook();
    struct statx sx {};
    if (!(hidden & kBirthTime) && ::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        id.birthSeconds = qint64(sx.stx_btime.tv_sec);
        id.birthNanoseconds = qint64(sx.stx_btime.tv_nsec);
    }
    unsigned int generation = 0; // the kernel writes an int, whatever the request's size says
    if (!(hidden & kGeneration) && ::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0 && generation != 0)
        id.generation = qint64(generation);
    return id;
}

// Whether what `fd` (status `st`) is may be believed as the user's own state: his, and nobody
// else may write it (or, for a file, read it).
bool usersOwn(const struct stat &st, bool folder)
{
    return st.st_uid == ::geteuid() && (folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode) && st.st_nlink == 1)
           && (st.st_mode & (folder ? S_IWGRP | S_IWOTH : 077)) == 0;
}

// Opens the folder of the records, making it where `make` says so; -1 where it is not the user's
// own.
int openRecordFolder(bool make)
{
    const QByteArray path = QFile::encodeName(recordFolder());
    if (make && ::mkdir(path.constData(), 0700) == 0) {
        // A default list of the program folder gave it entries of its own.
        for (const char *attribute : {acl::kDefaultAttribute, acl::kAccessAttribute})
            (void)::removexattr(path.constData(), attribute);
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !usersOwn(st, true))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray recordPrefix(qint64 pid)
{
    return QFile::encodeName(computerTag()) + '-' + QByteArray::number(pid) + '-';
}

// Writes the line whole, under the record's lock. False when it could not.
bool appendLine(int fd, const QByteArray &line)
{
    if (::flock(fd, LOCK_EX) != 0)
        return false;
    qsizetype at = 0;
    while (at < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + at, size_t(line.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
    }
    ::flock(fd, LOCK_UN);
    return at == line.size();
}

QByteArray entryLine(const Records::Entry &e)
{
    return "+ " + QByteArray::number(e.device) + ' ' + QByteArray::number(e.inode) + ' ' + QByteArray::number(e.birthSeconds)
           + ' ' + QByteArray::number(e.birthNanoseconds) + ' ' + QByteArray::number(e.generation) + ' ' + e.name.toHex()
           + ' ' + e.folder.toHex() + '\n';
}

// The entries a record holds still, from its lines in order; a line cut by a kill counts for
// nothing.
QList<Records::Entry> parseRecord(const QByteArray &bytes)
{
    QList<Records::Entry> entries;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            break;
        const QList<QByteArray> f = bytes.mid(at, end - at).split(' ');
        at = end + 1;
        bool ok[5] = {false, false, false, false, true};
        // (A line without the generation was written before the record kept one.)
        if ((f.size() == 7 || f.size() == 8) && f[0] == "+") {
            const bool mitGeneration = f.size() == 8;
            Records::Entry e;
            e.device = f[1].toULongLong(&ok[0]);
            e.inode = f[2].toULongLong(&ok[1]);
            e.birthSeconds = f[3].toLongLong(&ok[2]);
            e.birthNanoseconds = f[4].toLongLong(&ok[3]);
            if (mitGeneration)
                e.generation = f[5].toLongLong(&ok[4]);
            e.name = QByteArray::fromHex(f[mitGeneration ? 6 : 5]);
            e.folder = QByteArray::fromHex(f[mitGeneration ? 7 : 6]);
            if (ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && !e.name.isEmpty())
                entries.append(e);
        } else if (f.size() == 3 && f[0] == "-") {
            const quint64 device = f[1].toULongLong(&ok[0]), inode = f[2].toULongLong(&ok[1]);
            if (ok[0] && ok[1])
                entries.removeIf([&](const Records::Entry &e) { return e.device == device && e.inode == inode; });
        }
    }
    return entries;
}

// Reads the whole record `fd` by its size.
bool readRecord(int fd, QByteArray *bytes)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !usersOwn(st, false) || st.st_size > kLargestRecord)
        return false;
    bytes->resize(qsizetype(st.st_size));
    qsizetype got = 0;
    if (posixio::readAllAt(fd, bytes->data(), bytes->size(), 0, &got) != 0)
        return false;
    bytes->truncate(got);
    return true;
}

// The names of the records in the folder `folderFd` that begin with `prefix`.
QList<QByteArray> recordNames(int folderFd, const QByteArray &prefix)
{
    QList<QByteArray> names;
    DIR *d = ::fdopendir(::dup(folderFd));
    if (!d)
        return names;
    while (const dirent *e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.constData(), size_t(prefix.size())) == 0)
            names.append(QByteArray(e->d_name));
    }
    ::closedir(d);
    return names;
}

// This process's record: written by it alone, its entries still standing kept in memory too.
struct Writer {
    std::mutex lock;
    pid_t pid = 0; // the process the descriptor was opened for (a child of a fork opens its own)
    int fd = -1;
    QSet<Key> live;
};

Writer &writer()
{
    static Writer *w = new Writer; // never destroyed: threads may note while the program ends
    return *w;
}

// The descriptor of this process's record, opened on first use; -1 where it cannot be.
int ownRecord(Writer &w)
{
    const pid_t pid = ::getpid();
    struct stat st {};
    // (A record someone removed is begun anew.)
    if (w.pid == pid && (w.fd < 0 || (::fstat(w.fd, &st) == 0 && st.st_nlink > 0)))
        return w.fd;
    // The record of the parent of a fork is his.
    if (w.fd >= 0)
        ::close(w.fd);
    w.pid = pid;
    w.fd = -1;
    w.live.clear();
    posixio::Descriptor folder(openRecordFolder(true));
    if (folder.fd < 0)
        return -1;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 10 && w.fd < 0; ++attempt) {
        QByteArray name = recordPrefix(pid);
        for (int i = 0; i < 10; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        w.fd = ::openat(folder.fd, name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (w.fd < 0 && errno != EEXIST)
            break;
    }
    if (w.fd >= 0) {
        (void)::fremovexattr(w.fd, acl::kAccessAttribute);
        (void)::fchmod(w.fd, 0600);
    }
    return w.fd;
}

QByteArray absoluteFolder(const QString &folder)
{
    QString f = QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath();
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return QFile::encodeName(f);
}

// How far an entry and a file now agree.
enum class Agreement {
    Other,      // another file: its device, inode, birth time or generation differ
    Unproven,   // the same device and inode, but nothing the entry holds tells a later file apart
    Same,       // the very file made
};

Agreement agreement(const Records::Entry &e, const struct stat &st, const Identity &now)
{
    if (e.device != quint64(st.st_dev) || e.inode != quint64(st.st_ino))
        return Agreement::Other;
    if (e.birthSeconds >= 0)
        return now.birthSeconds == e.birthSeconds && now.birthNanoseconds == e.birthNanoseconds ? Agreement::Same
                                                                                                 : Agreement::Other;
    if (e.generation >= 0) {
        if (now.generation < 0)
            return Agreement::Unproven;
        return now.generation == e.generation ? Agreement::Same : Agreement::Other;
    }
    // Device and inode alone: another member of the folder may have deleted the file made, waited
    // until a file of the user's took its inode and renamed that one to its name.
    return Agreement::Unproven;
}

} // namespace

QString recordFolder()
{
    return apppaths::programFolder() + QStringLiteral("Angelegt/");
}

void note(const QString &folder, const QByteArray &name, int fd)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return;
    const Identity identity = identityOf(fd);
    Records::Entry e;
    e.device = quint64(st.st_dev);
    e.inode = quint64(st.st_ino);
    e.birthSeconds = identity.birthSeconds;
    e.birthNanoseconds = identity.birthNanoseconds;
    e.generation = identity.generation;
    e.name = name;
    e.folder = absoluteFolder(folder);
    Writer &w = writer();
    const std::lock_guard guard(w.lock);
    const int record = ownRecord(w);
    if (record >= 0 && appendLine(record, entryLine(e)))
        w.live.insert({e.device, e.inode});
}

void forget(const posixio::FileId &id)
{
    Writer &w = writer();
    const std::lock_guard guard(w.lock);
    const Key key{quint64(id.device), quint64(id.inode)};
    if (w.pid != ::getpid() || w.fd < 0 || !w.live.remove(key))
        return;
    if (w.live.isEmpty()) {
        // Nothing of this run stands: the record starts anew.
        if (::flock(w.fd, LOCK_EX) == 0) {
            (void)::ftruncate(w.fd, 0);
            ::flock(w.fd, LOCK_UN);
        }
        return;
    }
    appendLine(w.fd, "- " + QByteArray::number(key.first) + ' ' + QByteArray::number(key.second) + '\n');
}

bool Records::madeBy(qint64 pid, const QByteArray &name, int fd, QString *why)
{
    auto it = m_byPid.find(pid);
    if (it == m_byPid.end()) {
        QList<Entry> entries;
        const posixio::Descriptor folder(openRecordFolder(false));
        if (folder.fd >= 0) {
            for (const QByteArray &n : recordNames(folder.fd, recordPrefix(pid))) {
                const posixio::Descriptor record(::openat(folder.fd, n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
                QByteArray bytes;
                if (record.fd < 0 || ::flock(record.fd, LOCK_SH) != 0)
                    continue;
                if (readRecord(record.fd, &bytes))
                    entries += parseRecord(bytes);
                ::flock(record.fd, LOCK_UN);
            }
        }
        it = m_byPid.insert(pid, entries);
    }
    if (why)
        *why = QStringLiteral("not in the record of what its run made");
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return false;
    const Identity now = identityOf(fd);
    for (const Entry &e : std::as_const(*it)) {
        if (e.name != name)
            continue;
        switch (agreement(e, st, now)) {
        case Agreement::Same: return true;
        case Agreement::Unproven:
            // When in doubt, nothing is deleted.
            if (why)
                *why = QStringLiteral("its record cannot prove it the file its run made: the file system keeps no birth "
                                      "time or generation of its files, and a file of the user's may have taken its inode "
                                      "and name");
            return false;
        case Agreement::Other: break;
        }
    }
    return false;
}

void tidyRecords()
{
    const posixio::Descriptor folder(openRecordFolder(false));
    if (folder.fd < 0)
        return;
    const QByteArray tag = QFile::encodeName(computerTag()) + '-';
    for (const QByteArray &n : recordNames(folder.fd, tag)) {
        const QList<QByteArray> parts = n.mid(tag.size()).split('-');
        bool ok = false;
        const qint64 pid = parts.isEmpty() ? 0 : parts.first().toLongLong(&ok);
        if (!ok || pid <= 0 || !posixio::processHasEnded(pid))
            continue;
        const posixio::Descriptor record(::openat(folder.fd, n.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // (One another starting program tidies now is left to it.)
        if (record.fd < 0 || ::flock(record.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        QByteArray bytes;
        if (!readRecord(record.fd, &bytes)) {
            ::flock(record.fd, LOCK_UN);
            continue;
        }
        const QList<Records::Entry> entries = parseRecord(bytes);
        QByteArray kept;
        for (const Records::Entry &e : entries) {
            // Opened to be read where it can be (the generation is read through such a
            // descriptor only), else only looked at: an entry goes only once its name holds
            // another file.
            const QByteArray path = e.folder + e.name;
            const posixio::Descriptor file(::open(path.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {}, offen {};
            if (file.fd < 0 || ::fstat(file.fd, &st) != 0)
                continue;
            const posixio::Descriptor lesbar(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)
                                                 ? ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                                                 : -1);
            const bool gleich = lesbar.fd >= 0 && ::fstat(lesbar.fd, &offen) == 0 && offen.st_dev == st.st_dev
                                && offen.st_ino == st.st_ino;
            if (agreement(e, st, identityOf(gleich ? lesbar.fd : file.fd)) != Agreement::Other)
                kept += entryLine(e);
        }
        if (kept.isEmpty()) {
            if (posixio::nameHolds(folder.fd, n, posixio::idOf(record.fd)))
                ::unlinkat(folder.fd, n.constData(), 0);
        } else if (kept.size() != bytes.size() && ::ftruncate(record.fd, 0) == 0) {
            (void)posixio::writeAllAt(record.fd, kept.constData(), kept.size(), 0);
        }
        ::flock(record.fd, LOCK_UN);
    }
}

void hideIdentityMarks(std::function<int()> hidden)
{
    hiddenMarksHook.set(std::move(hidden));
}

} // namespace madefiles
