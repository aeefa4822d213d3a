#pragma once
// TIFF files turned or mirrored without losing what they hold. The samples are decoded as they
// are stored (any depth, interleaved or planar, strips or tiles, alpha associated or not,
// palette, CMYK...), turned, and coded again with the file's own compression, predictor and
// fill order. The file's directory is then written anew around them with every tag it held,
// byte for byte and in its own byte order: texts, colour profile, EXIF and GPS directories,
// private tags. Only what the turn makes untrue changes: the width and length, the strips or
// tiles (tiles turn their shape along), the resolutions and the EXIF picture size swap their
// axes where the picture's do, an orientation other than 1 becomes 1 (the pixels now stand as
// they were shown), in the XMP packet too, whose sizes are made those of the new picture, and
// a list of free space in the old file goes. Turned strips hold about as many bytes as the
// file's, at most about a megabyte; a picture of a megabyte or more is coded on several threads
// (codingThreads).
//
// JPEG-coded strips or tiles are coded again at quality 95 (their subsampling turned along),
// as a JPEG file is where its blocks do not allow a lossless turn. A file the turn cannot write
// back is refused: more than one picture (pages, or pictures in sub-directories), compressions
// that lose detail other than JPEG or that cannot be written (old-style JPEG, LogLuv...), or
// subsampled colours in another compression.

#include "picture/pixel_turn.h"
#include "picture/tiff_reader.h"

#include <QByteArray>
#include <QString>

#include <vector>

class PictureProgress;

namespace tiffturn {

// The samples of a picture, as the reader gives them (tiff_reader.h).
using Planes = tiffreader::Planes;

// A TIFF file of the rows: `samples` of bitsPerSample (8 or 16, machine order) each, grey (1),
// grey and alpha (2), RGB (3) or RGB and alpha (4), the alpha unassociated; LZW with
// horizontal differences. False when the encoder refuses.
bool encodeTiff(const pixelturn::PixelRows &rows, int samples, int bitsPerSample, QByteArray &out);

// The threads that code the strips or tiles of a picture of this layout, its compression
// among it: one for a picture of less than a megabyte, strips of more than 8 MB or JPEG strips
// (they share the tables their coder writes), else as many as the calling thread's picture work
// may use (picture_parallel.h), at most 8, and as many as the job's address space has room for
// (codingBytes). Every chunk is coded as one thread codes it.
int codingThreads(const tiffreader::Layout &l);

// The address space the coders of a turn of the TIFF `file` on `threads` threads take: each its
// compression's working memory at the level it codes (LZMA's about 94 MB, ZSTD's about 17 MB),
// its thread's stack and the strips it holds; 0 for one thread or a file that is not a TIFF. A
// turn's job is given it beside what the picture takes; where its address space holds less, the
// picture is coded on as many threads as it has room for.
qint64 codingBytes(const QByteArray &file, int threads);

enum class Outcome {
    Turned,
    Damaged,         // not a whole TIFF (why says what)
    SeveralPictures, // more than one picture in the file
    NotTurnable,     // a kind this turn cannot write back whole (why says what)
    NotWritten,      // the encoder refused
    NoPageShown      // a file of pages none of which any reader shows (why: the reason they give)
};

// Whether turnTiff takes the TIFF `file` and writes its samples back exactly as they are, in their
// own lossless coding, whatever the readers make of its colours: the turn's own checks before it
// decodes (a file whose samples then prove damaged is refused all the same).
bool turnsExactly(const QByteArray &file);

// Turns or mirrors the TIFF file into `out`; `turned` receives the prints of the planes of
// samples the new file holds, exactly, or with reencoded set, as coded again with loss (only their
// sizes are sure). The picture is held once: the turned samples are made a band at a time as they
// are coded. Tiles are not held whole at all: each band decodes the lines of tiles it needs.
Outcome turnTiff(const QByteArray &file, pixelturn::Transform transform, QByteArray &out,
                 std::vector<pixelturn::PixelPrint> &turned, bool &reencoded, refusal::Refusal &why,
                 PictureProgress *progress = nullptr);

} // namespace tiffturn
