// Covers: src/picture/picture_beep.cpp
// The seam editor: the button rules, the drawing with its blended strip, dragging the right
// picture, the number check of the text boxes and what each way out hands back.

#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "elements/button_faces.h"
#include "panorama/pano_seam_editor.h"
#include "picture/picture_beep.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Both pictures get this size, so every position can be worked out by hand. With the margin of 20
// the left picture covers columns 20 to 319 and rows 20 to 219 of the drawing area.
constexpr int W = 300;
constexpr int H = 200;
const QRgb kRot = qRgb(255, 0, 0);
const QRgb kBlau = qRgb(0, 0, 255);

QImage flaeche(QRgb farbe)
{
    QImage b(W, H, QImage::Format_RGB32);
    b.fill(farbe);
    return b;
}

// Half of 255 is 127.5, so a blended channel may come out as 127 or 128. One step of tolerance per
// channel accepts either result and still tells red, blue and their mixture apart.
bool nahe(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1
           && std::abs(qBlue(a) - qBlue(b)) <= 1;
}

} // namespace

// The left picture is red and the right one blue, so the colour of a pixel shows which picture
// lies there, and (128, 0, 128) shows a blended overlap. X is the column of the left picture at
// which the right one begins and Y is its shift downwards, negative for upwards. X 0 is a special
// case: the pictures stand side by side without overlap.
class TstPanoSeamEditor : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Counted up by the handler that init() sets, and back at 0 for each test function and data
    // row.
    int m_piepse = 0;

    // Member order matters: the window is built with a reference to rueckgabe, so rueckgabe has to
    // exist first and outlive it.
    struct Editor {
        // The odd start values match no expected result. A test that later finds 0, 40 or false
        // here knows that the window wrote it.
        PanoNahtRueckgabe rueckgabe{77, true, 66};
        FrmMakePanoNaht fenster{flaeche(kRot), flaeche(kBlau), rueckgabe};
        Editor(qint32 xAlt = 0, qint32 yAlt = 0)
        {
            fenster.zeigeBisher(xAlt, yAlt);
            fenster.show();
            // Called directly so that the first drawing is there at once, without running the
            // event loop until a timer fires.
            fenster.Timer1_Timer();
        }
        void setze(const QString &x, const QString &y)
        {
            benannt<QLineEdit>(&fenster, "txtX")->setText(x);
            benannt<QLineEdit>(&fenster, "txtY")->setText(y);
        }
        QString x() const { return benannt<QLineEdit>(&fenster, "txtX")->text(); }
        QString y() const { return benannt<QLineEdit>(&fenster, "txtY")->text(); }
        // Reads the image held by the drawing area, not the screen. Coordinates count from the
        // area's own corner, so the margin of 20 has to be added to a position inside the left
        // picture.
        QRgb pixel(int px, int py) const
        {
            return benannt<PanoNahtFlaeche>(&fenster, "Picture1")->bild.pixel(px, py);
        }
    };

private Q_SLOTS:
    void init()
    {
        m_meldungen.installiere();
        m_piepse = 0;
        // The handler captures this test object, which is why cleanup() replaces it with an empty
        // one after each test function.
        setzePiepHandler([this] { ++m_piepse; });
    }
    void cleanup()
    {
        Meldungsrekorder::entferne();
        setzePiepHandler({});
    }

    void ersteZeichnung()
    {
        Editor e;
        QCOMPARE(e.fenster.windowTitle(), QStringLiteral("MirvoMirvo Panorama Nahtstelle bearbeiten"));
        QCOMPARE(e.fenster.size(), QSize(798, 645));
        QCOMPARE(benannt<PanoNahtFlaeche>(&e.fenster, "Picture1")->geometry(), QRect(20, 100, 758, 505));
        // Side by side with a 20-pixel gap; nothing blended yet.
        QCOMPARE(e.fenster.RechtesBild.Left, W + 40);
        QCOMPARE(e.fenster.RechtesBild.Top, 20);
        // Column 319 is the last one of the left picture, column 330 lies in the white gap and
        // column 340 is the first of the right picture.
        QCOMPARE(e.pixel(20 + W - 1, 100), kRot);
        QCOMPARE(e.pixel(20 + W + 10, 100), qRgb(255, 255, 255));
        QCOMPARE(e.pixel(W + 40, 100), kBlau);
        QCOMPARE(e.x(), QStringLiteral("0"));
        QCOMPARE(m_piepse, 0);
    }

    void knoepfe_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("xDanach");
        QTest::addColumn<QString>("yDanach");
        const QString w = QString::number(W), w1 = QString::number(W - 1);
        // Going up, X runs 299, 300 and then back to 0. From 0 it jumps to 20, as the values 1 to
        // 19 are skipped.
        QTest::newRow("+ on W-1") << "x+" << w1 << "0" << w << "0";
        QTest::newRow("+ on W") << "x+" << w << "0" << "0" << "0";
        QTest::newRow("+ on 0") << "x+" << "0" << "0" << "20" << "0";
        QTest::newRow("+ on 100") << "x+" << "100" << "5" << "101" << "5";
        // Going down, X stops at 20. A smaller value that was typed in, such as 5, stays as it is
        // and is not raised to 20.
        QTest::newRow("- on 20") << "x-" << "20" << "0" << "20" << "0";
        QTest::newRow("- on 5") << "x-" << "5" << "0" << "5" << "0";
        QTest::newRow("- on 21") << "x-" << "21" << "0" << "20" << "0";
        // From side by side, minus enters at the far end, W - 1 = 299, where the overlap is a
        // single column.
        QTest::newRow("- on 0") << "x-" << "0" << "0" << w1 << "0";
        // A Y button pressed at X 0 first needs an overlap to shift, so X becomes 299 and Y moves
        // by one in the same click.
        QTest::newRow("Y- on X 0") << "y-" << "0" << "3" << w1 << "2";
        QTest::newRow("Y+ on X 0") << "y+" << "0" << "3" << w1 << "4";
        QTest::newRow("Y- on X 50") << "y-" << "50" << "-10" << "50" << "-11";
        // 120 and -7 are the values that knoepfe() hands to the Editor constructor, which passes
        // them to zeigeBisher().
        QTest::newRow("< takes the stored values") << "<" << "0" << "0" << "120" << "-7";
    }

    void knoepfe()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, x);
        QFETCH(QString, y);
        Editor e(120, -7);
        e.setze(x, y);
        // Any other text selects the button that takes over the stored values, so a new kind of
        // row needs its own branch here.
        const char *name = knopf == "x+"   ? "cmdXPlus"
                           : knopf == "x-" ? "cmdXMinus"
                           : knopf == "y+" ? "cmdYPlus"
                           : knopf == "y-" ? "cmdYMinus"
                                           : "cmdUebernehmeAlt";
        GrafikButton *b = benannt<GrafikButton>(&e.fenster, QLatin1String(name));
        QTest::mouseClick(b, Qt::LeftButton);
        QTEST(e.x(), "xDanach");
        QTEST(e.y(), "yDanach");
        // The right picture is drawn where the values say (X 0: side by side).
        const int xd = e.x().toInt(), yd = e.y().toInt();
        // At X 0 the top edge is 20 whatever Y says. Otherwise the margin is added to both values:
        // X 101 and Y 5 give Left 121 and Top 25.
        QCOMPARE(e.fenster.RechtesBild.Left, xd == 0 ? W + 40 : xd + 20);
        QCOMPARE(e.fenster.RechtesBild.Top, xd == 0 ? 20 : yd + 20);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void yUeberDemLinkenBild()
    {
        Editor e;
        // Setpicture() corrects its arguments in place, so they have to be variables. Y may not go
        // below 20 - 200 = -180, which keeps 20 rows of the two pictures in common, and -201 is
        // raised to that. The text box shows the corrected value too.
        qint32 X = 50, Y = -201;
        e.fenster.Setpicture(X, Y);
        QCOMPARE(Y, 20 - H);
        QCOMPARE(e.y(), QStringLiteral("-180"));
        QCOMPARE(e.fenster.RechtesBild.Top, 20 - H + 20);
    }

    void mischung()
    {
        Editor e;
        // The right picture now covers columns 120 to 419 and rows 30 to 229, so the overlap is
        // columns 120 to 319 and rows 30 to 219.
        qint32 X = 100, Y = 10;
        e.fenster.Setpicture(X, Y);
        // The first blending of the opening sounds once, later ones do not.
        QCOMPARE(m_piepse, 1);
        // Left only, both at half strength, right only.
        QCOMPARE(e.pixel(20 + 50, 20 + 50), kRot);
        QVERIFY(nahe(e.pixel(20 + 150, 20 + 50), qRgb(128, 0, 128)));
        QCOMPARE(e.pixel(20 + W + 10, 20 + 50), kBlau);
        // The right picture's last rows, below the left one, keep their colour.
        QVERIFY(nahe(e.pixel(20 + 150, 20 + H + 5), kBlau));
        // The overlap shrinks to columns 220 to 319. Column 170 was blended a moment ago and has
        // to be pure red again, so a redraw may not build on the earlier mixture.
        X = 200;
        e.fenster.Setpicture(X, Y);
        QCOMPARE(m_piepse, 1);
        QCOMPARE(e.pixel(20 + 150, 20 + 50), kRot);
        QVERIFY(nahe(e.pixel(20 + 250, 20 + 50), qRgb(128, 0, 128)));
        // X = W: the pictures meet edge to edge and nothing is blended.
        X = W;
        e.fenster.Setpicture(X, Y);
        QCOMPARE(e.pixel(20 + W - 1, 20 + 50), kRot);
        QCOMPARE(e.pixel(20 + W, 20 + 50), kBlau);
    }

    void zahlenpruefung()
    {
        {
            // A value that is too large is reported once, cut to W and then returned as 300, so
            // the message does not keep the editor from handing back a result.
            Editor e;
            e.setze("9999", "0");
            QTest::mouseClick(benannt<GrafikButton>(&e.fenster, "cmdFertig"), Qt::LeftButton);
            QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
            QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Maximale Eingabe bis %1 möglich").arg(W));
            QCOMPARE(e.x(), QString::number(W));
            QCOMPARE(e.rueckgabe.RueckgabeZeile, W);
        }
        Editor e;
        // Text that is no number counts as 0 and raises no message. The count stays at 1, which is
        // the message from the block above, as the recorder is not emptied within a test function.
        e.setze("abc", "x");
        QTest::mouseClick(benannt<GrafikButton>(&e.fenster, "cmdFertig"), Qt::LeftButton);
        QCOMPARE(e.x(), QStringLiteral("0"));
        QCOMPARE(e.rueckgabe.RueckgabeZeile, 0);
        QCOMPARE(e.rueckgabe.RueckgabeYvers, 0);
        QVERIFY(!e.fenster.isVisible());
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
    }

    void zahlenpruefungY()
    {
        Editor e;
        // The number check cuts Y to -(200 - 1) = -199, leaving one common row. This is a wider
        // range than the -180 that Setpicture() allows.
        e.setze("40", "-9999");
        QTest::mouseClick(benannt<GrafikButton>(&e.fenster, "cmdFertig"), Qt::LeftButton);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(e.rueckgabe.RueckgabeZeile, 40);
        QCOMPARE(e.rueckgabe.RueckgabeYvers, -(H - 1));
    }

    void wegeHinaus()
    {
        {
            Editor e;
            e.setze("40", "-3");
            QTest::mouseClick(benannt<GrafikButton>(&e.fenster, "cmdFertig"), Qt::LeftButton);
            QCOMPARE(e.fenster.result(), int(QDialog::Accepted));
            QCOMPARE(e.rueckgabe.RueckgabeZeile, 40);
            // The start value was true, so false shows that this field is written as well.
            QCOMPARE(e.rueckgabe.RueckgabeVonLinks, false);
            QCOMPARE(e.rueckgabe.RueckgabeYvers, -3);
        }
        {
            Editor e;
            e.setze("40", "-3");
            QTest::mouseClick(benannt<GrafikButton>(&e.fenster, "cmdAbbrechen"), Qt::LeftButton);
            // Cancelling writes 0 over the 77 set beforehand, whatever the text boxes hold.
            QCOMPARE(e.rueckgabe.RueckgabeZeile, 0);
        }
        {
            // The close box leaves what the caller put there (the window's members start at 0).
            PanoNahtRueckgabe r;
            FrmMakePanoNaht f(flaeche(kRot), flaeche(kBlau), r);
            f.show();
            benannt<QLineEdit>(&f, "txtX")->setText(QStringLiteral("40"));
            f.close();
            QCOMPARE(r.RueckgabeZeile, 0);
        }
    }

    void ziehen()
    {
        Editor e;
        QWidget *a = benannt<PanoNahtFlaeche>(&e.fenster, "Picture1");
        // Taken in the middle of the right picture, at (W + 40 + 50, 20 + 30).
        const QPoint griff(W + 90, 50);
        QTest::mouseMove(a, griff);
        QCOMPARE(a->cursor().shape(), Qt::PointingHandCursor);
        QTest::mousePress(a, Qt::LeftButton, {}, griff);
        QVERIFY(e.fenster.verschiebt());
        QCOMPARE(a->cursor().shape(), Qt::ClosedHandCursor);
        // Onto the left picture: X 100, Y 5, and the overlap blended.
        QTest::mouseMove(a, QPoint(20 + 100 + 50, 20 + 5 + 30));
        QCOMPARE(e.x(), QStringLiteral("100"));
        QCOMPARE(e.y(), QStringLiteral("5"));
        QVERIFY(nahe(e.pixel(20 + 150, 20 + 50), qRgb(128, 0, 128)));
        QCOMPARE(m_piepse, 1);
        // Further left than column 20 of the left picture: it stops there, a beep per move.
        QTest::mouseMove(a, QPoint(20 + 10 + 50, 20 + 5 + 30));
        QTest::mouseMove(a, QPoint(20 + 5 + 50, 20 + 5 + 30));
        QCOMPARE(e.x(), QStringLiteral("20"));
        QCOMPARE(m_piepse, 3);
        // Wholly right of the left picture: no overlap, shown as 0 and 0, unblended.
        QTest::mouseMove(a, QPoint(20 + W + 30 + 50, 20 + 40 + 30));
        QCOMPARE(e.x(), QStringLiteral("0"));
        QCOMPARE(e.y(), QStringLiteral("0"));
        QCOMPARE(e.pixel(20 + W + 31, 20 + 41), kBlau);
        QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(20 + W + 30 + 50, 20 + 40 + 30));
        QVERIFY(!e.fenster.verschiebt());
        QCOMPARE(a->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(benannt<GrafikButton>(&e.fenster, "cmdFertig"), Qt::LeftButton);
        QCOMPARE(e.rueckgabe.RueckgabeZeile, 0);
    }

    void druckNebenDemBild()
    {
        Editor e;
        QWidget *a = benannt<PanoNahtFlaeche>(&e.fenster, "Picture1");
        // This point belongs to the left picture, which cannot be dragged, so the press starts
        // nothing and the cursor stays an arrow.
        QTest::mousePress(a, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(!e.fenster.verschiebt());
        QCOMPARE(a->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(e.x(), QStringLiteral("0"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below it;
// without that the meta-object code would be missing.
MM_QTEST_REGISTER(tst_pano_seam_editor, TstPanoSeamEditor)
#include "tst_pano_seam_editor.moc"
