/*
 * Small steps that creating, opening and saving an album have in common: asking for unsaved work,
 * filling default page texts, checking stored file names, closing slots and mending template
 * pictures. They work directly on the global album and slot tables, so their effects are visible
 * to other code at once. The order of calls matters when closing: schliesseAlleSeiten drops the
 * changed marks, so hatUngespeicherteAenderungen has to be asked before it.
 */
#include "album/document_helpers.h"

#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/path_repair.h"
#include "base/general_helpers.h"
#include "base/globals.h"

bool hatUngespeicherteAenderungen()
{
    if (Album.Geaendert != 0)
        return true;
    for (int s = 1; s <= slotAnzahl(); ++s) {
        // Template windows don't count here; their edits reach the album's own mark through
        // schreibeVorlagenfensterZurueck.
        if (SeitenStatusListe[s].Frei == 0 && SeitenStatusListe[s].Geaendert != 0 && !istVorlagenfenster(s))
            return true;
    }
    return false;
}

QString standardTitel()
{
    return QStringLiteral("MirvoMirvo Seite vom Album ") + Album.Name;
}

QString standardBeschreibung()
{
    return QStringLiteral("Diese Seite wurde mit MirvoMirvo Beta version 1.0 erstellt. www.mirvomirvo.example");
}

QString mitSchraegstrichAmEnde(const QString &Ordner)
{
    // An empty folder must stay empty, since adding '/' would turn it into the root. "C:/Bilder"
    // becomes "C:/Bilder/", while "C:\Bilder\" is kept as it is.
    if (Ordner.isEmpty() || Ordner.endsWith(QLatin1Char('/')) || Ordner.endsWith(QLatin1Char('\\')))
        return Ordner;
    return Ordner + QLatin1Char('/');
}

bool istSichererSeitendateiname(const QString &Datei)
{
    if (Datei.contains(QLatin1Char('/')) || Datei.contains(QLatin1Char('\\')) || Datei.contains(QLatin1String("..")))
        return false;
    if (!Datei.endsWith(QLatin1String(".apg"), Qt::CaseInsensitive))
        return false;
    // Cuts the four characters of ".apg", so "Seite1.APG" is judged as "Seite1".
    return istGueltigerSeitenname(Datei.left(Datei.size() - 4));
}

void setzeSeitentexte(SeiteTyp &seite)
{
    if (seite.Titel.isEmpty())
        seite.Titel = standardTitel();
    if (seite.Beschreibung.isEmpty())
        seite.Beschreibung = standardBeschreibung();
}

void schreibeVorlagenfensterZurueck()
{
    for (int s = 1; s <= slotAnzahl(); ++s)
        vorlagenfensterUebernehmen(s);
}

void schliesseAlleSeiten()
{
    for (int s = 1; s <= slotAnzahl(); ++s) {
        if (SeitenStatusListe[s].Frei != 0)
            continue;
        // Clearing the mark first means the page no longer counts as unsaved when it is closed;
        // its edits are lost.
        SeitenStatusListe[s].Geaendert = 0;
        schliesseSeite(s);
    }
}

void korrigiereVorlagenbilder(VorlagenProtokoll protokoll)
{
    struct Feld {
        QString *pfad;
        const char *ersatz;
        const char *logNeu; // the new-album log line before this field, or nullptr
    };
    NavigationTyp &sn = Album.Seitenvorlage.Navigation;
    NavigationTyp &un = Album.Umschlagvorlage.Navigation;
    // The pointers lead into the live album records, so a repair changes the templates in place.
    // The row order is also the order of the log lines.
    const Feld felder[] = {
        {&Album.Seitenvorlage.Hintergrund, "Standard-Papier.jpg",
         "Module 2 Album Neu - Startenkorrigieren der Pfade: Hintergrund "},
        {&Album.Umschlagvorlage.Hintergrund, "Standard-Papier.jpg",
         "Module 2 Album Neu - Startenkorrigieren der Pfade: Hintergrund "},
        {&un.ButtonInhalt, "ButtonInhalt.jpg", "Module 2 Album Neu - Startenkorrigieren der Pfade: ButtonInhalt "},
        {&un.ButtonZurueck, "ButtonZurück.jpg", "Module 2 Album Neu - Startenkorrigieren der Pfade: ButtonZurück "},
        {&un.ButtonVor, "ButtonVor.jpg", "Module 2 Album Neu - Startenkorrigieren der Pfade: ButtonVor "},
        {&sn.ButtonInhalt, "ButtonInhalt.jpg", "Module 2 Album Neu - Startenkorrigieren der Pfade: ButtonInhalt "},
        {&sn.ButtonZurueck, "ButtonZurück.jpg", "Module 2 Album Neu - Startenkorrigieren der Pfade:  ButtonZurück"},
        {&sn.ButtonVor, "ButtonVor.jpg", "Module 2 Album Neu - Startenkorrigieren der Pfade:  ButtonVor"},
    };
    const auto log = [](const QString &zeile) {
        if (DebugLog)
            Protokoll(zeile);
    };
    if (protokoll == VorlagenProtokoll::albumOeffnen)
        log(QStringLiteral("Module 2 - Album öffnen - korrigiere Pfade"));
    for (const Feld &f : felder) {
        // Logged before the repair, so the line shows the path as it was stored.
        if (protokoll == VorlagenProtokoll::albumOeffnen)
            log(QStringLiteral("Module 2 - Album öffnen - korrigiere Pfade:") + *f.pfad);
        else
            log(QString::fromUtf8(f.logNeu));
        if (f.pfad->isEmpty())
            continue;
        // The replacement is joined without a separator, so AppPfad has to end in one. A cover
        // background that isn't found becomes AppPfad + "Standard-Papier.jpg"; fromUtf8 keeps the
        // "ü" of "ButtonZurück.jpg" intact.
        if (!korrigierePfad(*f.pfad))
            *f.pfad = AppPfad + QString::fromUtf8(f.ersatz);
    }
    if (protokoll == VorlagenProtokoll::albumOeffnen)
        log(QStringLiteral("Module 2 - Album öffnen - korrigiere Pfade Ende"));
}
