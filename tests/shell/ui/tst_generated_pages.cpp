// Covers: src/elements/core/stacking_controls.cpp,
//   src/htmlexport/windows/generated_pages_dialog.cpp,
//   src/htmlexport/windows/picture_index_window.cpp
#include "album/album_documents.h"
#include "album/album_model.h"
#include "base/globals.h"
#include "common/named_child.h"
#include "common/page_window_controls.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "elements/button_faces.h"
#include "elements/core/stacking_controls.h"
#include "elements/text_label.h"
#include "htmlexport/windows/generated_pages_dialog.h"
#include "htmlexport/windows/picture_index_window.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"
#include "platform/app_paths.h"
#include "platform/rounding.h"
#include "shell/main_tool_bar.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <set>

using namespace hauptfenstertest;
using modalhelper::wennOffen;

// Covers the generator dialog for covers, contents, search page and picture index, from the bare
// dialog up to the menu command in the main window. The tests share the global Album and
// Seitendaten, so init() resets the program before each one and loads the defaults. Messages go to
// the recorder, where their text, style and title can be checked.
class TstGeneratedPages : public QObject {
    Q_OBJECT

    Meldungsrekorder rekorder;

    // Album.Seiten is read from 1 to Seitenanzahl, so the names come in page order and show where
    // a generated page was put.
    static QStringList namen()
    {
        QStringList n;
        for (int i = 1; i <= Album.Seitenanzahl; ++i)
            n << Album.Seiten[i].Name;
        return n;
    }
    // Turns a name into the page's Fensterindex, which indexes Seitendaten, SeitenStatusListe and
    // the page windows. It is not the position in the album. 0 means no page has that name.
    static int slotVon(const QString &name)
    {
        for (int i = 1; i <= Album.Seitenanzahl; ++i) {
            if (Album.Seiten[i].Name == name)
                return Album.Seiten[i].Fensterindex;
        }
        return 0;
    }
    // Clicks near the top left corner and not in the middle: a QCheckBox reacts over its indicator
    // and text, which need not reach the middle of a wide box.
    static void klicke(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2)); }
    static QList<QCheckBox *> kaesten(FrmGenerator &d)
    {
        return {benannt<QCheckBox>(&d, "ChkAlbumUmVorne"), benannt<QCheckBox>(&d, "ChkUmHinten"), benannt<QCheckBox>(&d, "chkBildIndex"), benannt<QCheckBox>(&d, "ChkInhalt"), benannt<QCheckBox>(&d, "chkSuchseite")};
    }
    // The page's window shows every live text, and its stacking list names every live element once.
    static void pruefeSeite(int s)
    {
        // s is a slot as slotVon returns it, not a page position.
        const SeiteTyp &seite = Seitendaten[s];
        frmNotePad *w = SeitenfensterVon(s);
        QVERIFY(w);
        // Multisets keep duplicates, so an element named twice in the stacking list fails the
        // comparison. With texts 1 and 2 live and a list of 1, 1, 2, the sizes are 2 and 3; plain
        // sets would look equal. The stacking order itself is not compared.
        std::multiset<std::pair<int, int>> lebend, genannt;
        // The upper bound is asked only once the array is known to be allocated. Entries whose
        // Frei is not 0 are skipped, so gaps between live elements are allowed.
        for (qint32 i = 1; seite.Texte.allocated && i <= seite.Texte.ubound(); ++i) {
            if (seite.Texte[i].Frei == 0) {
                lebend.insert({int(Elementart::Text), i});
                QVERIFY(label1(w, i) && label1(w, i)->isVisibleTo(w));
                QCOMPARE(label1(w, i)->Caption(), seite.Texte[i].Text);
            }
        }
        for (qint32 i = 1; seite.Suchmaschinen.allocated && i <= seite.Suchmaschinen.ubound(); ++i) {
            if (seite.Suchmaschinen[i].Frei == 0)
                lebend.insert({int(Elementart::Suchmaschine), i});
        }
        for (qint32 i = 1; seite.Bilder.allocated && i <= seite.Bilder.ubound(); ++i) {
            if (seite.Bilder[i].Frei == 0)
                lebend.insert({int(Elementart::Bild), i});
        }
        // Ebenen stores the kind as a word, which is turned into the same Elementart number used
        // for the live elements so that the pairs can be compared.
        for (qint32 p = 1; p <= seite.Ebenen.ubound(); ++p)
            genannt.insert({int(*artAusWort(seite.Ebenen[p].Art)), seite.Ebenen[p].Index});
        QVERIFY(lebend == genannt);
    }

private Q_SLOTS:
    void init()
    {
        // The program path has to be set before the program folder is seeded, and the recorder is
        // in place before the defaults are loaded.
        AppPfad = fenstertest::setzeProgrammZurueck();
        apppaths::seedProgramFolder();
        rekorder.installiere();
        LadeStandards();
    }
    void cleanup()
    {
        // The generator is static and outlives the dialogs. The tests install lambdas that refer
        // to their own local variables, so one left behind would point at variables that are gone.
        FrmGenerator::setzeBildindexgenerator({});
        Meldungsrekorder::entferne();
    }

    void anAlbumNeverSavedGetsTheHintAndNoDialog()
    {
        // An empty file name is what marks an album as never saved.
        Album.Datei.clear();
        SpezialseitenGenerieren(nullptr);
        QCOMPARE(rekorder.meldungen.size(), std::size_t(1));
        QCOMPARE(rekorder.meldungen[0].text,
                 QStringLiteral("Spezialseiten können erst nach dem Speichern des Albums generiert werden.\r"
                                "Bitte speichern Sie einmal das Album.\r"
                                "Generierte Dateien werden in das gleiche Verzeichnis gelegt."));
        QCOMPARE(rekorder.meldungen[0].style, meldung::Information);
        QCOMPARE(rekorder.meldungen[0].title, QStringLiteral("Hinweis"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aSavedAlbumOpensTheDialogWithEveryBoxTicked()
    {
        // A name is enough to count as saved; the test writes no such file.
        Album.Datei = QStringLiteral("Reise.apr");
        bool geprueft = false;
        // Armed before the command, which blocks in the modal dialog. The findings are gathered in
        // one flag and checked afterwards: a QVERIFY that failed in here would leave the lambda
        // before the click on Abbrechen, and the dialog would stay open.
        wennOffen<FrmGenerator>([&geprueft](FrmGenerator *d) {
            geprueft = d->windowTitle() == QLatin1String("MirvoMirvo - Generator") && d->isModal();
            for (QCheckBox *c : kaesten(*d))
                geprueft = geprueft && c->isChecked();
            geprueft = geprueft && benannt<QRadioButton>(d, "OptInhalt1")->isChecked() && !benannt<QRadioButton>(d, "OptInhalt0")->isChecked();
            // No picture index generator yet: its box is disabled.
            geprueft = geprueft && !benannt<QCheckBox>(d, "chkBildIndex")->isEnabled() && benannt<QCheckBox>(d, "ChkInhalt")->isEnabled();
            klicke(benannt<GrafikButton>(d, "Abbrechen"));
        });
        SpezialseitenGenerieren(nullptr);
        QVERIFY(geprueft);
        QVERIFY(rekorder.meldungen.empty());
    }

    void theLabelsActOnTheirBoxesAndTheContentsBoxOnThePositions()
    {
        // Shown without exec(), so the test can click step by step and read the state in between.
        FrmGenerator d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QList<std::pair<QLabel *, QCheckBox *>> paare = {
            {benannt<QLabel>(&d, "Label2"), benannt<QCheckBox>(&d, "ChkAlbumUmVorne")}, {benannt<QLabel>(&d, "Label3"), benannt<QCheckBox>(&d, "ChkUmHinten")}, {benannt<QLabel>(&d, "Label5"), benannt<QCheckBox>(&d, "ChkInhalt")}, {benannt<QLabel>(&d, "Label8"), benannt<QCheckBox>(&d, "chkSuchseite")}};
        // The boxes start ticked, so the first click on a label must clear its box and the second
        // tick it again.
        for (const auto &[label, kasten] : paare) {
            klicke(label);
            QVERIFY2(!kasten->isChecked(), qPrintable(label->objectName()));
            klicke(label);
            QVERIFY(kasten->isChecked());
        }
        // Clearing the contents box, by the box or its label, disables both positions.
        for (QWidget *w : {static_cast<QWidget *>(benannt<QCheckBox>(&d, "ChkInhalt")), static_cast<QWidget *>(benannt<QLabel>(&d, "Label5"))}) {
            // The first round clicks the box itself, the second its label; both must behave alike.
            klicke(w);
            QVERIFY(!benannt<QCheckBox>(&d, "ChkInhalt")->isChecked());
            QVERIFY(!benannt<QRadioButton>(&d, "OptInhalt1")->isEnabled() && !benannt<QRadioButton>(&d, "OptInhalt0")->isEnabled());
            // The position labels still choose.
            klicke(benannt<QLabel>(&d, "Label7"));
            // Disabled buttons still take a choice through their labels. Label6 then restores
            // OptInhalt1, so the second round starts from the same state as the first.
            QVERIFY(benannt<QRadioButton>(&d, "OptInhalt0")->isChecked() && !benannt<QRadioButton>(&d, "OptInhalt1")->isChecked());
            klicke(benannt<QLabel>(&d, "Label6"));
            QVERIFY(benannt<QRadioButton>(&d, "OptInhalt1")->isChecked());
            klicke(w);
            QVERIFY(benannt<QRadioButton>(&d, "OptInhalt1")->isEnabled() && benannt<QRadioButton>(&d, "OptInhalt0")->isEnabled());
        }
        // No help file ships: the help button says so.
        klicke(benannt<GrafikButton>(&d, "cmdHilfe"));
        // Exactly one message, so none of the clicks before it raised one either.
        QCOMPARE(rekorder.meldungen.size(), std::size_t(1));
        QCOMPARE(rekorder.meldungen[0].title, QStringLiteral("Hilfe"));
        // Esc is Abbrechen.
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void okWithEveryBoxClearedChangesNothing()
    {
        Album.Datei = QStringLiteral("Reise.apr");
        QVERIFY(NeueSeite(QStringLiteral("a"), false, true) > 0);
        // The mark is cleared before the copies are taken, so the comparison below would also
        // catch an album that was merely marked as changed.
        Album.Geaendert = 0;
        const AlbumTyp album = Album;
        const auto daten = Seitendaten;
        int index = 0;
        // The generator must be set before the dialog is built, since the index box depends on it.
        // The counter shows that a cleared box keeps it from being called.
        FrmGenerator::setzeBildindexgenerator([&index](bool) { ++index; });
        FrmGenerator d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        for (QCheckBox *c : kaesten(d))
            c->setChecked(false);
        // Enter presses OK.
        QTest::keyClick(&d, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        // The whole album and all page data are compared with the copies, not just the number of
        // pages.
        QVERIFY(Album == album);
        QVERIFY(Seitendaten == daten);
        QCOMPARE(index, 0);
        QVERIFY(rekorder.meldungen.empty());
    }

    void okRunsTheIndexFirstWithThePositionChosen()
    {
        Album.Datei = QStringLiteral("Reise.apr");
        QVERIFY(NeueSeite(QStringLiteral("a"), false, true) > 0);
        QList<bool> laeufe;
        QStringList seitenBeimIndex;
        // Notes the position passed in and the pages that exist at that moment. Finding just "a"
        // proves that the index runs before the other pages are made.
        FrmGenerator::setzeBildindexgenerator([&](bool AnDenAnfang) {
            laeufe << AnDenAnfang;
            seitenBeimIndex = namen();
        });
        FrmGenerator d;
        QVERIFY(benannt<QCheckBox>(&d, "chkBildIndex")->isEnabled());
        // OptInhalt0 puts the contents behind the album's own pages, and the index generator
        // receives the same choice as false.
        benannt<QRadioButton>(&d, "OptInhalt0")->setChecked(true);
        d.OK_Click(); // never shown, as the wizard does
        QCOMPARE(laeufe, QList<bool>{false});
        QCOMPARE(seitenBeimIndex, QStringList{QStringLiteral("a")});
        // No index page appears because this generator only takes notes. The contents follow "a",
        // then come the search page and the back cover.
        QCOMPARE(namen(), (QStringList{"Umschlag Vorne", "a", "Inhalt", "Suchen", "Umschlag Hinten"}));
    }

    void theCommandMakesThePagesInTheirWindowsAndEndsPlayMode()
    {
        // Pairs with beendeMitSeiten() at the end of the test.
        beginneMitSeiten(rekorder);
        frmMDI *m = starteMitSeite();
        QVERIFY(m);
        Album.Datei = QStringLiteral("Reise.apr");
        Album.Verzeichnis = testenv::root();
        // The heading format is left blank, with no font name and size 0; the contents entries are
        // still expected in Arial 9 further down.
        Album.TextFormate.Ueberschrift = SchriftFormat{0, QString(), 0, 0, 0, 0};
        for (const char *n : {"p2", "p3"})
            QVERIFY(NeueSeite(QLatin1String(n), false) > 0);
        // Button 21 starts play mode. Button 22 is its counterpart: it is enabled while play mode
        // runs and disabled after it ends.
        m->Toolbar1_ButtonClick(m->mainToolBar()->Button(21));
        QVERIFY(Spielmodus);

        // Starts as true, so the check also fails if the dialog never opens.
        bool spielte = true;
        wennOffen<FrmGenerator>([&spielte](FrmGenerator *d) {
            // Read while the dialog is open: the command must have ended play mode before showing
            // it, not just by the time the pages are made.
            spielte = Spielmodus;
            klicke(benannt<GrafikButton>(d, "OK"));
        });
        QAction *befehl = m->findChild<QAction *>(QStringLiteral("mnuGenerieren"));
        QVERIFY(befehl && befehl->isEnabled());
        // Returns after the hook has pressed OK and the pages are made. The index goes to the
        // front first; contents and front cover end up ahead of it, before the three pages that
        // were there already.
        befehl->trigger();
        QVERIFY(!spielte);
        QVERIFY(!QApplication::activeModalWidget());
        // The main window installs the picture index: its box is ticked with the others.
        QCOMPARE(namen(),
                 (QStringList{"Umschlag Vorne", "Inhalt", "BildIndex", "Seite1", "p2", "p3", "Suchen", "Umschlag Hinten"}));
        for (const QString &name : {QStringLiteral("Umschlag Vorne"), QStringLiteral("Inhalt"), QStringLiteral("BildIndex"),
                                    QStringLiteral("Suchen"), QStringLiteral("Umschlag Hinten")}) {
            const int s = slotVon(name);
            frmNotePad *w = SeitenfensterVon(s);
            QVERIFY2(w, qPrintable(name));
            QCOMPARE(w->windowTitle(), name);
            // The menu text may carry an '&' for its shortcut letter, which is removed before
            // comparing.
            QCOMPARE(benannt<QAction>(w, "mnuSeiteEntfernen")->text().remove(QLatin1Char('&')),
                     name + QStringLiteral(" entfernen"));
            QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
            MM_SCHRITT(pruefeSeite(s));
        }
        // The redraw measured the entries; each still starts 20 pixels below the one before as the
        // generator measured it.
        const SeiteTyp &inhalt = Seitendaten[slotVon(QStringLiteral("Inhalt"))];
        QList<const TextTyp *> eintraege;
        for (qint32 i = 1; i <= inhalt.Texte.ubound(); ++i)
            eintraege << &inhalt.Texte[i];
        QCOMPARE(eintraege.size(), 5);
        QCOMPARE(eintraege[0]->Schrift.Name, QStringLiteral("Arial"));
        QCOMPARE(eintraege[0]->Schrift.Groesse, 9);
        // Starts at 1 because each entry is measured against the one above. With a top of 100 and
        // a height of 14, 14 * 1.1 = 15.4 rounds to 15, so the next entry starts at 100 + 15 + 20
        // = 135.
        for (int k = 1; k < 5; ++k) {
            QCOMPARE(eintraege[k]->Left, qint16(60));
            QCOMPARE(eintraege[k]->Top, qint16(eintraege[k - 1]->Top + rundeGerade(eintraege[k - 1]->Height * 1.1) + 20));
        }

        // The contents button's shortcut in play mode ends play mode and puts the page back at the start.
        VerschiebeSeite(2, Album.Seitenanzahl);
        // The contents page has just been moved from position 2 to 8, the last, so finding it
        // second again below proves that it was put back.
        m->Toolbar1_ButtonClick(m->mainToolBar()->Button(21));
        QVERIFY(Spielmodus);
        // The answer has to be queued before the call, which asks its question while it runs.
        rekorder.antworten = {meldung::Ja};
        m->ErzeugeInhaltsseiteJetzt();
        QVERIFY(!Spielmodus);
        QVERIFY(m->mainToolBar()->Button(21)->isEnabled() && !m->mainToolBar()->Button(22)->isEnabled());
        QCOMPARE(namen().mid(0, 2), (QStringList{"Umschlag Vorne", "Inhalt"}));
        beendeMitSeiten();
    }

    void theIndexShowsItsThumbnailsAndItsProgressWindowCancels()
    {
        beginneMitSeiten(rekorder);
        frmMDI *m = starteMitSeite();
        QVERIFY(m);
        const QString ordner = testenv::root() + QStringLiteral("index/");
        // Thumbnails from an earlier run must not be there, or they could hide that none were
        // written.
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        Album.Datei = QStringLiteral("Reise.apr");
        Album.Verzeichnis = ordner;
        // A PNG and a JPEG on the open page.
        QStringList quellen;
        for (const char *name : {"bunt.png", "foto.jpg"}) {
            QImage bild(90, 60, QImage::Format_RGB32);
            bild.fill(Qt::magenta);
            quellen << ordner + QLatin1String(name);
            // QImage takes the format from the file extension, so this writes one real PNG and one
            // real JPEG.
            QVERIFY(bild.save(quellen.back()));
        }
        const int seite = slotVon(QStringLiteral("Seite1"));
        // The elements are used from 1, so picture i belongs to quellen[i - 1].
        Seitendaten[seite].Bilder.redim(0, 2);
        for (int i = 1; i <= 2; ++i) {
            Seitendaten[seite].Bilder[i].Datei = quellen[i - 1];
            Seitendaten[seite].Bilder[i].Width = 90;
            Seitendaten[seite].Bilder[i].Height = 60;
        }
        // Compares pointers: the index box is ticked and the other four are cleared, so any page
        // that appears comes from the index.
        const auto nurIndex = [](FrmGenerator &d) {
            for (QCheckBox *c : kaesten(d))
                c->setChecked(c == benannt<QCheckBox>(&d, "chkBildIndex"));
        };

        // Abbrechen in the progress window: the album stays as it was.
        bool gesehen = false;
        // Fires once an event loop runs, which happens inside OK_Click while the progress window
        // is up, so it must be armed first. The generator dialog is never shown here and cannot be
        // the active modal widget.
        QTimer::singleShot(0, [&gesehen] {
            auto *f = qobject_cast<FrmBildindex *>(QApplication::activeModalWidget());
            gesehen = f && f->isVisible() && f->windowTitle() == QLatin1String("MirvoMirvo - Bildindex");
            if (f)
                klicke(benannt<QPushButton>(f, "Abbrechen"));
        });
        {
            FrmGenerator d(m);
            QVERIFY(benannt<QCheckBox>(&d, "chkBildIndex")->isEnabled());
            nurIndex(d);
            d.OK_Click();
        }
        QVERIFY(gesehen);
        // The cancelled run must leave no index page behind.
        QCOMPARE(namen(), QStringList{QStringLiteral("Seite1")});
        QVERIFY(!QApplication::activeModalWidget());

        {
            // No timer is armed this time, so the run goes through to its end.
            FrmGenerator d(m);
            nurIndex(d);
            d.OK_Click();
        }
        // The position was left at its default, the start, so the index comes before Seite1.
        QCOMPARE(namen(), (QStringList{"BildIndex", "Seite1"}));
        const int s = slotVon(QStringLiteral("BildIndex"));
        frmNotePad *w = SeitenfensterVon(s);
        QVERIFY(w && w->isVisible());
        pruefeSeite(s);
        // Both thumbnails show, the PNG's JPEG data under its own name too.
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(image1(w, i));
            // The sources are 90 by 60, so a size of 100 by 100 shows that the thumbnail is
            // displayed and not the source picture.
            QCOMPARE(image1(w, i)->Picture().size(), QSize(100, 100));
            // Link keeps the source file while Datei names the thumbnail: bunt.png becomes
            // BildIndexThumps/MMIndexbunt.png in the album's folder.
            QCOMPARE(Seitendaten[s].Bilder[i].Link, quellen[i - 1]);
        }
        QCOMPARE(Seitendaten[s].Bilder[1].Datei, ordner + QStringLiteral("BildIndexThumps/MMIndexbunt.png"));
        auto *status = m->findChild<QLabel *>(QStringLiteral("lblStatus0"));
        QVERIFY(status);
        QCOMPARE(status->text(), QStringLiteral("Bildindex fertig"));
        QVERIFY(rekorder.meldungen.empty());
        beendeMitSeiten();
    }
};

MM_QTEST_REGISTER(tst_generated_pages, TstGeneratedPages)
#include "tst_generated_pages.moc"
