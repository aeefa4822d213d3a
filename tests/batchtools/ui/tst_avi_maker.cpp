// Covers: src/base/globals.cpp, src/batchtools/avi_maker_window.cpp, src/platform/app_paths.cpp
// The video maker window: the conversion 500 ms after showing behind the wait panel, the frames
// in its own folder and their order, refused pictures, writing with the "Kompression" dialog,
// a failing write, and clearing up only its own files when it closes.

#include "base/globals.h"
#include "base/program_options.h"
#include "batchtools/avi_maker_window.h"
#include "browser/browser_tools.h"
#include "browser/picture_browser.h"
#include "common/browser_window.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/silent_helper.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "platform/app_paths.h"
#include "platform/safe_file.h"
#include "common/modal_helper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cerrno>

class TstAviMaker : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    QString m_ordner;

    static bool jpeg(const QString &pfad, QSize groesse, QColor farbe)
    {
        QImage bild(groesse, QImage::Format_RGB32);
        bild.fill(farbe);
        cDIBSection dib;
        dib.CreateFromPicture(bild);
        return SaveJpeg(dib, pfad, 90);
    }

    BrowserWerkzeugKontext kontext(const QStringList &namen)
    {
        BrowserWerkzeugKontext k;
        k.ordner = m_ordner;
        k.ausgewaehlt = namen;
        for (const QString &n : namen)
            k.dateien << m_ordner + QLatin1Char('/') + n;
        QPixmap p(16, 16);
        p.fill(Qt::red);
        k.icon = QIcon(p);
        return k;
    }

    static bool fertig(FrmAVImaker &f)
    {
        return QTest::qWaitFor([&f] { return f.konvertierungFertig(); }, 20000);
    }

    static QStringList liste(const FrmAVImaker &f)
    {
        QStringList r;
        const QListWidget *l = benannt<QListWidget>(&f, "lstDIBList");
        for (int i = 0; i < l->count(); ++i)
            r << QFileInfo(l->item(i)->text()).fileName();
        return r;
    }

    // Clicks "Write AVI..." and answers the "Kompression" dialog (nullptr: cancel).
    static void schreibe(FrmAVImaker &f, const char *format)
    {
        modalhelper::wennOffen<FrmKompression>([format](FrmKompression *k) {
            if (!format) {
                k->reject();
                return;
            }
            const bool mjpg = QLatin1String(format) == QLatin1String("mjpg");
            benannt<QRadioButton>(k, mjpg ? "optMotionJpeg" : "optUnkomprimiert")->setChecked(true);
            k->accept();
        });
        benannt<QPushButton>(&f, "cmdWriteAVI")->click();
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_meldungen.installiere();
        m_ordner = QDir::cleanPath(testenv::root()) + QStringLiteral("/avi_ui");
        QDir(m_ordner).removeRecursively();
        QDir().mkpath(m_ordner);
        QVERIFY(jpeg(m_ordner + QStringLiteral("/b.jpg"), {40, 30}, Qt::blue));
        QVERIFY(jpeg(m_ordner + QStringLiteral("/a.jpg"), {40, 30}, Qt::green));
        QVERIFY(jpeg(m_ordner + QStringLiteral("/c.jpeg"), {40, 30}, Qt::yellow));
        QVERIFY(jpeg(m_ordner + QStringLiteral("/gross.jpg"), {41, 30}, Qt::red));
        QFile png(m_ordner + QStringLiteral("/d.png"));
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write("x");
        png.close();
    }

    void cleanup()
    {
        setzeAviDateiwaehler({});
        setzeAviWerkzeug({});
        avimaker::setzeSchreibfehlerVorFrame(-1);
        FrmBildviewer::verwerfeInstanz();
        Meldungsrekorder::entferne();
    }

    void conversionAfterShowInSortedOrder()
    {
        FrmAVImaker f(kontext({QStringLiteral("b.jpg"), QStringLiteral("d.png"), QStringLiteral("a.jpg"),
                               QStringLiteral("c.jpeg"), QStringLiteral("gross.jpg")}));
        QCOMPARE(f.windowTitle(), QStringLiteral("MirvoMirvo Videomaker"));
        QVERIFY(!f.windowIcon().isNull());
        QVERIFY(!benannt<QPushButton>(&f, "cmdWriteAVI")->isEnabled());
        QVERIFY(!benannt<QTimer>(&f, "Timer1")->isActive());
        QElapsedTimer seitDemZeigen;
        seitDemZeigen.start();
        f.show();
        // The conversion waits for its timer, once, 500 ms after the window shows.
        QVERIFY(benannt<QTimer>(&f, "Timer1")->isActive());
        QVERIFY(benannt<QTimer>(&f, "Timer1")->isSingleShot());
        QCOMPARE(benannt<QTimer>(&f, "Timer1")->interval(), 500);
        QVERIFY(!f.konvertierungFertig());
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(benannt<QWidget>(&f, "Picture1")->isVisible());
        QCOMPARE(benannt<QWidget>(&f, "Picture1")->geometry(), f.rect());
        QVERIFY(fertig(f));
        // Not before the 500 ms (a coarse timer may fire up to 5 % early).
        QVERIFY2(seitDemZeigen.elapsed() >= 475, qPrintable(QString::number(seitDemZeigen.elapsed())));
        QVERIFY(!benannt<QWidget>(&f, "Picture1")->isVisible());
        // The bar grew once a picture, from one pixel.
        QCOMPARE(f.balkenBreiten.size(), 6);
        QCOMPARE(f.balkenBreiten.first(), 1);
        for (int i = 1; i < f.balkenBreiten.size(); ++i)
            QVERIFY(f.balkenBreiten[i] > f.balkenBreiten[i - 1]);
        // The frames in the sorted listing of the window's own folder below "AVITemp".
        QVERIFY(f.frameOrdner().startsWith(apppaths::programFolder() + QStringLiteral("AVITemp/")));
        QCOMPARE(liste(f), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.jbmp")}));
        QCOMPARE(QDir(f.frameOrdner()).entryList(QDir::Files).size(), 4); // gross.bmp made, then refused
        QCOMPARE(m_meldungen.meldungen.size(), size_t(2));
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Diese Datei wird nicht unterstützt") + m_ordner
                                                    + QStringLiteral("/d.png"));
        QCOMPARE(m_meldungen.meldungen[1].text,
                 QStringLiteral("Chosen bitmap file is a different format!\r\rDas Video hat 40 × 30 Pixel (24 Bit). "
                                "Dieses Bild passt nicht dazu und wird ausgelassen:\rgross.jpg (41 × 30 Pixel)"));
        QCOMPARE(m_meldungen.meldungen[1].style, meldung::Information);
        QVERIFY(benannt<QPushButton>(&f, "cmdWriteAVI")->isEnabled());
        QVERIFY(benannt<QPushButton>(&f, "cmdClearList")->isEnabled());
        QVERIFY(!benannt<QLabel>(&f, "imgPreview")->pixmap().isNull());
        f.cmdClearList_Click();
        QCOMPARE(benannt<QListWidget>(&f, "lstDIBList")->count(), 0);
        QVERIFY(!benannt<QPushButton>(&f, "cmdWriteAVI")->isEnabled());
        QVERIFY(benannt<QLabel>(&f, "imgPreview")->pixmap().isNull());
    }

    // While the helper that reads a photo says nothing, the window goes on: what was posted to it
    // runs, and the wait cursor shows that it works. Esc breaks the read off: the run ends there
    // with the frames made so far, and nothing is said of that photo.
    void escEndsTheRunWhereAHelperIsSilent()
    {
        QVERIFY(jpeg(m_ordner + QStringLiteral("/schweigt.jpg"), {40, 30}, Qt::gray));
        FrmAVImaker f(kontext({QStringLiteral("a.jpg"), QStringLiteral("schweigt.jpg"), QStringLiteral("b.jpg")}));
        bool wartete = false;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        SchweigenderHelfer *stumm = nullptr;
        SchweigenderHelfer helfer(QStringLiteral("schweigt.jpg"), 600, [&] {
            if (!stumm->wartet())
                return;
            wartete = true;
            if (const QCursor *c = QApplication::overrideCursor())
                zeiger = c->shape();
            QTest::keyClick(&f, Qt::Key_Escape);
        });
        stumm = &helfer;
        f.show();
        QVERIFY(fertig(f));
        QVERIFY(wartete);
        QCOMPARE(zeiger, Qt::WaitCursor);
        QVERIFY(!helfer.wartet());
        QCOMPARE(int(helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        QCOMPARE(liste(f), QStringList{QStringLiteral("a.bmp")});
        QVERIFY(m_meldungen.meldungen.empty());
        QVERIFY(f.isVisible());
    }

    void mixedSizesAreNamedInOneMessage()
    {
        // Ten photos, nine of them of other sizes than the first in the frames' order: one
        // message names each of the nine (as the browser names them) with its size, after the
        // size the video has; the first alone becomes a frame.
        QStringList namen{QStringLiteral("a.jpg")};
        const QSize groessen[9] = {{41, 30}, {30, 40}, {80, 60}, {40, 31}, {39, 30}, {64, 48}, {40, 29}, {120, 90}, {50, 50}};
        for (int i = 0; i < 9; ++i) {
            namen << QStringLiteral("m%1.jpg").arg(i);
            QVERIFY(jpeg(m_ordner + QLatin1Char('/') + namen.last(), groessen[i], Qt::gray));
        }
        // A name the frame file does not keep (x.jpeg becomes x.jbmp) is named as the photo.
        namen[9] = QStringLiteral("m8.jpeg");
        QVERIFY(QFile::rename(m_ordner + QStringLiteral("/m8.jpg"), m_ordner + QStringLiteral("/m8.jpeg")));
        FrmAVImaker f(kontext(namen));
        f.show();
        QVERIFY(fertig(f));
        QCOMPARE(liste(f), QStringList{QStringLiteral("a.bmp")});
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QString erwartet = QStringLiteral("Chosen bitmap file is a different format!\r\rDas Video hat 40 × 30 Pixel (24 Bit). "
                                          "Diese 9 Bilder passen nicht dazu und werden ausgelassen:");
        for (int i = 0; i < 9; ++i)
            erwartet += QStringLiteral("\r%1 (%2 × %3 Pixel)").arg(namen[i + 1]).arg(groessen[i].width()).arg(groessen[i].height());
        QCOMPARE(m_meldungen.meldungen[0].text, erwartet);
        QCOMPARE(m_meldungen.meldungen[0].title, QStringLiteral("MirvoMirvo"));

        // A bitmap of another size added by hand is named by itself.
        m_meldungen.meldungen.clear();
        const QString bmp = f.frameOrdner() + QStringLiteral("m2.bmp");
        setzeAviDateiwaehler([&](const AviDateiwahl &) { return bmp; });
        benannt<QPushButton>(&f, "cmdFileOpen")->click();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text,
                 QStringLiteral("Chosen bitmap file is a different format!\r\rDas Video hat 40 × 30 Pixel (24 Bit). "
                                "Dieses Bild passt nicht dazu und wird ausgelassen:\rm2.bmp (80 × 60 Pixel)"));
        QCOMPARE(benannt<QListWidget>(&f, "lstDIBList")->count(), 1);
    }

    void writeCancelFailAndFinish()
    {
        const QString ziel = m_ordner + QStringLiteral("/out/v.avi");
        QDir().mkpath(m_ordner + QStringLiteral("/out"));
        int fragen = 0;
        setzeAviDateiwaehler([&](const AviDateiwahl &w) {
            ++fragen;
            if (!w.speichern)
                return QString();
            [&] {
                QCOMPARE(w.titel, QStringLiteral("Dateiname zum Speichern des AVI"));
                QCOMPARE(w.name, QStringLiteral("MyAVI.avi"));
                QCOMPARE(w.start, m_ordner);
            }();
            return ziel;
        });
        FrmAVImaker f(kontext({QStringLiteral("b.jpg"), QStringLiteral("a.jpg"), QStringLiteral("c.jpeg")}));
        f.show();
        QVERIFY(fertig(f));
        QCOMPARE(benannt<QListWidget>(&f, "lstDIBList")->count(), 3);
        // Cancelling the format dialog ends the command without a word.
        schreibe(f, nullptr);
        QCOMPARE(fragen, 1);
        QVERIFY(!QFile::exists(ziel));
        QVERIFY(m_meldungen.meldungen.empty());
        // A write that fails midway as on a full disk (the second frame's): the message with the
        // system's reason, no video, no "Finished!".
        failWriteStep(4, ENOSPC);
        schreibe(f, "raw");
        failWriteStep(0, 0);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text,
                 QStringLiteral("There was an error writing the file.\rKein Speicherplatz mehr auf dem Gerät"));
        QCOMPARE(m_meldungen.meldungen[0].title, QStringLiteral("MirvoMirvo"));
        QVERIFY(!QFile::exists(ziel));
        QCOMPARE(QDir(m_ordner + QStringLiteral("/out")).entryList(QDir::Files), QStringList());
        QVERIFY(benannt<QLabel>(&f, "lblStatus")->text() != QStringLiteral("Finished!"));
        // Three frames at the rate "45" (held to 30).
        benannt<QLineEdit>(&f, "txtFPS")->setText(QStringLiteral("45"));
        schreibe(f, "mjpg");
        QCOMPARE(benannt<QLabel>(&f, "lblStatus")->text(), QStringLiteral("Finished!"));
        QVERIFY(QFileInfo(ziel).size() > 0);
        QFile v(ziel);
        QVERIFY(v.open(QIODevice::ReadOnly));
        const QByteArray b = v.readAll();
        QVERIFY(b.startsWith("RIFF"));
        QVERIFY(b.contains("MJPG"));
        QCOMPARE(b.count("00dc"), 6); // three chunks and their three idx1 entries
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
    }

    void closingRemovesOnlyItsOwnFrames()
    {
        // Another window's frames stand beside this one's.
        const QString fremd = apppaths::programFolder() + QStringLiteral("AVITemp/andere/x.bmp");
        QDir().mkpath(QFileInfo(fremd).path());
        QFile ff(fremd);
        QVERIFY(ff.open(QIODevice::WriteOnly));
        ff.write("x");
        ff.close();
        QString ordner;
        {
            FrmAVImaker f(kontext({QStringLiteral("a.jpg")}));
            f.show();
            QVERIFY(fertig(f));
            ordner = f.frameOrdner();
            QCOMPARE(QDir(ordner).entryList(QDir::Files).size(), 1);
            f.close();
        }
        QVERIFY(!QDir(ordner).exists());
        QVERIFY(QFile::exists(fremd));
        QVERIFY(QFile::exists(m_ordner + QStringLiteral("/a.jpg")));
    }

    // At its first size the window keeps the design's places; larger (maximised), the list and
    // the buttons take the window's width and the list its height, so long paths are seen. With
    // MM_SCREENSHOT naming a folder, the window over real photographs is saved there as
    // avi_maker.png.
    void layoutFollowsTheWindow()
    {
        // Photographs of one size under long names (sorted first, so they set the frame size);
        // without them the test's small pictures.
        QStringList namen;
        for (const char *foto : {"/usr/share/backgrounds/mate/nature/Garden.jpg",
                                 "/usr/share/backgrounds/mate/nature/LadyBird.jpg",
                                 "/usr/share/backgrounds/mate/nature/Aqua.jpg"}) {
            const QString ziel = m_ordner + QStringLiteral("/0_ein_ziemlich_langer_name_der_urlaubsbilder_am_see_")
                                 + QFileInfo(QLatin1String(foto)).fileName();
            if (QFile::copy(QLatin1String(foto), ziel))
                namen << QFileInfo(ziel).fileName();
        }
        if (namen.isEmpty())
            namen = QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
        FrmAVImaker f(kontext(namen));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(fertig(f));
        QCOMPARE(benannt<QListWidget>(&f, "lstDIBList")->geometry(), QRect(8, 8, 296, 82));
        QCOMPARE(benannt<QPushButton>(&f, "cmdWriteAVI")->geometry(), QRect(112, 146, 192, 40));
        QCOMPARE(benannt<QPushButton>(&f, "cmdFileOpen")->y(), 200);

        f.resize(1200, 800);
        QTRY_COMPARE(f.size(), QSize(1200, 800));
        const QListWidget *lst = benannt<QListWidget>(&f, "lstDIBList");
        QCOMPARE(lst->geometry(), QRect(8, 8, 1184, 82 + 800 - 242));
        for (const char *name : {"lblStatus", "imgPreview", "txtFPS", "cmdWriteAVI", "cmdFileOpen", "cmdClearList"}) {
            const QWidget *w = benannt<QWidget>(&f, QLatin1String(name));
            QVERIFY2(f.rect().contains(w->geometry()), name);
            QVERIFY2(w->y() > lst->geometry().bottom(), name);
        }
        QCOMPARE(benannt<QPushButton>(&f, "cmdWriteAVI")->geometry().right(), 1200 - 9);
        QCOMPARE(benannt<QPushButton>(&f, "cmdClearList")->geometry().right(), 1200 - 9);
        QVERIFY(benannt<QLabel>(&f, "lblFPS")->geometry().right() < benannt<QLineEdit>(&f, "txtFPS")->x());
        // The longest listed path fits the list now.
        int laengste = 0;
        for (int i = 0; i < lst->count(); ++i)
            laengste = std::max(laengste, lst->fontMetrics().horizontalAdvance(lst->item(i)->text()));
        QVERIFY(laengste < lst->viewport()->width());

        const QString ordner = qEnvironmentVariable("MM_SCREENSHOT");
        if (!ordner.isEmpty()) {
            QDir().mkpath(ordner);
            // As large as the screen lets it be (a virtual X server has no window manager that
            // would carry out a maximise).
            const QSize voll = f.screen()->availableGeometry().size() - QSize(20, 60);
            f.resize(voll);
            QTRY_COMPARE(f.size(), voll);
            QVERIFY(f.grab().save(ordner + QStringLiteral("/avi_maker.png")));
        }
    }

    void browserHookOpensTheWindow()
    {
        auto browser = browserAuf(m_ordner, QSize(800, 500));
        QVERIFY(browser);
        FrmBildviewer &b = *browser;
        setzeAviWerkzeug(oeffneAviMakerFenster);
        QVERIFY(b.dateiliste().namen().contains(QStringLiteral("a.jpg")));
        b.waehleAus({QStringLiteral("a.jpg")});
        QStringList gesehen;
        modalhelper::wennOffen<FrmAVImaker>([&](FrmAVImaker *f) {
            QVERIFY(fertig(*f));
            gesehen = liste(*f);
            f->close();
        });
        QVERIFY(oeffneAviMaker(b));
        QCOMPARE(gesehen, QStringList{QStringLiteral("a.bmp")});
    }
};

MM_QTEST_REGISTER(tst_avi_maker, TstAviMaker)
#include "tst_avi_maker.moc"
