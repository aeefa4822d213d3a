// Any bytes as a picture file under any ending of the loaders' table: LadePicture gives a
// picture within the limits or none with a reason, never a crash or a read outside memory.
// The first byte chooses the ending, the rest is the file.
#include "fuzz_loader_files.h"

#include "picture/dib_section.h"
#include "picture/picture_limits.h"
#include "picture/picture_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char *ending = fuzzfiles::kEndings[data[0] % fuzzfiles::kEndingCount];
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (fuzzfiles::declaredPixels(file, ending) > fuzzfiles::kMaxFuzzPixels)
        return 0;
    const QString path = fuzzfiles::writeInput(data + 1, size - 1, ending);

    const QImage picture = LadePicture(path);
    if (picture.isNull() == letzterLadefehler().isEmpty())
        __builtin_trap(); // a picture comes without a reason, no picture with one
    if (!picture.isNull() && !pictureSizeAllowed(picture.width(), picture.height()))
        __builtin_trap();
    cDIBSection dib;
    if (ladeBildInDib(dib, path) == picture.isNull())
        __builtin_trap(); // both loaders agree
    return 0;
}
