/*
 * Works out which part of a picture the preview shows and at what zoom, paints that part, and
 * converts between preview points and picture pixels. The functions share one Zustand: checkZoom
 * sets the zoom limits from the picture and preview sizes, and zeichenschritt moves the view
 * within them and returns the parts that male then paints. Typing a zoom or dragging a rectangle
 * changes zoom and view only; the visible size that goes with the new zoom is set by the next
 * zeichenschritt. Hotspots are tested, drawn and measured against the same view. Small helpers for
 * the hotspot rows and the JPEG names stand at the end.
 */
#include "dialogs/panorama_preview_model.h"

#include "base/general_helpers.h"
#include "picture/dib_section.h"
#include "platform/rounding.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace orbikvorschau {

namespace {

qint32 nearest(double v)
{
    return rundeGerade(v);
}

// Sums of two 32-bit values are formed in 64 bits and brought back here, so an extreme view
// position stops at the limit and does not wrap to the other sign.
qint32 klemme(qint64 v)
{
    return qint32(std::clamp<qint64>(v, INT_MIN, INT_MAX));
}

// ZoomFaktor raised to ZoomMin, then lowered to ZoomMax.
void halteImBereich(Zustand &Z)
{
    // The upper limit is applied last and wins when the two cross. A picture of 1 x 1 in a preview
    // of 400 x 300 has ZoomMin 30002 and ZoomMax 30000, which gives 30000.
    if (Z.ZoomFaktor < Z.ZoomMin)
        Z.ZoomFaktor = Z.ZoomMin;
    if (Z.ZoomFaktor > Z.ZoomMax)
        Z.ZoomFaktor = Z.ZoomMax;
}

bool hatBild(const Zustand &Z)
{
    return Z.W > 0 && Z.H > 0;
}

// Where the picture pixels for the preview columns (or rows) Von .. Bis - 1 of a part come
// from: the column of the picture, or -1 beyond it.
std::vector<int> quellindizes(qint64 Von, qint64 Bis, qint64 ZielStart, qint64 ZielLaenge, qint64 QuellStart,
                              qint64 QuellLaenge, qint64 Bildlaenge)
{
    std::vector<int> index;
    index.reserve(std::size_t(std::max<qint64>(0, Bis - Von)));
    // Picture pixels per preview pixel. The division needs a ZielLaenge other than 0, which
    // maleTeil checks beforehand.
    const double schritt = double(QuellLaenge) / double(ZielLaenge);
    for (qint64 d = Von; d < Bis; ++d) {
        // The middle of each target pixel is looked up, hence the 0.5. With 4 picture pixels on 8
        // columns the step is 0.5, and columns 0 to 3 give 0, 0, 1, 1. Rounding with floor keeps
        // positions left of the picture negative; a plain cast would turn -0.5 into column 0.
        const qint64 s = QuellStart + qint64(std::floor((double(d - ZielStart) + 0.5) * schritt));
        index.push_back(s >= 0 && s < Bildlaenge ? int(s) : -1);
    }
    return index;
}

void maleTeil(QImage &Vorschau, const cDIBSection &Bild, const Malteil &Teil)
{
    const QRect &q = Teil.Quelle;
    const QRect &z = Teil.Ziel;
    if (q.width() <= 0 || q.height() <= 0 || z.width() <= 0 || z.height() <= 0)
        return;
    // The target is cut to the preview before the tables are built, so their length is bounded by
    // the preview even when the target lies mostly outside it.
    const qint64 x0 = std::max<qint64>(0, z.x());
    const qint64 x1 = std::min<qint64>(Vorschau.width(), qint64(z.x()) + z.width());
    const qint64 y0 = std::max<qint64>(0, z.y());
    const qint64 y1 = std::min<qint64>(Vorschau.height(), qint64(z.y()) + z.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::vector<int> spalten = quellindizes(x0, x1, z.x(), z.width(), q.x(), q.width(), Bild.Width());
    const std::vector<int> zeilen = quellindizes(y0, y1, z.y(), z.height(), q.y(), q.height(), Bild.Height());
    for (qint64 y = y0; y < y1; ++y) {
        const int sy = zeilen[std::size_t(y - y0)];
        // Rows and columns beyond the picture are left untouched, so they keep the background or
        // what an earlier part painted there.
        if (sy < 0)
            continue;
        const uchar *quelle = Bild.pixel(0, sy);
        auto *ziel = reinterpret_cast<QRgb *>(Vorschau.scanLine(int(y)));
        for (qint64 x = x0; x < x1; ++x) {
            const int sx = spalten[std::size_t(x - x0)];
            if (sx < 0)
                continue;
            // The picture holds three bytes per pixel with blue first, while the preview row holds
            // whole 32-bit values; male makes sure of that format.
            const uchar *p = quelle + 3 * std::ptrdiff_t(sx);
            ziel[x] = qRgb(p[2], p[1], p[0]);
        }
    }
}

void setzePunkt(QImage &Bild, qint64 x, qint64 y, QRgb Farbe)
{
    if (x >= 0 && y >= 0 && x < Bild.width() && y < Bild.height())
        reinterpret_cast<QRgb *>(Bild.scanLine(int(y)))[x] = Farbe;
}

// A line along one axis from A to B without B itself, as a window's line drawing leaves its end
// point; only what lies on the image.
void linie(QImage &Bild, qint64 xa, qint64 ya, qint64 xb, qint64 yb, QRgb Farbe)
{
    // Only level and upright lines are drawn; a slanting one matches neither branch.
    if (ya == yb) {
        if (ya < 0 || ya >= Bild.height() || xa == xb)
            return;
        // The end point is left out in both directions: 2 to 5 sets 2, 3 and 4, while 5 to 2 sets
        // 5, 4 and 3.
        const qint64 von = xa < xb ? xa : xb + 1;
        const qint64 bis = xa < xb ? xb - 1 : xa;
        for (qint64 x = std::max<qint64>(von, 0); x <= std::min<qint64>(bis, Bild.width() - 1); ++x)
            setzePunkt(Bild, x, ya, Farbe);
    } else if (xa == xb) {
        if (xa < 0 || xa >= Bild.width())
            return;
        const qint64 von = ya < yb ? ya : yb + 1;
        const qint64 bis = ya < yb ? yb - 1 : ya;
        for (qint64 y = std::max<qint64>(von, 0); y <= std::min<qint64>(bis, Bild.height() - 1); ++y)
            setzePunkt(Bild, xa, y, Farbe);
    }
}

} // namespace

void checkZoom(Zustand &Z, const QString &Z_Typ)
{
    if (hatBild(Z) && Z.BildfeldBreite > 0 && Z.BildfeldHoehe > 0) {
        // For a preview of 400 x 300 and a picture of 2000 x 1000 these are 20 and 30 percent. The
        // smaller shows the whole picture, the larger fills the preview; ZoomMin is therefore 22
        // and ZoomFull 30.
        const qint32 a = nearest(double(Z.BildfeldBreite) * 100.0 / Z.W);
        const qint32 b = nearest(double(Z.BildfeldHoehe) * 100.0 / Z.H);
        Z.ZoomMin = klemme(qint64(std::min(a, b)) + 2);
        Z.ZoomFull = std::max(a, b);
        // At this zoom the shorter preview side shows a single picture pixel: 300 pixels at 30000
        // percent.
        Z.ZoomMax = klemme(std::min(qint64(Z.BildfeldBreite) * 100, qint64(Z.BildfeldHoehe) * 100));
    } else {
        // Without a picture or a preview area there is nothing to divide by, so all three limits
        // become 100.
        Z.ZoomMin = Z.ZoomFull = Z.ZoomMax = 100;
    }
    const QString typ = Z_Typ.trimmed().toLower();
    // "min" and "full" only raise the zoom to their limit: at 50 percent with a ZoomFull of 30,
    // "full" leaves 50. A caller who wants exactly that limit must start from a lower zoom.
    if (typ == QLatin1String("min"))
        Z.ZoomFaktor = std::max(Z.ZoomFaktor, Z.ZoomMin);
    else if (typ == QLatin1String("full"))
        Z.ZoomFaktor = std::max(Z.ZoomFaktor, Z.ZoomFull);
    if (typ == QLatin1String("min") || typ == QLatin1String("full") || typ == QLatin1String("max"))
        Z.ZoomFaktor = std::min(Z.ZoomFaktor, Z.ZoomMax);
}

qint32 zoomSchritt(qint32 Zoom, Zoomen Richtung)
{
    switch (Richtung) {
    case Zoomen::Hinein: {
        // About 3.4 percent a step, 100 to 103. Small values would round back to themselves, 10 to
        // 10.34 and so to 10, and a held button would stick; then the zoom moves by one.
        const qint32 z = nearest(double(Zoom) * 30.0 / 29.0);
        return z > Zoom ? z : klemme(qint64(Zoom) + 1);
    }
    case Zoomen::Heraus: {
        const qint32 z = nearest(double(Zoom) * 29.0 / 30.0);
        return z < Zoom ? z : klemme(qint64(Zoom) - 1);
    }
    case Zoomen::Nicht:
        break;
    }
    return Zoom;
}

void setzeAusschnitt(Zustand &Z)
{
    if (Z.ZoomFaktor <= 0)
        return;
    // The visible size in picture pixels: 400 preview pixels at 50 percent show 800. A zoom of 0
    // or less leaves the old size as it was.
    const double faktor = Z.ZoomFaktor / 100.0;
    Z.AusschnittBreite = nearest(Z.BildfeldBreite / faktor);
    Z.AusschnittHoehe = nearest(Z.BildfeldHoehe / faktor);
}

bool zoomGetippt(Zustand &Z, const QString &Text)
{
    const double v = fuehrenderZahlenwert(Text);
    // An unchanged value returns before the view is touched; otherwise writing the current zoom
    // back into the box would throw the view to the top left corner.
    if (v == double(Z.ZoomFaktor))
        return false;
    // Far beyond the limits whatever its size: the 32-bit clamp keeps its side.
    Z.ZoomFaktor = nearest(v);
    // The limits must be fresh before halteImBereich uses them. The text goes along because it may
    // be a zoom name, which then raises the number just read.
    checkZoom(Z, Text);
    halteImBereich(Z);
    Z.AnsichtX = 0;
    Z.AnsichtY = 0;
    return true;
}

std::vector<Malteil> zeichenschritt(Zustand &Z, Zoomen Richtung)
{
    std::vector<Malteil> teile;
    if (Z.BildfeldBreite <= 0 || Z.BildfeldHoehe <= 0)
        return teile;
    // 1. The held zoom button.
    if (Richtung != Zoomen::Nicht) {
        Z.ZoomFaktor = zoomSchritt(Z.ZoomFaktor, Richtung);
        halteImBereich(Z);
    }
    if (Z.ZoomFaktor <= 0)
        return teile;
    // 2. to 5. Pan, the visible part, and a zoom about the centre.
    const qint32 alteBreite = Z.AusschnittBreite;
    const qint32 alteHoehe = Z.AusschnittHoehe;
    Z.AnsichtX = klemme(qint64(Z.AnsichtX) + Z.SchrittX);
    Z.AnsichtY = klemme(qint64(Z.AnsichtY) + Z.SchrittY);
    setzeAusschnitt(Z);
    // Half the difference moves the corner so that the middle stays put: from 100 to 103 percent
    // in a preview of 400 the width falls from 400 to 388, and AnsichtX grows by 6. An old width
    // of 0 means there was no view whose middle could be held.
    if (Richtung != Zoomen::Nicht && alteBreite != 0) {
        Z.AnsichtX = nearest(Z.AnsichtX + (double(alteBreite) - Z.AusschnittBreite) / 2.0);
        Z.AnsichtY = nearest(Z.AnsichtY + (double(alteHoehe) - Z.AusschnittHoehe) / 2.0);
    }
    // 6. Down to the bottom, up to the top.
    if (qint64(Z.AnsichtY) + Z.AusschnittHoehe > Z.H)
        Z.AnsichtY = klemme(qint64(Z.H) - Z.AusschnittHoehe);
    // Tested after the bottom, so a view taller than the picture starts at row 0 and has its empty
    // strip below.
    if (Z.AnsichtY < 0)
        Z.AnsichtY = 0;
    // 7. Across: a view wholly past one end goes to the other end; then it stays on the picture,
    // unless the picture closes into a circle.
    if (Z.AnsichtX >= Z.W)
        Z.AnsichtX = 0;
    // Compared in 64 bits like the sums above. A view lying entirely left of column 0 shows
    // nothing, so it continues at the right end.
    if (Z.AnsichtX <= -qint64(Z.AusschnittBreite))
        Z.AnsichtX = klemme(qint64(Z.W) - Z.AusschnittBreite);
    if (!Z.Ist360) {
        if (qint64(Z.AnsichtX) + Z.AusschnittBreite > Z.W)
            Z.AnsichtX = klemme(qint64(Z.W) - Z.AusschnittBreite);
        // Left comes after right for the same reason as top after bottom: a view wider than the
        // picture starts at column 0.
        if (Z.AnsichtX < 0)
            Z.AnsichtX = 0;
    }
    // 8. What is painted.
    if (!hatBild(Z) || Z.AusschnittBreite <= 0 || Z.AusschnittHoehe <= 0)
        return teile;
    const QRect vorschau(0, 0, Z.BildfeldBreite, Z.BildfeldHoehe);
    if (Z.Ist360) {
        // The view runs over the right end, and the start of the picture is joined on. With W
        // 2000, AnsichtX 1600, a visible width of 800 and a preview of 400, half the view is
        // beyond the end, so a part from column 0 is placed at preview column 200.
        if (qint64(Z.AnsichtX) + Z.AusschnittBreite > Z.W) {
            const double ueber = double(qint64(Z.AnsichtX) + Z.AusschnittBreite - Z.W) / Z.AusschnittBreite;
            teile.push_back({QRect(0, Z.AnsichtY, Z.AusschnittBreite, Z.AusschnittHoehe),
                             vorschau.translated(nearest(Z.BildfeldBreite * (1.0 - ueber)), 0)});
        }
        // The mirror case: AnsichtX -200 with the same sizes places the part starting at picture
        // column 1200 at preview column -300. Its last 100 columns are visible and show picture
        // columns 1800 to 1999.
        if (Z.AnsichtX < 0) {
            const double x = -double(Z.AnsichtX) * Z.BildfeldBreite / Z.AusschnittBreite - Z.BildfeldBreite;
            teile.push_back({QRect(nearest(double(Z.W) - Z.AusschnittBreite), Z.AnsichtY, Z.AusschnittBreite,
                                   Z.AusschnittHoehe),
                             vorschau.translated(nearest(x), 0)});
        }
    }
    // The main part may reach beyond the picture; maleTeil skips those pixels, so it does not
    // cover the joined-on end painted before it.
    teile.push_back({QRect(Z.AnsichtX, Z.AnsichtY, Z.AusschnittBreite, Z.AusschnittHoehe), vorschau});
    return teile;
}

void male(QImage &Vorschau, const cDIBSection &Bild, const std::vector<Malteil> &Teile, QRgb Hintergrund)
{
    if (Vorschau.isNull())
        return;
    // maleTeil writes whole 32-bit pixels into the rows, so any other format is converted first.
    if (Vorschau.format() != QImage::Format_RGB32)
        Vorschau = Vorschau.convertToFormat(QImage::Format_RGB32);
    // The parts need not cover the preview, and what they leave free would otherwise show the
    // previous picture.
    Vorschau.fill(Hintergrund);
    if (!Bild.isCreated())
        return;
    for (const Malteil &t : Teile)
        maleTeil(Vorschau, Bild, t);
}

void rechteckZoom(Zustand &Z, QPoint Start, QPointF Ende, QSize Innen)
{
    if (Z.BildfeldBreite <= 0 || Z.BildfeldHoehe <= 0 || Innen.width() <= 0 || Innen.height() <= 0)
        return;
    // The drag may go in any direction, so the smaller coordinate of each axis is the corner.
    const qint32 links = Start.x() < Ende.x() ? Start.x() : nearest(Ende.x());
    const qint32 oben = Start.y() < Ende.y() ? Start.y() : nearest(Ende.y());
    // The rectangle's corner in picture pixels.
    Z.AnsichtX = nearest(double(qint64(links) * Z.AusschnittBreite) / Z.BildfeldBreite + Z.AnsichtX);
    Z.AnsichtY = nearest(double(qint64(oben) * Z.AusschnittHoehe) / Z.BildfeldHoehe + Z.AnsichtY);
    // In a closed circle the corner may lie in the joined-on part; it is brought back to the
    // column it shows, -200 to 1800 with W 2000.
    if (Z.AnsichtX < 0)
        Z.AnsichtX = klemme(qint64(Z.AnsichtX) + Z.W);
    if (Z.AnsichtX > Z.W)
        Z.AnsichtX = klemme(qint64(Z.AnsichtX) - Z.W);
    const qint32 alteBreite = Z.AusschnittBreite;
    const qint32 alteHoehe = Z.AusschnittHoehe;
    const qint32 altesFeldBreite = Z.BildfeldBreite;
    const qint32 altesFeldHoehe = Z.BildfeldHoehe;
    Z.BildfeldBreite = Innen.width();
    Z.BildfeldHoehe = Innen.height();
    // Its size in picture pixels, at least one.
    Z.AusschnittBreite = nearest(std::abs(Ende.x() - Start.x()) * alteBreite / altesFeldBreite);
    Z.AusschnittHoehe = nearest(std::abs(Ende.y() - Start.y()) * alteHoehe / altesFeldHoehe);
    if (Z.AusschnittBreite <= 0)
        Z.AusschnittBreite = 1;
    if (Z.AusschnittHoehe <= 0)
        Z.AusschnittHoehe = 1;
    // The smaller zoom lets the whole rectangle fit. In the example it measures 200 x 200 picture
    // pixels, which gives 200 and 150 percent, so 150.
    Z.ZoomFaktor = std::min(nearest(Z.BildfeldBreite / (Z.AusschnittBreite / 100.0)),
                            nearest(Z.BildfeldHoehe / (Z.AusschnittHoehe / 100.0)));
    checkZoom(Z, QStringLiteral("min"));
    // Centred on the rectangle.
    const double faktor = Z.ZoomFaktor / 100.0;
    // Spare room is shared between both sides: at 150 percent the preview shows about 267 columns
    // for the 200 wanted, so AnsichtX goes from 200 to 167, while AnsichtY stays at 100.
    Z.AnsichtX = nearest((Z.AusschnittBreite - Z.BildfeldBreite / faktor) / 2.0 + Z.AnsichtX);
    Z.AnsichtY = nearest((Z.AusschnittHoehe - Z.BildfeldHoehe / faktor) / 2.0 + Z.AnsichtY);
}

int hotspotUnter(const Zustand &Z, QPointF Punkt, QSize Innen,
                 const std::array<OrbikModell::Hotspot, OrbikModell::Hotspots> &Hotspots)
{
    const double w = Innen.width();
    const double h = Innen.height();
    if (w <= 0 || h <= 0)
        return 0;
    const double X = Punkt.x();
    const double Y = Punkt.y();
    // The outer 10 columns on each side never hit a hotspot; grauecken keeps the highlight out of
    // the same strips.
    if (!(X > 10 && X < w - 10))
        return 0;
    qint64 px = nearest(Z.AnsichtX + X * Z.AusschnittBreite / w);
    const qint64 py = nearest(Z.AnsichtY + Y * Z.AusschnittHoehe / h);
    // Columns in the joined-on part of a circle are brought back onto the picture, as hotspots are
    // stored in picture pixels: 2200 becomes 200 with W 2000.
    if (px < 0)
        px += Z.W;
    if (px > Z.W)
        px -= Z.W;
    // Where hotspots overlap the lowest number wins. The borders do not count, so an empty
    // rectangle is never hit.
    for (int n = 1; n <= OrbikModell::Hotspots; ++n) {
        const OrbikModell::Hotspot &s = Hotspots[std::size_t(n - 1)];
        if (double(px) > s.X1 && double(px) < s.X2 && double(py) > s.Y1 && double(py) < s.Y2)
            return n;
    }
    return 0;
}

Rechteck hotspotAusRahmen(const Zustand &Z, QRect Rahmen, QSize Innen)
{
    Rechteck r;
    if (Z.AusschnittBreite <= 0 || Z.AusschnittHoehe <= 0 || Innen.width() <= 0 || Innen.height() <= 0)
        return r;
    // Preview pixels per picture pixel, here used to divide: with 400 showing 800 the factor is
    // 0.5, and a frame 100 wide becomes 200 picture pixels.
    const double a = double(Innen.width()) / Z.AusschnittBreite;
    const double b = double(Innen.height()) / Z.AusschnittHoehe;
    r.X1 = Rahmen.left() / a + Z.AnsichtX;
    r.X2 = Rahmen.width() / a + r.X1;
    r.Y1 = Rahmen.top() / b + Z.AnsichtY;
    r.Y2 = Rahmen.height() / b + r.Y1;
    return r;
}

Grauecken grauecken(const Zustand &Z, const OrbikModell::Hotspot &Hotspot, QSize Innen)
{
    Grauecken e;
    if (Z.AusschnittBreite <= 0 || Z.AusschnittHoehe <= 0)
        return e;
    const double w = Innen.width();
    const double h = Innen.height();
    // The reverse of hotspotUnter's conversion: X1 100 in a view from 0, 800 wide, lies at column
    // 50 of a preview of 400.
    e.left = nearest(w * (Hotspot.X1 - Z.AnsichtX) / Z.AusschnittBreite);
    e.top = nearest(h * (Hotspot.Y1 - Z.AnsichtY) / Z.AusschnittHoehe);
    e.right = nearest(w * (Hotspot.X2 - Z.AnsichtX) / Z.AusschnittBreite);
    e.bottom = nearest(h * (Hotspot.Y2 - Z.AnsichtY) / Z.AusschnittHoehe);
    // Cutting the sides this way puts left beyond right for a hotspot wholly beside the view,
    // which is how machGrau knows to draw nothing.
    e.left = std::max<qint64>(e.left, 10);
    e.right = std::min<qint64>(e.right, qint64(Innen.width()) - 10);
    return e;
}

void machGrau(QImage &Vorschau, const Grauecken &E)
{
    // Beside the preview (or turned inside out, which no pointer can hit either): nothing.
    if (Vorschau.isNull() || E.left > E.right)
        return;
    if (Vorschau.format() != QImage::Format_RGB32)
        Vorschau = Vorschau.convertToFormat(QImage::Format_RGB32);
    const QRgb weiss = qRgb(255, 255, 255);
    const QRgb schwarz = qRgb(0, 0, 0);
    // Light above and left, dark below and right, like a raised button. As each line omits its end
    // point, black takes the lower left and upper right corners, and the lower right corner pixel
    // keeps the picture.
    linie(Vorschau, E.left, E.top, E.right, E.top, weiss);
    linie(Vorschau, E.left, E.top, E.left, E.bottom, weiss);
    linie(Vorschau, E.left, E.bottom, E.right, E.bottom, schwarz);
    linie(Vorschau, E.right, E.top, E.right, E.bottom, schwarz);
    // The inside lightened.
    const qint64 x0 = std::max<qint64>(E.left + 1, 0);
    const qint64 x1 = std::min<qint64>(E.right - 1, Vorschau.width() - 1);
    const qint64 y0 = std::max<qint64>(E.top + 1, 0);
    const qint64 y1 = std::min<qint64>(E.bottom - 1, Vorschau.height() - 1);
    for (qint64 y = y0; y <= y1; ++y) {
        auto *zeile = reinterpret_cast<QRgb *>(Vorschau.scanLine(int(y)));
        // Setting one bit in each colour lightens without ever darkening: 0x20 becomes 0x60, while
        // 0x50 stays. Doing it twice changes nothing more.
        for (qint64 x = x0; x <= x1; ++x)
            zeile[x] |= 0x404040u;
    }
}

int hotspotSeite(int Index, int v)
{
    // The visible rows are v - 1, v and v + 1, and the chosen outer one becomes the middle. With v
    // at 3, row 4 gives 4; at the ends 1 and 7 the page stays, as it does for the middle row.
    if (Index == v + 1 && v < 7)
        return v + 1;
    if (Index == v - 1 && v > 1)
        return v - 1;
    return v;
}

int hotspotZeileOben(int Index, int v)
{
    // Each row is rounded from its own exact value, so errors do not add up: the three visible
    // rows lie at 18, 38 and 57.
    return nearest((565.0 + 290.0 * (Index - v)) / 15.0);
}

int hotspotBoxOben(int Index, int v)
{
    // The same spacing from a slightly higher start: 15, 34 and 54.
    return nearest((515.0 + 290.0 * (Index - v)) / 15.0);
}

QString freierJpegName(const QString &Pfad, const std::function<bool(const QString &)> &Belegt)
{
    if (Pfad.size() < 4)
        return QString();
    // Takes off a dot and three letters, which fits the endings brauchtJpeg accepts.
    QString name = Pfad.chopped(4) + QStringLiteral(".jpg");
    for (int zaehler = 1; Belegt(name); ++zaehler) {
        if (zaehler > 1000)
            return QString();
        // The number is added to the name tried last, so the digits pile up: "bild.jpg",
        // "bild1.jpg", "bild12.jpg". After 1000 numbered names the result is empty, as it is for
        // too short a path, and the caller must check for that.
        name = name.chopped(4) + QString::number(zaehler) + QStringLiteral(".jpg");
    }
    return name;
}

bool brauchtJpeg(const QString &Pfad)
{
    // Only the last three letters count, in either case; the dot before them is not tested.
    const QString endung = Pfad.right(3).toLower();
    return endung == QLatin1String("ico") || endung == QLatin1String("wmf") || endung == QLatin1String("png")
        || endung == QLatin1String("emf");
}

} // namespace orbikvorschau
