#pragma once
// PNG files turned or mirrored without losing what they hold. Only the chunks of the picture
// itself are coded anew (IHDR and IDAT, at the picture's own colour type, bit depth and
// interlacing, so a palette stays a palette and grey with alpha stays grey with alpha); every
// other chunk stays byte for byte in its place (colour profile, gamma, chromaticities, texts in
// their own encodings and languages, transparency, EXIF...) but for what the turn makes untrue:
// the pixel aspect (pHYs) and the physical scale (sCAL) swap their axes where the picture's
// do, an EXIF or XMP orientation other than 1 becomes 1 (the pixels now stand as they were
// shown) and the sizes they state are the new ones, a stereo pair (sTER) is no longer side by
// side and loses its chunk, and a chunk unknown here that is marked unsafe to copy once the
// picture changes is left out, as the PNG rules ask. Bytes after the IEND chunk stay.

#include "picture/pixel_turn.h"
#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <vector>

class PictureProgress;

namespace pngturn {

// A PNG picture's pixels as its IDAT chunks code them once unfiltered (and de-interlaced):
// samples big-endian, pixels under eight bits packed from the high bits.
struct PngPixels {
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    QByteArray palette; // the PLTE chunk's data (colour type 3 only)
    pixelturn::PixelRows rows;
};

// Decodes a whole PNG file, every chunk's check sum and the data up to IEND included. False,
// with the decoder's reason, for a file that is damaged, cut short, or larger than allowed or
// than its coded data can hold; no picture memory is taken for those last.
bool decodePng(const QByteArray &file, PngPixels &out, refusal::Refusal &why);

// A PNG file of the pixels alone (IHDR, PLTE for a palette, IDAT, IEND). False when the
// encoder refuses them.
bool encodePng(const PngPixels &pixels, QByteArray &out);

enum class Outcome {
    Turned,
    Damaged,        // not a whole PNG (why says what)
    SeveralPictures, // an animated PNG: only its first picture would be turned
    NotWritten      // the encoder refused
};

// Whether a chunk of this type (other than the picture's own) stays in the turned file, as it was
// or made true: the ones this turn knows, and ancillary chunks marked safe to copy.
bool keptAsItIs(const QByteArray &type);

// Turns or mirrors the PNG file into `out`; `turned` receives the pixels the new file codes.
Outcome turnPng(const QByteArray &file, pixelturn::Transform transform, QByteArray &out, PngPixels &turned,
                refusal::Refusal &why, PictureProgress *progress = nullptr);

} // namespace pngturn
