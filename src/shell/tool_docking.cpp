#include "shell/tool_docking.h"

#include "base/data_pictures.h"
#include "base/program_options.h"
#include "editing/tool_window.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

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

ToolDocking::ToolDocking(QWidget *Flaeche, QWidget *Explorer, QWidget *Seiten, QObject *parent)
    : QObject(parent)
    , m_halter(new DockHalter(Flaeche))
    , m_explorer(Explorer)
    , m_seiten(Seiten)
{
    connect(m_halter, &DockHalter::ausrichtungGeaendert, this, &ToolDocking::layoutChanged);
    m_halter->installEventFilter(this);
    m_halter->beobachteTitelUndSchliessbild(this);
}

ToolDocking::~ToolDocking()
{
    delete m_tools;
}

DockHalter *ToolDocking::holder() const
{
    return m_halter;
}

mdiTools *ToolDocking::toolWindowIfCreated() const
{
    return m_tools;
}

mdiTools *ToolDocking::toolWindow()
{
    // The floating tool window, created on first use and kept until the main window goes.
    if (!m_tools) {
        // Owned by the main window: it stays above it and leaves it the keyboard.
        m_tools = new mdiTools(m_seiten->window());
        m_tools->setzeHalter(m_halter);
        m_tools->setzeFreizuhalten(m_explorer);
    }
    return m_tools;
}

bool ToolDocking::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_seiten->window() && event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        if (m_zeigenWennBesitzerDa) {
            m_zeigenWennBesitzerDa = false;
            // After the main window's own request to be shown.
            QTimer::singleShot(0, this, [this] {
                if (m_tools)
                    m_tools->show();
            });
        }
        return false;
    }
    if (!m_halter)
        return false;
    const QEvent::Type typ = event->type();
    if (m_halter->istTitel(watched)) {
        // Only the mouse cases below read the event as a mouse event.
        const auto punkt = [event] { return static_cast<QMouseEvent *>(event)->globalPosition().toPoint(); };
        switch (typ) {
        case QEvent::MouseButtonPress:
            startDrag();
            return true;
        case QEvent::MouseMove:
            if (m_ziehen)
                dragOver(punkt());
            return true;
        case QEvent::MouseButtonRelease:
            if (m_ziehen)
                drop(punkt());
            return true;
        case QEvent::MouseButtonDblClick:
            titleDoubleClicked();
            return true;
        case QEvent::Hide:
            // A drag whose title vanished still ends with every window enabled.
            if (m_ziehen) {
                m_ziehen = false;
                QApplication::restoreOverrideCursor();
                Q_EMIT enableAllRequested(true);
            }
            return false;
        default:
            return false;
        }
    }
    if (m_halter->istSchliessbild(watched) && typ == QEvent::MouseButtonRelease) {
        closeClicked();
        return true;
    }
    if (watched == m_halter && typ == QEvent::MouseButtonDblClick) {
        holderDoubleClicked();
        return true;
    }
    return false;
}

void ToolDocking::dockAsTheOptionsSay()
{
    if (Optionen.ToolsSichtbar != 0)
        zeigeNachDemBesitzer();
    if (Optionen.ToolsFrei == 0 && Optionen.ToolsDockSeite != 0) {
        m_zeigenWennBesitzerDa = false;
        mdiTools *tools = toolWindow();
        tools->dockeToolbar(m_halter, Optionen.ToolsDockSeite, AndockRand);
    }
}

void ToolDocking::zeigeNachDemBesitzer()
{
    mdiTools *tools = toolWindow();
    QWidget *besitzer = m_seiten->window();
    if (besitzer->isVisible()) {
        tools->show();
        return;
    }
    // A window manager that maps the tool window before the main window takes it for a window
    // of its own and keeps it over every other window of the program, choosers and questions
    // included: it comes once the main window is on its way to the screen.
    m_zeigenWennBesitzerDa = true;
    besitzer->installEventFilter(this);
}

int ToolDocking::dockZone(QPoint Punkt) const
{
    const qint64 r = AndockRand;
    const qint64 x = qint64(Punkt.x()) * TwipsJePixel;
    const qint64 y = qint64(Punkt.y()) * TwipsJePixel;
    const qint64 w = qint64(m_seiten->width()) * TwipsJePixel;
    const qint64 h = qint64(m_seiten->height()) * TwipsJePixel;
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

void ToolDocking::startDrag()
{
    if (m_ziehen)
        return;
    m_ziehen = true;
    QApplication::setOverrideCursor(zonenzeiger(1));
    Q_EMIT enableAllRequested(false);
}

void ToolDocking::dragOver(QPoint Bildschirmpunkt)
{
    if (!m_ziehen)
        return;
    const QPoint p = m_seiten->mapFromGlobal(Bildschirmpunkt);
    // Outside the page area nothing would take the drop: the pointer stays as it is.
    if (!m_seiten->rect().contains(p))
        return;
    QApplication::changeOverrideCursor(zonenzeiger(dockZone(p)));
}

void ToolDocking::drop(QPoint Bildschirmpunkt)
{
    if (!m_ziehen)
        return;
    m_ziehen = false;
    QApplication::restoreOverrideCursor();
    Q_EMIT enableAllRequested(true);
    const QPoint p = m_seiten->mapFromGlobal(Bildschirmpunkt);
    // A drop outside the page area (on the explorer, the holder, the tool bar, the status bar,
    // another window) leaves the tool bar where it is.
    if (!m_seiten->rect().contains(p))
        return;
    mdiTools *tools = toolWindow();
    qint32 seite = dockZone(p);
    if (seite != 0) {
        tools->setzeDockPosition(m_halter, seite, AndockRand, false, 0, 0);
        return;
    }
    tools->setzeDockPosition(m_halter, seite, AndockRand, true, Bildschirmpunkt.x(), Bildschirmpunkt.y());
}

void ToolDocking::titleDoubleClicked()
{
    Q_EMIT enableAllRequested(true);
    holderDoubleClicked();
}

void ToolDocking::holderDoubleClicked()
{
    mdiTools *tools = toolWindow();
    qint32 seite = 0;
    tools->setzeDockPosition(m_halter, seite, AndockRand, true, 0, 0);
}

void ToolDocking::closeClicked()
{
    mdiTools *tools = toolWindow();
    Optionen.ToolsDockSeite = 0;
    tools->setzeDockPosition(m_halter, Optionen.ToolsDockSeite, AndockRand, true, 0, 0);
    tools->hide();
    // Closed by the user: the next start leaves it closed.
    Optionen.ToolsSichtbar = 0;
}
