/*
 * Looks up window pictures by bare name.
 */
#include "editing/window_pictures.h"

#include "platform/app_paths.h"

QImage Fensterbild(const QString &Name)
{
    // "neu" becomes "Hauptfensterbilder/neu.png".
    return apppaths::dataPicture(QStringLiteral("Hauptfensterbilder/") + Name + QStringLiteral(".png"));
}
