#include "platform/file_rename.h"

#include "platform/system_error.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool renameNoReplace(const QString &von, const QString &nach, QString *fehler)
{
    const QByteArray a = QFile::encodeName(von);
    const QByteArray b = QFile::encodeName(nach);
    if (a.isEmpty() || b.isEmpty() || a.contains('\0') || b.contains('\0')) {
        if (fehler)
            *fehler = systemFehlertext(EINVAL);
        return false;
    }
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    int fehlerNummer = errno;
    // A file system without the flag: a hard link refuses an existing name too; the old name
    // goes only once the new one stands.
    if (fehlerNummer == EINVAL || fehlerNummer == ENOSYS || fehlerNummer == ENOTSUP) {
        if (::link(a.constData(), b.constData()) == 0) {
            if (::unlink(a.constData()) == 0)
                return true;
            fehlerNummer = errno;
            ::unlink(b.constData());
        } else {
            fehlerNummer = errno;
        }
    }
    if (fehler)
        *fehler = systemFehlertext(fehlerNummer);
    return false;
}
