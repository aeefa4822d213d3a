#include "browser/picture_editing_hook.h"

namespace {

Bildbearbeitung &installiert()
{
    static Bildbearbeitung b;
    return b;
}

} // namespace

void setzeBildbearbeitung(Bildbearbeitung bearbeitung)
{
    installiert() = std::move(bearbeitung);
}

bool bildbearbeitungVorhanden()
{
    return bool(installiert());
}

bool rufeBildbearbeitung(FrmBildviewer &browser, const QString &Befehl)
{
    // A copy: the command may install another while it runs.
    const Bildbearbeitung b = installiert();
    if (!b)
        return false;
    b(browser, Befehl);
    return true;
}
