/*
 * Appends a line to the log with plain system calls, opening and closing the file each time. When
 * the file cannot be opened, the line is dropped silently.
 */
#include "shell/core/general_helpers.h"

#include "platform/app_paths.h"
#include "platform/cp1252.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

void Protokoll(const QString &text)
{
    const QByteArray path = QFile::encodeName(apppaths::programFolder() + QStringLiteral("Mirvot.txt"));
    // Appending never follows a symbolic link planted in place of the log.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    QByteArray line = cp1252::encode(text);
    line.append("\r\n", 2);
    const char *p = line.constData();
    qsizetype left = line.size();
    // A write may take only part of the line; the loop then continues with the rest.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0)
            break;
        p += n;
        left -= n;
    }
    ::close(fd);
}
