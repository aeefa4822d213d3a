#include "browser/picture_editing_hook.h"

#include "platform/hook.h"

namespace {

Hook<void(Browserwerkzeugdienst &, const QString &)> bildbearbeitungHook{"Bildbearbeitung"};

} // namespace

void setzeBildbearbeitung(Bildbearbeitung bearbeitung)
{
    bildbearbeitungHook.set(std::move(bearbeitung));
}

bool bildbearbeitungVorhanden()
{
    return bildbearbeitungHook.isSet();
}

bool rufeBildbearbeitung(Browserwerkzeugdienst &browser, const QString &Befehl)
{
    // The hook runs a snapshot: the command may install another while it runs.
    if (!bildbearbeitungHook.isSet())
        return false;
    bildbearbeitungHook(browser, Befehl);
    return true;
}
