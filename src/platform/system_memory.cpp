/*
 * Turns the "key: value" lines of /proc/meminfo into byte counts, keeping four of them and leaving
 * a figure at 0 when its line is absent or unreadable.
 */
#include "platform/system_memory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

SystemMemory parseMeminfo(const QByteArray &text)
{
    SystemMemory m;
    for (const QByteArray &line : text.split('\n')) {
        const int colon = line.indexOf(':');
        // Lines without a colon, such as the empty one after the last line break, are passed over.
        if (colon <= 0)
            continue;
        const QByteArray key = line.left(colon);
        QByteArray value = line.mid(colon + 1).trimmed();
        qint64 factor = 1;
        // "MemTotal: 2048 kB" becomes 2048 * 1024 = 2097152 bytes; a value without the unit is
        // taken as it stands.
        if (value.endsWith(" kB")) {
            value.chop(3);
            factor = 1024;
        }
        bool ok = false;
        const qint64 v = value.trimmed().toLongLong(&ok) * factor;
        if (!ok)
            continue;
        if (key == "MemTotal")
            m.totalBytes = v;
        else if (key == "MemAvailable")
            m.availableBytes = v;
        else if (key == "SwapTotal")
            m.swapTotalBytes = v;
        else if (key == "SwapFree")
            m.swapFreeBytes = v;
    }
    return m;
}

SystemMemory readSystemMemory()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseMeminfo(f.readAll());
}
