// Covers: src/pagewindow/insert_tool.cpp
// New elements in the dragged rectangle: pictures with the picture chooser (cancelled, reusing
// a free record, the album's picture folder, links), texts with their box and the font of the
// font controls, panoramas and search boxes; the pictures of the tool "Bilder" and of a drop,
// inserted side by side by the batch insert; drops of things that are no file.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "dialogs/panorama_dialog.h"
#include "dialogs/picture_dialog.h"
#include "dialogs/text_dialog.h"
#include "elements/button_faces.h"
#include "common/page_window_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// These tests choose an insert tool by its menu action, draw a rectangle, click or drop with the
// mouse, and then check what became of the record, the element widget, the stacking order, the
// undo steps and the changed flags. The dialog that opens in between is answered through
// u.imDialog, or replaced altogether by setzeElementdialog, while u.dienste supplies the files
// chosen; both must be set before the mouse acts, as the dialog runs within the release. The tool
// for many pictures and a drop take another path: they fill the global Einfuegeliste and a start
// point, and a timer inserts the pictures later.
QStringList liste()
{
    QStringList l;
    for (int i = 1; i <= Einfuegeliste.ubound(); ++i)
        l << Einfuegeliste[i];
    return l;
}

} // namespace

class TstInsertion : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    // Set by seite() or by the test itself; the checks use it to find the page in Seitendaten and
    // its flags in SeitenStatusListe.
    int slot = 0;
    QString rot;  // 20 x 10
    QString blau; // 30 x 30
    QString gruen; // 16 x 12

    // A page whose pictures 1 to Bilder are live (records only).
    frmNotePad *seite(int Bilder = 0)
    {
        SeiteTyp s;
        // Index 0 is not used for an element, so the upper bound equals the number of pictures.
        // With the default of 0 the first insert takes record 1.
        s.Bilder.redim(0, Bilder);
        for (int i = 1; i <= Bilder; ++i) {
            s.Bilder[i].Left = qint16(10 * i);
            s.Bilder[i].Width = 5;
            s.Bilder[i].Height = 5;
            s.Bilder[i].Datei = QStringLiteral("alt%1.png").arg(i);
        }
        // The page's frame for new pictures. The drop test looks for this same string in each
        // inserted record.
        s.Navigation.Rahmenvorgabe() = QStringLiteral("2,50,50,0,None,1,");
        slot = Seitenumgebung::neuerSlot(s);
        // Both flags are cleared before the window is made, so a -1 found later comes from what
        // the test did.
        SeitenStatusListe[slot].Geaendert = 0;
        Album.Geaendert = 0;
        return u.fenster(slot);
    }

    // The hand presses OK in the picture dialog.
    static int okImBilddialog(QDialog &d)
    {
        // The cast to a reference throws if another kind of dialog opened, so a wrong dialog
        // cannot pass unnoticed.
        auto &bild = dynamic_cast<FrmFrageBild &>(d);
        benannt<QAbstractButton>(&bild, QStringLiteral("OK"))->click();
        // The result code stands for what running the dialog would have returned, so it is read
        // after the click has closed it.
        return bild.result();
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        // Spielmodus is a global that a finished insert may switch on, so it is reset both before
        // and after each test.
        Spielmodus = false;
        // The three pictures differ in size and colour, which lets a check tell from the stored
        // size or a pixel which file was taken.
        rot = bilddatei(QStringLiteral("rot.png"), QSize(20, 10), Qt::red);
        blau = bilddatei(QStringLiteral("blau.png"), QSize(30, 30), Qt::blue);
        gruen = bilddatei(QStringLiteral("gruen.png"), QSize(16, 12), Qt::green);
    }
    void cleanup()
    {
        Spielmodus = false;
        u.cleanup();
    }

    void aCancelledPictureLeavesItsRecordFree()
    {
        // Three live records make the next insert take number 4, so a record used again can be
        // told from one newly added.
        frmNotePad *w = seite(3);
        const QStringList stapelVorher = stapeleintraege(slot);
        // With this control enabled, an insert that runs to its end turns play mode on again. It
        // is set here to show that a cancelled one ends before that point.
        u.dienste.enabled[22] = true;
        benannt<QAction>(w, "mnuBild")->trigger();
        // The drag spans (40, 40) to (140, 120), so a picture inserted by it is 100 by 80.
        zieheMaus(arbeitsflaeche(w), QPoint(40, 40), QPoint(140, 120));

        // The chooser was cancelled.
        QCOMPARE(u.dienste.auswahlAufrufe, 1);
        // The record was added before the chooser opened. Cancelling does not shrink the array but
        // marks the record as free with Frei = -1, and the page stays marked as changed.
        QCOMPARE(Seitendaten[slot].Bilder.ubound(), 4);
        QCOMPARE(Seitendaten[slot].Bilder[4].Frei, qint16(-1));
        QVERIFY(!image1(w, 4));
        QCOMPARE(stapeleintraege(slot), stapelVorher);
        QVERIFY(undoschritte(w).isEmpty());
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        // The release ended there: play mode was not re-applied.
        QVERIFY(!Spielmodus);

        // The next picture takes record 4 again.
        u.dienste.auswahlen = {rot};
        // The dialog ended play mode as it opened; switched on again while it is open, the
        // placing re-applies it.
        QVERIFY(!u.dienste.enabled[22]);
        // Enabling the control from inside the dialog is what matters: opening the dialog has just
        // switched it off, so setting it earlier would have no effect on the placing.
        u.imDialog = [this](QDialog &d) {
            u.dienste.enabled[22] = true;
            return okImBilddialog(d);
        };
        zieheMaus(arbeitsflaeche(w), QPoint(40, 40), QPoint(140, 120));
        // The upper bound is still 4, because the free record is filled before the array grows.
        QCOMPARE(Seitendaten[slot].Bilder.ubound(), 4);
        const BildTyp &b = Seitendaten[slot].Bilder[4];
        QCOMPARE(b.Frei, qint16(0));
        QCOMPARE(b.Datei, rot);
        // The stored size of the file, 20 by 10, is kept apart from the drawn rectangle of 100 by
        // 80, which need not have the same proportions.
        QCOMPARE(b.OriginalBreite, qint16(20));
        QCOMPARE(b.OriginalHoehe, qint16(10));
        QCOMPARE(rechteck(b), QRect(40, 40, 100, 80));
        QVERIFY(image1(w, 4) && image1(w, 4)->isVisible());
        QCOMPARE(image1(w, 4)->geometry(), QRect(40, 40, 100, 80));
        QVERIFY(!image1(w, 4)->Picture().isNull());
        // A new picture links to its full-screen view.
        QCOMPARE(b.Link, QStringLiteral("<vollbild>"));
        QCOMPARE(image1(w, 4)->MousePointer(), 99);
        // A new element goes to the end of the stacking list, behind the entries of the page.
        QCOMPARE(stapeleintraege(slot).last(), QStringLiteral("bild 4"));
        QCOMPARE(undoschritte(w), QStringList{"Eingefügt Bild 4"});
        QVERIFY(Spielmodus);
        // A new picture does not select itself: the tool stays.
        QCOMPARE(EinfuegeModus, QStringLiteral("Bild"));
        QCOMPARE(w->MousePointer(), 2);
        QVERIFY(auswahlliste(w).isEmpty());
    }

    void theAlbumKeepsItsPictureFolder_data()
    {
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("waehrend"); // the option while the dialog is open
        QTest::addColumn<QString>("danach");   // the option the dialog leaves
        QTest::addColumn<QString>("albumDanach");
        QTest::newRow("the album has none") << "" << "/option/" << "/gewaehlt/" << "/gewaehlt/";
        QTest::newRow("the album's own") << "/album/" << "/album/" << "/gewaehlt/" << "/gewaehlt/";
        // An empty folder left by the dialog must not wipe out the album's own, so "/album/"
        // remains.
        QTest::newRow("none left by the dialog") << "/album/" << "/album/" << "" << "/album/";
    }

    void theAlbumKeepsItsPictureFolder()
    {
        QFETCH(QString, album);
        QFETCH(QString, waehrend);
        QFETCH(QString, danach);
        QFETCH(QString, albumDanach);
        frmNotePad *w = seite();
        Album.AlbumBildOrdner = album;
        Optionen.BildOrdner = QStringLiteral("/option/");
        QString gesehen;
        // The dialog chooses no picture: the folder is kept all the same.
        setzeElementdialog(&Elementdialoge::Bild, [&](frmNotePad &, int) {
            gesehen = Optionen.BildOrdner;
            Optionen.BildOrdner = danach;
        });
        benannt<QAction>(w, "mnuBild")->trigger();
        zieheMaus(arbeitsflaeche(w), QPoint(40, 40), QPoint(140, 120));
        QCOMPARE(gesehen, waehrend);
        QCOMPARE(Album.AlbumBildOrdner, albumDanach);
        QCOMPARE(Seitendaten[slot].Bilder[1].Frei, qint16(-1));
    }

    void aLinkGivesThePointingHand_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("zeiger");
        QTest::newRow("no link") << "" << 1;
        QTest::newRow("a link") << "<vor>" << 99;
    }

    void aLinkGivesThePointingHand()
    {
        QFETCH(QString, link);
        QFETCH(int, zeiger);
        frmNotePad *w = seite();
        QList<std::pair<int, int>> geoeffnet; // element and focus element while the dialog is open
        setzeElementdialog(&Elementdialoge::Bild, [&](frmNotePad &f, int n) {
            geoeffnet << std::pair(n, int(f.fokusNr()));
            Seitendaten[f.Tag()].Bilder[n].Datei = rot;
            Seitendaten[f.Tag()].Bilder[n].Link = link;
        });
        benannt<QAction>(w, "mnuBild")->trigger();
        zieheMaus(arbeitsflaeche(w), QPoint(40, 40), QPoint(140, 120));
        // The dialog opens once, for element 1, and finds that element as the focus. Afterwards
        // the focus number is back at 0, so the focus is lent for the dialog's time only.
        QCOMPARE(geoeffnet, (QList<std::pair<int, int>>{{1, 1}}));
        QCOMPARE(image1(w, 1)->MousePointer(), zeiger);
        QCOMPARE(w->fokusNr(), qint16(0));
    }

    void aClickMakesAPictureOfItsOwnSize()
    {
        frmNotePad *w = seite();
        setzeRaster(10);
        // Two files are chosen, and the second does not exist. The insert of a single picture
        // takes the first and leaves the other alone.
        u.dienste.auswahlen << QStringList{rot, QFileInfo(rot).path() + QStringLiteral("/b.png")};
        u.imDialog = okImBilddialog;
        benannt<QAction>(w, "mnuBild")->trigger();
        QTest::mouseClick(arbeitsflaeche(w), Qt::LeftButton, {}, QPoint(33, 47));
        const BildTyp &b = Seitendaten[slot].Bilder[1];
        QCOMPARE(b.Datei, rot);
        // The click at (33, 47) snaps to the nearest grid point, (30, 50). Without a drawn
        // rectangle the size comes from the file, 20 by 10, and is not snapped.
        QCOMPARE(rechteck(b), QRect(30, 50, 20, 10));
        QCOMPARE(image1(w, 1)->geometry(), QRect(30, 50, 20, 10));
        QCOMPARE(image1(w, 1)->Picture().pixelColor(5, 5), QColor(Qt::red));
    }

    void theChooserTakesPictureFilesOnly_data()
    {
        QTest::addColumn<QString>("was");
        QTest::addColumn<int>("meldungen");
        QTest::newRow("no picture") << "text" << 1;
        QTest::newRow("a folder") << "ordner" << 0;
        QTest::newRow("a named pipe") << "pipe" << 0;
        QTest::newRow("a missing file") << "fehlt" << 0;
    }

    // A file that exists but holds no picture brings a message; a folder, a pipe or a missing file
    // is passed over in silence. The record ends free in all four cases.
    void theChooserTakesPictureFilesOnly()
    {
        QFETCH(QString, was);
        QFETCH(int, meldungen);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(was);
        if (was == QLatin1String("text")) {
            // The file object ends with this block, which closes the file and writes its contents
            // out before the insert reads it.
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Bild");
        } else if (was == QLatin1String("ordner")) {
            QVERIFY(QDir().mkdir(pfad));
        } else if (was == QLatin1String("pipe")) {
            // Opening a named pipe for reading blocks until something writes to it. An insert that
            // tried to open this one would hang, so it has to be turned away by its file type.
            QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
        }
        frmNotePad *w = seite();
        u.dienste.auswahlen = {pfad};
        benannt<QAction>(w, "mnuBild")->trigger();
        zieheMaus(arbeitsflaeche(w), QPoint(40, 40), QPoint(140, 120));
        QCOMPARE(Seitendaten[slot].Bilder[1].Frei, qint16(-1));
        QVERIFY(Seitendaten[slot].Bilder[1].Datei.isEmpty());
        QVERIFY(!image1(w, 1));
        QCOMPARE(int(u.meldungen.meldungen.size()), meldungen);
        if (meldungen) {
            QVERIFY(u.meldungen.meldungen[0].text.startsWith(QStringLiteral("Fehler beim laden des Bildes")));
            QCOMPARE(u.meldungen.meldungen[0].style, meldung::Information);
        }
    }

    void aTextGoesToTheRectanglesCorner()
    {
        frmNotePad *w = seite();
        // The font of a new text comes from these controls and not from the dialog. The value set
        // at 14 is the one that makes the text bold below.
        u.dienste.name = QStringLiteral("Arial");
        u.dienste.groesse = QStringLiteral("14");
        u.dienste.value[14] = 1;
        u.dienste.farbe = 0x0000FF;
        u.imDialog = [](QDialog &d) {
            auto &text = dynamic_cast<FrmFrageText &>(d);
            // The text box separates lines with a bare line feed; the record holds a carriage
            // return and line feed, as the check of t.Text shows.
            benannt<QPlainTextEdit>(&text, "txtEingabe")->setPlainText(QStringLiteral("Hallo\nWelt"));
            benannt<GrafikButton>(&text, "OK")->click();
            return text.result();
        };
        benannt<QAction>(w, "mnuText")->trigger();
        // The rectangle is far larger than the text. Its top-left corner counts, its size does
        // not.
        zieheMaus(arbeitsflaeche(w), QPoint(50, 60), QPoint(300, 300));

        QCOMPARE(u.dialoge, QStringList{"FrmFrageText"});
        const TextTyp &t = Seitendaten[slot].Texte[1];
        QCOMPARE(t.Text, QStringLiteral("Hallo\r\nWelt"));
        QCOMPARE(t.Anzeigetext(), t.Text);
        QCOMPARE(t.Groessenverhalten, 1);
        QCOMPARE(t.Schrift.Name, QStringLiteral("Arial"));
        QCOMPARE(t.Schrift.Groesse, 14);
        QCOMPARE(t.Schrift.Fett, qint16(-1));
        QCOMPARE(t.Schrift.Kursiv, qint16(0));
        QCOMPARE(t.Schrift.Farbe, 0x0000FF);

        // As large as its text, at the rectangle's top left.
        Textelement mass;
        // A second label with the same font and text gives the expected size, so the check holds
        // with whatever fonts the machine has.
        mass.SetzeFont(textelementSchrift(QStringLiteral("Arial"), 14, true, false, false));
        mass.SetzeCaption(t.Text);
        Textelement *c = label1(w, 1);
        QVERIFY(c && c->isVisible());
        QCOMPARE(c->geometry(), QRect(QPoint(50, 60), mass.size()));
        QCOMPARE(rechteck(t), c->geometry());
        QCOMPARE(stapeleintraege(slot), QStringList{"text 1"});
        QCOMPARE(undoschritte(w), QStringList{"Eingefügt Text 1"});
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
    }

    void anEmptyTextLeavesNothing_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK without text") << true;
        QTest::newRow("Abbrechen") << false;
    }

    // Both ways out of the dialog without a text must have the same effect: the record is free,
    // and there is no label, no stacking entry and no undo step.
    void anEmptyTextLeavesNothing()
    {
        QFETCH(bool, ok);
        frmNotePad *w = seite();
        u.imDialog = [ok](QDialog &d) {
            auto &text = dynamic_cast<FrmFrageText &>(d);
            // OK stays disabled for an empty text; pressed, it does nothing.
            if (ok)
                text.OK_Click();
            else
                benannt<GrafikButton>(&text, "Abbrechen")->click();
            return text.result();
        };
        benannt<QAction>(w, "mnuText")->trigger();
        zieheMaus(arbeitsflaeche(w), QPoint(50, 60), QPoint(300, 300));
        QCOMPARE(u.dialoge.size(), 1);
        QCOMPARE(Seitendaten[slot].Texte[1].Frei, qint16(-1));
        QVERIFY(!label1(w, 1));
        QVERIFY(stapeleintraege(slot).isEmpty());
        QVERIFY(undoschritte(w).isEmpty());
        // The page and the album stay marked changed.
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void theTextBoxRefusesWhatARecordCannotHold()
    {
        frmNotePad *w = seite();
        u.imDialog = [](QDialog &d) {
            auto &text = dynamic_cast<FrmFrageText &>(d);
            benannt<QPlainTextEdit>(&text, "txtEingabe")->insertPlainText(QStringLiteral("Grüße"));
            // Neither of these characters may reach the record, while the umlaut and the sharp s
            // are kept. The text goes in as three insertions so that the refusal of one shows no
            // effect on those before and after it.
            benannt<QPlainTextEdit>(&text, "txtEingabe")->insertPlainText(QString::fromUtf8("\u263A\U0001F600"));
            benannt<QPlainTextEdit>(&text, "txtEingabe")->insertPlainText(QStringLiteral("!"));
            benannt<GrafikButton>(&text, "OK")->click();
            return text.result();
        };
        benannt<QAction>(w, "mnuText")->trigger();
        zieheMaus(arbeitsflaeche(w), QPoint(50, 60), QPoint(300, 300));
        QCOMPARE(Seitendaten[slot].Texte[1].Text, QStringLiteral("Grüße!"));
    }

    void aPanoramaByAClickSitsAtTheSnappedPoint()
    {
        frmNotePad *w = seite();
        setzeRaster(10);
        QList<bool> imDialog; // the viewer being edited, the focus element
        // The answers are collected here and compared after the click, because a check macro
        // inside this function would leave the function and not the test.
        setzeElementdialog(&Elementdialoge::Panorama, [&](frmNotePad &f, int n) {
            imDialog << (AktuellesPanorama == orbik1(&f, n))
                     << (f.fokusNr() == n && f.fokusTyp() == QLatin1String("Panorama"));
        });
        benannt<QAction>(w, "mnuPanorama")->trigger();
        QTest::mouseClick(arbeitsflaeche(w), Qt::LeftButton, {}, QPoint(33, 47));
        QCOMPARE(imDialog, (QList<bool>{true, true}));
        // Unlike a picture, a panorama has no size of its own to fall back on, so a click gives it
        // the snapped corner and an empty size. It is still inserted and recorded.
        QCOMPARE(rechteck(Seitendaten[slot].Panoramen[1]), QRect(30, 50, 0, 0));
        QCOMPARE(orbik1(w, 1)->geometry(), QRect(30, 50, 0, 0));
        QCOMPARE(stapeleintraege(slot), QStringList{"panorama 1"});
        QCOMPARE(undoschritte(w), QStringList{"Eingefügt Panorama 1"});
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
    }

    void thePanoramaTakesTheChosenPictures_data()
    {
        QTest::addColumn<int>("gewaehlt");  // pictures chosen, -1 cancelled
        QTest::addColumn<int>("genommen");
        QTest::newRow("two") << 2 << 2;
        // 23 files are offered and 21 taken; the two left over cost one message, not one each.
        QTest::newRow("more than a panorama holds") << 23 << 21;
        QTest::newRow("cancelled") << -1 << 0;
    }

    void thePanoramaTakesTheChosenPictures()
    {
        QFETCH(int, gewaehlt);
        QFETCH(int, genommen);
        QTemporaryDir dir;
        QStringList auswahl;
        // For the cancelled row the count is -1, so the loop does not run and nothing is queued
        // for the chooser, which then reports no choice.
        for (int i = 0; i < gewaehlt; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            QVERIFY(QFile::copy(rot, dir.filePath(name)));
            auswahl << dir.filePath(name);
        }
        if (gewaehlt > 0)
            u.dienste.auswahlen << auswahl;
        // The panorama dialog edits the new viewer: its chooser button adds the pictures.
        bool neuerViewer = false;
        u.imDialog = [&](QDialog &d) {
            auto *dialog = qobject_cast<FrmFrageOrbik *>(&d);
            // An empty list of addresses shows that the dialog is editing the new viewer and not
            // one used before. If another dialog opened, the cast gives null and the flag stays
            // false.
            neuerViewer = dialog && benannt<QComboBox>(dialog, "Cbo_URLs")->count() == 0;
            if (dialog)
                benannt<GrafikButton>(dialog, "CmdSucheDatei")->click();
            return int(QDialog::Accepted);
        };
        frmNotePad *w = seite();
        benannt<QAction>(w, "mnuPanorama")->trigger();
        zieheMaus(arbeitsflaeche(w), QPoint(40, 40), QPoint(240, 140));
        QCOMPARE(u.dialoge, QStringList{QStringLiteral("FrmFrageOrbik")});
        QVERIFY(neuerViewer);
        const PanoramaTyp &p = Seitendaten[slot].Panoramen[1];
        // BildAnzahl holds the highest index and not the number: two pictures give 1, 21 give 20,
        // and none gives -1.
        QCOMPARE(p.BildAnzahl, qint16(genommen - 1));
        for (int i = 0; i < genommen; ++i)
            QCOMPARE(p.Bilder[std::size_t(i)].Bilddatei, dir.filePath(QStringLiteral("p%1.jpg").arg(i)));
        QCOMPARE(rechteck(p), QRect(40, 40, 200, 100));
        // The dialog closes on the last picture added.
        QCOMPARE(orbik1(w, 1)->PictureFromURL(),
                 genommen ? dir.filePath(QStringLiteral("p%1.jpg").arg(genommen - 1)) : QString());
        QCOMPARE(int(u.meldungen.meldungen.size()), gewaehlt > 21 ? 1 : 0);
        // A panorama stays whatever the dialog left it.
        QCOMPARE(undoschritte(w), QStringList{"Eingefügt Panorama 1"});
    }

    void switchingPanoramasPassesOverDeletedOnes()
    {
        SeiteTyp s;
        s.Panoramen.redim(0, 3);
        // Record 2 is marked as free between two live ones, so a loop over the numbers 1 to 3
        // meets a gap that has no viewer.
        s.Panoramen[2].Frei = -1;
        slot = Seitenumgebung::neuerSlot(s);
        frmNotePad *w = u.fenster(slot);
        w->NeuZeichnen();
        QVERIFY(orbik1(w, 1) && !orbik1(w, 2) && orbik1(w, 3));
        QVERIFY(orbik1(w, 1)->editModus() && orbik1(w, 3)->editModus());
        w->PanoramenUmschalten();
        QVERIFY(!orbik1(w, 1)->editModus() && !orbik1(w, 3)->editModus());
        orbik1(w, 3)->setEditModus(true);
        w->PanoramenUmschalten();
        // Each viewer flips its own state: 1 was off and goes on, 3 was on and goes off. Setting
        // both to one common value would not pass here.
        QVERIFY(orbik1(w, 1)->editModus() && !orbik1(w, 3)->editModus());
        QVERIFY(Seitendaten[slot].Panoramen[2].Frei == -1);
    }

    void theToolManyPicturesFillsTheList()
    {
        frmNotePad *w = seite();
        QTemporaryDir dir;
        // The blank at the start and the semicolon would be lost if the names were joined to one
        // string and split or trimmed on the way to the list.
        const QString ordner = dir.path() + QLatin1Char('/');
        // Every name as the chooser hands it over, ";" and blanks included.
        const QStringList gewaehlt = {ordner + "a.jpg", ordner + "Holz;Maserung.jpg", ordner + " c.jpg"};
        u.dienste.auswahlen << gewaehlt;
        benannt<QAction>(w, "mnuVieleBilder")->trigger();
        // Drawn from the bottom right to the top left, the rectangle still gives its top-left
        // corner, (40, 50), as the start point.
        zieheMaus(arbeitsflaeche(w), QPoint(140, 150), QPoint(40, 50));
        QCOMPARE(Optionen.ExplorerModus, QStringLiteral("normal"));
        QCOMPARE(liste(), gewaehlt);
        QCOMPARE(EinfuegePunktX, 40);
        QCOMPARE(EinfuegePunktY, 50);
        // The release only fills the list and starts the wait. The pictures get their records when
        // the timer ticks.
        QVERIFY(w->batchWartet());
        QVERIFY(Seitendaten[slot].Bilder.ubound() < 1); // nothing before the tick
    }

    void aCancelledChooserStartsNoBatch()
    {
        frmNotePad *w = seite();
        u.dienste.enabled[22] = true;
        benannt<QAction>(w, "mnuVieleBilder")->trigger();
        zieheMaus(arbeitsflaeche(w), QPoint(40, 50), QPoint(140, 150));
        QCOMPARE(u.dienste.auswahlAufrufe, 1);
        QVERIFY(!w->batchWartet());
        // An upper bound of -1 means an empty list. liste() starts at 1, so it would also return
        // nothing for a list holding just index 0.
        QCOMPARE(Einfuegeliste.ubound(), -1);
        QVERIFY(Seitendaten[slot].Bilder.ubound() < 1);
        // The release goes on as after any insert.
        QVERIFY(Spielmodus);
        QCOMPARE(EinfuegeModus, QStringLiteral("Bilder"));
    }

    void droppedFilesAreInsertedSideBySide()
    {
        frmNotePad *w = seite();
        setzeRaster(10);
        // Each picture of the batch is set to 40 by 30 whatever its file's size, and the next one
        // starts 40 + 9 = 49 further right: at 120, 169 and 218.
        Album.EinfBreite = 40;
        Album.EinfHoehe = 30;
        Album.EinfAbstandX = 9;
        std::unique_ptr<QMimeData> daten = dateien({blau, rot, gruen});
        lasseFallen(arbeitsflaeche(w), QPointF(120.0, 75.0), *daten);
        QCOMPARE(liste(), (QStringList{blau, rot, gruen}));
        QCOMPARE(EinfuegePunktX, 120);
        // The grid of 10 does not move the drop point, or 75 could not remain; nor are the steps
        // of 49 snapped.
        QCOMPARE(EinfuegePunktY, 75);
        QVERIFY(w->batchWartet());

        // The macro runs the event loop while it waits, so the batch timer can fire and insert the
        // pictures.
        QTRY_COMPARE(undoschritte(w).size(), 3);
        QVERIFY(!w->batchWartet());
        const QStringList dateinamen = {blau, rot, gruen};
        const QList<QSize> groessen = {QSize(30, 30), QSize(20, 10), QSize(16, 12)};
        for (int i = 1; i <= 3; ++i) {
            const BildTyp &b = Seitendaten[slot].Bilder[i];
            QCOMPARE(b.Datei, dateinamen[i - 1]);
            QCOMPARE(rechteck(b), QRect(120 + (i - 1) * 49, 75, 40, 30));
            // The size of each file is stored beside the forced 40 by 30. Since the three sizes
            // differ, a record that was given the wrong file would show here.
            QCOMPARE(QSize(b.OriginalBreite, b.OriginalHoehe), groessen[i - 1]);
            QCOMPARE(b.Link, QStringLiteral("<vollbild>"));
            QCOMPARE(b.Rahmenstring(), QStringLiteral("2,50,50,0,None,1,"));
            QCOMPARE(image1(w, i)->geometry(), rechteck(b));
            QVERIFY(image1(w, i)->isVisible());
            QCOMPARE(image1(w, i)->MousePointer(), 99);
        }
        QCOMPARE(stapeleintraege(slot), (QStringList{"bild 1", "bild 2", "bild 3"}));
        QCOMPARE(undoschritte(w), (QStringList{"Eingefügt Bild 1", "Eingefügt Bild 2", "Eingefügt Bild 3"}));
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void aDropTakesExistingRegularFilesOnly_data()
    {
        QTest::addColumn<QStringList>("was"); // "bild", "text", "ordner", "pipe", "fehlt", "url", "nurText"
        QTest::addColumn<QStringList>("genommen");
        QTest::newRow("dragged text") << QStringList{"nurText"} << QStringList{};
        QTest::newRow("a folder") << QStringList{"ordner"} << QStringList{};
        QTest::newRow("a named pipe") << QStringList{"pipe"} << QStringList{};
        QTest::newRow("a missing file") << QStringList{"fehlt"} << QStringList{};
        QTest::newRow("a web address") << QStringList{"url"} << QStringList{};
        // The one usable file stands between entries that are refused, so a refusal must not end
        // the walk through the list.
        QTest::newRow("the file among them")
            << QStringList{"pipe", "bild", "ordner", "url"} << QStringList{"bild"};
    }

    void aDropTakesExistingRegularFilesOnly()
    {
        QFETCH(QStringList, was);
        QFETCH(QStringList, genommen);
        QTemporaryDir dir;
        frmNotePad *w = seite();
        QStringList pfade;
        std::unique_ptr<QMimeData> daten;
        for (const QString &art : was) {
            // Each kind gives its file the kind's name, so the expected list can be rebuilt from
            // the same words. For "fehlt" nothing is created.
            const QString pfad = dir.filePath(art);
            if (art == QLatin1String("bild"))
                QVERIFY(QFile::copy(rot, pfad));
            else if (art == QLatin1String("ordner"))
                QVERIFY(QDir().mkdir(pfad));
            else if (art == QLatin1String("pipe"))
                QCOMPARE(::mkfifo(QFile::encodeName(pfad).constData(), 0600), 0);
            pfade << (art == QLatin1String("url") ? QStringLiteral("https://example.org/bild.jpg") : pfad);
        }
        if (was == QStringList{"nurText"}) {
            daten = std::make_unique<QMimeData>();
            // The dragged text is the path of a picture that exists. It must still be ignored,
            // because the drop carries text and no file address.
            daten->setText(rot);
        } else {
            daten = dateien(pfade);
        }
        lasseFallen(arbeitsflaeche(w), QPointF(10, 10), *daten);
        QStringList erwartet;
        for (const QString &art : genommen)
            erwartet << dir.filePath(art);
        QCOMPARE(liste(), erwartet);
        // The batch is started just when at least one file was taken.
        QCOMPARE(w->batchWartet(), !genommen.isEmpty());
    }

    void aDroppedFileThatGivesNoPictureIsLeftOut()
    {
        frmNotePad *w = seite();
        Album.EinfBreite = 40;
        Album.EinfHoehe = 30;
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("notiz.txt"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Bild");
        // Closing writes the contents out, so the batch finds the text and not an empty file.
        f.close();
        std::unique_ptr<QMimeData> daten = dateien({rot, text, blau});
        lasseFallen(arbeitsflaeche(w), QPointF(10, 10), *daten);
        // Calling the timer's function directly runs the whole batch at once, so the checks need
        // not wait for events.
        w->tmrBilderEinfuegen_Timer();
        QVERIFY(!w->batchWartet());
        // The text file's record is free again and taken by the next picture.
        QCOMPARE(Seitendaten[slot].Bilder.ubound(), 2);
        QCOMPARE(Seitendaten[slot].Bilder[1].Datei, rot);
        QCOMPARE(Seitendaten[slot].Bilder[2].Datei, blau);
        QVERIFY(image1(w, 2) && image1(w, 2)->isVisible());
        // The picture after the unusable file is Bild 2, so the numbers have no gap, and the
        // failed file leaves no undo step but one message that names it.
        QCOMPARE(undoschritte(w), (QStringList{"Eingefügt Bild 1", "Eingefügt Bild 2"}));
        QCOMPARE(int(u.meldungen.meldungen.size()), 1);
        QVERIFY(u.meldungen.meldungen[0].text.contains(text));
    }
};

MM_QTEST_REGISTER(tst_insertion, TstInsertion)
#include "tst_insertion.moc"
