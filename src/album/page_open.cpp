#include "album/page_open.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/document_helpers.h"
#include "album/path_repair.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "picture/picture_loading.h"
#include "platform/safe_file.h"

#include <QChar>
#include <QHash>

#include <algorithm>

namespace {

// Mends the stored picture paths of a page that was just read (deleted elements included), its
// background and its button pictures (which name files of the program folder).
void korrigiereBildpfade(SeiteTyp &seite, const QString &seitenOrdner)
{
    for (QString *pfad : {&seite.Hintergrund, &seite.Navigation.ButtonZurueck, &seite.Navigation.ButtonInhalt,
                          &seite.Navigation.ButtonVor}) {
        // A bare name names the program folder's file already; a path is mended only when its
        // file is gone.
        const QString p = mitSchraegstrichen(*pfad);
        if (p.contains(QLatin1Char('/')) && !ExistFileOrFolder(p, true))
            PruefeDateiPfad(*pfad, seitenOrdner);
    }
    if (seite.Bilder.allocated) {
        for (qint32 i = 1; i <= seite.Bilder.ubound(); ++i)
            PruefeDateiPfad(seite.Bilder[i].Datei, seitenOrdner);
    }
    if (seite.Panoramen.allocated) {
        for (qint32 i = 1; i <= seite.Panoramen.ubound(); ++i) {
            PanoramaTyp &p = seite.Panoramen[i];
            const int letztes = std::min<int>(p.BildAnzahl, PanoramaTyp::kBilder - 1);
            for (int j = 0; j <= letztes; ++j)
                PruefeDateiPfad(p.Bilder[std::size_t(j)].Bilddatei, seitenOrdner);
            // BildIndex stays: the panorama shows the picture chosen for it.
        }
    }
}

// Where the own file of a page entry (with a file name) lies without asking: its folder, else the
// album's folder when the file is there. Ordner gets the folder of the returned path. A file that
// stands there but cannot be read as a page (no regular file, no permission) is found all the
// same: its reader says why it cannot be opened.
QString seitendateiOhneFrage(const Seiteneintrag &e, QString &Ordner)
{
    const QString eigene = mitSchraegstrichAmEnde(e.Verzeichnis) + e.Datei;
    Ordner = e.Verzeichnis;
    if (!stehtDateiDa(eigene) && !Album.Verzeichnis.isEmpty() && stehtDateiDa(Album.Verzeichnis + e.Datei)) {
        Ordner = Album.Verzeichnis;
        return Album.Verzeichnis + e.Datei;
    }
    return eigene;
}

// The page's own file (for a page of the list), asking the user when it is nowhere to be found.
QString findeSeitendatei(Seiteneintrag &e)
{
    if (e.Datei.isEmpty())
        return {};
    QString ordner;
    const QString gefunden = seitendateiOhneFrage(e, ordner);
    if (stehtDateiDa(gefunden)) {
        e.Verzeichnis = ordner;
        return gefunden;
    }
    const QChar cr(13);
    const int antwort = Meldung(e.Name + QStringLiteral("wurde nicht im Verzeichnis: ") + cr + e.Verzeichnis + e.Datei + cr
                                    + QStringLiteral("gefunden.") + cr + QStringLiteral("Möchten Sie die Datei Suchen?")
                                    + cr + cr
                                    + QStringLiteral("Hinweis: wenn Sie nein wählen wird die Seite als neu geöffnet."), meldung::JaNein, QStringLiteral("Warnung"));
    if (antwort != meldung::Ja)
        return {};
    if (Album.Verzeichnis.isEmpty())
        return albumUi().ZeigeOeffnenDialog(AppPfad, 4, QString());
    return albumUi().ZeigeOeffnenDialog(Album.Verzeichnis, 4, e.Name);
}

// The picture files a page names, each once (elements not deleted), in the order of the record.
QStringList bilderDerSeite(const SeiteTyp &seite)
{
    QStringList bilder;
    const auto nimm = [&bilder](const QString &pfad) {
        if (!pfad.isEmpty() && !bilder.contains(pfad))
            bilder << pfad;
    };
    nimm(seite.Hintergrund);
    nimm(seite.Navigation.ButtonZurueck);
    nimm(seite.Navigation.ButtonInhalt);
    nimm(seite.Navigation.ButtonVor);
    if (seite.Bilder.allocated) {
        for (qint32 i = 1; i <= seite.Bilder.ubound(); ++i) {
            if (!seite.Bilder[i].Frei)
                nimm(seite.Bilder[i].Datei);
        }
    }
    if (seite.Panoramen.allocated) {
        for (qint32 i = 1; i <= seite.Panoramen.ubound(); ++i) {
            const PanoramaTyp &p = seite.Panoramen[i];
            if (p.Frei)
                continue;
            const int letztes = std::min<int>(p.BildAnzahl, PanoramaTyp::kBilder - 1);
            for (int j = 0; j <= letztes; ++j)
                nimm(p.Bilder[std::size_t(j)].Bilddatei);
        }
    }
    return bilder;
}

// What a picture path of a page names: a file, or (a bare name) a file of the program folder.
QString bilddateiDerSeite(const QString &pfad)
{
    const QString p = mitSchraegstrichen(pfad);
    return p.contains(QLatin1Char('/')) ? p : AppPfad + p;
}

void meldeLesefehler(const QString &text, const QString &Pfad, const LeseErgebnis &e, int style = 16,
                     const QString &titel = QStringLiteral("Fehler"))
{
    Meldung(text + Pfad + QChar(13) + e.beschreibung, style, titel);
}

} // namespace

int leseSeiteOhneFenster(int Seite, QString &Fehler)
{
    Fehler.clear();
    if (Seite < 1 || Seite > Album.Seitenanzahl || !Album.Seiten.contains(Seite))
        return 0;
    Seiteneintrag &e = Album.Seiten[Seite];
    if (e.Fensterindex > 0 || e.Datei.isEmpty())
        return 0;
    QString ordner;
    const QString pfad = seitendateiOhneFrage(e, ordner);
    SeiteTyp gelesen;
    bool alt = false;
    const LeseErgebnis ergebnis = leseSeitenDatei(pfad, gelesen, alt);
    if (ergebnis.fehler != LeseFehler::Keiner) {
        Fehler = ergebnis.beschreibung.isEmpty() ? pfad : pfad + QChar(13) + ergebnis.beschreibung;
        return 0;
    }
    const int s = FindeFreienIndex();
    Seitenfenster[s] = SeitenfensterZustand{};
    setzeSeitentitel(s, e.Name);
    e.Fensterindex = qint16(s);
    e.Verzeichnis = ordner;
    SeitenStatusListe[s].Geaendert = 0;
    Seitendaten[s] = std::move(gelesen);
    setzeSeitentexte(Seitendaten[s]);
    korrigiereBildpfade(Seitendaten[s], ordner);
    return s;
}

namespace {

// Asks for a page file from outside the album; refuses one the album holds already, by its
// path or by its name. False: nothing chosen or refused.
bool waehleSeitendateiVonAussen(QString &Pfad)
{
    Pfad = albumUi().ZeigeOeffnenDialog(Album.Verzeichnis.isEmpty() ? AppPfad : Album.Verzeichnis, 4, QString());
    if (Pfad.isEmpty())
        return false;
    QString ordner, datei;
    TeilePfad(Pfad, ordner, datei);
    for (int i = 1; i <= Album.Seitenanzahl; ++i) {
        const Seiteneintrag &e = Album.Seiten[i];
        if (Pfad == e.Verzeichnis + e.Datei) {
            Meldung(QStringLiteral("Datei ") + QLatin1Char(' ') + Pfad + QLatin1Char(' ')
                        + QStringLiteral(" besteht bereits im Album!"), meldung::Ausruf, QStringLiteral("Seite laden abgelehnt"));
            return false;
        }
        if (datei.toLower() == e.Datei.toLower() || datei.toLower() == (e.Name + QStringLiteral(".apg")).toLower()) {
            Meldung(QStringLiteral("Eine Seite mit dem Namen ") + QLatin1Char(' ') + datei + QLatin1Char(' ')
                        + QStringLiteral(" besteht bereits im Album!"), meldung::Ausruf, QStringLiteral("Seite laden abgelehnt"));
            return false;
        }
    }
    return true;
}

// Reads a page file whole; names what went wrong. False: nothing read.
bool leseSeiteMitMeldung(const QString &Pfad, SeiteTyp &gelesen)
{
    bool alt = false;
    const LeseErgebnis e = leseSeitenDatei(Pfad, gelesen, alt);
    switch (e.fehler) {
    case LeseFehler::Keiner:
        return true;
    case LeseFehler::Oeffnen:
        meldeLesefehler(QStringLiteral("Datei kann nicht geöffnet werden: "), Pfad, e);
        return false;
    case LeseFehler::Kopf:
        meldeLesefehler(QStringLiteral("Fehler beim lesen der Datei: "), Pfad, e);
        return false;
    case LeseFehler::Format:
        // Named by its path; a page another user's cut save left (most often empty) says whose.
        Meldung(QStringLiteral("Datei hat ein ungültiges Format:") + QLatin1Char(' ') + Pfad
                    + (e.abgebrochen.isEmpty() ? QString() : QChar(13) + e.abgebrochen),
                meldung::NurOk, QString());
        return false;
    case LeseFehler::Datensatz:
        meldeLesefehler(alt ? QStringLiteral("Fehler beim lesen der Datei: ")
                            : QStringLiteral("Datei kann nicht geöffnet werden: "),
                        Pfad, e);
        return false;
    }
    return false;
}

} // namespace

void SeiteOeffnen(int Seite, QString &Pfad, bool OhneFenster)
{
    if (Seite < 0 || Seite > Album.Seitenanzahl)
        return;

    // A page that is open already only comes to the front.
    if (Seite > 0 && Album.Seiten[Seite].Fensterindex > 0) {
        const int s = Album.Seiten[Seite].Fensterindex;
        if (!albumUi().fokussiereSeitenfenster(s))
            albumUi().zeigeSeitenfenster(s);
        return;
    }

    if (Seite > 0 && Pfad.isEmpty())
        Pfad = findeSeitendatei(Album.Seiten[Seite]);

    // A page without a file becomes an empty page from the page template.
    if (Seite > 0 && Pfad.isEmpty()) {
        Seiteneintrag &e = Album.Seiten[Seite];
        const int s = NeueSeite(e.Name, true, OhneFenster);
        if (s == 0)
            return;
        e.Datei.clear();
        e.Verzeichnis.clear();
        e.Fensterindex = qint16(s);
        setzeSeitentexte(Seitendaten[s]);
        return;
    }

    if (Seite == 0 && Pfad.isEmpty() && !waehleSeitendateiVonAussen(Pfad))
        return;

    // A page file from outside the album whose rewrite was cut short is put back first (the
    // album's own folders were cleared when it was opened).
    if (Seite == 0) {
        QString ordner, datei;
        TeilePfad(Pfad, ordner, datei);
        SafetyCopyReport wiederhergestellt;
        removeStaleTemporaries(ordner, &wiederhergestellt);
        meldeWiederhergestellt(wiederhergestellt);
    }

    // The whole file is read before a slot is taken, so a damaged file leaves no half-read page.
    SeiteTyp gelesen;
    if (!leseSeiteMitMeldung(Pfad, gelesen))
        return;

    QString ordner, datei;
    TeilePfad(Pfad, ordner, datei);
    int s = 0;
    if (Seite == 0) {
        const QString name = datei.left(std::max<qsizetype>(0, datei.size() - 4));
        if (!pruefeSeitenname(name))
            return;
        s = NeueSeite(QString(), false, OhneFenster);
        if (s == 0)
            return;
        Seiteneintrag &n = Album.Seiten[Album.Seitenanzahl];
        n.Verzeichnis = ordner;
        n.Datei = datei;
        n.Name = name;
        Album.Geaendert = -1;
        setzeSeitentitel(s, datei);
        albumUi().AktualisiereAlbumExplorer();
    } else {
        Seiteneintrag &eintrag = Album.Seiten[Seite];
        s = FindeFreienIndex();
        Seitenfenster[s] = SeitenfensterZustand{};
        if (!OhneFenster) {
            QString fehler;
            if (!albumUi().erzeugeSeitenfenster(s, fehler)) {
                SeitenStatusListe[s].Frei = -1;
                Meldung(QStringLiteral("Datei kann nicht gelesen werden: ") + Pfad + QChar(13) + fehler, meldung::Kritisch,
                        QStringLiteral("Fehler"));
                return;
            }
            Seitenfenster[s].Fenster = true;
            albumUi().setzeEntfernenTitel(s, eintrag.Name + QStringLiteral(" entfernen"));
        }
        setzeSeitentitel(s, eintrag.Name);
        eintrag.Fensterindex = qint16(s);
        SeitenStatusListe[s].Geaendert = 0;
        eintrag.Verzeichnis = ordner;
        eintrag.Datei = datei;
    }

    Seitendaten[s] = std::move(gelesen);
    setzeSeitentexte(Seitendaten[s]);
    korrigiereBildpfade(Seitendaten[s], ordner);
    if (!OhneFenster)
        albumUi().NeuZeichnen(s);
}

const SeiteTyp *seitenrecordOhneFrage(int Seite, SeiteTyp &Gelesen)
{
    if (!Album.Seiten.contains(Seite))
        return nullptr;
    const Seiteneintrag &e = Album.Seiten[Seite];
    if (e.Fensterindex > 0 && Seitendaten.contains(e.Fensterindex))
        return &Seitendaten[e.Fensterindex];
    if (e.Datei.isEmpty())
        return nullptr;
    QString ordner;
    bool alt = false;
    if (leseSeitenDatei(seitendateiOhneFrage(e, ordner), Gelesen, alt).fehler != LeseFehler::Keiner)
        return nullptr;
    korrigiereBildpfade(Gelesen, ordner);
    return &Gelesen;
}

BilderDesAlbums pruefeBilderDesAlbums()
{
    BilderDesAlbums ergebnis;
    // Each file is judged once: the list it stands in and where, no list for a file that gives a
    // picture.
    struct Urteil {
        std::vector<FehlendesBild> *liste = nullptr;
        std::size_t index = 0;
    };
    QHash<QString, Urteil> beurteilt;
    for (int i = 1; i <= Album.Seitenanzahl; ++i) {
        if (!Album.Seiten.contains(i))
            continue;
        const Seiteneintrag &e = Album.Seiten[i];
        SeiteTyp gelesen;
        const SeiteTyp *seite = seitenrecordOhneFrage(i, gelesen);
        if (!seite)
            continue;
        for (const QString &datei : bilderDerSeite(*seite)) {
            auto u = beurteilt.find(datei);
            if (u == beurteilt.end()) {
                const QString pfad = bilddateiDerSeite(datei);
                const bool fehlt = !ExistFileOrFolder(pfad, true);
                const std::optional<refusal::Refusal> grund = fehlt ? std::nullopt : ladegrundNachKopf(pfad);
                Urteil neu;
                if (fehlt || grund) {
                    neu.liste = fehlt ? &ergebnis.fehlend : &ergebnis.unlesbar;
                    neu.liste->push_back({datei, {}, grund ? grund->text() : QString()});
                    neu.index = neu.liste->size() - 1;
                }
                u = beurteilt.insert(datei, neu);
            }
            if (!u->liste)
                continue;
            QStringList &seiten = (*u->liste)[u->index].seiten;
            if (!seiten.contains(e.Name))
                seiten << e.Name;
        }
    }
    return ergebnis;
}

QString fehlendeDateiZeile(const QString &Datei, const QStringList &Seiten)
{
    if (Seiten.size() == 1)
        return Datei + QStringLiteral(" (1 Seite: ") + Seiten.first() + QLatin1Char(')');
    return Datei + QStringLiteral(" (") + QString::number(Seiten.size()) + QStringLiteral(" Seiten)");
}
