// Covers: src/dialogs/panorama_preview.cpp
// The panorama dialog on a live viewer: what it shows of the viewer when it opens, the boxes
// and lists that write back, paging the hotspot rows, the start view, closing; the preview with
// the mouse (hotspot frames, following a hotspot, held zoom); adding pictures through the
// chooser with the JPEG conversion, by dropping files, and the limit of 21 pictures.

#include "base/globals.h"
#include "base/hint.h"
#include "base/message.h"
#include "common/chooser_answers.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/play_recorder.h"
#include "common/read_only_folder.h"
#include "common/qtest_registry.h"
#include "common/screenshot.h"
#include "common/silent_helper.h"
#include "common/window_test_state.h"
#include "dialogs/dialog_services.h"
#include "dialogs/panorama_dialog.h"
#include "dialogs/panorama_preview.h"
#include "elements/button_faces.h"
#include "elements/panorama_viewer.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "platform/rounding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <cmath>

#include <memory>

namespace {

// A picture file of one colour; its path.
QString bilddatei(const QString &Pfad, QSize Groesse, QColor Farbe)
{
    // Without a format argument QImage::save() goes by the suffix. It creates no folders, so tests
    // that use a subfolder call mkpath() first. BMP and PNG keep the colour exactly, which allows
    // the equal-pixel checks below.
    QImage img(Groesse, QImage::Format_RGB32);
    img.fill(Farbe);
    img.save(Pfad);
    return Pfad;
}

// A viewer holding the pictures, picture Aktuell current.
std::unique_ptr<Orbik> viewer(const QStringList &Pfade, int Aktuell = 0)
{
    auto v = std::make_unique<Orbik>();
    // URL_Count is the highest index and not a number of pictures: three paths give 2, an empty
    // list gives -1.
    v->setURL_Count(int(Pfade.size()) - 1);
    for (int i = 0; i < Pfade.size(); ++i) {
        // setPictureFromURL() writes to the current picture, so the index has to be set before
        // each path. The last setURL_Index() then picks the picture the test wants to be current.
        v->setURL_Index(i);
        v->setPictureFromURL(Pfade[i]);
    }
    v->setURL_Index(Aktuell);
    return v;
}

// The preview of the dialog d.
Orbikvorschau *bildfeld(const FrmFrageOrbik &d)
{
    return benannt<Orbikvorschau>(&d, "Picture1");
}

// The control called Name plus the row number Zeile (0 to 8) of a hotspot row.
template <class T>
T *zeilenfeld(const FrmFrageOrbik *d, const char *Name, int Zeile)
{
    // Rows count from 0 while the viewer counts hotspots from 1: row 4 belongs to Hotspot_X2(5),
    // row 8 to hotspot 9.
    return benannt<T>(d, QLatin1String(Name) + QString::number(Zeile));
}

// The eleven picture lists.
QList<QComboBox *> alleListen(const FrmFrageOrbik &d)
{
    // The list of pictures, the list for the timed change and nine hotspot targets. They are
    // expected to hold the same entries in the same order, so tests loop over them together.
    QList<QComboBox *> l{benannt<QComboBox>(&d, "Cbo_URLs"), benannt<QComboBox>(&d, "Cbo_TimeBild")};
    for (int i = 0; i < OrbikModell::Hotspots; ++i)
        l << zeilenfeld<QComboBox>(&d, "Cbo_Hotspot", i);
    return l;
}

QStringList eintraege(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// A point of the preview's inner area as a point of the preview widget.
QPoint innen(const FrmFrageOrbik &d, int x, int y)
{
    // Mouse events count from the widget's corner, the dialog's preview coordinates from inside
    // the frame. The widget is 554 x 334 and its inner area 550 x 330, so the two differ by the
    // frame's width.
    return bildfeld(d)->contentsRect().topLeft() + QPoint(x, y);
}

// Shown, so that pointer moves without a button and drops reach it.
bool zeige(QDialog &d)
{
    d.show();
    return QTest::qWaitForWindowExposed(&d);
}

// Plays a drop of files as two events, the enter first and then the drop, as a real drag delivers
// them. sendEvent() returns only when the event has been handled, so the data may live on the
// stack. Any message or picture load the drop causes has happened when this returns.
void lasseFallen(QWidget *Ziel, const QStringList &Pfade)
{
    QMimeData daten;
    QList<QUrl> urls;
    for (const QString &p : Pfade)
        urls << QUrl::fromLocalFile(p);
    daten.setUrls(urls);
    QDragEnterEvent hinein(QPoint(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, {});
    QApplication::sendEvent(Ziel, &hinein);
    QDropEvent fallen(QPointF(5, 5), Qt::CopyAction, &daten, Qt::LeftButton, {});
    QApplication::sendEvent(Ziel, &fallen);
}

} // namespace

// Tests of FrmFrageOrbik together with a live Orbik viewer. A test fills a viewer, opens the
// dialog on it with dialog(), works the controls or sends mouse and drop events to the preview,
// and then compares the viewer's values with what the dialog shows. The viewer must outlive the
// dialog, so it is declared first. Picture files go into a temporary folder made new for each
// test, and chooser answers and messages pass through m_auswahlen and m_meldungen.
class TstPanoramaDialog : public QObject {
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    Meldungsrekorder m_meldungen;
    Chooserantworten m_auswahlen; // the chooser's answers, first one first
    Spielrekorder m_spiel; // play mode on: the stop button enabled

    QString pfad(const QString &Name) const { return m_dir->filePath(Name); }

    // The dialog for the viewer, with the chooser answering from m_auswahlen.
    std::unique_ptr<FrmFrageOrbik> dialog(Orbik *v)
    {
        // The chooser is asked through this member each time it is opened, so answers may be added
        // before or after the dialog is built.
        return std::make_unique<FrmFrageOrbik>(v, [this] { return m_auswahlen.naechste(); });
    }

    QStringList meldungstexte() const
    {
        QStringList l;
        for (const AufgezeichneteMeldung &m : m_meldungen.meldungen)
            l << m.text;
        return l;
    }

private Q_SLOTS:
    void init()
    {
        AppPfad = fenstertest::setzeProgrammZurueck();
        m_dir = new QTemporaryDir;
        m_meldungen.installiere();
        // Takes hints and drops them, so that none appears during a test.
        setzeHinweisHandler([](int, const QString &) {});
        m_auswahlen.clear();
        // The state of running play mode. Opening the dialog has to turn both values round.
        m_spiel.enabled = {{21, false}, {22, true}};
        setzeSpieldienste(&m_spiel);
        // Pictures read by an earlier test must not be served to this one.
        pictureCache().clear();
    }

    void cleanup()
    {
        // Removing the temporary folder needs write access to it, so the owner's rights are
        // restored before the delete.
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        delete m_dir;
        Meldungsrekorder::entferne();
        setzeHinweisHandler({});
        // The play services point to a member of this object and are unhooked before the program
        // state is reset.
        setzeSpieldienste(nullptr);
        fenstertest::setzeProgrammZurueck();
    }

    // ---- opening --------------------------------------------------------------------------------

    void aViewerOfThreePicturesOpensOnItsCurrentPicture()
    {
        const QStringList p = {bilddatei(pfad("a.bmp"), QSize(40, 30), Qt::red),
                               bilddatei(pfad("b.bmp"), QSize(60, 30), Qt::green),
                               bilddatei(pfad("c.bmp"), QSize(300, 100), Qt::blue)};
        // Picture 2 is made current, so the setters below write to that picture and the dialog
        // must open on it and not on the first.
        auto v = viewer(p, 2);
        v->setHotspot_X1(1, 12.5);
        v->setHotspot_Y2(1, 80);
        v->setHotspot_URLName(1, 1);
        // Hotspots 1 and 9 are the first and last row. Row 4 belongs to hotspot 5, which gets no
        // target, so its list must show nothing chosen.
        v->setHotspot_URLName(9, 0);
        v->setNext_Time(1500);
        v->setNext_URLName(0);
        v->setX360(true);
        v->setZoom_Startwert(QStringLiteral("200"));
        v->setX_Startwert(30);
        v->setY_Startwert(40.25);
        // A copy of picture 2's values before the dialog exists. Filling boxes and lists could set
        // off their own write-back handlers, and the comparison with this copy shows that it did
        // not.
        const OrbikModell::Bild vorher = v->bild(2);
        // Whatever the viewer has read so far is dropped, so the dialog cannot find its picture in
        // the cache.
        pictureCache().clear();

        auto d = dialog(v.get());
        QCOMPARE(d->objectName(), QStringLiteral("FrmFrageOrbik"));
        QCOMPARE(d->size(), QSize(598, 520));
        QCOMPARE(bildfeld(*d)->size(), QSize(554, 334));
        // Play mode has ended as the dialog opened.
        QVERIFY(!Spielmodus);
        QVERIFY(m_spiel.enabled[21] && !m_spiel.enabled[22]);
        QCOMPARE(m_spiel.medien.musik(), QStringList{QString()});
        for (QComboBox *c : alleListen(*d))
            QCOMPARE(eintraege(c), p);
        QCOMPARE(benannt<QComboBox>(d.get(), "Cbo_URLs")->currentIndex(), 2);
        // Filling the lists must not move the viewer to another picture.
        QCOMPARE(v->URL_Index(), qint16(2));
        QCOMPARE(zeilenfeld<QLineEdit>(d.get(), "Txt_X1", 0)->text(), QStringLiteral("12.5"));
        QCOMPARE(zeilenfeld<QLineEdit>(d.get(), "Txt_Y2", 0)->text(), QStringLiteral("80"));
        QCOMPARE(zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", 0)->currentIndex(), 1);
        QCOMPARE(zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", 8)->currentIndex(), 0);
        QCOMPARE(zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", 4)->currentIndex(), -1);
        QCOMPARE(benannt<QLineEdit>(d.get(), "Txt_Timebild")->text(), QStringLiteral("1500"));
        QCOMPARE(benannt<QComboBox>(d.get(), "Cbo_TimeBild")->currentIndex(), 0);
        QVERIFY(benannt<QCheckBox>(d.get(), "Check360")->isChecked());
        QCOMPARE(benannt<QComboBox>(d.get(), "CMB_ZoomStartwerte")->currentText(), QStringLiteral("200"));
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtX_Startwert")->text(), QStringLiteral("30"));
        QCOMPARE(benannt<QLineEdit>(d.get(), "txtY_Startwert")->text(), QStringLiteral("40.25"));
        // Showing the values wrote nothing new.
        QCOMPARE(v->bild(2), vorher);
        // Picture 2 is in the preview, read once, at the fill zoom.
        QCOMPARE(d->ladevorgaenge(), 1);
        QCOMPARE(d->vorschau().W, 300);
        QCOMPARE(d->vorschau().H, 100);
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text1")->text(), QString::number(d->vorschau().ZoomFull));
        // (275, 165) is the middle of the 550 x 330 inner area. A picture that fills the preview
        // covers it, and without a picture it has the background colour.
        QCOMPARE(bildfeld(*d)->Bild().pixel(275, 165), qRgb(0, 0, 255));
    }

    // While the helper that reads the chosen picture says nothing, the dialog goes on: what was
    // posted to it runs, and the wait cursor shows that it works. Esc breaks the read off: the
    // preview shows no picture and the dialog stays. A close breaks it off too, and the dialog
    // then closes.
    void aSilentHelperHoldsNotTheDialog_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Esc") << true;
        QTest::newRow("close") << false;
    }
    // The callback acts in the middle of the read, while Cbo_URLs_Click() has not returned yet. In
    // both cases the read ends as broken off and the preview is empty; only the dialog's
    // visibility differs at the end.
    void aSilentHelperHoldsNotTheDialog()
    {
        QFETCH(bool, esc);
        const QStringList p = {bilddatei(pfad("a.bmp"), QSize(40, 30), Qt::red),
                               bilddatei(pfad("schweigt.bmp"), QSize(60, 30), Qt::green)};
        auto v = viewer(p, 0);
        auto d = dialog(v.get());
        QVERIFY(zeige(*d));
        // The first picture was read normally, before the silent helper was set up.
        QCOMPARE(d->vorschau().W, 40);
        const int geladen = d->ladevorgaenge();
        bool wartete = false;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        // The callback is passed to the helper's own constructor and needs to ask that helper, so
        // it goes through this pointer. It must be set before a read begins.
        SchweigenderHelfer *stumm = nullptr;
        // The viewer reads the picture too, each wait of either is broken off.
        SchweigenderHelfer helfer(QStringLiteral("schweigt.bmp"), 600, [&] {
            // Outside a wait the callback does nothing. An Esc sent then would close the dialog
            // instead of breaking a read off.
            if (!stumm->wartet())
                return;
            wartete = true;
            // Looked up during the wait, as the override cursor is gone again afterwards. Without
            // one the shape stays the arrow and the check fails.
            if (const QCursor *c = QApplication::overrideCursor())
                zeiger = c->shape();
            if (esc)
                QTest::keyClick(d.get(), Qt::Key_Escape);
            else
                d->close();
        });
        stumm = &helfer;
        // Setting the index from code does not emit activated(), so the handler is called by hand
        // on the next line.
        benannt<QComboBox>(d.get(), "Cbo_URLs")->setCurrentIndex(1);
        d->Cbo_URLs_Click();
        QVERIFY(wartete);
        QCOMPARE(zeiger, Qt::WaitCursor);
        QVERIFY(!helfer.wartet());
        QCOMPARE(int(helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        QVERIFY(!QApplication::overrideCursor());
        // A read that was broken off still counts as a loading attempt.
        QCOMPARE(d->ladevorgaenge(), geladen + 1);
        QCOMPARE(d->vorschau().W, 0);
        // QTRY_COMPARE keeps the event loop running, since the close may only finish after the
        // broken-off read has returned. With Esc the dialog must still be visible.
        QTRY_COMPARE(d->isVisible(), esc);
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void aNewPanoramaOpensWithEmptyLists()
    {
        // A new viewer has no pictures: its URL_Count is -1.
        Orbik v;
        auto d = dialog(&v);
        for (QComboBox *c : alleListen(*d))
            QCOMPARE(c->count(), 0);
        QCOMPARE(benannt<QComboBox>(d.get(), "Cbo_URLs")->placeholderText(), QStringLiteral("Picture"));
        // No picture: the zoom limits are 100 and the preview shows its background.
        QCOMPARE(d->vorschau().W, 0);
        QCOMPARE(d->vorschau().ZoomMin, 100);
        QCOMPARE(d->vorschau().ZoomMax, 100);
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text1")->text(), QStringLiteral("100"));
        QCOMPARE(bildfeld(*d)->Bild().pixel(100, 100), Orbikvorschau::hintergrund());
        // Opening the dialog must not add a picture to the viewer by itself.
        QCOMPARE(v.URL_Count(), qint16(-1));
    }

    void anEmptyStartZoomBecomesFull()
    {
        auto v = viewer({bilddatei(pfad("a.bmp"), QSize(40, 30), Qt::red)});
        v->setZoom_Startwert(QString());
        auto d = dialog(v.get());
        QCOMPARE(benannt<QComboBox>(d.get(), "CMB_ZoomStartwerte")->currentText(), QStringLiteral("Full"));
        // This is a value that opening does write: an empty start zoom is replaced in the viewer
        // too and not only shown as "Full".
        QCOMPARE(v->Zoom_Startwert(), QStringLiteral("Full"));
        QCOMPARE(eintraege(benannt<QComboBox>(d.get(), "CMB_ZoomStartwerte")),
                 (QStringList{"Min", "Full", "Max", "50", "100", "200"}));
    }

    void aMissingPictureIsLookedForInTheAlternativeFolder()
    {
        // The file lies one level below the folder the viewer is given, so the search has to go
        // into subfolders.
        QDir().mkpath(pfad("album/bilder"));
        bilddatei(pfad("album/bilder/weg.bmp"), QSize(70, 20), Qt::green);
        // The first path is in Windows form with backslashes, and only its name, weg.bmp, leads to
        // the file under "album". The name anders.bmp exists in neither place.
        auto v = viewer({QStringLiteral("C:\\Bilder\\weg.bmp"), pfad("fehlt/anders.bmp")}, 0);
        v->setAlternativerPfad(pfad("album"));
        auto d = dialog(v.get());
        QCOMPARE(d->vorschau().W, 70);
        QCOMPARE(bildfeld(*d)->Bild().pixel(275, 165), qRgb(0, 255, 0));
        // Found neither where it was nor there: the preview shows nothing.
        benannt<QComboBox>(d.get(), "Cbo_URLs")->setCurrentIndex(1);
        // setCurrentIndex() alone does not emit activated(), the signal that stands for a choice
        // by the user, so it is emitted by hand.
        Q_EMIT benannt<QComboBox>(d.get(), "Cbo_URLs")->activated(1);
        QCOMPARE(d->vorschau().W, 0);
        QCOMPARE(bildfeld(*d)->Bild().pixel(275, 165), Orbikvorschau::hintergrund());
    }

    void aTargetBeyondTheListChangesNeitherListNorViewer()
    {
        const QString a = bilddatei(pfad("a.bmp"), QSize(40, 30), Qt::red);
        // The same file three times is enough here, as only the indexes matter. Valid targets are
        // 0 to 2.
        auto v = viewer({a, a, a}, 0);
        v->setHotspot_URLName(2, 1);
        v->setHotspot_URLName(3, 5);
        v->setNext_URLName(2);
        v->setURL_Index(1);
        // Written to picture 1, which the line before last but one made current. Picture 0 keeps
        // the valid target 1 for the same hotspot.
        v->setHotspot_URLName(2, 7);
        v->setNext_URLName(30);
        v->setURL_Index(0);
        auto d = dialog(v.get());
        QCOMPARE(zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", 1)->currentIndex(), 1);
        QCOMPARE(zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", 2)->currentIndex(), -1); // filled, nothing chosen
        QCOMPARE(benannt<QComboBox>(d.get(), "Cbo_TimeBild")->currentIndex(), 2);
        // The user picks picture 1.
        benannt<QComboBox>(d.get(), "Cbo_URLs")->setCurrentIndex(1);
        Q_EMIT benannt<QComboBox>(d.get(), "Cbo_URLs")->activated(1);
        QCOMPARE(v->URL_Index(), qint16(1));
        // Hotspot 2 leads to 7 in picture 1, which the list does not have. The list therefore
        // keeps the entry 1 it showed for picture 0, and the viewer keeps its 7. The timed change
        // does the same: the list stays on 2, the viewer on 30.
        QCOMPARE(zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", 1)->currentIndex(), 1);
        QCOMPARE(benannt<QComboBox>(d.get(), "Cbo_TimeBild")->currentIndex(), 2);
        QCOMPARE(v->Hotspot_URLName(2), qint16(7));
        QCOMPARE(v->Next_URLName(), qint16(30));
        // A target chosen from the list is written.
        zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", 1)->setCurrentIndex(0);
        Q_EMIT zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", 1)->activated(0);
        QCOMPARE(v->Hotspot_URLName(2), qint16(0));
    }

    void theBoxesWriteToTheCurrentPicture()
    {
        const QString a = bilddatei(pfad("a.bmp"), QSize(40, 30), Qt::red);
        // Picture 1 is current, so picture 0 can show that nothing was written to the wrong one.
        auto v = viewer({a, a}, 1);
        auto d = dialog(v.get());
        // A decimal comma is accepted as well as a point: "17,25" gives 17.25, and "12.5" further
        // down gives 12.5.
        zeilenfeld<QLineEdit>(d.get(), "Txt_X2", 4)->setText(QStringLiteral("17,25"));
        zeilenfeld<QLineEdit>(d.get(), "Txt_Y1", 4)->setText(QStringLiteral("-")); // typing a negative number: refused, no failure
        zeilenfeld<QLineEdit>(d.get(), "Txt_Y2", 4)->setText(QString());           // an empty box is 0
        // The number at the start counts and the text behind it is ignored, so this gives 250.
        benannt<QLineEdit>(d.get(), "Txt_Timebild")->setText(QStringLiteral("250 ms"));
        benannt<QCheckBox>(d.get(), "Check360")->click();
        benannt<QComboBox>(d.get(), "CMB_ZoomStartwerte")->setEditText(QStringLiteral("Max"));
        benannt<QLineEdit>(d.get(), "txtX_Startwert")->setText(QStringLiteral("12.5"));
        benannt<QLineEdit>(d.get(), "txtY_Startwert")->setText(QStringLiteral("abc")); // no number: the value stays
        QCOMPARE(v->URL_Index(), qint16(1));
        // Row 4 of the dialog is hotspot 5 of the viewer.
        QCOMPARE(v->Hotspot_X2(5), 17.25);
        QCOMPARE(v->Hotspot_Y1(5), 0.0);
        QCOMPARE(v->Hotspot_Y2(5), 0.0);
        QCOMPARE(v->Next_Time(), 250.0);
        QVERIFY(v->X360());
        QCOMPARE(v->Zoom_Startwert(), QStringLiteral("Max"));
        QCOMPARE(v->X_Startwert(), 12.5);
        QCOMPARE(v->Y_Startwert(), 0.0);
        // Picture 0 kept its values.
        QCOMPARE(v->bild(0), OrbikModell::Bild{v->bild(0).PictureFromURL});
    }

    void theHotspotRowsPageThreeAtATime_data()
    {
        // Columns: the scroll bar's value before, the row clicked (from 0), and the value after.
        // The value is the index of the middle one of the three visible rows, so value 4 shows
        // rows 3 to 5.
        QTest::addColumn<int>("wert");
        QTest::addColumn<int>("zeile");
        QTest::addColumn<int>("danach");
        QTest::newRow("value 1, row 1") << 1 << 0 << 1;
        QTest::newRow("value 1, row 3") << 1 << 2 << 2;
        QTest::newRow("value 4, row 4") << 4 << 3 << 3;
        QTest::newRow("value 4, row 6") << 4 << 5 << 5;
        // Row 8 cannot become the middle one, because the row below it would not exist. The value
        // stops at 7, which shows rows 6 to 8. In the same way a click on row 0 leaves it at 1.
        QTest::newRow("value 7, row 9") << 7 << 8 << 7;
    }

    void theHotspotRowsPageThreeAtATime()
    {
        QFETCH(int, wert);
        QFETCH(int, zeile);
        QFETCH(int, danach);
        Orbik v;
        auto d = dialog(&v);
        benannt<QScrollBar>(d.get(), "VScroll1")->setValue(wert);
        zeilenfeld<QRadioButton>(d.get(), "HotspotX", zeile)->click();
        QCOMPARE(benannt<QScrollBar>(d.get(), "VScroll1")->value(), danach);
        QVERIFY(zeilenfeld<QRadioButton>(d.get(), "HotspotX", zeile)->isChecked());
        for (int i = 0; i < OrbikModell::Hotspots; ++i) {
            const bool sichtbar = i >= danach - 1 && i <= danach + 1;
            // The dialog is not shown here, so isVisible() would be false for each row.
            // isVisibleTo() tells whether the row would appear if the dialog did.
            QCOMPARE(zeilenfeld<QRadioButton>(d.get(), "HotspotX", i)->isVisibleTo(d.get()), sichtbar);
            QCOMPARE(zeilenfeld<QComboBox>(d.get(), "Cbo_Hotspot", i)->isVisibleTo(d.get()), sichtbar);
        }
        // The three rows one above the other, their boxes level with their numbers.
        const auto zahl = [&](int i) { return zeilenfeld<QRadioButton>(d.get(), "HotspotX", i); };
        QVERIFY(zahl(danach - 1)->y() < zahl(danach)->y() && zahl(danach)->y() < zahl(danach + 1)->y());
        // The centres of a box and its number may differ by 3 pixels, as the two controls differ
        // in height.
        QVERIFY(std::abs(zeilenfeld<QLineEdit>(d.get(), "Txt_X1", danach)->geometry().center().y() -
                         zahl(danach)->geometry().center().y()) <= 3);
    }

    void thisViewBecomesTheStartView()
    {
        auto v = viewer({bilddatei(pfad("a.bmp"), QSize(1600, 800), Qt::red)});
        auto d = dialog(v.get());
        // Typing into the box sets the zoom, which becomes the start zoom below.
        benannt<QLineEdit>(d.get(), "Text1")->setText(QStringLiteral("150"));
        // A move press: each drawing step pans by a third of the pointer's way.
        QTest::mousePress(bildfeld(*d), Qt::LeftButton, {}, innen(*d, 100, 100));
        QTest::mouseMove(bildfeld(*d), innen(*d, 160, 130));
        // The timer's slot is called by hand, so the test does not have to wait for the timer.
        d->TimerMoveAuto_Timer();
        d->TimerMoveAuto_Timer();
        QTest::mouseRelease(bildfeld(*d), Qt::LeftButton, {}, innen(*d, 160, 130));
        // The pointer went 60 to the right and 30 down, a third of which is 20 and 10 for each
        // step. Two steps give 40 and 20.
        QCOMPARE(d->vorschau().AnsichtX, 40);
        QCOMPARE(d->vorschau().AnsichtY, 20);
        benannt<GrafikButton>(d.get(), "cmdDieseAnsicht")->click();
        QCOMPARE(v->Zoom_Startwert(), QStringLiteral("150"));
        QCOMPARE(v->X_Startwert(), 40.0);
        QCOMPARE(v->Y_Startwert(), 20.0);
        QCOMPARE(benannt<QComboBox>(d.get(), "CMB_ZoomStartwerte")->currentText(), QStringLiteral("150"));
    }

    void closingSetsNoEdit_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::newRow("Schließen") << QStringLiteral("Schließen");
        QTest::newRow("close box") << QStringLiteral("close box");
        QTest::newRow("Esc") << QStringLiteral("Esc");
    }

    // The three ways out have to end alike: dialog hidden and NoEdit set in the viewer.
    void closingSetsNoEdit()
    {
        QFETCH(QString, wie);
        Orbik v;
        auto d = dialog(&v);
        // The dialog must be visible first, or isHidden() would be true before anything was
        // closed.
        QVERIFY(zeige(*d));
        QVERIFY(!v.NoEdit());
        if (wie == QLatin1String("Schließen"))
            benannt<GrafikButton>(d.get(), "CmdSchliessen")->click();
        else if (wie == QLatin1String("close box"))
            d->close();
        else
            QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(d->isHidden());
        QVERIFY(v.NoEdit());
        // NoEdit switches nothing.
        QVERIFY(v.editModus());
    }

    void helpSaysThatNoHelpIsInstalled()
    {
        Orbik v;
        auto d = dialog(&v);
        benannt<GrafikButton>(d.get(), "cmdHilfe")->click();
        QCOMPARE(meldungstexte(), QStringList{QStringLiteral("Zu MirvoMirvo ist keine Hilfe installiert.")});
    }

    // ---- the preview with the mouse ---------------------------------------------------------

    void aHotspotFrameIsStoredWithFractions_data()
    {
        QTest::addColumn<QPoint>("von");
        QTest::addColumn<QPoint>("bis");
        QTest::addColumn<QRect>("rahmen"); // preview pixels
        // From (55, 33) to (165, 99) the frame is 165 - 55 = 110 wide and 99 - 33 = 66 high.
        QTest::newRow("down right") << QPoint(55, 33) << QPoint(165, 99) << QRect(55, 33, 110, 66);
        // A drag up and to the left does not turn the frame round: it stays 1 x 1 at the point of
        // the press.
        QTest::newRow("up left") << QPoint(200, 150) << QPoint(150, 100) << QRect(200, 150, 1, 1);
    }

    // Drags a frame in the preview and checks it three times: as drawn in preview pixels, as
    // stored in the viewer in picture pixels, and as text in the row.
    void aHotspotFrameIsStoredWithFractions()
    {
        QFETCH(QPoint, von);
        QFETCH(QPoint, bis);
        QFETCH(QRect, rahmen);
        auto v = viewer({bilddatei(pfad("a.bmp"), QSize(1600, 800), Qt::red)});
        auto d = dialog(v.get());
        benannt<GrafikButton>(d.get(), "OptLeftMouse4")->click();
        // Chooses row 1, so the frame belongs to hotspot 2.
        zeilenfeld<QRadioButton>(d.get(), "HotspotX", 1)->click();
        QTest::mousePress(bildfeld(*d), Qt::LeftButton, {}, innen(*d, von.x(), von.y()));
        // CmdHotspot is visible only between press and release.
        QVERIFY(benannt<QPushButton>(d.get(), "CmdHotspot")->isVisibleTo(d.get()));
        QTest::mouseMove(bildfeld(*d), innen(*d, bis.x(), bis.y()));
        QCOMPARE(bildfeld(*d)->hotspotRahmen(), rahmen);
        QTest::mouseRelease(bildfeld(*d), Qt::LeftButton, {}, innen(*d, bis.x(), bis.y()));
        QVERIFY(!benannt<QPushButton>(d.get(), "CmdHotspot")->isVisibleTo(d.get()));
        // At 41 percent 1341 x 805 picture pixels fill the 550 x 330 preview.
        const double a = 550.0 / 1341, b = 330.0 / 805;
        // Preview pixels are divided by the scale to get picture pixels. For the first row X1 = 55
        // x 1341 / 550 = 134.1 and X2 = 165 x 1341 / 550 = 402.3; Y1 = 33 x 805 / 330 = 80.5 and
        // Y2 = 241.5.
        QCOMPARE(v->Hotspot_X1(2), rahmen.x() / a);
        QCOMPARE(v->Hotspot_X2(2), rahmen.width() / a + rahmen.x() / a);
        QCOMPARE(v->Hotspot_Y1(2), rahmen.y() / b);
        QCOMPARE(v->Hotspot_Y2(2), rahmen.height() / b + rahmen.y() / b);
        // Guards against rounding to whole pixels on the way into the viewer.
        QVERIFY(v->Hotspot_X1(2) != std::floor(v->Hotspot_X1(2)));
        // The row shows the values, and they read back unchanged.
        QCOMPARE(zeilenfeld<QLineEdit>(d.get(), "Txt_X1", 1)->text().toDouble(), v->Hotspot_X1(2));
        // The text needs enough digits, since the boxes write back to the viewer: a shortened
        // number would change the hotspot.
        QCOMPARE(zeilenfeld<QLineEdit>(d.get(), "Txt_X2", 1)->text().toDouble(), v->Hotspot_X2(2));
        QCOMPARE(zeilenfeld<QLineEdit>(d.get(), "Txt_Y1", 1)->text().toDouble(), v->Hotspot_Y1(2));
        QCOMPARE(zeilenfeld<QLineEdit>(d.get(), "Txt_Y2", 1)->text().toDouble(), v->Hotspot_Y2(2));
        // Only the chosen hotspot got the frame; its neighbour is still at 0.
        QCOMPARE(v->Hotspot_X1(1), 0.0);
    }

    void aClickOnAHighlightedHotspotOpensItsTarget_data()
    {
        QTest::addColumn<int>("ziel");
        QTest::addColumn<int>("geoeffnet");
        QTest::newRow("picture 2") << 2 << 2;
        // Without a usable target, -1 or beyond the list, the jump goes to picture 0, which here
        // is the one already shown.
        QTest::newRow("none") << -1 << 0;
        QTest::newRow("beyond the list") << 30 << 0;
    }

    void aClickOnAHighlightedHotspotOpensItsTarget()
    {
        QFETCH(int, ziel);
        QFETCH(int, geoeffnet);
        const QStringList p = {bilddatei(pfad("a.bmp"), QSize(1600, 800), Qt::red),
                               bilddatei(pfad("b.bmp"), QSize(30, 30), Qt::green),
                               bilddatei(pfad("c.bmp"), QSize(300, 100), Qt::blue)};
        auto v = viewer(p, 0);
        // In picture pixels, from (200, 100) to (600, 400). At the opening zoom of 41 percent the
        // preview point (150, 100) is about (366, 244) in the picture and inside, while (5, 5) is
        // about (12, 12) and outside.
        v->setHotspot_X1(1, 200);
        v->setHotspot_X2(1, 600);
        v->setHotspot_Y1(1, 100);
        v->setHotspot_Y2(1, 400);
        v->setHotspot_URLName(1, ziel);
        auto d = dialog(v.get());
        QVERIFY(zeige(*d));
        const int geladen = d->ladevorgaenge();

        // Over the hotspot: highlighted, named in the tool tip, the custom pointer.
        QTest::mouseMove(bildfeld(*d), innen(*d, 5, 5));
        QCOMPARE(d->aktiverHotspot(), 0);
        QTest::mouseMove(bildfeld(*d), innen(*d, 150, 100));
        QCOMPARE(d->aktiverHotspot(), 1);
        QCOMPARE(bildfeld(*d)->toolTip(), QStringLiteral("Hotspot 1"));
        QCOMPARE(bildfeld(*d)->cursor().shape(), Qt::PointingHandCursor);
        // The highlight sets the bit 0x40 in each colour channel: red (ff, 00, 00) becomes (ff,
        // 40, 40).
        QCOMPARE(bildfeld(*d)->Bild().pixel(150, 100), qRgb(0xff, 0x40, 0x40)); // lightened red

        // The jump happens on the press and not on the release, so the checks below run while the
        // button is still down.
        QTest::mousePress(bildfeld(*d), Qt::LeftButton, {}, innen(*d, 150, 100));
        QCOMPARE(benannt<QComboBox>(d.get(), "Cbo_URLs")->currentIndex(), geoeffnet);
        QCOMPARE(v->URL_Index(), qint16(geoeffnet));
        // The picture is loaded once, also when the jump leads back to picture 0.
        QCOMPARE(d->ladevorgaenge(), geladen + 1);
        QCOMPARE(d->vorschau().W, geoeffnet == 2 ? 300 : 1600);
        // The highlight ends with the jump, although the pointer has not moved.
        QCOMPARE(d->aktiverHotspot(), 0);
        QVERIFY(d->sprungGesperrt());
        // Until the release the moves do nothing: no pan, no timer.
        const orbikvorschau::Zustand vorher = d->vorschau();
        QTest::mouseMove(bildfeld(*d), innen(*d, 400, 250));
        QVERIFY(!benannt<QTimer>(d.get(), "TimerMoveAuto")->isActive());
        QCOMPARE(d->vorschau().SchrittX, 0);
        QTest::mouseRelease(bildfeld(*d), Qt::LeftButton, {}, innen(*d, 400, 250));
        QVERIFY(!d->sprungGesperrt());
        // Called by hand after the release, to show that no movement was left over from the moves
        // before it.
        d->TimerMoveAuto_Timer();
        QCOMPARE(d->vorschau().AnsichtX, vorher.AnsichtX);
        QCOMPARE(d->vorschau().ZoomFaktor, vorher.ZoomFaktor);
    }

    void aHeldZoomStepsWhileTheButtonIsDown()
    {
        auto v = viewer({bilddatei(pfad("a.bmp"), QSize(1600, 800), Qt::red)});
        auto d = dialog(v.get());
        benannt<GrafikButton>(d.get(), "OptRightMouse1")->click();
        // The zoom that fills the preview: 330 / 800 is 41 percent, while 550 / 1600 would be only
        // 34 and leave part of the height empty.
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text1")->text(), QStringLiteral("41"));
        QTest::mousePress(bildfeld(*d), Qt::RightButton, {}, innen(*d, 200, 200));
        QVERIFY(benannt<QTimer>(d.get(), "TimerMoveAuto")->isActive());
        QCOMPARE(benannt<QTimer>(d.get(), "TimerMoveAuto")->interval(), 16);
        // Each timer step adds one percent while the button is held: 41, 42, 43.
        d->TimerMoveAuto_Timer();
        d->TimerMoveAuto_Timer();
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text1")->text(), QStringLiteral("43"));
        QTest::mouseRelease(bildfeld(*d), Qt::RightButton, {}, innen(*d, 200, 200));
        QVERIFY(!benannt<QTimer>(d.get(), "TimerMoveAuto")->isActive());
        // After the release the same call changes nothing, so a late timer event does no harm to
        // the zoom.
        d->TimerMoveAuto_Timer();
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text1")->text(), QStringLiteral("43"));
        // "Bild vollständig anzeigen" and "Bild einpassen".
        benannt<GrafikButton>(d.get(), "CmdMin")->click();
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text1")->text(), QStringLiteral("36"));
        benannt<GrafikButton>(d.get(), "Cmd_Full")->click();
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text1")->text(), QStringLiteral("41"));
    }

    void aRectangleDraggedWithTheMouseZooms()
    {
        auto v = viewer({bilddatei(pfad("a.bmp"), QSize(1600, 800), Qt::red)});
        auto d = dialog(v.get());
        benannt<GrafikButton>(d.get(), "OptLeftMouse3")->click();
        // Dragged from the lower right to the upper left on purpose. The lines must still form the
        // rectangle from (100, 60) to (300, 180), so its top edge runs from x 100 to 300. The
        // hotspot frame behaves differently with such a drag.
        QTest::mousePress(bildfeld(*d), Qt::LeftButton, {}, innen(*d, 300, 180));
        QTest::mouseMove(bildfeld(*d), innen(*d, 100, 60));
        QVERIFY(bildfeld(*d)->linienSichtbar());
        QCOMPARE(bildfeld(*d)->linien()[0], QLine(100, 60, 300, 60));
        QTest::mouseRelease(bildfeld(*d), Qt::LeftButton, {}, innen(*d, 100, 60));
        QVERIFY(!bildfeld(*d)->linienSichtbar());
        // The rectangle is 200 x 120 and is enlarged to 550 x 330, a factor of 2.75: 41 x 2.75 is
        // about 113.
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text1")->text(), QStringLiteral("113"));
        QCOMPARE(d->vorschau().AnsichtX, 245);
    }

    // ---- adding pictures ----------------------------------------------------------------------

    void theFirstPictureTakesTheCurrentIndex_data()
    {
        // 0 means one picture whose path is still empty, -1 means no picture. Both must end with
        // exactly one picture at index 0.
        QTest::addColumn<int>("anzahl"); // URL_Count of the empty viewer
        QTest::addColumn<int>("danach");
        QTest::newRow("a picture without a path") << 0 << 0;
        QTest::newRow("no picture at all") << -1 << 0;
    }

    // The first picture fills the empty place instead of going behind it, so no entry without a
    // path is left in the lists.
    void theFirstPictureTakesTheCurrentIndex()
    {
        QFETCH(int, anzahl);
        QFETCH(int, danach);
        Orbik v;
        v.setURL_Count(anzahl);
        const QString a = bilddatei(pfad("a.bmp"), QSize(40, 30), Qt::red);
        m_auswahlen = {a};
        auto d = dialog(&v);
        benannt<GrafikButton>(d.get(), "CmdSucheDatei")->click();
        QCOMPARE(v.URL_Count(), qint16(danach));
        QCOMPARE(v.URL_Index(), qint16(0));
        QCOMPARE(v.PictureFromURL(), a);
        for (QComboBox *c : alleListen(*d))
            QCOMPARE(eintraege(c), QStringList{a});
        QCOMPARE(benannt<QComboBox>(d.get(), "Cbo_URLs")->currentIndex(), 0);
        QCOMPARE(d->vorschau().W, 40);
    }

    void aSecondPictureComesBehindTheFirst()
    {
        const QString a = bilddatei(pfad("a.bmp"), QSize(40, 30), Qt::red);
        const QString b = bilddatei(pfad("b.bmp"), QSize(50, 30), Qt::green);
        auto v = viewer({a});
        m_auswahlen = {b};
        auto d = dialog(v.get());
        const int geladen = d->ladevorgaenge();
        benannt<GrafikButton>(d.get(), "CmdSucheDatei")->click();
        QCOMPARE(v->URL_Count(), qint16(1));
        QCOMPARE(v->URL_Index(), qint16(1));
        QCOMPARE(v->PictureFromURL(), b);
        // Adding a picture moves the current index, and the path must go to the new picture and
        // not over the first.
        QCOMPARE(v->bild(0).PictureFromURL, a);
        for (QComboBox *c : alleListen(*d))
            QCOMPARE(eintraege(c), (QStringList{a, b}));
        // The preview loads once, at the end of the run.
        QCOMPARE(d->ladevorgaenge(), geladen + 1);
        // The preview shows the new picture, which is now the current one.
        QCOMPARE(d->vorschau().W, 50);
        // A cancelled chooser changes nothing.
        benannt<GrafikButton>(d.get(), "CmdSucheDatei")->click();
        // m_auswahlen held one answer, so the second click got none.
        QCOMPARE(v->URL_Count(), qint16(1));
    }

    void aConvertedPictureTakesAFreeName()
    {
        const QString png = bilddatei(pfad("a.png"), QSize(40, 30), Qt::red);
        // The temporary QFile creates an empty file and closes it at the end of the statement.
        // With a.jpg and a1.jpg the first two names are taken.
        QFile(pfad("a.jpg")).open(QIODevice::WriteOnly);
        QFile(pfad("a1.jpg")).open(QIODevice::WriteOnly);
        Orbik v;
        m_auswahlen = {png};
        m_meldungen.antworten = {meldung::Ja};
        auto d = dialog(&v);
        benannt<GrafikButton>(d.get(), "CmdSucheDatei")->click();
        // Digits are added to the name tried last and not to the first one: a, then a1, then a12.
        QCOMPARE(v.PictureFromURL(), pfad("a12.jpg"));
        const QImage jpeg = LadePicture(pfad("a12.jpg"));
        QCOMPARE(jpeg.size(), QSize(40, 30));
        // JPEG changes colours slightly, so red is tested with limits.
        QVERIFY(qRed(jpeg.pixel(20, 15)) > 240 && qGreen(jpeg.pixel(20, 15)) < 16);
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(1));
        const AufgezeichneteMeldung &frage = m_meldungen.meldungen[0];
        QCOMPARE(frage.text, QStringLiteral("Der Dateityp wird im Panorama Steuerelement nicht unterstützt! Soll die Datei "
                                            "ins JPEG Format umgewandelt werden?"));
        // The low four bits hold the set of buttons; the mask leaves other style bits out of the
        // comparison.
        QCOMPARE(frage.style & 0x0f, meldung::JaNeinAlle);
        QCOMPARE(frage.title, QStringLiteral("Frage"));
    }

    void theConversionQuestionIsAnsweredForOneOrAll_data()
    {
        QTest::addColumn<QList<int>>("antworten");
        QTest::addColumn<int>("fragen");
        QTest::addColumn<QStringList>("hinzu");
        // One answer for the whole run: no second question, and none of the three files is added.
        QTest::newRow("Nein Alle") << QList<int>{meldung::NeinAlle} << 1 << QStringList{};
        QTest::newRow("Ja Alle") << QList<int>{meldung::JaAlle} << 1 << QStringList{"a.jpg", "b.jpg", "c.jpg"};
        // A plain answer counts for one file, so there are three questions. Nein leaves b.png out
        // altogether, it is not added unconverted.
        QTest::newRow("Ja, then Nein") << QList<int>{meldung::Ja, meldung::Nein, meldung::Ja} << 3
                                       << QStringList{"a.jpg", "c.jpg"};
        // Closing the question differs from Nein: a.png is added as it is. The answer for b.png
        // then covers c.png too, which makes two questions.
        QTest::newRow("closed") << QList<int>{meldung::Geschlossen, meldung::NeinAlle} << 2
                                << QStringList{"a.png"};
    }

    void theConversionQuestionIsAnsweredForOneOrAll()
    {
        QFETCH(QList<int>, antworten);
        QFETCH(int, fragen);
        QFETCH(QStringList, hinzu);
        for (const char *n : {"a.png", "b.png", "c.png"})
            bilddatei(pfad(QLatin1String(n)), QSize(20, 10), Qt::blue);
        // The three files come from a single opening of the chooser, so they form one run and
        // share an answer given for all.
        m_auswahlen << QStringList{pfad("a.png"), pfad("b.png"), pfad("c.png")};
        m_meldungen.antworten = {antworten.begin(), antworten.end()};
        Orbik v;
        auto d = dialog(&v);
        benannt<GrafikButton>(d.get(), "CmdSucheDatei")->click();
        QCOMPARE(int(m_meldungen.meldungen.size()), fragen);
        QStringList erwartet;
        for (const QString &n : hinzu)
            erwartet << pfad(n);
        QCOMPARE(eintraege(benannt<QComboBox>(d.get(), "Cbo_URLs")), erwartet);
        for (const QString &p : erwartet)
            QVERIFY(QFileInfo(p).isFile());
        // The highest index again: three files give 2, none leaves the viewer at -1.
        QCOMPARE(v.URL_Count(), qint16(hinzu.isEmpty() ? -1 : hinzu.size() - 1));
    }

    // The conversion is accepted but the JPEG cannot be written. The chosen PNG must then be added
    // in its place, and the run reports the failure once.
    void aFailedConversionKeepsTheChosenFile()
    {
        // A folder nobody may write into; where permissions do not bind this user, a JPEG name
        // too long for the file system fails the same way.
        const QString ordner = pfad("nurlesen");
        QDir().mkpath(ordner);
        const QString lang = QString(251, QLatin1Char('x')); // with ".jpg" the longest name allowed
        const QStringList png = {bilddatei(ordner + QStringLiteral("/a.png"), QSize(20, 10), Qt::blue),
                                 bilddatei(ordner + QStringLiteral("/b.png"), QSize(20, 10), Qt::blue),
                                 bilddatei(ordner + QLatin1Char('/') + lang + QStringLiteral(".png"), QSize(20, 10),
                                           Qt::blue)};
        // Takes the name x...x.jpg, which is 251 + 4 = 255 characters long. The search for a free
        // name must add a digit and gets 256, one more than the file system allows, so the save
        // fails.
        QFile(ordner + QLatin1Char('/') + lang + QStringLiteral(".jpg")).open(QIODevice::WriteOnly);
        // Tells whether the lock really stops this user from writing, which it does not do for
        // root, for example. The files chosen below depend on it.
        const bool bindet = nurlesen::sperre(ordner);
        // Locked, two ordinary names show that two failures give one message. Otherwise the long
        // name is the file whose conversion fails.
        QStringList gewaehlt = bindet ? QStringList{png[0], png[1]} : QStringList{png[2]};
        m_auswahlen << gewaehlt;
        m_meldungen.antworten = {meldung::JaAlle};
        Orbik v;
        auto d = dialog(&v);
        benannt<GrafikButton>(d.get(), "CmdSucheDatei")->click();
        // Released before the checks, because a failing check would return and leave a folder that
        // cannot be removed.
        nurlesen::gibFrei(ordner);
        QCOMPARE(eintraege(benannt<QComboBox>(d.get(), "Cbo_URLs")), gewaehlt);
        QCOMPARE(v.PictureFromURL(), gewaehlt.last());
        // The question, then one message for the run.
        QCOMPARE(m_meldungen.meldungen.size(), std::size_t(2));
        QVERIFY(m_meldungen.meldungen[1].text.startsWith(QStringLiteral("Die Datei ")));
        QVERIFY(m_meldungen.meldungen[1].text.endsWith(QStringLiteral(".jpg konnte nicht gespeichert werden.")));
        // Where the lock holds, no JPEG exists. Otherwise the only one is the file this test
        // created itself, so the failed attempt left nothing behind.
        QCOMPARE(QDir(ordner).entryList({QStringLiteral("*.jpg")}).size(), bindet ? 0 : 1);
    }

    void droppedFilesComeInOrder()
    {
        const QStringList dateien = {bilddatei(pfad("1.bmp"), QSize(10, 10), Qt::red),
                                     bilddatei(pfad("2.png"), QSize(20, 10), Qt::green),
                                     pfad("3.wmf"),
                                     bilddatei(pfad("4.bmp"), QSize(40, 10), Qt::blue),
                                     bilddatei(pfad("5.bmp"), QSize(50, 20), Qt::yellow)};
        {
            QFile wmf(dateien[2]);
            QVERIFY(wmf.open(QIODevice::WriteOnly));
            // Content that cannot be read as a picture. The file must still take its place in the
            // order, since dropped files are added without being judged by whether they load.
            wmf.write("\xd7\xcd\xc6\x9a not really a metafile");
        }
        QDir().mkpath(pfad("ordner"));
        // Opening a pipe for reading blocks until somebody writes to it, so the drop has to
        // recognise it without opening it.
        QVERIFY(::mkfifo(QFile::encodeName(pfad("rohr")).constData(), 0600) == 0);
        Orbik v;
        auto d = dialog(&v);
        QVERIFY(zeige(*d));
        // Folders, pipes and missing files among them are passed over.
        lasseFallen(benannt<QComboBox>(d.get(), "Cbo_URLs"), {dateien[0], pfad("ordner"), dateien[1], pfad("rohr"),
                                                              dateien[2], dateien[3], pfad("fehlt.bmp"), dateien[4]});
        for (QComboBox *c : alleListen(*d))
            QCOMPARE(eintraege(c), dateien);
        QCOMPARE(v.URL_Count(), qint16(4));
        QCOMPARE(v.URL_Index(), qint16(4));
        // Dropped files are added as they are. Neither this one nor 2.png brings up the JPEG
        // question that the chooser asks.
        QCOMPARE(v.bild(2).PictureFromURL, dateien[2]); // not offered for conversion
        QVERIFY(m_meldungen.meldungen.empty());
        // Each was loaded in turn; the preview ends on the last.
        QCOMPARE(d->vorschau().W, 50);
        // 5.bmp is the only yellow file, so this shows which one the preview ended on.
        QCOMPARE(bildfeld(*d)->Bild().pixel(275, 165), qRgb(255, 255, 0));

        // A file dropped on the path box only fills it.
        lasseFallen(benannt<QLineEdit>(d.get(), "Text2"), {pfad("rohr"), dateien[0]});
        // The pipe is passed over here too, and the first ordinary file is taken.
        QCOMPARE(benannt<QLineEdit>(d.get(), "Text2")->text(), dateien[0]);
        QCOMPARE(v.URL_Count(), qint16(4));
    }

    void theTwentySecondPictureIsRefused()
    {
        const QString a = bilddatei(pfad("a.bmp"), QSize(10, 10), Qt::red);
        QStringList zwanzig;
        // These files do not exist. The limit counts entries, so paths are enough to fill the
        // places 0 to 19.
        for (int i = 0; i < 20; ++i)
            zwanzig << pfad(QStringLiteral("fehlt%1.bmp").arg(i));
        auto v = viewer(zwanzig);
        for (const char *n : {"b.bmp", "c.bmp"})
            bilddatei(pfad(QLatin1String(n)), QSize(10, 10), Qt::blue);
        // Three files for one free place: a.bmp becomes the 21st picture at index 20, the other
        // two are refused with a single message.
        m_auswahlen << QStringList{a, pfad("b.bmp"), pfad("c.bmp")};
        auto d = dialog(v.get());
        QVERIFY(zeige(*d));
        benannt<GrafikButton>(d.get(), "CmdSucheDatei")->click();
        // Index 20 is the 21st picture.
        QCOMPARE(v->URL_Count(), qint16(20));
        QCOMPARE(v->bild(20).PictureFromURL, a);
        QCOMPARE(benannt<QComboBox>(d.get(), "Cbo_URLs")->count(), 21);
        QCOMPARE(meldungstexte(), QStringList{QStringLiteral("Ein Panorama kann höchstens 21 Bilder aufnehmen.")});
        // Dropped ones likewise, one message for the drop.
        lasseFallen(benannt<QComboBox>(d.get(), "Cbo_URLs"), {pfad("b.bmp"), pfad("c.bmp")});
        QCOMPARE(v->URL_Count(), qint16(20));
        // The message of the chooser run and one more for the drop of two files.
        QCOMPARE(int(m_meldungen.meldungen.size()), 2);
    }

    // With MM_SCREENSHOT naming a folder, saves the dialog on a panorama of three pictures with
    // its four hotspots drawn by "Hottis" (for a look under a real X server, for example
    // xvfb-run). Under CI=true it checks the dialog without saving.
    void bildschirmfotoMitHottis()
    {
        // An empty folder name means that the test checks the dialog without writing a file.
        MM_SCREENSHOT_TARGET(ordner);
        if (!ordner.isEmpty())
            QDir().mkpath(ordner);
        // A landscape: sky, hills and a meadow, 2400 x 900.
        QImage land(2400, 900, QImage::Format_RGB32);
        for (int y = 0; y < land.height(); ++y)
            for (int x = 0; x < land.width(); ++x) {
                // The two waves add up to at most 160, so the edge of the hills lies between 290
                // and 610. A row above 290, such as 200, is sky over the full width, which the
                // pixel checks at the end rely on.
                const double huegel = 450 + 120 * std::sin(x / 260.0) + 40 * std::sin(x / 57.0);
                QColor c = y < huegel ? QColor(90 + y / 8, 150 + y / 10, 235)
                                      : QColor(40 + (x * 7 + y * 3) % 30, 130 + y / 12, 50);
                land.setPixel(x, y, c.rgb());
            }
        const QString bild = pfad("landschaft.bmp");
        QVERIFY(land.save(bild));
        const QStringList p = {bild, bilddatei(pfad("b.bmp"), QSize(800, 600), QColor(200, 160, 90)),
                               bilddatei(pfad("c.bmp"), QSize(800, 600), QColor(90, 120, 200))};
        auto v = viewer(p, 0);
        // Each line holds x1, x2, y1, y2 in picture pixels, the two x values first and not corner
        // by corner.
        const double rechtecke[4][4] = {{150, 600, 80, 380}, {900, 1300, 420, 760}, {1500, 2000, 120, 330},
                                        {2100, 2600, 500, 850}};
        for (int n = 1; n <= 4; ++n) {
            const double *r = rechtecke[n - 1];
            v->setHotspot_X1(n, r[0]);
            v->setHotspot_X2(n, r[1]);
            v->setHotspot_Y1(n, r[2]);
            v->setHotspot_Y2(n, r[3]);
            // Gives the targets 1, 2, 0, 1, each of them valid in a list of three.
            v->setHotspot_URLName(n, n % 3);
        }
        v->setNext_Time(4000);
        v->setNext_URLName(1);
        auto d = dialog(v.get());
        QVERIFY(zeige(*d));
        benannt<GrafikButton>(d.get(), "Command1")->click();
        QImage aufnahme;
        MM_GRAB_SHOWING(aufnahme, screenshot::grab(d.get()), d.get(), bildfeld(*d),
                        benannt<GrafikButton>(d.get(), "Command1"));
        if (!ordner.isEmpty()) {
            // With the frame, as the window manager draws it.
            QPixmap schuss = d->screen()->grabWindow(0, d->frameGeometry().x(), d->frameGeometry().y(),
                                                     d->frameGeometry().width(), d->frameGeometry().height());
            // The screen may not hand out its content. The picture grabbed from the dialog itself,
            // without the window frame, is then saved instead.
            if (schuss.isNull())
                schuss = QPixmap::fromImage(aufnahme);
            QVERIFY(schuss.save(ordner + QStringLiteral("/panorama_dialog_hottis.png")));
        }
        // Inside hotspot 1 the preview shows the picture lightened; outside as it is.
        const orbikvorschau::Zustand &z = d->vorschau();
        // From picture to preview pixels, the reverse of storing a hotspot frame. The point (400,
        // 200) lies inside hotspot 1, which covers 150 to 600 by 80 to 380.
        const QPoint innen1(rundeGerade(400.0 * 550 / z.AusschnittBreite), rundeGerade(200.0 * 330 / z.AusschnittHoehe));
        // (800, 200) lies in the gap between hotspot 1, which ends at x 600, and hotspot 2, which
        // starts at 900.
        const QPoint aussen(rundeGerade(800.0 * 550 / z.AusschnittBreite), rundeGerade(200.0 * 330 / z.AusschnittHoehe));
        // Only the inner area is grabbed, so the two points need no offset for the frame.
        const QImage vorschau = bildfeld(*d)->grab(bildfeld(*d)->contentsRect()).toImage();
        // The sky in row 200 is (115, 170, 235). Red and blue already have the bit 0x40, so the
        // highlight shows in green alone, which goes from 170 to 234.
        QCOMPARE(vorschau.pixel(innen1), land.pixel(400, 200) | 0xff404040u);
        QCOMPARE(vorschau.pixel(aussen), land.pixel(800, 200));
    }
};

// As the class with Q_OBJECT is defined in this source file, the moc output has to be included
// below it.
MM_QTEST_REGISTER(tst_panorama_dialog, TstPanoramaDialog)
#include "tst_panorama_dialog.moc"
