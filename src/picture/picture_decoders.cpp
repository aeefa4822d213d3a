/*
 * Chooses the reader for a picture file and runs it. The probe tells what the bytes hold,
 * chooseDecoder turns that into a DecoderChoice without decoding anything, and decodeChosen calls
 * the reader so named. Readers that work as objects (PCX, TGA) pass through pictureFromReader, and
 * a GIF goes through Qt. Failures end as false with a refusal that names the kind of fault.
 */
#include "picture/picture_decoders.h"

#include "picture/bmp_reader.h"
#include "picture/decoding_seam.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/iff_reader.h"
#include "picture/jpeg_codec.h"
#include "picture/pcx_reader.h"
#include "picture/picture_limits.h"
#include "picture/picture_probe.h"
#include "picture/psd_reader.h"
#include "picture/refusal_reasons.h"
#include "picture/tga_reader.h"
#include "picture/tiff_memory.h"
#include "picture/tiff_reader.h"

#include <QBuffer>
#include <QImageReader>

namespace {

QString endungVon(const QString &name)
{
    // The last four characters, so "photo.TIFF" gives "tiff" without its dot while "photo.tif"
    // gives ".tif". Comparisons with the result have to allow for both forms.
    return name.right(4).toLower();
}

// Stores the reason and gives false, so that a caller can refuse in a single return statement.
bool verweigert(refusal::Refusal &reason, const refusal::Refusal &found)
{
    reason = found;
    return false;
}

// A GIF: Qt's GIF reader, after the probe has checked its sizes.
bool gifLesen(const QByteArray &bytes, cDIBSection &out, refusal::Refusal &reason)
{
    using refusal::Kind;
    decodinghelper::codecRunsHere("Qt's GIF reader");
    // QBuffer wants an array it may change; this copy shares the bytes until someone writes to it.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "gif");
    // The limit counts megabytes: four bytes for each of the most pixels allowed, and 64 more to
    // spare. It is a static setting of QImageReader, so it holds for the whole process and not
    // just for this reader.
    reader.setAllocationLimit(int(kMaxReadPixels * 4 / (1024 * 1024)) + 64);
    // A single read, so an animation gives its first frame.
    const QImage img = reader.read();
    if (img.isNull()) {
        // An error that is neither an unknown format nor a failing device counts as damage to the
        // file.
        const Kind kind = reader.error() == QImageReader::UnsupportedFormatError ? Kind::NotAPicture
                          : reader.error() == QImageReader::DeviceError          ? Kind::CannotOpen
                                                                                 : Kind::Damaged;
        return verweigert(reason, {kind, QStringLiteral("[GIF] ") + reader.errorString()});
    }
    if (!pictureSizeReadable(img.width(), img.height()))
        return verweigert(reason, {Kind::TooLarge, QStringLiteral("[GIF] The picture is too large")});
    cDIBSection picture;
    picture.CreateFromPicture(img);
    if (!picture.isCreated())
        return verweigert(reason, {Kind::NotEnoughMemory, QStringLiteral("[GIF] Not enough memory for the picture")});
    // The swap comes after the last check, so a refused GIF leaves out as it was.
    out.swap(picture);
    return true;
}

} // namespace

// The reader must have loaded its data before this call, since the header verdict, the picture and
// the refusal are all taken from it. The reader's own refusal goes before the general one made up
// here.
bool pictureFromReader(const PictureFileReader &reader, bool kopfOk, const char *name, cDIBSection &out,
                       refusal::Refusal &reason)
{
    if (!kopfOk || !reader.hasPicture())
        return verweigert(reason, reader.refused() ? *reader.refused()
                                                   : refusal::Refusal{refusal::Kind::NotAPicture,
                                                                      QLatin1Char('[') + QLatin1String(name)
                                                                          + QStringLiteral("] Not a header the reader takes")});
    cDIBSection picture;
    if (!picture.Create(reader.pixelWidth(), reader.pixelHeight()))
        return verweigert(reason, {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")});
    reader.bitmap().PaintPicture(picture, 0, 0, reader.pixelWidth(), reader.pixelHeight(), 0, 0);
    out.swap(picture);
    return true;
}

// The order of the tests matters: the probe's refusal ends the choice at once, then the kinds with
// a reader of their own are taken, then the grey TIFF with alpha, and what remains goes to the
// codec library if it has a format for it. The name picks a reader only for an unknown kind.
DecoderChoice chooseDecoder(const PictureProbe &probe, const QString &name)
{
    DecoderChoice c;
    // The decoder is still None here, so None never leaves this function without a refusal.
    // decodeChosen relies on that.
    const auto none = [&c](const refusal::Refusal &why) {
        c.refusal = why;
        return c;
    };
    const auto is = [&c](PictureDecoder d, bool withAlpha = false) {
        c.decoder = d;
        c.withAlpha = withAlpha;
        return c;
    };
    if (probe.refusal)
        return none(*probe.refusal);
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
        return none({refusal::Kind::NotAPicture, QStringLiteral("No picture format this program reads")});
    }
    default:
        break;
    }
    // Has to come before the library's turn, as such a TIFF would otherwise be given to the
    // library like the rest.
    if (isGreyAlpha16Tiff(probe))
        return is(PictureDecoder::TiffGreyAlpha16, true);
    // A negative format means the probe found none to tell the library.
    if (probe.freeImageFormat < 0)
        return none({refusal::Kind::NotAPicture,
                     QStringLiteral("[%1] Files of this format are not read").arg(pictureKindName(probe.kind))});
    c = is(PictureDecoder::Library, probe.kind == PictureKind::Png || probe.kind == PictureKind::Tiff);
    c.libraryFormat = probe.freeImageFormat;
    // Only a TIFF has pages: a PNG or an MNG under a name of pages is one picture. A TIFF whose
    // first page cannot be read shows a later one under any name.
    const QString e = endungVon(name);
    // For a TIFF, "scan.tif" is read as pages whatever the probe's page; "scan.dat" only when that
    // page is above 0.
    c.firstPage = probe.kind == PictureKind::Tiff
                  && (e == QLatin1String(".tif") || e == QLatin1String("tiff") || e == QLatin1String(".mng")
                      || probe.page > 0);
    return c;
}

// Probes the bytes itself, so the choice rests on the same data that is then decoded.
bool decodeChosen(const QByteArray &bytes, const QString &name, cDIBSection &out, refusal::Refusal &reason)
{
    // However often the file is opened meanwhile, its codec's messages are those of one file.
    const tiffmemory::OneFile oneFile;
    const PictureProbe probe = probePictureData(bytes);
    const DecoderChoice wahl = chooseDecoder(probe, name);
    switch (wahl.decoder) {
    // The refusal is read without a test because chooseDecoder sets one whenever it names no
    // reader.
    case PictureDecoder::None: return verweigert(reason, *wahl.refusal);
    case PictureDecoder::Jpeg: return decodeJpegBytesHere(bytes, out, {}, nullptr, &reason);
    case PictureDecoder::Bmp: return decodeBmp(bytes, out, reason);
    case PictureDecoder::Ico: return decodeIco(bytes, out, reason);
    case PictureDecoder::Psd: return decodePsd(bytes, out, reason);
    case PictureDecoder::Iff: return decodeIff(bytes, out, reason);
    case PictureDecoder::Pcx: {
        PcxReader pcx;
        // The result of loading is not looked at here: pictureFromReader learns of a failure from
        // the header test and the reader's refusal.
        pcx.loadFromData(bytes);
        return pictureFromReader(pcx, pcx.IsPCX(), "LoadPCX", out, reason);
    }
    case PictureDecoder::Tga: {
        TgaReader tga;
        tga.loadFromData(bytes);
        return pictureFromReader(tga, tga.IsTGA(), "LoadTGA", out, reason);
    }
    case PictureDecoder::Gif: return gifLesen(bytes, out, reason);
    case PictureDecoder::TiffGreyAlpha16: {
        // The page every decoder of the file shows.
        cDIBSection alpha;
        // The alpha is decoded along with the colours and dropped, since the caller takes only the
        // colours.
        return tiffreader::decodeGreyAlpha16(bytes, out, alpha, reason);
    }
    case PictureDecoder::Library:
        // The library's decode tells only whether it worked, so the reason is fetched separately
        // afterwards.
        if (freeImageDecode(bytes, wahl.libraryFormat, out))
            return true;
        return verweigert(reason, freeImageRefusal(QStringLiteral("[FreeImage] The %1 file cannot be read")
                                                       .arg(pictureKindName(probe.kind))));
    }
    // Each named decoder returns above; this is for a value outside the enumeration and leaves
    // reason untouched.
    return false;
}

// The path serves as the name too, but an ending cannot make a file a JPEG: a PNG called "a.jpg"
// gives false.
bool readsAsJpeg(const QString &path)
{
    return chooseDecoder(probePictureFile(path), path).decoder == PictureDecoder::Jpeg;
}
