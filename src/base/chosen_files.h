#pragma once
// The files a user hands over by dropping them on a window (the page window's batch insert, the
// panorama dialog's picture list).

#include <QList>
#include <QStringList>
#include <QUrl>

// True when Pfad names an existing regular file (or a link to one): a file whose reading
// neither fails at once nor blocks, as reading a pipe or a device may.
bool istRegulaereDatei(const QString &Pfad);

// The dropped files a window may read, in the drop's order: local files that exist and
// are regular files (or links to one). Folders, pipes, devices, sockets, missing files and
// URLs of other schemes are passed over, since reading them would fail or block.
QStringList ablegbareDateien(const QList<QUrl> &Urls);
