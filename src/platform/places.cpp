/*
 * Answers from the state of the file system at the moment of the call and keeps nothing between
 * calls. placeOf merely compares strings, so its answer is only as fresh as the list handed in.
 * nearestFolder yields a cleaned absolute path, the form folderLines needs to climb to the root.
 */
#include "platform/places.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace places {

QStringList roots()
{
    QStringList wurzeln{QStringLiteral("/")};
    const QString home = QDir::cleanPath(QDir::homePath());
    if (!home.isEmpty() && QFileInfo(home).isDir() && !wurzeln.contains(home))
        wurzeln.append(home);
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (v.isValid() && v.isReady() && !wurzeln.contains(v.rootPath()))
            wurzeln.append(v.rootPath());
    }
    wurzeln.sort();
    return wurzeln;
}

QString placeOf(const QString &folder, const QStringList &roots)
{
    QString best = QStringLiteral("/");
    for (const QString &r : roots) {
        // Starting from "/", only a longer root can win, so the order of the list does not matter:
        // for "/home/a/x", "/home/a" beats "/home".
        if (r.size() <= best.size())
            continue;
        const QString mitTrenner = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
        if (folder == r || folder.startsWith(mitTrenner))
            best = r;
    }
    return best;
}

QString nearestFolder(const QString &folder)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder))
        return home;
    const QString start = QDir::cleanPath(folder);
    // With "/media/x/y" and "/media/x" both gone, the climb ends at "/media"; a file in the way is
    // passed over like a missing folder.
    for (QString p = start; p != QLatin1String("/");) {
        if (QFileInfo(p).isDir())
            return p;
        const QString oben = QFileInfo(p).path();
        if (oben == p)
            break;
        p = oben;
    }
    // The root itself when it was asked for; as a fallback it tells the user nothing.
    return start == QLatin1String("/") ? start : home;
}

QList<FolderLine> folderLines(const QString &folder)
{
    QList<FolderLine> zeilen;
    QStringList kette;
    for (QString p = folder;;) {
        kette.prepend(p);
        const QString oben = QFileInfo(p).path();
        if (oben == p || p == QLatin1String("/"))
            break;
        p = oben;
    }
    // For "/a/b" the chain is "/", "/a", "/a/b" with depths 0, 1, 2; the subfolders then get 3.
    int tiefe = 0;
    for (const QString &p : kette) {
        const QString name = p == QLatin1String("/") ? p : QFileInfo(p).fileName();
        zeilen.append({tiefe, name, p});
        ++tiefe;
    }
    // The root already ends in '/', so its subfolder becomes "/usr", not "//usr".
    const QString basis = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QStringList unter =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString &name : unter)
        zeilen.append({tiefe, name, basis + name});
    return zeilen;
}

} // namespace places
