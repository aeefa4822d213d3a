#include "shell/program_services.h"

#include "album/path_repair.h"
#include "batchtools/browser_batch_run.h"
#include "browser/picture_editing_hook.h"
#include "dialogs/dialog_services.h"
#include "htmlexport/page_html.h"
#include "pagewindow/page_window.h"
#include "pagewindow/tool_window_target.h"
#include "picture/picture_beep.h"
#include "shell/common_dialogs.h"
#include "shell/hint_dialog.h"
#include "shell/message_box.h"
#include "shell/qt_language.h"
#include "shell/search_results_window.h"
#include "shell/tiling.h"

#include <QApplication>

void installiereProgrammdienste()
{
    // Qt's dialogs speak German until the options name another language.
    setzeQtSprache(QStringLiteral("deutsch"));
    installiereMeldungsfenster();
    installiereHinweisfenster();
    installiereSeitenHtmlSchreiber();
    installiereBildpfadReparatur();
    installiereSeitenfensterdienste();
    installiereEbenenFenster();
    installiereWerkzeugziel();
    setzeFarbwahl(waehleFarbeImDialog);
    setzeTexturvorschau([](QWidget *Ziel, const QString &Datei) {
        TexturVorschauZiel = Ziel;
        KachleTexturVorschau(Datei);
    });
    installiereSuchergebnisfenster();
    setzePiepHandler([] { QApplication::beep(); });
    setzeBildbearbeitung(bearbeiteImBrowser);
}
