/*
 * Computes the thumbnail grid from a Masse value alone, with no window and no state of its own.
 * Drawing goes from a file index through zellenOrt to a cell corner, from which the frame,
 * thumbnail and name positions are offsets; trefferTest goes the other way, from a point to an
 * index. Both directions must treat versatz and the first row alike, or a press would select a
 * file other than the one drawn there. The selection rules work on plain flags, and an overload
 * applies them to a DateiListe.
 */
#include "browser/core/thumb_grid.h"

#include "browser/core/file_list.h"

#include <QFile>
#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace thumbgitter {

namespace {
// At least one column, since the callers divide by it or multiply with it.
int spaltenVon(const Masse &m) { return std::max(1, m.spalten); }

// a / b rounded down, for b > 0.
qint64 abgerundet(qint64 a, qint64 b)
{
    // Plain division would round -20 / 100 to 0; this gives -((20 + 99) / 100) = -1, the row
    // above.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

// With 4 columns, cells of 100 x 100, ersteZeile 1 and versatz 0, index 9 is row 2, column 1 and
// lies at (100, 100).
QPoint zellenOrt(const Masse &m, int index)
{
    const int s = spaltenVon(m);
    const int zeile = index / s;
    const int spalte = index % s;
    return {spalte * m.zellenBreite, (zeile - m.ersteZeile) * m.zellenHoehe + m.versatz};
}

void sichtbarerBereich(const Masse &m, int anzahl, int zeilen, int &von, int &bis)
{
    const qint64 s = spaltenVon(m);
    const qint64 h = std::max(1, m.zellenHoehe);
    // The rows whose cells reach into the height from the top down.
    const qint64 erste = m.ersteZeile + abgerundet(-qint64(m.versatz), h);
    // Adding h - 1 rounds up, so a row cut off at the bottom still counts. With h = 100, three
    // rows, ersteZeile 5 and versatz 30, erste is 4 and this is 5 + 369 / 100 = 8: rows 4 to 7
    // show, the first and last in part.
    const qint64 hinterLetzter = m.ersteZeile + abgerundet(qint64(std::max(0, zeilen)) * h - m.versatz + h - 1, h);
    const qint64 n = std::max(0, anzahl);
    von = int(std::clamp<qint64>(erste * s, 0, n));
    // Clamped from von upwards, so a view past the list's end gives an empty range, not a reversed
    // one.
    bis = int(std::clamp<qint64>(hinterLetzter * s, von, n));
}

bool istSichtbar(const Masse &m, int index, int anzahl, int zeilen)
{
    int von = 0, bis = 0;
    sichtbarerBereich(m, anzahl, zeilen, von, bis);
    return index >= von && index < bis;
}

QRect erhabenerRahmen(const Masse &m, QPoint z)
{
    return QRect(QPoint(z.x() + 5, z.y() + 5), QPoint(z.x() + m.zellenBreite - 5, z.y() + m.zellenHoehe - 5));
}

QRect versenkterRahmen(const Masse &m, QPoint z)
{
    // An 80 x 60 thumbnail covers (10, 15) to (89, 74) of its cell; the edges lie at x 9 and 91
    // and at y 14 and 76, so they do not touch its pixels.
    return QRect(QPoint(z.x() + 9, z.y() + 14), QPoint(z.x() + 11 + m.thumbBreite, z.y() + 16 + m.thumbHoehe));
}

QRect auswahlRahmen(const Masse &m, QPoint z)
{
    return QRect(QPoint(z.x() + 2, z.y() + 2), QPoint(z.x() + m.zellenBreite - 2, z.y() + m.zellenHoehe - 2));
}

QPoint thumbOrt(QPoint z)
{
    return {z.x() + ThumbOffsetX, z.y() + ThumbOffsetY};
}

QPoint namensOrt(const Masse &m, QPoint z)
{
    return {z.x() + 10, z.y() + m.zellenHoehe - 20};
}

QRect namensKappe(const Masse &m, QPoint z)
{
    return QRect(QPoint(z.x() + m.zellenBreite - 10, z.y() + m.zellenHoehe - 25),
                 QPoint(z.x() + m.zellenBreite + 75, z.y() + m.zellenHoehe - 5));
}

QString gekuerzterName(const QString &name, int groessenModus)
{
    if (groessenModus == 0 || groessenModus == 1)
        return name.left(20);
    if (groessenModus == 2)
        return name.left(80);
    return {};
}

int umschaltVon(Qt::KeyboardModifiers m)
{
    // The keys add up as bits: Shift with Strg gives 3, which matches no single key in
    // waehleMitLinks and takes its default branch.
    return (m & Qt::ShiftModifier ? Shift : 0) | (m & Qt::ControlModifier ? Strg : 0) | (m & Qt::AltModifier ? Alt : 0);
}

int trefferTest(const Masse &m, int px, int py, int scrollWert, int anzahl)
{
    // Negative points must go here: -5 / 100 truncates to 0 and would hit the first column.
    if (m.zellenBreite <= 0 || m.zellenHoehe <= 0 || px < 0 || py < 0)
        return -1;
    const int spalte = px / m.zellenBreite;
    // With versatz 30 and cells 100 high, a press at py = 10 gives row -1, the one drawn above the
    // row scrollWert.
    const qint64 zeile = abgerundet(qint64(py) - m.versatz, m.zellenHoehe);
    const int s = spaltenVon(m);
    // Without this, a press right of the last column would reach a file of the next row: with 4
    // columns, column 5 of row 0 would be index 5.
    if (spalte >= s)
        return -1;
    const qint64 index = spalte + qint64(s) * (zeile + scrollWert);
    if (index < 0 || index >= anzahl)
        return -1;
    return int(index);
}

void waehleMitLinks(std::vector<bool> &auswahl, int d, int umschalt, bool vorlagenModus)
{
    const int n = int(auswahl.size());
    if (d < 0 || d >= n)
        return;
    if (vorlagenModus) {
        // Read before the flags are cleared. Strg on the selected template takes its selection
        // away and leaves none.
        const bool neu = umschalt == Strg ? !auswahl[d] : true;
        std::fill(auswahl.begin(), auswahl.end(), false);
        auswahl[d] = neu;
        return;
    }
    switch (umschalt) {
    case 0:
        std::fill(auswahl.begin(), auswahl.end(), false);
        auswahl[d] = true;
        return;
    case Strg:
        auswahl[d] = !auswahl[d];
        return;
    // The range starts at the first selected file before d, not at the file pressed last. With 1
    // and 4 selected, a press on 6 selects 1 to 6 and clears all after it.
    case Shift: {
        int vorher = -1;
        for (int i = 0; i < d; ++i) {
            if (auswahl[i]) {
                vorher = i;
                break;
            }
        }
        if (vorher >= 0) {
            for (int i = vorher; i <= d; ++i)
                auswahl[i] = true;
            for (int i = d + 1; i < n; ++i)
                auswahl[i] = false;
            return;
        }
        // Reached only when nothing before d is selected. The search runs from the end, so with 5
        // and 8 selected a press on 2 selects 2 to 8; the flags after 8 are clear already.
        int nachher = -1;
        for (int i = n - 1; i > d; --i) {
            if (auswahl[i]) {
                nachher = i;
                break;
            }
        }
        if (nachher >= 0) {
            for (int i = d; i <= nachher; ++i)
                auswahl[i] = true;
            return;
        }
        auswahl[d] = true;
        return;
    }
    default:
        // Alt or several keys together add the file and leave the other flags as they are.
        auswahl[d] = true;
        return;
    }
}

void waehleMitLinks(DateiListe &liste, int d, int umschalt, bool vorlagenModus)
{
    std::vector<bool> auswahl(size_t(liste.ListCount()));
    for (int i = 0; i < liste.ListCount(); ++i)
        auswahl[size_t(i)] = liste.Selected(i);
    waehleMitLinks(auswahl, d, umschalt, vorlagenModus);
    for (int i = 0; i < liste.ListCount(); ++i) {
        // Works on a copy of the flags and writes back only those that changed.
        if (liste.Selected(i) != auswahl[size_t(i)])
            liste.setSelected(i, auswahl[size_t(i)]);
    }
}

QSize medienBildgroesse(const QString &pfad)
{
    const QString endung = pfad.right(4).toLower();
    const bool avi = endung == QLatin1String(".avi");
    const bool mpeg = endung == QLatin1String(".mpg") || endung == QLatin1String("mpeg");
    if (!avi && !mpeg)
        return {};
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    // The headers stand at the file's start.
    const QByteArray kopf = datei.read(avi ? 4096 : 65536);
    const auto *b = reinterpret_cast<const uchar *>(kopf.constData());
    const qsizetype n = kopf.size();
    QSize groesse;
    if (avi) {
        // RIFF "AVI ", then LIST "hdrl" with the main header "avih": width and height at its
        // bytes 32 and 36.
        if (n < 12 || !kopf.startsWith("RIFF") || kopf.mid(8, 4) != "AVI ")
            return {};
        const qsizetype i = kopf.indexOf("avih", 12);
        // The tag and the chunk's length take 8 bytes, so the header's data starts at i + 8; its
        // first 40 bytes must have been read, as the height ends there.
        if (i < 0 || i + 8 + 40 > n)
            return {};
        // The mask clears the top bit, so the conversion to int cannot give a negative size.
        groesse = QSize(int(qFromLittleEndian<quint32>(b + i + 8 + 32) & 0x7fffffff),
                        int(qFromLittleEndian<quint32>(b + i + 8 + 36) & 0x7fffffff));
    } else {
        // The sequence header 00 00 01 B3: 12 bits of width, 12 bits of height.
        const qsizetype i = kopf.indexOf(QByteArray("\x00\x00\x01\xB3", 4));
        // Four bytes of start code and the three that hold both sizes must be there.
        if (i < 0 || i + 7 > n)
            return {};
        // The middle byte is shared: 16 01 20 (hex) gives a width of 0x160 = 352 and a height of
        // 0x120 = 288.
        groesse = QSize((b[i + 4] << 4) | (b[i + 5] >> 4), ((b[i + 5] & 0x0f) << 8) | b[i + 6]);
    }
    if (groesse.width() <= 0 || groesse.height() <= 0 || groesse.width() > 65535 || groesse.height() > 65535)
        return {};
    return groesse;
}

QString dateiInfoText(const QString &name, QSize groesse, qint64 laenge, const QDateTime &datum, const QString &grund)
{
    const QString crlf = QStringLiteral("\r\n");
    // A default QSize is invalid and drops this line, while the lines for bytes and date stay.
    const QString bildgroesse = groesse.isValid()
        ? QStringLiteral("Bildgröße: ") + QLatin1Char(' ') + QString::number(groesse.width()) + QStringLiteral("  x ")
            + QLatin1Char(' ') + QString::number(groesse.height()) + QStringLiteral(" Pixel") + crlf
        : QString();
    return QStringLiteral("Dateiinformationen:") + crlf + QStringLiteral("Name: ") + name + crlf
        + (grund.isEmpty() ? QString() : grund + crlf) + bildgroesse
        + QStringLiteral("Dateigröße: ") + QLatin1Char(' ') + QString::number(laenge) + QStringLiteral(" Byte") + crlf
        + QStringLiteral("Dateidatum: ")
        + QLocale(QLocale::German, QLocale::Germany).toString(datum, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace thumbgitter
