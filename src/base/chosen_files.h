#pragma once
// The files a user hands over: the names a picture chooser returns and the files dropped on a
// window (the page window's batch insert, the panorama dialog's picture list).

#include <QList>
#include <QStringList>
#include <QUrl>

// The full paths of a picture chooser's result: the folder and the first name, then each
// further name after a ";" (the folder stands before the first name only). The pieces are
// taken without their leading and trailing blanks; the first is kept as it is and every later
// one is put into the first one's folder (an empty piece gives the folder alone). An empty
// result gives no path.
QStringList einfuegepfadeAusAuswahl(const QString &Auswahl);

// True when Pfad names an existing regular file (or a link to one): a file whose reading
// neither fails at once nor blocks, as reading a pipe or a device may.
bool istRegulaereDatei(const QString &Pfad);

// The dropped files a window may read, in the drop's order: local files that exist and
// are regular files (or links to one). Folders, pipes, devices, sockets, missing files and
// URLs of other schemes are passed over, since reading them would fail or block.
QStringList ablegbareDateien(const QList<QUrl> &Urls);
