// Covers: src/platform/places.cpp, src/elements/folder_lists.cpp
#include "common/caption_fit.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/screenshot.h"
#include "common/test_env.h"
#include "common/modal_helper.h"
#include "elements/folder_lists.h"
#include "shell/folder_chooser.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>

// Runs the folder chooser against a small tree built before each test: Fotos with 2002 and 2003,
// and Bilder beside it. Most tests go through zeige, whose action must end the dialog itself, by
// OK, cancel or close, because exec() blocks until then.
class TstFolderChooser : public QObject {
    Q_OBJECT

    QString m_root;

    // Shows the chooser modally as the callers do, runs `action` on it, returns the result.
    QString zeige(const QString &start, std::function<void(PfadSuchen *)> action)
    {
        // This global carries the start folder in and the result out, so it has to be set before
        // the dialog is built. After a cancel it holds the word "cancel" instead of a path.
        PfadSuchenErgebnis = start;
        bool gesehen = false;
        // Armed before exec(), which does not return until the dialog has ended.
        modalhelper::wennOffen<PfadSuchen>([&](PfadSuchen *d) {
            gesehen = true;
            action(d);
        });
        PfadSuchen dlg;
        dlg.exec();
        // Without the marker a dialog that never appeared would hand back the untouched start
        // folder, and the tests that expect just that would pass.
        return gesehen ? PfadSuchenErgebnis : QStringLiteral("<nie gezeigt>");
    }

    // Compares the full path kept in the item's UserRole data, not the text shown. Row 0 is a
    // valid hit, so callers test for >= 0; -1 means the folder is not listed.
    static int zeileVon(QListWidget *l, const QString &pfad)
    {
        for (int i = 0; i < l->count(); ++i) {
            if (l->item(i)->data(Qt::UserRole).toString() == pfad)
                return i;
        }
        return -1;
    }

private Q_SLOTS:
    void init()
    {
        // No trailing slash here, so the paths below add their own '/'.
        m_root = QDir::cleanPath(testenv::root() + QStringLiteral("ordner"));
        QDir(m_root).removeRecursively();
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/Fotos/2002")));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/Fotos/2003")));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/Bilder")));
    }

    void windowAsDesigned()
    {
        // The dialog is built but never shown: title, size and window flags must be in place once
        // the constructor is done.
        PfadSuchenErgebnis = m_root;
        PfadSuchen dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("MirvoMirvo Pfad wählen"));
        QCOMPARE(dlg.size(), QSize(286, 431));
        QCOMPARE(benannt<QPushButton>(&dlg, "cmdNewDir")->text(), QStringLiteral("neues Verzeichnis"));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void everyCaptionShowsWhole()
    {
        QStringList fehler;
        const QString start = m_root + QStringLiteral("/Fotos");
        // The captions are measured while the dialog is on screen, but the list is checked after
        // it has ended, so one failure message names all the captions cut off.
        zeige(start, [&](PfadSuchen *d) {
            fehler = beschriftung::abgeschnitten(d);
            speichereBildschirm(d, QStringLiteral("folder_chooser.png"));
            benannt<QPushButton>(d, "Abbrechen")->click();
        });
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
    }

    void okWithoutChangeReturnsTheStartFolder()
    {
        const QString start = m_root + QStringLiteral("/Fotos/2002");
        QString laufwerk;
        const QString r = zeige(start, [&](PfadSuchen *d) {
            // Read while the dialog still exists; the expected value is the root of the volume
            // that holds the start folder.
            laufwerk = benannt<QComboBox>(d, "Drive1")->currentText();
            QTest::mouseClick(benannt<QPushButton>(d, "OK"), Qt::LeftButton);
        });
        QCOMPARE(r, start);
        QCOMPARE(laufwerk, QStorageInfo(start).rootPath());
        // A start folder written with a trailing '/' comes back without it.
        QCOMPARE(zeige(start + QLatin1Char('/'), [](PfadSuchen *d) { d->OK_Click(); }), start);
    }

    void highlightedLineIsNotTheChosenFolder()
    {
        const QString fotos = m_root + QStringLiteral("/Fotos");
        const QString r = zeige(fotos, [&](PfadSuchen *d) {
            QListWidget *l = benannt<QListWidget>(d, "Dir1");
            const int zeile = zeileVon(l, fotos + QStringLiteral("/2003"));
            QVERIFY(zeile >= 0);
            // visualItemRect gives viewport coordinates, so the click goes to the viewport and not
            // to the list widget itself.
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(zeile)).center());
            // Proves that the click did land on the line; otherwise the unchanged result below
            // would show nothing.
            QCOMPARE(l->currentRow(), zeile);
            benannt<QPushButton>(d, "OK")->click();
        });
        QCOMPARE(r, fotos);
    }

    void doubleClickOpensAFolderAndItsParentsStayListed()
    {
        const QString fotos = m_root + QStringLiteral("/Fotos");
        const QString r = zeige(fotos, [&](PfadSuchen *d) {
            QListWidget *l = benannt<QListWidget>(d, "Dir1");
            QVERIFY(zeileVon(l, m_root) >= 0); // the parents
            // The list starts at the root and includes the folders on the way down, so "/" is in
            // row 0.
            QVERIFY(zeileVon(l, QStringLiteral("/")) == 0);
            QVERIFY(zeileVon(l, m_root + QStringLiteral("/Bilder")) < 0); // not a subfolder of Fotos
            // Emitting the signal directly makes the step independent of scrolling and
            // double-click timing. Rows are looked up again before each use, since opening a
            // folder changes the list.
            Q_EMIT l->itemDoubleClicked(l->item(zeileVon(l, fotos + QStringLiteral("/2003"))));
            QCOMPARE(d->Dir1Path(), fotos + QStringLiteral("/2003"));
            // Back up to a parent.
            Q_EMIT l->itemDoubleClicked(l->item(zeileVon(l, m_root)));
            // Bilder was absent while Fotos was open and appears now as a subfolder of the opened
            // m_root.
            QVERIFY(zeileVon(l, m_root + QStringLiteral("/Bilder")) >= 0);
            benannt<QPushButton>(d, "OK")->click();
        });
        QCOMPARE(r, m_root);
    }

    void rootKeepsItsSlash()
    {
        // The one path where dropping the trailing '/' would leave nothing.
        QCOMPARE(zeige(QStringLiteral("/"), [](PfadSuchen *d) { benannt<QPushButton>(d, "OK")->click(); }), QStringLiteral("/"));
    }

    void enterMeansOkAndEscCancelWhereverTheFocusIs()
    {
        const QString start = m_root + QStringLiteral("/Bilder");
        QCOMPARE(zeige(start,
                       [](PfadSuchen *d) {
                           // With the focus in the name field, Return must still mean OK and not
                           // make a folder.
                           benannt<QLineEdit>(d, "txtNewDir")->setFocus();
                           QTest::keyClick(benannt<QLineEdit>(d, "txtNewDir"), Qt::Key_Return);
                       }),
                 start);
        // Key_Enter is the keypad key, Key_Return above the main one; both have to work.
        QCOMPARE(zeige(start, [](PfadSuchen *d) { QTest::keyClick(benannt<QListWidget>(d, "Dir1"), Qt::Key_Enter); }), start);
        QCOMPARE(zeige(start, [](PfadSuchen *d) { QTest::keyClick(benannt<QListWidget>(d, "Dir1"), Qt::Key_Escape); }),
                 QStringLiteral("cancel"));
        // Esc has to cancel from a focused button as well, not just from the list.
        QCOMPARE(zeige(start, [](PfadSuchen *d) { QTest::keyClick(benannt<QPushButton>(d, "cmdNewDir"), Qt::Key_Escape); }),
                 QStringLiteral("cancel"));
        QCOMPARE(zeige(start, [](PfadSuchen *d) { benannt<QPushButton>(d, "Abbrechen")->click(); }), QStringLiteral("cancel"));
    }

    void closeBoxMeansCancel()
    {
        QCOMPARE(zeige(m_root, [](PfadSuchen *d) { d->close(); }), QStringLiteral("cancel"));
    }

    void newFolderIsMadeAndOpened()
    {
        const QString bilder = m_root + QStringLiteral("/Bilder");
        const QString r = zeige(bilder, [&](PfadSuchen *d) {
            benannt<QLineEdit>(d, "txtNewDir")->setText(QStringLiteral("Neu"));
            benannt<QPushButton>(d, "cmdNewDir")->click();
            // The new folder is made inside the opened one and opened at once, so OK takes it
            // without a further step. The name stays in the field.
            QCOMPARE(d->Dir1Path(), bilder + QStringLiteral("/Neu"));
            QCOMPARE(benannt<QLineEdit>(d, "txtNewDir")->text(), QStringLiteral("Neu"));
            benannt<QPushButton>(d, "OK")->click();
        });
        QCOMPARE(r, bilder + QStringLiteral("/Neu"));
        QVERIFY(QFileInfo(bilder + QStringLiteral("/Neu")).isDir());
    }

    void newFolderThatCannotBeMadeChangesNothing()
    {
        const QString bilder = m_root + QStringLiteral("/Bilder");
        const QString r = zeige(bilder, [&](PfadSuchen *d) {
            // Two ways to fail: an empty name, and "fehlt/Neu", whose parent does not exist.
            // Missing parents are not made along the way, which the checks after the dialog
            // confirm on disk.
            for (const QString &name : {QString(), QStringLiteral("fehlt/Neu")}) {
                benannt<QLineEdit>(d, "txtNewDir")->setText(name);
                benannt<QPushButton>(d, "cmdNewDir")->click();
                QCOMPARE(d->Dir1Path(), bilder);
            }
            benannt<QPushButton>(d, "OK")->click();
        });
        QCOMPARE(r, bilder);
        QVERIFY(!QFileInfo::exists(bilder + QStringLiteral("/fehlt")));
        QCOMPARE(QDir(bilder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);
        // A name that exists opens that folder.
        const QString r2 = zeige(m_root, [&](PfadSuchen *d) {
            // Fotos is already there from init(), so the button moves into it instead of failing.
            benannt<QLineEdit>(d, "txtNewDir")->setText(QStringLiteral("Fotos"));
            benannt<QPushButton>(d, "cmdNewDir")->click();
            benannt<QPushButton>(d, "OK")->click();
        });
        QCOMPARE(r2, m_root + QStringLiteral("/Fotos"));
    }

    // A remembered folder that has gone (the last output folder deleted) opens its nearest
    // parent that is there; with none but the root, or no folder at all, the home folder.
    void missingStartFolderOpensItsNearestParentOrHome()
    {
        // A plain file serves as a start path too: it exists but is no folder, so the folder
        // around it is expected.
        QFile datei(m_root + QStringLiteral("/Bilder/liste.txt"));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.close();
        const QString heim = QDir::cleanPath(QDir::homePath());
        // For "/Fotos/weg/tiefer/" both tiefer and weg are missing, so Fotos opens.
        // "/gibtsnicht-mm/html" has just the root left and goes home, although "/" given outright
        // is kept. The last row is the word a cancelled chooser leaves in the global, which must
        // not be taken for a folder.
        const struct {
            QString start, geoeffnet;
        } faelle[] = {
            {m_root + QStringLiteral("/gibtsnicht"), m_root},
            {m_root + QStringLiteral("/Fotos/weg/tiefer/"), m_root + QStringLiteral("/Fotos")},
            {m_root + QStringLiteral("/Bilder/liste.txt"), m_root + QStringLiteral("/Bilder")},
            {QStringLiteral("/gibtsnicht-mm/html"), heim},
            {QString(), heim},
            {QStringLiteral("cancel"), heim},
        };
        for (const auto &f : faelle)
            QCOMPARE(zeige(f.start, [](PfadSuchen *d) { benannt<QPushButton>(d, "OK")->click(); }), f.geoeffnet);
    }

    // The place box shows the folder that OK takes: the one opened, not a line merely clicked.
    void placeBoxShowsTheFolderOkTakes()
    {
        const QString fotos = m_root + QStringLiteral("/Fotos");
        const QString jahr = fotos + QStringLiteral("/2003");
        QStringList gezeigt;
        const QString r = zeige(fotos, [&](PfadSuchen *d) {
            auto *ort = benannt<ordnerlisten::Ortsauswahl>(d, "Drive1");
            QListWidget *l = benannt<QListWidget>(d, "Dir1");
            // Four readings: at the start, after a click on 2003, after its double click, and
            // after a click on m_root. The two single clicks must repeat the value before them,
            // giving fotos, fotos, jahr, jahr.
            gezeigt << ort->ordner();
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(zeileVon(l, jahr))).center());
            gezeigt << ort->ordner();
            Q_EMIT l->itemDoubleClicked(l->item(zeileVon(l, jahr)));
            gezeigt << ort->ordner();
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(zeileVon(l, m_root))).center());
            gezeigt << ort->ordner();
            benannt<QPushButton>(d, "OK")->click();
        });
        QCOMPARE(r, jahr);
        QCOMPARE(gezeigt, (QStringList{fotos, fotos, jahr, jahr}));
    }

    void driveThatCannotBeShownLeavesTheList()
    {
        const QString start = m_root + QStringLiteral("/Fotos");
        const QString r = zeige(start, [&](PfadSuchen *d) {
            QComboBox *laufwerke = benannt<QComboBox>(d, "Drive1");
            laufwerke->addItem(QStringLiteral("/kein-laufwerk"));
            // addItem appends, so the last index is the entry for a path that does not exist.
            // Choosing it must leave the opened folder alone.
            laufwerke->setCurrentIndex(laufwerke->count() - 1);
            QCOMPARE(d->Dir1Path(), start);
            // A drive that can be shown still works after the failed one, and OK then returns its
            // root.
            laufwerke->setCurrentIndex(laufwerke->findText(QStringLiteral("/")));
            QCOMPARE(d->Dir1Path(), QStringLiteral("/"));
            benannt<QPushButton>(d, "OK")->click();
        });
        QCOMPARE(r, QStringLiteral("/"));
    }
};

MM_QTEST_REGISTER(tst_folder_chooser, TstFolderChooser)
#include "tst_folder_chooser.moc"
