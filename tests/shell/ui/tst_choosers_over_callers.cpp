// Covers: src/elements/dialog_owner.cpp, src/pagewindow/element_dialogs.cpp,
//   src/shell/options_window_services.cpp, src/options/options_window.cpp
// The picture chooser on a desktop: opened from the wizard, the panorama, picture, background
// and navigation dialogs, from the main window's menu and as the template chooser, it is shown by
// the window manager as a window of the window that asked (WM_TRANSIENT_FOR, read from the X
// server; the main window when the options window that asked has closed first), stands over
// that window and over the floating tool window, and is modal; opened again and again it stands
// at one place over its caller, and the picture chooser keeps its own size when the template
// chooser had another. Runs under a window manager.

#include "album/album_model.h"
#include "base/globals.h"
#include "batchtools/avi_maker_window.h"
#include "browser/browser_tools.h"
#include "base/program_options.h"
#include "browser/picture_browser.h"
#include "common/file_dialog_driver.h"
#include "common/main_window_fixture.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/x_windows.h"
#include "editing/tool_window.h"
#include "elements/button_faces.h"
#include "elements/panorama_viewer.h"
#include "options/options_services.h"
#include "options/options_window.h"
#include "options/template_catalogue.h"
#include "options/wizard_window.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/page_window.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_services.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

using namespace hauptfenstertest;

namespace {

// What the X server said of the chooser while it was open.
struct Befund {
    bool gezeigt = false;
    quint32 transientFuer = 0;
    quint32 aufrufer = 0;
    bool ueberDemAufrufer = false;
    bool ueberDenWerkzeugen = false;
    bool modal = false;
};

// Calls `aktion` with the modal window on top once it is of type T, shown and not `ausser`; a
// window that never comes is noted by the caller's own checks.
template <class T>
void sobaldOffen(std::function<void(T *)> aktion, QWidget *ausser = nullptr)
{
    QPointer<QWidget> ausgenommen(ausser);
    auto takt = new QTimer;
    takt->setInterval(20);
    QObject::connect(takt, &QTimer::timeout, takt, [takt, aktion, ausgenommen] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || w == ausgenommen || !w->isVisible())
            return;
        takt->stop();
        takt->deleteLater();
        aktion(w);
    });
    takt->start();
}

// Where the window manager has put a shown window, relative to the window `bezug`: read from the
// X server once the window is shown and has stood still for a moment.
QRect stehendeLage(const QWidget *w, const QWidget *bezug)
{
    const quint32 x = xfenster::von(w);
    if (!QTest::qWaitFor([&] { return xfenster::gezeigt(x); }, 30000))
        return {};
    QRect vorher;
    QRect jetzt = xfenster::lage(x);
    for (int i = 0; i < 100 && jetzt != vorher; ++i) {
        QTest::qWait(50);
        vorher = jetzt;
        jetzt = xfenster::lage(x);
    }
    const QRect b = xfenster::lage(xfenster::von(bezug));
    return jetzt.translated(-b.topLeft());
}

// While it lives, notes each modal window that comes up over `eigener` (other than the windows
// named in `bekannte`) as the X server shows it, then answers it: a message box with Return, a
// file dialog with the name `datei`, any other dialog with its cancel.
class Dialogwaechter {
public:
    struct Gesehen {
        QString klasse;
        bool gezeigt = false;
        quint32 transientFuer = 0;
        quint32 eignerX = 0;
        bool ueberDemEigner = false;
        bool ueberDemBrowser = false;
    };
    std::vector<Gesehen> gesehen;
    QPointer<QWidget> eigner;   // the window the dialogs belong to
    QPointer<QWidget> browser;  // the window the owner stands over
    QString datei;

    Dialogwaechter()
    {
        QObject::connect(&m_takt, &QTimer::timeout, &m_takt, [this] { pruefe(); });
        m_takt.start(20);
    }

private:
    void pruefe()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (m_beschaeftigt || !w || !eigner || !browser || w == eigner || w == browser || !w->isVisible() ||
            w->property("mm_gesehen").toBool())
            return;
        m_beschaeftigt = true;
        w->setProperty("mm_gesehen", true);
        QPointer<QWidget> p(w);
        Gesehen g;
        g.klasse = QString::fromLatin1(w->metaObject()->className());
        const quint32 x = xfenster::von(w);
        g.gezeigt = QTest::qWaitFor([&] { return !p || xfenster::gezeigt(x); }, 30000) && p;
        g.transientFuer = xfenster::transientFuer(x);
        g.eignerX = xfenster::von(eigner);
        g.ueberDemEigner = QTest::qWaitFor([&] { return !p || !eigner || xfenster::stehtUeber(x, xfenster::von(eigner)); }, 10000) && p;
        g.ueberDemBrowser = QTest::qWaitFor([&] { return !p || !browser || xfenster::stehtUeber(x, xfenster::von(browser)); }, 10000) && p;
        gesehen.push_back(g);
        if (p) {
            if (auto *d = qobject_cast<QFileDialog *>(p.data()))
                modalhelper::tippeUndNimmAn(d, datei);
            else if (qobject_cast<frmFrageJaNeinAlle *>(p.data()))
                QTest::keyClick(p, Qt::Key_Return);
            else if (auto *d = qobject_cast<QDialog *>(p.data()))
                d->reject();
            else
                p->close();
        }
        m_beschaeftigt = false;
    }

    QTimer m_takt;
    bool m_beschaeftigt = false;
};

} // namespace

class TstChoosersOverCallers : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QPointer<frmMDI> m_main;

    frmNotePad *seite() const { return AlleSeitenfenster().value(0); }

    // Runs `oeffne`, which shows a window modally and returns once it has closed. As soon as that
    // window (the caller) is up, `waehle` presses its button for a picture; the chooser that
    // comes is read through the X server, then cancelled, and the caller is closed. With
    // `ohneAufrufer` the chooser itself is the window that `oeffne` shows.
    Befund pruefe(const std::function<void()> &oeffne, const std::function<void(QWidget *)> &waehle,
                  bool ohneAufrufer = false)
    {
        Befund b;
        const mdiTools *werkzeuge = m_main->werkzeugfenster();
        auto lies = [&b, werkzeuge](FrmBildviewer *auswahl, QWidget *aufrufer) {
            const quint32 x = xfenster::von(auswahl);
            b.aufrufer = xfenster::von(aufrufer);
            b.gezeigt = QTest::qWaitFor([&] { return xfenster::gezeigt(x); }, 30000);
            b.transientFuer = xfenster::transientFuer(x);
            b.ueberDemAufrufer = QTest::qWaitFor([&] { return xfenster::stehtUeber(x, b.aufrufer); }, 10000);
            b.ueberDenWerkzeugen =
                QTest::qWaitFor([&] { return xfenster::stehtUeber(x, xfenster::von(werkzeuge)); }, 10000);
            b.modal = QApplication::activeModalWidget() == auswahl && auswahl->windowModality() != Qt::NonModal;
            benannt<QPushButton>(auswahl, QStringLiteral("cmdAbbrechen"))->click();
        };
        if (ohneAufrufer) {
            QWidget *aufrufer = m_main;
            sobaldOffen<FrmBildviewer>([lies, aufrufer](FrmBildviewer *a) { lies(a, aufrufer); });
        } else {
            sobaldOffen<QDialog>([lies, waehle](QDialog *aufrufer) {
                QTimer::singleShot(0, aufrufer, [lies, waehle, aufrufer] {
                    QPointer<QDialog> p(aufrufer);
                    sobaldOffen<FrmBildviewer>([lies, p](FrmBildviewer *a) { lies(a, p); });
                    waehle(aufrufer);
                    if (p)
                        p->reject();
                });
            });
        }
        oeffne();
        return b;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(xfenster::fenstermanagerLaeuft(), "needs a window manager on an X server"); }

    void init()
    {
        beginneMitSeiten(m_meldungen);
        installiereOptionsdienste();
        installiereVorlagendialoge();
        // The program starts with its tool window floating, as the options say.
        ProgrammOptionen optionen;
        optionen.ToolsSichtbar = -1;
        optionen.ToolsFrei = -1;
        optionen.ToolsDockSeite = 0;
        ohneStartfenster(optionen);
        m_main = starte(QString());
        QVERIFY(m_main);
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QTRY_VERIFY_WITH_TIMEOUT(xfenster::gezeigt(xfenster::von(m_main->werkzeugfenster())), 30000);
        Optionen.BildOrdner = home();
        QImage bild(QSize(80, 60), QImage::Format_RGB32);
        bild.fill(Qt::darkGreen);
        QVERIFY(bild.save(home() + QStringLiteral("bild.jpg"), "JPG"));
    }

    void cleanup()
    {
        beendeMitSeiten();
        setzeOptionsdienste(nullptr);
    }

    void chooserStandsOverItsCaller_data()
    {
        QTest::addColumn<QString>("aufrufer");
        for (const char *a : {"Assistent", "Panorama", "Bild", "Hintergrund", "Navigation"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }

    void chooserStandsOverItsCaller()
    {
        QFETCH(QString, aufrufer);
        frmNotePad *s = seite();
        QVERIFY(s);
        std::function<void()> oeffne;
        std::function<void(QWidget *)> waehle;
        Orbik viewer;
        if (aufrufer == QLatin1String("Assistent")) {
            oeffne = [this] { m_main->mnuWizzard_Click(); };
            waehle = [](QWidget *w) {
                auto *hinzufuegen = benannt<GrafikButton>(w, QStringLiteral("cmdBildHinzufuegen"));
                auto *weiter = benannt<GrafikButton>(w, QStringLiteral("cmdWeiter"));
                for (int i = 0; i < 5 && !hinzufuegen->isVisible(); ++i)
                    weiter->click();
                QVERIFY(hinzufuegen->isVisible());
                hinzufuegen->click();
            };
        } else if (aufrufer == QLatin1String("Panorama")) {
            AktuellesPanorama = &viewer;
            oeffne = [s] { zeigePanoramadialog(*s, 0); };
            waehle = [](QWidget *w) { benannt<QAbstractButton>(w, QStringLiteral("CmdSucheDatei"))->click(); };
        } else if (aufrufer == QLatin1String("Bild")) {
            s->starteBilderstapel({home() + QStringLiteral("bild.jpg")}, 40, 120);
            while (s->batchWartet())
                s->tmrBilderEinfuegen_Timer();
            QVERIFY(Seitendaten[s->Tag()].Bilder.contains(1));
            oeffne = [s] { zeigeBilddialog(*s, 1); };
            waehle = [](QWidget *w) {
                for (auto *k : w->findChildren<QAbstractButton *>(QStringLiteral("CmdSuchen")))
                    if (k->isVisible())
                        return k->click();
                QFAIL("no visible Suchen button");
            };
        } else if (aufrufer == QLatin1String("Hintergrund")) {
            oeffne = [s] { zeigeHintergrunddialog(*s); };
            waehle = [](QWidget *w) { benannt<QAbstractButton>(w, QStringLiteral("CmdSuchen"))->click(); };
        } else {
            oeffne = [s] { zeigeNavigationsdialog(*s); };
            waehle = [](QWidget *w) { benannt<QAbstractButton>(w, QStringLiteral("Command10"))->click(); };
        }
        const Befund b = pruefe(oeffne, waehle);
        QVERIFY(b.aufrufer);
        QVERIFY(b.gezeigt);
        QCOMPARE(b.transientFuer, b.aufrufer);
        QVERIFY(b.ueberDemAufrufer);
        QVERIFY(b.ueberDenWerkzeugen);
        QVERIFY(b.modal);
    }

    // Opened from the main window's menu, and as the template chooser (by itself and by the
    // options window's "Vorlage laden", which closes the options window first, so that no
    // window is active for a moment): a window of the main window, over the tool window, at
    // every opening.
    void browserAndTemplateChooserStandOverTheToolWindow_data()
    {
        QTest::addColumn<QString>("aufruf");
        QTest::newRow("browser") << QStringLiteral("Browser");
        QTest::newRow("template chooser") << QStringLiteral("Vorlagen");
        QTest::newRow("template chooser from the options window") << QStringLiteral("Optionen");
    }

    void browserAndTemplateChooserStandOverTheToolWindow()
    {
        QFETCH(QString, aufruf);
        for (int mal = 1; mal <= 3; ++mal) {
            const Befund b = pruefe(
                [this, aufruf] {
                    if (aufruf == QLatin1String("Vorlagen")) {
                        LadeAlbumvorlage(QString());
                    } else if (aufruf == QLatin1String("Optionen")) {
                        // Extras, "Vorlagen...": the options window on its templates tab, then its
                        // button once the window manager shows it.
                        m_main->mnuVorlagen_Click();
                        frmVorlage *optionen = offenesOptionenfenster();
                        QVERIFY(optionen);
                        QVERIFY(QTest::qWaitFor([&] { return xfenster::gezeigt(xfenster::von(optionen)); }, 30000));
                        QVERIFY(QTest::qWaitForWindowActive(optionen));
                        benannt<QAbstractButton>(optionen, QStringLiteral("cmdVorlageLaden"))->click();
                    } else {
                        m_main->mnuMirvoMirvoExplorer_Click();
                    }
                },
                {}, true);
            QVERIFY2(b.gezeigt, qPrintable(QString::number(mal)));
            QCOMPARE(b.transientFuer, b.aufrufer);
            QVERIFY(b.ueberDemAufrufer);
            QVERIFY(b.ueberDenWerkzeugen);
            QVERIFY(b.modal);
        }
    }

    // "AVI erstellen" in the browser: the video maker is a modal window of the browser and stands
    // over it, and its message box, its save dialog and its "Kompression" dialog stand over it in
    // turn, so that nothing the user must answer hides under the browser.
    void videoMakerAndItsDialogsStandOverTheBrowser()
    {
        installiereBrowserWerkzeuge();
        installiereMeldungsfenster();
        QImage bild(QSize(80, 60), QImage::Format_RGB32);
        bild.fill(Qt::darkBlue);
        QVERIFY(bild.save(home() + QStringLiteral("x.png"), "PNG")); // refused: one message
        Befund maker;
        Dialogwaechter waechter;
        waechter.datei = home() + QStringLiteral("v.avi");
        bool konvertiert = false;
        sobaldOffen<FrmBildviewer>([&](FrmBildviewer *b) {
            QTimer::singleShot(0, b, [&, b] {
                QPointer<FrmBildviewer> browser(b);
                QVERIFY(QTest::qWaitFor([&] { return xfenster::gezeigt(xfenster::von(b)); }, 30000));
                waechter.browser = b;
                sobaldOffen<FrmAVImaker>(
                    [&](FrmAVImaker *f) {
                        waechter.eigner = f;
                        const quint32 x = xfenster::von(f);
                        maker.aufrufer = xfenster::von(b);
                        maker.gezeigt = QTest::qWaitFor([&] { return xfenster::gezeigt(x); }, 30000);
                        maker.transientFuer = xfenster::transientFuer(x);
                        maker.ueberDemAufrufer =
                            QTest::qWaitFor([&] { return xfenster::stehtUeber(x, maker.aufrufer); }, 10000);
                        maker.modal = QApplication::activeModalWidget() == f && f->windowModality() != Qt::NonModal;
                        konvertiert = QTest::qWaitFor([f] { return f->konvertierungFertig(); }, 30000);
                        if (konvertiert)
                            benannt<QPushButton>(f, QStringLiteral("cmdWriteAVI"))->click();
                        f->close();
                    },
                    b);
                b->waehleAus({QStringLiteral("bild.jpg"), QStringLiteral("x.png")});
                QVERIFY(oeffneAviMaker(*b));
                if (browser)
                    browser->close();
            });
        });
        m_main->mnuMirvoMirvoExplorer_Click();

        QVERIFY(maker.gezeigt);
        QCOMPARE(maker.transientFuer, maker.aufrufer);
        QVERIFY(maker.ueberDemAufrufer);
        QVERIFY(maker.modal);
        QVERIFY(konvertiert);
        QStringList klassen;
        for (const auto &g : waechter.gesehen)
            klassen << g.klasse;
        QCOMPARE(klassen, (QStringList{QStringLiteral("frmFrageJaNeinAlle"), QStringLiteral("QFileDialog"),
                                       QStringLiteral("FrmKompression")}));
        for (const auto &g : waechter.gesehen) {
            QVERIFY2(g.gezeigt, qPrintable(g.klasse));
            QVERIFY2(g.transientFuer == g.eignerX, qPrintable(g.klasse));
            QVERIFY2(g.ueberDemEigner, qPrintable(g.klasse));
            QVERIFY2(g.ueberDemBrowser, qPrintable(g.klasse));
        }
    }

    // Opened four times from the navigation dialog and closed by "Abbrechen" and by the window
    // manager's close box in turn, the picture chooser stands at one place over it each time;
    // after the template chooser, which has a size of its own, it comes back in its own size at
    // that place.
    void chooserOpensAtOnePlaceInItsOwnSize()
    {
        frmNotePad *s = seite();
        QVERIFY(s);
        QList<QRect> lagen; // the chooser's place relative to the dialog, at each opening
        QSize dialog;
        auto vonDerNavigation = [&](int mal) {
            sobaldOffen<QDialog>([&, mal](QDialog *aufrufer) {
                QTimer::singleShot(0, aufrufer, [&, mal, aufrufer] {
                    QPointer<QDialog> p(aufrufer);
                    for (int i = 0; i < mal && p; ++i) {
                        sobaldOffen<FrmBildviewer>([&lagen, &dialog, p, i](FrmBildviewer *a) {
                            lagen << stehendeLage(a, p);
                            dialog = xfenster::lage(xfenster::von(p)).size();
                            if (i % 2 == 0)
                                benannt<QPushButton>(a, QStringLiteral("cmdAbbrechen"))->click();
                            else
                                xfenster::schliesse(xfenster::von(a));
                        });
                        benannt<QAbstractButton>(aufrufer, QStringLiteral("Command12"))->click();
                    }
                    if (p)
                        p->reject();
                });
            });
            zeigeNavigationsdialog(*s);
        };
        vonDerNavigation(4);
        QCOMPARE(lagen.size(), 4);
        for (const QRect &l : std::as_const(lagen)) {
            QVERIFY(!l.isEmpty());
            QCOMPARE(l, lagen.first());
        }
        // Over the dialog: the dialog's middle lies within the chooser.
        QVERIFY(lagen.first().contains(QRect(QPoint(0, 0), dialog).center()));

        // The page stays open through the template chooser as a changed one.
        SeitenStatusListe[s->Tag()].Geaendert = -1;
        QSize vorlagengroesse;
        sobaldOffen<FrmBildviewer>([&](FrmBildviewer *a) {
            vorlagengroesse = stehendeLage(a, m_main).size();
            benannt<QPushButton>(a, QStringLiteral("cmdAbbrechen"))->click();
        });
        LadeAlbumvorlage(QString());
        QVERIFY(vorlagengroesse.isValid());
        QVERIFY(vorlagengroesse != lagen.first().size());

        QCOMPARE(seite(), s);
        vonDerNavigation(1);
        QCOMPARE(lagen.size(), 5);
        QCOMPARE(lagen.last(), lagen.first());
    }
};

MM_QTEST_REGISTER(tst_choosers_over_callers, TstChoosersOverCallers)
#include "tst_choosers_over_callers.moc"
