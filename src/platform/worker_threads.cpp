/*
 * Runs jobs on a bounded group of threads and turns a refused thread start into a false result.
 * start() and tryStart() put a job in the queue of Shared, and a thread in serve() takes it from
 * the front. One mutex guards the queue, the thread list and the counters; serve() lets go of it
 * only to run a job or to sleep. A thread that expires leaves its id in `ended`, and a later
 * start(), tryStart() or waitForDone() joins it.
 */
#include "platform/worker_threads.h"

#include "platform/hook.h"

#include <algorithm>
#include <cerrno>
#include <list>
#include <system_error>
#include <vector>

namespace workerthreads {

namespace {

Hook<bool(Started)> startRefusalHook{"ThreadStartRefusal", testSeam};

} // namespace

bool refusesProcess(int error)
{
    return error == EAGAIN || error == ENOMEM;
}

bool startRefusedNow(Started what)
{
    return startRefusalHook(what);
}

void setStartRefusalSeam(std::function<bool(Started)> refuse)
{
    startRefusalHook.set(std::move(refuse));
}

bool start(std::thread &thread, std::function<void()> work)
{
    if (startRefusedNow(Started::Thread))
        return false;
    try {
        // The new thread is built first and then moved in, so a throw leaves `thread` untouched.
        // `thread` must not be joinable here: assigning over a running thread terminates the
        // program.
        thread = std::thread(std::move(work));
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

// ---- a group of threads -----------------------------------------------------------------------

struct Workers::Shared {
    std::mutex lock;
    std::condition_variable work;   // a job waits, or the group ends
    std::condition_variable settled; // a job was done, or a thread ended
    std::deque<std::function<void()>> queue;
    std::list<std::thread> threads;
    std::vector<std::thread::id> ended; // threads that have returned, to be joined
    int most = 1;
    std::chrono::milliseconds expiry{30'000};
    int alive = 0;
    // Threads in the timed wait, including those already notified that have not got the lock back.
    int idle = 0;
    int busy = 0;
    bool ending = false;
};

Workers::Workers(int most, std::chrono::milliseconds expiry) : d(std::make_shared<Shared>())
{
    d->most = std::max(1, most);
    d->expiry = expiry;
}

Workers::~Workers()
{
    waitForDone();
    std::list<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(d->lock);
        d->ending = true;
        threads.swap(d->threads);
        d->work.notify_all();
    }
    for (std::thread &t : threads)
        if (t.joinable())
            t.join();
}

void Workers::setMost(int most)
{
    std::lock_guard<std::mutex> guard(d->lock);
    // Lowering the limit ends no thread; surplus ones go when they expire.
    d->most = std::max(1, most);
}

int Workers::most() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->most;
}

int Workers::running() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->alive;
}

// Lets go of the lock while joining, so callers must read the counters and the queue only
// afterwards.
void Workers::joinEnded(std::unique_lock<std::mutex> &held)
{
    if (d->ended.empty())
        return;
    std::list<std::thread> gone;
    for (auto it = d->threads.begin(); it != d->threads.end();) {
        if (std::find(d->ended.begin(), d->ended.end(), it->get_id()) != d->ended.end()) {
            auto next = std::next(it);
            // Moved to a local list under the lock, so that no other caller can join the same
            // thread.
            gone.splice(gone.end(), d->threads, it);
            it = next;
        } else {
            ++it;
        }
    }
    d->ended.clear();
    // They have left their loop: joined outside the lock, which they may still be letting go.
    held.unlock();
    for (std::thread &t : gone)
        t.join();
    held.lock();
}

bool Workers::addThread(std::unique_lock<std::mutex> &)
{
    std::thread t;
    const std::shared_ptr<Shared> shared = d;
    // The new thread blocks on the lock its starter holds, so it is counted and listed before it
    // looks at the queue.
    if (!workerthreads::start(t, [shared] { serve(shared); }))
        return false;
    ++d->alive;
    d->threads.push_back(std::move(t));
    return true;
}

bool Workers::start(std::function<void()> job)
{
    std::unique_lock<std::mutex> guard(d->lock);
    joinEnded(guard);
    d->queue.push_back(std::move(job));
    // Woken threads still count as idle, hence the comparison with the whole queue: with one idle
    // thread and one job already waiting, the size is now 2 and a further thread is tried.
    if (d->idle >= int(d->queue.size())) {
        d->work.notify_one();
        return true;
    }
    if (d->alive < d->most && addThread(guard))
        return true;
    if (d->alive > 0) {
        // A thread of the group takes it when it is free.
        d->work.notify_one();
        return true;
    }
    // The lock was held since the push, so the last entry is still this job.
    d->queue.pop_back();
    return false;
}

bool Workers::tryStart(std::function<void()> job)
{
    std::unique_lock<std::mutex> guard(d->lock);
    joinEnded(guard);
    if (d->idle > int(d->queue.size())) {
        d->queue.push_back(std::move(job));
        d->work.notify_one();
        return true;
    }
    if (d->alive >= d->most)
        return false;
    d->queue.push_back(std::move(job));
    if (addThread(guard))
        return true;
    d->queue.pop_back();
    return false;
}

void Workers::clear()
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->queue.clear();
    // Emptying the queue can fulfil the condition in waitForDone() without any thread finishing a
    // job.
    d->settled.notify_all();
}

// Must not be called from a job of the same group: that job keeps `busy` above 0.
void Workers::waitForDone()
{
    std::unique_lock<std::mutex> guard(d->lock);
    // (A job is always taken by a running thread: where the last one ends, none waits.)
    d->settled.wait(guard, [this] { return d->busy == 0 && (d->queue.empty() || d->alive == 0); });
    joinEnded(guard);
}

void Workers::serve(const std::shared_ptr<Shared> &d)
{
    std::unique_lock<std::mutex> guard(d->lock);
    for (;;) {
        if (!d->queue.empty()) {
            std::function<void()> job = std::move(d->queue.front());
            d->queue.pop_front();
            ++d->busy;
            guard.unlock();
            job();
            // Destroys what the job captured outside the lock and before `busy` falls, so
            // waitForDone() covers that too.
            job = nullptr;
            guard.lock();
            --d->busy;
            d->settled.notify_all();
            continue;
        }
        if (d->ending)
            break;
        ++d->idle;
        const bool expired = d->work.wait_for(guard, d->expiry) == std::cv_status::timeout;
        --d->idle;
        if (expired && d->queue.empty() && !d->ending)
            break;
    }
    // Falls under the same lock as the decision to leave, so start() never leaves a job to a
    // departing thread.
    --d->alive;
    if (!d->ending)
        d->ended.push_back(std::this_thread::get_id());
    d->settled.notify_all();
}

} // namespace workerthreads
