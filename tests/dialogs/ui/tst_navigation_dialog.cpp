// Covers: src/album/album_model.cpp
// The navigation buttons dialog: the pictures it starts with, "Keine Button" and the kept
// paths, choosing a picture, the previews, copying into the album folder, OK and Abbrechen.
// With MM_SCREENSHOT naming a PNG file it saves a picture of the dialog with three previews.

#include "album/album_files.h"
#include "album/album_model.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "common/chooser_answers.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/play_recorder.h"
#include "common/qtest_registry.h"
#include "common/screenshot.h"
#include "common/silent_helper.h"
#include "common/window_test_state.h"
#include "dialogs/dialog_services.h"
#include "dialogs/navigation_dialog.h"
#include "elements/button_faces.h"
#include "playmode/play_mode.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace {

// A picture file of one colour; its path.
QString bild(const QString &Pfad, QSize Groesse, QColor Farbe)
{
    // QImage::save() makes no folders, so the parent is created first. That lets the tests name
    // paths in folders such as "eigen" or "neu" that do not exist yet.
    QDir().mkpath(QFileInfo(Pfad).path());
    QImage img(Groesse, QImage::Format_RGB32);
    img.fill(Farbe);
    // The format follows the suffix: ".jpg", compared with its case, gives a JPEG and anything
    // else a PNG. A PNG keeps its colour exactly, a JPEG only nearly, which decides how closely a
    // test may compare pixels.
    img.save(Pfad, Pfad.endsWith(QLatin1String(".jpg")) ? "JPEG" : "PNG");
    return Pfad;
}

// The whole content as bytes, so that two files can be compared, or one file before and after a
// copy run. A file that cannot be opened gives an empty array.
QByteArray inhalt(const QString &Pfad)
{
    QFile f(Pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Tests of FrmFrageNavigat on one page of the global Seitendaten. Each test first sets up nav(),
// the picture files, Album and Optionen, then calls dialog(), because the dialog loads its
// pictures and chooses its fallbacks while it is constructed. The test then calls the dialog's
// slots directly and checks the page record, the options, the recorded messages and neuGezeichnet.
// init() and cleanup() reset the shared program state around each test.
class TstNavigationDialog : public QObject {
    Q_OBJECT
    Meldungsrekorder meldungen;
    // Index of the page under test in Seitendaten and SeitenStatusListe; init() looks for a free
    // one before each test.
    int slot = 0;
    // Counts calls of the dialog's second callback: one is expected after OK, none after
    // Abbrechen.
    int neuGezeichnet = 0;
    Chooserantworten auswahlen; // the chooser's answers, then none

    // The dialog for the page of the slot.
    std::unique_ptr<FrmFrageNavigat> dialog()
    {
        // Both callbacks capture this and use the members at the time they are called. Answers put
        // into auswahlen after the dialog was built therefore still reach it.
        return std::make_unique<FrmFrageNavigat>(
            slot, [this] { return auswahlen.naechste(); },
            [this] { ++neuGezeichnet; });
    }

    // A reference into the global record: assignments here are what the next dialog() opens with,
    // and reads after OK_Click() show what it wrote.
    NavigationTyp &nav() { return Seitendaten[slot].Navigation; }

    // The program folder's three default pictures.
    void standardbilder()
    {
        // The names are appended to AppPfad without a separator, so AppPfad has to end with one.
        // The dialog looks for exactly these three names when a page's own picture is missing.
        bild(AppPfad + QStringLiteral("ButtonZurück.jpg"), QSize(60, 30), Qt::red);
        bild(AppPfad + QStringLiteral("ButtonInhalt.jpg"), QSize(60, 30), Qt::green);
        bild(AppPfad + QStringLiteral("ButtonVor.jpg"), QSize(60, 30), Qt::blue);
    }

    // Three pictures of their own in a folder "eigen".
    void eigeneBilder()
    {
        // The first picture is wider than the preview frame and has to be reduced, the other two
        // fit as they are. Three different colours let a test tell which preview shows which
        // picture.
        nav().ButtonZurueck = bild(AppPfad + QStringLiteral("eigen/z.png"), QSize(200, 67), Qt::red);
        nav().ButtonInhalt = bild(AppPfad + QStringLiteral("eigen/i.png"), QSize(40, 30), Qt::green);
        nav().ButtonVor = bild(AppPfad + QStringLiteral("eigen/v.png"), QSize(40, 30), Qt::blue);
    }

private Q_SLOTS:
    void init()
    {
        // This comes first because the tests build their file paths on AppPfad.
        AppPfad = fenstertest::setzeProgrammZurueck();
        meldungen.installiere();
        slot = FindeFreienIndex();
        // A fresh record, so that paths left in this slot by an earlier test cannot leak in.
        Seitendaten[slot] = SeiteTyp{};
        // A value outside the button fields. After OK it must still be 7, which shows that the
        // dialog carries the rest of the record along.
        Seitendaten[slot].Navigation.Weiterschaltzeit = 7;
        neuGezeichnet = 0;
        auswahlen.clear();
    }
    // QtTest runs this after a failed test too, so the recorder and the changed globals do not
    // reach the next test.
    void cleanup()
    {
        Meldungsrekorder::entferne();
        fenstertest::setzeProgrammZurueck();
    }

    // One button each for two kinds of missing path, a file that does not exist and a folder, and
    // one with an empty path. The first two have a default to fall back to, the third does not.
    void missingPicturesFallBackToTheDefaultsThenToNone()
    {
        nav().ButtonZurueck = AppPfad + QStringLiteral("weg/z.png");
        nav().ButtonInhalt = AppPfad; // a folder counts as missing
        standardbilder();
        QFile::remove(AppPfad + QStringLiteral("ButtonVor.jpg"));
        // A marker for the kept paths: it must survive while at least one default is found, and be
        // emptied once none is left.
        Optionen.ButtonMerker1 = QStringLiteral("alt");
        {
            // The inner block ends the first dialog before the remaining defaults are deleted and
            // the second one is built.
            auto d = dialog();
            QCOMPARE(d->Pfad(0), AppPfad + QStringLiteral("ButtonZurück.jpg"));
            QCOMPARE(d->Pfad(1), AppPfad + QStringLiteral("ButtonInhalt.jpg"));
            QCOMPARE(d->Pfad(2), QString());
            QVERIFY(!benannt<QCheckBox>(d.get(), "chkKeineButton")->isChecked());
            // The default is a JPEG, so its red is tested with limits and not for equality.
            const QColor rot = benannt<QLabel>(d.get(), "ImgZurueck0")->pixmap().toImage().pixelColor(2, 2);
            QVERIFY(rot.red() > 200 && rot.green() < 60 && rot.blue() < 60);
            QCOMPARE(Optionen.ButtonMerker1, QStringLiteral("alt"));
        }
        // Without the defaults the page opens without buttons, and that is kept.
        QFile::remove(AppPfad + QStringLiteral("ButtonZurück.jpg"));
        QFile::remove(AppPfad + QStringLiteral("ButtonInhalt.jpg"));
        // The first dialog was not confirmed, so this one starts again from the missing paths.
        auto d = dialog();
        QVERIFY(benannt<QCheckBox>(d.get(), "chkKeineButton")->isChecked());
        QVERIFY(!benannt<QCheckBox>(d.get(), "chkFuerAlle")->isEnabled());
        QVERIFY(!benannt<QCheckBox>(d.get(), "chkKopieren")->isEnabled());
        for (const QString &m : {Optionen.ButtonMerker1, Optionen.ButtonMerker2, Optionen.ButtonMerker3})
            QCOMPARE(m, QString());
        QVERIFY(meldungen.meldungen.empty());
    }

    void noButtonsKeepsThePathsAndUntickingBringsThemBack()
    {
        eigeneBilder();
        // A copy, since OK_Click() at the end overwrites the record that nav() refers to.
        const NavigationTyp vorher = nav();
        // With an album file name set, chkKopieren is free to be enabled again once the buttons
        // are back; without one it stays disabled, as
        // anAlbumWithoutAFileCopiesNothingButKeepsTheTick() shows.
        Album.Datei = QStringLiteral("a.apr");
        auto d = dialog();
        d->Label2_Click();
        QVERIFY(benannt<QCheckBox>(d.get(), "chkKeineButton")->isChecked());
        // The kept paths are numbered differently from Pfad(): ButtonMerker1 holds Vor, 2 holds
        // Zurueck and 3 holds Inhalt, while Pfad(0) to Pfad(2) are Zurueck, Inhalt and Vor.
        QCOMPARE(Optionen.ButtonMerker2, vorher.ButtonZurueck);
        QCOMPARE(Optionen.ButtonMerker3, vorher.ButtonInhalt);
        QCOMPARE(Optionen.ButtonMerker1, vorher.ButtonVor);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(d->Pfad(i), QString());
        QVERIFY(!benannt<QCheckBox>(d.get(), "chkFuerAlle")->isEnabled() &&
                !benannt<QCheckBox>(d.get(), "chkKopieren")->isEnabled());
        // The labels toggle their boxes also while these are disabled.
        d->Label1_Click();
        QVERIFY(benannt<QCheckBox>(d.get(), "chkFuerAlle")->isChecked());
        // Unticks the box again, so that the OK further down runs with chkFuerAlle off.
        d->Label1_Click();
        // The previews keep showing the pictures.
        QVERIFY(!benannt<QLabel>(d.get(), "ImgZurueck2")->pixmap().isNull());

        d->Label2_Click();
        QCOMPARE(d->Pfad(0), vorher.ButtonZurueck);
        QCOMPARE(d->Pfad(1), vorher.ButtonInhalt);
        QCOMPARE(d->Pfad(2), vorher.ButtonVor);
        QVERIFY(benannt<QCheckBox>(d.get(), "chkFuerAlle")->isEnabled() &&
                benannt<QCheckBox>(d.get(), "chkKopieren")->isEnabled());

        // Ticked again and confirmed: the page has no buttons; the rest of its record travels.
        d->Label2_Click();
        d->OK_Click();
        QCOMPARE(nav().ButtonZurueck, QString());
        QCOMPARE(nav().ButtonInhalt, QString());
        QCOMPARE(nav().ButtonVor, QString());
        QCOMPARE(nav().Weiterschaltzeit, 7);
        // QCOMPARE needs the same type on both sides, hence the qint16 around -1, the value this
        // flag has when set.
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(neuGezeichnet, 1);
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }

    void choosingAPictureStartsInItsFolderAndShowsIt()
    {
        eigeneBilder();
        // Lies in another folder than the current pictures, so that BildOrdner shows whether it
        // followed the choice: "neu/" after it, "eigen/" before the next one.
        const QString neu = bild(AppPfad + QStringLiteral("neu/n.png"), QSize(30, 20), Qt::yellow);
        auto d = dialog();
        // One answer only. The second Command1_Click() finds the list used up, which counts as a
        // cancelled chooser.
        auswahlen = {neu};
        d->Command1_Click(1);
        QCOMPARE(Optionen.ExplorerAufruf, 1);
        QCOMPARE(Optionen.ExplorerModus, QStringLiteral("normal"));
        QCOMPARE(Optionen.BildOrdner, AppPfad + QStringLiteral("neu/"));
        QCOMPARE(d->Pfad(1), neu);
        QVERIFY(benannt<QLabel>(d.get(), "ImgZurueck1")->pixmap().toImage().pixelColor(1, 1) == QColor(Qt::yellow));
        // Cancelled: the folder of the current picture stays the chooser's, the path stays.
        d->Command1_Click(2);
        QCOMPARE(Optionen.BildOrdner, AppPfad + QStringLiteral("eigen/"));
        QCOMPARE(d->Pfad(2), AppPfad + QStringLiteral("eigen/v.png"));
        // Abbrechen writes nothing.
        d->Abbrechen_Click();
        // Pfad(1) had already changed to the new picture inside the dialog, yet the record still
        // names the old one.
        QCOMPARE(nav().ButtonInhalt, AppPfad + QStringLiteral("eigen/i.png"));
        QCOMPARE(neuGezeichnet, 0);
    }

    // While the helper that reads a chosen picture says nothing, the dialog goes on: what was
    // posted to it runs, and the wait cursor shows that it works. Esc breaks the read off: that
    // preview shows nothing, the others stay, and nothing is said.
    void aSilentHelperHoldsNotThePreviews()
    {
        eigeneBilder();
        const QString neu = bild(AppPfad + QStringLiteral("neu/schweigt.png"), QSize(30, 20), Qt::yellow);
        auto d = dialog();
        auswahlen = {neu};
        // Set up after the dialog has read its own three pictures, so that only the read of
        // "schweigt.png" falls silent. It also goes away before the dialog it refers to.
        EscImSchweigen stumm(QStringLiteral("schweigt.png"), d.get());
        d->Command1_Click(1);
        QCOMPARE(stumm.helfer.beendet(), 1);
        QVERIFY(stumm.wartete);
        QCOMPARE(stumm.zeiger, Qt::WaitCursor);
        // The wait cursor must be taken off again when a read is broken off, or it would stay over
        // the whole program.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(stumm.helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        QVERIFY(benannt<QLabel>(d.get(), "ImgZurueck1")->pixmap().isNull());
        // PNG files keep their colours, so the untouched previews can be compared exactly.
        QCOMPARE(benannt<QLabel>(d.get(), "ImgZurueck0")->pixmap().toImage().pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(benannt<QLabel>(d.get(), "ImgZurueck2")->pixmap().toImage().pixelColor(1, 1), QColor(Qt::blue));
        QVERIFY(meldungen.meldungen.empty());
    }

    void aPreviewIsReducedAndCentredInItsFrame()
    {
        eigeneBilder();
        auto d = dialog();
        // 200 x 67 in a frame of 149 x 107: divisor 3.
        QCOMPARE(benannt<QLabel>(d.get(), "ImgZurueck0")->geometry(),
                 navigationsvorschau(QSize(200, 67), benannt<QLabel>(d.get(), "PicButton0")->size()));
        // 200 / 3 = 66.7 and 67 / 3 = 22.3, rounded to 67 and 22.
        QCOMPARE(benannt<QLabel>(d.get(), "ImgZurueck0")->size(), QSize(67, 22));
        QCOMPARE(benannt<QLabel>(d.get(), "ImgZurueck1")->geometry(),
                 navigationsvorschau(QSize(40, 30), benannt<QLabel>(d.get(), "PicButton1")->size()));
        // 40 x 30 fits into the frame, and a small picture is not enlarged.
        QCOMPARE(benannt<QLabel>(d.get(), "ImgZurueck1")->size(), QSize(40, 30));
    }

    void anUnreadablePictureIsToldAndKept()
    {
        eigeneBilder();
        const QString kaputt = AppPfad + QStringLiteral("eigen/kaputt.png");
        QFile f(kaputt);
        // The file exists but holds no picture. That is a different case from a missing file,
        // which is replaced by a default without a message.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Bild");
        // Closed here so that the text is on disk before the dialog reads it.
        f.close();
        nav().ButtonVor = kaputt;
        auto d = dialog();
        // The message comes from opening the dialog; nothing has been clicked yet.
        QCOMPARE(meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen.meldungen[0].text,
                 QStringLiteral("Das Bild zum Button: ") + kaputt + QStringLiteral(" konnte nicht geladen werden!"));
        QCOMPARE(meldungen.meldungen[0].style, meldung::NurOk);
        QCOMPARE(meldungen.meldungen[0].title, QString());
        d->OK_Click();
        QCOMPARE(nav().ButtonVor, kaputt);
    }

    void copyingSkipsExistingAndEmptyPathsAndNeverOverwrites()
    {
        const QString album = AppPfad + QStringLiteral("album/");
        Album.Datei = QStringLiteral("Reise.apr");
        Album.Verzeichnis = album;
        nav().ButtonZurueck = bild(AppPfad + QStringLiteral("eigen/zurueck.png"), QSize(30, 20), Qt::red);
        // This picture already lies in the album folder, so copying must leave its path as it is.
        nav().ButtonInhalt = bild(album + QStringLiteral("inhalt.png"), QSize(30, 20), Qt::green);
        nav().ButtonVor = bild(AppPfad + QStringLiteral("eigen/vor.png"), QSize(30, 20), Qt::blue);
        // Same name as eigen/vor.png but another size and colour, so that an overwrite would
        // change the bytes compared below.
        const QByteArray vorhanden = inhalt(bild(album + QStringLiteral("vor.png"), QSize(9, 9), Qt::black));
        // Makes the dialog open with chkKopieren ticked.
        Optionen.ButtonsKopieren = -1;
        auto d = dialog();
        QVERIFY(benannt<QCheckBox>(d.get(), "chkKopieren")->isChecked() &&
                benannt<QCheckBox>(d.get(), "chkKopieren")->isEnabled());
        d->OK_Click();
        QCOMPARE(nav().ButtonZurueck, album + QStringLiteral("zurueck.png"));
        QCOMPARE(inhalt(album + QStringLiteral("zurueck.png")), inhalt(AppPfad + QStringLiteral("eigen/zurueck.png")));
        QCOMPARE(nav().ButtonInhalt, album + QStringLiteral("inhalt.png"));
        // A file of the same name is not replaced: the page takes it.
        QCOMPARE(nav().ButtonVor, album + QStringLiteral("vor.png"));
        QCOMPARE(inhalt(album + QStringLiteral("vor.png")), vorhanden);
        QVERIFY(meldungen.meldungen.empty());

        // A button without a picture copies nothing and stays without one.
        nav().ButtonVor.clear();
        nav().ButtonZurueck.clear();
        auto e = dialog();
        e->OK_Click();
        QCOMPARE(nav().ButtonVor, QString());
        // Still zurueck.png, inhalt.png and vor.png: the second run added no file.
        QCOMPARE(QDir(album).entryList(QDir::Files).size(), 3);
    }

    void aFailedCopyKeepsTheSourceAndIsToldOnce()
    {
        Album.Datei = QStringLiteral("Reise.apr");
        // This folder is not created, so the copies have nowhere to go.
        Album.Verzeichnis = AppPfad + QStringLiteral("geloescht/");
        eigeneBilder();
        const NavigationTyp vorher = nav();
        Optionen.ButtonsKopieren = -1;
        // The temporary dialog lives until the end of this statement, so OK_Click() has finished
        // and the dialog is gone before the checks.
        dialog()->OK_Click();
        QCOMPARE(nav().ButtonZurueck, vorher.ButtonZurueck);
        QCOMPARE(nav().ButtonVor, vorher.ButtonVor);
        // Three pictures could not be copied, but the run reports it in a single message.
        QCOMPARE(meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
    }

    void anAlbumWithoutAFileCopiesNothingButKeepsTheTick()
    {
        eigeneBilder();
        // Only the folder is set and Album.Datei is not, which is enough to keep chkKopieren
        // disabled.
        Album.Verzeichnis = AppPfad + QStringLiteral("album/");
        auto d = dialog();
        QVERIFY(!benannt<QCheckBox>(d.get(), "chkKopieren")->isEnabled());
        // Toggles the disabled box, as a click on its label does. OK then stores the tick in the
        // options but copies nothing.
        d->Label3_Click();
        d->OK_Click();
        QCOMPARE(Optionen.ButtonsKopieren, qint16(-1));
        QCOMPARE(nav().ButtonVor, AppPfad + QStringLiteral("eigen/v.png"));
        QVERIFY(!QDir(AppPfad + QStringLiteral("album")).exists());
    }

    void loadingEndsPlayMode()
    {
        Spielrekorder leiste;
        setzeSpieldienste(&leiste);
        SchalteSpielmodus(true);
        // Both start as the opposite of what is checked below, so that only the end of play mode
        // can make them right.
        leiste.enabled[21] = false;
        leiste.enabled[22] = true;
        // Built and destroyed at once: constructing the dialog is what ends play mode.
        dialog();
        // Unhooked before the checks, because a failing check returns at once and would leave the
        // global pointer on a local that is gone.
        setzeSpieldienste(nullptr);
        QVERIFY(!Spielmodus);
        QCOMPARE(leiste.enabled[21], true);
        QCOMPARE(leiste.enabled[22], false);
    }

    void helpSaysThatNoneIsInstalled()
    {
        dialog()->cmdHilfe_Click();
        QCOMPARE(meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen.meldungen[0].text, QStringLiteral("Zu MirvoMirvo ist keine Hilfe installiert."));
    }

    // The dialog with three previews, for a look (xvfb-run with MM_SCREENSHOT naming a PNG file;
    // checked unsaved under CI=true).
    void screenshotOfTheDialog()
    {
        MM_SCREENSHOT_TARGET(ziel);
        const QString daten = qEnvironmentVariable("MIRVOMIRVO_DATA") + QLatin1Char('/');
        nav().ButtonZurueck = daten + QStringLiteral("ButtonZurück.jpg");
        nav().ButtonInhalt = daten + QStringLiteral("ButtonInhalt.jpg");
        nav().ButtonVor = daten + QStringLiteral("ButtonVor.jpg");
        Album.Datei = QStringLiteral("Reise.apr");
        auto d = dialog();
        d->show();
        // Waits until the window is on screen, since it is to be grabbed as shown.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!benannt<QLabel>(d.get(), QStringLiteral("ImgZurueck%1").arg(i))->pixmap().isNull());
        QImage aufnahme;
        MM_GRAB_SHOWING(aufnahme, screenshot::grab(d.get()), d.get(), benannt<QLabel>(d.get(), "ImgZurueck0"),
                        benannt<QLabel>(d.get(), "ImgZurueck1"), benannt<QLabel>(d.get(), "ImgZurueck2"));
        // An empty target means that the dialog is only checked and no file is written.
        if (!ziel.isEmpty())
            QVERIFY(aufnahme.save(ziel));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
MM_QTEST_REGISTER(tst_navigation_dialog, TstNavigationDialog)
#include "tst_navigation_dialog.moc"
