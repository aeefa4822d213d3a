/*
 * Keeps decoded pictures in two maps behind one mutex, each entry tied to the state of its file.
 * Full-size pictures count against a byte bound: reserviere claims room, lege turns the claim into
 * an entry, and nimm hands the picture over once and gives the room back. Previews stay outside
 * that count and are copied out, so they can be fetched repeatedly.
 */
#include "panorama/core/pano_picture_store.h"

#include "picture/dib_section.h"
#include "platform/system_memory.h"

#include <QMutexLocker>

#include <algorithm>
#include <memory>

// Previews leave `bytes` at 0, as only full-size pictures are counted.
struct PanoBildspeicher::Eintrag {
    Dateistand stand{};
    cDIBSection bild;
    qint64 bytes = 0;
};

namespace {

// Two missing files would have equal states, so a null state has to be refused before states are
// compared.
bool istDa(const Dateistand &stand)
{
    return stand != Dateistand{};
}

} // namespace

PanoBildspeicher::PanoBildspeicher(qint64 grenzeBytes) : m_grenze(std::max<qint64>(0, grenzeBytes)) {}

PanoBildspeicher::~PanoBildspeicher()
{
    leere();
}

qint64 PanoBildspeicher::standardGrenze()
{
    return std::min(qint64(256) << 20, readSystemMemory().availableBytes / 4);
}

qint64 PanoBildspeicher::bytesFuer(int w, int h)
{
    if (w <= 0 || h <= 0)
        return 0;
    return qint64(cDIBSection::bytesPerScanLine(w)) * h;
}

bool PanoBildspeicher::reserviere(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    // Subtracting on the right keeps a huge `bytes` from overflowing a sum.
    if (bytes <= 0 || bytes > m_grenze - m_belegt)
        return false;
    m_belegt += bytes;
    return true;
}

void PanoBildspeicher::lege(const QString &pfad, const Dateistand &stand, cDIBSection &bild, qint64 reserviert)
{
    auto neu = std::make_unique<Eintrag>();
    neu->stand = stand;
    neu->bild.swap(bild);
    neu->bytes = qint64(neu->bild.byteCount());
    // Declared before the lock, so a replaced picture is freed after the mutex is released.
    std::unique_ptr<Eintrag> alt;
    QMutexLocker lock(&m_mutex);
    // The room reserved goes to the picture; what it does not take is given back.
    m_belegt = std::max<qint64>(0, m_belegt - std::max<qint64>(0, reserviert));
    if (const auto it = m_bilder.find(pfad); it != m_bilder.end()) {
        alt = std::move(it->second);
        m_belegt -= alt->bytes;
        m_bilder.erase(it);
    }
    // Tested after the reservation went back: with a bound of 100, 90 taken and 30 of that
    // reserved, a picture of 35 still fits (60 + 35).
    if (!istDa(stand) || !neu->bild.isCreated() || neu->bytes > m_grenze - m_belegt)
        return; // freed outside the lock
    m_belegt += neu->bytes;
    m_bilder.emplace(pfad, std::move(neu));
}

bool PanoBildspeicher::nimm(const QString &pfad, cDIBSection &bild)
{
    // The disk is asked before locking, so a slow drive holds up no other thread.
    const Dateistand jetzt = dateistand(pfad);
    std::unique_ptr<Eintrag> e;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_bilder.find(pfad);
        if (it == m_bilder.end())
            return false;
        e = std::move(it->second);
        m_belegt -= e->bytes;
        m_bilder.erase(it);
    }
    // A file changed since its picture was decoded: the picture goes with the entry.
    if (!istDa(jetzt) || e->stand != jetzt)
        return false;
    bild.swap(e->bild);
    return true;
}

void PanoBildspeicher::legeVorschau(const QString &pfad, const Dateistand &stand, cDIBSection &bild)
{
    auto neu = std::make_unique<Eintrag>();
    neu->stand = stand;
    neu->bild.swap(bild);
    std::unique_ptr<Eintrag> alt;
    QMutexLocker lock(&m_mutex);
    // operator[] makes an empty slot for a new path; the else branch below has to remove it again.
    std::unique_ptr<Eintrag> &platz = m_vorschauen[pfad];
    alt = std::move(platz);
    if (istDa(stand) && neu->bild.isCreated())
        platz = std::move(neu);
    else
        m_vorschauen.erase(pfad);
}

bool PanoBildspeicher::vorschau(const QString &pfad, cDIBSection &bild) const
{
    const Dateistand jetzt = dateistand(pfad);
    cDIBSection kopie;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_vorschauen.find(pfad);
        if (it == m_vorschauen.end() || !istDa(jetzt) || it->second->stand != jetzt)
            return false;
        // Copied under the lock, since another thread may replace the entry.
        kopie = it->second->bild.copy();
    }
    if (!kopie.isCreated())
        return false;
    bild.swap(kopie);
    return true;
}

void PanoBildspeicher::leere()
{
    std::unordered_map<QString, std::unique_ptr<Eintrag>> weg, wegVorschauen;
    QMutexLocker lock(&m_mutex);
    weg.swap(m_bilder);
    wegVorschauen.swap(m_vorschauen);
    // Subtracting entry by entry leaves open reservations counted.
    for (const auto &[pfad, e] : weg)
        m_belegt -= e->bytes;
    lock.unlock(); // the pictures are freed outside the lock
}

qint64 PanoBildspeicher::belegt() const
{
    QMutexLocker lock(&m_mutex);
    return m_belegt;
}
