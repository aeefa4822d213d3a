// Any bytes as a picture file read through the decoding helpers, as the program reads them:
// whatever the helper makes of a file (a picture, a refusal, a crash, a limit reached), the
// program gets a picture within the limits or none with a reason, and the next file is read by a
// helper again. The first byte chooses the ending, the rest is the file. The decoders' own
// coverage is not seen here (they run in the helper); the loader and TIFF targets fuzz them.
#include "fuzz_loader_files.h"

#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/picture_limits.h"
#include "picture/picture_loading.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A helper started from this program serves here and ends.
    decodinghelper::startDecodingHelpersOrServe();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char *ending = fuzzfiles::kEndings[data[0] % fuzzfiles::kEndingCount];
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (fuzzfiles::declaredPixels(file, ending) > fuzzfiles::kMaxFuzzPixels)
        return 0;
    const QString path = fuzzfiles::writeInput(data + 1, size - 1, ending);

    cDIBSection dib;
    const bool read = ladeBildFuerHintergrund(dib, path);
    if (read != dib.isCreated())
        __builtin_trap(); // a picture read is there
    if (!read && letzterLadefehler().isEmpty())
        __builtin_trap(); // no picture comes with a reason
    if (read && !pictureSizeAllowed(dib.Width(), dib.Height()))
        __builtin_trap();
    return 0;
}
