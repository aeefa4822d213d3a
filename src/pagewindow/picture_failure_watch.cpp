/*
 * Maps each element to the file it could not show and derives from that map which folders to
 * watch. Adding or removing entries rebuilds the watches through beobachteOrdner(), and reports
 * from both kinds of watch restart one shared timer whose timeout emits ordnerGeaendert(). The
 * list queries only read the map, so asking clears no entry.
 */
#include "pagewindow/picture_failure_watch.h"

#include <QFileInfo>
#include <QSet>

Bildfehlerwache::Bildfehlerwache(QObject *parent) : QObject(parent)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    // Each report restarts the running timer: reports at 0, 200 and 400 ms give one signal, at
    // about 700 ms.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_pause.start(); });
    connect(&m_pause, &QTimer::timeout, this, &Bildfehlerwache::ordnerGeaendert);
}

void Bildfehlerwache::notiere(qint32 Element, const QString &Datei, const refusal::Refusal &Grund,
                              const Dateistand &Stand)
{
    // The entry starts as not left, so an element refused again on re-reading waits for the next
    // seiteVerlassen() before vomAugenblick() lists it.
    m_eintraege.insert(Element, Eintrag{Datei, refusal::ofTheMoment(Grund.kind), false, Stand});
    beobachteOrdner();
}

void Bildfehlerwache::vergiss(qint32 Element)
{
    if (m_eintraege.remove(Element) > 0)
        beobachteOrdner();
}

void Bildfehlerwache::vergissAlle()
{
    m_eintraege.clear();
    beobachteOrdner();
}

void Bildfehlerwache::seiteVerlassen()
{
    for (Eintrag &e : m_eintraege)
        e.verlassen = true;
}

QList<qint32> Bildfehlerwache::vomAugenblick() const
{
    QList<qint32> liste;
    for (auto it = m_eintraege.cbegin(); it != m_eintraege.cend(); ++it)
        if (it->vomAugenblick && it->verlassen)
            liste << it.key();
    return liste;
}

QList<qint32> Bildfehlerwache::geaendert() const
{
    QList<qint32> liste;
    for (auto it = m_eintraege.cbegin(); it != m_eintraege.cend(); ++it)
        if (dateistand(it->datei) != it->stand)
            liste << it.key();
    return liste;
}

void Bildfehlerwache::beobachteOrdner()
{
    QSet<QString> ordner;
    for (const Eintrag &e : std::as_const(m_eintraege)) {
        const QString o = QFileInfo(e.datei).absolutePath();
        if (QFileInfo(o).isDir())
            ordner.insert(o);
    }
    // Writes in place pass the folder's watcher unseen: a watch of its writes beside it.
    for (auto it = m_schreibwachen.begin(); it != m_schreibwachen.end();)
        it = ordner.contains(it->first) ? std::next(it) : m_schreibwachen.erase(it);
    for (const QString &o : std::as_const(ordner)) {
        if (m_schreibwachen.count(o))
            continue;
        auto wache = std::make_unique<Schreibwache>();
        // A watch that fails to start is not stored, so the next rebuild tries it again.
        if (!wache->beobachte(o))
            continue;
        connect(wache.get(), &Schreibwache::geschrieben, this, [this] { m_pause.start(); });
        m_schreibwachen.emplace(o, std::move(wache));
    }
    const QStringList bisher = m_watcher.directories();
    QStringList weg;
    // remove() also strikes folders already watched, so this must follow the write watches, which
    // need the full set. With A and B watched and B and C needed, A goes to weg and C remains to
    // be added.
    for (const QString &o : bisher)
        if (!ordner.remove(o))
            weg << o;
    if (!weg.isEmpty())
        m_watcher.removePaths(weg);
    if (!ordner.isEmpty())
        m_watcher.addPaths(QStringList(ordner.cbegin(), ordner.cend()));
}
