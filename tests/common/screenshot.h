#pragma once
// Window tests that show how a window looks save it as a PNG into the folder named by the
// environment variable MM_SCREENSHOT (nothing is saved without it).

#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>
#include <QWidget>

inline void speichereBildschirm(QWidget *w, const QString &Name)
{
    const QString ordner = qEnvironmentVariable("MM_SCREENSHOT");
    if (ordner.isEmpty() || !w)
        return;
    QDir().mkpath(ordner);
    QVERIFY(w->grab().toImage().save(QDir(ordner).filePath(Name)));
}
