#pragma once
// Moving the pixels of a picture a quarter turn, or any of the eight ways a picture can be turned
// and mirrored onto a rectangle, whatever their layout in memory: rows given by their
// addresses, pixels of any number of bits (1 to 8 bits packed from the high bits of each byte,
// several bytes, or odd sizes such as three samples of 12 bits). The samples themselves are
// copied unchanged (palette indices, alpha, sixteen-bit channels alike).

#include "picture/pixel_memory.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class PictureProgress;

namespace pixelturn {

// The eight ways a picture can be turned and mirrored onto a rectangle.
enum class Transform {
    None,
    Rotate90,        // a quarter clockwise
    Rotate180,
    Rotate270,       // a quarter counter-clockwise
    MirrorLeftRight, // left and right swapped
    MirrorTopBottom, // top and bottom swapped
    Transpose,       // mirrored across the diagonal from the top left corner
    Transverse       // mirrored across the diagonal from the top right corner
};

// A transform as its steps: mirrored left and right first (or not), then turned clockwise by so
// many quarters; every transform is one of these eight.
struct Steps {
    bool mirror = false;
    int quarters = 0;
};
Steps stepsOf(Transform t);

// The one transform that does what `first` and then `second` do.
Transform followedBy(Transform first, Transform second);

// Whether width and height trade places.
inline bool swapsAxes(Transform t)
{
    return stepsOf(t).quarters % 2 == 1;
}

// The quarter turn clockwise or counter-clockwise.
inline Transform quarterTurn(bool clockwise)
{
    return clockwise ? Transform::Rotate90 : Transform::Rotate270;
}

// Turns a picture of width x height whose visual rows (top first) start at srcRows[y] into one
// of height x width whose visual rows start at dstRows[y] (width of them, each holding height
// pixels), a quarter clockwise or counter-clockwise. Pixels of fewer than eight bits, and odd
// sizes, are packed from the high bits of each byte. Bytes of a destination row after its last
// pixel are not written, but for the bits of its last byte (set to 0). progress (may be null)
// follows the rows.
void turnRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
              const std::vector<uchar *> &dstRows, bool clockwise, PictureProgress *progress = nullptr);

// The same for any transform: dstRows are the rows of the transformed picture (height of them
// when it keeps its axes, width when it swaps them).
void transformRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
                   const std::vector<uchar *> &dstRows, Transform transform, PictureProgress *progress = nullptr);

// Only rows first .. first + dstRows.size() - 1 of the transformed picture, into dstRows: what
// they need of the source alone is read.
void transformSomeRows(int width, int height, int bitsPerPixel, const std::vector<const uchar *> &srcRows,
                       const std::vector<uchar *> &dstRows, Transform transform, int first,
                       PictureProgress *progress = nullptr);

// A picture's pixels as decoders give them: rows top first, each rowBytes() long (the pixels,
// packed from the high bits, without padding), pixels of any number of bits.
class PixelRows
{
public:
    // Room for width x height pixels of bitsPerPixel bits, as the picture buffer takes it (large
    // blocks in huge pages); the bytes are set to 0 with `zeroed`, else not set. False, and
    // nothing held, when the size is not allowed (picture_limits.h) or memory runs out.
    bool allocate(int width, int height, int bitsPerPixel, bool zeroed = false);

    bool isNull() const { return !m_data; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitsPerPixel() const { return m_bits; }
    qsizetype rowBytes() const { return m_rowBytes; }
    uchar *row(int y) { return m_data.get() + qsizetype(y) * m_rowBytes; }
    const uchar *row(int y) const { return m_data.get() + qsizetype(y) * m_rowBytes; }

    // The pixels transformed into `out`. False when memory runs out.
    bool transformInto(PixelRows &out, Transform transform, PictureProgress *progress = nullptr) const;

    // True when both hold pixels of the same size and depth with the same values; the bits of
    // a row's last byte after its last pixel do not count.
    bool samePixels(const PixelRows &other) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    qsizetype m_rowBytes = 0;
    dibdetail::PixelBlock m_data;
};

// What rows of pixels hold, kept small: their size and depth and two hashes of 64 bits a row
// (the bits of a row's last byte after its last pixel do not count). For checking a picture read
// back against one that is no longer held.
class PixelPrint
{
public:
    PixelPrint() = default;
    PixelPrint(int width, int height, int bitsPerPixel);
    static PixelPrint of(const PixelRows &rows);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitsPerPixel() const { return m_bits; }
    // Takes the next row (top first) of width pixels.
    void addRow(const uchar *row);
    // Whether rows hold pixels of this size and depth, and every row was added and is the same.
    bool matches(const PixelRows &rows) const;
    // Whether rows hold pixels of this size and depth.
    bool sameShape(const PixelRows &rows) const;
    // Whether every row was added and row y (width pixels) is the same: for rows read back a
    // band at a time.
    bool rowMatches(int y, const uchar *row) const;

private:
    void hashInto(const uchar *row, quint64 &a, quint64 &b) const;

    int m_width = 0, m_height = 0, m_bits = 0;
    std::vector<quint64> m_hashes; // two a row
};

// The rows of a picture transformed, made a band of `band` rows at a time as they are asked
// for, so that the transformed picture is never held whole beside its source: for a coder that
// takes the rows in order. The source's rows must stay as they are while this lives.
class TransformedRows
{
public:
    TransformedRows(int width, int height, int bitsPerPixel, std::vector<const uchar *> srcRows, Transform transform,
                    int band = 64);
    TransformedRows(const PixelRows &source, Transform transform, int band = 64);

    int width() const { return m_width; }
    int height() const { return m_height; }
    qsizetype rowBytes() const { return m_rowBytes; }
    // Row y (top first) of the transformed picture, laid out as PixelRows lays out its rows.
    // The rows come in bands: those from a multiple of `band` to before the next. A row given
    // stays valid while the rows asked for lie in its band; nullptr for a row outside the
    // picture or when the memory for a band cannot be had.
    const uchar *row(int y);

private:
    static std::vector<const uchar *> rowsOf(const PixelRows &source);

    int m_srcWidth = 0, m_srcHeight = 0, m_bits = 0;
    std::vector<const uchar *> m_src;
    Transform m_transform = Transform::None;
    int m_band = 64;
    int m_width = 0, m_height = 0;
    qsizetype m_rowBytes = 0;
    int m_first = -1; // the first row of the band made, -1 before the first
    std::vector<uchar> m_memory;
};

} // namespace pixelturn
