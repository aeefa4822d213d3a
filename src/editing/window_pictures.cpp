#include "editing/window_pictures.h"

#include "platform/app_paths.h"

#include <QHash>

QImage Fensterbild(const QString &Name)
{
    static QHash<QString, QImage> cache;
    const auto it = cache.constFind(Name);
    if (it != cache.constEnd())
        return *it;
    QImage bild;
    const QString ordner = apppaths::dataFolder();
    if (!ordner.isEmpty())
        bild.load(ordner + QStringLiteral("Hauptfensterbilder/") + Name + QStringLiteral(".png"));
    cache.insert(Name, bild);
    return bild;
}
