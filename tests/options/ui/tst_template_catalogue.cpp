// The template catalogue in the running program: "Vorlage laden" of the options dialog shows the
// picture browser as the template chooser on the catalogue and loads the chosen design; the
// chooser's folder, call kind and mode are back afterwards; "Speichern als neue Vorlage" asks for
// the name in the input box and writes the entry.

#include "album/album_model.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "browser/picture_browser.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "elements/button_faces.h"
#include "common/qtest_registry.h"
#include "common/silent_helper.h"
#include "options/options_services.h"
#include "options/options_window.h"
#include "options/template_catalogue.h"
#include "platform/app_paths.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

class TstTemplateCatalogue : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QPointer<frmMDI> m_main;
    QString m_bilder; // a folder of the user's pictures

    frmVorlage *oeffneVorlagen()
    {
        benannt<QAction>(m_main->menuBar(), QStringLiteral("mnuVorlagen"))->trigger();
        frmVorlage *w = offenesOptionenfenster();
        if (!w || !QTest::qWaitFor([w] { return w->fuellungen() == 1; }, 2000))
            return nullptr;
        return w;
    }

    void setzeChooserwerte()
    {
        Optionen.BildOrdner = m_bilder;
        Optionen.ExplorerAufruf = 1;
        Optionen.ExplorerModus = QStringLiteral("normal");
    }
    void pruefeChooserwerte()
    {
        QCOMPARE(Optionen.BildOrdner, m_bilder);
        QCOMPARE(Optionen.ExplorerAufruf, 1);
        QCOMPARE(Optionen.ExplorerModus, QStringLiteral("normal"));
    }

private Q_SLOTS:
    void init()
    {
        hauptfenstertest::beginneMitSeiten(m_meldungen);
        installiereOptionsdienste();
        installiereVorlagendialoge();
        m_main = hauptfenstertest::starteMitSeite();
        QVERIFY(m_main);
        // The catalogue as the program ships it.
        const QString daten = apppaths::dataFolder() + QStringLiteral("/Vorlagen/");
        QDir().mkpath(AppPfad + QStringLiteral("Vorlagen"));
        for (const QString &n : QDir(daten).entryList(QDir::Files)) {
            if (!QFile::exists(AppPfad + QStringLiteral("Vorlagen/") + n))
                QVERIFY(QFile::copy(daten + n, AppPfad + QStringLiteral("Vorlagen/") + n));
        }
        m_bilder = AppPfad + QStringLiteral("Bilder");
        QDir().mkpath(m_bilder);
    }

    void cleanup()
    {
        if (QPointer<frmVorlage> w = offenesOptionenfenster()) {
            w->close();
            QTRY_VERIFY(!w);
        }
        setzeVorlagenoperationen({});
        setzeVorlagendialoge({});
        hauptfenstertest::beendeMitSeiten();
        setzeOptionsdienste(nullptr);
    }

    void theChooserListsTheCatalogueAndLoadsTheChosenDesign()
    {
        setzeChooserwerte();
        Album.Geaendert = 0;
        frmVorlage *w = oeffneVorlagen();
        QVERIFY(w);
        QVERIFY(benannt<GrafikButton>(w, "cmdVorlageLaden")->isEnabled());
        QStringList gezeigt;
        QString titel;
        modalhelper::wennOffen<FrmBildviewer>([&](FrmBildviewer *b) {
            titel = b->windowTitle();
            gezeigt = b->dateiliste().namen();
            b->waehleAus({QStringLiteral("Blau.jpg")});
            benannt<QPushButton>(b, "cmdOeffnen")->click();
        });
        QTest::mouseClick(benannt<GrafikButton>(w, "cmdVorlageLaden"), Qt::LeftButton);
        QCOMPARE(titel, QStringLiteral("MirvoMirvo Albumvorlage"));
        QCOMPARE(gezeigt, (QStringList{QStringLiteral("Blau.jpg"), QStringLiteral("Klassisch.jpg"), QStringLiteral("Nacht.jpg"),
                                       QStringLiteral("Sand.jpg")}));
        QVERIFY2(Album.Seitenvorlage.Hintergrund.endsWith(QStringLiteral("/Papier Blau.jpg")),
                 qPrintable(Album.Seitenvorlage.Hintergrund));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QVERIFY(m_meldungen.meldungen.empty());
        pruefeChooserwerte();
    }

    void aCancelledChooserLoadsNothingAndRestoresTheBrowser()
    {
        setzeChooserwerte();
        const AlbumTyp vorher = Album;
        bool gesehen = false;
        modalhelper::wennOffen<FrmBildviewer>([&](FrmBildviewer *b) {
            gesehen = true;
            benannt<QPushButton>(b, "cmdAbbrechen")->click();
        });
        LadeAlbumvorlage(QString());
        QVERIFY(gesehen);
        // The open page's window closed (its entry changed with it); the look is as it was.
        QVERIFY(Album.Seitenvorlage == vorher.Seitenvorlage);
        QVERIFY(Album.Umschlagvorlage == vorher.Umschlagvorlage);
        QVERIFY(Album.TextFormate == vorher.TextFormate);
        QCOMPARE(Album.Geaendert, vorher.Geaendert);
        pruefeChooserwerte();
    }

    // Scrolled to its end, the chooser shows its last entry whole, and not a view of empty grey
    // past it; one row less would not show it whole.
    void theChoosersListEndsAtItsLastEntry()
    {
        setzeChooserwerte();
        int anzahl = 0, maximum = -1, hoehe = 0, spalten = 0;
        modalhelper::wennOffen<FrmBildviewer>([&](FrmBildviewer *b) {
            anzahl = int(b->dateiliste().namen().size());
            auto *leiste = benannt<QScrollBar>(b, "VScroll1");
            maximum = leiste->maximum();
            hoehe = benannt<QWidget>(b, "Picture2")->height();
            spalten = std::max(1, benannt<QWidget>(b, "Picture2")->width() / 402);
            leiste->setValue(maximum);
            QCOMPARE(leiste->value(), maximum);
            benannt<QPushButton>(b, "cmdAbbrechen")->click();
        });
        LadeAlbumvorlage(QString());
        QCOMPARE(anzahl, 4);
        QVERIFY(hoehe > 0);
        const int letzteZeile = (anzahl - 1) / spalten;
        QVERIFY2(letzteZeile >= maximum, qPrintable(QStringLiteral("%1 %2").arg(maximum).arg(hoehe)));
        QVERIFY2((letzteZeile - maximum + 1) * 300 <= std::max(300, hoehe),
                 qPrintable(QStringLiteral("%1 %2").arg(maximum).arg(hoehe)));
        if (maximum > 0)
            QVERIFY((letzteZeile - maximum + 2) * 300 > hoehe);
        pruefeChooserwerte();
    }

    // At the end of its range the chooser's last entry stands at the bottom of the list: its
    // cell's raised frame ends just above the list's lower edge, where no empty grey shows; the
    // entry before it fills the space above, and a press there chooses that one.
    void theChoosersLastEntryEndsAtTheBottomOfTheList()
    {
        setzeChooserwerte();
        QImage gezeigt;
        QStringList namen;
        QString unten, oben;
        modalhelper::wennOffen<FrmBildviewer>([&](FrmBildviewer *b) {
            namen = b->dateiliste().namen();
            auto *leiste = benannt<QScrollBar>(b, "VScroll1");
            leiste->setValue(leiste->maximum());
            auto *liste = benannt<QWidget>(b, "Picture2");
            gezeigt = liste->grab().toImage();
            QTest::mouseClick(liste, Qt::LeftButton, {}, QPoint(100, liste->height() - 20));
            unten = b->gewaehlteDateien().value(0);
            QTest::mouseClick(liste, Qt::LeftButton, {}, QPoint(100, 10));
            oben = b->gewaehlteDateien().value(0);
            benannt<QPushButton>(b, "cmdAbbrechen")->click();
        });
        LadeAlbumvorlage(QString());
        QCOMPARE(namen.size(), 4);
        const int h = gezeigt.height();
        const int spalten = std::max(1, gezeigt.width() / 402);
        const int zeilen = (4 + spalten - 1) / spalten;
        // A list that has a range at all.
        QVERIFY2(h < zeilen * 300, qPrintable(QStringLiteral("%1 x %2").arg(gezeigt.width()).arg(h)));
        // The bottom line of the last row's raised frame lies 5 pixels above the cell's end.
        QCOMPARE(gezeigt.pixelColor(100, h - 5), QColor(Qt::black));
        QVERIFY2(unten.endsWith(QLatin1Char('/') + namen.at((zeilen - 1) * spalten)), qPrintable(unten));
        // The row at the top is the one reaching down to the last row's top edge.
        const int obereZeile = zeilen - (h + 299) / 300;
        QVERIFY2(oben.endsWith(QLatin1Char('/') + namen.at(obereZeile * spalten)), qPrintable(oben));
        pruefeChooserwerte();
    }

    void savingAsTemplateAsksForTheNameAndWritesTheEntry()
    {
        frmVorlage *w = oeffneVorlagen();
        QVERIFY(w);
        QString vorgabe;
        modalhelper::wennOffen<QInputDialog>([&](QInputDialog *d) {
            vorgabe = d->textValue();
            d->setTextValue(QStringLiteral("Meine Vorlage"));
            d->accept();
        });
        QTest::mouseClick(benannt<GrafikButton>(w, "cmdNeueVorlage"), Qt::LeftButton);
        QCOMPARE(vorgabe, QStringLiteral("Beschreibung"));
        QTRY_VERIFY(QFile::exists(AppPfad + QStringLiteral("Vorlagen/Meine Vorlage.jpg")));
        QVERIFY(QFile::exists(AppPfad + QStringLiteral("Vorlagen/Meine Vorlage.vor")));
        QVERIFY(m_meldungen.meldungen.empty());
    }

    // While a helper reads a picture of the template's preview and says nothing, the windows go
    // on: what was posted runs, and the wait cursor shows that they work. Esc breaks the reads
    // off, and then nothing is saved and nothing is said.
    void aTemplateWhosePreviewIsBrokenOffIsNotSaved()
    {
        const QString bild = m_bilder + QStringLiteral("/schweigt.png");
        QImage muster(16, 16, QImage::Format_RGB32);
        muster.fill(Qt::yellow);
        QVERIFY(muster.save(bild));
        Album.Seitenvorlage.Hintergrund = bild;
        frmVorlage *w = oeffneVorlagen();
        QVERIFY(w);
        modalhelper::wennOffen<QInputDialog>([&](QInputDialog *d) {
            d->setTextValue(QStringLiteral("Abgebrochen"));
            d->accept();
        });
        // The window closes as the save begins; the key goes to whichever has it.
        QWidget empfaenger;
        bool wartete = false;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        SchweigenderHelfer *stumm = nullptr;
        SchweigenderHelfer helfer(QStringLiteral("schweigt.png"), 600, [&] {
            if (!stumm->wartet())
                return;
            wartete = true;
            if (const QCursor *c = QApplication::overrideCursor())
                zeiger = c->shape();
            QTest::keyClick(&empfaenger, Qt::Key_Escape);
        });
        stumm = &helfer;
        QTest::mouseClick(benannt<GrafikButton>(w, "cmdNeueVorlage"), Qt::LeftButton);
        QTRY_VERIFY(wartete);
        QTRY_VERIFY(!helfer.wartet());
        QCOMPARE(zeiger, Qt::WaitCursor);
        QCOMPARE(int(helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        QVERIFY(!QFile::exists(AppPfad + QStringLiteral("Vorlagen/Abgebrochen.vor")));
        QVERIFY(!QFile::exists(AppPfad + QStringLiteral("Vorlagen/Abgebrochen.jpg")));
        QVERIFY(m_meldungen.meldungen.empty());
    }
};

MM_QTEST_REGISTER(tst_template_catalogue, TstTemplateCatalogue)
#include "tst_template_catalogue.moc"
