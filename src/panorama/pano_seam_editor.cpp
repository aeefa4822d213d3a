/*
 * Lets the user set by hand where two neighbouring panorama pictures overlap, and hands the
 * position to the caller's PanoNahtRueckgabe. The left picture stays at (20, 20) of the work area;
 * X is its column at which the right picture begins and Y the right picture's vertical offset, so
 * W - X columns overlap and X = 0 stands for no overlap. The step buttons read the text fields,
 * change the values and pass them to Setpicture, while a drag moves RechtesBild directly and
 * writes the fields afterwards. Both ways end in zeichnePaar, which rebuilds the view from
 * m_hintergrund.
 */
#include "panorama/pano_seam_editor.h"

#include "base/general_helpers.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "picture/picture_beep.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

// Whether the text holds a digit other than 0 (else the number check reads it as its minimum).
bool hatWert(const QString &t)
{
    for (QChar c : t)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    return false;
}

} // namespace

PanoNahtFlaeche::PanoNahtFlaeche(FrmMakePanoNaht *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // change over the right picture before a drag.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void PanoNahtFlaeche::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!bild.isNull())
        p.drawImage(QPoint(0, 0), bild);
}

void PanoNahtFlaeche::mousePressEvent(QMouseEvent *event)
{
    m_editor->Picture1_MouseDown(event->position());
}

void PanoNahtFlaeche::mouseMoveEvent(QMouseEvent *event)
{
    m_editor->Picture1_MouseMove(event->position());
}

void PanoNahtFlaeche::mouseReleaseEvent(QMouseEvent *)
{
    m_editor->Picture1_MouseUp();
}

// Both pictures are brought to the format of the work picture. m_rueckgabe is kept as a reference,
// so the caller's object must outlive the window.
FrmMakePanoNaht::FrmMakePanoNaht(const QImage &links, const QImage &rechts, PanoNahtRueckgabe &rueckgabe,
                                 QWidget *parent)
    : QDialog(parent), Picture2(links.convertToFormat(QImage::Format_RGB32)),
      Picture3(rechts.convertToFormat(QImage::Format_RGB32)), m_rueckgabe(rueckgabe)
{
    setWindowTitle(QStringLiteral("MirvoMirvo Panorama Nahtstelle bearbeiten"));
    setModal(true);
    if (parent)
        setWindowIcon(parent->windowIcon());
    kachleDialogtextur(this);
    baueSteuerelemente();
    ZeichneButtons(this);
    resize(798, 645);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once, to lay out the start view; Setpicture does the same earlier if it is called
    // before the timeout.
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &FrmMakePanoNaht::Timer1_Timer);
    Timer1->start();
}

void FrmMakePanoNaht::baueSteuerelemente()
{
    // Serves as a raised frame only: it is disabled, and PicPhase0, created after it and so
    // stacked above it, covers all but its rim.
    cmdBack = new QPushButton(QStringLiteral("Command1"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setEnabled(false);
    PicPhase0 = new QWidget(this);
    PicPhase0->setObjectName(QStringLiteral("PicPhase0"));
    kachleDialogtextur(PicPhase0);

    auto knopf = [this](const QString &name, const QString &text, QRect g, qreal punkte) {
        auto *b = dialogKnopf(PicPhase0, name, text, g);
        b->setFont(dialogSchrift(punkte, true));
        return b;
    };
    auto label = [this](const QString &name, const QString &text, QRect g) {
        auto *l = dialogLabel(PicPhase0, text, g, name);
        l->setFont(dialogSchrift(8.25, true));
        return l;
    };
    cmdAbbrechen = knopf(QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), {10, 5, 81, 30}, 8.25);
    cmdFertig = knopf(QStringLiteral("cmdFertig"), QStringLiteral("Fertig"), {10, 40, 81, 30}, 8.25);
    Label3 = label(QStringLiteral("Label3"),
                   QStringLiteral("Koordinaten:            Aktuell                Bisher"), {110, 2, 340, 16});
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Y:"), {110, 24, 20, 16});
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("X:"), {110, 50, 20, 16});
    cmdYMinus = knopf(QStringLiteral("cmdYMinus"), QStringLiteral("-"), {132, 20, 24, 24}, 9.75);
    cmdYPlus = knopf(QStringLiteral("cmdYPlus"), QStringLiteral("+"), {158, 20, 24, 24}, 8.25);
    cmdXMinus = knopf(QStringLiteral("cmdXMinus"), QStringLiteral("-"), {132, 46, 24, 24}, 9.75);
    cmdXPlus = knopf(QStringLiteral("cmdXPlus"), QStringLiteral("+"), {158, 46, 24, 24}, 8.25);
    txtY = dialogFeld(PicPhase0, QStringLiteral("txtY"), QStringLiteral("0"), {190, 21, 64, 22});
    txtX = dialogFeld(PicPhase0, QStringLiteral("txtX"), QStringLiteral("0"), {190, 47, 64, 22});
    cmdUebernehmeAlt = knopf(QStringLiteral("cmdUebernehmeAlt"), QStringLiteral("<"), {262, 33, 28, 24}, 8.25);
    lblYAlt = new QLabel(PicPhase0);
    lblYAlt->setObjectName(QStringLiteral("lblYAlt"));
    lblXAlt = new QLabel(PicPhase0);
    lblXAlt->setObjectName(QStringLiteral("lblXAlt"));
    lblYAlt->setGeometry(298, 21, 64, 22);
    lblXAlt->setGeometry(298, 47, 64, 22);
    for (QLabel *l : {lblYAlt, lblXAlt}) {
        l->setFrameShape(QFrame::Box);
        l->setAutoFillBackground(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    connect(cmdAbbrechen, &QAbstractButton::clicked, this, &FrmMakePanoNaht::cmdAbbrechen_Click);
    connect(cmdFertig, &QAbstractButton::clicked, this, &FrmMakePanoNaht::cmdFertig_Click);
    connect(cmdXMinus, &QAbstractButton::clicked, this, &FrmMakePanoNaht::cmdXMinus_Click);
    connect(cmdXPlus, &QAbstractButton::clicked, this, &FrmMakePanoNaht::cmdXPlus_Click);
    connect(cmdYMinus, &QAbstractButton::clicked, this, &FrmMakePanoNaht::cmdYMinus_Click);
    connect(cmdYPlus, &QAbstractButton::clicked, this, &FrmMakePanoNaht::cmdYPlus_Click);
    connect(cmdUebernehmeAlt, &QAbstractButton::clicked, this, &FrmMakePanoNaht::cmdUebernehmeAlt_Click);

    Picture1 = new PanoNahtFlaeche(this, this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
}

void FrmMakePanoNaht::zeigeBisher(qint32 X, qint32 Y)
{
    lblXAlt->setText(QString::number(X));
    lblYAlt->setText(QString::number(Y));
}

void FrmMakePanoNaht::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ordneAn();
}

void FrmMakePanoNaht::ordneAn()
{
    // Below 40 x 140 pixels (minimised) the areas shrink to nothing.
    const int b = std::max(0, width() - 40);
    Picture1->setGeometry(20, 100, b, std::max(0, height() - 140));
    cmdBack->setGeometry(20, 20, b, 80);
    // Two pixels further in than cmdBack on each side, which leaves the button's rim visible
    // around the tool strip.
    PicPhase0->setGeometry(22, 22, std::max(0, b - 4), 76);
    // The work area's picture grows with it and keeps what it shows.
    QImage &bild = Picture1->bild;
    // Each side takes the larger of the old and new size, so the picture never shrinks and
    // enlarging the window again brings back what was hidden.
    if (bild.width() < Picture1->width() || bild.height() < Picture1->height()) {
        QImage neu(std::max(bild.width(), Picture1->width()), std::max(bild.height(), Picture1->height()),
                   QImage::Format_RGB32);
        neu.fill(Qt::white);
        QPainter p(&neu);
        if (!bild.isNull())
            p.drawImage(QPoint(0, 0), bild);
        bild = neu;
    }
    // The background must keep the size of the work picture: leere replaces that picture with a
    // copy of it, and a smaller copy would undo the growth.
    if (!m_hintergrund.isNull() && m_hintergrund.size() != bild.size()) {
        QImage neu(bild.size(), QImage::Format_RGB32);
        neu.fill(Qt::white);
        QPainter(&neu).drawImage(QPoint(0, 0), m_hintergrund);
        m_hintergrund = neu;
    }
    Picture1->update();
}

// Wipes the right picture and the blended strip by going back to the view with the left picture
// alone. The copy keeps later drawing out of m_hintergrund.
void FrmMakePanoNaht::leere()
{
    if (m_hintergrund.isNull())
        Picture1->bild.fill(Qt::white);
    else
        Picture1->bild = m_hintergrund.copy();
}

void FrmMakePanoNaht::male(const QImage &bild, int left, int top)
{
    QPainter(&Picture1->bild).drawImage(QPoint(left, top), bild);
}

// Blends the right picture into the first breite columns of its own area. The buffer takes what is
// on the work picture there, mixes Picture3 into it and is painted back to the same place. Where
// the right picture sticks out above or below the left one, the buffer already holds the right
// picture, which is then mixed with itself.
void FrmMakePanoNaht::mische(int breite)
{
    if (breite <= 0 || Picture3.isNull())
        return;
    // The buffer lives as long as the window: its blending table is built (with the beep) once.
    if (!Mischpuffer.Create(breite, RechtesBild.Height))
        return;
    Mischpuffer.LoadPictureBlt(Picture1->bild, RechtesBild.Left, RechtesBild.Top, -1, -1);
    PictureProgress fortschritt;
    Mischpuffer.effectAlphaBlending(50, Picture3, fortschritt);
    QPainter p(&Picture1->bild);
    Mischpuffer.PaintPicture(p, RechtesBild.Left, RechtesBild.Top, -1, -1);
}

void FrmMakePanoNaht::Timer1_Timer()
{
    // Needed when Setpicture calls this directly: a timeout still pending would otherwise put the
    // right picture back to its start place.
    Timer1->stop();
    // Gives the work picture a size before it is painted on; it may still be null if no resize has
    // happened yet.
    ordneAn();
    const int W = Picture2.width(), H = Picture2.height();
    Picture1->bild.fill(Qt::white);
    male(Picture2, 20, 20);
    // Taken between the two drawings, so that it holds the left picture but not the right one.
    m_hintergrund = Picture1->bild.copy();
    male(Picture3, W + 40, 20);
    LinkesBild = {20, 20, W, H};
    // The top comes before the left here: the right picture was just drawn at left W + 40, top 20.
    RechtesBild = {20, W + 40, Picture3.width(), Picture3.height()};
    ordneAn();
}

// Places the right picture for X and Y and redraws. Both are references: values out of range are
// corrected for the caller as well as in the fields. With W = 600, X = 450 and Y = -10 the right
// picture goes to left 470, top 10, and 150 columns are blended.
void FrmMakePanoNaht::Setpicture(qint32 &X, qint32 &Y)
{
    const int W = Picture2.width(), H = Picture2.height();
    if (m_hintergrund.isNull())
        Timer1_Timer();
    // Added in 64 bits so that an extreme Y cannot overflow. With H = 400, Y = -450 becomes -380,
    // which leaves 20 rows of common height.
    if (qint64(Y) + H < 0) {
        // The right picture would lie wholly above the left one.
        Y = 20 - H;
        txtY->setText(QString::number(Y));
    }
    // The composition reads the left picture from column X on: only 0 .. W make sense.
    const qint32 x = std::clamp<qint32>(X, 0, W);
    // At least one common row remains, for H = 400 the range is -399 to 399. The max with 0 keeps
    // the lower bound from exceeding the upper one, which std::clamp requires, when the picture is
    // empty.
    const qint32 y = std::clamp<qint32>(Y, -std::max(0, H - 1), std::max(0, H - 1));
    if (x != X || y != Y) {
        X = x, Y = y;
        zeigeWerte(X, Y);
    }
    // X = 0, no overlap: side by side with the 20-pixel gap, where the mouse can take it.
    RechtesBild.Left = X == 0 ? W + 40 : X + 20;
    RechtesBild.Top = X == 0 ? 20 : Y + 20;
    zeichnePaar(X == 0 ? 0 : W - X);
}

// Needs RechtesBild set beforehand. The order matters: the left picture covers the right one in
// the overlap, and only then does mische mix the right one back in over streifen columns; 0 leaves
// the strip unmixed.
void FrmMakePanoNaht::zeichnePaar(int streifen)
{
    leere();
    male(Picture3, RechtesBild.Left, RechtesBild.Top);
    male(Picture2, 20, 20);
    // A drag can push the right picture wholly above the work area, where there is nothing to
    // blend.
    if (RechtesBild.Top + RechtesBild.Height > 0)
        mische(streifen);
    Picture1->update();
}

// Reads the position from the fields and writes the accepted text back, so fields and returned
// values agree.
void FrmMakePanoNaht::leseWerte(qint32 &X, qint32 &Y)
{
    const int W = Picture2.width(), H = Picture2.height();
    // Text without a value is 0; numbers beyond the range are cut to it with the message.
    const auto lies = [](QLineEdit *feld, qint32 min, qint32 max) {
        // A field with "0", "-" or nothing skips the number check; for Y, whose minimum is
        // negative, the check would otherwise give that minimum instead of 0.
        const QString t = hatWert(feld->text()) ? PruefeZahlEingabe(feld->text(), min, max, true)
                                                : QStringLiteral("0");
        feld->setText(t);
        return t.toInt();
    };
    X = lies(txtX, 0, W);
    Y = lies(txtY, -std::max(0, H - 1), std::max(0, H - 1));
}

void FrmMakePanoNaht::zeigeWerte(qint32 X, qint32 Y)
{
    txtX->setText(QString::number(X));
    txtY->setText(QString::number(Y));
}

// Moves the right picture one column left, down to X = 20, the same limit a drag has; typed values
// from 1 to 20 stay as they are. From X = 0 it enters at the left picture's last column, an
// overlap of one.
void FrmMakePanoNaht::cmdXMinus_Click()
{
    qint32 X, Y;
    leseWerte(X, Y);
    if (X > 20)
        --X;
    else if (X == 0)
        X = Picture2.width() - 1;
    zeigeWerte(X, Y);
    Setpicture(X, Y);
}

// The counterpart of cmdXMinus_Click, running in a circle: X = W goes to 0, no overlap, and from
// there to 20, the widest overlap the buttons reach.
void FrmMakePanoNaht::cmdXPlus_Click()
{
    qint32 X, Y;
    leseWerte(X, Y);
    if (X >= Picture2.width())
        X = 0;
    else if (X == 0)
        X = 20;
    else
        ++X;
    zeigeWerte(X, Y);
    Setpicture(X, Y);
}

// A step past the limit is taken back by Setpicture, which also corrects the fields.
void FrmMakePanoNaht::cmdYMinus_Click()
{
    qint32 X, Y;
    leseWerte(X, Y);
    --Y;
    // Without an overlap Setpicture ignores Y and parks the right picture at top 20, so a
    // one-column overlap is made first for the step to show.
    if (X == 0)
        X = Picture2.width() - 1;
    zeigeWerte(X, Y);
    Setpicture(X, Y);
}

void FrmMakePanoNaht::cmdYPlus_Click()
{
    qint32 X, Y;
    leseWerte(X, Y);
    ++Y;
    if (X == 0)
        X = Picture2.width() - 1;
    zeigeWerte(X, Y);
    Setpicture(X, Y);
}

// Goes through the fields so that the former values pass the same range check as typed ones.
void FrmMakePanoNaht::cmdUebernehmeAlt_Click()
{
    txtX->setText(lblXAlt->text());
    txtY->setText(lblYAlt->text());
    qint32 X, Y;
    leseWerte(X, Y);
    Setpicture(X, Y);
}

void FrmMakePanoNaht::cmdFertig_Click()
{
    qint32 X, Y;
    // Reads the fields afresh, so numbers typed but never drawn count too, cut to the range.
    leseWerte(X, Y);
    m_rueckgabe.RueckgabeZeile = X;
    m_rueckgabe.RueckgabeVonLinks = false;
    m_rueckgabe.RueckgabeYvers = Y;
    accept();
}

void FrmMakePanoNaht::cmdAbbrechen_Click()
{
    // Only the column is reset; RueckgabeVonLinks and RueckgabeYvers keep what they held.
    m_rueckgabe.RueckgabeZeile = 0;
    reject();
}

bool FrmMakePanoNaht::imRechtenBild(QPointF p) const
{
    const Lage &r = RechtesBild;
    // Strict comparisons: a point exactly on the edge does not count as inside.
    return r.Left < p.x() && p.x() < r.Left + r.Width && r.Top < p.y() && p.y() < r.Top + r.Height;
}

void FrmMakePanoNaht::Picture1_MouseDown(QPointF punkt)
{
    m_eigenerZeiger = Picture2Zeiger;
    if (!imRechtenBild(punkt)) {
        Picture1->setCursor(Qt::ArrowCursor);
        return;
    }
    // The grip is the cursor's distance from the picture's corner and stays fixed during the drag.
    // Gripped at 530 with the picture at 500 it is 30, so a move to 600 puts the picture at 570.
    GriffX = int(std::nearbyint(punkt.x())) - RechtesBild.Left;
    GriffY = int(std::nearbyint(punkt.y())) - RechtesBild.Top;
    Verschieben = true;
    // Handles the press as a move of no distance, which brings the fields and the strip width in
    // line with the picture's place at once.
    Picture1_MouseMove(punkt);
    Picture1->setCursor(m_eigenerZeiger);
}

void FrmMakePanoNaht::Picture1_MouseMove(QPointF punkt)
{
    if (!Verschieben) {
        Picture1->setCursor(imRechtenBild(punkt) ? m_eigenerZeiger : QCursor(Qt::ArrowCursor));
        return;
    }
    const int W = Picture2.width();
    int x = int(std::nearbyint(punkt.x()));
    const int y = int(std::nearbyint(punkt.y()));
    // The cursor position is replaced by the one that gives left 40, that is X = 20, so the
    // picture stops there while the mouse goes on.
    if (x - GriffX < 40) {
        // The right picture's left edge would pass column 20 of the left one.
        piep();
        x = GriffX + 40;
    }
    RechtesBild.Left = x - GriffX;
    RechtesBild.Top = y - GriffY;
    // The left picture ends before column 20 + W. With W = 600, a left edge at 470 gives X = 450
    // and a strip of 150. Y is not limited here; leseWerte cuts it when the fields are next read.
    if (RechtesBild.Left < 20 + W) {
        txtX->setText(QString::number(RechtesBild.Left - 20));
        Streifenbreite = 20 + W - RechtesBild.Left;
        txtY->setText(QString::number(RechtesBild.Top - 20));
    } else {
        txtX->setText(QStringLiteral("0"));
        txtY->setText(QStringLiteral("0"));
        // Beyond the left picture this one column holds only the right picture, so it is mixed
        // with itself.
        Streifenbreite = 1;
    }
    zeichnePaar(Streifenbreite);
}

void FrmMakePanoNaht::Picture1_MouseUp()
{
    Verschieben = false;
    m_eigenerZeiger = Picture3Zeiger;
    Picture1->setCursor(m_eigenerZeiger);
}
