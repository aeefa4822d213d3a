#include "picture/picture_decoders.h"

#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"

namespace {

QString endungVon(const QString &name)
{
    return name.right(4).toLower();
}

} // namespace

DecoderChoice chooseDecoder(const PictureProbe &probe, const QString &name)
{
    DecoderChoice c;
    const auto none = [&c](const QString &why) {
        c.refusal = why;
        return c;
    };
    const auto is = [&c](PictureDecoder d, bool withAlpha = false) {
        c.decoder = d;
        c.withAlpha = withAlpha;
        return c;
    };
    if (!probe.refusal.isEmpty())
        return none(probe.refusal);
    switch (probe.kind) {
    case PictureKind::Jpeg: return is(PictureDecoder::Jpeg);
    case PictureKind::Bmp: return is(PictureDecoder::Bmp, true);
    case PictureKind::Ico: return is(PictureDecoder::Ico);
    case PictureKind::Psd: return is(PictureDecoder::Psd);
    case PictureKind::Iff: return is(PictureDecoder::Iff);
    case PictureKind::Pcx: return is(PictureDecoder::Pcx);
    case PictureKind::Tga: return is(PictureDecoder::Tga);
    case PictureKind::Gif: return is(PictureDecoder::Gif);
    case PictureKind::Unknown: {
        // TGA has no signature; a PCX the probe does not tell goes to its reader by its name.
        const QString e = endungVon(name);
        if (e == QLatin1String(".tga"))
            return is(PictureDecoder::Tga);
        if (e == QLatin1String(".pcx"))
            return is(PictureDecoder::Pcx);
        return none(refusal::notAPicture(QStringLiteral("No picture format this program reads")));
    }
    default:
        break;
    }
    if (isGreyAlpha16Tiff(probe))
        return is(PictureDecoder::TiffGreyAlpha16, true);
    if (probe.freeImageFormat < 0)
        return none(refusal::notAPicture(QStringLiteral("[%1] Files of this format are not read").arg(pictureKindName(probe.kind))));
    c = is(PictureDecoder::Library, probe.kind == PictureKind::Png || probe.kind == PictureKind::Tiff);
    c.libraryFormat = probe.freeImageFormat;
    // Only a TIFF has pages: a PNG or an MNG under a name of pages is one picture. A TIFF whose
    // first page cannot be read shows a later one under any name.
    const QString e = endungVon(name);
    c.firstPage = probe.kind == PictureKind::Tiff
                  && (e == QLatin1String(".tif") || e == QLatin1String("tiff") || e == QLatin1String(".mng")
                      || probe.page > 0);
    return c;
}

bool readsAsJpeg(const QString &path)
{
    return chooseDecoder(probePictureFile(path), path).decoder == PictureDecoder::Jpeg;
}
