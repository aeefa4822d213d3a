// Covers: src/pagewindow/element_dialogs.cpp
// Files whose names hold ";", umlauts and blanks, chosen in the running program through the
// picture browser as chooser: into the wizard's plan and on into the built album, and into the
// picture dialog of a page. "Öffnen" with nothing chosen hands back nothing: the navigation and
// background dialogs that asked stay as they were.

#include "album/album_files.h"
#include "album/album_model.h"
#include "base/program_options.h"
#include "browser/picture_browser.h"
#include "common/browser_window.h"
#include "common/main_window_fixture.h"
#include "common/page_records.h"
#include "common/modal_helper.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "dialogs/picture_dialog.h"
#include "elements/button_faces.h"
#include "options/options_services.h"
#include "options/wizard_plan.h"
#include "options/wizard_window.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/page_window.h"
#include "shell/main_window.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace hauptfenstertest;
using modalhelper::wennOffen;

class TstChooserNames : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QPointer<frmMDI> m_main;
    QString m_ordner;
    const QStringList m_namen = {QStringLiteral("Holz;Maserung.jpg"), QStringLiteral("Köln; Dom.jpg"),
                                 QStringLiteral("Zwei Flügel.jpg")};

    // The full paths of the names, in the browser's order.
    QStringList pfade(const QStringList &Namen) const
    {
        QStringList p;
        for (const QString &n : Namen)
            p << m_ordner + n;
        return p;
    }

private Q_SLOTS:
    void init()
    {
        beginneMitSeiten(m_meldungen);
        installiereOptionsdienste();
        m_main = starteMitSeite();
        QVERIFY(m_main);
        m_ordner = home() + QStringLiteral("Fotos/");
        QDir(m_ordner).removeRecursively();
        QVERIFY(QDir().mkpath(m_ordner));
        for (qsizetype i = 0; i < m_namen.size(); ++i) {
            QImage bild(QSize(90 + 10 * int(i), 60), QImage::Format_RGB32);
            bild.fill(QColor(60 * int(i), 120, 200));
            QVERIFY(bild.save(m_ordner + m_namen[i], "JPG"));
        }
        Optionen.BildOrdner = m_ordner;
    }
    void cleanup()
    {
        FrmBildviewer::instanz()->hide();
        beendeMitSeiten();
        setzeOptionsdienste(nullptr);
    }

    void throughTheWizardIntoTheAlbum()
    {
        bool gewaehlt = false;
        wennOffen<frmWizzard>([&](frmWizzard *w) {
            QTimer::singleShot(0, w, [&, w] {
                w->Schritt = 3;
                w->Seiten();
                wennOffen<FrmBildviewer>(
                    [&](FrmBildviewer *b) {
                        gewaehlt = true;
                        waehleImBrowser(b, m_namen);
                    },
                    w);
                benannt<GrafikButton>(w, "cmdBildHinzufuegen")->click();
                auto *bilder = benannt<QListWidget>(w, "ListView1");
                QStringList gelistet;
                for (int i = 0; i < bilder->count(); ++i)
                    gelistet << bilder->item(i)->text();
                QCOMPARE(gelistet, m_namen);
                benannt<GrafikButton>(w, "cmdFertig")->click();
            });
        });
        m_main->mnuWizzard_Click();
        QVERIFY(gewaehlt);
        QVERIFY(WizardSeiten.ubound() >= 1);
        QStringList geplant;
        for (qint32 j = 1; j <= WizardSeiten[1].Bilder.ubound(); ++j)
            geplant << WizardSeiten[1].Bilder[j].Datei;
        QCOMPARE(geplant, pfade(m_namen));

        // The build places every one of them.
        QVERIFY(benannt<QTimer>(m_main, "tmrWizzard")->isActive());
        m_main->tmrWizzard_Timer();
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QVERIFY(m_meldungen.meldungen.empty());
        SeiteTyp seite;
        bool alt = false;
        QVERIFY(leseSeitenDatei(Album.Verzeichnis + WizardSeiten[1].Name + QStringLiteral(".apg"), seite, alt).ok());
        QStringList platziert;
        for (const BildTyp &b : lebendeBilder(seite))
            platziert << b.Datei;
        QCOMPARE(platziert, pfade(m_namen));
    }

    void intoThePictureDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("';' in the name") << m_namen[0];
        QTest::newRow("';', umlaut and a blank") << m_namen[1];
    }
    void intoThePictureDialog()
    {
        QFETCH(QString, name);
        frmNotePad *s = AlleSeitenfenster().value(0);
        QVERIFY(s);
        s->starteBilderstapel({m_ordner + m_namen[2]}, 40, 120);
        while (s->batchWartet())
            s->tmrBilderEinfuegen_Timer();
        QVERIFY(Seitendaten[s->Tag()].Bilder.contains(1));

        bool ok = false;
        wennOffen<FrmFrageBild>([&](FrmFrageBild *d) {
            QTimer::singleShot(0, d, [&, d] {
                wennOffen<FrmBildviewer>([&](FrmBildviewer *b) { waehleImBrowser(b, {name}); }, d);
                for (auto *k : d->findChildren<QAbstractButton *>(QStringLiteral("CmdSuchen")))
                    if (k->isVisible()) {
                        k->click();
                        break;
                    }
                QCOMPARE(d->bildDatei(), m_ordner + name);
                QCOMPARE(d->natuerlicheGroesse(), QSize(90 + 10 * int(m_namen.indexOf(name)), 60));
                auto *okKnopf = d->findChild<QAbstractButton *>(QStringLiteral("OK"));
                QVERIFY(okKnopf && okKnopf->isEnabled());
                ok = true;
                okKnopf->click();
            });
        });
        zeigeBilddialog(*s, 1);
        QVERIFY(ok);
        QVERIFY(m_meldungen.meldungen.empty());
        QCOMPARE(Seitendaten[s->Tag()].Bilder[1].Datei, m_ordner + name);
        QCOMPARE(Optionen.BildOrdner, m_ordner);
    }

    void openWithNothingChosenChangesNothing_data()
    {
        QTest::addColumn<bool>("navigation");
        QTest::newRow("navigation buttons") << true;
        QTest::newRow("background") << false;
    }
    void openWithNothingChosenChangesNothing()
    {
        QFETCH(bool, navigation);
        frmNotePad *s = AlleSeitenfenster().value(0);
        QVERIFY(s);
        const int slot = s->Tag();
        const QString bild = m_ordner + m_namen[2];
        Seitendaten[slot].Navigation.ButtonVor = bild;
        Seitendaten[slot].Hintergrund = bild;

        bool gewaehlt = false;
        bool geprueft = false;
        wennOffen<QDialog>([&](QDialog *d) {
            QTimer::singleShot(0, d, [&, d] {
                auto *vorschau = benannt<QWidget>(d, navigation ? "PicButton2" : "PicHintergrund");
                auto *ok = benannt<QAbstractButton>(d, "OK");
                const QImage vorher = vorschau->grab().toImage();
                const bool okVorher = ok->isEnabled();
                wennOffen<FrmBildviewer>(
                    [&](FrmBildviewer *b) {
                        gewaehlt = true;
                        waehleImBrowser(b, {});
                    },
                    d);
                benannt<QAbstractButton>(d, navigation ? "Command12" : "CmdSuchen")->click();
                QCOMPARE(vorschau->grab().toImage(), vorher);
                QCOMPARE(ok->isEnabled(), okVorher);
                geprueft = true;
                if (ok->isEnabled())
                    ok->click();
                else
                    d->reject();
            });
        });
        if (navigation)
            zeigeNavigationsdialog(*s);
        else
            zeigeHintergrunddialog(*s);
        QVERIFY(gewaehlt);
        QVERIFY(geprueft);
        QVERIFY(GewaehlteDatei.isEmpty());
        QCOMPARE(Seitendaten[slot].Navigation.ButtonVor, bild);
        QCOMPARE(Seitendaten[slot].Hintergrund, bild);
        QVERIFY(m_meldungen.meldungen.empty());
    }
};

MM_QTEST_REGISTER(tst_chooser_names, TstChooserNames)
#include "tst_chooser_names.moc"
