#include "platform/app_paths.h"

#include "platform/made_files.h"
#include "platform/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

namespace apppaths {
namespace {

QString withSlash(QString p)
{
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

QString &sessionFolderName()
{
    static QString name;
    return name;
}

} // namespace

QString dataFolder()
{
    const QString env = qEnvironmentVariable("MIRVOMIRVO_DATA");
    if (!env.isEmpty() && QFileInfo(env).isDir())
        return withSlash(QDir::cleanPath(env));
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        candidates << app + QStringLiteral("/data") << app + QStringLiteral("/../share/mirvomirvo/data");
    }
#ifdef MM_SOURCE_DATA_DIR
    candidates << QStringLiteral(MM_SOURCE_DATA_DIR);
#endif
    for (const QString &c : candidates) {
        if (QFileInfo(c).isDir())
            return withSlash(QDir::cleanPath(c));
    }
    return {};
}

void seedProgramFolder()
{
    const QString from = dataFolder();
    if (from.isEmpty())
        return;
    const QString to = programFolder();
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = to + rel;
        if (QFileInfo::exists(dst))
            continue;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
        // Files copied from a read-only installation stay writable for the user.
        QFile(dst).setPermissions(QFile(dst).permissions() | QFileDevice::WriteOwner);
    }
}

QString sessionTempFolder()
{
    QString &name = sessionFolderName();
    if (name.isEmpty())
        name = QStringLiteral("sitzung-%1-%2").arg(computerTag()).arg(QCoreApplication::applicationPid());
    const QString dir = programFolder() + QStringLiteral("Temp/") + name + QLatin1Char('/');
    QDir().mkpath(dir);
    return dir;
}

void removeSessionTempFolder()
{
    const QString &name = sessionFolderName();
    if (name.isEmpty())
        return;
    QDir(programFolder() + QStringLiteral("Temp/") + name).removeRecursively();
}

SafetyCopyReport removeLeftoversOfEndedRuns()
{
    const QString programm = programFolder();
    // The temporary files of the options' and the templates' saves, and what a rewrite of them
    // cut short left to put back.
    SafetyCopyReport wiederhergestellt;
    removeStaleTemporaries(programm, &wiederhergestellt);
    removeStaleTemporaries(programm + QStringLiteral("Vorlagen/"), &wiederhergestellt);
    // The folders of killed runs below "Temp" (the undo steps of their pages): "sitzung-" with
    // this computer's tag and the process id, or, as runs made them before, the id alone.
    static const QRegularExpression sitzung(QStringLiteral("^sitzung-(?:([0-9a-f]{8})-)?([1-9][0-9]{0,9})$"));
    const QString temp = programm + QStringLiteral("Temp/");
    const QString tag = computerTag();
    const QStringList namen = QDir(temp).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : namen) {
        const QRegularExpressionMatch m = sitzung.match(name);
        if (!m.hasMatch() || (m.hasCaptured(1) && m.captured(1) != tag))
            continue;
        if (isLeftoverOfEndedProcess(temp + name, m.captured(2).toLongLong(), true))
            QDir(temp + name).removeRecursively();
    }
    // What the records of ended runs hold that no longer stands goes from them.
    madefiles::tidyRecords();
    return wiederhergestellt;
}

QImage dataPicture(const QString &relativePath)
{
    static QHash<QString, QImage> cache;
    const auto it = cache.constFind(relativePath);
    if (it != cache.constEnd())
        return *it;
    QImage bild;
    const QString ordner = dataFolder();
    if (!ordner.isEmpty())
        bild.load(ordner + relativePath);
    cache.insert(relativePath, bild);
    return bild;
}

} // namespace apppaths
