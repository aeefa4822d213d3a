#include "panorama/core/pano_composition.h"

#include "base/message.h"
#include "panorama/core/pano_canvas.h"
#include "panorama/core/pano_import.h"
#include "panorama/core/pano_overlap.h"
#include "panorama/core/pano_picture_store.h"
#include "panorama/core/pano_lookahead.h"
#include "panorama/core/pano_work_files.h"
#include "picture/jpeg_codec.h"
#include "platform/rounding.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

PanoFehler warnung(const QString &text)
{
    return {text, meldung::Ausruf, QStringLiteral("Warnung")};
}

enum class Paarausgang { Gemalt, Abgebrochen, Fehler };

class Zeichner
{
public:
    Zeichner(const PanoArbeitsdateien &dateien, const QStringList &liste, PanoRecords &rec,
             const PanoZeichenAuftrag &a, const PanoRueckmeldung &rm, PanoZeichnung &erg)
        : m_dateien(dateien), m_liste(liste), m_rec(rec), m_a(a), m_rm(rm), m_erg(erg),
          m_vorschau(a.Modus == 0), m_n(int(rec.size()))
    {
    }

    // The preview, and the full size of a single picture; the full size of several pictures is
    // drawn as the steps of leinwand.
    cDIBSection ziel;
    std::unique_ptr<PanoLeinwand> leinwand;
    QString statusText;
    int lPos = 0;

    bool hatZiel() const { return leinwand || ziel.isCreated(); }
    int zielBreite() const { return leinwand ? leinwand->Width() : ziel.Width(); }
    int zielHoehe() const { return leinwand ? leinwand->Height() : ziel.Height(); }
    // The picture as the panorama's steps hold it (taken over from `bild`), or `bild` itself where
    // the drawing paints straight into its target.
    const cDIBSection &gemalt(cDIBSection &bild) { return leinwand ? leinwand->halte(bild) : bild; }

    void melde(const QString &text)
    {
        statusText = text;
        m_rm.meldeStatus(statusText);
    }

    // The work file of picture i decoded; false (and the error set) when it cannot be read
    // or has not the size of its record. The pictures are decoded ahead on further threads,
    // in the order the pairs load them (setzeFolge).
    bool lade(int i, cDIBSection &bild)
    {
        const QString pfad = pfadVon(i);
        const int w = m_vorschau ? m_rec[i].VorschauBreite : m_rec[i].Breite;
        const int h = m_vorschau ? m_rec[i].VorschauHoehe : m_rec[i].Hoehe;
        if (m_vorlauf && m_pos < m_folge.size() && m_folge[m_pos] == i)
            bild = m_vorlauf->hole(int(m_pos++));
        else
            holeBild(pfad, bild);
        if (!bild.isCreated() || bild.Width() != w || bild.Height() != h) {
            bild.ClearUp();
            m_erg.fehler = bildNichtLesbar(pfad);
            return false;
        }
        return true;
    }

    QString pfadVon(int i) const { return m_dateien.GetTempFile(m_liste[i], m_vorschau ? 0 : 1); }

    // The work file's picture: what the store keeps for the file as it is now (a copy of the
    // preview, the import's decode of the full-size copy), else a decode of its own.
    void holeBild(const QString &pfad, cDIBSection &bild) const
    {
        PanoBildspeicher &speicher = m_dateien.bilder();
        if (!(m_vorschau ? speicher.vorschau(pfad, bild) : speicher.nimm(pfad, bild)))
            decodeJpegFile(pfad, bild);
    }

    void setzeFolge(std::vector<int> folge)
    {
        m_folge = std::move(folge);
        m_pos = 0;
        m_vorlauf = std::make_unique<PanoVorlauf<cDIBSection>>(
            int(m_folge.size()),
            [this](int k) {
                cDIBSection d;
                holeBild(pfadVon(m_folge[std::size_t(k)]), d);
                return d;
            },
            2);
    }

    // Preview: the box takes the width w; what is painted stays, new columns show the back
    // colour.
    void setzeBreite(int w)
    {
        if (!m_vorschau)
            return;
        w = std::max(1, w);
        if (ziel.isCreated() && ziel.Width() == w)
            return;
        cDIBSection neu;
        if (!neu.createForOverwrite(w, m_hoehe))
            return;
        std::memset(neu.DIBSectionBitsPtr(), kVorschauGrund, neu.byteCount());
        ziel.PaintPicture(neu, 0, 0, std::min(w, ziel.Width()), m_hoehe, 0, 0);
        ziel.swap(neu);
    }

    void startVorschau(int hoehe)
    {
        m_hoehe = hoehe;
        ziel.ClearUp();
        setzeBreite(100);
    }

    // The full-size panorama is made without clearing its memory first: each column is
    // written when a picture first reaches it, and its rows that picture leaves are made black
    // then, as a cleared panorama would show them. Columns left of m_fertig are done.
    void ohneLoeschen()
    {
        m_ohneLoeschen = true;
        m_fertig = 0;
    }

    // Makes the columns m_fertig .. bis-1 done: black, except the rows y0 .. y1-1 of those from
    // x0 on, which have just been painted.
    void schwarzBis(qint64 bis, qint64 x0 = INT_MAX, int y0 = 0, int y1 = 0)
    {
        if (!m_ohneLoeschen || !hatZiel())
            return;
        if (leinwand) {
            leinwand->schwarzBis(bis, x0, y0, y1);
            return;
        }
        const int ende = int(std::min<qint64>(bis, ziel.Width()));
        if (ende <= m_fertig)
            return;
        const int gemalt = int(std::clamp<qint64>(x0, m_fertig, ende));
        for (int y = 0; y < ziel.Height(); ++y) {
            const int rechts = y >= y0 && y < y1 ? gemalt : ende;
            if (rechts > m_fertig)
                std::memset(ziel.pixel(m_fertig, y), 0, 3 * std::size_t(rechts - m_fertig));
        }
        m_fertig = ende;
    }

    // breite columns of bild from column quelleX at (zx, zy). The rows of those columns that the
    // picture leaves (its offset's margin) are black, whatever an earlier picture painted there,
    // unless its fill band has just covered them.
    void male(const cDIBSection &bild, qint64 zx, qint64 zy, qint64 breite, int quelleX)
    {
        if (breite <= 0)
            return;
        const int y = int(std::clamp<qint64>(zy, INT_MIN / 2, INT_MAX / 2));
        const QRect r = leinwand ? leinwand->kopiere(bild, int(zx), y, int(breite), bild.Height(), quelleX, 0)
                                 : bild.PaintPicture(ziel, int(zx), y, int(breite), bild.Height(), quelleX, 0);
        if (!r.isEmpty())
            schwarzBis(qint64(r.x()) + r.width(), r.x(), r.y(), r.y() + r.height());
        if (m_vorschau || !m_a.Auffuellen || y == 0)
            schwarzerRand(zx, breite, y, qint64(y) + bild.Height());
    }

    // Blackens the rows outside y0 .. y1-1 of the columns zx .. zx+breite-1 of the target.
    void schwarzerRand(qint64 zx, qint64 breite, qint64 y0, qint64 y1)
    {
        const qint64 links = std::max<qint64>(zx, 0);
        const qint64 rechts = std::min<qint64>(zx + breite, zielBreite());
        if (!hatZiel() || links >= rechts)
            return;
        if (leinwand) {
            leinwand->schwarzerRand(int(links), int(rechts), y0, y1);
            return;
        }
        for (int y = 0; y < ziel.Height(); ++y)
            if (y < y0 || y >= y1)
                std::memset(ziel.pixel(int(links), y), 0, 3 * std::size_t(rechts - links));
    }

    // The fill band of a picture painted at height y (full size with "Auffüllen" only).
    void band(const cDIBSection &bild, qint64 zx, qint64 breite, int quelleX, int y)
    {
        if (m_vorschau || !m_a.Auffuellen || y == 0 || breite <= 0)
            return;
        const int H = zielHoehe();
        const int bandHoehe = int(std::min<qint64>(std::abs(qint64(y)), H));
        schwarzBis(zx + breite);
        const int oben = y > 0 ? 0 : H - bandHoehe;
        const int quelleY = y > 0 ? 0 : bild.Height() - 2;
        if (leinwand)
            leinwand->strecke(bild, int(zx), oben, int(breite), bandHoehe, quelleX, quelleY, int(breite), 2);
        else
            bild.StretchPicture(ziel, int(zx), oben, int(breite), bandHoehe, quelleX, quelleY, int(breite), 2);
    }

    void zeigeVorschau()
    {
        if (m_vorschau && m_rm.paarGemalt)
            m_rm.paarGemalt(ziel.Picture());
    }

    // The full-size drawing refines each pair's X and Y on the pictures it has loaded for the
    // pair, just before painting it (the pair's left picture is still as decoded then).
    void verfeinereBeimMalen(int radiusX, int radiusY)
    {
        m_radiusX = radiusX;
        m_radiusY = radiusY;
        m_verfeinern = true;
        verfeinertX.clear();
        for (const PanoRecord &r : m_rec)
            verfeinertX.push_back(r.BestZeile);
    }
    // A 360-degree panorama refined while drawn decodes its last picture once: the closing
    // pair (drawn first) only finds its X and Y and keeps the last picture as decoded; the last
    // pair takes it as its right picture, and the closing pair's own work on it (ramp,
    // cross-fade with the first picture's first S columns, kept from then) follows once the
    // last pair has its Y, which the ramp needs.
    void ringZuletzt() { m_ringZuletzt = true; }
    // Each picture's X after the refinement, before the seam width clamps it.
    std::vector<qint32> verfeinertX;
    // The close flag stopped a refinement: nothing of the drawing is to be kept.
    bool verfeinerungAbgebrochen = false;

    // One pair: load, search (X = 0) or refine, clamp, ramp, cross-fade, paint.
    Paarausgang Ueberlappen(int L, int R, int StartEnde)
    {
        cDIBSection links, rechts;
        if (m_gemerktIndex == L) {
            links.swap(m_gemerkt);
            m_gemerktIndex = -1;
        } else if (!lade(L, links)) {
            return Paarausgang::Fehler;
        }
        const bool ringBehalten = m_ringZuletzt && StartEnde == 2 && R == m_n - 1 && m_ring.isCreated();
        if (ringBehalten)
            rechts.swap(m_ring);
        else if (!lade(R, rechts))
            return Paarausgang::Fehler;

        if (m_verfeinern && m_rec[L].BestZeile > 0) {
            const pano::Suchergebnis e = pano::verfeinereUeberlappung(
                links, rechts, m_rec[L].BestZeile, m_rec[L].Yvers, m_radiusX + 1, m_radiusY + 1, m_rm.EndeForm);
            if (!e.abgebrochen) {
                m_rec[L].BestZeile = e.X;
                m_rec[L].Yvers = e.Y;
                verfeinertX[std::size_t(L)] = e.X;
            }
            if (e.abgebrochen || m_rm.ende()) {
                verfeinerungAbgebrochen = true;
                return Paarausgang::Abgebrochen;
            }
        }

        const int W = links.Width();
        int X = m_rec[L].BestZeile;
        if (X == 0) {
            QElapsedTimer uhr;
            uhr.start();
            const pano::Suchergebnis s = pano::sucheUeberlappung(links, rechts, m_rm.EndeForm);
            if (s.abgebrochen)
                return Paarausgang::Abgebrochen;
            melde(QStringLiteral("Zeit: ") + QLocale::system().toString(float(uhr.elapsed()) / 1000.0f));
            if (m_rm.ende())
                return Paarausgang::Abgebrochen;
            X = s.X;
            m_rec[L].BestZeile = s.X;
            m_rec[L].Yvers = s.Y;
        }
        const int S = m_a.S;
        X = pano::klemmeX(X, S, W);
        m_rec[L].BestZeile = X;
        if (StartEnde == 1 && m_ringZuletzt) {
            m_erg.paare.push_back({L, R, StartEnde, lPos});
            m_ring.swap(links);
            const int sw = std::min(S, rechts.Width());
            if (sw > 0 && m_ringAnfang.createForOverwrite(sw, rechts.Height()))
                rechts.PaintPicture(m_ringAnfang, 0, 0, sw, rechts.Height(), 0, 0);
            m_gemerkt.swap(rechts);
            m_gemerktIndex = R;
            return Paarausgang::Gemalt;
        }
        const int Yp = m_rec[(L + m_n - 1) % m_n].Yvers;
        const int Yc = m_rec[L].Yvers;
        pano::rampe(links, X, S, Yp);
        pano::ueberblende(links, rechts, X, S, Yp, Yc);

        m_erg.paare.push_back({L, R, StartEnde, lPos});
        const qint64 p = lPos;
        switch (StartEnde) {
        case 1:
            RingDib.ClearUp();
            if (X - 1 > 0 && RingDib.Create(X - 1, rechts.Height()))
                links.PaintPicture(RingDib, 0, 0, X - 1, links.Height(), S, 0);
            break;
        case 0:
        case 2: {
            setzeBreite(int(p + X - 1));
            const cDIBSection &gemaltL = gemalt(links);
            band(gemaltL, p, X - 1, S, Yp);
            male(gemaltL, p, Yp, X - 1, S);
            lPos += X - 1;
            if (StartEnde == 2 && ringBehalten) {
                // The closing pair's work on the last picture, as the closing pair does it.
                const int Xr = m_rec[m_n - 1].BestZeile;
                const int Ypr = m_rec[m_n - 2].Yvers;
                pano::rampe(rechts, Xr, S, Ypr);
                pano::ueberblende(rechts, m_ringAnfang, Xr, S, Ypr, m_rec[m_n - 1].Yvers);
                m_ringAnfang.ClearUp();
                RingDib.ClearUp();
                if (Xr - 1 > 0 && RingDib.Create(Xr - 1, rechts.Height()))
                    rechts.PaintPicture(RingDib, 0, 0, Xr - 1, rechts.Height(), S, 0);
            }
            if (StartEnde == 2) {
                const int rw = RingDib.isCreated() ? RingDib.Width() : 0;
                setzeBreite(lPos + rw);
                if (rw > 0) {
                    const cDIBSection &ring = gemalt(RingDib);
                    band(ring, lPos, rw, 0, Yc);
                    male(ring, lPos, Yc, rw, 0);
                }
                if (m_vorschau) {
                    // The ring repeat: the first 100 columns again at the end.
                    m_erg.vorschauBildBreite = ziel.Width();
                    const int w = ziel.Width();
                    setzeBreite(w + 100);
                    ziel.PaintPicture(ziel, w, 0, 100, m_hoehe, 0, 0);
                }
            }
            break;
        }
        case 5: {
            setzeBreite(int(p + X + W - 1));
            male(gemalt(links), p, 0, qint64(X) + S - 1, 0);
            if (m_n == 2) {
                // The only pair of two flat pictures also paints the right picture.
                const cDIBSection &gemaltR = gemalt(rechts);
                band(gemaltR, p + X + S - 2, W, S, Yc);
                male(gemaltR, p + X + S - 2, Yc, W - S, S);
                m_erg.vorschauBildBreite = zielBreite();
            }
            lPos += X - 1;
            break;
        }
        case 6: {
            setzeBreite(int(p + X + W - 1));
            const cDIBSection &gemaltL = gemalt(links);
            if (m_vorschau) {
                male(gemaltL, p + S - 1, Yp, qint64(X) + S - 1, S);
            } else {
                // Only the columns the ramp has placed: those right of them show the picture
                // unlevelled, and the next picture covers them (its margin black or filled).
                band(gemaltL, p + S - 1, X - 1, S, Yp);
                male(gemaltL, p + S - 1, Yp, X - 1, S);
            }
            lPos += X - 1;
            break;
        }
        case 7: {
            setzeBreite(int(p + X + W - 1));
            const cDIBSection &gemaltL = gemalt(links);
            const cDIBSection &gemaltR = gemalt(rechts);
            if (m_vorschau) {
                male(gemaltL, p + S - 1, Yp, qint64(X) + S - 1, S);
            } else {
                band(gemaltL, p + S - 1, X - 1, S, Yp);
                male(gemaltL, p + S - 1, Yp, X - 1, S);
                band(gemaltR, p + X + S - 2, W, S, Yc);
            }
            male(gemaltR, p + X + S - 2, Yc, W - S, S);
            m_erg.vorschauBildBreite = zielBreite();
            lPos += X - 1;
            break;
        }
        default:
            break;
        }
        zeigeVorschau();
        // A panorama handed on as its steps keeps its pictures to the end: they are narrowed to
        // what they give (one drawn whole here has its pictures go with the drawing).
        if (leinwand && m_a.inBaendern)
            leinwand->verdichte();
        // The right picture is not changed by its pair: the next pair takes it as its left.
        m_gemerkt.swap(rechts);
        m_gemerktIndex = R;
        return Paarausgang::Gemalt;
    }

    cDIBSection RingDib;

private:
    const PanoArbeitsdateien &m_dateien;
    const QStringList &m_liste;
    PanoRecords &m_rec;
    const PanoZeichenAuftrag &m_a;
    const PanoRueckmeldung &m_rm;
    PanoZeichnung &m_erg;
    const bool m_vorschau;
    const int m_n;
    int m_hoehe = 0;
    cDIBSection m_gemerkt;
    int m_gemerktIndex = -1;
    std::vector<int> m_folge;
    std::size_t m_pos = 0;
    std::unique_ptr<PanoVorlauf<cDIBSection>> m_vorlauf;
    bool m_verfeinern = false;
    int m_radiusX = 0, m_radiusY = 0;
    bool m_ohneLoeschen = false;
    int m_fertig = 0;
    bool m_ringZuletzt = false;
    cDIBSection m_ring;       // the last picture as decoded, until the last pair
    cDIBSection m_ringAnfang; // the first picture's first S columns as decoded
};

// Every pair's X is 0 (to be searched) or within 1 .. W, and S within 0 .. W - 1 of the preview.
bool pruefe(const PanoRecords &rec, const PanoZeichenAuftrag &a, bool skaliert, PanoFehler &fehler)
{
    const int n = int(rec.size());
    const int vb = rec[0].VorschauBreite;
    if (!skaliert && (a.S < 0 || a.S > vb - 1)) {
        fehler = warnung(QStringLiteral("Die Nahtbreite %1 liegt nicht zwischen 0 und %2.").arg(a.S).arg(vb - 1));
        return false;
    }
    const int W = skaliert ? rec[0].Breite : vb;
    const int paare = a.pano360 ? n : n - 1;
    for (int i = 0; i < paare; ++i) {
        const qint32 X = rec[i].BestZeile;
        if (X != 0 && (X < 1 || X > W)) {
            // Pictures are counted from 1 for the user, as everywhere else.
            fehler = warnung(QStringLiteral("Die Überlappung %1 des Bildes %2 liegt nicht zwischen 1 und %3.")
                                 .arg(X)
                                 .arg(i + 1)
                                 .arg(W));
            return false;
        }
    }
    return true;
}

// How far the scaled-up X and Y of the pairs may be off (the scale, rounded up); false when
// there is nothing to refine (the previews are the pictures).
bool verfeinerungsRadien(const PanoRecords &rec, int &radiusX, int &radiusY)
{
    if (rec.size() < 2 || rec[0].VorschauBreite <= 0 || rec[0].VorschauHoehe <= 0)
        return false;
    radiusX = int((rec[0].Breite + rec[0].VorschauBreite - 1) / rec[0].VorschauBreite);
    radiusY = int((rec[0].Hoehe + rec[0].VorschauHoehe - 1) / rec[0].VorschauHoehe);
    return radiusX > 1 || radiusY > 1;
}

// The scaled-up X and Y of every pair, found on the previews, are off by up to the scale:
// each pair is searched again on its full-size pictures within that distance. True when the
// close flag stopped it.
bool verfeinere(const PanoArbeitsdateien &dateien, const QStringList &liste, PanoRecords &rec, bool pano360,
                const PanoRueckmeldung &rm)
{
    const int n = int(rec.size());
    const int paare = pano360 ? n : n - 1;
    int radiusX = 0, radiusY = 0;
    if (!verfeinerungsRadien(rec, radiusX, radiusY))
        return false;
    auto lade = [&](int i, cDIBSection &bild) {
        bild.ClearUp();
        decodeJpegFile(dateien.GetTempFile(liste[i], 1), bild);
        return bild.isCreated() && bild.Width() == rec[i].Breite && bild.Height() == rec[i].Hoehe;
    };
    cDIBSection links, rechts;
    bool linksDa = lade(0, links);
    for (int i = 0; i < paare; ++i) {
        const bool rechtsDa = lade((i + 1) % n, rechts);
        // A picture that cannot be read is reported by the drawing itself.
        if (linksDa && rechtsDa && rec[i].BestZeile > 0) {
            const pano::Suchergebnis e = pano::verfeinereUeberlappung(links, rechts, rec[i].BestZeile, rec[i].Yvers,
                                                                      radiusX + 1, radiusY + 1, rm.EndeForm);
            if (e.abgebrochen)
                return true;
            rec[i].BestZeile = e.X;
            rec[i].Yvers = e.Y;
        }
        if (rm.ende())
            return true;
        links.swap(rechts);
        linksDa = rechtsDa;
    }
    return false;
}

// The records with their vertical offsets levelled: each picture's correction is its left
// neighbour's offset less the mean offset.
PanoRecords nivelliert(PanoRecords records)
{
    const int n = int(records.size());
    qint64 summe = 0;
    for (const PanoRecord &r : records)
        summe += r.Yvers;
    const qint32 mittel = qint32(pano::rundeBruch(summe, n));
    for (int i = 0; i < n; ++i) {
        records[i].YMittel = mittel;
        records[i].YKorrektur = records[(i + n - 1) % n].Yvers - mittel;
    }
    return records;
}

// One picture is the panorama by itself. False when it cannot be loaded.
bool maleEinzelbild(Zeichner &z, bool vorschau, bool pano360, PanoZeichnung &erg)
{
    cDIBSection bild;
    if (!z.lade(0, bild))
        return false;
    z.ziel.swap(bild);
    if (vorschau) {
        erg.vorschauBildBreite = z.ziel.Width();
        if (pano360) {
            const int w = z.ziel.Width();
            z.setzeBreite(w + 100);
            z.ziel.PaintPicture(z.ziel, w, 0, 100, z.ziel.Height(), 0, 0);
        }
        z.zeigeVorschau();
    }
    return true;
}

// Draws the pairs in order (for a 360-degree panorama starting with the last and the first
// picture), reporting progress. False when the drawing ends without a result (an error, or a
// refinement stopped); a stop between pairs keeps what was drawn and marks it broken off.
bool malePaare(Zeichner &z, int n, const PanoZeichenAuftrag &auftrag, const PanoRueckmeldung &rm,
               PanoZeichnung &erg)
{
    struct Schritt {
        int i, L, R, modus;
    };
    QVector<Schritt> plan;
    if (auftrag.pano360) {
        for (int i = -1; i <= n - 2; ++i)
            plan.push_back({i, i == -1 ? n - 1 : i, i + 1, i == n - 2 ? 2 : i == -1 ? 1 : 0});
    } else {
        for (int i = 0; i <= n - 2; ++i)
            plan.push_back({i, i, i + 1, i == 0 ? 5 : i == n - 2 ? 7 : 6});
    }
    const int schritt = rundeGerade(1000.0 / (n + 1));
    int wert = 0;
    for (const Schritt &s : plan) {
        wert = std::min(1000, wert + schritt);
        rm.meldeFortschritt(wert);
        z.melde(z.statusText + QStringLiteral(" Bild:") + QString::number(s.i) + QStringLiteral(" und ")
                + QString::number(s.i + 1));
        const Paarausgang aus = z.Ueberlappen(s.L, s.R, s.modus);
        if (aus == Paarausgang::Fehler)
            return false;
        if (z.verfeinerungAbgebrochen) {
            erg.paare.clear();
            erg.abgebrochen = true;
            return false;
        }
        if (aus == Paarausgang::Abgebrochen || rm.ende()) {
            erg.abgebrochen = true;
            break;
        }
    }
    return true;
}

} // namespace

PanoZeichnung ZeichnePanorama(const PanoArbeitsdateien &dateien, const QStringList &ListBilder,
                              const PanoRecords &records, const PanoZeichenAuftrag &auftrag,
                              const PanoRueckmeldung &rm)
{
    PanoZeichnung erg;
    erg.records = records;
    const int n = int(records.size());
    if (n == 0 || ListBilder.size() != n)
        return erg;
    const bool vorschau = auftrag.Modus == 0;
    if (!gleicheGroesse(records) || records[0].VorschauBreite <= 0 || records[0].VorschauHoehe <= 0) {
        erg.fehler = warnung(QStringLiteral("Die Bilder haben nicht alle die gleiche Größe."));
        return erg;
    }
    if (!pruefe(records, auftrag, false, erg.fehler))
        return erg;

    rm.meldeFortschritt(0);

    // The records of this drawing: the preview changes the caller's copy in the result, the
    // full-size drawing a scaled copy of its own.
    const PanoRecords basis = auftrag.YversatzNivelieren ? nivelliert(records) : records;
    schreibePanodatei(dateien.Panodatei(), basis);

    PanoRecords skaliert;
    PanoRecords *arbeit = &erg.records;
    if (vorschau) {
        erg.records = basis;
    } else {
        skaliert = basis;
        if (!auftrag.pano360)
            skaliert[n - 1].BestZeile = skaliert[n - 1].VorschauBreite;
        for (PanoRecord &r : skaliert) {
            r.BestZeile = qint32(pano::rundeBruch(qint64(r.Breite) * r.BestZeile, r.VorschauBreite));
            r.Yvers = qint32(pano::rundeBruch(qint64(r.Hoehe) * r.Yvers, r.VorschauHoehe));
        }
        if (!pruefe(skaliert, auftrag, true, erg.fehler))
            return erg;
        arbeit = &skaliert;
    }

    // The size of the full-size panorama: sum of (X - 1), one row less than the pictures.
    const qint64 hoehe = vorschau ? 0 : qint64(skaliert[0].Hoehe) - 1;
    auto zuGross = [](qint64 breite, qint64 h) {
        const qint64 zeilenBytes = (breite * 3 + 3) & ~qint64(3);
        return breite > INT_MAX / 4 || zeilenBytes * h > kMaxDibBytes;
    };
    // The full-size drawing refines each pair while it draws it, so every picture is decoded
    // once: the panorama is made as wide as the refinement may make it and cut to its width
    // after. (A 360-degree panorama with an X still to be searched is refined first.)
    int radiusX = 0, radiusY = 0;
    qint64 hoechstBreite = 0;
    bool beimMalen = false;
    if (!vorschau && n > 1 && verfeinerungsRadien(skaliert, radiusX, radiusY)) {
        const int W = skaliert[0].Breite;
        // In 360 degrees every pair is refined (each X to be searched again is given).
        bool alleGegeben = true;
        for (int i = 0; i < n; ++i) {
            const qint64 X = skaliert[i].BestZeile;
            const bool verfeinert = X > 0 && (auftrag.pano360 || i < n - 1);
            alleGegeben = alleGegeben && (X > 0 || !auftrag.pano360);
            hoechstBreite += (verfeinert ? std::max<qint64>(X, std::min<qint64>(W - 1, X + radiusX + 1)) : X) - 1;
        }
        beimMalen = hoehe > 0 && alleGegeben && !zuGross(hoechstBreite, hoehe);
        if (!beimMalen && verfeinere(dateien, ListBilder, skaliert, auftrag.pano360, rm)) {
            erg.abgebrochen = true;
            return erg;
        }
    }

    Zeichner z(dateien, ListBilder, *arbeit, auftrag, rm, erg);
    z.melde(QString());

    if (vorschau) {
        z.startVorschau(basis[0].VorschauHoehe);
    } else if (beimMalen) {
        if (hoechstBreite > 0)
            z.leinwand = std::make_unique<PanoLeinwand>(int(hoechstBreite), int(hoehe));
        z.verfeinereBeimMalen(radiusX, radiusY);
        if (auftrag.pano360)
            z.ringZuletzt();
    } else if (n > 1) {
        // The size is checked before the buffer is made.
        qint64 breite = 0;
        for (const PanoRecord &r : skaliert)
            breite += qint64(r.BestZeile) - 1;
        if (zuGross(breite, hoehe)) {
            erg.fehler = warnung(QStringLiteral("Das Panorama ist zu groß."));
            return erg;
        }
        if (breite > 0 && hoehe > 0)
            z.leinwand = std::make_unique<PanoLeinwand>(int(breite), int(hoehe));
    }
    if (!vorschau && n > 1)
        z.ohneLoeschen();

    // The order in which the pairs load their pictures (a pair's right picture is the next
    // pair's left).
    std::vector<int> folge;
    if (auftrag.pano360 && n > 1)
        folge.push_back(n - 1);
    for (int i = 0; i < n; ++i)
        if (!(beimMalen && auftrag.pano360 && i == n - 1))
            folge.push_back(i);
    z.setzeFolge(std::move(folge));

    if (n == 1 ? !maleEinzelbild(z, vorschau, auftrag.pano360, erg) : !malePaare(z, n, auftrag, rm, erg))
        return erg;

    if (beimMalen) {
        qint64 breite = 0;
        for (const qint32 x : z.verfeinertX)
            breite += qint64(x) - 1;
        if (z.leinwand)
            z.leinwand->schneideRechts(int(std::min<qint64>(breite, INT_MAX)));
    }
    // What no picture reached (the columns right of a drawing stopped between pairs).
    if (!z.leinwand || !z.leinwand->leer())
        z.schwarzBis(z.zielBreite());

    rm.meldeFortschritt(0);
    z.melde(QStringLiteral("Fertig"));
    if (vorschau) {
        erg.vorschau = z.ziel.Picture();
    } else if (z.leinwand && auftrag.inBaendern) {
        if (!z.leinwand->leer())
            erg.leinwand = std::move(z.leinwand);
    } else if (z.leinwand) {
        if (!z.leinwand->leer()) {
            erg.PanoramaDib = z.leinwand->ganz();
            if (!erg.PanoramaDib.isCreated())
                erg.fehler = warnung(QStringLiteral("Das Panorama ist zu groß."));
        }
    } else {
        erg.PanoramaDib.swap(z.ziel);
        if (auftrag.inBaendern && erg.PanoramaDib.isCreated()) {
            // A single picture is the panorama by itself.
            erg.leinwand = std::make_shared<PanoLeinwand>(erg.PanoramaDib.Width(), erg.PanoramaDib.Height());
            const cDIBSection &bild = erg.leinwand->halte(erg.PanoramaDib);
            erg.leinwand->kopiere(bild, 0, 0, bild.Width(), bild.Height(), 0, 0);
        }
    }
    return erg;
}
