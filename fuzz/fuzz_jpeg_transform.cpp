// Any bytes as a JPEG file turned or mirrored (the first byte chooses one of the eight ways):
// the transform, the reading and writing of a picture index of further pictures and the
// re-encode never read or write outside their bytes, and a file whose index was kept comes out
// with an index that names pictures which are there.
#include "picture/jpeg_segments.h"
#include "picture/jpeg_turn.h"
#include "picture/mpf_index.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto transform = jpegturn::Transform(data[0] % 8);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    mpf::Index index;
    const mpf::Found found = mpf::readIndex(bytes, index);
    QByteArray out;
    const jpegturn::Result r = jpegturn::transformJpeg(bytes, transform, out, nullptr, 75);
    if (found == mpf::Found::Index && (r == jpegturn::Result::Lossless || r == jpegturn::Result::Reencoded)) {
        std::vector<mpf::Picture> further;
        if (mpf::readIndex(out, index) != mpf::Found::Index
            || !mpf::furtherPictures(out, index, jpegsegments::codedEnd(out), further))
            __builtin_trap();
    }
    return 0;
}
