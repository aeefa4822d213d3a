#include "base/text_fitting.h"

#include "base/font_names.h"
#include "platform/rounding.h"

#include <QFontMetrics>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Beyond this the font system's metrics stop being sound (its fixed-point sizes overflow).
constexpr qreal kGroessteSchrift = 12000.0; // points: 16000 pixels at 96 dots per inch
constexpr qreal kKleinsteSchrift = 1.0;

// The surface texts are measured on: 96 dots per inch, whatever the screen.
const QImage &messflaeche()
{
    static const QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return img;
}

QFont labelSchrift(const QFont &src)
{
    QFont f;
    f.setBold(src.bold());
    f.setItalic(src.italic());
    const QString familie = fontFamilyInUse(src.family());
    f.setFamily(familie.isEmpty() ? src.family() : familie);
    if (src.pointSizeF() > 0)
        f.setPointSizeF(src.pointSizeF());
    else if (src.pixelSize() > 0)
        f.setPointSizeF(src.pixelSize() * 0.75);
    f.setStrikeOut(src.strikeOut());
    f.setUnderline(src.underline());
    return f;
}

// a * b / c with the product in 64 bits; 0 when c is 0.
double produktDurch(qint64 a, qint64 b, qint64 c)
{
    return c == 0 ? 0.0 : double(a * b) / double(c);
}

bool istLeer(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Greedy breaking of one line of text (without line breaks) at `breite` pixels, as a
// multi-line text box does it: blanks at the end of a line hang over the edge, a line breaks
// after its last blank, and a word wider than the box is broken where it reaches the edge.
QStringList brichZeile(const QString &zeile, const QFontMetrics &fm, int breite)
{
    QStringList out;
    const qsizetype n = zeile.size();
    qsizetype pos = 0;
    auto passt = [&](qsizetype len) {
        return fm.horizontalAdvance(zeile.mid(pos, len), Qt::TextExpandTabs) <= breite;
    };
    while (pos < n) {
        qsizetype ende = n;
        while (ende > pos && istLeer(zeile[ende - 1]))
            --ende;
        // The longest start of the rest that fits (at least one character): widen the probe
        // until it no longer fits, then halve the gap.
        const qsizetype rest = ende - pos;
        qsizetype lo = 0, hi = -1;
        for (qsizetype probe = 16;; probe *= 2) {
            const qsizetype len = std::min(probe, rest);
            if (!passt(len)) {
                hi = len - 1;
                break;
            }
            lo = len;
            if (len == rest)
                break;
        }
        if (hi < 0) { // the rest fits, with its hanging blanks
            out.append(zeile.mid(pos));
            break;
        }
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (passt(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        qsizetype bruch = pos + std::max<qsizetype>(lo, 1);
        if (bruch < n && zeile[bruch].isLowSurrogate()) // never between the halves of one character
            bruch += bruch - 1 > pos ? -1 : 1;
        if (bruch >= n) {
            out.append(zeile.mid(pos));
            break;
        }
        if (istLeer(zeile[bruch])) {
            while (bruch < n && istLeer(zeile[bruch]))
                ++bruch;
        } else {
            qsizetype k = bruch - 1;
            while (k > pos && !istLeer(zeile[k]))
                --k;
            if (istLeer(zeile[k]))
                bruch = k + 1;
        }
        out.append(zeile.mid(pos, bruch - pos));
        pos = bruch;
    }
    if (out.isEmpty())
        out.append(QString());
    return out;
}

} // namespace

QStringList textzeilen(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

QSize MissText(const QFont &font, const QString &text)
{
    // Like a label sizing itself: the widest line, and every line one font height.
    const QFontMetrics fm(font, &messflaeche());
    const QStringList zeilen = textzeilen(text);
    int breite = 0;
    for (const QString &z : zeilen)
        breite = std::max(breite, fm.size(Qt::TextExpandTabs, z).width());
    return QSize(breite, int(std::min<qsizetype>(zeilen.size(), INT_MAX / std::max(1, fm.height())) * fm.height()));
}

void PasseSchriftAn(qint32 Breite, qint32 Hoehe, const QString &Text, qint32 &NeueBreite, qint32 &NeueHoehe,
                    float &NeueGroesse, const QFont &Schrift)
{
    QFont f = labelSchrift(Schrift);
    qreal groesse = f.pointSizeF();
    QSize s = MissText(f, Text);
    auto setzeGroesse = [&](qreal g) {
        groesse = g;
        f.setPointSizeF(g);
        s = MissText(f, Text);
    };

    bool geschrumpft = false;
    qreal letzteGroesse = 0;
    for (;;) {
        if (!geschrumpft && Breite > s.width() + 5 && Hoehe > s.height() + 5 && groesse != letzteGroesse) {
            letzteGroesse = groesse;
            const qreal neu = groesse + 2 <= kGroessteSchrift ? groesse + 2 : std::max(groesse, kGroessteSchrift);
            if (neu != groesse)
                setzeGroesse(neu);
            continue;
        }
        geschrumpft = true;
        if ((Hoehe < s.height() - 5 || Breite < s.width() - 5) && groesse > kKleinsteSchrift) {
            setzeGroesse(std::max(groesse - 1, kKleinsteSchrift));
            continue;
        }
        break;
    }
    NeueBreite = s.width();
    NeueHoehe = s.height();
    NeueGroesse = float(groesse);
}

QString BrecheTextUm(qint32 Breite, qint32 Hoehe, const QString &Text, qint32 &NeueBreite, qint32 &NeueHoehe,
                     const QFont &Schrift, qint32 UmbruchImWort)
{
    Q_UNUSED(Hoehe); // the box's height does not limit the lines
    const QFont f = labelSchrift(Schrift);
    const QFontMetrics fm(f, &messflaeche());
    const int breite = int(std::clamp<qint64>(qint64(Breite) + 10, 1, INT_MAX));
    static const QString crlf = QStringLiteral("\r\n");

    QString ergebnis;
    const QStringList absaetze = textzeilen(Text);
    for (qsizetype a = 0; a < absaetze.size(); ++a) {
        if (a > 0)
            ergebnis += crlf; // the text's own break
        const QStringList zeilen = brichZeile(absaetze[a], fm, breite);
        QString absatz;
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            const QString &z = zeilen[i];
            if (i > 0
                && (UmbruchImWort == 1 || (!z.isEmpty() && istLeer(z.front()))
                    || (!absatz.isEmpty() && istLeer(absatz.back()))))
                absatz += crlf;
            absatz += z;
        }
        ergebnis += absatz;
    }
    const QSize s = MissText(f, ergebnis);
    NeueBreite = s.width();
    NeueHoehe = s.height();
    return ergebnis;
}

QString BerechneProportional(qint32 Breite, qint32 Hoehe, qint32 BildBreite, qint32 BildHoehe, qint32 &NeueBreite,
                             qint32 &NeueHoehe, qint16 Modus, qint16 NurVerkleinern, qint32 &AbstandX,
                             qint32 &AbstandY)
{
    const qint64 A = Breite, B = Hoehe;
    qint64 C = BildBreite, D = BildHoehe;
    if (C == 0 || D == 0) {
        C = 1;
        D = 1;
    }
    const double r = double(C) / double(D);
    qint32 W = NeueBreite, H = NeueHoehe;
    switch (Modus) {
    case -1:
        W = Breite;
        H = Hoehe;
        break;
    case 0:
        if (r > 1) {
            W = rundeGerade(double(B) * r);
            H = Hoehe;
            if (W >= A) {
                H = rundeGerade(produktDurch(A, B, W));
                W = Breite;
            }
        } else {
            H = rundeGerade(double(A) / r);
            W = Breite;
            if (H > B) {
                W = rundeGerade(produktDurch(A, B, H));
                H = Hoehe;
            }
        }
        break;
    case 1:
        W = Breite;
        H = rundeGerade(double(A) / r);
        break;
    case 2:
        H = Hoehe;
        W = rundeGerade(double(B) * r);
        break;
    case 3: {
        // r >= A / B; a box height of 0 makes A / B infinite (or undefined for A = 0).
        const bool breiter = B != 0 ? r >= double(A) / double(B) : A < 0;
        if (breiter) {
            W = rundeGerade(double(B) * r);
            H = Hoehe;
        } else {
            H = rundeGerade(double(A) / r);
            W = Breite;
        }
        break;
    }
    default:
        break;
    }
    if (NurVerkleinern != 0) {
        if (W > C) {
            H = rundeGerade(produktDurch(H, C, W));
            W = qint32(C);
        }
        if (H > D) {
            W = rundeGerade(produktDurch(W, D, H));
            H = qint32(D);
        }
    }
    NeueBreite = W;
    NeueHoehe = H;
    AbstandX = rundeGerade((double(A) - W) / 2.0);
    AbstandY = rundeGerade((double(B) - H) / 2.0);
    return QStringLiteral("OK");
}
