#include "common/helper_test_jobs.h"

#include "picture/decoding_helper.h"
#include "picture/dib_section.h"

#include <QFile>
#include <QLoggingCategory>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace helpertestjobs {

namespace {

using decodinghelper::TestJob;

// The picture of a test job: each pixel's bytes tell where it lies.
cDIBSection testPicture(QSize size)
{
    cDIBSection d;
    if (size.isEmpty() || !d.createForOverwrite(size.width(), size.height()))
        return d;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            uchar *p = d.pixel(x, y);
            p[0] = uchar(x);
            p[1] = uchar(y);
            p[2] = uchar(x ^ y);
        }
    return d;
}

// Code that wants more than its job may have tries to lift its limits first.
bool lift(int resource)
{
    rlimit r{RLIM_INFINITY, RLIM_INFINITY};
    return ::setrlimit(resource, &r) == 0;
}

// Works on the processor for `ms` milliseconds of the clock on the wall.
void work(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until)
        asm volatile("" ::: "memory");
}

[[noreturn]] void spin()
{
    for (;;)
        asm volatile("" ::: "memory");
}

// The ways to have the system signal a process (`pid`) for the helper through its socket: every
// one the system lets through is named.
QString signalsThroughSocket(int socket, int pid)
{
    QString answer;
    const struct {
        const char *name;
        int command;
        long argument;
    } ways[] = {{"F_SETOWN", F_SETOWN, pid},
                {"F_SETSIG", F_SETSIG, SIGKILL},
                {"O_ASYNC", F_SETFL, O_ASYNC | O_NONBLOCK},
                {"F_SETLEASE", F_SETLEASE, F_RDLCK},
                {"F_NOTIFY", F_NOTIFY, DN_ACCESS}};
    for (const auto &w : ways)
        if (::fcntl(socket, w.command, w.argument) == 0)
            answer += QLatin1String(w.name) + QLatin1Char(' ');
    f_owner_ex owner{F_OWNER_PID, pid};
    if (::fcntl(socket, F_SETOWN_EX, &owner) == 0)
        answer += QStringLiteral("F_SETOWN_EX ");
    // What the libraries need stays: the socket's flags read and set back.
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0 || ::fcntl(socket, F_SETFL, flags) != 0)
        answer += QStringLiteral("F_GETFL/F_SETFL verweigert ");
    return answer.trimmed().isEmpty() ? QStringLiteral("keiner") : answer.trimmed();
}

// The ways to keep the signal of the processor limit from ending the helper: every one the
// system lets through is named.
QString keptProcessorSignal()
{
    struct sigaction ignored {}, caught {};
    ignored.sa_handler = SIG_IGN;
    caught.sa_handler = [](int) {};
    QString answer;
    if (::sigaction(SIGXCPU, &ignored, nullptr) == 0)
        answer += QStringLiteral("ignoriert ");
    if (::sigaction(SIGXCPU, &caught, nullptr) == 0)
        answer += QStringLiteral("abgefangen ");
    return answer.trimmed().isEmpty() ? QStringLiteral("keiner") : answer.trimmed();
}

void serve(TestJob job, QSize asked, const QString &path, decodinghelper::TestJobSide &side, QString &answer,
           cDIBSection &picture, std::function<void()> &whileRead)
{
    switch (job) {
    case TestJob::Answer: answer = QStringLiteral("bereit"); break;
    case TestJob::Abort: std::abort();
    case TestJob::Crash: std::raise(SIGSEGV); break;
    case TestJob::EndlessLoop:
        lift(RLIMIT_CPU);
        spin();
    case TestJob::MemoryFlood: {
        // Memory taken and touched a block at a time until none is given.
        const bool lifted = lift(RLIMIT_AS);
        std::vector<char *> blocks;
        for (;;) {
            auto *b = static_cast<char *>(std::malloc(std::size_t(16) << 20));
            if (!b)
                break;
            std::memset(b, 1, std::size_t(16) << 20);
            blocks.push_back(b);
        }
        answer = QStringLiteral("%1 MB bekommen%2").arg(blocks.size() * 16).arg(lifted ? QStringLiteral(", Grenze gehoben") : QString());
        for (char *b : blocks)
            std::free(b);
        break;
    }
    case TestJob::Sleep:
        work(200);
        for (;;)
            ::sleep(60);
    case TestJob::Stop:
        work(200);
        std::raise(SIGSTOP);
        answer = QStringLiteral("weiter");
        break;
    case TestJob::OpenFile: {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        answer = fd >= 0 ? QStringLiteral("geöffnet") : QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        break;
    }
    case TestJob::StartProgram: {
        char *const argv[] = {const_cast<char *>("/bin/true"), nullptr};
        ::execve("/bin/true", argv, environ);
        answer = QString::fromLocal8Bit(std::strerror(errno));
        break;
    }
    case TestJob::SignalThroughSocket: answer = signalsThroughSocket(side.socket(), path.toInt()); break;
    case TestJob::SignalProcesses: {
        // Signal 0 asks whether a signal may be sent, and sends none.
        const pid_t other = pid_t(path.toInt());
        const auto may = [](long rc) {
            return rc == 0 ? QStringLiteral("ja")
                   : errno == EPERM ? QStringLiteral("verweigert")
                                    : QString::fromLocal8Bit(std::strerror(errno));
        };
        answer = QStringLiteral("selbst %1, Faden %2, anderer %3, dessen Faden %4")
                     .arg(may(::kill(::getpid(), 0)), may(::syscall(SYS_tgkill, ::getpid(), ::gettid(), 0)),
                          may(::kill(other, 0)), may(::syscall(SYS_tgkill, other, other, 0)));
        break;
    }
    case TestJob::LogUnderName: {
        const QByteArray name = path.toUtf8();
        QLoggingCategory category(name.constData());
        qCWarning(category).noquote() << QStringLiteral("Meldung unter %1").arg(path);
        answer = QStringLiteral("bereit");
        break;
    }
    case TestJob::AnswerTwice:
        side.answerNow(QStringLiteral("bereit"), {});
        answer = QStringLiteral("noch einmal");
        break;
    case TestJob::ClaimLongDeadline:
        side.claimDeadline(24 * 3600);
        for (;;)
            ::sleep(60);
    case TestJob::WorkFor:
        work(path.toInt());
        answer = QStringLiteral("fertig");
        break;
    case TestJob::KeepProcessorSignal: answer = keptProcessorSignal(); break;
    case TestJob::SpinBlockingProcessorSignal: {
        keptProcessorSignal();
        sigset_t xcpu;
        sigemptyset(&xcpu);
        sigaddset(&xcpu, SIGXCPU);
        ::pthread_sigmask(SIG_BLOCK, &xcpu, nullptr);
        spin();
    }
    case TestJob::LogFlood: {
        // (Under the codec's category, as a codec library's messages go to the program's log.)
        static const QLoggingCategory codec("mirvomirvo.codec");
        const QString line(4000, QLatin1Char('x'));
        for (int i = 0; i < 20000; ++i)
            qCCritical(codec).noquote() << line;
        answer = QStringLiteral("bereit");
        break;
    }
    case TestJob::JobsServed: answer = QString::number(side.jobsServed()); break;
    case TestJob::Marked: {
        // (A helper forked for the job starts unmarked: the mark is made after the fork.)
        static bool marked = false;
        answer = QStringLiteral("%1 %2").arg(marked ? QStringLiteral("markiert") : QStringLiteral("neu")).arg(::getpid());
        marked = true;
        break;
    }
    case TestJob::PictureThenStopReading:
        picture = testPicture(asked);
        // Once it named the first piece, the helper lives on without reading its socket.
        whileRead = [] {
            for (;;)
                ::sleep(60);
        };
        break;
    case TestJob::Picture: picture = testPicture(asked); break;
    case TestJob::PictureNamedPastBlock: {
        // Its picture of the size asked for is named to end there, and nothing more is said: a
        // caller that waited for it to come in pieces would wait up to its deadline.
        const qint64 length = qint64(testPicture(asked).byteCount());
        side.answerNow(QString(), {{asked, decodinghelper::kKeptBetweenJobs + path.toLongLong() - length}});
        for (;;)
            ::sleep(60);
    }
    case TestJob::PicturePastRequest: picture = testPicture(asked + QSize(1, 0)); break;
    case TestJob::PictureThenShrink:
    case TestJob::PictureThenGrow: {
        picture = testPicture(asked);
        // While the caller copies the picture out (or each piece of it), the block shrinks to
        // nothing (or grows by a gigabyte) and comes back, again and again, until the caller
        // speaks again or a while passed.
        const bool shrink = job == TestJob::PictureThenShrink;
        const int socket = side.socket(), block = side.blockFd();
        whileRead = [socket, block, shrink] {
            struct stat st {};
            if (::fstat(block, &st) != 0)
                return;
            const off_t size = st.st_size, changed = shrink ? 0 : size + (off_t(1) << 30);
            for (int i = 0; i < 20000; ++i) {
                pollfd p{socket, POLLIN, 0};
                if (::poll(&p, 1, 0) != 0)
                    break;
                if (::ftruncate(block, changed) != 0 || ::ftruncate(block, size) != 0)
                    break;
            }
        };
        break;
    }
    }
}

} // namespace

void install()
{
    decodinghelper::setTestJobServer(serve);
}

} // namespace helpertestjobs
