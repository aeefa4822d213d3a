/*
 * Holds the wizard's plan in two globals, WizardSeiten and WizardRahmen, and offers the operations
 * on it that need no window. Pages and pictures are counted from 1 behind a placeholder at 0,
 * which lets an append simply grow the array by one and write to its new upper bound. The design
 * functions go from a folder to a list of previews, from a preview to its template and from there
 * to a frame look. The folder functions first propose a path and create it only when asked to.
 */
#include "options/wizard_plan.h"

#include "album/album_files.h"
#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/shell_helpers.h"
#include "picture/frame_effect_strings.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

DynArray<WizardSeite> WizardSeiten;
QString WizardRahmen;

namespace {

bool istSeitenname(const QString &Name)
{
    // The search ends at the first index missing from the album's list, even if Seitenanzahl is
    // larger.
    for (qint32 i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i)
        if (Album.Seiten[i].Name == Name)
            return true;
    return false;
}

bool istWizardseite(const QString &Name)
{
    // Before the first plan the array has no bounds to ask for.
    if (!WizardSeiten.allocated)
        return false;
    for (qint32 i = 1; i <= WizardSeiten.ubound(); ++i)
        if (WizardSeiten[i].Name == Name)
            return true;
    return false;
}

WizardSeite leereSeite(const QString &Name)
{
    WizardSeite s;
    // With only the placeholder at 0, ubound() is 0 and the first picture added lands on 1.
    s.Bilder.redim(0, 0);
    s.Name = Name;
    return s;
}

} // namespace

QString NeuerSeitenname(const QString &Basis)
{
    // The loop ends because the names in use are finite: with WSeite1 and WSeite2 taken it returns
    // WSeite3.
    for (qint64 i = 1;; ++i) {
        const QString kandidat = Basis + QString::number(i);
        if (!istSeitenname(kandidat) && !istWizardseite(kandidat))
            return kandidat;
    }
}

void neuerWizardplan()
{
    WizardSeiten.redim(0, 1);
    WizardSeiten[0] = leereSeite(QString());
    WizardSeiten[1] = leereSeite(EindeutigerSeitenname(QStringLiteral("WSeite")));
}

int fuegeWizardseiteHinzu()
{
    // Without a plan, one with page 1 is made first, so the page added here becomes page 2.
    if (!WizardSeiten.allocated)
        neuerWizardplan();
    const QString name = NeuerSeitenname(QStringLiteral("WSeite"));
    WizardSeiten.redimPreserve(WizardSeiten.ubound() + 1);
    WizardSeiten[WizardSeiten.ubound()] = leereSeite(name);
    return WizardSeiten.ubound();
}

int fuegeWizardbilderHinzu(int Seite, const QStringList &Pfade)
{
    if (Seite < 1 || !WizardSeiten.contains(Seite))
        return 0;
    DynArray<BildTyp> &bilder = WizardSeiten[Seite].Bilder;
    if (!bilder.allocated)
        bilder.redim(0, 0);
    for (const QString &pfad : Pfade) {
        bilder.redimPreserve(bilder.ubound() + 1);
        BildTyp b;
        b.Datei = pfad;
        bilder[bilder.ubound()] = b;
    }
    return int(Pfade.size());
}

bool loescheWizardbild(int Seite, int Bild)
{
    if (Seite < 1 || !WizardSeiten.contains(Seite))
        return false;
    DynArray<BildTyp> &bilder = WizardSeiten[Seite].Bilder;
    if (Bild < 1 || !bilder.contains(Bild))
        return false;
    // The container counts from its own start, hence the subtraction of the lower bound.
    bilder.items.erase(bilder.items.begin() + (Bild - bilder.lbound()));
    return true;
}

QString designordner()
{
    return AppPfad + QStringLiteral("Vorlagen/");
}

QStringList designliste(const QString &Ordner)
{
    QDir dir(Ordner);
    QStringList namen;
    const QFileInfoList eintraege = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : eintraege)
        if (fi.fileName().endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            namen << fi.fileName();
    // Sorted by name as a file list shows them: letter case does not decide first.
    std::sort(namen.begin(), namen.end(), [](const QString &a, const QString &b) {
        // Names equal but for case are then compared exactly, so the order does not depend on the
        // order of the folder listing: "A.jpg" comes before "a.jpg".
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return namen;
}

QString designvorlage(const QString &Design)
{
    if (Design.size() < 3)
        return QString();
    // The dot stays: "See.jpg" becomes "See.vor".
    return Design.left(Design.size() - 3) + QStringLiteral("vor");
}

Rahmenvorgabe rahmenAusDesign(const QString &Design)
{
    Rahmenvorgabe r;
    const QString vorlage = designvorlage(Design);
    if (vorlage.isEmpty() || !ExistFileOrFolder(vorlage, true))
        return r;
    AlbumTyp gelesen;
    if (!leseAlbumDatei(vorlage, gelesen).ok())
        return r;
    r.Farbe = gelesen.Seitenvorlage.Hintergrundfarbe;
    r.Textur = gelesen.Seitenvorlage.Hintergrund;
    return r;
}

QString wizardRahmenstring(qint32 Breite, qint32 Licht, qint32 Schatten, qint32 Farbe, const QString &Textur,
                           bool Rahmen)
{
    return schreibeRahmenstring(Breite, Licht, Schatten, Farbe, Textur, Rahmen);
}

QString vorgeschlagenerAlbumordner()
{
    if (ExistFolder(Album.Verzeichnis))
        return Album.Verzeichnis;
    QString basis = HoleSpezialOrdner(spezialordner::Dokumente);
    if (basis.isEmpty())
        basis = QDir::homePath();
    if (!basis.endsWith(QLatin1Char('/')))
        basis += QLatin1Char('/');
    // Files count as taken as well as folders. The folder is only proposed here; legeAlbumordnerAn
    // creates it.
    for (qint64 n = 1;; ++n) {
        const QString kandidat = basis + QStringLiteral("MeinAlbum") + QString::number(n);
        if (!ExistFileOrFolder(kandidat, false))
            return kandidat + QLatin1Char('/');
    }
}

std::optional<QString> legeAlbumordnerAn(QString &Ordner)
{
    // The caller's string is changed even on failure, so its message can show the path that was
    // really tried.
    Ordner = mitSchraegstrichen(Ordner.trimmed());
    if (Ordner.isEmpty())
        return QStringLiteral("Es ist kein Verzeichnis angegeben.");
    if (!Ordner.endsWith(QLatin1Char('/')))
        Ordner += QLatin1Char('/');
    if (ExistFolder(Ordner))
        return std::nullopt;
    // Without the final slash the path can name a file. isSymLink() also catches a link whose
    // target is gone, for which exists() is false.
    const QFileInfo fi(Ordner.chopped(1));
    if (fi.exists() || fi.isSymLink())
        return QStringLiteral("An dieser Stelle liegt schon eine Datei.");
    // The folder is looked for again afterwards, so success rests on what is on the disk and not
    // on mkpath's answer alone.
    if (!QDir().mkpath(Ordner) || !ExistFolder(Ordner))
        return QStringLiteral("Das Verzeichnis konnte nicht angelegt werden (fehlende Rechte?).");
    return std::nullopt;
}
