#pragma once
// The preview of the panorama dialog without a window: its view state and the rules that zoom,
// pan, paint, hit and draw hotspots, as free functions over that state.
//
// The preview shows one rectangle of the current picture (AnsichtX, AnsichtY, AusschnittBreite x
// AusschnittHoehe in picture pixels) stretched over its whole inner area (BildfeldBreite x
// BildfeldHoehe), at ZoomFaktor percent. A preview point (x, y) shows the picture point
// AnsichtX + x * AusschnittBreite / BildfeldBreite, AnsichtY + y * AusschnittHoehe /
// BildfeldHoehe; the axes scale apart. Every fraction becomes a whole number by nearest(),
// halves to the even neighbour.
//
// A preview without a picture (W and H 0) has the zoom limits 100 and paints nothing; no rule
// divides by the picture's size or by a visible part of no pixels.

#include "elements/core/panorama_viewer_model.h"

#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QImage;
class cDIBSection;

namespace orbikvorschau {

// The view state (whole numbers, as the dialog keeps them).
struct Zustand {
    qint32 ZoomFaktor = 0; // percent: 100 shows one picture pixel per preview pixel
    qint32 ZoomMin = 0;    // the whole picture (nearly) in view
    qint32 ZoomFull = 0;   // the picture fills the preview
    qint32 ZoomMax = 0;    // one picture pixel fills the preview's shorter side
    qint32 AnsichtX = 0;   // the picture column at the preview's left edge
    qint32 AnsichtY = 0;   // the picture row at its top edge
    qint32 AusschnittBreite = 0; // the visible part in picture pixels
    qint32 AusschnittHoehe = 0;
    qint32 BildfeldBreite = 0; // the preview's inner size in pixels
    qint32 BildfeldHoehe = 0;
    qint32 SchrittX = 0; // the pan step each drawing step adds to AnsichtX and AnsichtY
    qint32 SchrittY = 0;
    qint32 W = 0; // the picture's size; 0 x 0 without a picture
    qint32 H = 0;
    // The picture closes into a circle: the view wraps round across instead of stopping.
    bool Ist360 = false;
};

// The continuous zoom of a held button.
enum class Zoomen { Nicht = 0, Hinein = 1, Heraus = 2 };

// Recomputes ZoomMin, ZoomFull and ZoomMax from the picture's size and the inner size, then
// applies the zoom name Z_Typ (any case, blanks round it ignored): "min" raises ZoomFaktor to at
// least ZoomMin, "full" to at least ZoomFull; after "min", "full" and "max" it is lowered to
// ZoomMax when above it. Any other text leaves ZoomFaktor as it is.
void checkZoom(Zustand &Z, const QString &Z_Typ);

// One tick of the continuous zoom: nearest(Zoom * 30 / 29) in, nearest(Zoom * 29 / 30) out, and
// at least one percent either way (below 15 the ratio alone would not move it). Not limited.
qint32 zoomSchritt(qint32 Zoom, Zoomen Richtung);

// The visible part for the zoom: the inner size divided by ZoomFaktor / 100.
void setzeAusschnitt(Zustand &Z);

// A number typed into the zoom box (Text1): its leading value (0 without one). False, and
// nothing changes, when it equals ZoomFaktor. Otherwise it becomes ZoomFaktor, the text is
// applied as a zoom name (checkZoom), and ZoomFaktor is held within ZoomMin .. ZoomMax, however
// large the number; the view returns to the picture's top left corner.
bool zoomGetippt(Zustand &Z, const QString &Text);

// One part of the picture stretched into the preview: the picture rectangle Quelle onto the
// preview rectangle Ziel.
struct Malteil {
    QRect Quelle;
    QRect Ziel;
    bool operator==(const Malteil &) const = default;
};

// The drawing step without painting: the zoom tick of a held zoom button (kept within ZoomMin ..
// ZoomMax), the pan step, the visible part for the zoom, the zoom about the centre, and the
// limits that keep the view on the picture: down to the bottom and up to the top, across a
// view wholly past one end goes to the other end, and then (unless Ist360) it stays on the
// picture. Returns what is to be painted, in order: for a 360-degree picture first the wrapped
// parts beyond its right and left end, then the visible part over the whole preview; nothing
// without a picture or a zoom.
std::vector<Malteil> zeichenschritt(Zustand &Z, Zoomen Richtung);

// Paints the parts into Vorschau: first the background over everything, then each part
// stretched nearest-neighbour (colour on colour), where it falls on the picture; what would
// come from beyond the picture keeps what was painted before it.
void male(QImage &Vorschau, const cDIBSection &Bild, const std::vector<Malteil> &Teile, QRgb Hintergrund);

// The zoom to a rectangle dragged from Start to Ende (preview points, either direction), in a
// preview of the inner size Innen: the rectangle's top left corner becomes the view's, the zoom
// the largest at which the rectangle fits (a rectangle without width or height counts one
// picture pixel), held within ZoomMin .. ZoomMax, and the view is centred on the rectangle.
void rechteckZoom(Zustand &Z, QPoint Start, QPointF Ende, QSize Innen);

// The hotspot (1 to 9) under the preview point Punkt, the first of Hotspots whose rectangle
// holds the picture point strictly; 0 for none, and always 0 within 10 pixels of the preview's
// left or right edge. A point beyond either end of the picture is taken round it once.
int hotspotUnter(const Zustand &Z, QPointF Punkt, QSize Innen,
                 const std::array<OrbikModell::Hotspot, OrbikModell::Hotspots> &Hotspots);

// A hotspot frame drawn in the preview (Rahmen, preview pixels) in picture pixels, with
// fractions: left and top edge X1 and Y1, right and bottom edge X2 and Y2.
struct Rechteck {
    double X1 = 0;
    double X2 = 0;
    double Y1 = 0;
    double Y2 = 0;
};
Rechteck hotspotAusRahmen(const Zustand &Z, QRect Rahmen, QSize Innen);

// Where MachGrau draws a hotspot: its picture rectangle in preview pixels, the left edge at
// least 10 and the right edge at most the inner width less 10; above and below nothing is cut.
struct Grauecken {
    qint64 left = 0;
    qint64 top = 0;
    qint64 right = 0;
    qint64 bottom = 0;
    bool operator==(const Grauecken &) const = default;
};
Grauecken grauecken(const Zustand &Z, const OrbikModell::Hotspot &Hotspot, QSize Innen);

// Highlights the rectangle in Vorschau: its top and left edge white, its bottom and right edge
// black (each line without its end point), and its inside lightened (every pixel ORed with
// 0x404040). Only what lies on the image is drawn, and nothing for a rectangle whose left edge
// lies right of its right edge (a hotspot wholly beside the preview).
void machGrau(QImage &Vorschau, const Grauecken &Ecken);

// The hotspot rows: the scroll value (1 to 7) after a click on row Index (0 to 8) at value v.
// The lowest visible row (v + 1) pages down and the highest (v - 1) pages up, within 1 .. 7, so
// that the clicked row comes to the middle; any other row pages nothing.
int hotspotSeite(int Index, int v);
// The top of row Index's number at scroll value v, in pixels within its group, and the top of
// the row's boxes and list, a little higher.
int hotspotZeileOben(int Index, int v);
int hotspotBoxOben(int Index, int v);

// The JPEG a converted picture is saved as: Pfad less its last four characters with ".jpg";
// while Belegt says a name is taken, the next candidate is the last one less ".jpg" with the
// next counter (1, 2, 3 ...) and ".jpg" (a.png: a.jpg, a1.jpg, a12.jpg, a123.jpg). "" when no
// name is free within a thousand tries.
QString freierJpegName(const QString &Pfad, const std::function<bool(const QString &)> &Belegt);

// Whether a picture file is offered for conversion to JPEG: its name ends in "ico", "wmf",
// "png" or "emf" (any case).
bool brauchtJpeg(const QString &Pfad);

} // namespace orbikvorschau
