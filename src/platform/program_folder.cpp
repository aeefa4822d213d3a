/*
 * Works out the folder anew on each call, the environment variable going before the standard data
 * location.
 */
#include "platform/program_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace apppaths {

QString programFolder()
{
    QString dir = qEnvironmentVariable("MIRVOMIRVO_HOME");
    if (dir.isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.local/share");
        dir = base + QStringLiteral("/mirvomirvo");
    }
    // A relative path is resolved against the working folder; cleaning strips an end slash except
    // the root's.
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    QDir().mkpath(dir);
    dir = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    return dir;
}

} // namespace apppaths
