#pragma once
// The full-size panorama as the steps that draw it: the columns each picture gives with the
// offset of its rows, the fill bands and the black its margins and gaps show, in the order the
// drawing made them. Each picture is held once, narrowed in place to the columns it gives where
// the pictures would take more memory than the panorama drawn whole. The panorama is drawn from them band by band
// of rows into one reused buffer, so that its JPEG never needs the whole panorama in memory (a
// large panorama is otherwise all fresh memory), or whole, where the whole picture is wanted.

#include "picture/dib_section.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class PanoLeinwand
{
public:
    // A panorama drawn breite x hoehe pixels large (both above 0).
    PanoLeinwand(int breite, int hoehe);
    ~PanoLeinwand();
    PanoLeinwand(const PanoLeinwand &) = delete;
    PanoLeinwand &operator=(const PanoLeinwand &) = delete;

    // ---- the drawing's steps, each as it acts on the whole panorama -------------------------
    // Takes `bild` over (left empty) for the steps that follow and returns it as held: the steps
    // name a picture by what this returns.
    const cDIBSection &halte(cDIBSection &bild);
    // bild.PaintPicture onto the panorama (bild held here); the rectangle of the panorama it
    // writes (empty when none).
    QRect kopiere(const cDIBSection &bild, qint64 zx, int zy, qint64 breite, int hoehe, int quelleX, int quelleY);
    // bild.StretchPicture onto the panorama (bild held here).
    void strecke(const cDIBSection &bild, int dl, int dt, int dw, int dh, int sl, int st, int sw, int sh);
    // Makes the columns from where the last such step ended up to `bis` black (the first starts at
    // column 0), except the rows y0 .. y1-1 of those from x0 on.
    void schwarzBis(qint64 bis, qint64 x0, int y0, int y1);
    // Makes the rows outside y0 .. y1-1 of the columns links .. rechts-1 black.
    void schwarzerRand(int links, int rechts, qint64 y0, qint64 y1);
    // Narrows the pictures taken over since the last call to the columns their steps read, as far
    // as the pictures held would otherwise take more than the panorama drawn whole and the two
    // pictures of a pair beside it.
    void verdichte();
    // The panorama keeps its left `breite` columns (0 or less: none, it has no area).
    void schneideRechts(int breite);

    // ---- the panorama ------------------------------------------------------------------------
    int Width() const { return m_endBreite; }
    // The width it was drawn in, before schneideRechts: that of a band.
    int zeichenBreite() const { return m_breite; }
    int Height() const { return m_hoehe; }
    bool leer() const { return m_endBreite <= 0 || m_hoehe <= 0; }
    // The size left by `schnitt` (columns and rows taken off at the edges) as
    // cDIBSection::effectCut takes them off: cuts below 0, or that would take the whole width or
    // height, leave the panorama whole.
    QSize groesse(const QMargins &schnitt = {}) const;
    // The rows oben .. oben + band.Height() - 1 of the panorama as drawn, before schneideRechts
    // cut it, into `band` (zeichenBreite() wide; another band is left as it is).
    void zeichne(cDIBSection &band, int oben) const;
    // The whole panorama less `schnitt`; empty when it has no area or the memory cannot be had.
    cDIBSection ganz(const QMargins &schnitt = {}) const;
    // Writes the panorama less `schnitt` as the JPEG file SaveJpeg writes of ganz(schnitt), drawn
    // in bands of `bandZeilen` rows (rounded up to a multiple of 16; 0: about 256 KiB a band). False
    // when it has no area, the band's memory cannot be had or the file cannot be written (the
    // system's reason in grund).
    bool speichereJpeg(const QString &datei, int qualitaet, const QMargins &schnitt = {}, QString *grund = nullptr,
                       int bandZeilen = 0) const;

private:
    struct Schritt;
    QRect ausschnitt(const QMargins &schnitt) const;
    int bildIndex(const cDIBSection &bild) const;

    const int m_breite;
    const int m_hoehe;
    int m_endBreite;
    std::vector<std::unique_ptr<cDIBSection>> m_bilder;
    std::size_t m_verdichtet = 0; // pictures before this one are narrowed
    std::vector<Schritt> m_schritte;
};
