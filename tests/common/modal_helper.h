#pragma once
// Acting on a modal window that a call under test opens and waits for.

#include "platform/helper_process.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace modalhelper {

// Calls `aktion` with the first modal window of type T other than `ausser` as soon as it
// is open. A window that never appears fails the test after a few seconds; a window the
// action left open is closed then, so a test never hangs.
template <class T>
void wennOffen(std::function<void(T *)> aktion, QWidget *ausser = nullptr)
{
    auto versuche = std::make_shared<int>(0);
    QPointer<QWidget> ausgenommen(ausser);
    auto schritt = std::make_shared<std::function<void()>>();
    *schritt = [=]() {
        // Input sent while the window thread serves a wait for a decoding helper is dropped, as
        // a user's is: the window is acted on once that wait is over.
        if (helperprocess::servingWhileWaiting()) {
            QTimer::singleShot(10, *schritt);
            return;
        }
        T *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (w && w != ausgenommen && w->isVisible()) {
            QPointer<T> p(w);
            aktion(w);
            QTimer::singleShot(5000, [p] {
                if (p && p->isVisible()) {
                    qWarning("modal window left open by the test; closing it");
                    p->close();
                }
            });
            *schritt = nullptr; // break the cycle
            return;
        }
        if (++*versuche > 500) {
            qWarning("modal window did not appear");
            if (QWidget *m = QApplication::activeModalWidget())
                m->close();
            *schritt = nullptr;
            return;
        }
        QTimer::singleShot(10, *schritt);
    };
    QTimer::singleShot(0, *schritt);
}

// While it lives, closes every modal window of type T as soon as it is open and counts them: for
// a call that must open none. A modal window holds the call that opened it until it is closed,
// so once that call has returned the count is final.
template <class T>
class KeinFenster
{
public:
    KeinFenster()
    {
        m_wache.setInterval(10);
        QObject::connect(&m_wache, &QTimer::timeout, [this] {
            if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()); w && w->isVisible()) {
                ++m_gezeigt;
                w->close();
            }
        });
        m_wache.start();
    }
    int gezeigt() const { return m_gezeigt; }

private:
    QTimer m_wache;
    int m_gezeigt = 0;
};

} // namespace modalhelper
