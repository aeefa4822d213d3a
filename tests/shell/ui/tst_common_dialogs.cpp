/*
 * Checks the shell's dialogs for saving, opening, music, media, fonts and colours: what they show,
 * what they return and what they leave behind in shared state. A modal dialog holds up its caller,
 * so each test arranges the answer first and makes the call second. The answer runs while the
 * dialog is open and notes what it sees in local variables, which are mostly compared after the
 * call has returned. CMDialog1, GewaehlteDatei and Optionen outlive a single call, so init
 * prepares them again before each slot. The media chooser has two forms, a plain file dialog or
 * the picture browser, and Optionen.StandardDialog decides between them.
 */
#include "browser/picture_browser.h"
#include "common/qtest_registry.h"
#include "common/named_child.h"
#include "common/window_test_state.h"
#include "common/test_env.h"
#include "common/file_dialog_driver.h"
#include "common/modal_helper.h"
#include "shell/common_dialogs.h"
#include "base/dialog_filter.h"
#include "base/program_options.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using modalhelper::wennOffen;

namespace {

using Anblick = modalhelper::Dateidialoganblick;

// Shows a file dialog through `aufruf`, notes what it shows, then types `eingabe` and accepts
// (or cancels when `eingabe` is null).
QString dateiDialog(const std::function<QString()> &aufruf, const QString &eingabe, Anblick *anblick = nullptr)
{
    // The answer must be in place before aufruf runs, because aufruf returns only once the dialog
    // has been closed. With the two lines swapped, nothing would be there to close it.
    modalhelper::beantworteDateidialog(eingabe, anblick);
    return aufruf();
}

// Builds the text expected for the selected entry by sending the list through the same parsing and
// conversion as the expected filters. Entries count from 1, so entry 1 reads element 0. An entry
// of 0 or one past the end of the list would read outside it.
QString gezeigt(const QString &list, int entry)
{
    return qtFilterWithoutDetails(toQtNameFilters(parseDialogFilter(list))[entry - 1]);
}

} // namespace

class TstCommonDialogs : public QObject {
    Q_OBJECT

    QString m_dir;

    // The name is appended as it is, which works because m_dir ends in a slash.
    void datei(const QString &name) { modalhelper::legeDateiAn(m_dir + name); }

private Q_SLOTS:
    void initTestCase()
    {
        // The tests look into the dialogs as Qt widgets, for example for the check boxes of the
        // font dialog. A native dialog of the platform has no such children, so this must be set
        // before the first dialog is made.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void init()
    {
        // Some slots set Optionen.StandardDialog to 1, while the picture browser slots leave it
        // alone and expect the browser. They depend on the program state being put back here.
        fenstertest::setzeProgrammZurueck();
        // The dialog object keeps its folder from one use to the next, so a leftover from an
        // earlier slot would change where the following one opens.
        CMDialog1 = CommonDialog{};
        GewaehlteDatei.clear();
        // This call fills m_dir, so it has to come before the path of the subfolder is put
        // together.
        modalhelper::frischerOrdner(QStringLiteral("dialoge"), m_dir);
        QVERIFY(QDir().mkpath(m_dir + QStringLiteral("Alben")));
    }

    // The browser kept between choosers makes thumbnails on threads of its own: it goes before
    // the process's statics do, as it goes when the program closes.
    void cleanupTestCase() { FrmBildviewer::verwerfeInstanz(); }

    // The path given is taken apart: its folder becomes the folder shown and its last part the
    // proposed name. The typed "Neu" is then resolved against the folder shown, which gives
    // Alben/Neu and not a file directly in m_dir.
    void saveDialogOpensAtThePathWithItsNameAndEntry()
    {
        Anblick a;
        const QString r = dateiDialog(
            [&] { return ZeigeSpeichernDialog(m_dir + QStringLiteral("Alben/Urlaub.apr"), 5); },
            QStringLiteral("Neu"), &a);
        QVERIFY(a.gesehen);
        QCOMPARE(a.ordner + QLatin1Char('/'), m_dir + QStringLiteral("Alben/"));
        QCOMPARE(a.name, QStringLiteral("Urlaub.apr"));
        QCOMPARE(a.filter, toQtNameFilters(parseDialogFilter(dialogfilter::albumList())));
        QCOMPARE(a.eintrag, QStringLiteral("Album Projekt (*.apr)"));
        QVERIFY(a.fragtVorUeberschreiben);
        // No default extension: a name typed without one comes back without one.
        QCOMPARE(r, m_dir + QStringLiteral("Alben/Neu"));
    }

    // The index picks both a filter list and an entry in it. 4 and 6 are positions in the album
    // list as they stand, 11 to 13 stand for entries 1 to 3 of the picture list, and 14 is the
    // first entry of the template export list.
    void saveDialogFilterIndexTable()
    {
        // index goes into the call; liste and eintrag are the filter list and the entry, counted
        // from 1, that the dialog must then show.
        struct Fall {
            qint16 index;
            QString liste;
            int eintrag;
        };
        const Fall faelle[] = {{4, dialogfilter::albumList(), 4},
                               {6, dialogfilter::albumList(), 6},
                               {11, dialogfilter::pictureList(), 1},
                               {12, dialogfilter::pictureList(), 2},
                               {13, dialogfilter::pictureList(), 3},
                               {14, dialogfilter::templateExportList(), 1}};
        for (const Fall &f : faelle) {
            Anblick a;
            // The null answer cancels the dialog, since only what it shows matters here. The
            // result must then be empty, although a path was passed in.
            QCOMPARE(dateiDialog([&] { return ZeigeSpeichernDialog(m_dir + QStringLiteral("x"), f.index); }, QString(),
                                 &a),
                     QString());
            QCOMPARE(a.filter, toQtNameFilters(parseDialogFilter(f.liste)));
            QCOMPARE(a.eintrag, gezeigt(f.liste, f.eintrag));
        }
        // 10 and 15 set nothing: the picture list and its entry of the previous use stay.
        dateiDialog([&] { return ZeigeSpeichernDialog(m_dir + QStringLiteral("x"), 12); }, QString());
        // The call before used 12, the second picture entry, and was itself cancelled. Both rounds
        // must still show the JPEG entry, so neither a cancel nor the round with 10 may disturb
        // what was set.
        for (const qint16 index : {qint16(10), qint16(15)}) {
            Anblick a;
            dateiDialog([&] { return ZeigeSpeichernDialog(m_dir + QStringLiteral("x"), index); }, QString(), &a);
            QCOMPARE(a.filter, toQtNameFilters(parseDialogFilter(dialogfilter::pictureList())));
            QCOMPARE(a.eintrag, QStringLiteral("JPEG Bild (*.jpg;*.jpeg)"));
        }
    }

    void openAndMusicDialogsReturnTheChosenPath()
    {
        datei(QStringLiteral("seite.apg"));
        datei(QStringLiteral("lied.mid"));
        Anblick a;
        // The third argument is the name proposed in the dialog. The music dialog below has no
        // such argument and must open with an empty name box.
        QCOMPARE(dateiDialog([&] { return ZeigeOeffnenDialog(m_dir, 4, QStringLiteral("seite.apg")); },
                             QStringLiteral("seite.apg"), &a),
                 m_dir + QStringLiteral("seite.apg"));
        QCOMPARE(a.ordner + QLatin1Char('/'), m_dir);
        QCOMPARE(a.name, QStringLiteral("seite.apg"));
        QCOMPARE(a.eintrag, QStringLiteral("Album Seite (*.apg)"));

        Anblick m;
        QCOMPARE(dateiDialog([&] { return ZeigeMusikDialog(m_dir, 2); }, QStringLiteral("lied.mid"), &m),
                 m_dir + QStringLiteral("lied.mid"));
        QCOMPARE(m.name, QString());
        QCOMPARE(m.filter, toQtNameFilters(parseDialogFilter(dialogfilter::musicList())));
        QCOMPARE(m.eintrag, QStringLiteral("Musik (*.mid;*.wav)"));
    }

    // Runs each of the four dialogs after each of the four, 16 pairs in all. A cancelled dialog
    // must not hand back the file name chosen in the one before it, even when both are the same
    // dialog.
    void cancelGivesEmptyWhicheverDialogCameBefore()
    {
        datei(QStringLiteral("a.apr"));
        datei(QStringLiteral("b.jpg"));
        // Makes WaehleMediendatei open the plain file dialog, which the file dialog driver can
        // answer. Without it the picture browser would come up.
        Optionen.StandardDialog = 1;
        // WaehleMediendatei returns a list, and value(0) turns an empty one into an empty string.
        // That lets its cancel be compared like that of the other three.
        const QList<std::function<QString()>> dialoge = {
            [&] { return ZeigeSpeichernDialog(m_dir + QStringLiteral("a.apr"), 5); },
            [&] { return ZeigeOeffnenDialog(m_dir, 5, QString()); },
            [&] { return ZeigeMusikDialog(m_dir, 1); },
            [&] { return WaehleMediendatei().value(0); },
        };
        for (const auto &vorher : dialoge) {
            for (const auto &dialog : dialoge) {
                // A choice first, so the dialog object holds a file name.
                QCOMPARE(dateiDialog(vorher, m_dir + QStringLiteral("neu.jpg")), m_dir + QStringLiteral("neu.jpg"));
                QCOMPARE(dateiDialog(dialog, QString()), QString());
            }
        }
    }

    void mediaOpenDialogWithTheStandardDialogOption()
    {
        datei(QStringLiteral("bild.jpg"));
        Optionen.StandardDialog = 1;
        // No folder is passed to WaehleMediendatei. In this form it starts from the one held by
        // CMDialog1.
        CMDialog1.InitDir = m_dir;
        Anblick a;
        QCOMPARE(dateiDialog([] { return WaehleMediendatei().value(0); }, QStringLiteral("bild.jpg"), &a),
                 m_dir + QStringLiteral("bild.jpg"));
        QCOMPARE(a.name, QString());
        QCOMPARE(a.eintrag, QStringLiteral("Medien Dateien (*.bmp;*.gif;*.jpg;*.jpeg)"));
        QCOMPARE(a.ordner + QLatin1Char('/'), m_dir); // where the dialog object last pointed
        // Choosing a file also sets the picture folder to the folder of that file, with the slash
        // at its end.
        QCOMPARE(Optionen.BildOrdner, m_dir);
    }

    void pictureBrowserAsChooser()
    {
        // ordner is put into Optionen.BildOrdner before the call, and aktion operates the open
        // chooser. ergebnis is the list the call must return, and bildOrdner is what the option
        // must hold afterwards.
        struct Fall {
            QString ordner;
            std::function<void(FrmBildviewer *)> aktion;
            QStringList ergebnis;
            QString bildOrdner;
        };
        // Names holding ";", umlauts and blanks are chosen as they are.
        const QStringList besondere = {QStringLiteral("Holz;Maserung.jpg"), QStringLiteral("Köln; Dom.jpg")};
        for (const QString &n : besondere)
            datei(n);
        // cleanPath drops the slash at the end. This form serves as a starting folder, to show
        // that a choice adds the slash, and as the value expected after a cancel, which leaves the
        // folder without one.
        const QString ohneSchraegstrich = QDir::cleanPath(m_dir);
        // A folder typed into the name box is opened, and the chooser stays for its files.
        QVERIFY(QDir(m_dir).mkdir(QStringLiteral("Ferien")));
        datei(QStringLiteral("Ferien/d.jpg"));
        // The first Return enters the folder: the window stays open, Dir1Path moves there without
        // a slash at its end, and the name box is emptied. Only the second Return, with a file
        // name, ends the chooser.
        const auto ordnerGetippt = [this](FrmBildviewer *b) {
            QLineEdit *name = benannt<QLineEdit>(b, "txtDateiname");
            name->setText(QStringLiteral("Ferien"));
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(b->isVisible());
            QCOMPARE(b->Dir1Path(), m_dir + QStringLiteral("Ferien"));
            QCOMPARE(name->text(), QString());
            name->setText(QStringLiteral("d.jpg"));
            QTest::keyClick(name, Qt::Key_Return);
        };
        const Fall faelle[] = {
            {m_dir, ordnerGetippt, {m_dir + QStringLiteral("Ferien/d.jpg")}, m_dir + QStringLiteral("Ferien/")},
            {ohneSchraegstrich,
             [](FrmBildviewer *b) {
                 // A semicolon separates several typed names, so this text gives two paths. This
                 // slot creates neither file, so a typed name need not exist to be returned.
                 benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("a.jpg;b.jpg"));
                 QTest::mouseClick(benannt<QPushButton>(b, "cmdOeffnen"), Qt::LeftButton);
             },
             {m_dir + QStringLiteral("a.jpg"), m_dir + QStringLiteral("b.jpg")}, m_dir},
            {m_dir,
             [](FrmBildviewer *b) {
                 benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("c.jpg"));
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
             },
             {m_dir + QStringLiteral("c.jpg")}, m_dir},
            {m_dir,
             [&](FrmBildviewer *b) {
                 // Both selected names contain a semicolon themselves. The result must be two
                 // paths, not four pieces.
                 b->waehleAus(besondere);
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
             },
             {m_dir + besondere[0], m_dir + besondere[1]}, m_dir},
            {m_dir,
             [&](FrmBildviewer *b) {
                 // The same kind of name, now typed. It belongs to a file created above and must
                 // come back whole, unlike "a.jpg;b.jpg", which is split.
                 benannt<QLineEdit>(b, "txtDateiname")->setText(besondere[1]);
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
             },
             {m_dir + besondere[1]}, m_dir},
            {QStringLiteral("/"),
             [](FrmBildviewer *b) {
                 // The root folder already ends in its only slash. The result must be "/a.jpg"
                 // with no second slash, and the option must stay "/".
                 benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("a.jpg"));
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
             },
             {QStringLiteral("/a.jpg")}, QStringLiteral("/")},
            {m_dir,
             [](FrmBildviewer *b) {
                 // The name is typed first so that the cancel has something to discard. Closing
                 // the window in the next case must have the same effect: an empty list, and the
                 // folder without its final slash.
                 benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("a.jpg"));
                 benannt<QPushButton>(b, "cmdAbbrechen")->click();
             },
             {}, ohneSchraegstrich},
            {m_dir,
             [](FrmBildviewer *b) {
                 benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("a.jpg"));
                 b->close();
             },
             {}, ohneSchraegstrich},
        };
        for (const Fall &f : faelle) {
            Optionen.BildOrdner = f.ordner;
            // A planted old choice: if a cancel left it standing and returned it, the comparison
            // with the empty list would fail.
            GewaehlteDatei = QStringList{QStringLiteral("alt")};
            bool gesehen = false;
            wennOffen<FrmBildviewer>([&](FrmBildviewer *b) {
                gesehen = true;
                f.aktion(b);
            });
            QCOMPARE(WaehleMediendatei(), f.ergebnis);
            // Proves that the chooser really opened. An empty result alone would also fit a call
            // that returned without showing a window.
            QVERIFY(gesehen);
            QCOMPARE(Optionen.BildOrdner, f.bildOrdner);
        }
    }

    // While the shared browser is open for browsing, the chooser must not take it over. It has to
    // be a second window, and closing it must leave the first one visible.
    void chooserBesideAnOpenBrowserIsAWindowOfItsOwn()
    {
        Optionen.BildOrdner = m_dir;
        FrmBildviewer &offen = *FrmBildviewer::instanz();
        offen.show();
        FrmBildviewer *gezeigtesFenster = nullptr;
        wennOffen<FrmBildviewer>([&](FrmBildviewer *b) {
            gezeigtesFenster = b;
            benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("x.jpg"));
            benannt<QPushButton>(b, "cmdOeffnen")->click();
        });
        QCOMPARE(WaehleMediendatei(), QStringList{m_dir + QStringLiteral("x.jpg")});
        // Only the address is compared. The chooser has finished by now, so the pointer is not
        // followed.
        QVERIFY(gezeigtesFenster && gezeigtesFenster != &offen);
        QVERIFY(offen.isVisible());
        // The shared instance outlives this slot, so it is hidden to keep it from standing open in
        // the next one.
        offen.hide();
    }

    void aChooserShownAgainStartsWithNothingChosen()
    {
        // The browser window is hidden, not closed, between its uses and keeps its selection:
        // after a choice, and after browsing with pictures selected, the next chooser starts
        // with nothing selected and an empty name box, so "Öffnen" alone takes nothing again.
        for (const char *n : {"Düne.jpg", "a.jpg", "b.jpg"})
            datei(QString::fromUtf8(n));
        Optionen.BildOrdner = m_dir;
        wennOffen<FrmBildviewer>([](FrmBildviewer *b) {
            b->waehleAus({QStringLiteral("Düne.jpg")});
            benannt<QPushButton>(b, "cmdOeffnen")->click();
        });
        QCOMPARE(WaehleMediendatei(), QStringList{m_dir + QStringLiteral("Düne.jpg")});

        // Opens the chooser, notes the selection and the name box before touching anything, then
        // presses "Öffnen" at once. The "?" values are placeholders that would make the
        // comparisons fail if the chooser did not appear.
        const auto zweiterAufruf = [this] {
            QStringList gewaehlt{QStringLiteral("?")};
            QString name{QStringLiteral("?")};
            wennOffen<FrmBildviewer>([&](FrmBildviewer *b) {
                gewaehlt = b->dateiliste().ausgewaehlteNamen();
                name = benannt<QLineEdit>(b, "txtDateiname")->text();
                benannt<QPushButton>(b, "cmdOeffnen")->click();
            });
            QCOMPARE(WaehleMediendatei(), QStringList());
            QCOMPARE(gewaehlt, QStringList());
            QCOMPARE(name, QString());
        };
        zweiterAufruf();

        // Now the same instance is used as an ordinary browser window with two pictures selected.
        // Closing it only hides it, so the pointer can still be asked whether it is visible.
        FrmBildviewer *browser = FrmBildviewer::instanz();
        browser->show();
        browser->waehleAus({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        browser->close();
        QVERIFY(!browser->isVisible());
        zweiterAufruf();
    }

    // The dialog offers neither colour nor underline, so both must pass through unchanged while
    // name, size, bold and italic are taken from the font chosen. The flags of the record are
    // numbers in which -1 means true.
    void fontDialogKeepsColourAndUnderline()
    {
        SchriftFormat s;
        s.Farbe = 0x800000;
        s.Name = QStringLiteral("Liberation Sans");
        s.Groesse = 11;
        s.Unterstrichen = -1;
        bool effekteVerborgen = false;
        QFont start;
        wennOffen<QFontDialog>([&](QFontDialog *d) {
            start = d->currentFont();
            // Starts as true and turns false at the first visible check box. The dialog is open at
            // this moment, so a box reporting itself invisible has really been hidden. The outer
            // false remains if the dialog does not appear.
            effekteVerborgen = true;
            for (QCheckBox *c : d->findChildren<QCheckBox *>())
                effekteVerborgen = effekteVerborgen && !c->isVisible();
            QFont f(QStringLiteral("Liberation Serif"));
            f.setPointSize(14);
            f.setBold(true);
            f.setItalic(true);
            d->setCurrentFont(f);
            d->accept();
        });
        ZeigeSchriftDialog(s);
        QCOMPARE(start.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(start.pointSize(), 11);
        QVERIFY(effekteVerborgen);
        QCOMPARE(s.Name, QStringLiteral("Liberation Serif"));
        QCOMPARE(s.Groesse, 14);
        QCOMPARE(s.Fett, qint16(-1));
        QCOMPARE(s.Kursiv, qint16(-1));
        QCOMPARE(s.Farbe, 0x800000);
        QCOMPARE(s.Unterstrichen, qint16(-1));

        // Second round with a different font that is rejected. The whole record must equal the
        // copy, not only the fields the dialog can change.
        const SchriftFormat vorher = s;
        wennOffen<QFontDialog>([](QFontDialog *d) {
            d->setCurrentFont(QFont(QStringLiteral("Liberation Mono"), 30));
            d->reject();
        });
        ZeigeSchriftDialog(s);
        QVERIFY(s == vorher);
    }

    // Arial is displayed here through Liberation Sans, so the dialog opens with that family. If
    // the user keeps it and changes only the style, the record must go on saying Arial. In the
    // test above a different family was picked, and there the name is replaced.
    void fontDialogShowsTheFamilyInUseAndKeepsTheRecordsName()
    {
        SchriftFormat s;
        s.Name = QStringLiteral("Arial");
        s.Groesse = 12;
        QFont start;
        wennOffen<QFontDialog>([&](QFontDialog *d) {
            start = d->currentFont();
            QFont f(start.family()); // the family shown, now bold
            f.setPointSize(12);
            f.setBold(true);
            d->setCurrentFont(f);
            d->accept();
        });
        ZeigeSchriftDialog(s);
        QCOMPARE(start.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(s.Name, QStringLiteral("Arial")); // the same font, now bold
        QCOMPARE(s.Fett, qint16(-1));
    }

    // Colours are numbers with red in the lowest byte, then green, then blue. 0x00FFFF therefore
    // means red 255, green 255 and blue 0.
    void colourDialogCancelReturnsTheColourGiven()
    {
        qint32 farbe = 0x00FFFF;
        QColor start;
        wennOffen<QColorDialog>([&](QColorDialog *d) {
            start = d->currentColor();
            // Blue is set before the reject, so a cancel that still took over the current colour
            // would be noticed.
            d->setCurrentColor(Qt::blue);
            d->reject();
        });
        QCOMPARE(ZeigeFarbDialog(farbe), 0x00FFFF);
        QCOMPARE(farbe, 0x00FFFF);
        QCOMPARE(start, QColor(255, 255, 0)); // &H00FFFF is yellow: red and green

        wennOffen<QColorDialog>([](QColorDialog *d) {
            d->setCurrentColor(QColor(0x12, 0x34, 0x56));
            d->accept();
        });
        // Red 0x12 lands in the lowest byte and blue 0x56 in the highest, which gives 0x563412. An
        // accepted colour is both returned and written back to the variable passed in.
        QCOMPARE(ZeigeFarbDialog(farbe), 0x563412);
        QCOMPARE(farbe, 0x563412);
    }
};

MM_QTEST_REGISTER(tst_common_dialogs, TstCommonDialogs)
#include "tst_common_dialogs.moc"
