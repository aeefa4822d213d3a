#include "htmlexport/search_request.h"

#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/meldung.h"

#include <QChar>
#include <QFile>
#include <QTextStream>

void SucheTesten(qint32, qint32, const QString &Suchtext)
{
    if (Album.Verzeichnis.isEmpty()) {
        Meldung(QStringLiteral("Um die Seiten des Albums zu durchsuchen, müssen Sie Ihr Album gespeichert haben"),
                meldung::Ausruf, QStringLiteral("Suchen nicht möglich"));
        return;
    }
    if (Suchtext.isEmpty()) {
        Meldung(QStringLiteral("Bitte mindestens einen Suchbegriff eingeben"), meldung::Ausruf, QStringLiteral("Suche"));
        return;
    }
    const QString datenbank = Album.Verzeichnis + QStringLiteral("daten.js");
    if (!ExistFileOrFolder(datenbank, false)) {
        Meldung(QStringLiteral("Die Datenbank: ") + datenbank + QChar(13) + QStringLiteral(" konnte nicht gefunden werden!"),
                meldung::Ausruf, QStringLiteral("Suche"));
        return;
    }
    // The keyword line of the first entry follows the line that makes it.
    QFile f(datenbank);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QTextStream in(&f);
    while (!in.atEnd()) {
        if (in.readLine().contains(QLatin1String("new Eintrag"))) {
            in.readLine();
            break;
        }
    }
}
