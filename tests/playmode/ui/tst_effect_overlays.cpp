// The live effects laid over the pictures of a page window when play starts, and taken away
// when it stops: which pictures get one, its place, name and values, its clicks, the stacking,
// and the picture the panorama scroll is given.

#include "common/qtest_registry.h"
#include "common/page_window_support.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "playmode/effect_overlays.h"
#include "playmode/effect_panorama_run.h"
#include "playmode/effect_rain.h"
#include "playmode/effect_lake.h"
#include "playmode/effect_underwater.h"
#include "picture/picture_cache.h"
#include "playmode/play_mode.h"
#include "stacking_support.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

// Checks play mode from outside: the page tests build a page from picture records and a stacking
// list, switch with SchalteSpielmodus and then read the EffectControl children of the canvas by
// name, place and property. An overlay's name is its class name plus the 1-based position of the
// picture's entry in the stacking list, while ElementIndex and the link calls carry the picture's
// own number; the tests keep the two apart. Panorama pictures arrive from a worker, so
// warteAufPanoramastreifen has to run between the start of play and any check of a finished
// panorama. The panoLaufBild tests need no page and compare pixels with a strip whose colours
// encode their position.
BildTyp effektbild(const QString &Datei, QRect Ort, const QString &Effekt, const QString &Rahmen = QString())
{
    BildTyp b = bildElement(Datei, Ort, Rahmen);
    b.Effektstring() = Effekt;
    return b;
}

// The overlays on the canvas that a stop would find, by name.
QStringList ueberlagerungen(frmNotePad *w)
{
    // Controls without a name are skipped, so one that is still a child but no longer carries a
    // name does not count. Sorting makes the result independent of the stacking: the expected
    // lists are in text order.
    QStringList namen;
    for (auto *o : arbeitsflaeche(w)->findChildren<EffectControl *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!o->objectName().isEmpty())
            namen << o->objectName();
    }
    namen.sort();
    return namen;
}

// Qt keeps sibling widgets in stacking order, the later child in front, so a larger index means
// nearer to the viewer. A null or parentless widget gives -1, below every real place:
// stelle(label) < stelle(o) therefore also fails when o was not found.
int stelle(QWidget *c)
{
    return c && c->parentWidget() ? int(c->parentWidget()->children().indexOf(c)) : -1;
}

// A picture whose pixel (x, y) tells its column and row: red and green the column, blue the row.
QString spaltenbild(const QString &Name, int Breite, int Hoehe)
{
    // Column 300 becomes red 44, green 1, so columns stay distinct far beyond 256; rows repeat
    // after 256. The callers pass .png names, and that format keeps each value exactly, which the
    // pixel comparisons need.
    QImage img(Breite, Hoehe, QImage::Format_RGB32);
    for (int y = 0; y < Hoehe; ++y)
        for (int x = 0; x < Breite; ++x)
            img.setPixel(x, y, qRgb(x % 256, x / 256, y % 256));
    const QString pfad = AppPfad + Name;
    img.save(pfad);
    return pfad;
}

// The element's view for a framed panorama: the band in one colour, the inside in another.
QImage ansicht(int Breite, int Hoehe, int Rahmen)
{
    // With Rahmen 0 the inner loop covers the whole picture and no band is left. In a joined
    // panorama the inner colour must not turn up at all, since the strip covers the inside; only
    // the band colour may.
    QImage img(Breite, Hoehe, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 120));
    for (int y = Rahmen; y < Hoehe - Rahmen; ++y)
        for (int x = Rahmen; x < Breite - Rahmen; ++x)
            img.setPixel(x, y, qRgb(10, 220, 40));
    return img;
}

} // namespace

// QTest runs the private slots as tests, with init and cleanup around each one and around each row
// of a _data table. The helpers stand outside the slots section so that they are not run as tests.
class TstEffectOverlays : public QObject {
    Q_OBJECT

    Seitenumgebung u;
    // One entry for each call of the link follower, in call order: link, kind, page, element.
    QList<std::tuple<QString, QString, int, int>> links;

    // A page with the pictures, its stacking list holding Vorher entries of a kind play mode
    // passes over and then the pictures in order.
    frmNotePad *seite(const QList<BildTyp> &Bilder, int Vorher = 0)
    {
        // The page comes first because the stacking list is stored under its Tag. With two
        // pictures and Vorher = 2 the list reads knopf, knopf, bild 1, bild 2, so an overlay for
        // picture 2 ends in 4.
        frmNotePad *w = u.seite(Bilder);
        QList<EbenenEintrag> liste;
        for (int i = 0; i < Vorher; ++i)
            liste << ebene(1, "knopf");
        for (int i = 1; i <= Bilder.size(); ++i)
            liste << ebene(i, "bild");
        setzeEbenen(w->Tag(), liste);
        return w;
    }

    // Writes the file anew at each call; pictures made from it share one path.
    QString rot() { return bilddatei(QStringLiteral("rot.png"), QSize(40, 30), Qt::red); }

    // What play mode's notices (the status line) told of panoramas that do not run.
    QStringList panoramahinweise() const { return u.dienste.status.filter(QStringLiteral("Das Panorama ")); }

private Q_SLOTS:
    void init()
    {
        // The environment is set up before the follower is installed. A test may put its own
        // follower in place of this one; the next init brings the recording one back.
        u.init();
        links.clear();
        setzeLinkfolger([this](const QString &Link, const QString &Art, int Seite, int Element) {
            links << std::make_tuple(Link, Art, Seite, Element);
        });
    }
    void cleanup()
    {
        // The follower holds this, so it is taken out before the environment goes down.
        setzeLinkfolger({});
        u.cleanup();
    }

    void theFactoryMakesTheFourControlsByClassName()
    {
        QWidget canvas;
        for (const char *klasse : {"EffektSee", "EffektRegen", "EffektUnterwasser", "EffektPanoLauf"}) {
            const QString name = QString::fromLatin1(klasse) + QStringLiteral("7");
            EffectControl *o = erzeugeEffektsteuerung(QString::fromLatin1(klasse), &canvas, name);
            QVERIFY(o);
            QCOMPARE(o->metaObject()->className(), klasse);
            QCOMPARE(o->parentWidget(), &canvas);
            // isHidden() asks for the control's own state. The canvas is never shown here, so
            // isVisible() would be false for any child and prove nothing.
            QVERIFY(o->isHidden());
            QCOMPARE(findeSteuerung(&canvas, name), o);
        }
        // An unknown class name gives null and must leave nothing behind on the canvas. The count
        // of four shows that, and it has to be taken before innen becomes a fifth child.
        QVERIFY(!erzeugeEffektsteuerung(QStringLiteral("EffektFeuer"), &canvas, QStringLiteral("EffektFeuer7")));
        QCOMPARE(canvas.children().size(), 4);
        // Only direct children count.
        QWidget innen(&canvas);
        erzeugeEffektsteuerung(QStringLiteral("EffektSee"), &innen, QStringLiteral("EffektSee9"));
        QVERIFY(!findeSteuerung(&canvas, QStringLiteral("EffektSee9")));
        QVERIFY(!entferneSteuerung(&canvas, QStringLiteral("EffektSee9")));
        // Once removed, the control must not be found by name and a second removal reports false,
        // whether or not the object itself has been destroyed by then.
        QVERIFY(entferneSteuerung(&canvas, QStringLiteral("EffektSee7")));
        QVERIFY(!findeSteuerung(&canvas, QStringLiteral("EffektSee7")));
        QVERIFY(!entferneSteuerung(&canvas, QStringLiteral("EffektSee7")));
    }

    void aRainPictureIsCoveredWhilePlaying()
    {
        // Eleven entries stand before the picture, so its entry is the twelfth and the overlay is
        // EffektRegen12, while ElementIndex stays "1".
        frmNotePad *w = seite({effektbild(rot(), QRect(30, 40, 200, 100), QStringLiteral("Rain, 50, 50,0,0,0"))}, 11);
        Bildelement *bild = image1(w, 1);
        // A copy taken before play, so that the overlay's place and the picture's place after the
        // stop are both measured against the original.
        const QRect ort = bild->geometry();
        QCOMPARE(ort, QRect(30, 40, 200, 100));

        SchalteSpielmodus(true);
        auto *o = qobject_cast<EffektRegen *>(findeSteuerung(arbeitsflaeche(w), QStringLiteral("EffektRegen12")));
        QVERIFY(o);
        QCOMPARE(ueberlagerungen(w), QStringList{QStringLiteral("EffektRegen12")});
        QCOMPARE(o->geometry(), ort);
        QVERIFY(o->isVisible());
        QVERIFY(!bild->isVisible());
        QVERIFY(o->AnimationOn());
        QVERIFY(o->isTimerRunning());
        QCOMPARE(o->Picture(), bild->Picture());
        QCOMPARE(o->ElementIndex(), QStringLiteral("1"));

        SchalteSpielmodus(false);
        QVERIFY(bild->isVisible());
        QCOMPARE(bild->geometry(), ort);
        QVERIFY(!findeSteuerung(arbeitsflaeche(w), QStringLiteral("EffektRegen12")));
        QVERIFY(ueberlagerungen(w).isEmpty());
        // Stopping again does no harm.
        SchalteSpielmodus(false);
        QVERIFY(bild->isVisible());
        // Deferred deletions otherwise wait for the event loop, which the test does not return to.
        // Sending them by hand lets the search without a name filter show that the overlay object
        // is really gone and not just nameless.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(arbeitsflaeche(w)->findChildren<EffectControl *>().isEmpty());
    }

    void stoppingWithoutAStartShowsThePictures()
    {
        frmNotePad *w = seite({effektbild(rot(), QRect(0, 0, 50, 50), QStringLiteral("Lake, 40, 50,0,0,0"))});
        // Hides the picture by hand, as play would, though no overlay exists. The stop has to show
        // the picture on its own account, not only in exchange for an overlay it removes.
        image1(w, 1)->hide();
        SchalteSpielmodus(false);
        QVERIFY(image1(w, 1)->isVisible());
        QVERIFY(ueberlagerungen(w).isEmpty());
    }

    void theEffectDecidesTheOverlay_data()
    {
        QTest::addColumn<QString>("effekt");
        QTest::addColumn<QSize>("groesse");
        QTest::addColumn<QString>("klasse");
        QTest::addColumn<QVariantMap>("werte");
        const QSize gross(200, 100);
        // The rain counts fit width * height * density / 11000, rounded: 20000 * 50 / 11000 = 90.9
        // gives 91. The snow rows fit a divisor of 1000, so 20000 * 50 / 1000 gives 1000.
        QTest::newRow("rain") << "Rain, 50, 50,0,0,0" << gross << "EffektRegen"
                              << QVariantMap{{"Anzahl", 91}, {"Snow", false}, {"Speed", 50}};
        QTest::newRow("snow") << "Snow, 30, 50,0,0,0" << gross << "EffektRegen"
                              << QVariantMap{{"Anzahl", 1000}, {"Snow", true}, {"Speed", 30}};
        // The next three rows land exactly on a half and fix rounding to the even neighbour: 1100
        // * 5 / 1000 = 5.5 gives 6, 900 * 5 / 1000 = 4.5 gives 4, and for rain 1100 * 5 / 11000 =
        // 0.5 gives 0. Ordinary rounding up would give 5 and 1 in the last two.
        QTest::newRow("snow 5.5") << "Snow, 50, 5,0,0,0" << QSize(110, 10) << "EffektRegen" << QVariantMap{{"Anzahl", 6}};
        QTest::newRow("snow 4.5") << "Snow, 50, 5,0,0,0" << QSize(90, 10) << "EffektRegen" << QVariantMap{{"Anzahl", 4}};
        QTest::newRow("rain 0.5") << "Rain, 50, 5,0,0,0" << QSize(110, 10) << "EffektRegen" << QVariantMap{{"Anzahl", 0}};
        // Speed 0 is raised to 1 and density 500 lowered to 100: 20000 * 100 / 11000 = 181.8 gives
        // 182.
        QTest::newRow("rain clamped") << "Rain, 0, 500,0,0,0" << gross << "EffektRegen"
                                      << QVariantMap{{"Speed", 1}, {"Anzahl", 182}};
        // Values that are absent count as the lower limit 1, so the density gives 20000 * 1 /
        // 11000 = 1.8, rounded to 2.
        QTest::newRow("rain none") << "Rain," << gross << "EffektRegen" << QVariantMap{{"Speed", 1}, {"Anzahl", 2}};
        QTest::newRow("lake") << "Lake, 40, 50,0,0,0" << gross << "EffektSee" << QVariantMap{{"Speed", 40}};
        QTest::newRow("lake clamped") << "Lake, 9999, 50,0,0,0" << gross << "EffektSee" << QVariantMap{{"Speed", 200}};
        QTest::newRow("underwater") << "UnderWater, 25, 10, 12, 20,0,0,0" << gross << "EffektUnterwasser"
                                    << QVariantMap{{"SpeedDelay", 25}, {"SpeedFrames", 10}, {"Wavehigh", 12}, {"WaveWidth", 20}};
        // Text that is no number and negative numbers both end at 1; the wave height stops at 100.
        QTest::newRow("underwater clamped") << "UnderWater, None, -5, 1000, abc" << gross << "EffektUnterwasser"
                                            << QVariantMap{{"SpeedDelay", 1}, {"SpeedFrames", 1}, {"Wavehigh", 100}, {"WaveWidth", 1}};
        QTest::newRow("pano") << "Pano, 25, 10," << gross << "EffektPanoLauf"
                              << QVariantMap{{"SpeedDelay", 25}, {"StartSpeed", 10}};
        QTest::newRow("pano clamped") << "Pano, 0, 101," << gross << "EffektPanoLauf"
                                      << QVariantMap{{"SpeedDelay", 1}, {"StartSpeed", 100}};
        // Effect names are matched with their case, so "lake" and "RAIN" get no overlay, and
        // neither does "Water", which is only the tail of a known name. QTest wants a name for the
        // row, hence "empty" for the empty string.
        for (const char *keine : {"", "lake", "None", "RAIN", "Water, 1, 2"})
            QTest::newRow(keine[0] ? keine : "empty") << keine << gross << "" << QVariantMap{};
    }

    void theEffectDecidesTheOverlay()
    {
        QFETCH(QString, effekt);
        QFETCH(QSize, groesse);
        QFETCH(QString, klasse);
        QFETCH(QVariantMap, werte);
        // A picture without effect comes first, so the one under test has number 2 and, after two
        // knopf entries, list position 4.
        const BildTyp unten = effektbild(rot(), QRect(QPoint(0, 0), groesse), QString());
        frmNotePad *w = seite({unten, effektbild(rot(), QRect(QPoint(5, 7), groesse), effekt)}, 2);
        Bildelement *bild = image1(w, 2);
        // Changes the stacking before play. The place is read only afterwards, so that this move
        // is not mistaken for one made by play in the rows without an overlay.
        w->ZOrder(image1(w, 1));
        const int vorher = stelle(bild);

        SchalteSpielmodus(true);
        // A panorama overlay stays hidden until its picture is made; without this wait the pano
        // rows would fail at isVisible().
        warteAufPanoramastreifen();
        if (klasse.isEmpty()) {
            QVERIFY(ueberlagerungen(w).isEmpty());
            QVERIFY(bild->isVisible());
            QCOMPARE(bild->geometry(), QRect(QPoint(5, 7), groesse));
            QCOMPARE(stelle(bild), vorher);
            return;
        }
        const QString name = klasse + QStringLiteral("4");
        QCOMPARE(ueberlagerungen(w), QStringList{name});
        QWidget *o = findeSteuerung(arbeitsflaeche(w), name);
        QCOMPARE(o->metaObject()->className(), klasse.toLatin1());
        QCOMPARE(o->geometry(), bild->geometry());
        // Reading through the property system lets one test body serve four classes; a row lists
        // only the values it cares about.
        QCOMPARE(o->property("ElementIndex").toString(), QStringLiteral("2"));
        QCOMPARE(o->property("FrameWidth").toInt(), 0);
        QVERIFY(o->property("AnimationOn").toBool());
        QVERIFY(o->isVisible());
        QVERIFY(!bild->isVisible());
        QVERIFY(stelle(o) > stelle(image1(w, 1)));
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            QCOMPARE(o->property(it.key().toLatin1()), it.value());
    }

    void theFrameBandIsTheWidthWhenTheFrameIsOn_data()
    {
        QTest::addColumn<QString>("rahmen");
        QTest::addColumn<int>("breite");
        // The first field is the width and the last one before the closing comma switches the
        // frame on. With the switch at 0 the overlay gets width 0, although the text still says
        // 15.
        QTest::newRow("on") << "15,50,50,0,None,1," << 15;
        QTest::newRow("off") << "15,50,50,0,None,0," << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("width 5") << "5,50,50,0,None,1," << 5;
        // The texture path contains a comma, which moves the switch from the sixth field to the
        // seventh. Counted from the left, the sixth would be "2.png", so the switch has to be
        // found from the end.
        QTest::newRow("texture with separators") << "15,50,50,0,/bilder/holz (alt),2.png,1," << 15;
    }

    void theFrameBandIsTheWidthWhenTheFrameIsOn()
    {
        QFETCH(QString, rahmen);
        QFETCH(int, breite);
        frmNotePad *w = seite({effektbild(rot(), QRect(0, 0, 120, 90), QStringLiteral("Lake, 40, 50,0,0,0"), rahmen),
                               effektbild(rot(), QRect(0, 100, 120, 90), QStringLiteral("Snow, 40, 50,0,0,0"), rahmen),
                               effektbild(rot(), QRect(200, 0, 120, 90), QStringLiteral("UnderWater, 1, 1, 1, 1"), rahmen)});
        SchalteSpielmodus(true);
        for (const char *name : {"EffektSee1", "EffektRegen2", "EffektUnterwasser3"}) {
            QWidget *o = findeSteuerung(arbeitsflaeche(w), QString::fromLatin1(name));
            QVERIFY2(o, name);
            QCOMPARE(o->property("FrameWidth").toInt(), breite);
        }
    }

    void deletedAndMissingPicturesArePassedOver()
    {
        frmNotePad *w = seite({effektbild(rot(), QRect(0, 0, 50, 50), QStringLiteral("Rain, 5, 5,0,0,0")),
                               effektbild(rot(), QRect(60, 0, 50, 50), QStringLiteral("Rain, 5, 5,0,0,0"))});
        // Deleted after the rebuild: its control is still there, hidden.
        Seitendaten[w->Tag()].Bilder[1].Frei = -1;
        image1(w, 1)->hide();
        // An entry naming a picture that has no control.
        setzeEbenen(w->Tag(), {ebene(1, "bild"), ebene(9, "Bild"), ebene(2, "Bild")});
        SchalteSpielmodus(true);
        QCOMPARE(ueberlagerungen(w), QStringList{QStringLiteral("EffektRegen3")});
        SchalteSpielmodus(false);
        // The stop shows hidden pictures again, but must not bring a deleted one back.
        QVERIFY(!image1(w, 1)->isVisible());
        QVERIFY(image1(w, 2)->isVisible());
        QVERIFY(ueberlagerungen(w).isEmpty());
    }

    void reapplyingDuringPlayKeepsOneOverlayPerPicture()
    {
        frmNotePad *w = seite({effektbild(rot(), QRect(0, 0, 50, 50), QStringLiteral("Rain, 5, 5,0,0,0")),
                               effektbild(rot(), QRect(60, 0, 50, 50), QStringLiteral("Lake, 5, 5,0,0,0"))});
        // Playing as the tool bar's button starts it.
        u.dienste.enabled[22] = true;
        SchalteSpielmodus(true);
        // A second start without a stop between must neither add overlays nor lose them.
        SchalteSpielmodus(true);
        const QStringList beide{QStringLiteral("EffektRegen1"), QStringLiteral("EffektSee2")};
        QCOMPARE(ueberlagerungen(w), beide);
        // A rebuild during play shows the pictures and applies play again.
        w->NeuZeichnen();
        QCOMPARE(ueberlagerungen(w), beide);
        QVERIFY(!image1(w, 1)->isVisible());
        // Clears out controls that were replaced and wait for deletion, so the count of two covers
        // objects and not just names.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(arbeitsflaeche(w)->findChildren<EffectControl *>().size(), 2);

        // The effect changed meanwhile: the old overlay goes, the picture shows.
        Seitendaten[w->Tag()].Bilder[1].Effektstring() = QString();
        Seitendaten[w->Tag()].Bilder[2].Effektstring() = QStringLiteral("Snow, 5, 5,0,0,0");
        SchalteSpielmodus(true);
        QCOMPARE(ueberlagerungen(w), QStringList{QStringLiteral("EffektRegen2")});
        QVERIFY(image1(w, 1)->isVisible());
        QVERIFY(!image1(w, 2)->isVisible());
    }

    void clicksOnRainAndUnderwaterFollowThePicturesLinks()
    {
        BildTyp regen = effektbild(rot(), QRect(0, 0, 80, 60), QStringLiteral("Rain, 5, 5,0,0,0"));
        regen.Link = QStringLiteral("Seite Regen");
        BildTyp wasser = effektbild(rot(), QRect(100, 0, 80, 60), QStringLiteral("UnderWater, 5, 5, 5, 5"));
        wasser.Link = QStringLiteral("Seite Wasser");
        // One knopf entry and a picture without effect stand in front, so pictures 2 and 3 have
        // positions 3 and 4. If a click passed on the number from the overlay's name, the follower
        // would see 3 and 4 instead of 2 and 3.
        frmNotePad *w = seite({effektbild(rot(), QRect(300, 0, 20, 20), QString()), regen, wasser}, 1);
        SchalteSpielmodus(true);
        maus::klicke(findeSteuerung(arbeitsflaeche(w), QStringLiteral("EffektRegen3")));
        maus::klicke(findeSteuerung(arbeitsflaeche(w), QStringLiteral("EffektUnterwasser4")));
        const int s = w->Tag();
        QCOMPARE(links, (QList<std::tuple<QString, QString, int, int>>{{QStringLiteral("Seite Regen"), QStringLiteral("Bild"), s, 2},
                                                                       {QStringLiteral("Seite Wasser"), QStringLiteral("Bild"), s, 3}}));
    }

    void aClickWhoseLinkReappliesPlayDoesNotPullTheOverlayAway()
    {
        frmNotePad *w = seite({effektbild(rot(), QRect(0, 0, 80, 60), QStringLiteral("Rain, 5, 5,0,0,0"))});
        Seitendaten[w->Tag()].Bilder[1].Link = QStringLiteral("x");
        // The follower starts play again while the clicked overlay is still inside its own mouse
        // handling. Destroying the overlay at that moment would leave the handler running on a
        // dead object.
        setzeLinkfolger([](const QString &, const QString &, int, int) { SchalteSpielmodus(true); });
        SchalteSpielmodus(true);
        maus::klicke(findeSteuerung(arbeitsflaeche(w), QStringLiteral("EffektRegen1")));
        QCOMPARE(ueberlagerungen(w), QStringList{QStringLiteral("EffektRegen1")});
    }

    void overlaysTakeThePicturesPlaceInTheStacking()
    {
        frmNotePad *w = u.seite({effektbild(rot(), QRect(0, 0, 80, 60), QStringLiteral("Rain, 5, 5,0,0,0")),
                                 effektbild(rot(), QRect(0, 100, 80, 60), QString())},
                                {textElement(QStringLiteral("unten"), QPoint(5, 5)), textElement(QStringLiteral("mitte"), QPoint(5, 105))});
        // From back to front: text 1, picture 1, text 2, picture 2. The list is set after the page
        // was built, so only the rebuild that follows puts the controls in this order.
        setzeEbenen(w->Tag(), {ebene(1, "text"), ebene(1, "bild"), ebene(2, "text"), ebene(2, "bild")});
        w->NeuZeichnen();
        // Before play text 2 lies behind picture 2. This makes the last check meaningful, where
        // play has brought the text in front of it.
        QVERIFY(stelle(label1(w, 2)) < stelle(image1(w, 2)));

        SchalteSpielmodus(true);
        QWidget *o = findeSteuerung(arbeitsflaeche(w), QStringLiteral("EffektRegen2"));
        QVERIFY(stelle(label1(w, 1)) < stelle(o));
        QVERIFY(stelle(o) < stelle(label1(w, 2)));
        // Without an overlay the picture keeps its place and the text comes in front of it.
        QVERIFY(stelle(label1(w, 2)) > stelle(image1(w, 2)));
    }

    void thePanoramaPictureJoinsStripAndFrame_data()
    {
        QTest::addColumn<int>("kachel");
        QTest::addColumn<int>("breite");
        // The inside is 300 - 2 * 10 = 280 wide and the strip takes 280 / tile, rounded down, plus
        // one tile: 2 + 1 tiles of 120 make 360, with both bands 380.
        QTest::newRow("three tiles") << 120 << 380;
        // 280 / 140 is exactly 2, yet a third tile is added: 420 + 20 = 440. The strip is thus
        // always wider than the inside and never just equal to it.
        QTest::newRow("exact multiple") << 140 << 440;
        QTest::newRow("wide tile") << 500 << 520;
    }

    void thePanoramaPictureJoinsStripAndFrame()
    {
        QFETCH(int, kachel);
        QFETCH(int, breite);
        const int bw = 300, H = 200, F = 10, h = H - 2 * F;
        // Twice the inner height: fitted to it the tile is kachel wide.
        const QString datei = spaltenbild(QStringLiteral("streifen.png"), 2 * kachel, 2 * h);
        const QImage sicht = ansicht(bw, H, F);
        const QImage r = panoLaufBild(datei, sicht, bw, H, F).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(r.size(), QSize(breite, H));
        // The expected strip colour. Halving the file takes tile column c from file column 2c, and
        // the remainder repeats the tile: with tiles of 120, strip column 130 is tile column 10,
        // file column 20, so red 20 and green 0.
        const auto streifen = [&](int Spalte, int y) {
            const int x = 2 * (Spalte % kachel);
            return qRgb(x % 256, x / 256, (2 * (y - F)) % 256);
        };
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < breite; ++x) {
                const bool innen = y >= F && y < F + h;
                // Black is what remains right of the element's width in the rows of the upper and
                // lower band.
                QRgb soll = qRgb(0, 0, 0);
                // The strip starts at the inner edge, stops at the right band and goes on behind
                // it without losing a column: x = 289 shows column 279, x = 290 to 299 the band,
                // and x = 300 column 300 - 20 = 280.
                if (innen && x >= F && x < bw - F)
                    soll = streifen(x - F, y);
                else if (innen && x >= bw)
                    soll = streifen(x - 2 * F, y);
                else if (x < bw)
                    soll = sicht.pixel(x, y);
                if (r.pixel(x, y) != soll)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }

    void withoutFrameThePanoramaIsTheFileAtTheHeight()
    {
        // At height 200 the file doubles to 100 x 200. It is not tiled to fill the element's width
        // of 300, as it would be with a frame.
        const QString datei = spaltenbild(QStringLiteral("schmal.png"), 50, 100);
        const QImage r = panoLaufBild(datei, ansicht(300, 200, 0), 300, 200, 0).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(r.size(), QSize(100, 200));
        // The odd steps reach even and odd rows and columns, so both halves of a doubled pixel are
        // met.
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 100; x += 3)
                QCOMPARE(r.pixel(x, y), qRgb(x / 2, 0, y / 2));
    }

    void aPanoramaWithoutPictureGivesNone_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("rahmen");
        QTest::addColumn<int>("hoehe");
        QTest::newRow("missing file") << "fehlt.png" << 10 << 200;
        QTest::newRow("missing file, no frame") << "fehlt.png" << 0 << 200;
        QTest::newRow("not a picture") << "kaputt.png" << 10 << 200;
        // Two bands of 100 use up the height of 200, so no inner row is left to fit a tile to.
        QTest::newRow("band fills the height") << "gut.png" << 100 << 200;
        QTest::newRow("no height") << "gut.png" << 0 << 0;
    }

    void aPanoramaWithoutPictureGivesNone()
    {
        QFETCH(QString, datei);
        QFETCH(int, rahmen);
        QFETCH(int, hoehe);
        spaltenbild(QStringLiteral("gut.png"), 60, 60);
        QFile kaputt(AppPfad + QStringLiteral("kaputt.png"));
        QVERIFY(kaputt.open(QIODevice::WriteOnly));
        // Begins with the PNG signature, so the file looks like a picture by its first bytes and
        // fails only when it is decoded.
        kaputt.write("\x89PNG\r\n\x1a\n abgeschnitten");
        kaputt.close();
        QVERIFY(panoLaufBild(AppPfad + datei, ansicht(300, 200, 10), 300, hoehe, rahmen).isNull());
    }

    void panoramaOverlaysKeepTheirOwnPictures()
    {
        const QString rahmen = QStringLiteral("15,50,50,0,None,1,");
        const QString a = spaltenbild(QStringLiteral("a.png"), 90, 170);
        const QString b = bilddatei(QStringLiteral("b.png"), QSize(40, 100), Qt::blue);
        frmNotePad *w = u.seite({effektbild(a, QRect(0, 0, 300, 200), QStringLiteral("Pano, 25, 10,"), rahmen),
                                 effektbild(b, QRect(0, 220, 200, 100), QStringLiteral("Pano, 25, 10,")),
                                 effektbild(AppPfad + QStringLiteral("fehlt.png"), QRect(320, 0, 100, 100),
                                            QStringLiteral("Pano, 25, 10,"), rahmen)});
        // The pictures stand at positions 2, 3 and 5, out of their own order. Position 3 belongs
        // to the missing file and must stay without an overlay; the text entries name elements
        // this page does not have.
        setzeEbenen(w->Tag(), {ebene(3, "text"), ebene(1, "bild"), ebene(3, "bild"), ebene(2, "text"), ebene(2, "bild")});
        // Drops what building the page may have reported, so that only messages from the start of
        // play count.
        u.meldungen.meldungen.clear();
        SchalteSpielmodus(true);
        warteAufPanoramastreifen();
        QCOMPARE(ueberlagerungen(w), (QStringList{QStringLiteral("EffektPanoLauf2"), QStringLiteral("EffektPanoLauf5")}));
        QWidget *flaeche = arbeitsflaeche(w);
        auto *eins = qobject_cast<EffektPanoLauf *>(findeSteuerung(flaeche, QStringLiteral("EffektPanoLauf2")));
        auto *zwei = qobject_cast<EffektPanoLauf *>(findeSteuerung(flaeche, QStringLiteral("EffektPanoLauf5")));
        QCOMPARE(eins->FrameWidth(), 15);
        // Tiles of 90 columns: four make a strip of 360, wider than the inner 270.
        QCOMPARE(eins->Picture().size(), QSize(360 + 30, 200));
        // The worker's result must equal a direct call with the same file, element view, size and
        // band width.
        QCOMPARE(eins->Picture(), panoLaufBild(a, image1(w, 1)->Picture(), 300, 200, 15));
        QCOMPARE(zwei->FrameWidth(), 0);
        // Without a frame the picture is the file at the element's height, here unchanged at 40 x
        // 100, although the element is 200 wide.
        QCOMPARE(zwei->Picture().size(), QSize(40, 100));
        QCOMPARE(QColor(zwei->Picture().pixel(20, 50)), QColor(Qt::blue));
        QCOMPARE(eins->geometry(), image1(w, 1)->geometry());
        // The missing file leaves its picture as it was (shown as missing), without a word.
        QVERIFY(image1(w, 3)->isVisible());
        QVERIFY(!image1(w, 1)->isVisible());
        QVERIFY(u.meldungen.meldungen.empty());
        QVERIFY(panoramahinweise().isEmpty());
    }

    // A panorama picture the store lacks is read as play starts: while its helper says nothing
    // the windows go on and Esc breaks the read off; a read broken off or out of time leaves the
    // picture as it is, without an overlay, play goes on, and its notice (no box) tells why. A
    // start whose picture is read in time runs the panorama without a word.
    void aSilentHelperHoldsNotThePlayStart_data()
    {
        escOderZeitablauf();
    }

    void aSilentHelperHoldsNotThePlayStart()
    {
        QFETCH(bool, esc);
        QFETCH(int, sekunden);
        QFETCH(int, art);
        const QString a = spaltenbild(QStringLiteral("a_schweigt.png"), 90, 170);
        frmNotePad *w = seite({effektbild(a, QRect(0, 0, 300, 200), QStringLiteral("Pano, 25, 10,"))});
        // Building the page may already have put the picture into the store; emptied, the start of
        // play has to read it and so meets the silent helper.
        pictureCache().clear();
        u.meldungen.meldungen.clear();
        // Has to exist before play starts. The suffix matches the file name chosen above, and a
        // window is passed only in the rows where Esc breaks the read off. It is held by pointer
        // so that the silence can be ended in the middle of the test.
        auto stumm = std::make_unique<EscImSchweigen>(QStringLiteral("_schweigt.png"), esc ? w : nullptr, sekunden);
        SchalteSpielmodus(true);
        warteAufPanoramastreifen();
        QCOMPARE(stumm->helfer.beendet(), 1);
        QVERIFY(stumm->wartete);
        QCOMPARE(stumm->zeiger, Qt::WaitCursor);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(stumm->helfer.letzte().kind), art);
        QVERIFY(ueberlagerungen(w).isEmpty());
        QVERIFY(image1(w, 1)->isVisible());
        QVERIFY(u.meldungen.meldungen.empty());
        QVERIFY(Spielmodus);
        const QStringList gesagt{QStringLiteral("Das Panorama a_schweigt.png läuft nicht: ")
                                 + refusal::sentence(refusal::Kind(art))};
        QCOMPARE(panoramahinweise(), gesagt);
        SchalteSpielmodus(false);

        // Ends the silence. The next start on the same page must then succeed, so a read that was
        // broken off is not remembered as a lasting failure.
        stumm.reset();
        SchalteSpielmodus(true);
        warteAufPanoramastreifen();
        QCOMPARE(ueberlagerungen(w), QStringList{QStringLiteral("EffektPanoLauf1")});
        // The notices pile up in the status list and nothing has cleared it: still one entry means
        // the second start added none.
        QCOMPARE(panoramahinweise(), gesagt);
        QVERIFY(u.meldungen.meldungen.empty());
        SchalteSpielmodus(false);
    }

    // The panorama's picture is made on a worker: its overlay holds its place in the stacking
    // from the start, hidden over the picture, and a stop before the picture came leaves the
    // picture shown and no overlay.
    void aPanoramaShowsOnceItsPictureIsMade()
    {
        const QString a = spaltenbild(QStringLiteral("a.png"), 90, 170);
        frmNotePad *w = u.seite({effektbild(a, QRect(0, 0, 300, 200), QStringLiteral("Pano, 25, 10,"),
                                            QStringLiteral("15,50,50,0,None,1,"))},
                                {textElement(QStringLiteral("oben"), QPoint(5, 5))});
        setzeEbenen(w->Tag(), {ebene(1, "bild"), ebene(1, "text")});
        w->NeuZeichnen();
        // Both rounds use the same page: first play runs until the picture is there, then a stop
        // comes before the wait.
        for (const bool anhalten : {false, true}) {
            SchalteSpielmodus(true);
            // Fetched before the wait, while the overlay is still empty. In the round with the
            // early stop this pointer is not used again after the stop, since the overlay may be
            // gone.
            auto *o = qobject_cast<EffektPanoLauf *>(findeSteuerung(arbeitsflaeche(w), QStringLiteral("EffektPanoLauf1")));
            QVERIFY(o);
            QVERIFY(stelle(o) < stelle(label1(w, 1)));
            QVERIFY(!o->isVisible());
            QVERIFY(image1(w, 1)->isVisible());
            if (anhalten)
                SchalteSpielmodus(false);
            // Waits even after the stop, so that a picture finishing late has its chance to
            // arrive; it must not bring an overlay back or hide the picture.
            warteAufPanoramastreifen();
            if (anhalten) {
                QVERIFY(ueberlagerungen(w).isEmpty());
                QVERIFY(image1(w, 1)->isVisible());
            } else {
                QVERIFY(o->isVisible());
                QVERIFY(o->AnimationOn());
                QVERIFY(!image1(w, 1)->isVisible());
                QCOMPARE(o->Picture(), panoLaufBild(a, image1(w, 1)->Picture(), 300, 200, 15));
                QVERIFY(stelle(o) < stelle(label1(w, 1)));
                SchalteSpielmodus(false);
            }
        }
    }
};

// The .moc file holds the code generated for Q_OBJECT and needs the complete class, so it is
// included after it.
MM_QTEST_REGISTER(tst_effect_overlays, TstEffectOverlays)
#include "tst_effect_overlays.moc"
