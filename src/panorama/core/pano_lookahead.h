#pragma once
// Work items done ahead of their use on further threads: item k of a fixed sequence is asked
// for in ascending order, and while it is used the next few are already being worked on. The
// results are what the items give when done one after the other; only the time changes.

#include "picture/picture_parallel.h"
#include "platform/helper_process.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <vector>

template <class T>
class PanoVorlauf
{
public:
    // anzahl items, arbeit(k) doing item k; at most `voraus` items beyond the one asked for
    // run ahead (none when the picture operations may use one thread only). Once `ende` is set
    // (the window's close flag), the items run ahead wait no longer for a decoding helper.
    PanoVorlauf(int anzahl, std::function<T(int)> arbeit, int voraus, const std::atomic<bool> *ende = nullptr)
        : m_arbeit(std::move(arbeit)), m_futures(std::size_t(std::max(0, anzahl))),
          m_voraus(picpar::threadCount() > 1 ? std::max(0, voraus) : 0), m_ende(ende)
    {
    }
    PanoVorlauf(const PanoVorlauf &) = delete;
    PanoVorlauf &operator=(const PanoVorlauf &) = delete;
    // Waits for the items under way.
    ~PanoVorlauf()
    {
        for (std::future<T> &f : m_futures)
            if (f.valid())
                f.wait();
    }

    int anzahl() const { return int(m_futures.size()); }

    // The result of item k (each item once, in ascending order).
    T hole(int k)
    {
        const int ende = std::min(anzahl(), k + 1 + m_voraus);
        while (m_gestartet < ende) {
            const int i = m_gestartet++;
            if (i == k && m_voraus == 0)
                return m_arbeit(k);
            m_futures[std::size_t(i)] = std::async(std::launch::async, [this, i] {
                if (m_ende)
                    helperprocess::serveWhileWaiting([ende = m_ende] { return !ende->load(); });
                T t = m_arbeit(i);
                helperprocess::serveWhileWaiting({});
                return t;
            });
        }
        return m_futures[std::size_t(k)].get();
    }

private:
    std::function<T(int)> m_arbeit;
    std::vector<std::future<T>> m_futures;
    int m_voraus;
    const std::atomic<bool> *m_ende;
    int m_gestartet = 0;
};
