#pragma once
// Writing a file where a user or a received album puts it (documents, exports, copies,
// prepared pictures): the bytes go into a new file beside the target, made in a private folder of
// its maker's there and used through its descriptor alone (HiddenFile, hidden_file.h), and that
// file is renamed over the target only once it is complete.
// The rename replaces whatever stood at the target's name, a symbolic link included, and never
// writes through a link: a link planted under the target's name is replaced by a regular file,
// and the file it pointed to stays as it was. An existing regular file keeps who may use it: its
// owner, group, permission bits, access control list and other extended attributes go over to
// the new file (keepOwnership); where they cannot (a file of another user, a group the user is
// not a member of), the old file itself is rewritten behind a safety copy instead
// (replaceKeepingOwnership), so that a save never locks the other users of a shared folder out.
//
// QSaveFile resolves a link at the target and replaces the file it points to, or creates the
// file a dangling link names; nothing written into a folder a user or a received album chose
// may go through it. The record files (albums, pages, templates) are written through this
// class by recordfile::writeAll.

#include "platform/hidden_file.h"
#include "platform/safety_copy.h"
#include "platform/temporary_files.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

class SafeSaveFile : public QFile {
public:
    explicit SafeSaveFile(const QString &target);
    ~SafeSaveFile() override; // an unfinished file is removed
    SafeSaveFile(const SafeSaveFile &) = delete;
    SafeSaveFile &operator=(const SafeSaveFile &) = delete;

    // Creates the temporary file beside the target; only write modes are allowed.
    bool open(OpenMode mode) override;
    // Finishes the temporary file and puts it in the place of the target as
    // replaceKeepingOwnership does: renamed over it, or the target rewritten in place when the
    // new file cannot take over who may use it. False (and the temporary file removed, the
    // target unchanged) when anything failed; errorString() says what.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();

    const QString &targetName() const { return m_target; }

    // The system's reason for the last failure of open(), a write or commit(), in the user's
    // words; empty when nothing failed or the device gave no reason.
    QString failureReason() const;

    // The file a successful commit() put under the target's name (the new file, or the old one
    // rewritten in place); a null id before.
    const posixio::FileId &writtenFile() const { return m_writtenFile; }

    // Whether commit() waits for the bytes to reach the disk before the rename (the default).
    // A file that can be made again at any time (a cache file) may skip the wait; after a
    // crash it may then be empty or short.
    void setDurable(bool durable) { m_durable = durable; }

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    void removeTemporary();

    QString m_target;
    HiddenFile m_hidden;
    bool m_durable = true;
    bool m_failed = false; // a write failed: commit() refuses
    posixio::FileId m_writtenFile;
    // Bytes written, and how many of them were sent on to the disk early (every
    // kWriteOutBytes, for a durable file).
    static constexpr qint64 kWriteOutBytes = qint64(1) << 20;
    qint64 m_written = 0;
    qint64 m_writtenOut = 0;

};

// Writes bytes as the file path through SafeSaveFile. False with the platform's description of
// the failure in *error.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Whether what stands at `path` (not followed when a link) was left behind by the process `pid`
// of this computer that has ended: a regular file (with `folder`, a folder) of the user running
// this program, untouched for a while (kLeftoverAgeSeconds of posix_io.h: a file still
// being written is spared), and no process of that id runs here.
bool isLeftoverOfEndedProcess(const QString &path, qint64 pid, bool folder = false);

// Removes from the folder (an empty one: the working folder) what runs of the program on this
// computer that ended left there: the hidden files and the private folders of HiddenFile
// (hidden_file.h) that isLeftoverOfEndedProcess finds left behind, and only those the record of
// their run holds, the very file or folder by its device and inode (made_files.h). In a private
// folder only the files named as its run names its hidden files go, never a folder in it; one
// that holds anything else stays whole. A name of the program's form alone proves nothing (in a
// folder a group may write, another member may rename a sub-folder or file of the user's so):
// what the record does not hold is left as it is, and named in the log (category
// "mirvomirvo.cleanup"). Names of another form (other computers, the user's own files) and links
// are left alone.
//
// The safety copies of rewrites in place (safety_copy.h) are settled on the way: a copy of the
// user's own that a run of this computer that has ended left behind means that the rewrite did
// not finish, and its file is put back to the old bytes the copy holds, with its old times,
// where that may be done; its path goes into report->restored (the caller tells the user), and
// the copy goes. A copy not yet complete (empty, its header cut, unfinished) goes once it is old
// (the file was never touched); one whose file was replaced since, or holds the whole new or the
// whole old content, goes too. Every other copy stays (it may hold the only whole copy of a
// file), logged with the reason, and where it is the user's own, readable by him alone;
// report->kept says why, once for each copy.
// Returns how many files (a private folder counted as one) were removed.
int removeStaleTemporaries(const QString &folder, SafetyCopyReport *report = nullptr);

// Gives the new file `toFd` (a regular file this process made to take the place of `from`)
// what decides who may use `from`: its owner and group, its permission bits, its access control
// list and its other extended attributes. `from` is not followed when a link; a name that is no
// regular file has nothing to keep (true). False when the owner, the group, the access control
// list or a "user." attribute could not go over (only the administrator may give a file away, and
// a user may give it only to a group he belongs to): replacing `from` by the new file would change
// who may use it (what can go over still does: the group is set on its own, so that a file of
// another owner keeps at least its group; where the group cannot, nobody of a group gets the
// old file's group rights). A security label the system refuses is passed over.
bool keepOwnership(const QString &from, int toFd);

// What replaceKeepingOwnership did: where it failed, the reason in the user's words and the error
// number (kNameVergeben of system_error.h where another user's file took the target's name); where
// it worked, the file that stands at the target (the new one, or the old one rewritten in place).
struct Replacement {
    QString reason;
    int error = 0;
    posixio::FileId file;
    // Another user's file that took the name of the safety copy (a member of the folder renamed it
    // there); it stays where it is (foreignFileNote of safety_copy.h).
    QString foreign;
};

// Puts the complete file `neu` (made in the folder of `target`) in the place of `target`. When it
// can take over who may use the target (keepOwnership), it takes the target's name
// (HiddenFile::takeName); a link standing there is replaced, never followed. Otherwise the target's
// own file is rewritten behind a safety copy (safety_copy.h), and keeps its owner, group and
// access control list; a failed rewrite puts the old bytes back. A target with further names (hard
// links) is never rewritten: the rename parts it from them, as always. The target takes the times
// of `neu` either way. `neu` is gone from its hidden place afterwards. False with the reason in
// *result; the target then holds its old bytes, unless another user's file took its name. With
// `durable` the bytes are on the disk before this returns. Where no regular file stands at
// `target`, `neu` (its maker's alone, temporary_files.h) first takes the access of a new file of
// that folder made with the permission bits `newFileMode` (giveNewFileAccess); until then it stays
// its maker's alone.
bool replaceKeepingOwnership(HiddenFile &neu, const QString &target, Replacement *result = nullptr, bool durable = true,
                             mode_t newFileMode = 0666);

// For tests: while set, every regular file to be replaced counts as one whose owner or group the
// new file cannot take, as for a file of another user, so that it is rewritten in place.
void simulateForeignOwner(bool on);

// For tests: every file written through SafeSaveFile whose path ends with `ending` fails at its
// opening with the error number `errorNumber`, from any thread, until an empty ending switches
// it off.
void failWritesEndingWith(const QString &ending, int errorNumber);
