/*
 * Packs the result of one stat call into a comparable array.
 */
#include "platform/file_state.h"

#include <QFile>

#include <sys/stat.h>

Dateistand dateistand(const QString &pfad)
{
    struct stat st {};
    // Any stat failure, such as a denied folder, also gives all zeros.
    if (pfad.isEmpty() || ::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return {};
    return {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
            qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)};
}
