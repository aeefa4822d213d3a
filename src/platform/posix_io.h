#pragma once
// Small helpers over file descriptors for the writers of this folder (the safe save, the rewrite
// in place and its safety copy): a descriptor closed when it goes, whole reads and writes at an
// offset, a copy from one descriptor to another, the wait for a folder's names, and whether what
// a process left behind may be taken as left for good.

#include <QString>

#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

// How long a file left by an ended process must have stood untouched before it is taken as left
// for good: a file still being written is spared.
inline constexpr int kLeftoverAgeSeconds = 120;

namespace acl {

// The attribute that holds a file's access control list as the system stores it.
inline constexpr char kAccessAttribute[] = "system.posix_acl_access";
// The list a folder gives the files and folders made in it.
inline constexpr char kDefaultAttribute[] = "system.posix_acl_default";

} // namespace acl

namespace posixio {

// Closes a descriptor when it goes.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor();
};

// Which file a descriptor or a name stands for: its device and inode (both 0 for none).
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool isNull() const { return device == 0 && inode == 0; }
    bool operator==(const FileId &) const = default;
};
// The file of the descriptor; a null id when it cannot be told.
FileId idOf(int fd);
// Whether the name `name` in the folder `folderFd` (AT_FDCWD: `name` is a path), not followed
// when a link, is the file `id` now.
bool nameHolds(int folderFd, const QByteArray &name, const FileId &id);
// Removes the name `name` of the folder `folderFd` (AT_FDCWD: a path) only while it is the file
// `id`: a file another user put under that name meanwhile stays. Errno on failure, ENOENT when
// the name holds another file.
int unlinkIfHolds(int folderFd, const QByteArray &name, const FileId &id);

// The folder part of a path, with its '/', or "" for a bare name.
QString folderOf(const QString &path);
// The last part of a path (what follows its last '/').
QString nameOf(const QString &path);

// Writes the n bytes at `data` into `fd` from `at` on. Errno on failure.
int writeAllAt(int fd, const char *data, qsizetype n, off_t at);
// Reads up to n bytes from `at` on into `data`, fewer only at the end of the file; how many in
// *got. Errno on failure.
int readAllAt(int fd, char *data, qsizetype n, off_t at, qsizetype *got);
// Copies every byte of `from` from `fromAt` on over `to` from `toAt` on; `afterBlock` is told the
// bytes copied so far after each block. Errno on failure.
int copyContent(int from, off_t fromAt, int to, off_t toAt, const std::function<void(qint64)> &afterBlock = {});
// Waits until the names in the folder ("" the working folder) are on the disk. Errno on failure.
int syncFolder(const QString &folder);

// The name of the user `uid`, or the number where the system knows none.
QString userName(uid_t uid);

// Whether no process of that id runs on this computer (one that runs but may not be signalled
// by this one counts as running).
bool processHasEnded(qint64 pid);
// Whether the file was left untouched for a while (kLeftoverAgeSeconds):
// a file still being written is spared.
bool untouchedForAWhile(const struct stat &st);

} // namespace posixio
