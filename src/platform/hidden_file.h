#pragma once
// The new file a writer puts in a folder a user or a received album chose (a save, a copy, a
// move's copy, a batch result, a template), before it takes its name there.
//
// In a folder others may write, a name can change hands between two calls: any member of a group
// that may write a folder without the sticky bit may rename a file of his own over any name in
// it. So the file is made inside a private folder of its maker's (0700, no access control list)
// that is made for it in the target's folder, and it is used only through the descriptor it was
// made with; nobody else can reach it there, by its name or another. It takes its name by a
// rename from the private folder into the target's folder through the two folders' descriptors,
// and the private folder goes. Then the name is checked to hold the file made (device and inode)
// before anything is reported done, or a source deleted: a file another user renamed over the
// name in the instant after is no file of the program's.
//
// The private folder and the file in it carry the program's temporary names (temporaryNameIn of
// temporary_files.h: ".mirvomirvo-<computer>-<process>-<random>.privat", the file with its own
// ending), and the private folder is noted in the record of what the program made (made_files.h),
// so that what a killed run leaves is cleared by its maker's next run (removeStaleTemporaries of
// safe_file.h), and nothing else of such a name.

#include "platform/posix_io.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

// The ending of a private folder's name.
inline constexpr char kPrivateFolderExtension[] = "privat";

class HiddenFile {
public:
    HiddenFile() = default;
    ~HiddenFile(); // a file that took no name goes, with its private folder
    HiddenFile(const HiddenFile &) = delete;
    HiddenFile &operator=(const HiddenFile &) = delete;

    // Makes the file in a new private folder in `folder` (ending with '/'; "" the working folder):
    // readable and writable by its maker alone (createHiddenFile of temporary_files.h), open for
    // reading and writing, its name ending with `extension`. Errno on failure (kNameVergeben
    // where another user's folder took the private folder's name), and nothing left.
    int create(const QString &folder, const QString &extension);

    bool isOpen() const { return m_file.fd >= 0; }
    int fd() const { return m_file.fd; }
    // The folder it was made in, as given, and its descriptor.
    const QString &folder() const { return m_folderPath; }
    int folderFd() const { return m_folder.fd; }
    // Where it stands now: in its private folder, or under the name it took. For messages and
    // tests; the program itself never opens it by this path.
    QString path() const;
    posixio::FileId id() const { return posixio::idOf(m_file.fd); }

    // Gives the complete file the access a new file made in its folder with the permission bits
    // `requested` gets (giveNewFileAccess of temporary_files.h). Errno on failure.
    int giveNewFileAccess(mode_t requested = 0666);

    // Gives the file the name `name` (no '/') in its folder: with `replace` in the place of what
    // stands there (a link is replaced, never followed), else only where nothing stands (EEXIST
    // otherwise). The private folder goes. Errno on failure, the file then still hidden;
    // kNameVergeben (system_error.h) where the name, once taken, no longer holds the file.
    int takeName(const QString &name, bool replace);
    // Whether the name `name` in its folder holds the file now.
    bool holds(const QString &name) const;

    // Removes the file where it took no name, and its private folder; closes it.
    void discard();

private:
    void removePrivateFolder();

    posixio::Descriptor m_folder;
    posixio::Descriptor m_private;
    posixio::Descriptor m_file;
    QString m_folderPath;
    QByteArray m_privateName; // in the folder; empty once gone
    QByteArray m_name;        // in the private folder, or in the folder once taken
    bool m_named = false;
};

// For tests: `probe` is called, on whatever thread writes, with the folder of a file of the
// program's making just before it takes a name there (HiddenFile::takeName) with `named` false,
// and just after with `named` true, before the name is checked; and with `named` false before
// the first byte of a file rewritten in place changes (safety_copy.h). A test renames files of
// another user over names of the folder there, as a member of a shared folder could at any
// moment. An empty function switches it off.
void watchNamesTaken(std::function<void(const QString &folder, bool named)> probe);
// The probe, for the writers of this folder.
void nameTakenProbe(const QString &folder, bool named);
