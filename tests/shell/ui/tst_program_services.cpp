// Covers: src/elements/core/stacking_controls.cpp, src/playmode/play_services.cpp, src/platform/app_paths.cpp
// The program's start-up installs every service that the lower layers call: a hook left empty
// would silently switch off a command (a menu item disabled, a dialog that never shows).

#include "album/album_ui.h"
#include "base/globals.h"
#include "common/message_recorder.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "editing/tool_window.h"
#include "elements/core/stacking_controls.h"
#include "options/options_services.h"
#include "pagewindow/main_window_services.h"
#include "platform/app_paths.h"
#include "platform/hook.h"
#include "platform/temporary_files.h"
#include "playmode/play_services.h"
#include "shell/main_window.h"
#include "shell/program_services.h"

#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTest>

#include <set>
#include <string>
#include <typeinfo>

namespace {

// Adds the names of the hooks installed now.
void merkeGesetzte(std::set<std::string> &gesetzt)
{
    for (const HookInfo &h : registeredHooks())
        if (h.set)
            gesetzt.insert(h.name);
}

} // namespace

class TstProgramServices : public QObject {
    Q_OBJECT
    QPointer<frmMDI> m_main;
    Meldungsrekorder m_rekorder;

private Q_SLOTS:
    void init() { AppPfad = fenstertest::setzeProgrammZurueck(); }

    void cleanup()
    {
        delete m_main;
        Meldungsrekorder::entferne();
        fenstertest::setzeProgrammZurueck();
    }

    void everyHookIsInstalledAtStartUp()
    {
        // What the test program set before (its helpers' test jobs) is not the start-up's.
        std::set<std::string> vorher, gesetzt;
        merkeGesetzte(vorher);
        installiereProgrammdienste();
        merkeGesetzte(gesetzt);
        // The main window installs the rest while it lives (a recorder takes its messages).
        m_rekorder.installiere();
        m_main = new frmMDI(QString());
        merkeGesetzte(gesetzt);

        std::set<std::string> alle;
        QStringList leer, verstellt;
        for (const HookInfo &h : registeredHooks()) {
            alle.insert(h.name);
            // A test seam runs the program on its default; only tests install something in it.
            if (!gesetzt.count(h.name) && !h.testSeam)
                leer << QString::fromStdString(h.name);
            if (gesetzt.count(h.name) && h.testSeam && !vorher.count(h.name))
                verstellt << QString::fromStdString(h.name);
        }
        QVERIFY2(leer.isEmpty(), qPrintable(QStringLiteral("not installed: ") + leer.join(QStringLiteral(", "))));
        QVERIFY2(verstellt.isEmpty(),
                 qPrintable(QStringLiteral("test seams installed: ") + verstellt.join(QStringLiteral(", "))));
        // The list above is the program's: the seams and the hooks of the lowest layers are in it,
        // the test seams too.
        for (const char *name : {"MeldungsHandler", "BildpfadReparatur", "Dialoglaeufer", "Bildindexgenerator",
                                 "Fehlereinspeisung", "MedienFabrik", "HtmlOrdnerwahl", "ForeignOwner",
                                 "DrehErgebnis", "WriteFailure", "WriteStepFailure", "RewriteInPlaceProbe"})
            QVERIFY2(alle.count(name), name);

        // The services installed as objects.
        QVERIFY(typeid(hauptfenster()) != typeid(Hauptfensterdienste));
        QVERIFY(typeid(optionsdienste()) != typeid(Optionsdienste));
        QVERIFY(typeid(spieldienste()) != typeid(Spieldienste));
        QVERIFY(typeid(werkzeugziel()) != typeid(Werkzeugziel));
        QVERIFY(typeid(albumUi()) != typeid(AlbumUi));
        QVERIFY(ebenenFenster());
    }

    // Start-up installs the program's log too: what the clean-up at the start says of a safety
    // copy it passes over is in the log file of the program folder.
    void theCleanUpAtTheStartIsLoggedInTheProgramFolder()
    {
        installiereProgrammdienste();
        QString andererRechner = computerTag();
        andererRechner[3] = andererRechner[3] == QLatin1Char('f') ? QLatin1Char('e') : QLatin1Char('f');
        const QString kopie = AppPfad + QStringLiteral(".mirvomirvo-%1-4711-abcdefghij.optionen.sicherung").arg(andererRechner);
        QFile f(kopie);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        apppaths::removeLeftoversOfEndedRuns();
        QFile log(AppPfad + QStringLiteral("mirvomirvo.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString zeilen = QString::fromUtf8(log.readAll());
        QVERIFY2(zeilen.contains(QStringLiteral("mirvomirvo.safetycopy: safety copy %1 of %2optionen not put back: made on another computer")
                                     .arg(kopie, AppPfad)),
                 qPrintable(zeilen));
    }
};

MM_QTEST_REGISTER(tst_program_services, TstProgramServices)
#include "tst_program_services.moc"
