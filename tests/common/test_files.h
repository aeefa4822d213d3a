#pragma once
// Files the tests write and read, all below the process's temporary folder.

#include "common/test_env.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace testfiles {

// The folder `name` below the temporary root, made when missing; ends with '/'.
inline QString folder(const QString &name)
{
    const QString d = testenv::root() + name + QLatin1Char('/');
    QDir().mkpath(d);
    return d;
}

// The whole file; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the bytes as the whole file (its folder made when missing); returns the path.
inline QString writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    EXPECT_EQ(f.write(data), data.size()) << qPrintable(path);
    return path;
}

// Bytes from a list of values 0 to 255.
inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

} // namespace testfiles
