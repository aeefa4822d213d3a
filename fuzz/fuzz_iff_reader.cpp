// Any bytes as an IFF file: the ILBM and PBM reader makes a picture within the limits or refuses
// with a reason, never reads or writes outside its memory.
#include "picture/dib_section.h"
#include "picture/refusal_reasons.h"
#include "picture/picture_limits.h"
#include "picture/iff_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    cDIBSection out;
    refusal::Refusal fehler;
    const bool made = decodeIff(file, out, fehler);
    if (made != out.isCreated() || made != fehler.detail.isEmpty())
        __builtin_trap();
    if (made && !pictureSizeAllowed(out.Width(), out.Height()))
        __builtin_trap();
    return 0;
}
