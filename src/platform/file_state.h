#pragma once
// The state of a file that tells one version of it from the next, as the system gives it: which
// file the name stands for (device and inode: a new file renamed onto the name is another one),
// its length, its modification time and its status-change time. The change time moves with every
// rewrite in place, also one that carries the old modification time over, and with a change of
// the file's permissions or owner, which nothing else of the file shows.

#include <QString>

#include <array>

using Dateistand = std::array<qint64, 6>;

// The state of the file the path names (links followed); all zero when nothing is there.
Dateistand dateistand(const QString &pfad);
