#pragma once
// What a picture file holds, told from its bytes before any decoder sees it: the format and,
// where its header gives one, the size it declares. The loaders hand a file to a decoder only
// after this probe has named the format, and to a foreign decoder (the codec library, Qt's
// GIF reader) only when the declared size is allowed and, for uncompressed data, the file is
// long enough to hold it; a TIFF only when its strips can hold its picture
// (tiffCodedDataRefusal); a PNG or MNG only when no chunk but its picture data declares more
// bytes than the file holds after it.
//
// Formats without a signature are recognised by their header's plausibility: PCX by its
// first three bytes, TGA by its field values (or the TGA 2.0 footer). Every signature is
// tested before the TGA rule, so no file of another format counts as a TGA.

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class PictureKind {
    Unknown,
    Jpeg,
    Png,
    Gif,
    Bmp,
    Ico,
    Pcx,
    Tga,
    Tiff,
    Mng,
    Pnm,
    Psd,
    Ras,
    Iff,
};

struct PictureProbe {
    PictureKind kind = PictureKind::Unknown;
    // The declared size; 0 x 0 when the probe does not read it (JPEG: the JPEG decoder checks
    // it; BMP, ICO, PCX, TGA: the program's own readers do).
    qint64 width = 0;
    qint64 height = 0;
    // The codec library's format number for the kinds the program hands to it, else -1. PSD
    // and IFF, like BMP, ICO, PCX and TGA, go to the program's own readers: the library's
    // readers of them write past their memory or run forever on damaged files.
    int freeImageFormat = -1;
    // A TIFF's samples a pixel and the bits of its first sample, as its first directory states
    // them (0 when it does not, and for the other kinds).
    int samplesPerPixel = 0;
    int bitsPerSample = 0;
    // Why a file of a recognised kind may not go to its decoder (empty when it may).
    QString refusal;

    // True when a recognised file may go to its decoder.
    bool usable() const { return kind != PictureKind::Unknown && refusal.isEmpty(); }
};

// Whether the file is a TIFF of grey and alpha samples of 16 bits, which the codec library reads
// as the bytes of one 8-bit pixel: tiffreader::decodeGreyAlpha16 reads it instead.
inline bool isGreyAlpha16Tiff(const PictureProbe &p)
{
    return p.kind == PictureKind::Tiff && p.samplesPerPixel == 2 && p.bitsPerSample == 16;
}

namespace tiffstructure {
class Structure;
}

// Why the picture of the TIFF directory at `at` cannot be what its header declares: a strip or
// tile whose coded data (as far as the file holds them) cannot give its rows under the file's
// compression (none, LZW, Deflate, PackBits), or strips missing. Such a file is cut short or
// hostile, and it is refused before any memory is taken for its pixels, on every path (the probe
// below, the turn, each page of a multipage load). Empty where the data can hold the picture or
// the compression has no bound known here.
QString tiffCodedDataRefusal(const tiffstructure::Structure &tiff, quint64 at);

// For each directory of the TIFF file, from the first along the chain (at most `most`), the
// refusal tiffCodedDataRefusal gives it.
QStringList tiffPageRefusals(const QString &path, int most);

// The probe of a whole file in memory.
PictureProbe probePictureData(const QByteArray &data);
// The probe of a file (its first 64 KiB, and for TIFF the first directory wherever it lies).
// A file that cannot be opened gives Unknown.
PictureProbe probePictureFile(const QString &path);
// The name of a kind for messages ("TIFF").
QString pictureKindName(PictureKind kind);
