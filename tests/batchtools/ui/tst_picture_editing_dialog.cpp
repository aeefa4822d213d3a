// Covers: src/base/dialog_result.cpp
// The picture editing dialog: the entries its buttons write, the list box with Del, list files
// through its file dialogs (also a hostile one), the size options, the sliders and their
// displays, the source box (fitting, 1:1, panning, "<"), the wave animation, "Test Liste", and
// "OK"/"Abbrechen" from the browser's command.

#include "base/colour_choice.h"
#include "base/dialog_result.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "batchtools/browser_batch_run.h"
#include "batchtools/core/effect_entries.h"
#include "batchtools/picture_editing_dialog.h"
#include "browser/picture_browser.h"
#include "elements/panorama_viewer.h"
#include "common/browser_window.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "elements/button_faces.h"
#include "elements/pic_view.h"
#include "elements/picture_control.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "picture/picture_random.h"
#include "picture/picture_saving.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "common/modal_helper.h"
#include "../../picture/damaged_pictures.h"

namespace {

// A picture of four coloured quarters, so position and orientation show.
bool schreibeViertel(const QString &pfad, int w, int h)
{
    // The file is written anew from memory for each caller, so its size and colours are known to
    // the last pixel. A buffer that cannot be created returns false, which the callers turn into a
    // failed check.
    cDIBSection d;
    if (!d.Create(w, h))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bytes lie in the order blue, green, red: quellbox reads the 200 of byte 0 back
            // with qBlue and the 40 of byte 1 with qGreen. Blue tells left from right and green
            // tells top from bottom, so a mirrored or turned picture has other corner values.
            uchar *p = d.pixel(x, y);
            p[0] = x < w / 2 ? 200 : 20;
            p[1] = y < h / 2 ? 180 : 40;
            // Red changes from pixel to pixel, so a window that is off by one pixel gives another
            // value inside the same quarter. Beside 0 at (0,0) stand 7 at (1,0) and 3 at (0,1);
            // the sum wraps at 256, so x = 37 in the first row gives 259 - 256 = 3.
            p[2] = uchar((x * 7 + y * 3) % 256);
        }
    return SpeicherDib(d, pfad, 90);
}

// The tab buttons in their order.
QList<QPushButton *> reiter(const FrmGroesseAendern &d)
{
    // The buttons come in the order of the dialog's child list, and the tests use that position as
    // the tab number: at(14) is compared with page 14 of "SSTab1". Creating or restacking the
    // buttons in another order would shift these numbers.
    return d.findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^reiter_")), Qt::FindDirectChildrenOnly);
}

// The alpha byte is cut off, so pixels of images in different formats can be compared, and black
// is plainly 0.
QRgb px(const QImage &b, int x, int y)
{
    return b.pixel(x, y) & 0xFFFFFF;
}

} // namespace

// Each test builds its own dialog over a fresh folder and drives it through the controls, found by
// object name. What the dialog would ask the user goes through hooks that are global to the
// program, as is DialogErgebnis, so init and cleanup must reset them or one test would answer the
// questions of the next.
class TstPictureEditingDialog : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Set anew by init; it has no slash at its end, so the tests add one before a file name.
    QString m_ordner;

    // Opens the dialog with one selected picture of the test folder, or with none for an empty
    // name. The name is not checked here: unlesbaresBildSagtWarum passes a file that does not
    // exist. The caller owns the dialog, and several may be open at once, as in
    // ohneAuswahlUndUnlesbar.
    std::unique_ptr<FrmGroesseAendern> dialog(const QString &bild = QStringLiteral("gross.png"))
    {
        QStringList sel;
        // Without this test an empty name would select the folder path with a slash behind it
        // instead of nothing.
        if (!bild.isEmpty())
            sel << m_ordner + QLatin1Char('/') + bild;
        auto d = std::make_unique<FrmGroesseAendern>(m_ordner, sel);
        // Shown without a modal loop, so the call returns and the test itself clicks and types.
        // The modal way is covered by okUndAbbrechenImBrowser.
        d->show();
        return d;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, and before each row of one that has data.
    void init()
    {
        m_ordner = fenstertest::beginneMitOrdner(m_meldungen, QStringLiteral("bearbeiten"));
        QVERIFY(!m_ordner.isEmpty());
        // The two sizes lie on either side of the 181 x 153 source box: this picture can be panned
        // at 1:1, while the 60 x 40 one below leaves part of the box empty.
        QVERIFY(schreibeViertel(m_ordner + QStringLiteral("/gross.png"), 400, 300));
        QVERIFY(schreibeViertel(m_ordner + QStringLiteral("/klein.png"), 60, 40));
        setzeBearbeitungsdialoge({});
        // "OK" leaves 1 here and "Abbrechen" or closing leaves 2, so a 0 found later means that
        // the dialog has not been ended.
        DialogErgebnis = 0;
    }

    // Runs after a failed test as well. Many hooks hold references to local variables of the test
    // that set them; those are gone by now, so the hooks must be emptied before anything else can
    // call them.
    void cleanup()
    {
        setzeFarbwahl({});
        setzeBearbeitungsdialoge({});
        setzeBearbeitungsdialog({});
        FrmBildviewer::verwerfeInstanz();
        Meldungsrekorder::entferne();
    }

    // Fixes the state the other tests start from: the box size their pan limits are computed with,
    // the one empty list entry, and an empty result box.
    void layoutBeimLaden()
    {
        auto d = dialog();
        QCOMPARE(d->size(), QSize(705, 499));
        QCOMPARE(reiter(*d).size(), 20);
        // Later numbers rest on this size: with the 400 x 300 picture the largest 1:1 offset is
        // 400 - 181 = 219 across and 300 - 153 = 147 down.
        QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture1")->size(), QSize(181, 153));
        // Opens on "Rahmen"; the list holds the empty entry, selected.
        QCOMPARE(benannt<QStackedWidget>(d.get(), "SSTab1")->currentIndex(), 14);
        // The checked button and the visible page are two separate states; both must say 14.
        QVERIFY(reiter(*d).at(14)->isChecked());
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->count(), 1);
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->currentRow(), 0);
        // The source box holds the fitted picture, the result box nothing.
        QVERIFY(!benannt<Vorschaubox>(d.get(), "Picture1")->bild.isNull());
        // A null image stands for "no result yet". Other tests use this to tell whether a control
        // has drawn something.
        QVERIFY(benannt<Vorschaubox>(d.get(), "Picture2")->bild.isNull());
        QCOMPARE(benannt<QComboBox>(d.get(), "cmbDateityp")->currentText(), QStringLiteral("*.jpg JPEG Format"));
        // The name suffix is open for typing, so a new dialog starts out writing new files;
        // choosing to overwrite would disable it, as anhangUndOrdner shows.
        QVERIFY(benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen")->isEnabled());
    }

    // The tab buttons: every caption whole in the type of the others, five to a row within the
    // tab control; "<" lies whole between the two boxes. With MM_SCREENSHOT naming a folder, the
    // dialog over a real photograph is saved there as picture_editing_dialog.png.
    void reiterUndKnoepfeGanzSichtbar()
    {
        // The photograph is there on some systems only. QFile::copy returns false when the source
        // is missing, and the test then goes on with the drawn picture; the layout checks are the
        // same for both.
        const QString foto = QStringLiteral("/usr/share/backgrounds/mate/nature/LadyBird.jpg");
        const bool echt = QFile::copy(foto, m_ordner + QStringLiteral("/foto.jpg"));
        auto d = dialog(echt ? QStringLiteral("foto.jpg") : QStringLiteral("gross.png"));
        // Positions and sizes are read from here on, so the window must be laid out and on the
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // The first button sets the measure: a caption that was made to fit with a smaller type
        // would differ from it.
        const QFont grund = reiter(*d).at(0)->font();
        for (int i = 0; i < reiter(*d).size(); ++i) {
            QPushButton *k = reiter(*d).at(i);
            QCOMPARE(k->font().pointSizeF(), grund.pointSizeF());
            // The 6 pixels are room that must be left over beside the text, so a caption that just
            // touches the edges fails too.
            QVERIFY2(k->fontMetrics().horizontalAdvance(k->text()) + 6 <= k->width(), qPrintable(k->text()));
            // Rows of five are 21 pixels apart, beginning at 6. Button 14 is in row 14 / 5 = 2 and
            // so at 6 + 42 = 48; the last of the 20 buttons is in row 3, at 69.
            QCOMPARE(k->y(), 6 + (i / 5) * 21);
            QVERIFY(k->x() >= 8 && k->geometry().right() < 8 + 310);
            // The first button of a row has no left neighbour to compare with. QRect::right() is
            // the last column inside the rectangle, so + 1 means that the buttons touch without a
            // gap or an overlap.
            if (i % 5)
                QCOMPARE(k->x(), reiter(*d).at(i - 1)->geometry().right() + 1);
        }
        // Strict comparisons on both sides: the button may not share even one column of pixels
        // with either box.
        const QRect zurueck = benannt<GrafikButton>(d.get(), "cmdUebernehmen")->geometry();
        QVERIFY(zurueck.left() > benannt<Vorschaubox>(d.get(), "Picture1")->geometry().right());
        QVERIFY(zurueck.right() < benannt<Vorschaubox>(d.get(), "Picture2")->geometry().left());
        // Siblings are painted in the order of the child list, later ones on top. A visible
        // sibling whose area meets the button's must therefore come before it in the list, or it
        // would cover part of "<". Widgets deeper down are left out, since their geometry is
        // relative to another parent.
        for (QWidget *w : d->findChildren<QWidget *>())
            if (w != benannt<GrafikButton>(d.get(), "cmdUebernehmen") && w->parentWidget() == d.get() && w->isVisible()
                && w->geometry().intersects(zurueck))
                QVERIFY2(d->children().indexOf(w) < d->children().indexOf(benannt<GrafikButton>(d.get(), "cmdUebernehmen")), qPrintable(w->objectName()));

        // Unset in a normal run, and then no picture is saved. The folder is created if need be,
        // and a picture that cannot be saved fails the test.
        const QString ordner = qEnvironmentVariable("MM_SCREENSHOT");
        if (!ordner.isEmpty()) {
            QDir().mkpath(ordner);
            QVERIFY(d->grab().save(ordner + QStringLiteral("/picture_editing_dialog.png")));
        }
    }

    // Every entry button right after loading, in the order of the tabs, then with set controls.
    void eintraegeDerKnoepfe()
    {
        // One dialog serves both halves. The first clicks the buttons untouched and so fixes the
        // values at loading; the second changes controls step by step and asks for the entry text
        // without clicking.
        auto d = dialog();
        // The order here must match the expected strings below one to one: 18 buttons, and behind
        // their entries the empty one.
        const QList<QAbstractButton *> knoepfe = {
            benannt<GrafikButton>(d.get(), "Command5"), benannt<GrafikButton>(d.get(), "cmdButtonUebern"), benannt<GrafikButton>(d.get(), "cmdColorUebern"), benannt<GrafikButton>(d.get(), "cmdRedNoiseZurListe"), benannt<GrafikButton>(d.get(), "cmdWeichListe"),
            benannt<GrafikButton>(d.get(), "cmdBlurUebern"), benannt<GrafikButton>(d.get(), "cmdRahmenUebern"), benannt<GrafikButton>(d.get(), "cmdWaveUebern"), benannt<GrafikButton>(d.get(), "cmdZufallUebern"), benannt<GrafikButton>(d.get(), "cmdKontrastUebern"),
            benannt<GrafikButton>(d.get(), "cmdSWUebern"), benannt<GrafikButton>(d.get(), "Command3"), benannt<GrafikButton>(d.get(), "cmdKachelUebern"), benannt<GrafikButton>(d.get(), "Command4"), benannt<GrafikButton>(d.get(), "cmdRippleUebern"), benannt<GrafikButton>(d.get(), "cmdSchaerfUebern"),
            benannt<GrafikButton>(d.get(), "cmdDrehenUebern"), benannt<GrafikButton>(d.get(), "cmdSpiegelnUebern")};
        // A click inserts in front of the selected entry. That is the empty last one, and it stays
        // selected, so the entries line up in click order and the empty entry ends in row 18.
        for (QAbstractButton *b : knoepfe)
            b->click();
        // These texts are also what a saved list file holds. In Größe the pixel width and height
        // come first, then the two percentages, then True for percent or False for pixels; the row
        // with 640 and 480 further down shows which is which.
        const QStringList beimLaden = {
            QStringLiteral("Größe(100,100,100,100,True)"), QStringLiteral("Button(5,10,15)"), QStringLiteral("Color(20,1)"),
            QStringLiteral("RedNoise(5,2,20,0)"), QStringLiteral("WeichZ(0)"), QStringLiteral("Blureffect"),
            QStringLiteral("Rahmen(50,50,15,0,)"), QStringLiteral("Wave(10,0)"), QStringLiteral("Zufall"),
            QStringLiteral("Kontrast(5)"), QStringLiteral("SW-Photo"), QStringLiteral("Emboss"), QStringLiteral("Kachel(0,0)"),
            QStringLiteral("Helligkeit(0,1)"), QStringLiteral("Ripple(10,10)"), QStringLiteral("Schärfen"),
            QStringLiteral("Drehen(+90)"), QStringLiteral("Spiegeln(1)"), QString()};
        QCOMPARE(d->liste().eintraege(), beimLaden);
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->currentRow(), 18);

        // Set controls: each row changes controls, then reads its button's entry.
        struct Fall {
            // Changes the controls before the entry is read. The rows share one dialog, so
            // whatever a row sets is still set for the rows after it.
            std::function<void()> setze;
            QAbstractButton *knopf;
            QString erwartet;
        };
        // The lambdas refer to the dialog above and run in the loop below, while it is still open.
        // Values a row does not touch come from loading or from an earlier row.
        const std::vector<Fall> faelle = {
            {[&] { benannt<QRadioButton>(d.get(), "optGroesse1")->click(); benannt<QLineEdit>(d.get(), "txtBreitePixel")->setText(QStringLiteral("640"));
                   // The percent boxes are disabled by now, but setText works on a disabled box as
                   // well. Only the width is set to 50; the height follows it because the two are
                   // still coupled, which gives 50,50 in the entry.
                   benannt<QLineEdit>(d.get(), "txtHoehePixel")->setText(QStringLiteral("480")); benannt<QLineEdit>(d.get(), "txtBreitePozent")->setText(QStringLiteral("50")); },
             benannt<GrafikButton>(d.get(), "Command5"), QStringLiteral("Größe(640,480,50,50,False)")},
            {[&] { benannt<QSlider>(d.get(), "SldButtonLicht")->setValue(7); benannt<QSlider>(d.get(), "sldButtonSchatten")->setValue(0); benannt<QSlider>(d.get(), "sldButtonDicke")->setValue(100); },
             benannt<GrafikButton>(d.get(), "cmdButtonUebern"), QStringLiteral("Button(7,0,100)")},
            {[&] { benannt<QLineEdit>(d.get(), "txtColor")->setText(QStringLiteral("-30")); benannt<QCheckBox>(d.get(), "chkRotColorInt")->click(); benannt<QCheckBox>(d.get(), "chkGruenColorInt")->click();
                   // At loading the mask is 1, blue alone. Clicking all three boxes turns blue off
                   // and the other two on, so the mask becomes 7 - 1 = 6.
                   benannt<QCheckBox>(d.get(), "chkBlauColorInt")->click(); },
             benannt<GrafikButton>(d.get(), "cmdColorUebern"), QStringLiteral("Color(-30,6)")},
            {[&] { benannt<QRadioButton>(d.get(), "OptRedNoiseMethode2")->click(); benannt<QSlider>(d.get(), "sldRedNoiseRadius")->setValue(3); benannt<QSlider>(d.get(), "sldRedNoiseSchwelleOben")->setValue(90); },
             benannt<GrafikButton>(d.get(), "cmdRedNoiseZurListe"), QStringLiteral("RedNoise(3,2,90,3)")},
            {[&] { benannt<QSlider>(d.get(), "sldRahmenDicke")->setValue(20); // The colour and the texture come from their dialogs.
                   // 255 is pure red: the colour number keeps red in its lowest byte, as
                   // rahmenFarbe shows with 0x0000FF.
                   setzeFarbwahl([](qint32) { return std::optional<qint32>(255); });
                   // The path has a blank in it, which must reach the entry unchanged. Nothing
                   // here creates the file, so the entry is built from the chosen path alone.
                   setzeBearbeitungsdialoge({.mediendatei = [] { return QStringList{QStringLiteral("/a b/t.png")}; }});
                   // The colour must be chosen before the texture. Choosing a colour drops the
                   // texture, so with the two clicks swapped the entry would end in an empty path.
                   benannt<GrafikButton>(d.get(), "CmdColor")->click();
                   benannt<GrafikButton>(d.get(), "CmdSuchen")->click(); },
             benannt<GrafikButton>(d.get(), "cmdRahmenUebern"), QStringLiteral("Rahmen(50,50,20,255,/a b/t.png)")},
            {[&] { benannt<QSlider>(d.get(), "SldWave")->setValue(33); benannt<QCheckBox>(d.get(), "chkWaveBildHalb")->click(); }, benannt<GrafikButton>(d.get(), "cmdWaveUebern"), QStringLiteral("Wave(33,1)")},
            {[&] { benannt<QLineEdit>(d.get(), "txtKontrast")->setText(QString()); }, benannt<GrafikButton>(d.get(), "cmdKontrastUebern"), QStringLiteral("Kontrast()")},
            {[&] { benannt<QCheckBox>(d.get(), "chkKachelGroesseBeibehalten")->click(); }, benannt<GrafikButton>(d.get(), "cmdKachelUebern"), QStringLiteral("Kachel(0,1)")},
            {[&] { benannt<QSlider>(d.get(), "Slider1")->setValue(-40); benannt<QCheckBox>(d.get(), "chkMethode")->click(); }, benannt<GrafikButton>(d.get(), "Command4"), QStringLiteral("Helligkeit(-40,0)")},
            {[&] { benannt<QLineEdit>(d.get(), "txtRipple")->setText(QStringLiteral("3")); benannt<QSlider>(d.get(), "sldRippleVert")->setValue(77); },
             benannt<GrafikButton>(d.get(), "cmdRippleUebern"), QStringLiteral("Ripple(3,77)")},
            {[&] { benannt<QRadioButton>(d.get(), "opt90GradLinks")->click(); }, benannt<GrafikButton>(d.get(), "cmdDrehenUebern"), QStringLiteral("Drehen(-90)")},
            {[&] { benannt<QRadioButton>(d.get(), "optVertikal")->click(); }, benannt<GrafikButton>(d.get(), "cmdSpiegelnUebern"), QStringLiteral("Spiegeln(0)")},
            {[&] { benannt<QSlider>(d.get(), "sldWeichz")->setValue(-5); }, benannt<GrafikButton>(d.get(), "cmdWeichListe"), QStringLiteral("WeichZ(-5)")},
        };
        // The order of the rows counts, because the controls are not reset in between.
        for (const Fall &f : faelle) {
            f.setze();
            // eintragVon gives the text the button stands for, so the list and its selection play
            // no part in this half.
            QCOMPARE(d->eintragVon(f.knopf), f.erwartet);
        }
    }

    // Follows the list box and the list behind it through inserting and deleting; the two must
    // agree in their entries and in the selected row.
    void einfuegenUndLoeschen()
    {
        auto d = dialog();
        benannt<GrafikButton>(d.get(), "cmdKontrastUebern")->click();
        benannt<GrafikButton>(d.get(), "cmdKontrastUebern")->click();
        // Equal entries are kept side by side, since applying an effect twice differs from
        // applying it once.
        QCOMPARE(d->liste().eintraege(), QStringList({QStringLiteral("Kontrast(5)"), QStringLiteral("Kontrast(5)"), QString()}));
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->currentRow(), 2);
        // Del on the empty entry changes nothing.
        benannt<QListWidget>(d.get(), "List1")->setFocus();
        // The empty entry must outlast Del: it is the place in front of which new entries go at
        // the end of the list.
        QTest::keyClick(benannt<QListWidget>(d.get(), "List1"), Qt::Key_Delete);
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->count(), 3);
        // A selected first entry: "Zufall" goes in front of it.
        benannt<QListWidget>(d.get(), "List1")->setCurrentRow(0);
        // The new entry takes row 0 and the selection moves on to row 1 with the entry that was
        // selected before. Further clicks would therefore line up in click order here too.
        benannt<GrafikButton>(d.get(), "cmdZufallUebern")->click();
        QCOMPARE(d->liste().eintrag(0), QStringLiteral("Zufall"));
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->currentRow(), 1);
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->item(1)->text(), QStringLiteral("Kontrast(5)"));
        // Del removes the selected entry and selects the one that moved up.
        benannt<QListWidget>(d.get(), "List1")->setCurrentRow(0);
        QTest::keyClick(benannt<QListWidget>(d.get(), "List1"), Qt::Key_Delete);
        // Only the entry in the selected row goes; the two equal ones behind it both stay.
        QCOMPARE(d->liste().eintraege(), QStringList({QStringLiteral("Kontrast(5)"), QStringLiteral("Kontrast(5)"), QString()}));
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->currentRow(), 0);
        // The list keeps its own selected index beside that of the widget. New entries go to the
        // selected place, so the two must not drift apart.
        QCOMPARE(d->liste().auswahl(), 0);
    }

    // Saves a list from one dialog and opens it in another, so what arrives has gone through the
    // file.
    void speichernUndOeffnen()
    {
        const QString datei = m_ordner + QStringLiteral("/liste.apb");
        int startIndex = 0;
        QString start;
        // The hooks stand in for the file dialogs and return the same path. The saving one also
        // keeps the folder and the index it was given, to be checked once the first dialog is
        // gone.
        setzeBearbeitungsdialoge({.speichern = [&](const QString &s, int i) { start = s; startIndex = i; return datei; },
                                  .oeffnen = [&](const QString &, int) { return datei; }});
        {
            // The block ends the first dialog before the file is read and before the second one
            // opens.
            auto d = dialog();
            benannt<GrafikButton>(d.get(), "cmdZufallUebern")->click();
            benannt<GrafikButton>(d.get(), "cmdSpeichern")->click();
        }
        QCOMPARE(startIndex, 6);
        QCOMPARE(start, AppPfad);
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Opened without the text flag, so the line ends are compared byte for byte. Each entry
        // ends in CR LF, the empty one included, which makes the blank line at the end.
        QCOMPARE(f.readAll(), QByteArray("Zufall\r\n\r\n"));
        f.close();

        auto d = dialog();
        // The list gets an entry of its own first, to show that opening replaces the list and does
        // not add to it.
        benannt<GrafikButton>(d.get(), "cmdKontrastUebern")->click();
        benannt<GrafikButton>(d.get(), "cmdoeffnen")->click();
        QCOMPARE(d->liste().eintraege(), QStringList({QStringLiteral("Zufall"), QString()}));
        // After opening, the empty last entry is selected, so the next button adds behind the
        // entries that were read.
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->currentRow(), 1);
        // A cancelled dialog leaves the list.
        setzeBearbeitungsdialoge({.oeffnen = [](const QString &, int) { return QString(); }});
        benannt<GrafikButton>(d.get(), "cmdoeffnen")->click();
        // An empty path from the hook means that the user cancelled: "Zufall" and the empty entry
        // are still there, and no message appears.
        QCOMPARE(benannt<QListWidget>(d.get(), "List1")->count(), 2);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    // Opens two files that are not proper lists. The first is refused whole, with one message; the
    // second is read, and running "Test Liste" over it must still leave a result of the right size
    // and the source unchanged.
    void feindlicheListendatei()
    {
        // Too large to be a list: a message, the list as it was.
        const QString gross = m_ordner + QStringLiteral("/gross.apb");
        {
            QFile f(gross);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 5 MiB of one letter without a line end: read as a list it would be a single line of
            // that length.
            f.write(QByteArray(5 * 1024 * 1024, 'A'));
        }
        // Binary garbage: read as lines, the words are no effects, nothing breaks.
        const QString muell = m_ordner + QStringLiteral("/muell.apb");
        {
            QFile f(muell);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray b;
            // 131 is odd, so the values run through all 256 bytes before they repeat, zero bytes
            // and line ends among them: i = 2 gives 269 - 256 = 13, a carriage return in the third
            // byte.
            for (int i = 0; i < 3000; ++i)
                b.append(char((i * 131 + 7) % 256));
            // Lines with real effect names but bad arguments: a number too large for 32 bits, a
            // negative size, a missing closing bracket, and a wave far beyond what the slider test
            // uses. They reach the argument checks, which the garbage before them may not.
            b.append("\r\nRahmen(50,50,9999999999,0,)\r\nGröße(-5,0,0,0,False)\r\nKachel(0,0\r\nWave(100000,1)\r\n");
            f.write(b);
        }
        // The hook refers to this variable, so assigning another path is enough to have the next
        // click open the other file.
        QString welche = gross;
        setzeBearbeitungsdialoge({.oeffnen = [&](const QString &, int) { return welche; }});
        auto d = dialog();
        benannt<GrafikButton>(d.get(), "cmdKontrastUebern")->click();
        benannt<GrafikButton>(d.get(), "cmdoeffnen")->click();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.contains(gross));
        // The refused file leaves the earlier entry in place: the list is not emptied before the
        // file has been accepted.
        QCOMPARE(d->liste().eintraege(), QStringList({QStringLiteral("Kontrast(5)"), QString()}));

        welche = muell;
        benannt<GrafikButton>(d.get(), "cmdoeffnen")->click();
        // Still the one message from the large file: the garbage is taken in silently.
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        // How the garbage splits into lines does not matter here; the four lines written on
        // purpose alone make at least four entries.
        QVERIFY(benannt<QListWidget>(d.get(), "List1")->count() >= 4);
        const QImage vorher = benannt<Vorschaubox>(d.get(), "Picture1")->bild;
        benannt<GrafikButton>(d.get(), "cmdListeTest")->click();
        // The result has the size of the box although the list asks for impossible sizes.
        QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture2")->bild.size(), QSize(181, 153));
        QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture1")->bild, vorher);
    }

    // Goes through the two ways of giving a size, the coupling of the percentages and the limits
    // of the boxes. The steps build on each other, so their order must be kept.
    void groessenOptionen()
    {
        auto d = dialog();
        // The starting state: percent is chosen, the percentages are coupled, and the pixel boxes
        // are closed.
        QVERIFY(benannt<QLineEdit>(d.get(), "txtBreitePozent")->isEnabled() && benannt<QCheckBox>(d.get(), "chkProzgleich")->isEnabled() && !benannt<QLineEdit>(d.get(), "txtBreitePixel")->isEnabled());
        benannt<QRadioButton>(d.get(), "optGroesse1")->click();
        QVERIFY(!benannt<QLineEdit>(d.get(), "txtBreitePozent")->isEnabled() && !benannt<QLineEdit>(d.get(), "txtHoeheProzent")->isEnabled() && !benannt<QCheckBox>(d.get(), "chkProzgleich")->isEnabled());
        QVERIFY(benannt<QLineEdit>(d.get(), "txtBreitePixel")->isEnabled() && benannt<QLineEdit>(d.get(), "txtHoehePixel")->isEnabled());
        benannt<QRadioButton>(d.get(), "optGroesse0")->click();
        // Ticked: the height follows the width, and a typed height is overwritten by it.
        benannt<QLineEdit>(d.get(), "txtBreitePozent")->setText(QStringLiteral("70"));
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtHoeheProzent")->text(), QStringLiteral("70"));
        benannt<QLineEdit>(d.get(), "txtHoeheProzent")->setText(QStringLiteral("30"));
        // Setting 30 is undone at once, because while the box is ticked the height takes its value
        // from the width, which is still 70.
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtHoeheProzent")->text(), QStringLiteral("70"));
        // Not ticked: each on its own; ticking copies once.
        benannt<QCheckBox>(d.get(), "chkProzgleich")->click();
        benannt<QLineEdit>(d.get(), "txtHoeheProzent")->setText(QStringLiteral("30"));
        benannt<QLineEdit>(d.get(), "txtBreitePozent")->setText(QStringLiteral("40"));
        // Without the coupling, the new width of 40 leaves the typed height alone.
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtHoeheProzent")->text(), QStringLiteral("30"));
        benannt<QCheckBox>(d.get(), "chkProzgleich")->click();
        // Ticking copies from the width to the height and not the other way: 30 becomes 40.
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtHoeheProzent")->text(), QStringLiteral("40"));
        // Beyond the range: the message, and the box holds the limit.
        QVERIFY(m_meldungen.meldungen.empty());
        benannt<QLineEdit>(d.get(), "txtBreitePozent")->setText(QStringLiteral("1001"));
        // One message, although two boxes change. The width is cut back to 1000 and the height
        // gets that allowed value, so it has nothing to complain about.
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtBreitePozent")->text(), QStringLiteral("1000"));
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtHoeheProzent")->text(), QStringLiteral("1000"));
        benannt<QLineEdit>(d.get(), "txtBreitePixel")->setText(QStringLiteral("20000"));
        // The pixel boxes have a limit of their own, 10000. Going over it sets the limit without a
        // message, as the unchanged count below shows.
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtBreitePixel")->text(), QStringLiteral("10000"));
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
    }

    // Checks how text boxes, sliders and labels follow one another, and when a change draws a
    // result. It runs on a single dialog, so the threshold steps start from the values the steps
    // before them left.
    void texteUndSchieber()
    {
        auto d = dialog();
        benannt<QLineEdit>(d.get(), "txtColor")->setText(QStringLiteral("300"));
        // A value out of range is refused here and not cut to a limit: the box goes back to the 20
        // it had at loading.
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtColor")->text(), QStringLiteral("20"));
        benannt<QLineEdit>(d.get(), "txtBrightness")->setText(QString());
        // The boxes treat empty text differently. This one turns it into 0 at once, while the
        // contrast box below stays empty and its slider keeps the last number, 5.
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtBrightness")->text(), QStringLiteral("0"));
        benannt<QLineEdit>(d.get(), "txtKontrast")->setText(QString());
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtKontrast")->text(), QString());
        QCOMPARE(benannt<QSlider>(d.get(), "sldKontrast")->value(), 5);
        benannt<QLineEdit>(d.get(), "txtKontrast")->setText(QStringLiteral("-17"));
        QCOMPARE(benannt<QSlider>(d.get(), "sldKontrast")->value(), -17);

        // Thresholds.
        benannt<QSlider>(d.get(), "sldRedNoiseSchwelle")->setValue(30);
        // The upper threshold was 20. A lower one of 30 pushes it to 30 + 1 = 31, and its text box
        // follows.
        QCOMPARE(benannt<QSlider>(d.get(), "sldRedNoiseSchwelleOben")->value(), 31);
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtRedNoiseSchwelleOben")->text(), QStringLiteral("31"));
        benannt<QSlider>(d.get(), "sldRedNoiseSchwelle")->setValue(2);
        benannt<QSlider>(d.get(), "sldRedNoiseSchwelleOben")->setValue(1);
        // The other direction: an upper threshold of 1 is below the lower one of 2 and pushes it
        // down to 1 - 1 = 0.
        QCOMPARE(benannt<QSlider>(d.get(), "sldRedNoiseSchwelle")->value(), 0);
        benannt<QSlider>(d.get(), "sldRedNoiseSchwelleOben")->setValue(20);
        benannt<QSlider>(d.get(), "sldRedNoiseSchwelle")->setValue(20);
        // Equal thresholds are allowed. The partner moves only when the two have crossed, so 20
        // stays 20.
        QCOMPARE(benannt<QSlider>(d.get(), "sldRedNoiseSchwelleOben")->value(), 20);
        // At the ends the partner is clamped.
        benannt<QSlider>(d.get(), "sldRedNoiseSchwelle")->setValue(255);
        // One above 255 would leave the slider's range, so the upper threshold stops at 255.
        // Below, one under 0 stops at 0 in the same way.
        QCOMPARE(benannt<QSlider>(d.get(), "sldRedNoiseSchwelleOben")->value(), 255);
        benannt<QSlider>(d.get(), "sldRedNoiseSchwelleOben")->setValue(0);
        QCOMPARE(benannt<QSlider>(d.get(), "sldRedNoiseSchwelle")->value(), 0);

        // Noise methods enable the radius controls.
        QVERIFY(!benannt<QSlider>(d.get(), "sldRedNoiseRadius")->isEnabled());
        // The radius is open for method 2 and closed again for method 1; before a method has been
        // chosen it is closed as well.
        benannt<QRadioButton>(d.get(), "OptRedNoiseMethode2")->click();
        QVERIFY(benannt<QSlider>(d.get(), "sldRedNoiseRadius")->isEnabled() && benannt<QLineEdit>(d.get(), "txtRedNoiseRadius")->isEnabled());
        benannt<QRadioButton>(d.get(), "OptRedNoiseMethode1")->click();
        QVERIFY(!benannt<QSlider>(d.get(), "sldRedNoiseRadius")->isEnabled());

        // Arrow keys and page steps on a frame slider update its label.
        benannt<QSlider>(d.get(), "sldRahmenDicke")->setFocus();
        // The thickness starts at 15: the arrow key adds 1, and the page step that follows adds 5,
        // which makes 21.
        QTest::keyClick(benannt<QSlider>(d.get(), "sldRahmenDicke"), Qt::Key_Right);
        QCOMPARE(benannt<QLabel>(d.get(), "lblRahmenDicke")->text(), QStringLiteral("16"));
        QTest::keyClick(benannt<QSlider>(d.get(), "sldRahmenDicke"), Qt::Key_PageUp);
        QCOMPARE(benannt<QLabel>(d.get(), "lblRahmenDicke")->text(), QStringLiteral("21"));

        // AutoTest off: only the display; on: the result too.
        QVERIFY(benannt<Vorschaubox>(d.get(), "Picture2")->bild.isNull());
        // The text follows the slider, but the result box must stay empty, since "chkAutoTest" is
        // not ticked yet.
        benannt<QSlider>(d.get(), "sldKontrast")->setValue(60);
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtKontrast")->text(), QStringLiteral("60"));
        QVERIFY(benannt<Vorschaubox>(d.get(), "Picture2")->bild.isNull());
        benannt<QCheckBox>(d.get(), "chkAutoTest")->click();
        // The value must differ from the 60 set above: a slider that is set to the value it
        // already has sends no change signal, and nothing would be drawn.
        benannt<QSlider>(d.get(), "sldKontrast")->setValue(80);
        QVERIFY(!benannt<Vorschaubox>(d.get(), "Picture2")->bild.isNull());
        // Besides being there, the result must differ from the source, so a plain copy would not
        // pass.
        QVERIFY(benannt<Vorschaubox>(d.get(), "Picture2")->bild != benannt<Vorschaubox>(d.get(), "Picture1")->bild);
    }

    // The tests pass what the controls say: the saturation mask and the noise method.
    void testsLesenDieSteuerelemente()
    {
        auto d = dialog();
        // Taken once: a test draws into the result box and leaves the source alone, so each
        // expected picture below can start from this one.
        const QImage quelle = benannt<Vorschaubox>(d.get(), "Picture1")->bild;
        struct Fall {
            bool rot, gruen, blau;
            int maske;
        };
        // Blue has the value 1 and the three together make 7. The first row is the state at
        // loading, so it needs no click at all.
        for (const Fall f : {Fall{false, false, true, 1}, Fall{true, true, true, 7}, Fall{false, false, false, 0}}) {
            // A click flips the box, so it may be made only where the state differs from the
            // wanted one.
            if (benannt<QCheckBox>(d.get(), "chkRotColorInt")->isChecked() != f.rot)
                benannt<QCheckBox>(d.get(), "chkRotColorInt")->click();
            if (benannt<QCheckBox>(d.get(), "chkGruenColorInt")->isChecked() != f.gruen)
                benannt<QCheckBox>(d.get(), "chkGruenColorInt")->click();
            if (benannt<QCheckBox>(d.get(), "chkBlauColorInt")->isChecked() != f.blau)
                benannt<QCheckBox>(d.get(), "chkBlauColorInt")->click();
            benannt<GrafikButton>(d.get(), "cmdFarbeTest")->click();
            cDIBSection e;
            // The expected picture is computed here with the same effect on the same source. 20 is
            // the strength the dialog has at loading, so the mask is the one thing that varies.
            e.CreateFromPicture(quelle);
            PictureProgress p;
            e.effectFarbeSaturation(20, f.maske, p);
            // Comparing two images takes their format into account too, so both are brought to one
            // format first.
            QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture2")->bild.convertToFormat(QImage::Format_RGB32), e.Picture().convertToFormat(QImage::Format_RGB32));
        }
        // The first round, k = -1, tests before a method has been chosen and expects method 0. The
        // buttons are numbered from 0 but the methods from 1, so button k stands for method k + 1.
        for (int k = -1; k < 4; ++k) {
            if (k >= 0)
                benannt<QRadioButton>(d.get(), QStringLiteral("OptRedNoiseMethode") + QString::number(k))->click();
            benannt<GrafikButton>(d.get(), "cmdTestRedNoise")->click();
            cDIBSection e;
            e.CreateFromPicture(quelle);
            PictureProgress p;
            // 5, 2 and 20 are the values at loading, the same as in the entry RedNoise(5,2,20,0).
            e.EffectReduceNoise(p, 5, 2, 20, k + 1, false);
            QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture2")->bild.convertToFormat(QImage::Format_RGB32), e.Picture().convertToFormat(QImage::Format_RGB32));
        }
    }

    // Follows the source box through its views in one go: fitted, 1:1 with panning, back to
    // fitted, and then "<". The offset carries over between the steps, so the expected numbers
    // depend on the moves before.
    void quellbox()
    {
        auto d = dialog();
        // Fitted: the whole picture stretched over the box, top-left and bottom-right quarters.
        const QImage passend = benannt<Vorschaubox>(d.get(), "Picture1")->bild;
        // The picture is stretched to the box and does not keep its proportions: 400 x 300 becomes
        // 181 x 153.
        QCOMPARE(passend.size(), QSize(181, 153));
        // The probes lie a little inside the corners, well away from the middle lines where
        // scaling mixes the quarters.
        QCOMPARE(qBlue(passend.pixel(2, 2)), 200);
        QCOMPARE(qBlue(passend.pixel(178, 150)), 20);
        QCOMPARE(qGreen(passend.pixel(178, 150)), 40);

        // 1:1 on the large picture: panning 10 then 1 more moves 10 and 11.
        benannt<GrafikButton>(d.get(), "cmdOriginal1zu1")->click();
        QVERIFY(d->ansicht1zu1());
        QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture1")->cursor().shape(), Qt::SizeAllCursor);
        QTest::mousePress(benannt<Vorschaubox>(d.get(), "Picture1"), Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseMove(benannt<Vorschaubox>(d.get(), "Picture1"), QPoint(60, 50));
        QCOMPARE(d->versatz().x(), 10);
        QTest::mouseMove(benannt<Vorschaubox>(d.get(), "Picture1"), QPoint(61, 50));
        // The second move adds 11, not 1: a move adds its whole distance from the point where the
        // button was pressed, so 10 + (61 - 50) = 21.
        QCOMPARE(d->versatz().x(), 21);
        // Far to the right and down: stops at the edges.
        QTest::mouseMove(benannt<Vorschaubox>(d.get(), "Picture1"), QPoint(180, 150));
        // 21 + (180 - 50) = 151, still below the limit of 219.
        QCOMPARE(d->versatz().x(), 151);
        QTest::mouseMove(benannt<Vorschaubox>(d.get(), "Picture1"), QPoint(180, 150));
        // The same position again adds another 130, which would be 281; the offset stops where the
        // right edge of the picture meets that of the box.
        QCOMPARE(d->versatz().x(), 400 - 181);
        // Down, the two moves to 150 add 100 each; 200 is more than the picture has left below the
        // box, so it stops at 147.
        QCOMPARE(d->versatz().y(), 300 - 153);
        QTest::mouseRelease(benannt<Vorschaubox>(d.get(), "Picture1"), Qt::LeftButton, {}, QPoint(180, 150));
        // The window shows the picture's pixels at the offset.
        {
            // Read from the file and not from the dialog, so the check does not rest on the
            // dialog's own copy of the picture.
            cDIBSection q;
            q.CreateFromPicture(QImage(m_ordner + QStringLiteral("/gross.png")));
            QCOMPARE(px(benannt<Vorschaubox>(d.get(), "Picture1")->bild, 0, 0), px(q.Picture(), d->versatz().x(), d->versatz().y()));
        }
        // A wave preview leaves the 1:1 picture: panning back still works.
        benannt<QSlider>(d.get(), "SldWave")->setValue(20);
        QTest::mousePress(benannt<Vorschaubox>(d.get(), "Picture1"), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(benannt<Vorschaubox>(d.get(), "Picture1"), QPoint(0, 100));
        // A drag to the left lowers the offset by its length: 219 - 100 = 119.
        QCOMPARE(d->versatz().x(), 400 - 181 - 100);
        QTest::mouseRelease(benannt<Vorschaubox>(d.get(), "Picture1"), Qt::LeftButton, {}, QPoint(0, 100));

        // After "Einpassen" a drag does nothing.
        benannt<GrafikButton>(d.get(), "cmdOriginalEinpassen")->click();
        QVERIFY(!d->ansicht1zu1());
        // Leaving the 1:1 view does not have to reset the offset, so the test compares with the
        // value found here and not with 0.
        const int vx = d->versatz().x();
        QTest::mousePress(benannt<Vorschaubox>(d.get(), "Picture1"), Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseMove(benannt<Vorschaubox>(d.get(), "Picture1"), QPoint(80, 50));
        QTest::mouseRelease(benannt<Vorschaubox>(d.get(), "Picture1"), Qt::LeftButton, {}, QPoint(80, 50));
        QCOMPARE(d->versatz().x(), vx);
        // The fitted picture is the same as at the start: neither panning nor the wave preview has
        // changed the source.
        QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture1")->bild, passend);

        // "<": the next test works on the previous result.
        benannt<GrafikButton>(d.get(), "cmdSWWeiss")->click();
        // The grey result is kept here because the next test replaces what is in the result box.
        const QImage grau = benannt<Vorschaubox>(d.get(), "Picture2")->bild;
        benannt<GrafikButton>(d.get(), "cmdUebernehmen")->click();
        QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture1")->bild, grau);
        benannt<GrafikButton>(d.get(), "cmdKontrast")->click();
        // The expected picture is contrast 5 over the grey one. Had "<" changed the display alone,
        // the dialog would still work on the coloured picture and the two would differ.
        cDIBSection e;
        e.CreateFromPicture(grau);
        PictureProgress p;
        e.effectKontrastBits(5, p);
        QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture2")->bild.convertToFormat(QImage::Format_RGB32), e.Picture().convertToFormat(QImage::Format_RGB32));
    }

    // The picture is smaller than the box, so at 1:1 there is nothing to pan and the rest of the
    // box must be filled.
    void einsZuEinsKlein()
    {
        auto d = dialog(QStringLiteral("klein.png"));
        benannt<GrafikButton>(d.get(), "cmdOriginal1zu1")->click();
        const QImage b = benannt<Vorschaubox>(d.get(), "Picture1")->bild;
        QCOMPARE(qBlue(b.pixel(0, 0)), 200);
        // (59,39) is the picture's last pixel, so the whole picture is shown unscaled from the top
        // left corner.
        QCOMPARE(qBlue(b.pixel(59, 39)), 20);
        QCOMPARE(px(b, 60, 0), 0u); // beyond the picture: black
        QCOMPARE(px(b, 0, 40), 0u);
        QTest::mousePress(benannt<Vorschaubox>(d.get(), "Picture1"), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(benannt<Vorschaubox>(d.get(), "Picture1"), QPoint(40, 30));
        // The room to pan would be 60 - 181, a negative number. The offset must stay at 0, or the
        // copy would begin outside the picture.
        QCOMPARE(d->versatz().x(), 0);
        QCOMPARE(d->versatz().y(), 0);
    }

    // Without a source picture the buttons stay usable, but they must draw nothing and show no
    // message.
    void ohneAuswahlUndUnlesbar()
    {
        // Nothing selected: no source, tests draw nothing.
        auto d = dialog(QString());
        QVERIFY(benannt<Vorschaubox>(d.get(), "Picture1")->bild.isNull());
        benannt<GrafikButton>(d.get(), "cmdKontrast")->click();
        benannt<GrafikButton>(d.get(), "cmdListeTest")->click();
        // The wave slider draws a preview without "chkAutoTest", so it has to cope with a missing
        // source on its own.
        benannt<QSlider>(d.get(), "SldWave")->setValue(3);
        QVERIFY(benannt<Vorschaubox>(d.get(), "Picture2")->bild.isNull());
        // A file no decoder reads: no message, no source.
        QFile f(m_ordner + QStringLiteral("/kaputt.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The blank after \xE0 matters: a hex escape takes in every hex digit that follows, so a
        // letter from a to f there would become part of the byte.
        f.write("\xFF\xD8\xFF\xE0 not really a jpeg");
        // Closed before the dialog opens, so the bytes are written out and not held in the file's
        // buffer.
        f.close();
        auto k = dialog(QStringLiteral("kaputt.jpg"));
        benannt<GrafikButton>(k.get(), "cmdOriginal1zu1")->click();
        benannt<GrafikButton>(k.get(), "cmdTestRahmen")->click();
        QVERIFY(m_meldungen.meldungen.empty());
    }

    // A selected picture that is there but cannot be read (damaged strips, cut short, random
    // data) is not shown as black: the source box says that it cannot be read, and why, fitted
    // and 1:1, and so does "Vollbild" while there is no result; one that has gone says it is
    // missing. Tests draw nothing from it, and nothing asks the user.
    void unlesbaresBildSagtWarum()
    {
        struct Fall {
            QString name;
            QByteArray bytes; // empty: the file is missing
        };
        QList<Fall> faelle;
        for (const damagedpictures::Picture &p : damagedpictures::all())
            faelle.push_back({QString::fromStdString(p.name), p.bytes});
        // Without bytes no file is written below, so this row has a selected name that leads
        // nowhere.
        faelle.push_back({QStringLiteral("weg.jpg"), {}});
        for (const Fall &f : faelle) {
            const QString pfad = m_ordner + QLatin1Char('/') + f.name;
            // Stays empty for the missing file. From here on, an empty reason means "missing" and
            // any other means "cannot be read".
            QString grund;
            if (!f.bytes.isEmpty()) {
                QFile datei(pfad);
                QVERIFY(datei.open(QIODevice::WriteOnly));
                datei.write(f.bytes);
                datei.close();
                cDIBSection nichts;
                // Makes sure first that the loader refuses the picture. The reason is fetched
                // right after this, before the dialog loads pictures of its own.
                QVERIFY2(!ladeBildInDib(nichts, pfad), qPrintable(f.name));
                grund = letzterLadefehler();
                QVERIFY(!grund.isEmpty());
            }
            const QString text = grund.isEmpty() ? Bildelement::fehlttext(f.name) : Bildelement::unlesbartext(f.name, grund);
            auto d = dialog(f.name);
            Vorschaubox *quelle = benannt<Vorschaubox>(d.get(), "Picture1");
            for (const char *knopf : {"cmdOriginalEinpassen", "cmdOriginal1zu1"}) {
                benannt<GrafikButton>(d.get(), knopf)->click();
                QVERIFY(quelle->bild.isNull());
                // The tool tip carries the whole text, so it can be compared exactly, the file
                // name and the reason included.
                QCOMPARE(quelle->toolTip(), text);
                // The grey box of a picture element that cannot show its picture, not black.
                const QImage gezeigt = quelle->grab().toImage();
                // The probe is taken in the middle of the width, close to the top edge.
                QCOMPARE(gezeigt.pixelColor(gezeigt.width() / 2, 3), QColor(0xe0, 0xe0, 0xe0));
            }
            benannt<GrafikButton>(d.get(), "cmdSWWeiss")->click();
            QVERIFY(benannt<Vorschaubox>(d.get(), "Picture2")->bild.isNull());

            bool gesehen = false;
            // Set up before the click on "cmdZoom", because the view opens within that click. The
            // handler has to close the view, or the click would not return.
            modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
                gesehen = true;
                Orbik *o = benannt<Orbik>(v, "Image1");
                QVERIFY(o->Picture().isNull());
                // The view keeps the two cases apart: an unreadable file has a reason and no
                // missing name, and a missing one has the name and no reason.
                QCOMPARE(o->Ladefehler(), grund);
                QCOMPARE(o->FehlendeDatei(), grund.isEmpty() ? f.name : QString());
                v->close();
            });
            benannt<GrafikButton>(d.get(), "cmdZoom")->click();
            // If the view did not open, the checks inside the handler would not run at all, so
            // this makes sure that they did.
            QVERIFY2(gesehen, qPrintable(f.name));
        }
        QVERIFY(m_meldungen.meldungen.empty());
    }

    // While the helper that reads the source or a frame's texture says nothing, the dialog goes
    // on: what was posted to it runs, and the wait cursor shows that it works. Esc breaks the
    // read off and nothing asks. The source box, fitted and 1:1, then says so, as it says why any
    // file gives no picture; a texture stays chosen.
    void schweigenderHelferHaeltDenDialogNicht_data()
    {
        // Each row names the button whose click starts a read: two for the source picture, one for
        // the frame's texture.
        QTest::addColumn<QString>("knopf");
        QTest::newRow("fitted") << "cmdOriginalEinpassen";
        QTest::newRow("1:1") << "cmdOriginal1zu1";
        QTest::newRow("texture") << "CmdSuchen";
    }
    void schweigenderHelferHaeltDenDialogNicht()
    {
        QFETCH(QString, knopf);
        const QString datei = m_ordner + QStringLiteral("/schweigt.png");
        // The file itself is a good picture, so a read that fails does so because of the silence
        // and not because of the bytes.
        QVERIFY(schreibeViertel(datei, 60, 40));
        const bool textur = knopf == QLatin1String("CmdSuchen");
        setzeBearbeitungsdialoge({.mediendatei = [&] { return QStringList{datei}; }});
        // For the texture the source is another file. The one read that meets the silence is then
        // the one the click starts.
        auto d = dialog(textur ? QStringLiteral("klein.png") : QStringLiteral("schweigt.png"));
        // Made after the dialog, so the read at opening is over by now and the one from the click
        // is the one that counts.
        EscImSchweigen stumm(QStringLiteral("schweigt.png"), d.get());
        benannt<GrafikButton>(d.get(), qPrintable(knopf))->click();
        QCOMPARE(stumm.helfer.beendet(), 1);
        QVERIFY(stumm.wartete);
        // The cursor was noted during the wait. The next check finds no override cursor, so it has
        // been taken back after the read was broken off.
        QCOMPARE(stumm.zeiger, Qt::WaitCursor);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(stumm.helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        QVERIFY(d->isVisible());
        QVERIFY(m_meldungen.meldungen.empty());
        if (textur) {
            // Breaking off the read does not undo the choice: the path stays, though its picture
            // could not be loaded.
            QCOMPARE(d->rahmenBild(), datei);
            return;
        }
        const Vorschaubox *quelle = benannt<Vorschaubox>(d.get(), "Picture1");
        QVERIFY(quelle->bild.isNull());
        // With an empty reason the text is just the opening part. What follows it in the tool tip
        // is the reason, and it is read back below to check its kind and not its wording.
        const QString kopf = Bildelement::unlesbartext(QStringLiteral("schweigt.png"), QString());
        QVERIFY2(quelle->toolTip().startsWith(kopf), qPrintable(quelle->toolTip()));
        refusal::Refusal gesagt;
        QVERIFY(refusaltext::read(quelle->toolTip().mid(kopf.size()), gesagt));
        QCOMPARE(int(gesagt.kind), int(refusal::Kind::BrokenOff));
    }

    // The test takes over the timer and calls the tick itself, so the values do not depend on how
    // fast the machine is.
    void wellenAnimation()
    {
        auto d = dialog();
        QTimer *t = benannt<QTimer>(d.get(), "tmrWave");
        QCOMPARE(t->interval(), 100);
        benannt<GrafikButton>(d.get(), "cmdWave")->click();
        QVERIFY(t->isActive());
        // The button starts the timer and shortens its interval from 100 to 10 milliseconds.
        QCOMPARE(t->interval(), 10);
        t->stop(); // ticks are driven here
        QList<int> gesehen;
        for (int i = 0; i < 4; ++i) {
            d->WellenTick();
            gesehen << benannt<QSlider>(d.get(), "SldWave")->value();
        }
        // The slider stands at 10 when loaded. It climbs to 12 and then starts again at 1, so 0, a
        // wave of no height, does not occur here.
        QCOMPARE(gesehen, QList<int>({11, 12, 1, 2}));
        QVERIFY(!benannt<Vorschaubox>(d.get(), "Picture2")->bild.isNull());
        benannt<QSlider>(d.get(), "SldWave")->setValue(50);
        d->WellenTick();
        // A value set by hand beyond 12 also goes back to 1 at the next tick; it does not count on
        // from 50.
        QCOMPARE(benannt<QSlider>(d.get(), "SldWave")->value(), 1);
    }

    // "Vollbild" shows the result's drawing in the full-screen view; "Hilfe" says there is none.
    void vollbildUndHilfe()
    {
        auto d = dialog();
        benannt<GrafikButton>(d.get(), "cmdSWWeiss")->click();
        const QImage ergebnis = benannt<Vorschaubox>(d.get(), "Picture2")->bild;
        // Filled inside the handler, since the view is closed by the time the click returns.
        QImage gezeigt;
        modalhelper::wennOffen<frmPicView>([&](frmPicView *v) {
            gezeigt = benannt<Orbik>(v, "Image1")->Picture();
            v->close();
        });
        benannt<GrafikButton>(d.get(), "cmdZoom")->click();
        QCOMPARE(gezeigt.convertToFormat(QImage::Format_RGB32), ergebnis.convertToFormat(QImage::Format_RGB32));
        benannt<GrafikButton>(d.get(), "cmdHilfe")->click();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Zu MirvoMirvo ist keine Hilfe installiert."));
    }

    // Runs a two-entry list in the dialog and again by hand, entry by entry, through the same
    // functions the list is made of.
    void testListe()
    {
        auto d = dialog();
        benannt<GrafikButton>(d.get(), "cmdKontrastUebern")->click();
        benannt<GrafikButton>(d.get(), "cmdBlurUebern")->click();
        benannt<GrafikButton>(d.get(), "cmdListeTest")->click();
        cDIBSection R;
        // The list test works on the fitted picture in the source box and not on the file, so the
        // expected picture must start from that too.
        R.CreateFromPicture(benannt<Vorschaubox>(d.get(), "Picture1")->bild);
        PictureRandom z(1);
        // The order is that of the clicks; blurring first and raising the contrast afterwards
        // would give another picture.
        for (const QString &e : {QStringLiteral("Kontrast(5)"), QStringLiteral("Blureffect")})
            QVERIFY(effektliste::fuehreVorschauAus(R, effektliste::teile(e), false, z));
        QCOMPARE(benannt<Vorschaubox>(d.get(), "Picture2")->bild.convertToFormat(QImage::Format_RGB32), R.Picture().convertToFormat(QImage::Format_RGB32));
    }

    void anhangUndOrdner()
    {
        // The time is passed in, so the text is fixed. The day comes before the month, the parts
        // have leading zeros, and there is no colon or slash in it, since it becomes part of a
        // file name.
        QCOMPARE(FrmGroesseAendern::standardAnhang(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
                 QStringLiteral("Work04-03-2026 05-06-07"));
        auto d = dialog();
        // "/" and what Windows-1252 cannot hold are refused as typed.
        benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen")->clear();
        for (const QString &z : {QStringLiteral("a"), QStringLiteral("/"), QStringLiteral("b"), QString(QChar(0x4E2D)),
                                 QStringLiteral("c")}) {
            // The character travels as the event's text and the key code is left unknown, so
            // characters without a key of their own can be typed too. sendEvent returns after the
            // box has handled it.
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, z);
            QApplication::sendEvent(benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen"), &e);
        }
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen")->text(), QStringLiteral("abc"));
        benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen")->setText(QStringLiteral("x/y"));
        // A text set from code does not pass through Qt's validator, yet the slash is gone: the
        // dialog cleans such texts itself.
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen")->text(), QStringLiteral("xy"));
        // A "/" that got there some other way: "OK" says so and the dialog stays.
        benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen")->setValidator(nullptr);
        benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen")->setText(QStringLiteral("x/y"));
        benannt<GrafikButton>(d.get(), "cmdOK")->click();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::Ausruf);
        QCOMPARE(m_meldungen.meldungen[0].title, QStringLiteral("Hinweis"));
        QVERIFY(d->isVisible());
        // Still the 0 from init: the refused "OK" has not ended the dialog.
        QCOMPARE(DialogErgebnis, 0);
        // The folder chooser: cancel keeps the box, "FREI" empties it.
        QString antwort = QStringLiteral("/tmp/aus");
        // The hook reads the variable at the time of the click, so the test changes the answer
        // between clicks without setting a new hook.
        setzeBearbeitungsdialoge({.pfadSuchen = [&](const QString &) { return antwort; }});
        benannt<GrafikButton>(d.get(), "CmdDatei")->click();
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtSpeichernVerzeichnis")->text(), QStringLiteral("/tmp/aus"));
        antwort.clear();
        benannt<GrafikButton>(d.get(), "CmdDatei")->click();
        // An empty answer means cancelled and keeps the folder. This is why emptying the box needs
        // a word of its own, "FREI".
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtSpeichernVerzeichnis")->text(), QStringLiteral("/tmp/aus"));
        antwort = QStringLiteral("FREI");
        benannt<GrafikButton>(d.get(), "CmdDatei")->click();
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtSpeichernVerzeichnis")->text(), QString());
        // "Überschreiben" disables the new-file options.
        benannt<QRadioButton>(d.get(), "OpSpeichern0")->click();
        QVERIFY(!benannt<QLineEdit>(d.get(), "txtSpeichernNameAnhaengen")->isEnabled() && !benannt<QComboBox>(d.get(), "cmbDateityp")->isEnabled()
                && !benannt<QLineEdit>(d.get(), "txtSpeichernVerzeichnis")->isEnabled());
        benannt<QCheckBox>(d.get(), "chkPixelGroesse")->click();
        // The two filter boxes open with their own tick box, although overwriting is chosen and
        // the new-file options are closed.
        QVERIFY(benannt<QLineEdit>(d.get(), "txtBreiteFilter")->isEnabled() && benannt<QLineEdit>(d.get(), "txtHoeheFilter")->isEnabled());
    }

    // The frame colour: a cancelled colour dialog keeps the colour, and drops the texture.
    void rahmenFarbe()
    {
        // Red in the low byte. The optional lets the same hook stand for a chosen colour and, once
        // reset, for a cancelled dialog.
        std::optional<qint32> antwort = 0x0000FF;
        setzeFarbwahl([&](qint32) { return antwort; });
        setzeBearbeitungsdialoge({.mediendatei = [&] { return QStringList{m_ordner + QStringLiteral("/klein.png")}; }});
        auto d = dialog();
        benannt<GrafikButton>(d.get(), "CmdColor")->click();
        QCOMPARE(d->rahmenFarbe(), 0x0000FF);
        antwort.reset();
        benannt<GrafikButton>(d.get(), "CmdSuchen")->click();
        QCOMPARE(d->rahmenBild(), m_ordner + QStringLiteral("/klein.png"));
        benannt<GrafikButton>(d.get(), "CmdColor")->click();
        QCOMPARE(d->rahmenFarbe(), 0x0000FF);
        // The click on the colour button drops the texture even though no colour was chosen, so
        // the frame falls back to the red from before.
        QVERIFY(d->rahmenBild().isEmpty());
        QCOMPARE(qRed(benannt<Vorschaubox>(d.get(), "PicHintergrund")->bild.pixel(5, 5)), 255);
        benannt<GrafikButton>(d.get(), "cmdTestRahmen")->click();
        // Kept for comparison with a black frame below. Just the frame colour changes in between,
        // so the frame must differ while the middle of the 181 x 153 box stays the same.
        const QImage rot = benannt<Vorschaubox>(d.get(), "Picture2")->bild;
        antwort = 0;
        benannt<GrafikButton>(d.get(), "CmdColor")->click();
        benannt<GrafikButton>(d.get(), "cmdTestRahmen")->click();
        QVERIFY(rot != benannt<Vorschaubox>(d.get(), "Picture2")->bild);
        // The picture sits inside the frame, the frame's corner is not the picture's.
        QCOMPARE(px(rot, 90, 76), px(benannt<Vorschaubox>(d.get(), "Picture2")->bild, 90, 76));
    }

    // The browser's command: "OK" runs the job with the dialog's options, "Abbrechen" and the
    // close box run nothing.
    void okUndAbbrechenImBrowser()
    {
        // Uses the real dialog behind the browser's command. The command returns when the dialog
        // has ended, so what the user does has to be prepared beforehand in a handler.
        auto b = browserAktiviertAuf(m_ordner);
        QCOMPARE(b->dateiliste().ListCount(), 2);
        // The first name in the list is gross.png, which is why the new file further down is
        // called gross_neu.png.
        b->waehleAus({b->dateiliste().List(0)});
        setzeBearbeitungsdialog(zeigeBearbeitungsdialog);
        // Reads the folder anew on each call, so a file written by a run shows up.
        const auto dateien = [&] { return QDir(m_ordner).entryList(QDir::Files); };
        const QStringList vorher = dateien();

        for (int art = 0; art < 2; ++art) {
            // Round 0 clicks "Abbrechen" and round 1 closes the window; both must give result 2.
            // An entry is added first, so there would be work to do if the job ran by mistake.
            modalhelper::wennOffen<FrmGroesseAendern>([art](FrmGroesseAendern *d) {
                benannt<GrafikButton>(d, "cmdKontrastUebern")->click();
                if (art == 0)
                    benannt<GrafikButton>(d, "cmdAbbrechen")->click();
                else
                    d->close();
            });
            bearbeiteImBrowser(*b, QStringLiteral("Größe"));
            QCOMPARE(DialogErgebnis, 2);
            QCOMPARE(dateien(), vorher);
            QCOMPARE(benannt<QProgressBar>(b.get(), "ProgressBar1")->value(), 0);
        }

        modalhelper::wennOffen<FrmGroesseAendern>([](FrmGroesseAendern *d) {
            // Under a real display, MM_EDIT_SHOT names a folder for pictures of some tabs.
            if (const QString shot = qEnvironmentVariable("MM_EDIT_SHOT"); !shot.isEmpty()) {
                benannt<GrafikButton>(d, "cmdTestRahmen")->click();
                QApplication::processEvents();
                d->grab().save(shot + QStringLiteral("/rahmen.png"));
                // The steps below prepare two of the tabs, so that their pictures show a result
                // that belongs to them.
                for (int i : {0, 9, 10, 15}) {
                    reiter(*d).at(i)->click();
                    if (i == 15)
                        benannt<QSlider>(d, "SldWave")->setValue(4);
                    if (i == 10)
                        benannt<GrafikButton>(d, "cmdFarbeTest")->click();
                    QApplication::processEvents();
                    d->grab().save(shot + QStringLiteral("/tab%1.png").arg(i));
                }
            }
            benannt<GrafikButton>(d, "Command5")->click();
            benannt<QRadioButton>(d, "optGroesse1")->click();
            benannt<QLineEdit>(d, "txtBreitePixel")->setText(QStringLiteral("64"));
            benannt<QLineEdit>(d, "txtHoehePixel")->setText(QStringLiteral("48"));
            benannt<GrafikButton>(d, "Command5")->click(); // behind Größe(...,True): the fixed size decides
            benannt<QLineEdit>(d, "txtSpeichernNameAnhaengen")->setText(QStringLiteral("_neu"));
            // The choice of file type decides the ending: the result is looked for as a .png
            // below, while the type at loading is *.jpg.
            benannt<QComboBox>(d, "cmbDateityp")->setCurrentIndex(2);
            benannt<GrafikButton>(d, "cmdOK")->click();
        });
        bearbeiteImBrowser(*b, QStringLiteral("bearbeiten"));
        QCOMPARE(DialogErgebnis, 1);
        const QString neu = m_ordner + QStringLiteral("/gross_neu.png");
        QVERIFY(QFile::exists(neu));
        // Two size entries are in the list, 100 percent first and then 64 x 48, and the later one
        // settles the final size.
        QCOMPARE(QImage(neu).size(), QSize(64, 48));
        // Exactly one file more: the source was not replaced, and the picture that was not
        // selected gave no file.
        QCOMPARE(dateien().size(), vorher.size() + 1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so its generated moc code must be included below it,
// where the class is already known.
MM_QTEST_REGISTER(tst_picture_editing_dialog, TstPictureEditingDialog)
#include "tst_picture_editing_dialog.moc"
