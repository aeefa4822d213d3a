// Covers: src/pagewindow/page_properties.cpp
// The properties commands of the page window: the dialog of the focus element from each way
// in, with its step "ändern" after OK and after "Abbrechen"; the ways that open nothing; the page
// background dialog; the stacking list applied again.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "dialogs/picture_dialog.h"
#include "dialogs/text_dialog.h"
#include "elements/button_faces.h"
#include "elements/core/stacking_list.h"
#include "common/page_window_support.h"
#include "picture/element_picture.h"
#include "picture/picture_cache.h"
#include "playmode/effect_lake.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// A dialog named Name behind a hook, run through the dialog runner; Aendern is what its OK does.
void alsDialog(const char *Name, const std::function<void()> &Aendern)
{
    // Without widgets or behaviour of its own; the object name is what the tests compare with
    // u.dialoge, so it must match the name they expect.
    QDialog d;
    d.setObjectName(QString::fromLatin1(Name));
    // A rejected dialog returns without calling Aendern, so the records and controls stay as they
    // were before the hook ran.
    if (zeigeModal(d) == QDialog::Accepted)
        Aendern();
}

// Reads the stacking from the child list: Qt's raise() moves a widget to the end of its parent's
// children and lower() to the start, so the list runs from back to front.
QStringList stapelfolge(const frmNotePad *w)
{
    // The element controls from the back to the front, as the workspace stacks its children.
    QStringList l;
    // The workspace also has children that are not pictures; comparing the pointers with the
    // controls of pictures 1 to 3 leaves those out of the result.
    for (QObject *o : arbeitsflaeche(w)->children()) {
        for (int i = 1; i <= 3; ++i) {
            if (o == image1(w, i))
                l << QStringLiteral("bild %1").arg(i);
        }
    }
    return l;
}

// The hand in the picture dialog: a file chosen with "Suchen", then OK.
int suchenUndOk(QDialog &d)
{
    // The cast is unchecked, so a test may set this as u.imDialog only after installing
    // programmElementdialoge(). The hooks from init() open a plain QDialog, which must not be
    // treated as a FrmFrageBild.
    auto &bild = static_cast<FrmFrageBild &>(d);
    // The answer of the chooser comes from u.dienste.auswahlen, which the test fills beforehand;
    // with nothing queued the search counts as cancelled.
    bild.CmdSuchen_Click();
    bild.OK_Click();
    return bild.result();
}

} // namespace

// Each test starts from init(), which installs substitute hooks for the picture and panorama
// dialogs, and then calls seite() for a window in a known state. Tests that need the real picture
// dialog swap the hooks first. u.imDialog plays the user inside the dialog, and u.dialoge lists
// the names of the dialogs that were run.
class TstPropertyCommands : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    // Index of the page in Seitendaten and SeitenStatusListe. seite() sets it, so it must not be
    // read for the page before that call.
    int slot = 0;
    // Path of a 20 x 10 picture, the file of pictures 1 to 3. The chosen one, blau, is 30 x 30, so
    // the original size alone tells which of them was taken.
    QString rot;
    QString blau;

    // Pictures 1 to 3, text 1, panorama 1 and search box 1, stacked as a rebuilt list stacks
    // them, shown, nothing selected and nothing changed.
    frmNotePad *seite()
    {
        // The record is complete before a slot is taken for it, and the stacking list is built
        // before the window is made and drawn.
        SeiteTyp s;
        // Elements are numbered from 1 here; the array starts at 0 and that entry stays unfilled.
        s.Bilder.redim(0, 3);
        for (int i = 1; i <= 3; ++i) {
            // Picture 2 thus stands at 60 * 2 = 120, 10 with a size of 50 x 40, the rectangle that
            // later tests expect to survive the dialog.
            s.Bilder[i].Left = qint16(60 * i);
            s.Bilder[i].Top = 10;
            s.Bilder[i].Width = 50;
            s.Bilder[i].Height = 40;
            s.Bilder[i].Datei = rot;
        }
        s.Texte.redim(0, 1);
        s.Texte[1].Left = 20;
        s.Texte[1].Top = 200;
        s.Texte[1].Text = QStringLiteral("Text 1");
        s.Texte[1].Schrift.Name = QStringLiteral("Arial");
        s.Texte[1].Schrift.Groesse = 10;
        s.Panoramen.redim(0, 1);
        s.Panoramen[1].Left = 300;
        s.Panoramen[1].Top = 200;
        s.Panoramen[1].Width = 100;
        s.Panoramen[1].Height = 80;
        s.Suchmaschinen.redim(0, 1);
        s.Suchmaschinen[1].Left = 500;
        s.Suchmaschinen[1].Width = 80;
        s.Suchmaschinen[1].Height = 20;
        slot = Seitenumgebung::neuerSlot(s);
        BaueEbenenListe(slot);
        frmNotePad *w = u.fenster(slot);
        w->NeuZeichnen();
        // Panorama and search box controls are loaded here only if drawing the page has not
        // already made them, so that they are not loaded twice.
        if (!orbik1(w, 1))
            ladeElement<Orbik>(w, 1)->show();
        if (!suchmaschine(w, 1))
            ladeElement<SuchMaschine>(w, 1)->show();
        // Deselects before the flags are cleared. With the flags cleared last, a -1 found after a
        // command comes from that command and not from the setup.
        w->PicWorkspace_Click();
        SeitenStatusListe[slot].Geaendert = 0;
        Album.Geaendert = 0;
        return w;
    }

    // Turns the command name of a test row into the call. The focus must be set beforehand,
    // because the commands take no element. An unknown name fails the test, though QFAIL leaves
    // just this method.
    void fuehreAus(frmNotePad *w, const QString &befehl)
    {
        // "Elementmenue" triggers the menu's action and so also tries its connection, while the
        // other names call the handler directly. The double click handlers get 3 although the rows
        // focus picture 2, text 1 or panorama 1: the expected step names the focus element, so the
        // argument must not decide.
        if (befehl == QLatin1String("MnuBildEigenschaften"))
            w->MnuBildEigenschaften_Click();
        else if (befehl == QLatin1String("MnuOrbikEigenschaften"))
            w->MnuOrbikEigenschaften_Click();
        else if (befehl == QLatin1String("MnuTextEigenschaften"))
            w->MnuTextEigenschaften_Click();
        else if (befehl == QLatin1String("Elementmenue"))
            benannt<QAction>(w, "MnuTextEigenschaften")->trigger();
        else if (befehl == QLatin1String("mnuEigenschaften"))
            w->mnuEigenschaften_Click();
        else if (befehl == QLatin1String("Image1_DblClick"))
            w->Image1_DblClick(3);
        else if (befehl == QLatin1String("Label1_DblClick"))
            w->Label1_DblClick(3);
        else if (befehl == QLatin1String("Orbik1_DblClick"))
            w->Orbik1_DblClick(3);
        else
            QFAIL(qPrintable(QStringLiteral("unknown command ") + befehl));
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        // A global that outlives a test: one row of nothingOpensAndNothingIsRecorded() switches it
        // on, so it is put back here and in cleanup().
        Spielmodus = false;
        rot = bilddatei(QStringLiteral("rot.png"), QSize(20, 10), Qt::red);
        blau = bilddatei(QStringLiteral("blau.png"), QSize(30, 30), Qt::blue);
        // The picture and panorama dialogs behind their hooks, through the runner: OK gives the
        // picture a link and a width, and the viewer being edited a picture.
        setzeElementdialog(&Elementdialoge::Bild, [this](frmNotePad &f, int n) {
            // The number given to the hook must be that of the focus. A failed comparison returns
            // from the lambda before the dialog opens, so u.dialoge stays empty as well.
            QCOMPARE(f.fokusNr(), qint16(n));
            alsDialog("frmFrageBild", [&] {
                // Writes straight into the record, as the test can then tell OK from Abbrechen by
                // the link and by the width going from 50 to 77.
                Seitendaten[f.Tag()].Bilder[n].Link = QStringLiteral("<vor>");
                Seitendaten[f.Tag()].Bilder[n].Width = 77;
            });
        });
        setzeElementdialog(&Elementdialoge::Panorama, [this](frmNotePad &f, int n) {
            // The command has to point AktuellesPanorama at the control being edited before it
            // calls the hook, since the change below goes through that pointer.
            QVERIFY(AktuellesPanorama && AktuellesPanorama == orbik1(&f, n));
            alsDialog("FrmFrageOrbik", [&] {
                // Index 0 is chosen before the picture is set, and the test looks for the file in
                // Bilder[0]. The hook touches just the control, so the record shows blau only if
                // the command carries it over.
                AktuellesPanorama->setURL_Index(0);
                AktuellesPanorama->setPictureFromURL(blau);
            });
        });
    }
    void cleanup()
    {
        Spielmodus = false;
        u.cleanup();
    }

    // The rows cross the element kinds with the ways in and with both answers. The kind put into
    // the focus is a column of its own, so that it can be spelled differently from the kind of the
    // element.
    void aDialogBecomesOneStep_data()
    {
        QTest::addColumn<QString>("typ");      // the element: "Bild" 2, "Text" 1, "Panorama" 1
        QTest::addColumn<QString>("fokustyp"); // fokusTyp() as the command finds it
        QTest::addColumn<QString>("befehl");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("neuGewaehlt"); // selected alone afterwards
        QTest::newRow("picture, its command, OK") << "Bild" << "Bild" << "MnuBildEigenschaften" << true << true;
        QTest::newRow("picture, double click, Abbrechen") << "Bild" << "Bild" << "Image1_DblClick" << false << true;
        QTest::newRow("picture, options menu, OK") << "Bild" << "Bild" << "mnuEigenschaften" << true << true;
        QTest::newRow("picture, element menu, Abbrechen") << "Bild" << "Bild" << "Elementmenue" << false << true;
        // The kind "BILD" still leads to picture 2 through this command, and the step is named
        // with "Bild". With mnuEigenschaften a kind in other letters opens nothing, as a row of
        // nothingOpensAndNothingIsRecorded() shows.
        QTest::newRow("picture by a kind in capitals") << "Bild" << "BILD" << "MnuTextEigenschaften" << true << true;
        QTest::newRow("text, double click, OK") << "Text" << "Text" << "Label1_DblClick" << true << true;
        QTest::newRow("text, element menu, Abbrechen") << "Text" << "Text" << "Elementmenue" << false << true;
        QTest::newRow("text, options menu, OK") << "Text" << "Text" << "mnuEigenschaften" << true << true;
        // By its command, a double click or the options menu, the panorama leaves both entries of
        // the selection standing; the element menu in the last row selects it alone.
        QTest::newRow("panorama, its command, OK") << "Panorama" << "Panorama" << "MnuOrbikEigenschaften" << true << false;
        QTest::newRow("panorama, double click, Abbrechen") << "Panorama" << "Panorama" << "Orbik1_DblClick" << false << false;
        QTest::newRow("panorama, options menu, OK") << "Panorama" << "Panorama" << "mnuEigenschaften" << true << false;
        QTest::newRow("panorama, element menu, OK") << "Panorama" << "Panorama" << "Elementmenue" << true << true;
    }

    // Selects two elements, runs one command with a prepared answer, then checks the step, the
    // flags, the selection and the record, and finally goes back and forth over the step.
    // Abbrechen is expected to leave a step and set flags too; it differs from OK in the data
    // alone.
    void aDialogBecomesOneStep()
    {
        QFETCH(QString, typ);
        QFETCH(QString, fokustyp);
        QFETCH(QString, befehl);
        QFETCH(bool, ok);
        QFETCH(bool, neuGewaehlt);
        frmNotePad *w = seite();
        const int nr = typ == QLatin1String("Bild") ? 2 : 1;
        // Another element first, then this one added: the focus.
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        // Shift 1 appends, so the list holds two entries, for example "Bild 1" and "Bild 2".
        // Without the first entry, a fresh selection of the element could not be told from an
        // untouched list.
        w->SetzAnker(typ, nr, 1);
        // Replaces the spelling of the kind and keeps the number. In most rows both are the same
        // as before.
        w->setzeFokus(fokustyp, w->fokusNr());
        const QString dialog = typ == QLatin1String("Bild") ? "frmFrageBild"
                             : typ == QLatin1String("Text") ? "FrmFrageText"
                                                            : "FrmFrageOrbik";
        // Texts have no hook in init(), so their real dialog arrives here and is filled in and
        // clicked. The fields are filled before Abbrechen too, which shows that typed input is
        // dropped. The plain dialogs of the other kinds need just the result code.
        u.imDialog = [ok](QDialog &d) {
            if (auto *text = qobject_cast<FrmFrageText *>(&d)) {
                benannt<QPlainTextEdit>(text, "txtEingabe")->setPlainText(QStringLiteral("Ein längerer neuer Text"));
                benannt<QLineEdit>(text, "txtHyperlink")->setText(QStringLiteral("<vor>"));
                (ok ? benannt<GrafikButton>(text, "OK") : benannt<GrafikButton>(text, "Abbrechen"))->click();
                return text->result();
            }
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
        // A copy and not a reference, since the command changes Seitendaten[slot] and the old
        // values are needed for the undo check.
        const SeiteTyp vorher = Seitendaten[slot];
        fuehreAus(w, befehl);

        QCOMPARE(u.dialoge, QStringList{dialog});
        // One step exactly, such as "ändern Bild 2", also after Abbrechen.
        QCOMPARE(undoschritte(w), QStringList{QStringLiteral("ändern %1 %2").arg(typ).arg(nr)});
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        // If the command does not select anew, the list stays as built above, for example "Bild
        // 1", "Panorama 1".
        QCOMPARE(auswahlliste(w), neuGewaehlt ? QStringList{QStringLiteral("%1 %2").arg(typ).arg(nr)}
                                              : (QStringList{"Bild 1", QStringLiteral("%1 %2").arg(typ).arg(nr)}));

        // What the dialog changed, read back where the control holds it.
        const SeiteTyp &s = Seitendaten[slot];
        if (typ == QLatin1String("Bild")) {
            // The records start with no link, so after Abbrechen it must still be empty.
            QCOMPARE(s.Bilder[nr].Link, ok ? QStringLiteral("<vor>") : QString());
            QCOMPARE(s.Bilder[nr].Width, qint16(ok ? 77 : 50));
        } else if (typ == QLatin1String("Text")) {
            QCOMPARE(s.Texte[nr].Text, ok ? QStringLiteral("Ein längerer neuer Text") : QStringLiteral("Text 1"));
            // The label was formatted from the record (a link shows the pointing hand) and its
            // size read back.
            QCOMPARE(label1(w, nr)->Caption(), s.Texte[nr].Anzeigetext());
            // 99 goes with a link and 1 with none; the record of text 1 starts without a link.
            QCOMPARE(label1(w, nr)->MousePointer(), ok ? 99 : 1);
            // Place and size in the record must equal the geometry of the label, whether or not
            // the text changed.
            QCOMPARE(QRect(s.Texte[nr].Left, s.Texte[nr].Top, s.Texte[nr].Width, s.Texte[nr].Height),
                     label1(w, nr)->geometry());
            // The new text is longer than "Text 1", so its measured width has to grow. After
            // Abbrechen nothing is claimed about the width.
            if (ok)
                QVERIFY(s.Texte[nr].Width > vorher.Texte[nr].Width);
        } else {
            QCOMPARE(s.Panoramen[nr].Bilder[0].Bilddatei, ok ? blau : QString());
        }

        // The step holds the record from before the dialog, and the one after it.
        const SeiteTyp nachher = Seitendaten[slot];
        // Undo must bring back the values copied in vorher, and redo those in nachher, so the two
        // have to run in this order. After Abbrechen both copies hold the same values for the
        // compared field.
        w->MachUndo();
        if (typ == QLatin1String("Bild"))
            QCOMPARE(Seitendaten[slot].Bilder[nr].Link, vorher.Bilder[nr].Link);
        else if (typ == QLatin1String("Text"))
            QCOMPARE(Seitendaten[slot].Texte[nr].Text, vorher.Texte[nr].Text);
        else
            QCOMPARE(Seitendaten[slot].Panoramen[nr].Bilder[0].Bilddatei, vorher.Panoramen[nr].Bilder[0].Bilddatei);
        w->MachRedo();
        if (typ == QLatin1String("Bild"))
            QCOMPARE(Seitendaten[slot].Bilder[nr].Link, nachher.Bilder[nr].Link);
        else if (typ == QLatin1String("Text"))
            QCOMPARE(Seitendaten[slot].Texte[nr].Text, nachher.Texte[nr].Text);
        else
            QCOMPARE(Seitendaten[slot].Panoramen[nr].Bilder[0].Bilddatei, nachher.Panoramen[nr].Bilder[0].Bilddatei);
    }

    // The plain picture dialog (the chooser) on a picture that has its file: only a picture
    // that can be taken replaces it.
    void thePictureDialogKeepsTheFileUnlessAPictureIsTaken_data()
    {
        // The names in this column are keys that the test turns into paths, because the files are
        // made anew for the tests and the rows cannot know their places.
        QTest::addColumn<QString>("gewaehlt"); // "" for a cancelled chooser
        QTest::addColumn<bool>("genommen");
        QTest::addColumn<int>("meldungen");
        QTest::newRow("cancelled") << "" << false << 0;
        QTest::newRow("another picture") << "blau" << true << 0;
        // A file that cannot be read as a picture is reported with one message, whereas a folder
        // is passed over silently; neither replaces the file of the element.
        QTest::newRow("no picture") << "kaputt" << false << 1;
        QTest::newRow("a folder") << "ordner" << false << 0;
    }

    void thePictureDialogKeepsTheFileUnlessAPictureIsTaken()
    {
        QFETCH(QString, gewaehlt);
        QFETCH(bool, genommen);
        QFETCH(int, meldungen);
        // Installs the program's dialogs over the hooks from init(). This has to happen before the
        // command runs, because suchenUndOk casts to the real picture dialog.
        setzeElementdialoge(programmElementdialoge());
        // The hand chooses a file with "Suchen" and confirms.
        u.imDialog = suchenUndOk;
        const QString kaputt = QFileInfo(rot).dir().filePath(QStringLiteral("kaputt.jpg"));
        QFile f(kaputt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file begins as a JPEG does and then holds no picture data, so neither its name nor
        // its first bytes give it away; it fails on reading.
        f.write("\xFF\xD8\xFF\xE0 nothing more");
        f.close();
        const QMap<QString, QString> pfade = {{"blau", blau}, {"kaputt", kaputt}, {"ordner", QFileInfo(rot).path()}};
        // With nothing queued, the chooser acts as if cancelled.
        if (!gewaehlt.isEmpty())
            u.dienste.auswahlen << pfade.value(gewaehlt);
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        w->MnuBildEigenschaften_Click();

        // Also counted for the cancelled row: the chooser was opened, once, and not again after a
        // refused file.
        QCOMPARE(u.dienste.auswahlAufrufe, 1);
        const BildTyp &b = Seitendaten[slot].Bilder[2];
        QCOMPARE(b.Datei, genommen ? blau : rot);
        // Taking a picture with other proportions, 30 x 30, leaves the element at its place and
        // size; only the original size follows the file.
        QCOMPARE(rechteck(b), QRect(120, 10, 50, 40));
        if (genommen)
            QCOMPARE(QSize(b.OriginalBreite, b.OriginalHoehe), QSize(30, 30));
        QCOMPARE(int(u.meldungen.meldungen.size()), meldungen);
        // OK makes a step even when the file stayed the same.
        QCOMPARE(undoschritte(w), QStringList{"ändern Bild 2"});
        QVERIFY(!image1(w, 2)->Picture().isNull());
        QCOMPARE(u.dialoge, QStringList{"frmFrageBild"});
    }

    // A JPEG the picture store does not hold: the dialog reads it reduced for its previews, and
    // after OK the element shows the picture as it always does, the file read whole once.
    void afterOkTheElementShowsTheChosenJpegAsAlways()
    {
        // A gradient much larger than the 50 x 40 element, so that a picture read reduced would
        // differ from the file read whole. Red runs from 0 to 639 * 255 / 639 = 255 across, green
        // likewise down the height.
        QImage verlauf(640, 400, QImage::Format_RGB32);
        for (int y = 0; y < verlauf.height(); ++y)
            for (int x = 0; x < verlauf.width(); ++x)
                verlauf.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 399, 128));
        const QString datei = QFileInfo(rot).dir().filePath(QStringLiteral("verlauf.jpg"));
        QVERIFY(verlauf.save(datei));
        setzeElementdialoge(programmElementdialoge());
        u.imDialog = suchenUndOk;
        u.dienste.auswahlen << datei;
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        // The element's own file is in the store, the chosen one not.
        QVERIFY(!pictureCache().keptPicture(datei));
        // Taken after seite() has drawn the page, so the reading of the element's own file is not
        // counted.
        const int gelesen = pictureCache().decodeCount();
        w->MnuBildEigenschaften_Click();
        // The reduced reading for the previews must not count here; the one decode is the whole
        // file for the element.
        QCOMPARE(pictureCache().decodeCount(), gelesen + 1);

        const BildTyp &b = Seitendaten[slot].Bilder[2];
        QCOMPARE(b.Datei, datei);
        QCOMPARE(QSize(b.OriginalBreite, b.OriginalHoehe), QSize(640, 400));
        QCOMPARE(rechteck(b), QRect(120, 10, 50, 40));
        QCOMPARE(image1(w, 2)->geometry(), QRect(120, 10, 50, 40));
        QCOMPARE(pictureCache().decodeCount(), gelesen + 1);
        // What the element shows made afresh from the file.
        pictureCache().clear();
        // Uses the size, frame, effect and reduction setting of the element, because each of them
        // may shape the result. The store was emptied just before, so this picture really comes
        // from the file and not from what the dialog left there.
        const PictureElementImage erwartet = pictureForElement(datei, b.Width, b.Height, b.Rahmenstring(),
                                                               b.Effektstring(), Album.LadenVerkleinert != 0);
        QVERIFY(!erwartet.image().isNull());
        QCOMPARE(image1(w, 2)->Picture(), erwartet.image());
    }

    void thePictureDialogsLinkSetsThePointer_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("zeiger");
        // A page name and a bracketed target both give pointer 99; just the empty link gives 1.
        QTest::newRow("a page") << "Seite2" << 99;
        QTest::newRow("the contents") << "<inhalt>" << 99;
        QTest::newRow("cleared") << "" << 1;
    }

    void thePictureDialogsLinkSetsThePointer()
    {
        QFETCH(QString, link);
        QFETCH(int, zeiger);
        setzeElementdialoge(programmElementdialoge());
        // Holding link by reference is sound because the dialog runs and closes inside the command
        // below, while the test's variable still lives.
        u.imDialog = [&link](QDialog &d) {
            auto &bild = static_cast<FrmFrageBild &>(d);
            benannt<QLineEdit>(&bild, QStringLiteral("txtHyperlink"))->setText(link);
            benannt<QAbstractButton>(&bild, QStringLiteral("OK"))->click();
            return bild.result();
        };
        frmNotePad *w = seite();
        // Starts with a link so that the "cleared" row has something to remove. It must follow
        // seite(), which makes the record.
        Seitendaten[slot].Bilder[2].Link = QStringLiteral("<vor>");
        w->SetzAnker(QStringLiteral("Bild"), 2, 0);
        w->MnuBildEigenschaften_Click();
        QCOMPARE(Seitendaten[slot].Bilder[2].Link, link);
        QCOMPARE(image1(w, 2)->MousePointer(), zeiger);
        QCOMPARE(undoschritte(w), QStringList{"ändern Bild 2"});
    }

    // With MM_SCREENSHOT_DIR naming a folder, saves the dialog's four tabs there
    // (bild-0.png .. bild-3.png), the lake running on the last.
    void aDoubleClickOpensThePictureDialogWithTheLakeRunning()
    {
        QImage verlauf(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                verlauf.setPixelColor(x, y, QColor(x * 255 / 299, 120 + y / 2, 255 - y));
        const QString datei = QFileInfo(rot).dir().filePath(QStringLiteral("verlauf.png"));
        QVERIFY(verlauf.save(datei));
        setzeElementdialoge(programmElementdialoge());
        frmNotePad *w = seite();
        // A reference into the page's record, so the lines below change the page itself before the
        // dialog is opened.
        BildTyp &b = Seitendaten[slot].Bilder[2];
        b.Datei = datei;
        b.Proportional = -1;
        b.Link = QStringLiteral("<vollbild>");
        b.Rahmenstring() = QStringLiteral("8,60,40,255,None,1,");
        b.Effektstring() = QStringLiteral("Lake, 80, 60,0,0,0");
        const QString ordner = qEnvironmentVariable("MM_SCREENSHOT_DIR");
        // Carries the outcome out of the lambda. QVERIFY cannot stand inside it, since its plain
        // return does not fit a function returning int.
        bool lief = false;
        u.imDialog = [&](QDialog &d) {
            auto &bild = static_cast<FrmFrageBild &>(d);
            d.show();
            // Giving up early leaves lief false, so the check after the double click fails instead
            // of passing unnoticed.
            if (!QTest::qWaitForWindowExposed(&d))
                return int(QDialog::Rejected);
            for (int tab = 0; tab < 4; ++tab) {
                benannt<QTabWidget>(&bild, QStringLiteral("SSTab1"))->setCurrentIndex(tab);
                if (tab == 3) {
                    // The wave button is pressed only after a preview has been built, so that
                    // there is a picture for the lake to run on.
                    if (!QTest::qWaitFor([&] { return bild.vorschauBauten() > 0; }))
                        return int(QDialog::Rejected);
                    benannt<QAbstractButton>(&bild, QStringLiteral("cmdWave"))->click();
                    const EffektSee *see = benannt<EffektSee>(&bild, QStringLiteral("EffektSee1"));
                    // Both the switch and the timer are asked, since the animation can be on
                    // without a running timer. On a timeout this yields false.
                    lief = QTest::qWaitFor([&] { return see->AnimationOn() && see->isTimerRunning(); });
                }
                if (!ordner.isEmpty())
                    d.grab().save(QDir(ordner).filePath(QStringLiteral("bild-%1.png").arg(tab)));
            }
            benannt<QAbstractButton>(&bild, QStringLiteral("OK"))->click();
            return bild.result();
        };
        QWidget *c = image1(w, 2);
        // A real mouse event sent to the window, with the point 10, 10 of the picture converted to
        // window coordinates. Nothing was selected before, so the double click itself must also
        // bring the focus to picture 2.
        QTest::mouseDClick(maus::fensterVon(c), Qt::LeftButton, {}, maus::imFenster(c, QPoint(10, 10)));
        QCOMPARE(u.dialoge, QStringList{"frmFrageBild"});
        QVERIFY(lief);
        // The strings must come back from OK character for character, spaces and final comma
        // included, although the wave was started and each tab was opened.
        QCOMPARE(Seitendaten[slot].Bilder[2].Effektstring(), QStringLiteral("Lake, 80, 60,0,0,0"));
        QCOMPARE(Seitendaten[slot].Bilder[2].Rahmenstring(), QStringLiteral("8,60,40,255,None,1,"));
    }

    // Each row names a situation and the commands tried in it, one after another on the same
    // window.
    void nothingOpensAndNothingIsRecorded_data()
    {
        QTest::addColumn<QString>("lage");
        QTest::addColumn<QStringList>("befehle");
        const QStringList alle = {"MnuBildEigenschaften", "MnuOrbikEigenschaften", "MnuTextEigenschaften",
                                  "mnuEigenschaften"};
        QTest::newRow("play mode") << "Spielmodus" << QStringList{"Image1_DblClick", "Label1_DblClick", "Orbik1_DblClick"};
        QTest::newRow("a search box") << "Suchmaschine" << QStringList{"MnuTextEigenschaften", "Elementmenue", "mnuEigenschaften"};
        // This situation has no branch in the test, because seite() already ends with a deselect.
        QTest::newRow("nothing selected") << "nichts" << alle;
        QTest::newRow("a deleted picture") << "geloescht" << (alle + QStringList{"Image1_DblClick"});
        QTest::newRow("a kind not written as it is") << "klein" << QStringList{"mnuEigenschaften"};
    }

    void nothingOpensAndNothingIsRecorded()
    {
        QFETCH(QString, lage);
        QFETCH(QStringList, befehle);
        frmNotePad *w = seite();
        if (lage == QLatin1String("Spielmodus")) {
            w->SetzAnker(QStringLiteral("Bild"), 2, 0);
            // Switched on after the selection, so picture 2 is the focus and play mode alone has
            // to keep the dialogs shut.
            Spielmodus = true;
        } else if (lage == QLatin1String("Suchmaschine")) {
            w->SetzAnker(QStringLiteral("Suchmaschine"), 1, 0);
        } else if (lage == QLatin1String("geloescht")) {
            w->SetzAnker(QStringLiteral("Bild"), 2, 0);
            w->mnuEDelete_Click();
            // The handles still named it.
            w->setzeFokus(QStringLiteral("Bild"), 2);
            // Deleting has changed the page and the album, so the flags are cleared again before
            // the commands are tried.
            SeitenStatusListe[slot].Geaendert = 0;
            Album.Geaendert = 0;
        } else if (lage == QLatin1String("klein")) {
            w->SetzAnker(QStringLiteral("Bild"), 2, 0);
            w->setzeFokus(QStringLiteral("bild"), w->fokusNr());
        }
        // Taken after the setup, because the deletion leaves a step of its own; the commands must
        // add none to it.
        const QStringList schritte = undoschritte(w);
        const BildTyp bild2 = Seitendaten[slot].Bilder[2];
        for (const QString &b : befehle)
            fuehreAus(w, b);
        QVERIFY(u.dialoge.isEmpty());
        QCOMPARE(undoschritte(w), schritte);
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(0));
        QCOMPARE(Album.Geaendert, qint16(0));
        QCOMPARE(Seitendaten[slot].Bilder[2].Link, bild2.Link);
        QCOMPARE(Seitendaten[slot].Bilder[2].Frei, bild2.Frei);
    }

    void theBackgroundDialogRecordsNoStep()
    {
        frmNotePad *w = seite();
        // Not installed: the item is disabled and the command opens nothing.
        setzeElementdialog(&Elementdialoge::Hintergrund, nullptr);
        // The menu is not opened on screen, so its signal is sent by hand: the state of the item
        // is brought up to date when the menu is about to show.
        benannt<QMenu>(w, "Einfuegen")->aboutToShow();
        QVERIFY(!benannt<QAction>(w, "mnuHintergrung")->isEnabled());
        w->mnuHintergrung_Click();
        QVERIFY(u.dialoge.isEmpty());

        int geoeffnet = 0;
        setzeElementdialog(&Elementdialoge::Hintergrund, [&](frmNotePad &f) {
            ++geoeffnet;
            alsDialog("frmFrageHintergrund", [&] {
                Seitendaten[f.Tag()].Hintergrundfarbe = 0x00FF00;
                // The dialog sets the flag of the page itself and leaves that of the album alone,
                // so the check at the end shows whether the command touches the album.
                SeitenStatusListe[f.Tag()].Geaendert = -1;
            });
        });
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        u.imDialog = [](QDialog &) { return int(QDialog::Accepted); };
        benannt<QMenu>(w, "Einfuegen")->aboutToShow();
        QVERIFY(benannt<QAction>(w, "mnuHintergrung")->isEnabled());
        benannt<QAction>(w, "mnuHintergrung")->trigger();
        QCOMPARE(geoeffnet, 1);
        QCOMPARE(u.dialoge, QStringList{"frmFrageHintergrund"});
        QCOMPARE(Seitendaten[slot].Hintergrundfarbe, 0x00FF00);
        QVERIFY(undoschritte(w).isEmpty());
        // Nothing else: the album is left to the dialog.
        QCOMPARE(Album.Geaendert, qint16(0));
    }

    void theFontNameCommandRestoresTheStackingOrder()
    {
        frmNotePad *w = seite();
        const QStringList geordnet = stapelfolge(w);
        QCOMPARE(geordnet, (QStringList{"bild 1", "bild 2", "bild 3"}));
        // Raising 1 turns 1, 2, 3 into 2, 3, 1, and lowering 3 then gives 3, 2, 1. This alters the
        // controls and not the stacking list.
        image1(w, 1)->raise();
        image1(w, 3)->lower();
        QCOMPARE(stapelfolge(w), (QStringList{"bild 3", "bild 2", "bild 1"}));
        // Whatever its name suggests, the command is tried here for putting the controls back in
        // the order of the stacking list, without a step.
        w->mnuFontName_Click();
        QCOMPARE(stapelfolge(w), geordnet);
        QVERIFY(undoschritte(w).isEmpty());
    }
};

// Registers the class under the name of its test. The moc file has to be included below because
// the Q_OBJECT class is defined in this source file and not in a header.
MM_QTEST_REGISTER(tst_property_commands, TstPropertyCommands)
#include "tst_property_commands.moc"
