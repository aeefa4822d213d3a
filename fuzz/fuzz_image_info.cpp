// Any bytes as the start of a picture file: the header probe reports a kind and a size or
// nothing, never reads outside its buffer.
#include "picture/image_info.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CImageInfo info;
    info.readFromBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (info.ImageType() < 0 || info.ImageType() > 4 || info.Width() < 0 || info.Height() < 0)
        __builtin_trap();
    if (info.ImageType() == 0 && (info.Width() != 0 || info.Height() != 0 || info.Depth() != 0))
        __builtin_trap();
    return 0;
}
