// Any bytes as a picture file that the batch run reads and rewrites: its picture with its alpha
// (PNG, TIFF, BMP) comes out whole or not at all, and reading its metadata, and putting that
// into a JPEG, a PNG, a TIFF and a BMP written from it, never reads or writes outside memory.
// The first byte chooses how the result counts (turned, its axes swapped, over its own file).
#include "fuzz_loader_files.h"

#include "picture/dib_section.h"
#include "picture/exif_block.h"
#include "picture/picture_alpha.h"
#include "picture/picture_metadata.h"
#include "picture/picture_probe.h"
#include "picture/picture_saving.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzzfiles::folder();
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const picturemeta::Metadata meta = picturemeta::readMetadata(file);
    if (fuzzfiles::declaredPixels(file) <= fuzzfiles::kMaxFuzzPixels) {
        cDIBSection rgb, alpha;
        const bool made = picturealpha::decodeWithAlpha(file, probePictureData(file), rgb, alpha);
        if (made != rgb.isCreated() ||
            (alpha.isCreated() && (alpha.Width() != rgb.Width() || alpha.Height() != rgb.Height())))
            __builtin_trap(); // a picture, and an alpha only of its size
    }
    cDIBSection picture;
    picture.Create(5, 3);
    Beiwerk beiwerk;
    beiwerk.quelle = &meta;
    beiwerk.gedreht = data[0] & 1;
    beiwerk.achsenGetauscht = data[0] & 2;
    beiwerk.mitAnhang = data[0] & 4;
    for (const char *name : {"r.jpg", "r.png", "r.tif", "r.bmp"}) {
        QByteArray out;
        if (!kodiereBild(picture, QString::fromLatin1(name), 90, beiwerk, out) || out.isEmpty())
            __builtin_trap(); // a picture with any source's blocks is written
        picturemeta::readMetadata(out);
    }
    QByteArray exif = meta.exif;
    exifblock::makeTrue(exif, 70000, 3, true);
    if (exif.size() != meta.exif.size())
        __builtin_trap(); // made true in place
    return 0;
}
