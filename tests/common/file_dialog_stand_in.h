#pragma once
// The album's open and save dialogs answered by a test in place of the user.

#include "album/album_ui.h"

#include <QString>
#include <QStringList>

#include <deque>

// The album interface `Basis` (the default one that shows nothing, or the main window's) with
// its open and save dialogs standing in: each call is noted in `aufrufe`, as "open <filter
// index> <start folder>|<name>" or "save <filter index> <proposed path>", and answered with the
// next of `antworten`, "" (cancelled) once they ran dry. A save dialog's answer leaves the next
// of `typen` chosen as the file's type, or the proposed one once they ran dry. Install it with
// setzeAlbumUi.
template <class Basis = AlbumUi>
class Dateidialogersatz : public Basis {
public:
    using Basis::Basis;

    std::deque<QString> antworten;
    std::deque<int> typen;
    QStringList aufrufe;

    QString ZeigeOeffnenDialog(const QString &Startordner, int FilterIndex, const QString &Datei) override
    {
        aufrufe << QStringLiteral("open %1 %2|%3").arg(FilterIndex).arg(Startordner, Datei);
        return naechsteAntwort();
    }
    QString ZeigeSpeichernDialog(const QString &Pfad, int &FilterIndex) override
    {
        aufrufe << QStringLiteral("save %1 %2").arg(FilterIndex).arg(Pfad);
        if (!typen.empty()) {
            FilterIndex = typen.front();
            typen.pop_front();
        }
        return naechsteAntwort();
    }

private:
    QString naechsteAntwort()
    {
        if (antworten.empty())
            return {};
        const QString a = antworten.front();
        antworten.pop_front();
        return a;
    }
};
