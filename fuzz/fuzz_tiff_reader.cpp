// Any bytes as a TIFF file: the structure reader, the rule that refuses coded data too short for
// the picture they declare, the program's TIFF decoders and the check of every strip that stands
// before the codec library give a picture or a refusal with its reason, never a read outside
// memory or work out of proportion to the bytes.
#include "fuzz_loader_files.h"

#include "picture/dib_section.h"
#include "picture/tiff_structure.h"
#include "picture/tiff_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzfiles::folder(); // silent message handlers
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const tiffstructure::Structure tiff(file);
    for (const quint64 at : tiff.chain(16))
        (void)tiffCodedDataRefusal(tiff, at);
    // The decoders see what the probe has named and checked, as on every path of the program;
    // pictures above the fuzzing bound are only slow.
    const PictureProbe probe = probePictureData(file);
    if (probe.kind != PictureKind::Tiff || !probe.usable() || probe.width * probe.height > fuzzfiles::kMaxFuzzPixels)
        return 0;
    // The page the file shows, first: as the decoders of the program get it.
    const QByteArray shown = tiffWithShownPageFirst(file, probe);
    tiffreader::Planes planes;
    QString why;
    if (!tiffreader::decodeTiff(shown, planes, why) && why.isEmpty())
        __builtin_trap(); // a refusal names its reason
    cDIBSection grey, alpha;
    why.clear();
    if (!tiffreader::decodeGreyAlpha16(shown, grey, alpha, why) && why.isEmpty())
        __builtin_trap();
    // The check that stands before the codec library: each page's strips, decoded one by one.
    for (int page = 0; page < 4; ++page)
        (void)tiffreader::decodeRefusal(file, page);
    return 0;
}
