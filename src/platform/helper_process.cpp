#include "platform/helper_process.h"

#include "platform/posix_io.h"
#include "platform/system_memory.h"
#include "platform/worker_threads.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <link.h>
#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <seccomp.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace helperprocess {

namespace {

// The environment variable that names a helper's mode, and the descriptor its socket lies at.
constexpr char kModeVariable[] = "MIRVOMIRVO_HELPER";
constexpr int kSocketFd = 3;
// The environment variable that names the process a zygote is to end with (its starter's main
// thread), where it has one.
constexpr char kParentVariable[] = "MIRVOMIRVO_HELPER_PARENT";
// The C library's settings, read as a process starts.
constexpr char kTunablesVariable[] = "GLIBC_TUNABLES";
// The name a helper has in the process list (at most 15 characters).
constexpr char kHelperName[] = "mm-helper";
// How long the zygote may take to answer beyond the time a request gives it: a zygote that takes
// longer is stopped or hung, and replaced.
constexpr int kZygoteAnswerMs = 10'000;
// The argument a helper is started with besides its name: a program that does not serve as a
// helper refuses it instead of doing its own work.
constexpr char kHelperArgument[] = "--mirvomirvo-helper";
// The most descriptors one message carries.
constexpr int kMostFds = 8;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int openPidfd(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

bool signalThrough(int pidfd, int sig)
{
    return pidfd >= 0 && ::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
}

// Waits for the process behind `pidfd` to end, at most `ms` (-1: without end); whether it ended.
bool endsWithin(int pidfd, int ms)
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + milliseconds(std::max(ms, 0));
    for (;;) {
        const int left = ms < 0 ? -1 : int(std::max<qint64>(0, duration_cast<milliseconds>(until - steady_clock::now()).count()));
        pollfd p{pidfd, POLLIN, 0};
        const int n = ::poll(&p, 1, left);
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Names the calling process in the process list.
void nameProcess(const QByteArray &name)
{
    ::prctl(PR_SET_NAME, name.left(15).constData(), 0, 0, 0);
}

// Makes the calling process end (SIGKILL) with the one that made it, `parent`; ends it at once
// where that one has gone already.
void endWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (::getppid() != parent)
        ::_exit(0);
}

// The program's own executable: the file of the first object the dynamic linker lists (the
// program itself), as the mapping of its code names it. /proc/self/exe would name the dynamic
// loader where the program was started through it, and the tool under valgrind. Found and opened
// once, at start, so that helpers start from the file the program started from.
struct Executable {
    OwnedFd fd;
    QByteArray path;
};

int firstLoadedSegment(dl_phdr_info *info, size_t, void *data)
{
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            *static_cast<quintptr *>(data) = quintptr(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            break;
        }
    return 1;
}

Executable findExecutable()
{
    Executable e;
    quintptr code = 0;
    ::dl_iterate_phdr(firstLoadedSegment, &code);
    if (FILE *maps = code ? std::fopen("/proc/self/maps", "re") : nullptr) {
        std::array<char, 4096 + 256> line{};
        while (std::fgets(line.data(), int(line.size()), maps)) {
            unsigned long long from = 0, to = 0;
            int pathAt = 0;
            if (std::sscanf(line.data(), "%llx-%llx %*s %*s %*s %*s %n", &from, &to, &pathAt) < 2 || code < from
                || code >= to)
                continue;
            const QByteArray path = QByteArray(line.data() + pathAt).trimmed();
            if (path.startsWith('/') && !path.endsWith(" (deleted)"))
                e.path = path;
            break;
        }
        std::fclose(maps);
    }
    if (!e.path.isEmpty())
        e.fd.reset(::open(e.path.constData(), O_PATH | O_CLOEXEC));
    if (!e.fd.valid()) {
        e.fd.reset(::open("/proc/self/exe", O_PATH | O_CLOEXEC));
        QByteArray name(4096, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", name.data(), size_t(name.size() - 1));
        e.path = n > 0 ? name.left(n) : QByteArray("/proc/self/exe");
    }
    // Above the descriptor a helper's socket is moved to as it starts, which would hide it.
    if (e.fd.valid() && e.fd.get() <= kSocketFd)
        e.fd.reset(::fcntl(e.fd.get(), F_DUPFD_CLOEXEC, kSocketFd + 1));
    return e;
}

const Executable &executable()
{
    static const Executable e = findExecutable();
    return e;
}

} // namespace

QString executablePath()
{
    return QString::fromLocal8Bit(executable().path);
}

qint64 residentBytes(pid_t pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 0;
    const QList<QByteArray> fields = statm.read(256).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

namespace {

QString signalName(int sig)
{
    const char *name = ::sigdescr_np(sig);
    return name ? QString::fromLatin1(name) : QString::number(sig);
}

} // namespace

// ---- descriptors and blocks -------------------------------------------------------------------

OwnedFd &OwnedFd::operator=(OwnedFd &&other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int OwnedFd::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void OwnedFd::reset(int fd)
{
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}

SharedBlock::SharedBlock(SharedBlock &&other) noexcept
    : m_fd(std::move(other.m_fd)), m_data(std::exchange(other.m_data, nullptr)), m_mapped(std::exchange(other.m_mapped, 0))
{
}

SharedBlock &SharedBlock::operator=(SharedBlock &&other) noexcept
{
    if (this != &other) {
        unmap();
        m_fd = std::move(other.m_fd);
        m_data = std::exchange(other.m_data, nullptr);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

std::optional<SharedBlock> SharedBlock::create(QString &why)
{
    const int fd = ::memfd_create("mirvomirvo-pixels", MFD_CLOEXEC);
    if (fd < 0) {
        why = systemReason(errno);
        return std::nullopt;
    }
    return SharedBlock(OwnedFd(fd));
}

std::optional<SharedBlock> SharedBlock::createSealed(qint64 bytes, QString &why)
{
    if (bytes <= 0) {
        why = systemReason(EINVAL);
        return std::nullopt;
    }
    OwnedFd fd(::memfd_create("mirvomirvo-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!fd.valid() || ::ftruncate(fd.get(), off_t(bytes)) != 0
        || ::fcntl(fd.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        why = systemReason(errno);
        return std::nullopt;
    }
    return SharedBlock(std::move(fd));
}

qint64 SharedBlock::size() const
{
    struct stat st {};
    if (!m_fd.valid() || ::fstat(m_fd.get(), &st) != 0)
        return -1;
    return st.st_size;
}

uchar *SharedBlock::map(bool forWriting)
{
    const qint64 now = size();
    if (now < 0) {
        unmap();
        return nullptr;
    }
    if (m_data && now == m_mapped)
        return m_data;
    unmap();
    if (now == 0)
        return nullptr;
    void *p = ::mmap(nullptr, size_t(now), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd.get(), 0);
    if (p == MAP_FAILED)
        return nullptr;
    m_data = static_cast<uchar *>(p);
    m_mapped = now;
    // The pages are mapped in one call instead of a fault each (a shared mapping is mapped for
    // reading only by MAP_POPULATE, which would leave a fault on each page's first write).
    if (::madvise(m_data, size_t(now), forWriting ? MADV_POPULATE_WRITE : MADV_POPULATE_READ) != 0 && !forWriting)
        for (qint64 at = 0; at < now; at += 4096)
            (void)*static_cast<volatile uchar *>(m_data + at);
    return m_data;
}

bool SharedBlock::resize(qint64 bytes, bool forWriting)
{
    if (!m_fd.valid() || bytes < 0)
        return false;
    if (size() != bytes) {
        unmap();
        if (::ftruncate(m_fd.get(), off_t(bytes)) != 0)
            return false;
    }
    return bytes == 0 || map(forWriting) != nullptr;
}

bool SharedBlock::sealed() const
{
    const int seals = m_fd.valid() ? ::fcntl(m_fd.get(), F_GET_SEALS) : -1;
    return seals > 0 && (seals & F_SEAL_GROW) != 0;
}

bool SharedBlock::isBlock(int fd) const
{
    struct stat mine {}, other {};
    return m_fd.valid() && ::fstat(m_fd.get(), &mine) == 0 && ::fstat(fd, &other) == 0 && mine.st_dev == other.st_dev
           && mine.st_ino == other.st_ino;
}

void SharedBlock::unmap()
{
    if (m_data)
        ::munmap(m_data, size_t(m_mapped));
    m_data = nullptr;
    m_mapped = 0;
}

bool SharedBlock::setSize(qint64 bytes)
{
    if (!m_fd.valid() || bytes < 0)
        return false;
    if (size() == bytes)
        return true;
    unmap();
    return ::ftruncate(m_fd.get(), off_t(bytes)) == 0;
}

bool SharedBlock::writeAt(qint64 at, const uchar *from, qint64 length)
{
    return m_fd.valid() && posixio::writeAllAt(m_fd.get(), reinterpret_cast<const char *>(from), length, off_t(at)) == 0;
}

bool SharedBlock::readAt(qint64 at, uchar *to, qint64 length) const
{
    qsizetype got = 0;
    return m_fd.valid() && posixio::readAllAt(m_fd.get(), reinterpret_cast<char *>(to), length, off_t(at), &got) == 0
           && got == length;
}

bool SharedBlock::clear()
{
    // Its pages given back and taken again at once, zeroed by the system: a helper that maps the
    // block next finds them there instead of taking each on its first touch.
    const qint64 bytes = size();
    if (bytes <= 0)
        return bytes == 0;
    unmap();
    return ::fallocate(m_fd.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, off_t(bytes)) == 0
           && ::fallocate(m_fd.get(), 0, 0, off_t(bytes)) == 0;
}

void SharedBlock::giveBack(qint64 at, qint64 length)
{
    if (m_fd.valid() && at >= 0 && length > 0)
        ::fallocate(m_fd.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(at), off_t(length));
}

qint64 SharedBlock::held() const
{
    struct stat st {};
    if (!m_fd.valid() || ::fstat(m_fd.get(), &st) != 0)
        return -1;
    return qint64(st.st_blocks) * 512;
}

// ---- messages ---------------------------------------------------------------------------------

namespace {

// One try at sending a message with `flags` beside MSG_NOSIGNAL: the bytes sent, -1 with errno.
ssize_t sendOnce(int socket, const QByteArray &bytes, const std::vector<int> &fds, int flags)
{
    if (bytes.size() > kMostMessageBytes || int(fds.size()) > kMostFds) {
        errno = EMSGSIZE;
        return -1;
    }
    iovec iov{const_cast<char *>(bytes.constData()), size_t(bytes.size())};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMostFds)> control{};
    if (!fds.empty()) {
        msg.msg_control = control.data();
        msg.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr *c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
    }
    for (;;) {
        const ssize_t n = ::sendmsg(socket, &msg, MSG_NOSIGNAL | flags);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// One try at receiving a message with `flags`; Failed with errno EAGAIN where none was there.
Received receiveOnce(int socket, Message &out, int flags)
{
    out.bytes.resize(kMostMessageBytes);
    out.fds.clear();
    iovec iov{out.bytes.data(), size_t(out.bytes.size())};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMostFds)> control{};
    msg.msg_control = control.data();
    msg.msg_controllen = control.size();
    ssize_t n;
    do
        n = ::recvmsg(socket, &msg, MSG_CMSG_CLOEXEC | flags);
    while (n < 0 && errno == EINTR);
    // Descriptors that came along are taken first, so that none is left open on a failure.
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); n >= 0 && c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
                out.fds.emplace_back(fd);
            }
        }
    if (n < 0)
        return Received::Failed;
    if (n == 0)
        return Received::Closed;
    if (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) {
        errno = EMSGSIZE;
        return Received::Failed;
    }
    out.bytes.resize(n);
    return Received::Message;
}

} // namespace

bool sendMessage(int socket, const QByteArray &bytes, const std::vector<int> &fds)
{
    return sendOnce(socket, bytes, fds, 0) == bytes.size();
}

Received receiveMessage(int socket, Message &out)
{
    return receiveOnce(socket, out, 0);
}

// ---- the helper as its caller sees it ---------------------------------------------------------

namespace {

// The C library's tunables with its allocator's large blocks and heap in huge pages (those the
// user set kept, a setting of their own for it first): a helper's decoder takes its working memory
// there, tens of megabytes fresh for each picture, which the system then maps 2 MiB at a time on
// first touch instead of 4 KiB at a time (a quarter turn of 12 megapixels touches about 100 MB, in
// 24,000 faults of small pages; under a hypervisor each costs tens of microseconds).
QByteArray withHugePageHeap(const QByteArray &tunables)
{
    static constexpr char kHugePages[] = "glibc.malloc.hugetlb";
    for (const QByteArray &t : tunables.split(':'))
        if (t.startsWith(kHugePages) && t.size() > qsizetype(sizeof kHugePages) - 1 && t[sizeof kHugePages - 1] == '=')
            return tunables;
    return tunables.isEmpty() ? QByteArray(kHugePages) + "=1" : tunables + ':' + kHugePages + "=1";
}

// Starts this executable in `mode` with `socket` at kSocketFd; its pid, or -1 with the reason
// (and the system's error in `error`).
pid_t spawnSelf(const QByteArray &mode, int socket, QString &why, int &error)
{
    // The socket must not lie at the descriptor it is moved to: dup2 onto itself would leave it
    // closed on exec.
    OwnedFd moved;
    if (socket == kSocketFd) {
        moved.reset(::fcntl(kSocketFd, F_DUPFD_CLOEXEC, kSocketFd + 1));
        if (!moved.valid()) {
            why = systemReason(errno);
            return -1;
        }
        socket = moved.get();
    }
    std::vector<QByteArray> environment;
    QByteArray tunables;
    for (char **e = environ; e && *e; ++e) {
        if (std::strncmp(*e, kModeVariable, sizeof(kModeVariable) - 1) == 0)
            continue;
        if (std::strncmp(*e, kTunablesVariable, sizeof(kTunablesVariable) - 1) == 0
            && (*e)[sizeof(kTunablesVariable) - 1] == '=')
            tunables = QByteArray(*e + sizeof(kTunablesVariable));
        else
            environment.emplace_back(*e);
    }
    environment.push_back(QByteArray(kModeVariable) + '=' + mode);
    environment.push_back(QByteArray(kTunablesVariable) + '=' + withHugePageHeap(tunables));
    // A zygote started by the main thread ends with the program; one started by another thread
    // (which may end before the program does) ends when its socket closes.
    if (::gettid() == ::getpid())
        environment.push_back(QByteArray(kParentVariable) + '=' + QByteArray::number(::getpid()));
    std::vector<char *> envp;
    for (QByteArray &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Started from the program's own executable (through its descriptor, as fexecve does),
    // its path as its first argument.
    const Executable &self = executable();
    if (!self.fd.valid()) {
        why = QStringLiteral("Die Programmdatei ist nicht zu finden.");
        return -1;
    }
    const QByteArray through = "/proc/self/fd/" + QByteArray::number(self.fd.get());
    QByteArray name = self.path, argument(kHelperArgument);
    char *argv[] = {name.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, socket, kSocketFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = workerthreads::startRefusedNow(workerthreads::Started::Process)
                       ? EAGAIN
                       : ::posix_spawn(&pid, through.constData(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = rc;
        why = systemReason(rc);
        return -1;
    }
    return pid;
}

// Waits for process `pid`, a child of this process not yet waited for (so that its pid names it
// still), to end; kills it through `pidfd` when it has not ended within `ms`. How it ended as
// waitpid tells it, -1 when that cannot be told.
int waitForEnd(pid_t pid, int pidfd, int ms)
{
    if (pidfd < 0)
        ::kill(pid, SIGKILL); // (a system without pidfds; the pid is this process's child's still)
    else if (!endsWithin(pidfd, ms))
        signalThrough(pidfd, SIGKILL);
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    return r == pid ? status : -1;
}

// Waits until `socket` is ready for `events` (or has failed or closed), at most until `until`;
// whether it is.
bool readyWithin(int socket, short events, std::chrono::steady_clock::time_point until)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{socket, events, 0};
        const int n = ::poll(&p, 1, int(std::clamp<qint64>(left.count() + 1, 0, 60'000)));
        if (n > 0)
            return true;
        if ((n < 0 && errno != EINTR) || std::chrono::steady_clock::now() >= until)
            return false;
    }
}

// What the calling thread does while it waits (serveWhileWaiting), and how many such calls are
// under way on it now.
thread_local std::function<bool()> t_serveWhileWaiting;
thread_local int t_serving = 0;
// Whether what the thread serves gave a wait up since it was installed.
thread_local bool t_gaveUp = false;

// Serves the waiting thread's windows where it has any: false where the wait is to be given up.
bool servedGoOn()
{
    if (!t_serveWhileWaiting)
        return true;
    // The function may start a job of its own, which waits in its turn: it is called on a copy.
    const std::function<bool()> serve = t_serveWhileWaiting;
    ++t_serving;
    const bool goOn = serve();
    --t_serving;
    t_gaveUp = t_gaveUp || !goOn;
    return goOn;
}

// What the zygote is asked.
enum class ZygoteAsk : qint32 { Fork = 1, Reap = 2 };
struct ZygoteRequest {
    ZygoteAsk ask = ZygoteAsk::Fork;
    qint32 nice = 0;     // Fork: the new helper's priority
    qint32 pid = 0;      // Reap: the helper waited for
    qint32 graceMs = 0;  // Reap: how long it may take to end before it is killed
};

} // namespace

// The process helpers are made from: the executable started once in the helpers' mode, its
// libraries loaded and its decoders prepared, asked over a socket of its own for each new helper,
// which it forks. A helper so costs the fork of a small process instead of the start of a large
// one, and this process (with its windows and threads) stays out of it. The helpers are the
// zygote's children: it waits for them, on request and, when this process goes, for all of them
// before it ends itself; this process waits for the zygote. Their time and memory are this
// process's so.
//
// Every answer is waited for with a deadline: a zygote that does not answer in time (stopped,
// hung) is killed and a new one started; its helpers end with it. A thread that serves its windows
// while it waits (serveWhileWaiting) waits for no zygote itself: its request goes to a thread of
// its own, and it serves meanwhile and may give the wait up.
class Zygote
{
public:
    explicit Zygote(QByteArray mode) : m_mode(std::move(mode)) {}
    ~Zygote()
    {
        {
            // The requests given up and still under way end first (each within its deadline).
            std::unique_lock<std::mutex> guard(m_askingLock);
            if (m_askingIn == ::getpid())
                m_askingDone.wait(guard, [this] { return m_asking == 0; });
        }
        std::lock_guard<std::mutex> guard(m_lock);
        end(false);
    }

    // Starts it where it is not running.
    bool prepare(QString &why)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return ready(why);
    }

    // A new helper serving on `socket` at the priority `nice`: its pid (-1 with the reason, and
    // the system's error in `error` where it refused the process, `brokenOff` set where the
    // waiting thread gave the wait up), a pidfd of it where the system has them, and the
    // generation of the zygote that forked it.
    pid_t fork(int socket, int nice, OwnedFd &pidfd, int &generation, QString &why, int &error, bool &brokenOff)
    {
        ZygoteRequest r;
        r.ask = ZygoteAsk::Fork;
        r.nice = nice;
        qint32 pid = -1;
        if (!ask(r, socket, pid, &pidfd, &generation, why, &error, &brokenOff))
            return -1;
        if (pid <= 0) {
            error = -pid;
            why = QStringLiteral("fork: ") + systemReason(-pid);
        }
        return pid > 0 ? pid : -1;
    }

    // Waits for helper `pid` of zygote `generation` to end (killing it after graceMs); how it
    // ended, -1 when unknown (as for a helper whose zygote has gone: it went with it, and where
    // the waiting thread gave the wait up: the zygote then waits for it all the same).
    int reap(pid_t pid, int generation, int graceMs)
    {
        ZygoteRequest r;
        r.ask = ZygoteAsk::Reap;
        r.pid = pid;
        r.graceMs = graceMs;
        qint32 status = -1;
        QString why;
        if (!ask(r, -1, status, nullptr, &generation, why))
            return -1;
        return status;
    }

    // The zygote running now, and how many have been started (a helper of an earlier one went
    // with it).
    pid_t pid()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_pid > 0 && m_owner == ::getpid() ? m_pid : -1;
    }
    int generation() const { return m_generation.load(); }

private:
    bool ready(QString &why, int *error = nullptr)
    {
        // A process forked from the one that started it starts its own; that one's stays its.
        if (m_pid > 0 && m_owner != ::getpid())
            forget();
        if (m_pid > 0)
            return true;
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
            why = systemReason(errno);
            return false;
        }
        OwnedFd mine(pair[0]), theirs(pair[1]);
        int spawnError = 0;
        const pid_t pid = spawnSelf(m_mode, theirs.get(), why, spawnError);
        if (pid < 0) {
            if (error)
                *error = spawnError;
            return false;
        }
        m_pid = pid;
        m_pidfd.reset(openPidfd(pid));
        m_owner = ::getpid();
        m_socket = std::move(mine);
        ++m_generation;
        return true;
    }

    void forget()
    {
        m_socket.reset();
        m_pidfd.reset();
        m_pid = -1;
    }

    // Sends `r` (with `fd`) and waits for the answer, at most `ms`; false when none came.
    bool exchange(const ZygoteRequest &r, int fd, int ms, Message &back)
    {
        const QByteArray asked(reinterpret_cast<const char *>(&r), sizeof r);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        const std::vector<int> fds = fd >= 0 ? std::vector<int>{fd} : std::vector<int>{};
        for (;;) {
            const ssize_t n = sendOnce(m_socket.get(), asked, fds, MSG_DONTWAIT);
            if (n >= 0)
                break;
            if (errno != EAGAIN || !readyWithin(m_socket.get(), POLLOUT, until))
                return false;
        }
        for (;;) {
            if (!readyWithin(m_socket.get(), POLLIN, until))
                return false;
            const Received got = receiveOnce(m_socket.get(), back, MSG_DONTWAIT);
            if (got != Received::Failed || errno != EAGAIN)
                return got == Received::Message;
        }
    }

    // What a serving thread asked, as the thread that asks in its place hands it back.
    struct Asked {
        ZygoteRequest request;
        OwnedFd fd;
        int generation = 0;
        std::mutex lock;
        std::condition_variable answered;
        bool done = false;
        bool givenUp = false;
        bool ok = false;
        qint32 answer = -1;
        OwnedFd pidfd;
        QString why;
        int error = 0;
    };

    // Asks the zygote and waits for its answer: on a thread that serves its windows while it
    // waits, through a thread of its own (where one can be started), serving meanwhile; false
    // with `brokenOff` set where the serving gave the wait up.
    bool ask(const ZygoteRequest &r, int fd, qint32 &answer, OwnedFd *pidfd, int *generation, QString &why,
             int *error = nullptr, bool *brokenOff = nullptr)
    {
        if (brokenOff)
            *brokenOff = false;
        if (!t_serveWhileWaiting)
            return askHere(r, fd, answer, pidfd, generation, why, error);
        // A thread whose serving gave a wait up already waits no more: a new helper is not asked
        // for, the end of one is waited for in its place.
        const bool gaveUp = t_gaveUp;
        const auto givenUp = [&] {
            why = QStringLiteral("abgebrochen");
            if (brokenOff)
                *brokenOff = true;
            return false;
        };
        if (gaveUp && r.ask == ZygoteAsk::Fork)
            return givenUp();
        auto asked = std::make_shared<Asked>();
        asked->givenUp = gaveUp;
        asked->request = r;
        asked->generation = generation ? *generation : 0;
        // The descriptor the request carries goes on with it: its caller may be gone by the time
        // it is sent.
        if (fd >= 0)
            asked->fd.reset(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
        if (fd >= 0 && !asked->fd.valid())
            return askHere(r, fd, answer, pidfd, generation, why, error);
        {
            std::lock_guard<std::mutex> guard(m_askingLock);
            // (Requests under way in the process this one was forked from are not this one's.)
            if (m_askingIn != ::getpid()) {
                m_askingIn = ::getpid();
                m_asking = 0;
            }
            ++m_asking;
        }
        std::thread asking;
        if (!workerthreads::start(asking, [this, asked] { askInPlace(*asked); })) {
            askedAway();
            return askHere(r, fd, answer, pidfd, generation, why, error);
        }
        asking.detach();
        if (gaveUp)
            return givenUp();
        std::unique_lock<std::mutex> guard(asked->lock);
        while (!asked->done) {
            if (asked->answered.wait_for(guard, std::chrono::milliseconds(kServeWhileWaitingMs)) != std::cv_status::timeout)
                continue;
            // Served outside the lock: what is served may ask the zygote too.
            guard.unlock();
            const bool goOn = servedGoOn();
            guard.lock();
            if (!goOn && !asked->done) {
                asked->givenUp = true;
                return givenUp();
            }
        }
        answer = asked->answer;
        if (pidfd)
            *pidfd = std::move(asked->pidfd);
        if (generation)
            *generation = asked->generation;
        why = asked->why;
        if (error)
            *error = asked->error;
        return asked->ok;
    }

    // Asks what `asked` holds in the place of a serving thread, and hands the answer back; a helper
    // forked for a wait given up meanwhile serves nobody and is ended and waited for.
    void askInPlace(Asked &asked)
    {
        qint32 answer = -1;
        OwnedFd pidfd;
        int generation = asked.generation, error = 0;
        QString why;
        const bool ok = askHere(asked.request, asked.fd.get(), answer, &pidfd, &generation, why, &error);
        asked.fd.reset();
        bool givenUp;
        {
            std::lock_guard<std::mutex> guard(asked.lock);
            givenUp = asked.givenUp;
            if (!givenUp) {
                asked.ok = ok;
                asked.answer = answer;
                asked.pidfd = std::move(pidfd);
                asked.generation = generation;
                asked.why = why;
                asked.error = error;
            }
            asked.done = true;
            asked.answered.notify_all();
        }
        if (givenUp && ok && asked.request.ask == ZygoteAsk::Fork && answer > 0) {
            signalThrough(pidfd.get(), SIGKILL);
            ZygoteRequest reap;
            reap.ask = ZygoteAsk::Reap;
            reap.pid = answer;
            qint32 status = -1;
            askHere(reap, -1, status, nullptr, &generation, why);
        }
        askedAway();
    }

    // A request asked in a serving thread's place is over.
    void askedAway()
    {
        std::lock_guard<std::mutex> guard(m_askingLock);
        --m_asking;
        m_askingDone.notify_all();
    }

    bool askHere(const ZygoteRequest &r, int fd, qint32 &answer, OwnedFd *pidfd, int *generation, QString &why,
                 int *error = nullptr)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A helper of a zygote that has gone went with it: there is nothing to wait for.
        if (r.ask == ZygoteAsk::Reap && (m_pid <= 0 || m_owner != ::getpid() || *generation != m_generation))
            return false;
        // A zygote that went, or does not answer, is ended and started anew, once: a fork asked
        // of it again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!ready(why, error))
                return false;
            Message back;
            if (exchange(r, fd, kZygoteAnswerMs + std::max(0, r.graceMs), back) && back.bytes.size() == sizeof answer) {
                std::memcpy(&answer, back.bytes.constData(), sizeof answer);
                if (pidfd && !back.fds.empty())
                    *pidfd = std::move(back.fds.front());
                if (generation)
                    *generation = m_generation;
                return true;
            }
            end(true);
            why = QStringLiteral("Der Prozess, der die Dekoder startet, ist beendet.");
            if (r.ask == ZygoteAsk::Reap)
                return false; // its children went with it
        }
        return false;
    }

    // Ends the zygote and waits for it: at once where it failed (`now`), else after it has waited
    // for its helpers, which end as their sockets close.
    void end(bool now)
    {
        if (m_pid > 0 && m_owner != ::getpid())
            forget();
        if (m_pid <= 0)
            return;
        m_socket.reset();
        waitForEnd(m_pid, m_pidfd.get(), now ? 0 : 10'000);
        forget();
    }

    QByteArray m_mode;
    std::mutex m_lock;
    pid_t m_pid = -1;
    pid_t m_owner = -1;
    OwnedFd m_pidfd;
    OwnedFd m_socket;
    std::atomic<int> m_generation{0};
    // Requests asked in the place of serving threads and under way, in the process `m_askingIn`.
    std::mutex m_askingLock;
    std::condition_variable m_askingDone;
    int m_asking = 0;
    pid_t m_askingIn = -1;
};

namespace {

struct Zygotes {
    std::mutex lock;
    std::map<QByteArray, std::unique_ptr<Zygote>> byMode;
};

Zygotes &zygotes()
{
    static Zygotes z;
    return z;
}

Zygote &zygoteOf(const QByteArray &mode)
{
    Zygotes &all = zygotes();
    std::lock_guard<std::mutex> guard(all.lock);
    std::unique_ptr<Zygote> &z = all.byMode[mode];
    if (!z)
        z = std::make_unique<Zygote>(mode);
    return *z;
}

} // namespace

void endZygote(const QByteArray &mode)
{
    Zygotes &all = zygotes();
    std::unique_ptr<Zygote> gone;
    {
        std::lock_guard<std::mutex> guard(all.lock);
        const auto it = all.byMode.find(mode);
        if (it == all.byMode.end())
            return;
        gone = std::move(it->second);
        all.byMode.erase(it);
    }
}

void prepareHelpers(const QByteArray &mode)
{
    QString why;
    zygoteOf(mode).prepare(why);
}

pid_t zygotePid(const QByteArray &mode)
{
    return zygoteOf(mode).pid();
}

std::unique_ptr<Helper> Helper::start(const QByteArray &mode, int nice, QString &why, bool *refusedBySystem,
                                      bool *brokenOff)
{
    return start(mode, nice, SharedBlock(), why, refusedBySystem, brokenOff);
}

std::unique_ptr<Helper> Helper::start(const QByteArray &mode, int nice, SharedBlock block, QString &why,
                                      bool *refusedBySystem, bool *brokenOff)
{
    if (refusedBySystem)
        *refusedBySystem = false;
    if (brokenOff)
        *brokenOff = false;
    if (workerthreads::startRefusedNow(workerthreads::Started::Process)) {
        why = QStringLiteral("fork: ") + systemReason(EAGAIN);
        if (refusedBySystem)
            *refusedBySystem = true;
        return nullptr;
    }
    if (block.fd() < 0) {
        std::optional<SharedBlock> made = SharedBlock::create(why);
        if (!made)
            return nullptr;
        block = std::move(*made);
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        why = systemReason(errno);
        return nullptr;
    }
    OwnedFd mine(pair[0]), theirs(pair[1]);
    Zygote &zygote = zygoteOf(mode);
    OwnedFd pidfd;
    int generation = 0, error = 0;
    bool givenUp = false;
    const pid_t pid = zygote.fork(theirs.get(), nice, pidfd, generation, why, error, givenUp);
    if (pid < 0) {
        if (refusedBySystem)
            *refusedBySystem = !givenUp && workerthreads::refusesProcess(error);
        if (brokenOff)
            *brokenOff = givenUp;
        return nullptr;
    }
    std::unique_ptr<Helper> h(new Helper);
    h->m_pid = pid;
    h->m_pidfd = std::move(pidfd);
    h->m_generation = generation;
    h->m_owner = ::getpid();
    h->m_zygote = &zygote;
    h->m_socket = std::move(mine);
    h->m_block = std::move(block);
    h->lastUsed = std::chrono::steady_clock::now();
    return h;
}

Helper::~Helper()
{
    if (m_pid <= 0 || m_reaped || !ownedHere())
        return;
    // Its end of the socket closed, an idle helper ends by itself; one that does not within a
    // moment is killed.
    reap();
}

bool Helper::ownedHere() const
{
    return m_owner == ::getpid();
}

bool Helper::gone() const
{
    return m_zygote->generation() != m_generation || (m_pidfd.valid() && endsWithin(m_pidfd.get(), 0));
}

Helper::Copied Helper::copyFrom(quint64 address, uchar *to, qint64 length) const
{
    if (!m_pidfd.valid() || m_reaped || !ownedHere())
        return Copied::NotAllowed;
    if (length < 0 || address > std::numeric_limits<quint64>::max() - quint64(length))
        return Copied::No;
    // The system copies at most about 2 GiB a call; pieces well below that.
    constexpr qint64 kMostACall = qint64(1) << 30;
    for (qint64 done = 0; done < length;) {
        const qint64 n = std::min(kMostACall, length - done);
        iovec local{to + done, std::size_t(n)};
        iovec remote{reinterpret_cast<void *>(std::uintptr_t(address + quint64(done))), std::size_t(n)};
        const ssize_t got = ::process_vm_readv(m_pid, &local, 1, &remote, 1, 0);
        if (got < 0 && done == 0 && (errno == EPERM || errno == ENOSYS || errno == EACCES))
            return Copied::NotAllowed;
        if (got <= 0)
            return Copied::No;
        done += got;
    }
    // A helper ended meanwhile may have had its number taken by another process.
    return gone() ? Copied::No : Copied::Yes;
}

namespace {

// Waits until `socket` is ready for `events` (or has failed or closed: Message then too), as the
// watch allows, watching the resident memory of `pid` and serving the thread's windows meanwhile.
Helper::Wait readyFor(int socket, short events, const Watch &watch, pid_t pid)
{
    using namespace std::chrono;
    const bool serving = bool(t_serveWhileWaiting);
    for (;;) {
        const auto now = steady_clock::now();
        if (now >= watch.deadline)
            return Helper::Wait::TimedOut;
        qint64 left = duration_cast<milliseconds>(watch.deadline - now).count() + 1;
        // While the memory is watched, it is looked at every 10 ms; while the thread serves its
        // windows, they are served at their pace.
        if (watch.residentLimit > 0)
            left = std::min<qint64>(left, 10);
        if (serving)
            left = std::min<qint64>(left, kServeWhileWaitingMs);
        pollfd p{socket, events, 0};
        const int n = ::poll(&p, 1, int(std::min<qint64>(left, 60'000)));
        if (n < 0 && errno != EINTR)
            return Helper::Wait::Ended;
        if (n > 0)
            return Helper::Wait::Message;
        if (watch.residentLimit > 0 && residentBytes(pid) > watch.residentLimit)
            return Helper::Wait::OverMemory;
        if (serving && !servedGoOn())
            return Helper::Wait::BrokenOff;
    }
}

} // namespace

void serveWhileWaiting(std::function<bool()> serve)
{
    t_serveWhileWaiting = std::move(serve);
    t_gaveUp = false;
}

bool servesWhileWaiting()
{
    return bool(t_serveWhileWaiting);
}

bool serveNow()
{
    return servedGoOn();
}

bool servingWhileWaiting()
{
    return t_serving > 0;
}

Helper::Wait Helper::send(const QByteArray &bytes, const std::vector<int> &fds, const Watch &watch)
{
    for (;;) {
        const ssize_t n = sendOnce(m_socket.get(), bytes, fds, MSG_DONTWAIT);
        if (n >= 0)
            return n == bytes.size() ? Wait::Message : Wait::Ended;
        if (errno != EAGAIN)
            return Wait::Ended;
        if (const Wait w = readyFor(m_socket.get(), POLLOUT, watch, m_pid); w != Wait::Message)
            return w;
    }
}

Helper::Wait Helper::wait(Message &out, const Watch &watch)
{
    for (;;) {
        if (const Wait w = readyFor(m_socket.get(), POLLIN, watch, m_pid); w != Wait::Message)
            return w;
        switch (receiveOnce(m_socket.get(), out, MSG_DONTWAIT)) {
        case Received::Message: return Wait::Message;
        case Received::Closed: return Wait::Ended;
        case Received::Failed:
            if (errno != EAGAIN)
                return Wait::Ended;
            break;
        }
    }
}

bool Helper::hasMore() const
{
    // A message, not the end of a helper that ends after its job.
    char byte;
    return ::recv(m_socket.get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

namespace {

// Fields of a file under /proc/<pid>: the `index`th words after its last `from` (the whole text
// where `from` is 0), one for each index asked, each -1 where it cannot be read. Read through a
// buffer on the stack, as the program reads them for every job of a helper.
template <std::size_t N>
std::array<qint64, N> procFields(pid_t pid, const char *file, char from, const std::array<int, N> &indices)
{
    std::array<qint64, N> values;
    values.fill(-1);
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/%s", int(pid), file);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return values;
    char text[4096];
    qsizetype n = 0;
    const bool read = posixio::readAllAt(fd, text, sizeof text - 1, 0, &n) == 0;
    ::close(fd);
    if (!read || n <= 0)
        return values;
    text[n] = 0;
    const char *p = text;
    if (from) {
        p = std::strrchr(text, from);
        if (!p)
            return values;
        ++p;
    }
    // Word by word, up to the last one asked; a word is a field where it is a whole number.
    const int last = *std::max_element(indices.begin(), indices.end());
    for (int word = 0; word <= last; ++word) {
        while (*p == ' ' || *p == '\n')
            ++p;
        if (!*p)
            return values;
        char *end = nullptr;
        errno = 0;
        const long long v = std::strtoll(p, &end, 10);
        const bool number = end != p && (*end == ' ' || *end == '\n' || *end == 0) && errno == 0;
        for (std::size_t i = 0; i < N; ++i)
            if (indices[i] == word && number)
                values[i] = qint64(v);
        while (*p && *p != ' ' && *p != '\n')
            ++p;
    }
    return values;
}

} // namespace

qint64 Helper::processorTicks() const
{
    if (m_pid <= 0 || m_reaped)
        return -1;
    // User and system time after the name in stat.
    const auto [user, system] = procFields<2>(m_pid, "stat", ')', {11, 12});
    return user < 0 || system < 0 ? -1 : user + system;
}

bool Helper::limitJob(qint64 addressSpace, int processorSeconds)
{
    if (m_pid <= 0 || m_reaped)
        return false;
    rlimit r{};
    if (addressSpaceCanBeLimited()) {
        // Its address space now (statm's first figure, in pages), and the job's beyond it.
        const qint64 pages = procFields<1>(m_pid, "statm", 0, {0})[0];
        if (pages < 0 || ::prlimit(m_pid, RLIMIT_AS, nullptr, &r) != 0)
            return false;
        const qint64 inUse = pages * ::sysconf(_SC_PAGESIZE);
        r.rlim_cur = addressSpace <= 0 || (r.rlim_max != RLIM_INFINITY && rlim_t(inUse + addressSpace) > r.rlim_max)
                         ? r.rlim_max
                         : rlim_t(inUse + addressSpace);
        if (::prlimit(m_pid, RLIMIT_AS, &r, nullptr) != 0)
            return false;
    }
    if (::prlimit(m_pid, RLIMIT_CPU, nullptr, &r) != 0)
        return false;
    if (processorSeconds <= 0) {
        r.rlim_cur = r.rlim_max;
        m_processorLimit = 0;
    } else {
        // Past the soft limit the system sends SIGXCPU, which the helper may neither ignore nor
        // catch (its filter); one that blocks it is ended (SIGKILL) at the hard limit a second
        // later. The hard limit can be lowered only: a helper's limits are set once, as it
        // serves one job.
        const qint64 ticks = processorTicks();
        if (ticks < 0)
            return false;
        const rlim_t used = rlim_t(ticks / ::sysconf(_SC_CLK_TCK));
        rlim_t soft = used + rlim_t(processorSeconds) + 1, hard = soft + 1;
        if (r.rlim_max != RLIM_INFINITY && hard > r.rlim_max) {
            hard = r.rlim_max;
            if (hard <= used + 1)
                return false;
            soft = std::min(soft, hard - 1);
        }
        r.rlim_cur = soft;
        r.rlim_max = hard;
        m_processorLimit = qint64(soft);
    }
    return ::prlimit(m_pid, RLIMIT_CPU, &r, nullptr) == 0;
}

bool Helper::usedItsProcessorTime() const
{
    const qint64 ticks = processorTicks();
    return m_processorLimit > 0 && ticks >= 0 && ticks >= m_processorLimit * ::sysconf(_SC_CLK_TCK);
}

void Helper::kill()
{
    // Through its pidfd, or by its parent (the zygote, at once); never by its pid from here, which
    // another process may have by now.
    if (m_pid > 0 && !m_reaped && !signalThrough(m_pidfd.get(), SIGKILL))
        reap(0);
    reap();
}

QString Helper::reap(int graceMs)
{
    if (m_pid <= 0 || m_reaped)
        return QString();
    m_socket.reset();
    const int status = m_zygote->reap(m_pid, m_generation, graceMs);
    // Where the zygote could not tell (it went, or did not answer and was replaced), the helper
    // is ended through its pidfd; it is the child of another process then, which waits for it.
    if (status < 0 && signalThrough(m_pidfd.get(), SIGKILL))
        endsWithin(m_pidfd.get(), kZygoteAnswerMs);
    m_reaped = true;
    m_endUnknown = status < 0;
    if (status < 0)
        return QString();
    if (WIFSIGNALED(status))
        m_signal = WTERMSIG(status);
    if (WIFSIGNALED(status))
        return QStringLiteral("durch Signal %1 (%2) beendet").arg(WTERMSIG(status)).arg(signalName(WTERMSIG(status)));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return QStringLiteral("beendet mit Status %1").arg(WEXITSTATUS(status));
    return QString();
}

// ---- the pool ---------------------------------------------------------------------------------

Pool::Pool(QByteArray mode, int nice, int most, std::chrono::milliseconds idle)
    : m_mode(std::move(mode)), m_nice(nice), m_most(std::max(1, most)), m_idle(idle), m_owner(::getpid())
{
    // Where the system lets the process have no further thread, the pool goes without: it is
    // tried again as a helper comes back, and meanwhile a helper idle too long ends as the pool
    // next hands one out.
    startEnder();
}

void Pool::startEnder()
{
    if (!m_ender.joinable())
        workerthreads::start(m_ender, [this] { endIdleHelpers(); });
}

Pool::~Pool()
{
    shutDown();
}

void Pool::endIdleHelpers()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        if (!m_served.empty()) {
            // A helper that served its job ends, and another is forked in its place, outside the
            // lock (the zygote is waited for); it takes over the block of the one before, once
            // that one has ended (no process maps it any more) and it is cleared.
            Served served = std::move(m_served.back());
            m_served.pop_back();
            ++m_replacing;
            const bool another = !m_shutDown;
            guard.unlock();
            SharedBlock block;
            if (served.keepBlock)
                block = std::move(served.helper->block());
            served.helper->kill();
            served.helper.reset();
            std::unique_ptr<Helper> next;
            if (another) {
                if (block.fd() >= 0 && !block.clear())
                    block = SharedBlock();
                QString why;
                next = Helper::start(m_mode, m_nice, std::move(block), why);
            }
            guard.lock();
            --m_replacing;
            if (next) {
                ++m_started;
                m_idleHelpers.push_back(std::move(next));
                if (m_shutDown) {
                    std::vector<std::unique_ptr<Helper>> late;
                    late.swap(m_idleHelpers);
                    guard.unlock();
                    late.clear();
                    guard.lock();
                }
            }
            m_changed.notify_all();
            continue;
        }
        if (m_shutDown)
            return;
        const auto now = std::chrono::steady_clock::now();
        auto next = std::chrono::steady_clock::time_point::max();
        std::vector<std::unique_ptr<Helper>> idle;
        std::erase_if(m_idleHelpers, [&](std::unique_ptr<Helper> &h) {
            if (now - h->lastUsed < m_idle) {
                next = std::min(next, h->lastUsed + m_idle);
                return false;
            }
            idle.push_back(std::move(h));
            return true;
        });
        if (!idle.empty()) {
            // Ended outside the lock, as their end is waited for.
            guard.unlock();
            idle.clear();
            guard.lock();
            m_changed.notify_all();
        } else if (next == std::chrono::steady_clock::time_point::max()) {
            m_idleChanged->wait(guard);
        } else {
            m_idleChanged->wait_until(guard, next);
        }
    }
}

bool Pool::replacesHere() const
{
    return m_owner == ::getpid() && m_ender.joinable();
}

int Pool::beingReplaced() const
{
    return replacesHere() ? int(m_served.size()) + m_replacing : 0;
}

void Pool::settle(std::unique_lock<std::mutex> &guard) const
{
    m_changed.wait(guard, [this] { return beingReplaced() == 0; });
}

std::unique_ptr<Helper> Pool::take(QString &why, bool *brokenOff, bool *refusedBySystem)
{
    if (brokenOff)
        *brokenOff = false;
    if (refusedBySystem)
        *refusedBySystem = false;
    const bool serving = bool(t_serveWhileWaiting);
    std::vector<std::unique_ptr<Helper>> stale;
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        if (m_shutDown) {
            why = QStringLiteral("Das Programm endet.");
            return nullptr;
        }
        // Helpers of the process this one was forked from are that one's; helpers that have
        // ended (with a zygote that was replaced) go.
        const bool enderRuns = m_ender.joinable();
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(m_idleHelpers, [&](std::unique_ptr<Helper> &h) {
            if (h->ownedHere() && !h->gone() && (enderRuns || now - h->lastUsed < m_idle))
                return false;
            stale.push_back(std::move(h));
            return true;
        });
        if (!m_idleHelpers.empty()) {
            std::unique_ptr<Helper> h = std::move(m_idleHelpers.back());
            m_idleHelpers.pop_back();
            ++m_atWork;
            guard.unlock();
            stale.clear();
            return h;
        }
        if (m_atWork + int(m_idleHelpers.size()) + beingReplaced() < m_most)
            break;
        if (!serving) {
            m_changed.wait(guard);
            continue;
        }
        // The thread serves its windows while it waits, outside the lock (what it serves may
        // take a helper too).
        if (m_changed.wait_for(guard, std::chrono::milliseconds(kServeWhileWaitingMs)) == std::cv_status::timeout) {
            guard.unlock();
            const bool goOn = servedGoOn();
            guard.lock();
            if (!goOn) {
                why = QStringLiteral("abgebrochen");
                if (brokenOff)
                    *brokenOff = true;
                guard.unlock();
                stale.clear();
                return nullptr;
            }
        }
    }
    ++m_atWork;
    ++m_started;
    guard.unlock();
    stale.clear();
    std::unique_ptr<Helper> h = Helper::start(m_mode, m_nice, why, refusedBySystem, brokenOff);
    if (!h) {
        std::lock_guard<std::mutex> again(m_lock);
        --m_atWork;
        m_changed.notify_all();
    }
    return h;
}

void Pool::retire(std::unique_ptr<Helper> helper, bool keepBlock)
{
    if (!helper)
        return;
    std::unique_lock<std::mutex> guard(m_lock);
    --m_atWork;
    if (!m_shutDown && replacesHere()) {
        m_served.push_back({std::move(helper), keepBlock});
        m_idleChanged->notify_all();
    } else if (!m_shutDown && m_owner == ::getpid()) {
        // No thread to replace it (the system refused one): it ends here, and the thread is
        // tried again.
        startEnder();
    }
    m_changed.notify_all();
    guard.unlock();
    // Where none replaces it (after shutDown, in a process forked from the pool's), it ends here.
    if (helper)
        helper->kill();
}

void Pool::giveBack(std::unique_ptr<Helper> helper)
{
    retire(std::move(helper), true);
}

void Pool::letGo(std::unique_ptr<Helper> helper)
{
    retire(std::move(helper), false);
}

void Pool::endSpares()
{
    std::vector<std::unique_ptr<Helper>> idle;
    {
        std::unique_lock<std::mutex> guard(m_lock);
        settle(guard);
        idle.swap(m_idleHelpers);
    }
    // Ended outside the lock, as their end is waited for.
    idle.clear();
    std::lock_guard<std::mutex> guard(m_lock);
    m_changed.notify_all();
}

void Pool::shutDown()
{
    std::vector<std::unique_ptr<Helper>> idle;
    std::unique_lock<std::mutex> guard(m_lock);
    m_shutDown = true;
    idle.swap(m_idleHelpers);
    m_changed.notify_all();
    m_idleChanged->notify_all();
    m_changed.wait(guard, [this] { return m_atWork == 0; });
    guard.unlock();
    idle.clear();
    // The thread that ends helpers runs in the process that made the pool only: a process
    // forked from that one has none to wait for, and keeps what that thread waits on (destroying
    // it would wait for a waiter that is not there).
    if (m_ender.joinable()) {
        if (m_owner == ::getpid()) {
            m_ender.join();
        } else {
            m_ender.detach();
            static auto *keptAfterFork = new std::vector<std::unique_ptr<std::condition_variable>>;
            keptAfterFork->push_back(std::move(m_idleChanged));
        }
    }
    // Those the thread did not end (a process forked from the pool's: they are not its own).
    guard.lock();
    std::vector<Served> served;
    served.swap(m_served);
    idle.swap(m_idleHelpers);
    guard.unlock();
}

int Pool::running() const
{
    std::unique_lock<std::mutex> guard(m_lock);
    settle(guard);
    return m_atWork + int(m_idleHelpers.size());
}

int Pool::started() const
{
    std::unique_lock<std::mutex> guard(m_lock);
    settle(guard);
    return m_started;
}

qint64 Pool::idleBlocksHeld() const
{
    std::unique_lock<std::mutex> guard(m_lock);
    settle(guard);
    qint64 held = 0;
    for (const std::unique_ptr<Helper> &h : m_idleHelpers)
        held += std::max<qint64>(0, h->block().held());
    return held;
}

// ---- in the helper ----------------------------------------------------------------------------

int startedAsHelper(const QByteArray &mode, const std::function<void()> &prepare)
{
    const char *value = std::getenv(kModeVariable);
    if (!value || mode != value) {
        // The program's executable is found while it is still the file the program started from.
        executable();
        return -1;
    }
    struct stat st {};
    if (::fstat(kSocketFd, &st) != 0 || !S_ISSOCK(st.st_mode)) {
        // Started as a helper without its socket: nobody to serve.
        std::fprintf(stderr, "mirvomirvo: started as a %s helper without its socket\n", value);
        ::_exit(2);
    }
    ::unsetenv(kModeVariable);
    ::fcntl(kSocketFd, F_SETFD, FD_CLOEXEC);
    if (const char *parent = std::getenv(kParentVariable)) {
        endWithParent(pid_t(std::atoi(parent)));
        ::unsetenv(kParentVariable);
    }
    const QByteArray name = "mm-" + mode;
    nameProcess(name);
    // Where memory runs short, the zygote and its helpers (which take this over) go first: a
    // decode that does not fit costs its file a refusal, not the program.
    if (const int adj = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC); adj >= 0) {
        (void)!::write(adj, "1000", 4);
        ::close(adj);
    }
    // The zygote: what its helpers need is made ready once, then each is forked on request.
    prepareSandbox();
    if (prepare)
        prepare();
    const pid_t zygote = ::getpid();
    // Its helpers not yet waited for, and a pidfd of each.
    std::map<pid_t, OwnedFd> children;
    for (;;) {
        Message m;
        ZygoteRequest r;
        if (receiveMessage(kSocketFd, m) != Received::Message || m.bytes.size() != sizeof r)
            break;
        std::memcpy(&r, m.bytes.constData(), sizeof r);
        qint32 answer = -1;
        int pidfd = -1;
        if (r.ask == ZygoteAsk::Fork && m.fds.size() == 1) {
            // The helper has its name from the start (the caller may look before it runs).
            nameProcess(kHelperName);
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The new helper, on the socket it was asked for; it ends with the zygote.
                endWithParent(zygote);
                ::close(kSocketFd);
                for (auto &[child, fd] : children)
                    fd.reset();
                if (r.nice > 0)
                    ::setpriority(PRIO_PROCESS, 0, r.nice);
                return m.fds[0].release();
            }
            answer = pid > 0 ? pid : -errno;
            nameProcess(name);
            if (pid > 0) {
                pidfd = openPidfd(pid);
                children[pid].reset(pidfd);
            }
        } else if (r.ask == ZygoteAsk::Reap && r.pid > 0) {
            // Only a helper of its own: another pid is no one it may end.
            if (const auto it = children.find(r.pid); it != children.end()) {
                answer = waitForEnd(r.pid, it->second.get(), r.graceMs);
                children.erase(it);
            }
        }
        m.fds.clear();
        sendMessage(kSocketFd, QByteArray(reinterpret_cast<const char *>(&answer), sizeof answer),
                    pidfd >= 0 ? std::vector<int>{pidfd} : std::vector<int>{});
    }
    // The program went: its helpers end as their sockets close, and are waited for; one that
    // does not end within a few seconds (stopped, hung) is killed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (auto &[pid, fd] : children) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        waitForEnd(pid, fd.get(), int(std::max<qint64>(0, left.count())));
    }
    int status;
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
    std::fflush(stderr);
    ::_exit(0);
}

namespace {

// The helper's seccomp filter, for the process `self`: null where libseccomp could not make it.
scmp_filter_ctx sandboxFilter(scmp_datum_t self)
{
    // Calls not named below fail with EPERM: a library that tries to open a file gets an error
    // it can handle, nothing more.
    scmp_filter_ctx ctx = ::seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!ctx)
        return nullptr;
    static const char *const allowed[] = {
        "read", "write", "readv", "writev", "pread64", "preadv", "pwrite64", "lseek", "close", "fstat", "newfstatat",
        "statx", "dup", "ftruncate", "fallocate", "mmap", "munmap", "mremap", "mprotect",
        "madvise", "brk", "mincore", "recvmsg", "sendmsg", "recvfrom", "sendto", "poll", "ppoll",
        "futex", "set_robust_list", "get_robust_list", "rseq", "sched_yield", "sched_getaffinity",
        "getrandom", "clock_gettime", "clock_getres", "gettimeofday", "time", "nanosleep",
        "clock_nanosleep", "getpid", "gettid", "getppid", "getuid", "geteuid", "getgid", "getegid",
        "rt_sigprocmask", "rt_sigreturn", "sigaltstack", "exit", "exit_group",
        "restart_syscall", "getrusage", "uname", "sysinfo", "set_tid_address", "membarrier"};
    bool ok = true;
    for (const char *name : allowed) {
        const int nr = ::seccomp_syscall_resolve_name(name);
        if (nr != __NR_SCMP_ERROR)
            ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 0) == 0 && ok;
    }
    // The sanitizers test memory for being readable through a pipe and read the executable's name
    // for their reports: in a build with them, those calls are allowed too.
    if (kUnderAddressSanitizer)
        for (const char *name : {"pipe", "pipe2", "readlink", "readlinkat"}) {
            const int nr = ::seccomp_syscall_resolve_name(name);
            if (nr != __NR_SCMP_ERROR)
                ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, nr, 0) == 0 && ok;
        }
    // Its limits it may read, never change (getrlimit is prlimit64 without a new limit).
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 2, SCMP_A0(SCMP_CMP_EQ, 0),
                            SCMP_A2(SCMP_CMP_EQ, 0)) == 0 && ok;
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(getrlimit), 0) == 0 && ok;
    // Of fcntl, what the libraries use on their descriptors; never a command that makes the system
    // signal a process (F_SETOWN, F_SETSIG, O_ASYNC, a lease, a notification) or locks a file.
    for (const int command : {F_GETFD, F_SETFD, F_GETFL, F_DUPFD, F_DUPFD_CLOEXEC, F_GET_SEALS})
        ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 1, SCMP_A1(SCMP_CMP_EQ, scmp_datum_t(command))) == 0
             && ok;
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 2, SCMP_A1(SCMP_CMP_EQ, scmp_datum_t(F_SETFL)),
                            SCMP_A2(SCMP_CMP_MASKED_EQ, scmp_datum_t(O_ASYNC), 0)) == 0 && ok;
    // SIGXCPU, which the system sends past the job's processor time, keeps its action (the end of
    // the helper): it may be asked for, never set to be ignored or caught. (A helper may block it,
    // in a mask the filter cannot look into: the hard limit a second later ends it all the same.)
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(rt_sigaction), 1, SCMP_A0(SCMP_CMP_NE, scmp_datum_t(SIGXCPU))) == 0
         && ok;
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(rt_sigaction), 2, SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(SIGXCPU)),
                            SCMP_A1(SCMP_CMP_EQ, 0)) == 0
         && ok;
    // Signals to itself only (an abort); threads, never processes.
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, SCMP_A0(SCMP_CMP_EQ, self)) == 0 && ok;
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, SCMP_A0(SCMP_CMP_EQ, self)) == 0 && ok;
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1,
                            SCMP_A0(SCMP_CMP_MASKED_EQ, scmp_datum_t(CLONE_THREAD), scmp_datum_t(CLONE_THREAD))) == 0 && ok;
    // clone3 passes its flags in memory, where a filter cannot look: the C library falls back to
    // clone when told it is missing.
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0 && ok;
    // Starting a program is never wanted: the helper is killed at once.
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_KILL_PROCESS, SCMP_SYS(execve), 0) == 0 && ok;
    ok = ::seccomp_rule_add(ctx, SCMP_ACT_KILL_PROCESS, SCMP_SYS(execveat), 0) == 0 && ok;
    if (!ok) {
        ::seccomp_release(ctx);
        return nullptr;
    }
    return ctx;
}

// A process number no process has (above the system's largest), which the filter made ahead
// names where the helper's own will stand.
constexpr scmp_datum_t kSelfToBe = 0x3ffffffe;

// The filter as made once in the zygote, its helpers' own process number still to be put in;
// empty where it could not be made there (each helper then makes its own).
std::vector<sock_filter> &filterMadeAhead()
{
    static std::vector<sock_filter> program;
    return program;
}

// The places in `program` that compare a value with kSelfToBe (the rules on signals: libseccomp
// may share one comparison between them); empty where kSelfToBe stands anywhere else.
std::vector<std::size_t> selfComparisons(const std::vector<sock_filter> &program)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (program[i].k != kSelfToBe)
            continue;
        if (program[i].code != (BPF_JMP | BPF_JEQ | BPF_K))
            return {};
        at.push_back(i);
    }
    return at;
}

} // namespace

void prepareSandbox()
{
    std::vector<sock_filter> &program = filterMadeAhead();
    program.clear();
    scmp_filter_ctx ctx = sandboxFilter(kSelfToBe);
    if (!ctx)
        return;
    // libseccomp writes the program it would load to a descriptor.
    OwnedFd out(::memfd_create("seccomp", MFD_CLOEXEC));
    struct stat st {};
    const bool exported =
        out.valid() && ::seccomp_export_bpf(ctx, out.get()) == 0 && ::fstat(out.get(), &st) == 0 && st.st_size > 0
        && st.st_size % qint64(sizeof(sock_filter)) == 0 && st.st_size / qint64(sizeof(sock_filter)) <= BPF_MAXINSNS;
    ::seccomp_release(ctx);
    if (!exported)
        return;
    program.resize(std::size_t(st.st_size) / sizeof(sock_filter));
    qint64 got = 0;
    if (posixio::readAllAt(out.get(), reinterpret_cast<char *>(program.data()), st.st_size, 0, &got) != 0 || got != st.st_size
        || selfComparisons(program).empty())
        program.clear();
}

bool enterSandbox(int keep, QString &why)
{
    // Every descriptor but the standard ones and the socket goes: in ranges where the system
    // closes them so, else one by one.
    bool closed = (keep == 3 || ::close_range(3, unsigned(keep - 1), 0) == 0)
                  && ::close_range(unsigned(keep + 1), unsigned(INT_MAX), 0) == 0;
    if (!closed)
        for (int fd = 3; fd < 4096; ++fd)
            if (fd != keep)
                ::close(fd);
    // (Its limits are left as they are: the caller may have set its first job's already.)
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        why = systemReason(errno);
        return false;
    }
    std::vector<sock_filter> program = filterMadeAhead();
    if (!program.empty()) {
        // The filter made ahead, with this helper's own process number in its rules on signals.
        for (const std::size_t i : selfComparisons(program))
            program[i].k = std::uint32_t(::getpid());
        const sock_fprog loaded{static_cast<unsigned short>(program.size()), program.data()};
        if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &loaded) == 0)
            return true;
        why = systemReason(errno);
        return false;
    }
    scmp_filter_ctx ctx = sandboxFilter(scmp_datum_t(::getpid()));
    if (!ctx || ::seccomp_load(ctx) != 0) {
        if (ctx)
            ::seccomp_release(ctx);
        why = QStringLiteral("seccomp_load");
        return false;
    }
    ::seccomp_release(ctx);
    return true;
}

bool addressSpaceCanBeLimited()
{
    return !kUnderAddressSanitizer;
}

void setAddressSpaceCeiling()
{
    if (!addressSpaceCanBeLimited())
        return;
    rlimit r{};
    ::getrlimit(RLIMIT_AS, &r);
    if (r.rlim_max == RLIM_INFINITY || qint64(r.rlim_max) > addressSpaceCeiling())
        r.rlim_max = rlim_t(addressSpaceCeiling());
    r.rlim_cur = std::min(r.rlim_cur, r.rlim_max);
    ::setrlimit(RLIMIT_AS, &r);
}

qint64 addressSpaceCeiling()
{
    static const qint64 ceiling = [] {
        const qint64 total = readSystemMemory().totalBytes;
        return total > 0 ? total / 4 * 3 : qint64(4) << 30;
    }();
    return ceiling;
}

} // namespace helperprocess
