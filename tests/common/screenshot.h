#pragma once
// Screenshot tests draw a window for a person to look at: with MM_SCREENSHOT naming where, they
// save the pictures; in continuous integration (CI=true) they draw them all the same and check
// that they show the window, so that a screenshot tool that broke does not stay unseen.

#include "common/test_env.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace screenshot {

// The window as the screen shows it; its own drawing where the screen gives nothing (the
// offscreen platform).
QImage grab(QWidget *fenster);
// What keeps `bild`, a picture of `fenster`, from showing it: the picture is empty or all one
// colour, or one of the controls (children of fenster) is hidden, without size or not inside
// the window. "" when it shows the window.
QString problems(const QImage &bild, const QWidget *fenster, const QList<const QWidget *> &steuerungen);
// The same for controls given by their object names; a name no child has is a problem too.
QString problems(const QImage &bild, const QWidget *fenster, const QStringList &namen);

} // namespace screenshot

// Declares `ziel`, where the test saves (MM_SCREENSHOT). Without it the test skips, except under
// CI=true: there it runs with an empty `ziel`, checks what it draws and saves nothing.
#define MM_SCREENSHOT_TARGET(ziel)                                                                      \
    const QString ziel = qEnvironmentVariable("MM_SCREENSHOT");                                         \
    if (ziel.isEmpty() && !testenv::inCi())                                                             \
        QSKIP("MM_SCREENSHOT not set (under CI=true the test draws and checks the window, saving nothing)")

// Takes the picture `bild` = `aufnahme` (an expression giving a QImage) until it shows `fenster`
// with the controls given (object names, or pointers to the controls); fails the test, saying
// what is wrong, when it does not within five seconds.
#define MM_GRAB_SHOWING(bild, aufnahme, fenster, ...)                                                   \
    do {                                                                                                \
        QString mm_fehler_;                                                                             \
        QTRY_VERIFY2((mm_fehler_ = screenshot::problems((bild) = (aufnahme), (fenster), {__VA_ARGS__})) \
                         .isEmpty(),                                                                    \
                     qPrintable(mm_fehler_));                                                           \
    } while (false)

#include <QDir>
#include <QTest>
#include <QWidget>

// Saves the window as a PNG into the folder named by MM_SCREENSHOT (nothing without it).
inline void speichereBildschirm(QWidget *w, const QString &Name)
{
    const QString ordner = qEnvironmentVariable("MM_SCREENSHOT");
    if (ordner.isEmpty() || !w)
        return;
    QDir().mkpath(ordner);
    QVERIFY(w->grab().toImage().save(QDir(ordner).filePath(Name)));
}
