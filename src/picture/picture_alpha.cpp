/*
 * Decodes a picture together with its grey alpha buffer, and weights colours by that alpha or
 * takes the weight out again. decodeWithAlphaHere fills two local buffers and swaps them out only
 * once the decode has succeeded. multiply and divide share eachPixel, which changes the colours in
 * place.
 */
#include "picture/picture_alpha.h"

#include "picture/bmp_reader.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/picture_decoders.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "picture/tiff_memory.h"
#include "picture/tiff_reader.h"

#include <algorithm>
#include <cstring>

namespace picturealpha {

namespace {

// Takes the alpha from the first of a pixel's three grey bytes and gives it to op with each colour
// byte. Does nothing when a buffer has not been created.
template <class Op>
void eachPixel(cDIBSection &rgb, const cDIBSection &alpha, Op op)
{
    if (!rgb.isCreated() || !alpha.isCreated() || rgb.Width() != alpha.Width() || rgb.Height() != alpha.Height())
        return;
    for (int r = 0; r < rgb.Height(); ++r) {
        uchar *p = rgb.scanLine(r);
        const uchar *a = alpha.scanLine(r);
        for (int x = 0; x < 3 * rgb.Width(); x += 3)
            for (int c = 0; c < 3; ++c)
                p[x + c] = op(p[x + c], a[x]);
    }
}

} // namespace

bool decodeWithAlphaHere(const QByteArray &bytes, const PictureProbe &probe, cDIBSection &rgb, cDIBSection &alpha,
                         refusal::Refusal *fehler)
{
    // However often the file is opened meanwhile, its codec's messages are those of one file.
    const tiffmemory::OneFile oneFile;
    refusal::Refusal found;
    bool ok = false;
    cDIBSection picture, coverage;
    // With an empty name, content the probe cannot tell is refused, not tried by its ending.
    const DecoderChoice wahl = chooseDecoder(probe, QString());
    if (!wahl.withAlpha) {
        // The choice's refusal where there is no reader; a reader without alpha refuses the file
        // as damaged, with no detail.
        found = wahl.refusal.value_or(refusal::Refusal{});
    } else if (wahl.decoder == PictureDecoder::Bmp) {
        ok = decodeBmp(bytes, picture, found, coverage);
    } else if (wahl.decoder == PictureDecoder::TiffGreyAlpha16) {
        ok = tiffreader::decodeGreyAlpha16(bytes, picture, coverage, found);
    } else if (wahl.decoder == PictureDecoder::Library) {
        ok = freeImageDecodeWithAlpha(bytes, wahl.libraryFormat, picture, coverage);
        if (!ok)
            found = freeImageRefusal(QStringLiteral("[FreeImage] The %1 file cannot be read").arg(pictureKindName(probe.kind)));
    }
    // Success writes an empty refusal, so no reason from an earlier call lingers.
    if (fehler)
        *fehler = ok ? refusal::Refusal{} : found;
    if (!ok)
        return false;
    rgb.swap(picture);
    alpha.swap(coverage);
    return true;
}

void multiply(cDIBSection &rgb, const cDIBSection &alpha)
{
    // Adding 127 rounds to the nearest level: 200 at alpha 128 gives 25727 / 255 = 100.
    eachPixel(rgb, alpha, [](int c, int a) { return uchar((c * a + 127) / 255); });
}

void divide(cDIBSection &rgb, const cDIBSection &alpha)
{
    // Rounding in multiply is not undone: 100 at alpha 128 gives 25564 / 128 = 199, not 200. A
    // colour above its alpha would pass 255 and is capped.
    eachPixel(rgb, alpha, [](int c, int a) { return a == 0 ? uchar(c) : uchar(std::min(255, (c * 255 + a / 2) / a)); });
}

bool samePixels(const cDIBSection &a, const cDIBSection &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.isCreated() != b.isCreated())
        return false;
    // Compares row by row, so bytes beyond a row's last pixel do not count.
    for (int r = 0; r < a.Height() && a.isCreated(); ++r)
        if (std::memcmp(a.scanLine(r), b.scanLine(r), std::size_t(a.Width()) * 3) != 0)
            return false;
    return true;
}

} // namespace picturealpha
