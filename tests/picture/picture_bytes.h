#pragma once
// Building picture files byte by byte in the tests, and writing them to the test folder.

#include "common/test_env.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace picbytes {

inline void le16(QByteArray &b, int v)
{
    b.append(char(v & 255));
    b.append(char((v >> 8) & 255));
}

inline void le32(QByteArray &b, qint64 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 255));
}

inline void be16(QByteArray &b, int v)
{
    b.append(char((v >> 8) & 255));
    b.append(char(v & 255));
}

inline void be32(QByteArray &b, quint32 v)
{
    be16(b, int(v >> 16));
    be16(b, int(v & 0xFFFF));
}

// Writes data as `name` into the folder `folder` of the test's temporary root; the path.
inline QString writeTestFile(const QString &folder, const QString &name, const QByteArray &data)
{
    const QString dir = testenv::root() + folder + QLatin1Char('/');
    QDir().mkpath(dir);
    QFile f(dir + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write(data);
    return dir + name;
}

} // namespace picbytes
