#pragma once
// JPEG files with a picture index (the APP2 "MPF" segment) that names further pictures stored
// after the first one, as phones write them (a gain map, a depth map), and that index as
// exiftool reads it back.

#include "common/jpeg_markers.h"
#include "common/test_env.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace pictureindex {

struct Entry {
    quint32 attributes = 0;
    quint32 size = 0;
    quint32 offset = 0;
};

// The segment's data: "MPF", a zero, the byte-order mark, the index directory (version, number
// of pictures, entries) and the entries.
inline QByteArray payload(const std::vector<Entry> &entries, bool bigEndian)
{
    auto u16 = [&](quint32 v) {
        QByteArray b(2, 0);
        b[bigEndian ? 0 : 1] = char((v >> 8) & 0xFF);
        b[bigEndian ? 1 : 0] = char(v & 0xFF);
        return b;
    };
    auto u32 = [&](quint32 v) { return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
    const quint32 n = quint32(entries.size());
    QByteArray h = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    h += u32(8) + u16(3);
    h += u16(0xB000) + u16(7) + u32(4) + QByteArray("0100");
    h += u16(0xB001) + u16(4) + u32(1) + u32(n);
    h += u16(0xB002) + u16(7) + u32(16 * n) + u32(8 + 2 + 3 * 12 + 4);
    h += u32(0);
    for (const Entry &e : entries)
        h += u32(e.attributes) + u32(e.size) + u32(e.offset) + u16(0) + u16(0);
    return QByteArray("MPF\0", 4) + h;
}

// Where an index segment goes: after the application segments and comments that follow SOI.
inline qsizetype indexPlace(const QByteArray &jpeg)
{
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int m = uchar(jpeg[i + 1]);
        if (!((m >= 0xE0 && m <= 0xEF) || m == 0xFE))
            break;
        i += 2 + ((uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]));
    }
    return i;
}

// The first picture with an index naming itself and `further`, which follow its end marker
// with `gap` before them and `tail` (a video's bytes) after them.
inline QByteArray withIndex(const QByteArray &first, const QList<QByteArray> &further, bool bigEndian,
                            const QByteArray &gap = {}, const QByteArray &tail = {})
{
    std::vector<Entry> entries(std::size_t(further.size()) + 1);
    entries[0].attributes = 0x20030000; // representative, baseline primary picture
    const qsizetype at = indexPlace(first);
    const qsizetype withSegment = first.size() + 4 + payload(entries, bigEndian).size();
    const qsizetype base = at + 4 + 4;
    entries[0].size = quint32(withSegment);
    QByteArray rest = gap;
    for (qsizetype k = 0; k < further.size(); ++k) {
        entries[std::size_t(k) + 1].offset = quint32(withSegment + rest.size() - base);
        entries[std::size_t(k) + 1].size = quint32(further[k].size());
        rest += further[k];
    }
    return first.left(at) + jpegmarkers::segment(0xE2, payload(entries, bigEndian)) + first.mid(at) + rest + tail;
}

// What exiftool reads of each file's index, as numbers: for each file one line of its values
// joined by "|": "NumberOfImages: n", then "MPImageStart: ..." of each entry, then
// "MPImageLength: ..." of each. One run of exiftool for all.
inline QStringList exiftoolIndexes(const QStringList &paths)
{
    QProcess p;
    p.start(testenv::program(QStringLiteral("exiftool")),
            QStringList{QStringLiteral("-a"), QStringLiteral("-n"), QStringLiteral("-s"), QStringLiteral("-s"),
                        QStringLiteral("-NumberOfImages"), QStringLiteral("-MPImageStart"),
                        QStringLiteral("-MPImageLength")}
                + paths);
    p.waitForFinished(60000);
    QStringList r;
    for (const QString &zeile : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (zeile.startsWith(QLatin1String("========")))
            r << QString();
        else if (!zeile.startsWith(QLatin1Char(' ')) && !r.isEmpty())
            r.last() += (r.last().isEmpty() ? QString() : QStringLiteral("|")) + zeile;
        else if (!zeile.startsWith(QLatin1Char(' ')))
            r << zeile; // one file: no heading
    }
    return r;
}

// Picture n of each file's index as exiftool takes it out of the file (empty where it finds
// none); one run of exiftool for all.
inline QList<QByteArray> exiftoolPictures(const QStringList &paths, int n)
{
    const QString ending = QStringLiteral(".mpimage%1").arg(n);
    QProcess p;
    p.start(testenv::program(QStringLiteral("exiftool")),
            QStringList{QStringLiteral("-b"), QStringLiteral("-MPImage%1").arg(n), QStringLiteral("-w!"),
                        QStringLiteral("%d%f") + ending}
                + paths);
    p.waitForFinished(60000);
    QList<QByteArray> r;
    for (const QString &path : paths) {
        QFile f(path.left(path.lastIndexOf(QLatin1Char('.'))) + ending);
        r << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        f.remove();
    }
    return r;
}

} // namespace pictureindex
