#include "picture/jpeg_segments.h"

#include <QtEndian>

#include <cstring>

namespace jpegsegments {

bool Segment::startsWith(const QByteArray &b, const char *sig, qsizetype n) const
{
    return end - dataStart() >= n && std::memcmp(b.constData() + dataStart(), sig, size_t(n)) == 0;
}

bool headerSegments(const QByteArray &b, std::vector<Segment> &out, qsizetype &headerEnd)
{
    out.clear();
    if (b.size() < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return false;
    qsizetype i = 2;
    for (;;) {
        while (i < b.size() && uchar(b[i]) != 0xFF)
            ++i;
        if (i + 1 >= b.size())
            return false;
        // Fill bytes before a marker.
        while (i + 1 < b.size() && uchar(b[i + 1]) == 0xFF)
            ++i;
        if (i + 1 >= b.size())
            return false;
        const uchar m = uchar(b[i + 1]);
        const bool appOrComment = (m >= 0xE0 && m <= 0xEF) || m == 0xFE;
        if (!appOrComment && m != 0xDB && m != 0xC4 && m != 0xDD && m != 0xCC) {
            headerEnd = i;
            return true;
        }
        if (i + 4 > b.size())
            return false;
        const qsizetype len = qFromBigEndian<quint16>(b.constData() + i + 2);
        if (len < 2 || i + 2 + len > b.size())
            return false;
        if (appOrComment)
            out.push_back({m, i, i + 2 + len});
        i += 2 + len;
    }
}

std::vector<Segment> applicationSegments(const QByteArray &b)
{
    std::vector<Segment> r;
    qsizetype headerEnd = 0;
    if (!headerSegments(b, r, headerEnd))
        r.clear();
    return r;
}

qsizetype codedEnd(const QByteArray &b)
{
    const qsizetype n = b.size();
    if (n < 4 || uchar(b[0]) != 0xFF || uchar(b[1]) != 0xD8)
        return -1;
    const char *d = b.constData();
    qsizetype i = 2;
    while (i < n) {
        while (i < n && uchar(d[i]) != 0xFF)
            ++i;
        while (i < n && uchar(d[i]) == 0xFF)
            ++i;
        if (i >= n)
            return -1;
        const uchar m = uchar(d[i++]);
        if (m == 0xD9)
            return i;
        // Markers without a length: a stuffed zero out of place, TEM and the restarts.
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue;
        if (m == 0xD8 || i + 2 > n)
            return -1;
        const qsizetype len = qFromBigEndian<quint16>(b.constData() + i);
        if (len < 2)
            return -1;
        i += len;
        if (m != 0xDA)
            continue;
        // The scan's coded data.
        while (i + 1 < n) {
            const void *ff = std::memchr(d + i, 0xFF, size_t(n - i));
            if (!ff)
                return -1;
            i = static_cast<const char *>(ff) - d;
            if (i + 1 >= n)
                return -1;
            const uchar next = uchar(d[i + 1]);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                i += 2;
            else if (next == 0xFF)
                ++i;
            else
                break;
        }
    }
    return -1;
}

} // namespace jpegsegments
