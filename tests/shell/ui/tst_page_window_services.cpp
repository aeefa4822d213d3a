// Covers: src/pagewindow/main_window_services.cpp
// The main window's services to the page windows: what a page window asks of the main window
// reaches the main window's own controls.

#include "album/album_documents.h"
#include "album/album_model.h"
#include "base/globals.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/page_window_controls.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "editing/tool_window.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/program_services.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

class TstPageWindowServices : public QObject {
    Q_OBJECT
    QPointer<frmMDI> m_main;
    Meldungsrekorder m_rekorder;

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_rekorder.installiere();
        installiereSeitenfensterdienste();
        m_main = new frmMDI(QString());
        m_main->resize(900, 700);
        m_main->show();
        m_main->setWindowTitle(QStringLiteral("MirvoMirvo [Album]"));
    }

    void cleanup()
    {
        delete m_main;
        setzeHauptfensterdienste(nullptr);
        fenstertest::setzeProgrammZurueck();
        Meldungsrekorder::entferne();
    }

    void toolBarButtonsAndTheStatusField()
    {
        Hauptfensterdienste &d = hauptfenster();
        QAction *ausschneiden = m_main->mainToolBar()->Button(6);
        d.setzeToolbarEnabled(6, false);
        QVERIFY(!ausschneiden->isEnabled());
        QVERIFY(!d.toolbarEnabled(6));
        d.setzeToolbarEnabled(6, true);
        QVERIFY(ausschneiden->isEnabled());
        d.setzeToolbarValue(14, 1);
        QVERIFY(m_main->mainToolBar()->Button(14)->isChecked());
        QCOMPARE(d.toolbarValue(14), 1);
        d.setzeToolbarValue(14, 0);
        QCOMPARE(d.toolbarValue(14), 0);

        m_main->ZeigeStatus(QStringLiteral("Seite wird geladen ..."), 40, 100);
        d.setzeStatustext(QStringLiteral("B:120 H:40   L:10 T:20"));
        QCOMPARE(benannt<QLabel>(m_main, QStringLiteral("lblStatus0"))->text(), QStringLiteral("B:120 H:40   L:10 T:20"));
        // The progress stays as it was.
        QCOMPARE(benannt<QProgressBar>(m_main, QStringLiteral("ProgressBar1"))->value(), 40);
        // The page windows' progress: a maximum of -1 keeps the bar's maximum.
        d.ZeigeStatus(QStringLiteral("Fertig ..."), 7, -1);
        QCOMPARE(benannt<QLabel>(m_main, QStringLiteral("lblStatus0"))->text(), QStringLiteral("Fertig ..."));
        QCOMPARE(benannt<QProgressBar>(m_main, QStringLiteral("ProgressBar1"))->value(), 7);
        QCOMPARE(benannt<QProgressBar>(m_main, QStringLiteral("ProgressBar1"))->maximum(), 100);
    }

    void fontBoxesAndColour()
    {
        Hauptfensterdienste &d = hauptfenster();
        auto *namen = benannt<QFontComboBox>(m_main, QStringLiteral("CmbFonts"));
        QVERIFY(namen->count() > 0);
        const QString vorhanden = namen->itemText(namen->count() - 1);
        QVERIFY(d.setzeSchriftname(vorhanden));
        QCOMPARE(d.schriftname(), vorhanden);
        // A record's name that no installed family bears shows the family that draws it, and
        // stays the name.
        const QString arial = QFontDatabase::families().contains(QStringLiteral("Arial")) ? QStringLiteral("Arial")
                                                                                          : QStringLiteral("Liberation Sans");
        QVERIFY(d.setzeSchriftname(QStringLiteral("Arial")));
        QCOMPARE(namen->currentText(), arial);
        QCOMPARE(d.schriftname(), QStringLiteral("Arial"));
        // An empty name leaves the box as it was.
        QVERIFY(!d.setzeSchriftname(QString()));
        QCOMPARE(namen->currentText(), arial);
        QCOMPARE(d.schriftname(), QStringLiteral("Arial"));
        d.setzeSchriftgroesse(QStringLiteral("14"));
        QCOMPARE(d.schriftgroesse(), QStringLiteral("14"));
        d.setzeSchriftfarbe(0x0000FF);
        QCOMPARE(m_main->mainToolBar()->fontColour(), 0x0000FF);
        QCOMPARE(d.schriftfarbe(), 0x0000FF);
    }

    void toolWindowButtonsByKey()
    {
        Hauptfensterdienste &d = hauptfenster();
        QAction *raster = d.werkzeugknopf(QStringLiteral("ShowGrid"));
        QVERIFY(raster);
        QCOMPARE(raster, m_main->werkzeugfenster()->Button(QStringLiteral("ShowGrid")));
        // A button the tool window does not have.
        QVERIFY(!d.werkzeugknopf(QStringLiteral("KeinKnopf")));
    }

    void activeChildExplorerNodeAndCaption()
    {
        AlbumNeu();
        QVERIFY(NeueSeite(QStringLiteral("Hafen"), false) > 0);
        Hauptfensterdienste &d = hauptfenster();
        auto *aktiv = qobject_cast<frmNotePad *>(d.aktivesKind());
        QVERIFY(aktiv);
        QCOMPARE(aktiv->windowTitle(), QStringLiteral("Hafen"));
        // The page window opens maximised; the caption is the main window's own.
        QVERIFY(qobject_cast<QMdiSubWindow *>(aktiv->parentWidget())->isMaximized());
        QCOMPARE(d.Caption(), QStringLiteral("MirvoMirvo [Album]"));

        // Its activation selects its node, once the page is in the album's list.
        auto *baum = benannt<QTreeWidget>(m_main, QStringLiteral("AlbumExplorer"));
        QTRY_VERIFY(baum->currentItem() && baum->currentItem()->text(0) == QStringLiteral("Hafen"));
        d.waehleExplorerKnoten(2);
        QVERIFY(baum->currentItem());
        QCOMPARE(baum->currentItem()->text(0), QStringLiteral("Seite1"));
    }

    void theStatusLineAndTheEditingButtonsFollowTheActivePage()
    {
        AlbumNeu();
        QVERIFY(NeueSeite(QString(), false) > 0);
        QVERIFY(NeueSeite(QString(), false) > 0);
        const auto aktiv = [] { return qobject_cast<frmNotePad *>(hauptfenster().aktivesKind()); };
        const auto knopf = [this](int n) { return m_main->mainToolBar()->Button(n); };
        auto *status = benannt<QLabel>(m_main, QStringLiteral("lblStatus0"));
        // The album's text format: Arial 12, italic, black.
        Album.TextFormate.Text = {0x000000, QStringLiteral("Arial"), 12, 0, -1, 0};
        frmNotePad *dritte = aktiv();
        QVERIFY(dritte);
        // A title in 36 pt beige, bold, as a back cover has it, selected.
        const SchriftFormat titel{0xC0E0F0, QStringLiteral("Times New Roman"), 36, -1, 0, 0};
        dritte->TextEinfuegen(50, 60, QStringLiteral("fett"), false, titel);
        dritte->SetzAnker(QStringLiteral("Text"), dritte->fokusNr(), 0);
        const QString statusDritte = status->text();
        QVERIFY2(statusDritte.endsWith(QStringLiteral("L:50 T:60")), qPrintable(statusDritte));
        QVERIFY(knopf(6)->isEnabled());
        QVERIFY(knopf(14)->isChecked());
        QCOMPARE(m_main->mainToolBar()->fontSize(), QStringLiteral("36"));

        // A page without a selection: nothing in the status line, nothing to cut, and the font
        // controls show the album's text format, which a new text there takes.
        m_main->GeheZuSeite(QStringLiteral("Seite2"), 0);
        QTRY_COMPARE(aktiv()->windowTitle(), QStringLiteral("Seite2"));
        QTRY_COMPARE(status->text(), QString());
        for (int n : {6, 7, 9})
            QVERIFY(!knopf(n)->isEnabled());
        QVERIFY(!knopf(14)->isChecked());
        QVERIFY(knopf(15)->isChecked());
        QVERIFY(knopf(14)->isEnabled());
        QCOMPARE(m_main->mainToolBar()->fontSize(), QStringLiteral("12"));
        QCOMPARE(m_main->mainToolBar()->fontColour(), 0x000000);
        SchriftFormat neu;
        aktiv()->HoleSchriftFormat(neu);
        QCOMPARE(neu, Album.TextFormate.Text);

        // Back on the third page its own selection shows again.
        m_main->GeheZuSeite(QStringLiteral("Seite3"), 0);
        QTRY_COMPARE(status->text(), statusDritte);
        QVERIFY(knopf(6)->isEnabled());
        QVERIFY(knopf(14)->isChecked());
        QCOMPARE(m_main->mainToolBar()->fontSize(), QStringLiteral("36"));
        aktiv()->HoleSchriftFormat(neu);
        QCOMPARE(neu, titel);
    }

    void elementLinksOpenTheNeighbouringPagesAroundTheAlbumInPlayMode()
    {
        AlbumNeu();
        QVERIFY(NeueSeite(QString(), false) > 0);
        QVERIFY(NeueSeite(QString(), false) > 0);
        const auto aktiv = [] { return qobject_cast<frmNotePad *>(hauptfenster().aktivesKind()); };
        frmNotePad *w = aktiv();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Seite3"));
        SchriftFormat schrift;
        schrift.Name = QStringLiteral("Arial");
        schrift.Groesse = 12;
        w->TextEinfuegen(50, 50, QStringLiteral("weiter"), false, schrift);
        const int text = w->fokusNr();
        Seitendaten[w->Tag()].Texte[text].Link = QStringLiteral("<vor>");
        // Play mode as the play button starts it: the stop button enabled, so that a page
        // rebuilt on the way plays too.
        hauptfenster().setzeToolbarEnabled(21, false);
        hauptfenster().setzeToolbarEnabled(22, true);
        SchalteSpielmodus(true);

        QTest::mouseClick(label1(w, text), Qt::LeftButton);
        QVERIFY(aktiv());
        QCOMPARE(aktiv()->windowTitle(), QStringLiteral("Seite1"));
        // And back from the first page to the last.
        frmNotePad *erste = aktiv();
        erste->TextEinfuegen(50, 50, QStringLiteral("zurück"), false, schrift);
        Seitendaten[erste->Tag()].Texte[erste->fokusNr()].Link = QStringLiteral("<zurück>");
        QTest::mouseClick(label1(erste, erste->fokusNr()), Qt::LeftButton);
        QCOMPARE(aktiv()->windowTitle(), QStringLiteral("Seite3"));
    }
};

MM_QTEST_REGISTER(tst_page_window_services, TstPageWindowServices)
#include "tst_page_window_services.moc"
