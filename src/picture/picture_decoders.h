#pragma once
// The one choice of a picture file's reader. Every path that reads a picture by what it holds
// (the page and the picture dialog through the loader, the browser's thumbnails, the batch run,
// the turn, the HTML export's copies) asks here: the header probe names the format, and the
// format names its reader, once; only content without a signature is taken by the name's ending
// (TGA has none). Each reader gives its picture at 8 bits a sample, deeper samples at their
// nearest level (picmath::eightBitLevel).

#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <optional>

class cDIBSection;
class PictureFileReader;
struct PictureProbe;

enum class PictureDecoder {
    None,            // no reader here; the choice's refusal says why
    Jpeg,            // jpeg_codec.h
    Bmp,             // bmp_reader.h
    Ico,             // bmp_reader.h
    Psd,             // psd_reader.h
    Iff,             // iff_reader.h
    Pcx,             // pcx_reader.h
    Tga,             // tga_reader.h
    Gif,             // Qt's GIF reader, after the probe has checked its sizes
    TiffGreyAlpha16, // tiff_reader.h: the codec library reads these samples as the bytes of one pixel
    Library,         // the codec library (freeimage_bridge.h), told the format
};

struct DecoderChoice {
    PictureDecoder decoder = PictureDecoder::None;
    // The codec library's format, for Library.
    int libraryFormat = -1;
    // A TIFF under a name of pages (".tif", "tiff", ".mng"), or one whose first page cannot be
    // read (the probe's page is not the first): read as a file of pages. Either way a TIFF shows
    // the page every decoder of it shows (tiffreader::shownPage).
    bool firstPage = false;
    // The reader gives the picture's transparency as well (BMP, PNG, TIFF).
    bool withAlpha = false;
    // Why there is no reader, for None.
    std::optional<refusal::Refusal> refusal;
};

// The reader for the file named `name` of which `probe` tells what it holds.
DecoderChoice chooseDecoder(const PictureProbe &probe, const QString &name);

// Decodes the file held in `bytes`, named `name`, by what it holds through the reader
// chooseDecoder names for it, into `out` (24 bits; a TIFF's page every decoder shows). False,
// `out` unchanged, with the refusal of the kind of fault the reader or codec found. This is
// the decode itself: the loaders run it in a decoding helper (decoding_helper.h).
bool decodeChosen(const QByteArray &bytes, const QString &name, cDIBSection &out, refusal::Refusal &reason);

// A reader object's picture (PCX, TGA) at the size its header gives (a four-plane PCX bitmap may
// be wider), when its header is one it takes (`headerTaken`); else false with the reader's reason
// (`name` names the reader where it gives none).
bool pictureFromReader(const PictureFileReader &reader, bool headerTaken, const char *name, cDIBSection &out,
                       refusal::Refusal &reason);

// Whether the file at `path` is read by the JPEG decoder (what it holds, not its name): such a
// file may be decoded reduced.
bool readsAsJpeg(const QString &path);
