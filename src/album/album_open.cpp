#include "album/album_open.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_save.h"
#include "album/album_ui.h"
#include "album/document_helpers.h"
#include "album/page_open.h"
#include "album/path_repair.h"
#include "album/recent_albums.h"
#include "album/unreadable_pictures.h"
#include "base/dialog_result.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "platform/safe_file.h"

#include <QChar>
#include <QStringList>

#include <optional>

namespace {

void log(const QString &zeile)
{
    if (DebugLog)
        Protokoll(zeile);
}

bool endetAuf(const QString &Datei, QLatin1String ende)
{
    return Datei.right(ende.size()).toLower() == ende;
}

// The file to open: Datei, or the one the user picks when it is empty; nothing when the file is
// missing, the unsaved changes were not settled or the dialog was cancelled.
std::optional<QString> albumdateiZumOeffnen(const QString &DateiArgument)
{
    QString Datei = DateiArgument;
    log(QStringLiteral("Module 2 Album öffnen: Prüfen der Datei ") + Datei);
    if (!Datei.isEmpty() && !ExistFileOrFolder(Datei, false)) {
        albumUi().schliesseStartfenster();
        Meldung(QStringLiteral("Datei nicht vorhanden: ") + Datei, meldung::Kritisch, QStringLiteral("Fehler"));
        return std::nullopt;
    }

    if (!klaereUngespeicherteAenderungen())
        return std::nullopt;

    if (Datei.isEmpty()) {
        const QString start = Optionen.LetzterDateiOrdner.isEmpty() ? AppPfad : Optionen.LetzterDateiOrdner;
        log(QStringLiteral("Module 2 Album Öffnen - GetOpenFileName: ") + start);
        Datei = albumUi().ZeigeOeffnenDialog(start, 5, QString());
        if (Datei.isEmpty())
            return std::nullopt;
        QString ordner, name;
        TeilePfad(Datei, ordner, name);
        Optionen.LetzterDateiOrdner = ordner;
    }
    return Datei;
}

// Reads the album file whole into Neu, under the wait cursor. False, with the message, when it
// cannot be read: nothing of the open album has changed then.
bool leseAlbumMitMeldung(const QString &Datei, AlbumTyp &Neu)
{
    log(QStringLiteral("Module 2 Album Öffnen - Open: ") + Datei + QStringLiteral("For Binary"));
    albumUi().setzeWartecursor(true);
    log(QStringLiteral("Module 2 Album Öffnen - Get Kopfdaten"));
    const LeseErgebnis gelesen = leseAlbumDatei(Datei, Neu);
    albumUi().setzeWartecursor(false);
    switch (gelesen.fehler) {
    case LeseFehler::Keiner:
        return true;
    case LeseFehler::Oeffnen:
        Meldung(QStringLiteral("Datei kann nicht geöffnet werden: ") + Datei + QChar(13) + gelesen.beschreibung, meldung::NurOk,
                QString());
        return false;
    case LeseFehler::Format:
        if (!endetAuf(Datei, QLatin1String("vor")))
            Meldung(QStringLiteral("Datei: ") + QChar(13) + Datei + QStringLiteral(" hat ein ungültiges Format")
                        + (gelesen.abgebrochen.isEmpty() ? QString() : QChar(13) + gelesen.abgebrochen),
                    meldung::NurOk, QStringLiteral("Fehler"));
        return false;
    case LeseFehler::Kopf:
    case LeseFehler::Datensatz:
        Meldung(QStringLiteral("Datei kann nicht gelesen werden: ") + Datei + QChar(13) + gelesen.beschreibung, meldung::NurOk,
                QString());
        return false;
    }
    return false;
}

// The album read from Datei replaces the open one: the recent albums, the pages' windows closed,
// the menu colours and the name, the explorer; the standard template's pictures put right.
void installiereAlbum(const QString &Datei, AlbumTyp &&Neu)
{
    if (endetAuf(Datei, QLatin1String("apr")))
        Optionen.LetztesAlbum = Datei;
    if (!endetAuf(Datei, QLatin1String("vor")))
        NeueRecentFile(Datei);

    schliesseAlleSeiten();
    Album = std::move(Neu);
    Album.Geaendert = 0;
    if (qint64(Album.MenueHintergrund) + Album.MenueHover + Album.MenueText == 0) {
        Album.MenueHintergrund = 0x800000;
        Album.MenueText = 0x00FFFF;
        Album.MenueHover = 0xFFFFFF;
    }
    for (int i = 1; i <= Album.Seitenanzahl; ++i)
        Album.Seiten[i].Fensterindex = 0;

    const bool standardvorlage = endetAuf(Datei, QLatin1String("album.vor"));
    if (standardvorlage) {
        Album.Datei.clear();
        Album.Name = QStringLiteral("Album");
    } else {
        TeilePfad(Datei, Album.Verzeichnis, Album.Datei);
        Album.Name = Album.Datei.left(std::max<qsizetype>(0, Album.Datei.size() - 4));
    }
    log(QStringLiteral("Module 2 Album Öffnen - AktualisiereAlbumExplorer"));
    albumUi().AktualisiereAlbumExplorer();

    if (standardvorlage)
        korrigiereVorlagenbilder(VorlagenProtokoll::albumOeffnen);
}

// Page files that moved with the album folder are found there; the page files and pictures that
// are nowhere to be found, and the pictures of every page that are there but cannot be read, are
// named in one message. Returns the unreadable pictures named.
QStringList sucheSeitendateienUndBilder()
{
    log(QStringLiteral("Module 2 - Album öffnen - korrigiere Pfade (Kopieretes Album) Start"));
    QString bericht;
    for (int i = 1; i <= Album.Seitenanzahl; ++i) {
        Seiteneintrag &e = Album.Seiten[i];
        // A page file that stands there but is no regular file is no missing one: opening the page
        // says why it cannot be read.
        if (e.Datei.isEmpty() || stehtDateiDa(mitSchraegstrichAmEnde(e.Verzeichnis) + e.Datei))
            continue;
        if (stehtDateiDa(Album.Verzeichnis + e.Datei)) {
            bericht += QChar(13) + QStringLiteral(" Datei ") + e.Verzeichnis + e.Datei + QStringLiteral(" im Verzeichnis ")
                       + QChar(13) + Album.Verzeichnis + QStringLiteral("gefunden!");
            e.Verzeichnis = Album.Verzeichnis;
            Album.Geaendert = -1;
        } else {
            bericht += QChar(13) + QStringLiteral(" Datei ") + e.Verzeichnis + e.Datei + QStringLiteral(" nicht gefunden!");
        }
    }
    // The pictures the pages name, even after path repair: each named once, with the pages that
    // use it; an unreadable one with its reason.
    const bool seitenFehlen = !bericht.isEmpty();
    const BilderDesAlbums bilder = pruefeBilderDesAlbums();
    const auto absatz = [&bericht](const QString &kopf) {
        if (!bericht.isEmpty())
            bericht += QString(2, QChar(13));
        bericht += kopf;
    };
    if (!bilder.fehlend.empty()) {
        absatz(QStringLiteral("Diese Bilder wurden nicht gefunden:"));
        for (const FehlendesBild &b : bilder.fehlend)
            bericht += QChar(13) + fehlendeDateiZeile(b.datei, b.seiten);
    }
    QStringList unlesbar;
    if (!bilder.unlesbar.empty()) {
        absatz(bilder.unlesbar.size() == 1 ? QStringLiteral("Dieses Bild kann nicht gelesen werden:")
                                           : QStringLiteral("Diese Bilder können nicht gelesen werden:"));
        for (const FehlendesBild &b : bilder.unlesbar) {
            bericht += QChar(13) + fehlendeDateiZeile(b.datei, b.seiten) + QStringLiteral(": ") + b.grund;
            unlesbar << b.datei;
        }
    }
    if (!bericht.isEmpty())
        Meldung(bericht, seitenFehlen ? meldung::Kritisch : meldung::Ausruf, QStringLiteral("Fehler beim laden aufgetreten!"));
    return unlesbar;
}

// What a save cut short by a kill left beside the album's files goes before anything is read or
// saved there again: in the album's folder, in every page's folder and in the folders of its HTML
// and mail albums (but `Geraeumt`, cleared just before). A file whose rewrite in place was cut
// short is put back (its path appended to Wiederhergestellt).
void raeumeAbgebrocheneSicherungenWeg(SafetyCopyReport &Wiederhergestellt, const QString &Geraeumt)
{
    QStringList ordner;
    if (!Album.Verzeichnis.isEmpty())
        ordner << Album.Verzeichnis;
    for (int i = 1; i <= Album.Seitenanzahl; ++i) {
        const Seiteneintrag &e = Album.Seiten[i];
        if (!e.Datei.isEmpty() && !e.Verzeichnis.isEmpty())
            ordner << mitSchraegstrichAmEnde(e.Verzeichnis);
    }
    for (const QString &ziel : {Album.HtmlZiel, Album.MailZiel}) {
        if (!ziel.isEmpty())
            ordner << mitSchraegstrichAmEnde(ziel);
    }
    ordner.removeDuplicates();
    ordner.removeAll(Geraeumt);
    for (const QString &o : std::as_const(ordner))
        removeStaleTemporaries(o, &Wiederhergestellt);
}

} // namespace

bool albumOeffnen(const QString &DateiArgument)
{
    const std::optional<QString> datei = albumdateiZumOeffnen(DateiArgument);
    if (!datei)
        return false;

    // An album file whose rewrite was cut short is put back before it is read.
    SafetyCopyReport wiederhergestellt;
    QString albumordner, name;
    TeilePfad(*datei, albumordner, name);
    removeStaleTemporaries(albumordner, &wiederhergestellt);
    // The file is read whole into a record of its own before anything of the open album changes.
    AlbumTyp neu;
    if (!leseAlbumMitMeldung(*datei, neu)) {
        meldeWiederhergestellt(wiederhergestellt);
        return false;
    }
    log(QStringLiteral("Module 2 Album Öffnen - Get Album"));

    installiereAlbum(*datei, std::move(neu));
    // The pages' files likewise, before they are looked at; all that was put back in one message.
    raeumeAbgebrocheneSicherungenWeg(wiederhergestellt, mitSchraegstrichAmEnde(albumordner));
    meldeWiederhergestellt(wiederhergestellt);
    const QStringList genannt = sucheSeitendateienUndBilder();

    if (Album.Seitenanzahl >= 1) {
        log(QStringLiteral("Module 2 - Album öffnen - Seite öffnen"));
        // What the decoders of the first page's pictures find beyond their headers (data cut or
        // damaged), named once after it.
        UnlesbareBilderBeimOeffnen unlesbar(genannt);
        QString pfad;
        SeiteOeffnen(1, pfad, false);
        unlesbar.melde();
    }
    log(QStringLiteral("Module 2 - Album öffnen - Ende"));
    return true;
}

void VerschiebeSeite(int Von, int Nach)
{
    if (Von == Nach || Von < 1 || Nach < 1 || Von > Album.Seitenanzahl || Nach > Album.Seitenanzahl)
        return;
    if (Nach < Von) {
        for (int i = Von; i >= Nach + 1; --i)
            std::swap(Album.Seiten[i - 1], Album.Seiten[i]);
    } else {
        for (int i = Von; i <= Nach - 1; ++i)
            std::swap(Album.Seiten[i], Album.Seiten[i + 1]);
    }
    Album.Geaendert = -1;
    albumUi().AktualisiereAlbumExplorer();
    albumUi().waehleExplorerKnoten(Nach + 1);
}
