#pragma once
// The system refusing threads and processes, as it does where a limit of processes or tasks is
// reached (ulimit -u, a container's limit): while a StartRefusal lives, every start of what it
// names after the first `allowed` ones fails as the system fails it.

#include "platform/worker_threads.h"

#include <atomic>
#include <initializer_list>
#include <set>

class StartRefusal
{
public:
    explicit StartRefusal(std::initializer_list<workerthreads::Started> what, int allowed = 0)
        : m_what(what), m_left(allowed)
    {
        workerthreads::setStartRefusalSeam([this](workerthreads::Started w) {
            return m_what.count(w) > 0 && m_left.fetch_sub(1) <= 0;
        });
    }
    ~StartRefusal() { workerthreads::setStartRefusalSeam({}); }
    StartRefusal(const StartRefusal &) = delete;
    StartRefusal &operator=(const StartRefusal &) = delete;

private:
    const std::set<workerthreads::Started> m_what;
    std::atomic<int> m_left;
};
