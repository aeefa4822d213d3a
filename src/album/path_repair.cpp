#include "album/path_repair.h"

#include "picture/picture_loading.h"

#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/globals.h"

#include <QDir>
#include <QFileInfo>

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

// What the program writes for itself into its folder: a picture stored in one of these is never
// taken for one of the program folder's own files.
bool istArbeitsdatei(const QStringList &teile)
{
    static const QStringList ordner = {QStringLiteral("Temp"), QStringLiteral("PanoTemp"), QStringLiteral("AVITemp"),
                                       QStringLiteral("Thumbnails")};
    static const QStringList dateien = {QStringLiteral("optionen"), QStringLiteral("testmodus.txt"),
                                        QStringLiteral("Mirvot.txt")};
    if (teile.size() > 1)
        return ordner.contains(teile.first(), Qt::CaseInsensitive);
    return dateien.contains(teile.first(), Qt::CaseInsensitive);
}

// The entry name of folder ordner (ending with '/'), as it is written there: the name itself when
// it exists, else an entry that differs only in case (a path written on Windows may differ in
// case from the file's name). "" when there is none, or when it is not of the asked kind.
QString ordnerEintrag(const QString &ordner, const QString &name, bool datei)
{
    const auto passt = [datei](const QFileInfo &i) { return datei ? i.isFile() : i.isDir(); };
    if (passt(QFileInfo(ordner + name)))
        return name;
    const QDir::Filters art = (datei ? QDir::Files : QDir::Dirs) | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString &e : QDir(ordner).entryList(art)) {
        if (e.compare(name, Qt::CaseInsensitive) == 0 && passt(QFileInfo(ordner + e)))
            return e;
    }
    return {};
}

// The file of the program folder with the relative name teile (its folders, then its file name),
// or "" when the program folder holds no such file or it is one of the program's working files.
QString dateiImProgrammordner(const QStringList &teile)
{
    if (teile.isEmpty() || istArbeitsdatei(teile))
        return {};
    QString pfad = AppPfad;
    for (qsizetype i = 0; i < teile.size(); ++i) {
        const QString &t = teile.at(i);
        // A relative name never leads out of the program folder.
        if (t == QLatin1String(".") || t == QLatin1String(".."))
            return {};
        const bool letzter = i + 1 == teile.size();
        const QString e = ordnerEintrag(pfad, t, letzter);
        if (e.isEmpty())
            return {};
        pfad += letzter ? e : e + QLatin1Char('/');
    }
    return pfad;
}

// The same file in today's program folder when p lies in the program folder of another user,
// machine or installation, whatever that folder was called: it is recognised by what it holds.
// The part of p after each of its folders, longest first, is looked for in the program folder;
// the first that names a file there gives the result. Only parts that begin with a folder are
// tried, or, with nurName, only the bare file name (weaker evidence: any folder may hold a file
// of that name). "" when nothing fits.
QString imFrueherenProgrammordner(const QString &p, bool nurName)
{
    const QStringList teile = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The first part is a drive or a folder of the root: a program folder lies deeper.
    const qsizetype letzter = teile.size() - 1;
    if (nurName)
        return letzter >= 1 ? dateiImProgrammordner(teile.mid(letzter)) : QString();
    // What the program folder holds at its top, looked at once: most parts begin with nothing
    // of it.
    const QStringList oben = QDir(AppPfad).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (qsizetype i = 1; i < letzter; ++i) {
        if (!oben.contains(teile.at(i), Qt::CaseInsensitive))
            continue;
        const QString k = dateiImProgrammordner(teile.mid(i));
        if (!k.isEmpty())
            return k;
    }
    return {};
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
    const auto gefunden = [&Pfad](const QString &k) {
        if (!istDatei(k))
            return false;
        Pfad = k;
        return true;
    };
    if (gefunden(unterProgrammordner(p)) || gefunden(imFrueherenProgrammordner(p, false)))
        return true;
    QString ordner, datei;
    TeilePfad(p, ordner, datei);
    if (!datei.isEmpty()) {
        for (const QString &o : {Album.Verzeichnis, SeitenOrdner}) {
            const QString m = mitSchraegstrichen(o);
            if (!m.isEmpty() && gefunden(mitSchraegstrich(m) + datei))
                return true;
        }
    }
    return gefunden(imFrueherenProgrammordner(p, true));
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
        if (gefunden(pfad) || gefunden(unterProgrammordner(pfad)) || gefunden(imFrueherenProgrammordner(pfad, false)))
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
