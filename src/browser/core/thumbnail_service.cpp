#include "browser/core/thumbnail_service.h"

#include "base/general_helpers.h"
#include "base/globals.h"
#include "picture/decoding_helper.h"
#include "picture/picture_parallel.h"
#include "picture/pixel_memory.h"
#include "platform/file_state.h"
#include "platform/helper_process.h"
#include "platform/hook.h"
#include "platform/worker_threads.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <utility>


std::vector<int> hintergrundReihenfolge(int anzahl, int ersteSichtbare, int sichtbare, int spalten)
{
    std::vector<int> order;
    if (anzahl <= 0)
        return order;
    order.reserve(std::size_t(anzahl));
    std::vector<char> genommen(std::size_t(anzahl), 0);
    auto nimm = [&](qint64 von, qint64 bis) {
        for (qint64 i = std::max<qint64>(von, 0); i < std::min<qint64>(bis, anzahl); ++i)
            if (!genommen[std::size_t(i)]) {
                genommen[std::size_t(i)] = 1;
                order.push_back(int(i));
            }
    };
    const qint64 ende = qint64(ersteSichtbare) + std::max(sichtbare, 0);
    nimm(ersteSichtbare, ende);
    nimm(ende, ende + std::max(spalten, 0));
    nimm(0, anzahl);
    return order;
}

namespace {

// Told how far every job has come, on the worker thread.
Hook<void(const QString &, ThumbnailErzeuger::Bauschritt)> bauzeugeHook{"ThumbnailBauzeuge", testSeam};

} // namespace

struct ThumbnailErzeuger::Auftrag {
    QString datei;
    QString quelle;
    QString ziel;
    QString wurzel;
    QSize groesse;
    int generation = 0;
    int walk = 0; // the walk the job belongs to (0: an order of a cell)
    int rang = 0; // place in the walk's order
    bool erzwingen = false;
    bool allein = false; // built again alone, after a refusal for what the others took
};

struct ThumbnailErzeuger::Ergebnis {
    QString datei;
    int generation = 0;
    int walk = 0;
    bool gebaut = false;
    Dateistand stand{}; // the source as it was before the build read it
    QImage bild;
    std::optional<refusal::Refusal> augenblick; // a refusal of the moment; nothing for any other build
    bool medien = false; // the stand-in built is the media symbol
    QStringList protokoll;
};

struct ThumbnailErzeuger::Gemeinsam {
    QMutex mutex;
    std::deque<Auftrag> schlange;
    // Jobs refused for the memory or time the other workers took, built again alone once the
    // others are done (by the last worker).
    std::deque<Auftrag> nachher;
    QSet<QString> wartend;
    // The files of the jobs running, each with its job's generation (a file can be in two jobs
    // at once: a cell's order and the walk).
    QMultiHash<QString, int> inArbeit;
    int generation = 1;
    int aktiv = 0;
    int maxArbeiter = 1;
    int gestartet = 0;
    workerthreads::Workers pool;
};

ThumbnailErzeuger::ThumbnailErzeuger(QObject *parent)
    : QObject(parent), d(std::make_shared<Gemeinsam>())
{
    // The stand-in pictures are drawn here, on the window thread, while the painting system
    // surely stands: a worker may need one while the program ends.
    medienSymbol();
    fehlerBild();
    setzeThreadAnzahl(0);
    m_aenderung.setSingleShot(true);
    m_aenderung.setInterval(300);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_aenderung.start(); });
    connect(&m_aenderung, &QTimer::timeout, this, [this] {
        emit ordnerGeaendert();
        walkBeginnen();
    });
    m_schreibpause.setSingleShot(true);
    m_schreibpause.setInterval(300);
    connect(&m_schreibwache, &Schreibwache::geschrieben, this, &ThumbnailErzeuger::dateiGeschrieben);
    connect(&m_schreibpause, &QTimer::timeout, this, &ThumbnailErzeuger::geschriebeneBauen);
}

ThumbnailErzeuger::~ThumbnailErzeuger()
{
    {
        QMutexLocker lock(&d->mutex);
        ++d->generation;
        d->schlange.clear();
        d->nachher.clear();
        d->wartend.clear();
    }
    d->pool.waitForDone();
}

void ThumbnailErzeuger::setzeThreadAnzahl(int anzahl)
{
    const int n = anzahl > 0 ? anzahl : picpar::decodersAtOnce();
    QMutexLocker lock(&d->mutex);
    d->maxArbeiter = n;
    d->pool.setMost(n);
}

int ThumbnailErzeuger::threadAnzahl() const
{
    QMutexLocker lock(&d->mutex);
    return d->maxArbeiter;
}

int ThumbnailErzeuger::gestarteteBauten() const
{
    QMutexLocker lock(&d->mutex);
    return d->gestartet;
}

void ThumbnailErzeuger::beobachteBauten(std::function<void(const QString &, Bauschritt)> Zeuge)
{
    bauzeugeHook.set(std::move(Zeuge));
}

void ThumbnailErzeuger::neueGeneration()
{
    QMutexLocker lock(&d->mutex);
    ++d->generation;
    m_ausstehend -= int(d->schlange.size() + d->nachher.size());
    d->schlange.clear();
    d->nachher.clear();
    d->wartend.clear();
    m_nachbestellt.clear();
    m_walkOffen = 0;
}

void ThumbnailErzeuger::verwerfeAuftraege()
{
    neueGeneration();
    if (m_ausstehend == 0 && m_warteLoop)
        m_warteLoop->quit();
}

void ThumbnailErzeuger::setzeOrdner(const QString &Ordner, int GroessenModus, QSize Groesse)
{
    verwerfeAuftraege();
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_aenderung.stop();
    m_schreibwache.beobachte(QString());
    m_schreibpause.stop();
    m_geschrieben.clear();
    m_vieleGeschrieben = false;
    m_dateien.clear();
    m_augenblick.clear();
    m_ordner = Ordner;
    m_modus = GroessenModus == 2 ? 2 : 1;
    m_groesse = Groesse.isValid() && !Groesse.isEmpty() ? Groesse : thumbGroesse(m_modus);
    m_wurzel = thumbnailWurzel();
    m_thumbOrdner = SetzeThumbnailOrdner(Ordner, m_wurzel);
}

QString ThumbnailErzeuger::quellPfad(const QString &Datei) const
{
    return m_ordner + (m_ordner.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + Datei;
}

QString ThumbnailErzeuger::cacheDatei(const QString &Datei) const
{
    return m_thumbOrdner + QLatin1Char('/') + getSpDatei(Datei, m_modus) + QStringLiteral(".jpg");
}

const ThumbnailErzeuger::Augenblick *ThumbnailErzeuger::augenblick(const QString &Datei) const
{
    const auto it = m_augenblick.constFind(Datei);
    if (it == m_augenblick.constEnd())
        return nullptr;
    const Dateistand jetzt = dateistand(quellPfad(Datei));
    return jetzt != Dateistand{} && jetzt == it->stand ? &*it : nullptr;
}

bool ThumbnailErzeuger::istAktuell(const QString &Datei) const
{
    return IstThumbAktuell(cacheDatei(Datei), quellPfad(Datei), groesse()) || augenblick(Datei);
}

bool ThumbnailErzeuger::ladeAktuelles(const QString &Datei, cDIBSection &Dib) const
{
    if (ladeAktuellesThumbnail(cacheDatei(Datei), quellPfad(Datei), groesse(), Dib))
        return true;
    const Augenblick *a = augenblick(Datei);
    if (!a)
        return false;
    cDIBSection bild = platzhalterThumbnail(a->medien, m_groesse.width(), m_groesse.height());
    if (!bild.isCreated())
        return false;
    Dib.swap(bild);
    return true;
}

std::optional<refusal::Refusal> ThumbnailErzeuger::grundDesAugenblicks(const QString &Datei) const
{
    const Augenblick *a = augenblick(Datei);
    if (!a)
        return std::nullopt;
    return a->grund;
}

ThumbnailErzeuger::Auftrag ThumbnailErzeuger::neuerAuftrag(const QString &Datei, int generation) const
{
    Auftrag a;
    a.datei = Datei;
    a.quelle = quellPfad(Datei);
    a.ziel = cacheDatei(Datei);
    a.wurzel = m_wurzel;
    a.groesse = groesse();
    a.generation = generation;
    return a;
}

void ThumbnailErzeuger::bestelle(const QString &Datei)
{
    if (m_ordner.isEmpty() || Datei.isEmpty())
        return;
    QMutexLocker lock(&d->mutex);
    // A job of a folder or size given up since hands nothing on: the order does not wait for it.
    if (d->inArbeit.contains(Datei, d->generation)) {
        // Built again after the running job unless that one builds it.
        m_nachbestellt.insert(Datei);
        return;
    }
    // Orders of cells go behind the earlier orders of cells, ahead of the walk.
    auto erstesWalk = std::find_if(d->schlange.begin(), d->schlange.end(), [](const Auftrag &a) { return !a.erzwingen; });
    if (d->wartend.contains(Datei)) {
        auto it = std::find_if(d->schlange.begin(), d->schlange.end(),
                               [&](const Auftrag &a) { return a.datei == Datei; });
        if (it != d->schlange.end() && !it->erzwingen) {
            Auftrag a = *it;
            a.erzwingen = true;
            d->schlange.erase(it);
            erstesWalk = std::find_if(d->schlange.begin(), d->schlange.end(), [](const Auftrag &x) { return !x.erzwingen; });
            d->schlange.insert(erstesWalk, a);
        }
        return;
    }
    Auftrag a = neuerAuftrag(Datei, d->generation);
    a.erzwingen = true;
    d->schlange.insert(erstesWalk, a);
    d->wartend.insert(Datei);
    ++m_ausstehend;
    lock.unlock();
    starteArbeiter();
}

void ThumbnailErzeuger::starteHintergrund(const QStringList &Dateien)
{
    m_dateien = Dateien;
    if (!m_ordner.isEmpty() && !m_watcher.directories().contains(m_ordner))
        m_watcher.addPath(m_ordner);
    if (!m_ordner.isEmpty() && m_schreibwache.ordner() != m_ordner)
        m_schreibwache.beobachte(m_ordner);
    walkBeginnen();
}

void ThumbnailErzeuger::dateiGeschrieben(const QString &Datei)
{
    // A write of many blocks reports its file again and again: the build waits for a pause.
    if (!m_vieleGeschrieben) {
        m_geschrieben.insert(Datei);
        m_vieleGeschrieben = m_geschrieben.size() > kSchreibSchranke;
    }
    m_schreibpause.start();
}

void ThumbnailErzeuger::geschriebeneBauen()
{
    const QSet<QString> namen = std::exchange(m_geschrieben, {});
    if (std::exchange(m_vieleGeschrieben, false)) {
        walkBeginnen();
        return;
    }
    // Files the list does not show (a save's hidden temporary file) and files whose thumbnail
    // already shows what was written are passed over.
    for (const QString &datei : m_dateien)
        if (namen.contains(datei) && !istAktuell(datei))
            bestelle(datei);
}

void ThumbnailErzeuger::aktualisiere()
{
    m_augenblick.clear();
    walkBeginnen();
}

void ThumbnailErzeuger::setzeSichtbar(int ersteSichtbare, int sichtbare, int spalten)
{
    m_ersteSichtbare = ersteSichtbare;
    m_sichtbare = sichtbare;
    m_spalten = spalten;
    ordneWalk();
}

void ThumbnailErzeuger::walkBeginnen()
{
    if (m_ordner.isEmpty())
        return;
    const std::vector<int> order =
        hintergrundReihenfolge(int(m_dateien.size()), m_ersteSichtbare, m_sichtbare, m_spalten);
    QMutexLocker lock(&d->mutex);
    ++m_walk;
    // Jobs of an earlier walk give way to the new one.
    const auto alt = std::stable_partition(d->schlange.begin(), d->schlange.end(),
                                           [](const Auftrag &a) { return a.erzwingen; });
    for (auto it = alt; it != d->schlange.end(); ++it)
        d->wartend.remove(it->datei);
    m_ausstehend -= int(d->schlange.end() - alt);
    d->schlange.erase(alt, d->schlange.end());
    m_walkOffen = 0;
    int rang = 0;
    for (int i : order) {
        const QString &datei = m_dateien.at(i);
        ++rang;
        // A refusal of the moment stands while its file stays as it was.
        if (d->wartend.contains(datei) || (m_augenblick.contains(datei) && augenblick(datei)))
            continue;
        Auftrag a = neuerAuftrag(datei, d->generation);
        a.walk = m_walk;
        a.rang = rang;
        d->schlange.push_back(a);
        d->wartend.insert(datei);
        ++m_walkOffen;
        ++m_ausstehend;
    }
    const bool leer = m_walkOffen == 0;
    lock.unlock();
    if (leer)
        emit hintergrundFertig();
    else
        starteArbeiter();
}

void ThumbnailErzeuger::ordneWalk()
{
    const std::vector<int> order =
        hintergrundReihenfolge(int(m_dateien.size()), m_ersteSichtbare, m_sichtbare, m_spalten);
    QHash<QString, int> rang;
    for (std::size_t k = 0; k < order.size(); ++k)
        rang.insert(m_dateien.at(order[k]), int(k) + 1);
    QMutexLocker lock(&d->mutex);
    for (Auftrag &a : d->schlange)
        if (!a.erzwingen)
            a.rang = rang.value(a.datei, int(order.size()) + 1);
    std::stable_sort(d->schlange.begin(), d->schlange.end(), [](const Auftrag &x, const Auftrag &y) {
        if (x.erzwingen != y.erzwingen)
            return x.erzwingen;
        return !x.erzwingen && x.rang < y.rang;
    });
}

int ThumbnailErzeuger::loescheOrdnerCache()
{
    if (m_ordner.isEmpty())
        return 0;
    verwerfeAuftraege();
    m_augenblick.clear();
    // A build still running would put its file back after the deletion.
    d->pool.waitForDone();
    const int n = loescheThumbnails(m_thumbOrdner, m_wurzel);
    if (n > 0 && !m_dateien.isEmpty())
        walkBeginnen();
    return n;
}

void ThumbnailErzeuger::starteArbeiter()
{
    QMutexLocker lock(&d->mutex);
    while (d->aktiv < d->maxArbeiter && d->aktiv < int(d->schlange.size())) {
        ++d->aktiv;
        if (!d->pool.start([this] { arbeite(); })) {
            --d->aktiv;
            break;
        }
    }
    // Where the system lets the program start no thread at all, the jobs waiting are refused for
    // the moment: their files are read again when they are shown again.
    if (d->aktiv > 0 || d->schlange.empty())
        return;
    std::deque<Auftrag> abgelehnt;
    abgelehnt.swap(d->schlange);
    d->wartend.clear();
    lock.unlock();
    for (const Auftrag &a : abgelehnt) {
        Ergebnis e;
        e.datei = a.datei;
        e.generation = a.generation;
        e.walk = a.walk;
        e.gebaut = true;
        e.stand = dateistand(a.quelle);
        e.augenblick = refusal::Refusal{refusal::Kind::SystemRefusedProcess, QStringLiteral("kein Thread für das Thumbnail")};
        e.medien = istMedienDatei(a.quelle);
        e.bild = platzhalterThumbnail(e.medien, a.groesse.width(), a.groesse.height()).pictureTo();
        QMetaObject::invokeMethod(this, [this, e] { nimmErgebnis(e); }, Qt::QueuedConnection);
    }
}

// A worker: takes jobs until none is left. Runs on a pool thread.
void ThumbnailErzeuger::arbeite()
{
    // Scrolling and painting win the processor while every core decodes thumbnails.
    picpar::lowerThreadPriority();
    auto g = d;
    for (;;) {
        Auftrag a;
        {
            QMutexLocker lock(&g->mutex);
            if (!g->schlange.empty()) {
                a = std::move(g->schlange.front());
                g->schlange.pop_front();
                g->wartend.remove(a.datei);
            } else if (!g->nachher.empty() && g->aktiv == 1) {
                // The last worker builds what was refused for what the others took, alone.
                a = std::move(g->nachher.front());
                g->nachher.pop_front();
            } else {
                --g->aktiv;
                return;
            }
            g->inArbeit.insert(a.datei, a.generation);
            ++g->gestartet;
        }
        Ergebnis e;
        e.datei = a.datei;
        e.generation = a.generation;
        e.walk = a.walk;
        // The walk builds only what is missing or stale, and nothing for a file that went away.
        const bool bauen = a.erzwingen || (QFileInfo::exists(a.quelle) && !IstThumbAktuell(a.ziel, a.quelle, a.groesse));
        if (bauen) {
            // Alone, with the memory one worker building them in turn has.
            if (a.allein)
                decodinghelper::makeRoomToReadAlone();
            e.stand = dateistand(a.quelle);
            // A job given up meanwhile (another folder or size, the browser gone) waits no longer
            // for a helper: nothing it builds would be shown.
            helperprocess::serveWhileWaiting([g, generation = a.generation] {
                QMutexLocker lock(&g->mutex);
                return g->generation == generation;
            });
            ThumbnailErgebnis r = erzeugeThumbNail(a.quelle, a.ziel, a.groesse, a.wurzel);
            helperprocess::serveWhileWaiting({});
            if (!a.allein && r.thumbnail.vomAugenblick && r.thumbnail.ladefehler
                && refusal::worthATryAlone(r.thumbnail.ladefehler->kind)) {
                // Refused for the memory or time other workers took, or a decoder that could not
                // start beside theirs: built again alone once they are done, as one thread would
                // build it. Built alone (or by the one worker there is), the refusal stands; a
                // job given up meanwhile is not built again.
                QMutexLocker lock(&g->mutex);
                if (g->maxArbeiter > 1 && a.generation == g->generation) {
                    const auto it = g->inArbeit.constFind(a.datei, a.generation);
                    if (it != g->inArbeit.cend())
                        g->inArbeit.erase(it);
                    a.allein = true;
                    g->nachher.push_back(std::move(a));
                    continue;
                }
            }
            e.gebaut = true;
            e.bild = r.thumbnail.bild.pictureTo();
            if (r.thumbnail.vomAugenblick)
                e.augenblick = r.thumbnail.ladefehler;
            e.medien = r.thumbnail.art == ThumbnailBild::Medien;
            e.protokoll = r.protokoll;
            bauzeugeHook(a.datei, Bauschritt::Geschrieben);
        }
        {
            QMutexLocker lock(&g->mutex);
            // This job's entry only: another job of the same file may still be running.
            const auto it = g->inArbeit.constFind(a.datei, a.generation);
            if (it != g->inArbeit.cend())
                g->inArbeit.erase(it);
        }
        QMetaObject::invokeMethod(this, [this, e] { nimmErgebnis(e); }, Qt::QueuedConnection);
        bauzeugeHook(a.datei, Bauschritt::Gemeldet);
    }
}

void ThumbnailErzeuger::nimmErgebnis(const Ergebnis &e)
{
    --m_ausstehend;
    if (DebugLog)
        for (const QString &zeile : e.protokoll)
            Protokoll(zeile);
    int generation;
    {
        QMutexLocker lock(&d->mutex);
        generation = d->generation;
    }
    if (e.generation == generation) {
        // A file rewritten while it was built (a batch run over the originals) may have been
        // read as it was before: its picture is not handed on, and the file is built again.
        const Dateistand jetzt = e.gebaut ? dateistand(quellPfad(e.datei)) : Dateistand{};
        const bool veraltet = e.gebaut && jetzt != Dateistand{} && jetzt != e.stand;
        if (e.gebaut && !veraltet) {
            m_nachbestellt.remove(e.datei);
            if (e.augenblick && e.stand != Dateistand{})
                m_augenblick.insert(e.datei, Augenblick{e.stand, e.medien, *e.augenblick});
            else
                m_augenblick.remove(e.datei);
            emit thumbnailFertig(e.datei, e.bild);
        } else if (veraltet || m_nachbestellt.contains(e.datei)) {
            m_nachbestellt.remove(e.datei);
            bestelle(e.datei);
        }
        if (e.walk == m_walk && e.walk != 0 && m_walkOffen > 0 && --m_walkOffen == 0)
            emit hintergrundFertig();
    }
    if (m_ausstehend == 0) {
        // The builds are done: the block of pixel memory their last large picture left for the
        // next goes back to the system.
        dibdetail::releaseSpare();
        if (m_warteLoop)
            m_warteLoop->quit();
    }
}

bool ThumbnailErzeuger::warteBisFertig(int msTimeout)
{
    // The loop ends only after the pass of events that brought the last result: a handler later
    // in that pass may have ordered more, and then the wait goes on.
    const QDeadlineTimer frist(msTimeout);
    while (m_ausstehend != 0 && !frist.hasExpired()) {
        QEventLoop loop;
        m_warteLoop = &loop;
        QTimer::singleShot(int(std::max<qint64>(frist.remainingTime(), 0)), &loop, &QEventLoop::quit);
        loop.exec();
        m_warteLoop = nullptr;
    }
    return m_ausstehend == 0;
}
