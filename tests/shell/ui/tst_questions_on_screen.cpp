// The questions of the wizard's album build on a desktop: with the main window hidden,
// minimised or covered by another program, every question is shown by the window manager, stands
// over the main window (and over the other program) and takes Return as its answer. Runs under a
// window manager; what it checks is read from the X server.

#include "album/album_model.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "common/main_window_fixture.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/x_windows.h"
#include "options/options_services.h"
#include "options/wizard_plan.h"
#include "pagewindow/page_window.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/program_services.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace hauptfenstertest;

namespace {

// One question as the window manager showed it.
struct Gesehen {
    QString text;
    bool gezeigt = false;
    quint32 transientFuer = 0;
    bool ueberDemFremden = true;
};

// While it lives, waits for each message box the program opens until the window manager shows
// it, notes what the X server says of it and answers it with Return. A box that is not shown
// within a generous time is noted as not shown and closed, so that the build goes on.
class Fragenwaechter {
public:
    std::vector<Gesehen> gesehen;
    quint32 fremdes = 0; // the other program's window, when one covers the screen

    Fragenwaechter()
    {
        QObject::connect(&m_takt, &QTimer::timeout, &m_takt, [this] { pruefe(); });
        m_takt.start(20);
    }

private:
    void pruefe()
    {
        auto *box = qobject_cast<frmFrageJaNeinAlle *>(QApplication::activeModalWidget());
        if (m_beschaeftigt || !box || !box->isVisible() || box->property("mm_gesehen").toBool())
            return;
        m_beschaeftigt = true;
        box->setProperty("mm_gesehen", true);
        QPointer<frmFrageJaNeinAlle> p(box);
        Gesehen g;
        g.text = benannt<QLabel>(box, "Label1")->text().trimmed();
        const quint32 x = xfenster::von(box);
        g.gezeigt = QTest::qWaitFor([&] { return !p || xfenster::gezeigt(x); }, 30000) && p;
        g.transientFuer = xfenster::transientFuer(x);
        if (fremdes)
            g.ueberDemFremden = QTest::qWaitFor([&] { return !p || xfenster::stehtUeber(x, fremdes); }, 10000) && p;
        gesehen.push_back(g);
        if (p) {
            if (g.gezeigt)
                QTest::keyClick(p, Qt::Key_Return);
            else
                p->close();
        }
        m_beschaeftigt = false;
    }

    QTimer m_takt;
    bool m_beschaeftigt = false;
};

} // namespace

class TstQuestionsOnScreen : public QObject {
    Q_OBJECT

    Meldungsrekorder m_rekorder;
    QPointer<frmMDI> m_main;

    QString ordner() const { return home() + QStringLiteral("Urlaub/"); }

    // Plans one page with one picture named Name.
    void plane(const QString &Name)
    {
        WizardSeiten.redim(0, 1);
        WizardSeiten[1].Name = Name;
        WizardSeiten[1].Bilder.redim(0, 1);
        const QString datei = home() + Name + QStringLiteral(".jpg");
        QImage bild(QSize(80, 60), QImage::Format_RGB32);
        bild.fill(QColor(30, 120, 200));
        QVERIFY(bild.save(datei, "JPG"));
        WizardSeiten[1].Bilder[1].Datei = datei;
        WizardRahmen = QStringLiteral("15,50,50,-1,,0,");
        Optionen.WizardDesign = home() + QStringLiteral("fehlt.jpg"); // no design: the templates stay
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(xfenster::fenstermanagerLaeuft(), "needs a window manager on an X server"); }

    void init()
    {
        beginneMitSeiten(m_rekorder);
        installiereOptionsdienste();
        m_main = starteMitSeite();
        QVERIFY(m_main);
        installiereMeldungsfenster();
        QDir(ordner()).removeRecursively();
        QVERIFY(QDir().mkpath(ordner()));
        Album.Verzeichnis = ordner();
    }

    void cleanup()
    {
        if (m_main && m_main->isMinimized())
            m_main->showNormal();
        beendeMitSeiten();
        setzeOptionsdienste(nullptr);
    }

    void everyQuestionOfTheAlbumBuildIsShownOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("zustand");
        QTest::newRow("hidden") << QStringLiteral("versteckt");
        QTest::newRow("minimised") << QStringLiteral("minimiert");
        QTest::newRow("covered by another program") << QStringLiteral("verdeckt");
    }

    void everyQuestionOfTheAlbumBuildIsShownOverTheMainWindow()
    {
        QFETCH(QString, zustand);
        const quint32 hauptfenster = xfenster::von(m_main);
        // A first build into the folder asks nothing and leaves the generated pages in the album.
        {
            Fragenwaechter waechter;
            plane(QStringLiteral("WSeite1"));
            m_main->tmrWizzard_Timer();
            QCOMPARE(waechter.gesehen.size(), std::size_t(0));
            QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        }
        // A file of another album lies where the next planned page goes.
        {
            QFile fremd(ordner() + QStringLiteral("WSeite2.apg"));
            QVERIFY(fremd.open(QIODevice::WriteOnly));
            fremd.write("fremd");
        }

        std::unique_ptr<xfenster::FremdesFenster> fremdes;
        if (zustand == QLatin1String("versteckt")) {
            m_main->hide();
            QTRY_VERIFY(!xfenster::gezeigt(hauptfenster));
        } else if (zustand == QLatin1String("minimiert")) {
            m_main->showMinimized();
            QTRY_VERIFY(m_main->isMinimized());
        } else {
            fremdes = std::make_unique<xfenster::FremdesFenster>();
            QVERIFY(fremdes->id());
            QTRY_VERIFY_WITH_TIMEOUT(xfenster::gezeigt(fremdes->id()), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(xfenster::stehtUeber(fremdes->id(), hauptfenster), 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeWindow(), 30000);
        }

        // The second build into the open album: the other album's file, then every generated page.
        Fragenwaechter waechter;
        waechter.fremdes = fremdes ? fremdes->id() : 0;
        plane(QStringLiteral("WSeite2"));
        m_main->tmrWizzard_Timer();

        QStringList texte;
        for (const Gesehen &g : waechter.gesehen) {
            texte << g.text.section(QLatin1Char('\n'), 0, 0);
            QVERIFY2(g.gezeigt, qPrintable(g.text));
            QCOMPARE(g.transientFuer, hauptfenster);
            QVERIFY2(g.ueberDemFremden, qPrintable(g.text));
        }
        texte.sort();
        const QStringList erwartet = {
            QStringLiteral("Die Datei ") + ordner() + QStringLiteral("WSeite2.apg besteht bereits."),
            QStringLiteral("Index ist bereits erstellt."),
            QStringLiteral("Inhalt ist bereits erstellt."),
            QStringLiteral("Suchseite ist bereits erstellt."),
            QStringLiteral("Umschlag Hinten ist bereits erstellt."),
            QStringLiteral("Umschlag Vorne ist bereits erstellt."),
        };
        QCOMPARE(texte, erwartet);
        // Return answered Ja each time: the build went through to the album file.
        QTRY_VERIFY(AlleSeitenfenster().isEmpty());
        QVERIFY(QFile::exists(ordner() + Album.Datei));
        QFile seite(ordner() + QStringLiteral("WSeite2.apg"));
        QVERIFY(seite.open(QIODevice::ReadOnly));
        QVERIFY(seite.readAll() != QByteArray("fremd"));
    }
};

MM_QTEST_REGISTER(tst_questions_on_screen, TstQuestionsOnScreen)
#include "tst_questions_on_screen.moc"
