#pragma once
// The program's working picture: a 24-bit picture buffer in memory of its own.
//
// Layout (every index formula of the effects relies on it):
//  - 3 bytes per pixel in the order blue, green, red;
//  - rows bottom-up: memory row 0 is the bottom row of the picture;
//  - each row is BytesPerScanLine() = 3 * Width() raised to a multiple of 4 bytes; the 0 to 3
//    fill bytes at the end of a row are never read or written by any operation;
//  - the pixel in column x and picture row y (from the top) lies at byte offset
//    (Height() - 1 - y) * BytesPerScanLine() + 3 * x from DIBSectionBitsPtr().
// Colours passed as one 32-bit value hold red in bits 0-7, green in 8-15, blue in 16-23.
//
// Positions and sizes given to the drawing operations are in picture coordinates (origin at
// the top-left corner, y downwards), whatever the row order in memory. Rectangles are clipped
// against both pictures: nothing is ever read or written outside a buffer's memory.
//
// A window picture is a QImage (Format_RGB32); converting to and from it is one copy. A large
// one lives in pixel memory (pixel_memory.h) like the buffer, so that making it costs a fault a
// huge page.

#include "picture/pixel_memory.h"

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class PictureRandom;

// Progress of a long picture operation: the operation reports the percentage through set()
// after each step of its outer loop; `step`, when set, is called then, so the window layer can
// repaint its progress display. The picture code itself pumps no events. Operations that run
// without letting the window layer in report through setWithoutStep(). An operation that can
// stop early tests aborted() after each step.
class PictureProgress
{
public:
    std::function<void(int percent)> step;
    const bool *abortFlag = nullptr;

    int value() const { return m_value; }
    void set(int percent)
    {
        m_value = percent;
        if (step)
            step(percent);
    }
    void setWithoutStep(int percent) { m_value = percent; }
    bool aborted() const { return abortFlag && *abortFlag; }

private:
    int m_value = 0;
};



class cDIBSection
{
public:
    cDIBSection() = default;
    ~cDIBSection() = default;
    cDIBSection(cDIBSection &&other) noexcept;
    cDIBSection &operator=(cDIBSection &&other) noexcept;
    cDIBSection(const cDIBSection &) = delete;
    cDIBSection &operator=(const cDIBSection &) = delete;

    // A created buffer of the same size holding the same pixels (empty when this is empty).
    cDIBSection copy() const;
    void swap(cDIBSection &other) noexcept;

    // ---- creation -------------------------------------------------------------------------
    // Discards the old picture, then makes a black lWidth x lHeight picture. Returns false and
    // leaves the buffer empty when a side is 0 or less or the memory cannot be had. Width()
    // and Height() report the requested size even when creating failed.
    bool Create(int lWidth, int lHeight);
    // As Create, for code that writes every pixel at once (decoders, turns, resampling): the
    // pixel bytes are left undefined, the fill bytes are 0. Saves clearing the memory.
    bool createForOverwrite(int lWidth, int lHeight);
    // Releases the pixels; Width() and Height() keep their values.
    void ClearUp();
    // Hands the pixel memory to `take` in pieces of `piece` bytes (the last piece first, each at
    // its offset), giving each piece's memory back once taken and then telling `given` (where
    // there is one), so that a large picture passed on is never held twice over; the buffer is
    // empty afterwards. False when `take` or `given` failed.
    bool handOutFromEnd(std::size_t piece,
                        const std::function<bool(const uchar *from, std::size_t at, std::size_t length)> &take,
                        const std::function<bool(std::size_t at, std::size_t length)> &given = {});
    // Keeps the left lWidth columns (0 < lWidth < Width()), narrowing the rows in place; other
    // widths and an empty buffer leave it as it is.
    void schneideRechts(int lWidth);
    // Keeps the lWidth columns from column lLeft (within the picture, not all of it), narrowing
    // the rows in place and giving the memory the narrower picture no longer takes back to the
    // system; other columns and an empty buffer leave it as it is.
    void behalteSpalten(int lLeft, int lWidth);
    // True while the buffer holds pixels.
    bool isCreated() const { return m_bits != nullptr; }

    // ---- properties -----------------------------------------------------------------------
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BytesPerScanLine() const { return bytesPerScanLine(m_width); }
    static int bytesPerScanLine(int width);
    // The first byte of the pixels, that is of the bottom row; nullptr while empty.
    uchar *DIBSectionBitsPtr() { return m_bits.get(); }
    const uchar *DIBSectionBitsPtr() const { return m_bits.get(); }
    // Memory row r (0 = bottom row); r must lie in 0..Height()-1 of a created buffer.
    uchar *scanLine(int memoryRow) { return m_bits.get() + std::ptrdiff_t(memoryRow) * m_stride; }
    const uchar *scanLine(int memoryRow) const
    {
        return m_bits.get() + std::ptrdiff_t(memoryRow) * m_stride;
    }
    // The pixel in column x of picture row y counted from the top (blue, green, red follow).
    uchar *pixel(int x, int y) { return scanLine(m_height - 1 - y) + 3 * std::ptrdiff_t(x); }
    const uchar *pixel(int x, int y) const
    {
        return scanLine(m_height - 1 - y) + 3 * std::ptrdiff_t(x);
    }
    // Size of the pixel memory in bytes (0 while empty).
    std::size_t byteCount() const { return m_bits ? std::size_t(m_stride) * std::size_t(m_height) : 0; }

    // ---- window pictures ------------------------------------------------------------------
    // A copy of the whole buffer as a window picture (a null image while empty).
    QImage pictureTo() const;
    QImage Picture() const;
    // The same for a buffer that is no longer needed: the buffer is empty afterwards, and its
    // memory goes back row by row as the window picture grows, so the picture is never held
    // twice over. A null image when the memory cannot be had.
    QImage takePicture();
    // The same for a control that only stretches it onto the screen: the pixels keep their
    // three bytes (QImage::Format_BGR888), so the copy is one block move per row.
    QImage bildschirmkopie() const;
    // The same for a buffer that is no longer needed: the picture takes over its memory (the
    // buffer is empty afterwards), without a copy beside it.
    QImage takeBildschirmkopie();
    // Makes the buffer a 24-bit copy of the picture at its own size; a null picture leaves
    // the buffer empty.
    void setPicture(const QImage &New_Picture);
    void CreateFromPicture(const QImage &picThis);
    // Makes DestP a copy of the whole buffer.
    void CopyPicture(QImage &DestP) const;
    // Puts a copy of the picture on the clipboard (both modes put the same picture there).
    // False when the buffer is empty or there is no clipboard (no GUI application).
    bool CopyToClipboard(bool bAsDIB);

    // ---- drawing ----------------------------------------------------------------------------
    // Copies a rectangle of src at (lSrcLeft, lSrcTop) into this buffer at (0, 0); a negative
    // lSrcWidth or lSrcHeight stands for this buffer's Width or Height.
    void LoadPictureBlt(const cDIBSection &src, int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight);
    void LoadPictureBlt(const QImage &src, int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight);
    // 1:1 copy of a rectangle of this buffer into dest; a negative lDestWidth or lDestHeight
    // stands for this buffer's Width or Height. Returns the rectangle of dest written (in
    // picture coordinates; empty when nothing was).
    QRect PaintPicture(cDIBSection &dest, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                       int lSrcLeft = 0, int lSrcTop = 0) const;
    void PaintPicture(QPainter &dest, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                      int lSrcLeft = 0, int lSrcTop = 0) const;
    // Clips a 1:1 copy of w x h pixels from (sx, sy) in a source of sw x sh to (dx, dy) in a
    // target of dw x dh, as PaintPicture clips it. Returns false when nothing is left.
    static bool clipBlt(int &sx, int &sy, int &dx, int &dy, int &w, int &h, int sw, int sh, int dw, int dh);
    // Stretched copy in colour-on-colour mode (nearest neighbour, rows and columns dropped or
    // repeated, never blended). A negative width or height runs from its start position
    // leftward or upward, so a source of (W - 1, 0, -W, H) mirrors the picture left to right.
    // dest may be this buffer itself. A painter is left with smooth transformation off.
    void StretchPicture(cDIBSection &dest, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                        int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight) const;
    void StretchPicture(QPainter &dest, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                        int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight) const;
    // The same in the other direction: stretches a rectangle of src into this buffer.
    void StretchLoadPicture(const cDIBSection &src, int lDestLeft, int lDestTop, int lDestWidth,
                            int lDestHeight, int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight);
    void StretchLoadPicture(const QImage &src, int lDestLeft, int lDestTop, int lDestWidth,
                            int lDestHeight, int lSrcLeft, int lSrcTop, int lSrcWidth, int lSrcHeight);

    // ---- geometry -------------------------------------------------------------------------
    // Operations that change the size build the new picture in a second buffer and take it
    // over only when that buffer could be made; otherwise the picture stays as it was.
    void effectFitTo(int vWidth, int vHeight);
    // The picture effectFitTo makes, in a buffer of its own: this one stays as it is (a picture
    // shared with others is fitted without a copy of it first). Empty when it cannot be made.
    cDIBSection fittedTo(int vWidth, int vHeight) const;
    // The size effectFitTo gives a picture of W x H pixels for the box vWidth x vHeight.
    static QSize fitSize(int W, int H, int vWidth, int vHeight);
    void effectVerkleinern(int vWidth, int vHeight, int xRand, int yRand);
    void effectCut(int LeftCut, int TopCut, int RightCut, int DownCut);
    void effectErweitern(int LeftAdd, int TopAdd, int RightAdd, int DownAdd);
    void effectKachelnSelbst(int Xfach, int yFach);
    void effectKachel(int Methode, int UnterMethode, PictureProgress &pProgress);
    void effectBildDrehen90power(int Richtung, cDIBSection &destDib, PictureProgress &pProgress);
    void effectBildDrehen90(int BW, int BH, int Richtung, PictureProgress &pProgress);
    // A square picture turned a quarter (Richtung as effectBildDrehen90power) within its own
    // buffer, each pixel where effectBildDrehen90power puts it; false, unchanged, for any other.
    bool turnSquareInPlace(int Richtung, PictureProgress &pProgress);
    // A new buffer of lNewWidth x lNewHeight (note the order: height first) holding the
    // picture bilinearly resampled; nullptr when it cannot be made.
    std::unique_ptr<cDIBSection> Resample(int lNewHeight, int lNewWidth) const;

    // ---- colour and tone effects (dib_effects_colour.cpp) --------------------------------
    // Point operations in place. The effects with a progress set it to 0 on entry and to 100
    // at the end; those that report per row or column call its step after each one.
    // Fills the picture with one colour (red in bits 0-7, green 8-15, blue 16-23).
    void effectFarbflaeche(qint32 Farbe);
    // Random noise: grey pixels (bGray) or random green and red over a blue of 0. The second
    // form seeds the program's random source from the time of day and draws from it.
    void effectRandomiseBits(PictureProgress &pProgress, bool bGray, PictureRandom &zufall);
    void effectRandomiseBits(PictureProgress &pProgress, bool bGray);
    void effectGrayBits(PictureProgress &pProgress);
    void effectKontrastBits(int konWert, PictureProgress &pProgress);
    void effectBrightnessBits(int BriWert, PictureProgress &pProgress);
    // Saturation by CWert percent of the pixels whose channel set Farbe (1 to 7: blue 1,
    // green 2, red 4) stands out.
    void effectFarbeSaturation(int CWert, int Farbe, PictureProgress &pProgress);
    void effectInvert();
    // Black grid points every Rasterbreite columns and Rasterhoehe rows.
    void effectGrid(int Rasterbreite, int Rasterhoehe);

    // ---- relief, frame and distortion effects (dib_effects_relief.cpp) -------------------
    void effectEmbossBits(PictureProgress &pProgress);
    void effectSchaerfenBits(PictureProgress &pProgress);
    // 3 x 3 sharpening; the larger Factor, the weaker. Factor -8 leaves the picture unchanged.
    void effectSchaerfen2(PictureProgress &pProgress, int Factor);
    // Three-dimensional frame of Breite pixels (0 counts as 1) drawn into the picture's edges.
    void effectRahmen(int BriWert, int DrkWert, int Breite, int Typ, PictureProgress &pProgress);
    // Bevelled button edge of Breite pixels (0 or less counts as 1).
    void effectButtonize(int BriWert, int DrkWert, int Breite, PictureProgress &pProgress);
    // The picture upside down with a wave, as a reflection on water.
    void effectWaves(int RipWertH, int prozwert, PictureProgress &pProgress);
    // The rows effectWaves takes for a picture of H rows: memory row r is then memory row
    // result[r] of the picture as it was. phase counts twelfths of the wave's period (RipWertH;
    // between two whole steps the wave stands between them).
    static std::vector<int> waveRows(int H, double phase);
    void effectRippleBits(int RipWertH, int RipWertV, PictureProgress &pProgress);
    // Mixes pic2 into the picture, faktor percent of this picture, matched from the bottom-left
    // corner; only the part both pictures cover changes. The table of a factor is kept with the
    // buffer; building it for a new factor sounds the beep (picture/picture_beep.h).
    void effectAlphaBlending(int faktor, const QImage &pic2, PictureProgress &pProgress);
    void effectAlphaBlending(int faktor, const cDIBSection &pic2, PictureProgress &pProgress);

    // ---- noise reduction (noise_reduction.cpp) -------------------------------------------
    // Replaces inner pixels that differ from their neighbours by more than Schwellwertunten and
    // less than SchwellwertOben with a mean of neighbours (Methode 1 to 4); Testb paints them
    // green instead. A negative Radius counts as 0.
    void EffectReduceNoise(PictureProgress &pProgress, int Radius, int Schwellwertunten,
                           int SchwellwertOben, int Methode, bool Testb);

private:
    bool allocate(int lWidth, int lHeight, bool zeroed);
    // Keeps lWidth columns from lLeft, the rows narrowed in place (both within the picture).
    void verengen(int lLeft, int lWidth);
    // effectVerkleinern's picture made into out; false (out as it was) when it cannot be made.
    bool verkleinertNach(cDIBSection &out, int vWidth, int vHeight, int xRand, int yRand) const;

    void stretchInto(cDIBSection &dest, int dl, int dt, int dw, int dh, int sl, int st, int sw, int sh) const;
    void resampleInto(cDIBSection &dest) const;

    dibdetail::PixelBlock m_bits;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    // The blending table of effectAlphaBlending and the factor it was built for; kept while
    // the object lives, also when the picture is re-created.
    std::unique_ptr<std::array<uchar, 256 * 256>> m_blendTable;
    int m_blendFactor = 0;
};

// Largest pixel memory a buffer may take, in bytes.
inline constexpr qint64 kMaxDibBytes = qint64(4) << 30;
