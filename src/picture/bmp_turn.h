#pragma once
// BMP files turned or mirrored in place. The header stays byte for byte but for its size fields
// (width and height and the resolutions where they trade places, the pixel and file sizes, the
// place of a colour profile
// after the pixels): plain pixels of 1 to 32 bits (with bit masks or without, rows upward or
// downward) only move; run-length pixels (RLE8, RLE4) are coded again as run lengths, pixels
// the old data passed over taking the first colour, as the program shows them. Where the old
// data passed pixels over, the new data pass over the first colour's pixels at the ends of rows
// and whole rows of it, so that a sparse picture stays about as small as it came.

#include "picture/pixel_turn.h"
#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

class PictureProgress;

namespace bmpturn {

enum class Outcome {
    Turned,
    Damaged // not a BMP this turn reads whole (why says what)
};

// The stored pixels of a BMP of the kinds turnBmp writes, rows top first: the pixel bytes as
// they stand in the file, or for run lengths one palette index of 4 or 8 bits a pixel.
bool bmpPixels(const QByteArray &file, pixelturn::PixelRows &out, refusal::Refusal &why);

// Turns or mirrors the BMP file into `out`; `turned` receives the pixels it holds, as
// bmpPixels reads them.
Outcome turnBmp(const QByteArray &file, pixelturn::Transform transform, QByteArray &out, pixelturn::PixelRows &turned,
                refusal::Refusal &why, PictureProgress *progress = nullptr);

// A 24-bit BMP file of the rows (three bytes a pixel, blue, green, red, top row first), with
// the 40-byte header.
QByteArray encodeBmp24(const pixelturn::PixelRows &rows);

} // namespace bmpturn
