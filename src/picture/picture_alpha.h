#pragma once
// Pictures with an alpha channel, kept beside the 24-bit picture buffer: the alpha is a grey
// picture buffer of the same size whose three bytes a pixel each hold the alpha. Every
// operation that only moves pixels (turns, mirrors, resizing, tiling, the wave and ripple
// effects) moves the alpha exactly as it moves the colours when it is applied to that grey
// picture as well, so no operation needs a form of its own for alpha.

#include <QByteArray>
#include <QString>

class cDIBSection;
struct PictureProbe;
namespace refusal {
struct Refusal;
}

namespace picturealpha {

// Decodes the file in memory of the kind the probe names, with its alpha, where its reader gives
// one (chooseDecoder's withAlpha: PNG, TIFF (the page it shows, tiffreader::shownPage), BMP).
// `alpha` is left empty for a picture without transparency; the other kinds are not decoded here
// (false). The colours are as the file stores them (multiplied by the alpha in a TIFF of
// associated alpha). False, both unchanged, when the file cannot be decoded, and fehler (when
// given) says why.
bool decodeWithAlpha(const QByteArray &bytes, const PictureProbe &probe, cDIBSection &rgb, cDIBSection &alpha,
                     refusal::Refusal *fehler = nullptr);
// The same in the process where it is called (a decoding helper's side of decodeWithAlpha, which
// runs where decodes run).
bool decodeWithAlphaHere(const QByteArray &bytes, const PictureProbe &probe, cDIBSection &rgb, cDIBSection &alpha,
                         refusal::Refusal *fehler);

// The colours multiplied by their alpha (associated alpha), and divided by it again (a pixel
// of alpha 0 keeps its colour). Pictures of different sizes are left alone.
void multiply(cDIBSection &rgb, const cDIBSection &alpha);
void divide(cDIBSection &rgb, const cDIBSection &alpha);

// True when both pictures have the same size and the same bytes in every pixel.
bool samePixels(const cDIBSection &a, const cDIBSection &b);

} // namespace picturealpha
