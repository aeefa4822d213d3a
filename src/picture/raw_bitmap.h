#pragma once
// Pictures from raw pixel bytes in the Windows DIB layout of 1, 4, 8, 16 or 32 bits a pixel,
// with colour tables for 2, 16 and 256 colours. The PCX and TGA readers decode their files
// into such bytes and keep one CBitmap each: a reader's picture never outlives the reader, and
// one reader's failed load never shows another file's picture.
//
// Row lengths by depth: 1 bit ((w + 31) / 32) * 4, 4 bits ((4w + 31) / 32) * 4, 8 bits
// ((w + 3) / 4) * 4, 16 bits ((2w + 3) / 4) * 4, 32 bits 4w. Rows follow one another; the
// first row is the bottom one unless topDown is non-zero.

#include "picture/dib_section.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <span>

class CBitmap
{
public:
    CBitmap();

    // Entry 0 black, entry 1 white.
    void SetPaletteMono();
    // Colour triples red, green, blue, entry 0 first (at least 48 or 768 bytes; missing
    // entries are left as they were).
    void SetPalette16(std::span<const uchar> palette);
    void SetPalette256(std::span<const uchar> palette);

    // Builds the picture (24 bits) from the bytes; false, and no picture, when the bytes do
    // not hold height full rows or the size is not allowed.
    bool MakeBitmap1(std::span<const uchar> bits, int width, int height, int topDown);
    bool MakeBitmap4(std::span<const uchar> bits, int width, int height, int topDown);
    bool MakeBitmap8(std::span<const uchar> bits, int width, int height, int topDown);
    bool MakeBitmap16(std::span<const uchar> bits, int width, int height, int topDown);
    bool MakeBitmap32(std::span<const uchar> bits, int width, int height, int topDown);

    // Draws the top-left width x height pixels of the picture stretched over the whole of
    // target, which is first cleared to black; with Autoscale the target first becomes
    // width x height pixels. Without a picture the target is only cleared (and sized).
    void DrawBitmap(int width, int height, QImage &target, bool Autoscale) const;

    bool hasBitmap() const { return m_current.isCreated(); }
    const cDIBSection &currentBitmap() const { return m_current; }
    void clear() { m_current.ClearUp(); }

    static qint64 rowLength(int depth, int width);

private:
    template <class PixelFn>
    bool make(int depth, std::span<const uchar> bits, int width, int height, int topDown, PixelFn pixelFn);

    std::array<std::uint32_t, 2> m_mono{};  // 0x00RRGGBB
    std::array<std::uint32_t, 16> m_pal16{};
    std::array<std::uint32_t, 256> m_pal256{};
    cDIBSection m_current;
};
