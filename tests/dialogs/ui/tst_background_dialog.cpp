// Covers: src/album/album_model.cpp
// The page background dialog: play mode ends as it opens, the advance time with "AUS" and the
// remembered time, when OK is enabled, copying the picture into the album folder, what OK writes
// and marks, cancelled choices, the music test and help.
// With MM_SCREENSHOT naming a PNG file it saves a picture of each tab (the tab's number before
// ".png").

#include "album/album_model.h"
#include "base/colour_choice.h"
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
#include "dialogs/background_dialog.h"
#include "dialogs/dialog_services.h"
#include "elements/button_faces.h"
#include "playmode/play_mode.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <optional>

namespace {

// A picture file of one colour; its path.
QString bild(const QString &Pfad, QSize Groesse, QColor Farbe)
{
    // QImage::save creates no folders, so the folder of Pfad has to exist first; mkpath also
    // succeeds when it is already there.
    QDir().mkpath(QFileInfo(Pfad).path());
    QImage img(Groesse, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled. One flat colour lets a test tell
    // which file it has by reading pixel (0, 0).
    img.fill(Farbe);
    // PNG is lossless, so the colour reads back exactly. Two files made here with the same size
    // and colour also have the same bytes, which the rows of copyIntoTheAlbumFolder rely on.
    img.save(Pfad, "PNG");
    return Pfad;
}

// The bytes of a file. One that cannot be opened gives an empty array, just as an empty file does.
QByteArray inhalt(const QString &Pfad)
{
    QFile f(Pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test uses one object for all test functions and calls init() and cleanup() around each
// function and each data row. The members therefore keep their values from one test to the next
// unless init() resets them. The page under test lives in the program's global tables at index
// `slot`; dialogs are built by dialog() and read their chooser answers from the members.
class TstBackgroundDialog : public QObject {
    Q_OBJECT
    Meldungsrekorder meldungen;
    // Registered by address in init() and taken out again in cleanup(), so it has to be a member
    // rather than a local of a test.
    Spielrekorder spiel;
    // The index of the page under test in Seitendaten, Seitenfenster and SeitenStatusListe; found
    // anew in init().
    int slot = 0;
    Chooserantworten bildwahlen;         // the picture chooser's answers, then none
    std::optional<qint32> farbwahl;      // the colour dialog's choice; none: cancelled
    QStringList musikwahlen;             // the music dialog's answers, then ""
    QStringList musikdialoge;            // how it was asked: "Startordner|Filter"

    // Builds the dialog for the page at `slot`, without showing it. The choosers are lambdas that
    // read the members when they are called, so answers can be queued before or after the dialog
    // is built. The page's data must be set before, since the dialog's boxes start from it. The
    // colour choice does not pass through here: it is a global hook set in init().
    std::unique_ptr<FrmFrageHintergrund> dialog()
    {
        Hintergrunddialoge d;
        d.WaehleMediendatei = [this] { return bildwahlen.naechste(); };
        d.ZeigeMusikDialog = [this](const QString &Start, int Filter) {
            musikdialoge << QStringLiteral("%1|%2").arg(Start).arg(Filter);
            // takeFirst() must not be called on an empty list. An empty path stands for a
            // cancelled dialog.
            return musikwahlen.isEmpty() ? QString() : musikwahlen.takeFirst();
        };
        return std::make_unique<FrmFrageHintergrund>(slot, std::move(d));
    }

    // Looks the slot up at each call and returns a reference, so tests write straight into the
    // global page data and see what OK wrote there.
    SeiteTyp &seite() { return Seitendaten[slot]; }

    // Sets the page's title and description so that OK starts enabled.
    void beschrieben()
    {
        // Both texts differ from "Text1" and "Text2", the pair with which OK starts disabled (see
        // okIsEnabledByTheLoadedTexts).
        seite().Titel = QStringLiteral("Reise");
        seite().Beschreibung = QStringLiteral("Am Meer");
    }

    // The box's text replaced at once, as a paste does.
    static void fuegeEin(QLineEdit *Feld, const QString &Text)
    {
        // insert() replaces the selection, so the box goes from the old text to the new one in a
        // single change, with no empty text in between. An empty Text just deletes the selection.
        Feld->selectAll();
        Feld->insert(Text);
    }
    // The box's text replaced key by key.
    static void tippe(QLineEdit *Feld, const QString &Text)
    {
        // Here the box is emptied first and then changes once per key: "#1000017" passes through
        // "", "1", "10" and so on, and whatever the dialog corrects on a change happens between
        // the keys.
        Feld->selectAll();
        QTest::keyClick(Feld, Qt::Key_Delete);
        QTest::keyClicks(Feld, Text);
    }

private Q_SLOTS:
    // Puts the program's global state, the hooks and this object's members back to a known start
    // before each test function and data row.
    void init()
    {
        // The tests append names to AppPfad without a slash of their own, so it has to end in one.
        AppPfad = fenstertest::setzeProgrammZurueck();
        meldungen.installiere();
        spiel = Spielrekorder{};
        // The state that loadingEndsPlayMode expects to find again once play mode is over.
        spiel.enabled[21] = true;
        setzeSpieldienste(&spiel);
        // The slot has to be known before its entries can be set; seite() and dialog() then work
        // on the same page.
        slot = FindeFreienIndex();
        Seitendaten[slot] = SeiteTyp{};
        Seitenfenster[slot].Fenster = true;
        bildwahlen.clear();
        farbwahl.reset();
        // The hook reads farbwahl when the dialog asks, so a test only needs to assign the member.
        // The colour offered to it is ignored.
        setzeFarbwahl([this](qint32) { return farbwahl; });
        musikwahlen.clear();
        musikdialoge.clear();
    }
    // Qt Test calls this after a failed test too. The hooks point into this object, so they are
    // taken out here rather than left for the next test or for the time after the object is gone.
    void cleanup()
    {
        setzeFarbwahl({});
        setzeSpieldienste(nullptr);
        Meldungsrekorder::entferne();
        fenstertest::setzeProgrammZurueck();
    }

    void loadingEndsPlayMode()
    {
        // Play mode is switched on first and the two entries are set by hand afterwards, so they
        // hold the reverse of the expected result whatever the switch did to them.
        SchalteSpielmodus(true);
        spiel.enabled[21] = false;
        spiel.enabled[22] = true;
        // The temporary dialog is destroyed at the end of this line: building it is enough to end
        // play mode, it need not be shown.
        dialog();
        QVERIFY(!Spielmodus);
        QCOMPARE(spiel.enabled[21], true);
        QCOMPARE(spiel.enabled[22], false);
    }

    // Steps, one after the other: "aus" clicks "AUS", "=<text>" pastes the text over the box's,
    // "#<text>" types it over the box's key by key, "<", "<<", ">" and ">>" click their buttons.
    void advanceTime_data()
    {
        // `zeit` is the page's stored advance time. The last three columns are the state after all
        // steps: the box's text, whether "AUS" is down, and the time that MerkZeit() remembers.
        QTest::addColumn<int>("zeit");
        QTest::addColumn<QStringList>("schritte");
        QTest::addColumn<QString>("kasten");
        QTest::addColumn<bool>("aus");
        QTest::addColumn<int>("merk");

        QTest::newRow("0 opens off") << 0 << QStringList{} << "0" << true << 0;
        QTest::newRow("30 opens on") << 30 << QStringList{} << "30" << false << 30;
        // "AUS" only changes what is shown: the box says 0 while 30 stays remembered, which is how
        // the second click in the next row can bring it back.
        QTest::newRow("AUS on shows 0") << 30 << QStringList{"aus"} << "0" << true << 30;
        QTest::newRow("AUS off again shows 30") << 30 << QStringList{"aus", "aus"} << "30" << false << 30;
        // A typed 0 presses "AUS" and, unlike a click on it, also replaces the remembered time. In
        // the next row, releasing "AUS" therefore has only 0 to show.
        QTest::newRow("typing 0") << 30 << QStringList{"#0"} << "0" << true << 0;
        QTest::newRow("typing 0 then AUS off") << 30 << QStringList{"#0", "aus"} << "0" << false << 0;
        QTest::newRow("typing past the maximum") << 30 << QStringList{"#1000017"} << "100000" << false << 100000;
        // The double arrows step by 5 and the single ones by 1. Here 3 - 5 falls below zero, is
        // held at 0, and 0 means "AUS".
        QTest::newRow("<< at 3") << 3 << QStringList{"<<"} << "0" << true << 0;
        // The step starts from the remembered 30 and not from the 0 on show, giving 31, and it
        // releases "AUS".
        QTest::newRow("> with AUS on") << 30 << QStringList{"aus", ">"} << "31" << false << 31;
        // 30 - 1 + 5 + 5 = 39.
        QTest::newRow("< and >>") << 30 << QStringList{"<", ">>", ">>"} << "39" << false << 39;
        QTest::newRow("above the maximum") << 30 << QStringList{"=100001"} << "100000" << false << 100000;
        QTest::newRow("negative") << 30 << QStringList{"=-5"} << "0" << true << 0;
        // An empty box counts as 0, which also presses "AUS".
        QTest::newRow("empty") << 30 << QStringList{"="} << "0" << true << 0;
        QTest::newRow("leading zeros") << 0 << QStringList{"=007"} << "7" << false << 7;
        // A stored backward advance is shown as none.
        QTest::newRow("stored negative") << -4 << QStringList{} << "0" << true << 0;
    }
    void advanceTime()
    {
        QFETCH(int, zeit);
        QFETCH(QStringList, schritte);
        seite().Navigation.Weiterschaltzeit = zeit;
        // With this pair of texts OK starts disabled, so the last check can show that no change of
        // the time enables it.
        seite().Titel = QStringLiteral("Text1");
        seite().Beschreibung = QStringLiteral("Text2");
        auto d = dialog();
        for (const QString &s : schritte) {
            // The commands are compared as whole strings, so "<" does not catch "<<". Only "=" and
            // "#" are prefixes, with the text for the box behind them.
            if (s == QLatin1String("aus"))
                benannt<QPushButton>(d.get(), "chkAutotimeAus")->click();
            else if (s.startsWith(QLatin1Char('=')))
                fuegeEin(benannt<QLineEdit>(d.get(), "txtWeiterschaltungZeit"), s.mid(1));
            else if (s.startsWith(QLatin1Char('#')))
                tippe(benannt<QLineEdit>(d.get(), "txtWeiterschaltungZeit"), s.mid(1));
            else if (s == QLatin1String("<"))
                benannt<GrafikButton>(d.get(), "cmdObenminusSmall")->click();
            else if (s == QLatin1String("<<"))
                benannt<GrafikButton>(d.get(), "cmdObenminus")->click();
            else if (s == QLatin1String(">"))
                benannt<GrafikButton>(d.get(), "cmdObenPlusSmall")->click();
            else if (s == QLatin1String(">>"))
                benannt<GrafikButton>(d.get(), "cmdObenPlus")->click();
        }
        QTEST(benannt<QLineEdit>(d.get(), "txtWeiterschaltungZeit")->text(), "kasten");
        QTEST(benannt<QPushButton>(d.get(), "chkAutotimeAus")->isChecked(), "aus");
        QTEST(int(d->MerkZeit()), "merk");
        // None of it enables OK.
        QVERIFY(!benannt<GrafikButton>(d.get(), "OK")->isEnabled());
    }

    void okIsEnabledByTheLoadedTexts_data()
    {
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("beschreibung");
        QTest::addColumn<bool>("ok");
        // OK starts disabled only for this pair. One text that differs is enough to enable it, and
        // an empty text counts as different.
        QTest::newRow("the boxes' own") << "Text1" << "Text2" << false;
        QTest::newRow("a title") << "Reise" << "Text2" << true;
        QTest::newRow("no description") << "Text1" << "" << true;
        QTest::newRow("both empty") << "" << "" << true;
    }
    void okIsEnabledByTheLoadedTexts()
    {
        QFETCH(QString, titel);
        QFETCH(QString, beschreibung);
        seite().Titel = titel;
        seite().Beschreibung = beschreibung;
        // The temporary dialog lives until the whole expression is evaluated, so the button is
        // still there when its state is read.
        QTEST(benannt<GrafikButton>(dialog().get(), "OK")->isEnabled(), "ok");
    }

    void choicesEnableOkAndCancelledOnesChangeNothing()
    {
        // OK starts disabled with these texts, so where it is enabled further down, the choice
        // made there did it.
        seite().Titel = QStringLiteral("Text1");
        seite().Beschreibung = QStringLiteral("Text2");
        const QString alt = bild(AppPfad + QStringLiteral("alt/papier.png"), QSize(10, 10), Qt::red);
        seite().Hintergrund = alt;
        seite().Hintergrundfarbe = 0x00FF00;
        seite().Musik = QStringLiteral("/musik/alt.mid");
        Optionen.BildOrdner = QStringLiteral("/merk/");
        {
            auto d = dialog();
            // Cancelled choices and "Löschen".
            d->CmdSuchen_Click();
            // The dialog borrows this option to tell the chooser where to start, and has to put
            // the remembered folder back after a cancelled choice too.
            QCOMPARE(Optionen.BildOrdner, QStringLiteral("/merk/"));
            d->CmdColor_Click();
            d->cmdSuchMusik_Click();
            // Asked once, with an empty start folder and filter 2, although the page has music.
            QCOMPARE(musikdialoge, QStringList{"|2"});
            QCOMPARE(d->AktHintergrund(), alt);
            QCOMPARE(d->AktFarbe(), 0x00FF00);
            QCOMPARE(benannt<QLabel>(d.get(), "lblHintergrundMusik")->text(), QStringLiteral("/musik/alt.mid"));
            QCOMPARE(benannt<Hintergrundvorschau>(d.get(), "PicHintergrund")->bild().pixelColor(0, 0), QColor(Qt::red));
            // Clearing the music empties the label but leaves OK disabled, while choosing a music
            // file further down enables it.
            d->cmdLoeschen_Click();
            QCOMPARE(benannt<QLabel>(d.get(), "lblHintergrundMusik")->text(), QString());
            QVERIFY(!benannt<GrafikButton>(d.get(), "OK")->isEnabled());
        }
        // Makes one choice in a fresh dialog and returns whether OK is enabled after it. The
        // dialog is dropped without OK, so the page stays as it was and the cases do not affect
        // each other. A failing QCOMPARE inside Wahl leaves only that lambda, but the failure is
        // still recorded.
        const auto enabled = [this](const std::function<void(FrmFrageHintergrund &)> &Wahl) {
            auto d = dialog();
            Wahl(*d);
            return benannt<GrafikButton>(d.get(), "OK")->isEnabled();
        };
        const QString neu = bild(AppPfad + QStringLiteral("neu/stein.png"), QSize(10, 10), Qt::blue);
        bildwahlen = {neu};
        QVERIFY(enabled([&](FrmFrageHintergrund &d) {
            d.CmdSuchen_Click();
            // The chooser started in the folder of the page's picture; the remembered one is back.
            QCOMPARE(Optionen.ExplorerModus, QStringLiteral("normal"));
            QCOMPARE(Optionen.BildOrdner, QStringLiteral("/merk/"));
            QCOMPARE(d.AktHintergrund(), neu);
            QCOMPARE(d.AktFarbe(), 0x00FF00); // a picture covers the colour, it does not replace it
            QCOMPARE(benannt<Hintergrundvorschau>(&d, "PicHintergrund")->bild().pixelColor(0, 0), QColor(Qt::blue));
        }));
        // Stays set until init() resets it, unlike the queued music answers, which are used up one
        // by one.
        farbwahl = 0x0000FF;
        QVERIFY(enabled([&](FrmFrageHintergrund &d) {
            d.CmdColor_Click();
            QCOMPARE(d.AktFarbe(), 0x0000FF);
            QCOMPARE(d.AktHintergrund(), QString()); // a colour replaces the picture
            QVERIFY(benannt<Hintergrundvorschau>(&d, "PicHintergrund")->bild().isNull());
            QCOMPARE(benannt<Hintergrundvorschau>(&d, "PicHintergrund")->farbe(), 0x0000FF);
        }));
        musikwahlen = {QStringLiteral("/musik/neu.wav")};
        QVERIFY(enabled([&](FrmFrageHintergrund &d) {
            d.cmdSuchMusik_Click();
            QCOMPARE(benannt<QLabel>(&d, "lblHintergrundMusik")->text(), QStringLiteral("/musik/neu.wav"));
        }));
        // The title typed enables it too.
        QVERIFY(enabled([&](FrmFrageHintergrund &d) { QTest::keyClicks(benannt<QLineEdit>(&d, "txtTitel"), QStringLiteral("x")); }));
    }

    // While the helper that reads the chosen picture says nothing, the dialog goes on: what was
    // posted to it runs, and the wait cursor shows that it works. Esc breaks the read off: the
    // preview shows the page's colour, as for any picture it cannot show, and nothing is said.
    void aSilentHelperHoldsNotThePreview()
    {
        // The page has a colour but no picture, so the colour is what the preview has to fall back
        // on after the broken-off read.
        seite().Hintergrundfarbe = 0x00FF00;
        bildwahlen = {bild(AppPfad + QStringLiteral("neu/schweigt.png"), QSize(10, 10), Qt::blue)};
        auto d = dialog();
        // Has to stand before the click: CmdSuchen_Click returns only when the read is over, so
        // the checks below look back at what was noted while it waited.
        EscImSchweigen stumm(QStringLiteral("schweigt.png"), d.get());
        d->CmdSuchen_Click();
        QCOMPARE(stumm.helfer.beendet(), 1);
        QVERIFY(stumm.wartete);
        QCOMPARE(stumm.zeiger, Qt::WaitCursor);
        // The wait cursor seen during the read must be gone again, or it would stay over the whole
        // program.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(stumm.helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        const Hintergrundvorschau *vorschau = benannt<Hintergrundvorschau>(d.get(), "PicHintergrund");
        QVERIFY(vorschau->bild().isNull());
        QCOMPARE(vorschau->farbe(), 0x00FF00);
        QVERIFY(meldungen.meldungen.empty());
    }

    void chooserStartsInTheFolderOfThePagesPicture()
    {
        QString gesehen;
        // This test brings its own chooser instead of using dialog(), because the start folder can
        // only be seen while the chooser runs: the option is put back before CmdSuchen_Click
        // returns.
        Hintergrunddialoge merk;
        merk.WaehleMediendatei = [&gesehen] {
            gesehen = Optionen.BildOrdner;
            // An empty list means cancelled, so the page's picture stays as it is.
            return QStringList();
        };
        seite().Hintergrund = bild(AppPfad + QStringLiteral("alt/papier.png"), QSize(10, 10), Qt::red);
        FrmFrageHintergrund(slot, merk).CmdSuchen_Click();
        QCOMPARE(gesehen, AppPfad + QStringLiteral("alt/"));
        // A bare name: the program folder.
        seite().Hintergrund = QStringLiteral("Papier.png");
        // The bare name is looked up as a file in the program folder, so the file has to exist
        // there.
        bild(AppPfad + QStringLiteral("Papier.png"), QSize(10, 10), Qt::red);
        FrmFrageHintergrund(slot, merk).CmdSuchen_Click();
        QCOMPARE(gesehen, AppPfad);
    }

    // The album folder "album/" (of a saved album unless told) holds what `vorhanden` says; the
    // page's background is `quelle`; OK with "Kopieren".
    void copyIntoTheAlbumFolder_data()
    {
        QTest::addColumn<QString>("quelle");    // relative to the program folder
        QTest::addColumn<QStringList>("vorhanden"); // "name:colour" files in the album folder
        QTest::addColumn<bool>("gespeichert");
        QTest::addColumn<QString>("ergebnis");  // the page's background afterwards, relative
        QTest::addColumn<QStringList>("dateien"); // the album folder's files afterwards

        // The source is blue in each row where it exists. A file listed with ":blue" therefore has
        // the same bytes as the source, and one with another colour has different bytes.
        QTest::newRow("from another folder") << "fremd/blau.png" << QStringList{} << true << "album/blau.png"
                                             << QStringList{"blau.png"};
        QTest::newRow("same bytes under the name") << "fremd/blau.png" << QStringList{"blau.png:blue"} << true
                                                   << "album/blau.png" << QStringList{"blau.png"};
        // A file of the same name with other contents is not overwritten; the copy gets "_1"
        // before the extension.
        QTest::newRow("other bytes under the name") << "fremd/blau.png" << QStringList{"blau.png:red"} << true
                                                    << "album/blau_1.png" << QStringList{"blau.png", "blau_1.png"};
        QTest::newRow("the next free name") << "fremd/blau.png" << QStringList{"blau.png:red", "blau_1.png:green"} << true
                                            << "album/blau_2.png"
                                            << QStringList{"blau.png", "blau_1.png", "blau_2.png"};
        // The comparison goes on through the numbered names: blau.png is red and differs,
        // blau_1.png is blue and matches, so it is used again and no blau_2.png appears.
        QTest::newRow("an earlier copy") << "fremd/blau.png" << QStringList{"blau.png:red", "blau_1.png:blue"} << true
                                         << "album/blau_1.png" << QStringList{"blau.png", "blau_1.png"};
        QTest::newRow("already in the album folder") << "album/blau.png" << QStringList{"blau.png:blue"} << true
                                                     << "album/blau.png" << QStringList{"blau.png"};
        // Without an album file the page keeps the path to the original.
        QTest::newRow("album never saved") << "fremd/blau.png" << QStringList{} << false << "fremd/blau.png"
                                           << QStringList{};
        // A missing source leaves the path as it is, and the check at the end of the test expects
        // no message for it.
        QTest::newRow("no such file") << "fremd/weg.png" << QStringList{} << true << "fremd/weg.png" << QStringList{};
    }
    void copyIntoTheAlbumFolder()
    {
        QFETCH(QString, quelle);
        QFETCH(QStringList, vorhanden);
        QFETCH(bool, gespeichert);
        const QString album = AppPfad + QStringLiteral("album/");
        // The folder is made even for the album never saved, so that row can show that nothing was
        // copied into it.
        QDir().mkpath(album);
        for (const QString &v : vorhanden) {
            // "blau.png:red" becomes the name "blau.png" and the colour "red". The size is that of
            // the source below, so only the colour decides whether the bytes are equal.
            const QStringList teile = v.split(QLatin1Char(':'));
            bild(album + teile[0], QSize(12, 8), QColor(teile[1]));
        }
        // The row with "weg" in its name is the one whose source must not exist.
        if (!quelle.contains(QLatin1String("weg")))
            bild(AppPfad + quelle, QSize(12, 8), Qt::blue);
        Album.Datei = gespeichert ? QStringLiteral("Reise.apr") : QString();
        Album.Verzeichnis = gespeichert ? album : QString();
        // On is stored as -1; it ticks chkKopieren when the dialog opens.
        Optionen.HintergrundKopieren = -1;
        seite().Hintergrund = AppPfad + quelle;
        auto d = dialog();
        QCOMPARE(benannt<QCheckBox>(d.get(), "chkKopieren")->isChecked(), true);
        // For an album never saved the box stays ticked but cannot be changed. OK must then still
        // leave the option on, which is checked at the end.
        QCOMPARE(benannt<QCheckBox>(d.get(), "chkKopieren")->isEnabled(), gespeichert);
        d->OK_Click();
        // Cuts the program folder off, since its path is not known when the rows are written.
        QTEST(seite().Hintergrund.mid(AppPfad.size()), "ergebnis");
        // Sorted by name, because the lists are compared in order.
        QTEST(QDir(album).entryList(QDir::Files, QDir::Name), "dateien");
        // In the row without a source there is no picture to look into.
        if (QFileInfo::exists(seite().Hintergrund))
            QCOMPARE(QImage(seite().Hintergrund).pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(Optionen.HintergrundKopieren, qint16(-1));
        QVERIFY(meldungen.meldungen.empty());
    }

    void aFailedCopyIsToldAndKeepsThePath()
    {
        // A folder that cannot be made: its parent is a file.
        QFile datei(AppPfad + QStringLiteral("datei"));
        // An ordinary file stands where a folder would be needed, so creating "datei/album/" fails
        // for every user, which missing write permission would not ensure.
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.close();
        Album.Datei = QStringLiteral("Reise.apr");
        Album.Verzeichnis = AppPfad + QStringLiteral("datei/album/");
        Optionen.HintergrundKopieren = -1;
        const QString quelle = bild(AppPfad + QStringLiteral("fremd/blau.png"), QSize(12, 8), Qt::blue);
        seite().Hintergrund = quelle;
        beschrieben();
        dialog()->OK_Click();
        QCOMPARE(seite().Hintergrund, quelle);
        QCOMPARE(meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen.meldungen[0].style, meldung::Ausruf);
        // The path did not change, so the failed copy must not mark the page as changed either.
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(0));
    }

    void aBareNameStaysAndIsFoundInTheProgramFolder()
    {
        bild(AppPfad + QStringLiteral("Standard-Papier.png"), QSize(10, 10), Qt::yellow);
        seite().Hintergrund = QStringLiteral("Standard-Papier.png");
        beschrieben();
        Album.Datei = QStringLiteral("Reise.apr");
        Album.Verzeichnis = AppPfad + QStringLiteral("album/");
        QDir().mkpath(Album.Verzeichnis);
        {
            auto d = dialog();
            QCOMPARE(benannt<Hintergrundvorschau>(d.get(), "PicHintergrund")->bild().pixelColor(0, 0), QColor(Qt::yellow));
            d->OK_Click();
            // The dialog finds the file in the program folder for its preview, but that full path
            // must not reach the page: OK keeps the bare name and marks nothing.
            QCOMPARE(seite().Hintergrund, QStringLiteral("Standard-Papier.png"));
            QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(0));
        }
        // With "Kopieren" it is copied from there.
        Optionen.HintergrundKopieren = -1;
        // The page still has the bare name here. With the option on, the copy's full path replaces
        // it.
        dialog()->OK_Click();
        QCOMPARE(seite().Hintergrund, AppPfad + QStringLiteral("album/Standard-Papier.png"));
        QCOMPARE(inhalt(seite().Hintergrund), inhalt(AppPfad + QStringLiteral("Standard-Papier.png")));
    }

    void aPictureThatHasTravelledIsFoundInTheAlbumFolder()
    {
        // Only the file name of the stored path matches; the folder "/woanders/" is replaced by
        // the album's.
        Album.Verzeichnis = AppPfad + QStringLiteral("album/");
        const QString da = bild(Album.Verzeichnis + QStringLiteral("see.png"), QSize(10, 10), Qt::cyan);
        seite().Hintergrund = QStringLiteral("/woanders/see.png");
        beschrieben();
        auto d = dialog();
        QCOMPARE(d->AktHintergrund(), da);
        d->OK_Click();
        QCOMPARE(seite().Hintergrund, da);
        // The user changed nothing, but the path found differs from the stored one, so OK writes
        // it and marks the page.
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
    }

    void okWritesAndMarksOnlyWhatChanged()
    {
        const QString papier = bild(AppPfad + QStringLiteral("eigen/papier.png"), QSize(10, 10), Qt::red);
        seite().Hintergrund = papier;
        seite().Hintergrundfarbe = 0x123456;
        seite().Musik = QStringLiteral("/musik/a.mid");
        seite().Navigation.Weiterschaltzeit = 12;
        beschrieben();
        Optionen.HintergrundKopieren = -1; // the album has no file: no copy
        dialog()->OK_Click();
        // OK with everything as loaded must mark neither the page nor the album.
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(0));
        QCOMPARE(Album.Geaendert, qint16(0));
        QCOMPARE(seite().Hintergrund, papier);
        QCOMPARE(seite().Navigation.Weiterschaltzeit, 12);

        // The advance time alone.
        auto d = dialog();
        d->cmdObenPlus_Click();
        d->OK_Click();
        // 12 + 5, the step of the double arrow.
        QCOMPARE(seite().Navigation.Weiterschaltzeit, 17);
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(seite().Musik, QStringLiteral("/musik/a.mid"));
        QCOMPARE(seite().Hintergrundfarbe, 0x123456);

        // The title alone; Abbrechen writes nothing.
        SeitenStatusListe[slot].Geaendert = 0;
        // Both marks are still set from the advance time and have to be cleared, or the checks on
        // the title would pass without it.
        Album.Geaendert = 0;
        auto e = dialog();
        benannt<QLineEdit>(e.get(), "txtTitel")->setText(QStringLiteral("Neu"));
        e->Abbrechen_Click();
        QCOMPARE(seite().Titel, QStringLiteral("Reise"));
        auto f = dialog();
        benannt<QLineEdit>(f.get(), "txtTitel")->setText(QStringLiteral("Neu"));
        benannt<QLineEdit>(f.get(), "txtBeschreibung")->setText(QStringLiteral("Neu beschrieben"));
        f->OK_Click();
        QCOMPARE(seite().Titel, QStringLiteral("Neu"));
        QCOMPARE(seite().Beschreibung, QStringLiteral("Neu beschrieben"));
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void theMusicTestPlaysAndEveryCloseStopsIt_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::newRow("OK") << "OK";
        QTest::newRow("Abbrechen") << "Abbrechen";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close";
    }
    void theMusicTestPlaysAndEveryCloseStopsIt()
    {
        QFETCH(QString, wie);
        beschrieben();
        seite().Musik = QStringLiteral("/musik/alt.mid");
        // Differs from the page's music, so the checks can tell the file chosen in the dialog from
        // the stored one.
        musikwahlen = {QStringLiteral("/musik/neu.wav")};
        auto d = dialog();
        // The dialog has to be visible for the later check that closing hides it to mean
        // something.
        d->show();
        d->cmdSuchMusik_Click();
        d->cmdTest_Click();
        // The test button plays the file just chosen in the dialog, although the page still has
        // the old one.
        QCOMPARE(spiel.medien.musik().last(), QStringLiteral("/musik/neu.wav"));
        // Remembers how many calls were made so far, so that a "Command Close" sent before the
        // dialog closes does not count below.
        const qsizetype vorher = spiel.medien.aufrufe.size();
        if (wie == QLatin1String("OK"))
            d->OK_Click();
        else if (wie == QLatin1String("Abbrechen"))
            d->Abbrechen_Click();
        else if (wie == QLatin1String("Esc"))
            QTest::keyClick(d.get(), Qt::Key_Escape);
        else
            d->close();
        QVERIFY(!d->isVisible());
        QVERIFY(spiel.medien.aufrufe.mid(vorher).contains(QStringLiteral("Command Close")));
        // The last music set must be the empty name: stopping also lets go of the file.
        QCOMPARE(spiel.medien.musik().last(), QString());
        // Playing the new file does not store it; of the four ways out only OK writes it to the
        // page.
        QCOMPARE(seite().Musik, wie == QLatin1String("OK") ? QStringLiteral("/musik/neu.wav") : QStringLiteral("/musik/alt.mid"));
    }

    void helpSaysThatNoneIsInstalled()
    {
        dialog()->cmdHilfe_Click();
        QCOMPARE(meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen.meldungen[0].text, QStringLiteral("Zu MirvoMirvo ist keine Hilfe installiert."));
    }

    // Each tab, for a look (xvfb-run with MM_SCREENSHOT naming a PNG file; checked unsaved
    // under CI=true).
    void screenshotOfEachTab()
    {
        MM_SCREENSHOT_TARGET(ziel);
        const QString daten = qEnvironmentVariable("MIRVOMIRVO_DATA") + QLatin1Char('/');
        seite().Hintergrund = daten + QStringLiteral("Standard-Papier.jpg");
        seite().Hintergrundfarbe = 0xC0E0FF;
        seite().Musik = QStringLiteral("/home/musik/Sommer.mid");
        seite().Titel = QStringLiteral("Am Meer");
        seite().Beschreibung = QStringLiteral("Ferien 2026 an der Nordsee");
        seite().Navigation.Weiterschaltzeit = 30;
        Album.Datei = QStringLiteral("Reise.apr");
        auto d = dialog();
        d->show();
        // The window has to be on the screen before it can be grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto *reiter = benannt<QTabWidget>(d.get(), "SSTab1");
        for (int i = 0; i < reiter->count(); ++i) {
            reiter->setCurrentIndex(i);
            QImage aufnahme;
            MM_GRAB_SHOWING(aufnahme, screenshot::grab(d.get()), d.get(), reiter, reiter->currentWidget());
            // Without a target the tabs are still shown and grabbed, only nothing is saved.
            if (ziel.isEmpty())
                continue;
            QString datei = ziel;
            // Tabs count from 1 in the names: "bild.png" becomes "bild1.png" for the first and
            // "bild2.png" for the second.
            datei.replace(QLatin1String(".png"), QStringLiteral("%1.png").arg(i + 1));
            QVERIFY(aufnahme.save(datei));
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
MM_QTEST_REGISTER(tst_background_dialog, TstBackgroundDialog)
#include "tst_background_dialog.moc"
