#include "base/colour_choice.h"

#include "platform/hook.h"

namespace {

// Until the main window installs its dialog every choice is cancelled.
Hook<std::optional<qint32>(qint32)> farbwahlHook{"Farbwahl"};

} // namespace

std::optional<qint32> waehleFarbe(qint32 Farbe)
{
    return farbwahlHook(Farbe);
}

void setzeFarbwahl(Farbwahl Wahl)
{
    farbwahlHook.set(std::move(Wahl));
}
