// Covers: src/elements/dialog_look.cpp
#include "common/qtest_registry.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"

#include <QCheckBox>
#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The template as it shows on a white dialog.
QImage aufWeiss(const QImage &bild)
{
    // RGB32 has no alpha, so transparent parts of the template become white. The result has the
    // format of a screenshot from Dialog::bildschirm, which QCOMPARE needs, as it compares image
    // formats too.
    QImage out(bild.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, bild);
    return out;
}

QImage spalten(const QImage &img, int x, int breite)
{
    return img.copy(x, 0, breite, img.height()).convertToFormat(QImage::Format_RGB32);
}

// A white dialog for screenshots, so that aufWeiss predicts what shows behind a button. The
// buttons are children of dlg and are deleted with it.
struct Dialog {
    QDialog dlg;
    Dialog()
    {
        dlg.resize(400, 200);
        QPalette pal = dlg.palette();
        pal.setColor(QPalette::Window, Qt::white);
        dlg.setPalette(pal);
        dlg.setAutoFillBackground(true);
    }
    GrafikButton *knopf(const QString &caption, QRect geo, const QString &tag = QString())
    {
        auto *b = new GrafikButton(caption, &dlg);
        b->setGeometry(geo);
        b->setFont(dialogSchrift(8.25, true));
        b->setFocusPolicy(Qt::NoFocus); // no focus frame in the screenshots
        b->Tag = tag;
        return b;
    }
    // Grabs the dialog's area at w, not w itself, so the background around a smaller face is in
    // the picture. w must be a direct child of dlg, since its geometry is in its parent's
    // coordinates.
    QImage bildschirm(QWidget *w)
    {
        dlg.show();
        return dlg.grab(w->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

class TstButtonFaces : public QObject {
    Q_OBJECT

    QImage vorlage;
    QImage vorlageInaktiv;

private Q_SLOTS:
    // The tests below use the template size as plain numbers, such as 66 for the start of the last
    // 20 of 86 columns. If a check fails here, Qt Test runs none of them.
    void initTestCase()
    {
        vorlage = DialogBild(QLatin1String(dialogbild::ButtonVorlage));
        vorlageInaktiv = DialogBild(QLatin1String(dialogbild::ButtonVorlageInaktiv));
        QCOMPARE(vorlage.size(), QSize(86, 31));
        QCOMPARE(vorlageInaktiv.size(), QSize(86, 31));
    }

    // With end caps of 20 columns the middle is 20, 46 or 200 columns wide, so it is squeezed,
    // left as it is, and widened.
    void facedButtonKeepsItsEndCapsUnstretched_data()
    {
        QTest::addColumn<int>("breite");
        QTest::newRow("narrow") << 60;
        QTest::newRow("template") << 86;
        QTest::newRow("wide") << 240;
    }

    void facedButtonKeepsItsEndCapsUnstretched()
    {
        QFETCH(int, breite);
        Dialog d;
        GrafikButton *b = d.knopf(QStringLiteral("OK"), QRect(10, 10, breite, 31));
        ZeichneButtons(&d.dlg);
        const QImage shot = d.bildschirm(b);
        QCOMPARE(shot.size(), QSize(breite, 31));
        const QImage weiss = aufWeiss(vorlage);
        QCOMPARE(spalten(shot, 0, 20), spalten(weiss, 0, 20));
        QCOMPARE(spalten(shot, breite - 20, 20), spalten(weiss, 66, 20));
        // the stretched middle, above the caption, is the template's middle column
        for (int x = 20; x < breite - 20; ++x)
            QCOMPARE(shot.copy(x, 0, 1, 5), weiss.copy(43, 0, 1, 5));
    }

    // A disabled button keeps the disabled template's size, unless its caption is wider than
    // the template: then the template is stretched to the button, and the caption is read whole.
    void aDisabledCaptionWiderThanTheTemplateGetsTheButtonsWidth()
    {
        Dialog d;
        GrafikButton *lang = d.knopf(QStringLiteral("Speichern als neuen Standard"), QRect(0, 0, 200, 31));
        GrafikButton *kurz = d.knopf(QStringLiteral("OK"), QRect(0, 40, 200, 31));
        ZeichneButtons(&d.dlg);
        QCOMPARE(lang->DisabledPicture().width(), 200);
        QCOMPARE(kurz->DisabledPicture().size(), vorlageInaktiv.size());
        // The caption's dark pixels lie inside the face, clear of its ends.
        const QImage grau = lang->DisabledPicture().toImage();
        // Start values that no column can have: if no dark pixel is found, rechts stays -1 and the
        // check after the loop fails. Only opaque pixels with a grey below 80 count as caption.
        int links = grau.width(), rechts = -1;
        for (int y = 0; y < grau.height(); ++y)
            for (int x = 0; x < grau.width(); ++x)
                if (qAlpha(grau.pixel(x, y)) == 255 && qGray(grau.pixel(x, y)) < 0x50) {
                    links = std::min(links, x);
                    rechts = std::max(rechts, x);
                }
        QVERIFY(rechts > links);
        // At a width of 200 the caption has to lie within columns 5 to 195.
        QVERIFY2(links > 4 && rechts < grau.width() - 4, qPrintable(QStringLiteral("%1..%2").arg(links).arg(rechts)));
    }

    void facedButtonGetsFacesInsteadOfItsCaption()
    {
        Dialog d;
        GrafikButton *b = d.knopf(QStringLiteral("Speichern"), QRect(0, 0, 120, 25));
        ZeichneButtons(&d.dlg);
        // The caption is drawn into the faces, so the text is emptied and the words live on in the
        // accessible name.
        QCOMPARE(b->text(), QString());
        QCOMPARE(b->accessibleName(), QStringLiteral("Speichern"));
        QCOMPARE(b->Picture().size(), QSize(120, 25));
        // the disabled face keeps the disabled template's own size
        QCOMPARE(b->DisabledPicture().size(), QSize(86, 31));
        QVERIFY(b->DownPicture().isNull());
        QCOMPARE(b->cursor().shape(), buttonZeiger().shape());
    }

    void faceShowsTheCaptionCentred()
    {
        // Two faces that differ only in the caption, so every differing pixel belongs to it. The
        // outermost differing columns give its middle: 52 and 67 would give 59, which is within 2
        // of 60, half the width.
        const QImage leer = zeichneButtonFlaeche(vorlage, QSize(120, 31), dialogSchrift(8.25, true), QString(), Qt::black);
        const QImage mit = zeichneButtonFlaeche(vorlage, QSize(120, 31), dialogSchrift(8.25, true), QStringLiteral("Ja"), Qt::black);
        // the caption changes only pixels near the middle
        int links = 120, rechts = -1;
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 120; ++x) {
                if (leer.pixel(x, y) != mit.pixel(x, y)) {
                    links = qMin(links, x);
                    rechts = qMax(rechts, x);
                }
            }
        }
        QVERIFY(rechts >= 0);
        QVERIFY2(qAbs((links + rechts) / 2 - 60) <= 2, qPrintable(QStringLiteral("%1..%2").arg(links).arg(rechts)));
    }

    void disabledButtonShowsDisabledFaceCentred()
    {
        Dialog d;
        GrafikButton *b = d.knopf(QStringLiteral("OK"), QRect(0, 0, 150, 41));
        ZeichneButtons(&d.dlg);
        b->setEnabled(false);
        const QImage shot = d.bildschirm(b);
        const QImage face = aufWeiss(b->DisabledPicture().toImage());
        // The 86 x 31 face is centred in the 150 x 41 button: (150 - 86) / 2 = 32 and (41 - 31) /
        // 2 = 5. Column 5 in the next check lies left of it.
        QCOMPARE(shot.copy(32, 5, 86, 31), face);
        // around it the dialog shows
        QCOMPARE(QColor(shot.pixel(5, 20)), QColor(Qt::white));
    }

    void optionButtonGetsDownFaceAndShowsItWhenChecked()
    {
        // Option buttons and a switch (checkable, not exclusive): chosen, they show a pressed
        // face of their own, darker than the normal one and not the disabled one.
        Dialog d;
        GrafikButton *a = d.knopf(QStringLiteral("A"), QRect(0, 0, 86, 31));
        GrafikButton *b = d.knopf(QStringLiteral("B"), QRect(100, 0, 86, 31));
        GrafikButton *schalter = d.knopf(QStringLiteral("Nähte"), QRect(200, 0, 81, 29));
        // The buttons are made checkable before ZeichneButtons runs, as the down face depends on
        // that. a and b share a parent and are auto-exclusive, so they form one group; schalter
        // stays outside it.
        for (GrafikButton *o : {a, b}) {
            o->setCheckable(true);
            o->setAutoExclusive(true);
        }
        schalter->setCheckable(true);
        ZeichneButtons(&d.dlg);
        // Sums the grey values, which can be compared only between images of one size; the size
        // check in the loop comes first for that reason.
        auto helligkeit = [](const QImage &bild) {
            qint64 summe = 0;
            for (int y = 0; y < bild.height(); ++y)
                for (int x = 0; x < bild.width(); ++x)
                    summe += qGray(bild.pixel(x, y));
            return summe;
        };
        for (GrafikButton *k : {a, schalter}) {
            QVERIFY(!k->DownPicture().isNull());
            QVERIFY(k->DownPicture().toImage() != k->DisabledPicture().toImage());
            QCOMPARE(k->DownPicture().size(), k->Picture().size());
            QVERIFY(helligkeit(aufWeiss(k->DownPicture().toImage())) < helligkeit(aufWeiss(k->Picture().toImage())));
            k->setChecked(true);
            QCOMPARE(d.bildschirm(k), aufWeiss(k->DownPicture().toImage()));
        }
        QCOMPARE(d.bildschirm(b), aufWeiss(b->Picture().toImage()));
        // schalter can be unchecked directly because it is not auto-exclusive; the checked button
        // of an exclusive group would stay checked.
        schalter->setChecked(false);
        QCOMPARE(d.bildschirm(schalter), aufWeiss(schalter->Picture().toImage()));
    }

    void ichnichtKeepsItsOwnPictureAndCaption()
    {
        Dialog d;
        GrafikButton *b = d.knopf(QStringLiteral("..."), QRect(0, 0, 24, 24), QStringLiteral("ichnicht"));
        // The picture's size of 16 x 16 differs from the button's 24 x 24, so a face drawn to the
        // button's size would show.
        QPixmap eigen(16, 16);
        eigen.fill(Qt::red);
        b->setPicture(eigen);
        ZeichneButtons(&d.dlg);
        QCOMPARE(b->text(), QStringLiteral("..."));
        QCOMPARE(b->Picture().toImage(), eigen.toImage());
        QVERIFY(b->DisabledPicture().isNull());
        QCOMPARE(b->cursor().shape(), buttonZeiger().shape());
    }

    void flachGetsThePlainFace()
    {
        Dialog d;
        GrafikButton *b = d.knopf(QStringLiteral("1.Erstellen"), QRect(0, 0, 86, 31), QStringLiteral("flach"));
        ZeichneButtons(&d.dlg);
        QCOMPARE(b->Picture().size(), QSize(86, 31));
        // The expected face is drawn from the disabled template with the button's own font. The
        // check after it makes sure that the flat face is still not the disabled one.
        QCOMPARE(b->Picture().toImage(),
                 zeichneFlacheFlaeche(vorlageInaktiv, QSize(86, 31), b->font(), QStringLiteral("1.Erstellen")));
        QVERIFY(b->Picture().toImage() != b->DisabledPicture().toImage());
    }

    void systemButtonsKeepTheirLookAndGetThePointer()
    {
        Dialog d;
        auto *push = new QPushButton(QStringLiteral("Schließen"), &d.dlg);
        auto *check = new QCheckBox(QStringLiteral("Raster"), &d.dlg);
        auto *option = new QRadioButton(QStringLiteral("Links"), &d.dlg);
        ZeichneButtons(&d.dlg);
        QCOMPARE(push->text(), QStringLiteral("Schließen"));
        QCOMPARE(check->text(), QStringLiteral("Raster"));
        QCOMPARE(option->text(), QStringLiteral("Links"));
        // The list type is spelled out because the three pointers have different types, from which
        // no common one is deduced.
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{push, check, option})
            QCOMPARE(b->cursor().shape(), buttonZeiger().shape());
    }
};

MM_QTEST_REGISTER(tst_button_faces, TstButtonFaces)
#include "tst_button_faces.moc"
