/*
 * Hashes the first non-empty machine id together with the host name, once per process, and returns
 * that cached text afterwards.
 */
#include "platform/computer_tag.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>

QString computerTag()
{
    static const QString tag = [] {
        QByteArray id;
        for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile f(QString::fromLatin1(path));
            if (f.open(QIODevice::ReadOnly)) {
                id = f.read(256).trimmed();
                if (!id.isEmpty())
                    break;
            }
        }
        // gethostname may leave a truncated name unterminated; the last byte, zeroed and kept out
        // of the length, ends it.
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0)
            id += '\n' + QByteArray(host);
        return QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).left(4).toHex());
    }();
    return tag;
}
