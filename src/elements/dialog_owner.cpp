#include "elements/dialog_owner.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// A shown window that can carry a window of its own: no menu, tool tip or splash.
bool kannBesitzen(const QWidget *w)
{
    if (!w || !w->isVisible())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

} // namespace

QWidget *besitzerFuerDialog(QWidget *sonst)
{
    QWidget *w = QApplication::activeModalWidget();
    if (!kannBesitzen(w))
        w = QApplication::activeWindow();
    if (!kannBesitzen(w))
        w = sonst ? sonst->window() : nullptr;
    if (w && w->isMinimized())
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    return w;
}

void stelleUeber(QWidget *fenster, const QWidget *besitzer)
{
    if (!fenster)
        return;
    const QScreen *schirm = besitzer ? besitzer->screen() : fenster->screen();
    const QRect frei = schirm ? schirm->availableGeometry() : QRect();
    // The owner's own area and frame; without an owner the screen, and no frame known.
    const QRect bezug = besitzer ? besitzer->geometry() : frei;
    QMargins rahmen;
    if (besitzer) {
        const QRect aussen = besitzer->frameGeometry();
        rahmen = QMargins(bezug.left() - aussen.left(), bezug.top() - aussen.top(), aussen.right() - bezug.right(),
                          aussen.bottom() - bezug.bottom());
    }
    QRect ziel(QPoint(0, 0), fenster->size());
    ziel.moveCenter(bezug.center());
    if (frei.isValid()) {
        // Within the screen, frame included; a window larger than the screen keeps its top left.
        const QRect innen = frei.marginsRemoved(rahmen);
        ziel.moveLeft(std::max(innen.left(), std::min(ziel.left(), innen.right() + 1 - ziel.width())));
        ziel.moveTop(std::max(innen.top(), std::min(ziel.top(), innen.bottom() + 1 - ziel.height())));
    }
    // The own area, not the frame: a window shown before may have lost its frame since (a change
    // of its window type makes it anew), and a frame counted once and not the next time moves it.
    fenster->setGeometry(ziel);
}
