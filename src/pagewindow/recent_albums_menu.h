#pragma once
// The recent albums at the end of a file menu, built the same way for the main window and for
// every page window: entry 0 a separator, entries 1 to 10 the albums, all hidden until the list
// fills them.

#include <QString>

#include <array>
#include <functional>

class QAction;
class QMenu;

class RecentAlbumsMenu {
public:
    // What showing the list does with an entry whose album is gone from it.
    enum class EmptyEntries { Hide, Keep };

    // Appends the eleven entries to menu, named "mnuRecentFile0" to "mnuRecentFile10" and
    // captioned "RecentFile1" to "RecentFile10" until they are filled; choosing entry i calls
    // open(i).
    void build(QMenu *menu, const std::function<void(int index)> &open);

    // Shows every entry that files (1..10) fills, with the shortened path as its caption, and
    // the separator with the first of them. An empty entry is hidden or kept as it is.
    void show(const std::array<QString, 11> &files, EmptyEntries empty);

    // Entry 0 to 10, or null.
    QAction *entry(int index) const;

private:
    std::array<QAction *, 11> m_entries{};
};
