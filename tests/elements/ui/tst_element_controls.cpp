// Covers: src/elements/element_control.cpp, src/elements/picture_control.cpp,
//   src/elements/text_label.cpp
// The picture and text controls of page elements: stretching once per size, the words of the box
// that stands for a picture it cannot show, a transparent label sized by the program's text
// measuring, and mouse events reported with the control's index.

#include "base/text_fitting.h"
#include "common/qtest_registry.h"
#include "elements/control_array.h"
#include "elements/picture_control.h"
#include "elements/text_label.h"
#include "picture/dib_section.h"

#include <algorithm>
#include <memory>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <QWindow>

namespace {

// A page of one colour that counts the presses reaching it.
class Seite : public QWidget {
public:
    int druecke = 0;
    explicit Seite(QColor farbe)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, farbe);
        setPalette(p);
        resize(300, 200);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { ++druecke; }
};

const QRgb seitenfarbe = qRgb(30, 60, 90);

} // namespace

class TstElementControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSharedDecodedPictureIsStretchedAsItsCopyWouldBe_data()
    {
        QTest::addColumn<QSize>("bild");
        QTest::addColumn<QSize>("steuerelement");
        QTest::newRow("reduced") << QSize(400, 300) << QSize(40, 30);
        QTest::newRow("halved") << QSize(200, 100) << QSize(100, 50);
        QTest::newRow("odd") << QSize(333, 211) << QSize(97, 131);
        QTest::newRow("enlarged") << QSize(7, 5) << QSize(60, 41);
        QTest::newRow("own size") << QSize(31, 17) << QSize(31, 17);
    }
    void aSharedDecodedPictureIsStretchedAsItsCopyWouldBe()
    {
        // Every pixel of its own colour: a row or column taken wrong shows.
        QFETCH(QSize, bild);
        QFETCH(QSize, steuerelement);
        auto dib = std::make_shared<cDIBSection>();
        QVERIFY(dib->Create(bild.width(), bild.height()));
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x) {
                uchar *p = dib->pixel(x, y);
                p[0] = uchar(x);
                p[1] = uchar(y);
                p[2] = uchar((x >> 8) * 16 + (y >> 8));
            }
        Seite seite{QColor(seitenfarbe)};
        auto *geteilt = new Bildelement(&seite);
        auto *kopie = new Bildelement(&seite);
        for (Bildelement *b : {geteilt, kopie})
            b->setGeometry(0, 0, steuerelement.width(), steuerelement.height());
        geteilt->SetzePicture(std::shared_ptr<const cDIBSection>(dib));
        kopie->SetzePicture(dib->bildschirmkopie());
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        geteilt->grab();
        kopie->grab();
        QCOMPARE(geteilt->bildschirmbild().toImage(), kopie->bildschirmbild().toImage());
        // The picture at its own size is there when asked for.
        QCOMPARE(geteilt->Picture(), kopie->Picture());
        geteilt->SetzePicture(std::shared_ptr<const cDIBSection>());
        QVERIFY(geteilt->Picture().isNull());
    }

    void aPictureIsStretchedOncePerSize()
    {
        Seite seite{QColor(seitenfarbe)};
        auto *b = new Bildelement(&seite);
        b->setGeometry(10, 10, 40, 20);
        QImage zwei(2, 1, QImage::Format_RGB32);
        zwei.setPixel(0, 0, qRgb(255, 0, 0));
        zwei.setPixel(1, 0, qRgb(0, 255, 0));
        b->SetzePicture(zwei);
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));

        QImage bild = seite.grab().toImage();
        // Nearest neighbour: the left half red, the right half green, no blend between.
        QCOMPARE(bild.pixel(10, 10), qRgb(255, 0, 0));
        QCOMPARE(bild.pixel(29, 29), qRgb(255, 0, 0));
        QCOMPARE(bild.pixel(30, 10), qRgb(0, 255, 0));
        QCOMPARE(bild.pixel(49, 29), qRgb(0, 255, 0));
        QCOMPARE(bild.pixel(50, 10), seitenfarbe);
        const qint64 schluessel = b->bildschirmbild().cacheKey();
        QCOMPARE(b->bildschirmbild().size(), QSize(40, 20));

        // Another repaint at the same size takes the same copy; a new size makes one new copy.
        b->repaint();
        seite.grab();
        QCOMPARE(b->bildschirmbild().cacheKey(), schluessel);
        b->resize(60, 30);
        bild = seite.grab().toImage();
        QCOMPARE(b->bildschirmbild().size(), QSize(60, 30));
        QVERIFY(b->bildschirmbild().cacheKey() != schluessel);
        QCOMPARE(bild.pixel(39, 39), qRgb(255, 0, 0));
        QCOMPARE(bild.pixel(40, 39), qRgb(0, 255, 0));

        // Without a picture the page shows through.
        b->SetzePicture(QImage());
        bild = seite.grab().toImage();
        QCOMPARE(bild.pixel(20, 20), seitenfarbe);
    }

    void theBoxOfAnUnreadablePictureBreaksItsWordsBetweenWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("breite");
        const QString grund = QStringLiteral("Die Datei ist beschädigt oder abgeschnitten und kann nicht gelesen "
                                             "werden. (Details: Premature end of JPEG file, 4711 bytes missing)");
        // The preview boxes of the picture editing window are 181 pixels wide.
        QTest::newRow("preview box") << Bildelement::unlesbartext(QStringLiteral("kaputt.jpg"), grund) << 181;
        QTest::newRow("narrow") << Bildelement::unlesbartext(QStringLiteral("kaputt.jpg"), grund) << 90;
        QTest::newRow("full view") << Bildelement::unlesbartext(QStringLiteral("kaputt.jpg"), grund) << 800;
        QTest::newRow("name wider than the box")
            << Bildelement::unlesbartext(QStringLiteral("urlaub_am_meer_mit_der_ganzen_familie_2024_bild_0815.jpg"), grund)
            << 181;
        QTest::newRow("missing") << Bildelement::fehlttext(QStringLiteral("Ferien im Süden.jpg")) << 181;
        // A reason in lines of the program's messages, ended by CR.
        QTest::newRow("lines ended by CR")
            << Bildelement::unlesbartext(QStringLiteral("kaputt.jpg"),
                                         QStringLiteral("Erste Zeile des Grundes\rzweite Zeile\r\ndritte"))
            << 181;
    }
    void theBoxOfAnUnreadablePictureBreaksItsWordsBetweenWords()
    {
        QFETCH(QString, text);
        QFETCH(int, breite);
        const QFont schrift = QWidget().font();
        const QFontMetrics fm(schrift);
        const int zeilenbreite = breite - 8; // within the box's margin
        const QStringList zeilen = Bildelement::kastenZeilen(text, schrift, breite);
        // Nothing is lost or doubled: the lines are the text without its line ends, and each line
        // of the text begins a line of the box.
        const QStringList absaetze =
            QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QRegularExpression(QStringLiteral("[\r\n]")));
        QCOMPARE(zeilen.join(QString()), absaetze.join(QString()));
        QVERIFY(zeilen.size() >= absaetze.size());
        for (const QString &absatz : absaetze)
            QVERIFY2(zeilen.contains(absatz) || std::any_of(zeilen.begin(), zeilen.end(), [&](const QString &z) {
                         return !z.isEmpty() && absatz.startsWith(z);
                     }),
                     qPrintable(absatz));
        const QRegularExpression luecken(QStringLiteral("\\s+"));
        const QStringList woerter = text.split(luecken, Qt::SkipEmptyParts);
        for (const QString &zeile : zeilen) {
            QVERIFY2(fm.horizontalAdvance(zeile.trimmed()) <= zeilenbreite, qPrintable(zeile));
            // Each line holds whole words; only a word wider than a line is broken.
            for (const QString &wort : zeile.split(luecken, Qt::SkipEmptyParts)) {
                if (woerter.contains(wort))
                    continue;
                const bool zuBreit = std::any_of(woerter.begin(), woerter.end(), [&](const QString &w) {
                    return w.contains(wort) && fm.horizontalAdvance(w) > zeilenbreite;
                });
                QVERIFY2(zuBreit, qPrintable(QStringLiteral("\"%1\" in %2").arg(wort, zeilen.join(QStringLiteral(" | ")))));
            }
        }
    }

    void aTextLabelTakesTheMeasuredSizeOfItsCaption()
    {
        Seite seite{QColor(seitenfarbe)};
        auto *t = new Textelement(&seite);
        t->move(20, 30);
        const QFont schrift = textelementSchrift(QStringLiteral("Liberation Sans"), 16, true, false, false);
        t->SetzeFont(schrift);
        t->SetzeForeColor(QColor(255, 255, 0));
        t->SetzeCaption(QStringLiteral("kurz\r\neine längere Zeile"));
        const QSize zeile = MissText(schrift, QStringLiteral("eine längere Zeile"));
        // Two lines high, as wide as the longer one, however narrow it was before.
        QCOMPARE(t->size(), QSize(zeile.width(), 2 * zeile.height()));
        QCOMPARE(t->pos(), QPoint(20, 30));

        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        const QImage bild = seite.grab().toImage();
        // The letters are drawn in the text colour; between them the page shows.
        int gelb = 0;
        for (int y = 30; y < 30 + t->height(); ++y)
            for (int x = 20; x < 20 + t->width(); ++x)
                gelb += bild.pixel(x, y) == qRgb(255, 255, 0);
        QVERIFY(gelb > 20);
        QCOMPARE(bild.pixel(20 + t->width() - 1, 30), seitenfarbe);

        // A new font sizes it again; an empty caption is one empty line.
        t->SetzeFont(textelementSchrift(QStringLiteral("Liberation Sans"), 8, false, false, false));
        QVERIFY(t->height() < 2 * zeile.height());
        t->SetzeCaption(QString());
        QCOMPARE(t->width(), 0);
        QCOMPARE(t->height(), MissText(t->Font(), QStringLiteral("x")).height());
    }

    void theLabelFontKeepsItsSizeWithinTheMeasurableRange()
    {
        QCOMPARE(textelementSchrift(QStringLiteral("Arial"), 0, false, false, false).pointSizeF(), 1.0);
        QCOMPARE(textelementSchrift(QStringLiteral("Arial"), -7, false, false, false).pointSizeF(), 1.0);
        QCOMPARE(textelementSchrift(QStringLiteral("Arial"), 2000000, false, false, false).pointSizeF(), 12000.0);
        const QFont f = textelementSchrift(QStringLiteral("Arial"), 11, false, true, true);
        QVERIFY(f.italic() && f.underline() && !f.bold());
        QCOMPARE(f.pointSizeF(), 11.0);
    }

    void elementControlsReportTheirMouseWithTheirIndex()
    {
        Seite seite{QColor(seitenfarbe)};
        Steuerelementfeld<Bildelement> feld;
        feld.Erzeuge(&seite, [](QWidget *e) { return new Bildelement(e); });
        Bildelement *b = feld.Load(3);
        QCOMPARE(b->Index(), 3);
        QCOMPARE(feld(0)->Index(), 0);
        b->setGeometry(50, 40, 60, 50);
        b->show();
        QStringList ereignisse;
        const auto maus = [&](const char *art) {
            return [&ereignisse, art](int i, int k, int s, qreal x, qreal y, QPointF) {
                ereignisse << QStringLiteral("%1 %2 %3 %4 %5,%6").arg(QLatin1String(art)).arg(i).arg(k).arg(s).arg(x).arg(y);
            };
        };
        connect(b, &Elementsteuerelement::MouseDown, this, maus("down"));
        connect(b, &Elementsteuerelement::MouseMove, this, maus("move"));
        connect(b, &Elementsteuerelement::MouseUp, this, maus("up"));
        connect(b, &Elementsteuerelement::DblClick, this, [&](int i) { ereignisse << QStringLiteral("dbl %1").arg(i); });
        seite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&seite));
        QWindow *win = seite.windowHandle();

        QTest::mousePress(win, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(60, 45));
        QTest::mouseMove(win, QPoint(70, 55));
        QTest::mouseRelease(win, Qt::RightButton, Qt::ShiftModifier, QPoint(70, 55));
        QTest::mouseDClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(ereignisse.mid(0, 3), (QStringList{"down 3 2 3 10,5", "move 3 2 0 20,15", "up 3 2 1 20,15"}));
        QVERIFY(ereignisse.contains(QStringLiteral("dbl 3")));
        // The page beneath never saw the presses.
        QCOMPARE(seite.druecke, 0);
        b->SetzeMousePointer(99);
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
    }
};

MM_QTEST_REGISTER(tst_element_controls, TstElementControls)
#include "tst_element_controls.moc"
