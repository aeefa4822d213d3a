/*
 * Drives the hint window through its widgets and checks what each way of leaving it stores in
 * Optionen.HinweisAus, where -1 stands for switched off and 0 for switched on. The window is
 * modal, so a test first hands wennOffen a callback that operates it, then makes the call that
 * opens it, and compares the results once that call has returned. The hint handler and Optionen
 * are global: the handler is installed for the whole class, the options are reset before each
 * test.
 */
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "common/modal_helper.h"
#include "elements/button_faces.h"
#include "base/hint.h"
#include "base/program_options.h"
#include "shell/hint_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

using modalhelper::wennOffen;

class TstHintDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installiereHinweisfenster(); }
    void cleanupTestCase() { setzeHinweisHandler({}); }

    void init()
    {
        fenstertest::setzeProgrammZurueck();
        // Puts the flags back to their start values, so that a hint switched off by one test does
        // not stay silent in the next.
        wendeStartwerteAn(Optionen);
    }

    void showsTheHintAndTickingSwitchesItOff()
    {
        QString text;
        QString nummer;
        wennOffen<frmHinweis>([&](frmHinweis *dlg) {
            text = benannt<QLabel>(dlg, "lblHinweistext")->text();
            nummer = benannt<QLabel>(dlg, "lblHinwnummer")->text();
            QVERIFY(!benannt<QLabel>(dlg, "lblHinwnummer")->isVisible());
            QVERIFY(!benannt<QCheckBox>(dlg, "chkNichtMehr")->isChecked());
            // QTest clicks a widget's centre by default. A check box reacts over its indicator and
            // text, so the click is aimed near the left edge, where the indicator sits.
            QTest::mouseClick(benannt<QCheckBox>(dlg, "chkNichtMehr"), Qt::LeftButton, {}, QPoint(6, 7));
            QTest::mouseClick(benannt<GrafikButton>(dlg, "cmdOK"), Qt::LeftButton);
        });
        zeigeHinweis(HinweisMetafile);
        QCOMPARE(nummer, QStringLiteral("2"));
        QCOMPARE(text, hinweisText(2));
        QCOMPARE(Optionen.HinweisAus[2], qint16(-1));

        // switched off: the next call shows nothing
        bool gezeigt = false;
        setzeHinweisHandler([&](int, const QString &) { gezeigt = true; });
        zeigeHinweis(HinweisMetafile);
        // The window's handler goes back in before the check: a failing QVERIFY returns at once
        // and would leave a handler holding a reference to the local gezeigt.
        installiereHinweisfenster();
        QVERIFY(!gezeigt);
    }

    void okWithoutTickSwitchesTheHintOn()
    {
        // a hint shown anyway (the flag is the caller's test) is switched on again
        Optionen.HinweisAus[5] = -1;
        wennOffen<frmHinweis>([](frmHinweis *dlg) { benannt<GrafikButton>(dlg, "cmdOK")->click(); });
        zeigeHinweisfenster(5, QStringLiteral("Fünf"));
        QCOMPARE(Optionen.HinweisAus[5], qint16(0));
    }

    void closeBoxStoresNothing()
    {
        wennOffen<frmHinweis>([](frmHinweis *dlg) {
            benannt<QCheckBox>(dlg, "chkNichtMehr")->setChecked(true);
            dlg->close();
        });
        zeigeHinweis(HinweisMetafile);
        QCOMPARE(Optionen.HinweisAus[2], qint16(0));
    }

    void clickingTheLabelTogglesTheBox()
    {
        frmHinweis dlg;
        dlg.show();
        QTest::mouseClick(benannt<QLabel>(&dlg, "Label1"), Qt::LeftButton);
        QVERIFY(benannt<QCheckBox>(&dlg, "chkNichtMehr")->isChecked());
        QTest::mouseClick(benannt<QLabel>(&dlg, "Label1"), Qt::LeftButton);
        QVERIFY(!benannt<QCheckBox>(&dlg, "chkNichtMehr")->isChecked());
        QCOMPARE(benannt<QLabel>(&dlg, "Label1")->text(), QStringLiteral("   Diesen Hinweis nicht mehr melden"));
    }

    void numberOutsideTheFlagsIsNotWritten()
    {
        // The whole array is kept and compared, so a write for number 99 that landed on some other
        // flag would show as well.
        const DynArray<qint16> vorher = Optionen.HinweisAus;
        wennOffen<frmHinweis>([](frmHinweis *dlg) {
            benannt<QCheckBox>(dlg, "chkNichtMehr")->setChecked(true);
            benannt<GrafikButton>(dlg, "cmdOK")->click();
        });
        zeigeHinweisfenster(99, QStringLiteral("x"));
        QCOMPARE(Optionen.HinweisAus, vorher);
    }

    void busyPointerIsBackAfterTheHint()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Starts as a shape that neither the program nor the test sets, so a callback that did not
        // run cannot pass for the arrow.
        Qt::CursorShape waehrend = Qt::BlankCursor;
        wennOffen<frmHinweis>([&](frmHinweis *dlg) {
            waehrend = QApplication::overrideCursor()->shape();
            dlg->close();
        });
        zeigeHinweis(HinweisMetafile);
        QCOMPARE(waehrend, Qt::ArrowCursor);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
        // One restore must empty Qt's cursor stack; an arrow the hint had pushed and not taken off
        // would still be there.
        QVERIFY(!QApplication::overrideCursor());
    }
};

MM_QTEST_REGISTER(tst_hint_dialog, TstHintDialog)
#include "tst_hint_dialog.moc"
