// The batch run started from the picture browser: Esc in the browser window asks the question
// once, the status label and progress bar show the run and the common end, the list is read
// anew at the end; the editing command without a job does only the common end.

#include "base/globals.h"
#include "base/program_options.h"
#include "batchtools/browser_batch_run.h"
#include "browser/picture_browser.h"
#include "browser/picture_editing_hook.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "picture/dib_section.h"
#include "picture/picture_random.h"
#include "picture/picture_saving.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TstBrowserBatchRun : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QString m_ordner;

    std::unique_ptr<FrmBildviewer> browserAufOrdner()
    {
        Optionen.BildOrdner = m_ordner;
        Optionen.ExplorerModus = QStringLiteral("normal");
        auto b = std::make_unique<FrmBildviewer>();
        b->show();
        b->Form_Activate();
        b->setzeDir1Path(m_ordner);
        return b;
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_meldungen.installiere();
        m_ordner = QDir::cleanPath(testenv::root() + QStringLiteral("stapel"));
        QDir(m_ordner).removeRecursively();
        QVERIFY(QDir().mkpath(m_ordner));
        cDIBSection d;
        QVERIFY(d.Create(900, 700));
        PictureProgress p;
        PictureRandom z(5);
        d.effectRandomiseBits(p, false, z);
        for (int i = 0; i < 6; ++i)
            QVERIFY(SpeicherDib(d, m_ordner + QStringLiteral("/p%1.png").arg(i), 90));
    }

    void cleanup()
    {
        setzeBearbeitungsdialog({});
        setzeBildbearbeitung({});
        FrmBildviewer::verwerfeInstanz();
        Meldungsrekorder::entferne();
    }

    void escFragtEinmalUndNeinGehtWeiter()
    {
        auto b = browserAufOrdner();
        QCOMPARE(b->File1.ListCount(), 6);
        b->File1.alleAuswaehlen();
        b->File1.setSelected(5, false);
        b->Abbruch = true; // left over from before: forgotten at the start

        StapelAuftrag a;
        a.eintraege = {QStringLiteral("Emboss"), QStringLiteral("Kontrast(5)"), QStringLiteral("Blureffect"),
                       QStringLiteral("SW-Photo"), QString()};
        a.optionen.namensAnhang = QStringLiteral("_b");
        a.gleichzeitig = 1;
        // Esc goes to the browser window once the status label shows a file after the first, so
        // one file is done by then. Each status the run shows is followed by a pass of the event
        // loop, and a zero-interval watcher runs in every pass: it sees every status shown.
        bool gedrueckt = false;
        QTimer beobachter;
        beobachter.setInterval(0);
        connect(&beobachter, &QTimer::timeout, this, [&] {
            const QString status = benannt<QLabel>(b.get(), "lblStatus")->text();
            if (!gedrueckt && status.contains(QStringLiteral(": p")) && !status.contains(QStringLiteral(": p0.png"))) {
                gedrueckt = true;
                // Where the window's keys go: the control with the focus, else the window.
                QWidget *w = QApplication::focusWidget();
                if (!w || w->window() != b.get())
                    w = b.get();
                QTest::keyClick(w, Qt::Key_Escape);
                QVERIFY(b->Abbruch);
                if (!qEnvironmentVariableIsEmpty("MM_BATCH_SHOT"))
                    b->grab().save(qEnvironmentVariable("MM_BATCH_SHOT"));
            }
        });
        // The question stands open until the progress timer has ticked, as a real box would,
        // so the bar shows the files done so far.
        int fortschrittBeiFrage = -1;
        setzeMeldungsHandler([&](const QString &text, int style, const QString &title) {
            m_meldungen.meldungen.push_back({text, style, title});
            QSignalSpy tick(benannt<QTimer>(b.get(), "Timer1"), &QTimer::timeout);
            tick.wait(10000);
            fortschrittBeiFrage = benannt<QProgressBar>(b.get(), "ProgressBar1")->value();
            return meldung::Nein;
        });
        beobachter.start();
        const StapelErgebnis e = fuehreStapellaufAus(*b, a);
        beobachter.stop();

        QVERIFY(gedrueckt);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::JaNein | meldung::Ausruf);
        QCOMPARE(e.geschrieben.size(), 5);
        QVERIFY(!b->Abbruch);
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Fertig"));
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
        QCOMPARE(b->Fortschritt, 0);
        QVERIFY(!benannt<QTimer>(b.get(), "Timer1")->isActive());
        QVERIFY(fortschrittBeiFrage > 0);
        // The list was read anew: the new files are in it.
        QCOMPARE(b->File1.ListCount(), 11);
        QVERIFY(b->File1.namen().contains(QStringLiteral("p0_b.jpg")));
        QVERIFY(!b->File1.namen().contains(QStringLiteral("p5_b.jpg")));
    }

    void befehlOhneAuftragMachtNurDasEnde()
    {
        auto b = browserAufOrdner();
        b->File1.alleAuswaehlen();
        b->Fortschritt = 40;
        benannt<QProgressBar>(b.get(), "ProgressBar1")->setValue(40);
        // The command as the browser calls it, without the dialog's job.
        setzeBildbearbeitung(bearbeiteImBrowser);
        QVERIFY(bildbearbeitungVorhanden());
        QVERIFY(rufeBildbearbeitung(*b, QStringLiteral("Größe")));
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
        QCOMPARE(QDir(m_ordner).entryList(QDir::Files).size(), 6);

        // With the dialog's job: "zeichnen" runs it over the selection.
        setzeBearbeitungsdialog([](FrmBildviewer &) {
            StapelAuftrag a;
            a.eintraege = {QStringLiteral("Drehen(+90)")};
            a.optionen.namensAnhang = QStringLiteral("_d");
            return std::optional<StapelAuftrag>(a);
        });
        b->File1.setSelected(0, true);
        bearbeiteImBrowser(*b, QStringLiteral("groesse")); // not one of the words
        QCOMPARE(QDir(m_ordner).entryList(QDir::Files).size(), 6);
        bearbeiteImBrowser(*b, QStringLiteral("zeichnen"));
        QCOMPARE(QDir(m_ordner).entryList(QDir::Files).size(), 12);
        QCOMPARE(QImage(m_ordner + QStringLiteral("/p0_d.jpg")).size(), QSize(700, 900));
    }
};

MM_QTEST_REGISTER(tst_browser_batch_run, TstBrowserBatchRun)
#include "tst_browser_batch_run.moc"
