// The page window's menus in the main window: the menu tree the active page shows in the main
// window's bar, the bar following the active child, the shortcuts reaching the active page,
// the commands the page's menus share with the main window, and the menu "Fenster"; the
// navigation buttons leading through the album in play mode.

#include "album/album_model.h"
#include "base/message.h"
#include "browser/picture_browser.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/page_window_controls.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "editing/tool_window.h"
#include "elements/core/stacking_list.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"
#include "options/wizard_window.h"
#include "pagewindow/navigation_button.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "shell/about_box.h"
#include "shell/album_explorer.h"
#include "shell/program_services.h"
#include "shell/resource_gauges.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

using namespace hauptfenstertest;
using modalhelper::wennOffen;

namespace {

// The menu tree below the actions, one line per item: indented by depth, then object name,
// caption ("-" for a separator), shortcut and state ("hidden", "off" when disabled).
QStringList menuebaum(const QList<QAction *> &aktionen, int tiefe = 0)
{
    QStringList zeilen;
    for (QAction *a : aktionen) {
        // A hidden item is disabled as well.
        QString zustand;
        if (!a->isVisible())
            zustand = QStringLiteral("hidden");
        else if (!a->isEnabled())
            zustand = QStringLiteral("off");
        zeilen << QString(2 * tiefe, QLatin1Char(' ')) + a->objectName() + QLatin1Char('|')
                      + (a->isSeparator() ? QStringLiteral("-") : a->text()) + QLatin1Char('|')
                      + a->shortcut().toString(QKeySequence::PortableText) + QLatin1Char('|') + zustand;
        if (QMenu *m = a->menu())
            zeilen << menuebaum(m->actions(), tiefe + 1);
    }
    return zeilen;
}

QList<QAction *> menueAktionen(const QList<QMenu *> &menues)
{
    QList<QAction *> l;
    for (QMenu *m : menues)
        l << m->menuAction();
    return l;
}

frmNotePad *seiteVon(int p)
{
    return SeitenfensterVon(Album.Seiten[p].Fensterindex);
}

QAction *aktion(const QWidget *w, const char *name)
{
    return benannt<QAction>(w, QString::fromLatin1(name));
}

} // namespace

class TstPageMenus : public QObject {
    Q_OBJECT

    Meldungsrekorder rekorder;
    QPointer<frmMDI> m;

    bool starteMitSeite()
    {
        m = hauptfenstertest::starteMitSeite();
        return m;
    }

    // The menus the main window's bar shows now.
    QList<QAction *> leiste() const { return m->menuBar()->actions(); }

private Q_SLOTS:
    void init()
    {
        beginneMitSeiten(rekorder);
        QGuiApplication::clipboard()->clear();
    }

    void cleanup() { beendeMitSeiten(); }

    void theActivePagesMenuTreeIsInTheMainWindowsBar()
    {
        QVERIFY(starteMitSeite());
        frmNotePad *w = seiteVon(1);
        QCOMPARE(leiste(), menueAktionen(w->Menues()));

        // Captions with their access keys, shortcuts and the state at the start: the commands
        // that need a selection wait.
        QStringList erwartet = {
            "mnuFile|&Datei||",
            "  mnuNeuAlbum|Neues &Album||",
            "  mnuOeffneAlbum|Albu&m öffnen||",
            "  mnuSpeicherAlbum|Album &Speichern||",
            "  mnuSpeichernUnterAlbum|Album Speichern &unter...||",
            "  mnuSeperator1|-||",
            "  mnuFExit|&Beenden||",
            "  mnuRecentFile0|-||hidden",
        };
        for (int i = 1; i <= 10; ++i)
            erwartet << QStringLiteral("  mnuRecentFile%1|RecentFile%1||hidden").arg(i);
        erwartet << QStringList{
            "mnuEdit|&Bearbeiten||",
            "  mnuECut|&Ausschneiden|Ctrl+X|off",
            "  mnuECopy|&Kopieren|Ctrl+C|off",
            "  mnuEPaste|&Einfügen|Ctrl+V|off",
            "  mnuEDelete|&Löschen|Del|off",
            "  mnuESep1|-||",
            "  mnuESelectAll|Alles aus&wählen|Ctrl+A|",
            "  mnuETime|Uhrzeit/&Datum||hidden",
            "  mnuSearch|-||hidden",
            "  mnuSFind|&Suchen||hidden",
            "  mnuSFindNext|&Weitersuchen|F3|hidden",
            "mnuAlbum|Album||",
            "  mnuFNew|&Neue Seite Hinzufügen|Ctrl+N|",
            "  mnuFOpen|Vorh. Seite Hinzu&fügen...||",
            "  mnuSeiteEntfernen|Seite1 entfernen||", // the new page's name
            "  mnuFClose|Seite S&chließen||",
            "  mnuFSave|Seite S&peichern||",
            "  mnuFSaveAs|Seite Spei&chern unter...||",
            "  mnuSeitealsvorlage|Seite als Vorlage||",
            "    mnuZurSeitenvorlage|zur Seitenvorlage||",
            "    mnuZurUmschlagvorlage|zur Umschlagvorlage||",
            "mnuAnsicht|&Ansicht||",
            "  mnuWerkzeug|&Werkzeug||",
            "  mnuAlbumExplorer|&Album Explorer||",
            "  mnuMirvoMirvoExplorer|&Mirvo Mirvo Explorer||",
            "  sepAnsicht1|-||",
            "  mnuNeuzeichnen|&Neuzeichnen|F4|",
            "mnuOptions|&Optionen||hidden",
            "  mnuFont|Schrift&art||",
            "    mnuFontName|FontName||",
            "  mnuEigenschaften|&Eigenschaften||",
            "Einfuegen|&Einfügen||",
            "  mnuHintergrung|&Hintergrung ...||",
            "  mnuBild|&Bild||",
            "  mnuVieleBilder|&viele Bilder||",
            "  mnuText|&Text||",
            "  mnuPanorama|&Panorama||",
            "  mnuEinfNavigation|&Navigations-Button||",
            "  mnuEinfSuchmaschine|&Suchmaschine||",
            "mnuExtras|E&xtras||",
            "  mnuWizzard|&Wizzard ... ||",
            "  mnuGenerieren|Spezial&seiten generieren||",
            "  mnuHTMLGenerieren|&HTMLAlbum generieren||",
            "  mnuHtmlAlbumForMail|HTMLAlbum &Mail||",
            "  mnuVorlagen|Vor&lagen ...||",
            "  mnuOptionen|&Optionen...||",
            "mnuWindow|&Fenster||",
            "  mnuWCascade|Ü&berlappend||",
            "  mnuWTile|&Anordnen||",
            "  mnuWArrange|&Symbole anordnen||",
            "mnuHilfe|&?||",
            "  Hilfe|&Hilfe||",
            "  mnuLanguage|&Language/Sprache||",
            "  mnuInfo|Inf&o ...||",
        };
        QCOMPARE(menuebaum(leiste()), erwartet);

        // The menus that pop up over elements, never in the bar.
        QList<QAction *> verborgen;
        for (const char *name : {"mnuTextChapter", "mnuBildChap", "mnuOrbik"}) {
            QMenu *menue = benannt<QMenu>(w, QString::fromLatin1(name));
            QVERIFY(!leiste().contains(menue->menuAction()));
            verborgen << menue->menuAction();
        }
        QCOMPARE(menuebaum(verborgen), (QStringList{
                                           "mnuTextChapter|Text||",
                                           "  mnuTextBearbeiten|Anordnen||",
                                           "    mnuTextGanzVorne|ganz vorne||",
                                           "    mnuTextNachVorne|nach vorne||",
                                           "    mnuTextNachHinten|nach hinten||",
                                           "    mnuTextGanzHinten|ganz hinten||",
                                           "  MnuTextEigenschaften|Eigenschaften||",
                                           "mnuBildChap|Bild||",
                                           "  MnuBildEigenschaften|Eigenschaften||",
                                           "mnuOrbik|Orbik||",
                                           "  MnuOrbikEigenschaften|Eigenschaften||",
                                       }));
    }

    void theBarFollowsTheActiveChildAndShowsItsOwnMenusWithoutPages()
    {
        QVERIFY(starteMitSeite());
        frmNotePad *w1 = seiteVon(1);
        aktion(w1, "mnuFNew")->trigger();
        QCOMPARE(Album.Seitenanzahl, qint16(2));
        frmNotePad *w2 = seiteVon(2);
        QCOMPARE(leiste(), menueAktionen(w2->Menues()));
        m->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w1->parentWidget()));
        QCOMPARE(leiste(), menueAktionen(w1->Menues()));

        // The unchanged pages close without a question; the main window's own menus return
        // with the last one.
        aktion(w1, "mnuFClose")->trigger();
        QTRY_COMPARE(AlleSeitenfenster().size(), 1);
        QCOMPARE(leiste(), menueAktionen(w2->Menues()));
        aktion(w2, "mnuFClose")->trigger();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QTRY_COMPARE(menuebaum(leiste()).first(), QStringLiteral("mnuFile|&Datei||"));
        for (QAction *a : leiste())
            QVERIFY(a->menu() && a->menu()->parent() == m->menuBar());
        QCOMPARE(leiste().size(), 5); // Datei, Album, Ansicht, Extras, ?
        QVERIFY(rekorder.meldungen.empty());
    }

    void shortcutsReachTheActivePageWhereverTheKeyboardIs()
    {
        QVERIFY(starteMitSeite());
        frmNotePad *w1 = seiteVon(1);
        const int s1 = w1->Tag();
        aktion(w1, "mnuFNew")->trigger();
        frmNotePad *w2 = seiteVon(2);
        m->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w1->parentWidget()));

        // A text put into the first page's record shows after F4, with the keyboard in the
        // album explorer.
        const int t = FreierTextIndex(s1);
        TextTyp &text = Seitendaten[s1].Texte[t];
        text.Text = QStringLiteral("Neu gezeichnet");
        text.Anzeigetext() = text.Text;
        text.Left = 30;
        text.Top = 40;
        SetzeEbene(s1, t, QStringLiteral("text"), QStringLiteral("neu"));
        QVERIFY(!label1(w1, t));
        auto *baum = benannt<QWidget>(m, QStringLiteral("AlbumExplorer"));
        baum->setFocus();
        QTest::keyClick(baum, Qt::Key_F4);
        QVERIFY(label1(w1, t));
        QCOMPARE(label1(w1, t)->pos(), QPoint(30, 40));

        // Select all reaches the active page only.
        QTest::keyClick(baum, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(benannt<QAction>(w1, "mnuECopy")->isEnabled());
        QVERIFY(!benannt<QAction>(w2, "mnuECopy")->isEnabled());

        // A disabled command does not fire: delete waits for a selection on the other page.
        m->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w2->parentWidget()));
        QTest::keyClick(baum, Qt::Key_Delete);
        QVERIFY(label1(w1, t));
    }

    void sharedCommandsDoWhatTheMainWindowsCommandsDo()
    {
        QVERIFY(starteMitSeite());
        frmNotePad *w = seiteVon(1);

        // Help: no help file ships, as the main window says.
        aktion(w, "Hilfe")->trigger();
        QCOMPARE(rekorder.meldungen.size(), std::size_t(1));
        QCOMPARE(rekorder.meldungen[0].style, meldung::Information);
        QVERIFY(rekorder.meldungen[0].text.contains(QStringLiteral("Hilfe")));

        // The HTML generator, special pages and options: enabled with the main window's
        // functions in place, called with its arguments; the plain HTML run is never one for mail.
        QList<bool> laeufe;
        QList<QList<int>> optionen;
        int spezial = 0;
        int inhalt = 0;
        setzeHtmlGeneratorFenster([&laeufe](bool FuerMail) { laeufe << FuerMail; });
        setzeOptionenfenster([&optionen](int Karte, int Unterkarte, bool Modal) {
            optionen << QList<int>{Karte, Unterkarte, int(Modal)};
        });
        setzeSpezialseitengenerator([&spezial] { ++spezial; });
        setzeInhaltsseitengenerator([&inhalt] { ++inhalt; });
        m->aktualisiereZusatzmenues();
        for (const char *name : {"mnuHtmlAlbumForMail", "mnuHTMLGenerieren", "mnuGenerieren", "mnuVorlagen", "mnuOptionen", "mnuLanguage"}) {
            QVERIFY2(aktion(w, name)->isEnabled(), name);
            aktion(w, name)->trigger();
        }
        QCOMPARE(laeufe, (QList<bool>{true, false}));
        QCOMPARE(spezial, 1);
        QCOMPARE(optionen, (QList<QList<int>>{{4, 0, 0}, {0, 0, 0}, {3, 3, 0}}));
        QCOMPARE(inhalt, 0);

        // The about box and the wizard, modal.
        bool info = false;
        wennOffen<frmAbout>([&info](frmAbout *d) {
            info = d->isModal();
            d->reject();
        });
        aktion(w, "mnuInfo")->trigger();
        QVERIFY(info);
        bool wizard = false;
        wennOffen<frmWizzard>([&wizard](frmWizzard *d) {
            wizard = d->isModal();
            d->reject();
        });
        aktion(w, "mnuWizzard")->trigger();
        QVERIFY(wizard);

        // "Mirvo Mirvo Explorer" opens the program's own picture browser, modal.
        bool browser = false;
        wennOffen<FrmBildviewer>([&browser](FrmBildviewer *b) {
            browser = b->windowModality() != Qt::NonModal;
            b->close();
        });
        aktion(w, "mnuMirvoMirvoExplorer")->trigger();
        QVERIFY(browser);

        // The tool window shows only when it is not docked; the explorer pane comes back at
        // 2010 twips.
        mdiTools *tools = m->werkzeugfenster();
        tools->hide();
        Optionen.ToolsDockSeite = 4;
        aktion(w, "mnuWerkzeug")->trigger();
        QVERIFY(!tools->isVisible());
        Optionen.ToolsDockSeite = 0;
        aktion(w, "mnuWerkzeug")->trigger();
        QVERIFY(tools->isVisible());
        tools->hide();
        m->imgAexplorerXButton_Click();
        QVERIFY(m->explorerPane()->preferredWidth() < 134);
        aktion(w, "mnuAlbumExplorer")->trigger();
        QCOMPARE(m->explorerPane()->preferredWidth(), 134);

        // "Beenden" closes the main window the ordinary way: with changed work it asks first.
        Album.Geaendert = -1;
        wennOffen<QDialog>([](QDialog *d) { d->reject(); }); // the unsaved-changes question
        aktion(w, "mnuFExit")->trigger();
        QVERIFY(m);
        Album.Geaendert = 0;
        aktion(w, "mnuFExit")->trigger();
        QTRY_VERIFY(!m);
    }

    void windowMenuListsThePagesAndArrangesThem()
    {
        QVERIFY(starteMitSeite());
        frmNotePad *w1 = seiteVon(1);
        aktion(w1, "mnuFNew")->trigger();
        aktion(seiteVon(2), "mnuFNew")->trigger();
        frmNotePad *w3 = seiteVon(3);
        QCOMPARE(leiste(), menueAktionen(w3->Menues()));

        // The list follows the windows as they are when the menu opens.
        QMenu *fenster = benannt<QMenu>(w3, "mnuWindow");
        Q_EMIT fenster->aboutToShow();
        QStringList liste;
        for (QAction *a : fenster->actions()) {
            if (a->objectName().startsWith(QLatin1String("mnuWindowListe")) && !a->isSeparator())
                liste << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        }
        QCOMPARE(liste, (QStringList{"&1 Seite1", "&2 Seite2", "&3 Seite3 *"}));
        aktion(w3, "mnuWindowListe1")->trigger();
        QCOMPARE(m->mdiArea()->activeSubWindow()->widget(), w1);
        QCOMPARE(leiste(), menueAktionen(w1->Menues()));

        // Cascade and tile are the page area's; the windows leave their maximised state.
        const auto subs = m->mdiArea()->subWindowList();
        aktion(w1, "mnuWCascade")->trigger();
        for (QMdiSubWindow *sub : subs)
            QVERIFY(!sub->isMaximized());
        QVERIFY(subs[0]->pos() != subs[1]->pos());
        aktion(w1, "mnuWTile")->trigger();
        QRect vereint;
        for (QMdiSubWindow *sub : subs)
            vereint |= sub->geometry();
        QCOMPARE(vereint, m->mdiArea()->viewport()->rect());

        // The minimised windows line up along the bottom from the left.
        subs[2]->showMinimized();
        subs[1]->showMinimized();
        subs[1]->move(200, 20);
        subs[2]->move(5, 60);
        aktion(w1, "mnuWArrange")->trigger();
        const int unten = m->mdiArea()->viewport()->height();
        QCOMPARE(subs[1]->pos(), QPoint(0, unten - subs[1]->height()));
        QCOMPARE(subs[2]->pos(), QPoint(subs[1]->width(), unten - subs[2]->height()));
        QVERIFY(!subs[0]->isMinimized());
    }

    void navigationButtonsLeadRoundTheAlbumInPlayMode()
    {
        QVERIFY(starteMitSeite());
        aktion(seiteVon(1), "mnuFNew")->trigger();
        aktion(seiteVon(2), "mnuFNew")->trigger();
        QPointer<frmNotePad> w = seiteVon(3);
        QVERIFY(navigationsbild(w, "PicVor")->isVisible());
        // Play mode as the play button starts it: the pages opened on the way play too.
        hauptfenster().setzeToolbarEnabled(21, false);
        hauptfenster().setzeToolbarEnabled(22, true);
        SchalteSpielmodus(true);
        // Past the last page comes the first; the pages left unchanged close in play mode.
        QTest::mouseClick(navigationsbild(w, "PicVor"), Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!w);
        QCOMPARE(AlleSeitenfenster().size(), 1);
        w = seiteVon(1);
        QVERIFY(w);
        QCOMPARE(m->aktivesSeitenfenster(), w.data());
        QTest::mouseClick(navigationsbild(w, "PicZurueck"), Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!w);
        QVERIFY(seiteVon(3));
        QCOMPARE(AlleSeitenfenster().size(), 1);
        SchalteSpielmodus(false);
        QVERIFY(rekorder.meldungen.empty());
    }
};

MM_QTEST_REGISTER(tst_page_menus, TstPageMenus)
#include "tst_page_menus.moc"
