#include "shell/status_bar.h"

#include "elements/dialog_look.h"
#include "platform/rounding.h"

#include <QLabel>
#include <QProgressBar>
#include <QSizeGrip>

namespace {
const QColor Hellgrau(0xC0, 0xC0, 0xC0);
// What a long message leaves of the bar to the progress field.
constexpr int kRestBreite = 60;
} // namespace

MainStatusBar::MainStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("PicStatusbar"));
    setSizeGripEnabled(false);
    setFixedHeight(22);
    setAutoFillBackground(true);
    faerbe(this, QPalette::Window, Hellgrau);

    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblStatus%1").arg(i));
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAutoFillBackground(true);
        faerbe(l, QPalette::Window, Hellgrau);
        l->setGeometry(0, 2, 100, 18);
        lblStatus[std::size_t(i)] = l;
    }
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // Made for the main window, then placed on the bar.
    PicStatusEcke = new QSizeGrip(parent);
    PicStatusEcke->setParent(this);
    PicStatusEcke->setObjectName(QStringLiteral("PicStatusEcke"));
    PicStatusEcke->setFixedSize(13, 13);
}

void MainStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    layOut();
}

void MainStatusBar::layOut()
{
    const int sw = width();
    QLabel *l0 = lblStatus[0];
    QLabel *l1 = lblStatus[1];
    int breite0 = sw > 220 ? 180 : std::max(0, rundeGerade((sw - l0->x()) / 2.0));
    // A message longer than the field widens it, so the whole sentence is read; the progress
    // field beside it keeps a little room.
    const int noetig = l0->fontMetrics().horizontalAdvance(l0->text()) + 2 * l0->frameWidth() + 6;
    if (noetig > breite0)
        breite0 = std::max(breite0, std::min(noetig, sw - l0->x() - kRestBreite));
    l0->setGeometry(l0->x(), 2, breite0, 18);
    const int links1 = l0->x() + breite0 + 2;
    l1->setGeometry(links1, 2, std::max(0, sw - links1), 18);
    ProgressBar1->setGeometry(l1->geometry());
    PicStatusEcke->move(sw - PicStatusEcke->width(), 8);
    PicStatusEcke->setVisible(!window()->isMaximized());
    PicStatusEcke->raise();
}

void MainStatusBar::showStatus(const QString &Text, qint32 Wert, qint32 Max)
{
    const bool neu = lblStatus[0]->text() != Text;
    lblStatus[0]->setText(Text);
    if (neu)
        layOut();
    lblStatus[0]->repaint();
    if (Max > 0)
        ProgressBar1->setMaximum(Max);
    // A value outside the bar's range leaves it unchanged.
    ProgressBar1->setValue(Wert);
    ProgressBar1->repaint();
}
