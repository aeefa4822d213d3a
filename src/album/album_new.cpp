/*
 * Replaces the open album with a fresh one, filled from the template file in the program folder
 * or, failing that, from built-in values. Unsaved work is settled and the pages are closed before
 * the page list and slots are emptied. Both ways of filling write to the global Album, and the new
 * page is added last because it starts as a copy of the page template they set.
 */
#include "album/album_new.h"

#include "album/album_model.h"
#include "album/album_open.h"
#include "album/album_save.h"
#include "album/album_ui.h"
#include "album/document_helpers.h"
#include "base/general_helpers.h"
#include "base/globals.h"

namespace {

void log(const QString &zeile)
{
    if (DebugLog)
        Protokoll(zeile);
}

void standardVorlage(SeiteTyp &v, const QString &hintergrund)
{
    v.Hintergrund = AppPfad + hintergrund;
    v.Hintergrundfarbe = 0xC0C0C0;
    v.Navigation.ButtonInhalt = AppPfad + QStringLiteral("ButtonInhalt.jpg");
    v.Navigation.ButtonVor = AppPfad + QStringLiteral("ButtonVor.jpg");
    v.Navigation.ButtonZurueck = AppPfad + QStringLiteral("ButtonZurück.jpg");
    // Bounds 0 to 0 leave just the placeholder, so the first real element gets index 1.
    v.Bilder.redim(0, 0);
    v.Ebenen.redim(0, 0);
    v.Texte.redim(0, 0);
    v.Panoramen.redim(0, 0);
}

} // namespace

void LadeStandards()
{
    standardVorlage(Album.Seitenvorlage, QStringLiteral("Standard-Papier.jpg"));
    standardVorlage(Album.Umschlagvorlage, QStringLiteral("Standard-Umschlag.jpg"));

    Album.Name = QStringLiteral("Album");
    Album.Geaendert = 0;
    Album.Verzeichnis.clear();
    Album.Datei.clear();
    Album.Seitenanzahl = 0;

    SchriftFormat &u = Album.TextFormate.Ueberschrift;
    u.Name = QStringLiteral("Arial");
    u.Farbe = 0;
    u.Groesse = 14;
    u.Fett = -1;
    u.Kursiv = 0;
    u.Unterstrichen = 0;
    // Copied once the heading font is complete: normal text is bold Arial too, only at 12 instead
    // of 14.
    Album.TextFormate.Text = u;
    Album.TextFormate.Text.Groesse = 12;

    Album.IndexBreite = 100;
    Album.IndexHoehe = 100;
    Album.IndexSpalten = 5;
    Album.IndexJpegQualitaet = 90;
    Album.HtmlJpegQualitaet = 90;
    Album.MailJpegQualitaet = 65;
    // Blue is the high byte: 0xA00000 is a dark blue, 0x00FFFF (green and red full) is yellow.
    Album.MenueHintergrund = 0xA00000;
    Album.MenueText = 0x00FFFF;
    Album.MenueHover = 0xFFFFFF;
    Album.EinfAbstandX = 9;
    Album.EinfAbstandY = 9;
    Album.EinfBreite = 500;
    Album.EinfHoehe = 300;
    Album.EinfMaxBreite = 800;
    Album.EinfSpalten = 3;
    Album.NurDateienOhneRelBezug = -1;
    Album.LadenVerkleinert = -1;
    Album.HTMLverkleinern = -1;
    Album.EinfSeitenverhaeltnis = -1;
    Album.optWieAnsicht = -1;

    Album.TextFormate.Link.Farbe = 0x800000;
    Album.TextFormate.LinkBesucht.Farbe = 0x800000;
    Album.TextFormate.LinkAktiv.Farbe = 0x800000;
}

void AlbumNeu()
{
    if (DebugLog)
        albumUi().versteckeStartfenster();
    log(QStringLiteral("Module 2 Album Neu Start"));

    // A refusal ends here, before any page is closed or value reset.
    if (!klaereUngespeicherteAenderungen())
        return;

    log(QStringLiteral("Module 2 Album Neu Alle Seiten werden gesichert"));
    schliesseAlleSeiten();

    log(QStringLiteral("Module 2 Album Neu löschen aller Werte"));
    Album.Seiten.redim(0, 0);
    Album.Seitenanzahl = 0;
    setzeSeitenslotsZurueck();
    // Cleared before loading because albumOeffnen settles unsaved changes once more.
    Album.Geaendert = 0;

    const QString vorlage = AppPfad + QStringLiteral("Album.vor");
    log(QStringLiteral("Module 2 Album Neu - Album öffnen:  ") + vorlage);
    // A failed read leaves the album as emptied above, so the defaults fill it.
    if (!albumOeffnen(vorlage)) {
        log(QStringLiteral("Module 2 Album Neu - Lade Standards"));
        LadeStandards();
    } else {
        korrigiereVorlagenbilder(VorlagenProtokoll::AlbumNeu);
    }

    log(QStringLiteral("Module 2 -  Album Neu - File New starten"));
    // In an empty list this page becomes "Seite1" and, being the first, does not mark the album
    // changed.
    NeueSeite(QString(), false);
    log(QStringLiteral("Module 2 -  Album Neu - AktualisiereAlbumExplorer"));
    albumUi().AktualisiereAlbumExplorer();
}
