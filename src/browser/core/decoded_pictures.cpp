/*
 * Decodes picture files on pool threads and keeps a few results, ordered from least to most
 * recently used. bereite claims a slot and starts a worker, the worker posts its result to nimm on
 * the keeper's own thread, and nimm stores it and emits fertig, after which ergebnis hands it out.
 * The workers never touch m_plaetze, so it has no lock and the methods must be called on the
 * keeper's thread. Pictures above m_grenze also carry a deadline, after which raeumeAuf drops them
 * and emits freigegeben.
 */
#include "browser/core/decoded_pictures.h"

#include "browser/core/thumbnail_cache.h"
#include "picture/dib_section.h"
#include "picture/pixel_memory.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/picture_decoders.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "platform/helper_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

QSize fuellendeGroesse(QSize Bild, QSize Box)
{
    if (Bild.isEmpty() || Box.isEmpty())
        return Bild;
    // The larger ratio makes the picture cover the box on both sides: 4096x2048 for a box of
    // 256x256 gives 0.125 and so 512x256. Rounding up keeps it from falling a pixel short, and the
    // minimum keeps it within the original size.
    const double f = std::max(double(Box.width()) / Bild.width(), double(Box.height()) / Bild.height());
    if (f >= 1)
        return Bild;
    return QSize(std::min(Bild.width(), int(std::ceil(Bild.width() * f))),
                 std::min(Bild.height(), int(std::ceil(Bild.height() * f))));
}

Bildvorrat::Bildvorrat(QObject *parent) : QObject(parent)
{
    // One decode for the file opened, one for the file ahead (m_pool's threads).
    m_fristTakt.setSingleShot(true);
    m_fristTakt.setTimerType(Qt::CoarseTimer);
    connect(&m_fristTakt, &QTimer::timeout, this, &Bildvorrat::raeumeAuf);
}

Bildvorrat::~Bildvorrat()
{
    // Set first, so that a worker waiting on a helper process can see the end. Decodes not yet
    // begun are then discarded and the running ones waited for, since they use `this`.
    m_ende = true;
    m_pool.clear();
    m_pool.waitForDone();
}

std::deque<Bildvorrat::Platz>::iterator Bildvorrat::finde(const QString &Pfad)
{
    return std::find_if(m_plaetze.begin(), m_plaetze.end(), [&](const Platz &p) { return p.pfad == Pfad; });
}

bool Bildvorrat::haelt(const QString &Pfad) const
{
    return std::any_of(m_plaetze.begin(), m_plaetze.end(), [&](const Platz &p) { return p.pfad == Pfad; });
}

int Bildvorrat::gehalteneBilder() const
{
    return int(std::count_if(m_plaetze.begin(), m_plaetze.end(),
                             [](const Platz &p) { return p.fertig && !p.ergebnis.bild.isNull(); }));
}

bool Bildvorrat::gross(const Platz &p) const
{
    return p.fertig && p.ergebnis.bild.sizeInBytes() > m_grenze;
}

void Bildvorrat::raeumeAuf()
{
    QStringList gegeben;
    std::optional<qint64> naechste;
    for (auto it = m_plaetze.begin(); it != m_plaetze.end();) {
        if (!gross(*it)) {
            ++it;
        } else if (it->frist.hasExpired()) {
            gegeben << it->pfad;
            it = m_plaetze.erase(it);
        } else {
            // A deadline that never expires reports -1 as its remaining time, which would win the
            // minimum and make the timer fire without pause.
            if (!it->frist.isForever())
                naechste = std::min(naechste.value_or(it->frist.remainingTime()), it->frist.remainingTime());
            ++it;
        }
    }
    if (naechste)
        m_fristTakt.start(int(std::clamp<qint64>(*naechste, 0, std::numeric_limits<int>::max())));
    else
        m_fristTakt.stop();
    if (gegeben.isEmpty())
        return;
    // The freed block of pixel memory stays with the program for the next picture otherwise.
    dibdetail::releaseSpare();
    // Emitted only after the loop: a slot may call back into the keeper and change m_plaetze,
    // which would invalidate the iterator.
    for (const QString &pfad : std::as_const(gegeben))
        emit freigegeben(pfad);
}

void Bildvorrat::gibGrosseFrei()
{
    // Slots still decoding get the expired deadline too, so a large picture is dropped as soon as
    // it arrives. Small pictures stay, because raeumeAuf passes them over.
    for (Platz &p : m_plaetze)
        p.frist = QDeadlineTimer(0);
    raeumeAuf();
}

void Bildvorrat::bereite(const QString &Pfad, QSize Box, QDeadlineTimer Frist)
{
    if (Pfad.isEmpty())
        return;
    const QFileInfo info(Pfad);
    // A missing file is remembered as -1 with no date, so its slot no longer matches once the file
    // appears.
    const qint64 groesse = info.exists() ? info.size() : -1;
    const QDateTime geaendert = info.exists() ? info.lastModified() : QDateTime();
    // Large pictures that make room: a file's picture as it was, the file used least recently.
    QStringList verdraengt;
    auto it = finde(Pfad);
    if (it != m_plaetze.end()) {
        Platz p = std::move(*it);
        m_plaetze.erase(it);
        // A refusal of the moment is no verdict on the file: asked again, it is decoded again.
        const bool vomAugenblick = p.fertig && p.ergebnis.bild.isNull() && refusal::ofTheMoment(p.ergebnis.fehler.kind);
        // An unchanged file in the same box keeps its slot, finished or still decoding, and only
        // gets the new deadline and the last place. No new decode starts, so a finished picture
        // brings no second fertig; ask ergebnis for it.
        if (p.groesse == groesse && p.geaendert == geaendert && p.box == Box && !vomAugenblick) {
            p.frist = Frist;
            m_plaetze.push_back(std::move(p));
            raeumeAuf();
            return;
        }
        if (gross(p))
            verdraengt << p.pfad;
    }
    // The front is the slot used longest ago. A worker still decoding for it is not stopped; nimm
    // finds no slot for its number and discards the result.
    while (int(m_plaetze.size()) >= kPlaetze) {
        if (gross(m_plaetze.front()))
            verdraengt << m_plaetze.front().pfad;
        m_plaetze.pop_front();
    }
    Platz p;
    p.pfad = Pfad;
    p.groesse = groesse;
    p.geaendert = geaendert;
    p.box = Box;
    p.frist = Frist;
    // The number names this decode, not the file. When a changed file is asked for again, the late
    // result of the earlier decode cannot land in the new slot.
    p.nummer = m_naechste++;
    const quint64 nummer = p.nummer;
    m_plaetze.push_back(std::move(p));
    ++m_gestartet;
    const bool angenommen = m_pool.start([this, Pfad, Box, nummer] {
        Ergebnis e;
        cDIBSection dib;
        bool ok = false;
        helperprocess::serveWhileWaiting([this] { return !m_ende.load(); });
        // With a box, a JPEG is decoded at a reduced size that still fills it. If that fails, the
        // general loader below gets its turn and supplies the reason for a refusal.
        if (!Box.isEmpty() && readsAsJpeg(Pfad)) {
            const JpegScaleChooser waehle = [Box](QSize s) { return fuellendeGroesse(s, Box); };
            ok = decodeJpegFileScaled(Pfad, dib, waehle);
        }
        if (!ok)
            ok = ladeBildFuerHintergrund(dib, Pfad, &e.fehler);
        helperprocess::serveWhileWaiting({});
        if (ok)
            e.bild = dib.takePicture();
        if (ok && e.bild.isNull())
            e.fehler = {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")};
        // The keeper waits for its workers before it goes, so `this` outlives the call.
        QMetaObject::invokeMethod(this, [this, nummer, e = std::move(e)]() mutable { nimm(nummer, std::move(e)); },
                                  Qt::QueuedConnection);
    });
    if (!angenommen) {
        // No thread to decode on (the system lets the program start none): refused for the
        // moment, and decoded again when it is asked for again.
        Ergebnis e;
        e.fehler = {refusal::Kind::SystemRefusedProcess, QStringLiteral("kein Thread zum Dekodieren")};
        // Queued like a worker's result, so fertig comes after bereite has returned in this case
        // too.
        QMetaObject::invokeMethod(this, [this, nummer, e = std::move(e)]() mutable { nimm(nummer, std::move(e)); },
                                  Qt::QueuedConnection);
    }
    if (!verdraengt.isEmpty()) {
        dibdetail::releaseSpare();
        for (const QString &pfad : std::as_const(verdraengt))
            emit freigegeben(pfad);
    }
}

void Bildvorrat::nimm(quint64 Nummer, Ergebnis e)
{
    auto it = std::find_if(m_plaetze.begin(), m_plaetze.end(), [&](const Platz &p) { return p.nummer == Nummer; });
    if (it == m_plaetze.end()) {
        // Dropped meanwhile: a large picture goes back to the system with its memory.
        if (e.bild.sizeInBytes() > m_grenze) {
            // The picture has to be let go before releaseSpare, or its block is not yet spare.
            e = Ergebnis();
            dibdetail::releaseSpare();
        }
        return;
    }
    it->fertig = true;
    it->ergebnis = std::move(e);
    // The caller gets freigegeben here instead of fertig, and warteAuf finds the slot gone and
    // returns false.
    if (gross(*it) && it->frist.hasExpired()) {
        // Nobody waits for it any longer.
        raeumeAuf();
        return;
    }
    // Copied because raeumeAuf may erase slots and leave `it` invalid.
    const QString pfad = it->pfad;
    raeumeAuf();
    emit fertig(pfad);
}

std::optional<Bildvorrat::Ergebnis> Bildvorrat::ergebnis(const QString &Pfad)
{
    auto it = finde(Pfad);
    if (it == m_plaetze.end() || !it->fertig)
        return std::nullopt;
    // Fetching a result counts as use and moves it to the back, away from the next eviction; its
    // deadline stays as it was.
    Platz p = std::move(*it);
    m_plaetze.erase(it);
    m_plaetze.push_back(std::move(p));
    return m_plaetze.back().ergebnis;
}

// Needs an earlier bereite for the path; without a slot it returns false at once. The slot is
// looked up afresh in each round, because the events handled meanwhile can move or erase it.
bool Bildvorrat::warteAuf(const QString &Pfad, int msTimeout)
{
    const QDeadlineTimer frist(msTimeout);
    while (true) {
        auto it = finde(Pfad);
        if (it == m_plaetze.end())
            return false;
        if (it->fertig)
            return true;
        if (frist.hasExpired())
            return false;
        // The local event loop is what lets the worker's queued result arrive. fertig for another
        // file ends it as well, and the timer ends it after at most 50 ms, so a slot dropped
        // without fertig is noticed.
        QEventLoop loop;
        connect(this, &Bildvorrat::fertig, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(std::clamp<qint64>(frist.remainingTime(), 1, 50)), &loop, &QEventLoop::quit);
        loop.exec();
    }
}
