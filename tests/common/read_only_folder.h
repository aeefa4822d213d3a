#pragma once
// A folder nobody can write into, for the tests of what a failed write does.

#include <QDir>
#include <QFile>
#include <QString>

namespace nurlesen {

// Takes the write permission of `ordner` (made when missing) away and tells whether that binds
// the user running the tests: false for a user whom permissions do not bind (root).
inline bool sperre(const QString &ordner)
{
    QDir().mkpath(ordner);
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(QDir(ordner).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly))
        return true;
    probe.remove();
    return false;
}

// Gives `ordner` its write permission back.
inline void gibFrei(const QString &ordner)
{
    QFile::setPermissions(ordner, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// `ordner` without write permission, or "/proc/" where permissions do not bind the user: a
// folder nobody can write into, whoever runs the tests. gibFrei(ordner) undoes it.
inline QString ordnerOhneSchreibrecht(const QString &ordner)
{
    return sperre(ordner) ? ordner : QStringLiteral("/proc/");
}

} // namespace nurlesen
