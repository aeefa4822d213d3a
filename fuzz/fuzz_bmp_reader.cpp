// Any bytes as a BMP file and as an icon file: the bitmap decoder makes a picture (with its
// alpha, where asked) or refuses with a reason, never reads or writes outside its memory.
#include "fuzz_loader_files.h"

#include "picture/bmp_reader.h"
#include "picture/dib_section.h"
#include "picture/refusal_reasons.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Run-length bitmaps may rightly stand for up to 100 million pixels in a few hundred bytes,
    // in a bitmap file or an icon; larger than 2^20 pixels are skipped as only slow (the decoder
    // refuses those that the data cannot describe before any work: they run).
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    if (fuzzfiles::bmpPixels(file, 0) > fuzzfiles::kMaxFuzzPixels || fuzzfiles::icoPixels(file) > fuzzfiles::kMaxFuzzPixels)
        return 0;
    for (bool icon : {false, true}) {
        cDIBSection out;
        refusal::Refusal fehler;
        const bool made = icon ? decodeIco(file, out, fehler) : decodeBmp(file, out, fehler);
        if (made != out.isCreated() || made != fehler.detail.isEmpty())
            __builtin_trap();
    }
    // With its alpha: the same picture, and an alpha of its size or none.
    cDIBSection out, alpha;
    refusal::Refusal fehler;
    const bool made = decodeBmp(file, out, fehler, alpha);
    if (made != out.isCreated() || (alpha.isCreated() && (alpha.Width() != out.Width() || alpha.Height() != out.Height())))
        __builtin_trap();
    return 0;
}
