#include "panorama/core/pano_canvas.h"

#include "picture/jpeg_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>

struct PanoLeinwand::Schritt {
    enum class Art { Kopie, Streckung, Schwarz, Rand } art = Art::Kopie;
    int bild = -1;
    // Kopie: the rectangle written (x, y, w, h) from (sx, sy) of the picture, clipped to the
    // picture and the panorama. Streckung: StretchPicture's target (x, y, w, h) and source (sx,
    // sy, sw, sh). Schwarz: up to column `bis`, the rows y0 .. y1-1 from column x0 on left as
    // they are. Rand: columns x .. x+w-1, outside the rows y0 .. y1-1.
    int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    qint64 bis = 0, x0 = 0, y0 = 0, y1 = 0;
};

PanoLeinwand::PanoLeinwand(int breite, int hoehe) : m_breite(breite), m_hoehe(hoehe), m_endBreite(breite) {}

PanoLeinwand::~PanoLeinwand() = default;

const cDIBSection &PanoLeinwand::halte(cDIBSection &bild)
{
    auto &neu = m_bilder.emplace_back(std::make_unique<cDIBSection>());
    neu->swap(bild);
    return *neu;
}

int PanoLeinwand::bildIndex(const cDIBSection &bild) const
{
    for (std::size_t i = m_bilder.size(); i-- > 0;)
        if (m_bilder[i].get() == &bild)
            return int(i);
    return -1;
}

QRect PanoLeinwand::kopiere(const cDIBSection &bild, qint64 zx, int zy, qint64 breite, int hoehe, int quelleX,
                            int quelleY)
{
    const int i = bildIndex(bild);
    if (i < 0 || !bild.isCreated() || breite <= 0 || hoehe <= 0)
        return {};
    // As PaintPicture clips: to the picture and to the panorama.
    int sx = quelleX, sy = quelleY, dx = int(zx), dy = zy, w = int(breite), h = hoehe;
    if (!cDIBSection::clipBlt(sx, sy, dx, dy, w, h, bild.Width(), bild.Height(), m_breite, m_hoehe))
        return {};
    Schritt s;
    s.art = Schritt::Art::Kopie;
    s.bild = i;
    s.x = dx;
    s.y = dy;
    s.w = w;
    s.h = h;
    s.sx = sx;
    s.sy = sy;
    m_schritte.push_back(s);
    return QRect(s.x, s.y, s.w, s.h);
}

void PanoLeinwand::strecke(const cDIBSection &bild, int dl, int dt, int dw, int dh, int sl, int st, int sw, int sh)
{
    const int i = bildIndex(bild);
    if (i < 0 || !bild.isCreated())
        return;
    Schritt s;
    s.art = Schritt::Art::Streckung;
    s.bild = i;
    s.x = dl;
    s.y = dt;
    s.w = dw;
    s.h = dh;
    s.sx = sl;
    s.sy = st;
    s.sw = sw;
    s.sh = sh;
    m_schritte.push_back(s);
}

void PanoLeinwand::schwarzBis(qint64 bis, qint64 x0, int y0, int y1)
{
    Schritt s;
    s.art = Schritt::Art::Schwarz;
    s.bis = bis;
    s.x0 = x0;
    s.y0 = y0;
    s.y1 = y1;
    m_schritte.push_back(s);
}

void PanoLeinwand::schwarzerRand(int links, int rechts, qint64 y0, qint64 y1)
{
    links = std::max(links, 0);
    rechts = std::min(rechts, m_breite);
    if (links >= rechts)
        return;
    Schritt s;
    s.art = Schritt::Art::Rand;
    s.x = links;
    s.w = rechts - links;
    s.y0 = y0;
    s.y1 = y1;
    m_schritte.push_back(s);
}

void PanoLeinwand::verdichte()
{
    const std::size_t n = m_bilder.size();
    if (m_verdichtet >= n)
        return;
    // The columns each new picture's steps read: [von, bis).
    std::vector<qint64> von(n - m_verdichtet, LLONG_MAX), bis(n - m_verdichtet, LLONG_MIN);
    std::vector<bool> ganzesBild(n - m_verdichtet, false);
    for (const Schritt &s : m_schritte) {
        if (s.bild < int(m_verdichtet))
            continue;
        const std::size_t k = std::size_t(s.bild) - m_verdichtet;
        if (s.art == Schritt::Art::Kopie) {
            von[k] = std::min<qint64>(von[k], s.sx);
            bis[k] = std::max<qint64>(bis[k], qint64(s.sx) + s.w);
        } else if (s.w > 0 && s.sw > 0) {
            // The target columns inside the panorama, each reading column sx + k * sw / w.
            const qint64 erste = std::max<qint64>(0, -qint64(s.x));
            const qint64 ende = std::min<qint64>(s.w, qint64(m_breite) - s.x);
            if (erste < ende) {
                von[k] = std::min<qint64>(von[k], s.sx + erste * s.sw / s.w);
                bis[k] = std::max<qint64>(bis[k], s.sx + (ende - 1) * s.sw / s.w + 1);
            }
        } else {
            ganzesBild[k] = true;
        }
    }
    // Narrowing moves the rows within the picture: it is done only as far as the pictures would
    // otherwise take more than the panorama drawn whole and the two pictures of a pair beside it.
    qint64 gehalten = 0, groesstes = 0;
    for (const auto &b : m_bilder) {
        gehalten += qint64(b->byteCount());
        groesstes = std::max<qint64>(groesstes, qint64(b->byteCount()));
    }
    const qint64 rahmen = qint64(cDIBSection::bytesPerScanLine(m_breite)) * m_hoehe + 2 * groesstes;
    for (std::size_t b = m_verdichtet; b < n; ++b) {
        cDIBSection &bild = *m_bilder[b];
        const std::size_t k = b - m_verdichtet;
        if (ganzesBild[k] || !bild.isCreated())
            continue;
        const qint64 links = std::max<qint64>(von[k], 0);
        const qint64 rechts = std::min<qint64>(bis[k], bild.Width());
        if (links >= rechts) {
            gehalten -= qint64(bild.byteCount());
            bild.ClearUp(); // no step reads it
            continue;
        }
        if ((links == 0 && rechts == bild.Width()) || gehalten <= rahmen)
            continue;
        gehalten -= qint64(bild.byteCount());
        bild.behalteSpalten(int(links), int(rechts - links));
        gehalten += qint64(bild.byteCount());
        for (Schritt &s : m_schritte)
            if (s.bild == int(b))
                s.sx -= int(links);
    }
    m_verdichtet = n;
}

void PanoLeinwand::schneideRechts(int breite)
{
    m_endBreite = std::clamp(breite, 0, m_endBreite);
}

QRect PanoLeinwand::ausschnitt(const QMargins &schnitt) const
{
    const QRect ganz(0, 0, m_endBreite, m_hoehe);
    if (schnitt.left() < 0 || schnitt.top() < 0 || schnitt.right() < 0 || schnitt.bottom() < 0)
        return ganz;
    const qint64 w = qint64(m_endBreite) - schnitt.left() - schnitt.right();
    const qint64 h = qint64(m_hoehe) - schnitt.top() - schnitt.bottom();
    if (w <= 0 || h <= 0)
        return ganz;
    return QRect(schnitt.left(), schnitt.top(), int(w), int(h));
}

QSize PanoLeinwand::groesse(const QMargins &schnitt) const
{
    return leer() ? QSize() : ausschnitt(schnitt).size();
}

void PanoLeinwand::zeichne(cDIBSection &band, int oben) const
{
    if (!band.isCreated() || band.Width() != m_breite)
        return;
    const int zeilen = band.Height();
    int fertig = 0;
    for (const Schritt &s : m_schritte) {
        switch (s.art) {
        case Schritt::Art::Kopie:
            m_bilder[std::size_t(s.bild)]->PaintPicture(band, s.x, s.y - oben, s.w, s.h, s.sx, s.sy);
            break;
        case Schritt::Art::Streckung:
            m_bilder[std::size_t(s.bild)]->StretchPicture(band, s.x, s.y - oben, s.w, s.h, s.sx, s.sy, s.sw, s.sh);
            break;
        case Schritt::Art::Schwarz: {
            const int ende = int(std::min<qint64>(s.bis, m_breite));
            if (ende <= fertig)
                break;
            const int gemalt = int(std::clamp<qint64>(s.x0, fertig, ende));
            for (int y = 0; y < zeilen; ++y) {
                const qint64 zy = qint64(oben) + y;
                const int rechts = zy >= s.y0 && zy < s.y1 ? gemalt : ende;
                if (rechts > fertig)
                    std::memset(band.pixel(fertig, y), 0, 3 * std::size_t(rechts - fertig));
            }
            fertig = ende;
            break;
        }
        case Schritt::Art::Rand:
            for (int y = 0; y < zeilen; ++y) {
                const qint64 zy = qint64(oben) + y;
                if (zy < s.y0 || zy >= s.y1)
                    std::memset(band.pixel(s.x, y), 0, 3 * std::size_t(s.w));
            }
            break;
        }
    }
}

cDIBSection PanoLeinwand::ganz(const QMargins &schnitt) const
{
    cDIBSection bild;
    if (leer())
        return bild;
    const QRect r = ausschnitt(schnitt);
    if (!bild.createForOverwrite(m_breite, r.height())) {
        bild.ClearUp();
        return bild;
    }
    zeichne(bild, r.y());
    if (r.x() == 0)
        bild.schneideRechts(r.width());
    else
        bild.behalteSpalten(r.x(), r.width());
    return bild;
}

bool PanoLeinwand::speichereJpeg(const QString &datei, int qualitaet, const QMargins &schnitt, QString *grund,
                                 int bandZeilen) const
{
    if (grund)
        grund->clear();
    if (leer())
        return false;
    const QRect r = ausschnitt(schnitt);
    // The coder asks for its rows 16 at a time from a multiple of 16: a band holds whole groups.
    // A small band stays in the processor's cache between its drawing and its coding, and takes
    // few fresh pages.
    int zeilen = bandZeilen > 0 ? bandZeilen
                                : int((std::size_t(256) << 10) / std::size_t(cDIBSection::bytesPerScanLine(m_breite)));
    zeilen = std::max(16, (zeilen + 15) / 16 * 16);
    zeilen = std::min(zeilen, (r.height() + 15) / 16 * 16);
    cDIBSection band;
    if (!band.createForOverwrite(m_breite, zeilen))
        return false;
    int gezeichnet = -1; // the band drawn into the buffer
    return SaveJpegRows(
        r.width(), r.height(),
        [&](int y) -> const uchar * {
            const int k = y / zeilen;
            if (k != gezeichnet) {
                zeichne(band, r.y() + k * zeilen);
                gezeichnet = k;
            }
            return band.pixel(r.x(), y - k * zeilen);
        },
        datei, qualitaet, grund);
}
