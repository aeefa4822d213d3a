#include "htmlexport/html_links.h"

#include "album/album_model.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/html_values.h"
#include "base/general_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The HTML file of page k of the page list ("" when the list has no such entry).
QString dateiDerSeite(int k)
{
    if (k < 1 || k > Album.Seitenanzahl || !Album.Seiten.contains(k))
        return {};
    return HtmlSeitenReferenz(Album.Seiten[k].Name);
}

// A link to a file: a path with a folder, written on this machine or on Windows.
bool istDateipfad(const QString &Text)
{
    return Text.contains(QLatin1Char('\\')) || Text.startsWith(QLatin1Char('/'));
}

// The file a link names, or "" for a link that names none:
//  - a path (istDateipfad) as it stands;
//  - a file URL ("file:///home/...") as its local path;
//  - in a mail run (its gathering sammlung), a relative path ("briefe/notiz.txt", "../bild.jpg")
//    that names an existing file from the page's folder, as a browser reads it, or else from the
//    album's folder: a mail album holds only what it packs, so such a link is taken like a path.
QString dateiDesLinks(const QString &Text, const QString &Dateiname, const HtmlSammlung *sammlung)
{
    if (istDateipfad(Text))
        return Text;
    const QUrl url(Text);
    if (url.isLocalFile())
        return url.toLocalFile();
    if (!sammlung || !sammlung->nurBekannteArten() || !url.scheme().isEmpty() || Text.startsWith(QLatin1Char('#'))
        || Text.startsWith(QLatin1Char('?')))
        return {};
    QString seitenordner, seite;
    teileSeitenpfad(Dateiname.isEmpty() ? Album.Verzeichnis : Dateiname, seitenordner, seite);
    for (const QString &ordner : {seitenordner, mitSchraegstrichen(Album.Verzeichnis)}) {
        if (ordner.isEmpty())
            continue;
        const QString pfad = QDir::cleanPath(QDir(ordner).absoluteFilePath(Text));
        if (QFileInfo(pfad).isFile())
            return pfad;
    }
    return {};
}

} // namespace

std::optional<QString> LinkZiel(const QString &Text, const QString &Dateiname, int Seite, int Index, qint32 Breite,
                                qint32 Hoehe, qint32 OriginalBreite, qint32 OriginalHoehe,
                                HtmlSchreibprotokoll &Protokoll, QString *Fehler)
{
    const int p = FindeAlbumSeite(Seite, QString());
    const int n = Album.Seitenanzahl;

    if (Text.isEmpty())
        return QString();
    if (Text == QLatin1String("<inhalt>"))
        return QStringLiteral("Inhalt.htm");
    if (Text == QLatin1String("<vor>")) {
        if (p == 0)
            return n >= 2 ? dateiDerSeite(2) : QString();
        return p >= n ? dateiDerSeite(1) : dateiDerSeite(p + 1);
    }
    if (Text == QStringLiteral("<zurück>")) {
        if (p == 0)
            return QString();
        return p == 1 ? dateiDerSeite(n) : dateiDerSeite(p - 1);
    }
    if (Text == QLatin1String("<vollbild>")) {
        QString datei;
        if (istSlot(Seite) && Seitendaten[Seite].Bilder.contains(Index))
            datei = Seitendaten[Seite].Bilder[Index].Datei;
        return HtmlDateiPfad({.quelle = datei,
                              .ziel = Dateiname,
                              .verkleinern = Album.LinkAufVerkleinertes != 0,
                              .breite = Breite,
                              .hoehe = Hoehe,
                              .originalBreite = OriginalBreite,
                              .originalHoehe = OriginalHoehe,
                              .nurName = true},
                             Protokoll, Fehler);
    }
    for (int k = 1; k <= n && Album.Seiten.contains(k); ++k) {
        if (Album.Seiten[k].Name == Text)
            return HtmlSeitenReferenz(Text);
    }
    if (const QString datei = dateiDesLinks(Text, Dateiname, Protokoll.sammlung); !datei.isEmpty()) {
        // The file itself, never the copy a page prepared of it (its shown size, frame and effect,
        // and one named for no page was never written): with links to shrunk pictures a JPEG
        // comes at its own size at the album's quality, as a panorama picture does.
        const std::optional<QString> ref = HtmlDateiPfad(
            {.quelle = datei, .ziel = Dateiname, .verkleinern = Album.LinkAufVerkleinertes != 0}, Protokoll, Fehler);
        if (!ref)
            return std::nullopt;
        if (!ref->isEmpty())
            return ref;
    }
    return Text;
}
