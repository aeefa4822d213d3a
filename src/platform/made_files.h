#pragma once
// The record of what this program made in folders a user or a received album chose: each private
// folder of HiddenFile (hidden_file.h) and each hidden file made straight in such a folder (a
// safety copy, createHiddenFile of temporary_files.h), with its folder, its name, its device,
// inode and what tells it apart from a later file that takes its inode: its birth time, or where
// the file system keeps none, the generation it gave the inode. A name proves nothing: in a
// folder a group may write without the sticky bit, any member may rename a user's own sub-folder
// or file to a name of the program's form. So the clean-up of what a killed run left
// (removeStaleTemporaries of safe_file.h) takes only what the record of that run holds, the very
// file by its device, inode and birth time or generation, under the name it was made with. Where
// the file system keeps neither, device and inode prove nothing (another member may delete the
// file made, wait until a file of the user's takes its inode and rename that one to its name):
// such a leftover stays, and the log names it.
//
// The record is the user's own: a folder "Angelegt" in the program folder (0700), and in it one
// file for each process, "<computer>-<process id>-<random>" (0600), to which only that process
// appends, each line whole under a lock. Two running programs never write the same file, and
// threads of one take turns. A record anyone else could have written is not believed. A process
// drops an entry once it removed the file or folder itself; a record of an ended run loses the
// entries whose names no longer hold their files, and goes once it holds none (tidyRecords).
//
// Where the record cannot be written (the program folder is not the user's, the disk is full), the
// file is made all the same; what a kill then leaves of it stays where it is.

#include "platform/posix_io.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace madefiles {

// Notes the file or folder `name` in the folder `folder` (ending with '/'), which this process has
// just made and holds open as `fd`.
void note(const QString &folder, const QByteArray &name, int fd);
// Drops the entry of the file or folder `id` once this process removed it itself (or it went to
// another name for good).
void forget(const posixio::FileId &id);

// What the records of ended runs of this computer say, read once per process id asked for: the
// clean-up of one folder asks it for every leftover it meets.
class Records {
public:
    // Whether the run `pid` of this computer made the file or folder `fd` under the name `name`:
    // its record holds the file's device and inode under that name, and its birth time or its
    // generation, which the file still has. False where the record holds neither, or the file
    // system keeps neither now; why in *why (the log's words).
    bool madeBy(qint64 pid, const QByteArray &name, int fd, QString *why = nullptr);

    struct Entry {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 birthSeconds = -1; // -1: unknown
        qint64 birthNanoseconds = 0;
        qint64 generation = -1; // -1: unknown
        QByteArray name;
        QByteArray folder;
    };

private:
    QHash<qint64, QList<Entry>> m_byPid;
};

// Drops from the records of ended runs of this computer the entries whose names no longer hold
// their files, and removes the records left without any. Called at start.
void tidyRecords();

// The folder of the records in the program folder, ending with '/'.
QString recordFolder();

// For tests: the marks of a file's identity that the file system is to seem not to keep, as one
// without them would (an ext4 of 128-byte inodes keeps no birth time): `hidden` answers a sum of
// them. An empty function lets the system's marks be seen again.
enum IdentityMark { kBirthTime = 1, kGeneration = 2 };
void hideIdentityMarks(std::function<int()> hidden);

} // namespace madefiles
