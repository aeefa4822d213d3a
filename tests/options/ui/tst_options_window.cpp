// Covers: src/options/options_services.cpp, src/pagewindow/page_window.cpp
// The options dialog in the running program: the tabs each opener selects, one modeless window
// for the menus and a modal one for the album explorer, the fill 10 ms after opening, Enter and
// Esc, the refusal of characters a record cannot hold, "Vorlage laden", and the apply step
// reaching an open page window, the tool window and the menus.

#include "album/album_model.h"
#include "base/program_options.h"
#include "common/caption_fit.h"
#include "common/key_typing.h"
#include "common/screenshot.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/page_window_controls.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "elements/button_faces.h"
#include "elements/text_label.h"
#include "options/options_form.h"
#include "options/options_services.h"
#include "options/options_window.h"
#include "pagewindow/page_window.h"
#include "playmode/play_mode.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// QtTest runs init before and cleanup after each test, and for each data row too, so every run
// gets its own main window with a page open. A failed QVERIFY or QCOMPARE returns from the test at
// once; whatever has to be undone in any case therefore belongs in cleanup, not at the end of a
// test.
class TstOptionsWindow : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Becomes null by itself when the main window is deleted, so no stale pointer is left between
    // tests.
    QPointer<frmMDI> m_main;

    QAction *befehl(const char *Name) const { return benannt<QAction>(m_main->menuBar(), QLatin1String(Name)); }

    // Opens the dialog from the main window's menu item and waits for its fill.
    frmVorlage *oeffne(const char *Menue)
    {
        // Waits up to two seconds for exactly one filling, so that tests do not type into fields
        // still to be filled. Failure is reported as a null pointer, because QVERIFY cannot return
        // a value; callers must check the result before they use it.
        befehl(Menue)->trigger();
        frmVorlage *w = offenesOptionenfenster();
        if (!w || !w->isVisible())
            return nullptr;
        if (!QTest::qWaitFor([w] { return w->fuellungen() == 1; }, 2000))
            return nullptr;
        return w;
    }

    static void schliesse(frmVorlage *w)
    {
        // The window is deleted from the event loop and not within the click, so the guarded
        // pointer is polled until it turns null. The caller's own pointer is dangling afterwards.
        QPointer<frmVorlage> p = w;
        w->cmdAbbrechen_Click();
        QTRY_VERIFY(!p);
    }

    // Shows a tab (and an inner tab of the "Bearbeiten" tab), laid out, as a click brings it.
    static void karte(frmVorlage *w, int Aussen, int Innen = -1)
    {
        // The outer tab comes first, since the inner tabs lie on outer tab 3. With the default of
        // -1 the inner selection stays as it is. Events are then processed so that the widgets
        // have their final size before klick works out a position from a button's height.
        benannt<QTabWidget>(w, "SSTab1")->setCurrentIndex(Aussen);
        if (Innen >= 0)
            benannt<QTabWidget>(w, "SSTab4")->setCurrentIndex(Innen);
        QCoreApplication::processEvents();
    }

    // A click on the box or button of a check box or option button, as the user gives it.
    static void klick(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    template <class T>
    static T *teil(frmVorlage *w, const char *Name)
    {
        return benannt<T>(w, QLatin1String(Name));
    }

private Q_SLOTS:
    void init()
    {
        // If init fails, QtTest skips the test itself, so the tests may use m_main without
        // checking it again.
        hauptfenstertest::beginneMitSeiten(m_meldungen);
        installiereOptionsdienste();
        m_main = hauptfenstertest::starteMitSeite();
        QVERIFY(m_main);
    }

    void cleanup()
    {
        // A test that failed midway can leave its dialog open. It has to be gone before the main
        // window is taken down.
        if (QPointer<frmVorlage> w = offenesOptionenfenster()) {
            w->close();
            QTRY_VERIFY(!w);
        }
        // Drops the callback set by the loading test. That lambda refers to local variables of the
        // test, which no longer exist here, so it must not outlive this point.
        setzeVorlagenoperationen({});
        hauptfenstertest::beendeMitSeiten();
        setzeOptionsdienste(nullptr);
    }

    void everyCaptionShowsWholeOnEveryTab()
    {
        frmVorlage *w = oeffne("mnuVorlagen");
        QVERIFY(w);
        speichereBildschirm(w, QStringLiteral("options_vorlagen.png"));
        // The cut captions are collected first and judged only after the dialog is closed, so a
        // failure does not leave the window behind. The callback lets each tab lay itself out
        // before it is measured.
        const QStringList fehler = beschriftung::abgeschnittenAufAllenKarten(w, [] { QCoreApplication::processEvents(); });
        schliesse(w);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
    }

    void eachMenuOpenerSelectsItsTab_data()
    {
        QTest::addColumn<QString>("menue");
        QTest::addColumn<int>("aussen");
        QTest::addColumn<int>("innen");
        // An inner index of -1 means that the inner tabs are not checked for this opener.
        QTest::newRow("Optionen") << "mnuOptionen" << 3 << 0;
        QTest::newRow("Vorlagen") << "mnuVorlagen" << 4 << -1;
        QTest::newRow("Sprache") << "mnuLanguage" << 3 << 3;
    }
    void eachMenuOpenerSelectsItsTab()
    {
        QFETCH(QString, menue);
        QFETCH(int, aussen);
        QFETCH(int, innen);
        QVERIFY(befehl(qPrintable(menue))->isEnabled());
        // Triggered directly and not through oeffne, which would wait for the fill. No event loop
        // runs between the trigger and the count below, so the timer cannot have fired and the
        // count must still be 0.
        befehl(qPrintable(menue))->trigger();
        frmVorlage *w = offenesOptionenfenster();
        QVERIFY(w && w->isVisible());
        QVERIFY(!w->isModal());
        // The fill comes 10 ms after the window opens.
        QCOMPARE(w->fuellungen(), 0);
        QTRY_COMPARE(w->fuellungen(), 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("MirvoMirvo Optionen"));
        QCOMPARE(w->size(), QSize(507, 414));
        QCOMPARE(benannt<QTabWidget>(w, "SSTab1")->currentIndex(), aussen);
        if (innen >= 0)
            QCOMPARE(benannt<QTabWidget>(w, "SSTab4")->currentIndex(), innen);
        // Filling the fields must not count as a change by the user, so there is nothing to apply
        // yet.
        QVERIFY(!benannt<GrafikButton>(w, "cmdOK")->isEnabled());
        schliesse(w);
    }

    void aSecondMenuOpenerRaisesTheOpenWindowWithoutFillingItAgain()
    {
        frmVorlage *w = oeffne("mnuOptionen");
        QVERIFY(w);
        // The typed 33 serves as a marker: another filling would overwrite it with the stored grid
        // width.
        auto *breite = teil<QLineEdit>(w, "txtGridBreite");
        breite->selectAll();
        QTest::keyClicks(breite, QStringLiteral("33"));
        QCOMPARE(breite->text(), QStringLiteral("33"));
        QVERIFY(benannt<GrafikButton>(w, "cmdOK")->isEnabled());

        befehl("mnuLanguage")->trigger();
        QCOMPARE(offenesOptionenfenster(), w);
        QCOMPARE(benannt<QTabWidget>(w, "SSTab1")->currentIndex(), 3);
        QCOMPARE(benannt<QTabWidget>(w, "SSTab4")->currentIndex(), 3);
        befehl("mnuVorlagen")->trigger();
        QCOMPARE(benannt<QTabWidget>(w, "SSTab1")->currentIndex(), 4);
        // The window fills itself on its timer only: none is pending, so no second filling comes.
        QVERIFY(!benannt<QTimer>(w, "Timer1")->isActive());
        testenv::deliverPendingEvents();
        QCOMPARE(w->fuellungen(), 1);
        QCOMPARE(breite->text(), QStringLiteral("33"));
        // The menu opener without a tab leaves the tab.
        befehl("mnuOptionen")->trigger();
        // A newly opened window would show tab 3 for this command, so the 4 proves that the open
        // window was left alone.
        QCOMPARE(benannt<QTabWidget>(w, "SSTab1")->currentIndex(), 4);
        QCOMPARE(m_main->findChildren<frmVorlage *>().size(), 1);
        schliesse(w);
    }

    void theExplorerOpensItModal()
    {
        // Both start with values that fail the checks below, in case the callback never runs.
        bool modal = false;
        int fuellungen = -1;
        // Has to be set up before the dialog is opened: the modal call returns only once the
        // window is closed, so the inspection and the closing both happen inside this callback.
        modalhelper::wennOffen<frmVorlage>([&](frmVorlage *w) {
            modal = w->isModal();
            (void)QTest::qWaitFor([w] { return w->fuellungen() == 1; }, 2000);
            fuellungen = w->fuellungen();
            QCOMPARE(benannt<QTabWidget>(w, "SSTab1")->currentIndex(), 3);
            w->cmdAbbrechen_Click();
        });
        m_main->ZeigeOptionenfenster(0, 0, true);
        QVERIFY(modal);
        QCOMPARE(fuellungen, 1);
        QTRY_VERIFY(!offenesOptionenfenster());
    }

    void enterKeepsTheDialogOpenAndEscClosesItUnapplied()
    {
        Optionen.RasterBreite = 10;
        frmVorlage *w = oeffne("mnuOptionen");
        QVERIFY(w);
        QPointer<frmVorlage> p = w;
        // The text box has to be on a visible tab to take the focus.
        karte(w, 3, 2);
        auto *breite = teil<QLineEdit>(w, "txtGridBreite");
        breite->setFocus();
        breite->selectAll();
        // 5, 50 and 500 are within the limit; the fourth digit makes 5000, which is replaced by
        // the maximum of 1024 and reported in a message.
        QTest::keyClicks(breite, QStringLiteral("5000"));
        QCOMPARE(breite->text(), QStringLiteral("1024"));
        QCOMPARE(m_meldungen.meldungen.back().text, QStringLiteral("Maximale Eingabe bis 1024 möglich"));
        // Return and the keypad's Enter are separate keys in Qt, and neither may trigger a default
        // button.
        QTest::keyClick(breite, Qt::Key_Return);
        QTest::keyClick(breite, Qt::Key_Enter);
        testenv::deliverPendingEvents(); // a closing or a deletion the keys set off comes now
        QVERIFY(p && p->isVisible());
        QTest::keyClick(breite, Qt::Key_Escape);
        QTRY_VERIFY(!p);
        // The box held 1024 when Esc was pressed, yet the option keeps its 10: nothing is written
        // before an apply.
        QCOMPARE(Optionen.RasterBreite, 10);
    }

    void textBoxesRefuseWhatARecordCannotHold()
    {
        frmVorlage *w = oeffne("mnuOptionen");
        QVERIFY(w);
        auto *endungen = teil<QLineEdit>(w, "txtHTMLMailDateiIgnorEnd");
        endungen->setFocus();
        endungen->selectAll();
        // The check mark is dropped while the characters around it stay. The accepted set is wider
        // than Latin-1, which has no euro sign.
        tippe(endungen, QStringLiteral("mp3;€✓ä"));
        QCOMPARE(endungen->text(), QStringLiteral("mp3;€ä"));
        // Applying must store the same text the box shows, with the euro sign and the umlaut
        // intact.
        w->cmdTotalOK_Click();
        QCOMPARE(Album.MailIgnorEndungen, QStringLiteral("mp3;€ä"));
    }

    void theTemplateButtonsWaitForTheCatalogue()
    {
        frmVorlage *w = oeffne("mnuVorlagen");
        QVERIFY(w);
        // No template operations are set here, as cleanup leaves them empty. The next test
        // supplies a load operation and finds the load button enabled.
        QVERIFY(!benannt<GrafikButton>(w, "cmdNeuerStandard")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(w, "cmdNeueVorlage")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(w, "cmdVorlageLaden")->isEnabled());
        schliesse(w);
    }

    void loadingATemplateClosesUnappliedStopsPlayModeAndLoads()
    {
        QStringList geladen;
        // Both flags start as true, the failing value, so a callback that is never called cannot
        // pass the test.
        bool offenBeimLaden = true;
        bool spielBeimLaden = true;
        // Copies the current operations and replaces just one, leaving the others as they are.
        // They are set before the dialog opens, because the load button's state is checked right
        // after opening.
        Vorlagenoperationen vorlagen = vorlagenoperationen();
        vorlagen.LadeAlbumvorlage = [&](const QString &Datei) {
            geladen << Datei;
            // A hidden window counts as closed here, since its deletion may come later from the
            // event loop; the test waits for that separately.
            offenBeimLaden = offenesOptionenfenster() && offenesOptionenfenster()->isVisible();
            spielBeimLaden = Spielmodus;
        };
        setzeVorlagenoperationen(vorlagen);
        Optionen.RasterBreite = 10;
        frmVorlage *w = oeffne("mnuVorlagen");
        QVERIFY(w);
        QVERIFY(benannt<GrafikButton>(w, "cmdVorlageLaden")->isEnabled());
        teil<QLineEdit>(w, "txtGridBreite")->setText(QString());
        // Puts an unapplied 20 into the form against the stored 10. The last check finds 10 again,
        // so loading a template discards pending edits.
        w->formular().setzeText(QStringLiteral("txtGridBreite"), QStringLiteral("20"));
        QAction *spiel = m_main->mainToolBar()->Button(21);
        QAction *stopp = m_main->mainToolBar()->Button(22);
        spiel->trigger();
        QVERIFY(Spielmodus);
        QTest::mouseClick(benannt<GrafikButton>(w, "cmdVorlageLaden"), Qt::LeftButton);
        // Comparing the whole list also proves that the operation ran exactly once.
        QCOMPARE(geladen, QStringList{QString()});
        QVERIFY(!offenBeimLaden);
        QVERIFY(!spielBeimLaden);
        // Leaving play mode must also reset the tool bar: play can be pressed again, stop cannot.
        QVERIFY(spiel->isEnabled());
        QVERIFY(!stopp->isEnabled());
        QTRY_VERIFY(!offenesOptionenfenster());
        QCOMPARE(Optionen.RasterBreite, 10);
    }

    void applyReachesTheOpenPageTheToolWindowAndTheMenus()
    {
        frmNotePad *seite = AlleSeitenfenster().value(0);
        QVERIFY(seite);
        // The window's tag is the index of its page in Seitendaten.
        const int s = seite->Tag();
        Seitendaten[s].Texte.redim(0, 2);
        for (int j = 1; j <= 2; ++j) {
            TextTyp &t = Seitendaten[s].Texte[j];
            t.Text = QStringLiteral("Text %1").arg(j);
            t.Left = 20;
            t.Top = qint16(40 * j);
            t.Width = 120;
            t.Height = 30;
            t.Schrift = {0x00AA00, QStringLiteral("Arial"), 10, 0, 0, 0};
        }
        // Only text 1 is a link. Text 2 is the control: its green must survive both applies below.
        Seitendaten[s].Texte[1].Link = QStringLiteral("Seite1");
        seite->NeuZeichnen();
        QVERIFY(label1(seite, 1) && label1(seite, 2));
        // The switch starts off and the language starts as German, so each click below is a real
        // change.
        Album.TextFormate.LinkformatAktiv = 0;
        // Colours are stored with red in the lowest byte: 0x0000C0 is expected on screen as
        // QColor(0xC0, 0, 0).
        Album.TextFormate.Link.Farbe = 0x0000C0;
        Optionen.Sprache = QStringLiteral("deutsch");

        frmVorlage *w = oeffne("mnuOptionen");
        QVERIFY(w);
        karte(w, 1);
        klick(teil<QCheckBox>(w, "ChkLinkformatAktiv"));
        karte(w, 3, 2);
        klick(teil<QCheckBox>(w, "chkGridUse"));
        karte(w, 3, 3);
        klick(teil<QRadioButton>(w, "optLanguageEnglish"));
        QVERIFY(teil<QRadioButton>(w, "optLanguageEnglish")->isChecked());
        QVERIFY(!teil<QRadioButton>(w, "optLaguageGerman")->isChecked());
        QVERIFY(benannt<GrafikButton>(w, "cmdOK")->isEnabled());
        // This button applies and keeps the dialog open. It is disabled again afterwards, because
        // no change is pending.
        QTest::mouseClick(benannt<GrafikButton>(w, "cmdOK"), Qt::LeftButton);
        QVERIFY(!benannt<GrafikButton>(w, "cmdOK")->isEnabled());

        QCOMPARE(label1(seite, 1)->ForeColor(), QColor(0xC0, 0, 0));
        QCOMPARE(label1(seite, 2)->ForeColor(), QColor(0, 0xAA, 0));
        QVERIFY(werkzeugknopfNr(12)->isChecked());
        // Switches are stored as 16-bit numbers, -1 for on and 0 for off. The cast gives QCOMPARE
        // the same type on both sides.
        QCOMPARE(Optionen.RasterBenutzen, qint16(-1));
        QCOMPARE(Optionen.Sprache, QStringLiteral("englisch"));
        QCOMPARE(befehl("mnuSpeicherAlbum")->text(), QStringLiteral("&Save Album"));
        // The page window has a menu entry of the same name of its own, which must change language
        // as well. Lookups go by object name, so the new caption does not affect them.
        QCOMPARE(benannt<QAction>(seite, "mnuSpeicherAlbum")->text(), QStringLiteral("&Save Album"));
        QCOMPARE(Album.Geaendert, qint16(-1));

        // The link switch off: linked texts turn pure blue.
        karte(w, 1);
        // The same box clicked a second time goes back to off. The other button then applies and
        // closes in one step.
        klick(teil<QCheckBox>(w, "ChkLinkformatAktiv"));
        QTest::mouseClick(benannt<GrafikButton>(w, "cmdTotalOK"), Qt::LeftButton);
        QTRY_VERIFY(!offenesOptionenfenster());
        QCOMPARE(label1(seite, 1)->ForeColor(), QColor(0, 0, 0xFF));
        QCOMPARE(label1(seite, 2)->ForeColor(), QColor(0, 0xAA, 0));
        QCOMPARE(Album.TextFormate.LinkformatAktiv, qint16(0));
    }
};

// Q_OBJECT is used inside a .cpp file, so the generated moc file has to be included after the
// class.
MM_QTEST_REGISTER(tst_options_window, TstOptionsWindow)
#include "tst_options_window.moc"
