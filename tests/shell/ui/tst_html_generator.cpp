// Covers: src/shell/html_generator_window.cpp
#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "album/page_open.h"
#include "base/globals.h"
#include "common/qtest_registry.h"
#include "common/named_child.h"
#include "common/midi_fixtures.h"
#include "common/test_env.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "common/main_window_fixture.h"
#include "pagewindow/page_play_services.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "platform/app_paths.h"
#include "platform/sound/midi_renderer.h"
#include "shell/html_generator_window.h"
#include "shell/program_services.h"
#include "shell/main_tool_bar.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include "../../htmlexport/generated_album.h"

using namespace hauptfenstertest;

// Runs the HTML export on small albums written to disk and checks the files, the progress display
// and the messages it leaves. A test builds its album, constructs FrmHTMLGenerator, calls
// Form_Load to prepare the run and then exec, which carries out the steps and returns Accepted or
// Rejected. The signal schrittGetan reports each finished step and is the place where tests look
// at the window or click its cancel button. The folder chooser, the mail step and the message box
// are replaceable globals, set in init and taken out in cleanup.
class TstHtmlGenerator : public QObject {
    Q_OBJECT

    Meldungsrekorder rekorder;
    // The output folder, with a trailing slash because the tests append file names directly.
    QString aus;

    // A saved album of n closed pages "Seite1" .. "Seite<n>", the first playing Musik.
    void album(int n, const QString &Musik = {})
    {
        const QString ordner = testenv::root() + QStringLiteral("album/");
        // Starts from an empty folder, so that pages of a longer album from an earlier test are
        // not left beside the new ones.
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
        Album.Name = QStringLiteral("Reise");
        Album.Verzeichnis = ordner;
        for (int i = 1; i <= n; ++i) {
            const QString name = QStringLiteral("Seite%1").arg(i);
            // The return value is the page's slot, greater than 0 on success. It indexes
            // Seitendaten and tells SpeicherDatei which page to write.
            const int s = NeueSeite(name, false, true);
            QVERIFY(s > 0);
            if (i == 1)
                Seitendaten[s].Musik = Musik;
            QVERIFY(SpeicherDatei(ordner + name + QStringLiteral(".apg"), s));
            // Unloads the page window once its file is written, so the export finds the pages
            // closed and has to work from the saved files.
            seitenfensterEntladen(s);
        }
    }

    // Empties the output folder, so that a file found after a run was written by that run.
    void leereAusgabe()
    {
        QDir(aus).removeRecursively();
        QDir().mkpath(aus);
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        apppaths::seedProgramFolder();
        // The recorder takes the place of the message box; a real one would wait for a click and
        // hold up the test.
        rekorder.installiere();
        LadeStandards();
        installiereSeitenHtmlSchreiber();
        installiereSuchdateiErzeuger();
        installiereHtmlMailSchritt();
        aus = testenv::root() + QStringLiteral("aus/");
        leereAusgabe();
        // Answers the question for the output folder without a dialog. The function reads aus when
        // it is called, so a test may change the member first.
        FrmHTMLGenerator::setzeOrdnerwahl([this](const QString &) { return aus; });
    }
    void cleanup()
    {
        // The chooser set in init holds this object's pointer and has to be gone before the object
        // is.
        FrmHTMLGenerator::setzeOrdnerwahl({});
        setzeHtmlMailSchritt({});
        setzeSuchdateiErzeuger({});
        setzeSeitenHtmlSchreiber({});
        Meldungsrekorder::entferne();
    }

    void theBarCountsTheStepsAndTheLabelNamesTheirFiles()
    {
        album(3);
        FrmHTMLGenerator f(false);
        QCOMPARE(f.windowTitle(), QStringLiteral("MirvoMirvo Generator"));
        QCOMPARE(benannt<QLabel>(&f, "LblStatus")->text(), QStringLiteral("Status"));
        QVERIFY(f.Form_Load());
        // Three pages and two closing steps give a maximum of 5. The two closing steps both show
        // "Menü.htm", which is why that name stands twice at the end of the expected list.
        QCOMPARE(benannt<QProgressBar>(&f, "ProgressBar1")->maximum(), 5);
        QCOMPARE(benannt<QProgressBar>(&f, "ProgressBar1")->value(), 0);
        QList<int> werte;
        QStringList status;
        // The values are read from the widgets inside the signal, so the test sees what the user
        // sees after each step and not just the final state.
        connect(&f, &FrmHTMLGenerator::schrittGetan, &f, [&](int) {
            werte << benannt<QProgressBar>(&f, "ProgressBar1")->value();
            status << benannt<QLabel>(&f, "LblStatus")->text();
        });
        QCOMPARE(f.exec(), int(QDialog::Accepted));
        QCOMPARE(werte, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(status, (QStringList{QStringLiteral("Seite1.htm"), QStringLiteral("Seite2.htm"), QStringLiteral("Seite3.htm"),
                                      QStringLiteral("Menü.htm"), QStringLiteral("Menü.htm")}));
        QVERIFY(QFileInfo::exists(aus + QStringLiteral("Reise.html")));
        QVERIFY(rekorder.meldungen.empty());
    }

    // The click comes from within schrittGetan, when page k is already written, and must take
    // effect before the next step. With k = 3 the pages 1 to 3 exist, page 4 does not, and neither
    // do the album's start page and menu, which belong to the later steps.
    void abbrechenAfterPageKStopsBeforePageKPlusOne()
    {
        album(4);
        for (const int k : {1, 3}) {
            // Without this the round for k = 3 would start with the page left by the round for k =
            // 1.
            leereAusgabe();
            FrmHTMLGenerator f(false);
            QVERIFY(f.Form_Load());
            connect(&f, &FrmHTMLGenerator::schrittGetan, &f, [&](int s) {
                if (s == k)
                    QTest::mouseClick(benannt<QPushButton>(&f, "Abbrechen"), Qt::LeftButton);
            });
            QCOMPARE(f.exec(), int(QDialog::Rejected));
            QCOMPARE(f.lauf().Schritt, k);
            for (int i = 1; i <= 4; ++i)
                QCOMPARE(QFileInfo::exists(aus + QStringLiteral("Seite%1.htm").arg(i)), i <= k);
            QVERIFY(!QFileInfo::exists(aus + QStringLiteral("Reise.html")));
            QVERIFY(!QFileInfo::exists(aus + QStringLiteral("menu.html")));
        }
    }

    // "Abbrechen" while the archive is written: the step stops, then the window closes; no
    // archive, no mail.
    void abbrechenDuringTheArchiveEndsTheStepBeforeTheWindowCloses()
    {
        album(2);
        Album.StandardMailOeffnen = -1;
        int mails = 0;
        setzeMailStarter([&mails](const QString &, const QStringList &) { return ++mails > 0; });
        // Set to the opposite of what a mail run uses. Form_Load must turn it to -1, and after the
        // cancelled run the last check expects the 0 again.
        Album.HTMLverkleinern = 0;
        FrmHTMLGenerator f(true);
        QVERIFY(f.Form_Load());
        QCOMPARE(Album.HTMLverkleinern, qint16(-1));
        // A large file the pages "wrote", so that the archive takes its time.
        {
            QFile gross(aus + QStringLiteral("gross.bin"));
            QVERIFY(gross.open(QIODevice::WriteOnly));
            // 24 blocks of 1 MiB, each filled with fresh random data that does not compress.
            // fillRange counts in 32-bit words, hence the division by 4: 1048576 / 4 = 262144
            // words a block.
            QByteArray b(1024 * 1024, '\0');
            for (int i = 0; i < 24; ++i) {
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(b.data()), b.size() / 4);
                gross.write(b);
            }
        }
        bool sichtbarAmEnde = false;
        bool geklickt = false;
        // Wraps the real mail step. The list of written files is replaced first, so that the
        // archive is made from gross.bin, and the window's visibility is taken right after the
        // step returns: still visible then means that the step ended before the window closed.
        setzeHtmlMailSchritt([&](HtmlGeneratorLauf &Lauf) {
            Lauf.Geschrieben = HtmlSchreibprotokoll{};
            Lauf.Geschrieben.notiere(QStringLiteral("Eins"), QStringLiteral("Bild 1"), QStringLiteral("gross.bin"));
            htmlMailSchritt(Lauf);
            sichtbarAmEnde = f.isVisible();
        });
        connect(benannt<QProgressBar>(&f, "ProgressBar1"), &QProgressBar::valueChanged, &f, [&](int) {
            // Within the mail step the bar counts hundredths of a step.
            if (!geklickt && benannt<QProgressBar>(&f, "ProgressBar1")->maximum() > f.lauf().schrittanzahl()) {
                // Set before the click, because the click may move the bar again and so re-enter
                // this function.
                geklickt = true;
                QTest::mouseClick(benannt<QPushButton>(&f, "Abbrechen"), Qt::LeftButton);
            }
        });
        QCOMPARE(f.exec(), int(QDialog::Rejected));
        // The replaced functions refer to locals of this test, so they are taken out before the
        // remaining checks, any of which may return early.
        setzeHtmlMailSchritt({});
        setzeMailStarter({});
        QVERIFY(geklickt);
        QVERIFY(sichtbarAmEnde);
        QVERIFY(!QFileInfo::exists(aus + QStringLiteral("mmReise.zip")));
        QCOMPARE(mails, 0);
        QCOMPARE(Album.HTMLverkleinern, qint16(0)); // the album's own settings are back
    }

    // "Abbrechen" while a long MIDI piece is rendered for the first page: the window took the
    // click during the rendering, which stops before the piece's end; nothing of the piece and
    // no page is left, and the run says it was cancelled.
    void abbrechenDuringAMidiRenderingStopsIt()
    {
        // The test cancels a rendering in progress, and without a sound font there is none, so a
        // missing font is reported by name here.
        QVERIFY2(!standardSoundfont().isEmpty(), "no General MIDI sound font installed");
        // Twenty-five minutes of piano, one note a beat.
        QByteArray noten = QByteArray::fromHex("00c000");
        // Each round adds a note on, a wait of 96 ticks and the note off. 3000 beats in
        // twenty-five minutes are 120 a minute, the default tempo of a MIDI file.
        for (int i = 0; i < 3000; ++i)
            noten += QByteArray::fromHex("00903c64") + miditest::deltaZeit(96) + QByteArray::fromHex("803c00");
        const QString lang = testenv::root() + QStringLiteral("lang.mid");
        QFile f(lang);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(miditest::midiDatei(noten));
        f.close();
        album(2, lang);
        FrmHTMLGenerator fenster(false);
        QVERIFY(fenster.Form_Load());
        bool geklickt = false;
        // Events reach the window only between steps and while a step lets them through.
        QTimer wache;
        // An interval of 0 fires whenever the event loop has nothing else to do, so the click
        // falls into the first moment in which the running step handles events.
        wache.setInterval(0);
        connect(&wache, &QTimer::timeout, &fenster, [&] {
            if (!geklickt && benannt<QLabel>(&fenster, "LblStatus")->text() == QStringLiteral("Seite1.htm")) {
                geklickt = true;
                QTest::mouseClick(benannt<QPushButton>(&fenster, "Abbrechen"), Qt::LeftButton);
            }
        });
        wache.start();
        QCOMPARE(fenster.exec(), int(QDialog::Rejected));
        QVERIFY(geklickt);
        // The run stands at step 1 although page 1 was not finished: here the cancel falls inside
        // the step, not between two steps as in the test with page k.
        QCOMPARE(fenster.lauf().Schritt, 1);
        QVERIFY(!QFileInfo::exists(aus + QStringLiteral("lang.mid.ogg")));
        QVERIFY(!QFileInfo::exists(aus + QStringLiteral("Seite1.htm")));
        // The names begin with a dot, so entryList needs QDir::Hidden to list them; without it the
        // list would be empty whatever was left behind.
        QCOMPARE(QDir(aus).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(rekorder.meldungen.size(), size_t(1));
        QVERIFY(rekorder.meldungen[0].text.startsWith(QStringLiteral("Das Erstellen des HTML Albums wurde abgebrochen.")));
    }

    // The chooser answers "cancel" in place of a folder. There is an album to export, so an empty
    // output folder is due to that answer and not to a lack of pages.
    void aCancelledChooserShowsNoWindowAndWritesNothing()
    {
        album(1);
        FrmHTMLGenerator::setzeOrdnerwahl([](const QString &) { return QStringLiteral("cancel"); });
        zeigeHtmlGenerator(nullptr, false);
        QVERIFY(QDir(aus).isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void theMainWindowCommandEndsPlayModeFirstAndRunsModally()
    {
        beginneMitSeiten(rekorder);
        frmMDI *m = starteMitSeite();
        QVERIFY(m);
        MainToolBar *leiste = m->mainToolBar();
        m->Toolbar1_ButtonClick(leiste->Button(21));
        QVERIFY(Spielmodus);
        // Starts as true, so that the test fails if the chooser is not asked at all. Within the
        // chooser play mode must be over and buttons 21 and 22 must have changed back, which shows
        // that the command ends playing before it asks for the folder.
        bool spielteBeimWaehlen = true;
        QString vorschlag;
        FrmHTMLGenerator::setzeOrdnerwahl([&](const QString &v) {
            spielteBeimWaehlen = Spielmodus || leiste->Button(22)->isEnabled() || !leiste->Button(21)->isEnabled();
            vorschlag = v;
            return aus;
        });
        QAction *befehl = m->findChild<QAction *>(QStringLiteral("mnuHTMLGenerieren"));
        QVERIFY(befehl && befehl->isEnabled());
        befehl->trigger();
        QVERIFY(!spielteBeimWaehlen);
        QVERIFY(!vorschlag.isEmpty());
        // The command returns once the run is over: every file is there.
        QVERIFY(QFileInfo::exists(aus + Album.Name + QStringLiteral(".html")));
        QVERIFY(QFileInfo::exists(aus + QStringLiteral("Seite1.htm")));
        QVERIFY(QFileInfo::exists(aus + QStringLiteral("menu-images/menu_tee.gif")));
        beendeMitSeiten();
    }

    // An album opened on the command line whose pages show a text where a picture stands, a
    // picture that is missing, one cut short and a good one, exported with the main window's
    // command: the text is copied and linked as any other file, and the one message at the end
    // names the missing picture and the cut one, never the text.
    void theEndMessageOfTheMainWindowsRunNamesOnlyWhatIsMissing()
    {
        beginneMitSeiten(rekorder);
        const QString ordner = testenv::root() + QStringLiteral("album/");
        const QString fotos = testenv::root() + QStringLiteral("fotos/");
        QDir(ordner).removeRecursively();
        QDir(fotos).removeRecursively();
        QVERIFY(QDir().mkpath(fotos));
        const QByteArray text = "Einkaufsliste: Brot, Milch, 3 Eier\n";
        const QString notiz = fotos + QStringLiteral("Notiz.txt");
        const QString fehlt = fotos + QStringLiteral("fehlt.jpg");
        const QString kaputt = fotos + QStringLiteral("kaputt.png");
        const QString gut = fotos + QStringLiteral("gut.jpg");
        QImage bild(64, 48, QImage::Format_RGB32);
        bild.fill(QColor(40, 140, 210));
        QVERIFY(bild.save(gut, "JPEG"));
        QVERIFY(bild.save(kaputt, "PNG"));
        {
            QFile f(notiz);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        {
            // The picture was saved as a whole PNG and is now cut to half its length, so it exists
            // and is recognised but cannot be read to its end.
            QFile f(kaputt);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        }
        // Provokes the same loading error beforehand, because letzterLadefehler then gives the
        // exact reason that the end message has to quote.
        cDIBSection nichts;
        QVERIFY(!ladeBildInDib(nichts, kaputt));
        const QString grund = letzterLadefehler();
        const QStringList seiten{QStringLiteral("Eins"), QStringLiteral("Zwei")};
        QVERIFY(generiertesalbum::erzeuge(QStringLiteral("Reise"), seiten, ordner, false,
                                          {{notiz, {}, {}}, {fehlt, {}, {}}, {kaputt, {}, {}}, {gut, {}, {}}}));
        Album.Datei = QStringLiteral("Reise.apr");
        // Marks the album as changed before it is saved. Slot 0 makes SpeicherDatei write the
        // album file instead of a page.
        Album.Geaendert = -1;
        QVERIFY(SpeicherDatei(ordner + Album.Datei, 0));
        QVERIFY(QFileInfo::exists(ordner + Album.Datei));

        // As the program starts, with the messages noted instead of shown.
        installiereProgrammdienste();
        // installiereProgrammdienste sets up the program's services, so the recorder and the
        // folder chooser go in after it; the other way round they could be replaced by the real
        // ones.
        rekorder.installiere();
        FrmHTMLGenerator::setzeOrdnerwahl([this](const QString &) { return aus; });
        ohneStartfenster();
        QPointer<frmMDI> m = starte(ordner + QStringLiteral("Reise.apr"));
        QVERIFY(m);
        QCOMPARE(Album.Name, QStringLiteral("Reise"));
        // Opening the album told what its pages cannot show; the export's own words follow.
        rekorder.meldungen.clear();
        QAction *befehl = m->findChild<QAction *>(QStringLiteral("mnuHTMLGenerieren"));
        QVERIFY(befehl && befehl->isEnabled());
        befehl->trigger();

        const QChar cr(13);
        QCOMPARE(rekorder.meldungen.size(), size_t(1));
        // The message has two blocks with an empty line between them, first the pictures not
        // found, then the unreadable ones. The reason follows just the unreadable picture. Both
        // pages show the same pictures, and each picture is still listed once, with the pages it
        // belongs to.
        QCOMPARE(rekorder.meldungen[0].text,
                 QStringLiteral("Diese Bilder wurden nicht gefunden und fehlen im HTML Album:") + cr
                     + fehlendeDateiZeile(fehlt, seiten) + QString(2, cr)
                     + QStringLiteral("Diese Bilder konnten nicht gelesen werden und fehlen im HTML Album:") + cr
                     + fehlendeDateiZeile(kaputt, seiten) + QStringLiteral(": ") + grund);
        // The export writes file names in lower case: Notiz.txt arrives as notiz.txt, and the
        // pages link it under that name.
        QFile kopie(aus + QStringLiteral("notiz.txt"));
        QVERIFY(kopie.open(QIODevice::ReadOnly));
        QCOMPARE(kopie.readAll(), text);
        for (const QString &seite : seiten) {
            QFile f(aus + seite + QStringLiteral(".htm"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray html = f.readAll();
            QVERIFY2(html.contains("<img src=\"notiz.txt\""), qPrintable(seite));
            QVERIFY2(html.contains("gut.jpg\""), qPrintable(seite));
            QVERIFY2(!html.contains("fehlt") && !html.contains("kaputt"), qPrintable(seite));
        }
        beendeMitSeiten();
    }
};

MM_QTEST_REGISTER(tst_html_generator, TstHtmlGenerator)
#include "tst_html_generator.moc"
