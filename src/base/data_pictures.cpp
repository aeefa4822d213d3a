#include "base/data_pictures.h"

#include "platform/app_paths.h"

QImage DialogBild(const QString &name)
{
    return apppaths::dataPicture(QStringLiteral("Dialogbilder/") + name);
}

QImage Fensterbild(const QString &Name)
{
    return apppaths::dataPicture(QStringLiteral("Hauptfensterbilder/") + Name + QStringLiteral(".png"));
}
