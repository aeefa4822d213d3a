/*
 * Creates eleven hidden actions once, then retitles and reveals them as the album list is shown.
 * build must run before show, which otherwise returns without effect.
 */
#include "pagewindow/recent_albums_menu.h"

#include "album/recent_albums.h"
#include "base/general_helpers.h"

#include <QAction>
#include <QMenu>

void RecentAlbumsMenu::build(QMenu *menu, const std::function<void(int index)> &open)
{
    for (int i = 0; i <= 10; ++i) {
        QAction *a = i == 0 ? menu->addSeparator() : menu->addAction(QStringLiteral("RecentFile%1").arg(i));
        a->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i));
        a->setVisible(false);
        // The separator gets no handler; i is captured by value, so each action passes its own
        // number to open.
        if (i > 0)
            QObject::connect(a, &QAction::triggered, menu, [open, i] { open(i); });
        m_entries[std::size_t(i)] = a;
    }
}

void RecentAlbumsMenu::show(const std::array<QString, 11> &files, EmptyEntries empty)
{
    if (!m_entries[0])
        return;
    for (int i = 1; i <= 10; ++i) {
        const QString &pfad = files[std::size_t(i)];
        QAction *a = m_entries[std::size_t(i)];
        if (pfad.isEmpty()) {
            if (empty == EmptyEntries::Hide)
                a->setVisible(false);
            continue;
        }
        m_entries[0]->setVisible(true);
        // Escaped after shortening, so the path is shortened as it really reads; a bare & in a
        // caption would mark a shortcut key.
        a->setText(escapeMenuText(KuerzePfad(pfad)));
        a->setVisible(true);
    }
}

QAction *RecentAlbumsMenu::entry(int index) const
{
    return index >= 0 && index <= 10 ? m_entries[std::size_t(index)] : nullptr;
}
