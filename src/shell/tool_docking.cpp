// The main window's side of the tool window: the holder at one of its edges where the tool bar
// docks, dragging the docked tool bar by its title to another edge or out into its window,
// undocking by a double click and closing it.

#include "shell/main_window.h"

#include "editing/tool_window.h"
#include "base/data_pictures.h"
#include "base/program_options.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QToolBar>

namespace {

constexpr int TwipsJePixel = 15;

// The pointer shown while the tool bar is dragged over a zone (0 floating).
QCursor zonenzeiger(int zone)
{
    static const char *const namen[] = {"FensterFrei", "FensterOben", "FensterUnten", "FensterLinks", "FensterRechts"};
    const QImage bild = Fensterbild(QString::fromLatin1(namen[zone >= 0 && zone <= 4 ? zone : 0]));
    if (bild.isNull())
        return QCursor(zone == 0 ? Qt::SizeAllCursor : Qt::DragMoveCursor);
    return QCursor(QPixmap::fromImage(bild));
}

} // namespace

void frmMDI::baueDockhalter()
{
    picDocked = new DockHalter(m_flaeche);
    connect(picDocked, &DockHalter::ausrichtungGeaendert, this, [this] { legeFlaechenAus(); });
    picDocked->installEventFilter(this);
    picDocked->lblDocked->installEventFilter(this);
    picDocked->imgDockedXButton->installEventFilter(this);
}

bool frmMDI::dockEreignis(QObject *watched, QEvent *event)
{
    if (!picDocked)
        return false;
    const QEvent::Type typ = event->type();
    if (watched == picDocked->lblDocked) {
        // Only the mouse cases below read the event as a mouse event.
        const auto punkt = [event] { return static_cast<QMouseEvent *>(event)->globalPosition().toPoint(); };
        switch (typ) {
        case QEvent::MouseButtonPress:
            lblDocked_MouseDown();
            return true;
        case QEvent::MouseMove:
            if (m_dockZiehen)
                MDIForm_DragOver(punkt());
            return true;
        case QEvent::MouseButtonRelease:
            if (m_dockZiehen)
                MDIForm_DragDrop(punkt());
            return true;
        case QEvent::MouseButtonDblClick:
            lblDocked_DblClick();
            return true;
        case QEvent::Hide:
            // A drag whose title vanished still ends with every window enabled.
            if (m_dockZiehen) {
                m_dockZiehen = false;
                QApplication::restoreOverrideCursor();
                enableAll(true);
            }
            return false;
        default:
            return false;
        }
    }
    if (watched == picDocked->imgDockedXButton && typ == QEvent::MouseButtonRelease) {
        imgDockedXButton_Click();
        return true;
    }
    if (watched == picDocked && typ == QEvent::MouseButtonDblClick) {
        picDocked_DblClick();
        return true;
    }
    return false;
}

void frmMDI::ersteGroesseWerkzeug()
{
    if (Optionen.ToolsSichtbar != 0)
        Werkzeugfenster()->show();
    if (Optionen.ToolsFrei == 0 && Optionen.ToolsDockSeite != 0) {
        mdiTools *tools = Werkzeugfenster();
        DockTools(picDocked, tools->tbrToolBar, Optionen.ToolsDockSeite, AndockRand, tools);
    }
}

int frmMDI::Andockzone(QPoint Punkt) const
{
    const qint64 r = AndockRand;
    const qint64 x = qint64(Punkt.x()) * TwipsJePixel;
    const qint64 y = qint64(Punkt.y()) * TwipsJePixel;
    const qint64 w = qint64(m_mdi->width()) * TwipsJePixel;
    const qint64 h = qint64(m_mdi->height()) * TwipsJePixel;
    if (x < r)
        return 3;
    if (x > w - r)
        return 4;
    if (y < r + 500)
        return 1;
    if (y > h - r)
        return 2;
    return 0;
}

void frmMDI::lblDocked_MouseDown()
{
    if (m_dockZiehen)
        return;
    m_dockZiehen = true;
    QApplication::setOverrideCursor(zonenzeiger(1));
    enableAll(false);
}

void frmMDI::MDIForm_DragOver(QPoint Bildschirmpunkt)
{
    if (!m_dockZiehen)
        return;
    const QPoint p = m_mdi->mapFromGlobal(Bildschirmpunkt);
    // Outside the page area nothing would take the drop: the pointer stays as it is.
    if (!m_mdi->rect().contains(p))
        return;
    QApplication::changeOverrideCursor(zonenzeiger(Andockzone(p)));
}

void frmMDI::MDIForm_DragDrop(QPoint Bildschirmpunkt)
{
    if (!m_dockZiehen)
        return;
    m_dockZiehen = false;
    QApplication::restoreOverrideCursor();
    enableAll(true);
    const QPoint p = m_mdi->mapFromGlobal(Bildschirmpunkt);
    // A drop outside the page area (on the explorer, the holder, the tool bar, the status bar,
    // another window) leaves the tool bar where it is.
    if (!m_mdi->rect().contains(p))
        return;
    mdiTools *tools = Werkzeugfenster();
    qint32 seite = Andockzone(p);
    if (seite != 0) {
        SetDockPosition(picDocked, tools->tbrToolBar, seite, AndockRand, nullptr, 0, 0);
        return;
    }
    SetDockPosition(picDocked, tools->tbrToolBar, seite, AndockRand, tools, Bildschirmpunkt.x(), Bildschirmpunkt.y());
}

void frmMDI::lblDocked_DblClick()
{
    enableAll(true);
    picDocked_DblClick();
}

void frmMDI::picDocked_DblClick()
{
    mdiTools *tools = Werkzeugfenster();
    qint32 seite = 0;
    SetDockPosition(picDocked, tools->tbrToolBar, seite, AndockRand, tools, 0, 0);
}

void frmMDI::imgDockedXButton_Click()
{
    mdiTools *tools = Werkzeugfenster();
    Optionen.ToolsDockSeite = 0;
    SetDockPosition(picDocked, tools->tbrToolBar, Optionen.ToolsDockSeite, AndockRand, tools, 0, 0);
    tools->hide();
}
