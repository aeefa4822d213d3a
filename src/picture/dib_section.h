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
// A window picture is a QImage (Format_RGB32); converting to and from it is one copy.

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <memory>

class QImage;
class QPainter;

// Progress of a long picture operation: the operation writes the percentage into `value`
// (through set()) after each step of its outer loop; `step`, when set, is called then, so the
// window layer can repaint its progress display. The picture code itself pumps no events.
// An operation that can stop early tests aborted() after each step.
struct PictureProgress {
    int value = 0;
    std::function<void(int percent)> step;
    const bool *abortFlag = nullptr;

    void set(int percent)
    {
        value = percent;
        if (step)
            step(percent);
    }
    bool aborted() const { return abortFlag && *abortFlag; }
};

namespace dibdetail {
// Gives large pixel blocks back to a one-block store, so that loading picture after picture
// does not map fresh memory from the system each time.
struct PixelDeleter {
    std::size_t capacity = 0;
    void operator()(uchar *p) const noexcept;
};
} // namespace dibdetail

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
    // stands for this buffer's Width or Height.
    void PaintPicture(cDIBSection &dest, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                      int lSrcLeft = 0, int lSrcTop = 0) const;
    void PaintPicture(QPainter &dest, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                      int lSrcLeft = 0, int lSrcTop = 0) const;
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
    void effectVerkleinern(int vWidth, int vHeight, int xRand, int yRand);
    void effectCut(int LeftCut, int TopCut, int RightCut, int DownCut);
    void effectErweitern(int LeftAdd, int TopAdd, int RightAdd, int DownAdd);
    void effectKachelnSelbst(int Xfach, int yFach);
    void effectKachel(int Methode, int UnterMethode, PictureProgress &pProgress);
    void effectBildDrehen90power(int Richtung, cDIBSection &destDib, PictureProgress &pProgress);
    void effectBildDrehen90(int BW, int BH, int Richtung, PictureProgress &pProgress);
    // A new buffer of lNewWidth x lNewHeight (note the order: height first) holding the
    // picture bilinearly resampled; nullptr when it cannot be made.
    std::unique_ptr<cDIBSection> Resample(int lNewHeight, int lNewWidth) const;

private:
    bool allocate(int lWidth, int lHeight, bool zeroed);

    void stretchInto(cDIBSection &dest, int dl, int dt, int dw, int dh, int sl, int st, int sw, int sh) const;
    void resampleInto(cDIBSection &dest) const;

    std::unique_ptr<uchar, dibdetail::PixelDeleter> m_bits;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
};

// Largest pixel memory a buffer may take, in bytes.
inline constexpr qint64 kMaxDibBytes = qint64(4) << 30;
