#include "elements/served_wait.h"

#include "platform/helper_process.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

thread_local ServedWait *t_innermost = nullptr;
// How many ServingPaused live on this thread.
thread_local int t_paused = 0;

// Input that could start work of its own: dropped while a wait is served.
bool istEingabe(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

struct ServedWait::Private : QObject {
    QPointer<QWidget> waiting;
    bool watched = false; // a window was given
    ServedWait *outer = nullptr;
    // The modal window when the wait began: one opened from inside the wait takes its input.
    QPointer<QWidget> modalBefore;
    bool brokenOff = false;
    bool cursor = false;
    int depth = 0;
    std::vector<QPointer<QWidget>> toClose;
    std::vector<QPointer<QObject>> toDelete;

    // The user broke the wait off: the waits it lies in are broken off with it.
    void breakOff()
    {
        for (Private *p = this; p; p = p->outer ? p->outer->d.get() : nullptr)
            p->brokenOff = true;
    }

    bool serve()
    {
        // The waiting window went (it is never closed under the wait, but it may be deleted).
        if (watched && !waiting)
            brokenOff = true;
        if (brokenOff)
            return false;
        if (t_paused > 0)
            return true;
        if (!cursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            cursor = true;
        }
        // A wait begun by what is served here is served in its turn (the filter is set once).
        if (depth++ == 0)
            qApp->installEventFilter(this);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (--depth == 0)
            qApp->removeEventFilter(this);
        if (watched && !waiting)
            brokenOff = true;
        return !brokenOff;
    }

    // Whether the event goes to a modal window opened from inside the wait (to the window or to
    // one of its widgets).
    bool inNeuemModalem(QObject *o) const
    {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m == modalBefore)
            return false;
        if (auto *w = qobject_cast<QWidget *>(o))
            return w == m || m->isAncestorOf(w);
        auto *win = qobject_cast<QWindow *>(o);
        return win && win == m->windowHandle();
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::DeferredDelete) {
            // Nothing is deleted under the work that waits (a window whose menu started it, a
            // control up its stack): the outermost wait hands it on once its work is over.
            Private *aussen = this;
            while (aussen->outer)
                aussen = aussen->outer->d.get();
            aussen->toDelete.emplace_back(o);
            return true;
        }
        if (t == QEvent::Close) {
            // The window of this wait or of one it lies in: the outermost such wait carries the
            // close out once its work is over.
            auto *w = qobject_cast<QWidget *>(o);
            Private *traeger = nullptr;
            for (Private *p = this; w && p; p = p->outer ? p->outer->d.get() : nullptr)
                if (p->waiting && (w == p->waiting || w->isAncestorOf(p->waiting)))
                    traeger = p;
            if (!traeger)
                return false;
            breakOff();
            if (std::find(traeger->toClose.begin(), traeger->toClose.end(), w) == traeger->toClose.end())
                traeger->toClose.emplace_back(w);
            e->ignore();
            return true;
        }
        if (!istEingabe(t) || inNeuemModalem(o))
            return false;
        if (t == QEvent::ShortcutOverride) {
            // Taken here, so that no shortcut acts on the key: its press comes next.
            e->accept();
            return true;
        }
        if (t == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
            breakOff();
        return true;
    }
};

ServingPaused::ServingPaused()
{
    ++t_paused;
}

ServingPaused::~ServingPaused()
{
    --t_paused;
}

ServedWait::ServedWait(QWidget *waiting)
    : d(std::make_unique<Private>())
{
    // Only the window thread of an application with windows serves them.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || QThread::currentThread() != qApp->thread())
        return;
    d->waiting = waiting;
    d->watched = waiting != nullptr;
    d->modalBefore = QApplication::activeModalWidget();
    d->outer = t_innermost;
    // Work begun under a wait the user broke off waits no more either.
    d->brokenOff = d->outer && d->outer->brokenOff();
    t_innermost = this;
    helperprocess::serveWhileWaiting([p = d.get()] { return p->serve(); });
}

ServedWait::~ServedWait()
{
    if (t_innermost == this) {
        t_innermost = d->outer;
        if (ServedWait *outer = d->outer)
            helperprocess::serveWhileWaiting([p = outer->d.get()] { return p->serve(); });
        else
            helperprocess::serveWhileWaiting({});
    }
    if (d->cursor)
        QApplication::restoreOverrideCursor();
    // What was to be deleted meanwhile goes now, once the work that waited is over.
    for (const QPointer<QObject> &o : d->toDelete)
        if (o)
            o->deleteLater();
    // The windows closed meanwhile close now, once the work that waited is over.
    for (const QPointer<QWidget> &w : d->toClose)
        if (w)
            QTimer::singleShot(0, w, [w] {
                if (w)
                    w->close();
            });
}

bool ServedWait::brokenOff() const
{
    return d->brokenOff;
}

bool ServedWait::served() const
{
    return d->cursor;
}
