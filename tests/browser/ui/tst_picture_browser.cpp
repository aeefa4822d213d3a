// Covers: src/browser/core/browser_file_types.cpp, src/platform/places.cpp
// The picture browser window: the chooser's result, what a hidden window keeps for its next
// show, the two layouts, the start folder and its fallbacks, places, file types, the keys,
// option.mir and the browser-alone run.

#include "base/globals.h"
#include "base/program_options.h"
#include "browser/core/browser_file_types.h"
#include "browser/core/browser_options.h"
#include "browser/picture_browser.h"
#include "browser/picture_editing_hook.h"
#include "browser/browser_tool_service.h"
#include "common/browser_window.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "platform/places.h"
#include "common/modal_helper.h"

#include <QComboBox>
#include <QDialog>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using modalhelper::wennOffen;

class TstPictureBrowser : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QString m_programm;
    QString m_ordner; // holds a.jpg, b.jpg, c.jpg, x.png and the subfolder "unter"

    static void leereDatei(const QString &pfad)
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // A browser window made the way the program makes it, on m_ordner.
    std::unique_ptr<FrmBildviewer> neuerBrowser()
    {
        Optionen.BildOrdner = m_ordner;
        Optionen.ExplorerModus = QStringLiteral("normal");
        auto b = std::make_unique<FrmBildviewer>();
        return b;
    }

private Q_SLOTS:
    void init()
    {
        m_programm = fenstertest::setzeProgrammZurueck();
        AppPfad = m_programm;
        ExplorerOptionen = ExplorerOptionenTyp{};
        GewaehlteDatei.clear();
        m_meldungen.installiere();
        m_ordner = QDir::cleanPath(testenv::root() + QStringLiteral("bilder"));
        QDir(m_ordner).removeRecursively();
        QVERIFY(QDir().mkpath(m_ordner + QStringLiteral("/unter")));
        for (const char *n : {"b.jpg", "a.jpg", "c.jpg", "x.png"})
            leereDatei(m_ordner + QLatin1Char('/') + QLatin1String(n));
    }

    void cleanup()
    {
        FrmBildviewer::verwerfeInstanz();
        Meldungsrekorder::entferne();
        NurExplorer = false;
    }

    void chooserResult()
    {
        struct Fall {
            const char *name;
            std::function<void(FrmBildviewer *)> aktion;
            QStringList ergebnis;
        };
        const Fall faelle[] = {
            {"three selected",
             [](FrmBildviewer *b) {
                 b->waehleAus(b->dateiliste().namen().mid(0, 3));
                 QTest::mouseClick(benannt<QPushButton>(b, "cmdOeffnen"), Qt::LeftButton);
             },
             {m_ordner + QStringLiteral("/a.jpg"), m_ordner + QStringLiteral("/b.jpg"), m_ordner + QStringLiteral("/c.jpg")}},
            {"typed name taken unchanged",
             [](FrmBildviewer *b) {
                 benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("neu name.jpg"));
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
             },
             {m_ordner + QStringLiteral("/neu name.jpg")}},
            {"typed names",
             [](FrmBildviewer *b) {
                 b->waehleAus({b->dateiliste().List(0)});
                 benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("c.jpg; x.png"));
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
             },
             {m_ordner + QStringLiteral("/c.jpg"), m_ordner + QStringLiteral("/x.png")}},
            {"typed name and Return",
             [](FrmBildviewer *b) {
                 QLineEdit *name = benannt<QLineEdit>(b, "txtDateiname");
                 name->setText(QStringLiteral("c.jpg"));
                 QTest::keyClick(name, Qt::Key_Return);
             },
             {m_ordner + QStringLiteral("/c.jpg")}},
            // A chooser hands back files or nothing, never a folder.
            {"nothing selected", [](FrmBildviewer *b) { benannt<QPushButton>(b, "cmdOeffnen")->click(); }, {}},
            // A folder typed is opened, as a file dialog opens it; the chooser stays for a file
            // of that folder.
            {"a folder typed and Return",
             [this](FrmBildviewer *b) {
                 leereDatei(m_ordner + QStringLiteral("/unter/d.jpg"));
                 QLineEdit *name = benannt<QLineEdit>(b, "txtDateiname");
                 name->setText(QStringLiteral("unter"));
                 QTest::keyClick(name, Qt::Key_Return);
                 QVERIFY(b->isVisible());
                 QCOMPARE(b->Dir1Path(), m_ordner + QStringLiteral("/unter"));
                 QCOMPARE(b->dateiliste().namen(), QStringList{QStringLiteral("d.jpg")});
                 QCOMPARE(name->text(), QString());
                 name->setText(QStringLiteral("d.jpg"));
                 QTest::keyClick(name, Qt::Key_Return);
             },
             {m_ordner + QStringLiteral("/unter/d.jpg")}},
            {"a whole path of a folder and Öffnen, then a file",
             [this](FrmBildviewer *b) {
                 QLineEdit *name = benannt<QLineEdit>(b, "txtDateiname");
                 QVERIFY(b->setzeDir1Path(m_ordner + QStringLiteral("/unter")));
                 name->setText(m_ordner + QStringLiteral("/"));
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
                 QVERIFY(b->isVisible());
                 QCOMPARE(b->Dir1Path(), m_ordner);
                 b->waehleAus({QStringLiteral("x.png")});
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
             },
             {m_ordner + QStringLiteral("/x.png")}},
            {"a file and a folder typed",
             [](FrmBildviewer *b) {
                 benannt<QLineEdit>(b, "txtDateiname")->setText(QStringLiteral("unter;a.jpg"));
                 benannt<QPushButton>(b, "cmdOeffnen")->click();
             },
             {m_ordner + QStringLiteral("/a.jpg")}},
            {"Abbrechen",
             [](FrmBildviewer *b) {
                 b->waehleAus({b->dateiliste().List(0)});
                 benannt<QPushButton>(b, "cmdAbbrechen")->click();
             },
             {}},
            {"close box",
             [](FrmBildviewer *b) {
                 b->waehleAus({b->dateiliste().List(0)});
                 b->close();
             },
             {}},
        };
        for (const Fall &f : faelle) {
            auto b = neuerBrowser();
            GewaehlteDatei.clear();
            bool gesehen = false;
            wennOffen<FrmBildviewer>([&](FrmBildviewer *w) {
                gesehen = true;
                QCOMPARE(w->dateiliste().namen(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"),
                                                        QStringLiteral("c.jpg"), QStringLiteral("x.png")}));
                f.aktion(w);
            });
            b->zeigeModal();
            QVERIFY2(gesehen, f.name);
            QVERIFY2(!b->isVisible(), f.name);
            QCOMPARE(GewaehlteDatei, f.ergebnis);
        }
    }

    void returnInTheNameBoxClosesOnlyAChooser()
    {
        // Shown for browsing, Return in the name box chooses nothing and leaves the window open;
        // a folder typed there is opened.
        auto b = neuerBrowser();
        b->show();
        QLineEdit *name = benannt<QLineEdit>(b.get(), "txtDateiname");
        name->setText(QStringLiteral("a.jpg"));
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(b->isVisible());
        QVERIFY(GewaehlteDatei.isEmpty());
        name->setText(QStringLiteral("unter"));
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(b->isVisible());
        QCOMPARE(b->Dir1Path(), m_ordner + QStringLiteral("/unter"));
        QVERIFY(GewaehlteDatei.isEmpty());
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void hiddenWindowKeepsFolderAndSelectionForTheNextShow()
    {
        auto b = neuerBrowser();
        b->show();
        QCOMPARE(b->Dir1Path(), m_ordner);
        b->waehleAus({b->dateiliste().List(0), b->dateiliste().List(2)});
        b->close();
        QVERIFY(!b->isVisible());
        QCOMPARE(Optionen.BildOrdner, m_ordner);
        QCOMPARE(Optionen.ExplorerModus, QString());
        QCOMPARE(ExplorerOptionen.LetzterOrdner, m_ordner);

        // Meanwhile a file was added: it appears, and the selection stays.
        leereDatei(m_ordner + QStringLiteral("/aa.jpg"));
        b->show();
        QCOMPARE(b->Dir1Path(), m_ordner);
        QCOMPARE(b->dateiliste().ListCount(), 5);
        QCOMPARE(benannt<QLineEdit>(b.get(), "txtDateiname")->text(), QStringLiteral("a.jpg;c.jpg"));

        // The folder list opens a subfolder: BildOrdner follows, the selection is gone.
        QVERIFY(b->setzeDir1Path(m_ordner + QStringLiteral("/unter")));
        QCOMPARE(Optionen.BildOrdner, m_ordner + QStringLiteral("/unter"));
        QCOMPARE(b->dateiliste().anzahlAusgewaehlt(), 0);
        QCOMPARE(benannt<QLineEdit>(b.get(), "txtDateiname")->text(), QString());
        QCOMPARE(b->pfadTrenner(), QStringLiteral("/"));
        b->close();
    }

    void closingWritesOptionMir()
    {
        auto b = neuerBrowser();
        b->show();
        benannt<QComboBox>(b.get(), "cmbPattern")->setCurrentIndex(7);
        benannt<QScrollBar>(b.get(), "VScroll1")->setRange(0, 5);
        benannt<QScrollBar>(b.get(), "VScroll1")->setValue(3);
        b->close();
        ExplorerOptionenTyp gelesen;
        QVERIFY(leseExplorerOptionen(m_programm + QStringLiteral("option.mir"), gelesen));
        QCOMPARE(gelesen.LetzterOrdner, m_ordner);
        QCOMPARE(gelesen.ScrollWert, 3);
        QCOMPARE(gelesen.MusterIndex, 7);

        // A folder the code page cannot hold is stored whole too.
        const QString fremd = m_ordner + QStringLiteral("/Ωmega");
        QVERIFY(QDir().mkpath(fremd));
        b->show();
        QVERIFY(b->setzeDir1Path(fremd));
        b->close();
        QVERIFY(leseExplorerOptionen(m_programm + QStringLiteral("option.mir"), gelesen));
        QCOMPARE(gelesen.LetzterOrdner, fremd);
        QCOMPARE(Optionen.BildOrdner, fremd);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void loadingTakesTheFileTypeFromOptionMir()
    {
        struct Fall {
            qint32 index;
            int gewaehlt;
            QString muster;
        };
        const Fall faelle[] = {
            {7, 7, QStringLiteral("*.jpg;*.jpeg")},
            // A type the list does not hold ("Albumvorlagen", written by older versions) or
            // none: the first entry, never an empty box.
            {31, 0, dateitypen::allePictures()},
            {-1, 0, dateitypen::allePictures()},
        };
        for (const Fall &f : faelle) {
            QVERIFY(schreibeExplorerOptionen(m_programm + QStringLiteral("option.mir"), {QString(), 0, f.index}));
            auto b = neuerBrowser();
            QCOMPARE(benannt<QComboBox>(b.get(), "cmbPattern")->count(), 31);
            QCOMPARE(benannt<QComboBox>(b.get(), "cmbPattern")->currentIndex(), f.gewaehlt);
            QCOMPARE(b->dateiliste().Pattern(), f.muster);
        }
    }

    void unreadableOptionMirGivesOneMessageAndTheDefaults()
    {
        QVERIFY(QDir().mkpath(m_programm + QStringLiteral("option.mir")));
        auto b = neuerBrowser();
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.startsWith(QStringLiteral("Fehler beim speichern der Optionen: ")
                                                         + m_programm + QStringLiteral("option.mir") + QChar(13)));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::NurOk);
        QCOMPARE(m_meldungen.meldungen[0].title, QString());
        QCOMPARE(benannt<QComboBox>(b.get(), "cmbPattern")->count(), 31);
        QCOMPARE(benannt<QComboBox>(b.get(), "cmbPattern")->currentIndex(), 0);
        QCOMPARE(b->dateiliste().Pattern(), dateitypen::allePictures());
        b->show();
        b->close();
        // Saving the options on closing fails as well, and says so.
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(2));
        QVERIFY(m_meldungen.meldungen[1].text.startsWith(QStringLiteral("Fehler beim speichern der Datei: ")));
    }

    void templateLayoutAndBack()
    {
        const QString vorlagen = m_programm + QStringLiteral("Vorlagen");
        QVERIFY(QDir().mkpath(vorlagen));
        for (const char *n : {"Urlaub.jpg", "Urlaub.vor", "Hochzeit.JPG", "x.png"})
            leereDatei(vorlagen + QLatin1Char('/') + QLatin1String(n));
        FrmBildviewer *b = FrmBildviewer::instanz();
        Optionen.BildOrdner = m_ordner;
        b->Form_Activate();
        QCOMPARE(benannt<QComboBox>(b, "cmbPattern")->currentIndex(), 0);
        benannt<QComboBox>(b, "cmbPattern")->setCurrentIndex(7);
        const QString browserMuster = b->dateiliste().Pattern();

        // As the template chooser sets it up.
        const QString gemerkt = Optionen.BildOrdner;
        Optionen.BildOrdner = vorlagen;
        Optionen.ExplorerModus = QStringLiteral("albumvorlagen");
        b->Form_Activate();
        b->Form_Resize();
        QCOMPARE(b->windowTitle(), QStringLiteral("MirvoMirvo Albumvorlage"));
        QVERIFY(!benannt<QWidget>(b, "picLinks")->isHidden());
        for (QWidget *w : {static_cast<QWidget *>(benannt<QComboBox>(b, "Drive1")), static_cast<QWidget *>(benannt<QListWidget>(b, "Dir1")),
                           static_cast<QWidget *>(benannt<QPlainTextEdit>(b, "TxtFileinfo")), static_cast<QWidget *>(benannt<QToolBar>(b, "tbToolBar"))})
            QVERIFY(w->isHidden());
        QVERIFY(!benannt<QComboBox>(b, "cmbPattern")->isEnabled());
        QCOMPARE(benannt<QComboBox>(b, "cmbPattern")->currentText(), QStringLiteral("Albumvorlagen"));
        QCOMPARE(b->dateiliste().Pattern(), QStringLiteral("*.jpg"));
        QCOMPARE(b->dateiliste().namen(), (QStringList{QStringLiteral("Hochzeit.JPG"), QStringLiteral("Urlaub.jpg")}));
        QCOMPARE(b->gitter().zellenBreite, 402);
        QCOMPARE(b->gitter().zellenHoehe, 300);
        // Whole columns beside the strip.
        QCOMPARE((b->width() - 160 - 10 - 30) % 402, 0);
        QCOMPARE(benannt<GitterFlaeche>(b, "Picture2")->width(), b->gitter().spalten * 402 + 10);
        QVERIFY(benannt<GitterFlaeche>(b, "Picture2")->x() >= 160);
        QCOMPARE(benannt<QWidget>(b, "picLinks")->geometry(), QRect(0, 0, 160, b->height()));

        // A width the window cannot take is asked for once; the window is laid out as it is.
        b->setMinimumWidth(b->width() + 100);
        const int breite = b->width();
        b->Form_Resize();
        QCOMPARE(b->width(), breite);
        // Its columns as they fit, the grid's area reaching from the strip to the scroll bar.
        QCOMPARE(b->gitter().spalten, 1);
        QCOMPARE(benannt<GitterFlaeche>(b, "Picture2")->x(), 160);
        QCOMPARE(benannt<GitterFlaeche>(b, "Picture2")->width(), breite - 160 - benannt<QScrollBar>(b, "VScroll1")->width());
        b->setMinimumWidth(0);

        // On screen it keeps the width the window system gave it, however many columns fit,
        // and is painted from edge to edge: strip, grid, scroll bar, file row and status.
        b->show();
        QVERIFY(QTest::qWaitForWindowExposed(b));
        const int gegeben = 160 + 2 * 402 + 10 + 30 + 267;
        b->resize(gegeben, b->height());
        QTRY_COMPARE(b->width(), gegeben);
        testenv::deliverPendingEvents();
        QCOMPARE(b->width(), gegeben);
        QCOMPARE(benannt<QWidget>(b, "picLinks")->geometry().left(), 0);
        QCOMPARE(benannt<GitterFlaeche>(b, "Picture2")->x(), 160);
        QCOMPARE(benannt<QScrollBar>(b, "VScroll1")->geometry().right(), gegeben - 1);
        QCOMPARE(benannt<QFrame>(b, "Frame1")->geometry().right(), gegeben - 1);
        QCOMPARE(benannt<GitterFlaeche>(b, "Picture2")->geometry().right() + 1, benannt<QScrollBar>(b, "VScroll1")->x());
        QCOMPARE(b->gitter().spalten, 2);
        b->hide();

        // Closed as a chooser: option.mir keeps the browser's own folder and file type.
        QVERIFY(schreibeExplorerOptionen(m_programm + QStringLiteral("option.mir"), {m_ordner, 0, 7}));
        b->show();
        benannt<QPushButton>(b, "cmdAbbrechen")->click();
        QVERIFY(!b->isVisible());
        ExplorerOptionenTyp gelesen;
        QVERIFY(leseExplorerOptionen(m_programm + QStringLiteral("option.mir"), gelesen));
        QCOMPARE(gelesen.LetzterOrdner, m_ordner);
        QCOMPARE(gelesen.MusterIndex, 7);

        // The choosers restore the browser afterwards.
        Optionen.ExplorerModus = QStringLiteral("normal");
        Optionen.BildOrdner = gemerkt;
        b->Form_Activate();
        b->Form_Resize();
        QCOMPARE(b->windowTitle(), QStringLiteral("MirvoMirvo Explorer"));
        QVERIFY(benannt<QWidget>(b, "picLinks")->isHidden());
        QVERIFY(!benannt<QListWidget>(b, "Dir1")->isHidden());
        QVERIFY(benannt<QComboBox>(b, "cmbPattern")->isEnabled());
        QCOMPARE(benannt<QComboBox>(b, "cmbPattern")->currentIndex(), 7);
        QCOMPARE(b->dateiliste().Pattern(), browserMuster);
        QCOMPARE(b->Dir1Path(), m_ordner);
        QCOMPARE(b->gitter().zellenBreite, 100);
        // Closed as the browser again, it stores its own type.
        b->show();
        b->close();
        QVERIFY(leseExplorerOptionen(m_programm + QStringLiteral("option.mir"), gelesen));
        QCOMPARE(gelesen.MusterIndex, 7);
        QCOMPARE(gelesen.LetzterOrdner, m_ordner);
    }

    void startFolderAndItsFallbacks()
    {
        auto b = neuerBrowser();
        QVERIFY(b->setzeDir1Path(testenv::root()));
        const QString letzter = m_ordner + QStringLiteral("/unter");
        ExplorerOptionen.LetzterOrdner = letzter;
        struct Fall {
            QString bildOrdner;
            bool meldung;
            QString ordner;
        };
        const Fall faelle[] = {
            {QStringLiteral("/nicht/da"), true, letzter},
            {m_ordner + QStringLiteral("/a.jpg"), true, letzter}, // a file, no folder
            {QStringLiteral("   "), false, letzter},
            {m_ordner + QStringLiteral("/"), false, m_ordner},
            {QStringLiteral("/"), false, QStringLiteral("/")},
        };
        for (const Fall &f : faelle) {
            QVERIFY(b->setzeDir1Path(testenv::root()));
            m_meldungen.meldungen.clear();
            Optionen.BildOrdner = f.bildOrdner;
            b->Form_Activate();
            QCOMPARE(b->Dir1Path(), f.ordner);
            QCOMPARE(b->dateiliste().Path(), f.ordner);
            QCOMPARE(Optionen.BildOrdner, f.ordner);
            QCOMPARE(b->pfadTrenner(), f.ordner == QLatin1String("/") ? QString() : QStringLiteral("/"));
            if (f.meldung) {
                QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
                QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Ungültiger Startparameter:") + QChar(13)
                                                            + f.bildOrdner + QChar(13)
                                                            + QStringLiteral("Erlaubt ist ein gültiges Verzeichnis"));
                QCOMPARE(m_meldungen.meldungen[0].style, meldung::NurOk);
            } else {
                QVERIFY(m_meldungen.meldungen.empty());
            }
        }

        // Neither folder there: the folder the list holds stays.
        ExplorerOptionen.LetzterOrdner = QStringLiteral("/auch/nicht/da");
        Optionen.BildOrdner = QStringLiteral("/nicht/da");
        b->Form_Activate();
        QCOMPARE(b->Dir1Path(), QStringLiteral("/"));
    }

    // The folder the window showed, gone while it was away, is no start parameter: the window
    // comes back without a message (and without one at each return from it) in the nearest
    // folder above it that is there.
    void theWindowsOwnFolderGoneMeanwhileIsNoStartParameter()
    {
        const QString tief = m_ordner + QStringLiteral("/weg/tiefer");
        QVERIFY(QDir().mkpath(tief));
        FrmBildviewer *b = FrmBildviewer::instanz();
        Optionen.BildOrdner = tief;
        b->show();
        QCOMPARE(b->Dir1Path(), tief);
        b->close();
        QCOMPARE(ExplorerOptionen.LetzterOrdner, tief);
        QCOMPARE(Optionen.BildOrdner, tief);
        QVERIFY(QDir(m_ordner + QStringLiteral("/weg")).removeRecursively());
        m_meldungen.meldungen.clear();
        b->show();
        QCOMPARE(b->Dir1Path(), m_ordner);
        QCOMPARE(Optionen.BildOrdner, m_ordner);
        b->Form_Activate();
        QCOMPARE(b->Dir1Path(), m_ordner);
        QVERIFY(m_meldungen.meldungen.empty());
        b->close();
    }

    void thePlaceBoxShowsTheFolderTheListIsIn()
    {
        auto b = neuerBrowser();
        const QString unten = m_ordner + QStringLiteral("/tief/unten");
        QVERIFY(QDir().mkpath(unten));
        QVERIFY(b->setzeDir1Path(QStringLiteral("/")));
        const QImage wurzel = benannt<QComboBox>(b.get(), "Drive1")->grab().toImage();
        QCOMPARE(benannt<QComboBox>(b.get(), "Drive1")->toolTip(), QStringLiteral("/"));
        QVERIFY(b->setzeDir1Path(unten));
        // The entry stays the place; what the box shows is the folder.
        const QString ort = benannt<QComboBox>(b.get(), "Drive1")->currentText();
        QVERIFY(unten.startsWith(ort));
        QCOMPARE(benannt<QComboBox>(b.get(), "Drive1")->toolTip(), QDir::toNativeSeparators(unten));
        if (ort == QLatin1String("/"))
            QVERIFY(benannt<QComboBox>(b.get(), "Drive1")->grab().toImage() != wurzel);
        // Back in the place's root, the box shows the root again.
        QVERIFY(b->setzeDir1Path(QStringLiteral("/")));
        QCOMPARE(benannt<QComboBox>(b.get(), "Drive1")->grab().toImage(), wurzel);
    }

    void placeChangeRecordsTheRootFirst()
    {
        auto b = neuerBrowser();
        QStringList wurzeln;
        for (int i = 0; i < benannt<QComboBox>(b.get(), "Drive1")->count(); ++i)
            wurzeln << benannt<QComboBox>(b.get(), "Drive1")->itemText(i);
        const QString heim = QDir::cleanPath(QDir::homePath());
        QVERIFY(wurzeln.contains(heim));
        QCOMPARE(benannt<QComboBox>(b.get(), "Drive1")->currentText(), places::placeOf(m_ordner, wurzeln));
        QCOMPARE(b->verlauf().Verlauf.last(), m_ordner);

        // The start folder is missing and the last folder lies on another place: that place's
        // root passes through the history before it.
        const QString zuhause = heim + QStringLiteral("/Fotos");
        QVERIFY(QDir().mkpath(zuhause));
        QVERIFY(places::placeOf(m_ordner, wurzeln) != heim);
        ExplorerOptionen.LetzterOrdner = zuhause;
        Optionen.BildOrdner = QStringLiteral("/nicht/da");
        b->Form_Activate();
        QCOMPARE(b->verlauf().Verlauf.mid(b->verlauf().Verlauf.size() - 2), (QStringList{heim, zuhause}));
        QCOMPARE(benannt<QComboBox>(b.get(), "Drive1")->currentText(), heim);

        // Choosing a place shows its root.
        benannt<QComboBox>(b.get(), "Drive1")->setCurrentIndex(int(wurzeln.indexOf(QStringLiteral("/"))));
        QCOMPARE(b->Dir1Path(), QStringLiteral("/"));
        QCOMPARE(b->verlauf().Verlauf.last(), QStringLiteral("/"));
        QCOMPARE(b->verlauf().VerlaufPosition, int(b->verlauf().Verlauf.size()) - 1);

        // Walking the folder list into another place moves the place list with it, quietly.
        QVERIFY(b->setzeDir1Path(zuhause));
        QCOMPARE(b->Dir1Path(), zuhause);
        QCOMPARE(benannt<QComboBox>(b.get(), "Drive1")->currentText(), heim);
        QCOMPARE(b->verlauf().Verlauf.last(), zuhause);
        QVERIFY(b->setzeDir1Path(QStringLiteral("/")));
        QCOMPARE(benannt<QComboBox>(b.get(), "Drive1")->currentText(), QStringLiteral("/"));

        // A place that cannot be shown: the message, and the folder stays.
        m_meldungen.meldungen.clear();
        const int vorher = benannt<QComboBox>(b.get(), "Drive1")->currentIndex();
        benannt<QComboBox>(b.get(), "Drive1")->addItem(QStringLiteral("/nicht/eingehaengt"));
        benannt<QComboBox>(b.get(), "Drive1")->setCurrentIndex(benannt<QComboBox>(b.get(), "Drive1")->count() - 1);
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Laufwerksfehler: Pfad nicht gefunden"));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::Ausruf);
        QCOMPARE(m_meldungen.meldungen[0].title, QStringLiteral("Laufwerk: /nicht/eingehaengt"));
        QCOMPARE(benannt<QComboBox>(b.get(), "Drive1")->currentIndex(), vorher);
        QCOMPARE(b->Dir1Path(), QStringLiteral("/"));
    }

    void keys()
    {
        auto b = neuerBrowser();
        b->show();
        QVERIFY(QTest::qWaitForWindowActive(b.get()));
        benannt<GitterFlaeche>(b.get(), "Picture2")->setFocus();

        // Ctrl+A selects every file, and the tool bar's file buttons follow (6: copy, 8: delete).
        QVERIFY(!b->Button(6)->isEnabled());
        tasteImBrowser(*b, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(b->dateiliste().anzahlAusgewaehlt(), 4);
        QCOMPARE(benannt<QLineEdit>(b.get(), "txtDateiname")->text(), QStringLiteral("a.jpg;b.jpg;c.jpg;x.png"));
        QVERIFY(b->Button(6)->isEnabled());
        QVERIFY(b->Button(8)->isEnabled());

        // Ctrl+C reaches the commands only while copying is possible.
        tasteImBrowser(*b, Qt::Key_V, Qt::ControlModifier); // the file clipboard is empty
        tasteImBrowser(*b, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(b->befehlsprotokoll(), QStringList{QStringLiteral("Kopieren")});
        b->waehleAus({});
        tasteImBrowser(*b, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(b->befehlsprotokoll().size(), 1);

        // F5 reads the folder again and records nothing; Esc stops a running batch.
        const QStringList verlauf = b->verlauf().Verlauf;
        leereDatei(m_ordner + QStringLiteral("/d.bmp"));
        tasteImBrowser(*b, Qt::Key_F5);
        QCOMPARE(b->dateiliste().ListCount(), 5);
        QCOMPARE(b->verlauf().Verlauf, verlauf);
        tasteImBrowser(*b, Qt::Key_Escape);
        QVERIFY(b->abbruchAngefordert());

        // In the file-name box the letters and Ctrl+A edit the text; Delete still asks to delete
        // the selected files.
        const qsizetype gegeben = b->befehlsprotokoll().size();
        benannt<QLineEdit>(b.get(), "txtDateiname")->clear();
        tasteImBrowser(*b, Qt::Key_Z, Qt::NoModifier, benannt<QLineEdit>(b.get(), "txtDateiname"));
        tasteImBrowser(*b, Qt::Key_A, Qt::ControlModifier, benannt<QLineEdit>(b.get(), "txtDateiname"));
        QCOMPARE(benannt<QLineEdit>(b.get(), "txtDateiname")->text(), QStringLiteral("z"));
        QCOMPARE(b->dateiliste().anzahlAusgewaehlt(), 0);
        tasteImBrowser(*b, Qt::Key_Delete, Qt::NoModifier, benannt<QLineEdit>(b.get(), "txtDateiname"));
        QCOMPARE(b->befehlsprotokoll().mid(gegeben), QStringList{QStringLiteral("Löschen")});
        // Other modifiers do nothing.
        benannt<GitterFlaeche>(b.get(), "Picture2")->setFocus();
        tasteImBrowser(*b, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(b->dateiliste().anzahlAusgewaehlt(), 0);
        // A key that went down elsewhere does nothing when it comes up here.
        QTest::keyRelease(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(b->dateiliste().anzahlAusgewaehlt(), 0);
        // Ctrl let go before the letter still makes Ctrl+A.
        QTest::keyPress(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::Key_Control);
        QTest::keyPress(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::Key_A, Qt::ControlModifier);
        QTest::keyRelease(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::Key_Control);
        QTest::keyRelease(benannt<GitterFlaeche>(b.get(), "Picture2"), Qt::Key_A);
        QCOMPARE(b->dateiliste().anzahlAusgewaehlt(), 5);
        b->close();
    }

    void letterScrollsToTheRowOfItsFirstFile()
    {
        const QString viele = testenv::root() + QStringLiteral("viele");
        QDir(viele).removeRecursively();
        QVERIFY(QDir().mkpath(viele));
        // 60 files; the first beginning with t or T has index 37, with u index 59.
        for (int i = 0; i < 37; ++i)
            leereDatei(viele + QStringLiteral("/a%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        for (int i = 0; i < 22; ++i)
            leereDatei(viele + QStringLiteral("/T%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        leereDatei(viele + QStringLiteral("/u.jpg"));
        Optionen.BildOrdner = viele;
        auto b = std::make_unique<FrmBildviewer>();
        b->resize(700, 500);
        b->show();
        QVERIFY(QTest::qWaitForWindowActive(b.get()));
        QCOMPARE(b->dateiliste().ListCount(), 60);
        QVERIFY(b->gitter().spalten > 1);
        const int maximum = benannt<QScrollBar>(b.get(), "VScroll1")->maximum();
        QVERIFY(37 / b->gitter().spalten <= maximum);
        benannt<GitterFlaeche>(b.get(), "Picture2")->setFocus();
        tasteImBrowser(*b, Qt::Key_T);
        QCOMPARE(benannt<QScrollBar>(b.get(), "VScroll1")->value(), 37 / b->gitter().spalten);
        tasteImBrowser(*b, Qt::Key_Z); // no file: the grid stays
        QCOMPARE(benannt<QScrollBar>(b.get(), "VScroll1")->value(), 37 / b->gitter().spalten);
        tasteImBrowser(*b, Qt::Key_U); // past the range: the last position
        QCOMPARE(benannt<QScrollBar>(b.get(), "VScroll1")->value(), std::min(59 / b->gitter().spalten, maximum));
        b->close();
    }

    void returnFromAnotherWindowOfTheProgramActivates()
    {
        auto b = neuerBrowser();
        b->show();
        QVERIFY(QTest::qWaitForWindowActive(b.get()));
        QWidget anderes;
        anderes.resize(200, 100);
        const auto wechsleZu = [](QWidget *w) {
            w->activateWindow();
            return QTest::qWaitForWindowActive(w);
        };

        // Back from another window of the program: the folder is read again and follows BildOrdner.
        anderes.show();
        QVERIFY(wechsleZu(&anderes));
        Optionen.BildOrdner = m_ordner + QStringLiteral("/unter");
        QVERIFY(wechsleZu(b.get()));
        QCOMPARE(b->Dir1Path(), m_ordner + QStringLiteral("/unter"));

        // Back from another program (the program lost the focus on the way): nothing happens.
        QVERIFY(wechsleZu(&anderes));
        Optionen.BildOrdner = m_ordner;
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(wechsleZu(b.get()));
        QCOMPARE(b->Dir1Path(), m_ordner + QStringLiteral("/unter"));
        b->close();
    }

    void busyWindowIgnoresActivations()
    {
        auto b = neuerBrowser();
        Optionen.BildOrdner = m_ordner + QStringLiteral("/unter");
        {
            Befehlsmarke marke(*b);
            b->Form_Activate();
            QCOMPARE(b->Dir1Path(), m_ordner);
        }
        b->Form_Activate();
        QCOMPARE(b->Dir1Path(), m_ordner + QStringLiteral("/unter"));
    }

    void activationSkippedOnceWhenAsked()
    {
        auto b = neuerBrowser();
        b->ueberspringeNaechsteAktivierung();
        Optionen.BildOrdner = m_ordner + QStringLiteral("/unter");
        b->Form_Activate();
        QVERIFY(!b->aktivierungWirdUebersprungen());
        QCOMPARE(b->Dir1Path(), m_ordner);
        b->Form_Activate();
        QCOMPARE(b->Dir1Path(), m_ordner + QStringLiteral("/unter"));
        QVERIFY(TempPfad.endsWith(QLatin1Char('/')));
    }

    void chooserStandsOverTheWindowThatAsked()
    {
        // A modal dialog asks for a picture: the browser is a window of that dialog while it
        // chooses, and of nothing once the dialog may be gone. A chooser window made while the
        // browser is on screen stands over the dialog and goes back to its browser afterwards.
        Optionen.BildOrdner = m_ordner;
        FrmBildviewer *browser = FrmBildviewer::instanz();
        for (const bool weiteres : {false, true}) {
            QDialog dialog;
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            std::unique_ptr<FrmBildviewer> eigenes;
            if (weiteres)
                eigenes = std::make_unique<FrmBildviewer>(browser, true);
            FrmBildviewer *waehler = weiteres ? eigenes.get() : browser;
            QWindow *ueber = nullptr;
            wennOffen<FrmBildviewer>([&](FrmBildviewer *w) {
                ueber = w->windowHandle()->transientParent();
                benannt<QPushButton>(w, "cmdAbbrechen")->click();
            });
            waehler->zeigeModal();
            QCOMPARE(ueber, dialog.windowHandle());
            QCOMPARE(waehler->windowHandle()->transientParent(), weiteres ? browser->windowHandle() : nullptr);
            if (!weiteres)
                browser->show(); // the chooser window is made while the browser is on screen
        }
        browser->close();
    }

    void browserAloneRunWritesBothFilesWhenClosed()
    {
        NurExplorer = true;
        Optionen.BildOrdner = m_ordner;
        QPointer<FrmBildviewer> b = FrmBildviewer::instanz();
        b->show();
        benannt<QComboBox>(b, "cmbPattern")->setCurrentIndex(4);
        QFile::remove(m_programm + QStringLiteral("optionen"));
        b->close();
        QTRY_VERIFY(!b);
        QVERIFY(!FrmBildviewer::vorhandeneInstanz());
        ExplorerOptionenTyp gelesen;
        QVERIFY(leseExplorerOptionen(m_programm + QStringLiteral("option.mir"), gelesen));
        QCOMPARE(gelesen.LetzterOrdner, m_ordner);
        QCOMPARE(gelesen.MusterIndex, 4);
        ProgrammOptionen o;
        QVERIFY(leseOptionen(m_programm + QStringLiteral("optionen"), o));
        QCOMPARE(o.BildOrdner, m_ordner);

        // A chooser window of that run closes without ending it.
        Optionen.BildOrdner = m_ordner;
        FrmBildviewer *browser = FrmBildviewer::instanz();
        browser->show();
        auto auswahl = std::make_unique<FrmBildviewer>(browser, true);
        wennOffen<FrmBildviewer>(
            [](FrmBildviewer *w) {
                benannt<QLineEdit>(w, "txtDateiname")->setText(QStringLiteral("x.jpg"));
                benannt<QPushButton>(w, "cmdOeffnen")->click();
            },
            browser);
        auswahl->zeigeModal();
        QVERIFY(!auswahl->isVisible());
        QVERIFY(browser->isVisible());
        QCOMPARE(GewaehlteDatei, QStringList{m_ordner + QStringLiteral("/x.jpg")});
    }

    // Closed while a command still works with it (a batch run serving the windows between its
    // files), the browser-alone window stays until the command has ended: the command is asked to
    // stop, as by Esc, and the window and the run go after it.
    void browserAloneClosedDuringACommandGoesWhenItEnds()
    {
        NurExplorer = true;
        Optionen.BildOrdner = m_ordner;
        QPointer<FrmBildviewer> b = FrmBildviewer::instanz();
        b->show();
        bool dawaehrend = false, gebeten = false;
        setzeBildbearbeitung([&](Browserwerkzeugdienst &f, const QString &) {
            QMetaObject::invokeMethod(b, [&] { b->close(); }, Qt::QueuedConnection);
            QVERIFY(QTest::qWaitFor([&] { return !b || f.abbruchAngefordert(); }));
            dawaehrend = bool(b);
            if (!b)
                return;
            gebeten = f.abbruchAngefordert();
            f.zeigeStatus(QStringLiteral("Kontrast: a.jpg"));
        });
        b->MenueGeklickt(QStringLiteral("Größe"));
        setzeBildbearbeitung({});
        QVERIFY(dawaehrend);
        QVERIFY(gebeten);
        QTRY_VERIFY(!b);
        QVERIFY(!FrmBildviewer::vorhandeneInstanz());
        ExplorerOptionenTyp gelesen;
        QVERIFY(leseExplorerOptionen(m_programm + QStringLiteral("option.mir"), gelesen));
        QCOMPARE(gelesen.LetzterOrdner, m_ordner);
    }

    // A folder in letters Windows-1252 lacks: the browser-alone run closes on it without a
    // question, both files keep it whole, and the next start opens there without a box.
    void aFolderInCyrillicIsKeptWithoutAQuestion()
    {
        const QString kyrillisch = m_ordner + QStringLiteral("/Москва Фото");
        QVERIFY(QDir().mkpath(kyrillisch));
        leereDatei(kyrillisch + QStringLiteral("/Кремль.jpg"));
        NurExplorer = true;
        Optionen.BildOrdner = kyrillisch;
        QPointer<FrmBildviewer> b = FrmBildviewer::instanz();
        b->show();
        QCOMPARE(b->Dir1Path(), kyrillisch);
        b->close();
        QTRY_VERIFY(!b);
        QVERIFY(m_meldungen.meldungen.empty());
        ExplorerOptionenTyp mir;
        QVERIFY(leseExplorerOptionen(m_programm + QStringLiteral("option.mir"), mir));
        QCOMPARE(mir.LetzterOrdner, kyrillisch);
        ProgrammOptionen o;
        QVERIFY(leseOptionen(m_programm + QStringLiteral("optionen"), o));
        QCOMPARE(o.BildOrdner, kyrillisch);

        // The next run starts from what the files hold.
        Optionen = o;
        ExplorerOptionen = ExplorerOptionenTyp{};
        b = FrmBildviewer::instanz();
        b->show();
        QCOMPARE(b->Dir1Path(), kyrillisch);
        QCOMPARE(ExplorerOptionen.LetzterOrdner, kyrillisch);
        QVERIFY(m_meldungen.meldungen.empty());
        b->close();
        QTRY_VERIFY(!b);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void namesHoldingSemicolonsAreChosenAsTheyAre()
    {
        const QStringList namen = {QStringLiteral("a;b.jpg"), QStringLiteral("Holz;Maserung.jpg"),
                                   QStringLiteral("Köln; Dom.jpg")};
        for (const QString &n : namen)
            leereDatei(m_ordner + QLatin1Char('/') + n);
        auto b = neuerBrowser();
        wennOffen<FrmBildviewer>([&](FrmBildviewer *w) { waehleImBrowser(w, namen); });
        b->zeigeModal();
        QStringList erwartet;
        for (const QString &n : b->dateiliste().namen())
            if (namen.contains(n))
                erwartet << m_ordner + QLatin1Char('/') + n;
        QCOMPARE(erwartet.size(), 3);
        QCOMPARE(GewaehlteDatei, erwartet);
        for (const QString &pfad : std::as_const(GewaehlteDatei))
            QVERIFY2(QFileInfo(pfad).isFile(), qPrintable(pfad));
    }
};

MM_QTEST_REGISTER(tst_picture_browser, TstPictureBrowser)
#include "tst_picture_browser.moc"
