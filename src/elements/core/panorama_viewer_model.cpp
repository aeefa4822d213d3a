/*
 * Holds the panorama's picture list and answers what a window needs to draw and play it. Numeric
 * texts pass through zahlAusText() and then join the path of the typed values; per-picture writes
 * end in schreibe() or schreibeHotspot(), which refuse when URL_Index names no picture. Reads go
 * through bild(), which falls back to shared defaults instead. Two indexes are kept apart: m_index
 * for reading and writing, m_gezeigt for the picture on show. The functions in orbik keep no state
 * and work on a view, a picture size and a box size, with begrenzt() applying the limits after
 * each start or drag.
 */
#include "elements/core/panorama_viewer_model.h"

#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace {

// One lasting object, because bild() hands out a reference that must outlive the call. It is
// const, and schreibbar() returns null rather than this object, so the defaults cannot be altered
// by a write.
const OrbikModell::Bild &leeresBild()
{
    static const OrbikModell::Bild b;
    return b;
}

const OrbikModell::Hotspot &leererHotspot()
{
    static const OrbikModell::Hotspot h;
    return h;
}

// Takes a double so that a rounded text and a plain int share one test. The upper bound is the
// fixed 20, not the present list length.
bool gueltigerIndex(double i)
{
    return i >= -1 && i <= OrbikModell::LetzterIndex;
}

} // namespace

OrbikModell::OrbikModell()
{
    // Room for the longest list, so that growing it later does not move the pictures already
    // there.
    m_bilder.reserve(LetzterIndex + 1);
}

OrbikModell::~OrbikModell() = default;

bool OrbikModell::setURL_Count(int Anzahl)
{
    if (!gueltigerIndex(Anzahl))
        return false;
    m_count = qint16(Anzahl);
    // The list holds one picture more than its last index: -1 gives 0 pictures, 20 gives 21.
    // bild() and schreibbar() rely on this when they test only against m_count. URL_Index stays as
    // it is, even if its picture has just been dropped.
    m_bilder.resize(std::size_t(Anzahl + 1));
    geaendert(Aenderung::Liste);
    return true;
}

bool OrbikModell::setURL_Count(const QString &Text)
{
    // An empty text converts to 0 and so makes a list of one picture, not an empty one.
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && gueltigerIndex(rundeGerade(*z)) && setURL_Count(rundeGerade(*z));
}

bool OrbikModell::setURL_Index(int Index)
{
    if (!gueltigerIndex(Index))
        return false;
    m_index = qint16(Index);
    // Choosing a picture also ends whatever a hotspot or timed jump had put on show.
    m_gezeigt = Index;
    geaendert(Aenderung::Gezeigt);
    return true;
}

bool OrbikModell::setURL_Index(const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && gueltigerIndex(rundeGerade(*z)) && setURL_Index(rundeGerade(*z));
}

const OrbikModell::Bild &OrbikModell::bild(int i) const
{
    if (i < 0 || i > m_count)
        return leeresBild();
    return m_bilder[std::size_t(i)];
}

OrbikModell::Bild *OrbikModell::schreibbar()
{
    // Tested on every write, because URL_Index may lie beyond the list or be left there when the
    // list shrinks.
    if (m_index < 0 || m_index > m_count)
        return nullptr;
    return &m_bilder[std::size_t(m_index)];
}

const OrbikModell::Hotspot &OrbikModell::hotspot(int N) const
{
    if (N < 1 || N > Hotspots)
        return leererHotspot();
    return aktuell().hotspots[std::size_t(N - 1)];
}

OrbikModell::Hotspot *OrbikModell::schreibbarerHotspot(int N)
{
    Bild *b = schreibbar();
    if (!b || N < 1 || N > Hotspots)
        return nullptr;
    return &b->hotspots[std::size_t(N - 1)];
}

// Feld selects the member to write, and its type must match Wert exactly, which is why targets are
// converted to qint16 before the call. The report is made even when the value is unchanged.
template <class T>
bool OrbikModell::schreibe(T Bild::*Feld, const T &Wert, std::optional<Aenderung> Meldung)
{
    Bild *b = schreibbar();
    if (!b)
        return false;
    b->*Feld = Wert;
    // After a jump the shown picture may differ from the current one; the value is then stored
    // without a report.
    if (Meldung && m_index == m_gezeigt)
        geaendert(*Meldung);
    return true;
}

// Sends no report, unlike schreibe(): hotspotZiel() reads the stored rectangles afresh at each
// call.
template <class T>
bool OrbikModell::schreibeHotspot(int N, T Hotspot::*Feld, const T &Wert)
{
    Hotspot *h = schreibbarerHotspot(N);
    if (!h)
        return false;
    h->*Feld = Wert;
    return true;
}

bool OrbikModell::setPictureFromURL(const QString &Pfad)
{
    return schreibe(&Bild::PictureFromURL, Pfad, Aenderung::Datei);
}

bool OrbikModell::setX360(bool An)
{
    return schreibe(&Bild::X360, An, Aenderung::Ansicht);
}

bool OrbikModell::setZoom_Startwert(const QString &Zoom)
{
    return schreibe(&Bild::Zoom_Startwert, Zoom, Aenderung::Ansicht);
}

bool OrbikModell::setX_Startwert(double X)
{
    return schreibe(&Bild::X_Startwert, X, Aenderung::Ansicht);
}

bool OrbikModell::setX_Startwert(const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && setX_Startwert(*z);
}

bool OrbikModell::setY_Startwert(double Y)
{
    return schreibe(&Bild::Y_Startwert, Y, Aenderung::Ansicht);
}

bool OrbikModell::setY_Startwert(const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && setY_Startwert(*z);
}

bool OrbikModell::setNext_Time(double Millisekunden)
{
    return schreibe(&Bild::Next_Time, Millisekunden, Aenderung::Sprung);
}

bool OrbikModell::setNext_Time(const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && setNext_Time(*z);
}

// The target is not compared with the list here; zeitsprung() does that when the jump is asked
// for. 40000 is stored as 32767, which no list reaches, so it gives no jump.
bool OrbikModell::setNext_URLName(int Ziel)
{
    return schreibe(&Bild::Next_URLName, orbik::alsInt16(Ziel), Aenderung::Sprung);
}

bool OrbikModell::setNext_URLName(const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && schreibe(&Bild::Next_URLName, orbik::alsInt16(*z), Aenderung::Sprung);
}

bool OrbikModell::setHotspot_X1(int N, double Wert)
{
    return schreibeHotspot(N, &Hotspot::X1, Wert);
}

bool OrbikModell::setHotspot_X2(int N, double Wert)
{
    return schreibeHotspot(N, &Hotspot::X2, Wert);
}

bool OrbikModell::setHotspot_Y1(int N, double Wert)
{
    return schreibeHotspot(N, &Hotspot::Y1, Wert);
}

bool OrbikModell::setHotspot_Y2(int N, double Wert)
{
    return schreibeHotspot(N, &Hotspot::Y2, Wert);
}

bool OrbikModell::setHotspot_X1(int N, const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && setHotspot_X1(N, *z);
}

bool OrbikModell::setHotspot_X2(int N, const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && setHotspot_X2(N, *z);
}

bool OrbikModell::setHotspot_Y1(int N, const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && setHotspot_Y1(N, *z);
}

bool OrbikModell::setHotspot_Y2(int N, const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && setHotspot_Y2(N, *z);
}

bool OrbikModell::setHotspot_URLName(int N, int Ziel)
{
    return schreibeHotspot(N, &Hotspot::URLName, orbik::alsInt16(Ziel));
}

bool OrbikModell::setHotspot_URLName(int N, const QString &Text)
{
    const std::optional<double> z = orbik::zahlAusText(Text);
    return z && schreibeHotspot(N, &Hotspot::URLName, orbik::alsInt16(*z));
}

void OrbikModell::setEditModus(bool An)
{
    m_editModus = An;
    geaendert(Aenderung::Modus);
}

// Moves only m_gezeigt, so the per-picture members keep addressing the picture of URL_Index.
// Unlike setURL_Index() it refuses -1 and indexes beyond the list.
bool OrbikModell::zeigeBild(int Bild)
{
    if (Bild < 0 || Bild > m_count)
        return false;
    m_gezeigt = Bild;
    geaendert(Aenderung::Gezeigt);
    return true;
}

int OrbikModell::hotspotZiel(int i, QPointF Punkt) const
{
    for (const Hotspot &h : bild(i).hotspots) {
        // The corners may be stored in either order: X1 = 50 and X2 = 10 cover 10 to 50.
        const double links = std::min(h.X1, h.X2);
        const double rechts = std::max(h.X1, h.X2);
        const double oben = std::min(h.Y1, h.Y2);
        const double unten = std::max(h.Y1, h.Y2);
        if (!(links < rechts && oben < unten))
            continue;
        // The edges count as inside, so on an edge shared by two hotspots the lower number wins.
        if (Punkt.x() < links || Punkt.x() > rechts || Punkt.y() < oben || Punkt.y() > unten)
            continue;
        // A hit whose target is not in the list does not end the search; a later hotspot over the
        // same point can still answer.
        if (h.URLName >= 0 && h.URLName <= m_count)
            return h.URLName;
    }
    return -1;
}

std::optional<OrbikModell::Zeitsprung> OrbikModell::zeitsprung(int i) const
{
    const Bild &b = bild(i);
    // Written as a negated comparison so that a NaN time also gives no jump.
    if (!(b.Next_Time > 0) || b.Next_URLName < 0 || b.Next_URLName > m_count)
        return std::nullopt;
    // A time of 0.3 rounds to 0 and is raised to 1, so a jump that exists has a delay above zero.
    return Zeitsprung{std::max(1, rundeGerade(b.Next_Time)), b.Next_URLName};
}

// ---- view maths -------------------------------------------------------------------------------

namespace orbik {

std::optional<double> zahlAusText(const QString &Text)
{
    QString t = Text.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double z = t.toDouble(&ok);
    if (!ok || !std::isfinite(z))
        return std::nullopt;
    return z;
}

qint16 alsInt16(double Wert)
{
    return qint16(std::clamp(rundeGerade(Wert), -32768, 32767));
}

// For a 2000 x 500 picture in a 400 x 300 box the ratios are 0.2 and 0.6: "Full" gives 0.2, "Min"
// and "Hoehe" 0.6, "Max" 1.0 and "50%" 0.5. "Full" has no branch of its own; like other unknown
// texts and percentages not above 0 it falls through to the last line.
double zoomMassstab(const QString &Zoom, QSizeF Bild, QSizeF Box)
{
    if (Bild.isEmpty() || Box.isEmpty())
        return 1.0;
    const double ganz = std::min(Box.width() / Bild.width(), Box.height() / Bild.height());
    const double gefuellt = std::max(Box.width() / Bild.width(), Box.height() / Bild.height());
    const QString z = Zoom.trimmed();
    if (z.compare(QLatin1String("Min"), Qt::CaseInsensitive) == 0)
        return gefuellt;
    if (z.compare(QLatin1String("Max"), Qt::CaseInsensitive) == 0)
        return std::max(1.0, gefuellt);
    if (z.compare(QLatin1String("Hoehe"), Qt::CaseInsensitive) == 0)
        return Box.height() / Bild.height();
    QString prozent = z;
    if (prozent.endsWith(QLatin1Char('%')))
        prozent.chop(1);
    const std::optional<double> p = prozent.isEmpty() ? std::nullopt : zahlAusText(prozent);
    if (p && *p > 0)
        return std::clamp(*p / 100.0, 0.001, 1000.0);
    return ganz;
}

Ansicht begrenzt(Ansicht A, bool X360, QSizeF Bild, QSizeF Box)
{
    if (Bild.isEmpty() || Box.isEmpty() || !(A.massstab > 0))
        return A;
    auto achse = [&](double wert, double bild, double box, bool rund) {
        // The box's length in picture pixels, the unit of A.x and A.y.
        const double sichtbar = box / A.massstab;
        if (bild <= sichtbar)
            return -(sichtbar - bild) / 2.0;
        if (rund) {
            // fmod keeps the sign of its first operand, so -30 on a width of 2000 stays -30 and
            // needs the width added to become 1970.
            const double w = std::fmod(wert, bild);
            return w < 0 ? w + bild : w;
        }
        // With 1000 pixels and 200 visible the start stays within 0 to 800. The upper bound is
        // above 0 because smaller pictures have already returned.
        return std::clamp(wert, 0.0, bild - sichtbar);
    };
    A.x = achse(A.x, Bild.width(), Box.width(), X360);
    A.y = achse(A.y, Bild.height(), Box.height(), false);
    return A;
}

Ansicht startAnsicht(const QString &Zoom, double X, double Y, bool X360, QSizeF Bild, QSizeF Box)
{
    // The scale is worked out first, since the limits for X and Y depend on how much of the
    // picture it makes visible.
    return begrenzt(Ansicht{zoomMassstab(Zoom, Bild, Box), X, Y}, X360, Bild, Box);
}

Ansicht verschoben(const Ansicht &A, QPointF Verschiebung, bool X360, QSizeF Bild, QSizeF Box)
{
    Ansicht b = A;
    // Subtracted so that the picture follows the drag: 50 box pixels to the right at scale 0.5
    // move the left edge back by 100 picture pixels.
    b.x -= Verschiebung.x() / A.massstab;
    b.y -= Verschiebung.y() / A.massstab;
    return begrenzt(b, X360, Bild, Box);
}

namespace {
// Whether the picture wraps round across: a 360-degree picture wider than the box.
bool laeuftRund(const Ansicht &A, bool X360, QSizeF Bild, QSizeF Box)
{
    // Strictly wider, to agree with begrenzt(), which centres a picture that just fits.
    return X360 && Bild.width() * A.massstab > Box.width();
}
} // namespace

std::optional<QPointF> bildpunkt(const Ansicht &A, QPointF Punkt, bool X360, QSizeF Bild, QSizeF Box)
{
    if (Bild.isEmpty() || !(A.massstab > 0))
        return std::nullopt;
    double x = A.x + Punkt.x() / A.massstab;
    const double y = A.y + Punkt.y() / A.massstab;
    // With a width of 2000, a view at 1970 and scale 1, box point 100 reaches 2070 and wraps to
    // 70. Without wrapping it would count as beside the picture.
    if (laeuftRund(A, X360, Bild, Box)) {
        x = std::fmod(x, Bild.width());
        if (x < 0)
            x += Bild.width();
    }
    if (x < 0 || x > Bild.width() || y < 0 || y > Bild.height())
        return std::nullopt;
    return QPointF(x, y);
}

std::vector<QRectF> bildflaechen(const Ansicht &A, bool X360, QSizeF Bild, QSizeF Box)
{
    std::vector<QRectF> flaechen;
    if (Bild.isEmpty() || Box.isEmpty() || !(A.massstab > 0))
        return flaechen;
    const double breite = Bild.width() * A.massstab;
    const QRectF erste(-A.x * A.massstab, -A.y * A.massstab, breite, Bild.height() * A.massstab);
    if (!laeuftRund(A, X360, Bild, Box)) {
        flaechen.push_back(erste);
        return flaechen;
    }
    // Steps back until a copy starts at or left of the box edge, then adds copies until the box is
    // covered. At x = 1970, width 2000, scale 1 and a box of 400 the copies start at -1970 and 30.
    // Each step is wider than the box here, so both loops end.
    double x = erste.x();
    while (x > 0)
        x -= breite;
    for (; x < Box.width(); x += breite)
        flaechen.emplace_back(x, erste.y(), breite, erste.height());
    return flaechen;
}

} // namespace orbik
