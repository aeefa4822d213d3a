#pragma once
// The record of what this program made in folders a user or a received album chose: each private
// folder of HiddenFile (hidden_file.h) and each hidden file made straight in such a folder (a
// safety copy, createHiddenFile of temporary_files.h), with its folder, its name, its device,
// inode and birth time. A name proves nothing: in a folder a group may write without the sticky
// bit, any member may rename a user's own sub-folder or file to a name of the program's form. So
// the clean-up of what a killed run left (removeStaleTemporaries of safe_file.h) takes only what
// the record of that run holds, the very file by its device and inode, under the name it was made
// with.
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
    // its record holds the file's device, inode and birth time (where the system keeps one)
    // under that name.
    bool madeBy(qint64 pid, const QByteArray &name, int fd);

    struct Entry {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 birthSeconds = -1; // -1: unknown
        qint64 birthNanoseconds = 0;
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

} // namespace madefiles
