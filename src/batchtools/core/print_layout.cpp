/*
 * Calculates a print sheet: numbers as text, previews, the automatic arrangement, the layout file
 * and the editing of one picture. In Modell typed text enters through setzeText, aenderung stores
 * its value and fills the linked boxes, and a delayed UebernehmeEingaben moves the preview. A
 * handle drag runs the other way: it changes the preview and the boxes, and the stored values
 * follow on release. Stored values and previews are both in centimetres, and screen pixels come in
 * through Vorschaumass.
 */
#include "batchtools/core/print_layout.h"

#include "base/text_fitting.h"
#include "picture/area_resample.h"
#include "picture/dib_section.h"
#include "picture/refusal_reasons.h"
#include "picture/picture_loading.h"
#include "platform/record_io.h"
#include "platform/rounding.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace druckbogen {

int ladefortschritt(int i, int n)
{
    if (n <= 0)
        return 100;
    // The step is rounded before it is multiplied: 3 pictures give steps of 23 and end at 89,
    // while 200 pictures give a step of 0 and the bar stays at 20. With 100 pictures the step is
    // 1, and the cap below holds the end at 100.
    const qint64 wert = 20 + qint64(rundeGerade(70.0 / n)) * i;
    return int(std::min<qint64>(wert, 100));
}

double R2(double x)
{
    if (!std::isfinite(x))
        return 0;
    // The 15 significant digits the number shows, then rounded to hundredths on those digits.
    char buf[64];
    // Precision 14 in scientific form means one digit before the point and 14 after it. 2.675
    // becomes 267500000000000 with exponent 0, so 3 digits are kept: 267, rest 500000000000. That
    // is an exact half and 267 is odd, so the result is 268, or 2.68.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    const int exponent = std::atoi(s.c_str() + e + 1);
    std::string ziffern = s.substr(0, 1) + s.substr(2, e - 2); // 15 digits
    const int behalten = exponent + 3; // digits down to the hundredths
    // From 1e12 upwards the 15 digits end at or before the hundredths, so there is nothing to
    // round.
    if (behalten >= int(ziffern.size()))
        return x;
    // Below 0.001 a value lies far under half a hundredth. With behalten exactly 0, as for 0.007,
    // kopf is empty and the rest alone decides, giving 0.01.
    if (behalten < 0)
        return 0;
    const std::string kopf = ziffern.substr(0, behalten);
    const std::string rest = ziffern.substr(behalten);
    long long ganz = kopf.empty() ? 0 : std::stoll(kopf);
    int vergleich = 0; // the rest against one half
    if (rest[0] > '5')
        vergleich = 1;
    else if (rest[0] < '5')
        vergleich = -1;
    else
        vergleich = rest.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
    if (vergleich > 0 || (vergleich == 0 && (ganz % 2) != 0))
        ++ganz;
    // Returns a plain 0, so that a tiny negative value does not come out as -0.
    if (ganz == 0)
        return 0;
    const double r = double(ganz) / 100.0;
    return x < 0 ? -r : r;
}

namespace {

QChar dezimalzeichen()
{
    // A locale with some other decimal sign gets the point, so liesZahl can read back what was
    // written.
    return QLocale().decimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
}

// stellen 0: the fewest digits that read back as the same value.
template <class T>
QString alsText(T v, int stellen)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    if (v == 0)
        v = 0; // no "-0"
    char buf[64];
    // The type matters where no precision is given: the float 0.1 is written "0.1", while the same
    // value widened to double and shown with 15 digits would read 0.100000001490116.
    const auto res = stellen > 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, stellen)
                                 : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
    QString s = QString::fromLatin1(buf, int(res.ptr - buf));
    s.replace(QLatin1Char('.'), dezimalzeichen());
    return s;
}

} // namespace

QString zahlText(double v)
{
    return alsText(v, 15);
}

QString zahlTextSingle(float v)
{
    return alsText(v, 0);
}

std::optional<double> liesZahl(const QString &text)
{
    QString t = text.trimmed();
    // A typographic minus sign is taken as the ASCII one, the only minus from_chars knows.
    t.replace(QChar(0x2212), QLatin1Char('-'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // from_chars accepts no leading plus sign.
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    // Comma and point have both become points by now, so a number with a group separator, such as
    // "1.234,5", has two and is refused instead of misread.
    if (t.isEmpty() || t.size() > 64 || t.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    // The allowed characters keep out "inf" and "nan", which from_chars would accept, and make the
    // Latin-1 conversion below lossless.
    for (QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-')
            && c != QLatin1Char('e') && c != QLatin1Char('E') && c != QLatin1Char('+'))
            return std::nullopt;
    }
    const QByteArray b = t.toLatin1();
    double v = 0;
    const auto res = std::from_chars(b.constData(), b.constData() + b.size(), v);
    // The whole text has to be used up: "5-3" would otherwise read as 5.
    if (res.ec != std::errc() || res.ptr != b.constData() + b.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QSize vorschauZiel(int w, int h)
{
    qint32 nb = 0, nh = 0, ax = 0, ay = 0;
    BerechneProportional(400, 400, w, h, nb, nh, 1, 0, ax, ay);
    // The width is fixed at 800, and the height follows from the shape: 1000 x 500 pixels give 200
    // in the 400 box and so 800 x 400.
    return QSize(800, 2 * nh);
}

Vorschaubild ladeVorschaubild(const QString &Datei)
{
    Vorschaubild r;
    // Straight into the buffer that is reduced: a window picture of it beside would hold the
    // picture twice. A JPEG comes reduced by the codec's scaling, no smaller than the preview.
    cDIBSection dib;
    QSize datei;
    // The lambda tells the loader the size needed before decoding. The file's full size comes back
    // in datei, because dib may hold a picture already reduced.
    if (!ladeBildInDib(dib, Datei, [](QSize s) { return vorschauZiel(s.width(), s.height()); }, &datei)) {
        r.grund = letzterLadefehler();
        return r;
    }
    // Percentages and proportions are based on the full size, so it is taken from the file and not
    // from dib.
    r.OrigBreite = datei.width();
    r.OrigHoehe = datei.height();
    const QSize z = vorschauZiel(r.OrigBreite, r.OrigHoehe);
    dib.effectVerkleinern(z.width(), z.height(), 0, 0);
    r.bild = dib.takeBildschirmkopie();
    return r;
}

QImage druckbild(const QString &Datei, QSizeF zielPunkte)
{
    // Reduced in the picture buffer, by area averaging: the picture is held once, beside what is
    // printed. A picture more than twice the box's size one way is printed at the box's size
    // (where it is larger), and a JPEG of it decoded reduced by the codec's scaling, no smaller.
    const double zw = std::ceil(zielPunkte.width()), zh = std::ceil(zielPunkte.height());
    const auto gedruckt = [zw, zh](QSize s) {
        // One side beyond twice the box is enough, and each side is then capped by itself: 3000 x
        // 800 for a box of 1000 x 500 gives 1000 x 500. The empty size below means no reduction.
        if (zw > 0 && zh > 0 && (s.width() > 2 * zw || s.height() > 2 * zh))
            return QSize(int(std::min<double>(s.width(), zw)), int(std::min<double>(s.height(), zh)));
        return QSize();
    };
    cDIBSection dib;
    QSize datei;
    if (!ladeBildInDib(dib, Datei, gedruckt, &datei))
        return QImage();
    const QSize ziel = gedruckt(datei);
    // Only shrinks: a picture the codec already delivered at the target size, or smaller on one
    // side, is left as loaded.
    if (!ziel.isEmpty() && ziel != QSize(dib.Width(), dib.Height()) && ziel.width() <= dib.Width()
        && ziel.height() <= dib.Height()) {
        cDIBSection klein;
        // If the reduction fails, dib still holds the larger picture, and that one is returned.
        if (flaechenResample(dib, klein, ziel.width(), ziel.height()))
            dib.swap(klein);
    }
    return dib.takePicture();
}

Vorschaumass berechneVorschaumass(QSize px, QSizeF seiteCm)
{
    Vorschaumass m;
    const double W = seiteCm.width(), H = seiteCm.height();
    const double L = std::max(W, H);
    // The negated comparison also catches a NaN side. s then keeps its default of 1, so callers
    // can still divide by it.
    if (px.width() <= 0 || px.height() <= 0 || !(L > 0) || !std::isfinite(L)) {
        m.rahmen = QRectF(0, 0, std::max(W, 0.0), std::max(H, 0.0));
        return m;
    }
    double sw = L * 1.05, sh = L * 1.05;
    // The preview's longer side is extended to match its pixels. A 20 x 28 page in 800 x 400
    // pixels gives sh 29.4 and sw 58.8, so s is about 13.6 pixels per centimetre and the frame
    // starts at 19.4, 0.7.
    if (double(px.height()) / px.width() > 1)
        sh = sh * px.height() / px.width();
    else
        sw = sh / px.height() * px.width();
    m.s = px.width() / sw;
    m.rahmen = QRectF((sw - W) / 2, (sh - H) / 2, W, H);
    return m;
}

bool ordneAn(QVector<Druckbild> &bilder, double FWd, double FHd, int *versuche)
{
    const int n = int(bilder.size());
    int tries = 0;
    bool fits = false;
    const float FW = float(FWd), FH = float(FHd);
    if (n > 0 && FW > 0 && FH > 0 && std::isfinite(FW) && std::isfinite(FH)) {
        QVector<QRectF> platz(n);
        QVector<bool> platziert(n, false);
        // Chosen so that the first try makes picture 1 nearly as wide as the frame: 1000 pixels on
        // 20 cm give k = 198, then 199 in the loop, and 4000 / 202 = 19.8 cm. The margins need at
        // most 19 cm, which is reached at the divisor 211.
        float k = bilder[0].OrigBreite * 4 / FW - 2;
        do {
            k = k + 1;
            ++tries;
            float x = 0.5f, y = 0.5f, zeilenende = y;
            fits = true;
            for (int i = 0; i < n; ++i) {
                const float w = bilder[i].OrigBreite * 4 / (k + 3);
                const float h = bilder[i].OrigHoehe * 4 / (k + 3);
                // Starts a new row below the lowest bottom edge so far, not just below the
                // previous picture.
                if (x + w > FW - 0.5f) {
                    x = 0.5f;
                    y = zeilenende + 0.5f;
                }
                // Places are overwritten in every try and platziert is not reset. After the last
                // try has failed, pictures behind the one that broke it keep the place from an
                // earlier try, if they had one.
                platz[i] = QRectF(x, y, w, h);
                platziert[i] = true;
                zeilenende = std::max(zeilenende, y + h);
                const float rechts = x + w;
                x = rechts + 0.5f;
                // Tested after the wrap as well, so a picture too wide for an empty row makes the
                // try fail.
                if (rechts > FW - 0.5f || zeilenende > FH) {
                    fits = false;
                    break;
                }
            }
        } while (!fits && tries < 11241);
        for (int i = 0; i < n; ++i) {
            if (!platziert[i])
                continue;
            Druckbild &b = bilder[i];
            // Rounded on storing, so the places match what the boxes and the layout file show; the
            // preview is built from the rounded values.
            b.Links = float(R2(platz[i].left()));
            b.Oben = float(R2(platz[i].top()));
            b.BreiteAbs = float(R2(platz[i].width()));
            b.HoeheAbs = float(R2(platz[i].height()));
            b.vorschau = QRectF(b.Links, b.Oben, b.BreiteAbs, b.HoeheAbs);
            b.sichtbar = true;
        }
    }
    if (versuche)
        *versuche = tries;
    return fits;
}

QByteArray vorlageText(const QVector<Druckbild> &bilder)
{
    QString t;
    for (const Druckbild &b : bilder) {
        // The order of the four values is the file format and must match the order in which
        // liesVorlage fills Platz.
        for (float v : {b.Links, b.Oben, b.BreiteAbs, b.HoeheAbs})
            t += zahlTextSingle(v) + QStringLiteral("\r\n");
    }
    return t.toLatin1();
}

std::optional<QVector<Platz>> liesVorlage(const QByteArray &inhalt, int n)
{
    if (n <= 0)
        return QVector<Platz>();
    // CR LF comes first in the pattern, so it counts as one line end; otherwise each pair would
    // add an empty line and shift the numbers.
    static const QRegularExpression zeilenende(QStringLiteral("\r\n|\r|\n"));
    const QStringList zeilen = QString::fromLatin1(inhalt).split(zeilenende);
    if (zeilen.size() < 4 * qsizetype(n))
        return std::nullopt;
    QVector<Platz> r(n);
    for (int i = 0; i < n; ++i) {
        float werte[4];
        for (int j = 0; j < 4; ++j) {
            const std::optional<double> v = liesZahl(zeilen[4 * i + j]);
            // The third and fourth values are sizes and must be above 0; the first two are places
            // and may be negative.
            if (!v || std::fabs(*v) > kGroessterWertCm || (j >= 2 && !(*v > 0)))
                return std::nullopt;
            werte[j] = float(*v);
            // Checked again after narrowing: 1e-60 is above 0 as a double but becomes 0 as a
            // float.
            if (j >= 2 && !(werte[j] > 0))
                return std::nullopt;
        }
        r[i] = Platz{werte[0], werte[1], werte[2], werte[3]};
    }
    return r;
}

std::optional<QVector<Platz>> liesVorlagendatei(const QString &Datei, int n, bool *lesbar)
{
    // Four short lines a picture; a file far beyond that is not a layout, nor is anything but
    // a regular file.
    QByteArray inhalt;
    const bool offen = recordfile::readAll(Datei, inhalt, nullptr, 8 * 1024 * 1024);
    // Both failures return nullopt; lesbar lets the caller tell a file that could not be read from
    // one that is no valid layout.
    if (lesbar)
        *lesbar = offen;
    if (!offen)
        return std::nullopt;
    return liesVorlage(inhalt, n);
}

QRect zieheAnfasser(int k, const QRect &start, const QRect &aktuell, int dx, int dy, bool verzerrung,
                    int OrigBreite, int OrigHoehe)
{
    qint64 L = aktuell.x(), T = aktuell.y(), W = aktuell.width(), H = aktuell.height();
    const qint64 sL = start.x(), sT = start.y(), sW = start.width(), sH = start.height();
    // The handles run clockwise from the top left corner: 0, 2, 4 and 6 are corners, 1, 3, 5 and 7
    // the edges between them, and 8 moves the whole picture.
    const bool linkeKante = k == 0 || k == 6 || k == 7;
    const bool obereKante = k == 0 || k == 1 || k == 2;
    const bool rechteKante = k == 2 || k == 3 || k == 4;
    const bool untereKante = k == 4 || k == 5 || k == 6;
    if (linkeKante) {
        // Calculated from the rectangle at the press and the whole way since, so rounding does not
        // add up from move to move. At the minimum of 10 the right edge stays put: x 100, width 50
        // and dx 45 give W 10 and L 140, still ending at 150.
        W = sW - dx;
        if (W <= 10) {
            W = 10;
            L = sL + sW - 10;
        } else {
            L = sL + dx;
        }
    }
    if (obereKante) {
        H = sH - dy;
        if (H <= 10) {
            H = 10;
            T = sT + sH - 10;
        } else {
            T = sT + dy;
        }
    }
    if (rechteKante)
        W = std::max<qint64>(10, sW + dx);
    if (untereKante)
        H = std::max<qint64>(10, sH + dy);
    if (k == 8) {
        L = sL + dx;
        T = sT + dy;
    }
    // Sums are formed in 64 bits and limited here, so narrowing to 32 bits cannot overflow.
    auto klemme = [](qint64 v) { return qint32(std::clamp<qint64>(v, -1000000000, 1000000000)); };
    if (!verzerrung && k >= 0 && k < 8) {
        qint32 nw = klemme(W), nh = klemme(H), ax = 0, ay = 0;
        if (k % 2 == 0) {
            BerechneProportional(klemme(W), klemme(H), OrigBreite, OrigHoehe, nw, nh, 3, 0, ax, ay);
            // When keeping the shape makes the picture wider than the drag did, the excess goes to
            // the left so that the right edge stays: W 100 and nw 120 move L by -20. The top edge
            // is treated the same way below.
            if ((k == 0 || k == 6) && nw > W)
                L -= nw - W;
            if ((k == 0 || k == 2) && nh > H)
                T -= nh - H;
        } else if (k == 1 || k == 5) {
            BerechneProportional(klemme(W), klemme(H), OrigBreite, OrigHoehe, nw, nh, 2, 0, ax, ay);
            // The top and bottom handles widen the picture evenly about its present middle: x 100
            // and width 50 growing to 60 give x 95.
            L = rundeGerade(double(aktuell.x()) - (double(nw) - aktuell.width()) / 2);
        } else {
            BerechneProportional(klemme(W), klemme(H), OrigBreite, OrigHoehe, nw, nh, 1, 0, ax, ay);
        }
        W = nw;
        H = nh;
    }
    return QRect(klemme(L), klemme(T), klemme(W), klemme(H));
}

// ---- the model -------------------------------------------------------------------------------

Modell::Modell()
{
    // Each box starts with a readable number, so wert has a value before a picture is selected.
    for (QString &t : m_text)
        t = QStringLiteral("1");
}

void Modell::setzeText(Feld f, const QString &t)
{
    // This return ends the chain of boxes writing each other, and also a callback that hands the
    // same text back; for that the text is stored before textGeschrieben runs.
    if (m_text[f] == t)
        return;
    m_text[f] = t;
    if (textGeschrieben)
        textGeschrieben(f);
    // While fuelle fills the boxes their texts still reach the window, but no box logic runs and
    // the stored values stay as they are.
    if (AktualisierungLaeuft)
        return;
    // The boxes write each other until the rounding makes a written text equal the one in its
    // box; the depth limit only guards against a pair that would never settle.
    if (m_tiefe > 40)
        return;
    ++m_tiefe;
    aenderung(f);
    --m_tiefe;
}

void Modell::neustart()
{
    m_anstehend = true;
    if (timerNeustart)
        timerNeustart();
}

void Modell::aus()
{
    m_anstehend = false;
    if (timerAus)
        timerAus();
}

void Modell::erledigeAnstehendes()
{
    if (m_anstehend)
        UebernehmeEingaben();
}

QString Modell::prozentText(double cm, float orig) const
{
    // Also covers a NaN size. Otherwise 10 cm of a picture 400 pixels wide is 2.5 percent, since a
    // pixel counts as one centimetre at 100 percent.
    if (!(orig > 0))
        return QStringLiteral("0");
    return zahlText(R2(cm * 100 / orig));
}

template <class F>
void Modell::fuelle(F &&f)
{
    // The flag must be up before f writes the first box. aus then drops a waiting apply, because
    // the boxes now show the model's own values.
    AktualisierungLaeuft = true;
    f();
    aus();
    AktualisierungLaeuft = false;
}

void Modell::aenderung(Feld f)
{
    const int i = AktuellesBild;
    if (i < 1 || i > anzahl())
        return;
    Druckbild &b = bild(i);
    const std::optional<double> v = wert(f);
    // The limit is for the centimetre boxes only and relies on the two percent boxes coming last
    // in Feld.
    if (!v || (std::fabs(*v) > kGroessterWertCm && f < txtBreiteZoom))
        return;
    switch (f) {
    case txtOben:
    case txtLinks: {
        auto feld = [f](Druckbild &d) -> float & { return f == txtOben ? d.Oben : d.Links; };
        if (chkAllBilerMitNehmen) {
            for (int j = 1; j <= anzahl(); ++j) {
                // The others move by the same distance: typing 5 over a stored 3 takes a picture
                // at 7 to 9. The selected picture's old value is needed for this, so it is
                // replaced after the loop.
                if (j != i)
                    feld(bild(j)) = float(*v + feld(bild(j)) - feld(b));
            }
        }
        feld(b) = float(*v);
        neustart();
        break;
    }
    case txtBreiteAbs:
    case txtHoeheAbs: {
        if (!(*v > 0))
            return; // no size of 0 or less: nothing stored until the box holds one again
        // Writes the number back in its normal form. The percent written next runs its own branch:
        // with 400 x 300 pixels and distortion off, a width of 10 gives 2.5 percent, which is
        // copied to the height percent and makes the height 7.5. The width comes back as the same
        // 10, and the chain ends.
        schreibe(f, zahlText(*v));
        if (f == txtBreiteAbs) {
            b.BreiteAbs = float(*v);
            schreibe(txtBreiteZoom, prozentText(*v, b.OrigBreite));
        } else {
            b.HoeheAbs = float(*v);
            schreibe(txtHoeheZoom, prozentText(*v, b.OrigHoehe));
        }
        neustart();
        break;
    }
    case txtBreiteZoom:
    case txtHoeheZoom: {
        if (!(b.OrigBreite > 0) || !(b.OrigHoehe > 0))
            return; // a picture without pixels has no percentage
        schreibe(f, zahlText(*v));
        if (*v > 900)
            schreibe(f, QStringLiteral("900"));
        // Read afresh from the box, because the line above may have replaced the text with 900.
        if (const auto jetzt = wert(f); jetzt && *jetzt < 0)
            schreibe(f, QStringLiteral("0"));
        if (!chkVerzerrungZulassen)
            schreibe(f == txtBreiteZoom ? txtHoeheZoom : txtBreiteZoom, m_text[f]);
        // Both sizes come from the percent texts as they stand now, after limiting and copying,
        // and not from v.
        if (const auto p = wert(txtBreiteZoom))
            schreibe(txtBreiteAbs, zahlText(R2(*p * b.OrigBreite / 100)));
        if (const auto p = wert(txtHoeheZoom))
            schreibe(txtHoeheAbs, zahlText(R2(*p * b.OrigHoehe / 100)));
        neustart();
        break;
    }
    default:
        break;
    }
}

void Modell::WaehleBild(int Index)
{
    if (Index < 1 || Index > anzahl())
        return;
    // Set before the callback, since the handles are placed round the selected picture.
    AktuellesBild = Index;
    if (anfasserPlatzieren)
        anfasserPlatzieren();
    AktualisiereDatenVonInfo();
}

void Modell::AktualisiereDatenVonInfo()
{
    const int i = AktuellesBild;
    fuelle([&] {
        if (i < 1 || i > anzahl())
            return;
        const Druckbild &b = bild(i);
        schreibe(txtOben, zahlTextSingle(b.Oben));
        schreibe(txtLinks, zahlTextSingle(b.Links));
        schreibe(txtBreiteAbs, zahlTextSingle(b.BreiteAbs));
        schreibe(txtHoeheAbs, zahlTextSingle(b.HoeheAbs));
        // The height percent has to be written first: with distortion off the width percent takes
        // over its text.
        schreibe(txtHoeheZoom, prozentText(b.HoeheAbs, b.OrigHoehe));
        schreibe(txtBreiteZoom,
                 chkVerzerrungZulassen ? prozentText(b.BreiteAbs, b.OrigBreite) : m_text[txtHoeheZoom]);
    });
}

void Modell::AktualisiereDaten()
{
    // Counterpart of AktualisiereDatenVonInfo for a running drag: the boxes follow the preview
    // rectangle, rounded by R2, while the stored values stay untouched.
    const int i = AktuellesBild;
    fuelle([&] {
        if (i < 1 || i > anzahl())
            return;
        const Druckbild &b = bild(i);
        const QRectF &r = b.vorschau;
        schreibe(txtOben, zahlText(R2(r.top())));
        schreibe(txtLinks, zahlText(R2(r.left())));
        schreibe(txtBreiteAbs, zahlText(R2(r.width())));
        schreibe(txtHoeheAbs, zahlText(R2(r.height())));
        schreibe(txtHoeheZoom, prozentText(r.height(), b.OrigHoehe));
        schreibe(txtBreiteZoom,
                 chkVerzerrungZulassen ? prozentText(r.width(), b.OrigBreite) : m_text[txtHoeheZoom]);
    });
}

void Modell::platziereAlle()
{
    for (Druckbild &b : bilder)
        b.vorschau = QRectF(b.Links, b.Oben, b.BreiteAbs, b.HoeheAbs);
}

void Modell::UebernehmeEingaben()
{
    // Clears the waiting apply first, so that it is not carried out a second time.
    aus();
    const int i = AktuellesBild;
    if (i < 1 || i > anzahl())
        return;
    const auto l = wert(txtLinks), o = wert(txtOben), w = wert(txtBreiteAbs), h = wert(txtHoeheAbs);
    auto imBereich = [](const std::optional<double> &v) { return v && std::fabs(*v) <= kGroessterWertCm; };
    // A box without a valid value moves nothing until it holds one again.
    if (imBereich(l) && imBereich(o) && imBereich(w) && imBereich(h) && *w > 0 && *h > 0) {
        bild(i).vorschau = QRectF(*l, *o, *w, *h);
        // The common size goes to the stored values too; the places of the other pictures are
        // kept.
        if (chkAlleBilderGleicheGroesse) {
            for (Druckbild &b : bilder) {
                b.vorschau.setSize(QSizeF(*w, *h));
                b.BreiteAbs = float(*w);
                b.HoeheAbs = float(*h);
            }
        }
    }
    // Uses the stored places, which aenderung has already shifted together.
    if (chkAllBilerMitNehmen) {
        for (Druckbild &b : bilder)
            b.vorschau.moveTopLeft(QPointF(b.Links, b.Oben));
    }
    // Fills the boxes again from the stored values, so a text that was no valid number gives way
    // to the last valid one.
    WaehleBild(AktuellesBild);
}

bool Modell::stufe(Feld f, Stufe s)
{
    const std::optional<double> v = wert(f);
    if (!v)
        return false;
    // Relies on the four centimetre boxes coming first in Feld.
    const bool cm = f <= txtHoeheAbs;
    double neu = *v;
    switch (s) {
    case KleinMinus:
        neu = *v - 0.01;
        break;
    case KleinPlus:
        neu = *v + 0.01;
        break;
    case Minus:
        // Rounds to the nearest half centimetre and then steps by a half: 3.3 becomes 3.5 and so
        // 3.0 here, and 4.0 with Plus. Percentages do the same in whole numbers.
        neu = cm ? std::nearbyint(2 * *v) / 2 - 0.5 : std::nearbyint(*v) - 1;
        break;
    case Plus:
        neu = cm ? std::nearbyint(2 * *v) / 2 + 0.5 : std::nearbyint(*v) + 1;
        break;
    }
    schreibe(f, zahlText(neu));
    if (f == txtHoeheZoom)
        return false;
    UebernehmeEingaben();
    return true;
}

QRect Modell::vorschauPixel(int i, const Vorschaumass &m) const
{
    // Moves the place from the frame's corner to the preview's corner before scaling: with s 10
    // and the frame at 2 cm, a picture at 3 cm starts at pixel 50. anfasserBewegt reverses exactly
    // this.
    const QRectF r = bild(i).vorschau.translated(m.rahmen.topLeft());
    return QRect(rundeGerade(r.left() * m.s), rundeGerade(r.top() * m.s), rundeGerade(r.width() * m.s),
                 rundeGerade(r.height() * m.s));
}

void Modell::anfasserGedrueckt(QPoint maus, const Vorschaumass &m)
{
    // A typed value still waiting is applied first, so the drag starts from what the boxes say.
    erledigeAnstehendes();
    const int i = AktuellesBild;
    if (i < 1 || i > anzahl())
        return;
    AnkerZiehen = true;
    StartMausX = maus.x();
    StartMausY = maus.y();
    // The place at the press is kept for the whole drag; each move is calculated from it.
    const QRect r = vorschauPixel(i, m);
    StartLinks = r.x();
    StartOben = r.y();
    StartBreite = r.width();
    StartHoehe = r.height();
    if (anfasserZeigen)
        anfasserZeigen(false);
}

void Modell::anfasserBewegt(int k, QPoint maus, const Vorschaumass &m)
{
    const int i = AktuellesBild;
    // A scale of 0 or NaN would spoil the divisions below.
    if (!AnkerZiehen || i < 1 || i > anzahl() || !(m.s > 0))
        return;
    Druckbild &b = bild(i);
    const QRect aktuell = vorschauPixel(i, m);
    const QRect start(StartLinks, StartOben, StartBreite, StartHoehe);
    const QRect r = zieheAnfasser(k, start, aktuell, maus.x() - StartMausX, maus.y() - StartMausY,
                                  chkVerzerrungZulassen, rundeGerade(b.OrigBreite), rundeGerade(b.OrigHoehe));
    // Back from pixels to centimetres from the frame's corner; Links, Oben and the sizes are not
    // written before the release.
    b.vorschau = QRectF(r.x() / m.s - m.rahmen.left(), r.y() / m.s - m.rahmen.top(), r.width() / m.s,
                        r.height() / m.s);
    AktualisiereDaten();
}

void Modell::anfasserLosgelassen()
{
    const int i = AktuellesBild;
    if (!AnkerZiehen || i < 1 || i > anzahl())
        return;
    AnkerZiehen = false;
    Druckbild &b = bild(i);
    // The dragged place becomes the stored one, rounded to hundredths; WaehleBild then places the
    // handles and fills the boxes from these values.
    b.Links = float(R2(b.vorschau.left()));
    b.Oben = float(R2(b.vorschau.top()));
    b.BreiteAbs = float(R2(b.vorschau.width()));
    b.HoeheAbs = float(R2(b.vorschau.height()));
    WaehleBild(i);
}

} // namespace druckbogen
