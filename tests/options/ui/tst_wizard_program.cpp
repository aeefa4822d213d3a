// The album wizard in the running program: opened from the start screen and from the main
// window, its "Fertig" handing the plan to the main window's build timer.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "common/chooser_answers.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "elements/button_faces.h"
#include "options/options_services.h"
#include "options/wizard_plan.h"
#include "options/wizard_window.h"
#include "pagewindow/page_window.h"
#include "playmode/play_mode.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>

// The wizard in the running program: start-up, the hand-over's page removal and the timer, and
// the start screen's last album.
class TstWizardProgram : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;

    // Starts the program and hands aktion the wizard that opens with it. The callback is
    // registered before starte because the wizard is already open while that call runs. The result
    // is null when the start screen was not visible, so the callers' QVERIFY(m) fails on it;
    // aktion has run even then.
    static QPointer<frmMDI> startMitStartseite(std::function<void(frmWizzard *)> aktion)
    {
        bool gesehen = false;
        modalhelper::wennOffen<frmWizzard>([&](frmWizzard *w) {
            // Read before aktion, since a click made there may hide the start screen or close the
            // wizard.
            gesehen = benannt<QWidget>(w, "picStarter")->isVisible();
            aktion(w);
        });
        QPointer<frmMDI> m = hauptfenstertest::starte(QString());
        if (!gesehen)
            qWarning("the start screen did not come up");
        return gesehen ? m : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        hauptfenstertest::beginneMitSeiten(m_meldungen);
        installiereOptionsdienste();
    }
    // The program is ended first and the services are set to null after it, the reverse of the
    // order in init.
    void cleanup()
    {
        hauptfenstertest::beendeMitSeiten();
        setzeOptionsdienste(nullptr);
    }

    void finishRemovesTheUntouchedFirstPageAndStartsTheTimer()
    {
        // What "Fertig" left is read the moment it was clicked: on a slow run the timer may
        // have fired (and the build begun) before the start returns.
        bool gestartet = false, ohneFenster = false;
        // The start value -1 differs from the expected 0, so the later check fails if the callback
        // never came this far.
        qint16 seiten = -1;
        QPointer<frmMDI> m = startMitStartseite([&](frmWizzard *w) {
            benannt<GrafikButton>(w, "Command1")->click();
            // Setting Schritt and calling Seiten goes straight to the last step without four
            // clicks on "Weiter >".
            w->Schritt = 5;
            w->Seiten();
            benannt<GrafikButton>(w, "cmdFertig")->click();
            // The local m is assigned once the start has returned, so here the main window has to
            // be looked up among the top-level widgets.
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *hauptfenster = qobject_cast<frmMDI *>(t))
                    gestartet = benannt<QTimer>(hauptfenster, "tmrWizzard")->isActive();
            seiten = Album.Seitenanzahl;
            ohneFenster = AlleSeitenfenster().isEmpty();
        });
        QVERIFY(m);
        QVERIFY(gestartet);
        QVERIFY(benannt<QTimer>(m, "tmrWizzard")->isSingleShot());
        QCOMPARE(benannt<QTimer>(m, "tmrWizzard")->interval(), 1000);
        QCOMPARE(seiten, qint16(0));
        QVERIFY(ohneFenster);
        // A single shot of 1000 ms turns inactive by itself once it fires; 3000 ms leaves room for
        // a slow run.
        QTRY_VERIFY_WITH_TIMEOUT(!benannt<QTimer>(m, "tmrWizzard")->isActive(), 3000);
    }

    void finishKeepsAChangedFirstPage()
    {
        hauptfenstertest::ohneStartfenster();
        QPointer<frmMDI> m = hauptfenstertest::starte(QString());
        QVERIFY(m);
        QCOMPARE(AlleSeitenfenster().size(), 1);
        // The window's Tag is the index of its page in the status list. The mark -1 makes the page
        // a changed one, so "Fertig" leaves it standing: the page count stays 1, where the
        // untouched page in the test above brings it to 0.
        SeitenStatusListe[AlleSeitenfenster().first()->Tag()].Geaendert = -1;
        modalhelper::wennOffen<frmWizzard>([](frmWizzard *w) {
            w->Schritt = 2;
            w->Seiten();
            benannt<GrafikButton>(w, "cmdFertig")->click();
        });
        // The callback must be registered before this call, which comes back after the wizard has
        // closed; the results can therefore be checked on the next line.
        m->mnuWizzard_Click();
        QVERIFY(benannt<QTimer>(m, "tmrWizzard")->isActive());
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(AlleSeitenfenster().size(), 1);
    }

    void secondStartOpensTheLastAlbumWhenItExists()
    {
        // An album saved in a temporary folder becomes LetztesAlbum.
        const QString ordner = hauptfenstertest::home() + QStringLiteral("alt/");
        QDir().mkpath(ordner);
        {
            hauptfenstertest::ohneStartfenster();
            QPointer<frmMDI> m = hauptfenstertest::starte(QString());
            QVERIFY(m);
            Album.Geaendert = -1;
            QVERIFY(SpeicherDatei(ordner + QStringLiteral("Reise.apr"), 0));
            hauptfenstertest::schliesse();
        }
        // Three cases: an album that exists, a path whose file is missing, and no path at all. The
        // last two must leave the empty album in place without a message.
        for (const QString &letztes : {ordner + QStringLiteral("Reise.apr"), ordner + QStringLiteral("weg.apr"), QString()}) {
            ProgrammOptionen o;
            o.LetztesAlbum = letztes;
            // The options are written to disk before the start, because the start-up reads
            // LetztesAlbum from there.
            QVERIFY(schreibeOptionen(hauptfenstertest::home() + QStringLiteral("optionen"), o));
            // What the choice itself says (the start-up before it tells of the missing template).
            QPointer<frmMDI> m = startMitStartseite([this](frmWizzard *w) {
                m_meldungen.meldungen.clear();
                benannt<GrafikButton>(w, "Command2")->click();
            });
            QVERIFY(m);
            // "alt/Reise.apr" gives the album name "Reise"; "alt/weg.apr" and the empty string
            // both give "Album".
            QCOMPARE(Album.Name, letztes.endsWith(QStringLiteral("Reise.apr")) ? QStringLiteral("Reise") : QStringLiteral("Album"));
            QVERIFY(!benannt<QTimer>(m, "tmrWizzard")->isActive());
            QVERIFY(m_meldungen.meldungen.empty());
            hauptfenstertest::schliesse();
        }
    }

    void openingTheWizardStopsPlayMode()
    {
        hauptfenstertest::ohneStartfenster();
        QPointer<frmMDI> m = hauptfenstertest::starte(QString());
        QVERIFY(m);
        QAction *spiel = m->mainToolBar()->Button(21);
        QAction *stopp = m->mainToolBar()->Button(22);
        spiel->trigger();
        QVERIFY(Spielmodus);
        // Both flags begin with the value the test rejects, so it also fails when the wizard never
        // opens.
        bool spielImWizard = true;
        bool starter = true;
        modalhelper::wennOffen<frmWizzard>([&](frmWizzard *w) {
            spielImWizard = Spielmodus;
            starter = benannt<QWidget>(w, "picStarter")->isVisible();
            benannt<GrafikButton>(w, "cmdAbbrechen")->click();
        });
        m->mnuWizzard_Click();
        QVERIFY(!spielImWizard);
        QVERIFY(!starter);
        // Cancelling the wizard does not resume play mode: the button that began it can be pressed
        // again and the one beside it cannot.
        QVERIFY(spiel->isEnabled());
        QVERIFY(!stopp->isEnabled());
    }

    void thirdStartKeepsTheEmptyAlbum()
    {
        QPointer<frmMDI> m = startMitStartseite([](frmWizzard *w) { benannt<GrafikButton>(w, "Command3")->click(); });
        QVERIFY(m);
        QCOMPARE(Album.Name, QStringLiteral("Album"));
        // The one page of the new album is still there, unlike after "Fertig", and this way in
        // does not set the flag that turns the start screen off.
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(Optionen.StartfensterAus, qint16(0));
    }
};

MM_QTEST_REGISTER(tst_wizard_program, TstWizardProgram)
#include "tst_wizard_program.moc"
