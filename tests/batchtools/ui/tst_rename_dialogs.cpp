// The renaming dialogs on temporary folders: the browser's hook hands them its selection, the
// single dialog never replaces a file, the series dialog plans first and renames nothing when
// two names would collide, and every original stays byte for byte under one of its names.

#include "base/globals.h"
#include "base/program_options.h"
#include "batchtools/rename_dialogs.h"
#include "browser/browser_tools.h"
#include "browser/picture_browser.h"
#include "common/browser_window.h"
#include "common/named_child.h"
#include "common/message_recorder.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "common/modal_helper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "elements/button_faces.h"

#include <map>

// Drives the single and the series rename dialog through their real widgets and judges the outcome
// by what is then on disk, which messages were recorded and how often the refresh callback ran. A
// test builds a folder with ordnerMit, takes a snapshot with bestand, lets einzeln, serie or its
// own handler fill in the dialog, and compares a second snapshot. The handler has to be registered
// before the dialog is opened, and the results are read once the opening call has returned. The
// message list and the refresh counter add up within one test function, so later expected counts
// include the earlier steps; init starts them afresh.
class TstRenameDialogs : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Counts the calls of the refresh callback that kontext hands out. The browser hook test does
    // not use it, as a real browser refreshes itself there.
    int m_aktualisiert = 0;

    // A fresh folder holding the files, each with its own bytes.
    QString ordnerMit(const QString &name, const QStringList &dateien)
    {
        // The path is cleaned because it later appears word for word in an expected message.
        const QString o = QDir::cleanPath(testenv::root()) + QStringLiteral("/rename_ui_") + name;
        // Removing the folder first lets a name be used again, as the data rows of
        // seriesConfirmedByReturn do, without files left from the run before.
        QDir(o).removeRecursively();
        QDir().mkpath(o);
        for (const QString &d : dateien) {
            QFile f(o + QLatin1Char('/') + d);
            // The content is "picture " plus the file's own name, so a.jpg and b.jpg differ in
            // their bytes and a mix-up shows in the hashes. A failed write gives an empty path
            // instead of a folder.
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray("picture ") + d.toUtf8()) <= 0)
                return {};
        }
        return o;
    }

    // Maps each file name to the SHA-256 of its bytes. Comparing two such maps catches lost, added
    // and renamed files as well as overwritten content, which a list of names alone would miss.
    static std::map<QString, QByteArray> bestand(const QString &ordner)
    {
        std::map<QString, QByteArray> m;
        for (const QString &n : QDir(ordner).entryList(QDir::Files)) {
            QFile f(ordner + QLatin1Char('/') + n);
            f.open(QIODevice::ReadOnly);
            m[n] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
        return m;
    }

    // Builds the context a browser would otherwise supply: bare names in ausgewaehlt and full
    // paths in dateien, in the same order. The callback captures this, so the context must not
    // outlive the test object.
    BrowserWerkzeugKontext kontext(const QString &ordner, const QStringList &ausgewaehlt)
    {
        BrowserWerkzeugKontext k;
        k.ordner = ordner;
        k.ausgewaehlt = ausgewaehlt;
        for (const QString &n : ausgewaehlt)
            k.dateien << ordner + QLatin1Char('/') + n;
        k.aktualisieren = [this] { ++m_aktualisiert; };
        return k;
    }

    // Opens the single dialog on `alt`, types `neu` and clicks OK.
    void einzeln(const QString &ordner, const QString &alt, const QString &neu)
    {
        // The handler captures neu by value and is registered first; the opening call below is
        // what brings up the dialog it works on.
        modalhelper::wennOffen<FrmUmbenennen>([neu](FrmUmbenennen *d) {
            benannt<QLineEdit>(d, "Text1")->setText(neu);
            benannt<GrafikButton>(d, "cmdOK")->click();
        });
        // Exactly one selected name leads to the single dialog; serie passes two or more to the
        // same function and gets the series dialog.
        oeffneUmbenennenDialog(kontext(ordner, {alt}));
    }

    // Opens the series dialog, fills it and clicks OK; `danach` sees the dialog after the click.
    void serie(const QString &ordner, const QStringList &ausgewaehlt, const QString &suchen, const QString &ersetzen,
               bool klein, bool grossKlein, std::function<void(FrmUmbenennenMulti *)> danach = {})
    {
        // The arguments are captured by copy, danach included. What danach itself captures by
        // reference stays valid because the dialog runs while the calling test is still on the
        // stack.
        modalhelper::wennOffen<FrmUmbenennenMulti>([=](FrmUmbenennenMulti *d) {
            benannt<QComboBox>(d, "cmbSuchenNach")->setEditText(suchen);
            benannt<QComboBox>(d, "cmbErsetztenDurch")->setEditText(ersetzen);
            benannt<QCheckBox>(d, "chkKleinschreibung")->setChecked(klein);
            benannt<QCheckBox>(d, "chkGrossKlein")->setChecked(grossKlein);
            benannt<GrafikButton>(d, "cmdOK")->click();
            // danach is empty by default, and calling an empty std::function would throw.
            if (danach)
                danach(d);
        });
        oeffneUmbenennenDialog(kontext(ordner, ausgewaehlt));
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, on the same object, so
    // members keep their values unless they are reset here.
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_meldungen.installiere();
        m_aktualisiert = 0;
    }

    // Runs after a failed test too. Taking back the browser instance, the rename hook and the
    // message recorder keeps them from reaching the next test; the hook test relies on starting
    // with no hook set.
    void cleanup()
    {
        FrmBildviewer::verwerfeInstanz();
        setzeUmbenennenWerkzeug({});
        Meldungsrekorder::entferne();
    }

    void browserHookHandsOverSelectionAndRefreshes()
    {
        const QString o = ordnerMit(QStringLiteral("hook"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        auto browser = browserAuf(o, QSize(800, 500));
        QVERIFY(browser);
        FrmBildviewer &b = *browser;
        QCOMPARE(b.dateiliste().ListCount(), 2);
        // With an empty hook the browser reports false and opens nothing; the same call returns
        // true below once the hook is set.
        QVERIFY(!oeffneUmbenennen(b)); // nothing installed yet
        setzeUmbenennenWerkzeug(oeffneUmbenennenDialog);
        // A press on b.jpg selects it and describes it in the file information.
        QTest::mouseClick(benannt<GitterFlaeche>(&b, "Picture2"), Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
        // Index 1 is b.jpg, the second name in the list. Checking that a.jpg is not selected
        // matters, since two selected names would open the other dialog.
        QVERIFY(b.dateiliste().Selected(1) && !b.dateiliste().Selected(0));
        QVERIFY(benannt<QPlainTextEdit>(&b, "TxtFileinfo")->toPlainText().contains(QStringLiteral("Name: b.jpg")));
        modalhelper::wennOffen<FrmUmbenennen>([](FrmUmbenennen *d) {
            QCOMPARE(benannt<QLineEdit>(d, "Text1")->text(), QStringLiteral("b.jpg"));
            QCOMPARE(d->windowTitle(), QStringLiteral("Umbenennen"));
            QCOMPARE(benannt<QLineEdit>(d, "Text1")->geometry(), QRect(17, 15, 168, 20));
            benannt<QLineEdit>(d, "Text1")->setText(QStringLiteral("c.jpg"));
            benannt<GrafikButton>(d, "cmdOK")->click();
        });
        // Returns after the handler above has clicked OK, so the list and the file information can
        // be checked straight away.
        QVERIFY(oeffneUmbenennen(b));
        // The browser read its folder again, and its file information names the file anew.
        QCOMPARE(b.dateiliste().namen(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
        QVERIFY2(benannt<QPlainTextEdit>(&b, "TxtFileinfo")->toPlainText().contains(QStringLiteral("Name: c.jpg")),
                 qPrintable(benannt<QPlainTextEdit>(&b, "TxtFileinfo")->toPlainText()));
        // Two selected open the series dialog.
        b.waehleAus(b.dateiliste().namen());
        // Set only inside the handler, so it proves that the series dialog really appeared and not
        // merely that the hook returned true.
        bool serienDialog = false;
        modalhelper::wennOffen<FrmUmbenennenMulti>([&](FrmUmbenennenMulti *d) {
            serienDialog = true;
            benannt<GrafikButton>(d, "cmdAbbrechen")->click();
        });
        QVERIFY(oeffneUmbenennen(b));
        QVERIFY(serienDialog);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void singleRename()
    {
        const QString o = ordnerMit(QStringLiteral("single"), {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        const auto vorher = bestand(o);
        // Onto an existing name: the message, nothing changes, the browser still refreshed.
        einzeln(o, QStringLiteral("a.jpg"), QStringLiteral("b.jpg"));
        // Equal snapshots mean that b.jpg kept its own bytes and a.jpg is still there.
        QCOMPARE(bestand(o), vorher);
        QCOMPARE(m_aktualisiert, 1);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        // The clash is named in the menu language.
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Umbenennen des Bildes ") + o
                                                    + QStringLiteral("/a.jpgmißlungen!\r\rFehler: Die Datei existiert bereits"));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::Kritisch);
        QCOMPARE(m_meldungen.meldungen[0].title, QString());
        // Names that are no file names.
        for (const QString &neu : {QStringLiteral("x/y.jpg"), QString(), QStringLiteral("..")}) {
            einzeln(o, QStringLiteral("a.jpg"), neu);
            QCOMPARE(bestand(o), vorher);
        }
        // One message from the clash plus one for each of the three unusable names.
        QCOMPARE(m_meldungen.meldungen.size(), size_t(4));
        // Unchanged: no message, refreshed, closed.
        einzeln(o, QStringLiteral("a.jpg"), QStringLiteral("a.jpg"));
        QCOMPARE(m_meldungen.meldungen.size(), size_t(4));
        // One refresh for the clash, three for the unusable names and one for the unchanged name:
        // the single dialog refreshes after a refusal as well.
        QCOMPARE(m_aktualisiert, 5);
        // A change of case: done while the name is free ...
        einzeln(o, QStringLiteral("a.jpg"), QStringLiteral("A.jpg"));
        // The bytes of a.jpg are now expected under A.jpg. The extra parentheses keep the
        // preprocessor from splitting the initializer at its commas.
        QCOMPARE(bestand(o), (std::map<QString, QByteArray>{{QStringLiteral("A.jpg"), vorher.at(QStringLiteral("a.jpg"))},
                                                           {QStringLiteral("b.jpg"), vorher.at(QStringLiteral("b.jpg"))}}));
        // ... refused when another file holds it.
        const QString o2 = ordnerMit(QStringLiteral("case"), {QStringLiteral("b.jpg"), QStringLiteral("B.jpg")});
        const auto vorher2 = bestand(o2);
        einzeln(o2, QStringLiteral("b.jpg"), QStringLiteral("B.jpg"));
        QCOMPARE(bestand(o2), vorher2);
        // The fifth message comes from this refusal; the successful change to A.jpg added none.
        QCOMPARE(m_meldungen.meldungen.size(), size_t(5));
    }

    void singleRenameConfirmedByEnter()
    {
        const QString o = ordnerMit(QStringLiteral("enter"), {QStringLiteral("a.jpg")});
        const auto vorher = bestand(o);
        modalhelper::wennOffen<FrmUmbenennen>([](FrmUmbenennen *d) {
            benannt<QLineEdit>(d, "Text1")->setText(QStringLiteral("c.jpg"));
            // The key goes to the text box and OK is never clicked, so the rename can only come
            // from the dialog's handling of Return.
            QTest::keyClick(benannt<QLineEdit>(d, "Text1"), Qt::Key_Return);
        });
        oeffneUmbenennenDialog(kontext(o, {QStringLiteral("a.jpg")}));
        QCOMPARE(bestand(o), (std::map<QString, QByteArray>{{QStringLiteral("c.jpg"), vorher.at(QStringLiteral("a.jpg"))}}));
        QCOMPARE(m_aktualisiert, 1);
    }

    // Return takes the series as OK does, typed in either box or on a check box; on Abbrechen it
    // cancels.
    void seriesConfirmedByReturn_data()
    {
        // The column names and types must match the QFETCH lines of the test. The first column
        // holds an object name, the second whether the files are renamed.
        QTest::addColumn<QString>("fokus");
        QTest::addColumn<bool>("umbenannt");
        QTest::newRow("search box") << QStringLiteral("cmbSuchenNach") << true;
        QTest::newRow("replacement box") << QStringLiteral("cmbErsetztenDurch") << true;
        QTest::newRow("check box") << QStringLiteral("chkGrossKlein") << true;
        QTest::newRow("Abbrechen") << QStringLiteral("cmdAbbrechen") << false;
    }

    void seriesConfirmedByReturn()
    {
        QFETCH(QString, fokus);
        QFETCH(bool, umbenannt);
        const QString o = ordnerMit(QStringLiteral("return"), {QStringLiteral("IMG_01.JPG"), QStringLiteral("IMG_02.JPG")});
        const auto vorher = bestand(o);
        bool zu = false;
        modalhelper::wennOffen<FrmUmbenennenMulti>([&](FrmUmbenennenMulti *d) {
            // Keyboard focus takes effect only in an active window, so the handler waits for
            // activation before it sets the focus.
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            QWidget *ziel = d->findChild<QWidget *>(fokus);
            QVERIFY(ziel);
            ziel->setFocus();
            QTest::keyClicks(benannt<QComboBox>(d, "cmbSuchenNach"), QStringLiteral("IMG"));
            QTest::keyClicks(benannt<QComboBox>(d, "cmbErsetztenDurch"), QStringLiteral("Urlaub"));
            // The focus is set once more after the typing, so that Return is pressed on the widget
            // this row is about.
            ziel->setFocus();
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            // Read directly after the key press. It must be true in all rows, because both taking
            // the series and cancelling close the dialog.
            zu = !d->isVisible();
        });
        oeffneUmbenennenDialog(kontext(o, {QStringLiteral("IMG_01.JPG"), QStringLiteral("IMG_02.JPG")}));
        QVERIFY(zu);
        if (umbenannt)
            QCOMPARE(bestand(o), (std::map<QString, QByteArray>{
                                     {QStringLiteral("Urlaub_01.JPG"), vorher.at(QStringLiteral("IMG_01.JPG"))},
                                     {QStringLiteral("Urlaub_02.JPG"), vorher.at(QStringLiteral("IMG_02.JPG"))}}));
        else
            QCOMPARE(bestand(o), vorher);
        // Cancelling the series dialog does not refresh, while a series that was carried out
        // refreshes once, not once per file.
        QCOMPARE(m_aktualisiert, umbenannt ? 1 : 0);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void seriesDialog()
    {
        const QString o = ordnerMit(QStringLiteral("series"),
                                    {QStringLiteral("IMG_01.JPG"), QStringLiteral("IMG_02.JPG"), QStringLiteral("x.jpg")});
        const auto vorher = bestand(o);
        // An empty search without lower-casing: the hint, the dialog stays open.
        bool blieb = false;
        // OK is refused here and leaves the dialog open, so the function passed in has to end it
        // with Abbrechen.
        serie(o, {QStringLiteral("IMG_01.JPG"), QStringLiteral("x.jpg")}, QString(), QStringLiteral("y"), false, false,
              [&](FrmUmbenennenMulti *d) {
            blieb = d->isVisible();
            // The labels toggle their boxes.
            QTest::mouseClick(benannt<QLabel>(d, "Label3"), Qt::LeftButton);
            // The first click on Label3 sets the box and the second clears it again, which shows a
            // toggle and not just a set.
            QVERIFY(benannt<QCheckBox>(d, "chkKleinschreibung")->isChecked());
            QTest::mouseClick(benannt<QLabel>(d, "Label3"), Qt::LeftButton);
            QVERIFY(!benannt<QCheckBox>(d, "chkKleinschreibung")->isChecked());
            QTest::mouseClick(benannt<QLabel>(d, "Label4"), Qt::LeftButton);
            QVERIFY(benannt<QCheckBox>(d, "chkGrossKlein")->isChecked());
            benannt<GrafikButton>(d, "cmdAbbrechen")->click();
        });
        QVERIFY(blieb);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Bitte geben Sie erst ein Suchkriterium ein"));
        QCOMPARE(m_meldungen.meldungen[0].title, QStringLiteral("Hinweis"));
        // Neither the refused OK nor the cancel that followed counts as a refresh.
        QCOMPARE(m_aktualisiert, 0);
        QCOMPARE(bestand(o), vorher);
        // Search and replace without case.
        serie(o, {QStringLiteral("IMG_01.JPG"), QStringLiteral("IMG_02.JPG")}, QStringLiteral("img"),
              QStringLiteral("Urlaub"), false, false);
        // "img" matches "IMG" because chkGrossKlein is off: IMG_01.JPG becomes Urlaub_01.JPG, with
        // the ending untouched. x.jpg was not selected and keeps its name.
        QCOMPARE(bestand(o), (std::map<QString, QByteArray>{
                                 {QStringLiteral("Urlaub_01.JPG"), vorher.at(QStringLiteral("IMG_01.JPG"))},
                                 {QStringLiteral("Urlaub_02.JPG"), vorher.at(QStringLiteral("IMG_02.JPG"))},
                                 {QStringLiteral("x.jpg"), vorher.at(QStringLiteral("x.jpg"))}}));
        QCOMPARE(m_aktualisiert, 1);
        // Still only the hint from the empty search; the successful series reports nothing.
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
    }

    void seriesCollisionRenamesNothing()
    {
        const QString o = ordnerMit(QStringLiteral("collide"), {QStringLiteral("IMG.JPG"), QStringLiteral("img.jpg"),
                                                                QStringLiteral("Other.JPG")});
        const auto vorher = bestand(o);
        // With lower-casing on, an empty search is accepted. IMG.JPG would become img.jpg, a name
        // the second file already holds and keeps.
        serie(o, {QStringLiteral("IMG.JPG"), QStringLiteral("img.jpg"), QStringLiteral("Other.JPG")}, QString(), QString(),
              true, false);
        // Other.JPG could have become other.jpg without trouble, yet it stays as well: one
        // collision stops the whole series.
        QCOMPARE(bestand(o), vorher);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        const auto &m = m_meldungen.meldungen[0];
        // Only the pair that collides is listed, not Other.JPG.
        QCOMPARE(m.text, QStringLiteral("Umbenennen nicht möglich, diese Namen wären doppelt:\rIMG.JPG -> img.jpg"));
        QCOMPARE(m.style, meldung::Ausruf);
        QCOMPARE(m.title, QStringLiteral("Warnung"));
        // A chain whose names free each other goes through.
        const QString k = ordnerMit(QStringLiteral("chain"), {QStringLiteral("a1"), QStringLiteral("a11")});
        const auto vorherK = bestand(k);
        // Replacing "a" by "a1" turns a1 into a11 and a11 into a111. The first target is still
        // taken when the series starts and becomes free only through the second rename, so it must
        // not count as a collision.
        serie(k, {QStringLiteral("a1"), QStringLiteral("a11")}, QStringLiteral("a"), QStringLiteral("a1"), false, false);
        // The name a11 exists before and after, but now has to hold the bytes of a1; the hashes
        // show that neither file was overwritten.
        QCOMPARE(bestand(k), (std::map<QString, QByteArray>{{QStringLiteral("a11"), vorherK.at(QStringLiteral("a1"))},
                                                           {QStringLiteral("a111"), vorherK.at(QStringLiteral("a11"))}}));
        // The one message is from the collision above; the chain adds none.
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included after
// it, as the last line does.
MM_QTEST_REGISTER(tst_rename_dialogs, TstRenameDialogs)
#include "tst_rename_dialogs.moc"
