#include "base/chosen_files.h"

#include "base/general_helpers.h"

#include <QFileInfo>

bool istRegulaereDatei(const QString &Pfad)
{
    // QFileInfo counts pipes, devices and sockets as no file.
    const QFileInfo info(Pfad);
    return !Pfad.isEmpty() && info.exists() && info.isFile();
}

QStringList ablegbareDateien(const QList<QUrl> &Urls)
{
    QStringList dateien;
    for (const QUrl &url : Urls) {
        if (!url.isLocalFile())
            continue;
        const QString pfad = url.toLocalFile();
        if (istRegulaereDatei(pfad))
            dateien << pfad;
    }
    return dateien;
}
