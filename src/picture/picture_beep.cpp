#include "picture/picture_beep.h"

#include "platform/hook.h"

#include <utility>

namespace {

// Without a handler nothing sounds.
Hook<void()> piepHook{"PiepHandler"};

} // namespace

void setzePiepHandler(PiepHandler h)
{
    piepHook.set(std::move(h));
}

void piep()
{
    piepHook();
}
