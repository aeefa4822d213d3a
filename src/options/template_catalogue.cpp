#include "options/template_catalogue.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "album/path_repair.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "elements/served_wait.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/mail_archive.h"
#include "options/options_services.h"
#include "options/template_preview.h"
#include "picture/picture_saving.h"
#include "platform/app_paths.h"
#include "platform/file_ops.h"
#include "platform/file_rename.h"
#include "platform/hook.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The dialogs of Vorlagendialoge.
Hook<QString()> waehleVorlageHook{"Vorlagendialoge.waehleVorlage"};
Hook<QString(const QString &, const QString &, const QString &)> eingabeHook{"Vorlagendialoge.eingabe"};
Hook<void(const QString &, qint32, qint32)> zeigeStatusHook{"Vorlagendialoge.zeigeStatus"};
Hook<QString(const QString &)> speichernDialogHook{"Vorlagendialoge.speichernDialog"};

void status(const QString &Text, qint32 Wert, qint32 Max)
{
    zeigeStatusHook(Text, Wert, Max);
}

QString waehleVorlage()
{
    return waehleVorlageHook();
}

void meldeLesefehler(const QString &Pfad, const QString &Beschreibung)
{
    Meldung(QStringLiteral("Fehler beim laden der Albumvorlage: ") + Pfad + QChar(13) + Beschreibung, meldung::NurOk,
            QString());
}

// The template file of a preview or template path: its last three characters made "vor".
QString vorlagendateiZu(const QString &Pfad)
{
    return Pfad.size() > 3 ? Pfad.left(Pfad.size() - 3) + QStringLiteral("vor") : Pfad;
}

// Writes the album as a template into a new file beside Ziel, not yet under Ziel's name: its
// maker's alone, in a private folder of his there, until it takes Ziel's place (and who may use
// it, or what a new file of the folder is given). The returned file holds it, removed when it
// goes unless it was put in Ziel's place; null when the write failed (reported).
std::unique_ptr<SafeSaveFile> schreibeVorlageNeben(const QString &Ziel)
{
    QByteArray bytes;
    if (!kodiereVorlage(Ziel, bytes))
        return nullptr;
    auto datei = std::make_unique<SafeSaveFile>(Ziel);
    if (!datei->open(QIODevice::WriteOnly) || datei->write(bytes) != bytes.size()) {
        meldeDateiSchreibfehler(Ziel, systemFehlertext(datei->errorString()));
        return nullptr;
    }
    return datei;
}

// Puts the finished file in Ziel's place: a file standing there keeps who may use it, a link is
// replaced, never written through.
bool ersetze(SafeSaveFile &Neu)
{
    if (Neu.commit())
        return true;
    meldeDateiSchreibfehler(Neu.targetName(), systemFehlertext(Neu.errorString()));
    return false;
}

// A template path as stored: a bare name lies in the program folder; else the path repaired.
QString gefundenerPfad(const QString &Pfad)
{
    QString p = Pfad;
    if (korrigierePfad(p))
        return p;
    return Pfad.contains(QLatin1Char('/')) ? Pfad : AppPfad + Pfad;
}

} // namespace

Vorlagendialoge vorlagendialoge()
{
    return {waehleVorlageHook.installed(), eingabeHook.installed(), zeigeStatusHook.installed(),
            speichernDialogHook.installed()};
}

void setzeVorlagendialoge(Vorlagendialoge Dialoge)
{
    waehleVorlageHook.set(std::move(Dialoge.waehleVorlage));
    eingabeHook.set(std::move(Dialoge.eingabe));
    zeigeStatusHook.set(std::move(Dialoge.zeigeStatus));
    speichernDialogHook.set(std::move(Dialoge.speichernDialog));
}

QString vorlagenOrdner()
{
    return AppPfad + QStringLiteral("Vorlagen/");
}

void LadeAlbumvorlage(const QString &Datei)
{
    // Template windows and the windows of unchanged pages close; changed pages stay.
    for (int i = 1; i <= slotAnzahl(); ++i) {
        if (SeitenStatusListe[i].Frei != 0 || !Seitenfenster[i].Fenster)
            continue;
        if (istVorlagenfenster(i) || SeitenStatusListe[i].Geaendert == 0)
            schliesseSeite(i);
    }
    QString pfad = Datei.isEmpty() ? waehleVorlage() : Datei;
    if (pfad.isEmpty() || pfad.contains(QLatin1Char(';')))
        return;
    pfad = vorlagendateiZu(pfad);
    if (!ExistFileOrFolder(pfad, false))
        return;
    AlbumTyp vorlage;
    const LeseErgebnis gelesen = leseAlbumDatei(pfad, vorlage);
    if (!gelesen.ok()) {
        meldeLesefehler(pfad, gelesen.beschreibung);
        return;
    }
    Album.Seitenvorlage = std::move(vorlage.Seitenvorlage);
    Album.Umschlagvorlage = std::move(vorlage.Umschlagvorlage);
    Album.TextFormate = vorlage.TextFormate;

    const auto repariere = [](QString &P, const QString &Ersatz) {
        if (!P.isEmpty() && !korrigierePfad(P))
            P = AppPfad + Ersatz;
    };
    const QString papier = QStringLiteral("Standard-Papier.jpg");
    const QString inhalt = QStringLiteral("ButtonInhalt.jpg");
    const QString zurueck = QStringLiteral("ButtonZurück.jpg");
    const QString vor = QStringLiteral("ButtonVor.jpg");
    repariere(Album.Seitenvorlage.Hintergrund, papier);
    repariere(Album.Umschlagvorlage.Hintergrund, papier);
    repariere(Album.Umschlagvorlage.Navigation.ButtonInhalt, inhalt);
    repariere(Album.Umschlagvorlage.Navigation.ButtonZurueck, zurueck);
    repariere(Album.Umschlagvorlage.Navigation.ButtonVor, vor);
    repariere(Album.Seitenvorlage.Navigation.ButtonInhalt, inhalt);
    repariere(Album.Seitenvorlage.Navigation.ButtonZurueck, zurueck);
    repariere(Album.Seitenvorlage.Navigation.ButtonVor, vor);
    // The album file is written only when marked: the chosen look reaches it with the next save.
    Album.Geaendert = -1;
}

bool SpeichereAlsStandard()
{
    const QString standard = AppPfad + QStringLiteral("Album.vor");
    // The new template first: a failed write leaves the old standard where it is.
    auto neu = schreibeVorlageNeben(standard);
    if (!neu)
        return false;
    // The old standard goes on under the first free numbered name. A file is copied there, the
    // copy taking its group, permissions, access control list and attributes (and its owner where
    // that may be given), and then replaced as every save replaces a file, so that "Album.vor"
    // keeps its owner, group, permissions, access control list and attributes; a link is moved
    // there itself.
    const QFileInfo alt(standard);
    QString aufbewahrt;
    posixio::FileId aufbewahrteDatei;
    if (alt.exists() || alt.isSymLink()) {
        const bool link = alt.isSymLink();
        for (int n = 1;; ++n) {
            const QString ziel = standard + QString::number(n);
            QString fehler;
            if (link ? renameNoReplace(standard, ziel, &fehler)
                     : dateiop::kopiereMitZugang(standard, ziel, &fehler, &aufbewahrteDatei)) {
                if (!link)
                    aufbewahrt = ziel;
                break;
            }
            // A name that stands already is passed over; one another user took meanwhile is not.
            if (fehler == systemFehlertext(EEXIST) && dateiop::existiert(ziel))
                continue;
            Meldung(QStringLiteral("Die bisherige Standardvorlage kann nicht aufbewahrt werden: ") + standard + QChar(13) + fehler,
                    meldung::Kritisch, QString());
            return false;
        }
    }
    if (ersetze(*neu))
        return true;
    // The old standard stays where it was, and only there (the copy made goes, another file that
    // took its name meanwhile stays).
    if (!aufbewahrt.isEmpty())
        dateiop::loesche(aufbewahrt, nullptr, &aufbewahrteDatei);
    return false;
}

bool istGueltigerVorlagenname(const QString &Name)
{
    return istGueltigerSeitenname(Name) && !Name.trimmed().isEmpty();
}

void SpeichereVorlage()
{
    const QString ordner = vorlagenOrdner();
    QDir().mkpath(ordner);
    QString name;
    for (;;) {
        name = eingabeHook(QStringLiteral("Bitte Namen der Vorlage eingeben"), QStringLiteral("Speichern der Vorlage"),
                           QStringLiteral("Beschreibung"));
        if (name.isEmpty())
            return;
        if (!istGueltigerVorlagenname(name)) {
            Meldung(QStringLiteral("Der Name \"%1\" kann kein Dateiname sein.").arg(gezeigterName(name)) + QChar(13)
                        + QStringLiteral("Ein Vorlagenname darf nicht leer sein, nicht nur aus Leerzeichen bestehen, nicht "
                                         "\".\" oder \"..\" lauten und kein \"/\", \"\\\" oder Steuerzeichen enthalten."),
                    meldung::Ausruf, QStringLiteral("Achtung"));
            continue;
        }
        if (!ExistFileOrFolder(ordner + name + QStringLiteral(".vor"), true))
            break;
        const int antwort = Meldung(QStringLiteral("Name bereits vergeben!") + QChar(13) + QChar(13)
                                        + QStringLiteral("Bitte geben Sie einen anderen Namen ein"),
                                    meldung::OkAbbrechen | meldung::Information, QStringLiteral("Achtung"));
        if (antwort != meldung::Ok)
            return;
    }
    const QString basis = ordner + name;
    status(QStringLiteral("Bildvorlage wird erstellt ..."), 1, 8);
    QImage vorschau;
    {
        // The windows go on while helpers read the pictures of the preview; Esc or a close break
        // the reads off, and then nothing is saved.
        ServedWait warten(QApplication::activeWindow());
        vorschau = ZeichneVorlagenVorschau(Album.Umschlagvorlage, Album.Seitenvorlage, AppPfad, &status);
        if (warten.brokenOff()) {
            status(QString(), 0, -1);
            return;
        }
    }
    status(QStringLiteral("Zeichnung wird gespeichert ..."), 7, -1);
    // No preview without its template: the chooser would list an entry that loads nothing.
    auto neu = schreibeVorlageNeben(basis + QStringLiteral(".vor"));
    if (neu && ersetze(*neu))
        SpeicherBilddatei(vorschau, basis + QStringLiteral(".jpg"), 20);
    status(QStringLiteral("Fertig ..."), 0, -1);
}

bool exportiereVorlage(const QString &Vorlage, const QString &Archiv)
{
    const QString pfad = vorlagendateiZu(Vorlage);
    AlbumTyp vorlage;
    if (!QFileInfo(pfad).isFile()) {
        meldeLesefehler(pfad, QStringLiteral("Datei nicht gefunden"));
        return false;
    }
    const LeseErgebnis gelesen = leseAlbumDatei(pfad, vorlage);
    if (!gelesen.ok()) {
        meldeLesefehler(pfad, gelesen.beschreibung);
        return false;
    }
    QStringList quellen;
    const auto bilder = [&](const SeiteTyp &s) {
        for (qint64 i = std::max<qint64>(1, s.Bilder.lbound()); i <= s.Bilder.ubound(); ++i) {
            if (s.Bilder[i].Frei != -1)
                quellen << s.Bilder[i].Datei;
        }
    };
    const auto panoramen = [&](const SeiteTyp &s) {
        for (qint64 i = std::max<qint64>(1, s.Panoramen.lbound()); i <= s.Panoramen.ubound(); ++i) {
            const PanoramaTyp &p = s.Panoramen[i];
            if (p.Frei == -1)
                continue;
            for (int k = 0; k <= std::min<int>(p.BildAnzahl, PanoramaTyp::kBilder - 1); ++k)
                quellen << p.Bilder[std::size_t(k)].Bilddatei;
        }
    };
    const SeiteTyp &seite = vorlage.Seitenvorlage;
    const SeiteTyp &umschlag = vorlage.Umschlagvorlage;
    bilder(seite);
    bilder(umschlag);
    panoramen(seite);
    panoramen(umschlag);
    quellen << seite.Navigation.ButtonInhalt << seite.Navigation.ButtonVor << seite.Navigation.ButtonZurueck
            << umschlag.Navigation.ButtonInhalt << umschlag.Navigation.ButtonVor << umschlag.Navigation.ButtonZurueck
            << seite.Hintergrund << umschlag.Hintergrund;

    // The copies go into a folder of this export alone, removed afterwards: "Temp" holds the
    // undo steps of open pages, and a copy that fails never archives an older one.
    QTemporaryDir ordner(apppaths::sessionTempFolder() + QStringLiteral("vorlagenexport-XXXXXX"));
    if (!ordner.isValid()) {
        Meldung(QStringLiteral("Das Zip Archiv ") + Archiv + QStringLiteral(" konnte nicht erstellt werden.") + QChar(13)
                    + systemFehlertext(ordner.errorString()),
                meldung::Kritisch, QStringLiteral("Fehler"));
        return false;
    }
    const QString wurzel = ordner.path() + QLatin1Char('/');
    QHash<QString, QString> eintragVon; // source path -> entry name
    QHash<QString, QString> quelleVon;  // entry name -> source path
    QStringList liste;
    QStringList keineBilder; // named by the template as pictures, but no pictures: left out
    for (const QString &q : std::as_const(quellen)) {
        if (q.isEmpty())
            continue;
        const QString quelle = gefundenerPfad(q);
        if (eintragVon.contains(quelle)) {
            liste << wurzel + eintragVon.value(quelle);
            continue;
        }
        QString verzeichnis, name;
        TeilePfad(quelle, verzeichnis, name);
        if (name.isEmpty())
            continue;
        // Two pictures of one name: the later one gets a number before its extension.
        QString basis = OhneEndung(name);
        if (basis.isEmpty())
            basis = name;
        const QString endung = name.mid(basis.size());
        QString eintrag = name;
        for (int n = 2; quelleVon.contains(eintrag); ++n)
            eintrag = basis + QString::number(n) + endung;
        if (!QFileInfo(quelle).isFile())
            continue;
        if (!istDateiDerArt(quelle, HtmlDateiArt::Bild)) {
            if (!keineBilder.contains(quelle))
                keineBilder << quelle;
            continue;
        }
        if (!QFile::copy(quelle, wurzel + eintrag))
            continue;
        eintragVon.insert(quelle, eintrag);
        quelleVon.insert(eintrag, quelle);
        liste << wurzel + eintrag;
    }
    if (!keineBilder.isEmpty())
        Meldung(QStringLiteral("Diese Dateien sind keine Bilder und wurden nicht ins Archiv der Vorlage aufgenommen:")
                    + QChar(13) + keineBilder.join(QChar(13)),
                meldung::Ausruf, QStringLiteral("Achtung!"));
    const ZipErgebnis e = zipFilesMitMeldung(liste, Archiv, wurzel, Album.MailIgnorEndungen, {}, {});
    return e.art == ZipErgebnis::Art::Geschrieben;
}

void VorlageExportieren()
{
    const QString wahl = waehleVorlage();
    if (wahl.isEmpty() || wahl.contains(QLatin1Char(';')) || !ExistFileOrFolder(wahl, false))
        return;
    QString verzeichnis, name;
    TeilePfad(wahl, verzeichnis, name);
    const QString vorschlag = OhneEndung(name) + QStringLiteral(".mmv");
    const QString archiv = speichernDialogHook(vorschlag);
    if (archiv.isEmpty())
        return;
    exportiereVorlage(verzeichnis + OhneEndung(name) + QStringLiteral(".vor"), archiv);
}

void installiereVorlagenoperationen()
{
    setzeVorlagenoperationen({[] { SpeichereAlsStandard(); }, [] { SpeichereVorlage(); },
                              [](const QString &Datei) { LadeAlbumvorlage(Datei); }});
}
