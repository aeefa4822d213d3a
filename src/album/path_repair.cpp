#include "album/path_repair.h"

#include "picture/picture_loading.h"

#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/globals.h"

namespace {

constexpr qsizetype kEntwicklungsordnerLaenge = 36;

QString programmOrdnerOhneSchraegstrich()
{
    QString p = AppPfad;
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString mitSchraegstrich(const QString &ordner)
{
    return ordner.isEmpty() || ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
}

// The stored path with '/' separators; a bare file name lies in the program folder.
QString gespeicherterPfad(const QString &Pfad)
{
    const QString p = mitSchraegstrichen(Pfad);
    if (!p.isEmpty() && !p.contains(QLatin1Char('/')))
        return AppPfad + p;
    return p;
}

// The path below the program folder when it begins with the development folder, else "".
QString unterProgrammordner(const QString &p)
{
    if (p.size() <= kEntwicklungsordnerLaenge)
        return {};
    if (p.left(kEntwicklungsordnerLaenge).toLower() != entwicklungsordner().toLower())
        return {};
    return programmOrdnerOhneSchraegstrich() + p.mid(kEntwicklungsordnerLaenge);
}

// The same path below today's program folder when it lies in a program folder of another user
// or machine (a folder named as the program names its own, "mirvomirvo"), else "".
QString imFrueherenProgrammordner(const QString &p)
{
    const QLatin1String name("/mirvomirvo/");
    const qsizetype k = p.lastIndexOf(name);
    if (k < 0 || k + name.size() >= p.size())
        return {};
    return AppPfad + p.mid(k + name.size());
}

bool istDatei(const QString &p)
{
    return !p.isEmpty() && ExistFileOrFolder(p, true);
}

} // namespace

QString entwicklungsordner()
{
    return QStringLiteral("/home/entwicklung/mirvomirvo/program");
}

const QStringList &sammlungsOrdner()
{
    static const QStringList ordner = {
        QStringLiteral("CDBeigabe/Umschläge/"),      QStringLiteral("CDBeigabe/Button/"),
        QStringLiteral("CDBeigabe/Hintergründe/"),   QStringLiteral("CDBeigabe/Schilder/"),
        QStringLiteral("CDBeigabe/Sonst/"),          QStringLiteral("CDBeigabe/"),
        QStringLiteral("CD Beigabe neu/Umschläge/"), QStringLiteral("CD Beigabe neu/Button/"),
        QStringLiteral("CD Beigabe neu/Hintergründe/"), QStringLiteral("CD Beigabe neu/Schilder/"),
        QStringLiteral("CD Beigabe neu/Sonst/"),     QStringLiteral("CD Beigabe neu/"),
    };
    return ordner;
}

bool PruefeDateiPfad(QString &Pfad, const QString &SeitenOrdner)
{
    const QString p = gespeicherterPfad(Pfad);
    if (p.isEmpty())
        return false;
    // Mostly the file is where the page says: one look, before any other place is worked out.
    if (istDatei(p)) {
        Pfad = p;
        return true;
    }
    QStringList kandidaten{unterProgrammordner(p), imFrueherenProgrammordner(p)};
    QString ordner, datei;
    TeilePfad(p, ordner, datei);
    if (!datei.isEmpty()) {
        for (const QString &o : {Album.Verzeichnis, SeitenOrdner}) {
            const QString m = mitSchraegstrichen(o);
            if (!m.isEmpty())
                kandidaten << mitSchraegstrich(m) + datei;
        }
    }
    for (const QString &k : kandidaten) {
        if (istDatei(k)) {
            Pfad = k;
            return true;
        }
    }
    return false;
}

bool korrigierePfad(QString &Pfad)
{
    if (DebugLog)
        Protokoll(QStringLiteral("Module 2 - korrigierePfad - Start:") + Pfad);

    auto gefunden = [&Pfad](const QString &k) {
        if (!istDatei(k))
            return false;
        Pfad = k;
        if (DebugLog)
            Protokoll(QStringLiteral("Module 2 - korrigierePfad - Ende Datei korrigiert):") + k);
        return true;
    };

    const QString p = gespeicherterPfad(Pfad);
    QString ordner, datei;
    TeilePfad(p, ordner, datei);
    for (int durchgang = 0; durchgang < 2; ++durchgang) {
        const QString pfad = ordner + datei;
        if (gefunden(pfad) || gefunden(unterProgrammordner(pfad)))
            return true;
        for (const QString &s : sammlungsOrdner()) {
            if (gefunden(AppPfad + s + datei))
                return true;
        }
        const qsizetype ue = datei.indexOf(QStringLiteral("ü"));
        if (ue >= 0 && gefunden(ordner + datei.left(ue) + QStringLiteral("ue") + datei.mid(ue + 1)))
            return true;
        if (durchgang > 0)
            break;
        if (datei.endsWith(QLatin1String("jpeg"), Qt::CaseInsensitive)) {
            datei = datei.left(datei.size() - 4) + QStringLiteral("jpg");
            if (DebugLog)
                Protokoll(QStringLiteral("Module 2 - korrigierePfad - Tausche jpg gegen jpeg:") + ordner + datei);
        } else if (datei.endsWith(QLatin1String("jpg"), Qt::CaseInsensitive)) {
            datei = datei.left(datei.size() - 3) + QStringLiteral("jpeg");
            if (DebugLog)
                Protokoll(QStringLiteral("Module 2 - korrigierePfad - Tausche jpeg gegen jpg:") + ordner + datei);
        } else {
            break;
        }
    }
    if (!datei.isEmpty() && gefunden(AppPfad + datei))
        return true;
    if (DebugLog)
        Protokoll(QStringLiteral("Module 2 - korrigierePfad - Ende (Datei fehlt):") + Pfad);
    return false;
}

void installiereBildpfadReparatur()
{
    setzeBildpfadReparatur([](QString &Pfad) { return PruefeDateiPfad(Pfad); });
}
