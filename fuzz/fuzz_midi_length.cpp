// Any bytes as a MIDI file: the length of the piece is read without reading outside the bytes,
// and is a finite number of seconds, never negative.
#include "platform/sound/midi_length.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<double> dauer = midiSpieldauer(file);
    if (dauer && (!std::isfinite(*dauer) || *dauer < 0))
        __builtin_trap();
    return 0;
}
