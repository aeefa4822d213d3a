// Covers: src/pagewindow/page_play_services.cpp
// Play mode in the running program: the tool bar's play and stop buttons, the advance timer of
// the main window moving through the album and around its ends, and the music of the active
// page on the main window's media control.

#include "album/album_documents.h"
#include "album/album_model.h"
#include "common/message_recorder.h"
#include "common/play_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "common/main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

// Drives a running main window through play mode and reads back the active page's title, the tick
// count ZeitWeiter and the recorded music. Each test starts with one page and a recorder in place
// of the media control; dreiSeiten grows the album to three pages and oeffne picks where the show
// starts. Tool bar buttons 21 and 22 start and stop the show. Apart from the last test, ticks are
// made by calling tmrAnimation_Timer directly, so they are counted instead of waited for.
class TstPlayMainWindow : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Turns null by itself once the window is destroyed.
    QPointer<frmMDI> m_main;
    // Not owned: the window holds the recorder, so this pointer is good only as long as the window
    // keeps it.
    Medienrekorder *m_medien = nullptr;

    QAction *knopf(int Nummer) const { return m_main->mainToolBar()->Button(Nummer); }

    // Gives an empty title when no page window is active, so a comparison fails instead of reading
    // through a null pointer.
    QString aktiverTitel() const
    {
        QWidget *w = m_main->aktivesSeitenfenster();
        return w ? w->windowTitle() : QString();
    }

    // Seite1 .. Seite3, all open and changed (so play mode's page changes keep them open), each
    // with the advance time and music given.
    void dreiSeiten(const QList<qint32> &Zeiten)
    {
        // Starts at 2 because init has already opened the first page.
        for (int i = 2; i <= 3; ++i)
            QVERIFY(NeueSeite(QString(), false) > 0);
        QCOMPARE(int(Album.Seitenanzahl), 3);
        for (int p = 1; p <= 3; ++p) {
            // Page data is indexed by window slot, not by place in the album, so the place p is
            // translated first.
            const int s = Album.Seiten[p].Fensterindex;
            // The list counts from 0 and the pages from 1. A list that is too short gives 0, which
            // means no advance.
            Seitendaten[s].Navigation.Weiterschaltzeit = Zeiten.value(p - 1);
            Seitendaten[s].Musik = QStringLiteral("lied%1.mid").arg(p);
            SeitenStatusListe[s].Geaendert = -1;
        }
        // Drops what was reported while the pages were made, so a later check for no messages
        // covers the show alone.
        m_meldungen.meldungen.clear();
    }

    void oeffne(const QString &Name)
    {
        m_main->GeheZuSeite(Name, 0);
        QCOMPARE(aktiverTitel(), Name);
        // The window's activation runs after the command.
        testenv::deliverPendingEvents();
    }

private Q_SLOTS:
    void init()
    {
        hauptfenstertest::beginneMitSeiten(m_meldungen);
        m_main = hauptfenstertest::starteMitSeite();
        QVERIFY(m_main);
        auto medien = std::make_unique<Medienrekorder>();
        // Taken before the move, which leaves the unique_ptr empty.
        m_medien = medien.get();
        m_main->setzeMMControl1(std::move(medien));
    }

    void cleanup()
    {
        m_medien = nullptr;
        hauptfenstertest::beendeMitSeiten();
    }

    void playAndStopFromTheToolBar()
    {
        frmNotePad *w = AlleSeitenfenster().value(0);
        QVERIFY(w);
        Seitendaten[w->Tag()].Musik = QStringLiteral("lied.wav");
        // A leftover count, so that the 0 expected after the start proves that play resets it.
        m_main->ZeitWeiter = 7;
        QVERIFY(!benannt<QTimer>(m_main, "tmrAnimation")->isActive());
        // One tick a second, so an advance time in ticks is also one in seconds.
        QCOMPARE(benannt<QTimer>(m_main, "tmrAnimation")->interval(), 1000);

        knopf(21)->trigger();
        QVERIFY(Spielmodus);
        QVERIFY(!knopf(21)->isEnabled());
        QVERIFY(knopf(22)->isEnabled());
        QVERIFY(benannt<QTimer>(m_main, "tmrAnimation")->isActive());
        QCOMPARE(m_main->ZeitWeiter, 0);
        QCOMPARE(m_medien->musik(), QStringList{QStringLiteral("lied.wav")});

        knopf(22)->trigger();
        QVERIFY(!Spielmodus);
        QVERIFY(knopf(21)->isEnabled());
        QVERIFY(!knopf(22)->isEnabled());
        QVERIFY(!benannt<QTimer>(m_main, "tmrAnimation")->isActive());
        // Stopping adds an empty entry after the song instead of removing it from the record.
        QCOMPARE(m_medien->musik(), (QStringList{"lied.wav", ""}));
    }

    void theTimerAdvancesAroundTheAlbum_data()
    {
        // A row gives the number of ticks up to the page change. A negative advance time counts as
        // many ticks as its absolute value and then goes backwards.
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("ziel");
        QTest::newRow("5 forward") << "Seite2" << 5 << "Seite3";
        QTest::newRow("5 after the last") << "Seite3" << 5 << "Seite1";
        QTest::newRow("-3 back") << "Seite2" << 3 << "Seite1";
        QTest::newRow("-3 before the first") << "Seite1" << 3 << "Seite3";
    }

    void theTimerAdvancesAroundTheAlbum()
    {
        QFETCH(QString, start);
        QFETCH(int, ticks);
        QFETCH(QString, ziel);
        // The rows hold no sign: 5 ticks stand for the time 5, 3 ticks for -3.
        const qint32 zeit = ticks == 5 ? 5 : -3;
        dreiSeiten({zeit, zeit, zeit});
        oeffne(start);
        knopf(21)->trigger();
        // Stops one tick short: with 5, four calls leave ZeitWeiter at 4 and the page unchanged,
        // and the fifth call below turns the page and sets the count back to 0.
        for (int i = 1; i < ticks; ++i)
            m_main->tmrAnimation_Timer();
        QCOMPARE(aktiverTitel(), start);
        QCOMPARE(m_main->ZeitWeiter, ticks - 1);
        // Forgets the start page's music, so the song checked at the end can only come from the
        // page reached.
        m_medien->aufrufe.clear();
        m_main->tmrAnimation_Timer();
        QCOMPARE(aktiverTitel(), ziel);
        QCOMPARE(m_main->ZeitWeiter, 0);
        // The page reached plays its own music once its activation has run.
        QTRY_COMPARE(m_medien->musik().value(m_medien->musik().size() - 1), QStringLiteral("lied%1.mid").arg(ziel.right(1)));
    }

    void withoutAdvanceTimeTheShowStays()
    {
        dreiSeiten({0, 0, 0});
        oeffne(QStringLiteral("Seite2"));
        knopf(21)->trigger();
        for (int i = 0; i < 12; ++i)
            m_main->tmrAnimation_Timer();
        QCOMPARE(aktiverTitel(), QStringLiteral("Seite2"));
        // Still 0 after twelve ticks: without an advance time the ticks are not even counted.
        QCOMPARE(m_main->ZeitWeiter, 0);
    }

    void linksLeadToPagesAroundTheAlbum_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("ziel"); // the page of the album's list shown then
        QTest::newRow("<vor>") << 1 << "<vor>" << 2;
        QTest::newRow("<vor> after the last") << 3 << "<vor>" << 1;
        QTest::newRow("<zurück> before the first") << 1 << QStringLiteral("<zurück>") << 3;
        QTest::newRow("a name in other case") << 1 << "sEITE3" << 3;
        QTest::newRow("a name with a colon") << 1 << "Teil 2: Strand" << 2;
        // Start and target are the same page: the link leads nowhere and the show stays.
        QTest::newRow("<inhalt> without contents") << 1 << "<inhalt>" << 1;
    }

    void linksLeadToPagesAroundTheAlbum()
    {
        QFETCH(int, start);
        QFETCH(QString, link);
        QFETCH(int, ziel);
        dreiSeiten({0, 0, 0});
        oeffne(QStringLiteral("Seite%1").arg(start));
        // Renamed only after oeffne, which finds its page by the SeiteN name.
        Album.Seiten[2].Name = QStringLiteral("Teil 2: Strand");
        m_main->AktualisiereAlbumExplorer();
        knopf(21)->trigger();
        // Compares by window slot because the second page no longer has its SeiteN title. Gives 0
        // if no page window is active.
        const auto aktiveSeite = [this] {
            const auto *w = qobject_cast<frmNotePad *>(m_main->aktivesSeitenfenster());
            return w ? w->Tag() : 0;
        };
        FolgeLink(link, QStringLiteral("Text"), aktiveSeite(), 1);
        QCOMPARE(aktiveSeite(), int(Album.Seiten[ziel].Fensterindex));
    }

    void withoutSoundOutputTheShowGoesOnAndStopStopsIt()
    {
        m_medien->tonausgabe = false;
        dreiSeiten({1, 1, 1});
        oeffne(QStringLiteral("Seite1"));
        knopf(21)->trigger();
        // The hint stands in the status line; no box waits for an answer.
        auto *status = m_main->findChild<QLabel *>(QStringLiteral("lblStatus0"));
        QVERIFY(status);
        QCOMPARE(status->text(),
                 QStringLiteral("Es wurde keine Tonausgabe gefunden. Die Hintergrundmusik wird nicht gespielt."));
        QVERIFY(m_meldungen.meldungen.empty());
        QVERIFY(!QApplication::activeModalWidget());
        // With the time 1 a single tick turns the page, which shows that the missing sound does
        // not hold up the timer.
        m_main->tmrAnimation_Timer();
        QCOMPARE(aktiverTitel(), QStringLiteral("Seite2"));
        knopf(22)->trigger();
        QVERIFY(!Spielmodus);
        QVERIFY(!benannt<QTimer>(m_main, "tmrAnimation")->isActive());
    }

    void theTimerRunsByItself()
    {
        dreiSeiten({1, 1, 1});
        oeffne(QStringLiteral("Seite1"));
        knopf(21)->trigger();
        // The only page change here that waits for the real timer. It is due after about one
        // second; the limit of three leaves room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(aktiverTitel(), QStringLiteral("Seite2"), 3000);
        knopf(22)->trigger();
        QVERIFY(!benannt<QTimer>(m_main, "tmrAnimation")->isActive());
    }
};

MM_QTEST_REGISTER(tst_play_main_window, TstPlayMainWindow)
#include "tst_play_main_window.moc"
