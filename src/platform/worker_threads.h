#pragma once
// Threads the program starts beside the window thread, where the system may refuse one: a user's
// limit of processes (ulimit -u), a container's limit of tasks, no memory left for a stack. A
// thread that cannot be started is nobody's fault: its work goes to a thread that did start, to
// the caller, or is refused for the moment with the reason. Never does the program abort on it (a
// std::thread's constructor throws), nor wait for work that no thread will do (a QThreadPool
// whose thread could not start keeps the job and counts it as running, for ever).

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace workerthreads {

// What is started: a thread of this process, or a process.
enum class Started { Thread, Process };

// Starts `work` on a new thread, kept in `thread`; false, with nothing started and `thread` left
// as it was, where the system lets the process have no further thread.
bool start(std::thread &thread, std::function<void()> work);

// Whether `error` (an errno of fork, clone, posix_spawn or pthread_create) is the system refusing
// one more process or thread: a limit of processes or tasks reached, or no memory for one.
bool refusesProcess(int error);

// Whether the system refuses to start one more of `what` now: asks the test seam below (false
// where none is installed). The starts of this program ask it before each start.
bool startRefusedNow(Started what);

// For tests: `refuse` is asked before each start of a thread (start(), Workers) and of a helper
// process; where it answers true, the start fails as the system fails it when its limit is
// reached. An empty function takes it away.
void setStartRefusalSeam(std::function<bool(Started what)> refuse);

// Threads for jobs handed to them one after another, as a QThreadPool: a job goes to an idle
// thread, else to a new one while fewer than `most` run, else waits for one. A thread idle for
// `expiry` ends. A group never counts on a thread that did not start: where none of its threads
// runs and none can be started, a job is not taken, and its caller does it itself or refuses it.
class Workers
{
public:
    explicit Workers(int most = 1, std::chrono::milliseconds expiry = std::chrono::seconds(30));
    // Waits for every job taken, then ends the threads.
    ~Workers();
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    void setMost(int most);
    int most() const;
    // Takes `job` for a thread of the group (it waits for one where all are busy); false, and
    // the job not taken, where no thread of the group runs and none can be started.
    bool start(std::function<void()> job);
    // Hands `job` to an idle thread or a new one at once; false where all `most` are busy or no
    // new one can be started (the caller does the job itself then).
    bool tryStart(std::function<void()> job);
    // Drops the jobs taken and not yet begun.
    void clear();
    // Waits until every job taken is done.
    void waitForDone();
    // Threads running now, idle or at work.
    int running() const;

private:
    struct Shared;
    // What each thread of the group does: the jobs, one after another, until it has been idle
    // for the expiry or the group ends.
    static void serve(const std::shared_ptr<Shared> &d);
    // Starts one more thread; under the lock. False where the system refuses it.
    bool addThread(std::unique_lock<std::mutex> &held);
    void joinEnded(std::unique_lock<std::mutex> &held);

    std::shared_ptr<Shared> d;
};

// Workers that go with the object they are made under (the application object): its destructor
// waits for their jobs, before the application's end. For work whose result is handed to the
// window thread.
class OwnedWorkers : public QObject
{
public:
    OwnedWorkers(QObject *parent, int most) : QObject(parent), workers(most) {}
    Workers workers;
};

} // namespace workerthreads
