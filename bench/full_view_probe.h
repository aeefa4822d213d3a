#pragma once
// What the browser's benchmarks need to drive its full view: a mouse event sent to a widget,
// and the moment the view has painted its picture.

#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <utility>

namespace fullview {

inline void maus(QWidget *w, QEvent::Type art, QPoint ort)
{
    const QPointF p(ort);
    QMouseEvent e(art, p, w->mapToGlobal(p), Qt::LeftButton,
                  art == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Installed on the application: once the full view has painted the first frame with its picture,
// calls `danach` and closes the view. `gemalt` stays true until set back for the next view.
class ErstesBild : public QObject {
public:
    explicit ErstesBild(std::function<void()> danach) : danach_(std::move(danach)) {}
    bool gemalt = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint || gemalt || o->objectName() != QLatin1String("Image1"))
            return false;
        auto *viewer = qobject_cast<Orbik *>(o);
        auto *view = viewer ? qobject_cast<frmPicView *>(viewer->parentWidget()) : nullptr;
        if (!view || !viewer->bildBereit())
            return false;
        o->event(e);
        gemalt = true;
        danach_();
        QTimer::singleShot(0, view, &QDialog::reject);
        return true;
    }

private:
    std::function<void()> danach_;
};

} // namespace fullview
