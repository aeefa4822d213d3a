/*
 * Offers independent helpers for log lines, path tests and splitting, list splitting, number
 * reading, colours and menu captions. The path functions first turn backslashes into '/', so both
 * spellings take the same way through them. The number readers work on plain characters with "."
 * as decimal point and do not depend on the user's locale. Shared state is limited to DebugLog,
 * which decides whether ExistFolder logs a path it cannot find.
 */
#include "base/general_helpers.h"

#include "platform/app_paths.h"
#include "platform/cp1252.h"
#include "platform/program_log.h"
#include "base/globals.h"
#include "base/message.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

void Protokoll(const QString &text)
{
    // Opened for each line and closed again; only while it is a file of this user's own (see
    // program_log.h: otherwise the line goes beside it).
    QByteArray line = cp1252::encode(text);
    line.append("\r\n", 2);
    programlog::appendToOwnFile(apppaths::programFolder(), QStringLiteral("Mirvot.txt"), line, 0);
}

namespace {

// Trims blanks (only the blank character) at both ends.
QString ohneBlanks(const QString &s)
{
    // Narrows the range a..e from both ends. Tabs and other white space stay, and a text of blanks
    // alone gives an empty one.
    qsizetype a = 0, e = s.size();
    while (a < e && s.at(a) == QLatin1Char(' '))
        ++a;
    while (e > a && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(a, e - a);
}

} // namespace

QString mitSchraegstrichen(const QString &Path)
{
    QString p = Path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

namespace {

// What stands at a path tested for existence: one trailing separator ignored; none for "".
std::optional<QFileInfo> gepruefterPfad(const QString &Path)
{
    QString p = mitSchraegstrichen(Path);
    // The length test keeps the root "/" from being cut to an empty path.
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (p.isEmpty())
        return std::nullopt;
    return QFileInfo(p);
}

} // namespace

bool ExistFileOrFolder(const QString &Path, bool NurDatei)
{
    const std::optional<QFileInfo> fi = gepruefterPfad(Path);
    if (!fi)
        return false;
    return NurDatei ? fi->isFile() : fi->exists();
}

bool stehtDateiDa(const QString &Path)
{
    const std::optional<QFileInfo> fi = gepruefterPfad(Path);
    // The test is "exists and is no folder" rather than isFile(), which would leave out pipes and
    // devices.
    return fi && fi->exists() && !fi->isDir();
}

bool gleicheDatei(const QString &A, const QString &B)
{
    const QString a = QDir::cleanPath(mitSchraegstrichen(A));
    const QString b = QDir::cleanPath(mitSchraegstrichen(B));
    if (a == b)
        return true;
    const QFileInfo fa(a), fb(b);
    // Both must exist first: canonicalFilePath() is empty for a missing file, so two different
    // missing files would otherwise compare equal.
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

bool ExistFolder(const QString &Path)
{
    // Blanks are trimmed for this test alone; the path itself is looked up as given.
    if (Path.trimmed().isEmpty())
        return false;
    const QFileInfo fi(mitSchraegstrichen(Path));
    if (!fi.exists()) {
        if (DebugLog)
            Protokoll(QStringLiteral("ModAllthe Best - Existfolder -  j = GetAttr(Path) ")
                      + QStringLiteral("Datei oder Verzeichnis nicht gefunden") + QStringLiteral(" Pfad:") + Path
                      + QStringLiteral("Ergebnis:") + QStringLiteral(" 0"));
        return false;
    }
    return fi.isDir();
}

// Looks at the disk first, so "/a/b" gives "/a/b/" and no file name if b is a folder, but "/a/"
// and "b" otherwise. In test mode a missing path also leaves a log line through ExistFolder.
void TeilePfad(const QString &Pfad, QString &Verzeichnis, QString &Datei)
{
    const QString p = mitSchraegstrichen(Pfad);
    if (ExistFolder(p)) {
        Datei.clear();
        Verzeichnis = p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/');
        return;
    }
    teileDateipfad(p, Verzeichnis, Datei);
}

void teileDateipfad(const QString &Pfad, QString &Verzeichnis, QString &Datei)
{
    const QString p = mitSchraegstrichen(Pfad);
    const qsizetype k = p.lastIndexOf(QLatin1Char('/'));
    // Without a separator k is -1, so the folder becomes left(0), which is empty, and the name
    // becomes the whole text.
    Verzeichnis = p.left(k + 1);
    Datei = p.mid(k + 1);
}

// Expects a bare file name, as a "." in a folder name would count too. "foto.alt.jpg" gives
// "foto.alt".
QString OhneEndung(const QString &Dateiname)
{
    const qsizetype k = Dateiname.lastIndexOf(QLatin1Char('.'));
    return k >= 0 ? Dateiname.left(k) : QString();
}

void SplitByChars(QStringList &Teile, qint32 &Anzahl, const QString &Text, const QString &Trenner1,
                  const QString &Trenner2, const QString &Trenner3, const QString &Trenner4,
                  const QString &Trenner5, const QString &Trenner6, const QString &Trenner7)
{
    const QString *trenner[] = {&Trenner1, &Trenner2, &Trenner3, &Trenner4, &Trenner5, &Trenner6, &Trenner7};
    auto istTrenner = [&](QChar c) {
        for (const QString *t : trenner) {
            if (t->size() == 1 && t->at(0) == c)
                return true;
        }
        return false;
    };
    // Grows the list up to index n before storing, so the caller may pass an empty or a shorter
    // list.
    auto setze = [&Teile](qint32 n, const QString &teil) {
        while (Teile.size() <= n)
            Teile.append(QString());
        Teile[n] = teil;
    };

    qint32 n = -1;
    qsizetype start = 0; // the remaining text is Text.mid(start)
    qsizetype p = 1;     // 0-based offset within the remaining text
    // p starts at 1 and stops before the last character, which is why neither end of the remaining
    // text is taken as a separator. "a;b;c" gives "a", "b" and "c"; "a;" stays one piece; ";;a"
    // gives ";" and "a".
    while (Text.size() - start > p + 1) {
        if (istTrenner(Text.at(start + p))) {
            setze(++n, ohneBlanks(Text.mid(start, p)));
            start += p + 1;
            p = 1;
        } else {
            ++p;
        }
    }
    // The loop leaves at least one character over, so this is skipped for an empty Text alone, and
    // Anzahl is then 0.
    if (start < Text.size())
        setze(++n, ohneBlanks(Text.mid(start)));
    Anzahl = n + 1;
}

double zahlAmAnfang(const QString &Text)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && (Text.at(i) == QLatin1Char(' ') || Text.at(i) == QLatin1Char('\t')))
        ++i;
    QByteArray zahl;
    if (i < n && (Text.at(i) == QLatin1Char('+') || Text.at(i) == QLatin1Char('-')))
        zahl += char(Text.at(i++).unicode());
    bool ziffern = false;
    auto leseZiffern = [&] {
        while (i < n && Text.at(i).unicode() >= '0' && Text.at(i).unicode() <= '9') {
            zahl += char(Text.at(i++).unicode());
            ziffern = true;
        }
    };
    leseZiffern();
    if (i < n && Text.at(i) == QLatin1Char('.')) {
        zahl += '.';
        ++i;
        leseZiffern();
    }
    if (!ziffern)
        return 0.0;
    // An exponent counts only when digits follow it.
    if (i < n && QStringLiteral("eEdD").contains(Text.at(i))) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (j < n && (Text.at(j) == QLatin1Char('+') || Text.at(j) == QLatin1Char('-')))
            exponent += char(Text.at(j++).unicode());
        const qsizetype start = j;
        while (j < n && Text.at(j).unicode() >= '0' && Text.at(j).unicode() <= '9')
            exponent += char(Text.at(j++).unicode());
        if (j > start)
            zahl += exponent;
    }
    if (zahl.endsWith('.'))
        zahl.chop(1);
    bool ok = false;
    const double v = zahl.toDouble(&ok);
    // A value too large for a double gives 0 here, whereas fuehrenderZahlenwert gives the largest
    // double.
    return ok && std::isfinite(v) ? v : 0.0;
}

QString PruefeZahlEingabe(const QString &Text, qint32 Min, qint32 Max, bool Melden)
{
    QString s = ohneBlanks(Text);
    while (s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    // After a removal i stays put, because the next character has moved to that index. A minus
    // counts at index 0 of what is left, so "a-5" becomes "-5" and "12a3" becomes "123".
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s.at(i);
        const bool ziffer = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (ziffer || (c == QLatin1Char('-') && i == 0))
            ++i;
        else
            s.remove(i, 1);
    }
    // Compares as double, so that more digits than a qint32 holds still exceed Max instead of
    // wrapping. An empty text or a lone minus counts as 0.
    auto wert = [](const QString &t) {
        if (t.isEmpty() || t == QLatin1String("-"))
            return 0.0;
        return t.toDouble();
    };
    if (wert(s) > Max) {
        s = QString::number(Max);
        if (Melden)
            Meldung(QStringLiteral("Maximale Eingabe bis %1 möglich").arg(Max), meldung::Information, QStringLiteral("Eingabe"));
    }
    if (wert(s) < Min) {
        s = QString::number(Min);
        if (Melden)
            Meldung(QStringLiteral("Minimale Eingabe ab %1 möglich").arg(Min), meldung::Information, QStringLiteral("Eingabe"));
    }
    // An empty text counts as 0, so with a Min above 0 it has already been replaced, and reported,
    // by the lower limit check.
    if (s.isEmpty())
        s = Min == std::numeric_limits<qint32>::min() ? QStringLiteral("0") : QString::number(Min);
    return s;
}

void FarbeZuRGB(qint32 Farbe, quint8 &R, quint8 &G, quint8 &B)
{
    // Unsigned, so the shifts are well defined for negative colours. 0x336699 gives R 0x99, G 0x66
    // and B 0x33.
    const quint32 f = quint32(Farbe);
    R = quint8(f & 0xFF);
    G = quint8((f >> 8) & 0xFF);
    B = quint8((f >> 16) & 0xFF);
}

void FarbeZuRGBVar(const QVariant &Farbe, quint8 &R, quint8 &G, quint8 &B)
{
    // A value that cannot be read as a number becomes 0, which is black. Masking before dividing
    // keeps each part within 0 to 255 even for negative input.
    const qint64 f = Farbe.toLongLong();
    B = quint8((f & 0xFF0000) / 0x10000);
    G = quint8((f & 0xFF00) / 0x100);
    R = quint8(f & 0xFF);
}

QString escapeMenuText(const QString &name)
{
    QString t = name;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}

double fuehrenderZahlenwert(const QString &Text)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && (Text[i] == QLatin1Char(' ') || Text[i] == QLatin1Char('\t')))
        ++i;
    QByteArray zahl;
    if (i < n && (Text[i] == QLatin1Char('-') || Text[i] == QLatin1Char('+')))
        zahl += char(Text[i++].unicode());
    bool ziffern = false;
    bool punkt = false;
    for (; i < n; ++i) {
        const QChar c = Text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            zahl += char(c.unicode());
            // A second point ends the number, so "1.2.3" is read as 1.2.
            ziffern = true;
        } else if (c == QLatin1Char('.') && !punkt) {
            zahl += '.';
            punkt = true;
        } else {
            break;
        }
    }
    if (!ziffern)
        return 0.0;
    // An exponent counts only with at least one digit.
    if (i < n && QStringLiteral("eEdD").contains(Text[i])) {
        qsizetype j = i + 1;
        QByteArray exponent("e");
        if (j < n && (Text[j] == QLatin1Char('-') || Text[j] == QLatin1Char('+')))
            exponent += char(Text[j++].unicode());
        const qsizetype start = j;
        // Takes at most six exponent digits and ignores the rest, which bounds the text handed to
        // the conversion.
        while (j < n && Text[j].unicode() >= '0' && Text[j].unicode() <= '9' && j - start < 6)
            exponent += char(Text[j++].unicode());
        if (j > start)
            zahl += exponent;
    }
    // Read in the C locale, whatever the user's.
    double v = 0.0;
    // from_chars accepts a leading minus but no leading plus, so the plus is stepped over.
    const char *anfang = zahl.constData() + (zahl.startsWith('+') ? 1 : 0);
    const std::from_chars_result r = std::from_chars(anfang, zahl.constData() + zahl.size(), v);
    // from_chars leaves v untouched when the result is out of range, so the value is chosen here:
    // "1e400" gives the largest double and "1e-400" gives 0.
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the range: an exponent up gives the largest value, one down gives 0.
        const bool negativ = zahl.startsWith('-');
        if (zahl.contains("e-"))
            return negativ ? -0.0 : 0.0;
        return negativ ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    return v;
}
