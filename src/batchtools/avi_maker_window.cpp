/*
 * Runs the video maker as one modal sequence: the first showing starts a timer, whose handler
 * turns the browser's files into frames behind a wait panel and then offers the frames in the
 * folder to leseBitmap. The list's item texts are the working data, since writing the video reads
 * the frame paths back from them. The first frame accepted fixes m_format for the later ones until
 * the list is cleared. m_ordner and m_gemacht carry the frame files from the conversion to the
 * destructor. File choices go through a hook that the program has to install.
 */
#include "batchtools/avi_maker_window.h"

#include "base/message.h"
#include "elements/dialog_look.h"
#include "elements/served_wait.h"
#include "picture/bmp_file.h"
#include "picture/picture_loading.h"
#include "platform/hook.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Without a chooser every choice counts as cancelled.
Hook<QString(const AviDateiwahl &)> aviDateiwaehlerHook{"AviDateiwaehler"};

QString waehle(const AviDateiwahl &wahl)
{
    return aviDateiwaehlerHook(wahl);
}

constexpr int kBalkenBreite = 240; // the bordered shape of the wait panel's bar

} // namespace

void setzeAviDateiwaehler(AviDateiwaehler w)
{
    aviDateiwaehlerHook.set(std::move(w));
}

FrmKompression::FrmKompression(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmKompression"));
    setWindowTitle(QStringLiteral("Kompression"));
    auto *layout = new QVBoxLayout(this);
    auto *gruppe = new QGroupBox(QStringLiteral("Format des Videos"), this);
    auto *g = new QVBoxLayout(gruppe);
    optUnkomprimiert = new QRadioButton(QStringLiteral("Unkomprimiert"), gruppe);
    optUnkomprimiert->setObjectName(QStringLiteral("optUnkomprimiert"));
    optMotionJpeg = new QRadioButton(QStringLiteral("Motion-JPEG"), gruppe);
    optMotionJpeg->setObjectName(QStringLiteral("optMotionJpeg"));
    auto *zeile = new QHBoxLayout;
    auto *lbl = new QLabel(QStringLiteral("Qualität (1 - 100):"), gruppe);
    txtQualitaet = new QSpinBox(gruppe);
    txtQualitaet->setObjectName(QStringLiteral("txtQualitaet"));
    txtQualitaet->setRange(1, 100);
    txtQualitaet->setValue(90);
    zeile->addSpacing(20);
    zeile->addWidget(lbl);
    zeile->addWidget(txtQualitaet);
    g->addWidget(optUnkomprimiert);
    g->addWidget(optMotionJpeg);
    g->addLayout(zeile);
    optMotionJpeg->setChecked(true);
    // Connected after the first setChecked, whose signal is not needed: a spin box starts enabled,
    // which already matches Motion-JPEG being chosen. From here on the quality can be edited only
    // while that format is selected.
    connect(optMotionJpeg, &QRadioButton::toggled, txtQualitaet, &QWidget::setEnabled);
    auto *knoepfe = new QDialogButtonBox(this);
    knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("cmdOK"));
    knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdAbbrechen"));
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(gruppe);
    layout->addWidget(knoepfe);
}

// Reads the controls as they stand, so it is meant for after exec has returned Accepted. The
// quality is handed over for the uncompressed format too, and the frame rate is left for
// cmdWriteAVI_Click to fill in.
avimaker::Einstellung FrmKompression::einstellung() const
{
    avimaker::Einstellung e;
    e.kompression = optMotionJpeg->isChecked() ? avimaker::Kompression::MotionJpeg
                                               : avimaker::Kompression::Unkomprimiert;
    e.qualitaet = txtQualitaet->value();
    return e;
}

FrmAVImaker::FrmAVImaker(const BrowserWerkzeugKontext &kontext, QWidget *parent)
    // A dialog of the browser that opens it: the window manager keeps it, and the dialogs it opens
    // in turn, over the browser. Sizable, with the buttons of a window.
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint)
    , m_kontext(kontext)
{
    setObjectName(QStringLiteral("frmAVImaker"));
    setWindowTitle(QStringLiteral("MirvoMirvo Videomaker"));
    setWindowIcon(kontext.icon);
    setFont(dialogSchrift(8.25, false));
    // At 96 dots per inch a pixel is 15 twips, so 4680 / 15 = 312 and 2895 / 15 = 193. The window
    // is still hidden, and Qt holds the resize event back until it is shown; resizeEvent therefore
    // finds all the controls made.
    resize(312, 193); // 4680 x 2895 twips

    lstDIBList = new QListWidget(this);
    lstDIBList->setObjectName(QStringLiteral("lstDIBList"));
    lstDIBList->setGeometry(8, 8, 296, 82);
    // A path too long for the list keeps its start and its file name.
    lstDIBList->setTextElideMode(Qt::ElideMiddle);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(8, 94, 296, 16);
    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setGeometry(8, 114, 96, 72);
    imgPreview->setFrameShape(QFrame::Box);
    imgPreview->setScaledContents(true);
    lblFPS = new QLabel(QStringLiteral("Frames per second (1 - 30):"), this);
    lblFPS->setObjectName(QStringLiteral("lblFPS"));
    lblFPS->setGeometry(112, 118, 144, 16);
    txtFPS = new QLineEdit(QStringLiteral("1"), this);
    txtFPS->setObjectName(QStringLiteral("txtFPS"));
    txtFPS->setGeometry(272, 115, 32, 21);
    passeBreiteAn(lblFPS, 270);
    cmdWriteAVI = new QPushButton(QStringLiteral("Write AVI..."), this);
    cmdWriteAVI->setObjectName(QStringLiteral("cmdWriteAVI"));
    cmdWriteAVI->setGeometry(112, 146, 192, 40);
    // Below the first client area: reached by enlarging the window.
    cmdFileOpen = new QPushButton(QStringLiteral("Add BMP file to list..."), this);
    cmdFileOpen->setObjectName(QStringLiteral("cmdFileOpen"));
    cmdFileOpen->setGeometry(8, 200, 144, 32);
    cmdClearList = new QPushButton(QStringLiteral("Clear file list"), this);
    cmdClearList->setObjectName(QStringLiteral("cmdClearList"));
    cmdClearList->setGeometry(160, 200, 144, 32);
    connect(cmdWriteAVI, &QPushButton::clicked, this, &FrmAVImaker::cmdWriteAVI_Click);
    connect(cmdFileOpen, &QPushButton::clicked, this, &FrmAVImaker::cmdFileOpen_Click);
    connect(cmdClearList, &QPushButton::clicked, this, &FrmAVImaker::cmdClearList_Click);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    lblWarten = new QLabel(QStringLiteral("Bitte warten Bitmaps werden für Video (AVI) vorbereitet"), Picture1);
    lblWarten->setObjectName(QStringLiteral("lblWarten"));
    lblWarten->setAlignment(Qt::AlignCenter);
    lblWarten->setWordWrap(true);
    Shape1 = new QFrame(Picture1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape2 = new QFrame(Picture1);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setAutoFillBackground(true);
    faerbe(Shape2, QPalette::Window, QColor(0, 0, 0xFF)); // &H00FF0000& is blue
    Shape2->resize(kBalkenBreite, 16); // the conversion starts it again from one pixel
    Picture1->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &FrmAVImaker::Timer1_Timer);
    // Brings the list, the preview, the format and the two buttons to the empty state. It has to
    // come after their creation, as it uses the pointers without a test.
    cmdClearList_Click();
}

FrmAVImaker::~FrmAVImaker()
{
    // Runs after the modal loop has ended, so the frames stay on disk for as long as the list can
    // name them. Clearing the list does not delete them.
    avimaker::raeumeAuf(m_ordner, m_gemacht);
}

void FrmAVImaker::ordneAn()
{
    // At the first size the design's places; a larger window widens everything to its width,
    // and the height beyond what shows the two lower buttons goes to the list.
    const int W = std::max(width(), 312);
    // 242 is the end of the lower buttons, 200 + 32, plus 10 pixels. At the first height of 193
    // `mehr` is 0 and these buttons lie out of view; at a height of 342 it is 100, which makes the
    // list 182 high and moves everything below it down by 100.
    const int mehr = std::max(0, height() - 242);
    const int innen = W - 16;
    lstDIBList->setGeometry(8, 8, innen, 82 + mehr);
    lblStatus->setGeometry(8, 94 + mehr, innen, 16);
    imgPreview->setGeometry(8, 114 + mehr, 96, 72);
    txtFPS->setGeometry(W - 8 - 32, 115 + mehr, 32, 21);
    lblFPS->setGeometry(112, 118 + mehr, txtFPS->x() - 2 - 112, 16);
    cmdWriteAVI->setGeometry(112, 146 + mehr, W - 120, 40);
    // The two buttons share the inner width less a gap of 8: for W = 312 that is (296 - 8) / 2 =
    // 144, with the second one at x = 160. An odd remainder goes to the gap, because the second
    // button is placed from the right edge.
    const int halb = (innen - 8) / 2;
    cmdFileOpen->setGeometry(8, 200 + mehr, halb, 32);
    cmdClearList->setGeometry(W - 8 - halb, 200 + mehr, halb, 32);
}

void FrmAVImaker::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ordneAn();
    Picture1->setGeometry(rect());
    lblWarten->setGeometry(8, height() / 2 - 44, width() - 16, 40);
    // The frame is one pixel larger than the full bar on each side: in a window 312 wide it starts
    // at 35 and is 242 wide, and the bar starts at 36 with up to 240.
    Shape1->setGeometry((width() - kBalkenBreite) / 2 - 1, height() / 2 + 4, kBalkenBreite + 2, 18);
    Shape2->move(Shape1->x() + 1, Shape1->y() + 1);
    // Keeps the current width, which is the progress reached so far; setting it from the window's
    // size would lose that when the window is resized during the conversion.
    Shape2->resize(Shape2->width(), 16);
}

void FrmAVImaker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event again when a hidden window comes back, so the flag keeps the
    // conversion to a single run. The delay of the timer gives the wait panel time to be painted
    // first.
    if (!m_gezeigt) {
        m_gezeigt = true;
        Picture1->show();
        Picture1->raise();
        Timer1->start();
    }
}

void FrmAVImaker::closeEvent(QCloseEvent *event)
{
    // The conversion ends before the window does (its files are removed with the window).
    if (m_laeuft) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmAVImaker::Timer1_Timer()
{
    Timer1->stop();
    // Set before anything below processes events, because closeEvent goes by it. It stays set
    // while the frames are read in as well, since their previews also let the window go on.
    m_laeuft = true;
    m_ordner = avimaker::neuerFrameOrdner();
    const QStringList bilder = m_kontext.dateien;
    // The step is rounded to whole pixels: 3 pictures give 80, and the bar goes from 1 to 81, 161
    // and then 240, where the cap cuts off 241. Without pictures the step is 0, which avoids
    // rounding the result of a division by zero.
    const int schritt = bilder.isEmpty() ? 0 : int(std::lround(double(kBalkenBreite) / bilder.size()));
    Shape2->resize(1, Shape2->height());
    balkenBreiten << Shape2->width();
    QHash<QString, QString> quellen;
    if (!m_ordner.isEmpty() && !bilder.isEmpty()) {
        // The window goes on while a helper reads a picture; Esc or a close break the read off,
        // and the run ends there with the frames made so far.
        ServedWait warten(this);
        m_gemacht = avimaker::konvertiere(
            bilder, m_ordner,
            [this, schritt](int) {
                Shape2->resize(std::min(kBalkenBreite, Shape2->width() + schritt), Shape2->height());
                balkenBreiten << Shape2->width();
                Shape2->repaint();
                // User input is let through here, unlike while the video is written, so that the
                // window still reacts; a close that arrives now is turned down by closeEvent.
                QCoreApplication::processEvents();
            },
            &quellen, [&warten] { return warten.brokenOff(); });
    }
    Picture1->hide();
    repaint();
    if (!m_ordner.isEmpty()) {
        // Every picture that does not fit is named in one message, by the name it has in the
        // browser.
        QList<avimaker::Abweichung> abweichend;
        for (const QString &frame : avimaker::sortierteFrames(m_ordner)) {
            // `quellen` leads from the frame file back to the picture it was made from, so a
            // message can name that picture. A frame without an entry stands for itself.
            const QString quelle = quellen.value(frame, frame);
            leseBitmap(frame, &abweichend, quelle.mid(quelle.lastIndexOf(QLatin1Char('/')) + 1));
        }
        if (!abweichend.isEmpty())
            Meldung(avimaker::abweichungsText(m_format, abweichend), meldung::Information, QStringLiteral("MirvoMirvo"));
    }
    m_laeuft = false;
    // Set at the end of the run however it went, also when there was no folder, no picture or a
    // read broken off.
    m_fertig = true;
}

void FrmAVImaker::zeigeVorschau(const QString &Datei)
{
    QImage bild;
    {
        // The window goes on while a helper reads the frame; Esc or a close break the read off.
        ServedWait warten(this);
        bild = LadePicture(Datei);
    }
    imgPreview->setPixmap(QPixmap::fromImage(bild));
}

void FrmAVImaker::leseBitmap(const QString &Datei, QList<avimaker::Abweichung> *abweichend, const QString &name)
{
    cDib dib;
    // A file that cannot be read as a bitmap is passed over without a message, and list, format
    // and buttons stay as they were.
    if (!dib.CreateFromFile(Datei))
        return;
    if (!avimaker::passt(dib, m_format)) {
        // Takes what follows the last slash: "/a/b.bmp" gives "b.bmp". Without a slash lastIndexOf
        // returns -1, and the text is taken whole from position 0.
        const avimaker::Abweichung a{name.isEmpty() ? Datei.mid(Datei.lastIndexOf(QLatin1Char('/')) + 1) : name,
                                     dib.Width(), dib.Height(), dib.BitCount()};
        if (abweichend)
            abweichend->append(a);
        else
            Meldung(avimaker::abweichungsText(m_format, {a}), meldung::Information, QStringLiteral("MirvoMirvo"));
    } else {
        // The first accepted frame sets width, height and bit count for the whole video. Later
        // frames are compared with it and do not change it.
        if (!m_format.gesetzt)
            m_format = {true, dib.Width(), dib.Height(), dib.BitCount()};
        zeigeVorschau(Datei);
        lstDIBList->addItem(Datei);
    }
    cmdClearList->setEnabled(true);
    cmdWriteAVI->setEnabled(true);
}

void FrmAVImaker::cmdFileOpen_Click()
{
    AviDateiwahl w;
    w.owner = this;
    w.titel = QStringLiteral("Choose BMP file to add to video stream");
    w.filter = QStringLiteral("BMP Files|*.bmp:DIB Files|*.dib");
    w.start = m_letzteBmp;
    const QString datei = waehle(w);
    if (datei.isEmpty())
        return;
    // Remembered before the file is read, so the next dialog starts here even if the picture is
    // refused.
    m_letzteBmp = datei;
    leseBitmap(datei);
}

void FrmAVImaker::cmdClearList_Click()
{
    lstDIBList->clear();
    imgPreview->clear();
    // Dropping the format along with the list lets the next frame set a new one; otherwise an
    // empty list would still refuse pictures of another size.
    m_format = {};
    cmdClearList->setEnabled(false);
    cmdWriteAVI->setEnabled(false);
}

void FrmAVImaker::cmdWriteAVI_Click()
{
    AviDateiwahl w;
    w.speichern = true;
    w.owner = this;
    w.titel = QStringLiteral("Dateiname zum Speichern des AVI");
    w.start = m_kontext.ordner;
    w.filter = QStringLiteral("AVI Files|*.avi");
    w.endung = QStringLiteral("avi");
    w.name = QStringLiteral("MyAVI.avi");
    const QString ziel = waehle(w);
    if (ziel.isEmpty())
        return;
    avimaker::Einstellung e;
    {
        // The dialog lives in its own block, so it is gone before the writing starts. A cancel
        // here, as in the file dialog before, leaves without having written or changed anything.
        FrmKompression k(this);
        if (k.exec() != QDialog::Accepted)
            return;
        e = k.einstellung();
    }
    e.rate = avimaker::leseRate(txtFPS->text());
    QStringList frames;
    for (int i = 0; i < lstDIBList->count(); ++i)
        frames << lstDIBList->item(i)->text();
    // schreibeVideo reports back through this callback, and `i` serves as the row to select;
    // `frames` is built in list order for that reason.
    avimaker::Rueckmeldung r;
    r.frameGeschrieben = [this](int i, const QString &frame) {
        lstDIBList->setCurrentRow(i);
        zeigeVorschau(frame);
        lblStatus->setText(QStringLiteral("Frame number %1 saved").arg(i));
        lblStatus->repaint();
        // Paints the progress but leaves keys and clicks waiting. Together with the disabled
        // window this keeps the list from being changed or a second writing from being started in
        // the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    QString grund;
    setEnabled(false);
    const avimaker::Ergebnis ergebnis = avimaker::schreibeVideo(ziel, frames, e, r, &grund);
    setEnabled(true);
    // A result other than these two gives no message, and the status line keeps the text it had
    // last.
    if (ergebnis == avimaker::Ergebnis::Fertig)
        lblStatus->setText(QStringLiteral("Finished!"));
    else if (ergebnis == avimaker::Ergebnis::Fehler)
        // With the system's reason ("Kein Speicherplatz mehr auf dem Gerät").
        Meldung(QStringLiteral("There was an error writing the file.") + (grund.isEmpty() ? QString() : QChar(13) + grund),
                meldung::Information, QStringLiteral("MirvoMirvo"));
}

void oeffneAviMakerFenster(const BrowserWerkzeugKontext &kontext)
{
    // The window lives on the stack and exec returns when it is closed, so its frames are cleared
    // away before the browser's command ends.
    FrmAVImaker f(kontext, kontext.fenster);
    f.exec();
}
