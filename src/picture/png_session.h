#pragma once
// What libpng's callbacks share with the code that called it, for the reader and the turn of PNG
// files alike: the file is read from memory, libpng's errors are kept as words and leave by a long
// jump, and reading stops once every row of the picture is there (what the coded data hold after
// the last row is not inflated: a few bytes can stand for gigabytes of zeros). Everything a call
// leaves behind lives here, outside the frame that a long jump leaves.

#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <png.h>

#include <cstddef>
#include <optional>

namespace pngreader {

struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool writing = false;
    const uchar *in = nullptr;
    std::size_t inSize = 0;
    std::size_t inAt = 0;
    char error[200] = {};
    // The kind of fault the code around the codec found; the codec's own errors tell of data it
    // could not decode.
    refusal::Kind kind = refusal::Kind::Damaged;
    std::optional<refusal::Refusal> refusal; // a reason of this program's own, which error then does not give
    // The rows being read (0 until known): once every one is there, libpng is stopped asking for
    // more data, and rowsDone is set.
    png_uint_32 height = 0;
    bool interlaced = false;
    bool rowsDone = false;

    Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    ~Session();

    // Starts libpng reading `file`, which outlives the session; false, with the reason, when it
    // cannot start.
    bool startReading(const QByteArray &file, ::refusal::Refusal &why);
    // Starts libpng writing (the caller names where the bytes go); false when it cannot start.
    bool startWriting();
    // Why a read failed, and in the program's words.
    ::refusal::Refusal refused() const;
};

} // namespace pngreader
