// Covers: src/dialogs/animation_tab.cpp, src/dialogs/dialog_services.cpp,
//   src/dialogs/frame_tab.cpp, src/dialogs/hyperlink_tab.cpp, src/dialogs/picture_tab.cpp,
//   src/playmode/effect_lake.cpp, src/playmode/effect_panorama_run.cpp,
//   src/playmode/effect_rain.cpp, src/playmode/effect_underwater.cpp, src/picture/refusal_reasons.cpp
// The picture dialog: what it loads from a picture record (frame, effect, texture), the picture
// chooser with the JPEG conversion, the preview's fit, the effect previews and their rebuilds,
// the number boxes, the busy guard, the colour dialog's cancel and what OK writes.

#include "album/album_files.h"
#include "album/album_model.h"
#include "base/colour_choice.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "common/chooser_answers.h"
#include "common/caption_fit.h"
#include "common/message_recorder.h"
#include "common/screenshot.h"
#include "common/qtest_registry.h"
#include "common/window_test_state.h"
#include "dialogs/dialog_services.h"
#include "common/named_child.h"
#include "dialogs/frame_tab.h"
#include "dialogs/picture_dialog.h"
#include "elements/button_faces.h"
#include "common/play_recorder.h"
#include "common/read_only_folder.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"
#include "playmode/play_mode.h"
#include "playmode/effect_panorama_run.h"
#include "playmode/effect_rain.h"
#include "playmode/effect_lake.h"
#include "playmode/effect_underwater.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace {

// Gives back Pfad when the file was written and an empty string when not, so a caller can check
// the picture and take its path in one step. QImage::save takes the format from the suffix of
// Pfad: ".png" keeps the colour exact, ".jpg" may shift it slightly.
QString bild(const QString &Pfad, QSize Groesse, QColor Farbe = Qt::blue)
{
    QImage b(Groesse, QImage::Format_RGB32);
    b.fill(Farbe);
    return b.save(Pfad) ? Pfad : QString();
}

// A picture of Groesse, red on the left half and blue on the right, saved as Pfad.
QString zweifarbig(const QString &Pfad, QSize Groesse)
{
    QImage b(Groesse, QImage::Format_RGB32);
    b.fill(Qt::blue);
    // The whole picture is blue already; the loop paints the columns below width / 2 red. At 1280
    // pixels these are the columns 0 to 639, so the colour changes at column 640.
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width() / 2; ++x)
            b.setPixel(x, y, qRgb(255, 0, 0));
    return b.save(Pfad) ? Pfad : QString();
}

// True when the two colours differ by at most Abstand in each channel (a JPEG's rounding).
bool nahe(QColor a, QColor b, int Abstand = 24)
{
    return std::abs(a.red() - b.red()) <= Abstand && std::abs(a.green() - b.green()) <= Abstand
        && std::abs(a.blue() - b.blue()) <= Abstand;
}

// Reads the colour from the widget's palette, not from painted pixels, so it also works for a
// dialog that was built but not shown.
QColor hintergrund(const QWidget *w)
{
    return w->palette().brush(QPalette::Window).color();
}

// A control of the dialog, by its object name.
template <class T>
T *ding(const FrmFrageBild *Dialog, const char *Name)
{
    return benannt<T>(Dialog, QLatin1String(Name));
}

} // namespace

// Fixture for the picture dialog. A test stores a picture record with neu, then either builds the
// dialog unseen with dialog and calls its handlers directly, or runs a script inside the shown
// dialog with zeige, and afterwards reads through satz what OK wrote. The functions ending in
// _data supply the rows for the test of the same name. The page slot, the recorder of messages and
// the chooser's answers are shared by the methods and prepared anew by init before every row.
class TstPictureDialog : public QObject {
    Q_OBJECT

    Meldungsrekorder meldungen;
    Spielrekorder leiste; // the main tool bar's play (21) and stop (22) buttons
    // Index of the page under test in Seitendaten and in SeitenStatusListe. init takes a free one;
    // a test that builds an album points it at one of its own pages, and neu, dialog and satz then
    // follow.
    int slot = 0;
    // Ends with a slash, because the tests append bare file names to it.
    QString ordner;
    QString breit;  // 300 x 200
    QString flach;  // 400 x 100
    Chooserantworten auswahlen; // what the chooser answers, in turn (none when it runs dry)
    // Counts each time the dialog asks for a file, also when no answer is left, so a cancelled
    // choice is counted like a successful one.
    int auswahlAufrufe = 0;

    // Refers to the record inside the page, not to a copy. Called after OK_Click, it shows what
    // the dialog wrote.
    BildTyp &satz(int Nr) { return Seitendaten[slot].Bilder[Nr]; }

    // Picture Nr of the slot with the file Datei in a box of Breite x Hoehe.
    BildTyp &neu(int Nr, const QString &Datei, int Breite = 200, int Hoehe = 200)
    {
        // Grows the array just when Nr lies beyond its upper bound and keeps the records already
        // there. After init the bounds are 0 to 0, so neu(1, ...) makes them 0 to 1.
        if (Seitendaten[slot].Bilder.ubound() < Nr)
            Seitendaten[slot].Bilder.redimPreserve(Nr);
        // Starts from a fresh record, so nothing of an earlier picture at this index stays behind.
        BildTyp b;
        b.Left = 10;
        b.Top = 10;
        // Width and height are held in 16 bits; a value above 32767 would not survive the cast.
        b.Width = qint16(Breite);
        b.Height = qint16(Hoehe);
        b.Datei = Datei;
        Seitendaten[slot].Bilder[Nr] = b;
        // Returns the stored record and not the local b, so a test can go on to set the frame or
        // effect string. That has to happen before dialog is called, because the dialog loads the
        // record while it is being built.
        return Seitendaten[slot].Bilder[Nr];
    }

    std::unique_ptr<FrmFrageBild> dialog(int Nr)
    {
        // The third argument is the dialog's file chooser. It may be called during construction
        // already, when the record names no file, so a test must queue its answers in auswahlen
        // before calling dialog.
        return std::make_unique<FrmFrageBild>(slot, Nr, [this] {
            ++auswahlAufrufe;
            return auswahlen.naechste();
        });
    }

    // Shows the dialog of picture Nr through the dialog runner; the script acts as the user while
    // it is open. A dialog the script leaves open is cancelled. The dialog's result.
    int zeige(int Nr, const std::function<void(FrmFrageBild &)> &Skript)
    {
        // The dialog is built before the runner is set and before anything is shown. What the
        // constructor loads is therefore in place when the script starts.
        std::unique_ptr<FrmFrageBild> d = dialog(Nr);
        setzeDialoglaeufer([&](QDialog &dlg) -> int {
            dlg.show();
            // A warning instead of QVERIFY: that macro leaves the function with a plain return,
            // which a lambda returning int does not allow.
            if (!QTest::qWaitForWindowExposed(&dlg))
                qWarning("the dialog did not show");
            Skript(*d);
            // Still visible means that the script pressed neither OK nor Abbrechen with success.
            // Its outstanding work is awaited before the dialog is rejected, so that no preview is
            // still being built when it closes.
            if (dlg.isVisible()) {
                if (!QTest::qWaitFor([&] { return !d->beschaeftigt(); }))
                    qWarning("the dialog stayed busy");
                dlg.reject();
            }
            return dlg.result();
        });
        // Runs the lambda set above in place of a blocking modal loop, and passes on its result:
        // Accepted after OK, Rejected otherwise.
        return zeigeModal(*d);
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees the pages, messages or chooser answers of the row before.
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        meldungen.installiere();
        // The recorder belongs to the fixture and outlives a single test, so the button states of
        // the previous test are dropped here.
        leiste.enabled.clear();
        setzeSpieldienste(&leiste);
        slot = FindeFreienIndex();
        // The slot may have held a page before. It gets an empty one first, and then a picture
        // array with record 0 alone; the tests put their pictures at index 1 and above.
        Seitendaten[slot] = SeiteTyp{};
        Seitendaten[slot].Bilder.redim(0, 0);
        // Starts the page as unchanged. The tests of OK rely on it: after a successful OK the mark
        // is -1, and after an OK that was ignored it is still 0.
        SeitenStatusListe[slot].Geaendert = 0;
        ordner = AppPfad + QStringLiteral("bilder/");
        QVERIFY(QDir().mkpath(ordner));
        // Both pictures are PNG files, which lose nothing, so a preview's pixels can be compared
        // with pure blue without a tolerance.
        breit = bild(ordner + QStringLiteral("breit.png"), QSize(300, 200));
        flach = bild(ordner + QStringLiteral("flach.png"), QSize(400, 100));
        QVERIFY(!breit.isEmpty() && !flach.isEmpty());
        auswahlen.clear();
        auswahlAufrufe = 0;
    }

    // Also runs after a failed test. The hooks set by the tests capture local variables by
    // reference, and these are gone once the test returns, so each hook is replaced by an empty
    // one here.
    void cleanup()
    {
        setzeDialoglaeufer({});
        setzeFarbwahl({});
        setzeTexturvorschau({});
        setzeSpieldienste(nullptr);
        Meldungsrekorder::entferne();
        fenstertest::setzeProgrammZurueck();
    }

    // A frame string holds width, light, shadow, colour, texture and the on mark, each followed by
    // a comma. The rows pair such strings with the values that the controls show after loading.
    void theFrameLoads_data()
    {
        QTest::addColumn<QString>("rahmen");
        QTest::addColumn<QList<int>>("werte"); // width, light, shadow
        QTest::addColumn<QColor>("farbe");
        QTest::addColumn<bool>("an");
        // With no stored string the dialog shows its defaults: width 15, light 50, shadow 50,
        // black, switched off.
        QTest::newRow("none") << "" << QList<int>{15, 50, 50} << QColor(Qt::black) << false;
        QTest::newRow("red, on") << "12,80,20,255,None,1," << QList<int>{12, 80, 20} << QColor(Qt::red) << true;
        // The last comma matters: without it the numbers and the colour are still read, but the
        // mark 1 does not count and the frame loads as off.
        QTest::newRow("without the last comma") << "12,80,20,255,None,1" << QList<int>{12, 80, 20} << QColor(Qt::red)
                                                << false;
        // Each number is brought into 1 to 100: 400 and 250 become 100, and 0 becomes 1. The
        // colour -5 becomes black. The on mark is read all the same.
        QTest::newRow("out of range") << "400,250,0,-5,None,1," << QList<int>{100, 100, 1} << QColor(Qt::black) << true;
        // The colour -1 loads as white, unlike the other negative value above, which loads as
        // black.
        QTest::newRow("no colour chosen") << "15,50,50,-1,None,0," << QList<int>{15, 50, 50} << QColor(Qt::white)
                                          << false;
    }
    void theFrameLoads()
    {
        QFETCH(QString, rahmen);
        QFETCH(QList<int>, werte);
        QFETCH(QColor, farbe);
        QFETCH(bool, an);
        // The string has to be in the record before the dialog exists, as it is read during
        // construction.
        neu(1, breit).Rahmenstring() = rahmen;
        auto d = dialog(1);
        const auto regler = [&](const char *Name) { return ding<QSlider>(d.get(), Name)->value(); };
        const auto zahl = [&](const char *Name) { return ding<QLabel>(d.get(), Name)->text().toInt(); };
        // The extra parentheses keep the commas inside the braces from being taken as further
        // arguments of the QCOMPARE macro.
        QCOMPARE((QList<int>{regler("sldRahmenDicke"), regler("sldRahmenLicht"), regler("sldRahmenSchatten")}), werte);
        QCOMPARE((QList<int>{zahl("lblRahmenDicke"), zahl("lblRahmenLicht"), zahl("lblRahmenSchatten")}), werte);
        QCOMPARE(hintergrund(ding<QWidget>(d.get(), "PicHintergrund")), farbe);
        QVERIFY(ding<Rahmenseite>(d.get(), "Rahmenseite")->rahmenTextur().isEmpty());
        QCOMPARE(ding<QCheckBox>(d.get(), "chkRahmen")->isChecked(), an);
        // These controls follow chkRahmen: they can be used exactly when the frame is on.
        for (const char *name : {"sldRahmenDicke", "lblRahmenSchatten", "CmdColor", "cmdSuchenRahmentextur",
                                 "chkRahmenAusSeitenHintergrund"})
            QCOMPARE(ding<QWidget>(d.get(), name)->isEnabled(), an);
        // The box that spreads the frame to the whole album and the colour sample stay enabled
        // even with the frame off.
        QVERIFY(ding<QWidget>(d.get(), "chkFuerAlle")->isEnabled());
        QVERIFY(ding<QWidget>(d.get(), "PicHintergrund")->isEnabled());
    }

    void aMovedTextureIsFoundAndStoredCorrected()
    {
        // The record names holz.png in a folder that does not exist, while a file of the same name
        // lies in AppPfad. The dialog is expected to find that one by its name, show it, and write
        // its real path back on OK.
        const QString textur = bild(AppPfad + QStringLiteral("holz.png"), QSize(8, 8), Qt::darkYellow);
        QStringList getafelt;
        // Replaces the drawing of the texture and notes each file asked for. Comparing with a list
        // of one entry proves both that the corrected path was used and that it was asked for
        // once.
        setzeTexturvorschau([&](QWidget *, const QString &Datei) { getafelt << Datei; });
        neu(1, breit).Rahmenstring() = QStringLiteral("10,50,50,0,/nicht/mehr/da/holz.png,1,");
        auto d = dialog(1);
        QCOMPARE(ding<Rahmenseite>(d.get(), "Rahmenseite")->rahmenTextur(), textur);
        QCOMPARE(getafelt, QStringList{textur});
        d->OK_Click();
        QCOMPARE(satz(1).Rahmenstring(), QStringLiteral("10,50,50,0,") + textur + QStringLiteral(",1,"));
    }

    void theEffectLoads_data()
    {
        QTest::addColumn<QString>("effekt");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("felder"); // "box=text"
        QTest::newRow("lake") << "Lake, 40, 50,0,0,0" << "optLake" << QStringList{"txtLakeSpeed=40", "txtLakeGrenze=50"};
        // A speed of 0 is not taken; the lake falls back to 60.
        QTest::newRow("lake 0") << "Lake, 0, 50,0,0,0" << "optLake" << QStringList{"txtLakeSpeed=60"};
        // Text that is no number is treated like 0, and a string that ends early is still read:
        // the border 30 counts although the later fields are absent.
        QTest::newRow("lake abc") << "Lake,abc,30" << "optLake" << QStringList{"txtLakeSpeed=60", "txtLakeGrenze=30"};
        // Snow replaces the speed 0 by its own default of 30, not by the lake's 60. The second
        // number, 70, is the density.
        QTest::newRow("snow") << "Snow, 0, 70,0,0,0" << "optSnow"
                              << QStringList{"txtRainSnowSpeed=30", "txtRainSnowAnzahl=70"};
        // The effect's name is compared with regard to case, so "lake" is unknown and loads as no
        // animation.
        QTest::newRow("lower case") << "lake, 40, 50,0,0,0" << "optKeineAnimation" << QStringList{};
        QTest::newRow("underwater") << "UnderWater, 25, 12, 10, 20,0,0,0" << "optUnderWater"
                                    << QStringList{"txtUnderwaterSpeedDelay=25", "txtUnderwaterSpeedFrames=12",
                                                   "txtUnderwaterWavehigh=10", "txtUnderwaterWaveWidth=20"};
        QTest::newRow("pano") << "Pano, 25, 10," << "optPano"
                              << QStringList{"txtPanoSpeedDelay=25", "txtPanoStartSpeed=10"};
    }
    void theEffectLoads()
    {
        QFETCH(QString, effekt);
        QFETCH(QString, option);
        QFETCH(QStringList, felder);
        neu(1, breit).Effektstring() = effekt;
        auto d = dialog(1);
        auto *o = d->findChild<QRadioButton *>(option);
        QVERIFY(o && o->isChecked());
        for (const QString &f : felder) {
            const QStringList t = f.split(QLatin1Char('='));
            QCOMPARE(d->findChild<QLineEdit *>(t[0])->text(), t[1]);
        }
        // Each panel shows exactly with its option.
        QCOMPARE(!ding<QWidget>(d.get(), "picLake")->isHidden(), ding<QRadioButton>(d.get(), "optLake")->isChecked());
        QCOMPARE(!ding<QWidget>(d.get(), "picRainSnow")->isHidden(),
                 ding<QRadioButton>(d.get(), "optRain")->isChecked() || ding<QRadioButton>(d.get(), "optSnow")->isChecked());
        QCOMPARE(!ding<QWidget>(d.get(), "PicPano")->isHidden(), ding<QRadioButton>(d.get(), "optPano")->isChecked());
        // What loads reaches the effect controls.
        QCOMPARE(ding<EffektSee>(d.get(), "EffektSee1")->Speed(), ding<QSlider>(d.get(), "sldLakeSpeed")->value());
        QCOMPARE(ding<EffektRegen>(d.get(), "EffektRegen1")->Snow(), ding<QRadioButton>(d.get(), "optSnow")->isChecked());
        QCOMPARE(ding<EffektUnterwasser>(d.get(), "EffektUnterwasser1")->SpeedDelay(),
                 ding<QSlider>(d.get(), "sldUnderwaterSpeedDelay")->value());
        QCOMPARE(ding<EffektUnterwasser>(d.get(), "EffektUnterwasser1")->SpeedFrames(),
                 ding<QSlider>(d.get(), "sldUnderwaterSpeedFrames")->value());
        QCOMPARE(ding<EffektUnterwasser>(d.get(), "EffektUnterwasser1")->Wavehigh(),
                 ding<QSlider>(d.get(), "sldUnderwaterWavehigh")->value());
        QCOMPARE(ding<EffektUnterwasser>(d.get(), "EffektUnterwasser1")->WaveWidth(),
                 ding<QSlider>(d.get(), "sldUnderwaterWaveWidth")->value());
        QCOMPARE(ding<EffektPanoLauf>(d.get(), "EffektPanoLauf1")->SpeedDelay(),
                 ding<QSlider>(d.get(), "sldPanoSpeedDelay")->value());
        QCOMPARE(ding<EffektPanoLauf>(d.get(), "EffektPanoLauf1")->StartSpeed(),
                 ding<QSlider>(d.get(), "sldPanoStartSpeed")->value());
        // Loaded, it writes itself back.
        d->OK_Click();
        // Compares the kind of effect and not the text. A string such as "Lake,abc,30" is read
        // with a default speed, so the text written back need not equal the one loaded.
        QCOMPARE(leseEffektFuerDialog(satz(1).Effektstring()).Art, leseEffektFuerDialog(effekt).Art);
    }

    void openingEndsPlayMode()
    {
        neu(1, breit);
        SchalteSpielmodus(true);
        // Set by hand after the switch to play mode, so that the test starts from a known state:
        // play disabled, stop enabled. Building the dialog has to swap the two.
        leiste.enabled[21] = false;
        leiste.enabled[22] = true;
        auto d = dialog(1);
        QVERIFY(!Spielmodus);
        QVERIFY(leiste.enabled[21] && !leiste.enabled[22]);
    }

    // The rows with a semicolon, an umlaut and blanks check that a chosen name comes back whole,
    // neither split nor trimmed.
    void aNewPictureAsksAtOnce_data()
    {
        QTest::addColumn<QString>("name"); // the file chosen; empty: cancelled
        QTest::newRow("cancelled") << QString();
        QTest::newRow("chosen") << QStringLiteral("breit.png");
        QTest::newRow("a name holding ';'") << QStringLiteral("Holz;Maserung.png");
        QTest::newRow("';', umlaut and blanks") << QStringLiteral("Köln; Dom .png");
    }
    void aNewPictureAsksAtOnce()
    {
        QFETCH(QString, name);
        const bool gewaehlt = !name.isEmpty();
        const QString datei = gewaehlt ? ordner + name : QString();
        // breit.png is in the folder already, and QFile::copy refuses to overwrite an existing
        // file, so that row is used without copying.
        if (gewaehlt && datei != breit)
            QVERIFY(QFile::copy(breit, datei));
        // A record without a file name is what makes a picture new: the dialog then opens the
        // chooser during construction, without a click.
        neu(1, QString());
        if (gewaehlt)
            auswahlen << datei;
        auto d = dialog(1);
        QCOMPARE(auswahlAufrufe, 1);
        // A new picture gets this link whether a file was chosen or not.
        QCOMPARE(ding<QLineEdit>(d.get(), "txtHyperlink")->text(), QStringLiteral("<vollbild>"));
        QCOMPARE(ding<QAbstractButton>(d.get(), "OK")->isEnabled(), gewaehlt);
        QCOMPARE(d->bildDatei(), datei);
        // A default QSize is invalid (-1 x -1) and stands here for the case that no picture was
        // loaded.
        QCOMPARE(d->natuerlicheGroesse(), gewaehlt ? QSize(300, 200) : QSize());
        QVERIFY(meldungen.meldungen.empty());
        QVERIFY(!d->beschaeftigt());
    }

    void anIconBecomesAJpegUnderTheFirstFreeName_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("nurLesbar");
        QTest::addColumn<QString>("ergebnis");
        QTest::addColumn<int>("meldungenDanach");
        // logo.jpg and logo1.jpg exist already. The next digit is appended to the name tried last,
        // so the first free name is logo12.jpg and not logo2.jpg.
        QTest::newRow("ja") << int(meldung::Ja) << false << "logo12.jpg" << 1;
        QTest::newRow("nein") << int(meldung::Nein) << false << "logo.ico" << 1;
        // The conversion is accepted but cannot be saved, which gives a second message. The icon
        // itself is then kept as the picture.
        QTest::newRow("a read-only folder") << int(meldung::Ja) << true << "logo.ico" << 2;
    }
    void anIconBecomesAJpegUnderTheFirstFreeName()
    {
        QFETCH(int, antwort);
        QFETCH(bool, nurLesbar);
        QFETCH(QString, ergebnis);
        QFETCH(int, meldungenDanach);
        // A folder of its own, because its write permission is taken away in one row and the other
        // pictures must not be affected.
        const QString hier = AppPfad + QStringLiteral("logos/");
        QVERIFY(QDir().mkpath(hier));
        // Where permissions do not bind this user, a JPEG name too long for the file system
        // fails the same way as a folder nobody may write into.
        QString name = QStringLiteral("logo");
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        if (nurLesbar) {
            // Locks the folder just to learn whether permissions bind the current user, and
            // unlocks it at once, as the test still has to create files in it.
            const bool bindet = nurlesen::sperre(hier);
            nurlesen::gibFrei(hier);
            // File names are commonly limited to 255 characters. With 250 letters, ".jpg" makes
            // 254 and "1.jpg" makes 255, so both files can be created below; "12.jpg" would make
            // 256, so saving under the first free name fails.
            if (!bindet)
                name = QString(250, QLatin1Char('x'));
        }
        const QString ico = hier + name + QStringLiteral(".ico");
        QVERIFY(icon.save(ico, "ICO"));
        QVERIFY(!bild(hier + name + QStringLiteral(".jpg"), QSize(4, 4)).isEmpty());
        QVERIFY(!bild(hier + name + QStringLiteral("1.jpg"), QSize(4, 4)).isEmpty());
        // Write permission goes last, after the icon and the two JPEG files are in place. Reading
        // and entering the folder stay allowed, so the icon can still be opened.
        if (nurLesbar)
            QVERIFY(QFile(hier).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        neu(1, breit);
        auto d = dialog(1);
        auswahlen << ico;
        meldungen.antworten = {antwort};
        d->CmdSuchen_Click();
        // Comes before the first comparison on purpose: a failed QCOMPARE leaves the function at
        // once, and a folder left without write permission could not be emptied afterwards.
        QFile(hier).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // replace changes ergebnis itself and puts the long name in where that is used. The folder
        // "logos/" is not touched, and the ending that is checked further down stays the same.
        QCOMPARE(d->bildDatei(), hier + ergebnis.replace(QStringLiteral("logo"), name));
        QCOMPARE(int(meldungen.meldungen.size()), meldungenDanach);
        QCOMPARE(meldungen.meldungen[0].text,
                 QStringLiteral("Der ausgewählte Dateityp: ico wird von Netscape nicht unterstützt!\r\r"
                                "Soll dieser Dateityp ins JPEG Format umgewandelt werden?"));
        QCOMPARE(meldungen.meldungen[0].style, meldung::JaNein | meldung::Frage);
        if (meldungenDanach > 1)
            QVERIFY(meldungen.meldungen[1].text.contains(QStringLiteral("konnte nicht gespeichert werden.")));
        // A new file may exist only when the conversion succeeded: refusing it or failing to save
        // must leave nothing behind under that name.
        QCOMPARE(QFile::exists(hier + name + QStringLiteral("12.jpg")), ergebnis.endsWith(QStringLiteral("12.jpg")));
        QCOMPARE(d->natuerlicheGroesse(), QSize(16, 16));
        // The folder of the chosen file is remembered for the next choice in all three rows, even
        // when the conversion was refused or failed.
        QCOMPARE(Optionen.BildOrdner, hier);
    }

    void aChosenFileWithoutPictureIsNotTaken()
    {
        neu(1, breit);
        // The suffix promises a JPEG but the content is plain text, so the refusal has to come
        // from reading the file and not from its name.
        const QString text = ordner + QStringLiteral("notiz.jpg");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Bild");
        f.close();
        auswahlen << text;
        auto d = dialog(1);
        d->CmdSuchen_Click();
        // The former picture and its size stay in force after the refusal, as if nothing had been
        // chosen.
        QCOMPARE(d->bildDatei(), breit);
        QCOMPARE(d->natuerlicheGroesse(), QSize(300, 200));
        QCOMPARE(int(meldungen.meldungen.size()), 1);
        // The file, then why it gives no picture, before the request for another.
        QCOMPARE(meldungen.meldungen[0].text,
                 QStringLiteral("Fehler beim laden des Bildes: \r") + text + QChar(13)
                     + refusal::notAPicture(QStringLiteral("No picture format this program reads")) + QChar(13)
                     + QStringLiteral("Bitte laden Sie ein neues Bild!"));
    }

    // While the helper that reads a chosen file says nothing, the dialog goes on: what was posted
    // to it runs, and the wait cursor shows that it works. Esc breaks the read off: the file is
    // not taken and nothing is said. A read that ran out of time is not taken either, and the
    // message tells why.
    void aSilentHelperHoldsNotTheDialog_data()
    {
        // Adds the columns esc, sekunden and art with their rows; they come from a shared helper
        // and are fetched by the same names below.
        escOderZeitablauf();
    }
    void aSilentHelperHoldsNotTheDialog()
    {
        QFETCH(bool, esc);
        QFETCH(int, sekunden);
        QFETCH(int, art);
        neu(1, breit);
        // Its size differs from the 300 x 200 of breit.png, so the check of the natural size would
        // notice if this picture had been taken after all.
        const QString datei = bild(ordner + QStringLiteral("schweigt.png"), QSize(30, 20));
        QVERIFY(!datei.isEmpty());
        auswahlen << datei;
        auto d = dialog(1);
        // Has to exist before the click, which returns only when the read has ended. In the row
        // without Esc it gets no dialog to send the key to, and the read ends by running out of
        // time.
        EscImSchweigen stumm(QStringLiteral("schweigt.png"), esc ? d.get() : nullptr, sekunden);
        d->CmdSuchen_Click();
        QCOMPARE(stumm.helfer.beendet(), 1);
        QVERIFY(stumm.wartete);
        QCOMPARE(stumm.zeiger, Qt::WaitCursor);
        // The wait cursor must be gone again after either ending; an override cursor left on the
        // stack would stay for the whole program.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(stumm.helfer.letzte().kind), art);
        QCOMPARE(d->bildDatei(), breit);
        QCOMPARE(d->natuerlicheGroesse(), QSize(300, 200));
        if (esc) {
            QVERIFY(meldungen.meldungen.empty());
            return;
        }
        QCOMPARE(int(meldungen.meldungen.size()), 1);
        // The message consists of lines parted by character 13: the heading, the path, then the
        // reason. value gives an empty string for a line that is absent, so a shorter message
        // fails the comparison instead of stopping the run.
        const QStringList zeilen = meldungen.meldungen[0].text.split(QChar(13));
        QCOMPARE(zeilen.value(1), datei);
        refusal::Refusal gesagt;
        // Turns the reason's text back into a refusal, so that its kind is compared and not its
        // wording.
        QVERIFY(refusaltext::read(zeilen.value(2), gesagt));
        QCOMPARE(int(gesagt.kind), art);
    }

    // The previews need only the reduced copy: a JPEG file the store does not hold is decoded
    // reduced, its natural size from its header, and the store neither reads nor keeps it. One it
    // holds is reduced from the kept picture. The copy and what OK writes are the same either way.
    void aJpegIsReadOnceReducedUnlessTheStoreHoldsIt_data()
    {
        QTest::addColumn<bool>("gehalten");
        QTest::addColumn<bool>("gezeigt");
        QTest::newRow("not held, unseen") << false << false;
        QTest::newRow("not held, shown") << false << true;
        QTest::newRow("held, unseen") << true << false;
        QTest::newRow("held, shown") << true << true;
    }
    void aJpegIsReadOnceReducedUnlessTheStoreHoldsIt()
    {
        QFETCH(bool, gehalten);
        QFETCH(bool, gezeigt);
        // Pictures kept from earlier tests would falsify the counts and the rows that expect the
        // file not to be held.
        pictureCache().clear();
        const QString datei = zweifarbig(ordner + QStringLiteral("gross.jpg"), QSize(1280, 800));
        QVERIFY(!datei.isEmpty());
        // Stays null when the store is not to hold the file. The later comparison with keptPicture
        // covers both cases: null means that nothing was kept, otherwise the very same object is
        // still there.
        std::shared_ptr<const cDIBSection> ganz;
        if (gehalten)
            QVERIFY(ganz = pictureCache().picture(datei));
        // 200 x 125 has the proportions of 1280 x 800 already, so fitting the element on OK must
        // leave its size as it is.
        BildTyp &b = neu(1, datei, 200, 125);
        b.Proportional = -1;
        // Both counters are read after the store was filled, so that the decode above is not
        // charged to the dialog.
        const int storeLesungen = pictureCache().decodeCount();
        const int ladeLesungen = bildDateiLesungen();
        QImage kopie;
        const auto pruefe = [&](FrmFrageBild &d) {
            QCOMPARE(d.natuerlicheGroesse(), QSize(1280, 800));
            // Without a kept picture the copy must exist at once, with no waiting. With one it is
            // made later, which is why the line after this waits for it.
            if (!gehalten)
                QVERIFY(d.kopieDa()); // made with the reduced decode
            QTRY_VERIFY(d.kopieDa());
            kopie = ding<QLabel>(&d, "Image1")->pixmap().toImage();
        };
        if (gezeigt) {
            zeige(1, [&](FrmFrageBild &d) {
                pruefe(d);
                d.OK_Click();
            });
        } else {
            auto d = dialog(1);
            // Unseen, the copy of a kept picture is made when a preview asks for it.
            QCOMPARE(d->kopieDa(), !gehalten);
            // Tab 3 holds the effects. Opening it and choosing rain asks for a preview, and this
            // request causes the copy to be made from the kept picture.
            ding<QTabWidget>(d.get(), "SSTab1")->setCurrentIndex(3);
            ding<QRadioButton>(d.get(), "optRain")->setChecked(true);
            pruefe(*d);
            d->OK_Click();
        }
        QCOMPARE(pictureCache().decodeCount(), storeLesungen);
        QCOMPARE(bildDateiLesungen(), ladeLesungen);
        QCOMPARE(pictureCache().keptPicture(datei).get(), ganz.get());
        // The reduced copy: the shorter side 320 pixels, red on the left, blue on the right.
        QCOMPARE(kopie.size(), QSize(512, 320));
        QVERIFY(nahe(kopie.pixelColor(100, 160), Qt::red));
        QVERIFY(nahe(kopie.pixelColor(412, 160), Qt::blue));
        QVERIFY(nahe(kopie.pixelColor(0, 0), Qt::red));
        QVERIFY(nahe(kopie.pixelColor(511, 319), Qt::blue));
        // OK: the natural size, and the element fitted to its proportions.
        const BildTyp &s = satz(1);
        // The QRect serves as a bundle of four numbers, so that one comparison reports them all;
        // it is not a rectangle on the page.
        QCOMPARE(QRect(s.Width, s.Height, s.OriginalBreite, s.OriginalHoehe), QRect(200, 125, 1280, 800));
        QCOMPARE(int(meldungen.meldungen.size()), 0);
    }

    // Unseen use reads the picture whole through the store, which then holds it for the element
    // shown next: each file read once for the batch insert.
    void unseenUseReadsThePictureWholeForTheElement_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("element");
        QTest::addColumn<int>("ergebnis");
        QTest::addColumn<QRect>("groesse"); // width and height stored; OriginalBreite, OriginalHoehe
        QTest::addColumn<int>("meldungenDanach");
        QTest::newRow("a JPEG") << "gross.jpg" << 1 << int(FrmFrageBild::Anwendung::Uebernommen)
                                << QRect(1280, 800, 1280, 800) << 0;
        // Unseen, a file that gives no picture is named by the caller.
        QTest::newRow("no picture") << "kaputt.jpg" << 1 << int(FrmFrageBild::Anwendung::KeinBild)
                                    << QRect(200, 200, 0, 0) << 0;
        // The page has records 0 and 1, so element 2 is refused before the file is read: the count
        // of decodes stays the same and record 1 keeps its 200 x 200.
        QTest::newRow("no element") << "gross.jpg" << 2 << int(FrmFrageBild::Anwendung::Abgelehnt)
                                    << QRect(200, 200, 0, 0) << 0;
    }
    void unseenUseReadsThePictureWholeForTheElement()
    {
        QFETCH(QString, datei);
        QFETCH(int, element);
        QFETCH(int, ergebnis);
        QFETCH(QRect, groesse);
        QFETCH(int, meldungenDanach);
        pictureCache().clear();
        QVERIFY(!zweifarbig(ordner + QStringLiteral("gross.jpg"), QSize(1280, 800)).isEmpty());
        QFile kaputt(ordner + QStringLiteral("kaputt.jpg"));
        QVERIFY(kaputt.open(QIODevice::WriteOnly));
        // The file begins like a JPEG and then breaks off, so its content fails and not its name.
        // The blank after the last byte also ends the hexadecimal escape.
        kaputt.write("\xFF\xD8\xFF\xE0 nothing more");
        kaputt.close();
        const QString pfad = ordner + datei;
        neu(1, pfad);
        const int gelesen = pictureCache().decodeCount();
        // Applies the dialog's work to the element without showing it. The chooser passed in
        // answers with an empty list, so no file can come from there.
        const auto a = FrmFrageBild::wendeAn(slot, element, true, true, [] { return QStringList(); });
        QCOMPARE(int(a), ergebnis);
        const BildTyp &s = satz(1);
        QCOMPARE(QRect(s.Width, s.Height, s.OriginalBreite, s.OriginalHoehe), groesse);
        QCOMPARE(int(meldungen.meldungen.size()), meldungenDanach);
        // The picture read once, through the store, which keeps it.
        QCOMPARE(pictureCache().decodeCount(), gelesen + (element == 1 ? 1 : 0));
        // The store may hold the file just when it was taken over; after a failed decode or a
        // refusal there must be no entry for it.
        const auto kept = pictureCache().keptPicture(pfad);
        QCOMPARE(kept ? QSize(kept->Width(), kept->Height()) : QSize(),
                 ergebnis == int(FrmFrageBild::Anwendung::Uebernommen) ? QSize(1280, 800) : QSize());
    }

    void thePreviewFitsThePictureOrTheElement()
    {
        neu(1, flach, 100, 100);
        auto d = dialog(1);
        QVERIFY(!ding<QCheckBox>(d.get(), "ChkProportional")->isChecked());
        // Without proportions the preview takes the shape of the element. That is 100 x 100, so
        // the flat 400 x 100 picture is shown stretched to a square.
        QCOMPARE(ding<QLabel>(d.get(), "Image1")->size(), QSize(219, 219));
        // Ticking this box ticks ChkProportional too, and the preview changes to the picture's own
        // shape of 4 to 1: 249 wide and 249 / 4 = 62 high.
        QTest::mouseClick(ding<QCheckBox>(d.get(), "chkOriginalgroesse"), Qt::LeftButton);
        QVERIFY(ding<QCheckBox>(d.get(), "ChkProportional")->isChecked());
        QCOMPARE(ding<QLabel>(d.get(), "Image1")->size(), QSize(249, 62));
        // The link works in one direction: unticking the natural size leaves the proportions
        // ticked, and they have to be cleared by a click of their own before the square comes
        // back.
        QTest::mouseClick(ding<QCheckBox>(d.get(), "chkOriginalgroesse"), Qt::LeftButton);
        QVERIFY(ding<QCheckBox>(d.get(), "ChkProportional")->isChecked());
        QTest::mouseClick(ding<QCheckBox>(d.get(), "ChkProportional"), Qt::LeftButton);
        QCOMPARE(ding<QLabel>(d.get(), "Image1")->size(), QSize(219, 219));
    }

    void theEffectPreviewsTakeTheirGeometry_data()
    {
        QTest::addColumn<QString>("effekt");
        QTest::addColumn<QSize>("steuerelement");
        QTest::addColumn<QSize>("kasten"); // the lake's box
        // The picture is reduced to 150 x 100, and the box is as high as that height times border
        // / 50. Border 50 gives 100, and border 25 gives 50. The control is one pixel lower than
        // the box.
        QTest::newRow("lake 50") << "Lake, 40, 50,0,0,0" << QSize(150, 99) << QSize(150, 100);
        QTest::newRow("lake 25") << "Lake, 40, 25,0,0,0" << QSize(150, 49) << QSize(150, 50);
        // Border 100 would give 150 x 200, which is too high. Fitted into 150 it becomes 150 x 150
        // / 200 = 112 wide and 150 high.
        QTest::newRow("lake 100") << "Lake, 40, 100,0,0,0" << QSize(112, 149) << QSize(112, 150);
        QTest::newRow("rain") << "Rain, 50, 50,0,0,0" << QSize(150, 100) << QSize();
        QTest::newRow("underwater") << "UnderWater, 25, 10, 10, 20,0,0,0" << QSize(150, 100) << QSize();
    }
    void theEffectPreviewsTakeTheirGeometry()
    {
        QFETCH(QString, effekt);
        QFETCH(QSize, steuerelement);
        QFETCH(QSize, kasten);
        neu(1, breit).Effektstring() = effekt;
        zeige(1, [&](FrmFrageBild &d) {
            // Nothing is built before the tab is opened, not even by the lake's rebuild that a
            // stored border of its own asks for.
            QTRY_VERIFY(!ding<QTimer>(&d, "tmrMAchLake")->isActive());
            // Waits until the timer and all pending work have run out. A count of 0 before that
            // would prove nothing, as a build could still follow.
            QTRY_VERIFY(!d.beschaeftigt());
            QCOMPARE(d.vorschauBauten(), 0);
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            QTRY_COMPARE(d.vorschauBauten(), 1);
            // The row's effect string decides which option is checked, and the control to measure
            // is picked from that.
            QWidget *c = ding<QWidget>(&d, ding<QRadioButton>(&d, "optLake")->isChecked() ? "EffektSee1"
                                           : ding<QRadioButton>(&d, "optRain")->isChecked() ? "EffektRegen1"
                                                                    : "EffektUnterwasser1");
            QCOMPARE(c->size(), steuerelement);
            QVERIFY(c->isVisible());
            if (kasten.isValid()) {
                QCOMPARE(d.lakeBild().size(), kasten);
                // The picture at the top, black below it when the border is above 50.
                QCOMPARE(d.lakeBild().pixelColor(5, 5), QColor(Qt::blue));
                // At border 100 the picture fills the upper half of the box and the last row is
                // black. At 50 and below the picture reaches the bottom, so the last row is blue.
                QCOMPARE(d.lakeBild().pixelColor(5, kasten.height() - 1),
                         kasten.height() > 100 ? QColor(Qt::black) : QColor(Qt::blue));
            }
        });
    }

    void everyCaptionShowsWholeOnEveryTabAndEffect()
    {
        neu(1, breit).Effektstring() = QStringLiteral("UnderWater, 25, 12, 10, 20,0,0,0");
        QStringList fehler;
        zeige(1, [&](FrmFrageBild &d) {
            const auto sammle = [&](const QStringList &neu) {
                // A caption that is cut off with several effects is listed once.
                for (const QString &f : neu)
                    if (!fehler.contains(f))
                        fehler << f;
            };
            sammle(beschriftung::abgeschnittenAufAllenKarten(&d));
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            for (QRadioButton *o : {ding<QRadioButton>(&d, "optKeineAnimation"), ding<QRadioButton>(&d, "optLake"), ding<QRadioButton>(&d, "optRain"), ding<QRadioButton>(&d, "optSnow"),
                                    ding<QRadioButton>(&d, "optPano"), ding<QRadioButton>(&d, "optUnderWater")}) {
                o->click();
                // Lets the newly shown panel be laid out before its captions are measured.
                QCoreApplication::processEvents();
                sammle(beschriftung::abgeschnitten(&d));
            }
            ding<QRadioButton>(&d, "optUnderWater")->click();
            // The screenshot is taken once a preview exists; otherwise it would show the panel
            // without its picture.
            QTRY_VERIFY(d.vorschauBauten() > 0);
            speichereBildschirm(&d, QStringLiteral("picture_dialog_water.png"));
        });
        // Checked after the dialog has closed, so one run names every caption that is cut off and
        // not just the first.
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join(QLatin1Char('\n'))));
    }

    void theStoredDensityShowsInTheFirstPreview_data()
    {
        QTest::addColumn<QString>("effekt");
        QTest::addColumn<int>("anzahl");
        // 150 x 100 pixels: density x 15; rain a eleventh of it.
        QTest::newRow("snow 70") << "Snow, 30, 70,0,0,0" << 1050;
        // 50 x 15 = 750, and 750 / 11 = 68.2 is cut to 68.
        QTest::newRow("rain 50") << "Rain, 50, 50,0,0,0" << 68;
    }
    void theStoredDensityShowsInTheFirstPreview()
    {
        QFETCH(QString, effekt);
        QFETCH(int, anzahl);
        neu(1, breit).Effektstring() = effekt;
        zeige(1, [&](FrmFrageBild &d) {
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            // No slider is moved before the check. The count has to come from the stored density
            // and the control's final size, not from a later change.
            QTRY_COMPARE(d.vorschauBauten(), 1);
            QCOMPARE(ding<EffektRegen>(&d, "EffektRegen1")->size(), QSize(150, 100));
            QCOMPARE(ding<EffektRegen>(&d, "EffektRegen1")->Anzahl(), anzahl);
        });
    }

    void thePanoramaPreviewKeepsTheControlsHeight()
    {
        neu(1, breit).Effektstring() = QStringLiteral("Pano, 10, 10,");
        zeige(1, [](FrmFrageBild &d) {
            // Taken before the tab is opened, as the build is what might change the size.
            const QSize vorher = ding<EffektPanoLauf>(&d, "EffektPanoLauf1")->size();
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            QTRY_COMPARE(d.vorschauBauten(), 1);
            QCOMPARE(ding<EffektPanoLauf>(&d, "EffektPanoLauf1")->size(), vorher);
            QCOMPARE(ding<EffektPanoLauf>(&d, "EffektPanoLauf1")->Picture().height(), vorher.height());
            // The picture is scaled to the control's height. At 300 x 200 its width is 3 / 2 of
            // that and may exceed the control, since the panorama moves across it.
            QCOMPARE(ding<EffektPanoLauf>(&d, "EffektPanoLauf1")->Picture().width(), vorher.height() * 3 / 2);
        });
    }

    void theLakeIsRebuiltOnceAfterTheBorderMoves()
    {
        neu(1, breit).Effektstring() = QStringLiteral("Lake, 40, 50,0,0,0");
        zeige(1, [](FrmFrageBild &d) {
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            QTRY_COMPARE(d.vorschauBauten(), 1);
            ding<QSlider>(&d, "sldLakeGrenze")->setFocus();
            // Five single steps take the border from 50 to 55. The number box follows at once,
            // while the rebuild waits for its timer, so the five steps lead to one build.
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(ding<QSlider>(&d, "sldLakeGrenze"), Qt::Key_Up);
            QCOMPARE(ding<QLineEdit>(&d, "txtLakeGrenze")->text(), QStringLiteral("55"));
            QCOMPARE(d.vorschauBauten(), 1);
            QTRY_COMPARE(d.vorschauBauten(), 2);
            QVERIFY(!ding<QTimer>(&d, "tmrMAchLake")->isActive()); // no second rebuild pending
            // 100 x 55 / 50 = 110: the new border is in the picture.
            QCOMPARE(d.lakeBild().height(), 110);
            // Back on "Bild" and again on "Animation": built anew.
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(0);
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            // Compared without waiting: the reduced copy is there already, so returning to the tab
            // builds the preview straight away.
            QCOMPARE(d.vorschauBauten(), 3);
            QTest::mouseClick(ding<QRadioButton>(&d, "optKeineAnimation"), Qt::LeftButton);
            QVERIFY(!ding<QWidget>(&d, "picLake")->isVisible());
        });
    }

    void aSetValueRunsNoUserOnlyHandler()
    {
        neu(1, breit);
        auto d = dialog(1);
        // setValue sends valueChanged but not actionTriggered, which QSlider sends for a user's
        // action. These two sliders pass their value on for such an action alone, so the label
        // stays at 15 and the border's box at 50.
        ding<QSlider>(d.get(), "sldRahmenDicke")->setValue(40);
        ding<QSlider>(d.get(), "sldLakeGrenze")->setValue(80);
        QCOMPARE(ding<QLabel>(d.get(), "lblRahmenDicke")->text(), QStringLiteral("15"));
        QCOMPARE(ding<QLineEdit>(d.get(), "txtLakeGrenze")->text(), QStringLiteral("50"));
        // triggerAction counts as a user's action. It adds one page step of 5 to the 40 set above,
        // and the label now shows 45.
        ding<QSlider>(d.get(), "sldRahmenDicke")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(ding<QLabel>(d.get(), "lblRahmenDicke")->text(), QStringLiteral("45"));
        // The underwater sliders react to every change of value, so here setValue is enough to
        // reach both the box and the effect control.
        ding<QSlider>(d.get(), "sldUnderwaterWavehigh")->setValue(33);
        QCOMPARE(ding<QLineEdit>(d.get(), "txtUnderwaterWavehigh")->text(), QStringLiteral("33"));
        QCOMPARE(ding<EffektUnterwasser>(d.get(), "EffektUnterwasser1")->Wavehigh(), 33);
    }

    void numberBoxesAreCleanedWhenTheEditEnds_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("sauber");
        QTest::newRow("above the maximum") << "txtLakeSpeed" << "250" << "200";
        QTest::newRow("leading zeros") << "txtRainSnowAnzahl" << "007" << "7";
        QTest::newRow("empty") << "txtPanoSpeedDelay" << "" << "1";
        QTest::newRow("letters") << "txtUnderwaterWaveWidth" << "abc" << "1";
        // The border is loaded as 70. The box passes through empty and "5" before it holds "50",
        // and neither may be corrected to a number while the user is still typing.
        QTest::newRow("typed through a cleared box") << "txtLakeGrenze" << "50" << "50";
    }
    void numberBoxesAreCleanedWhenTheEditEnds()
    {
        QFETCH(QString, feld);
        QFETCH(QString, getippt);
        QFETCH(QString, sauber);
        neu(1, breit).Effektstring() = QStringLiteral("Lake, 40, 70,0,0,0");
        zeige(1, [&](FrmFrageBild &d) {
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            auto *f = d.findChild<QLineEdit *>(feld);
            f->setFocus();
            f->selectAll();
            // Clears the box even when nothing is typed afterwards, as in the row "empty". Return
            // then ends the edit, and that is when the text is corrected.
            QTest::keyClick(f, Qt::Key_Backspace);
            QTest::keyClicks(f, getippt);
            QTest::keyClick(f, Qt::Key_Return);
            QCOMPARE(f->text(), sauber);
            // The slider carries the box's name with another prefix. One slider is written with a
            // capital S, SldRainSnowSpeed, and findChild distinguishes case, so both spellings are
            // tried.
            const QString regler = QStringLiteral("sld") + feld.mid(3);
            auto *s = d.findChild<QSlider *>(regler) ? d.findChild<QSlider *>(regler)
                                                     : d.findChild<QSlider *>(QStringLiteral("Sld") + feld.mid(3));
            QVERIFY(s);
            QCOMPARE(s->value(), sauber.toInt());
            if (feld == QLatin1String("txtLakeSpeed"))
                QCOMPARE(ding<EffektSee>(&d, "EffektSee1")->Speed(), 200);
        });
    }

    void theParticleCountFollowsTheDensity()
    {
        neu(1, breit).Effektstring() = QStringLiteral("Rain, 50, 50,0,0,0");
        auto d = dialog(1);
        ding<EffektRegen>(d.get(), "EffektRegen1")->resize(150, 150);
        // Moves to 51 and back because setValue(50) on a slider that stands at 50 sends no signal,
        // and nothing would be counted anew.
        ding<QSlider>(d.get(), "sldRainSnowAnzahl")->setValue(51);
        ding<QSlider>(d.get(), "sldRainSnowAnzahl")->setValue(50);
        // The density 50 on 150 x 150 pixels gives 50 x 22.5 = 1125, and rain takes an eleventh of
        // it: 102.
        QCOMPARE(ding<EffektRegen>(d.get(), "EffektRegen1")->Anzahl(), 102);
        // The preview of snow sizes the control to the picture, 150 x 100, and counts the
        // flakes for that size at once.
        ding<QRadioButton>(d.get(), "optSnow")->setChecked(true);
        QVERIFY(ding<EffektRegen>(d.get(), "EffektRegen1")->Snow());
        QTRY_COMPARE(ding<EffektRegen>(d.get(), "EffektRegen1")->size(), QSize(150, 100));
        QCOMPARE(ding<EffektRegen>(d.get(), "EffektRegen1")->Anzahl(), 750);
        ding<QSlider>(d.get(), "sldRainSnowAnzahl")->setValue(51);
        ding<QSlider>(d.get(), "sldRainSnowAnzahl")->setValue(50);
        QCOMPARE(ding<EffektRegen>(d.get(), "EffektRegen1")->Anzahl(), 750);
        // Changing from rain to snow keeps the speed the user had; snow's default of 30 applies to
        // a stored 0.
        QCOMPARE(ding<QSlider>(d.get(), "SldRainSnowSpeed")->value(), 50);
    }

    void abbrechenWaitsForAPreviewBeingBuilt()
    {
        neu(1, breit);
        zeige(1, [](FrmFrageBild &d) {
            QTRY_VERIFY(d.kopieDa());
            // Another picture: its reduced copy is made off the event loop, and the lake waits
            // for it.
            QVERIFY(d.verarbeiteBild(d.bildDatei()));
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            ding<QRadioButton>(&d, "optLake")->setChecked(true);
            QVERIFY(d.beschaeftigt());
            // Both ways out are tried while the preview is pending. Neither may close the dialog
            // or be remembered for later, so it is still visible afterwards.
            QTest::mouseClick(ding<QAbstractButton>(&d, "Abbrechen"), Qt::LeftButton);
            d.OK_Click();
            QVERIFY(d.isVisible());
            QTRY_VERIFY(!d.beschaeftigt());
            // The pending preview was finished and not dropped, and the ignored clicks caused no
            // second one.
            QCOMPARE(d.vorschauBauten(), 1);
            QTest::mouseClick(ding<QAbstractButton>(&d, "Abbrechen"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
            QCOMPARE(d.result(), int(QDialog::Rejected));
        });
    }

    void aPreviewAskedForIsNotBuiltOnceItsTabIsLeft()
    {
        neu(1, breit);
        zeige(1, [](FrmFrageBild &d) {
            QTRY_VERIFY(d.kopieDa());
            // The lake waits for the reduced copy of a picture chosen anew; the tab is left
            // before the copy comes.
            QVERIFY(d.verarbeiteBild(d.bildDatei()));
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            ding<QRadioButton>(&d, "optLake")->setChecked(true);
            QVERIFY(d.beschaeftigt());
            // Leaving the tab withdraws the request. When the copy arrives, nothing is built and
            // the dialog is not busy any more.
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(0);
            QTRY_VERIFY(d.kopieDa());
            QVERIFY(!d.beschaeftigt());
            QCOMPARE(d.vorschauBauten(), 0);
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            // Coming back asks anew, and as the copy is ready by now the lake is built within the
            // call.
            QCOMPARE(d.vorschauBauten(), 1);
            QCOMPARE(d.lakeBild().size(), QSize(150, 100));
        });
    }

    void aCancelledColourChangesNothing_data()
    {
        QTest::addColumn<bool>("abgebrochen");
        QTest::newRow("cancelled") << true;
        QTest::newRow("chosen") << false;
    }
    void aCancelledColourChangesNothing()
    {
        QFETCH(bool, abgebrochen);
        neu(1, breit).Rahmenstring() = QStringLiteral("15,50,50,255,/gone/holz.png,1,");
        setzeFarbwahl([&](qint32 Farbe) -> std::optional<qint32> {
            // No value means that the user cancelled. Otherwise a colour one higher than the
            // current one is returned, so the change can be told from the old colour.
            if (abgebrochen)
                return std::nullopt;
            return Farbe + 1;
        });
        auto d = dialog(1);
        ding<QCheckBox>(d.get(), "chkRahmenAusSeitenHintergrund")->setChecked(true);
        // Differs from the frame's colour 255, so a cancel that took over the page's colour would
        // be noticed.
        Seitendaten[slot].Hintergrundfarbe = 0x00FF00;
        const QString textur = ding<Rahmenseite>(d.get(), "Rahmenseite")->rahmenTextur();
        const qint32 farbe = ding<Rahmenseite>(d.get(), "Rahmenseite")->rahmenFarbe();
        ding<Rahmenseite>(d.get(), "Rahmenseite")->CmdColor_Click();
        QCOMPARE(ding<Rahmenseite>(d.get(), "Rahmenseite")->rahmenFarbe(), abgebrochen ? farbe : farbe + 1);
        // Choosing a colour removes the texture and unticks the page background, as the frame now
        // has a source of its own. Cancelling leaves all three as they were.
        QCOMPARE(ding<Rahmenseite>(d.get(), "Rahmenseite")->rahmenTextur(), abgebrochen ? textur : QString());
        QCOMPARE(ding<QCheckBox>(d.get(), "chkRahmenAusSeitenHintergrund")->isChecked(), abgebrochen);
    }

    void theFrameCanComeFromThePageBackground()
    {
        neu(1, breit);
        // The lowest byte of a stored colour is red, so 0x0000FF appears as red in the sample
        // below.
        Seitendaten[slot].Hintergrundfarbe = 0x0000FF;
        Seitendaten[slot].Hintergrund = QStringLiteral("/fehlt/papier.jpg");
        auto d = dialog(1);
        ding<QCheckBox>(d.get(), "chkRahmen")->setChecked(true);
        QTest::mouseClick(ding<QCheckBox>(d.get(), "chkRahmenAusSeitenHintergrund"), Qt::LeftButton);
        QCOMPARE(ding<Rahmenseite>(d.get(), "Rahmenseite")->rahmenFarbe(), 0x0000FF);
        // The path is taken over as the page has it, even though no such file exists.
        QCOMPARE(ding<Rahmenseite>(d.get(), "Rahmenseite")->rahmenTextur(), QStringLiteral("/fehlt/papier.jpg"));
        QCOMPARE(hintergrund(ding<QWidget>(d.get(), "PicHintergrund")), QColor(Qt::red));
        // The label is the box's caption.
        QTest::mouseClick(ding<QLabel>(d.get(), "Label1"), Qt::LeftButton);
        QVERIFY(ding<QCheckBox>(d.get(), "chkFuerAlle")->isChecked());
        QTest::mouseClick(ding<QLabel>(d.get(), "Label1"), Qt::LeftButton);
        QVERIFY(!ding<QCheckBox>(d.get(), "chkFuerAlle")->isChecked());
    }

    void okWritesTheRecord_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("effekt");    // the option chosen
        QTest::addColumn<int>("grenze");        // the lake's border
        QTest::addColumn<QString>("haken");     // "", "p", "o", "po"
        QTest::addColumn<QRect>("groesse");     // width and height stored; OriginalBreite, OriginalHoehe
        QTest::addColumn<QString>("effektstring");
        QTest::newRow("none") << "breit" << "optKeineAnimation" << 50 << "" << QRect(200, 200, 300, 200) << "";
        // A lake adds rows below the picture, in these rows (border - 50) percent of its height.
        // Border 80 makes 200 rows into 260, and the element, 200 wide and proportional, becomes
        // 200 x 260 / 300 = 173 high.
        QTest::newRow("lake 80") << "breit" << "optLake" << 80 << "p" << QRect(200, 173, 300, 260)
                                 << "Lake, 40, 80,0,0,0";
        // 300 rows plus 30 percent are 390. Without the proportions the element keeps its 200 x
        // 200.
        QTest::newRow("lake 80 on 300 rows") << "hoch" << "optLake" << 80 << "" << QRect(200, 200, 200, 390)
                                             << "Lake, 40, 80,0,0,0";
        QTest::newRow("proportional") << "flach" << "optKeineAnimation" << 50 << "p" << QRect(200, 50, 400, 100) << "";
        // With both boxes ticked the element gets the picture's 400 x 100, without the lake's
        // rows. Those are counted in the stored original height of 150.
        QTest::newRow("natural size wins") << "flach" << "optLake" << 100 << "po" << QRect(400, 100, 400, 150)
                                           << "Lake, 40, 100,0,0,0";
        // The file does not exist, so no size can be worked out: the element and the old original
        // size 7 x 9 stay. The effect is still written, with the speed and density 5 that rain
        // shares with the snow loaded before.
        QTest::newRow("no picture") << "fehlt" << "optRain" << 50 << "po" << QRect(200, 200, 7, 9)
                                    << "Rain, 5, 5,0,0,0";
    }
    void okWritesTheRecord()
    {
        QFETCH(QString, datei);
        QFETCH(QString, effekt);
        QFETCH(int, grenze);
        QFETCH(QString, haken);
        QFETCH(QRect, groesse);
        QFETCH(QString, effektstring);
        const QString hoch = bild(ordner + QStringLiteral("hoch.png"), QSize(200, 300));
        const QString pfad = datei == QLatin1String("breit") ? breit
                           : datei == QLatin1String("flach") ? flach
                           : datei == QLatin1String("hoch")  ? hoch
                                                             : ordner + QStringLiteral("fehlt.png");
        BildTyp &b = neu(1, pfad);
        // Starts with another effect, so the row "none" shows that OK empties the string and does
        // not just leave it alone.
        b.Effektstring() = QStringLiteral("Snow, 5, 5,0,0,0");
        b.OriginalBreite = 7;
        b.OriginalHoehe = 9;
        auto d = dialog(1);
        d->findChild<QRadioButton *>(effekt)->setChecked(true);
        ding<QSlider>(d.get(), "sldLakeGrenze")->setValue(grenze);
        // The slider is set from code and does not pass its value to the box, so the box is filled
        // separately to keep the two alike.
        ding<QLineEdit>(d.get(), "txtLakeGrenze")->setText(QString::number(grenze));
        ding<QCheckBox>(d.get(), "ChkProportional")->setChecked(haken.contains(QLatin1Char('p')));
        ding<QCheckBox>(d.get(), "chkOriginalgroesse")->setChecked(haken.contains(QLatin1Char('o')));
        ding<QRadioButton>(d.get(), "optLinkVerhalten2")->setChecked(true);
        d->OK_Click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        const BildTyp &s = satz(1);
        QCOMPARE(QRect(s.Width, s.Height, s.OriginalBreite, s.OriginalHoehe), groesse);
        QCOMPARE(s.Effektstring(), effektstring);
        // The frame is written with its defaults even when it is off. The closing comma belongs to
        // it, as the mark before it is not read without one.
        QCOMPARE(s.Rahmenstring(), QStringLiteral("15,50,50,0,None,0,"));
        QCOMPARE(s.Datei, pfad);
        QCOMPARE(s.LinkZiel, 2);
        QCOMPARE(s.Proportional, qint16(haken.contains(QLatin1Char('p')) ? -1 : 0));
        QCOMPARE(s.Originalgroesse, haken.contains(QLatin1Char('o')) ? -1 : 0);
        QCOMPARE(s.Left, qint16(10));
        // -1 marks the page as changed.
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
    }

    void aLinkInOtherScriptsStaysWholeWhileItIsEdited()
    {
        // The link keeps every character in the page file: the box takes them all.
        neu(1, breit);
        auto d = dialog(1);
        auto *feld = ding<QLineEdit>(d.get(), "txtHyperlink");
        feld->setText(QStringLiteral("/fotos/Лес.jpg"));
        feld->setFocus();
        feld->end(false);
        QTest::keyClick(feld, Qt::Key_Backspace);
        // The letter is not in Latin-1 and has no key code of its own, so the event is sent with
        // the text it produces.
        QTest::sendKeyEvent(QTest::Click, feld, Qt::Key_unknown, QStringLiteral("Ω"), Qt::NoModifier);
        QCOMPARE(feld->text(), QStringLiteral("/fotos/Лес.jpΩ"));
        d->OK_Click();
        QCOMPARE(satz(1).Link, QStringLiteral("/fotos/Лес.jpΩ"));
    }

    void theFrameGoesToEveryPictureOfTheAlbum()
    {
        // An album of two pages: "Eins" open, "Zwei" saved and closed.
        Album.Verzeichnis = AppPfad;
        // Gives a page records 0 to 3 with the same frame and effect. Record 3 is then marked as
        // free; it and record 0 serve to show which records the dialog must leave alone.
        auto bilder = [this](SeiteTyp &Seite) {
            Seite.Bilder.redim(0, 3);
            for (int i = 0; i <= 3; ++i) {
                Seite.Bilder[i].Datei = breit;
                Seite.Bilder[i].Rahmenstring() = QStringLiteral("1,2,3,4,None,0,");
                Seite.Bilder[i].Effektstring() = QStringLiteral("Snow, 5, 5,0,0,0");
            }
            Seite.Bilder[3].Frei = -1;
        };
        bilder(Album.Seitenvorlage);
        bilder(Album.Umschlagvorlage);
        const int eins = NeueSeite(QStringLiteral("Eins"), false, true);
        const int zwei = NeueSeite(QStringLiteral("Zwei"), false, true);
        QVERIFY(eins > 0 && zwei > 0);
        bilder(Seitendaten[eins]);
        bilder(Seitendaten[zwei]);
        Seiteneintrag &e = Album.Seiten[2];
        // Saved before it is closed, because the dialog can reach a closed page only through its
        // file.
        QVERIFY(SpeicherDatei(AppPfad + QStringLiteral("Zwei.apg"), zwei));
        e.Datei = QStringLiteral("Zwei.apg");
        e.Verzeichnis = AppPfad;
        schliesseSeite(zwei);
        QCOMPARE(e.Fensterindex, qint16(0));
        // Counts the page slots in use, from 1 upwards. It is compared before and after, to show
        // that opening the closed page for the change gives its slot back.
        auto belegteSlots = [] {
            int n = 0;
            for (int i = 1; i <= SeitenStatusListe.ubound(); ++i)
                n += SeitenStatusListe[i].Frei == 0;
            return n;
        };
        const int belegt = belegteSlots();

        // From here on dialog and satz work on the open page "Eins".
        slot = eins;
        auto d = dialog(1);
        ding<QCheckBox>(d.get(), "chkRahmen")->setChecked(true);
        ding<QSlider>(d.get(), "sldRahmenDicke")->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QTest::mouseClick(ding<QLabel>(d.get(), "Label1"), Qt::LeftButton);
        d->OK_Click();
        // One page step takes the width from 1 to 6, and the frame is switched on. Light, shadow
        // and colour keep their stored values.
        const QString neu = QStringLiteral("6,2,3,4,None,1,");
        QCOMPARE(satz(1).Rahmenstring(), neu);

        // The closed page has no entry in Seitendaten, so it is read back from its file, which
        // also proves that the change was saved.
        SeiteTyp gelesen;
        bool alt = false;
        QVERIFY(leseSeitenDatei(AppPfad + QStringLiteral("Zwei.apg"), gelesen, alt).ok());
        // The open page, the closed page and both templates have to agree: records 1 and 2 get the
        // new frame, while record 0 and the free record 3 keep the old one. The effect is not
        // spread along with the frame.
        for (const SeiteTyp *s : {&Seitendaten[eins], &gelesen, &Album.Seitenvorlage, &Album.Umschlagvorlage}) {
            QCOMPARE(s->Bilder[0].Rahmenstring(), QStringLiteral("1,2,3,4,None,0,"));
            QCOMPARE(s->Bilder[1].Rahmenstring(), neu);
            QCOMPARE(s->Bilder[2].Rahmenstring(), neu);
            QCOMPARE(s->Bilder[3].Rahmenstring(), QStringLiteral("1,2,3,4,None,0,"));
            QCOMPARE(s->Bilder[2].Effektstring(), QStringLiteral("Snow, 5, 5,0,0,0"));
        }
        // The closed page stays closed, its slot given back.
        QCOMPARE(e.Fensterindex, qint16(0));
        QCOMPARE(belegteSlots(), belegt);
    }

    void okWhileBusyDoesNothing()
    {
        neu(1, breit);
        zeige(1, [this](FrmFrageBild &d) {
            QTRY_VERIFY(d.kopieDa());
            // Choosing another picture makes a new reduced copy necessary, and the rain preview
            // has to wait for it. That keeps the dialog busy while OK is pressed.
            QVERIFY(d.verarbeiteBild(flach));
            ding<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            ding<QRadioButton>(&d, "optRain")->setChecked(true);
            QVERIFY(d.beschaeftigt());
            QTest::mouseClick(ding<QAbstractButton>(&d, "OK"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            // The ignored OK must leave no trace: neither the record nor the page's mark has
            // changed.
            QVERIFY(satz(1).Effektstring().isEmpty());
            QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(0));
            QTRY_VERIFY(!d.beschaeftigt());
            QTest::mouseClick(ding<QAbstractButton>(&d, "OK"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
            // The second press succeeds and writes rain with its defaults, speed 50 and density
            // 50.
            QCOMPARE(satz(1).Effektstring(), QStringLiteral("Rain, 50, 50,0,0,0"));
        });
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated
// .moc is included after it, where the class is complete.
MM_QTEST_REGISTER(tst_picture_dialog, TstPictureDialog)
#include "tst_picture_dialog.moc"
