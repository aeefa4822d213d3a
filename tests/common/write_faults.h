#pragma once
// Writes that fail as on a full disk, and files that never end, for the tests of every writer
// and reader of record files.

#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace schreibfehler {

// Runs `speichere` (returning whether it saved) with the first, second, third ... step of the
// record writer failing with ENOSPC, calling `nachFehlschlag(schritt)` after each failed run,
// until a run goes through whole. Returns the number of the step that no longer failed (the
// steps that could fail are one fewer); 0 when the save never went through in 100 runs.
template <class Speichere, class Pruefe>
int anJedemSchritt(Speichere speichere, Pruefe nachFehlschlag)
{
    int ergebnis = 0;
    for (int schritt = 1; schritt <= 100; ++schritt) {
        failWriteStep(schritt, ENOSPC);
        const bool ok = speichere();
        if (ok) {
            ergebnis = schritt;
            break;
        }
        nachFehlschlag(schritt);
    }
    failWriteStep(0, 0);
    return ergebnis;
}

// The reason a full disk is reported with.
inline QString keinPlatz()
{
    return QStringLiteral("Kein Speicherplatz mehr auf dem Gerät");
}

// Files in `ordner` that a reader must refuse without hanging or filling the memory, each named
// `name` with a prefix: a link to /dev/zero, a FIFO, a sparse file of 2 GB.
inline QStringList endloseDateien(const QString &ordner, const QString &name)
{
    QDir().mkpath(ordner);
    const QString null = ordner + QStringLiteral("null_") + name;
    const QString fifo = ordner + QStringLiteral("fifo_") + name;
    const QString gross = ordner + QStringLiteral("gross_") + name;
    for (const QString &p : {null, fifo, gross})
        QFile::remove(p);
    QFile::link(QStringLiteral("/dev/zero"), null);
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    QFile f(gross);
    if (f.open(QIODevice::WriteOnly))
        f.resize(qint64(2) * 1024 * 1024 * 1024);
    return {null, fifo, gross};
}

} // namespace schreibfehler
