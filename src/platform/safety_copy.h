#pragma once
// The safety copy of a rewrite in place. A file that a save cannot replace by a rename (another
// owner's file in a folder shared by a group) is rewritten in place, and its old bytes first go
// into a hidden copy beside it: a rollback journal, on the disk before the first byte of the file
// changes and removed once the rewritten file is. A copy left by a run that ended (killed, or the
// computer went off) means that the rewrite did not finish; the next run of its maker that
// clears the folder puts the old bytes back (removeStaleTemporaries of safe_file.h).
//
// The copy is believed only where nobody but its maker could have written it, and it is put back
// only over the file its own name names, and only while that file is torn, in a state the cut
// rewrite could have left: a file holding the whole new or the whole old content stays, and a
// later whole save, by anyone, wins. It is its maker's alone until it is complete; then its
// readers are the file's readers and nobody else, or its maker alone where they cannot be
// carried over exactly, and a copy that stays is narrowed to its maker.

#include "platform/made_files.h"
#include "platform/posix_io.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the clean-up of folders did with the safety copies it met: the files it put back, and the
// user's own copies, left by runs that ended, that it kept, with the reason.
struct SafetyCopyReport {
    struct Kept {
        QString file;   // the file the copy belongs to
        QString copy;   // the copy, which stays
        QString reason; // why the file was not put back, in the user's words
        bool operator==(const Kept &) const = default;
    };
    QStringList restored;
    QList<Kept> kept;
    bool isEmpty() const { return restored.isEmpty() && kept.isEmpty(); }
};

// A file that cannot be read may be another user's cut save: the user whose save of the file at
// `path` was cut short, the owner of another user's safety copy of that file beside it (a name, or
// the number where the system knows none; "" when there is none), and whether his next open puts
// the file back, judged from the copy as that open will judge it (false where this user cannot
// read the copy).
struct CutSave {
    QString user;
    bool putBack = false;
};
CutSave cutSaveOfOtherUser(const QString &path);

namespace safetycopy {

// Rewrites the regular file `target` with the bytes of `newFd` (readable) behind a safety copy of
// its old bytes in the same folder. Errno on failure, when the target holds its old bytes again;
// when even they could not be put back, the copy stays and *kept names it. kNameVergeben
// (system_error.h) where another user's file took the copy's name before the file was touched
// (the file then stays as it was), or the target's name after it was rewritten. The file
// rewritten in *rewritten. A whole rewrite makes every earlier copy of the file that may go void
// (voidCopiesOf). Another user's file that took the copy's name (a member of the folder renamed
// it there) stays where it is, is taken for no copy of the program's, and *foreign names it.
int rewriteInPlace(int newFd, const QString &target, bool durable, QString *kept, posixio::FileId *rewritten = nullptr,
                   QString *foreign = nullptr);
// The reason for a failed rewrite in place, with the copy when it stayed, and another user's file
// left under the copy's name (foreignFileNote).
QString rewriteReason(int error, const QString &kept, const QString &foreign = QString());
// What the user hears of another user's file at `path` that stands under a name of the program's:
// whose it is, and that it stays where it is.
QString foreignFileNote(const QString &path);

// Whether a name temporaryNameIn made (with the extension `extension`) is a safety copy's.
bool isCopyExtension(const QString &extension);
// Settles the safety copy `name` in `folder` (ending with '/'): puts its file back and removes
// it, removes it where it is void, or keeps it; every copy passed over is logged with its reason
// (category "mirvomirvo.safetycopy"), and what the user must hear goes into *report. Only a copy
// the record of its run holds (made_files.h; read through `records` where given) is touched: any
// other file of such a name is passed over as it is. True when the copy was removed.
bool settle(const QString &folder, const QString &name, SafetyCopyReport *report, madefiles::Records *records = nullptr);

// Removes the safety copies of the file at `path` that a whole save of it has made void: those of
// runs of this computer that have ended, that their run's record holds and that nobody holds,
// where this user may remove them.
void voidCopiesOf(const QString &path);

} // namespace safetycopy

// For tests: `probe` is told, in every rewrite in place and every putting back, after each block
// of bytes it writes, which file it writes (first the safety copy, then the file itself) and how
// many bytes of the old or the new content are in it so far; a test ends the process there as a
// kill would. An empty function switches it off.
void watchRewritesInPlace(std::function<void(const QString &path, qint64 written)> probe);
