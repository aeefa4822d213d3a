// Any bytes as a PCX file: the reader makes a picture or refuses, never reads or writes
// outside its memory.
#include "picture/pcx_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    PcxReader reader;
    const bool made = reader.loadFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (made != reader.hasPicture())
        __builtin_trap();
    if (made) {
        // Drawn into a small box, the way a loader shows it.
        QImage box(17, 9, QImage::Format_RGB32);
        reader.setAutoscale(false);
        reader.DrawPCX(box);
    }
    (void)reader.IsPCX();
    return 0;
}
