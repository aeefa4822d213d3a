// Covers: src/shell/splash_window.cpp
#include "platform/helper_process.h"
#include "browser/picture_browser.h"
#include "common/leftovers.h"
#include "common/qtest_registry.h"
#include "common/silent_helper.h"
#include "common/named_child.h"
#include "common/window_test_state.h"
#include "common/modal_helper.h"
#include "options/wizard_window.h"
#include "platform/record_io.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "shell/main_window.h"
#include "elements/button_faces.h"
#include "base/message.h"
#include "shell/message_box.h"
#include "shell/splash_window.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

// Drives the start-up window through its timer steps by hand and checks what each step leaves
// behind. Most tests stop Timer1 and call Timer1_Timer() themselves: tick 1 loads the options,
// tick 2 settles the program folder and the explorer switch, and tick 3 opens the main window or,
// in explorer mode, leaves the browser alone. Tick 3 may block in a modal window, so whatever has
// to answer that window must be armed before the call. The options file, the desktop entry and
// globals such as Optionen and NurExplorer are shared between tests, so init() runs before each
// one. Start-up windows are held in a QPointer because they delete themselves.
class TstStartup : public QObject {
    Q_OBJECT

    // Closes the wizard's modal start screen as soon as it appears.
    // Closes the next modal window once it is open: the start-up opens it after work that may
    // serve the windows meanwhile (a picture read by a decoding helper).
    static void closeModalSoon()
    {
        auto *t = new QTimer;
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, t, [t] {
            // Returning leaves the timer running, so the look is repeated 10 ms later, until no
            // helper is being waited for.
            if (helperprocess::servingWhileWaiting())
                return;
            if (QWidget *w = QApplication::activeModalWidget()) {
                w->close();
                // The timer has no parent, so it stops and frees itself after the one window it
                // closes; deleteLater() is needed because this code runs inside its own signal.
                t->stop();
                t->deleteLater();
            }
        });
        t->start();
    }

    // The options of a start without the wizard's start screen.
    static void ohneStartfenster()
    {
        ProgrammOptionen stored;
        stored.StartfensterAus = -1;
        QVERIFY(schreibeOptionen(qEnvironmentVariable("MIRVOMIRVO_HOME") + QStringLiteral("/optionen"), stored));
    }

private Q_SLOTS:
    void init()
    {
        fenstertest::setzeProgrammZurueck();
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Both folders lie outside the program folder. A desktop entry left by a normal start
        // would make the explorer test, which expects none, fail.
        QDir(base + QStringLiteral("/applications")).removeRecursively();
        QDir(base + QStringLiteral("/mime")).removeRecursively();
    }

    void startInEmptyProgramFolderCreatesOptionsAndWritesThemBack()
    {
        const QString home = qEnvironmentVariable("MIRVOMIRVO_HOME") + QLatin1Char('/');
        // An empty argument stands for a start with neither a file nor a switch.
        QPointer<frmSplash> splash = new frmSplash(QString());
        benannt<QTimer>(splash, "Timer1")->stop(); // the test drives the ticks itself
        splash->Timer1_Timer();
        QCOMPARE(benannt<QLabel>(splash, "lblStatus")->text(), QStringLiteral("Laden der Optionen ..."));
        // The new program folder holds the seeded options: a grid of 10 x 10.
        QVERIFY(QFileInfo::exists(home + QStringLiteral("optionen")));
        QCOMPARE(Optionen.RasterBreite, 10);
        QCOMPARE(Optionen.RasterHoehe, 10);
        QCOMPARE(Optionen.Schritte.SchrittH, 200);
        QCOMPARE(Optionen.Schritte.SchrittV, 600);
        QCOMPARE(Optionen.HinweisAus.lbound(), 0);
        QCOMPARE(Optionen.HinweisAus.ubound(), 20);

        // Tick 2 fixes the program path, with its closing slash, and in a normal start writes the
        // desktop entry.
        splash->Timer1_Timer();
        QCOMPARE(AppPfad, home);
        QVERIFY(!NurExplorer);
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("/applications/mirvomirvo.desktop")));

        // Armed before tick 3, because that call does not return until the wizard's start screen
        // is closed.
        closeModalSoon();
        splash->Timer1_Timer();
        QPointer<frmMDI> main = frmMDI::instanz();
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QTRY_VERIFY(!splash); // the main window's load closed the start-up window
        QCOMPARE(Optionen.Sprache, QStringLiteral("deutsch"));
        QVERIFY(QFileInfo(home + QStringLiteral("Temp")).isDir());

        main->close();
        QByteArray bytes;
        // Closing the main window has written the options by now, so the file can be read without
        // waiting.
        QVERIFY(recordfile::readAll(home + QStringLiteral("optionen"), bytes));
        // The wizard's load names a design (the catalogue folder while it holds none).
        QCOMPARE(bytes.size(), 164 + 7 + Optionen.WizardDesign.size());
        ProgrammOptionen back;
        RecordReader r(bytes);
        QVERIFY(r.read(back));
        QCOMPARE(back.Sprache, QStringLiteral("deutsch"));
        QCOMPARE(back.Schritte.SchrittV, 600);
    }

    void whatAKilledRunLeftInTheProgramFolderIsGoneAfterTheStart()
    {
        // The undo steps of a killed run's pages and an options file it had half written.
        const QString home = qEnvironmentVariable("MIRVOMIRVO_HOME") + QLatin1Char('/');
        // The folder name carries the number of a process that has already ended, which marks the
        // session as one nobody uses any more.
        const pid_t tot = reste::beendeterProzess();
        const QString sitzung = home + QStringLiteral("Temp/sitzung-%1-%2").arg(computerTag()).arg(tot);
        const QString optionen = reste::hinterlasse(home, QStringLiteral("tmp"), true);
        QVERIFY(!optionen.isEmpty());
        QVERIFY(QDir().mkpath(sitzung + QStringLiteral("/undo1")));
        QFile f(sitzung + QStringLiteral("/undo1/1.tmp"));
        // Opening for writing is enough to create the file; the session folder must not be empty,
        // so that its removal has to go down two levels.
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(reste::altern(sitzung));
        QVERIFY(reste::altern(optionen));
        QPointer<frmSplash> splash = new frmSplash(QString());
        benannt<QTimer>(splash, "Timer1")->stop();
        // The first tick alone has to clear both leftovers and still leave a proper options file
        // in place.
        splash->Timer1_Timer();
        QVERIFY(!QFileInfo::exists(sitzung));
        QVERIFY(!QFileInfo::exists(optionen));
        QVERIFY(QFileInfo::exists(home + QStringLiteral("optionen")));
        splash->close();
    }

    void wizardStartScreenIsSkippedWhenSwitchedOff()
    {
        ProgrammOptionen stored;
        stored.StartfensterAus = -1;
        QVERIFY(schreibeOptionen(qEnvironmentVariable("MIRVOMIRVO_HOME") + QStringLiteral("/optionen"), stored));
        QPointer<frmSplash> splash = new frmSplash(QString());
        benannt<QTimer>(splash, "Timer1")->stop();
        bool looked = false;
        bool sawModal = false;
        // Queued before the ticks, this runs as soon as events are handled: inside the start
        // screen's own loop if one opened, otherwise at the latest while QTRY_VERIFY(looked)
        // waits. The flag looked proves that the check took place, since sawModal alone would also
        // be false if it never ran.
        QTimer::singleShot(0, [&] {
            looked = true;
            sawModal = QApplication::activeModalWidget() != nullptr;
        });
        for (int i = 0; i < 3; ++i)
            splash->Timer1_Timer();
        QVERIFY(frmMDI::instanz());
        QTRY_VERIFY(looked);
        QVERIFY(!sawModal);
        frmMDI::instanz()->close();
    }

    void explorerSwitchStartsOnlyTheBrowser()
    {
        // The blanks around the switch belong to the test: it must be recognised in spite of them.
        QPointer<frmSplash> splash = new frmSplash(QStringLiteral("  /mirvomirvoexplorer "));
        benannt<QTimer>(splash, "Timer1")->stop();
        splash->Timer1_Timer();
        splash->Timer1_Timer();
        QVERIFY(NurExplorer);
        QCOMPARE(benannt<QLabel>(splash, "lblStatus")->text(), QStringLiteral("MirvoMirvo Explorer starten ..."));
        QPointer<FrmBildviewer> browser = splash->Browser();
        QVERIFY(browser && browser->isVisible());
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // In this mode two ticks leave no desktop entry, whereas the same two ticks of a normal
        // start write one.
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("/applications/mirvomirvo.desktop")));
        // The third tick closes the start-up window only; the browser must outlive it, as it is
        // now the whole program.
        splash->Timer1_Timer();
        QTRY_VERIFY(!splash);
        QVERIFY(!browser.isNull());
        // Closing the browser ends the run and keeps the options.
        Optionen.BildOrdner = QStringLiteral("/fotos");
        browser->close();
        QVERIFY(QFileInfo(qEnvironmentVariable("MIRVOMIRVO_HOME") + QStringLiteral("/optionen")).size() > 0);
        // NurExplorer is a global that outlives this test, while other tests expect a normal
        // start.
        NurExplorer = false;
    }

    void switchWithCapitalsIsNotRecognised()
    {
        // Differs from the accepted switch only in its capitals, so the comparison is shown to be
        // case-sensitive.
        QPointer<frmSplash> splash = new frmSplash(QStringLiteral("/MirvoMirvoExplorer"));
        benannt<QTimer>(splash, "Timer1")->stop();
        splash->Timer1_Timer();
        splash->Timer1_Timer();
        QVERIFY(!NurExplorer);
        QVERIFY(!splash->Browser());
        splash->close();
    }

    void messageDuringTheStartIsTheActiveVisibleWindow()
    {
        // Without the wizard's start screen, the message boxes are what tick 3 has to wait for.
        ohneStartfenster();
        const QString datei = QDir::tempPath() + QStringLiteral("/mm startup kaputt.apr");
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Das ist kein Album");
        // Closing flushes the text to disk before the start reads the file.
        f.close();
        installiereMeldungsfenster();

        QPointer<frmSplash> splash = new frmSplash(datei);
        benannt<QTimer>(splash, "Timer1")->stop();
        // The start-up window has to be on screen, otherwise it could not cover a message box and
        // the checks below would prove nothing.
        splash->show();
        splash->Timer1_Timer();
        splash->Timer1_Timer();
        QVERIFY(splash->isVisible());

        // Every box of the start (the new album's missing template, then the damaged album).
        QStringList texte;
        int aktiv = 0;
        int sichtbar = 0;
        QStringList darueber; // visible windows that stay on top of every other
        // A named std::function rather than a plain lambda, because it hands itself on to wait for
        // the next box. Each box adds one text and, if all is well, one to both counters: two
        // boxes give 2 texts, sichtbar 2 and aktiv 2.
        std::function<void(frmFrageJaNeinAlle *)> antworte = [&](frmFrageJaNeinAlle *box) {
            texte << benannt<QLabel>(box, "Label1")->text();
            sichtbar += box->isVisible() ? 1 : 0;
            aktiv += QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, 2000) ? 1 : 0;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w != box && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                    darueber << w->objectName();
            }
            // Arming for the next box comes before the click, since the click lets the start go on
            // to it. The message about the invalid format is the last one expected, so the chain
            // ends there.
            if (!texte.last().contains(QStringLiteral("hat ein ungültiges Format")))
                modalhelper::wennOffen<frmFrageJaNeinAlle>(antworte, box);
            benannt<GrafikButton>(box, "cmdOK")->click();
        };
        modalhelper::wennOffen<frmFrageJaNeinAlle>(antworte);
        splash->Timer1_Timer(); // the main window's load opens the album
        setzeMeldungsHandler({});
        QFile::remove(datei);

        // Checked first because last() must not be called on an empty list.
        QVERIFY(!texte.isEmpty());
        QVERIFY(texte.last().contains(QStringLiteral("hat ein ungültiges Format")));
        QCOMPARE(sichtbar, texte.size());
        QCOMPARE(aktiv, texte.size());
        QCOMPARE(darueber, QStringList());
        QTRY_VERIFY(!splash);
        QVERIFY(frmMDI::instanz());
        frmMDI::instanz()->close();
    }

    void startupWindowComesBackAfterAModalWindow()
    {
        QPointer<frmSplash> splash = new frmSplash(QString());
        benannt<QTimer>(splash, "Timer1")->stop();
        splash->show();
        // Takes the visibility of the start-up window while the dialog is open, so false is the
        // wanted result; beginning with true makes the test fail if the value is never taken.
        bool verdeckt = true;
        QTimer::singleShot(0, [&] {
            verdeckt = splash->isVisible();
            // Closing the dialog from within its own event loop is what lets exec() below return.
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        QDialog frage;
        frage.exec();
        QVERIFY(!verdeckt);
        QVERIFY(splash->isVisible());
        splash->close();
    }

    void spaceOnTheStartScreenPressesTheFocusedButton()
    {
        QPointer<frmSplash> splash = new frmSplash(QString());
        benannt<QTimer>(splash, "Timer1")->stop();
        splash->Timer1_Timer();
        splash->Timer1_Timer();
        QString fokus;
        // Starts with the failing value, so a start screen that never appeared cannot pass.
        bool offenNachTaste = true;
        modalhelper::wennOffen<frmWizzard>([&](frmWizzard *wizard) {
            QVERIFY(QTest::qWaitForWindowActive(wizard));
            // The keyboard comes to the start screen once its activation has been handed on (after
            // a page window that was active while its pictures were read).
            QTRY_VERIFY(wizard->isAncestorOf(QApplication::focusWidget()));
            QWidget *w = QApplication::focusWidget();
            QVERIFY(w);
            fokus = w->objectName();
            // The click sends press and release in one call, so visibility can be read straight
            // afterwards.
            QTest::keyClick(w, Qt::Key_Space);
            offenNachTaste = wizard->isVisible();
        });
        splash->Timer1_Timer(); // tick 3 waits in the start screen
        // Still 0: the space bar reached the focused button and did not toggle the option that
        // turns the start screen off.
        QCOMPARE(Optionen.StartfensterAus, qint16(0)); // the switch stays as it was
        QCOMPARE(fokus, QStringLiteral("Command3"));
        QVERIFY(!offenNachTaste);
        QVERIFY(frmMDI::instanz());
        frmMDI::instanz()->close();
    }

    // A start whose page's pictures a helper holds shows the main window at once: the start-up
    // window is gone while the page waits, which shows that it works and takes Esc.
    void theMainWindowComesWhileAHelperHoldsThePagesPictures()
    {
        ohneStartfenster();
        QPointer<frmSplash> splash = new frmSplash(QString());
        benannt<QTimer>(splash, "Timer1")->stop();
        splash->show();
        // All three start with the value that fails the test, so a wait that never begins is
        // noticed.
        bool gesehen = false, startfensterZuSehen = true, hauptfensterZuSehen = false;
        // (As the first wait begins: Esc breaks it off, and the page's other reads with it.)
        SchweigenderHelfer helfer(QStringLiteral("/Button"), 600, [&] {
            // The callback may come again for later waits. std::exchange returns the old value,
            // false the first time and true from then on, so only the first wait is measured and
            // gets the Esc key.
            if (std::exchange(gesehen, true))
                return;
            startfensterZuSehen = splash && splash->isVisible();
            frmMDI *m = frmMDI::instanz();
            hauptfensterZuSehen = m && m->isVisible();
            if (m)
                QTest::keyClick(m, Qt::Key_Escape);
        });
        for (int i = 0; i < 3; ++i)
            splash->Timer1_Timer();
        QVERIFY(gesehen);
        // As many helper waits have ended as were begun, so Esc left none hanging.
        QCOMPARE(helfer.beendet(), helfer.begonnen());
        QCOMPARE(int(helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        QVERIFY(!startfensterZuSehen);
        QVERIFY(hauptfensterZuSehen);
        QTRY_VERIFY(!splash);
        QVERIFY(frmMDI::instanz());
        frmMDI::instanz()->close();
    }

    void keyPressClosesTheStartupWindow()
    {
        // Timer1 is not stopped here, as the test drives no ticks; the key press alone must close
        // the window.
        QPointer<frmSplash> splash = new frmSplash(QString());
        splash->show();
        QTest::keyClick(splash.data(), Qt::Key_A);
        QTRY_VERIFY(!splash);
    }
};

MM_QTEST_REGISTER(tst_startup, TstStartup)
#include "tst_startup.moc"
