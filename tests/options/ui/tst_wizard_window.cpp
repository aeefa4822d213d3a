// Covers: src/options/options_services.cpp
// The album wizard's window: the step buttons, the design step, pages and pictures, the frame
// step and its preview, the album folder, the hand-over on "Fertig" and "Abbrechen", and the
// start screen's three ways in (in the running program: tst_wizard_program.cpp).

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "base/colour_choice.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "common/chooser_answers.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/silent_helper.h"
#include "common/window_test_state.h"
#include "elements/button_faces.h"
#include "options/options_services.h"
#include "options/wizard_plan.h"
#include "options/wizard_window.h"
#include "pagewindow/page_window.h"
#include "playmode/play_mode.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/splash_window.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>

// The test class holds the recorder, so it lives in a named namespace.
namespace wizardfenstertest {

// The wizard's view of the windows above it, with the answers a test sets.
class WizardRekorder : public Optionsdienste {
public:
    Chooserantworten medien;        // the picture chooser's answers, then none (cancel)
    std::optional<qint32> farbwahl; // the common colour dialog's choice; none: cancelled
    // "cancel" is what the folder chooser returns when the user backs out, so a test that sets no
    // folder behaves as if the dialog was cancelled.
    QString pfadwahl = QStringLiteral("cancel");
    // Start folders in the order of the calls, so a test can check where the chooser was opened.
    QStringList pfadStarts;
    int timerStarts = 0;
    int seitenEntfernt = 0;

    QStringList waehleMediendatei() override { return medien.naechste(); }
    QString pfadSuchen(const QString &Start) override
    {
        pfadStarts << Start;
        return pfadwahl;
    }
    // The hand-over calls are counted and not carried out, which lets these tests run without a
    // main window.
    void entferneLeereErsteSeite() override { ++seitenEntfernt; }
    void starteWizzardTimer() override { ++timerStarts; }
};

} // namespace wizardfenstertest

using wizardfenstertest::WizardRekorder;

namespace {

// A picture of one colour, so that a single pixel is enough to tell which picture a preview shows.
QImage einfarbig(QColor c, QSize s = QSize(40, 30))
{
    QImage i(s, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

} // namespace

class TstWizardWindow : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // The address of this member is what setzeOptionsdienste receives, so init assigns a fresh
    // value to it instead of making a new object.
    WizardRekorder m_dienste;
    QString m_home;

    // Ends in a slash, so a file name can be appended directly. It lies below AppPfad, which init
    // sets to the same folder as m_home.
    QString vorlagen() const { return m_home + QStringLiteral("Vorlagen/"); }

    // Designs of these names in the catalogue, each a picture of its own colour.
    void designs(const QStringList &namen)
    {
        QDir().mkpath(vorlagen());
        // The colour goes by the position in namen, not by the sorted order. For {"c", "a", "B"},
        // "c" is red, "a" green and "B" blue; a fifth name would be red again.
        const QColor farben[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (qsizetype i = 0; i < namen.size(); ++i)
            QVERIFY(einfarbig(farben[i % 4]).save(vorlagen() + namen[i] + QStringLiteral(".jpg"), "JPG"));
    }

    // Jumps to a step without the buttons. Seiten does the work of showing it, so setting Schritt
    // alone would not be enough. Steps in between are not visited, which some tests below rely on.
    static void gehe(frmWizzard &w, int Schritt)
    {
        w.Schritt = Schritt;
        w.Seiten();
    }

    // The names as the list shows them, without their folders; the full paths are in WizardSeiten.
    static QStringList liste(const frmWizzard &w)
    {
        QStringList l;
        const auto *bilder = benannt<QListWidget>(&w, "ListView1");
        for (int i = 0; i < bilder->count(); ++i)
            l << bilder->item(i)->text();
        return l;
    }

    // The frame of step i + 1.
    static QFrame *schrittrahmen(const frmWizzard &w, int i)
    {
        // The frames count from 0 and the steps from 1: step 1 is "Frame20" and step 5 is
        // "Frame24".
        return benannt<QFrame>(&w, QStringLiteral("Frame2%1").arg(i));
    }

    // Shows the wizard and clicks on to its last step, where the keyboard sits on "Fertig".
    void zumLetztenSchritt(frmWizzard &w)
    {
        w.show();
        // QApplication::focusWidget is null while no window of the program is active, so the focus
        // check below needs an active window. A failed check in here returns from this helper, not
        // from the test that called it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The wizard opens at step 1, so four clicks lead to step 5.
        for (int s = 1; s < 5; ++s)
            QTest::mouseClick(benannt<GrafikButton>(&w, "cmdWeiter"), Qt::LeftButton);
        QCOMPARE(w.Schritt, 5);
        QCOMPARE(QApplication::focusWidget(), benannt<GrafikButton>(&w, "cmdFertig"));
    }

private Q_SLOTS:
    void init()
    {
        m_home = fenstertest::setzeProgrammZurueck();
        AppPfad = m_home;
        m_meldungen.installiere();
        // Clears the counters, the queued answers and the recorded start folders of the test
        // before.
        m_dienste = WizardRekorder{};
        setzeOptionsdienste(&m_dienste);
        // The lambda reads farbwahl when the dialog is asked for, so a test can set its choice at
        // any time before the click.
        setzeFarbwahl([this](qint32) { return m_dienste.farbwahl; });
        Album.Seiten.redim(0, 0);
        Album.Name = QStringLiteral("Album");
        // "Fertig" makes the proposed folder on disk. Removing it here lets the tests expect the
        // proposal "MeinAlbum1" whatever ran before them.
        QDir(HoleSpezialOrdner(spezialordner::Dokumente)).removeRecursively();
    }

    void cleanup()
    {
        // The lambda holds this and the services pointer refers to a member, so both are withdrawn
        // before the test object goes.
        setzeFarbwahl({});
        setzeOptionsdienste(nullptr);
        Meldungsrekorder::entferne();
    }

    // ---- steps ---------------------------------------------------------------------------------

    void stepButtonsFollowTheStep()
    {
        frmWizzard w;
        QVERIFY(!benannt<QWidget>(&w, "picStarter")->isVisible());
        w.show();
        struct Zustand {
            bool zurueck, weiter, fertig;
        };
        // Entry 0 is a filler, so the step number itself is the index. "Zurück" is off at step 1,
        // "Weiter" is off at step 5, and "Fertig" is available from step 2 on.
        const Zustand erwartet[6] = {{}, {false, true, false}, {true, true, true}, {true, true, true},
                                     {true, true, true}, {true, false, true}};
        // Forward by "Weiter >" to the end, then back by "< Zurück".
        for (int s = 1; s <= 5; ++s) {
            QCOMPARE(w.Schritt, s);
            QVERIFY(schrittrahmen(w, s - 1)->isVisible());
            // Checks the other four frames too: a frame left visible from an earlier step would
            // lie over or under the current one.
            for (int k = 0; k < 5; ++k)
                QCOMPARE(schrittrahmen(w, k)->isVisible(), k == s - 1);
            QCOMPARE(benannt<GrafikButton>(&w, "cmdZurueck")->isEnabled(), erwartet[s].zurueck);
            QCOMPARE(benannt<GrafikButton>(&w, "cmdWeiter")->isEnabled(), erwartet[s].weiter);
            QCOMPARE(benannt<GrafikButton>(&w, "cmdFertig")->isEnabled(), erwartet[s].fertig);
            QVERIFY(benannt<GrafikButton>(&w, "cmdAbbrechen")->isEnabled());
            if (s < 5)
                QTest::mouseClick(benannt<GrafikButton>(&w, "cmdWeiter"), Qt::LeftButton);
        }
        w.cmdWeiter_Click(); // disabled at 5: no step beyond
        QCOMPARE(w.Schritt, 5);
        for (int s = 5; s > 1; --s)
            QTest::mouseClick(benannt<GrafikButton>(&w, "cmdZurueck"), Qt::LeftButton);
        QCOMPARE(w.Schritt, 1);
        // A click on a disabled button would not reach the handler. Calling it directly shows that
        // the handler itself stops at step 1.
        w.cmdZurueck_Click();
        QCOMPARE(w.Schritt, 1);
        // Going through the steps in both directions has not changed the size of the window.
        QCOMPARE(w.size(), QSize(598, 359));
    }

    void helpSaysNoHelpIsInstalled()
    {
        frmWizzard w;
        QTest::mouseClick(benannt<GrafikButton>(&w, "cmdHilfe"), Qt::LeftButton);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Zu MirvoMirvo ist keine Hilfe installiert."));
    }

    // ---- designs -------------------------------------------------------------------------------

    void designsWithAnEmptyCatalogue()
    {
        frmWizzard w;
        gehe(w, 2);
        QVERIFY(!benannt<GrafikButton>(&w, "cmdAlbumVor")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(&w, "cmdAlbumZurueck")->isEnabled());
        QCOMPARE(benannt<QLabel>(&w, "lblBeschreibung")->text(), QStringLiteral("Wählen Sie ein Design:"));
        QVERIFY(benannt<QLabel>(&w, "Image2")->pixmap().isNull());
        // The Vorlagen folder was not made by this test, so its presence shows that an empty
        // catalogue is created and not treated as an error.
        QVERIFY(QFileInfo(vorlagen()).isDir()); // made by the load
        QVERIFY(!QFileInfo(Optionen.WizardDesign).isFile());
    }

    void oneDesignShowsItselfAgain()
    {
        designs({QStringLiteral("Einzig")});
        frmWizzard w;
        // The constructor has already chosen the design; no step has to be shown for that.
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("Einzig.jpg"));
        gehe(w, 2);
        QCOMPARE(benannt<QLabel>(&w, "lblBeschreibung")->text(), QStringLiteral("Wählen Sie ein Design: Einzig"));
        QVERIFY(!benannt<QLabel>(&w, "Image2")->pixmap().isNull());
        // "Vor" is enabled although no second design follows. The one click it allows shows the
        // same design again, and after it both buttons are off.
        QVERIFY(benannt<GrafikButton>(&w, "cmdAlbumVor")->isEnabled());
        QTest::mouseClick(benannt<GrafikButton>(&w, "cmdAlbumVor"), Qt::LeftButton);
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("Einzig.jpg"));
        QVERIFY(!benannt<GrafikButton>(&w, "cmdAlbumVor")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(&w, "cmdAlbumZurueck")->isEnabled());
    }

    void threeDesignsBrowseFromTheSecond()
    {
        // Given unsorted and in mixed case. The wizard lists them as a, B, c without regard to
        // case; a comparison by character code would put "B" first and make "a" the second.
        designs({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("B")});
        Optionen.WizardDesign = vorlagen() + QStringLiteral("c.jpg"); // stored, still there
        frmWizzard w;
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("c.jpg"));
        gehe(w, 2);
        QCOMPARE(benannt<QLabel>(&w, "lblBeschreibung")->text(), QStringLiteral("Wählen Sie ein Design: c"));
        QVERIFY(benannt<GrafikButton>(&w, "cmdAlbumVor")->isEnabled());
        QVERIFY(!benannt<GrafikButton>(&w, "cmdAlbumZurueck")->isEnabled());
        // The first "Vor >" after the load shows the second of the list, whatever was shown.
        benannt<GrafikButton>(&w, "cmdAlbumVor")->click();
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("B.jpg"));
        QVERIFY(benannt<GrafikButton>(&w, "cmdAlbumZurueck")->isEnabled());
        benannt<GrafikButton>(&w, "cmdAlbumVor")->click();
        // The list ends at "c", so "Vor" goes off here. Two clicks back then pass "B" and reach
        // "a", where "Zurück" goes off.
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("c.jpg"));
        QVERIFY(!benannt<GrafikButton>(&w, "cmdAlbumVor")->isEnabled());
        benannt<GrafikButton>(&w, "cmdAlbumZurueck")->click();
        benannt<GrafikButton>(&w, "cmdAlbumZurueck")->click();
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("a.jpg"));
        QVERIFY(!benannt<GrafikButton>(&w, "cmdAlbumZurueck")->isEnabled());
        QVERIFY(benannt<GrafikButton>(&w, "cmdAlbumVor")->isEnabled());
        // JPEG does not keep colours exactly, so the test asks for a strong green and not for an
        // exact value.
        QVERIFY(benannt<QLabel>(&w, "Image2")->pixmap().toImage().pixelColor(5, 5).green() > 200); // "a" is green
    }

    void aStoredDesignThatIsGoneBecomesTheFirst()
    {
        designs({QStringLiteral("Zwei"), QStringLiteral("Eins")});
        Optionen.WizardDesign = vorlagen() + QStringLiteral("Weg.jpg");
        frmWizzard w;
        // "Eins" was written second but sorts before "Zwei", so the fallback is the first design
        // of the sorted list, and the stored path is replaced at once.
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("Eins.jpg"));
    }

    // ---- pages and pictures --------------------------------------------------------------------

    void pagesAndPicturesFollowTheTree()
    {
        frmWizzard w;
        w.show();
        gehe(w, 3);
        QTreeWidgetItem *root = benannt<QTreeWidget>(&w, "TreeView1")->topLevelItem(0);
        QVERIFY(root);
        QCOMPARE(root->text(0), QStringLiteral("Album"));
        QCOMPARE(root->childCount(), 1);
        // The tree selects the first page and not the root, so that pictures added next have a
        // page to go to.
        QCOMPARE(benannt<QTreeWidget>(&w, "TreeView1")->currentItem(), root->child(0));
        QVERIFY(!benannt<GrafikButton>(&w, "cmdBildLoeschen")->isEnabled());

        // Every name as the chooser hands it over, ";" included.
        m_dienste.medien << QStringList{"/a/x.jpg", "/a/Holz;Maserung.jpg", "/a/z.jpg"};
        QTest::mouseClick(benannt<GrafikButton>(&w, "cmdBildHinzufuegen"), Qt::LeftButton);
        QCOMPARE(liste(w), (QStringList{"x.jpg", "Holz;Maserung.jpg", "z.jpg"}));
        // Pages and pictures are counted from 1 here: this is the second picture of the first
        // page. The list shows bare names, while the plan keeps the whole path.
        QCOMPARE(WizardSeiten[1].Bilder[2].Datei, QStringLiteral("/a/Holz;Maserung.jpg"));
        QCOMPARE(Optionen.ExplorerModus, QStringLiteral("normal"));
        QVERIFY(benannt<GrafikButton>(&w, "cmdBildLoeschen")->isEnabled());
        // A cancelled chooser plans nothing.
        benannt<GrafikButton>(&w, "cmdBildHinzufuegen")->click();
        // The queue of answers is used up, so the recorder returns an empty list, which the wizard
        // takes as a cancelled choice.
        QCOMPARE(liste(w).size(), 3);

        // Rows of the list count from 0, unlike Bilder: row 1 is "Holz;Maserung.jpg", and "x.jpg"
        // and "z.jpg" remain.
        benannt<QListWidget>(&w, "ListView1")->setCurrentRow(1);
        benannt<GrafikButton>(&w, "cmdBildLoeschen")->click();
        QCOMPARE(liste(w), (QStringList{QStringLiteral("x.jpg"), QStringLiteral("z.jpg")}));

        // A new page is selected and listed empty; the root leads back to the first page.
        QTest::mouseClick(benannt<GrafikButton>(&w, "cmdSeiteHinzufuegen"), Qt::LeftButton);
        // The tree is built anew: the root is a new item.
        root = benannt<QTreeWidget>(&w, "TreeView1")->topLevelItem(0);
        QVERIFY(root);
        QCOMPARE(root->text(0), QStringLiteral("Album"));
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(benannt<QTreeWidget>(&w, "TreeView1")->currentItem()->text(0), QStringLiteral("WSeite2"));
        QVERIFY(liste(w).isEmpty());
        QVERIFY(!benannt<GrafikButton>(&w, "cmdBildLoeschen")->isEnabled());
        m_dienste.medien = {QStringLiteral("/b/q.jpg")};
        benannt<GrafikButton>(&w, "cmdBildHinzufuegen")->click();
        QCOMPARE(liste(w), QStringList{QStringLiteral("q.jpg")});

        root = benannt<QTreeWidget>(&w, "TreeView1")->topLevelItem(0);
        // visualItemRect gives coordinates of the viewport, so the click below is sent to the
        // viewport and not to the tree widget.
        const QRect r = benannt<QTreeWidget>(&w, "TreeView1")->visualItemRect(root);
        QTest::mouseClick(benannt<QTreeWidget>(&w, "TreeView1")->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(benannt<QTreeWidget>(&w, "TreeView1")->currentItem(), root->child(0));
        QCOMPARE(liste(w), (QStringList{QStringLiteral("x.jpg"), QStringLiteral("z.jpg")}));
        // Keys move the list along too.
        benannt<QTreeWidget>(&w, "TreeView1")->setFocus();
        QTest::keyClick(benannt<QTreeWidget>(&w, "TreeView1"), Qt::Key_Down);
        // Down moves from the first page to the second, and the picture list has to follow the
        // keyboard just as it follows the mouse.
        QCOMPARE(w.gewaehlteSeite(), 2);
        QCOMPARE(liste(w), QStringList{QStringLiteral("q.jpg")});

        // Deleting the only picture empties the list.
        benannt<GrafikButton>(&w, "cmdBildLoeschen")->click();
        QVERIFY(liste(w).isEmpty());
        QVERIFY(!benannt<GrafikButton>(&w, "cmdBildLoeschen")->isEnabled());
        // Deleting the last picture of a page does not delete the page. On the first page the gap
        // was closed: "z.jpg" moved from place 3 to place 2.
        QCOMPARE(WizardSeiten.ubound(), 2);
        QCOMPARE(WizardSeiten[1].Bilder.ubound(), 2);
        QCOMPARE(WizardSeiten[1].Bilder[2].Datei, QStringLiteral("/a/z.jpg"));
    }

    void previewShowsTheSelectedPictureWhileTicked()
    {
        const QString datei = m_home + QStringLiteral("blau.png");
        QVERIFY(einfarbig(Qt::blue).save(datei));
        const QString kaputt = m_home + QStringLiteral("kaputt.jpg");
        QFile f(kaputt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The name says JPEG but the content cannot be decoded, so the failure comes from reading
        // the picture and not from a missing file.
        f.write("\xff\xd8\xff\xe0 not a picture");
        f.close();
        frmWizzard w;
        gehe(w, 3);
        m_dienste.medien << QStringList{m_home + QStringLiteral("blau.png"), m_home + QStringLiteral("kaputt.jpg")};
        benannt<GrafikButton>(&w, "cmdBildHinzufuegen")->click();
        auto *voransicht = benannt<QCheckBox>(&w, "chkVoransicht");
        // The box is ticked from the start and the first of the added pictures is selected, so a
        // preview appears without a further click.
        QVERIFY(!benannt<QLabel>(&w, "Image3")->pixmap().isNull());
        // The click goes to the left end, where the tick box is. The middle of a wide check box
        // may lie beyond its text, where a click has no effect.
        QTest::mouseClick(voransicht, Qt::LeftButton, {}, QPoint(6, voransicht->height() / 2));
        QVERIFY(!voransicht->isChecked());
        QVERIFY(benannt<QLabel>(&w, "Image3")->pixmap().isNull());
        QTest::mouseClick(voransicht, Qt::LeftButton, {}, QPoint(6, voransicht->height() / 2));
        QVERIFY(!benannt<QLabel>(&w, "Image3")->pixmap().isNull());
        // A picture that cannot be read empties the preview.
        benannt<QListWidget>(&w, "ListView1")->setCurrentRow(1);
        QVERIFY(benannt<QLabel>(&w, "Image3")->pixmap().isNull());
        // Neither the choice nor the preview of the broken picture brings up a message.
        QVERIFY(m_meldungen.meldungen.empty());
    }

    // While the helper that reads a chosen picture or texture says nothing, the wizard goes on:
    // what was posted to it runs, and the wait cursor shows that it works. Esc breaks the read
    // off (for a texture, the reads of both its previews): the preview shows nothing of it, the
    // choice stays, and nothing is said.
    void aSilentHelperHoldsNotTheWizard_data()
    {
        QTest::addColumn<int>("schritt");
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("vorschau");
        // Each row names the step, the button that asks for a file, and the label that would show
        // it. The test looks the two widgets up by these names.
        QTest::newRow("picture") << 3 << "cmdBildHinzufuegen" << "Image3";
        QTest::newRow("texture") << 4 << "cmdSuchenRahmentextur" << "PicHintergrund";
    }
    void aSilentHelperHoldsNotTheWizard()
    {
        QFETCH(int, schritt);
        QFETCH(QString, knopf);
        QFETCH(QString, vorschau);
        // A design without a template gives a black frame with no texture, so the colour expected
        // after the break is known.
        designs({QStringLiteral("Ohne")});
        const QString datei = m_home + QStringLiteral("schweigt.png");
        QVERIFY(einfarbig(Qt::yellow, QSize(6, 6)).save(datei));
        frmWizzard w;
        gehe(w, schritt);
        m_dienste.medien << QStringList{datei};
        bool wartete = false;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        // The callback has to ask the helper that is being constructed with it. It goes through
        // this pointer, which must be set before the click below starts a read.
        SchweigenderHelfer *stumm = nullptr;
        SchweigenderHelfer helfer(QStringLiteral("schweigt.png"), 600, [&] {
            // The callback does nothing while no read is waiting; otherwise Esc could reach the
            // wizard with nothing to break off.
            if (!stumm->wartet())
                return;
            wartete = true;
            // overrideCursor is null when no override is set. zeiger then stays an arrow and the
            // comparison below fails.
            if (const QCursor *c = QApplication::overrideCursor())
                zeiger = c->shape();
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        stumm = &helfer;
        benannt<GrafikButton>(&w, qPrintable(knopf))->click();
        // No waiting is needed here: the click returns after the read has ended, so its results
        // are already in place.
        QVERIFY(wartete);
        QCOMPARE(zeiger, Qt::WaitCursor);
        QVERIFY(!helfer.wartet());
        QCOMPARE(int(helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        // An override cursor applies to the whole program, so the one set for the read has to be
        // gone again.
        QVERIFY(!QApplication::overrideCursor());
        const QImage gezeigt = benannt<QLabel>(&w, qPrintable(vorschau))->pixmap().toImage();
        if (schritt == 4) {
            QCOMPARE(w.Rahmentextur, datei);
            // The frame's colour alone.
            QCOMPARE(gezeigt.pixelColor(2, 2), QColor(Qt::black));
        } else {
            // The two cases differ in what remains: a texture leaves its path in Rahmentextur and
            // a preview in the frame's colour, a picture leaves its list entry and no preview.
            QCOMPARE(liste(w), QStringList{QStringLiteral("schweigt.png")});
            QVERIFY(gezeigt.isNull());
        }
        QVERIFY(m_meldungen.meldungen.empty());
    }

    // ---- frame ---------------------------------------------------------------------------------

    void frameLookComesFromTheDesignsTemplate()
    {
        designs({QStringLiteral("Holz")});
        const QString textur = m_home + QStringLiteral("holz.png");
        QVERIFY(einfarbig(QColor(0, 200, 0), QSize(8, 8)).save(textur));
        Album.Seitenvorlage.Hintergrundfarbe = 0x0000FF;
        Album.Seitenvorlage.Hintergrund = textur;
        // The template lies beside "Holz.jpg" under the same base name, which is how the wizard
        // finds it for the chosen design.
        QVERIFY(SpeicherDatei(vorlagen() + QStringLiteral("Holz.vor"), 0));
        // Without this reset, the values checked below could come from the album in memory and not
        // from the saved template.
        Album.Seitenvorlage = SeiteTyp{};

        frmWizzard w;
        gehe(w, 4);
        QCOMPARE(w.Rahmenfarbe, 0x0000FF);
        QCOMPARE(w.Rahmentextur, textur);
        // The texture covers the frame band; the sample starts at the width value inside it.
        const QImage vorschau = benannt<QLabel>(&w, "imgRahmen")->pixmap().toImage();
        QCOMPARE(vorschau.size(), QSize(197, 205));
        const QImage muster = w.RahmenMuster.Picture();
        // The untouched width is 15, so the sample's corner pixel lands at (15, 15). At x = 14 the
        // preview still shows the frame band, which the next check tells apart from the sample.
        QCOMPARE(vorschau.pixel(15, 15), muster.pixel(0, 0));
        QVERIFY(vorschau.pixel(14, 100) != muster.pixel(0, 100 * 205 / 205));
        QCOMPARE(benannt<QLabel>(&w, "PicHintergrund")->pixmap().toImage().pixelColor(5, 5),
                 QColor(0, 200, 0));
    }

    void aDesignWithoutItsTemplateGivesABlackFrame()
    {
        designs({QStringLiteral("Ohne")});
        frmWizzard w;
        gehe(w, 4);
        QCOMPARE(w.Rahmenfarbe, 0);
        QVERIFY(w.Rahmentextur.isEmpty());
        // Frame controls only with "JA".
        auto *vorschau = benannt<QGroupBox>(&w, "Frame3");
        auto *licht = benannt<QGroupBox>(&w, "Frame4");
        auto *textur = benannt<QGroupBox>(&w, "Frame5");
        QVERIFY(!vorschau->isVisible() && !licht->isVisible() && !textur->isVisible());
        w.show();
        QTest::mouseClick(benannt<GrafikButton>(&w, "optJa"), Qt::LeftButton);
        QVERIFY(vorschau->isVisible() && licht->isVisible() && textur->isVisible());
        QTest::mouseClick(benannt<GrafikButton>(&w, "optNein"), Qt::LeftButton);
        QVERIFY(!vorschau->isVisible() && !licht->isVisible() && !textur->isVisible());
        QTest::mouseClick(benannt<GrafikButton>(&w, "optJa"), Qt::LeftButton);

        // A slider moved with the keys updates its label and the preview.
        const QImage vorher = benannt<QLabel>(&w, "imgRahmen")->pixmap().toImage();
        benannt<QSlider>(&w, "sldRahmenDicke")->setFocus();
        // Page Up adds one page step of the slider, here from 15 to 20. The sample's corner moves
        // along, from (15, 15) to (20, 20).
        QTest::keyClick(benannt<QSlider>(&w, "sldRahmenDicke"), Qt::Key_PageUp);
        QCOMPARE(benannt<QSlider>(&w, "sldRahmenDicke")->value(), 20);
        QCOMPARE(benannt<QLabel>(&w, "lblRahmenDicke")->text(), QStringLiteral("20"));
        const QImage nachher = benannt<QLabel>(&w, "imgRahmen")->pixmap().toImage();
        QVERIFY(nachher != vorher);
        QCOMPARE(nachher.pixel(20, 20), w.RahmenMuster.Picture().pixel(0, 0));
        // At the widest frame nothing is stretched into the inner rectangle.
        benannt<QSlider>(&w, "sldRahmenDicke")->setValue(100);
        // The preview is 197 pixels wide, so two bands of 100 leave 197 - 200 = -3 pixels for the
        // sample. The drawing has to cope with this negative width and still give a picture.
        QCOMPARE(benannt<QLabel>(&w, "lblRahmenDicke")->text(), QStringLiteral("100"));
        QVERIFY(!benannt<QLabel>(&w, "imgRahmen")->pixmap().isNull());
    }

    void colourAndTextureChoices()
    {
        designs({QStringLiteral("Ohne")});
        frmWizzard w;
        gehe(w, 4);
        const QString textur = m_home + QStringLiteral("t.png");
        QVERIFY(einfarbig(Qt::yellow, QSize(6, 6)).save(textur));
        // A texture keeps the colour; cancelling the chooser changes nothing.
        m_dienste.medien << QStringList{textur, m_home + QStringLiteral("zwei.png")};
        // The chooser hands over two files, and the first becomes the texture. The second click
        // below finds no answer left and counts as cancelled.
        benannt<GrafikButton>(&w, "cmdSuchenRahmentextur")->click();
        QCOMPARE(w.Rahmentextur, textur);
        QCOMPARE(w.Rahmenfarbe, 0);
        benannt<GrafikButton>(&w, "cmdSuchenRahmentextur")->click();
        QCOMPARE(w.Rahmentextur, textur);
        // A cancelled colour dialog keeps colour and texture; a chosen colour clears the texture.
        benannt<GrafikButton>(&w, "CmdColor")->click();
        QCOMPARE(w.Rahmentextur, textur);
        QCOMPARE(w.Rahmenfarbe, 0);
        // The optional was empty until now, which stood for a cancelled dialog; from here on each
        // call returns this colour.
        m_dienste.farbwahl = 0x00FF00;
        benannt<GrafikButton>(&w, "CmdColor")->click();
        QCOMPARE(w.Rahmenfarbe, 0x00FF00);
        QVERIFY(w.Rahmentextur.isEmpty());
        // The pixel lies in the middle of the top band, 2 pixels below its edge. The check uses a
        // margin of 100 over red and blue, so it holds even where the band is not drawn in the
        // exact colour.
        const QColor rand = benannt<QLabel>(&w, "imgRahmen")->pixmap().toImage().pixelColor(98, 2);
        QVERIFY(rand.green() > rand.red() + 100 && rand.green() > rand.blue() + 100);
    }

    // ---- folder and hand-over ------------------------------------------------------------------

    void folderChooserChangesTheFolderUnlessCancelled()
    {
        frmWizzard w;
        gehe(w, 5);
        const QString vorschlag = HoleSpezialOrdner(spezialordner::Dokumente) + QStringLiteral("/MeinAlbum1/");
        QCOMPARE(benannt<QLabel>(&w, "lblVerzeichnis")->text(), vorschlag);
        // Both words stand for "no folder chosen"; neither may end up in the label as a path.
        for (const char *abbruch : {"cancel", "FREI"}) {
            m_dienste.pfadwahl = QString::fromLatin1(abbruch);
            benannt<GrafikButton>(&w, "cmdVerzeichnis")->click();
            QCOMPARE(benannt<QLabel>(&w, "lblVerzeichnis")->text(), vorschlag);
        }
        // The label shows the folder with a final slash, but the chooser is opened without it. A
        // chosen folder gets the slash added, as the last check shows.
        QCOMPARE(m_dienste.pfadStarts.first(), vorschlag.chopped(1));
        m_dienste.pfadwahl = m_home + QStringLiteral("Alben");
        benannt<GrafikButton>(&w, "cmdVerzeichnis")->click();
        QCOMPARE(benannt<QLabel>(&w, "lblVerzeichnis")->text(), m_home + QStringLiteral("Alben/"));
    }

    void finishHandsThePlanOver()
    {
        designs({QStringLiteral("Eins")});
        // The album starts with a folder that does not exist, so the check below shows that the
        // folder chosen in the wizard replaces it.
        Album.Verzeichnis = m_home + QStringLiteral("fehlt/");
        frmWizzard w;
        gehe(w, 2);
        // None of the three levels exists yet. "Fertig" has to make the whole path and not just
        // its last folder.
        m_dienste.pfadwahl = m_home + QStringLiteral("tief/unten/album");
        gehe(w, 5);
        benannt<GrafikButton>(&w, "cmdVerzeichnis")->click();
        QTest::mouseClick(benannt<GrafikButton>(&w, "cmdFertig"), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Album.Verzeichnis, m_home + QStringLiteral("tief/unten/album/"));
        QVERIFY(QFileInfo(Album.Verzeichnis).isDir());
        QCOMPARE(WizardRahmen, QStringLiteral("15,50,50,-1,None,0,")); // step 4 never shown
        QCOMPARE(m_dienste.timerStarts, 1);
        QCOMPARE(m_dienste.seitenEntfernt, 1);
        // The plan holds its one page even though no picture was added to it.
        QCOMPARE(WizardSeiten.ubound(), 1);
        QCOMPARE(WizardSeiten[1].Name, QStringLiteral("WSeite1"));
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("Eins.jpg"));
    }

    void finishAtStepTwoGivesTheUntouchedFrameAndTheProposal()
    {
        frmWizzard w;
        // Step 2 is the first at which "Fertig" is enabled. Steps 4 and 5 are never shown, so
        // their starting values must already be complete.
        gehe(w, 2);
        benannt<GrafikButton>(&w, "cmdFertig")->click();
        QCOMPARE(WizardRahmen, QStringLiteral("15,50,50,-1,None,0,"));
        QCOMPARE(Album.Verzeichnis, HoleSpezialOrdner(spezialordner::Dokumente) + QStringLiteral("/MeinAlbum1/"));
        QVERIFY(QFileInfo(Album.Verzeichnis).isDir());
    }

    void aFolderThatCannotBeMadeKeepsTheWizardAtStepFive()
    {
        // A plain file stands where a folder would be needed, so "belegt/album" cannot be made
        // below it.
        QFile datei(m_home + QStringLiteral("belegt"));
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.close();
        frmWizzard w;
        w.show();
        m_dienste.pfadwahl = m_home + QStringLiteral("belegt/album");
        // Starting from step 3 shows that the failure itself moves the wizard on to step 5, where
        // the folder can be changed.
        gehe(w, 3);
        benannt<GrafikButton>(&w, "cmdVerzeichnis")->click();
        benannt<GrafikButton>(&w, "cmdFertig")->click();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.contains(m_home + QStringLiteral("belegt/album/")));
        QVERIFY(w.isVisible());
        QCOMPARE(w.Schritt, 5);
        // The album's folder is set only after the folder has been made; a failure leaves it as it
        // was and starts no timer.
        QVERIFY(Album.Verzeichnis.isEmpty());
        QCOMPARE(m_dienste.timerStarts, 0);
    }

    // On the last step the keyboard sits on "Fertig", and a name typed into the white folder
    // field (a label, not a text box) presses no button: the plan survives the first space.
    void theLastStepFocusesFinishAndTheFolderFieldEatsKeys()
    {
        const QString ordnerVorher = Album.Verzeichnis;
        frmWizzard w;
        MM_SCHRITT(zumLetztenSchritt(w));

        auto *feld = benannt<QLabel>(&w, "lblVerzeichnis");
        QTest::mouseClick(feld, Qt::LeftButton);
        for (const auto taste : {Qt::Key_Space, Qt::Key_A}) {
            // The key goes to whichever widget holds the focus after the click. If that were still
            // "Fertig", the space would press it and end the wizard.
            QTest::keyClick(QApplication::focusWidget(), taste);
            QVERIFY(w.isVisible());
        }
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mein Album"));
        QVERIFY(w.isVisible());
        // QDialog::Rejected is 0 as well, so the result alone does not show that the dialog is
        // still open; the check for visibility above does.
        QCOMPARE(w.result(), 0);
        QCOMPARE(w.Schritt, 5);
        QCOMPARE(m_dienste.timerStarts, 0);
        QCOMPARE(Album.Verzeichnis, ordnerVorher);

        // Back on the buttons, Enter takes the default button "Fertig".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab leads out of the label, so the keyboard user is not caught in the field that
        // swallows the keys.
        QVERIFY(QApplication::focusWidget() != feld);
        QTest::keyClick(&w, Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_dienste.timerStarts, 1);
    }

    // After a click into the folder field, Return and Enter press "Fertig" as everywhere on the
    // last step. "Fertig" shows by its focus frame that it is the button they press: while it
    // holds the focus the step gave it, and while the field holds it; not once another button
    // holds it.
    void returnOverTheFolderFieldPressesFinishWhichShowsItsFrame()
    {
        for (const auto taste : {Qt::Key_Return, Qt::Key_Enter}) {
            // init runs once for the whole test and not for each key, so the count has to be reset
            // here. The wizard is new each time because accepting closes it.
            m_dienste.timerStarts = 0;
            frmWizzard w;
            MM_SCHRITT(zumLetztenSchritt(w));
            auto *fertig = benannt<GrafikButton>(&w, "cmdFertig");
            // The reference picture, taken while "Fertig" really has the focus; the later pictures
            // are compared with it pixel by pixel.
            const QImage mitFokus = fertig->grab().toImage();

            auto *feld = benannt<QLabel>(&w, "lblVerzeichnis");
            QTest::mouseClick(feld, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), feld);
            const QImage beimFeld = fertig->grab().toImage();
            // The focus is in the field now, yet the button must look the same, since Return would
            // still press it.
            QCOMPARE(beimFeld, mitFokus);

            // Another button with the focus: "Fertig" looks as any button without it.
            auto *aendern = benannt<GrafikButton>(&w, "cmdVerzeichnis");
            aendern->setFocus(Qt::OtherFocusReason);
            const QImage ohneFokus = fertig->grab().toImage();
            QVERIFY(ohneFokus != mitFokus);

            QTest::mouseClick(feld, Qt::LeftButton);
            // The key is sent to the field itself, which passes Return and Enter on to "Fertig"
            // although it keeps letters and spaces to itself.
            QTest::keyClick(feld, taste);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(m_dienste.timerStarts, 1);
        }
    }

    void cancelHandsNothingOver()
    {
        designs({QStringLiteral("a"), QStringLiteral("b")});
        // A recognisable value that the wizard would not propose, so any change made in spite of
        // the cancel would show.
        Album.Verzeichnis = QStringLiteral("/nicht/da/");
        WizardRahmen.clear();
        frmWizzard w;
        gehe(w, 2);
        benannt<GrafikButton>(&w, "cmdAlbumVor")->click();
        benannt<GrafikButton>(&w, "cmdAbbrechen")->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(Album.Verzeichnis, QStringLiteral("/nicht/da/"));
        QVERIFY(WizardRahmen.isEmpty());
        QCOMPARE(m_dienste.timerStarts, 0);
        // Browsing writes the chosen design to the options at once, so "b" stays after the cancel.
        // What is held back is the plan: folder, frame and timer.
        QCOMPARE(Optionen.WizardDesign, vorlagen() + QStringLiteral("b.jpg"));
    }

    // ---- start screen alone --------------------------------------------------------------------

    void startScreenChoicesAndTheSwitch()
    {
        {
            frmWizzard w;
            // The constructor leaves the start screen off, so the test turns it on itself before
            // showing the window.
            benannt<QWidget>(&w, "picStarter")->show();
            w.show();
            // The label twice leaves box and flag as they were.
            QTest::mouseClick(benannt<QLabel>(&w, "lblDiesesFensterNichtMehr"), Qt::LeftButton);
            QVERIFY(benannt<QCheckBox>(&w, "chkDiesesFensterNichtMehr")->isChecked());
            // The flag is -1 when set and 0 when not. It changes with the click, without waiting
            // for the window to close.
            QCOMPARE(Optionen.StartfensterAus, qint16(-1));
            QTest::mouseClick(benannt<QLabel>(&w, "lblDiesesFensterNichtMehr"), Qt::LeftButton);
            QVERIFY(!benannt<QCheckBox>(&w, "chkDiesesFensterNichtMehr")->isChecked());
            QCOMPARE(Optionen.StartfensterAus, qint16(0));
            // Ticked, then the wizard: it runs, and the flag stays set.
            QTest::mouseClick(benannt<QCheckBox>(&w, "chkDiesesFensterNichtMehr"), Qt::LeftButton);
            QCOMPARE(Optionen.StartfensterAus, qint16(-1));
            QTest::mouseClick(benannt<GrafikButton>(&w, "Command1"), Qt::LeftButton);
            QVERIFY(!benannt<QWidget>(&w, "picStarter")->isVisible());
            QVERIFY(w.isVisible());
            // The same window goes on as the wizard: the start screen is hidden and step 1
            // appears, with no second dialog.
            QCOMPARE(w.Schritt, 1);
            QVERIFY(schrittrahmen(w, 0)->isVisible());
            QCOMPARE(Optionen.StartfensterAus, qint16(-1));
        }
        // Round 0 takes the third way in, round 1 closes the window. Both have to end as a
        // rejected dialog that hands nothing over.
        for (int wahl = 0; wahl < 2; ++wahl) {
            frmWizzard w;
            benannt<QWidget>(&w, "picStarter")->show();
            w.show();
            if (wahl == 0)
                QTest::mouseClick(benannt<GrafikButton>(&w, "Command3"), Qt::LeftButton);
            else
                w.close();
            QVERIFY(!w.isVisible());
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(m_dienste.timerStarts, 0);
        }
    }
};

MM_QTEST_REGISTER(tst_wizard_window, TstWizardWindow)
#include "tst_wizard_window.moc"
