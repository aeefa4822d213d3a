// Covers: src/playmode/effect_control.cpp
// A page in play mode on a real screen (run under xvfb-run): the main window after the play
// button, with a picture, a text of the day, a panorama and a search box; and a page playing
// the four live effects, seen twice a moment apart. With MM_SCREENSHOT set the pictures are
// saved there.

#include "album/album_model.h"
#include "base/globals.h"
#include "common/message_recorder.h"
#include "common/page_window_controls.h"
#include "common/play_recorder.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "elements/panorama_viewer.h"
#include "elements/search_box.h"
#include "elements/text_label.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "playmode/effect_control.h"
#include "playmode/effect_overlays.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "common/main_window_fixture.h"

#include <QAction>
#include <QToolBar>
#include <QDir>
#include <QPainter>
#include <QTest>

// Builds pages directly in the global page data, redraws them, clicks the real play and stop
// buttons and checks both the controls and the grabbed pixels. One test follows a picture, a tip
// text and a search box into play mode and back; the other compares two grabs to see that four
// effect overlays move. Page data must be filled before NeuZeichnen, and the play button comes
// after that. The grabs are checked on every run and saved only if MM_SCREENSHOT names a folder.
class TstPlayScreenshot : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;

private Q_SLOTS:
    void init()
    {
        hauptfenstertest::beginneMitSeiten(m_meldungen);
        // A fixed date keeps the tip of the day the same on every run; the test below expects the
        // third entry of its list.
        setzeSpieluhr([] { return QDate(2024, 5, 3); });
    }

    void cleanup() { hauptfenstertest::beendeMitSeiten(); }

    void aPageInPlayMode()
    {
        QPointer<frmMDI> m = hauptfenstertest::starteMitSeite();
        QVERIFY(m);
        // Set before play is clicked, so that the page's music goes to the recorder.
        m->setzeMMControl1(std::make_unique<Medienrekorder>());
        m->resize(1000, 720);
        frmNotePad *w = AlleSeitenfenster().value(0);
        QVERIFY(w);
        const int s = w->Tag();

        QImage bild(320, 200, QImage::Format_RGB32);
        QPainter p(&bild);
        p.fillRect(bild.rect(), QColor(40, 110, 170));
        p.fillRect(0, 130, 320, 70, QColor(60, 150, 70));
        p.setBrush(QColor(250, 220, 60));
        p.drawEllipse(230, 20, 50, 50);
        // The painter has to let go of the image before it is saved.
        p.end();
        const QString datei = AppPfad + QStringLiteral("landschaft.png");
        QVERIFY(bild.save(datei));

        SeiteTyp &seite = Seitendaten[s];
        seite.Hintergrundfarbe = 0xE0F0F8;
        // Elements count from 1; entry 0 exists but is not filled.
        seite.Bilder.redim(0, 1);
        seite.Bilder[1].Datei = datei;
        seite.Bilder[1].Left = 40;
        seite.Bilder[1].Top = 60;
        seite.Bilder[1].Width = 320;
        seite.Bilder[1].Height = 200;
        seite.Texte.redim(0, 2);
        for (int i = 1; i <= 2; ++i) {
            TextTyp &t = seite.Texte[i];
            t.Schrift.Name = QStringLiteral("Arial");
            // The heading is larger than the tip text, so the tip can be the taller label only by
            // running over several lines.
            t.Schrift.Groesse = i == 1 ? 20 : 12;
            t.Schrift.Fett = i == 1 ? -1 : 0;
            t.Left = 40;
        }
        seite.Texte[1].Text = QStringLiteral("Unser Urlaub");
        seite.Texte[1].Top = 10;
        seite.Texte[2].Text = QStringLiteral("Tipp des Tages");
        seite.Texte[2].Top = 280;
        seite.Texte[2].Width = 320;
        seite.Texte[2].Tagestipp = 2;
        // The third entry is much longer than the others, so at a width of 320 it has to wrap.
        seite.Texte[2].Tippliste() = QStringLiteral("Erster Tag;Zweiter Tag;"
                                                    "Am dritten Tag wandern wir um den See und sehen die Berge im Abendlicht;Vierter");
        seite.Suchmaschinen.redim(0, 1);
        seite.Suchmaschinen[1].Left = 400;
        seite.Suchmaschinen[1].Top = 60;
        seite.Suchmaschinen[1].Width = 200;
        seite.Suchmaschinen[1].Height = 30;
        seite.Ebenen = DynArray<EbenenEintrag>{};
        // Changes in the page data reach the window's controls only with this redraw.
        w->NeuZeichnen();
        // The rebuild stored the label's own width; the box is wider.
        seite.Texte[2].Width = 320;

        // The user clicks the play button.
        QWidget *play = m->mainToolBar()->widgetForAction(m->mainToolBar()->Button(21));
        // The click goes to the button's widget, which must exist and be on show in the tool bar
        // first.
        QVERIFY(play && play->isVisible());
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(Spielmodus);
        QVERIFY(!m->mainToolBar()->Button(21)->isEnabled());
        // Lets the work queued by the start finish before the labels are read.
        testenv::deliverPendingEvents();
        Textelement *tipp = label1(w, 2);
        QVERIFY(tipp);
        QVERIFY(tipp->Caption().startsWith(QStringLiteral("Am dritten Tag")));
        QCOMPARE(tipp->width(), 320);
        // The width stayed at 320, so the wrapped tip had to grow downwards, past the single line
        // of the larger heading.
        QVERIFY(tipp->height() > label1(w, 1)->height());
        QVERIFY(suchmaschine(w, 1)->aktiv());
        QCOMPARE(w->fokusNr(), qint16(0));

        const QImage schirm = m->grab().toImage();
        // The picture's sun is on the screen where the page shows it.
        const QPoint sonne = image1(w, 1)->mapTo(m.data(), QPoint(255, 45));
        // The sun is drawn at 230, 20 with a size of 50 x 50, so 255, 45 is its centre. There the
        // pixel has the plain fill colour, well away from the outline.
        QCOMPARE(QColor(schirm.pixel(sonne)), QColor(250, 220, 60));
        const QString ordner = qEnvironmentVariable("MM_SCREENSHOT");
        if (!ordner.isEmpty()) {
            QDir().mkpath(ordner);
            QVERIFY(schirm.save(QDir(ordner).filePath(QStringLiteral("play_mode.png"))));
        }
        QTest::mouseClick(m->mainToolBar()->widgetForAction(m->mainToolBar()->Button(22)), Qt::LeftButton);
        QVERIFY(!Spielmodus);
        // Stopping brings back the text stored on the page, in the same label object that showed
        // the tip.
        QCOMPARE(tipp->Caption(), QStringLiteral("Tipp des Tages"));
    }

    void aPagePlayingTheFourEffects()
    {
        QPointer<frmMDI> m = hauptfenstertest::starteMitSeite();
        QVERIFY(m);
        m->setzeMMControl1(std::make_unique<Medienrekorder>());
        m->resize(1000, 760);
        frmNotePad *w = AlleSeitenfenster().value(0);
        QVERIFY(w);
        const int s = w->Tag();

        QImage bild(320, 220, QImage::Format_RGB32);
        QPainter p(&bild);
        // The sky changes from row to row: red runs from 60 to 179 and green from 120 to 239, both
        // within 255. A plain colour would look the same after an overlay had shifted it. Each sky
        // row has one colour, so sideways movement shows at the sun and the mountain.
        for (int y = 0; y < 120; ++y)
            p.fillRect(0, y, 320, 1, QColor(60 + y, 120 + y, 220));
        p.fillRect(0, 120, 320, 100, QColor(50, 120, 70));
        p.setBrush(QColor(250, 220, 60));
        p.drawEllipse(220, 20, 50, 50);
        p.setBrush(QColor(110, 90, 80));
        p.drawPolygon(QPolygon({QPoint(0, 120), QPoint(90, 40), QPoint(180, 120)}));
        p.end();
        const QString datei = AppPfad + QStringLiteral("berge.png");
        QVERIFY(bild.save(datei));

        SeiteTyp &seite = Seitendaten[s];
        seite.Hintergrundfarbe = 0xE0F0F8;
        // The order matters: entry i - 1 goes to picture i, and the overlay names expected below
        // carry the same number.
        const char *effekte[] = {"Lake, 60, 50,0,0,0", "Rain, 50, 60,0,0,0", "UnderWater, 25, 10, 10, 20,0,0,0",
                                 "Pano, 10, 3,"};
        seite.Bilder.redim(0, 4);
        seite.Ebenen.redim(0, 4);
        for (int i = 1; i <= 4; ++i) {
            BildTyp &b = seite.Bilder[i];
            b.Datei = datei;
            // Two columns and two rows with gaps of 20 pixels, so no picture covers another.
            // Picture 1 lies at 20, 20, picture 2 at 360, 20, picture 3 at 20, 260 and picture 4
            // at 360, 260.
            b.Left = qint16(20 + ((i - 1) % 2) * 340);
            b.Top = qint16(20 + ((i - 1) / 2) * 240);
            b.Width = 320;
            b.Height = 220;
            // The leading 12 is the frame width that the comparison below leaves out on each side.
            b.Rahmenstring() = QStringLiteral("12,50,50,8421504,None,1,");
            b.Effektstring() = QString::fromLatin1(effekte[i - 1]);
            // Each layer entry points to its picture by kind and number.
            seite.Ebenen[i].Art = QStringLiteral("bild");
            seite.Ebenen[i].Index = i;
        }
        w->NeuZeichnen();

        QWidget *play = m->mainToolBar()->widgetForAction(m->mainToolBar()->Button(21));
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(Spielmodus);
        // Comes before the overlays are looked up and the first grab is taken, so that the
        // panorama is ready for both.
        warteAufPanoramastreifen();
        const char *namen[] = {"EffektSee1", "EffektRegen2", "EffektUnterwasser3", "EffektPanoLauf4"};
        for (int i = 1; i <= 4; ++i) {
            QWidget *o = findeSteuerung(arbeitsflaeche(w), QString::fromLatin1(namen[i - 1]));
            QVERIFY2(o && o->isVisible(), namen[i - 1]);
            // The overlay stands in for the picture, whose own control is hidden while the effect
            // plays.
            QVERIFY(!image1(w, i)->isVisible());
        }
        // The fixed reference: each later grab is compared with this one, not with the grab before
        // it.
        const QImage erstes = m->grab().toImage();
        // Every overlay moves on, inside its frame band.
        QImage zweites;
        QStringList stehen;
        // Runs again on each try with a new grab. All four overlays must differ from the reference
        // in the same grab, so zweites shows every one of them moved.
        const auto alleBewegt = [&] {
            zweites = m->grab().toImage();
            // Emptied on each try, so a failure names only the overlays that stood still in the
            // last grab.
            stehen.clear();
            for (int i = 1; i <= 4; ++i) {
                // The hidden picture still has its place on the page, so it can give the position.
                // Leaving out 12 pixels on each side of 320 x 220 gives 296 x 196; the unmoving
                // frame is not compared.
                const QRect innen = QRect(image1(w, i)->mapTo(m.data(), QPoint(12, 12)), QSize(296, 196));
                if (erstes.copy(innen) == zweites.copy(innen))
                    stehen << QString::fromLatin1(namen[i - 1]);
            }
            return stehen.isEmpty();
        };
        QTRY_VERIFY2(alleBewegt(), qPrintable(stehen.join(QStringLiteral(", ")) + QStringLiteral(" stand still")));
        const QString ordner = qEnvironmentVariable("MM_SCREENSHOT");
        if (!ordner.isEmpty()) {
            QDir().mkpath(ordner);
            QVERIFY(erstes.save(QDir(ordner).filePath(QStringLiteral("play_effects_1.png"))));
            QVERIFY(zweites.save(QDir(ordner).filePath(QStringLiteral("play_effects_2.png"))));
        }
        QTest::mouseClick(m->mainToolBar()->widgetForAction(m->mainToolBar()->Button(22)), Qt::LeftButton);
        QVERIFY(!Spielmodus);
        for (int i = 1; i <= 4; ++i) {
            // Stopping undoes the swap: the overlays can no longer be found and the pictures are
            // visible again.
            QVERIFY(!findeSteuerung(arbeitsflaeche(w), QString::fromLatin1(namen[i - 1])));
            QVERIFY(image1(w, i)->isVisible());
        }
    }
};

MM_QTEST_REGISTER(tst_play_screenshot, TstPlayScreenshot)
#include "tst_play_screenshot.moc"
