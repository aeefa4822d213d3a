// Covers: src/shell/main_tool_bar.cpp
// The album build that follows the wizard's "Fertig": the plan becomes pages with their
// pictures, generated pages and an album file in the chosen folder, in the running program.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "common/cut_jpeg.h"
#include "common/named_child.h"
#include "common/page_records.h"
#include "common/qtest_registry.h"
#include "common/main_window_fixture.h"
#include "common/refusal_text.h"
#include "options/options_services.h"
#include "options/template_catalogue.h"
#include "options/wizard_plan.h"
#include "pagewindow/page_window.h"
#include "picture/refusal_reasons.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QImage>
#include <QTest>
#include <QTimer>

using namespace hauptfenstertest;

namespace {

// Runs the album build on real files and checks what it leaves in the folder, in the album and in
// the main window. Before each test, init starts the window with one page and an empty target
// folder. A test then fills the plan with plane, mostly picks a design, and calls tmrWizzard_Timer
// directly. It waits for the page windows to close and reads the written pages back with
// leseSeite. Album, WizardSeiten and Optionen are globals shared with the build, so the plan and
// the prepared answers must be in place before that call.
const QString Rahmen = QStringLiteral("15,50,50,255,None,1,");
// Differs from Rahmen, so the frame found in a page file tells whether it came from the wizard or
// from the design's template.
const QString DesignRahmen = QStringLiteral("9,20,30,255,None,0,");

// A plan of pages Namen, page i holding Bilder[i] generated pictures.
void plane(const QStringList &Namen, const QList<int> &Bilder)
{
    // The plan counts pages and pictures from 1 while the lists count from 0, hence i + 1 below;
    // Bilder needs an entry for each name.
    WizardSeiten.redim(0, qint32(Namen.size()));
    for (qsizetype i = 0; i < Namen.size(); ++i) {
        WizardSeite &seite = WizardSeiten[i + 1];
        seite.Name = Namen[i];
        seite.Bilder.redim(0, Bilder[i]);
        for (int j = 1; j <= Bilder[i]; ++j) {
            // The file name has the page counted from 0 and the picture from 1: the second picture
            // of the first page is bild0_2.jpg.
            const QString datei = home() + QStringLiteral("bild%1_%2.jpg").arg(i).arg(j);
            QImage bild(QSize(60 + 10 * j, 40), QImage::Format_RGB32);
            // The red part is 40 * j, so a page can have at most 6 pictures here (240); a seventh
            // would give 280, which is no valid colour.
            bild.fill(QColor(40 * j, 100, 200));
            // A failing QVERIFY in a helper leaves only the helper; the test is marked as failed,
            // but its caller runs on.
            QVERIFY(bild.save(datei, "JPG"));
            seite.Bilder[j].Datei = datei;
        }
    }
    WizardRahmen = Rahmen;
}

// A design "Blau" in the catalogue whose page template has its own default frame; the album's
// own templates are left as they were.
void legeDesignAn()
{
    QDir().mkpath(vorlagenOrdner());
    QImage vorschau(QSize(20, 20), QImage::Format_RGB32);
    vorschau.fill(Qt::blue);
    QVERIFY(vorschau.save(vorlagenOrdner() + QStringLiteral("Blau.jpg"), "JPG"));
    // SpeicherDatei is given no template, so the design's frame has to stand in the global Album
    // while the file is written. The copy puts the album's own template back, and a later
    // DesignRahmen in the album can then only come from the build.
    const SeiteTyp vorher = Album.Seitenvorlage;
    Album.Seitenvorlage.Navigation.Rahmenvorgabe() = DesignRahmen;
    QVERIFY(SpeicherDatei(vorlagenOrdner() + QStringLiteral("Blau.vor"), 0));
    Album.Seitenvorlage = vorher;
    // The option names the preview picture; the template lies beside it under the same base name
    // with the ending .vor.
    Optionen.WizardDesign = vorlagenOrdner() + QStringLiteral("Blau.jpg");
}

SeiteTyp leseSeite(const QString &Datei)
{
    SeiteTyp seite;
    bool alt = false;
    // A file that cannot be read gives only a warning here, and the page is returned as it stands;
    // the failure then shows in the caller's comparisons.
    const LeseErgebnis r = leseSeitenDatei(Datei, seite, alt);
    if (!r.ok())
        qWarning("%s: %s", qPrintable(Datei), qPrintable(r.beschreibung));
    return seite;
}

} // namespace

// QTest calls init before and cleanup after every test slot, so each test has its own window and
// folder. The message recorder is a member, and the tests both read the messages from it and put
// the answers into it.
class TstWizardBuild : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // The QPointer turns null when the window is destroyed, so it cannot dangle between two tests.
    QPointer<frmMDI> m_main;

    // Ends with '/', so file names can be appended directly.
    QString ordner() const { return home() + QStringLiteral("Urlaub/"); }

private Q_SLOTS:
    void init()
    {
        beginneMitSeiten(m_meldungen);
        installiereOptionsdienste();
        m_main = starteMitSeite();
        QVERIFY(m_main);
        // Files of an earlier test must go, as some tests compare the complete list of files in
        // this folder.
        QDir(ordner()).removeRecursively();
        QVERIFY(QDir().mkpath(ordner()));
        // The build has to add the '/' itself; the first test compares the result with ordner(),
        // which has one.
        Album.Verzeichnis = home() + QStringLiteral("Urlaub"); // no final '/'
    }
    void cleanup()
    {
        beendeMitSeiten();
        // Takes back the services that init installed, so they do not stay behind for tests
        // outside this class.
        setzeOptionsdienste(nullptr);
    }

    void planBecomesAnAlbumInTheFolder()
    {
        legeDesignAn();
        plane({QStringLiteral("WSeite1"), QStringLiteral("WSeite2")}, {2, 2});
        // The timer is started only so that its stop can be checked; the direct call below saves
        // waiting for the interval.
        benannt<QTimer>(m_main, "tmrWizzard")->start();
        m_main->tmrWizzard_Timer();

        QVERIFY(!benannt<QTimer>(m_main, "tmrWizzard")->isActive());
        // A null override cursor means that every busy cursor set during the build was taken back.
        QVERIFY(!QApplication::overrideCursor());
        // QCOMPARE wants the same type on both sides, hence the std::size_t around the number.
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(0));
        // QTRY_VERIFY keeps the event loop running while it waits, so windows whose closing needs
        // further events can go.
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        // No page is open: cut, copy, delete and bold have nothing to act on; bold shows the
        // album's text format.
        for (int knopf : {6, 7, 9, 14, 15, 16})
            QVERIFY2(!m_main->mainToolBar()->Button(knopf)->isEnabled(), qPrintable(QString::number(knopf)));
        QCOMPARE(m_main->mainToolBar()->Button(14)->isChecked(), Album.TextFormate.Text.Fett != 0);
        QCOMPARE(Album.Verzeichnis, ordner());
        QVERIFY(!Album.Datei.isEmpty());
        QVERIFY(QFile::exists(ordner() + Album.Datei));
        QCOMPARE(Album.Geaendert, qint16(0));
        // The album has taken over the design's template, though legeDesignAn had put the old one
        // back.
        QCOMPARE(Album.Seitenvorlage.Navigation.Rahmenvorgabe(), DesignRahmen);

        // The planned pages follow each other in the page list; every page the build made has
        // its file in the folder.
        QStringList namen;
        for (qint32 k = 1; k <= Album.Seitenanzahl; ++k) {
            const Seiteneintrag &e = Album.Seiten[k];
            namen << e.Name;
            // Window index 0 means that the page is not open.
            QCOMPARE(e.Fensterindex, qint16(0));
            if (e.Name == QLatin1String("Seite1"))
                continue; // the unchanged start page closed without a file
            QCOMPARE(e.Verzeichnis, ordner());
            QCOMPARE(e.Datei, e.Name + QStringLiteral(".apg"));
            QVERIFY2(QFile::exists(ordner() + e.Datei), qPrintable(e.Datei));
        }
        const qsizetype erste = namen.indexOf(QStringLiteral("WSeite1"));
        QVERIFY(erste >= 0);
        // value() gives an empty string past the end of the list, so a missing second page fails
        // the comparison instead of reading out of range.
        QCOMPARE(namen.value(erste + 1), QStringLiteral("WSeite2"));
        // Seven entries are the least expected, so the two planned pages alone do not satisfy
        // this; a failure prints all names.
        QVERIFY2(namen.size() >= 2 + 5, qPrintable(namen.join(QLatin1Char(','))));
        QVERIFY(!QFile::exists(ordner() + QStringLiteral("Seite1.apg")));

        // Read back: the pictures in rows from (40, 120) with the wizard's frame.
        for (const QString &name : {QStringLiteral("WSeite1"), QStringLiteral("WSeite2")}) {
            const SeiteTyp seite = leseSeite(ordner() + name + QStringLiteral(".apg"));
            // Pages with pictures carry the wizard's frame, while the album's template checked
            // above keeps the design's.
            QCOMPARE(seite.Navigation.Rahmenvorgabe(), Rahmen);
            const QList<BildTyp> b = lebendeBilder(seite);
            QCOMPARE(b.size(), 2);
            QCOMPARE(b[0].Left, qint16(40));
            QCOMPARE(b[0].Top, qint16(120));
            // The second picture may stand further right in the same row or in a lower one; both
            // count as following the first.
            QVERIFY(b[1].Left > b[0].Left || b[1].Top > b[0].Top);
            for (const BildTyp &bild : b) {
                QCOMPARE(bild.Link, QStringLiteral("<vollbild>"));
                QCOMPARE(bild.Rahmenstring(), Rahmen);
                QVERIFY(QFile::exists(bild.Datei));
            }
        }

        // Reopening the album asks nothing and finds the planned pages.
        const QStringList vorher = namen;
        // Opening replaces the album in memory with what the file holds, so the comparisons below
        // test the saved state.
        QVERIFY(albumOeffnen(ordner() + Album.Datei));
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(0));
        namen.clear();
        for (qint32 k = 1; k <= Album.Seitenanzahl; ++k)
            namen << Album.Seiten[k].Name;
        QCOMPARE(namen, vorher);
        QCOMPARE(Album.Seitenvorlage.Navigation.Rahmenvorgabe(), DesignRahmen);
    }

    void aPictureMovedAwayIsLeftOutAndTheOthersArePlacedAndIndexed()
    {
        legeDesignAn();
        plane({QStringLiteral("WSeite1")}, {3});
        // The path is noted before the move because the plan keeps naming the old place, and this
        // is the path the message must contain.
        const QString weg = WizardSeiten[1].Bilder[2].Datei;
        QVERIFY(QFile::rename(weg, home() + QStringLiteral("woanders.jpg")));
        m_main->tmrWizzard_Timer();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        // One message, for the picture that is gone.
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.contains(weg));

        const QList<BildTyp> b = lebendeBilder(leseSeite(ordner() + QStringLiteral("WSeite1.apg")));
        QStringList dateien;
        for (const BildTyp &bild : b)
            dateien << bild.Datei;
        // Pictures 1 and 3 remain, in the order of the plan.
        const QStringList erwartet = {WizardSeiten[1].Bilder[1].Datei, WizardSeiten[1].Bilder[3].Datei};
        QCOMPARE(dateien, erwartet);
        // The first picture still stands at the start position (40, 120) after the second one has
        // dropped out.
        QCOMPARE(b[0].Left, qint16(40));
        QCOMPARE(b[0].Top, qint16(120));

        // The picture index links both pictures.
        QStringList verweise;
        for (const BildTyp &bild : lebendeBilder(leseSeite(ordner() + QStringLiteral("BildIndex.apg"))))
            verweise << bild.Link;
        for (const QString &d : erwartet)
            QVERIFY2(verweise.contains(d), qPrintable(verweise.join(QLatin1Char(','))));
        QVERIFY(!verweise.contains(weg));
    }

    void picturesNamedInOtherScriptsKeepTheirIndexLinks()
    {
        plane({QStringLiteral("Wald")}, {2});
        // The planned pictures renamed into letters Windows-1252 does not have.
        const QStringList namen = {home() + QStringLiteral("Ωmega_Sturm.jpg"), home() + QStringLiteral("Лес.jpg")};
        for (int j = 1; j <= 2; ++j) {
            // QFile::rename does not overwrite, so a file left by an earlier run would make the
            // next line fail.
            QFile::remove(namen[j - 1]);
            QVERIFY(QFile::rename(WizardSeiten[1].Bilder[j].Datei, namen[j - 1]));
            // The plan must follow the renaming, or the build would look for the old names.
            WizardSeiten[1].Bilder[j].Datei = namen[j - 1];
        }
        benannt<QTimer>(m_main, "tmrWizzard")->start();
        m_main->tmrWizzard_Timer();
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(0));
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());

        // Every page file as written: the pictures of the page and the links of the picture
        // index lead to the files themselves.
        QStringList dateien, links;
        for (qint32 k = 1; k <= Album.Seitenanzahl; ++k) {
            const Seiteneintrag &e = Album.Seiten[k];
            // A page that was closed without ever being saved has no file to read.
            if (e.Datei.isEmpty())
                continue;
            for (const BildTyp &b : lebendeBilder(leseSeite(e.Verzeichnis + e.Datei))) {
                dateien << b.Datei;
                // What remains after leaving out "<vollbild>" are links that name a target, among
                // them those of the picture index.
                if (b.Link != QLatin1String("<vollbild>"))
                    links << b.Link;
            }
        }
        for (const QString &name : namen) {
            QVERIFY2(dateien.contains(name), qPrintable(dateien.join(QLatin1Char('|'))));
            // Both checks are needed: the file name is stored once as a picture and once as a
            // link, and either could lose its letters.
            QVERIFY2(links.contains(name), qPrintable(links.join(QLatin1Char('|'))));
        }
        for (const QString &datei : std::as_const(dateien))
            QVERIFY2(QFile::exists(datei), qPrintable(datei));
    }

    void theFontBoxesShowTheAlbumsTextFormatAfterTheBuild()
    {
        // The format of a heading selected during the build stands in the boxes; the design
        // brings a text format of its own.
        MainToolBar *leiste = m_main->mainToolBar();
        // Font, size, colour and bold are set to values that all differ from the design's, so
        // boxes that were not refreshed cannot pass: 36 against 16, bold on against bold off.
        QVERIFY(leiste->chooseFont(QStringLiteral("Liberation Serif")));
        leiste->setFontSize(QStringLiteral("36"));
        leiste->setFontColour(0x0000FF);
        leiste->Button(14)->setChecked(true);

        const ::TextFormate vorher = Album.TextFormate;
        Album.TextFormate.Text.Name = QStringLiteral("Liberation Mono");
        Album.TextFormate.Text.Groesse = 16;
        Album.TextFormate.Text.Farbe = 0x336699;
        Album.TextFormate.Text.Fett = 0;
        Album.TextFormate.Text.Kursiv = -1;
        // The design file is written while Album holds the changed text format, which is how the
        // format gets into it. Afterwards the album gets its old format back, so only the build
        // can bring in Liberation Mono.
        legeDesignAn();
        Album.TextFormate = vorher;
        plane({QStringLiteral("WSeite1")}, {1});
        benannt<QTimer>(m_main, "tmrWizzard")->start();
        m_main->tmrWizzard_Timer();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QCOMPARE(Album.TextFormate.Text.Name, QStringLiteral("Liberation Mono"));
        QCOMPARE(leiste->fontName(), QStringLiteral("Liberation Mono"));
        // The visible box is compared as well as the bar's own answer, as the two could drift
        // apart.
        QCOMPARE(leiste->findChild<QFontComboBox *>()->currentText(), QStringLiteral("Liberation Mono"));
        QCOMPARE(leiste->fontSize(), QStringLiteral("16"));
        QCOMPARE(leiste->fontColour(), 0x336699);
        QVERIFY(!leiste->Button(14)->isChecked());
        QVERIFY(leiste->Button(15)->isChecked());
    }

    void picturesThatGiveNoPictureAreNamedInOneMessage()
    {
        legeDesignAn();
        // Of three and two pictures, the first page loses numbers 1 and 3 and the second page
        // loses number 2, which leaves one readable picture on each.
        plane({QStringLiteral("WSeite1"), QStringLiteral("WSeite2")}, {3, 2});
        // On the first page one picture is gone and one is no picture; on the second one more.
        const QString weg = WizardSeiten[1].Bilder[1].Datei;
        QVERIFY(QFile::remove(weg));
        // One a JPEG cut off after its header, one a JPEG's first bytes and words.
        const QStringList kaputt = {WizardSeiten[1].Bilder[3].Datei, WizardSeiten[2].Bilder[2].Datei};
        QVERIFY(schreibeAbgeschnittenesJpeg(kaputt[0]));
        {
            // The inner block closes the file at its end, so its bytes are written out before the
            // build reads it.
            QFile f(kaputt[1]);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("\xFF\xD8\xFF\xE0 kein Bild");
        }
        m_main->tmrWizzard_Timer();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
        const QString text = m_meldungen.meldungen[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("Diese Bilder konnten nicht geladen werden")), qPrintable(text));
        // Each file on a line of its own with the loader's reason.
        const auto grundVon = [&](const QString &d) {
            // The leading carriage return ties the path to the start of a line. The reason is what
            // follows ": " up to the next carriage return; a file that is not listed gives an
            // empty string, which fails the checks below.
            const QString anfang = QChar(13) + d + QStringLiteral(": ");
            const qsizetype i = text.indexOf(anfang);
            return i < 0 ? QString() : text.mid(i + anfang.size()).section(QChar(13), 0, 0);
        };
        QVERIFY2(grundVon(weg).startsWith(refusal::missing(QString())), qPrintable(text));
        QVERIFY2(grundVon(kaputt[0]).startsWith(refusal::cutShort(QString())), qPrintable(text));
        QVERIFY2(refusaltext::isWorded(grundVon(kaputt[1])), qPrintable(text));
        // The readable pictures are on their pages.
        QCOMPARE(lebendeBilder(leseSeite(ordner() + QStringLiteral("WSeite1.apg"))).size(), 1);
        QCOMPARE(lebendeBilder(leseSeite(ordner() + QStringLiteral("WSeite2.apg"))).size(), 1);
    }

    void aPageWithoutPicturesKeepsTheTemplatesFrame()
    {
        legeDesignAn();
        plane({QStringLiteral("WSeite1")}, {0});
        m_main->tmrWizzard_Timer();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        const SeiteTyp seite = leseSeite(ordner() + QStringLiteral("WSeite1.apg"));
        // plane has set WizardRahmen here too, but with no pictures on the page the design's frame
        // stays.
        QCOMPARE(seite.Navigation.Rahmenvorgabe(), DesignRahmen);
        QVERIFY(lebendeBilder(seite).isEmpty());
    }

    void anEmptyDesignAsksForOneAndACancelGoesOn()
    {
        plane({QStringLiteral("WSeite1")}, {0});
        Optionen.WizardDesign.clear();
        // Noted before the build, because after a cancelled choice the page must carry the album's
        // own frame.
        const QString eigenerRahmen = Album.Seitenvorlage.Navigation.Rahmenvorgabe();
        const Vorlagendialoge vorher = vorlagendialoge();
        // Only the template choice is replaced in this copy; the other dialogs stay as installed.
        Vorlagendialoge zaehlend = vorher;
        int gefragt = 0;
        zaehlend.waehleVorlage = [&gefragt] {
            ++gefragt;
            return QString();
        };
        setzeVorlagendialoge(zaehlend);
        m_main->tmrWizzard_Timer();
        // The replacement holds a reference to the local counter, so it is taken out before the
        // first check that could leave the test early.
        setzeVorlagendialoge(vorher);
        QCOMPARE(gefragt, 1);
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(0));
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QCOMPARE(leseSeite(ordner() + QStringLiteral("WSeite1.apg")).Navigation.Rahmenvorgabe(), eigenerRahmen);
        QVERIFY(QFile::exists(ordner() + Album.Datei));
    }

    void aPageThatCannotBeMadeStopsTheBuild()
    {
        Optionen.WizardDesign = vorlagenOrdner() + QStringLiteral("fehlt.jpg"); // no template: no message
        // The '/' makes the second name unusable as a file name, so the build has to stop between
        // the first and the third page.
        plane({QStringLiteral("WSeite1"), QStringLiteral("W/Seite2"), QStringLiteral("WSeite3")}, {1, 0, 0});
        m_main->tmrWizzard_Timer();
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1)); // NeueSeite's own
        QVERIFY(QFile::exists(ordner() + QStringLiteral("WSeite1.apg")));
        // The complete list shows that neither the third page nor generated pages or an album file
        // were written after the stop.
        QCOMPARE(QDir(ordner()).entryList(QDir::Files), QStringList{QStringLiteral("WSeite1.apg")});
        QVERIFY(Album.Datei.isEmpty());
    }

    void aSavedAlbumAndAChangedPageAreWrittenIntoTheFolder()
    {
        plane({QStringLiteral("WSeite1")}, {0});
        // With a file name already set, the build must keep it and not form one from the album's
        // name.
        Album.Datei = QStringLiteral("Reise.apr");
        frmNotePad *start = AlleSeitenfenster().value(0);
        QVERIFY(start);
        // Tag() is the index of the window's slot in both global arrays. The caption is read now
        // because the window is gone after the build.
        const QString caption = Seitenfenster[start->Tag()].Caption;
        // The mark makes the start page count as changed, so it gets a file; in the first test the
        // unchanged one closes without.
        SeitenStatusListe[start->Tag()].Geaendert = -1;
        m_main->tmrWizzard_Timer();
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(0));
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QCOMPARE(Album.Datei, QStringLiteral("Reise.apr"));
        QVERIFY(QFile::exists(ordner() + QStringLiteral("Reise.apr")));
        QVERIFY(QFile::exists(ordner() + caption + QStringLiteral(".apg")));
        QVERIFY(QFile::exists(ordner() + QStringLiteral("WSeite1.apg")));
    }

    void aPageThatCannotBeWrittenStaysOpenAndChanged()
    {
        plane({QStringLiteral("WSeite1"), QStringLiteral("WSeite2"), QStringLiteral("WSeite3")}, {1, 0, 0});
        QVERIFY(QDir().mkpath(ordner() + QStringLiteral("WSeite2.apg"))); // a folder in the way
        // The answer has to be queued before the build, which asks while it runs.
        m_meldungen.antworten = {meldung::Ja};
        m_main->tmrWizzard_Timer();
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(2)); // the question, then the writer's message
        QVERIFY(m_meldungen.meldungen[1].text.contains(ordner() + QStringLiteral("WSeite2.apg")));
        QVERIFY(QFile::exists(ordner() + QStringLiteral("WSeite1.apg")));
        QVERIFY(!QFile::exists(ordner() + QStringLiteral("WSeite3.apg")));
        QVERIFY(Album.Datei.isEmpty());
        // QDir::Files leaves out folders, so the folder named WSeite2.apg does not appear in the
        // list.
        QCOMPARE(QDir(ordner()).entryList(QDir::Files), QStringList{QStringLiteral("WSeite1.apg")});
        const QList<frmNotePad *> offen = AlleSeitenfenster();
        QCOMPARE(offen.size(), 1);
        // The one window left is the page that could not be written; it is still marked as
        // changed, so its content is not lost.
        QCOMPARE(Seitenfenster[offen[0]->Tag()].Caption, QStringLiteral("WSeite2"));
        QVERIFY(SeitenStatusListe[offen[0]->Tag()].Geaendert != 0);
    }

    void foreignFilesAreAskedAboutOnce()
    {
        plane({QStringLiteral("WSeite1")}, {1});
        // Without a file name the build forms it from the album's name and ".apr", so the file
        // prepared under that name below is in its way.
        Album.Datei.clear();
        const QString albumdatei = ordner() + Album.Name + QStringLiteral(".apr");
        for (const QString &d : {ordner() + QStringLiteral("WSeite1.apg"), albumdatei}) {
            QFile f(d);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("fremd");
        }
        m_meldungen.antworten = {meldung::Nein};
        m_main->tmrWizzard_Timer();
        // Two files are in the way, but a single question names both.
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
        const QString frage = m_meldungen.meldungen[0].text;
        QVERIFY(frage.startsWith(QStringLiteral("Die Dateien ")));
        QVERIFY(frage.contains(QStringLiteral("WSeite1.apg")) && frage.contains(albumdatei));
        QVERIFY(frage.endsWith(QStringLiteral("Sollen sie ersetzt werden?")));
        QVERIFY(!QApplication::overrideCursor());
        for (const QString &d : {ordner() + QStringLiteral("WSeite1.apg"), albumdatei}) {
            QFile f(d);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // After Nein both files still hold their old bytes.
            QCOMPARE(f.readAll(), QByteArray("fremd"));
        }
        QCOMPARE(AlleSeitenfenster().size(), 1); // nothing was touched

        // Cleared so that the count below covers the second run only; the plan is still in place
        // and can be used again.
        m_meldungen.meldungen.clear();
        m_meldungen.antworten = {meldung::Ja};
        m_main->tmrWizzard_Timer();
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        // The old five bytes were no page; one picture read back shows that the file was really
        // replaced.
        QCOMPARE(lebendeBilder(leseSeite(ordner() + QStringLiteral("WSeite1.apg"))).size(), 1);
        QVERIFY(QFile::exists(ordner() + Album.Datei));
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
MM_QTEST_REGISTER(tst_wizard_build, TstWizardBuild)
#include "tst_wizard_build.moc"
