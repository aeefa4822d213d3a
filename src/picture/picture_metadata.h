#pragma once
// What a picture file holds beside its pixels, read from its bytes, and carried into a picture
// written from it (a batch result of the same or of another type). What each written type
// keeps:
//
//   JPEG  from a JPEG: every application and comment segment as it was (EXIF, GPS in it, XMP
//         with its extension, ICC profile, IPTC in the Photoshop segment, MPF index, comments,
//         a maker's own segments) and, over its own file, the bytes after the end marker (a
//         motion photo's video, a second picture); from other types: EXIF (APP1), XMP (APP1),
//         ICC profile (APP2), IPTC (APP13) and the comments (COM).
//   PNG   from a PNG: every ancillary chunk that stays true of the new pixels (texts, eXIf,
//         iCCP, sRGB, gAMA, cHRM, pHYs, tIME made the time of writing, and unknown chunks the
//         format lets an editor copy); not tRNS, bKGD, sBIT, hIST, sPLT (they describe the old
//         samples or palette) nor the frames of an animation. From other types: iCCP, eXIf,
//         iTXt with the XMP packet, IPTC as the "Raw profile type iptc" text others write, and
//         the comments (tEXt "Comment", or iTXt where Latin-1 cannot hold them). A PNG's other
//         texts go to PNG results only; its profiles in such "Raw profile type" texts are read.
//   TIFF  from a TIFF: the tags of its first picture that do not describe its samples (Artist,
//         ImageDescription, Software, DateTime, resolutions, PageNumber, WhitePoint,
//         PrimaryChromaticities, Copyright ...), its EXIF and GPS directories, ICC profile, XMP
//         and IPTC, and its compression where it is a lossless one; from other types: the EXIF
//         block's tags and directories, ICC, XMP, IPTC, the comments as ImageDescription where
//         the EXIF block has none.
//   BMP   the ICC profile (embedded in a version 5 header); the format has no place for the rest.
//
// An ICC profile is kept only where it describes RGB: every result is an RGB picture, and a
// grey or CMYK profile would misdescribe it. The EXIF block is made true of the result: its
// orientation becomes 1 where the pixels were turned or mirrored (they then stand as the
// program showed them), its pixel sizes (PixelXDimension, PixelYDimension) are those of the
// result. A preview picture inside the EXIF block is kept as it was. Moving an EXIF block into
// or out of a TIFF file moves its directories; a maker's note that counts its own offsets from
// the block's start then points elsewhere (within a JPEG or PNG the block is carried whole).

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace picturemeta {

enum class Kind { Other, Jpeg, Png, Tiff, Bmp };

struct Metadata {
    Kind kind = Kind::Other;
    // A JPEG source whole: its segments go over to a JPEG as they lie, and its bytes after the
    // end marker over its own file.
    QByteArray jpeg;
    // A PNG source's chunks that a PNG takes over whole (length, type, data, CRC).
    std::vector<QByteArray> pngChunks;
    QByteArray exif;    // the EXIF block as a TIFF structure: byte order, 42, directories
    QByteArray xmp;     // the XMP packet
    QByteArray iptc;    // the IPTC records
    QByteArray icc;     // the colour profile, when it describes RGB
    QStringList texts;  // the comments (JPEG COM, a PNG's texts of the keyword Comment)
    int tiffCompression = 0; // a TIFF's compression (1 none, 5 LZW, 8 or 32946 Deflate, 32773 PackBits)
    bool associatedAlpha = false; // a TIFF's alpha multiplied into its colours
    // The bits of a sample of a PNG or TIFF (its first sample's); 0 for other types. Above 8,
    // a picture decoded to 8 bits a sample would be written back shallower.
    int bitsPerSample = 0;
    // More than one picture (TIFF directories, an animated PNG): only the first is written.
    bool severalPictures = false;
    // A JPEG with a picture index (MPF) pointing at pictures after its end marker.
    bool pictureIndex = false;
};

// Reads what the file holds beside its pixels, by its content; Kind::Other for other formats.
// Damaged blocks are passed over, never read beyond the bytes.
Metadata readMetadata(const QByteArray &file);

// The picture written from the source.
struct Result {
    int width = 0;
    int height = 0;
    bool reoriented = false;  // turned or mirrored: the EXIF orientation becomes 1
    bool axesSwapped = false; // an odd number of quarter turns: resolutions swap their axes
    bool trailing = false;    // JPEG over its JPEG source: the bytes after the end marker follow
    bool alpha = false;       // the written picture has an alpha channel
    bool associatedAlpha = false; // TIFF: its colours are multiplied by the alpha
};

// The encoded file of each type with the source's blocks put in (as the table above says).
QByteArray intoJpeg(const QByteArray &encoded, const Metadata &m, const Result &r);
QByteArray intoPng(const QByteArray &encoded, const Metadata &m, const Result &r);
QByteArray intoTiff(const QByteArray &encoded, const Metadata &m, const Result &r);

} // namespace picturemeta
