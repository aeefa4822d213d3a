#pragma once
// Writing a file where a user or a received album puts it (documents, exports, copies,
// prepared pictures): the bytes go into a new file beside the target, created so that it never
// opens an existing name, and that file is renamed over the target only once it is complete.
// The rename replaces whatever stood at the target's name, a symbolic link included, and never
// writes through a link: a link planted under the target's name is replaced by a regular file,
// and the file it pointed to stays as it was. An existing regular file keeps its permissions.
//
// QSaveFile resolves a link at the target and replaces the file it points to, or creates the
// file a dangling link names; nothing written into a folder a user or a received album chose
// may go through it. The record files (albums, pages, templates) are written through this
// class by recordfile::writeAll.

#include <QFile>
#include <QString>

class SafeSaveFile : public QFile {
public:
    explicit SafeSaveFile(const QString &target);
    ~SafeSaveFile() override; // an unfinished file is removed
    SafeSaveFile(const SafeSaveFile &) = delete;
    SafeSaveFile &operator=(const SafeSaveFile &) = delete;

    // Creates the temporary file beside the target; only write modes are allowed.
    bool open(OpenMode mode) override;
    // Finishes the temporary file and renames it over the target. False (and the temporary file
    // removed, the target unchanged) when anything failed; errorString() says what.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();

    const QString &targetName() const { return m_target; }

    // The system's reason for the last failure of open(), a write or commit(), in the user's
    // words; empty when nothing failed or the device gave no reason.
    QString failureReason() const;

    // Whether commit() waits for the bytes to reach the disk before the rename (the default).
    // A file that can be made again at any time (a cache file) may skip the wait; after a
    // crash it may then be empty or short.
    void setDurable(bool durable) { m_durable = durable; }

protected:
    qint64 writeData(const char *data, qint64 len) override;

private:
    void removeTemporary();

    QString m_target;
    QString m_temporary;
    bool m_durable = true;
    bool m_failed = false; // a write failed: commit() refuses
    // Bytes written, and how many of them were sent on to the disk early (every
    // kWriteOutBytes, for a durable file).
    static constexpr qint64 kWriteOutBytes = qint64(1) << 20;
    qint64 m_written = 0;
    qint64 m_writtenOut = 0;

};

// Writes bytes as the file path through SafeSaveFile. False with the platform's description of
// the failure in *error.
bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// A new name for a temporary file of this program in `folder` (ending with '/'):
// ".mirvomirvo-<process id>-<random>.<extension>", hidden, and with the id of the process that
// made it, so that what a killed run left behind can be told apart from a running one's.
QString temporaryNameIn(const QString &folder, const QString &extension);

// Removes from the folder the temporary files named by temporaryNameIn whose process no longer
// runs (regular files only; a link of that name is left alone). Returns how many were removed.
int removeStaleTemporaries(const QString &folder);
