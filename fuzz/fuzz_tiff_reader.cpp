// Any bytes as a TIFF file: the structure reader, the rules that refuse coded data too short for
// the picture they declare or declaring another, the program's TIFF decoders and the check of
// every strip that stands before the codec library give a picture or a refusal with its reason,
// never a read outside memory or work out of proportion to the bytes.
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
    for (const quint64 at : tiff.chain(kMostTiffPagesLookedAt))
        (void)tiffCodedDataRefusal(tiff, at);
    // The decoders see what the probe has named and checked, as on every path of the program;
    // pictures above the fuzzing bound are only slow.
    const PictureProbe probe = probePictureData(file);
    if (probe.kind != PictureKind::Tiff || !probe.usable() || probe.width * probe.height > fuzzfiles::kMaxFuzzPixels)
        return 0;
    // The check that stands before the codec library: the pages' strips decoded one by one up to
    // the page the file shows, which the decoders then get first.
    const tiffreader::ShownPage shown = tiffreader::shownPage(file);
    if (shown.page < 0 && (!shown.refusal || shown.refusal->detail.isEmpty()))
        __builtin_trap(); // a refusal names its reason
    const QByteArray first = tiffWithPageFirst(file, shown.page < 0 ? probe.pageDirectory : shown.directory);
    tiffreader::Planes planes;
    refusal::Refusal why;
    if (!tiffreader::decodeTiff(first, planes, why) && why.detail.isEmpty())
        __builtin_trap();
    cDIBSection grey, alpha;
    why = {};
    if (!tiffreader::decodeGreyAlpha16(file, grey, alpha, why) && why.detail.isEmpty())
        __builtin_trap();
    (void)tiffreader::decodeRefusal(file);
    return 0;
}
