// Covers: src/browser/browser_media.cpp, src/browser/browser_tools.cpp,
//   src/browser/core/file_list.cpp, src/browser/picture_editing_hook.cpp,
//   src/browser/print_hook.cpp, src/platform/sound/media_control.cpp,
//   src/picture/declared_bounds.cpp, src/picture/decoding_forward.cpp
// The browser's command interpreter on a temporary folder, with the questions answered by a script.

#include "base/globals.h"
#include "base/program_options.h"
#include "browser/browser_tools.h"
#include "browser/picture_browser.h"
#include "browser/picture_editing_hook.h"
#include "browser/print_hook.h"
#include "common/browser_window.h"
#include "common/named_child.h"
#include "common/jpeg_markers.h"
#include "common/message_recorder.h"
#include "common/cut_jpeg.h"
#include "common/picture_index.h"
#include "common/read_only_folder.h"
#include "common/qtest_registry.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "picture/declared_bounds.h"
#include "picture/decoding_helper.h"
#include "picture/freeimage_bridge.h"
#include "picture/mpf_index.h"
#include "picture/picture_probe.h"
#include "picture/picture_turn.h"
#include "picture/refusal_reasons.h"
#include "platform/file_ops.h"
#include "platform/sound/media_control.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QTransform>
#include <QVideoSink>
#include <QVideoWidget>
#include <QtEndian>

#include <FreeImage.h>

#include <algorithm>
#include <cerrno>

// A player that records what it is told and reports a length of one second.
struct Aufnahme {
    QStringList befehle;
    QString datei;
    qint64 von = -1;
    int lebend = 0;
    QVideoSink *video = nullptr;
    QList<bool> videoGesetzt; // each setVideoAusgabe: whether a sink was given
    Mediensteuerung::Fehler fehler = Mediensteuerung::Fehler::Keiner;
};

class AufnahmeSpieler : public Mediensteuerung {
public:
    explicit AufnahmeSpieler(Aufnahme &a) : m_a(a) { ++m_a.lebend; }
    ~AufnahmeSpieler() override { --m_a.lebend; }
    void setCommand(const QString &Command) override { m_a.befehle << Command; }
    void setNotify(bool) override {}
    void setWait(bool) override {}
    void setShareable(bool) override {}
    QString DeviceType() const override { return {}; }
    void setDeviceType(const QString &) override {}
    void setFileName(const QString &FileName) override { m_a.datei = FileName; }
    bool hatTonausgabe() const override { return false; }
    qint64 Position() const override { return 400; }
    qint64 Length() const override { return 1000; }
    void setFrom(qint64 ms) override { m_a.von = ms; }
    void setVideoAusgabe(QVideoSink *s) override
    {
        m_a.video = s;
        m_a.videoGesetzt << (s != nullptr);
    }
    Fehler Abspielfehler() const override { return m_a.fehler; }

private:
    Aufnahme &m_a;
};

class TstBrowserCommands : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QString m_wurzel;
    QString m_ordner; // a.jpg, b.jpg, c.jpg as text files
    QString m_ziel;   // an empty second folder

    static void schreibe(const QString &pfad, const QByteArray &bytes)
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray lies(const QString &pfad)
    {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The first quantisation table segment of a JPEG.
    static QByteArray dqt(const QByteArray &jpeg)
    {
        const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
        return at < 0 || at + 4 > jpeg.size() ? QByteArray() : jpeg.mid(at, 2 + ((uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3])));
    }

    // A browser wide enough for the player on its tool bar, listing every file, whose players
    // record into a.
    std::unique_ptr<FrmBildviewer> medienBrowser(Aufnahme &a)
    {
        FrmBildviewer::setzeMedienFabrik([&a] { return std::make_unique<AufnahmeSpieler>(a); });
        auto b = browserAuf(m_ordner);
        if (b) {
            b->resize(1200, 700);
            zeigeDateityp(*b, QStringLiteral("*.*"));
        }
        return b;
    }
    static void waehle(FrmBildviewer &b, const QStringList &namen) { b.waehleAus(namen); }
    QStringList texte() const
    {
        QStringList r;
        for (const auto &m : m_meldungen.meldungen)
            r << m.text;
        return r;
    }
    static QStringList namen(const QString &ordner)
    {
        return QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // A 3 x 2 picture whose pixels are told apart by their red value (10 * (x + 3 * y)).
    static QImage muster()
    {
        QImage bild(3, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                bild.setPixel(x, y, qRgb(10 * (x + 3 * y), 0, 0));
        return bild;
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_meldungen.installiere();
        m_wurzel = QDir::cleanPath(testenv::root()) + QLatin1Char('/');
        m_ordner = m_wurzel + QStringLiteral("bilder");
        m_ziel = m_wurzel + QStringLiteral("ziel");
        for (const QString &o : {m_ordner, m_ziel}) {
            QDir(o).removeRecursively();
            QVERIFY(QDir().mkpath(o));
        }
        for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
            schreibe(m_ordner + QLatin1Char('/') + QLatin1String(n), QByteArray("bytes of ") + n);
    }
    void cleanup()
    {
        FrmBildviewer::verwerfeInstanz();
        dateiop::setzeFehlereinspeisung({});
        setzeUmbenennenWerkzeug({});
        setzePanoramaWerkzeug({});
        setzeEigenschaftenAnzeige({});
        setzeDruckbogenOeffner({});
        setzeBildbearbeitung({});
        FrmBildviewer::setzeMedienFabrik({});
        Meldungsrekorder::entferne();
    }

    void mediaFilesPlayInPlace()
    {
        // One second of silence as a wave file.
        QByteArray wav;
        const quint32 daten = 8000;
        auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4); };
        auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2); };
        wav.append("RIFF");
        u32(36 + daten);
        wav.append("WAVEfmt ");
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(8000);
        u16(1);
        u16(8);
        wav.append("data");
        u32(daten);
        wav.append(QByteArray(daten, char(0x80)));
        schreibe(m_ordner + QStringLiteral("/ton.wav"), wav);
        schreibe(m_ordner + QStringLiteral("/bild.jpeg"), "x");
        Aufnahme a;
        auto b = medienBrowser(a);
        QVERIFY(b);
        QVERIFY(b->dateiliste().namen().contains(QStringLiteral("ton.wav")));
        waehle(*b, {QStringLiteral("ton.wav")});
        QCOMPARE(b->medienDatei(), m_ordner + QStringLiteral("/ton.wav"));
        QCOMPARE(a.datei, m_ordner + QStringLiteral("/ton.wav"));
        QCOMPARE(a.befehle, QStringList{QStringLiteral("Open")});
        QTRY_VERIFY(benannt<QWidget>(b.get(), "MMControl1")->isVisible());
        QCOMPARE(benannt<QWidget>(b.get(), "MMControl1")->size(), QSize(210, 22));
        b->MMControl1_StatusUpdate();
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral(" 00:00 von 00:01"));
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 40);
        // A press at half the bar plays from half.
        QTest::mousePress(benannt<QProgressBar>(b.get(), "ProgressBar1"), Qt::LeftButton, {}, QPoint(benannt<QProgressBar>(b.get(), "ProgressBar1")->width() / 2, 3));
        QCOMPARE(a.von, 500);
        QCOMPARE(a.befehle.mid(1), (QStringList{QStringLiteral("Stop"), QStringLiteral("Play")}));
        // A picture ending in "jpeg" is no media file: the player closes.
        waehle(*b, {QStringLiteral("bild.jpeg")});
        QVERIFY(b->medienDatei().isEmpty());
        QTRY_VERIFY(!benannt<QWidget>(b.get(), "MMControl1")->isVisible());
        QCOMPARE(a.lebend, 0);
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("OK"));
        // A folder change stops and hides it too.
        waehle(*b, {QStringLiteral("ton.wav")});
        QCOMPARE(a.lebend, 1);
        a.befehle.clear();
        QVERIFY(b->setzeDir1Path(m_ziel));
        QCOMPARE(a.befehle, (QStringList{QStringLiteral("Stop"), QStringLiteral("Close")}));
        QCOMPARE(a.lebend, 0);
        QTRY_VERIFY(!benannt<QWidget>(b.get(), "MMControl1")->isVisible());
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
    }

    void videosPlayInASmallWindowOfTheirOwn()
    {
        schreibe(m_ordner + QStringLiteral("/film.avi"), "not really a film");
        schreibe(m_ordner + QStringLiteral("/clip.MPEG"), "not really a film");
        schreibe(m_ordner + QStringLiteral("/ton.mp3"), "not really music");
        Aufnahme a;
        auto b = medienBrowser(a);
        QVERIFY(b);
        QVERIFY(b->dateiliste().namen().contains(QStringLiteral("film.avi")));
        // Music plays without a window.
        waehle(*b, {QStringLiteral("ton.mp3")});
        QVERIFY(!b->videoFenster());
        QVERIFY(a.videoGesetzt.isEmpty());
        // A video: its window shows, named after the file, and the player draws into its picture.
        waehle(*b, {QStringLiteral("film.avi")});
        QPointer<QWidget> fenster = b->videoFenster();
        QVERIFY(fenster);
        QCOMPARE(a.datei, m_ordner + QStringLiteral("/film.avi"));
        QTRY_VERIFY(fenster->isVisible());
        QCOMPARE(fenster->windowTitle(), QStringLiteral("film.avi"));
        QVERIFY(fenster->isWindow());
        QCOMPARE(fenster->size(), QSize(320, 240));
        auto *bild = fenster->findChild<QVideoWidget *>();
        QVERIFY(bild);
        QVERIFY(a.video);
        QCOMPARE(a.video, bild->videoSink());
        QTRY_VERIFY(benannt<QWidget>(b.get(), "MMControl1")->isVisible());
        // Time and position as for music.
        b->MMControl1_StatusUpdate();
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral(" 00:00 von 00:01"));
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 40);
        // Closing the window stops the video; the play button shows it again.
        a.befehle.clear();
        fenster->close();
        QVERIFY(fenster);
        QVERIFY(!fenster->isVisible());
        QCOMPARE(a.befehle, QStringList{QStringLiteral("Stop")});
        auto *play = benannt<QWidget>(b.get(), "MMControl1")->findChild<QToolButton *>(QStringLiteral("cmdPlay"));
        QVERIFY(play);
        play->click();
        QVERIFY(fenster->isVisible());
        QCOMPARE(a.befehle.last(), QStringLiteral("Play"));
        // Another video gets a fresh window; the old one goes with its file.
        waehle(*b, {QStringLiteral("clip.MPEG")});
        QTRY_VERIFY(!fenster);
        QVERIFY(b->videoFenster());
        QCOMPARE(b->videoFenster()->windowTitle(), QStringLiteral("clip.MPEG"));
        QCOMPARE(a.lebend, 1);
        // A folder change closes window and player; the sink was taken back before.
        fenster = b->videoFenster();
        a.videoGesetzt.clear();
        QVERIFY(b->setzeDir1Path(m_ziel));
        QVERIFY(!b->videoFenster());
        QCOMPARE(a.videoGesetzt, QList<bool>{false});
        QCOMPARE(a.lebend, 0);
        QTRY_VERIFY(!fenster);
    }

    // Only the user opens a video's window. A turn of a selection that holds a film reads the
    // folder again and keeps the selection: the player holds the film once more, but its window,
    // which the user had closed, stays closed until the play button shows it.
    void aTurnOpensNoVideoWindow()
    {
        schreibe(m_ordner + QStringLiteral("/film.avi"), "not really a film");
        Aufnahme a;
        auto b = medienBrowser(a);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("film.avi")});
        QPointer<QWidget> fenster = b->videoFenster();
        QVERIFY(fenster);
        QTRY_VERIFY(fenster->isVisible());
        fenster->close();

        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        QVERIFY(m_meldungen.meldungen.size() >= 2); // the question, then why the file was not turned
        QCOMPARE(b->dateiliste().ausgewaehlteNamen(), QStringList{QStringLiteral("film.avi")});
        QCOMPARE(b->medienDatei(), m_ordner + QStringLiteral("/film.avi"));
        QVERIFY(b->videoFenster());
        QCoreApplication::processEvents();
        QVERIFY(!b->videoFenster()->isVisible());
        auto *play = benannt<QWidget>(b.get(), "MMControl1")->findChild<QToolButton *>(QStringLiteral("cmdPlay"));
        QVERIFY(play);
        play->click();
        QVERIFY(b->videoFenster()->isVisible());
        QCOMPARE(a.befehle.last(), QStringLiteral("Play"));
    }

    // Only a file chosen by itself opens in the player. Selecting all of a folder that holds a
    // film and a sound (Ctrl+A), or a film with a picture, opens neither and closes a film that
    // was open, its window included.
    void aSelectionOfSeveralFilesOpensNoMedia()
    {
        schreibe(m_ordner + QStringLiteral("/film.avi"), "not really a film");
        schreibe(m_ordner + QStringLiteral("/ton.wav"), "not really music");
        Aufnahme a;
        auto b = medienBrowser(a);
        QVERIFY(b);
        for (int mal = 0; mal < 3; ++mal) {
            tasteImBrowser(*b, Qt::Key_A, Qt::ControlModifier);
            QCOMPARE(qsizetype(b->dateiliste().anzahlAusgewaehlt()), b->dateiliste().namen().size());
            QVERIFY(b->medienDatei().isEmpty());
            QVERIFY(!b->videoFenster());
            QCOMPARE(a.lebend, 0);
            QVERIFY(!a.befehle.contains(QStringLiteral("Open")));
            QVERIFY(!benannt<QWidget>(b.get(), "MMControl1")->isVisible());
        }
        waehle(*b, {QStringLiteral("a.jpg"), QStringLiteral("film.avi")});
        QVERIFY(!b->videoFenster());
        QCOMPARE(a.lebend, 0);

        // The film chosen by itself opens; selecting all then closes it and its window.
        waehle(*b, {QStringLiteral("film.avi")});
        QPointer<QWidget> fenster = b->videoFenster();
        QVERIFY(fenster);
        QTRY_VERIFY(fenster->isVisible());
        QCOMPARE(a.lebend, 1);
        tasteImBrowser(*b, Qt::Key_A, Qt::ControlModifier);
        QTRY_VERIFY(!fenster);
        QVERIFY(b->medienDatei().isEmpty());
        QCOMPARE(a.lebend, 0);
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("OK"));
    }

    // Music without a sound output and a video no decoder reads say so in the status line
    // (its tool tip tells why) instead of showing a time of nothing or an empty window.
    void filesThatCannotPlaySaySo()
    {
        schreibe(m_ordner + QStringLiteral("/ton.wav"), "music");
        schreibe(m_ordner + QStringLiteral("/film.mpg"), "film");
        Aufnahme a;
        auto b = medienBrowser(a);
        QVERIFY(b);
        a.fehler = Mediensteuerung::Fehler::KeineTonausgabe;
        waehle(*b, {QStringLiteral("ton.wav")});
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Keine Tonausgabe"));
        QVERIFY(benannt<QLabel>(b.get(), "lblStatus")->toolTip().contains(QStringLiteral("keine Tonausgabe")));
        b->MMControl1_StatusUpdate();
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Keine Tonausgabe"));

        a.fehler = Mediensteuerung::Fehler::NichtAbspielbar;
        waehle(*b, {QStringLiteral("film.mpg")});
        QVERIFY(b->videoFenster());
        QVERIFY(!b->videoFenster()->isVisible());
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Nicht abspielbar"));
        QVERIFY(benannt<QLabel>(b.get(), "lblStatus")->toolTip().contains(QStringLiteral("Decoder")));
        // The decoder fails only once the file is read: the window that was shown goes.
        a.fehler = Mediensteuerung::Fehler::Keiner;
        waehle(*b, {QStringLiteral("ton.wav")});
        waehle(*b, {QStringLiteral("film.mpg")});
        QTRY_VERIFY(b->videoFenster()->isVisible());
        b->MMControl1_StatusUpdate();
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral(" 00:00 von 00:01"));
        QVERIFY(benannt<QLabel>(b.get(), "lblStatus")->toolTip().isEmpty());
        a.fehler = Mediensteuerung::Fehler::NichtAbspielbar;
        b->MMControl1_StatusUpdate();
        QVERIFY(!b->videoFenster()->isVisible());
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Nicht abspielbar"));
    }

    // A real AVI through the platform's player: the window shows and the file plays a moment; a
    // file that only claims to be a video says it cannot be played and closes its window.
    void aRealVideoShows()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The video window of a real GStreamer player keeps its drawing buffer past the window
        // (not yet tracked down); the leak check would fail on it.
        QSKIP("a real video leaves a known leak under the address sanitizer");
#endif
        MM_QTEST_NEEDS_PROGRAMS(QStringLiteral("ffmpeg"));
        const QString ffmpeg = testenv::program(QStringLiteral("ffmpeg"));
        QProcess p;
        p.start(ffmpeg, {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                         QStringLiteral("-i"), QStringLiteral("testsrc=duration=1:size=64x48:rate=10"), QStringLiteral("-y"),
                         m_ordner + QStringLiteral("/echt.avi")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        schreibe(m_ordner + QStringLiteral("/kaputt.avi"), QByteArray("RIFF") + QByteArray(4, char(0xff)) + QByteArray("AVI LIST") + QByteArray(100, char(0xee)));
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        zeigeDateityp(*b, QStringLiteral("*.*"));
        for (const QString &name : {QStringLiteral("echt.avi"), QStringLiteral("kaputt.avi")}) {
            waehle(*b, {name});
            QVERIFY(b->videoFenster());
            QTRY_VERIFY(b->videoFenster()->isVisible());
            benannt<QWidget>(b.get(), "MMControl1")->findChild<QToolButton *>(QStringLiteral("cmdPlay"))->click();
            if (name == QStringLiteral("echt.avi")) {
                auto laengeBekannt = [&] {
                    b->MMControl1_StatusUpdate();
                    return benannt<QLabel>(b.get(), "lblStatus")->text().endsWith(QStringLiteral(" von 00:01"));
                };
                QTRY_VERIFY_WITH_TIMEOUT(laengeBekannt(), 20000);
            } else {
                // No decoder reads it. GStreamer does not always report that (it may go on
                // loading): once it does, the status line says so and no empty window stays.
                const bool gemeldet = QTest::qWaitFor(
                    [&] {
                        b->MMControl1_StatusUpdate();
                        return benannt<QLabel>(b.get(), "lblStatus")->text() == QStringLiteral("Nicht abspielbar");
                    },
                    5000);
                if (gemeldet)
                    QVERIFY(!b->videoFenster()->isVisible());
            }
        }
        QVERIFY(b->setzeDir1Path(m_ziel));
        QVERIFY(!b->videoFenster());
    }

    void unknownWordsRunOnlyTheCommonEnd()
    {
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("a.jpg")});
        b->setzeFortschritt(40);
        b->starteFortschrittstakt(200);
        Optionen.BildOrdner.clear();
        for (const QString &w : {QStringLiteral("löschen"), QStringLiteral("kopieren"), QStringLiteral("Quatsch")})
            b->MenueGeklickt(w);
        QVERIFY(m_meldungen.meldungen.empty());
        QCOMPARE(namen(m_ordner).size(), 3);
        QVERIFY(b->dateiZwischenablage().isEmpty());
        QCOMPARE(Optionen.BildOrdner, m_ordner);
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
        QVERIFY(!benannt<QTimer>(b.get(), "Timer1")->isActive());
        // The share set is back to none: a tick of the progress timer shows none.
        b->Timer1_Timer();
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
    }

    void pasteIntoTheSourceFolderMakesNumberedCopies()
    {
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("a.jpg")});
        b->MenueGeklickt(QStringLiteral("Kopieren"));
        QCOMPARE(b->dateiZwischenablage(), QStringList{m_ordner + QStringLiteral("/a.jpg")});
        for (int i = 0; i < 3; ++i)
            b->MenueGeklickt(QStringLiteral("Einfügen"));
        for (const char *n : {"Kopie von a.jpg", "Kopie1 von a.jpg", "Kopie2 von a.jpg"})
            QCOMPARE(lies(m_ordner + QLatin1Char('/') + QLatin1String(n)), QByteArray("bytes of a.jpg"));
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Fertig Kopieren"));
        QCOMPARE(b->dateiliste().ListCount(), 6);
        // A cut pasted where it lies changes nothing.
        waehle(*b, {QStringLiteral("b.jpg")});
        b->MenueGeklickt(QStringLiteral("Ausschneiden"));
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QCOMPARE(namen(m_ordner).size(), 6);
        QVERIFY(!b->ausgeschnitten());
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void cutAndPasteMoveExactlyTheChosenNames()
    {
        // Names with ";", blanks at either end and a line break, beside the files that a
        // joined and split list would have named instead.
        const QStringList seltsam = {QStringLiteral("semi;colon.jpg"), QStringLiteral(" space.jpg"),
                                     QStringLiteral("trail.jpg "), QStringLiteral("neue\nzeile.jpg")};
        const QStringList nachbarn = {QStringLiteral("semi"), QStringLiteral("colon.jpg"), QStringLiteral("space.jpg"),
                                      QStringLiteral("trail.jpg"), QStringLiteral("neue"), QStringLiteral("zeile.jpg")};
        for (const QString &n : seltsam + nachbarn)
            schreibe(m_ordner + QLatin1Char('/') + n, "bytes of " + n.toUtf8());
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        zeigeDateityp(*b, QStringLiteral("*"));
        waehle(*b, seltsam);
        QCOMPARE(b->dateiliste().anzahlAusgewaehlt(), int(seltsam.size()));
        b->MenueGeklickt(QStringLiteral("Ausschneiden"));
        // Other programs read the paths from the desktop's clipboard.
        QList<QUrl> urls;
        for (const QString &n : b->dateiZwischenablage())
            urls << QUrl::fromLocalFile(n);
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls(), urls);
        QCOMPARE(urls.size(), seltsam.size());
        QVERIFY(b->setzeDir1Path(m_ziel));
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QVERIFY2(m_meldungen.meldungen.empty(), qPrintable(texte().join(QLatin1Char('|'))));
        QStringList erwartet = seltsam;
        erwartet.sort();
        QCOMPARE(namen(m_ziel), erwartet);
        for (const QString &n : seltsam)
            QCOMPARE(lies(m_ziel + QLatin1Char('/') + n), "bytes of " + n.toUtf8());
        for (const QString &n : nachbarn)
            QCOMPARE(lies(m_ordner + QLatin1Char('/') + n), "bytes of " + n.toUtf8());
    }

    void overwriteAnswersAndAFailedCopyKeepTheOldTarget()
    {
        for (const char *n : {"a.jpg", "b.jpg", "c.jpg"})
            schreibe(m_ziel + QLatin1Char('/') + QLatin1String(n), "alt");
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
        b->MenueGeklickt(QStringLiteral("Kopieren"));
        QVERIFY(b->setzeDir1Path(m_ziel));
        m_meldungen.antworten = {meldung::Ja, meldung::Nein, meldung::Abbrechen};
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QCOMPARE(m_meldungen.meldungen.size(), size_t(3));
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Datei: ") + m_ziel + QStringLiteral("/a.jpg") + QChar(13)
                                                    + QStringLiteral("existiert bereits!") + QChar(13)
                                                    + QStringLiteral("Soll die vorhandene Datei überschrieben werden?"));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::JaNeinAbbrechen | meldung::Ausruf);
        QCOMPARE(m_meldungen.meldungen[0].title, QStringLiteral("Warnung"));
        QCOMPARE(lies(m_ziel + QStringLiteral("/a.jpg")), QByteArray("bytes of a.jpg"));
        QCOMPARE(lies(m_ziel + QStringLiteral("/b.jpg")), QByteArray("alt"));
        QCOMPARE(lies(m_ziel + QStringLiteral("/c.jpg")), QByteArray("alt"));
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Fertig Kopieren"));

        // A write that fails: the message, and the old target as it was.
        m_meldungen.meldungen.clear();
        dateiop::setzeFehlereinspeisung(
            [](dateiop::Vorgang v, const QString &) { return v == dateiop::Vorgang::Schreiben ? ENOSPC : 0; });
        m_meldungen.antworten = {meldung::Ja, meldung::Nein, meldung::Nein};
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QCOMPARE(lies(m_ziel + QStringLiteral("/a.jpg")), QByteArray("bytes of a.jpg"));
        QCOMPARE(texte().size(), 4);
        QVERIFY(texte()[1].startsWith(QStringLiteral("Fehler beim Kopieren / Bewegen der Datei ") + m_ordner
                                      + QStringLiteral("/a.jpg aufgetreten.")));
        QCOMPARE(namen(m_ziel), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}));
    }

    void cutMovesAndASecondPasteFailsNameByName()
    {
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        b->MenueGeklickt(QStringLiteral("Ausschneiden"));
        QVERIFY(b->ausgeschnitten());
        QVERIFY(b->setzeDir1Path(m_ziel));
        // The first name moves across file systems (a copy, then the source deleted); the second
        // cannot be written and stays where it was.
        dateiop::setzeFehlereinspeisung([](dateiop::Vorgang v, const QString &p) {
            if (v == dateiop::Vorgang::Umbenennen)
                return EXDEV;
            return v == dateiop::Vorgang::Schreiben && p.endsWith(QLatin1String("b.jpg")) ? ENOSPC : 0;
        });
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QCOMPARE(lies(m_ziel + QStringLiteral("/a.jpg")), QByteArray("bytes of a.jpg"));
        QVERIFY(!QFileInfo::exists(m_ordner + QStringLiteral("/a.jpg")));
        QCOMPARE(lies(m_ordner + QStringLiteral("/b.jpg")), QByteArray("bytes of b.jpg"));
        QCOMPARE(namen(m_ziel), QStringList{QStringLiteral("a.jpg")});
        QCOMPARE(texte().size(), 1);
        QVERIFY(!b->ausgeschnitten());
        dateiop::setzeFehlereinspeisung({});

        // Pasted again elsewhere: a copy from the old place, where a.jpg is gone.
        m_meldungen.meldungen.clear();
        const QString dritter = m_wurzel + QStringLiteral("dritter");
        QDir(dritter).removeRecursively();
        QVERIFY(QDir().mkpath(dritter));
        QVERIFY(b->setzeDir1Path(dritter));
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QCOMPARE(texte().size(), 1);
        QVERIFY(texte()[0].startsWith(QStringLiteral("Fehler beim kopieren der Datei: ") + QChar(13) + m_ordner
                                      + QStringLiteral("/a.jpg") + QChar(13) + QStringLiteral(" zu ")));
        QCOMPARE(namen(dritter), QStringList{QStringLiteral("b.jpg")});
        QCOMPARE(lies(m_ordner + QStringLiteral("/b.jpg")), QByteArray("bytes of b.jpg"));
    }

    void clipboardEdgeCases()
    {
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        // A list of paths.
        waehle(*b, {QStringLiteral("a.jpg"), QStringLiteral("c.jpg")});
        b->MenueGeklickt(QStringLiteral("Kopieren"));
        QCOMPARE(b->dateiZwischenablage(), (QStringList{m_ordner + QStringLiteral("/a.jpg"), m_ordner + QStringLiteral("/c.jpg")}));
        QVERIFY(b->setzeDir1Path(m_ziel));
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QVERIFY(m_meldungen.meldungen.empty());
        QCOMPARE(namen(m_ziel), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));

        // The folder reached through a link: the same file under two paths is copied beside
        // itself, never onto itself.
        const QString link = m_wurzel + QStringLiteral("verweis");
        QFile::remove(link);
        QVERIFY(QFile::link(m_ordner, link));
        QVERIFY(b->setzeDir1Path(link));
        waehle(*b, {QStringLiteral("b.jpg")});
        b->MenueGeklickt(QStringLiteral("Kopieren"));
        QCOMPARE(b->dateiZwischenablage(), QStringList{link + QStringLiteral("/b.jpg")});
        QVERIFY(b->setzeDir1Path(m_ordner));
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QVERIFY(m_meldungen.meldungen.empty());
        QCOMPARE(lies(m_ordner + QStringLiteral("/b.jpg")), QByteArray("bytes of b.jpg"));
        QCOMPARE(lies(m_ordner + QStringLiteral("/Kopie von b.jpg")), QByteArray("bytes of b.jpg"));
        // Moving it "onto itself" changes nothing.
        QVERIFY(b->setzeDir1Path(link));
        waehle(*b, {QStringLiteral("b.jpg")});
        b->MenueGeklickt(QStringLiteral("Ausschneiden"));
        QVERIFY(b->ausgeschnitten());
        QVERIFY(b->setzeDir1Path(m_ordner));
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QCOMPARE(lies(m_ordner + QStringLiteral("/b.jpg")), QByteArray("bytes of b.jpg"));

        // A link planted in the target under the pasted name is replaced, not written through.
        schreibe(m_wurzel + QStringLiteral("opfer.txt"), "geheim");
        QVERIFY(QFile::link(m_wurzel + QStringLiteral("opfer.txt"), m_ziel + QStringLiteral("/b.jpg")));
        waehle(*b, {QStringLiteral("b.jpg")});
        b->MenueGeklickt(QStringLiteral("Kopieren"));
        QCOMPARE(b->dateiZwischenablage(), QStringList{m_ordner + QStringLiteral("/b.jpg")});
        QVERIFY(b->setzeDir1Path(m_ziel));
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("Einfügen"));
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QVERIFY(!QFileInfo(m_ziel + QStringLiteral("/b.jpg")).isSymLink());
        QCOMPARE(lies(m_ziel + QStringLiteral("/b.jpg")), QByteArray("bytes of b.jpg"));
        QCOMPARE(lies(m_wurzel + QStringLiteral("opfer.txt")), QByteArray("geheim"));
    }

    void deleteAsksAndGoesOnAfterAFailure()
    {
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        m_meldungen.antworten = {meldung::Nein};
        b->MenueGeklickt(QStringLiteral("Löschen"));
        QCOMPARE(namen(m_ordner).size(), 3);
        // The question says how many and that they cannot be restored.
        QCOMPARE(m_meldungen.meldungen[0].text,
                 QStringLiteral("Wollen Sie die 2 ausgewählten Bilder endgültig löschen?") + QChar(13)
                     + QStringLiteral("Gelöschte Bilder kommen nicht in den Papierkorb und können nicht "
                                      "wiederhergestellt werden."));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::JaNein | meldung::Ausruf);
        // "Nein" keeps the selection, and with it the delete button, for the next command.
        QCOMPARE(b->dateiliste().ausgewaehlteNamen(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        QCOMPARE(benannt<QLineEdit>(b.get(), "txtDateiname")->text(), QStringLiteral("a.jpg;b.jpg"));
        QVERIFY(b->Button(8)->isEnabled());

        m_meldungen.meldungen.clear();
        dateiop::setzeFehlereinspeisung([](dateiop::Vorgang v, const QString &p) {
            return v == dateiop::Vorgang::Loeschen && p.endsWith(QLatin1String("a.jpg")) ? EACCES : 0;
        });
        waehle(*b, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("Löschen"));
        QCOMPARE(namen(m_ordner), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("c.jpg")}));
        QCOMPARE(texte().size(), 2);
        QCOMPARE(texte()[1], QStringLiteral("Fehler beim Löschen der Datei a.jpg aufgetreten.") + QChar(13) + QChar(13)
                                 + QStringLiteral("Fehlerbeschreibung: ") + QStringLiteral("Keine Berechtigung"));
        QCOMPARE(b->dateiliste().ListCount(), 2);

        // The template chooser deletes the preview and its record.
        dateiop::setzeFehlereinspeisung({});
        schreibe(m_ordner + QStringLiteral("/c.vor"), "vorlage");
        // The template chooser, opened on the folder as the program opens it.
        Optionen.BildOrdner = m_ordner;
        Optionen.ExplorerModus = QStringLiteral("albumvorlagen");
        b->Form_Activate();
        b->Form_Resize();
        QCOMPARE(b->fensterModus(), QStringLiteral("albumvorlagen"));
        waehle(*b, {QStringLiteral("c.jpg")});
        m_meldungen.meldungen.clear();
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("Löschen"));
        QCOMPARE(texte().size(), 1);
        QVERIFY(texte()[0].startsWith(QStringLiteral("Wollen Sie die ausgewählte Albumvorlage endgültig löschen?")));
        QVERIFY(texte()[0].contains(QStringLiteral("nicht wiederhergestellt")));
        QCOMPARE(namen(m_ordner), QStringList{QStringLiteral("a.jpg")});
    }

    // A file the turn cannot read stays as it is, and the message says why, as the loader words
    // it: a JPEG cut after its header, words under a JPEG's name, a file the user may write but
    // not read, a file gone since it was chosen.
    void aFileTheTurnCannotReadSaysWhy_data()
    {
        QTest::addColumn<QString>("art");
        // "unreadable": the user may write the file but not read it; "locked": neither (mode 000).
        for (const char *art : {"cut", "words", "unreadable", "locked", "gone"})
            QTest::newRow(art) << QString::fromLatin1(art);
    }

    void aFileTheTurnCannotReadSaysWhy()
    {
        QFETCH(QString, art);
        const QString pfad = m_ordner + QStringLiteral("/x.jpg");
        if (art == QLatin1String("words"))
            schreibe(pfad, QByteArray("no picture, only words"));
        else
            QVERIFY(schreibeAbgeschnittenesJpeg(pfad));
        const QByteArray vorher = lies(pfad);
        if (art == QLatin1String("unreadable"))
            QVERIFY(QFile::setPermissions(pfad, QFileDevice::WriteOwner));
        if (art == QLatin1String("locked"))
            QVERIFY(QFile::setPermissions(pfad, QFileDevice::Permissions()));
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("x.jpg")});
        if (art == QLatin1String("gone"))
            QVERIFY(QFile::remove(pfad));
        m_meldungen.antworten = {meldung::Ja};
        {
            nurlesen::RechteBinden binden;
            b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        }
        QCOMPARE(texte().size(), 2);
        const QString kopf = QStringLiteral("Die Datei ") + pfad + QStringLiteral(" kann nicht gelesen werden und bleibt, wie sie ist.") + QChar(13);
        QVERIFY2(texte()[1].startsWith(kopf), qPrintable(texte()[1]));
        const QString grund = texte()[1].mid(kopf.size());
        QVERIFY2(refusaltext::isWorded(grund), qPrintable(grund));
        if (art == QLatin1String("cut"))
            QVERIFY2(grund.startsWith(refusal::cutShort(QString())), qPrintable(grund));
        if (art == QLatin1String("gone"))
            QVERIFY2(grund.startsWith(refusal::missing(QString())), qPrintable(grund));
        // A file its user may not read cannot be opened, with the system's reason, whether he
        // may write it or not.
        if (art == QLatin1String("unreadable") || art == QLatin1String("locked")) {
            QVERIFY2(grund.startsWith(refusal::sentence(refusal::Kind::CannotOpen) + QStringLiteral(" Keine Berechtigung. (Details: ")),
                     qPrintable(grund));
        }
        QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (art != QLatin1String("gone"))
            QCOMPARE(lies(pfad), vorher);
    }

    // The turn of a selection names every file it refused in one message once it is done, each
    // with its reason under the kind of refusal, in the order of the list; the others are turned.
    void aSelectionsRefusalsAreGatheredInOneMessage()
    {
        QImage bild(8, 6, QImage::Format_RGB32);
        bild.fill(Qt::darkRed);
        const QString gut = m_ordner + QStringLiteral("/gut.png");
        QVERIFY(bild.save(gut));
        // a.jpg, b.jpg and c.jpg hold text; four files their user may not read; four of a type the
        // turn does not write.
        QStringList auswahl{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                            QStringLiteral("gut.png")};
        QStringList gesperrt, gifs;
        for (int i = 1; i <= 4; ++i) {
            gesperrt << m_ordner + QStringLiteral("/gesperrt%1.jpg").arg(i);
            QVERIFY(bild.save(gesperrt.last(), "JPEG"));
            QVERIFY(QFile::setPermissions(gesperrt.last(), QFileDevice::Permissions()));
            gifs << m_ordner + QStringLiteral("/bild%1.gif").arg(i);
            QVERIFY(bild.save(gifs.last(), "PNG"));
            auswahl << QFileInfo(gesperrt.last()).fileName() << QFileInfo(gifs.last()).fileName();
        }
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, auswahl);
        m_meldungen.antworten = {meldung::Ja};
        {
            nurlesen::RechteBinden binden;
            QVERIFY(nurlesen::unlesbar(gesperrt.first()));
            b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        }
        for (const QString &p : gesperrt)
            QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(texte().size(), 2);
        QCOMPARE(m_meldungen.meldungen[1].title, QStringLiteral("Fehler"));
        const QStringList zeilen = texte()[1].split(QChar(13));
        QCOMPARE(zeilen.size(), 1 + 7 + 2 + 4);
        QCOMPARE(zeilen[0], QStringLiteral("Diese Dateien können nicht gelesen werden und bleiben, wie sie sind:"));
        // The list's order: the sorted names of the folder.
        const struct {
            QString name;
            QString grund;
        } unlesbar[] = {
            {QStringLiteral("a.jpg"), refusal::notAPicture(QString())},
            {QStringLiteral("b.jpg"), refusal::notAPicture(QString())},
            {QStringLiteral("c.jpg"), refusal::notAPicture(QString())},
            {QStringLiteral("gesperrt1.jpg"), refusal::cannotOpen(QString())},
            {QStringLiteral("gesperrt2.jpg"), refusal::cannotOpen(QString())},
            {QStringLiteral("gesperrt3.jpg"), refusal::cannotOpen(QString())},
            {QStringLiteral("gesperrt4.jpg"), refusal::cannotOpen(QString())},
        };
        for (int i = 0; i < 7; ++i)
            QVERIFY2(zeilen[1 + i].startsWith(unlesbar[i].name + QStringLiteral(": ") + unlesbar[i].grund),
                     qPrintable(zeilen[1 + i]));
        QCOMPARE(zeilen.mid(8), (QStringList{QString(), QStringLiteral("Diese Dateien wurden nicht gedreht:"),
                                            QStringLiteral("bild1.gif: Bilder dieses Typs werden nicht geschrieben."),
                                            QStringLiteral("bild2.gif: Bilder dieses Typs werden nicht geschrieben."),
                                            QStringLiteral("bild3.gif: Bilder dieses Typs werden nicht geschrieben."),
                                            QStringLiteral("bild4.gif: Bilder dieses Typs werden nicht geschrieben.")}));
        QCOMPARE(QImage(gut).size(), QSize(6, 8));
    }

    // While the helper that turns a file says nothing, the browser goes on: what was posted to it
    // runs and the wait cursor shows that it works. Esc breaks that file off and ends the run
    // (the files after it are not begun), a turn that ran out of time is told with its reason,
    // and every file stays as it was.
    void aSilentHelperHoldsNotTheTurn_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::addColumn<int>("sekunden");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("Esc") << true << 600
                             << QStringLiteral(" wurde nicht gedreht: ") + refusal::brokenOff(QString());
        QTest::newRow("out of time") << false << 1
                                     << QStringLiteral(" kann nicht gelesen werden und bleibt, wie sie ist.") + QChar(13)
                                            + refusal::sentence(refusal::Kind::TookTooLong);
    }

    void aSilentHelperHoldsNotTheTurn()
    {
        QFETCH(bool, esc);
        QFETCH(int, sekunden);
        QFETCH(QString, meldung);
        const QString erste = m_ordner + QStringLiteral("/m.png"), zweite = m_ordner + QStringLiteral("/n.png");
        QVERIFY(muster().save(erste));
        QVERIFY(muster().save(zweite));
        const QByteArray vorher = lies(erste);
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        // With Esc both files are chosen, of which only the first is begun.
        waehle(*b, esc ? QStringList{QStringLiteral("m.png"), QStringLiteral("n.png")} : QStringList{QStringLiteral("m.png")});
        bool wartete = false;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        SchweigenderHelfer *stumm = nullptr;
        SchweigenderHelfer helfer(QStringLiteral("/keine Datei"), sekunden, [&] {
            wartete = stumm->wartet();
            if (const QCursor *c = QApplication::overrideCursor())
                zeiger = c->shape();
            if (esc)
                QTest::keyClick(b.get(), Qt::Key_Escape);
        }, true);
        stumm = &helfer;
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        QCOMPARE(helfer.begonnen(), 1);
        QVERIFY(wartete);
        QCOMPARE(zeiger, Qt::WaitCursor);
        QCOMPARE(texte().size(), 2);
        const QString gesagt = texte()[1];
        QVERIFY2(gesagt.startsWith(QStringLiteral("Die Datei ") + erste + meldung), qPrintable(gesagt));
        QCOMPARE(lies(erste), vorher);
        QCOMPARE(lies(zweite), vorher);
        QVERIFY(!QApplication::overrideCursor());
    }

    void rotationTurnsAndKeepsWhatItCannotWrite()
    {
        const QString png = m_ordner + QStringLiteral("/m.png"), bmp = m_ordner + QStringLiteral("/m.bmp");
        const QString jpg = m_ordner + QStringLiteral("/p.jpg"), gif = m_ordner + QStringLiteral("/g.gif");
        QVERIFY(muster().save(png));
        QVERIFY(muster().save(bmp));
        const QString teil = m_ordner + QStringLiteral("/q.jpg");
        QImage gross(64, 32, QImage::Format_RGB32);
        gross.fill(Qt::darkCyan);
        // One of whole blocks and one whose edges are not: both with the markers of a camera.
        for (const auto &[pfad, bild] : {std::pair{jpg, gross}, std::pair{teil, gross.copy(0, 0, 60, 30)}}) {
            QByteArray roh;
            QBuffer puffer(&roh);
            QVERIFY(puffer.open(QIODevice::WriteOnly));
            QVERIFY(bild.save(&puffer, "JPEG", 80));
            schreibe(pfad, jpegmarkers::withCameraMarkers(roh, 6));
        }
        const QList<QByteArray> marker = jpegmarkers::markers(lies(jpg));
        const QByteArray tabelle = dqt(lies(jpg));
        QVERIFY(gross.save(gif, "PNG")); // a type the rotation does not write
        {
            QFile f(jpg);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        }
        const QDateTime vorher = QFileInfo(jpg).lastModified();
        // a.jpg holds text: no decoder reads it.
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("a.jpg"), QStringLiteral("g.gif"), QStringLiteral("m.bmp"), QStringLiteral("m.png"),
                    QStringLiteral("p.jpg"), QStringLiteral("q.jpg")});
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        QCOMPARE(m_meldungen.meldungen[0].text,
                 QStringLiteral("Wollen Sie alle ausgewählten Bilder um 90 Grad nach rechts drehen"));
        // The two it cannot turn are named in one message once the run is over, each with its
        // reason, and the rest are turned all the same.
        QCOMPARE(texte().size(), 2);
        const QStringList zeilen = texte()[1].split(QChar(13));
        QCOMPARE(zeilen.size(), 5);
        QCOMPARE(zeilen[0], QStringLiteral("Diese Datei kann nicht gelesen werden und bleibt, wie sie ist:"));
        QVERIFY2(zeilen[1].startsWith(QStringLiteral("a.jpg: ") + refusal::notAPicture(QString())), qPrintable(zeilen[1]));
        QCOMPARE(zeilen.mid(2), (QStringList{QString(), QStringLiteral("Diese Datei wurde nicht gedreht:"),
                                             QStringLiteral("g.gif: Bilder dieses Typs werden nicht geschrieben.")}));
        QCOMPARE(m_meldungen.meldungen[1].style, meldung::NurOk | meldung::Ausruf);
        QCOMPARE(lies(m_ordner + QStringLiteral("/a.jpg")), QByteArray("bytes of a.jpg"));
        QCOMPARE(QImage(gif).size(), QSize(64, 32));
        for (const QString &p : {png, bmp}) {
            const QImage r(p);
            QCOMPARE(r.size(), QSize(2, 3));
            // Clockwise: the bottom-left pixel goes to the top left, the top-left to the top right.
            QCOMPARE(qRed(r.pixel(0, 0)), 30);
            QCOMPARE(qRed(r.pixel(1, 0)), 0);
            QCOMPARE(qRed(r.pixel(0, 2)), 50);
            QCOMPARE(qRed(r.pixel(1, 2)), 20);
        }
        QImageReader leser(jpg);
        QCOMPARE(leser.size(), QSize(32, 64));
        QCOMPARE(QByteArray(leser.format()), QByteArray("jpeg"));
        QVERIFY(QFileInfo(jpg).lastModified() > vorher);
        // Whole blocks: turned without a new encoding (the quantisation table turns with the
        // blocks: the same values, transposed), the markers as they were but the orientation,
        // which is now 1.
        {
            QByteArray alt = tabelle, neu = dqt(lies(jpg));
            QCOMPARE(neu.size(), alt.size());
            QCOMPARE(neu.at(5), alt.at(5));
            std::sort(alt.begin(), alt.end());
            std::sort(neu.begin(), neu.end());
            QCOMPARE(neu, alt);
        }
        QCOMPARE(jpegmarkers::markers(lies(jpg)).size(), marker.size());
        QCOMPARE(jpegmarkers::markers(lies(jpg))[1], jpegmarkers::segment(0xE1, jpegmarkers::exifPayload(1)));
        QCOMPARE(jpegmarkers::markers(lies(jpg))[2], marker[2]);
        QCOMPARE(jpegmarkers::markers(lies(jpg))[3], marker[3]);
        // Part blocks: encoded again at quality 95 (the luminance table starts with 2, 6 at the
        // original 80), the markers kept.
        QCOMPARE(QImageReader(teil).size(), QSize(30, 60));
        QCOMPARE(int(uchar(dqt(lies(teil)).at(5))), 2);
        QCOMPARE(jpegmarkers::markers(lies(teil)).mid(1), jpegmarkers::markers(lies(jpg)).mid(1));
        QCOMPARE(benannt<QLabel>(b.get(), "lblStatus")->text(), QStringLiteral("Fertig drehen"));
        QVERIFY(benannt<GitterFlaeche>(b.get(), "Picture2")->isEnabled() && benannt<QListWidget>(b.get(), "Dir1")->isEnabled());
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);

        // Left, and a write that fails keeps the old file.
        m_meldungen.meldungen.clear();
        dateiop::setzeFehlereinspeisung([&](dateiop::Vorgang v, const QString &p) {
            return v == dateiop::Vorgang::Schreiben && p == bmp ? ENOSPC : 0;
        });
        waehle(*b, {QStringLiteral("m.bmp"), QStringLiteral("m.png")});
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90links"));
        QCOMPARE(texte().size(), 2);
        QCOMPARE(texte()[1], QStringLiteral("Fehler beim Schreiben der Datei ") + bmp + QChar(13)
                                 + QStringLiteral("Kein Speicherplatz mehr auf dem Gerät"));
        QCOMPARE(QImage(bmp).size(), QSize(2, 3));
        const QImage zurueck(png);
        QCOMPARE(zurueck.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(qRed(zurueck.pixel(x, y)), 10 * (x + 3 * y));
        // Esc while a picture is turned: that picture is finished, the next one is not touched.
        m_meldungen.meldungen.clear();
        FrmBildviewer *f = b.get();
        dateiop::setzeFehlereinspeisung([f](dateiop::Vorgang v, const QString &) {
            if (v == dateiop::Vorgang::Schreiben)
                tasteImBrowser(*f, Qt::Key_Escape);
            return 0;
        });
        waehle(*b, {QStringLiteral("m.bmp"), QStringLiteral("m.png")});
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        QCOMPARE(QImage(bmp).size(), QSize(3, 2));
        QCOMPARE(QImage(png).size(), QSize(3, 2));
        QVERIFY(!b->abbruchAngefordert());
    }

    void rotationKeepsWhatFilesHoldAndLeavesProtectedOnes()
    {
        // A motion photo, its video after the picture's end marker.
        QImage foto(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                foto.setPixel(x, y, qRgb(4 * x, 5 * y, (x * y) & 255));
        QByteArray jpeg;
        {
            QBuffer puffer(&jpeg);
            QVERIFY(puffer.open(QIODevice::WriteOnly));
            QVERIFY(foto.save(&puffer, "JPEG", 90));
        }
        QByteArray video("\0\0\0\x18" "ftypmp42", 12);
        for (int i = 0; i < 300 * 1024; ++i)
            video += char((unsigned(i) * 7919u) >> 3);
        const QString bewegt = m_ordner + QStringLiteral("/bewegt.jpg");
        schreibe(bewegt, jpeg + video);
        // A PNG whose picture lives in its alpha.
        QImage alpha(40, 30, QImage::Format_ARGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                alpha.setPixel(x, y, qRgba(255, 255, 255, (x * 6 + y * 2) & 255));
        const QString png = m_ordner + QStringLiteral("/alpha.png");
        QVERIFY(alpha.save(png));
        // Files without any write permission, which binds the administrator too.
        const QString geschuetzt = m_ordner + QStringLiteral("/geschuetzt.jpg");
        const QString geschuetztPng = m_ordner + QStringLiteral("/geschuetzt.png");
        schreibe(geschuetzt, jpeg + video);
        QVERIFY(alpha.save(geschuetztPng));
        const QByteArray geschuetztVorher = lies(geschuetztPng);
        for (const QString &p : {geschuetzt, geschuetztPng})
            QVERIFY(QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        for (int i = 1; i <= 4; ++i) {
            waehle(*b, {QStringLiteral("alpha.png"), QStringLiteral("bewegt.jpg"), QStringLiteral("geschuetzt.jpg"),
                        QStringLiteral("geschuetzt.png")});
            m_meldungen.meldungen.clear();
            m_meldungen.antworten = {meldung::Ja};
            b->MenueGeklickt(QStringLiteral("drehen90rechts"));
            QCOMPARE(texte(), (QStringList{QStringLiteral("Wollen Sie alle ausgewählten Bilder um 90 Grad nach rechts drehen"),
                                           QStringLiteral("Fehler beim Schreiben dieser Dateien:") + QChar(13)
                                               + QStringLiteral("geschuetzt.jpg: Keine Berechtigung") + QChar(13)
                                               + QStringLiteral("geschuetzt.png: Keine Berechtigung")}));
            QCOMPARE(m_meldungen.meldungen[1].style, meldung::NurOk | meldung::Kritisch);
            const QByteArray gedreht = lies(bewegt);
            QVERIFY(gedreht.endsWith(video));
            QCOMPARE(QImageReader(bewegt).size(), i % 2 ? QSize(48, 64) : QSize(64, 48));
            QCOMPARE(QImage(png).convertToFormat(QImage::Format_ARGB32),
                     alpha.transformed(QTransform().rotate(90 * i)).convertToFormat(QImage::Format_ARGB32));
            QCOMPARE(lies(geschuetzt), jpeg + video);
            QCOMPARE(lies(geschuetztPng), geschuetztVorher);
        }
        // Four quarters turned block by block: the picture as it was.
        QCOMPARE(QImage(bewegt), QImage::fromData(jpeg, "JPEG"));
        for (const QString &p : {geschuetzt, geschuetztPng})
            QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void rotationKeepsAPictureIndexTrueOrRefuses()
    {
        // A phone's photograph with a gain map stored after it, and one whose gain map has no
        // whole block rows for a quarter turn.
        const QByteArray foto = jpegmarkers::sampledJpeg(64, 48, {{2, 2}, {1, 1}, {1, 1}}, 90);
        const QString hdr = m_ordner + QStringLiteral("/hdr.jpg"), teil = m_ordner + QStringLiteral("/teil.jpg");
        schreibe(hdr, pictureindex::withIndex(foto, {jpegmarkers::sampledJpeg(32, 16, {{1, 1}}, 90)}, false));
        const QByteArray teilVorher = pictureindex::withIndex(foto, {jpegmarkers::sampledJpeg(30, 14, {{1, 1}}, 90)}, true);
        schreibe(teil, teilVorher);
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("hdr.jpg"), QStringLiteral("teil.jpg")});
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        QCOMPARE(texte(), (QStringList{QStringLiteral("Wollen Sie alle ausgewählten Bilder um 90 Grad nach rechts drehen"),
                                       QStringLiteral("Die Datei ") + teil
                                           + QStringLiteral(" wurde nicht gedreht: sie enthält weitere Bilder, die nicht "
                                                            "verlustfrei mitgedreht werden können.")}));
        QCOMPARE(m_meldungen.meldungen[1].style, meldung::NurOk | meldung::Ausruf);
        QCOMPARE(lies(teil), teilVorher);
        // The other one's index names its turned gain map.
        const QByteArray gedreht = lies(hdr);
        QCOMPARE(QImageReader(hdr).size(), QSize(48, 64));
        mpf::Index index;
        QCOMPARE(mpf::readIndex(gedreht, index), mpf::Found::Index);
        QCOMPARE(index.entries.size(), std::size_t(2));
        QByteArray karte = gedreht.mid(index.base + qsizetype(index.entries[1].offset), index.entries[1].size);
        QBuffer puffer(&karte);
        QCOMPARE(QImageReader(&puffer, "jpeg").size(), QSize(16, 32));
    }

    void rotationLeavesWhatDoesNotReadBackAndSaysWhy()
    {
        // The written file loses its end before it is read back: nothing replaces the original.
        const QString png = m_ordner + QStringLiteral("/m.png");
        QVERIFY(muster().save(png));
        const QByteArray vorher = lies(png);
        // The fault is put into the turn itself, which runs in this process for it.
        decodinghelper::DecodingHereForTests hier;
        pictureturn::setWrittenResultSeam([](QByteArray &geschrieben) { geschrieben.chop(geschrieben.size() / 2); });
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        waehle(*b, {QStringLiteral("m.png")});
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        pictureturn::setWrittenResultSeam({});
        QCOMPARE(texte().size(), 2);
        QCOMPARE(texte()[1], QStringLiteral("Die Datei ") + png
                                 + QStringLiteral(" wurde nicht gedreht: das geschriebene Bild stimmte beim Zurücklesen "
                                                  "nicht mit dem gedrehten überein. Sie bleibt, wie sie ist."));
        QCOMPARE(lies(png), vorher);
        QCOMPARE(namen(m_ordner).size(), 4); // no temporary file left beside it
    }

    void rotationLeavesWhatAHelperGarbledAndSaysWhy()
    {
        // Pictures of more than 8 KiB in each format the turn writes; a hostile helper garbles
        // 4096 bytes in the middle of each turned file it hands back.
        QImage bild(160, 120, QImage::Format_RGB32);
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                bild.setPixel(x, y, qRgb((x * 37 + y * 91 + x * y * 13) & 255, (x * x * 7 + y * 3) & 255, (y * y * 11 + x) & 255));
        const QStringList dateien{QStringLiteral("g.bmp"), QStringLiteral("g.jpg"), QStringLiteral("g.png"),
                                  QStringLiteral("g.tif")};
        QMap<QString, QByteArray> vorher;
        for (const QString &d : dateien) {
            const QString pfad = m_ordner + QLatin1Char('/') + d;
            if (d.endsWith(QLatin1String(".tif"))) {
                StarteFreeImage();
                const QImage rgb = bild.convertToFormat(QImage::Format_RGB32);
                FiBitmap dib(FreeImage_ConvertFromRawBits(const_cast<BYTE *>(rgb.constBits()), rgb.width(), rgb.height(),
                                                          int(rgb.bytesPerLine()), 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK,
                                                          FI_RGBA_BLUE_MASK, TRUE));
                FiBitmap drei(FreeImage_ConvertTo24Bits(dib.get()));
                QVERIFY(FreeImage_Save(FIF_TIFF, drei.get(), QFile::encodeName(pfad).constData(), TIFF_LZW));
            } else {
                QVERIFY(bild.save(pfad, nullptr, 95));
            }
            vorher[d] = lies(pfad);
            QVERIFY(vorher[d].size() > 8192);
        }
        pictureturn::setHelperAnswerSeam([](QByteArray &gedreht) {
            for (qsizetype i = 0; i < 4096 && gedreht.size() / 2 + i < gedreht.size(); ++i)
                gedreht[gedreht.size() / 2 + i] = "GARBLED!"[i % 8];
        });
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        zeigeDateityp(*b, QStringLiteral("*.*"));
        waehle(*b, dateien);
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        pictureturn::setHelperAnswerSeam({});
        QCOMPARE(texte().size(), 2);
        QStringList zeilen;
        for (const QString &d : dateien)
            zeilen << d + QStringLiteral(": ihr gedrehtes Bild ließ sich nicht bestätigen. Sie bleibt, wie sie ist.");
        QCOMPARE(texte()[1], QStringLiteral("Diese Dateien wurden nicht gedreht:\r") + zeilen.join(QLatin1Char('\r')));
        for (const QString &d : dateien)
            QCOMPARE(lies(m_ordner + QLatin1Char('/') + d), vorher[d]);
        QCOMPARE(namen(m_ordner).size(), 3 + dateien.size()); // no temporary file left beside them
        // Handed back whole, each turn is proven and replaces its file.
        m_meldungen.meldungen.clear();
        m_meldungen.antworten = {meldung::Ja};
        b->MenueGeklickt(QStringLiteral("drehen90rechts"));
        QCOMPARE(texte().size(), 1);
        for (const QString &d : dateien) {
            const QByteArray gedreht = lies(m_ordner + QLatin1Char('/') + d);
            QCOMPARE(declaredbounds::mostPictureSize(probePictureData(gedreht), gedreht), QSize(120, 160));
        }
    }

    void handOversReachTheirTools()
    {
        auto b = browserAuf(m_ordner);
        QVERIFY(b);
        QStringList eigenschaften, umbenannt, pano, bearbeitet;
        QList<QStringList> gedruckt;
        setzeEigenschaftenAnzeige([&](const QString &d, QWidget *w) {
            QCOMPARE(w, b.get());
            eigenschaften << d;
        });
        setzeUmbenennenWerkzeug([&](const BrowserWerkzeugKontext &k) { umbenannt << QString::number(k.dateien.size()); });
        bool skipBeimPano = false;
        setzePanoramaWerkzeug([&](const BrowserWerkzeugKontext &k) {
            pano = k.dateien;
            skipBeimPano = b->aktivierungWirdUebersprungen();
        });
        setzeDruckbogenOeffner([&](const Druckaufruf &) { gedruckt << DruckDateiListe; });
        setzeBildbearbeitung([&](Browserwerkzeugdienst &f, const QString &w) {
            QCOMPARE(&f, static_cast<Browserwerkzeugdienst *>(b.get()));
            bearbeitet << w << f.ausgewaehltePfade();
            // The run sees Esc through the one flag; the common end follows it.
            tasteImBrowser(*b, Qt::Key_Escape);
            f.setzeFortschritt(70);
        });
        const QString o = m_ordner + QLatin1Char('/');
        waehle(*b, {QStringLiteral("c.jpg"), QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
        b->MenueGeklickt(QStringLiteral("Eigenschaften"));
        QCOMPARE(eigenschaften, QStringList{o + QStringLiteral("a.jpg")});
        b->MenueGeklickt(QStringLiteral("MakePano"));
        QCOMPARE(pano, (QStringList{o + "a.jpg", o + "b.jpg", o + "c.jpg"}));
        QVERIFY(skipBeimPano);
        b->MenueGeklickt(QStringLiteral("Drucken"));
        QCOMPARE(gedruckt, (QList<QStringList>{{o + "a.jpg", o + "b.jpg", o + "c.jpg"}}));
        b->MenueGeklickt(QStringLiteral("Größe"));
        QCOMPARE(bearbeitet, (QStringList{QStringLiteral("Größe"), o + "a.jpg", o + "b.jpg", o + "c.jpg"}));
        QVERIFY(b->abbruchAngefordert());
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
        // The share set is back to none: a tick of the progress timer shows none.
        b->Timer1_Timer();
        QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
        waehle(*b, {QStringLiteral("b.jpg")});
        b->MenueGeklickt(QStringLiteral("Umbenennen"));
        waehle(*b, {});
        b->MenueGeklickt(QStringLiteral("Umbenennen"));
        QCOMPARE(umbenannt, (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
        // Nothing selected: no properties.
        b->MenueGeklickt(QStringLiteral("Eigenschaften"));
        QCOMPARE(eigenschaften.size(), 1);
    }
};

MM_QTEST_REGISTER(tst_browser_commands, TstBrowserCommands)

#include "tst_browser_commands.moc"
