/*
 * Paints a miniature open album onto one image, layer by layer: frame or grey canvas, backgrounds,
 * buttons, pictures, panoramas, then texts, so a later layer covers an earlier one. The functions
 * in vorschau work out places and sizes from a Blatt. The drawing helpers below them load a
 * picture, ask those functions where it goes and paint it through the single QPainter opened by
 * ZeichneVorlagenVorschau. A picture that cannot be had arrives as a null image, and its helper
 * then leaves that spot as it was.
 */
#include "options/template_preview.h"

#include "base/bgr_colour.h"
#include "base/font_names.h"
#include "picture/picture_loading.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorschau {

namespace {
// zeichneTexte repeats this factor as a literal 0.4 and elementPasst as the ratio 2 : 5, so a new
// value has to be entered there too.
constexpr double kFaktor = 0.4;    // backgrounds, boxes, positions and fonts

// Rounds halves away from zero, then lifts anything below 1: a width of 1 gives 0.4, rounds to 0
// and becomes 1. Without the floor a tiny picture would scale to an empty image.
int mindestensEins(double v)
{
    return std::max(1, int(std::lround(v)));
}
} // namespace

const Blatt &umschlagBlatt()
{
    static const Blatt b{13, 14, 323, 323};
    return b;
}

const Blatt &seitenBlatt()
{
    static const Blatt b{414, 20, 328, 325};
    return b;
}

QSize skaliert(int Breite, int Hoehe)
{
    return {mindestensEins(Breite * kFaktor), mindestensEins(Hoehe * kFaktor)};
}

// A button 32 pixels wide gives 21.33 and becomes 21.
QSize knopfSkaliert(QSize Eigen)
{
    return {mindestensEins(Eigen.width() * 40.0 / 60.0), mindestensEins(Eigen.height() * 40.0 / 60.0)};
}

// A height of 200 gives 0, 200 and 400. A height of 238 gives 0 and 238, because a copy starting
// at 476 would lie wholly below the filled rows. The floor of 1 keeps the loop finite for a height
// of 0.
QList<int> hintergrundZeilen(int Hoehe)
{
    QList<int> zeilen;
    const int h = std::max(1, Hoehe);
    for (int k = 0; k * h < kHintergrundZeilen; ++k)
        zeilen << k * h;
    return zeilen;
}

// The extra copy covers the remainder of the whole-number division: width 80 gives 4 + 1 = 5
// copies, 400 pixels for a sheet of 328. Where the width divides evenly, the surplus copy falls to
// the clipping.
int streifenKopien(int Breite)
{
    return seitenBlatt().breite / std::max(1, Breite) + 1;
}

int knopfzeileLinks(const Blatt &B, int b1, int b2, int b3)
{
    // Twice the exact edge is a whole number; a half goes to the even neighbour.
    const qint64 doppelt = 2 * qint64(B.links) + B.knopfBreite - qint64(b1) - b2 - b3;
    // Both branches round down, and an odd result of a half then moves up to the even number. On
    // the page sheet, widths adding up to 64 give 1089, that is 544.5, and x stays 544; a sum of
    // 62 gives 1091, that is 545.5, and x goes from 545 to 546.
    qint64 x = doppelt >= 0 ? doppelt / 2 : -((-doppelt + 1) / 2);
    if (doppelt % 2 != 0 && x % 2 != 0)
        ++x;
    return int(std::max<qint64>(x, B.links));
}

// Whole numbers keep the border case exact: on the page Left + Width may reach 819, while 820
// scales to exactly 328 and is refused.
bool elementPasst(const Blatt &B, int Left, int Width)
{
    // Left * 0.4 + Width * 0.4 < breite, in whole numbers.
    return (qint64(Left) + Width) * 2 < qint64(B.breite) * 5;
}

// Position and size are rounded separately, so the right edge can differ by a pixel from the
// scaled sum: Left 4 and Width 4 give 2 + 2 = 4, though 8 * 0.4 rounds to 3.
QRect elementRechteck(const Blatt &B, int Left, int Top, int Width, int Height)
{
    return {B.links + int(std::lround(Left * kFaktor)), B.oben + int(std::lround(Top * kFaktor)),
            mindestensEins(Width * kFaktor), mindestensEins(Height * kFaktor)};
}

// Measures again after each character dropped. At 10 pixels a character, x 20 and Grenze 55,
// "Album" shrinks to "Alb", which ends at 50. A start beyond Grenze leaves an empty text.
QString passeText(QString Text, int x, int Grenze, const std::function<int(const QString &)> &Breite)
{
    while (!Text.isEmpty() && x + Breite(Text) > Grenze)
        Text.chop(1);
    return Text;
}

// Qt needs a point size above zero, hence the floor of 0.4, which is what a 1 point font scales
// to.
QFont textSchrift(const SchriftFormat &Schrift)
{
    QFont f(fontFamilyInUse(Schrift.Name));
    f.setPointSizeF(std::max(0.4, Schrift.Groesse * kFaktor));
    f.setBold(Schrift.Fett != 0);
    f.setItalic(Schrift.Kursiv != 0);
    f.setUnderline(Schrift.Unterstrichen != 0);
    return f;
}

} // namespace vorschau

namespace {

using namespace vorschau;

// A path without '/' is looked up in Programmordner, any other is used as it stands. Callers must
// test the result with isNull.
QImage ladeBild(const QString &Pfad, const QString &Programmordner)
{
    if (Pfad.isEmpty())
        return {};
    QString voll = Pfad;
    if (!voll.contains(QLatin1Char('/')))
        voll = Programmordner + voll;
    if (!QFileInfo(voll).isFile())
        return {};
    return LadePicture(voll);
}

// The background rows of one sheet: the cover's picture in one column, the page's as a strip
// of copies side by side; both cut at the sheet's width and its 476 rows.
void zeichneHintergrund(QPainter &p, const Blatt &B, const QString &Datei, bool quer, const QString &Programmordner)
{
    const QImage bild = ladeBild(Datei, Programmordner);
    if (bild.isNull())
        return;
    const QSize s = skaliert(bild.width(), bild.height());
    const QImage klein = bild.scaled(s, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage streifen = klein;
    // The strip is put together once, so each row below needs a single draw call. The inner
    // painter ends with this block, before the strip is itself drawn.
    if (quer) {
        const int n = streifenKopien(s.width());
        streifen = QImage(s.width() * n, s.height(), QImage::Format_RGB32);
        QPainter sp(&streifen);
        for (int i = 0; i < n; ++i)
            sp.drawImage(i * s.width(), 0, klein);
    }
    // The clip must not outlive the background, or it would also cut the buttons and elements
    // painted later with the same painter.
    p.save();
    p.setClipRect(QRect(B.links, B.oben, B.breite, kHintergrundZeilen));
    for (int y : hintergrundZeilen(s.height()))
        p.drawImage(B.links, B.oben + y, streifen);
    p.restore();
}

// All three pictures are loaded before the first is drawn, because the row's left edge depends on
// their total width. A missing button counts as width 0, so the others close up.
void zeichneKnoepfe(QPainter &p, const Blatt &B, const NavigationTyp &N, const QString &Programmordner)
{
    QImage knopf[3];
    int breite[3] = {0, 0, 0};
    const QString *dateien[3] = {&N.ButtonZurueck, &N.ButtonInhalt, &N.ButtonVor};
    for (int i = 0; i < 3; ++i) {
        const QImage bild = ladeBild(*dateien[i], Programmordner);
        if (bild.isNull())
            continue;
        knopf[i] = bild.scaled(knopfSkaliert(bild.size()), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        breite[i] = knopf[i].width();
    }
    int x = knopfzeileLinks(B, breite[0], breite[1], breite[2]);
    for (int i = 0; i < 3; ++i) {
        if (!knopf[i].isNull())
            p.drawImage(x, B.oben + 5, knopf[i]);
        x += breite[i];
    }
}

// The fit is tested first, which spares loading a picture that will not be drawn. The picture is
// stretched to its box without regard to its proportions.
void zeichneElement(QPainter &p, const Blatt &B, int Left, int Top, int Width, int Height, const QString &Datei,
                    const QString &Programmordner)
{
    if (!elementPasst(B, Left, Width))
        return;
    const QImage bild = ladeBild(Datei, Programmordner);
    if (bild.isNull())
        return;
    const QRect r = elementRechteck(B, Left, Top, Width, Height);
    p.drawImage(r.topLeft(), bild.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void zeichneTexte(QPainter &p, const Blatt &B, const DynArray<TextTyp> &Texte)
{
    for (qint64 i = std::max<qint64>(1, Texte.lbound()); i <= Texte.ubound(); ++i) {
        const TextTyp &t = Texte[i];
        if (t.Frei != 0)
            continue;
        const QFont f = textSchrift(t.Schrift);
        // Measuring against the canvas makes the metrics use its resolution, the same one the text
        // is drawn with.
        const QFontMetricsF m(f, p.device());
        const int x = B.links + int(std::lround(t.Left * 0.4));
        const int y = B.oben + int(std::lround(t.Top * 0.4));
        // One line: line breaks count as blanks.
        QString s = t.Text;
        for (QChar &c : s) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        }
        s = passeText(s, x, B.links + B.breite, [&](const QString &z) { return int(std::ceil(m.horizontalAdvance(z))); });
        if (s.isEmpty() || !textSichtbar(y, int(std::ceil(m.height()))))
            continue;
        p.setFont(f);
        p.setPen(bgrFarbe(t.Schrift.Farbe));
        // drawText expects the baseline, so the ascent is added to the top edge y.
        p.drawText(QPointF(x, y + m.ascent()), s);
    }
}

} // namespace

QImage ZeichneVorlagenVorschau(const SeiteTyp &Umschlag, const SeiteTyp &Seite, const QString &Programmordner,
                               const VorschauStatus &Status)
{
    const auto status = [&](const QString &text, int wert) {
        if (Status)
            Status(text, wert, -1);
    };
    QImage leinwand;
    const QImage rahmen = ladeBild(QStringLiteral("Albumrahmen und Blatt.jpg"), Programmordner);
    if (!rahmen.isNull()) {
        // The sheet positions are fixed, so a frame picture of another size changes the canvas but
        // does not move the sheets.
        leinwand = rahmen.convertToFormat(QImage::Format_RGB32);
    } else {
        leinwand = QImage(kLeinwandBreite, kLeinwandHoehe, QImage::Format_RGB32);
        leinwand.fill(QColor(0xD3, 0xD3, 0xD3));
    }
    // Texts are measured in page pixels: 96 dots per inch.
    leinwand.setDotsPerMeterX(3780);
    leinwand.setDotsPerMeterY(3780);
    QPainter p(&leinwand);
    const Blatt &u = umschlagBlatt();
    const Blatt &s = seitenBlatt();

    status(QStringLiteral("Hintergründe werden erstellt ..."), 2);
    zeichneHintergrund(p, u, Umschlag.Hintergrund, false, Programmordner);
    zeichneHintergrund(p, s, Seite.Hintergrund, true, Programmordner);

    status(QStringLiteral("Button werden erstellt ..."), 3);
    zeichneKnoepfe(p, u, Umschlag.Navigation, Programmordner);
    zeichneKnoepfe(p, s, Seite.Navigation, Programmordner);

    status(QStringLiteral("Bilder werden erstellt ..."), 4);
    for (const auto &[B, vorlage] : {std::pair{&u, &Umschlag}, std::pair{&s, &Seite}}) {
        const auto &bilder = vorlage->Bilder;
        for (qint64 i = std::max<qint64>(1, bilder.lbound()); i <= bilder.ubound(); ++i) {
            const BildTyp &b = bilder[i];
            if (b.Frei == 0)
                zeichneElement(p, *B, b.Left, b.Top, b.Width, b.Height, b.Datei, Programmordner);
        }
    }

    status(QStringLiteral("Panoramen werden erstellt ..."), 5);
    for (const auto &[B, vorlage] : {std::pair{&u, &Umschlag}, std::pair{&s, &Seite}}) {
        const auto &panoramen = vorlage->Panoramen;
        for (qint64 i = std::max<qint64>(1, panoramen.lbound()); i <= panoramen.ubound(); ++i) {
            const PanoramaTyp &pa = panoramen[i];
            // Only the panorama's first picture is shown, stretched over the whole box.
            if (pa.Frei == 0)
                zeichneElement(p, *B, pa.Left, pa.Top, pa.Width, pa.Height, pa.Bilder[0].Bilddatei, Programmordner);
        }
    }

    status(QStringLiteral("Texte werden erstellt ..."), 6);
    zeichneTexte(p, u, Umschlag.Texte);
    zeichneTexte(p, s, Seite.Texte);
    // Closes the painter before the image is handed out, so nothing is still attached to the
    // canvas.
    p.end();
    return leinwand;
}
