#include "htmlexport/html_links.h"

#include "album/album_model.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/html_values.h"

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

} // namespace

std::optional<QString> LinkZiel(const QString &Text, const QString &Dateiname, int Seite, int Index, qint32 Breite,
                                qint32 Hoehe, qint32 OriginalBreite, qint32 OriginalHoehe, QString *Fehler)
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
        return HtmlDateiPfad(datei, Dateiname, Album.LinkAufVerkleinertes != 0, Breite, Hoehe, OriginalBreite,
                             OriginalHoehe, true, QString(), QString(), Fehler);
    }
    for (int k = 1; k <= n && Album.Seiten.contains(k); ++k) {
        if (Album.Seiten[k].Name == Text)
            return HtmlSeitenReferenz(Text);
    }
    if (istDateipfad(Text)) {
        // The file itself, never the copy a page prepared of it (its shown size, frame and effect,
        // and one named for no page was never written): with links to shrunk pictures a JPEG
        // comes at its own size at the album's quality, as a panorama picture does.
        const std::optional<QString> ref = HtmlDateiPfad(Text, Dateiname, Album.LinkAufVerkleinertes != 0, 0, 0, 0, 0,
                                                         false, QString(), QString(), Fehler);
        if (!ref)
            return std::nullopt;
        if (!ref->isEmpty())
            return ref;
    }
    return Text;
}
