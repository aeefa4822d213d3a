/*
 * Puts the program's globals back to their starting values, so that nothing one test leaves behind
 * reaches the next. beginneMitOrdner() runs this reset first and then adds the message recorder
 * and an emptied folder.
 */
#include "common/window_test_state.h"

#include "album/album_model.h"
#include "album/recent_albums.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "common/message_recorder.h"
#include "common/test_env.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"

#include <QSettings>

namespace fenstertest {

QString setzeProgrammZurueck()
{
    Optionen = ProgrammOptionen{};
    NurExplorer = false;
    Spielmodus = false;
    setzeLinkfolger({});
    setzeSpieluhr({});
    vergissTonausgabeMeldung();
    letzteSchriftgroesse = 10;
    DebugLog = false;
    Album = AlbumTyp{};
    setzeSeitenslotsZurueck();
    RecentFiles = {};
    // QSettings follows XDG_CONFIG_HOME, so testenv::setUp() must have run, or the user's own
    // stored list would be removed.
    QSettings{QStringLiteral("MirvoMirvo"), QStringLiteral("MirvoMirvo")}.remove(QStringLiteral("Recent Files"));
    AppPfad.clear();
    return testenv::freshProgramFolder();
}

QString beginneMitOrdner(Meldungsrekorder &Meldungen, const QString &Ordner)
{
    // The reset clears AppPfad, so the folder is assigned from its return value.
    AppPfad = setzeProgrammZurueck();
    Meldungen.installiere();
    return testenv::freshFolder(Ordner);
}

} // namespace fenstertest
