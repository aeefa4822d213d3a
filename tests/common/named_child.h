#pragma once
// Window tests reach controls by their object names, as the user reaches them by what they show.

#include <QObject>
#include <QString>

// The child of `wurzel` of type T called `name`. A missing one ends the test run with its name,
// so a control that lost or changed its name says so instead of crashing later.
template <class T>
T *benannt(const QObject *wurzel, const QString &name)
{
    T *kind = wurzel ? wurzel->findChild<T *>(name) : nullptr;
    if (!kind)
        qFatal("no %s called \"%s\" in %s", T::staticMetaObject.className(), qPrintable(name),
               wurzel ? qPrintable(wurzel->objectName()) : "(null)");
    return kind;
}
