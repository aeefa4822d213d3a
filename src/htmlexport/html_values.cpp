/*
 * Pure conversions from album values to the text of a generated page; the functions keep no state
 * between calls. A page name is checked and given its ending first and percent-encoded after that,
 * so a refused name passes through as an empty string. The escaping functions are not
 * interchangeable: htmlAttributwert leaves & and < as they are, and jsZeichenkette escapes with
 * backslashes instead of entities.
 */
#include "htmlexport/html_values.h"

#include "album/album_model.h"
#include "base/general_helpers.h"

#include <cmath>

namespace {

QString zweiHexziffern(quint8 wert)
{
    // The padding keeps each channel in its place: 10 gives "0A", not "A".
    return QStringLiteral("%1").arg(uint(wert), 2, 16, QLatin1Char('0')).toUpper();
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
    // Only the pair counts; a lone CR or LF stays in the text.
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

QString urlReferenz(const QString &Pfad)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = Pfad.toUtf8();
    QString t;
    t.reserve(utf8.size());
    for (const char c : utf8) {
        // char may be signed: without the cast a byte from 0x80 up could be negative and index
        // kHex out of range.
        const auto b = static_cast<unsigned char>(c);
        // The test runs on bytes, so "é" (C3 A9) becomes "%C3%A9". Encoding '%' itself keeps a
        // file name that holds "%20" from being read as a blank.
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
    // One pass over the source, so the & of an entity just written is not escaped again.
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
        // The '/' follows in the next pass: "</b>" becomes "<\/b>", which JavaScript reads as
        // "</b>".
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
    // Negative zero, infinities and NaN end here too, so "inf" or "nan" is never written.
    if (Zahl == 0.0 || !std::isfinite(Zahl))
        return QStringLiteral(" 0");
    // Fifteen digits drop the binary remainder: 0.1 + 0.2 gives " 0.3". From 1e15 on, an exponent
    // appears.
    const QString text = QString::number(Zahl, 'g', 15);
    return Zahl > 0 ? QLatin1Char(' ') + text : text;
}
