#pragma once
// What a stand-in picture chooser answers, one answer a call, first one first: the full paths
// of the files chosen (one or several), or none (cancelled) once the answers are used up. A bare
// path is an answer of that one file, whatever characters its name holds.

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

struct Chooserantworten : QList<QStringList> {
    Chooserantworten() = default;
    Chooserantworten(std::initializer_list<QString> Einzelne)
    {
        for (const QString &e : Einzelne)
            append(QStringList{e});
    }
    Chooserantworten &operator<<(const QString &Einzeln)
    {
        append(QStringList{Einzeln});
        return *this;
    }
    Chooserantworten &operator<<(const QStringList &Mehrere)
    {
        append(Mehrere);
        return *this;
    }
    // The next answer; none when they are used up.
    QStringList naechste() { return isEmpty() ? QStringList() : takeFirst(); }
};
