#pragma once
// The file operations of the browser's commands (copy, move, delete) over the system calls.
// A copy is written to a new hidden file in the target's folder and renamed onto the target
// only once it is complete, so an existing target is never deleted first and a failed copy
// leaves it as it was; a link planted at the target's name is replaced, never written through.
// The hidden file is its maker's alone (temporary_files.h), in a private folder of his and used
// through its descriptor alone (hidden_file.h), until it is complete and takes the access it is
// to have, just before it takes the target's name: a kill at any moment leaves nothing another
// user can read, and no member of a shared folder can swap a file of his own in under its name.
// Where another user's file took the target's name all the same (in the instant after the
// rename), the operation fails with his reason (kNameVergeben of system_error.h, the name
// added), deletes nothing and leaves no hidden file. Its steps count among the write steps tests
// make fail.
// Tests make the operations fail through an injection hook (a cross-device rename, a write
// that runs out of space, a missing permission).

#include "platform/posix_io.h"

#include <QString>

#include <functional>

namespace dateiop {

enum class Vorgang { Kopieren, Umbenennen, Loeschen, Schreiben };

// Returns an error number for the operation on the path to fail with, 0 to let it run.
using Fehlereinspeisung = std::function<int(Vorgang vorgang, const QString &pfad)>;
// Installs the hook (an empty one removes it).
void setzeFehlereinspeisung(Fehlereinspeisung einspeisung);
// The error number the hook gives for the operation (0 without a hook). Callers that write
// through other code (a picture encoder) ask it before they write.
int eingespeisterFehler(Vorgang vorgang, const QString &pfad);

// Whether anything stands at the name (a file, a folder, a link, also a dangling one).
bool existiert(const QString &pfad);
// Whether both paths name the same file (device and inode, links followed). False when either
// does not exist.
bool gleicheDatei(const QString &a, const QString &b);

// Copies the file `von` to `nach`. With `ersetzen` an existing file at `nach` is replaced once
// the copy is complete and keeps who may use it (owner, group, permissions, access control list:
// replaceKeepingOwnership, safe_file.h), never taking those of `von` or of the folder; without
// it the copy refuses an existing name. A copy to a new name gets what the folder gives a file
// made with the permission bits of `von` (less the umask, or limited by the folder's default
// access control list), as cp gives it. False with the system's description in *fehler; the
// target and the source are then unchanged. The copy is on the disk before its name stands;
// without `dauerhaft` (a work file the program makes again when it is lost) it is left to the
// disk's cache instead of waited for.
bool kopiere(const QString &von, const QString &nach, bool ersetzen, QString *fehler = nullptr,
             bool dauerhaft = true);
// Copies the file `von` to the new name `nach` (an existing name is refused), and the copy keeps
// who may use `von` as far as the user may give it: its owner, group, permission bits, access
// control list and attributes (keepOwnership, safe_file.h). False with the system's description
// in *fehler, and nothing written. The copy made in *kopie.
bool kopiereMitZugang(const QString &von, const QString &nach, QString *fehler = nullptr, posixio::FileId *kopie = nullptr);
// Moves the file: one rename on one file system; across file systems a copy onto the target as
// kopiere makes it, then the source deleted: only where the target then holds the copy, and only
// the very file copied. Where the target's name changed hands, the source stays and *fehler says
// so. The same refusal of an existing name without `ersetzen`.
bool verschiebe(const QString &von, const QString &nach, bool ersetzen, QString *fehler = nullptr);
// Deletes the file (a link itself, not what it points to). Permanent. With `nurDiese`, only
// while the name holds that file (another file there stays, with kNameVergeben's reason).
bool loesche(const QString &pfad, QString *fehler = nullptr, const posixio::FileId *nurDiese = nullptr);

// Why the user may not replace the file, or make files in the folder: the system's error number,
// also EACCES for one marked read-only (no write bit at all), which binds the administrator
// too; 0 when he may.
int schreibsperre(const QString &pfad);

} // namespace dateiop
