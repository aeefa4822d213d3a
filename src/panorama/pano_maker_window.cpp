/*
 * Leads the user from a list of pictures through creating, editing and saving a panorama. Import,
 * drawing and writing each run as a job on a thread of their own: starteJob queues progress to the
 * window's thread and calls the finishing step there once the thread has ended. The jobs fill
 * m_records, whose entry i belongs to list row i, and the preview image; seam buttons, crop frame
 * and the margins of a save are all worked out from these. One job runs at a time, and closing the
 * window waits for it.
 */
#include "panorama/pano_maker_window.h"

#include "base/data_pictures.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"
#include "elements/selection_handle.h"
#include "elements/served_wait.h"
#include "panorama/core/pano_canvas.h"
#include "panorama/core/pano_import.h"
#include "panorama/core/pano_work_files.h"
#include "panorama/pano_strip.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_saving.h"
#include "platform/hook.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Without a dialog every save counts as cancelled.
Hook<QString(const PanoSpeicherAnfrage &)> panoSpeicherHook{"PanoSpeicherDialog"};

const QColor kGrau(0xC0, 0xC0, 0xC0);
constexpr int kScrollHoehe = 17;
constexpr int kStreifenHoehe = 60;

// A label that does something when clicked.
class KlickLabel : public QLabel {
public:
    KlickLabel(const QString &text, QWidget *parent, std::function<void()> klick)
        : QLabel(text, parent), m_klick(std::move(klick))
    {
    }

protected:
    // The press counts as handled here and does not go on to the tool bar beneath.
    void mousePressEvent(QMouseEvent *) override
    {
        if (m_klick && isEnabled())
            m_klick();
    }

private:
    std::function<void()> m_klick;
};

// A tool strip: the backdrop texture painted at y 0 and x 0, t, 2t ... across its width.
class Werkzeugleiste : public QWidget {
public:
    Werkzeugleiste(const QImage &textur, QWidget *parent) : QWidget(parent), m_textur(textur)
    {
        // It paints all of itself: what lies under it (the window's texture, the raised frame
        // behind it) is not painted there first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // With WA_OpaquePaintEvent set, Qt clears nothing beforehand, so the grey has to cover
        // whatever the texture leaves open below its lower edge.
        p.fillRect(rect(), kGrau);
        // A null image is 0 wide, and the loop below would never advance.
        if (m_textur.isNull())
            return;
        for (int x = 0; x <= width(); x += m_textur.width())
            p.drawImage(QPoint(x, 0), m_textur);
    }

private:
    QImage m_textur;
};

// Rounds to the nearest whole number, halves to the even one.
int gerundet(double v)
{
    // nearbyint follows the current rounding mode, by default to even: 2.5 gives 2 and 3.5 gives
    // 4.
    return int(std::nearbyint(v));
}

// The control w named name.
template <class T>
T *mitNamen(T *w, const QString &name)
{
    // Hands the same pointer back, so a control can be made, named and stored in one expression.
    w->setObjectName(name);
    return w;
}

// A flat button of 81 x 29 pixels at x, y on a phase's tool bar, named name.
GrafikButton *leistenKnopf(const QString &name, const QString &text, QWidget *leiste, int x, int y,
                           bool pruef = false)
{
    auto *b = dialogKnopf(leiste, name, text, QRect(x, y, 81, 29));
    b->setCheckable(pruef);
    return b;
}

} // namespace

PanoVorschau::PanoVorschau(QWidget *parent) : QWidget(parent)
{
    // It paints all of itself, so the grey ground and the window's texture under it are left out.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PanoVorschau::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole area is filled first, because the image can be smaller than the widget and Qt does
    // not clear an opaque widget.
    p.fillRect(rect(), kGrau);
    if (!bild.isNull())
        p.drawImage(QPoint(0, 0), bild);
}

FrmMakePano::FrmMakePano(QWidget *parent) : QDialog(parent), m_dateien(std::make_unique<PanoArbeitsdateien>())
{
    setWindowTitle(QStringLiteral("MirvoMirvo Panorama"));
    m_textur = DialogBild(QLatin1String(dialogbild::Hintergrund));
    kachleDialogtextur(this);
    // The controls have to exist before the first resize event, since ordneAn moves them without
    // checking the pointers.
    baueSteuerelemente();
    ZeichneButtons(this);
    resize(800, 600);
    Timer1 = mitNamen(new QTimer(this), QStringLiteral("Timer1"));
    // The timer cannot fire before an event loop runs, so pictures added with fuegeBildHinzu
    // straight after construction are in the list when the import reads it.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &FrmMakePano::Timer1_Timer);
    Timer1->start();
    aktualisiereKnoepfe();
}

FrmMakePano::~FrmMakePano()
{
    // The job uses this window and its work files by plain pointers, so it has to end before the
    // members go. The flag asks it to stop early; wait then blocks until the thread is gone, which
    // also makes deleting it allowed.
    if (m_job) {
        EndeForm = true;
        m_job->wait();
        delete m_job;
    }
}

void FrmMakePano::fuegeBildHinzu(const QString &pfad)
{
    ListBilder->addItem(pfad);
}

void FrmMakePano::baueSteuerelemente()
{
    ListBilder = mitNamen(new QListWidget(this), QStringLiteral("ListBilder"));
    ListBilder->setSelectionMode(QAbstractItemView::MultiSelection);
    ListBilder->hide();

    HScroll1 = mitNamen(new QScrollBar(Qt::Horizontal, this), QStringLiteral("HScroll1"));
    Picture4 = mitNamen(new PanoBildstreifen(ListBilder, HScroll1, this), QStringLiteral("Picture4"));
    // These callbacks are the strip's way to the window: where a preview file lies, where status
    // and progress go, and that dragging is allowed only between jobs. They look members up when
    // called, and ProgressBar1 is made further down, so no progress may be reported before this
    // method is through.
    Picture4->vorschauDatei = [this](const QString &pfad) { return m_dateien->GetTempFile(pfad, 0); };
    Picture4->status = [this](const QString &t) { setzeStatus(t); };
    Picture4->fortschritt = [this](int w) { ProgressBar1->setValue(w); };
    Picture4->ziehenErlaubt = [this] { return !jobLaeuft(); };

    // A disabled button used just for its raised look: ordneAn lays it behind the tool bars, and
    // cmdPhase_Click stacks it between the inactive tabs and the active one.
    cmdHintergrund = mitNamen(new QPushButton(this), QStringLiteral("cmdHintergrund"));
    cmdHintergrund->setEnabled(false);

    const QStringList phasen{QStringLiteral("1.Erstellen"), QStringLiteral("2.Bearbeiten"),
                             QStringLiteral("3.Speichern")};
    for (int i = 0; i < 3; ++i) {
        PicPhase[i] = mitNamen(new Werkzeugleiste(m_textur, this), QStringLiteral("PicPhase%1").arg(i));
        PicPhase[i]->setVisible(i == 0);
        cmdPhase[i] = mitNamen(new GrafikButton(phasen[i], this), QStringLiteral("cmdPhase%1").arg(i));
        cmdPhase[i]->Tag = QStringLiteral("flach");
        QFont f = cmdPhase[i]->font();
        f.setBold(true);
        cmdPhase[i]->setFont(f);
        cmdPhase[i]->resize(81, 29);
        // Phases count from 1 while the arrays count from 0, hence i + 1.
        connect(cmdPhase[i], &QAbstractButton::clicked, this, [this, i] { cmdPhase_Click(i + 1); });
    }

    baueLeisten();
    baueVorschau();

    lblUngleich = new QLabel(
        QStringLiteral("MirvoMirvo Panorama hat festgetstellt, dass nicht alle Bilder die gleiche Größe haben. "
                       "Bitte passen Sie die Bilder an oder verwenden Sie andere Bilder mit einheitlicher Größe."),
        this);
    lblUngleich->setObjectName(QStringLiteral("lblUngleich"));
    QFont fett = lblUngleich->font();
    fett.setBold(true);
    lblUngleich->setFont(fett);
    lblUngleich->setFrameShape(QFrame::Box);
    lblUngleich->setWordWrap(true);
    lblUngleich->setAutoFillBackground(true);
    lblUngleich->resize(500, 80);
    // Shown only once the import has found pictures of different sizes.
    lblUngleich->hide();

    picStatus = mitNamen(new QWidget(this), QStringLiteral("picStatus"));
    picStatus->setAutoFillBackground(true);
    lblStatus = mitNamen(new QLabel(QStringLiteral("OK"), picStatus), QStringLiteral("lblStatus"));
    lblStatus->setFrameShape(QFrame::Panel);
    lblStatus->setFrameShadow(QFrame::Sunken);
    ProgressBar1 = mitNamen(new QProgressBar(picStatus), QStringLiteral("ProgressBar1"));
    // Progress is counted in thousandths of the running task; jobs and the seam display share this
    // scale.
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
}

// The tool bars of the three phases: create, edit, save.
void FrmMakePano::baueLeisten()
{
    // Phase 1: seam width, the kind of panorama, "Start".
    QWidget *l1 = PicPhase[0];
    auto *lblSmoth = new QLabel(QStringLiteral("Smoth:"), l1);
    lblSmoth->setGeometry(10, 19, 45, 20);
    txtSmoth = mitNamen(new QLineEdit(QStringLiteral("20"), l1), QStringLiteral("txtSmoth"));
    txtSmoth->setGeometry(58, 17, 40, 24);
    Opt360 = leistenKnopf(QStringLiteral("Opt360"), QString(), l1, 115, 15, true);
    Opt360->resize(29, 29);
    // Auto-exclusive buttons under one parent act as a group: checking one unchecks the other, and
    // a click cannot switch the checked one off. With Opt360 checked at the start, exactly one
    // kind of panorama is chosen at any time.
    Opt360->setAutoExclusive(true);
    Opt360->setChecked(true);
    // setChecked emits toggled but not clicked, so choosing by the label leaves the keyboard focus
    // where it is, while a click on the button itself moves it to "Start".
    lblPano360 = new KlickLabel(QStringLiteral("360° Panorma"), l1, [this] { Opt360->setChecked(true); });
    lblPano360->setObjectName(QStringLiteral("lblPano360"));
    lblPano360->setGeometry(148, 19, 95, 20);
    optPanoNormal = leistenKnopf(QStringLiteral("optPanoNormal"), QString(), l1, 250, 15, true);
    optPanoNormal->resize(29, 29);
    optPanoNormal->setAutoExclusive(true);
    Label3 = new KlickLabel(QStringLiteral("einfaches Panorma"), l1, [this] { optPanoNormal->setChecked(true); });
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(283, 19, 120, 20);
    cmdUeberl = leistenKnopf(QStringLiteral("cmdUeberl"), QStringLiteral("Start"), l1, 420, 15);
    connect(Opt360, &QAbstractButton::clicked, this, [this] { cmdUeberl->setFocus(); });
    connect(optPanoNormal, &QAbstractButton::clicked, this, [this] { cmdUeberl->setFocus(); });
    connect(cmdUeberl, &QAbstractButton::clicked, this, &FrmMakePano::cmdUeberl_Click);

    // Phase 2: animation, seams, redraw.
    QWidget *l2 = PicPhase[1];
    cmdAnimate = leistenKnopf(QStringLiteral("cmdAnimate"), QStringLiteral("Anmation"), l2, 10, 15);
    connect(cmdAnimate, &QAbstractButton::clicked, this, &FrmMakePano::cmdAnimate_Click);
    cmdNaehte = leistenKnopf(QStringLiteral("cmdNaehte"), QStringLiteral("Nähte"), l2, 100, 15, true);
    // Bound to toggled rather than clicked, because zeichne switches this button by program and
    // relies on the slot to remove the old seam buttons and to build new ones.
    connect(cmdNaehte, &QAbstractButton::toggled, this, &FrmMakePano::cmdNaehte_Click);
    cmdNeuZeichnen = leistenKnopf(QStringLiteral("cmdNeuZeichnen"), QStringLiteral("Zeichnen"), l2, 190, 15);
    chkYversatzNivelieren = leistenKnopf(QStringLiteral("chkYversatzNivelieren"),
                                         QStringLiteral("Y-Versatz ausgleichen"), l2, 290, 15, true);
    chkYversatzNivelieren->hide();
    lblYVersatztAusgleichen = mitNamen(new KlickLabel(QStringLiteral("  Y-Versatz ausgleichen"), l2, [this] {
        chkYversatzNivelieren->setChecked(!chkYversatzNivelieren->isChecked());
    }), QStringLiteral("lblYVersatztAusgleichen"));
    lblYVersatztAusgleichen->hide();
    connect(cmdNeuZeichnen, &QAbstractButton::clicked, this, &FrmMakePano::cmdNeuZeichnen_Click);

    // Phase 3: crop, fill, save.
    QWidget *l3 = PicPhase[2];
    chkZuschneiden = leistenKnopf(QStringLiteral("chkZuschneiden"), QStringLiteral("Zuschneiden"), l3, 10, 15, true);
    chkAuffuellen = leistenKnopf(QStringLiteral("chkAuffuellen"), QStringLiteral("Auffüllen"), l3, 100, 15, true);
    cmdSpeichern = leistenKnopf(QStringLiteral("cmdSpeichern"), QStringLiteral("Speichern"), l3, 190, 15);
    connect(cmdSpeichern, &QAbstractButton::clicked, this, &FrmMakePano::cmdSpeichern_Click);
    // A plain small check box: its state must be seen at a glance.
    chkErgebnisAnzeigen = mitNamen(new QCheckBox(l3), QStringLiteral("chkErgebnisAnzeigen"));
    chkErgebnisAnzeigen->setGeometry(288, 20, 18, 18);
    lblErgebnisAnzeigen = mitNamen(new KlickLabel(QStringLiteral("  Anschließend            Ergebnis anzeigen"), l3, [this] {
        chkErgebnisAnzeigen->setChecked(!chkErgebnisAnzeigen->isChecked());
    }), QStringLiteral("lblErgebnisAnzeigen"));
    lblErgebnisAnzeigen->setWordWrap(true);
    lblErgebnisAnzeigen->setGeometry(305, 12, 120, 36);
    // The outline blinks only while cropping is on. cmdPhase_Click(3) is called again for its
    // effect of showing or hiding the frame, and only in phase 3, since from another phase it
    // would switch the tool bar.
    connect(chkZuschneiden, &QAbstractButton::toggled, this, [this](bool an) {
        if (an)
            tmrAnimateCut->start();
        else
            tmrAnimateCut->stop();
        if (m_phase == 3)
            cmdPhase_Click(3);
    });
}

// The preview with its grey ground and scroll bar, and the crop handles on it.
void FrmMakePano::baueVorschau()
{
    Shape1 = mitNamen(new QFrame(this), QStringLiteral("Shape1"));
    Shape1->setAutoFillBackground(true);
    Shape1->setPalette(QPalette(kGrau, kGrau));
    Picture3 = mitNamen(new PanoVorschau(this), QStringLiteral("Picture3"));
    HScroll2 = mitNamen(new QScrollBar(Qt::Horizontal, this), QStringLiteral("HScroll2"));
    connect(HScroll2, &QScrollBar::valueChanged, this, &FrmMakePano::HScroll2_Change);
    // Dragging and all other changes end in the same slot, which reads the slider's position and
    // so needs no argument.
    connect(HScroll2, &QScrollBar::sliderMoved, this, &FrmMakePano::HScroll2_Change);

    // The handles count clockwise from the top left corner: 0 top left, 1 top, 2 top right, 3
    // right, 4 bottom right, 5 bottom, 6 bottom left, 7 left, and 8 in the middle moves the whole
    // frame. panoRahmenZiehen, platziereRahmen and setzeFokus use the same numbers, so a change of
    // order has to be made in all of them.
    const Qt::CursorShape zeiger[9] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                       Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                       Qt::SizeBDiagCursor, Qt::SizeHorCursor,  Qt::SizeAllCursor};
    for (int i = 0; i < 9; ++i) {
        Fokus[i] = mitNamen(new Anwahl(i, Picture3), QStringLiteral("Fokus%1").arg(i));
        Fokus[i]->setVisible(false);
        Fokus[i]->setCursor(zeiger[i]);
        connect(Fokus[i], &Elementsteuerelement::MouseDown, this,
                [this](int Index, int, int, qreal, qreal, QPointF p) { Fokus_MouseDown(Index, p); });
        connect(Fokus[i], &Elementsteuerelement::MouseMove, this,
                [this](int Index, int, int, qreal X, qreal Y, QPointF p) { Fokus_MouseMove(Index, X, Y, p); });
        connect(Fokus[i], &Elementsteuerelement::MouseUp, this,
                [this](int Index, int, int, qreal, qreal, QPointF) { Fokus_MouseUp(Index); });
    }
    shpFokus = mitNamen(new QFrame(Picture3), QStringLiteral("shpFokus"));
    shpFokusB = mitNamen(new QFrame(Picture3), QStringLiteral("shpFokusB"));
    for (QFrame *f : {shpFokus, shpFokusB}) {
        // The outlines cover the preview inside the frame; letting the mouse through keeps them
        // from catching presses meant for what lies beneath.
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        f->hide();
    }
    tmrAnimateCut = mitNamen(new QTimer(this), QStringLiteral("tmrAnimateCut"));
    tmrAnimateCut->setInterval(500);
    connect(tmrAnimateCut, &QTimer::timeout, this, &FrmMakePano::tmrAnimateCut_Timer);
    // The slot flips this flag, so one call by hand gives both outlines their first style, black
    // dots over a white line, before the timer has ever run.
    m_fokusSchwarz = false;
    tmrAnimateCut_Timer();
}

void FrmMakePano::nimmStartlage()
{
    QScreen *s = screen();
    if (!s)
        return;
    const QRect r = s->availableGeometry();
    // The frame's width at the sides. A window manager may tell it only once the window is on
    // the screen: until then the frame of the window it opens over stands in for it.
    const auto seitenrahmen = [](const QWidget *w) { return w->frameGeometry().width() - w->width(); };
    int rand = seitenrahmen(this);
    if (rand == 0 && parentWidget())
        rand = seitenrahmen(parentWidget()->window());
    // The outer width is nine tenths of the screen, starting a twentieth in. On a screen 1920 wide
    // with side borders of 16 together this gives 1920 - 192 - 16 = 1712 for the inside and a left
    // edge at 96.
    const int breite = r.width() - r.width() / 10 - rand;
    const int links = r.x() + r.width() / 20;
    // This runs both on first showing and from the start-up timer; comparing first makes the
    // second call do nothing when the window already fits.
    if (width() != breite)
        resize(breite, height());
    if (x() != links)
        move(links, y());
}

void FrmMakePano::setzeStatus(const QString &text)
{
    lblStatus->setText(text);
    // The list also holds texts that were replaced before the label could be painted.
    statusVerlauf << text;
}

void FrmMakePano::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ordneAn();
}

void FrmMakePano::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown the first time: the window takes the start-up's width and left edge now, before it
    // is first drawn, so the start-up finds it in place and it is not drawn a second time
    // (with a new backing store) half a second later.
    if (!event->spontaneous() && Timer1->isActive())
        nimmStartlage();
    // The frame is known now: the outer height follows the preview's scroll bar.
    ordneAn();
}

// Lays the controls out from top to bottom. Each takes its place from the lower edge of the one
// above, so the order of the steps matters. QRect::bottom() is the last row inside, hence the many
// + 1.
void FrmMakePano::ordneAn()
{
    const int W = width();
    Picture4->setzeZellHoehe(200);
    HScroll1->move(10, HScroll1->y());
    Picture4->move(10, Picture4->y());
    for (int i = 0; i < 3; ++i) {
        cmdPhase[i]->resize(81, 29);
        cmdPhase[i]->move(i == 0 ? 2 : cmdPhase[i - 1]->geometry().right() + 1, cmdPhase[i]->y());
        PicPhase[i]->setGeometry(2, PicPhase[i]->y(), W - 4, kStreifenHoehe);
    }
    Picture4->setGeometry(10, 10, W - 20, Picture4->zellHoehe() + 4);
    HScroll1->setGeometry(10, Picture4->geometry().bottom() + 1, W - 20, kScrollHoehe);
    // With a cell height of 200 the strip covers rows 10 to 213 and its scroll bar 214 to 230. The
    // tabs then start at 241, the tool bars at 268 and the preview at 330; its scroll bar starts
    // at 530 and ends with row 546.
    const int knopfOben = HScroll1->geometry().bottom() + 1 + 10;
    for (int i = 0; i < 3; ++i) {
        cmdPhase[i]->move(cmdPhase[i]->x(), knopfOben);
        PicPhase[i]->move(2, knopfOben + 29 - 2);
    }
    const int leisteUnten = PicPhase[0]->geometry().bottom() + 1;
    // Without an image the preview takes the window's width, otherwise the image's, which may
    // reach far beyond the window and is then scrolled by moving the widget.
    Picture3->setGeometry(Picture3->x(), leisteUnten + 2, Picture3->bild.isNull() ? W : Picture3->bild.width(),
                          Picture4->height() - 4);
    HScroll2->setGeometry(0, Picture3->geometry().bottom() + 1, W, kScrollHoehe);
    cmdHintergrund->setGeometry(0, PicPhase[0]->y() - 2, W, kStreifenHoehe + 4);
    Shape1->setGeometry(0, Picture3->y(), W, Picture3->height() + 3);
    lblUngleich->move(20, Picture3->y() + 20);
    // Puts the current phase back in force: the tabs got one common height and top above, and this
    // call sets the active one apart again.
    cmdPhase_Click(m_phase);

    // Only the width can change: the height follows the preview's scroll bar.
    const int aussen = HScroll2->geometry().bottom() + 1 + 60;
    // The frame's height is known only on a visible window, which is why showEvent lays everything
    // out once more. With the scroll bar ending at 547 and a title bar of 30, the outer height of
    // 607 leaves 577 inside; the status bar needs at least 547 + 19 = 566.
    const int rand = isVisible() ? frameGeometry().height() - height() : 0;
    const int hoehe = std::max(aussen - rand, HScroll2->geometry().bottom() + 1 + 19);
    // Fixing the height can send a resize event that leads back into this method. The comparison
    // ends that round as soon as the height stands.
    if (minimumHeight() != hoehe || maximumHeight() != hoehe)
        setFixedHeight(hoehe);
    // Placed after the height was fixed, because it hangs on the window's lower edge.
    picStatus->setGeometry(0, height() - 19, W, 19);
    statusAnordnen();
    setzeVorschauBereich();
    // The cell width stays 0 until an import has succeeded; before that the strip has nothing to
    // arrange.
    if (Picture4->zellBreite() != 0) {
        Picture4->BerechneVorschau();
        Picture4->ZeigeBildstreifen();
    }
}

void FrmMakePano::statusAnordnen()
{
    const int b = picStatus->width();
    // A bar 800 wide gives the text 220 and the progress 580; one only 200 wide gives 180 and 20,
    // so the progress bar keeps a rest of its own.
    lblStatus->setGeometry(0, 0, b > 230 ? 220 : b - 20, picStatus->height());
    ProgressBar1->setGeometry(lblStatus->width(), 0, b - lblStatus->width(), picStatus->height());
}

// Fits the scroll bar to the preview's width, counted in tenths of a thumbnail. A preview of 3000
// in a window of 800 with thumbnails of 150 hides 2200 pixels, which makes 146.67 and so a maximum
// of 147. Without thumbnails one step is one pixel.
void FrmMakePano::setzeVorschauBereich()
{
    const int W = width();
    const int tb = Picture4->thumbBreite();
    // Changing the range can change the value; the slot would then run on a half-set bar. It is
    // called once at the end instead.
    QSignalBlocker block(HScroll2);
    if (Picture3->width() > W) {
        HScroll2->setMinimum(0);
        HScroll2->setMaximum(tb > 0 ? gerundet(double(Picture3->width() - W) / tb * 10) : Picture3->width() - W);
        HScroll2->setPageStep(10);
        HScroll2->setSingleStep(1);
        // Each call shows the preview's right end, also after a mere resize of the window.
        HScroll2->setValue(HScroll2->maximum());
    } else {
        // A preview the window shows whole does not scroll.
        HScroll2->setMinimum(0);
        HScroll2->setMaximum(0);
        HScroll2->setValue(0);
    }
    HScroll2_Change();
}

void FrmMakePano::HScroll2_Change()
{
    const int tb = Picture4->thumbBreite();
    // sliderPosition is already current when sliderMoved arrives, whereas the value may lag behind
    // during a drag.
    const int v = HScroll2->sliderPosition();
    // A tenth of a thumbnail per step, never past the preview's right end, which the bar's end
    // shows exactly.
    const int rest = std::max(0, Picture3->width() - width());
    // With thumbnails of 150 and 2200 hidden pixels, position 100 moves the preview by 1500.
    // Position 147 would come to 2205; as the last position it gives exactly 2200, so rounding of
    // the range neither hides the end nor overshoots it.
    const int versatz = v >= HScroll2->maximum() ? rest : std::min(rest, tb > 0 ? gerundet(double(v) * tb / 10) : v);
    Picture3->move(-versatz, Picture3->y());
}

// Switches to phase N, which has to be 1, 2 or 3 as it indexes the arrays. Calling it with the
// current phase is allowed and is used to refresh what is visible after a new layout or a change
// of the crop option.
void FrmMakePano::cmdPhase_Click(int N)
{
    m_phase = N;
    const int oben = HScroll1->geometry().bottom() + 1;
    for (int i = 0; i < 3; ++i) {
        const bool aktiv = i + 1 == N;
        // Measured from the strip's scroll bar, the active tab covers 10 to 39 and the others 15
        // to 37. The tool bars begin at 37, so the active tab reaches two pixels into its bar and
        // seems joined to it.
        cmdPhase[i]->setGeometry(cmdPhase[i]->x(), oben + (aktiv ? 10 : 15), 81, aktiv ? 29 : 22);
        PicPhase[i]->setVisible(aktiv);
    }
    // Each raise puts a widget on top of all its siblings, so the order counts: the backdrop first
    // covers the lower edge of the tabs, then the active tab comes before it, and its tool bar
    // lies in front of both.
    cmdHintergrund->raise();
    cmdPhase[N - 1]->raise();
    PicPhase[N - 1]->raise();
    PicPhase[N - 1]->setFocus();
    // Seam buttons are children of the preview, which stays visible in all phases, so they have to
    // be hidden one by one outside phase 2.
    for (QToolButton *b : std::as_const(cmdNaht))
        b->setVisible(N == 2 && cmdNaehte->isChecked());
    const bool rahmen = N == 3 && chkZuschneiden->isChecked();
    for (Anwahl *a : Fokus)
        a->setVisible(rahmen);
    shpFokus->setVisible(rahmen);
    shpFokusB->setVisible(rahmen);
    if (rahmen) {
        // The dotted outline lies over the solid one, so both colours show.
        shpFokusB->raise();
        shpFokus->raise();
        // The handles come last, so the outlines do not run across them.
        for (Anwahl *a : Fokus)
            a->raise();
    }
}

void FrmMakePano::aktualisiereKnoepfe()
{
    // Must be called after every change of these states; starteJob does so at a job's start and
    // end. Drawing needs an import with pictures of one size, while editing and saving need a
    // panorama drawn before. If the sizes differ, even the first phase is closed, as no drawing
    // can follow.
    const bool frei = !jobLaeuft();
    const bool bereit = m_importiert && m_gleicheGroesse && ListBilder->count() > 0;
    const bool abgelehnt = m_importiert && !m_gleicheGroesse;
    cmdPhase[0]->setEnabled(frei && !abgelehnt);
    cmdPhase[1]->setEnabled(frei && m_gezeichnet);
    cmdPhase[2]->setEnabled(frei && m_gezeichnet);
    cmdUeberl->setEnabled(frei && bereit);
    cmdNeuZeichnen->setEnabled(frei && m_gezeichnet);
    cmdSpeichern->setEnabled(frei && m_gezeichnet);
    cmdNaehte->setEnabled(frei && m_gezeichnet);
}

// `arbeit` runs on the new thread and may not touch widgets; `fertig` runs on the window's thread
// after the other has ended. What one leaves in a shared object the other can therefore read
// without a lock.
void FrmMakePano::starteJob(std::function<void(const PanoRueckmeldung &)> arbeit, std::function<void()> fertig)
{
    PanoRueckmeldung rm;
    rm.EndeForm = &EndeForm;
    // These three callbacks are called on the job's thread and only queue their work for the
    // window's thread, which alone may change widgets. With the window as context, calls still
    // waiting are dropped if it is destroyed.
    rm.fortschritt = [this](int w) {
        QMetaObject::invokeMethod(this, [this, w] { ProgressBar1->setValue(w); }, Qt::QueuedConnection);
    };
    rm.status = [this](const QString &t) {
        QMetaObject::invokeMethod(this, [this, t] { setzeStatus(t); }, Qt::QueuedConnection);
    };
    rm.paarGemalt = [this](const QImage &bild) {
        QMetaObject::invokeMethod(
            this,
            [this, bild] {
                Picture3->bild = bild;
                Picture3->resize(bild.width(), Picture3->height());
                Picture3->update();
                setzeVorschauBereich();
            },
            Qt::QueuedConnection);
    };
    // Override cursors form a stack, so this one has to be taken off exactly once: by the finished
    // handler, or below when the thread does not start.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_job = QThread::create([arbeit = std::move(arbeit), rm] { arbeit(rm); });
    connect(m_job, &QThread::finished, this, [this, fertig = std::move(fertig)] {
        // The job's own messages are queued before its end: show them first.
        QCoreApplication::sendPostedEvents(this);
        // finished is emitted from the thread just before it really ends, and deleting a QThread
        // still running aborts the program; wait closes that gap.
        m_job->wait();
        delete m_job;
        // Cleared before anything else follows: close() would be refused while a job is set, and a
        // finishing step may start the next job, as saving does after its drawing.
        m_job = nullptr;
        QApplication::restoreOverrideCursor();
        // The window was asked to close during the job. The finishing step is skipped, and the
        // results go when the last lambda holding them is destroyed.
        if (m_schliessen) {
            close();
            return;
        }
        fertig();
        aktualisiereKnoepfe();
        // Sent once per job, thus twice for a complete save: after the drawing, when the writing
        // may already be running, and after the writing.
        emit jobFertig();
    });
    aktualisiereKnoepfe();
    m_job->start();
    // A thread the system refused never runs and never ends: the job is not done, and said so.
    if (!m_job->isRunning() && !m_job->isFinished()) {
        // finished will not come for this thread, so what its handler would undo is undone here.
        // The finishing step is not called.
        delete m_job;
        m_job = nullptr;
        QApplication::restoreOverrideCursor();
        Meldung(QStringLiteral("Das System lässt keinen weiteren Prozess zu."), meldung::Ausruf);
        aktualisiereKnoepfe();
        emit jobFertig();
    }
}

void FrmMakePano::Timer1_Timer()
{
    // Stopping the timer makes it fire just once, so the window imports a single time.
    Timer1->stop();
    // Repeated because the window manager may have told the frame's width only after the first
    // showing.
    nimmStartlage();
    setzeStatus(QStringLiteral("Starte Import:"));
    // The texts are copied out here because the list widget may not be read from the job's thread.
    const QStringList liste = [this] {
        QStringList l;
        for (int i = 0; i < ListBilder->count(); ++i)
            l << ListBilder->item(i)->text();
        return l;
    }();
    // Leaving here keeps m_importiert false, which holds "Start" and the later phases disabled.
    if (liste.isEmpty() || !m_dateien->ok()) {
        if (!m_dateien->ok())
            Meldung(QStringLiteral("Der Arbeitsordner für das Panorama kann nicht angelegt werden."), meldung::Ausruf);
        setzeStatus(QStringLiteral("Fertig"));
        return;
    }
    // Held by both lambdas, so the result outlives the thread and is freed also when the finishing
    // step is skipped.
    auto ergebnis = std::make_shared<PanoImport>();
    // The strip's thumbnails are made on the job's thread too, so the window thread only draws them.
    auto thumbs = std::make_shared<QHash<QString, QImage>>();
    // A plain pointer is enough, as the window's destructor waits for the job before the work
    // files go.
    PanoArbeitsdateien *dateien = m_dateien.get();
    starteJob([ergebnis, thumbs, dateien, liste, zellHoehe = Picture4->zellHoehe()](const PanoRueckmeldung &rm) {
                  *ergebnis = ImportBilder(*dateien, liste, rm);
                  if (ergebnis->abgebrochen || ergebnis->fehler.gesetzt())
                      return;
                  // All thumbnails get one size, from the common cell width and the height read
                  // before the job began. They are made from the preview files, and a path listed
                  // twice is done once.
                  const QSize groesse = PanoBildstreifen::thumbGroesse(ergebnis->ZellBreite, zellHoehe);
                  for (const QString &p : liste)
                      if (!thumbs->contains(p) && !ergebnis->ausgelassen(p))
                          thumbs->insert(p, PanoBildstreifen::macheThumb(dateien->GetTempFile(p, 0), groesse));
              },
              [this, ergebnis, thumbs] {
                  if (ergebnis->fehler.gesetzt())
                      Meldung(ergebnis->fehler.text, ergebnis->fehler.stil, ergebnis->fehler.titel);
                  // A file that gives no picture, or a picture that cannot be worked on, leaves the
                  // list; the panorama is made of the others.
                  if (!ergebnis->abgebrochen && !ergebnis->fehler.gesetzt()
                      && (!ergebnis->nichtLesbar.isEmpty() || !ergebnis->nichtVerwendbar.isEmpty())) {
                      // Runs backwards because taking a row moves the later ones up. takeItem
                      // hands the item to the caller, hence the delete. The rows must go before
                      // the counts are compared below.
                      for (int i = ListBilder->count() - 1; i >= 0; --i)
                          if (ergebnis->ausgelassen(ListBilder->item(i)->text()))
                              delete ListBilder->takeItem(i);
                      const PanoFehler f = bilderAusgelassen(*ergebnis, ListBilder->count() > 0);
                      Meldung(f.text, f.stil, f.titel);
                  }
                  // Record i is matched to list row i from here on, so a differing count is
                  // treated like a failed import.
                  if (ergebnis->abgebrochen || ergebnis->fehler.gesetzt() || ListBilder->count() == 0
                      || ergebnis->records.size() != ListBilder->count()) {
                      // Nothing to show: the window waits for nothing more.
                      ProgressBar1->setValue(0);
                      setzeStatus(QStringLiteral("Fertig"));
                      return;
                  }
                  m_records = ergebnis->records;
                  m_importiert = true;
                  // With unequal sizes the import still counts as done, but the preview gives way
                  // to the message and aktualisiereKnoepfe keeps all phases closed.
                  m_gleicheGroesse = ergebnis->gleicheGroesse;
                  Picture3->setVisible(m_gleicheGroesse);
                  Shape1->setVisible(m_gleicheGroesse);
                  HScroll2->setVisible(m_gleicheGroesse);
                  lblUngleich->setVisible(!m_gleicheGroesse);
                  setzeStatus(QStringLiteral("Anzeigen"));
                  Picture4->setzeThumbs(std::move(*thumbs));
                  // A cell width other than 0 also tells ordneAn to arrange the strip on later
                  // resizes.
                  Picture4->setzeZellBreite(ergebnis->ZellBreite);
                  Picture4->BerechneVorschau();
                  Picture4->ZeigeBildstreifen();
                  setzeVorschauBereich();
              });
}

// Reads the seam width S from its field. The limit is one less than the narrowest preview, so
// previews 300 and 267 wide allow 0 to 266; without records it is 0. The checked text is written
// back for the user to see, and false means that it still is no number.
bool FrmMakePano::pruefeSmoth(int &S)
{
    int breite = 0;
    for (const PanoRecord &r : m_records)
        breite = breite == 0 ? r.VorschauBreite : std::min(breite, int(r.VorschauBreite));
    const QString t = PruefeZahlEingabe(txtSmoth->text(), 0, std::max(0, breite - 1), true);
    txtSmoth->setText(t);
    bool ok = false;
    S = t.toInt(&ok);
    return ok;
}

void FrmMakePano::starteZeichnung(const PanoZeichenAuftrag &auftrag,
                                  std::function<void(const std::shared_ptr<PanoZeichnung> &)> fertig)
{
    // List and records are copied on the window's thread and the job works on its own copies, so
    // it never reads state the window might be changing. What it found comes back in `ergebnis`
    // and is taken over by the finishing step.
    QStringList liste;
    for (int i = 0; i < ListBilder->count(); ++i)
        liste << ListBilder->item(i)->text();
    auto ergebnis = std::make_shared<PanoZeichnung>();
    const PanoArbeitsdateien *dateien = m_dateien.get();
    const PanoRecords records = m_records;
    starteJob(
        [ergebnis, dateien, liste, records, auftrag](const PanoRueckmeldung &rm) {
            *ergebnis = ZeichnePanorama(*dateien, liste, records, auftrag, rm);
        },
        [ergebnis, fertig = std::move(fertig)] { fertig(ergebnis); });
}

// Draws the preview panorama, with `suchen` from a fresh overlap search and otherwise from the
// offsets in the records, which may have been set by hand in the seam editor.
void FrmMakePano::zeichne(bool suchen)
{
    if (jobLaeuft() || !m_importiert || !m_gleicheGroesse || m_records.size() != ListBilder->count())
        return;
    PanoZeichenAuftrag auftrag;
    auftrag.Modus = 0;
    auftrag.pano360 = Opt360->isChecked();
    if (!pruefeSmoth(auftrag.S))
        return;
    auftrag.YversatzNivelieren = chkYversatzNivelieren->isChecked();
    if (suchen) {
        // A BestZeile of 0 marks a pair as not yet found, so clearing it discards earlier results
        // as well as seams set by hand.
        for (PanoRecord &r : m_records) {
            r.BestZeile = 0;
            r.Yvers = 0;
            r.YMittel = 0;
            r.YKorrektur = 0;
        }
        cmdNaehte->setChecked(false);
    }
    // The seam buttons show pieces of the old preview, so they are switched off for the drawing
    // and back on afterwards, which builds them anew. A search has switched them off just above,
    // so they do not return after it.
    const bool naehte = cmdNaehte->isChecked();
    cmdNaehte->setChecked(false);
    starteZeichnung(auftrag, [this, suchen, naehte](const std::shared_ptr<PanoZeichnung> &ergebnis) {
            if (ergebnis->fehler.gesetzt())
                Meldung(ergebnis->fehler.text, ergebnis->fehler.stil, ergebnis->fehler.titel);
            // A result with another count, as from a drawing that broke off, must not replace
            // records that fit the list.
            if (ergebnis->records.size() == m_records.size())
                m_records = ergebnis->records;
            if (!ergebnis->vorschau.isNull()) {
                Picture3->bild = ergebnis->vorschau;
                // Kept for the animation, which has to leave out the repeated columns at the end
                // of a 360-degree preview.
                m_vorschauBildBreite = ergebnis->vorschauBildBreite;
                Picture3->resize(ergebnis->vorschau.width(), Picture3->height());
                Picture3->update();
                setzeVorschauBereich();
            }
            if (suchen) {
                // A search lays the crop frame over the whole panorama again, while a redraw keeps
                // the user's frame and just limits it: the index -1 names no handle, so
                // panoRahmenZiehen moves nothing and only clamps.
                setzeFokus();
                m_gezeichnet = true;
            } else {
                // The preview may have become narrower: keep the frame inside it.
                platziereRahmen(panoRahmenZiehen(-1, rahmen(), 0, 0, Picture3->width(), Picture3->height(),
                                                 rahmenRand()));
            }
            cmdNaehte->setChecked(naehte);
        });
}

void FrmMakePano::cmdNaehte_Click()
{
    if (!cmdNaehte->isChecked()) {
        // A button may be removed from its own click: it goes once the click has returned.
        for (QToolButton *b : std::as_const(cmdNaht)) {
            b->hide();
            // The button lives on until the event loop deletes it; without a name it cannot be
            // mistaken for the new button with the same number.
            b->setObjectName(QString());
            b->deleteLater();
        }
        cmdNaht.clear();
        return;
    }
    const int n = ListBilder->count();
    int S = 0;
    if (n == 0 || m_records.size() != n || !pruefeSmoth(S))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setzeStatus(QStringLiteral("Nähte anzeigen"));
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(50);
    // Starting from 50, four pictures give steps of 238: 288, 526, 764, and then 1002, which is
    // cut to 1000 by the comparison in the loop.
    const int schritt = gerundet(950.0 / n);
    // Leaves ten pixels of the preview free above and below, and stays at least 1 so that the
    // image is never empty.
    const int hoehe = std::max(1, Picture3->height() - 20);
    qint64 s = 0;
    for (int i = 0; i < n; ++i) {
        setzeStatus(QStringLiteral("Naht %1 laden").arg(i));
        ProgressBar1->setValue(ProgressBar1->maximum() > ProgressBar1->value() + schritt
                                   ? ProgressBar1->value() + schritt
                                   : ProgressBar1->maximum());
        s += m_records[i].BestZeile;
        // A seam lies where the overlap offsets up to it add up, less the seam width, and the
        // button of 20 pixels is centred there. With offsets 200 and 180 and S = 20 the buttons
        // start at 170 and 350. The sum has 64 bits and the clamp keeps odd records within usable
        // widget positions.
        const int links = int(std::clamp<qint64>(s - S - 10, -32768, 32767));
        // The button's face is the preview under it, black where the preview ends.
        QImage gesicht(20, hoehe, QImage::Format_RGB32);
        gesicht.fill(Qt::black);
        {
            QPainter p(&gesicht);
            // The cut-out starts at row 10 and column `links`, exactly where the button will sit,
            // so the button seems to be part of the preview.
            if (!Picture3->bild.isNull())
                p.drawImage(QPoint(0, 0), Picture3->bild, QRect(links, 10, 20, hoehe));
            // A raised edge, as a picture button has, so the seams are seen as buttons.
            p.setPen(Qt::white);
            p.drawLine(0, 0, 19, 0);
            p.drawLine(0, 0, 0, hoehe - 1);
            p.setPen(QColor(64, 64, 64));
            p.drawLine(1, hoehe - 1, 19, hoehe - 1);
            p.drawLine(19, 1, 19, hoehe - 1);
        }
        auto *b = mitNamen(new QToolButton(Picture3), QStringLiteral("cmdNaht%1").arg(i));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(QIcon(QPixmap::fromImage(gesicht)));
        b->setIconSize(gesicht.size());
        b->setGeometry(links, 10, 20, hoehe);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [this, i] { cmdNaht_Click(i); });
        cmdNaht << b;
        // The buttons can be built in another phase, since zeichne restores them whatever bar is
        // open; cmdPhase_Click shows them on the change to phase 2.
        b->setVisible(m_phase == 2);
        b->raise();
    }
    setzeStatus(QStringLiteral("Fertig"));
    ProgressBar1->setValue(0);
    QApplication::restoreOverrideCursor();
}

QString FrmMakePano::GetTempFile(const QString &sFile, int typ) const
{
    return m_dateien->GetTempFile(sFile, typ);
}

void FrmMakePano::cmdNaht_Click(int Index)
{
    const int n = ListBilder->count();
    if (jobLaeuft() || Index < 0 || Index >= n || m_records.size() != n)
        return;
    // Seam `Index` joins a picture to its right neighbour, and the last one joins back to the
    // first: of five pictures, seam 4 takes pictures 4 and 0.
    const QString bilder[2] = {ListBilder->item(Index)->text(), ListBilder->item(Index > n - 2 ? 0 : Index + 1)->text()};
    cDIBSection vorschau[2];
    int fehlt = -1;
    bool abgebrochen = false;
    {
        // The window goes on while a helper reads the previews; Esc breaks the reads off.
        ServedWait warten(this);
        // Stops at the first preview that cannot be read and remembers which it was for the
        // message.
        for (int k = 0; k < 2 && fehlt < 0; ++k)
            if (!LoadJpeg(vorschau[k], GetTempFile(bilder[k], 0)))
                fehlt = k;
        // Has to be asked while the wait object exists. A read the user broke off ends without a
        // message.
        abgebrochen = warten.brokenOff();
    }
    if (fehlt >= 0) {
        if (!abgebrochen)
            Meldung(QStringLiteral("Die Vorschau des Bildes %1 kann nicht gelesen werden.")
                        .arg(QDir::toNativeSeparators(bilder[fehlt])),
                    meldung::Ausruf, QStringLiteral("Fehler"));
        return;
    }
    // Reset before every use: a row still 0 after the editor closes means that nothing was chosen
    // and the record stays as it is.
    RueckgabeZeile = 0;
    RueckgabeVonLinks = false;
    RueckgabeYvers = 0;
    {
        // The editor gets this window by reference for its answer. The inner block destroys it
        // before the redraw begins.
        FrmMakePanoNaht editor(vorschau[0].Picture(), vorschau[1].Picture(), *this, this);
        editor.zeigeBisher(m_records[Index].BestZeile, m_records[Index].Yvers);
        editor.exec();
    }
    // Events were served during the read and in the editor, so the state is checked anew: the
    // window may be closing, or the records may no longer match the count taken above.
    if (RueckgabeZeile == 0 || EndeForm || m_records.size() != n)
        return;
    m_records[Index].BestZeile = RueckgabeZeile;
    m_records[Index].vonLinks = 0;
    m_records[Index].Yvers = RueckgabeYvers;
    // Redrawn without a search; the drawing takes the seam buttons away and lays them out anew.
    zeichne(false);
}

void FrmMakePano::cmdUeberl_Click()
{
    zeichne(true);
}

void FrmMakePano::cmdNeuZeichnen_Click()
{
    zeichne(false);
}

void setzePanoSpeicherDialog(PanoSpeicherDialog dialog)
{
    panoSpeicherHook.set(std::move(dialog));
}

// Turns the crop frame on the preview into margins of the full panorama. With W = 1100, m = 100
// and H = 200 against 5000 x 1000 pixels, both scales are 5. A frame at 100, 20 of 700 x 160 then
// gives left 500, top 100, right (1000 - 700 - 100) * 5 = 1000 and bottom 100.
PanoSchnitt panoSchnitt(const QRect &rahmen, int W, int H, int m, const QSize &voll)
{
    // The preview's last m columns repeat its start: the real panorama is W - m wide there.
    const int P = W - m;
    // Without a usable area there is no scale, and the default margins are returned.
    if (P <= 0 || H <= 0 || voll.isEmpty())
        return {};
    const double rw = double(voll.width()) / P;
    const double rh = double(voll.height()) / H;
    // Rounded to the nearest whole number, halves to even.
    const auto rund = [](double v) { return std::max(0, int(std::nearbyint(v))); };
    return {rund(rahmen.x() * rw), rund(rahmen.y() * rh), rund((P - rahmen.width() - rahmen.x()) * rw),
            rund((H - rahmen.height() - rahmen.y()) * rh)};
}

bool speicherePanorama(const cDIBSection &dib, const QString &datei, QString *grund)
{
    if (grund)
        grund->clear();
    // The extension alone decides: .bmp in any case of letters gives a bitmap, and every other
    // name gets JPEG data, whatever its ending says.
    if (datei.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        return SpeicherDib(dib, datei, 95, grund);
    // The largest side a JPEG can hold.
    if (!jpegGroessenFehler(dib.Width(), dib.Height()).isEmpty())
        return false;
    return SaveJpeg(dib, datei, 95, grund);
}

bool speicherePanorama(const PanoLeinwand &leinwand, const QMargins &schnitt, const QString &datei, QString *grund)
{
    if (grund)
        grund->clear();
    if (datei.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        return speicherePanorama(leinwand.ganz(schnitt), datei, grund);
    // Measured after the crop, so a panorama too wide for a JPEG can still be saved once enough is
    // cut off.
    const QSize groesse = leinwand.groesse(schnitt);
    if (!jpegGroessenFehler(groesse.width(), groesse.height()).isEmpty())
        return false;
    return leinwand.speichereJpeg(datei, 95, schnitt, grund);
}

// Saves in three steps: one job draws the panorama at full size, the window then asks for a file
// name, and a second job writes the file. The second is started from the first one's finishing
// step, which works because starteJob has cleared m_job by then.
void FrmMakePano::cmdSpeichern_Click()
{
    if (jobLaeuft() || !m_importiert || !m_gleicheGroesse || !m_gezeichnet
        || m_records.size() != ListBilder->count())
        return;
    PanoZeichenAuftrag auftrag;
    auftrag.Modus = -1;
    auftrag.pano360 = Opt360->isChecked();
    if (!pruefeSmoth(auftrag.S))
        return;
    auftrag.Auffuellen = chkAuffuellen->isChecked();
    auftrag.YversatzNivelieren = chkYversatzNivelieren->isChecked();
    auftrag.inBaendern = true;
    // The panorama's pictures live only while the save runs and are freed on every way out (also
    // when the window closes during a job: the shared result goes with it).
    starteZeichnung(auftrag, [this](const std::shared_ptr<PanoZeichnung> &ergebnis) {
            if (ergebnis->fehler.gesetzt())
                Meldung(ergebnis->fehler.text, ergebnis->fehler.stil, ergebnis->fehler.titel);
            // Each of these ways out frees the canvas at once; it would otherwise stay as long as
            // the lambdas holding the result.
            if (ergebnis->abgebrochen || ergebnis->fehler.gesetzt() || !ergebnis->leinwand) {
                // A panorama of no area (pictures too small to overlap) is said so, not passed over.
                if (!ergebnis->abgebrochen && !ergebnis->fehler.gesetzt())
                    Meldung(QStringLiteral("Das Panorama hat keine Fläche (0 × 0 Pixel) und wird nicht gespeichert."),
                            meldung::Ausruf, QStringLiteral("Panorama"));
                ergebnis->leinwand.reset();
                return;
            }
            PanoSpeicherAnfrage a;
            a.besitzer = this;
            a.titel = QStringLiteral("Wähle Datei zum Speichern des Panoramabildes");
            a.filter = QStringLiteral(
                "Alle Dateien (*.*)|*.*|JPEG Bild (*.jpeg;*.jpg)|*.jpeg;*.jpg|Bitmap (*.bmp)|*.bmp");
            a.filterIndex = 2;
            a.startOrdner = startOrdner;
            a.endung = QStringLiteral("jpg");
            const QString datei = panoSpeicherHook(a);
            // The close flag is tested as well, because the window can be told to close while the
            // file dialog is open.
            if (datei.isEmpty() || EndeForm) {
                ergebnis->leinwand.reset();
                return;
            }
            // Worked out here and passed on by value, since the writing thread may not read the
            // frame, the preview or the option buttons.
            PanoSchnitt schnitt;
            const bool schneiden = chkZuschneiden->isChecked();
            if (schneiden)
                schnitt = panoSchnitt(shpFokus->geometry(), Picture3->width(), Picture3->height(),
                                      Opt360->isChecked() ? 100 : 0,
                                      ergebnis->leinwand->groesse());
            // The writing job leaves its outcome in these three, and the finishing step below
            // reads them after the thread has ended.
            auto ok = std::make_shared<bool>(false);
            auto groesse = std::make_shared<QSize>();
            auto grund = std::make_shared<QString>();
            starteJob(
                [ergebnis, ok, groesse, grund, datei, schneiden, schnitt](const PanoRueckmeldung &rm) {
                    rm.meldeStatus(QStringLiteral("Speichern"));
                    const QMargins ab = schneiden ? QMargins(schnitt.links, schnitt.oben, schnitt.rechts, schnitt.unten)
                                                  : QMargins();
                    *groesse = ergebnis->leinwand->groesse(ab);
                    *ok = speicherePanorama(*ergebnis->leinwand, ab, datei, grund.get());
                    // Freed on the job's thread right after writing, so the memory is back before
                    // the result is shown or a message waits for the user.
                    ergebnis->leinwand.reset();
                },
                [this, ok, groesse, grund, datei] {
                    if (!*ok) {
                        // The system's reason on a line of its own; a panorama too large for a
                        // JPEG is named with its size.
                        const QString zuGross = datei.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)
                                                    ? QString()
                                                    : jpegGroessenFehler(groesse->width(), groesse->height());
                        QString text = QStringLiteral("Fehler beim Schreiben der Datei ") + datei;
                        for (const QString &zeile : {*grund, zuGross})
                            if (!zeile.isEmpty())
                                text += QChar(13) + zeile;
                        Meldung(text, meldung::Kritisch, QStringLiteral("Fehler"));
                        return;
                    }
                    setzeStatus(QStringLiteral("Fertig"));
                    if (chkErgebnisAnzeigen->isChecked())
                        zeigeErgebnis(datei);
                });
        });
}

// Gives the frame after dragging handle `index` by dx, dy from `start`, the frame at the time of
// the press. Nothing is remembered between calls, so errors do not add up over a long drag. W and
// H are the preview's size, and its last m columns are closed to the frame.
PanoRahmen panoRahmenZiehen(int index, PanoRahmen start, int dx, int dy, int W, int H, int m)
{
    int l = start.links, t = start.oben, r = start.rechts, b = start.unten;
    const auto linksZiehen = [&] {
        l += dx;
        // An edge pulled past its opposite stops 5 pixels before it: with left 100, right 300 and
        // dx = 250, the left edge would come to 350 and is set to 295. The other three edges
        // follow the same rule.
        if (l > r)
            l = r - 5;
    };
    const auto obenZiehen = [&] {
        t += dy;
        if (t > b)
            t = b - 5;
    };
    const auto rechtsZiehen = [&] {
        r += dx;
        if (r < l)
            r = l + 5;
    };
    const auto untenZiehen = [&] {
        b += dy;
        if (b < t)
            b = t + 5;
    };
    switch (index) {
    case 0: linksZiehen(); obenZiehen(); break;
    case 1: obenZiehen(); break;
    case 2: rechtsZiehen(); obenZiehen(); break;
    case 3: rechtsZiehen(); break;
    case 4: rechtsZiehen(); untenZiehen(); break;
    case 5: untenZiehen(); break;
    case 6: linksZiehen(); untenZiehen(); break;
    case 7: linksZiehen(); break;
    case 8: {
        // Moving keeps the size: a frame that leaves the preview is pushed back with both its
        // edges. With W - m = 1000, a frame from 750 to 1050 becomes 700 to 1000. One wider than
        // the preview gets a negative left edge here, which the limits at the end cut off.
        l += dx, r += dx, t += dy, b += dy;
        const auto schiebe = [](int &a, int &z, int v) { a += v, z += v; };
        if (l < 0)
            schiebe(l, r, -l);
        if (t < 0)
            schiebe(t, b, -t);
        if (r > W - m)
            schiebe(l, r, W - m - r);
        if (b > H)
            schiebe(t, b, H - b);
        break;
    }
    // Any other index, such as the -1 of zeichne, drags nothing and goes straight to the limits.
    default: break;
    }
    l = std::max(l, 0), t = std::max(t, 0), r = std::min(r, W - m), b = std::min(b, H);
    // A frame left beyond a preview that became narrower keeps no negative size.
    return {std::min(l, std::max(r, 0)), std::min(t, std::max(b, 0)), std::max(r, 0), std::max(b, 0)};
}

// The 360-degree preview repeats its first 100 columns at the end. setzeFokus and
// cmdSpeichern_Click use the same number on their own, so it has to be changed in all three
// places.
int FrmMakePano::rahmenRand() const
{
    return Opt360->isChecked() ? 100 : 0;
}

PanoRahmen FrmMakePano::rahmen() const
{
    const QRect g = shpFokus->geometry();
    // Right and lower edge are one past the last pixel, unlike QRect::right(), so widths are plain
    // differences.
    return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

// Puts the nine handles inside the frame along its edges and then takes the outlines from them.
// The geometry of shpFokus is the frame's only lasting record: rahmen() and the save read it from
// there.
void FrmMakePano::platziereRahmen(const PanoRahmen &r)
{
    const qreal w = Anwahl::Groesse, h = Anwahl::Groesse;
    const qreal mx = r.links + (r.rechts - r.links) / 2.0 - w / 2;
    const qreal my = r.oben + (r.unten - r.oben) / 2.0 - w / 2;
    // In the order of the handle numbers: clockwise from the top left, the middle last.
    const QPointF orte[9] = {{qreal(r.links), qreal(r.oben)}, {mx, qreal(r.oben)},       {r.rechts - w, qreal(r.oben)},
                             {r.rechts - w, my},               {r.rechts - w, r.unten - h}, {mx, r.unten - h},
                             {qreal(r.links), r.unten - h},    {qreal(r.links), my},       {mx, my}};
    for (int i = 0; i < 9; ++i)
        Fokus[i]->Platziere(orte[i].x(), orte[i].y());
    // Taken from where the handles really landed, so the outlines fit them even if fractions of a
    // pixel were rounded away.
    const QRect g(Fokus[0]->pos(),
                  QSize(Fokus[2]->x() + Fokus[2]->width() - Fokus[0]->x(), Fokus[4]->y() + Fokus[4]->height() - Fokus[0]->y()));
    shpFokus->setGeometry(g);
    shpFokusB->setGeometry(g);
}

void FrmMakePano::Fokus_MouseDown(int, QPointF Bildschirmpunkt)
{
    // A second press during a drag must not replace the starting point.
    if (RahmenZiehen)
        return;
    m_rahmenStart = rahmen();
    // The screen position is kept because the handle moves along with the drag, which makes
    // positions inside it useless as a measure.
    RahmenMaus = Bildschirmpunkt.toPoint();
    RahmenZiehen = true;
}

void FrmMakePano::Fokus_MouseMove(int Index, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (!RahmenZiehen)
        return;
    const QPoint hier(qRound(X), qRound(Y));
    if (hier == m_letzteBewegung)
        return;
    m_letzteBewegung = hier;
    // The distance is always the whole way since the press, so a move event passed over above is
    // made up by the next one.
    const QPoint d = Bildschirmpunkt.toPoint() - RahmenMaus;
    platziereRahmen(panoRahmenZiehen(Index, m_rahmenStart, d.x(), d.y(), Picture3->width(), Picture3->height(),
                                     rahmenRand()));
}

void FrmMakePano::Fokus_MouseUp(int)
{
    RahmenZiehen = false;
}

void FrmMakePano::tmrAnimateCut_Timer()
{
    // Dots and line always have opposite colours and swap them on each tick, so the frame can be
    // seen on bright and on dark pictures.
    m_fokusSchwarz = !m_fokusSchwarz;
    const QString schwarz = QStringLiteral("border: 1px %1 black; background: transparent;");
    const QString weiss = QStringLiteral("border: 1px %1 white; background: transparent;");
    shpFokus->setStyleSheet((m_fokusSchwarz ? schwarz : weiss).arg(QStringLiteral("dotted")));
    shpFokusB->setStyleSheet((m_fokusSchwarz ? weiss : schwarz).arg(QStringLiteral("solid")));
}

void FrmMakePano::zeigeErgebnis(const QString &datei)
{
    // The viewer is handed no file by a call; the name is put into VollbildDatei before the viewer
    // is made.
    VollbildDatei = datei;
    frmPicView v(this);
    v.SetzeX360(Opt360->isChecked());
    v.setWindowState(Qt::WindowMaximized);
    v.exec();
}

QImage anmationsBild(const QImage &vorschau, int bildBreite, int boxBreite)
{
    // The preview once round: a 360-degree preview without the repeat of its first columns.
    const int w = bildBreite > 0 && bildBreite < vorschau.width() ? bildBreite : vorschau.width();
    if (w <= 0 || vorschau.height() <= 0)
        return vorschau;
    // The viewer runs a picture round only when it is wider than the viewer: a narrower one
    // is laid side by side as often as that takes.
    const int mal = qint64(w) * 50 > qint64(boxBreite) * 51 ? 1 : boxBreite / w + 2;
    // A preview used whole is returned as it is, sharing its pixels; copying is needed just to cut
    // the repeat off.
    if (mal == 1)
        return w == vorschau.width() ? vorschau : vorschau.copy(0, 0, w, vorschau.height());
    QImage bild(w * mal, vorschau.height(), vorschau.format());
    QPainter p(&bild);
    for (int i = 0; i < mal; ++i)
        p.drawImage(QPoint(i * w, 0), vorschau, QRect(0, 0, w, vorschau.height()));
    return bild;
}

void FrmMakePano::cmdAnimate_Click()
{
    if (Picture3->bild.isNull() || jobLaeuft())
        return;
    frmPicView v(this);
    // The number of copies is reckoned for the viewer's present width, which the resize below
    // keeps.
    v.SetzeBild(anmationsBild(Picture3->bild, m_vorschauBildBreite, v.width()), QString());
    v.SetzeX360(true);
    // The viewer is as high as the preview and the screen's width: the preview's whole height
    // fills it, at its own scale, wrapping at its ends, and runs round by itself (dragged or
    // turned by the wheel as the user likes). "Full" would fit the whole width in and stand
    // still between black bands; "Min" would fill the width and cut the height.
    v.SetzeZoomModus(QStringLiteral("Hoehe"));
    v.SetzeRundlauf(true);
    v.setWindowState(Qt::WindowNoState);
    v.resize(v.width(), Picture3->height());
    v.exec();
}

// Lays the frame over the whole panorama without the repeated columns. A 360-degree preview of
// 1100 x 200 gives a frame of 1000 x 200, for which panoSchnitt finds four margins of 0.
void FrmMakePano::setzeFokus()
{
    const int einzug = Opt360->isChecked() ? 100 : 0;
    const int P = Picture3->width() - einzug;
    const int H = Picture3->height();
    const int w = Anwahl::Groesse, h = Anwahl::Groesse;
    const QPoint orte[9] = {{0, 0},
                            {(P - w) / 2, 0},
                            {P - w, 0},
                            {P - w, (H - h) / 2},
                            {P - w, H - h},
                            {(P - w) / 2, H - h},
                            {0, H - h},
                            {0, (H - h) / 2},
                            {(P - w) / 2, (H - h) / 2}};
    for (int i = 0; i < 9; ++i)
        Fokus[i]->move(orte[i]);
    // Handle 0 sits at 0, 0, so the far edges of handles 2 and 4 are directly the frame's width
    // and height.
    const QRect r(Fokus[0]->pos(), QSize(Fokus[2]->x() + w, Fokus[4]->y() + h));
    shpFokus->setGeometry(r);
    shpFokusB->setGeometry(r);
}

void FrmMakePano::closeEvent(QCloseEvent *event)
{
    // Set also without a job, because a dialog or the seam editor may still be open and its caller
    // tests the flag on return.
    EndeForm = true;
    if (m_job) {
        // The job tests the flag and returns; the window closes then.
        m_schliessen = true;
        // The close is only put off: the job's finished handler sees m_schliessen, clears m_job
        // and calls close() again, which then gets through.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FrmMakePano::reject()
{
    // Esc comes here without a close event, so the same delay is needed; otherwise the dialog
    // would end while its job still runs.
    if (m_job) {
        EndeForm = true;
        m_schliessen = true;
        return;
    }
    QDialog::reject();
}

// Opens the window for the browser's chosen files and returns when it is closed. List, folder and
// icon are set before exec, because the import starts by itself once events are served. The window
// lives on the stack, so its work folder goes when this function returns.
void zeigePanoramaFenster(const BrowserWerkzeugKontext &kontext)
{
    FrmMakePano f(kontext.fenster);
    for (const QString &pfad : kontext.dateien)
        f.fuegeBildHinzu(pfad);
    f.startOrdner = kontext.ordner;
    if (!kontext.icon.isNull())
        f.setWindowIcon(kontext.icon);
    f.exec();
}
