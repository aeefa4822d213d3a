/*
 * Keeps the ordered entry texts with one selected position, turns them into the bytes of a list
 * file and back, and takes single entries apart for the interpreters. The position is either -1 or
 * a valid index, and each change of the list keeps it so. Loading decodes the bytes into lines
 * before it touches the list. Whole numbers and truth values are both read through the one strict
 * number reader.
 */
#include "batchtools/core/effect_list.h"

#include "base/general_helpers.h"
#include "platform/cp1252.h"
#include "platform/record_io.h"
#include "platform/rounding.h"
#include "platform/safe_file.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>

void Effektliste::setzeAuswahl(int i)
{
    m_auswahl = (i >= 0 && i < anzahl()) ? i : -1;
}

void Effektliste::beginne()
{
    m_eintraege = QStringList{QString()};
    m_auswahl = 0;
}

// With "A" and the empty entry, the latter selected at 1, inserting "B" gives "A", "B", "" and
// selection 2, so repeated inserts come out in the order they were made.
void Effektliste::einfuegen(const QString &text)
{
    if (m_auswahl < 0) {
        m_eintraege.append(text);
        return;
    }
    m_eintraege.insert(m_auswahl, text);
    ++m_auswahl;
}

bool Effektliste::loescheAuswahl()
{
    if (m_auswahl < 0 || m_eintraege.at(m_auswahl).isEmpty())
        return false;
    m_eintraege.removeAt(m_auswahl);
    // The index now names the entry that moved up; it is out of range only if the last one was
    // removed.
    if (m_auswahl >= anzahl())
        m_auswahl = -1;
    return true;
}

// The empty entry is written as a bare line end, so the insertion mark survives saving and
// loading.
QByteArray Effektliste::dateiInhalt(const QStringList &eintraege)
{
    QString text;
    for (const QString &e : eintraege)
        text += e + QStringLiteral("\r\n");
    return cp1252::canEncode(text) ? cp1252::encode(text) : text.toUtf8();
}

QStringList Effektliste::zeilenVon(const QByteArray &inhalt)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(inhalt);
    // "Größe" in Windows-1252 contains a byte that UTF-8 does not allow, so such a file fails the
    // first decoding and is read again here.
    if (utf8.hasError())
        text = cp1252::decode(inhalt);
    QStringList zeilen = text.split(QLatin1Char('\n'));
    // The line end after the last line makes no line of its own.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    for (QString &z : zeilen) {
        if (z.endsWith(QLatin1Char('\r')))
            z.chop(1);
    }
    return zeilen;
}

bool Effektliste::speichere(const QString &Datei, QString *fehler) const
{
    return writeFileSafely(Datei, dateiInhalt(m_eintraege), fehler);
}

bool Effektliste::lade(const QString &Datei, QString *fehler)
{
    // Only a regular file, and no more than an effect list can hold.
    QByteArray inhalt;
    QString grund;
    if (!recordfile::readAll(Datei, inhalt, &grund, kGroessteDatei)) {
        // The reason is taken to begin with the path and one more character, which are cut off.
        if (fehler)
            *fehler = grund.mid(Datei.size() + 1);
        return false;
    }
    m_eintraege = zeilenVon(inhalt);
    // An empty file gives an empty list and thus -1, no selection.
    m_auswahl = anzahl() - 1;
    return true;
}

namespace effektliste {

QStringList teile(const QString &eintrag)
{
    QStringList t;
    qint32 n = 0;
    SplitByChars(t, n, eintrag + QLatin1Char(' '), QStringLiteral("("), QStringLiteral(","), QStringLiteral(")"));
    t = t.mid(0, n);
    if (!t.isEmpty() && t.first() == QLatin1String("Rahmen")) {
        // The picture path: after the fourth "," behind the "(", up to the last ")".
        int pos = eintrag.indexOf(QLatin1Char('('));
        // With fewer than four commas pos becomes -1, the loop stops and the parts stay as they
        // were split. From "Rahmen(1,2,3,4,C:\a(1),b.jpg)" the path "C:\a(1),b.jpg" comes out
        // whole.
        for (int k = 0; pos >= 0 && k < 4; ++k)
            pos = eintrag.indexOf(QLatin1Char(','), pos + 1);
        if (pos >= 0) {
            int ende = eintrag.lastIndexOf(QLatin1Char(')'));
            if (ende <= pos)
                ende = int(eintrag.size());
            const QString pfad = eintrag.mid(pos + 1, ende - pos - 1).trimmed();
            t = t.mid(0, 5);
            // Padding keeps the path at index 5, where the frame code looks for it.
            while (t.size() < 5)
                t.append(QString());
            t.append(pfad.isEmpty() ? QStringLiteral(")") : pfad);
        }
    }
    return t;
}

bool zahl(const QString &text, double &wert)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    // Keeps out "inf", "nan" and a decimal comma. wert is written only on success, so a caller's
    // preset value survives a failure.
    for (QChar c : s) {
        // Only a plain decimal number: digits, sign, point, exponent.
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    wert = v;
    return true;
}

bool ganzeZahl(const QString &text, qint32 &wert)
{
    double v = 0;
    if (!zahl(text, v))
        return false;
    // The range is tested on the rounded value before the conversion: 2147483647.4 still fits,
    // 2147483647.5 rounds up and is refused.
    const double r = std::nearbyint(v);
    if (r > 2147483647.0 || r < -2147483648.0)
        return false;
    wert = rundeGerade(v);
    return true;
}

double fuehrendeZahl(const QString &text)
{
    return zahlAmAnfang(text);
}

bool wahrheitswert(const QString &text, bool &wert)
{
    const QString s = text.trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("Wahr"), Qt::CaseInsensitive) == 0) {
        wert = true;
        return true;
    }
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
        s.compare(QLatin1String("Falsch"), Qt::CaseInsensitive) == 0) {
        wert = false;
        return true;
    }
    // The words come first because the number reader refuses letters such as these. "-1" counts as
    // true, "0.0" as false.
    double v = 0;
    if (!zahl(s, v))
        return false;
    wert = v != 0;
    return true;
}

} // namespace effektliste
