#include "picture/picture_loading.h"

#include "album/path_repair.h"

#include <QImageReader>

QImage LadePicture(const QString &Datei)
{
    QString pfad = Datei;
    if (pfad.isEmpty() || !PruefeDateiPfad(pfad))
        return {};
    QImageReader reader(pfad);
    return reader.read();
}
