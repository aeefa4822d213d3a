#include "htmlexport/html_values.h"

#include "album/album_model.h"
#include "htmlexport/html_picture_files.h"
#include "base/general_helpers.h"

#include <cmath>

namespace {

QString zweiHexziffern(quint8 wert)
{
    return QStringLiteral("%1").arg(uint(wert), 2, 16, QLatin1Char('0')).toUpper();
}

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

QString HtmlFarbe(qint32 Farbe)
{
    quint8 r = 0, g = 0, b = 0;
    FarbeZuRGB(Farbe, r, g, b);
    return zweiHexziffern(r) + zweiHexziffern(g) + zweiHexziffern(b);
}

QString TextZuHtml(const QString &Text)
{
    QString t = Text;
    t.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    t.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    return t;
}

QString HtmlSeitendatei(const QString &Name)
{
    if (!istGueltigerSeitenname(Name))
        return {};
    return Name + QLatin1String(".htm");
}

QString HtmlSeitenReferenz(const QString &Name)
{
    return urlReferenz(HtmlSeitendatei(Name));
}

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
        const std::optional<QString> ref =
            HtmlDateiPfad(Text, Dateiname, Album.LinkAufVerkleinertes != 0, -1, 0, 0, 0, false, QString(), QString(), Fehler);
        if (!ref)
            return std::nullopt;
        if (!ref->isEmpty())
            return ref;
    }
    return Text;
}

QString urlReferenz(const QString &Pfad)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = Pfad.toUtf8();
    QString t;
    t.reserve(utf8.size());
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || b < 0x20 || b == 0x7F || b == '%' || b == '#' || b == '?' || b == '&' || b == '\\') {
            t += QLatin1Char('%');
            t += QLatin1Char(kHex[b >> 4]);
            t += QLatin1Char(kHex[b & 15]);
        } else {
            t += QLatin1Char(c);
        }
    }
    return t;
}

QString htmlZeichensatzZeile()
{
    return QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">");
}

QString htmlText(const QString &Text)
{
    QString t;
    t.reserve(Text.size() + 8);
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '&':
            t += QLatin1String("&amp;");
            break;
        case '<':
            t += QLatin1String("&lt;");
            break;
        case '>':
            t += QLatin1String("&gt;");
            break;
        case '"':
            t += QLatin1String("&quot;");
            break;
        default:
            t += c;
        }
    }
    return t;
}

QString htmlAttributwert(const QString &Text)
{
    QString t = Text;
    t.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return t;
}

QString jsZeichenkette(const QString &Text)
{
    QString t;
    t.reserve(Text.size() + 8);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        switch (c.unicode()) {
        case '\\':
            t += QLatin1String("\\\\");
            break;
        case '"':
            t += QLatin1String("\\\"");
            break;
        case '\'':
            t += QLatin1String("\\'");
            break;
        case '\r':
            t += QLatin1String("\\r");
            break;
        case '\n':
            t += QLatin1String("\\n");
            break;
        case '<':
            // "</" would end the script element around the string.
            t += (i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('/')) ? QLatin1String("<\\") : QLatin1String("<");
            break;
        default:
            t += c;
        }
    }
    return t;
}

QString zahlMitVorzeichenstelle(double Zahl)
{
    if (Zahl == 0.0 || !std::isfinite(Zahl))
        return QStringLiteral(" 0");
    const QString text = QString::number(Zahl, 'g', 15);
    return Zahl > 0 ? QLatin1Char(' ') + text : text;
}
