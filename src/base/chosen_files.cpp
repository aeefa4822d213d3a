#include "base/chosen_files.h"

#include "base/general_helpers.h"

#include <QFileInfo>

QStringList einfuegepfadeAusAuswahl(const QString &Auswahl)
{
    if (Auswahl.isEmpty())
        return {};
    const QStringList teile = Auswahl.split(QLatin1Char(';'));
    QStringList pfade;
    QString ordner;
    for (qsizetype i = 0; i < teile.size(); ++i) {
        const QString teil = teile[i].trimmed();
        if (i == 0) {
            QString name;
            TeilePfad(teil, ordner, name);
            pfade << teil;
        } else {
            pfade << ordner + teil;
        }
    }
    return pfade;
}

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
