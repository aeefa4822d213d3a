#pragma once
// Helper processes: the program's own executable started once more in a mode of its own, for
// work that must not take the program down with it (decoding picture files from anywhere).
//
// A helper serves one job over a socket of its own (messages keep their bounds and can carry
// descriptors), and ends after it: code of a file's choosing that runs in it reaches only that
// file's answer, never a later file's. It is handed what it is to read as open descriptors, and a
// block of shared memory (a memfd) to hand large results back in. Before its job it closes every
// other descriptor and takes a seccomp filter that leaves it no call to open a file, start a
// program, make a socket, change its limits or signal another process. Its job runs under limits
// its caller sets from outside before it sends the job (the helper's address space and processor
// time, which the helper cannot lift: past the processor time given, the system signals it, and
// ends it a second later whatever it does), and the caller waits no longer than a wall-clock
// deadline of its own, for an answer as for room to send in, and, where the address space cannot
// be limited (under the address sanitizer, which reserves terabytes), watches the helper's
// resident memory. A helper that crashes, aborts, reaches a limit or runs out of time is killed
// and waited for, and the job ends with the reason.
//
// A pool keeps a few helpers of a mode forked ahead and hands each job one of them, or starts one
// while fewer than its most are running. A helper that served its job is ended by the pool, which
// forks another in its place (handing it the block of the one before, its pages kept and its
// contents cleared); a helper left idle for a while is ended. The pool waits for every helper it
// started before it goes, so that their time and memory are the program's.
//
// Helpers and the process they are forked from (the zygote) are named in the process list
// ("mm-helper", "mm-" and the mode), are the first the system ends where memory runs short
// (oom_score_adj 1000), and end with the process that made them. They are ended by their parent
// or through a pidfd, never by a pid another process may have taken since. No answer of theirs is
// waited for without a deadline.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace helperprocess {

// An open descriptor, closed when it goes.
class OwnedFd
{
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : m_fd(fd) {}
    OwnedFd(OwnedFd &&other) noexcept : m_fd(other.release()) {}
    OwnedFd &operator=(OwnedFd &&other) noexcept;
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    ~OwnedFd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// A block of shared memory (memfd) and its mapping into this process.
class SharedBlock
{
public:
    SharedBlock() = default;
    explicit SharedBlock(OwnedFd fd) : m_fd(std::move(fd)) {}
    SharedBlock(SharedBlock &&other) noexcept;
    SharedBlock &operator=(SharedBlock &&other) noexcept;
    SharedBlock(const SharedBlock &) = delete;
    SharedBlock &operator=(const SharedBlock &) = delete;
    ~SharedBlock() { unmap(); }

    // A new empty block; false with the system's reason.
    static std::optional<SharedBlock> create(QString &why);
    // A new block of `bytes` bytes whose size no process can change any more (sealed against
    // shrinking and growing, and against further seals, before anyone else has it): a process
    // handed it can make it neither hold more than that nor lose pages under another's mapping.
    // False with the system's reason.
    static std::optional<SharedBlock> createSealed(qint64 bytes, QString &why);

    int fd() const { return m_fd.get(); }
    // The block's size as the system has it now; -1 when it cannot be told.
    qint64 size() const;
    // The whole block mapped for reading and writing, its pages mapped at once (for writing, when
    // `forWriting`: a first write then costs no fault); mapped anew where its size changed since.
    // Null (and nothing mapped) when it cannot be.
    uchar *map(bool forWriting = false);
    // Sets the block's size and maps it whole; false when either fails.
    bool resize(qint64 bytes, bool forWriting = false);
    // Whether the block is the same as the one behind `fd`.
    bool isBlock(int fd) const;
    // Whether the block's size is sealed (a block of a job's own, made by createSealed).
    bool sealed() const;
    uchar *data() const { return m_data; }
    qint64 mappedSize() const { return m_mapped; }
    // Lets the mapping go (the block stays).
    void unmap();

    // The same through the descriptor, for large contents: a page mapped costs a fault in each
    // process that touches it, where a read or write through the descriptor costs a copy.
    // Sets the block's size and maps nothing; false when it cannot be set.
    bool setSize(qint64 bytes);
    // Writes `length` bytes at `at` / reads them; false when not all of them could be.
    bool writeAt(qint64 at, const uchar *from, qint64 length);
    bool readAt(qint64 at, uchar *to, qint64 length) const;
    // Clears the whole block, keeping its size and the memory of its pages; false when it cannot.
    bool clear();
    // Gives the memory of the bytes from `at` to `at + length` back to the system; they read as
    // zeros afterwards.
    void giveBack(qint64 at, qint64 length);
    // The memory the block's pages take now (what was given back not counted); -1 when it
    // cannot be told.
    qint64 held() const;

private:
    OwnedFd m_fd;
    uchar *m_data = nullptr;
    qint64 m_mapped = 0;
};

// One message: its bytes and the descriptors it carries.
struct Message {
    QByteArray bytes;
    std::vector<OwnedFd> fds;
};

// The largest message's bytes (descriptors aside).
inline constexpr int kMostMessageBytes = 60 * 1024;

// Sends a message with the descriptors given, waiting for room as long as it takes (a helper's
// side: its caller waits with a deadline of its own); false when the other end is gone or the
// message is too large.
bool sendMessage(int socket, const QByteArray &bytes, const std::vector<int> &fds = {});
enum class Received { Message, Closed, Failed };
// Waits for the next message (blocking: a helper's side).
Received receiveMessage(int socket, Message &out);

// What a thread does while it waits for a helper. The window thread keeps serving its windows
// meanwhile (repaints, Esc, a close), so that a helper that does not answer holds no window:
// `serve` is installed on the thread that calls this and is called on it about every
// kServeWhileWaitingMs while it waits for a helper's message, for a helper free to take, or for
// the zygote (a new helper, the end of one).
// It answers false where the wait is to be given up (the user broke the read off): the wait
// then ends as Wait::BrokenOff (Pool::take with no helper, a reap with how the helper ended
// unknown). An empty function takes it away.
// `serve` may itself start a job of a helper (an event it serves may ask for a picture).
void serveWhileWaiting(std::function<bool()> serve);
inline constexpr int kServeWhileWaitingMs = 40;
// Whether the calling thread serves while it waits, and one call of what it serves (true where it
// serves nothing): for a wait of its own that is no helper's, for work it shared out to threads
// that wait for helpers.
bool servesWhileWaiting();
bool serveNow();
// Whether the calling thread is serving now, from inside a wait for a helper (what it serves
// then runs under the wait: a window's input is dropped meanwhile).
bool servingWhileWaiting();

// What a job may cost as its caller watches it.
struct Watch {
    std::chrono::steady_clock::time_point deadline;
    // Resident memory the helper may reach (bytes); 0 watches nothing.
    qint64 residentLimit = 0;
};

class Zygote;

// One running helper, as its caller sees it.
class Helper
{
public:
    enum class Wait {
        Message,    // a message arrived (for send: it went)
        Ended,      // the helper ended (its end of the socket is closed)
        TimedOut,   // the deadline passed
        OverMemory, // its resident memory passed the limit
        BrokenOff,  // the waiting thread gave the wait up (see serveWhileWaiting)
    };

    // Ends the helper: closes its socket and waits for it (killing it when it does not go).
    ~Helper();
    Helper(const Helper &) = delete;
    Helper &operator=(const Helper &) = delete;

    // A new helper of `mode` (a name of letters) at the priority `nice`, forked by the zygote of
    // that mode (started when it is not running); null with the reason, and `refusedBySystem` set
    // where the system let the program have no further process (its limit of processes),
    // `brokenOff` where the waiting thread gave the wait for the zygote up (serveWhileWaiting).
    static std::unique_ptr<Helper> start(const QByteArray &mode, int nice, QString &why,
                                         bool *refusedBySystem = nullptr, bool *brokenOff = nullptr);

    pid_t pid() const { return m_pid; }
    // Whether this process started it (not the one this process was forked from).
    bool ownedHere() const;
    // Whether it has ended, or is ending with the zygote it was forked by.
    bool gone() const;
    // Sends a message, waiting for room on its socket no longer than the watch allows (a helper
    // that stops reading holds no thread): Wait::Message once it went, else how the wait ended.
    Wait send(const QByteArray &bytes, const std::vector<int> &fds, const Watch &watch);
    // Waits for its next message as the watch allows.
    Wait wait(Message &out, const Watch &watch);
    // Whether a message waits on its socket now (one more than its caller asked for).
    bool hasMore() const;
    // Copies `length` bytes at `address` of the helper's memory to `to`: Copied::Yes when every
    // byte came from this helper, alive after the copy (so that its process number can have been
    // no other's meanwhile). Copied::NotAllowed where the system lets this process read no other's
    // memory (or the helper is not known by a pidfd): the caller takes another way. Copied::No
    // where the helper named memory it does not have, or ended.
    enum class Copied { Yes, No, NotAllowed };
    Copied copyFrom(quint64 address, uchar *to, qint64 length) const;
    // The processor time it has used so far (all its threads, user and system), in clock ticks;
    // -1 when it cannot be read (after reap).
    qint64 processorTicks() const;
    // Sets the limits of its job from outside it: an address space of `addressSpace` bytes beyond
    // what it has mapped now (0: its ceiling), and processor time of `processorSeconds` beyond what
    // it has used (0: none), a hard limit a second above it, which it can never lift again (so a
    // helper's limits are set once). False when they cannot be set (the helper is gone).
    bool limitJob(qint64 addressSpace, int processorSeconds);
    // Whether it has used the processor time its job was given (the system ends it then); read
    // before reap.
    bool usedItsProcessorTime() const;
    // Kills the helper and waits for it.
    void kill();
    // Waits for a helper that has ended (or is ending, killed after `graceMs`) and tells how, in
    // German: "beendet mit Status 1", "durch Signal 6 (Aborted) beendet"; "" for a status of 0.
    QString reap(int graceMs = 2000);
    // The signal that ended the helper (after reap), 0 when none did.
    int endedBySignal() const { return m_signal; }
    // Whether how it ended is not known (after reap): its zygote went before it could tell (the
    // helper ends with it), or did not answer.
    bool endUnknown() const { return m_endUnknown; }

    // The block the helper hands its results back in (sent with its job).
    SharedBlock &block() { return m_block; }

    std::chrono::steady_clock::time_point lastUsed;

private:
    Helper() = default;
    // A new helper handed `block` (a block of its own where that is not valid).
    static std::unique_ptr<Helper> start(const QByteArray &mode, int nice, SharedBlock block, QString &why,
                                         bool *refusedBySystem = nullptr, bool *brokenOff = nullptr);
    pid_t m_pid = -1;
    // The process that started it: a process forked from that one lets it be.
    pid_t m_owner = -1;
    Zygote *m_zygote = nullptr;
    // The zygote that forked it, of those started one after another.
    int m_generation = 0;
    OwnedFd m_pidfd;
    OwnedFd m_socket;
    SharedBlock m_block;
    bool m_reaped = false;
    int m_signal = 0;
    bool m_endUnknown = false;
    // The processor time its job may reach (seconds since it started; 0: unlimited).
    qint64 m_processorLimit = 0;
    friend class Pool;
};

// Helpers of one mode, forked ahead of their jobs.
class Pool
{
public:
    // Helpers at the priority `nice`, at most `most` at once; one idle for `idle` is ended.
    Pool(QByteArray mode, int nice, int most, std::chrono::milliseconds idle = std::chrono::seconds(60));
    ~Pool();
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    // A helper forked ahead that has served no job, or a new one; waits while `most` are at work.
    // Null with the reason when none can be started, and after shutDown; null with `brokenOff`
    // set where the waiting thread gave the wait up (serveWhileWaiting), with `refusedBySystem`
    // set where the system let the program have no further process.
    // A process forked from the one that made the pool takes none of that one's helpers.
    std::unique_ptr<Helper> take(QString &why, bool *brokenOff = nullptr, bool *refusedBySystem = nullptr);
    // A helper after a job that ended as it should: it is ended, and another forked in its place
    // is handed its block (its pages kept for the next picture, what it held cleared).
    void giveBack(std::unique_ptr<Helper> helper);
    // A helper that failed and was let go (its destructor ends it): another is forked in its place.
    void letGo(std::unique_ptr<Helper> helper);
    // Ends every helper forked ahead that waits idle, once those that served are ended and
    // replaced, and waits for them: their processes and blocks no longer take memory (for a job
    // that is to have all there is). The next job starts a helper afresh.
    void endSpares();
    // Ends every idle helper and waits for those at work to come back and ends them too.
    void shutDown();
    // Helpers running now, idle, at work or being replaced (once those replaced are).
    int running() const;
    // Helpers started since the pool was made (once those to be replaced are).
    int started() const;
    // The memory the blocks of the idle helpers take now (once those to be replaced are).
    qint64 idleBlocksHeld() const;

private:
    // Ends each helper that served its job and forks another in its place, and ends each helper
    // once it has been idle for m_idle (a thread of its own).
    void endIdleHelpers();
    // Waits until every helper that served its job has been replaced (in the process that made
    // the pool only: in another none is).
    void settle(std::unique_lock<std::mutex> &guard) const;
    // Whether helpers that served are replaced in this process (by the thread of the pool).
    bool replacesHere() const;
    // Helpers that served and are not yet replaced (in this process).
    int beingReplaced() const;
    // A helper that served (its block kept for the next) or failed, ended and replaced.
    void retire(std::unique_ptr<Helper> helper, bool keepBlock);
    // Starts that thread where it is not running; under m_lock or before the pool is shared.
    void startEnder();

    QByteArray m_mode;
    int m_nice;
    int m_most;
    std::chrono::milliseconds m_idle;
    pid_t m_owner;
    std::thread m_ender;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    // What the thread that ends idle helpers waits on.
    std::unique_ptr<std::condition_variable> m_idleChanged = std::make_unique<std::condition_variable>();
    std::vector<std::unique_ptr<Helper>> m_idleHelpers;
    // Helpers to be ended and replaced, and whether each one's block goes to the next.
    struct Served {
        std::unique_ptr<Helper> helper;
        bool keepBlock = false;
    };
    std::vector<Served> m_served;
    // Of them, those being replaced now (outside the lock).
    int m_replacing = 0;
    int m_atWork = 0;
    int m_started = 0;
    bool m_shutDown = false;
};

// ---- in the helper ----------------------------------------------------------------------------

// Starts the zygote of `mode` ahead of the first helper, so that it readies itself while the
// caller goes on. (A pool of helpers of `mode` is made after this, so that it ends before it.)
void prepareHelpers(const QByteArray &mode);
// Ends the zygote of `mode` and waits for it, after every helper of the mode has ended.
void endZygote(const QByteArray &mode);
// The zygote of `mode` running now, -1 when none is.
pid_t zygotePid(const QByteArray &mode);
// The program's own executable, which helpers are started from: the file of its code, also where
// the program was started through the dynamic loader or under valgrind.
QString executablePath();

// When this process was started as the zygote of `mode`: runs `prepare`, then forks a helper on
// each request and returns, in each helper, the socket it serves on; the zygote itself ends when
// its caller goes, and never returns. -1 at once in a process started otherwise.
int startedAsHelper(const QByteArray &mode, const std::function<void()> &prepare);

// Closes every descriptor but the standard ones and `keep`, forbids the process new privileges
// and loads the seccomp filter described above. False, with the reason, where the system has no
// seccomp: the helper goes on without the filter.
bool enterSandbox(int keep, QString &why);
// Makes the filter of enterSandbox once, in the zygote, for every helper it forks: each then
// only puts its own process number in (making it costs a helper more than its job's start).
void prepareSandbox();

// The resident memory of process `pid` in bytes (0 when it cannot be read).
qint64 residentBytes(pid_t pid);

// Whether the address space can be limited in this build (not under the address sanitizer).
bool addressSpaceCanBeLimited();
// The ceiling of the address space a job may have: three quarters of the machine's memory.
qint64 addressSpaceCeiling();
// Makes that ceiling the process's hard limit of its address space (in the zygote, before the
// helpers are forked: each job's own limit is set below it by the caller, from outside).
void setAddressSpaceCeiling();

} // namespace helperprocess
