#pragma once
// exiftool, a reader and writer of picture metadata of its own, for tests that check what the
// program's files state of themselves.

#include "common/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace exiftool {

// Every tag exiftool reads from each file, as "Group:Tag" (-G1) with its value as a number
// where it is one (-n), by the file's path.
inline QMap<QString, QJsonObject> read(const QStringList &paths)
{
    QProcess p;
    p.start(testenv::program(QStringLiteral("exiftool")),
            QStringList{QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-n"), QStringLiteral("-a")} + paths);
    EXPECT_TRUE(p.waitForFinished(120000));
    QMap<QString, QJsonObject> r;
    for (const QJsonValue v : QJsonDocument::fromJson(p.readAllStandardOutput()).array())
        r[v.toObject().value("SourceFile").toString()] = v.toObject();
    return r;
}

// Writes the tag assignments ("-Orientation#=6") into the file in place.
inline void write(const QString &path, const QStringList &assignments)
{
    QProcess p;
    p.start(testenv::program(QStringLiteral("exiftool")),
            QStringList{QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("-overwrite_original")} + assignments +
                QStringList{path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << qPrintable(QString::fromUtf8(p.readAllStandardError()));
}

} // namespace exiftool
