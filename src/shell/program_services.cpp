#include "shell/program_services.h"

#include "album/path_repair.h"
#include "htmlexport/page_html.h"
#include "picture/picture_beep.h"
#include "shell/hint_dialog.h"
#include "shell/message_box.h"

#include <QApplication>

void installiereProgrammdienste()
{
    installiereMeldungsfenster();
    installiereHinweisfenster();
    installiereSeitenHtmlSchreiber();
    installiereBildpfadReparatur();
    installiereSeitenfensterdienste();
    setzePiepHandler([] { QApplication::beep(); });
}
