// Painting the workspace: the page's background colour, or its background picture repeated
// like tiles from the workspace's top left corner, then a dot at every grid point. Only the
// part to be repainted is painted; the tile is read and prepared once, on a call of its own (never
// in the paint), and kept in BackPic.

#include "pagewindow/page_window.h"

#include "album/path_repair.h"
#include "base/bgr_colour.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "pagewindow/workspace_geometry.h"
#include "picture/picture_loading.h"

#include <QPainter>
#include <QtMath>

namespace {

// Side of the colour block that stands in for a missing picture; the tile is made at least
// this wide and high.
constexpr int kachelMindestmass = 200;

} // namespace

void frmNotePad::bereiteBackPicVor()
{
    m_backPixmap = m_backPic.isCreated() ? QPixmap::fromImage(m_backPic.Picture()) : QPixmap();
}

void frmNotePad::setzeFarbkachel(qint32 Farbe)
{
    m_backPic.ClearUp();
    if (m_backPic.Create(kachelMindestmass, kachelMindestmass)) {
        m_backPic.effectFarbflaeche(Farbe);
        m_backPic.effectKachelnSelbst(1, 1);
    }
    bereiteBackPicVor();
}

void frmNotePad::fuelleBackPic(const QString &Datei, qint32 Farbe)
{
    m_kachelVersucht = true;
    // A bare name lies in the program folder.
    QString pfad = mitSchraegstrichen(Datei);
    if (!pfad.contains(QLatin1Char('/')))
        pfad = AppPfad + pfad;
    QImage bild;
    std::optional<refusal::Refusal> grund;
    if (PruefeDateiPfad(pfad)) {
        bild = LadePicture(pfad);
        if (bild.isNull() && !letzteBilddateiFehlte())
            grund = letzteVerweigerung().value_or(refusal::Refusal{});
    }
    if (!bild.isNull())
        m_backPic.CreateFromPicture(bild);
    // A missing picture, and one that cannot be had, give the page's colour; one that is there
    // and could not be had is told of.
    if (bild.isNull() || !m_backPic.isCreated()) {
        setzeFarbkachel(Farbe);
        if (grund)
            meldeHintergrundOhneBild(pfad, *grund);
        return;
    }
    vergesseHintergrundOhneBild();
    // Copies side by side until the tile is wider and higher than the minimum, so that few
    // copies fill the workspace.
    m_backPic.effectKachelnSelbst(kachelMindestmass / m_backPic.Width(), kachelMindestmass / m_backPic.Height());
    bereiteBackPicVor();
}

bool frmNotePad::maleHintergrund(QPainter &p, const QRect &Bereich)
{
    const SeiteTyp *seite = istSlot(m_tag) ? &Seitendaten[m_tag] : nullptr;
    const bool mitBild = seite && !seite->Hintergrund.isEmpty();
    // The page's colour, also while its picture is being read.
    if (seite && (!mitBild || !m_backPic.isCreated()))
        m_arbeitsflaechenfarbe = seite->Hintergrundfarbe;
    p.fillRect(Bereich, bgrFarbe(m_arbeitsflaechenfarbe));
    if (!seite)
        return false;
    if (!mitBild)
        return true;

    // The tile is never read here: it is ordered, and the colour shows until it is there.
    if (!m_backPic.isCreated() && !m_kachelVersucht)
        bestelleHintergrund(Hintergrundauftrag::Fuellen);
    // Without a tile there is neither a background picture nor a grid.
    if (!m_backPic.isCreated() || m_backPixmap.isNull())
        return false;
    const QSize kachel(m_backPic.Width(), m_backPic.Height());
    const KachelRaster raster = Hintergrundkacheln(kachel, PicWorkspace->x(), PicWorkspace->y(),
                                                   Formflaeche->width(), Formflaeche->height());
    for (int y : raster.ys) {
        if (y > Bereich.bottom() || y + kachel.height() <= Bereich.top())
            continue;
        for (int x : raster.xs) {
            if (x > Bereich.right() || x + kachel.width() <= Bereich.left())
                continue;
            p.drawPixmap(x, y, m_backPixmap);
        }
    }
    return true;
}

void frmNotePad::PicWorkspace_Paint(QPainter &p, const QRect &Bereich)
{
    const Rasterachse xs = RasterachseIn(Optionen.RasterBreite, PicWorkspace->x(), Formflaeche->width(),
                                         Bereich.left(), Bereich.right());
    const Rasterachse ys = RasterachseIn(Optionen.RasterHoehe, PicWorkspace->y(), Formflaeche->height(),
                                         Bereich.top(), Bereich.bottom());
    const bool raster = Optionen.RasterZeigen == -1 && xs.Erste <= xs.Letzte && ys.Erste <= ys.Letzte;
    if (!raster) {
        maleHintergrund(p, Bereich);
        return;
    }

    // Every grid point inverts the pixel under it. The background is painted into a buffer
    // first, where the points are inverted in memory, and the buffer goes to the screen: each
    // point is inverted once, over the background just painted.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QSize geraet(qCeil(Bereich.width() * dpr), qCeil(Bereich.height() * dpr));
    if (m_malpuffer.size() != geraet)
        m_malpuffer = QImage(geraet, QImage::Format_RGB32);
    m_malpuffer.setDevicePixelRatio(dpr);
    QPainter q(&m_malpuffer);
    q.translate(-Bereich.topLeft());
    const bool mitRaster = maleHintergrund(q, Bereich);
    q.end();
    if (mitRaster) {
        for (int x = xs.Erste; x <= xs.Letzte; x += xs.Schritt) {
            // The device pixels of the page pixel (one, unless the screen is scaled).
            const int gx0 = qFloor((x - Bereich.left()) * dpr);
            const int gx1 = std::min(geraet.width(), std::max(gx0 + 1, qFloor((x - Bereich.left() + 1) * dpr)));
            for (int y = ys.Erste; y <= ys.Letzte; y += ys.Schritt) {
                const int gy0 = qFloor((y - Bereich.top()) * dpr);
                const int gy1 = std::min(geraet.height(), std::max(gy0 + 1, qFloor((y - Bereich.top() + 1) * dpr)));
                for (int gy = std::max(0, gy0); gy < gy1; ++gy) {
                    auto *zeile = reinterpret_cast<QRgb *>(m_malpuffer.scanLine(gy));
                    for (int gx = std::max(0, gx0); gx < gx1; ++gx)
                        zeile[gx] ^= 0x00FFFFFF;
                }
            }
        }
    }
    p.drawImage(Bereich.topLeft(), m_malpuffer);
    // A window's worth is kept for the next repaint; a larger one (a grab of the whole
    // workspace) is given back.
    if (m_malpuffer.sizeInBytes() > 16 * 1024 * 1024)
        m_malpuffer = QImage();
}
