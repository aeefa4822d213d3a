// Covers: src/browser/picture_browser_hooks.cpp
// The batch run started from the picture browser: Esc in the browser window asks the question
// once, the status label and progress bar show the run and the common end, the list is read
// anew at the end; the editing command without a job does only the common end, with one it runs
// the job over the selection (on the browser's tool services alone); a photo the run rewrote
// shows as it is now in the browser's file information and thumbnail.

#include "base/globals.h"
#include "batchtools/browser_batch_run.h"
#include "browser/picture_browser.h"
#include "browser/core/thumb_grid.h"
#include "browser/core/thumbnail_service.h"
#include "browser/picture_editing_hook.h"
#include "browser/thumb_grid_widget.h"
#include "common/browser_service_recorder.h"
#include "common/browser_window.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_random.h"
#include "picture/picture_saving.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TstBrowserBatchRun : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QString m_ordner;

private Q_SLOTS:
    void init()
    {
        m_ordner = fenstertest::beginneMitOrdner(m_meldungen, QStringLiteral("stapel"));
        QVERIFY(!m_ordner.isEmpty());
        // Six pictures large enough that the run is still at work when Esc comes.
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
        auto b = browserAktiviertAuf(m_ordner);
        QCOMPARE(b->dateiliste().ListCount(), 6);
        b->waehleAus(b->dateiliste().namen().mid(0, 5));
        tasteImBrowser(*b, Qt::Key_Escape); // left over from before: forgotten at the start
        QVERIFY(b->abbruchAngefordert());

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
                tasteImBrowser(*b, Qt::Key_Escape);
                QVERIFY(b->abbruchAngefordert());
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
        QVERIFY(!b->abbruchAngefordert());
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Fertig"));
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
        QVERIFY(!benannt<QTimer>(b.get(), "Timer1")->isActive());
        // The share set is back to none: a tick of the progress timer shows none.
        b->Timer1_Timer();
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
        QVERIFY(fortschrittBeiFrage > 0);
        // The list was read anew: the new files are in it.
        QCOMPARE(b->dateiliste().ListCount(), 11);
        QVERIFY(b->dateiliste().namen().contains(QStringLiteral("p0_b.jpg")));
        QVERIFY(!b->dateiliste().namen().contains(QStringLiteral("p5_b.jpg")));
    }

    void befehlOhneAuftragMachtNurDasEnde()
    {
        Browserwerkzeugrekorder browser;
        browser.ordnerPfad = m_ordner;
        for (int i = 0; i < 6; ++i)
            browser.auswahl << m_ordner + QStringLiteral("/p%1.png").arg(i);
        browser.fortschritt = 40;
        browser.gezeigt = 40;
        browser.taktLaeuft = true;
        // The command as the browser calls it, without the dialog's job.
        setzeBildbearbeitung(bearbeiteImBrowser);
        QVERIFY(bildbearbeitungVorhanden());
        QVERIFY(rufeBildbearbeitung(browser, QStringLiteral("Größe")));
        QCOMPARE(browser.gezeigt, 0);
        QCOMPARE(browser.fortschritt, 0);
        QVERIFY(!browser.taktLaeuft);
        QCOMPARE(browser.neuGelesen, 0);
        QCOMPARE(QDir(m_ordner).entryList(QDir::Files).size(), 6);

        // With the dialog's job: "zeichnen" runs it over the selection, the browser marked busy
        // until the folder has been read again.
        Browserwerkzeugdienst *gefragt = nullptr;
        setzeBearbeitungsdialog([&](Browserwerkzeugdienst &b) {
            gefragt = &b;
            StapelAuftrag a;
            a.eintraege = {QStringLiteral("Drehen(+90)")};
            a.optionen.namensAnhang = QStringLiteral("_d");
            return std::optional<StapelAuftrag>(a);
        });
        bearbeiteImBrowser(browser, QStringLiteral("groesse")); // not one of the words
        QCOMPARE(gefragt, nullptr);
        QCOMPARE(QDir(m_ordner).entryList(QDir::Files).size(), 6);
        bearbeiteImBrowser(browser, QStringLiteral("zeichnen"));
        QCOMPARE(gefragt, &browser);
        QCOMPARE(QDir(m_ordner).entryList(QDir::Files).size(), 12);
        QCOMPARE(QImage(m_ordner + QStringLiteral("/p0_d.jpg")).size(), QSize(700, 900));
        QCOMPARE(browser.neuGelesen, 1);
        QCOMPARE(browser.markenImLauf, 1);
        QCOMPARE(browser.marken, 0);
        QCOMPARE(browser.gezeigt, 0);
        QVERIFY(!browser.taktLaeuft);
    }

    // A run that turns the photo the file information describes, over the photo itself: the
    // information and the thumbnail show the turned file at once, without the folder being
    // entered again.
    void einGedrehtesFotoZeigtSichGedreht()
    {
        const QString ordner = m_ordner + QStringLiteral("/dreh");
        QVERIFY(QDir().mkpath(ordner));
        const QString foto = ordner + QStringLiteral("/foto.jpg");
        QImage bild(640, 400, QImage::Format_RGB32);
        bild.fill(QColor(40, 200, 60));
        cDIBSection dib;
        dib.CreateFromPicture(bild);
        QVERIFY(SaveJpeg(dib, foto, 95));
        auto b = browserAuf(ordner);
        QVERIFY(b);
        QVERIFY(b->thumbnailErzeuger()->warteBisFertig(20000));
        auto *gitter = benannt<GitterFlaeche>(b.get(), "Picture2");
        QTest::mouseClick(gitter, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(b->dateiliste().ausgewaehlteNamen(), QStringList{QStringLiteral("foto.jpg")});
        const auto zeilen = [&] {
            return benannt<QPlainTextEdit>(b.get(), "TxtFileinfo")->toPlainText().split(QLatin1Char('\n'));
        };
        QCOMPARE(zeilen().value(2).trimmed(), QStringLiteral("Bildgröße:  640  x  400 Pixel"));
        // The 80 x 60 thumbnail: the wide photo fills its width; turned, it leaves 21 pixels of
        // black at either side.
        const QPoint thumb = thumbgitter::thumbOrt(thumbgitter::zellenOrt(b->gitter(), 0));
        const auto gruen = [&](QPoint p) { return qGreen(gitter->bild().pixel(thumb + p)) > 120; };
        QVERIFY(gruen(QPoint(5, 30)));
        QVERIFY(gruen(QPoint(40, 30)));

        setzeBildbearbeitung(bearbeiteImBrowser);
        setzeBearbeitungsdialog([](Browserwerkzeugdienst &) {
            StapelAuftrag a;
            a.eintraege = {QStringLiteral("Drehen(+90)")};
            a.optionen.ueberschreiben = true;
            return std::optional<StapelAuftrag>(a);
        });
        b->MenueGeklickt(QStringLiteral("Größe"));
        QCOMPARE(QImage(foto).size(), QSize(400, 640));
        QVERIFY(b->thumbnailErzeuger()->warteBisFertig(20000));

        const QStringList info = zeilen();
        QVERIFY(info.size() >= 5);
        QCOMPARE(info[1].trimmed(), QStringLiteral("Name: foto.jpg"));
        QCOMPARE(info[2].trimmed(), QStringLiteral("Bildgröße:  400  x  640 Pixel"));
        QCOMPARE(info[3].trimmed(), QStringLiteral("Dateigröße:  %1 Byte").arg(QFileInfo(foto).size()));
        QVERIFY(!gruen(QPoint(5, 30)));
        QVERIFY(gruen(QPoint(40, 30)));
        QVERIFY(m_meldungen.meldungen.empty());
    }
};

MM_QTEST_REGISTER(tst_browser_batch_run, TstBrowserBatchRun)
#include "tst_browser_batch_run.moc"
