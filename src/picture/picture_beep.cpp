#include "picture/picture_beep.h"

#include <utility>

namespace {

PiepHandler &handler()
{
    static PiepHandler h;
    return h;
}

} // namespace

void setzePiepHandler(PiepHandler h)
{
    handler() = std::move(h);
}

void piep()
{
    if (handler())
        handler()();
}
