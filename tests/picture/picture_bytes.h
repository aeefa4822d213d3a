#pragma once
// Building picture files byte by byte in the tests: integers in either byte order.

#include <QByteArray>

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

} // namespace picbytes
