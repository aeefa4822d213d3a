#pragma once
// The hidden files of this program's writers (the safe save's temporary file, a batch's result
// before it takes its name, a template before it takes its place, the safety copy of a rewrite in
// place): their names, how they are made, and the count of write steps that tests make fail.
// Below safe_file.h and safety_copy.h, which use it; above made_files.h, the record it notes
// each hidden file in.
//
// A hidden file starts as its maker's alone: created 0600, with the access control list the
// folder would give every new file taken off before its first byte. It takes the access of the
// file it stands in for (or of a new file of its folder) only once it is complete, just before it
// takes that file's name, so that a kill at any moment leaves nothing another user can read. A
// file that is to take a name is made in a private folder of its maker's (HiddenFile,
// hidden_file.h); the safety copy, which is found by its name beside its file, stands in the
// file's folder itself.

#include "platform/computer_tag.h"
#include "platform/posix_io.h"

#include <QString>

#include <functional>
#include <sys/types.h>

// A new name for a temporary file of this program in `folder` (ending with '/'):
// ".mirvomirvo-<computer>-<process id>-<random>.<extension>", hidden, with this computer's tag,
// the id of the process that made it and ten random letters or digits, so that what a killed run
// left behind can be told apart from a running one's and from the user's own files.
QString temporaryNameIn(const QString &folder, const QString &extension);

// The parts of a name temporaryNameIn made: the computer's tag, the process id and the
// extension. False for a name of another form.
struct TemporaryName {
    QString computer;
    qint64 pid = 0;
    QString extension;
};
bool parseTemporaryName(const QString &name, TemporaryName *parts);

// Creates a new hidden file of a name temporaryNameIn gives in `folder` (ending with '/'; never
// an existing name, a link included), readable and writable by this user alone: mode 0600 and no
// access control list, whatever the folder gives new files. Open for reading and writing; its
// path in *path. Noted in the record of what the program made (made_files.h), so that what a
// kill leaves of it goes at its maker's next clean-up. A descriptor, or -1 with errno set.
int createHiddenFile(const QString &folder, const QString &extension, QString *path);
// The same in the folder `folderFd`; the name it took in *name.
int createHiddenFileAt(int folderFd, const QString &extension, QByteArray *name);

// Gives the finished hidden file `fd` the access a new file made in the folder `folderFd` with
// the permission bits `requested` gets: those bits less the umask, or the folder's default access
// control list limited by them, as the system gives them to a file it creates (a copy asks for its
// source's bits, as cp does). Errno on failure.
int giveNewFileAccess(int fd, int folderFd, mode_t requested = 0666);

// Takes every read right but the owner's off the file `fd` (its permission bits and the entries
// of its access control list); its write rights stay as they are. Errno on failure.
int narrowToOwner(int fd);

// For tests: the steps of every write through SafeSaveFile (and so of the record writer,
// recordfile::writeAll) are counted from 1 (opening, each block of bytes, the flush, the wait for
// the disk, the rename) and the step numbered `step` fails with the error number `errorNumber` as
// if the system had refused it; 0 switches the failure off. Only the writes of the thread that
// calls this count (a thumbnail written meanwhile on a worker thread takes no step).
// stepsTaken() counts the steps since the last call.
void failWriteStep(int step, int errorNumber);
int stepsTaken();
// For tests: `probe` is told the number of each step of the writes of the calling thread (as
// failWriteStep counts them) before it is taken, so that a test can end the process there as a
// kill would, or look at the files as they stand. An empty function (or failWriteStep) switches
// it off.
void watchWriteSteps(std::function<void(int step)> probe);
// One step of a write of this folder's writers (SafeSaveFile, the rewrite in place and its safety
// copy): the error number a test makes it fail with (failWriteStep), 0 to go on.
int takeWriteStep();

namespace acl {

// The access control list of the file `fd` as the system stores it in the attribute
// "system.posix_acl_access" (a 4-byte version, then entries of a 16-bit tag, 16-bit rights and
// a 32-bit id, little-endian); empty where it has none. False when it cannot be read.
bool accessList(int fd, QByteArray *list);
// Whether the bytes are a list of that form.
bool wellFormed(const QByteArray &list);

inline constexpr quint16 kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20;
inline constexpr quint16 kRead = 0x04, kWrite = 0x02;

} // namespace acl
