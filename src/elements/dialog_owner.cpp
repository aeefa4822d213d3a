#include "elements/dialog_owner.h"

#include <QApplication>
#include <QWidget>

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
