#pragma once
// The program's log, and how the program appends to a file of its program folder.
//
// The log: the messages of the program's own logging categories ("mirvomirvo.safetycopy",
// "mirvomirvo.codec", every category named "mirvomirvo.…"), as far as the logging rules switch
// them on, go into the file "mirvomirvo.log" of the program folder, one line each with its time;
// past 1 MB the file starts anew, the former one kept as "mirvomirvo.1.log". Every message then
// goes on to the handler installed before, Qt's own, which writes it to the standard error.
//
// A file the program appends to (this log, the test-mode log) is written only while a regular
// file of this user with one name that nobody else may read stands at its name: it is opened
// without following a link and without waiting for the reader of a FIFO, and checked once open;
// one it makes is its user's alone (0600, no access control list). Where anything else stands
// there (a FIFO, a folder, a link, another user's file, a file with a second name, a file with a
// read bit for its group or others or an entry that lets another read it), the line goes
// into a file of this user's own beside it, "<name>-<user>.<ending>"; the standard error says so
// once. Where that cannot be written either, the standard error says once that the program cannot
// log there, and the line is lost.

#include <QByteArray>
#include <QString>

namespace programlog {

// The log's name in the program folder.
inline constexpr char kLogName[] = "mirvomirvo.log";
// The size past which a log starts anew.
inline constexpr qint64 kLogLimit = qint64(1) << 20;

// Installs the program's message handler, writing the log into `folder` (ending with '/'). Once
// per process; a later call only names another folder.
void install(const QString &folder);

// Appends `bytes` to the file `name` in `folder` (ending with '/'), as described above. With a
// `limit`, a file already past that many bytes is first renamed to "<stem>.1.<ending>" (replacing
// the former one), and a new file takes its name. True when the bytes went into a file, at the
// name or beside it.
bool appendToOwnFile(const QString &folder, const QString &name, const QByteArray &bytes, qint64 limit);

} // namespace programlog
