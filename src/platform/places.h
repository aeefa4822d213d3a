#pragma once
// The places a folder can lie in, as the drive lists of the folder chooser and the picture
// browser show them, and the lines of a folder list: the open folder's parents, the open
// folder and its subfolders.

#include <QList>
#include <QString>
#include <QStringList>

namespace places {

// "/", the home folder and the root of every mounted volume that is ready, each once, sorted.
QStringList roots();

// The place of a folder: of the given roots the one that is the longest prefix of the folder
// (whole names only, "/x" is no prefix of "/xy"); "/" when none is.
QString placeOf(const QString &folder, const QStringList &roots);

// The folder to open for a remembered one that may have gone: the folder itself when it exists,
// else its nearest parent that does; the home folder when that would be only the root "/", and
// for an empty or relative path.
QString nearestFolder(const QString &folder);

struct FolderLine {
    int depth = 0;   // 0 for the root, one more for each folder below it
    QString name;    // the folder's own name ("/" for the root)
    QString path;    // its whole path
};

// The root and every folder down to `folder` (a clean absolute path), then the folder's
// subfolders by name without regard to case; hidden folders are left out.
QList<FolderLine> folderLines(const QString &folder);

} // namespace places
