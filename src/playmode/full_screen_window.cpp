#include "playmode/full_screen_window.h"

#include "elements/picture_control.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

namespace {
// 30 twips above the inner area, at 15 twips to the pixel.
constexpr int kBildOben = -2;
} // namespace

frmVollbild::frmVollbild(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVollbild"));
    setWindowTitle(QStringLiteral("MirvoMirvo Vollbild Viewer"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The screen's whole working area from the start: a window manager that does not maximise
    // dialogs would otherwise leave the small default size of a dialog without a layout.
    if (const QScreen *s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(0, kBildOben);
    Form_Load();
}

void frmVollbild::Form_Load()
{
    // Stretched: the picture is drawn at the control's size.
    Image1->setScaledContents(true);
}

void frmVollbild::SetzeBild(const QImage &Bild)
{
    m_bild = Bild;
    m_ohneBild.clear();
    m_name.clear();
    m_fehlt = false;
    m_grund.clear();
    Image1->setPixmap(QPixmap::fromImage(Bild));
    Image1->show();
    update();
}

void frmVollbild::SetzeFehlendeDatei(const QString &Name)
{
    SetzeBild(QImage());
    m_name = Name;
    m_fehlt = true;
    m_ohneBild = Bildelement::fehlttext(Name);
    Image1->hide();
}

void frmVollbild::SetzeUnlesbareDatei(const QString &Name, const QString &Grund)
{
    SetzeBild(QImage());
    m_name = Name;
    m_grund = Grund;
    m_ohneBild = Bildelement::unlesbartext(Name, Grund);
    Image1->hide();
}

void frmVollbild::paintEvent(QPaintEvent *event)
{
    if (m_ohneBild.isEmpty() || width() < 1 || height() < 1)
        return QDialog::paintEvent(event);
    QPainter p(this);
    if (m_fehlt)
        Bildelement::zeichneFehlend(p, rect(), m_name);
    else
        Bildelement::zeichneUnlesbar(p, rect(), m_name, m_grund);
}

void frmVollbild::Form_Resize()
{
    Image1->resize(width(), height());
}

void frmVollbild::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}
