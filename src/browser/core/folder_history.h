#pragma once
// The picture browser's folder history for its back and forward buttons. Element 0 is empty
// and never shown; a folder shown is appended at the end and the position points at it.

#include <QString>
#include <QStringList>

struct Ordnerverlauf {
    QStringList Verlauf{QString()};
    int VerlaufPosition = 0;
    // Set right before a move back or forward shows its folder, so that it is not recorded.
    bool VerlaufNavigation = false;

    // A folder is shown: appended unless it is the one at the position or a move back or
    // forward shows it. Entries after the position stay; the new folder goes after them.
    void ordnerGezeigt(const QString &ordner)
    {
        if (ordner != Verlauf.value(VerlaufPosition) && !VerlaufNavigation) {
            Verlauf.append(ordner);
            VerlaufPosition = int(Verlauf.size()) - 1;
        }
        VerlaufNavigation = false;
    }

    bool zurueckMoeglich() const { return VerlaufPosition > 1; }
    bool weiterMoeglich() const { return VerlaufPosition < Verlauf.size() - 1; }

    // Moves one back (or forward) and gives the folder to show there; "" when there is none.
    QString zurueck()
    {
        if (!zurueckMoeglich())
            return QString();
        VerlaufNavigation = true;
        return Verlauf.at(--VerlaufPosition);
    }
    QString weiter()
    {
        if (!weiterMoeglich())
            return QString();
        VerlaufNavigation = true;
        return Verlauf.at(++VerlaufPosition);
    }
};
