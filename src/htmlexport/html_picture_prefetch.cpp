#include "htmlexport/html_picture_prefetch.h"

#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/picture_parallel.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "picture/resized_copies.h"
#include "platform/worker_threads.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

size_t qHash(const HtmlBildauftrag &Auftrag, size_t seed) noexcept
{
    return qHashMulti(seed, Auftrag.lesen, Auftrag.kopie, Auftrag.hoehe, Auftrag.breite, Auftrag.qualitaet, Auftrag.rahmen,
                      Auftrag.effekt);
}

HtmlBildergebnis arbeiteBildauftrag(const HtmlBildauftrag &Auftrag)
{
    HtmlBildergebnis e;
    if (Auftrag.kopie) {
        qint32 qualitaet = Auftrag.qualitaet;
        e.ok = erzeugeBilddaten(Auftrag.lesen, Auftrag.hoehe, Auftrag.breite, qualitaet, Auftrag.rahmen, Auftrag.effekt,
                                e.daten, e.grund, &e.unlesbar, &e.alleinNochmal);
        return e;
    }
    // A JPEG is decoded reduced, which reads all of its coded data as a whole decode does.
    cDIBSection bild;
    refusal::Refusal grund;
    e.ok = ladeBildVerkleinert(Auftrag.lesen, bild, [](QSize) { return QSize(1, 1); }, nullptr, &grund);
    if (!e.ok) {
        e.grund = grund.text();
        e.alleinNochmal = refusal::worthATryAlone(grund.kind);
    }
    e.unlesbar = !e.ok;
    return e;
}

namespace {

enum class Zustand { Wartend, Laeuft, Fertig };

struct Eintrag {
    Zustand zustand = Zustand::Wartend;
    int seite = 0;
    Dateistand stand{}; // the file as it was before the worker read it
    HtmlBildergebnis ergebnis;
};

} // namespace

struct HtmlBildvorarbeit::Gemeinsam {
    std::mutex mutex;
    std::condition_variable arbeit; // a job waits, or the end
    std::condition_variable fertig; // a job is done
    std::deque<HtmlBildauftrag> schlange;
    QHash<HtmlBildauftrag, Eintrag> eintraege;
    QSet<HtmlBildauftrag> bestellt; // everything ordered in the run
    int wartend = 0;
    int laufend = 0;
    int ausgegeben = 0;
    // How many work at once: after a picture refused for the memory or time the others took, one
    // fewer, down to one.
    int zugleich = 1;
    // While the page writer reads a picture alone, no worker begins another.
    bool allein = false;
    bool ende = false;
    std::vector<std::thread> threads;

    void arbeite()
    {
        // Each picture on its own thread: several at once keep the cores busy.
        picpar::OneThreadHere einThread;
        std::unique_lock lock(mutex);
        for (;;) {
            arbeit.wait(lock, [this] { return ende || (!schlange.empty() && !allein && laufend < zugleich); });
            if (ende)
                return;
            const HtmlBildauftrag auftrag = std::move(schlange.front());
            schlange.pop_front();
            const auto it = eintraege.find(auftrag);
            // Taken or dropped before it started.
            if (it == eintraege.end() || it->zustand != Zustand::Wartend)
                continue;
            it->zustand = Zustand::Laeuft;
            --wartend;
            ++laufend;
            lock.unlock();
            const Dateistand stand = dateistand(auftrag.lesen);
            HtmlBildergebnis ergebnis = arbeiteBildauftrag(auftrag);
            lock.lock();
            --laufend;
            // Dropped while it ran: the result is not kept.
            const auto da = eintraege.find(auftrag);
            if (ergebnis.alleinNochmal)
                zugleich = std::max(1, std::min(zugleich, laufend + 1) - 1);
            if (da != eintraege.end()) {
                da->zustand = Zustand::Fertig;
                da->stand = stand;
                da->ergebnis = std::move(ergebnis);
            }
            fertig.notify_all();
            arbeit.notify_all();
        }
    }
};

HtmlBildvorarbeit::HtmlBildvorarbeit(int Arbeiter)
    : d(std::make_shared<Gemeinsam>())
{
    const int n = std::max(1, Arbeiter);
    d->threads.reserve(std::size_t(n));
    // Those the system lets the program start: with none, nothing is ordered, and the page writer
    // does every picture itself, as one thread does.
    for (int i = 0; i < n; ++i) {
        std::thread t;
        if (!workerthreads::start(t, [g = d] { g->arbeite(); }))
            break;
        d->threads.push_back(std::move(t));
    }
    d->zugleich = int(d->threads.size());
}

HtmlBildvorarbeit::~HtmlBildvorarbeit()
{
    {
        std::lock_guard lock(d->mutex);
        d->ende = true;
        d->schlange.clear();
    }
    d->arbeit.notify_all();
    for (std::thread &t : d->threads)
        t.join();
}

int HtmlBildvorarbeit::arbeiter() const
{
    return int(d->threads.size());
}

void HtmlBildvorarbeit::bestelle(const HtmlBildauftrag &Auftrag, int Seite)
{
    std::lock_guard lock(d->mutex);
    if (d->threads.empty())
        return;
    weiter();
    if (d->bestellt.contains(Auftrag)) {
        const auto it = d->eintraege.find(Auftrag);
        if (it != d->eintraege.end())
            it->seite = std::max(it->seite, Seite);
        return;
    }
    d->bestellt.insert(Auftrag);
    Eintrag e;
    e.seite = Seite;
    d->eintraege.insert(Auftrag, e);
    d->schlange.push_back(Auftrag);
    ++d->wartend;
    d->arbeit.notify_one();
}

int HtmlBildvorarbeit::offen() const
{
    std::lock_guard lock(d->mutex);
    return int(d->eintraege.size());
}

std::optional<HtmlBildergebnis> HtmlBildvorarbeit::nimm(const HtmlBildauftrag &Auftrag)
{
    Eintrag e;
    {
        std::unique_lock lock(d->mutex);
        weiter();
        auto it = d->eintraege.find(Auftrag);
        if (it == d->eintraege.end())
            return std::nullopt;
        if (it->zustand == Zustand::Wartend) {
            // Not started: the caller does it now rather than wait behind the jobs before it.
            --d->wartend;
            d->eintraege.erase(it);
            return std::nullopt;
        }
        d->fertig.wait(lock, [&] {
            it = d->eintraege.find(Auftrag);
            return it == d->eintraege.end() || it->zustand == Zustand::Fertig;
        });
        if (it == d->eintraege.end())
            return std::nullopt;
        e = std::move(*it);
        d->eintraege.erase(it);
        if (e.ergebnis.alleinNochmal) {
            // Refused for the memory or time the others took: the page writer reads it again
            // alone, once the workers at work are done, and none begins another meanwhile.
            d->allein = true;
            d->fertig.wait(lock, [this] { return d->laufend == 0; });
        }
    }
    if (e.ergebnis.alleinNochmal) {
        decodinghelper::makeRoomToReadAlone();
        return std::nullopt;
    }
    // Read from the file as it still is, or not at all.
    if (e.stand == Dateistand{} || e.stand != dateistand(Auftrag.lesen))
        return std::nullopt;
    std::lock_guard lock(d->mutex);
    ++d->ausgegeben;
    return std::move(e.ergebnis);
}

HtmlBildergebnis HtmlBildvorarbeit::nochmalAllein(const HtmlBildauftrag &Auftrag, HtmlBildergebnis Ergebnis)
{
    if (!Ergebnis.alleinNochmal)
        return Ergebnis;
    {
        std::unique_lock lock(d->mutex);
        if (d->threads.empty() || d->allein)
            return Ergebnis;
        d->allein = true;
        d->zugleich = std::max(1, d->zugleich - 1);
        d->fertig.wait(lock, [this] { return d->laufend == 0; });
    }
    decodinghelper::makeRoomToReadAlone();
    return arbeiteBildauftrag(Auftrag);
}

void HtmlBildvorarbeit::vergiss(int Seite)
{
    std::lock_guard lock(d->mutex);
    for (auto it = d->eintraege.begin(); it != d->eintraege.end();) {
        if (it->seite <= Seite) {
            if (it->zustand == Zustand::Wartend)
                --d->wartend;
            it = d->eintraege.erase(it);
        } else {
            ++it;
        }
    }
}

void HtmlBildvorarbeit::weiter()
{
    if (d->allein) {
        d->allein = false;
        d->arbeit.notify_all();
    }
}

int HtmlBildvorarbeit::zugleich() const
{
    std::lock_guard lock(d->mutex);
    return d->zugleich;
}

int HtmlBildvorarbeit::ausgegeben() const
{
    std::lock_guard lock(d->mutex);
    return d->ausgegeben;
}

void HtmlBildvorarbeit::warteBisFertig()
{
    std::unique_lock lock(d->mutex);
    d->fertig.wait(lock, [this] { return d->wartend == 0 && d->laufend == 0; });
}
