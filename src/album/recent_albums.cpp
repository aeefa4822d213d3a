#include "album/recent_albums.h"

#include "album/album_ui.h"
#include "base/general_helpers.h"

#include <QSettings>

std::array<QString, 11> RecentFiles;

namespace {

constexpr int kEintraege = 10;

QString schluessel(int i)
{
    return QStringLiteral("RecentFile%1").arg(i);
}

// The stored entries 1..10 (index 0 unused).
std::array<QString, kEintraege + 1> leseListe(QSettings &s)
{
    std::array<QString, kEintraege + 1> liste;
    for (int i = 1; i <= kEintraege; ++i)
        liste[i] = s.value(schluessel(i)).toString();
    return liste;
}

struct RecentSettings {
    QSettings s{QStringLiteral("MirvoMirvo"), QStringLiteral("MirvoMirvo")};
    RecentSettings() { s.beginGroup(QStringLiteral("Recent Files")); }
};

} // namespace

void MerkeRecentFile(const QString &Datei)
{
    if (Datei.toLower().contains(QLatin1String("album.vor")))
        return;
    RecentSettings rs;
    auto liste = leseListe(rs.s);

    // Albums whose file or folder vanished drop out; the next entry is examined at the same place.
    for (int p = 1; p <= kEintraege;) {
        if (!liste[p].isEmpty() && !ExistFileOrFolder(liste[p], false)) {
            for (int i = p; i < kEintraege; ++i)
                liste[i] = liste[i + 1];
            liste[kEintraege].clear();
        } else {
            ++p;
        }
    }

    const QString gesucht = Datei.trimmed().toLower();
    int n = 0;
    for (int i = 1; i <= kEintraege && n == 0; ++i) {
        if (liste[i].trimmed().toLower() == gesucht)
            n = i;
    }
    // The entries above the found one (or all, the tenth dropping out) move one place down.
    for (int j = n ? n : kEintraege; j >= 2; --j)
        liste[j] = liste[j - 1];
    liste[1] = Datei;

    for (int i = 1; i <= kEintraege; ++i)
        rs.s.setValue(schluessel(i), liste[i]);
}

void AktualisiereRecentMenue()
{
    RecentSettings rs;
    if (rs.s.value(schluessel(1)).toString().isEmpty())
        return;
    const auto liste = leseListe(rs.s);
    for (int i = 1; i <= kEintraege; ++i)
        RecentFiles[i] = liste[i];
    albumUi().zeigeRecentFiles(RecentFiles);
}

void NeueRecentFile(const QString &Datei)
{
    MerkeRecentFile(Datei);
    AktualisiereRecentMenue();
}

QString KuerzePfad(const QString &Pfad)
{
    if (Pfad.size() <= 40)
        return Pfad;
    return Pfad.left(3) + QStringLiteral("...") + Pfad.right(34);
}
