// Covers: src/browser/browser_popup_menu.cpp, src/browser/browser_scanner_import.cpp,
//   src/browser/browser_tools.cpp, src/browser/picture_editing_hook.cpp,
//   src/browser/print_hook.cpp, src/browser/thumb_grid_widget.cpp,
//   src/picture/picture_cache.cpp, src/picture/pixel_memory.cpp, src/picture/refusal_reasons.cpp
// The browser's tool bar and popup menu: the enabling rule over buttons and items, the click by
// description, history, parent and new folder, zoom, the print hand-over, the send-to entries,
// the popup opened by the grid and its words, and the picture import from SANE's test device.

#include "base/globals.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "browser/print_hook.h"
#include "browser/browser_tools.h"
#include "browser/picture_editing_hook.h"
#include "browser/browser_popup_menu.h"
#include "browser/browser_scanner_import.h"
#include "browser/core/browser_options.h"
#include "browser/core/thumbnail_service.h"
#include "browser/picture_browser.h"
#include "browser/thumb_grid_widget.h"
#include "common/browser_window.h"
#include "common/named_child.h"
#include "common/message_recorder.h"
#include "common/qtest_registry.h"
#include "common/silent_helper.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "picture/pixel_memory.h"
#include "picture/refusal_reasons.h"
#include "common/modal_helper.h"
#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"
#include "elements/picture_control.h"
#include "../../picture/large_from_small.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLibrary>
#include <QListWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>

using modalhelper::wennOffen;

class TstBrowserToolbar : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Ends with a slash, so names are appended directly; m_ordner has none and needs one before a
    // file name.
    QString m_wurzel;
    QString m_ordner; // a.jpg, b.jpg, c.jpg
    QLibrary m_saneTest;

    // Creates a file of zero bytes: enough to be listed and selected, but not readable as a
    // picture, which the refusal test relies on for a.jpg. A failed open is recorded as a test
    // failure but returns only from this helper, not from the calling test.
    static void leereDatei(const QString &pfad)
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // The popup menu's item called name.
    static QAction *eintrag(const char *name) { return benannt<QAction>(FrmMenue::instanz()->popup(), name); }

    // Selects by position in the file list. The window selects by name, so the positions are
    // translated first: with the files init() makes, {0, 2} becomes a.jpg and c.jpg. An empty list
    // clears the selection.
    static void waehle(FrmBildviewer &b, QList<int> an)
    {
        QStringList namen;
        for (int i : an)
            namen << b.dateiliste().List(i);
        b.waehleAus(namen);
    }

    // The window's mode as the program sets it: in the options, then an activation.
    static void modus(FrmBildviewer &b, const QString &m)
    {
        // The option has to be set before the activation, because that is when the window takes
        // the mode over; the check below proves that it did.
        Optionen.ExplorerModus = m;
        b.Form_Activate();
        QCOMPARE(b.fensterModus(), m);
    }

    // Counts the direct subfolders only, so that a test can compare the number before and after an
    // action that must create nothing.
    static int anzahlOrdner(const QString &ordner)
    {
        return int(QDir(ordner).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }

    // The SANE configuration the scanner tests use: the "test" backend alone, with these lines
    // for it (an empty backend list: no device at all).
    QString saneKonfiguration(const QStringList &testZeilen, bool mitTest = true)
    {
        // The folder is emptied first, so no line of an earlier case survives into this one. The
        // result is the folder's path, or an empty string when a file could not be opened, which
        // callers check with isEmpty().
        const QString ordner = m_wurzel + QStringLiteral("sane");
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
        QFile dll(ordner + QStringLiteral("/dll.conf"));
        if (!dll.open(QIODevice::WriteOnly))
            return {};
        if (mitTest)
            dll.write("test\n");
        dll.close();
        // The sizes are in millimetres at 100 dots per inch: 25.5 / 25.4 * 100 gives 100.4 and
        // 50.9 / 25.4 * 100 gives 200.4, hence 100 x 200 whole pixels.
        QFile test(ordner + QStringLiteral("/test.conf"));
        if (!test.open(QIODevice::WriteOnly))
            return {};
        // One device, 100 x 200 pixels.
        test.write("number_of_devices 1\nresolution 100.0\ntl_x 0.0\ntl_y 0.0\nbr_x 25.5\nbr_y 50.9\n");
        // The case's own lines follow the common ones, one option to a line, so a test only names
        // what differs from the plain device.
        for (const QString &z : testZeilen)
            test.write(z.toUtf8() + '\n');
        test.close();
        // SANE looks for its configuration in the folder this variable names, which keeps scanners
        // set up on the machine out of the test. It must be set before the import starts;
        // cleanup() takes it away again.
        qputenv("SANE_CONFIG_DIR", ordner.toLocal8Bit());
        return ordner;
    }

    // Answers the device choice with OK (or cancel) as soon as it shows.
    static void quelleWaehlen(bool ok, const std::function<void()> &danach = {})
    {
        // This only arranges the answer and returns at once; the dialog appears later, inside the
        // trigger of the scanner button. Callers therefore call it first and once for each import
        // that reaches the device choice.
        wennOffen<QDialog>([ok, danach](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("frmScanQuelle"));
            auto *liste = d->findChild<QListWidget *>(QStringLiteral("lstQuellen"));
            // One entry is expected because test.conf asks for number_of_devices 1; a second one
            // would mean that another configuration was read.
            QVERIFY(liste && liste->count() == 1);
            if (danach)
                danach();
            if (ok)
                d->accept();
            else
                d->reject();
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // SANE unloads its backends at every exit. Its test backend drops a read buffer of its
        // own, which the leak check excuses by the module's name (.ci/lsan.supp): kept loaded,
        // the module still has a name when the check runs.
        QStringList orte = {QStringLiteral("/usr/lib/sane")};
        // Some distributions keep libraries one level deeper, in a folder named after the
        // architecture, so each direct subfolder of /usr/lib is tried as well, after the plain
        // path.
        for (const QString &d : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            orte << QStringLiteral("/usr/lib/") + d + QStringLiteral("/sane");
        for (const QString &ort : orte) {
            const QString datei = ort + QStringLiteral("/libsane-test.so.1");
            // The first module found is loaded and ends the search. Where none exists the loop
            // runs out without loading anything, and the check after it fails; Qt Test then runs
            // none of the class's tests.
            if (QFileInfo::exists(datei)) {
                m_saneTest.setFileName(datei);
                m_saneTest.setLoadHints(QLibrary::PreventUnloadHint);
                QVERIFY2(m_saneTest.load(), qPrintable(m_saneTest.errorString()));
                break;
            }
        }
        QVERIFY2(m_saneTest.isLoaded(), "SANE's test backend is missing: run scripts/install-deps.sh");
    }

    // Runs before each test and puts the program's global state back to its start, so the order of
    // the tests does not matter. The options are reset before a browser window exists, since
    // windows read them.
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        ExplorerOptionen = ExplorerOptionenTyp{};
        m_meldungen.installiere();
        // cleanPath() drops a trailing slash if there is one, so exactly one is left after the
        // append.
        m_wurzel = QDir::cleanPath(testenv::root()) + QLatin1Char('/');
        m_ordner = m_wurzel + QStringLiteral("bilder");
        // Tests leave scans, new folders and other files in here, so the folder is removed whole
        // rather than topped up.
        QDir(m_ordner).removeRecursively();
        QVERIFY(QDir().mkpath(m_ordner));
        for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
            leereDatei(m_ordner + QLatin1Char('/') + QLatin1String(n));
    }

    void cleanup()
    {
        FrmBildviewer::verwerfeInstanz();
        FrmMenue::entlade();
        setzeDruckbogenOeffner({});
        setzeAviWerkzeug({});
        setzePanoramaWerkzeug({});
        setzeBildbearbeitung({});
        setzeScanSpeicherDialog({});
        setzeProgrammStarter({});
        qunsetenv("SANE_CONFIG_DIR");
        Meldungsrekorder::entferne();
    }

    void disabledButtonsLookDisabled()
    {
        // Every button with a picture shows plainly whether it can be pressed: its disabled face
        // differs clearly from its enabled one in at least a quarter of the picture's pixels
        // (also the copy and print pictures, drawn in grey from the start).
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        // The button numbers count from 1 and include the separators, which have no picture and
        // are skipped.
        for (int nr = 1; nr <= 24; ++nr) {
            QAction *a = b->Button(nr);
            if (a->isSeparator())
                continue;
            QWidget *knopf = benannt<QToolBar>(b.get(), "tbToolBar")->widgetForAction(a);
            QVERIFY(knopf);
            // The state is forced by hand, past the enabling rule, so that the same button is
            // drawn once in each state whatever is selected.
            a->setEnabled(true);
            const QImage an = knopf->grab().toImage();
            a->setEnabled(false);
            const QImage aus = knopf->grab().toImage();
            QCOMPARE(aus.size(), an.size());
            // The pixels of the picture: those that differ from the button's plain face.
            const QRgb grund = an.pixel(1, 1);
            // bild counts the pixels that belong to the picture, anders those among them that
            // change clearly when the button is disabled.
            int bild = 0, anders = 0;
            for (int y = 0; y < an.height(); ++y)
                for (int x = 0; x < an.width(); ++x) {
                    // A pixel whose grey value lies within 23 of the background counts as
                    // background. Only the enabled drawing decides this, so both counts are over
                    // the same set of pixels.
                    if (qAbs(qGray(an.pixel(x, y)) - qGray(grund)) < 24)
                        continue;
                    ++bild;
                    if (qAbs(qGray(an.pixel(x, y)) - qGray(aus.pixel(x, y))) >= 40)
                        ++anders;
                }
            // Without this lower limit a button with no picture would pass the next check, since 0
            // * 4 >= 0 holds. With 100 picture pixels the next check needs at least 25 changed
            // ones.
            QVERIFY2(bild > 20, qPrintable(a->toolTip()));
            QVERIFY2(anders * 4 >= bild, qPrintable(a->toolTip() + QStringLiteral(": %1 of %2").arg(anders).arg(bild)));
        }
    }

    // Runs the enabling rule over a table of selections in both modes, then takes the tools away
    // one after the other. checkPopup() sets the menu items and the tool bar buttons in one go, so
    // both are checked after each call.
    void enablingRuleOverButtonsAndItems()
    {
        // The tools must be installed for the table below, because the rule keeps a tool's button
        // off while it has none; empty functions do, as none is opened here.
        setzeDruckbogenOeffner([](const Druckaufruf &) {});
        setzeAviWerkzeug([](const BrowserWerkzeugKontext &) {});
        setzePanoramaWerkzeug([](const BrowserWerkzeugKontext &) {});
        setzeBildbearbeitung([](Browserwerkzeugdienst &, const QString &) {});
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        FrmMenue *m = FrmMenue::instanz();
        const QList<QAction *> dateiEintraege = {eintrag("mnuAusschneiden"),  eintrag("mnuKopieren"),
                                                 eintrag("mnuLoeschen"),      eintrag("mnuEigenschaften"),
                                                 eintrag("mnuDrehen90links"), eintrag("mnuDrehen90rechts"),
                                                 eintrag("mnuUmbenennen"),    eintrag("mnuMakeAVI"),
                                                 eintrag("mnuGroesse")};
        // The buttons that go with the file items above. Button 7, paste, is left out because it
        // follows the file clipboard and not the selection.
        const QList<int> dateiKnoepfe = {5, 6, 8, 10, 11, 12, 13, 14};
        // What the rule never touches keeps a state set by hand.
        const QList<QAction *> fremd = {benannt<QMenu>(m->popup(), "SendTo")->menuAction(),
                                        benannt<QMenu>(m->popup(), "mnuBearbeiten")->menuAction(), b->Button(18), b->Button(20),
                                        b->Button(21), b->Button(22), b->Button(24)};
        // Switched off rather than on, so that a rule which enabled one of them by mistake would
        // show in the checks at the end of each case.
        for (QAction *a : fremd)
            a->setEnabled(false);

        // One row of the rule. The last three fields are the expected states: files and print need
        // at least one selected file, panorama at least two, and template mode turns all three off
        // whatever is selected.
        struct Fall {
            const char *was;
            bool vorlagen;
            QList<int> auswahl;
            bool dateien, panorama, drucken;
        } const faelle[] = {
            {"no file", false, {}, false, false, false},
            {"one file", false, {1}, true, false, true},
            {"two files", false, {0, 2}, true, true, true},
            {"three files", false, {0, 1, 2}, true, true, true},
            {"template mode, two files", true, {0, 2}, false, false, false},
        };
        for (const Fall &f : faelle) {
            // Paste, back and forward as the normal mode leaves them, to see template mode keep them.
            modus(*b, QStringLiteral("normal"));
            // Copying one file in normal mode fills the file clipboard and so turns paste on. The
            // template case needs paste on beforehand, or it could not be told whether the mode
            // left it alone.
            waehle(*b, {0});
            b->MenueGeklickt(QStringLiteral("Kopieren"));
            b->checkPopup();
            QVERIFY(eintrag("mnuEinfuegen")->isEnabled() && b->Button(7)->isEnabled());
            // Noted before the mode changes, to compare at the end of the case: neither the mode
            // nor the selection may move the history buttons.
            const bool zurueck = b->Button(2)->isEnabled(), weiter = b->Button(3)->isEnabled();
            modus(*b, f.vorlagen ? QStringLiteral("AlbumVorlagen") : QStringLiteral("normal"));
            // Copying nothing empties the file clipboard.
            waehle(*b, {});
            // The clipboard is emptied after the mode was set, so the rule next runs in the mode
            // under test. In normal mode paste then goes off; in template mode it keeps the state
            // from the copy above.
            b->MenueGeklickt(QStringLiteral("Kopieren"));
            QVERIFY(b->dateiZwischenablage().isEmpty());
            // The case's selection comes after the empty copy; the other way round the copy would
            // fill the clipboard again.
            waehle(*b, f.auswahl);
            b->checkPopup();
            for (QAction *a : dateiEintraege)
                QVERIFY2(a->isEnabled() == f.dateien, qPrintable(QLatin1String(f.was) + QLatin1Char(' ') + a->text()));
            for (int nr : dateiKnoepfe)
                QVERIFY2(b->Button(nr)->isEnabled() == f.dateien, qPrintable(QLatin1String(f.was) + QString::number(nr)));
            QVERIFY2(b->Button(15)->isEnabled() == f.panorama, f.was);
            QVERIFY2(b->Button(16)->isEnabled() == f.drucken, f.was);
            // The rule never touches the two items: on with one file, none, and in template mode.
            QVERIFY2(eintrag("mnuPanorama")->isEnabled() && eintrag("mnuDrucken")->isEnabled(), f.was);
            // The clipboard is empty now: normal mode turns paste off, template mode keeps it on.
            QVERIFY2(eintrag("mnuEinfuegen")->isEnabled() == f.vorlagen, f.was);
            QVERIFY2(b->Button(7)->isEnabled() == f.vorlagen, f.was);
            QVERIFY2(b->Button(2)->isEnabled() == zurueck && b->Button(3)->isEnabled() == weiter, f.was);
            for (QAction *a : fremd)
                QVERIFY2(!a->isEnabled(), qPrintable(QLatin1String(f.was) + QLatin1Char(' ') + a->text()));
        }

        // Without a print sheet the print button stays off.
        setzeDruckbogenOeffner({});
        // The last case left template mode with two files selected. Back in normal mode that
        // selection alone would turn on both print and panorama, so only the absent print sheet
        // explains that print is off while panorama is on.
        modus(*b, QStringLiteral("normal"));
        b->checkPopup();
        QVERIFY(!b->Button(16)->isEnabled() && !eintrag("mnuDrucken")->isEnabled());
        QVERIFY(b->Button(15)->isEnabled());
        // Each tool's items are off while its window is not installed; the file items stay on.
        setzeAviWerkzeug({});
        setzePanoramaWerkzeug({});
        setzeBildbearbeitung({});
        b->checkPopup();
        // Two files are still selected, so button 15 is off here for want of its tool and not
        // because of the selection.
        for (QAction *a : {eintrag("mnuMakeAVI"), eintrag("mnuPanorama"), eintrag("mnuGroesse"), b->Button(14), b->Button(15)})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        QVERIFY(eintrag("mnuKopieren")->isEnabled() && eintrag("mnuDrehen90rechts")->isEnabled() && b->Button(13)->isEnabled());
    }

    // Walks back and forward through three folders. Moving changes only the position; entries are
    // added when a folder is set by its path.
    void historyButtonsFollowThePosition()
    {
        const QString a = m_ordner, x = m_wurzel + QStringLiteral("x"), y = m_wurzel + QStringLiteral("y");
        QVERIFY(QDir().mkpath(x) && QDir().mkpath(y));
        auto b = browserAuf(a);
        QVERIFY(b);
        // The list starts with an empty entry, so the first folder stands at position 1 and
        // positions can be used as indexes into the list.
        QCOMPARE(b->verlauf().VerlaufPosition, 1);
        QVERIFY(!b->Button(2)->isEnabled() && !b->Button(3)->isEnabled());
        QVERIFY(b->setzeDir1Path(x));
        QVERIFY(b->setzeDir1Path(y));
        const QStringList verlauf = {QString(), a, x, y};
        QCOMPARE(b->verlauf().Verlauf, verlauf);
        QVERIFY(b->Button(2)->isEnabled() && !b->Button(3)->isEnabled());

        // From position 3 back to 2, then to 1. Each trigger also needs the button to be enabled,
        // since a disabled action ignores trigger().
        b->Button(2)->trigger();
        QCOMPARE(b->Dir1Path(), x);
        b->Button(2)->trigger();
        QCOMPARE(b->Dir1Path(), a);
        QCOMPARE(b->verlauf().VerlaufPosition, 1);
        QVERIFY(!b->Button(2)->isEnabled() && b->Button(3)->isEnabled());
        // Called directly, because the button is disabled here and would not pass the call on; the
        // method has to hold the limit itself.
        b->geheZurueck(); // at the first folder: nothing
        QCOMPARE(b->Dir1Path(), a);
        QCOMPARE(b->verlauf().VerlaufPosition, 1);
        b->Button(3)->trigger();
        b->Button(3)->trigger();
        QCOMPARE(b->Dir1Path(), y);
        b->geheWeiter(); // at the last folder: nothing
        QCOMPARE(b->Dir1Path(), y);
        // Two steps back and two forward have left the list as it was: stepping records no new
        // entry.
        QCOMPARE(b->verlauf().Verlauf, verlauf);
        QVERIFY(m_meldungen.meldungen.empty());

        // A folder of the history that is gone: said, and the browser stays.
        QVERIFY(QDir(x).removeRecursively());
        // The step would go from y at position 3 to x at position 2. As x no longer exists, the
        // position must stay at 3, or it would no longer match the folder shown.
        b->Button(2)->trigger();
        QCOMPARE(b->Dir1Path(), y);
        QCOMPARE(b->verlauf().VerlaufPosition, 3);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.contains(x));
        // A new folder after that is recorded as usual.
        QVERIFY(b->setzeDir1Path(a));
        // The empty entry, a, x and y, plus a once more: a repeated folder gets its own entry, and
        // the missing x stays in the list.
        QCOMPARE(b->verlauf().Verlauf.size(), 5);

        // The parent folder.
        QVERIFY(QDir().mkpath(a + QStringLiteral("/unter")));
        QVERIFY(b->setzeDir1Path(a + QStringLiteral("/unter")));
        b->Button(20)->trigger();
        QCOMPARE(b->Dir1Path(), a);
    }

    // Checks the suggested name, the way out when a name is taken, and the answers that must
    // create nothing.
    void newFolder()
    {
        QVERIFY(QDir().mkpath(m_ordner + QStringLiteral("/Neuer Ordner1")));
        QVERIFY(QDir().mkpath(m_ordner + QStringLiteral("/Neuer Ordner2")));
        QVERIFY(QDir().mkpath(m_ordner + QStringLiteral("/Urlaub")));
        QVERIFY(QDir().mkpath(m_ordner + QStringLiteral("/Urlaub1")));
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        // Arranges the answer to the next input dialog. The text is captured by value, because the
        // dialog opens only after this function has returned. The suggestion stays "Neuer Ordner3"
        // throughout: 1 and 2 exist from the start, and no call below creates 3.
        auto antworte = [](const QString &text, bool ok) {
            wennOffen<QInputDialog>([text, ok](QInputDialog *d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Neuen Ordner erstellen"));
                QCOMPARE(d->labelText(), QStringLiteral("Bitte geben Sie den Namen des neuen Verzeichnisses an"));
                QCOMPARE(d->textValue(), QStringLiteral("Neuer Ordner3"));
                d->setTextValue(text);
                if (ok)
                    d->accept();
                else
                    d->reject();
            });
        };

        // The entered name is taken, so a number is appended to it as it stands: "Neuer Ordner1"
        // and 1 give "Neuer Ordner11", not "Neuer Ordner2".
        antworte(QStringLiteral("Neuer Ordner1"), true);
        b->Button(21)->trigger();
        QVERIFY(QFileInfo(m_ordner + QStringLiteral("/Neuer Ordner11")).isDir());
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text,
                 QStringLiteral("Verzeichnis existierte bereits! Es wurde das Verzeichnis: Neuer Ordner11 neu erstellt"));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::Ausruf);
        QCOMPARE(m_meldungen.meldungen[0].title, QStringLiteral("Neuer Ordner"));
        QVERIFY(!benannt<QListWidget>(b.get(), "Dir1")->findItems(QStringLiteral("Neuer Ordner11"), Qt::MatchContains).isEmpty());

        m_meldungen.meldungen.clear();
        // Two names are taken in a row, and the numbers pile up: "Urlaub" exists, "Urlaub1" exists
        // as well, and the next number is appended to that one, which gives "Urlaub12".
        antworte(QStringLiteral("Urlaub"), true);
        b->Button(21)->trigger();
        QVERIFY(QFileInfo(m_ordner + QStringLiteral("/Urlaub12")).isDir());
        // One message for the whole search, although two names were taken on the way.
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));

        // Cancel, an empty answer and names no folder can have create nothing; the names are said.
        const int vorher = anzahlOrdner(m_ordner);
        m_meldungen.meldungen.clear();
        antworte(QStringLiteral("Sommer"), false);
        b->Button(21)->trigger();
        antworte(QString(), true);
        b->Button(21)->trigger();
        // Cancelling and an empty answer both pass without a word, unlike the unusable names that
        // follow.
        QVERIFY(m_meldungen.meldungen.empty());
        for (const QString &schlecht : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("   "),
                                        QStringLiteral("a\nb")}) {
            m_meldungen.meldungen.clear();
            antworte(schlecht, true);
            b->Button(21)->trigger();
            QVERIFY2(m_meldungen.meldungen.size() == 1, qPrintable(schlecht));
            QCOMPARE(m_meldungen.meldungen[0].title, QStringLiteral("Neuer Ordner"));
        }
        QCOMPARE(anzahlOrdner(m_ordner), vorher);
        // "a/b" must be refused whole: creating its first part would leave a folder "a" behind.
        QVERIFY(!QFileInfo::exists(m_ordner + QStringLiteral("/a")));
        QCOMPARE(b->Dir1Path(), m_ordner);
    }

    // The zoom button switches between two sizes, and with them change the grid's measures and the
    // names of the thumbnail files.
    void zoomSwitchesTheThumbnailSize()
    {
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        QCOMPARE(b->groessenModus(), 0);
        QAction *zoom = b->Button(22);
        QVERIFY(zoom->isCheckable());
        zoom->trigger();
        QCOMPARE(b->groessenModus(), 2);
        QVERIFY(zoom->isChecked());
        QCOMPARE(b->gitter().zellenBreite, 402);
        QCOMPARE(b->gitter().zellenHoehe, 300);
        QCOMPARE(b->gitter().thumbBreite, 382);
        QCOMPARE(b->gitter().thumbHoehe, 258);
        // Large thumbnails get cache files of their own, told apart by the ending, so the two
        // sizes of one picture do not replace each other.
        QVERIFY(b->thumbnailErzeuger()->cacheDatei(QStringLiteral("a.jpg")).endsWith(QStringLiteral("G2.jpg")));
        QCOMPARE(b->verlauf().Verlauf.size(), 2); // the folder shown anew is no new entry
        zoom->trigger();
        // Switching off leads to mode 1, not back to the 0 the window started with, so a test for
        // the small size must not compare with 0 alone.
        QCOMPARE(b->groessenModus(), 1);
        QVERIFY(!zoom->isChecked());
        QCOMPARE(b->gitter().zellenBreite, 100);
        QCOMPARE(b->gitter().thumbHoehe, 60);
        QVERIFY(!b->thumbnailErzeuger()->cacheDatei(QStringLiteral("a.jpg")).endsWith(QStringLiteral("G2.jpg")));
    }

    // The print sheet gets its files through the global list DruckDateiListe. The window builds
    // that list from the file name box at the moment of the call, so the box counts and not the
    // selection in the grid.
    void printHandsTheFileNameBoxToThePrintSheet()
    {
        QList<QStringList> listen;
        QWidget *besitzer = nullptr;
        // The list is copied during the call, because it is global and the next print call fills
        // it anew.
        setzeDruckbogenOeffner([&](const Druckaufruf &a) {
            listen << DruckDateiListe;
            besitzer = a.besitzer;
        });
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {0, 2});
        b->checkPopup();
        // The box joins the selected names with semicolons; printing splits them again and puts
        // the folder in front of each.
        QCOMPARE(benannt<QLineEdit>(b.get(), "txtDateiname")->text(), QStringLiteral("a.jpg;c.jpg"));
        b->Button(16)->trigger();
        QCOMPARE(listen, (QList<QStringList>{{m_ordner + QStringLiteral("/a.jpg"), m_ordner + QStringLiteral("/c.jpg")}}));
        QCOMPARE(besitzer, b.get());
        // The box as the user left it.
        benannt<QLineEdit>(b.get(), "txtDateiname")->setText(QStringLiteral("b.jpg"));
        // a.jpg and c.jpg are still selected, yet b.jpg is handed over, because the box was
        // edited.
        b->Button(16)->trigger();
        QCOMPARE(listen.last(), QStringList{m_ordner + QStringLiteral("/b.jpg")});
        // Nothing selected: the folder alone (the button is off then; the command still hands it).
        waehle(*b, {});
        b->checkPopup();
        QVERIFY(!b->Button(16)->isEnabled());
        b->Drucken();
        // An empty box adds nothing to the folder and its slash, so the list holds one entry that
        // ends with the slash.
        QCOMPARE(listen.last(), QStringList{m_ordner + QLatin1Char('/')});
    }

    // The tool bar's full view reads its picture through the store the album's pages share: what
    // it read for itself alone goes with the view, with the pixel memory its copy took; a picture
    // the store held before stays.
    void fullViewGivesBackWhatItAloneRead()
    {
        const QString ordner = m_wurzel + QStringLiteral("vollbildspeicher");
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        // 1200 x 1000: the view's copy takes pixel memory, whose freed block the program would keep.
        QImage bild(1200, 1000, QImage::Format_RGB32);
        bild.fill(QColor(30, 160, 90));
        const QString eigen = ordner + QStringLiteral("/eigen.jpg"), seite = ordner + QStringLiteral("/seite.jpg");
        QVERIFY(bild.save(eigen, "JPG"));
        QVERIFY(bild.save(seite, "JPG"));
        // The store is shared by the whole program, so it is emptied first. Then only seite.jpg is
        // loaded, which makes it the picture that was held before the view and eigen.jpg the one
        // the view reads itself.
        pictureCache().clear();
        QVERIFY(pictureCache().picture(seite));
        auto b = browserAuf(ordner);
        QVERIFY(b);
        // The thumbnails' builds are done: none of them leaves pixel memory behind the view.
        QVERIFY(b->thumbnailErzeuger()->warteBisFertig(20000));
        for (const QString &pfad : {eigen, seite}) {
            b->waehleAus({QFileInfo(pfad).fileName()});
            b->checkPopup();
            // The checks on the view stand in a function that runs only if the view opens. Without
            // this flag a button that opened nothing would pass unnoticed.
            bool gesehen = false;
            wennOffen<frmPicView>([&](frmPicView *v) {
                gesehen = true;
                QCOMPARE(benannt<Orbik>(v, "Image1")->Picture().size(), QSize(1200, 1000));
                QVERIFY(pictureCache().keptPicture(pfad));
                v->reject();
            });
            b->Button(11)->trigger();
            QVERIFY2(gesehen, qPrintable(pfad));
            // Asked after the trigger, when the view has closed: the memory of its copy has been
            // given back and not kept as a spare block.
            QCOMPARE(dibdetail::spareCapacity(), std::size_t(0));
        }
        QVERIFY(!pictureCache().keptPicture(eigen));
        QVERIFY(pictureCache().keptPicture(seite));
        pictureCache().clear();
    }

    // The full view of a file that is there but refused says that it cannot be read, and why, as
    // the loader gives it; one whose file has gone still says the picture is missing.
    void fullViewOfARefusedPictureGivesTheReason()
    {
        // A TIFF whose strip holds far less data than its rows need. It is written before the
        // browser opens the folder, so the browser finds it when it lists the files.
        QFile tif(m_ordner + QStringLiteral("/gross.tif"));
        QVERIFY(tif.open(QIODevice::WriteOnly));
        QCOMPARE(tif.write(largefromsmall::packBitsStripsTooShort()), qint64(296));
        tif.close();
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        // TIFF files are listed with the pattern "*.*".
        auto *muster = benannt<QComboBox>(b.get(), "cmbPattern");
        // The last entry of the list is "*.*"; the check below guards against a changed order of
        // the patterns.
        muster->setCurrentIndex(muster->count() - 1);
        QCOMPARE(muster->currentText(), QStringLiteral("*.*"));
        struct Fall {
            QString name;
            bool entfernt;   // the file is gone when the view opens
            QString grund;   // a part of the reason shown; empty: the picture is missing
            QString art;     // the sentence of its kind the reason starts with
        };
        const Fall faelle[] = {
            {QStringLiteral("gross.tif"), false,
             QStringLiteral("Strip 0 holds 10 bytes of coded data, which cannot give the 9000000 bytes of its rows"),
             refusal::cutShort(QString())},
            {QStringLiteral("a.jpg"), false, QStringLiteral("No picture format this program reads"),
             refusal::notAPicture(QString())}, // empty
            {QStringLiteral("c.jpg"), true, QString(), QString()},
        };
        for (const Fall &f : faelle) {
            // The file must still exist when it is selected and when the rule runs, or the button
            // could not be on. The case with a missing file therefore deletes it only after that.
            b->waehleAus({f.name});
            b->checkPopup();
            QVERIFY(b->Button(11)->isEnabled());
            if (f.entfernt)
                QVERIFY(QFile::remove(m_ordner + QLatin1Char('/') + f.name));
            bool gesehen = false;
            wennOffen<frmPicView>([&](frmPicView *v) {
                gesehen = true;
                Orbik *o = benannt<Orbik>(v, "Image1");
                QVERIFY(o->Picture().isNull());
                if (f.grund.isEmpty()) {
                    // A missing file and a refused one are reported through different properties,
                    // and only one is filled at a time: here the file name is set and the load
                    // error is empty, in the other branch it is the reverse.
                    QCOMPARE(o->FehlendeDatei(), f.name);
                    QCOMPARE(o->Ladefehler(), QString());
                    QCOMPARE(o->toolTip(), Bildelement::fehlttext(f.name));
                } else {
                    QCOMPARE(o->FehlendeDatei(), QString());
                    QVERIFY2(o->Ladefehler().contains(f.grund), qPrintable(f.name + QStringLiteral(": ") + o->Ladefehler()));
                    // The text starts with the plain sentence for the kind of refusal, followed by
                    // the loader's own reason after "(Details: ". The checks cover both parts, so
                    // neither can be dropped or swapped.
                    QVERIFY2(o->Ladefehler().startsWith(f.art + QStringLiteral(" (Details: ")),
                             qPrintable(f.name + QStringLiteral(": ") + o->Ladefehler()));
                    QCOMPARE(o->toolTip(), Bildelement::unlesbartext(f.name, o->Ladefehler()));
                    QVERIFY(!o->toolTip().contains(QStringLiteral("Bild fehlt")));
                }
                // Either way the box stands where the picture would, not a black view.
                const QImage gezeigt = o->grab().toImage();
                // Three pixels below the top edge, in the middle, the light grey of the box has to
                // show.
                QCOMPARE(gezeigt.pixelColor(gezeigt.width() / 2, 3), QColor(0xe0, 0xe0, 0xe0));
                v->reject();
            });
            b->Button(11)->trigger();
            QVERIFY2(gesehen, qPrintable(f.name));
        }
        // The reasons appear in the view itself; no message box comes on top of it.
        QVERIFY(m_meldungen.meldungen.empty());
    }

    // What a button does is decided by its "Beschreibung" property and not by its position, so one
    // button can be given several descriptions in turn and clicked.
    void clickByDescription()
    {
        QStringList bearbeitet;
        setzeBildbearbeitung([&](Browserwerkzeugdienst &, const QString &Befehl) { bearbeitet << Befehl; });
        setzePanoramaWerkzeug([](const BrowserWerkzeugKontext &) {});
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {0});
        b->checkPopup();
        b->Button(12)->trigger();
        b->Button(13)->trigger();
        b->Button(14)->trigger();
        QCOMPARE(b->befehlsprotokoll(), (QStringList{QStringLiteral("drehen90links"), QStringLiteral("drehen90rechts"),
                                                   QStringLiteral("zeichnen")}));
        // All three commands are logged, but only "zeichnen" reaches the installed editing tool;
        // the two turns take another way and ask first.
        QCOMPARE(bearbeitet, QStringList{QStringLiteral("zeichnen")});
        // The turns asked first; unanswered, they turned nothing.
        QCOMPARE(m_meldungen.meldungen.size(), size_t(2));
        QCOMPARE(m_meldungen.meldungen[1].text,
                 QStringLiteral("Wollen Sie alle ausgewählten Bilder um 90 Grad nach rechts drehen"));
        m_meldungen.meldungen.clear();

        // An unknown description only runs the enabling rule.
        const QStringList protokoll = b->befehlsprotokoll();
        // The help button serves as the carrier for the descriptions tried from here on.
        QAction *hilfe = b->Button(24);
        hilfe->setProperty("Beschreibung", QStringLiteral("Unbekannt"));
        // The panorama maker comes after the selection: its button is still off.
        setzePanoramaWerkzeug({});
        // Two files would allow a panorama, but the tool is missing while they are selected and is
        // installed only afterwards. Nothing has run the rule since, so if the button comes on
        // after the click, the click ran it.
        waehle(*b, {0, 1});
        setzePanoramaWerkzeug([](const BrowserWerkzeugKontext &) {});
        QVERIFY(!b->Button(15)->isEnabled());
        b->tbToolBar_ButtonClick(hilfe);
        QVERIFY(b->Button(15)->isEnabled());
        // An unknown description is not logged as a command, and no message is shown for it.
        QCOMPARE(b->befehlsprotokoll(), protokoll);
        QVERIFY(m_meldungen.meldungen.empty());

        // "Twain" in any case starts the import, which finds no device here and says so.
        saneKonfiguration({}, false);
        hilfe->setProperty("Beschreibung", QStringLiteral("tWAIN"));
        b->tbToolBar_ButtonClick(hilfe);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Es wurde kein Scanner und keine Kamera gefunden."));
        // The import must unlock the window again even when it ends early for want of a device.
        QVERIFY(b->isEnabled());

        // Help says that no help ships.
        m_meldungen.meldungen.clear();
        hilfe->setProperty("Beschreibung", QStringLiteral("Hilfe"));
        hilfe->trigger();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.contains(QStringLiteral("keine Hilfe")));
    }

    // The tool tips follow the language option. The panorama button shows its German text in
    // English too.
    void englishToolTips()
    {
        Optionen.Sprache = QStringLiteral("englisch");
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        QCOMPARE(b->Button(12)->toolTip(), QStringLiteral("turn left 90°"));
        QCOMPARE(b->Button(15)->toolTip(), QStringLiteral("Panorama erstellen"));
        Optionen.Sprache = QStringLiteral("deutsch");
        // The new language reaches the buttons only when the window is shown again, so changing
        // the option alone would leave the old texts.
        b->hide();
        b->show();
        QCOMPARE(b->Button(12)->toolTip(), QStringLiteral("90° nach links drehen"));
    }

    // Puts twenty starters into the send-to folder and expects fourteen in the menu, then sends a
    // file with an awkward name and checks what the program starter receives.
    void sendToOffersFourteenEntriesAndHandsOverOneFile()
    {
        const QString sendTo = AppPfad + QStringLiteral("SendTo");
        QVERIFY(QDir().mkpath(sendTo));
        for (int i = 0; i < 20; ++i) {
            // Two digits with a leading zero make the order by name the same as the order by
            // number: Ziel00 to Ziel13 fill the fourteen places, so SendToDest13 is the last.
            QFile f(sendTo + QStringLiteral("/Ziel%1.desktop").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Desktop Entry]\nType=Application\nName=Ziel\nExec=/usr/bin/ziel %f\n");
        }
        // Blanks, quotes and $( ) would be split or evaluated by a shell. The name has to arrive
        // unchanged as one argument.
        const QString name = QStringLiteral("mit Blank \"Quote\" $(x).jpg");
        leereDatei(m_ordner + QLatin1Char('/') + name);
        struct Start {
            QString programm;
            QStringList argumente;
        };
        QList<Start> starts;
        // Takes the place of starting a real program and reports success, so nothing runs on the
        // machine.
        setzeProgrammStarter([&](const QString &p, const QStringList &a, const QString &) {
            starts << Start{p, a};
            return true;
        });
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        FrmMenue *m = FrmMenue::instanz();
        QVERIFY(benannt<QMenu>(m->popup(), "SendTo")->menuAction()->isEnabled());
        int sichtbar = 0;
        for (QAction *a : m->popup()->findChildren<QAction *>(QRegularExpression(QStringLiteral("^SendToDest\\d+$"))))
            sichtbar += a->isVisible() ? 1 : 0;
        QCOMPARE(sichtbar, 14);
        QCOMPARE(eintrag("SendToDest13")->text(), QStringLiteral("Ziel13"));

        // The position is looked up and not assumed, because it depends on how the browser sorts
        // the names.
        const int index = int(b->dateiliste().namen().indexOf(name));
        QVERIFY(index >= 0);
        waehle(*b, {index, index + 1});
        // Small cells are 100 pixels wide, so this is the middle of the cell in the first row:
        // position 3 would give x = 350.
        QTest::mousePress(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::RightButton, Qt::NoModifier, QPoint(index * 100 + 50, 50));
        QVERIFY(m->popup()->isVisible());
        eintrag("SendToDest3")->trigger();
        m->popup()->close();
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts[0].programm, QStringLiteral("/usr/bin/ziel"));
        // The %f of the Exec line has become the full path, without quotes or escapes.
        QCOMPARE(starts[0].argumente, QStringList{m_ordner + QLatin1Char('/') + name});

        // An empty send-to folder: "Senden An" is off.
        FrmMenue::entlade();
        QVERIFY(QDir(sendTo).removeRecursively());
        QVERIFY(QDir().mkpath(sendTo));
        // The entries are read when the menu is built, so the old menu was unloaded before the
        // folder was emptied. The pointer m belongs to that old menu, which is why instanz() is
        // asked again from here on.
        b->checkPopup();
        QVERIFY(!benannt<QMenu>(FrmMenue::instanz()->popup(), "SendTo")->menuAction()->isEnabled());
    }

    // All browser windows use one popup menu, so a chosen item must go to the window that opened
    // it last and not to the first one created.
    void popupItemReachesTheWindowThatOpenedIt()
    {
        auto erster = browserAuf(m_ordner);
        auto zweiter = browserAuf(m_ordner);
        QVERIFY(erster && zweiter);
        // The press alone opens the menu, before the button is released; x = 150 lies in the
        // second cell.
        QTest::mousePress(benannt<GitterFlaeche>(zweiter.get(), "Picture2"), Qt::RightButton, Qt::NoModifier, QPoint(150, 50));
        FrmMenue *m = FrmMenue::instanz();
        QVERIFY(m->popup()->isVisible());
        QCOMPARE(m->oeffner(), zweiter.get());
        QVERIFY(eintrag("mnuKopieren")->isEnabled());
        QTest::mouseRelease(benannt<GitterFlaeche>(zweiter.get(), "Picture2"), Qt::RightButton, Qt::NoModifier, QPoint(150, 50));
        // A real click on the item's place in the menu, so that the menu's own mouse handling is
        // covered too and not only the action.
        QTest::mouseClick(m->popup(), Qt::LeftButton, Qt::NoModifier, m->popup()->actionGeometry(eintrag("mnuKopieren")).center());
        // Waits while events are processed, since the menu need not be gone at once after the
        // click.
        QTRY_VERIFY(!m->popup()->isVisible());
        QCOMPARE(zweiter->befehlsprotokoll(), QStringList{QStringLiteral("Kopieren")});
        QVERIFY(erster->befehlsprotokoll().isEmpty());

        // The first window opens it next: its words go there.
        QTest::mousePress(benannt<GitterFlaeche>(erster.get(), "Picture2"), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(m->popup()->isVisible());
        QCOMPARE(m->oeffner(), erster.get());
        eintrag("mnuDrehen90rechts")->trigger();
        // Triggering an action directly does not close the menu the way a click does, so it is
        // closed by hand.
        m->popup()->close();
        QCOMPARE(erster->befehlsprotokoll(), QStringList{QStringLiteral("drehen90rechts")});
        // The second window still has only its own entry from before.
        QCOMPARE(zweiter->befehlsprotokoll().size(), 1);
    }

    // Scans once for each colour mode and depth in the table and checks the saved picture. One-bit
    // grey occurs with a white and with a black page, so a reading with the two swapped fails.
    void scannerImportWritesTheChosenFile()
    {
        struct Fall {
            const char *was;
            QStringList zeilen;
            QColor farbe; // of the top left pixel
        } const faelle[] = {
            {"grey 8", {QStringLiteral("mode Gray"), QStringLiteral("depth 8"), QStringLiteral("test-picture \"Solid white\"")}, Qt::white},
            {"grey 16", {QStringLiteral("mode Gray"), QStringLiteral("depth 16"), QStringLiteral("test-picture \"Solid white\"")}, Qt::white},
            {"colour 8", {QStringLiteral("mode Color"), QStringLiteral("depth 8"), QStringLiteral("test-picture \"Solid white\"")}, Qt::white},
            {"colour 16, three passes", {QStringLiteral("mode Color"), QStringLiteral("depth 16"), QStringLiteral("three-pass true"),
                                         QStringLiteral("test-picture \"Solid white\"")}, Qt::white},
            {"line art", {QStringLiteral("mode Gray"), QStringLiteral("depth 1"), QStringLiteral("test-picture \"Solid black\"")}, Qt::black},
            {"line art, white", {QStringLiteral("mode Gray"), QStringLiteral("depth 1"), QStringLiteral("test-picture \"Solid white\"")}, Qt::white},
            {"colour 1 bit", {QStringLiteral("mode Color"), QStringLiteral("depth 1"), QStringLiteral("test-picture \"Solid white\"")}, Qt::white},
            {"colour 8, black", {QStringLiteral("mode Color"), QStringLiteral("depth 8"), QStringLiteral("test-picture \"Solid black\"")}, Qt::black},
        };
        // A window of this name stands in for the main window, which the import has to lock along
        // with the browser.
        QMainWindow haupt;
        haupt.setObjectName(QStringLiteral("frmMDI"));
        haupt.show();
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        const QString ziel = m_ordner + QStringLiteral("/scanimage.jpg");
        // The scan is first written to this file in the program folder. It has to exist while the
        // save dialog is up and be gone when the import ends.
        const QString zwischen = AppPfad + QStringLiteral("MirvoMirvotest.bmp");
        for (const Fall &f : faelle) {
            // Removes the picture of the case before, so that the size and colour checks cannot
            // pass on an old file.
            QFile::remove(ziel);
            QVERIFY(!saneKonfiguration(f.zeilen).isEmpty());
            QList<ScanSpeicherAnfrage> anfragen;
            bool gesperrt = false, zwischenDa = false;
            // Called in the middle of the import, the only moment when the locked windows and the
            // intermediate file can be seen. The values are stored and checked after the trigger.
            setzeScanSpeicherDialog([&](const ScanSpeicherAnfrage &a) {
                anfragen << a;
                gesperrt = !haupt.isEnabled() && !b->isEnabled();
                zwischenDa = QFileInfo::exists(zwischen);
                return ziel;
            });
            quelleWaehlen(true);
            b->Button(18)->trigger();
            QVERIFY2(m_meldungen.meldungen.empty(), f.was);
            QCOMPARE(anfragen.size(), 1);
            QVERIFY2(gesperrt && zwischenDa, f.was);
            const QImage bild = LadePicture(ziel);
            QVERIFY2(bild.size() == QSize(100, 200), f.was);
            const QColor oben(bild.pixel(0, 0));
            // JPEG does not keep colours exactly, so each of the two channels may be off by up to
            // 7.
            QVERIFY2(std::abs(oben.red() - f.farbe.red()) < 8 && std::abs(oben.blue() - f.farbe.blue()) < 8,
                     qPrintable(QLatin1String(f.was) + QLatin1Char(' ') + oben.name()));
            QVERIFY2(!QFileInfo::exists(zwischen), f.was);
            QVERIFY(haupt.isEnabled() && b->isEnabled());
        }
        // The save dialog as it was asked for, and the new file in the grid.
        setzeScanSpeicherDialog({});
        // The import has refreshed the grid by itself; the test never asked for the folder to be
        // read again.
        QVERIFY(b->dateiliste().namen().contains(QStringLiteral("scanimage.jpg")));
    }

    // The first answer names a file type that cannot be written, the second one that can.
    void scannerImportSaveDialogAsked()
    {
        QVERIFY(!saneKonfiguration({}).isEmpty());
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        ScanSpeicherAnfrage frage;
        QStringList antworten = {m_ordner + QStringLiteral("/scan.gif"), m_ordner + QStringLiteral("/scan.png")};
        int gefragt = 0;
        setzeScanSpeicherDialog([&](const ScanSpeicherAnfrage &a) {
            // Only the first request is kept for the checks on title, filter and suggestion. The
            // counter is raised here, so the answer below is taken at gefragt - 1: 0 for the first
            // call, 1 for the second. A third call would get an empty string, which means
            // cancelled.
            if (gefragt++ == 0)
                frage = a;
            return antworten.value(gefragt - 1);
        });
        quelleWaehlen(true);
        b->Button(18)->trigger();
        QCOMPARE(frage.titel, QStringLiteral("Wähle Datei zum Speichern des importierten Bildes"));
        QCOMPARE(frage.filter,
                 QStringLiteral("Alle Dateien (*.*)|*.*|JPEG Bild (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp"));
        QCOMPARE(frage.filterIndex, 2);
        QCOMPARE(frage.startOrdner, m_ordner);
        QCOMPARE(frage.vorschlag, m_ordner + QStringLiteral("/scanimage.jpg"));
        // ".gif" is said and the dialog asked again; the scan was kept for the second answer.
        QCOMPARE(gefragt, 2);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.contains(QStringLiteral("JPEG")));
        // The refused name has left no file behind, not even an empty one.
        QVERIFY(!QFileInfo::exists(m_ordner + QStringLiteral("/scan.gif")));
        QCOMPARE(LadePicture(m_ordner + QStringLiteral("/scan.png")).size(), QSize(100, 200));
        QVERIFY(!QFileInfo::exists(AppPfad + QStringLiteral("MirvoMirvotest.bmp")));
    }

    // Breaks the import off at four points: the device choice, the acquisition, the reading back
    // of the scan and the save dialog. After each one both folders, the window locks and the
    // messages must be as before.
    void scannerImportCancelledAnywhereWritesNothing()
    {
        QMainWindow haupt;
        haupt.setObjectName(QStringLiteral("frmMDI"));
        haupt.show();
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        const QStringList vorher = QDir(m_ordner).entryList(QDir::Files);
        // The program folder is compared as well, because the intermediate file of a scan lies
        // there and would otherwise be overlooked.
        const QStringList programmVorher = QDir(AppPfad).entryList(QDir::Files);
        int gefragt = 0;
        setzeScanSpeicherDialog([&](const ScanSpeicherAnfrage &) {
            ++gefragt;
            // An empty name stands for a cancelled save dialog.
            return QString();
        });
        auto nichtsGeschrieben = [&](const char *was) {
            QVERIFY2(QDir(m_ordner).entryList(QDir::Files) == vorher, was);
            QVERIFY2(QDir(AppPfad).entryList(QDir::Files) == programmVorher, was);
            QVERIFY2(haupt.isEnabled() && b->isEnabled(), was);
            QVERIFY2(m_meldungen.meldungen.empty(), was);
        };

        // The device choice cancelled.
        QVERIFY(!saneKonfiguration({}).isEmpty());
        quelleWaehlen(false);
        b->Button(18)->trigger();
        // The counter runs through the whole test: it stays 0 until the last part, which proves
        // that the earlier breaks never got as far as the save dialog.
        QCOMPARE(gefragt, 0);
        nichtsGeschrieben("device choice");

        // The acquisition cancelled: a slow device, stopped from its progress window.
        QVERIFY(!saneKonfiguration({QStringLiteral("read-delay true"), QStringLiteral("read-delay-duration 200000"),
                                    QStringLiteral("read-limit true"), QStringLiteral("read-limit-size 64")})
                     .isEmpty());
        QPointer<QDialog> quelle;
        // The slowed device keeps the progress window open long enough for the cancel to arrive in
        // the middle of the transfer.
        bool fortschrittGesehen = false;
        // Two dialogs follow each other within one trigger. The answer to the progress window is
        // therefore arranged from inside the first one, before that is accepted; after the trigger
        // it would be too late.
        wennOffen<QDialog>([&](QDialog *d) {
            quelle = d;
            wennOffen<QDialog>(
                [&](QDialog *p) {
                    fortschrittGesehen = p->objectName() == QStringLiteral("frmScanFortschritt");
                    // Stopped only once the device is sending: the cancel must reach the read.
                    auto *balken = p->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
                    QVERIFY(balken);
                    QTRY_VERIFY_WITH_TIMEOUT(balken->value() > 0, 20000);
                    auto *abbrechen = p->findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"));
                    QVERIFY(abbrechen);
                    abbrechen->click();
                },
                d);
            d->accept();
        });
        b->Button(18)->trigger();
        // Without this a scan that ended before its progress window appeared would look like a
        // successful cancel.
        QVERIFY(fortschrittGesehen);
        QCOMPARE(gefragt, 0);
        nichtsGeschrieben("acquisition");

        // The scan's read back broken off: the browser goes on while its helper says nothing
        // (what was posted runs, the wait cursor shows), and Esc gives the scan up.
        {
            QVERIFY(!saneKonfiguration({}).isEmpty());
            // The block around this part limits the life of the silenced helper, so the next scan
            // reads back normally.
            quelleWaehlen(true);
            EscImSchweigen stumm(QLatin1String(ScanDateiname), b.get());
            b->Button(18)->trigger();
            QVERIFY(stumm.wartete);
            QCOMPARE(stumm.zeiger, Qt::WaitCursor);
            // The read has to end as broken off by the user, which is a different kind from a file
            // that could not be read.
            QCOMPARE(int(stumm.helfer.letzte().kind), int(refusal::Kind::BrokenOff));
            QCOMPARE(gefragt, 0);
            nichtsGeschrieben("read back");
        }

        // The save cancelled.
        QVERIFY(!saneKonfiguration({}).isEmpty());
        quelleWaehlen(true);
        b->Button(18)->trigger();
        // Here the save dialog was reached, for the first time in this test. Its empty answer must
        // still remove the intermediate file, which the next check covers.
        QCOMPARE(gefragt, 1);
        nichtsGeschrieben("save");
    }
};

// Enters the class under this name in the test registry. The moc include below is needed because a
// class with Q_OBJECT is defined in a source file and not in a header.
MM_QTEST_REGISTER(tst_browser_toolbar, TstBrowserToolbar)

#include "tst_browser_toolbar.moc"
