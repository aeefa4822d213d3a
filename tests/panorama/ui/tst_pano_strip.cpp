// The thumbnail strip of the panorama maker on its own: cell geometry and scroll range,
// selection by plain, Shift and Ctrl presses, and reordering by dragging.

#include "common/qtest_registry.h"
#include "panorama/pano_strip.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace {

// Turns "1,3" into 1 and 3. Skipping empty parts matters for "": it has to give an empty list,
// while a kept empty part would become 0 and stand for the first picture.
QList<int> zahlen(const QString &t)
{
    QList<int> z;
    for (const QString &s : t.split(QLatin1Char(','), Qt::SkipEmptyParts))
        z << s.trimmed().toInt();
    return z;
}

} // namespace

// Each picture's text is its starting index, so ordnung() and auswahl() follow the pictures
// themselves, even after they have moved. The mouse helpers take cell numbers counted from the
// left edge of the strip, which match picture numbers as long as the scroll bar is at 0.
class TstPanoStrip : public QObject {
    Q_OBJECT

    struct Aufbau {
        // The list and the scroll bar come before the strip because it is built with pointers to
        // them, and they are destroyed after it.
        QListWidget liste;
        QScrollBar scroll{Qt::Horizontal};
        PanoBildstreifen streifen{&liste, &scroll};
        QStringList status;

        Aufbau(int n, int breite = 1132)
        {
            // Several items have to stay selected side by side; in single selection mode each
            // setSelected(true) would drop the one before.
            liste.setSelectionMode(QAbstractItemView::MultiSelection);
            for (int i = 0; i < n; ++i)
                liste.addItem(QString::number(i));
            streifen.status = [this](const QString &t) { status << t; };
            streifen.resize(breite, 204);
            streifen.setzeZellBreite(300);
            // Runs after the list is filled and the size and cell width are set, as columns and
            // scroll range follow from these. A test that adds items later calls it again.
            streifen.BerechneVorschau();
        }
        QList<int> ordnung() const
        {
            QList<int> o;
            for (int i = 0; i < liste.count(); ++i)
                o << liste.item(i)->text().toInt();
            return o;
        }
        QList<int> auswahl() const
        {
            QList<int> a;
            for (int i = 0; i < liste.count(); ++i)
                if (liste.item(i)->isSelected())
                    a << liste.item(i)->text().toInt();
            return a;
        }
        // The middle of a cell, e.g. (750, 100) for cell 2. With the default width of 1132 the
        // partly visible cell 3 can still be hit, at x 1050.
        static QPoint zelle(int c) { return QPoint(c * 300 + 150, 100); }
        void druecke(int c, Qt::KeyboardModifiers m = {})
        {
            QTest::mousePress(&streifen, Qt::LeftButton, m, zelle(c));
        }
        void ziehe(int c) { QTest::mouseMove(&streifen, zelle(c)); }
        void lasse(int c) { QTest::mouseRelease(&streifen, Qt::LeftButton, {}, zelle(c)); }
    };

private Q_SLOTS:
    void geometrie()
    {
        Aufbau a(10);
        // 1132 pixels hold three whole cells of 300 and part of a fourth, which counts as a
        // column. The scroll range counts the whole ones: 10 - 3 = 7, so the last picture can be
        // brought fully into view.
        QCOMPARE(a.streifen.spaltenAnzahl(), 4);
        QCOMPARE(a.scroll.maximum(), 7);
        QCOMPARE(a.streifen.thumbBreite(), 280);
        QCOMPARE(a.streifen.thumbHoehe(), 160);
        // Scrolled to 7, the cells 0 to 2 show the pictures 7 to 9, so a press on cell 2 has to
        // select picture 9.
        a.scroll.setValue(7);
        a.druecke(2);
        QCOMPARE(a.auswahl(), QList<int>{9});
        // The fourth cell is empty: a plain press there deselects everything.
        a.lasse(2);
        a.druecke(3);
        QVERIFY(a.auswahl().isEmpty());

        Aufbau wenige(3);
        // Three pictures fit into the three whole cells, so there is nothing to scroll.
        QCOMPARE(wenige.scroll.maximum(), 0);
    }

    void gegebeneThumbsNurInIhrerGroesse()
    {
        // A thumbnail handed over in the cell's size is drawn as it is; one of another size is
        // made anew from the picture's preview file.
        Aufbau a(2);
        QStringList gelesen;
        // Notes each picture the strip asks for and names a file that is not there, so the second
        // cell cannot be filled from disk.
        a.streifen.vorschauDatei = [&gelesen](const QString &p) {
            gelesen << p;
            return QStringLiteral("/nicht/da.jpg");
        };
        QImage passend(a.streifen.thumbBreite(), a.streifen.thumbHoehe(), QImage::Format_RGB32);
        passend.fill(Qt::red);
        QImage klein(10, 10, QImage::Format_RGB32);
        klein.fill(Qt::green);
        a.streifen.setzeThumbs({{QStringLiteral("0"), passend}, {QStringLiteral("1"), klein}});
        // Grabbing paints the strip, and the preview lookup has happened by the time the image is
        // returned. The checks below depend on this order.
        const QImage bild = a.streifen.grab().toImage();
        const QPoint ecke(a.streifen.thumbLinks() + 2, a.streifen.thumbOben() + 2);
        QCOMPARE(bild.pixelColor(ecke), QColor(Qt::red));
        QVERIFY(bild.pixelColor(ecke + QPoint(a.streifen.zellBreite(), 0)) != QColor(Qt::green));
        // Just the picture with the wrong thumbnail size was looked up, and once.
        QCOMPARE(gelesen, QStringList{QStringLiteral("1")});
    }

    void beschriftungNenntDieDatei()
    {
        // Pictures of one deep folder: each caption names its own file, one too long for its
        // cell loses its middle and keeps both ends.
        Aufbau a(0);
        const QString ordner = QStringLiteral("/home/benutzer/Bilder/Urlaub 2026/Alpen/pano/");
        const QString lang = QStringLiteral("ein_sehr_langer_dateiname_der_nicht_in_die_zelle_passt_ende.jpg");
        for (const QString &n : {QStringLiteral("teil_1.jpg"), QStringLiteral("teil_2.jpg"), lang})
            a.liste.addItem(ordner + n);
        a.streifen.BerechneVorschau();
        QCOMPARE(a.streifen.beschriftung(0), QStringLiteral("teil_1.jpg"));
        QCOMPARE(a.streifen.beschriftung(1), QStringLiteral("teil_2.jpg"));
        const QString gekuerzt = a.streifen.beschriftung(2);
        QVERIFY(gekuerzt.startsWith(QStringLiteral("ein_")));
        QVERIFY(gekuerzt.endsWith(QStringLiteral("ende.jpg")));
        // The caption has to fit the cell width less 20 pixels, the same 280 as the thumbnail
        // width. It is measured in the strip's own font, so the test does not depend on where
        // exactly the name is cut.
        QVERIFY(a.streifen.fontMetrics().horizontalAdvance(gekuerzt) <= 300 - 20);
    }

    void nichtsVorDemImport()
    {
        Aufbau a(4);
        // A cell width of 0 means that no cells exist yet, so a mouse position cannot stand for a
        // picture. Press and move then neither select nor start a drag.
        a.streifen.setzeZellBreite(0);
        a.druecke(1);
        a.ziehe(2);
        QVERIFY(a.auswahl().isEmpty());
        QVERIFY(!a.streifen.ziehtBilder());
    }

    void auswahl_data()
    {
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<int>("zelle");
        QTest::addColumn<int>("tasten");
        QTest::addColumn<QString>("nachher");
        QTest::newRow("plain") << "1,3" << 2 << 0 << "2";
        QTest::newRow("plain beyond the last") << "1" << 6 << 0 << "";
        // Shift selects the range between the first selected picture and the pressed cell and
        // drops the rest: with 1 and 5 selected, a press on 3 gives 1 to 3, and 5 is lost.
        QTest::newRow("shift, selection to the left") << "1,5" << 3 << int(Qt::ShiftModifier) << "1,2,3";
        QTest::newRow("shift keeps what lies before the first") << "0,2" << 3 << int(Qt::ShiftModifier) << "0,1,2,3";
        QTest::newRow("shift, selection to the right") << "5" << 2 << int(Qt::ShiftModifier) << "2,3,4,5";
        // Without a selected picture there is no start for the range, so nothing is selected, not
        // even the pressed one.
        QTest::newRow("shift without selection") << "" << 2 << int(Qt::ShiftModifier) << "";
        QTest::newRow("ctrl adds") << "1" << 3 << int(Qt::ControlModifier) << "1,3";
        QTest::newRow("ctrl never deselects") << "3" << 3 << int(Qt::ControlModifier) << "3";
        QTest::newRow("alt changes nothing") << "1" << 3 << int(Qt::AltModifier) << "1";
        QTest::newRow("shift and ctrl change nothing") << "1" << 3 << int(Qt::ShiftModifier | Qt::ControlModifier)
                                                        << "1";
    }
    void auswahl()
    {
        QFETCH(QString, vorher);
        QFETCH(int, zelle);
        QFETCH(int, tasten);
        QFETCH(QString, nachher);
        // Six cells take 1800 pixels, so the middle of the empty cell 6, at x 1950, is still
        // inside the strip.
        Aufbau a(6, 2000); // all six visible, then empty cells
        for (int i : zahlen(vorher))
            a.liste.item(i)->setSelected(true);
        a.druecke(zelle, Qt::KeyboardModifiers(tasten));
        QCOMPARE(a.auswahl(), zahlen(nachher));
    }

    void shiftOderCtrlHinterDemLetzten()
    {
        Aufbau a(3); // cells 0..3, the fourth empty
        a.liste.item(1)->setSelected(true);
        // Past the last picture a press with Shift or Ctrl leaves the selection alone, whereas a
        // plain press there clears it.
        a.druecke(3, Qt::ShiftModifier);
        a.lasse(3);
        a.druecke(3, Qt::ControlModifier);
        QCOMPARE(a.auswahl(), QList<int>{1});
        QCOMPARE(a.liste.count(), 3);
    }

    void umordnen_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<int>("von");
        QTest::addColumn<int>("tasten");
        QTest::addColumn<int>("nach");
        QTest::addColumn<QString>("ordnung");
        // Dragged to the right, a picture lands behind the target; dragged to the left, as in the
        // next row, it lands in front of it.
        QTest::newRow("2 onto 4") << 5 << "" << 2 << 0 << 4 << "0,1,3,4,2";
        QTest::newRow("4 onto 1") << 5 << "" << 4 << 0 << 1 << "0,4,1,2,3";
        QTest::newRow("release on the pressed cell") << 5 << "" << 2 << 0 << 2 << "0,1,2,3,4";
        // The Ctrl press adds 3 to the selected 1, and both move together and keep their order.
        QTest::newRow("two selected onto 0") << 6 << "1" << 3 << int(Qt::ControlModifier) << 0 << "1,3,0,2,4,5";
    }
    void umordnen()
    {
        QFETCH(int, n);
        QFETCH(QString, vorher);
        QFETCH(int, von);
        QFETCH(int, tasten);
        QFETCH(int, nach);
        QFETCH(QString, ordnung);
        Aufbau a(n, 1800);
        for (int i : zahlen(vorher))
            a.liste.item(i)->setSelected(true);
        // This sum holds because a row with earlier selected pictures presses with Ctrl. A plain
        // press on another picture would deselect them, and they would stay behind.
        const QList<int> bewegt = zahlen(vorher) + QList<int>{von};
        a.druecke(von, Qt::KeyboardModifiers(tasten));
        // A stop halfway, so that the drag crosses another cell before it reaches the target, e.g.
        // cell 3 on the way from 2 to 4.
        a.ziehe((von + nach) / 2);
        a.ziehe(nach);
        a.lasse(nach);
        QCOMPARE(a.ordnung(), zahlen(ordnung));
        // The moved pictures are still selected at their new places.
        QList<int> erwartet = bewegt;
        std::sort(erwartet.begin(), erwartet.end());
        QList<int> ist = a.auswahl();
        std::sort(ist.begin(), ist.end());
        QCOMPARE(ist, erwartet);
    }

    void balkenUndStatus()
    {
        Aufbau a(5, 1800);
        a.druecke(3);
        a.ziehe(3);
        QCOMPARE(a.streifen.balkenX(), -1); // onto the pressed cell: no bar
        a.ziehe(2);
        // Cell 2 begins at 600 and the bar stands 2 pixels before it, on the side where the
        // picture will be inserted.
        QCOMPARE(a.streifen.balkenX(), 598);
        QVERIFY(a.status.last().startsWith(QStringLiteral("598 ** ")));
        a.lasse(2);
        QCOMPARE(a.ordnung(), (QList<int>{0, 1, 3, 2, 4}));
    }

    void ziehenAmRandRollt()
    {
        Aufbau a(10);
        a.druecke(1);
        // Ten pixels inside the right edge is close enough to scroll, by one picture for each move
        // event.
        const QPoint rand(a.streifen.width() - 10, 100);
        for (int schritt = 1; schritt <= 3; ++schritt) {
            QTest::mouseMove(&a.streifen, rand);
            QCOMPARE(a.scroll.value(), schritt);
            // The index of the pressed cell counts from the first visible one, so it falls as the
            // strip scrolls: 0, -1, -2. It has to be allowed below 0, as the dragged picture may
            // have left the view.
            QCOMPARE(a.streifen.startIndex(), 1 - schritt);
        }
        // Back at the left edge it scrolls back, one picture per move.
        QTest::mouseMove(&a.streifen, QPoint(-5, 100));
        QCOMPARE(a.scroll.value(), 2);
        a.lasse(0);
    }
};

MM_QTEST_REGISTER(tst_pano_strip, TstPanoStrip)
#include "tst_pano_strip.moc"
