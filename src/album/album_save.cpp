#include "album/album_save.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/document_helpers.h"
#include "album/recent_albums.h"
#include "base/dialog_filter.h"
#include "base/dialog_result.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/shell_helpers.h"
#include "base/program_options.h"
#include "platform/hook.h"
#include "platform/system_error.h"

#include <QChar>
#include <QList>
#include <QScopeGuard>

namespace {

Hook<void()> speichernEndeHook{"AlbumSpeichernEnde", testSeam};

void log(const QString &zeile)
{
    if (DebugLog)
        Protokoll(zeile);
}

// The save dialog asks before replacing the file as typed; the file that the default extension
// added afterwards names is asked about here. False: it is not to be replaced.
bool darfErsetzen(const QString &Gewaehlt, const QString &Pfad)
{
    if (Pfad == Gewaehlt || !ExistFileOrFolder(Pfad, false))
        return true;
    return Meldung(QStringLiteral("Die Datei ") + Pfad + QStringLiteral(" besteht bereits.") + QChar(13)
                       + QStringLiteral("Soll sie ersetzt werden?"), meldung::JaNein | meldung::Ausruf, QStringLiteral("Warnung"))
           == 6;
}

// The message after a page's file dialog or the question below was cancelled; false when the
// save of the album is to stop there.
bool seitenSpeichernWeiter(int Ergebnis)
{
    if (Ergebnis == SpeichernAbgebrochen) {
        Meldung(QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"), meldung::NurOk,
                QStringLiteral("Abbruch"));
        return false;
    }
    return Ergebnis != SpeichernFehlgeschlagen;
}

// True when the page of the entry has been written to its own file.
bool hatSeitendatei(const Seiteneintrag &e)
{
    return !e.Datei.isEmpty() && !e.Verzeichnis.isEmpty()
           && ExistFileOrFolder(mitSchraegstrichAmEnde(e.Verzeichnis) + e.Datei, true);
}

// Saves the page of entry k through the page save, asking for its file. A page that is not open
// is loaded into a slot without a window for it (a page never saved is the page template).
int speichereSeitenOhneDatei(int k)
{
    int s = Album.Seiten[k].Fensterindex;
    const bool offen = s > 0 && istSlot(s) && SeitenStatusListe[s].Frei == 0;
    if (offen) {
        if (Seitenfenster[s].Fenster)
            albumUi().fokussiereSeitenfenster(s);
    } else {
        s = NeueSeite(Album.Seiten[k].Name, true, true);
        if (s == 0)
            return SpeichernFehlgeschlagen; // reported by NeueSeite
        Album.Seiten[k].Fensterindex = qint16(s);
        setzeSeitentexte(Seitendaten[s]);
    }
    const int r = SpeicherDieseForm(s, false, true);
    if (!offen)
        seitenfensterEntladen(s);
    return r;
}

// Before the album file is written: the pages that have no file of their own yet (never saved,
// or renamed before their first save) are named in one question. Ja saves them one after the
// other, Nein leaves them without a file, Abbrechen stops. False: the save of the album stops.
bool klaereSeitenOhneDatei()
{
    QList<int> ohne;
    for (int i = 1; i <= Album.Seitenanzahl; ++i) {
        if (!hatSeitendatei(Album.Seiten[i]))
            ohne << i;
    }
    if (ohne.isEmpty())
        return true;

    constexpr int kNamen = 12;
    const QChar cr(13);
    QString text = QStringLiteral("Diese Seiten des Albums wurden noch nicht gespeichert:") + cr;
    for (int j = 0; j < ohne.size() && j < kNamen; ++j)
        text += cr + QLatin1Char('[') + Album.Seiten[ohne[j]].Name + QLatin1Char(']');
    if (ohne.size() > kNamen)
        text += cr + QStringLiteral("... und %1 weitere Seiten").arg(ohne.size() - kNamen);
    text += QString(2, cr) + QStringLiteral("Sollen diese Seiten jetzt gespeichert werden?") + QString(2, cr)
            + QStringLiteral("Hinweis: wenn Sie nein wählen, wird das Album ohne die Dateien dieser Seiten gespeichert.");
    const int antwort = Meldung(text, meldung::JaNeinAbbrechen | meldung::Ausruf, albumUi().hauptfenstertitel());
    if (antwort == meldung::Nein)
        return true;
    if (antwort != meldung::Ja)
        return seitenSpeichernWeiter(SpeichernAbgebrochen);
    for (int k : std::as_const(ohne)) {
        if (!seitenSpeichernWeiter(speichereSeitenOhneDatei(k)))
            return false;
    }
    return true;
}

} // namespace

QString mitStandardEndung(const QString &Pfad, const QString &Endung)
{
    if (Pfad.isEmpty() || Pfad.endsWith(Endung, Qt::CaseInsensitive))
        return Pfad;
    return Pfad + Endung;
}

int SpeicherDieseForm(int Seite, bool Fragen, bool unter)
{
    if (!istSlot(Seite) || SeitenStatusListe[Seite].Frei != 0)
        return SpeichernErledigt;
    if (SeitenStatusListe[Seite].Geaendert == 0 && !unter)
        return SpeichernErledigt;
    const QString caption = Seitenfenster[Seite].Caption;
    // A template window saves into its template, which the album file holds; only a save under
    // a name writes a page file, a copy that leaves the window the template's.
    const bool vorlage = istVorlagenfenster(Seite);
    if (vorlage && !unter) {
        vorlagenfensterUebernehmen(Seite);
        return SpeichernErledigt;
    }
    if (Fragen) {
        const int antwort = Meldung(QStringLiteral("Der Inhalt in [") + caption + QStringLiteral("] wurde geändert.")
                                        + QStringLiteral("\r\n") + QStringLiteral("Änderungen speichern?"), meldung::JaNeinAbbrechen | meldung::Ausruf, albumUi().hauptfenstertitel());
        if (antwort == meldung::Nein)
            return SpeichernErledigt;
        if (antwort != meldung::Ja)
            return SpeichernAbgebrochen;
    }

    const int k = FindeAlbumSeite(Seite, QString());
    QString pfad;
    bool fragen = unter || k == 0;
    if (k > 0) {
        const Seiteneintrag &e = Album.Seiten[k];
        pfad = mitSchraegstrichAmEnde(e.Verzeichnis) + e.Datei;
        // A name taken from an album file is written to only when it is a plain page file name.
        fragen = fragen || !istSichererSeitendateiname(e.Datei) || !ExistFileOrFolder(pfad, true);
    }
    if (fragen) {
        QString ordner = k > 0 ? Album.Seiten[k].Verzeichnis : QString();
        if (ordner.isEmpty())
            ordner = Album.Verzeichnis;
        if (ordner.isEmpty() && !Optionen.LetzterDateiOrdner.isEmpty())
            ordner = mitSchraegstrichAmEnde(Optionen.LetzterDateiOrdner);
        // A page of an album never saved starts where the user keeps pictures, not in the
        // program folder.
        if (ordner.isEmpty())
            ordner = HoleSpezialOrdner(spezialordner::Bilder);
        int typ = 4;
        const QString gewaehlt = albumUi().ZeigeSpeichernDialog(mitSchraegstrichAmEnde(ordner) + caption, typ);
        if (gewaehlt.isEmpty())
            return SpeichernAbgebrochen;
        // A name ending in ".htm" or ".html" is written as the page's HTML into the very file the
        // dialog asked about, and so is any name saved with the HTML type (".htm" added); any
        // other name becomes a page file.
        if (istHtmlName(gewaehlt))
            pfad = gewaehlt;
        else if (typ == dialogfilter::kAlbumListHtml)
            pfad = gewaehlt + QStringLiteral(".htm");
        else
            pfad = mitStandardEndung(gewaehlt, QStringLiteral(".apg"));
        if (!darfErsetzen(gewaehlt, pfad))
            return SpeichernAbgebrochen;
        // Two pages of one album never share a file: saving one would replace the other.
        for (int i = 1; i <= Album.Seitenanzahl; ++i) {
            const Seiteneintrag &a = Album.Seiten[i];
            if (i == k || a.Datei.isEmpty() || !gleicheDatei(mitSchraegstrichAmEnde(a.Verzeichnis) + a.Datei, pfad))
                continue;
            Meldung(QStringLiteral("Die Datei ") + pfad + QStringLiteral(" gehört schon zur Seite [") + a.Name
                        + QStringLiteral("] dieses Albums.") + QChar(13) + QStringLiteral("Die Seite wird nicht gespeichert."), meldung::Ausruf, QStringLiteral("Warnung"));
            return SpeichernAbgebrochen;
        }
    }

    // The page's HTML: written by its extension, and neither the page's entry, its name nor its
    // changed flag follow it.
    if (istHtmlName(pfad))
        return SpeicherDatei(pfad, Seite) ? SpeichernErledigt : SpeichernFehlgeschlagen;

    // The path names the page file to be written: a link standing there, even one to a folder,
    // is replaced by it, and a folder refuses the write with its reason.
    QString ordner, datei;
    teileDateipfad(pfad, ordner, datei);
    const QString name = datei.left(datei.size() - 4);
    if (!pruefeSeitenname(name))
        return SpeichernAbgebrochen;

    const Seiteneintrag vorher = k > 0 ? Album.Seiten[k] : Seiteneintrag{};
    const qint16 geaendert = SeitenStatusListe[Seite].Geaendert;
    if (!SpeicherDatei(pfad, Seite))
        return SpeichernFehlgeschlagen;
    // The copy keeps nothing of the template's changes: they still wait for the template.
    if (vorlage)
        SeitenStatusListe[Seite].Geaendert = geaendert;

    if (k > 0) {
        Seiteneintrag &e = Album.Seiten[k];
        e.Name = name;
        if (e.Name != vorher.Name || e.Datei != vorher.Datei || e.Verzeichnis != vorher.Verzeichnis)
            Album.Geaendert = -1;
        setzeSeitentitel(Seite, name);
        if (Seitenfenster[Seite].Fenster)
            albumUi().setzeEntfernenTitel(Seite, name + QStringLiteral(" entfernen"));
        if (Album.Verzeichnis.isEmpty())
            Album.Verzeichnis = e.Verzeichnis;
        albumUi().AktualisiereAlbumExplorer();
    }
    return SpeichernErledigt;
}

bool AlbumSpeichern(bool SpeichernUnter)
{
    log(QStringLiteral("Module 2 Album Speichern: ") + (SpeichernUnter ? QStringLiteral("-1") : QStringLiteral("0")));
    const Speicherprotokoll protokoll;

    // Each page comes to the front while it is saved; afterwards the user sees the page again
    // that was in front before, however the save ends.
    const int vorher = albumUi().aktiveSeite();
    const auto zurueck = qScopeGuard([vorher] {
        if (istSlot(vorher) && SeitenStatusListe[vorher].Frei == 0 && Seitenfenster[vorher].Fenster
            && albumUi().aktiveSeite() != vorher)
            albumUi().fokussiereSeitenfenster(vorher);
    });
    for (int i = 1; i <= slotAnzahl(); ++i) {
        if (SeitenStatusListe[i].Frei != 0 || istVorlagenfenster(i))
            continue;
        if (Seitenfenster[i].Fenster)
            albumUi().fokussiereSeitenfenster(i);
        if (!seitenSpeichernWeiter(SpeicherDieseForm(i, false, false)))
            return false;
    }
    log(QStringLiteral("Module 2 Album Speichern - Speichern des Albums"));

    bool ergebnis = true;
    if (Album.Geaendert != 0 || SpeichernUnter) {
        // The album file never names a page file that was not written unless the user was told.
        if (!klaereSeitenOhneDatei())
            return false;
        const QString eigene = mitSchraegstrichAmEnde(Album.Verzeichnis) + Album.Datei;
        bool geschrieben = false;
        // Only an album file takes the album: an album read from a template file (".vor") would
        // otherwise be written back as a template, without its pages.
        const bool albumdatei = Album.Datei.endsWith(QLatin1String(".apr"), Qt::CaseInsensitive);
        if (SpeichernUnter || !albumdatei || !ExistFileOrFolder(eigene, true)) {
            QString vorschlag = Album.Verzeichnis + Album.Name;
            // An album never saved is proposed where the user keeps pictures, not in the program folder.
            if (Album.Verzeichnis.isEmpty())
                vorschlag = mitSchraegstrichAmEnde(HoleSpezialOrdner(spezialordner::Bilder)) + Album.Name;
            if (SpeichernUnter)
                Album.Geaendert = -1;
            int typ = 5;
            const QString gewaehlt = albumUi().ZeigeSpeichernDialog(vorschlag, typ);
            const QString pfad = mitStandardEndung(gewaehlt, QStringLiteral(".apr"));
            if (pfad.isEmpty() || !darfErsetzen(gewaehlt, pfad)) {
                Meldung(QStringLiteral("Sie haben das Speichern des noch nicht gespeicherten Albums abgebrochen"), meldung::NurOk,
                        QStringLiteral("Abbruch"));
                ergebnis = false;
            } else {
                geschrieben = SpeicherDatei(pfad, 0);
                ergebnis = geschrieben;
            }
        } else {
            geschrieben = SpeicherDatei(eigene, 0);
            if (geschrieben)
                NeueRecentFile(eigene);
            ergebnis = geschrieben;
        }
        if (geschrieben && !Album.Verzeichnis.isEmpty())
            ErzeugeSuchdatei(Album.Verzeichnis);
    }
    // Until the save ends, another member of a shared folder may rename a file of his own over
    // a file it wrote: that file is not saved, and the user is told so as a write refused for
    // that reason is told. What it held counts as changed again.
    speichernEndeHook();
    for (const QString &datei : protokoll.vertauscht()) {
        meldeDateiSchreibfehler(datei, systemFehlertext(kNameVergeben));
        ergebnis = false;
        if (datei == mitSchraegstrichAmEnde(Album.Verzeichnis) + Album.Datei)
            Album.Geaendert = -1;
        for (int i = 1; i <= Album.Seitenanzahl; ++i) {
            const Seiteneintrag &e = Album.Seiten[i];
            if (mitSchraegstrichAmEnde(e.Verzeichnis) + e.Datei == datei && istSlot(e.Fensterindex))
                SeitenStatusListe[e.Fensterindex].Geaendert = -1;
        }
    }
    log(QStringLiteral("Module 2 Album Speichern - Ende"));
    return ergebnis;
}

void setzeSpeichernEndeProbe(std::function<void()> Probe)
{
    speichernEndeHook.set(std::move(Probe));
}

bool klaereUngespeicherteAenderungen()
{
    schreibeVorlagenfensterZurueck();
    DialogErgebnis = 6;
    if (hatUngespeicherteAenderungen())
        DialogErgebnis = albumUi().FrmUngespFiles(6);
    if (DialogErgebnis == meldung::Abbrechen)
        return false;
    if (DialogErgebnis == meldung::Ja && !AlbumSpeichern(false)) {
        Meldung(QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"), meldung::NurOk,
                QStringLiteral("Abbruch"));
        return false;
    }
    return true;
}
