#include "pagewindow/handle_drag.h"

#include "base/page_grid.h"
#include "base/program_options.h"
#include "base/text_fitting.h"
#include "platform/rounding.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

// The smallest size a handle makes on its own.
constexpr qint32 kMindestgroesse = 10;
// The part of an element that stays right of and below the page's left and top edges.
constexpr qint32 kSichtbar = 5;
// A travel beyond this says nothing more; it keeps the sums below within 32 bits.
constexpr qint32 kGroessterWeg = 1'000'000;

// What a handle does on one axis: nothing, moves the start edge (left or top), moves the end
// edge (right or bottom), or moves the element.
enum class Kante { Keine, Anfang, Ende, Schieben };

struct Regel {
    Kante waagerecht;
    Kante senkrecht;
    qint16 modus; // how a picture keeping its proportions takes its ratio (BerechneProportional)
};

constexpr std::array<Regel, 9> kRegeln = {{
    {Kante::Anfang, Kante::Anfang, 3},
    {Kante::Keine, Kante::Anfang, 2},
    {Kante::Ende, Kante::Anfang, 3},
    {Kante::Ende, Kante::Keine, 1},
    {Kante::Ende, Kante::Ende, 3},
    {Kante::Keine, Kante::Ende, 2},
    {Kante::Anfang, Kante::Ende, 3},
    {Kante::Anfang, Kante::Keine, 1},
    {Kante::Schieben, Kante::Schieben, 0},
}};

using Rasterung = qint32 (*)(qint32);

// The grid of one axis: its snapping and its step.
struct Achse {
    Rasterung raster;
    qint32 schritt;
};

Achse waagerecht()
{
    return {&RasterX, Optionen.RasterBreite};
}

Achse senkrecht()
{
    return {&RasterY, Optionen.RasterHoehe};
}

bool rasterAn(const Achse &a)
{
    return Optionen.RasterBenutzen != 0 && a.schritt > 0;
}

// The grid line at or before v (v itself without a grid).
qint32 linieDavor(qint32 v, const Achse &a)
{
    if (!rasterAn(a))
        return v;
    qint64 rest = qint64(v) % a.schritt;
    if (rest < 0)
        rest += a.schritt;
    return qint32(qint64(v) - rest);
}

// The grid line at or after v (v itself without a grid).
qint32 linieDanach(qint32 v, const Achse &a)
{
    const qint32 davor = linieDavor(v, a);
    return davor == v ? v : qint32(qint64(davor) + a.schritt);
}

// One axis of a box. p0, s0: start edge and size at the press; p: the start edge now.
void ziehAchse(Kante k, qint32 p0, qint32 s0, qint32 p, qint32 d, const Achse &a, qint32 &pos, qint32 &groesse)
{
    switch (k) {
    case Kante::Keine:
        break;
    case Kante::Anfang:
        if (s0 - d <= kMindestgroesse) {
            pos = a.raster(p0 + s0 - kMindestgroesse);
            groesse = kMindestgroesse;
        } else {
            pos = a.raster(p0 + d);
            groesse = p0 + s0 - pos;
            // Snapping pulled the edge too close to the other one: back to the grid line before.
            if (groesse < kMindestgroesse) {
                pos = linieDavor(p0 + s0 - kMindestgroesse, a);
                groesse = p0 + s0 - pos;
            }
        }
        break;
    case Kante::Ende:
        if (s0 + d <= kMindestgroesse) {
            groesse = kMindestgroesse;
        } else {
            groesse = a.raster(p + s0 + d) - p;
            if (groesse < kMindestgroesse)
                groesse = linieDanach(p + kMindestgroesse, a) - p;
        }
        break;
    case Kante::Schieben:
        pos = a.raster(p0 + d);
        break;
    }
}

// The 16-bit edges, and a size of at least one pixel. A moved element stops where its right or
// bottom edge reaches the limit; a resized one is cut there (and kept within 32767 pixels).
void begrenze(qint32 &pos, qint32 &groesse, bool verschoben)
{
    if (verschoben) {
        groesse = std::clamp(groesse, 1, GroessteKante);
        pos = std::min(pos, GroessteKante - groesse);
        return;
    }
    const qint64 ende = std::min<qint64>(qint64(pos) + std::max(groesse, 1), GroessteKante);
    const qint64 anfang = std::clamp<qint64>(pos, ende - GroessteKante, ende - 1);
    pos = qint32(anfang);
    groesse = qint32(ende - anfang);
}

// At least kSichtbar pixels stay inside the page's left or top edge.
void bleibSichtbar(qint32 &pos, qint32 groesse)
{
    if (qint64(groesse) + pos < kSichtbar)
        pos = kSichtbar - groesse;
}

qint32 wegBegrenzt(qint32 d)
{
    return std::clamp(d, -kGroessterWeg, kGroessterWeg);
}

} // namespace

Lage ziehBox(int Anfasser, const Lage &Start, const Lage &Jetzt, qint32 dx, qint32 dy, std::optional<QSize> Proportion)
{
    Lage r = Jetzt;
    if (Anfasser < 0 || Anfasser > 8)
        return r;
    dx = wegBegrenzt(dx);
    dy = wegBegrenzt(dy);
    const Regel &regel = kRegeln[std::size_t(Anfasser)];
    ziehAchse(regel.waagerecht, Start.Left, Start.Width, Jetzt.Left, dx, waagerecht(), r.Left, r.Width);
    ziehAchse(regel.senkrecht, Start.Top, Start.Height, Jetzt.Top, dy, senkrecht(), r.Top, r.Height);

    if (Proportion && Anfasser != anfasser::Mitte) {
        qint32 fitW = 0, fitH = 0, abstandX = 0, abstandY = 0;
        BerechneProportional(r.Width, r.Height, Proportion->width(), Proportion->height(), fitW, fitH, regel.modus, 0,
                             abstandX, abstandY);
        // The corner or edge opposite the handle stays; the middle handles of the top and bottom
        // edges keep the picture centred across.
        const auto mittig = [&] { return RasterX(rundeGerade(r.Left - (double(fitW) - r.Width) / 2.0)); };
        const auto linksStatt = [&] { return RasterX(r.Left + r.Width - fitW); };
        const auto obenStatt = [&] { return RasterY(r.Top + r.Height - fitH); };
        switch (Anfasser) {
        case anfasser::ObenLinks:
            if (fitW > r.Width)
                r.Left = linksStatt();
            if (fitH > r.Height)
                r.Top = obenStatt();
            break;
        case anfasser::ObenMitte:
            r.Left = mittig();
            if (fitH > r.Height)
                r.Top = obenStatt();
            break;
        case anfasser::ObenRechts:
            if (fitH > r.Height)
                r.Top = obenStatt();
            break;
        case anfasser::RechtsMitte:
            r.Left = RasterX(Start.Left + fitW) - fitW;
            break;
        case anfasser::UntenRechts:
            r.Left = RasterX(Start.Left + fitW) - fitW;
            r.Top = RasterY(Start.Top + fitH) - fitH;
            break;
        case anfasser::UntenMitte:
            r.Left = mittig();
            break;
        case anfasser::UntenLinks:
            if (fitW > r.Width)
                r.Left = linksStatt();
            break;
        default:
            break;
        }
        r.Width = fitW;
        r.Height = fitH;
    }

    r.Width = std::max(r.Width, 1);
    r.Height = std::max(r.Height, 1);
    bleibSichtbar(r.Left, r.Width);
    bleibSichtbar(r.Top, r.Height);
    const bool verschoben = Anfasser == anfasser::Mitte;
    begrenze(r.Left, r.Width, verschoben);
    begrenze(r.Top, r.Height, verschoben);
    return r;
}

TextZug ziehText(int Anfasser, const Lage &Start, const Lage &Jetzt, qint32 dx, qint32 dy, qint32 Groessenverhalten,
                 const TextMessung &Messung)
{
    TextZug zug;
    dx = wegBegrenzt(dx);
    dy = wegBegrenzt(dy);
    double left = Jetzt.Left, top = Jetzt.Top, width = Jetzt.Width, height = Jetzt.Height;
    bool vorhalt = false;  // the right and bottom edges go to the next grid line
    bool verschoben = true; // moved with its size kept (else resized)
    const auto schiebe = [&] {
        left = double(Start.Left) + dx;
        top = double(Start.Top) + dy;
    };
    const auto mindestens = [](qint64 v) { return qint32(std::max<qint64>(v, kMindestgroesse)); };
    const qint32 L0 = Start.Left, T0 = Start.Top, W0 = Start.Width, H0 = Start.Height;
    // The box of a resize handle: the dragged edges move, a side the handle leaves alone is
    // Fern (twenty times its length for a fitted font, so that only the dragged direction
    // limits it; its own length for a wrapped text).
    const auto box = [&](qint32 &bw, qint32 &bh, qint64 fernW, qint64 fernH) {
        const Regel &regel = kRegeln[std::size_t(Anfasser)];
        switch (regel.waagerecht) {
        case Kante::Anfang:
            bw = mindestens(qint64(W0) - dx);
            break;
        case Kante::Ende:
            bw = mindestens(qint64(W0) + dx);
            break;
        default:
            bw = qint32(std::clamp<qint64>(fernW, 0, INT_MAX));
            break;
        }
        switch (regel.senkrecht) {
        case Kante::Anfang:
            bh = mindestens(qint64(H0) - dy);
            break;
        case Kante::Ende:
            bh = mindestens(qint64(H0) + dy);
            break;
        default:
            bh = qint32(std::clamp<qint64>(fernH, 0, INT_MAX));
            break;
        }
    };
    // The label against the edges that stay: the left or top edge where the handle moves the
    // other one, the right or bottom edge where it moves this one, centred where it moves none.
    const auto lege = [&](qint32 fitW, qint32 fitH) {
        const Regel &regel = kRegeln[std::size_t(Anfasser)];
        switch (regel.waagerecht) {
        case Kante::Anfang:
            left = double(L0) + W0 - fitW;
            break;
        case Kante::Ende:
            left = L0;
            break;
        default:
            left = L0 - (double(fitW) - W0) / 2.0;
            break;
        }
        switch (regel.senkrecht) {
        case Kante::Anfang:
            top = double(T0) + H0 - fitH;
            break;
        case Kante::Ende:
            top = T0;
            break;
        default:
            top = T0 - (double(fitH) - H0) / 2.0;
            break;
        }
        width = fitW;
        height = fitH;
    };

    const bool griff = Anfasser >= 0 && Anfasser <= 7;
    switch (Groessenverhalten) {
    case 0:
        schiebe();
        vorhalt = true;
        break;
    case 1:
        if (!griff) {
            schiebe();
            break;
        }
        if (Messung.passeSchriftAn) {
            qint32 bw = 0, bh = 0, fitW = 0, fitH = 0;
            float groesse = 0;
            box(bw, bh, 20 * qint64(W0), 20 * qint64(H0));
            Messung.passeSchriftAn(bw, bh, fitW, fitH, groesse);
            zug.Schriftgroesse = groesse;
            lege(fitW, fitH);
        }
        vorhalt = true;
        verschoben = false;
        break;
    case 2:
        if (!griff || Anfasser == anfasser::ObenMitte || Anfasser == anfasser::UntenMitte) {
            schiebe();
            break;
        }
        if (Messung.brecheUm) {
            qint32 bw = 0, bh = 0, fitW = 0, fitH = 0;
            box(bw, bh, W0, H0);
            zug.Caption = Messung.brecheUm(bw, bh, fitW, fitH);
            lege(fitW, fitH);
        }
        vorhalt = true;
        verschoben = false;
        break;
    default:
        break;
    }

    // The finishing steps: reachable, then snapped, the right and bottom edges with the bias.
    if (width + left < kSichtbar)
        left = kSichtbar - width;
    if (height + top < kSichtbar)
        top = kSichtbar - height;
    Lage r;
    r.Top = RasterY(rundeGerade(top));
    r.Left = RasterX(rundeGerade(left));
    const bool raster = Optionen.RasterBenutzen != 0;
    const double bx = vorhalt && raster ? Optionen.RasterBreite / 3.0 : 0.0;
    const double by = vorhalt && raster ? Optionen.RasterHoehe / 3.0 : 0.0;
    r.Width = RasterX(rundeGerade(r.Left + width + bx)) - r.Left;
    r.Height = RasterY(rundeGerade(r.Top + height + by)) - r.Top;
    if (r.Width < kMindestgroesse && rasterAn(waagerecht()))
        r.Width = linieDanach(r.Left + kMindestgroesse, waagerecht()) - r.Left;
    if (r.Height < kMindestgroesse && rasterAn(senkrecht()))
        r.Height = linieDanach(r.Top + kMindestgroesse, senkrecht()) - r.Top;
    begrenze(r.Left, r.Width, verschoben);
    begrenze(r.Top, r.Height, verschoben);
    zug.lage = r;
    return zug;
}

bool mussNeuGerendertWerden(qint32 DarstellBreite, qint32 DarstellHoehe, double Breite, double Hoehe)
{
    return DarstellHoehe < Hoehe / 1.1 || DarstellBreite < Breite / 1.1 || DarstellHoehe > Hoehe * 1.1
           || DarstellBreite > Breite * 1.1;
}
