#pragma once
// Starting and ending the program's main window in a window test, as the start-up does.

#include "album/album_model.h"
#include "base/program_options.h"
#include "browser/picture_browser.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/window_test_state.h"
#include "elements/core/stacking_controls.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "shell/resource_gauges.h"
#include "shell/splash_window.h"

#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>

// Runs a step that checks with QVERIFY (a helper of the test) and ends the test when it failed.
#define MM_SCHRITT(aufruf)              \
    do {                                \
        aufruf;                         \
        if (QTest::currentTestFailed()) \
            return;                     \
    } while (false)

namespace hauptfenstertest {

// The program folder of the test run, ending with '/'.
inline QString home()
{
    return qEnvironmentVariable("MIRVOMIRVO_HOME") + QLatin1Char('/');
}

// Writes an options file that keeps the wizard's start screen away.
inline void ohneStartfenster(ProgrammOptionen o = {})
{
    o.StartfensterAus = -1;
    QVERIFY(schreibeOptionen(home() + QStringLiteral("optionen"), o));
}

// Runs the start-up's three ticks with the command line and returns the main window.
inline frmMDI *starte(const QString &befehl)
{
    QPointer<frmSplash> splash = new frmSplash(befehl);
    benannt<QTimer>(splash, "Timer1")->stop(); // the test drives the ticks itself
    for (int i = 0; i < 3; ++i)
        splash->Timer1_Timer();
    return frmMDI::instanz();
}

// Runs the start-up's three ticks as "/mirvomirvoexplorer" starts the program (the picture browser
// alone, no main window) and waits until the splash window is gone: the program's browser window,
// shown; null when it did not come up so.
inline FrmBildviewer *starteNurBrowser()
{
    QPointer<frmSplash> splash = new frmSplash(QStringLiteral("/mirvomirvoexplorer"));
    benannt<QTimer>(splash, "Timer1")->stop();
    for (int i = 0; i < 3; ++i)
        splash->Timer1_Timer();
    if (!QTest::qWaitFor([&splash] { return splash.isNull(); }))
        return nullptr;
    FrmBildviewer *b = FrmBildviewer::vorhandeneInstanz();
    return b && b->isVisible() ? b : nullptr;
}

// Starts without the wizard's start screen: the main window, active, with the new album's one
// page window; null when it did not come up so.
inline frmMDI *starteMitSeite()
{
    ohneStartfenster();
    frmMDI *m = QTest::currentTestFailed() ? nullptr : starte(QString());
    if (!m || AlleSeitenfenster().size() != 1)
        return nullptr;
    m->activateWindow();
    return QTest::qWaitForWindowActive(m) ? m : nullptr;
}

// Closes the main window with nothing left to save and waits until it is gone.
inline void schliesse()
{
    QPointer<frmMDI> main = frmMDI::instanz();
    if (!main)
        return;
    Album.Geaendert = 0;
    for (int s = 1; s <= slotAnzahl(); ++s)
        SeitenStatusListe[s].Geaendert = 0;
    main->close();
    QTRY_VERIFY(!main);
}

// What a test of page windows in the main window starts from: no main window, the program's
// globals as before a start, the messages into the recorder, no resource readings, and the page
// windows' services as the program's start installs them. beendeMitSeiten undoes it.
inline void beginneMitSeiten(Meldungsrekorder &rekorder)
{
    schliesse();
    fenstertest::setzeProgrammZurueck();
    rekorder.installiere();
    setzeRessourcenQuelle({});
    installiereSeitenfensterdienste();
    installiereEbenenFenster();
}

inline void beendeMitSeiten()
{
    schliesse();
    Meldungsrekorder::entferne();
    setzeRessourcenQuelle({});
    setzeHauptfensterdienste(nullptr);
    setzeSpieldienste(nullptr);
    setzeEbenenFenster(nullptr);
}

// The caption of the page window the user sees in the main window m.
inline QString gezeigteSeite(const frmMDI *m)
{
    const auto *w = qobject_cast<const frmNotePad *>(m->aktivesSeitenfenster());
    return w ? w->windowTitle() : QString();
}

} // namespace hauptfenstertest
