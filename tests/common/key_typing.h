#pragma once
// Typing into a window as a keyboard does, for letters QTest::keyClicks cannot send.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types Text into the widget as a keyboard with those letters would, one key each.
inline void tippe(QWidget *w, const QString &Text)
{
    for (const uint c : Text.toUcs4()) {
        const QString zeichen = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        QKeyEvent druck(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, zeichen);
        QApplication::sendEvent(w, &druck);
    }
}
