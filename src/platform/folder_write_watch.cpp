#include "platform/folder_write_watch.h"

#include "platform/system_error.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

Schreibwache::Schreibwache(QObject *parent) : QObject(parent) {}

Schreibwache::~Schreibwache()
{
    beende();
}

void Schreibwache::beende()
{
    // The notifier may be the sender of the report that ends the watch.
    if (m_melder) {
        m_melder->setEnabled(false);
        m_melder->deleteLater();
    }
    m_melder = nullptr;
    ++m_runde;
    if (m_fd >= 0)
        ::close(m_fd); // removes the watch with it
    m_fd = -1;
    m_wd = -1;
    m_ordner.clear();
}

bool Schreibwache::beobachte(const QString &Ordner, QString *fehler)
{
    beende();
    if (Ordner.isEmpty())
        return true;
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        if (fehler)
            *fehler = systemFehlertext(errno);
        return false;
    }
    // Only what writes change: names, attributes and removals are the folder watcher's.
    m_wd = ::inotify_add_watch(m_fd, QFile::encodeName(Ordner).constData(),
                               IN_MODIFY | IN_CLOSE_WRITE | IN_ONLYDIR);
    if (m_wd < 0) {
        const int e = errno;
        beende();
        if (fehler)
            *fehler = systemFehlertext(e);
        return false;
    }
    m_ordner = Ordner;
    m_melder = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_melder, &QSocketNotifier::activated, this, &Schreibwache::lies);
    return true;
}

void Schreibwache::lies()
{
    // Events are whole records in a read; a buffer that holds the longest name holds at least one.
    alignas(inotify_event) char puffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        if (m_fd < 0)
            return;
        const ssize_t n = ::read(m_fd, puffer, sizeof puffer);
        if (n <= 0)
            return; // EAGAIN: all read
        const quint64 runde = m_runde;
        for (ssize_t i = 0; i + ssize_t(sizeof(inotify_event)) <= n;) {
            inotify_event e;
            std::memcpy(&e, puffer + i, sizeof e);
            const char *name = puffer + i + sizeof(inotify_event);
            i += ssize_t(sizeof(inotify_event) + e.len);
            if (e.wd != m_wd || e.len == 0 || (e.mask & IN_ISDIR) || !(e.mask & (IN_MODIFY | IN_CLOSE_WRITE)))
                continue;
            emit geschrieben(QFile::decodeName(QByteArray(name, qsizetype(::strnlen(name, e.len)))));
            // A receiver may have watched another folder or ended the watch meanwhile.
            if (m_runde != runde)
                return;
        }
    }
}
