// Activating a page window: the selection commands, the undo buttons, the explorer node, the
// page's music, and the layout that follows; once per switch to the window.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/page_window_support.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Album pages 1..n, page k shown in slot Slots[k - 1] (0: not open).
void seitenliste(const QList<int> &Slots)
{
    Album.Seitenanzahl = qint16(Slots.size());
    Album.Seiten.redim(0, Album.Seitenanzahl);
    for (int k = 1; k <= Slots.size(); ++k) {
        Album.Seiten[k].Name = QStringLiteral("Seite%1").arg(k);
        Album.Seiten[k].Fensterindex = qint16(Slots[k - 1]);
    }
}

} // namespace

class TstPageActivation : public QObject {
    Q_OBJECT
    Seitenumgebung u;

    bool auswahlbefehle(frmNotePad *w, bool an)
    {
        for (int b : {6, 7, 9}) {
            if (u.dienste.enabled.count(b) == 0 || u.dienste.enabled[b] != an)
                return false;
        }
        return benannt<QAction>(w, "mnuECut")->isEnabled() == an && benannt<QAction>(w, "mnuECopy")->isEnabled() == an
            && benannt<QAction>(w, "mnuEDelete")->isEnabled() == an;
    }

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup() { u.cleanup(); }

    void selectionCommandsFollowTheFocusElement()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        w->keinFokus();
        w->Form_Activate();
        QVERIFY(auswahlbefehle(w, false));
        w->setzeFokus(w->fokusTyp(), 3);
        w->Form_Activate();
        QVERIFY(auswahlbefehle(w, true));
        // Nothing can be undone or redone yet, and the clipboard holds no elements.
        QCOMPARE(u.dienste.enabled[11], false);
        QCOMPARE(u.dienste.enabled[12], false);
        QVERIFY(!benannt<QAction>(w, "mnuEPaste")->isEnabled());
    }

    void explorerSelectsThePagesNode()
    {
        const int a = Seitenumgebung::neuerSlot();
        const int b = Seitenumgebung::neuerSlot();
        seitenliste({0, b, a});
        frmNotePad *w = u.fenster(b);
        u.dienste.knoten.clear();
        w->Form_Activate();
        // Node 1 is the album: page 2 is node 3.
        QCOMPARE(u.dienste.knoten, QList<int>{3});
    }

    void aTemplateWindowSelectsNoNode()
    {
        const int s = Seitenumgebung::neuerSlot();
        seitenliste({0, 0});
        auto *w = new frmNotePad(s, Fensterrolle::Seitenvorlage);
        u.dienste.aktiv = w;
        w->show();
        w->Form_Activate();
        QVERIFY(u.dienste.knoten.isEmpty());
    }

    void musicPlaysOnlyInPlayMode_data()
    {
        QTest::addColumn<bool>("spielen");
        QTest::addColumn<QString>("musik");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("play mode, music") << true << "lied.mid" << "lied.mid";
        QTest::newRow("play mode, none") << true << "" << "";
        QTest::newRow("edit mode stops it") << false << "lied.mid" << "";
    }

    void musicPlaysOnlyInPlayMode()
    {
        QFETCH(bool, spielen);
        QFETCH(QString, musik);
        QFETCH(QString, erwartet);
        SeiteTyp seite;
        seite.Musik = musik;
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(seite));
        Spielmodus = spielen;
        u.medien.aufrufe.clear();
        w->Form_Activate();
        QCOMPARE(u.medien.musik(), QStringList{erwartet});
    }

    void activationEndsWithTheLayout()
    {
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(), 800, 600, false);
        QVERIFY(arbeitsflaeche(w)->size() != QSize(800, 600));
        u.dienste.aktiv = w;
        w->Form_Activate();
        QCOMPARE(arbeitsflaeche(w)->geometry(), QRect(0, 0, 800, 600));
    }

    // The font controls follow the page in front: its selected text's format, or without one the
    // album's text format, which a new text then takes.
    void theFontControlsFollowThePageInFront()
    {
        Album.TextFormate.Text = {0x000000, QStringLiteral("Arial"), 12, 0, 0, 0};
        TextTyp titel = textElement(QStringLiteral("Rückseite"), QPoint(40, 40));
        titel.Schrift = {0xC0E0F0, QStringLiteral("Times New Roman"), 36, -1, 0, 0};
        const int hinten = Seitenumgebung::neuerSlot(Seitenumgebung::seitensatz({}, {titel}));
        const int vorne = Seitenumgebung::neuerSlot(Seitenumgebung::seitensatz({}, {textElement(QStringLiteral("x"), QPoint(9, 9))}));
        const int leer = Seitenumgebung::neuerSlot();
        frmNotePad *umschlag = u.fenster(hinten);
        umschlag->NeuZeichnen();
        umschlag->SetzAnker(QStringLiteral("Text"), 1, 0);
        umschlag->Form_Activate();
        SchriftFormat s;
        umschlag->HoleSchriftFormat(s);
        QCOMPARE(s, titel.Schrift);

        frmNotePad *ohne = u.fenster(leer);
        ohne->Form_Activate();
        QCOMPARE(u.dienste.name, QStringLiteral("Arial"));
        QCOMPARE(u.dienste.groesse, QStringLiteral("12"));
        QCOMPARE(u.dienste.value[14], 0);
        ohne->HoleSchriftFormat(s);
        QCOMPARE(s, Album.TextFormate.Text);

        // A page whose text is not selected shows the album's format too; the cover, back in
        // front with its title selected, shows the title's.
        Album.TextFormate.Text = {0x0000FF, QStringLiteral("Times New Roman"), 14, 0, -1, 0};
        frmNotePad *andere = u.fenster(vorne);
        andere->NeuZeichnen();
        andere->PicWorkspace_Click();
        andere->Form_Activate();
        andere->HoleSchriftFormat(s);
        QCOMPARE(s, Album.TextFormate.Text);
        QCOMPARE(u.dienste.value[15], 1);
        u.dienste.aktiv = umschlag;
        umschlag->Form_Activate();
        umschlag->HoleSchriftFormat(s);
        QCOMPARE(s, titel.Schrift);

        // An album format without a name or a size gives what new captions take.
        Album.TextFormate.Text = {0x123456, QString(), 0, 0, 0, -1};
        u.dienste.aktiv = ohne;
        ohne->Form_Activate();
        ohne->HoleSchriftFormat(s);
        QCOMPARE(s, (SchriftFormat{0x123456, QStringLiteral("Arial"), 12, 0, 0, -1}));
    }

    // In the main window's area: a switch to another page window activates it once; the
    // main window coming back to the front is no new activation.
    void switchingChildWindowsActivatesOnce()
    {
        struct VomBereich : DiensteRecorder {
            QWidget *aktivesKind() override { return Hauptfensterdienste::aktivesKind(); }
        } dienste;
        setzeHauptfensterdienste(&dienste);
        const int a = Seitenumgebung::neuerSlot();
        const int b = Seitenumgebung::neuerSlot();
        seitenliste({a, b});
        QMdiArea bereich;
        bereich.resize(700, 500);
        bereich.show();
        auto *fa = new frmNotePad(a, Fensterrolle::Seite);
        auto *fb = new frmNotePad(b, Fensterrolle::Seite);
        QMdiSubWindow *sa = bereich.addSubWindow(fa);
        QMdiSubWindow *sb = bereich.addSubWindow(fb);
        sa->showMaximized();
        sb->showMaximized();
        bereich.setActiveSubWindow(sa);
        bereich.setActiveSubWindow(sb);
        QCoreApplication::processEvents();
        dienste.knoten.clear();

        bereich.setActiveSubWindow(sa);
        QTRY_COMPARE(dienste.knoten, QList<int>{2});
        // Laid out to the area it fills.
        QCOMPARE(arbeitsflaeche(fa)->size(), formflaeche(fa)->size());
        QVERIFY(formflaeche(fa)->width() > 600);

        bereich.setActiveSubWindow(nullptr);
        bereich.setActiveSubWindow(sa);
        testenv::deliverPendingEvents();
        QCOMPARE(dienste.knoten, QList<int>{2});

        bereich.setActiveSubWindow(sb);
        QTRY_COMPARE(dienste.knoten, (QList<int>{2, 3}));
        setzeHauptfensterdienste(&u.dienste);
    }
};

MM_QTEST_REGISTER(tst_page_activation, TstPageActivation)
#include "tst_page_activation.moc"
