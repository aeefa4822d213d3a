#include "shell/wizard_build.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/document_helpers.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "base/program_options.h"
#include "htmlexport/windows/generated_pages_dialog.h"
#include "options/template_catalogue.h"
#include "options/wizard_plan.h"
#include "pagewindow/insert_tool.h"
#include "pagewindow/page_window.h"

#include <QApplication>
#include <QChar>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

namespace {

// The wait cursor for as long as the build runs, whichever way it ends.
class Sanduhr {
public:
    Sanduhr() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sanduhr() { QApplication::restoreOverrideCursor(); }
    Sanduhr(const Sanduhr &) = delete;
    Sanduhr &operator=(const Sanduhr &) = delete;
};

QString seitendatei(const QString &Name)
{
    return Name + QStringLiteral(".apg");
}

QString albumdateiname()
{
    return Album.Datei.isEmpty() ? Album.Name + QStringLiteral(".apr") : Album.Datei;
}

// The files of the album as it stands: its page files and its album file.
QStringList eigeneDateien()
{
    QStringList eigene;
    for (qint32 k = 1; k <= Album.Seiten.ubound(); ++k) {
        const Seiteneintrag &e = Album.Seiten[k];
        if (!e.Datei.isEmpty() && !e.Verzeichnis.isEmpty())
            eigene << mitSchraegstrichAmEnde(e.Verzeichnis) + e.Datei;
    }
    // A saved album was last written to or read from LetztesAlbum.
    if (!Album.Datei.isEmpty() && !Optionen.LetztesAlbum.isEmpty())
        eigene << Optionen.LetztesAlbum;
    return eigene;
}

// The files the build will write into Ordner that exist there and are not the album's own, in
// the order they would be written.
QStringList fremdeDateien(const QString &Ordner)
{
    QStringList ziele;
    for (qint32 i = 1; i <= WizardSeiten.ubound(); ++i)
        ziele << Ordner + seitendatei(WizardSeiten[i].Name);
    for (int k = 1; k <= slotAnzahl(); ++k)
        if (SeitenStatusListe[k].Frei == 0 && Seitenfenster[k].Fenster && !istVorlagenfenster(k)
            && SeitenStatusListe[k].Geaendert != 0)
            ziele << Ordner + seitendatei(Seitenfenster[k].Caption);
    ziele << Ordner + albumdateiname();
    const QStringList eigene = eigeneDateien();
    QStringList fremde;
    for (const QString &z : std::as_const(ziele))
        if (!fremde.contains(z) && !eigene.contains(z) && ExistFileOrFolder(z, false))
            fremde << z;
    return fremde;
}

// One question naming the files to be replaced; true when there are none or the answer is Ja.
bool darfErsetzen(const QStringList &Dateien)
{
    if (Dateien.isEmpty())
        return true;
    const QString text = Dateien.size() == 1
        ? QStringLiteral("Die Datei ") + Dateien.first() + QStringLiteral(" besteht bereits.") + QChar(13)
              + QStringLiteral("Soll sie ersetzt werden?")
        : QStringLiteral("Die Dateien ") + Dateien.join(QStringLiteral(", ")) + QStringLiteral(" bestehen bereits.")
              + QChar(13) + QStringLiteral("Sollen sie ersetzt werden?");
    return Meldung(text, meldung::JaNein | meldung::Ausruf, QStringLiteral("Warnung")) == meldung::Ja;
}

// Makes planned page i, fills it with its pictures and writes its file. False: the build stops.
bool baueSeite(qint32 i)
{
    const WizardSeite plan = WizardSeiten[i]; // events run during the insert
    const int s = NeueSeite(plan.Name, false);
    if (s == 0)
        return false; // NeueSeite told why
    QStringList pfade;
    if (plan.Bilder.allocated)
        for (qint32 j = 1; j <= plan.Bilder.ubound(); ++j)
            pfade << plan.Bilder[j].Datei;
    if (!pfade.isEmpty()) {
        Seitendaten[s].Navigation.Rahmenvorgabe() = WizardRahmen;
        QPointer<frmNotePad> fenster = SeitenfensterVon(s);
        if (fenster) {
            fenster->starteBilderstapel(pfade, 40, 120);
            while (fenster && fenster->batchWartet())
                fenster->tmrBilderEinfuegen_Timer();
        }
    }
    if (!istSlot(s) || SeitenStatusListe[s].Frei != 0)
        return false; // the window went while its pictures were inserted
    // The written file becomes the page entry's file (folder and name).
    if (!SpeicherDatei(Album.Verzeichnis + seitendatei(plan.Name), s)) {
        // The writer told why; the page stays open and marked changed, so that it is not lost.
        SeitenStatusListe[s].Geaendert = -1;
        return false;
    }
    SeitenStatusListe[s].Geaendert = 0;
    schliesseSeite(s);
    return true;
}

// Saves every open page window into the album folder under its caption and closes it; template
// windows close without a page file. False when a page could not be written.
bool speichereUndSchliesseAlle()
{
    for (int k = 1; k <= slotAnzahl(); ++k) {
        if (SeitenStatusListe[k].Frei != 0 || !Seitenfenster[k].Fenster)
            continue;
        if (!istVorlagenfenster(k)) {
            albumUi().fokussiereSeitenfenster(k);
            if (!SpeicherDatei(Album.Verzeichnis + seitendatei(Seitenfenster[k].Caption), k)) {
                SeitenStatusListe[k].Geaendert = -1; // stays open with its content
                return false;
            }
            SeitenStatusListe[k].Geaendert = 0;
        }
        schliesseSeite(k);
    }
    return true;
}

} // namespace

void baueWizardalbum(QWidget *Hauptfenster)
{
    // The pictures of every page that gave no picture, named in one message when the build ends.
    NichtGeladeneBilder nichtGeladen;
    Sanduhr sanduhr;
    if (!WizardSeiten.allocated)
        return;
    Album.Verzeichnis = mitSchraegstrichAmEnde(Album.Verzeichnis);
    if (!darfErsetzen(fremdeDateien(Album.Verzeichnis)))
        return;

    LadeAlbumvorlage(Optionen.WizardDesign);
    QCoreApplication::processEvents();

    for (qint32 i = 1; i <= WizardSeiten.ubound(); ++i)
        if (!baueSeite(i))
            return;
    QCoreApplication::processEvents();

    {
        FrmGenerator generator(Hauptfenster);
        generator.OK_Click();
    }

    if (!speichereUndSchliesseAlle())
        return;
    if (Album.Datei.isEmpty())
        Album.Datei = Album.Name + QStringLiteral(".apr");
    SpeicherDatei(Album.Verzeichnis + Album.Datei, 0);
}
