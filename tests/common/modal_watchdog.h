#pragma once
// Answering the program's modal windows as a user would, for tests that drive the whole program.

#include "common/file_dialog_driver.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <deque>
#include <functional>

namespace modalhelper {

// While it runs, looks at the modal window on top every 10 ms and answers each window once: a
// file dialog gets the next of `dateien` typed into its name field (an empty one takes the
// proposal as it stands), its folder and proposed name noted in `vorschlaege`; a window that
// `antworte` takes (returning true) is left to the test; anything else, and a file dialog once
// `dateien` ran dry, is noted in `unerwartet` and closed.
class Modalwaechter {
public:
    std::deque<QString> dateien;
    QStringList vorschlaege; // folder '/' proposed name of each file dialog that came
    QStringList unerwartet;
    std::function<bool(QWidget *)> antworte;

    Modalwaechter()
    {
        QObject::connect(&m_takt, &QTimer::timeout, &m_takt, [this] { pruefe(); });
    }
    void starte() { m_takt.start(10); }
    void halte() { m_takt.stop(); }

private:
    void pruefe()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("mm_beantwortet").toBool())
            return;
        w->setProperty("mm_beantwortet", true);
        if (auto *d = qobject_cast<QFileDialog *>(w)) {
            const auto *feld = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            vorschlaege << d->directory().absolutePath() + QLatin1Char('/') + (feld ? feld->text() : QString());
            if (dateien.empty()) {
                unerwartet << QStringLiteral("file dialog ") + d->windowTitle();
                d->reject();
                return;
            }
            const QString eingabe = dateien.front();
            dateien.pop_front();
            tippeUndNimmAn(d, eingabe.isEmpty() && feld ? feld->text() : eingabe);
            return;
        }
        if (antworte && antworte(w))
            return;
        unerwartet << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->windowTitle();
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    }

    QTimer m_takt;
};

} // namespace modalhelper
