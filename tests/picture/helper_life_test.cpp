// Covers: src/platform/helper_process.cpp, src/picture/decoding_helper.cpp
#include "common/picture_fixtures.h"

#include "common/control_group.h"
#include "common/start_refusals.h"

#include "common/test_files.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "picture/refusal_reasons.h"
#include "platform/helper_process.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace dibtest;
using namespace std::chrono_literals;

namespace {

// The helpers' mode, as the decoding helpers start them.
const QByteArray kDecoder = QByteArrayLiteral("decoder");

QString lifeDir()
{
    return testfiles::folder(QStringLiteral("helper_life"));
}

QString jpegFile(const QString &name, int w, int h)
{
    const cDIBSection d = pictureOf(w, h, [](int x, int y) { return Bgr{uchar(x * 3 + y), uchar(y * 5), uchar(x ^ y)}; });
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(encodeJpegTo(d, 90, buffer));
    return testfiles::writeFile(lifeDir() + name, bytes);
}

QByteArray procEntry(pid_t pid, const char *entry)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry)));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The helpers the zygote has forked and not yet waited for.
QSet<pid_t> helpersOfZygote()
{
    const pid_t zygote = decodinghelper::decoderPid();
    QSet<pid_t> pids;
    for (const QByteArray &p : procEntry(zygote, QStringLiteral("task/%1/children").arg(zygote).toLatin1().constData()).split(' '))
        if (!p.isEmpty())
            pids.insert(pid_t(p.toInt()));
    return pids;
}

// A pidfd of `pid`, closed when it goes.
struct Pidfd {
    explicit Pidfd(pid_t pid) : fd(int(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~Pidfd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Waits for the process to end; false when it has not within a minute (it never will).
    bool ended() const
    {
        pollfd p{fd, POLLIN, 0};
        int n;
        do
            n = ::poll(&p, 1, 60'000);
        while (n < 0 && errno == EINTR);
        return n == 1;
    }
    int fd;
};

bool decodes(const QString &path, QSize size)
{
    cDIBSection d;
    refusal::Refusal why;
    const bool ok = decodeJpegFile(path, d, &why);
    EXPECT_TRUE(ok) << qPrintable(why.text());
    return ok && QSize(d.Width(), d.Height()) == size;
}

} // namespace

// Helpers and the process they are forked from are named in the process list and are the first
// the system ends where memory runs short.
TEST(HelperLife, HelpersAreNamedAndGoFirst)
{
    helperprocess::Pool pool(kDecoder, 0, 1);
    QString why;
    std::unique_ptr<helperprocess::Helper> helper = pool.take(why);
    ASSERT_TRUE(helper) << qPrintable(why);
    const struct {
        const char *what;
        pid_t pid;
        QByteArray name;
    } processes[] = {
        {"zygote", decodinghelper::decoderPid(), "mm-decoder"},
        {"helper", helper->pid(), "mm-helper"},
    };
    for (const auto &p : processes) {
        SCOPED_TRACE(p.what);
        ASSERT_GT(p.pid, 0);
        EXPECT_EQ(procEntry(p.pid, "comm"), p.name);
        EXPECT_EQ(procEntry(p.pid, "oom_score_adj"), "1000");
    }
    // The program itself is not among the first.
    EXPECT_NE(procEntry(::getpid(), "oom_score_adj"), "1000");
    pool.giveBack(std::move(helper));
}

// A helper that served its job ends, and another is forked in its place; one idle for the pool's
// idle time ends by itself, and the pool counts it no more.
TEST(HelperLife, AServedHelperIsReplacedAndAnIdleOneEnds)
{
    helperprocess::Pool pool(kDecoder, 0, 2, 200ms);
    QString why;
    std::unique_ptr<helperprocess::Helper> helper = pool.take(why);
    ASSERT_TRUE(helper) << qPrintable(why);
    const pid_t served = helper->pid();
    const QSet<pid_t> before = helpersOfZygote();
    const Pidfd pidfd(served);
    ASSERT_GE(pidfd.fd, 0);
    pool.giveBack(std::move(helper));
    ASSERT_TRUE(pidfd.ended());
    // (running() counts once the one that served is replaced.)
    ASSERT_EQ(pool.running(), 1);
    const QSet<pid_t> spares = helpersOfZygote() - before;
    ASSERT_EQ(spares.size(), 1);
    const Pidfd spare(*spares.begin());
    ASSERT_GE(spare.fd, 0);
    ASSERT_TRUE(spare.ended());
    EXPECT_EQ(pool.running(), 0);
}

// A helper that stops reading holds no thread: a send to it waits no longer than its deadline,
// or than the window it waits in serves.
TEST(HelperLife, ASendToAHelperThatStopsReadingEndsWithItsWait)
{
    helperprocess::Pool pool(kDecoder, 0, 1);
    for (const bool brokenOff : {false, true}) {
        SCOPED_TRACE(brokenOff);
        QString why;
        std::unique_ptr<helperprocess::Helper> helper = pool.take(why);
        ASSERT_TRUE(helper) << qPrintable(why);
        ASSERT_EQ(::kill(helper->pid(), SIGSTOP), 0);
        if (brokenOff)
            helperprocess::serveWhileWaiting([] { return false; });
        const helperprocess::Watch watch{std::chrono::steady_clock::now() + (brokenOff ? 600s : 200ms), 0};
        const QByteArray bytes(helperprocess::kMostMessageBytes, 'x');
        helperprocess::Helper::Wait sent = helperprocess::Helper::Wait::Message;
        // (The socket's buffer holds a few of them.)
        for (int i = 0; i < 10'000 && sent == helperprocess::Helper::Wait::Message; ++i)
            sent = helper->send(bytes, {}, watch);
        helperprocess::serveWhileWaiting({});
        EXPECT_EQ(sent, brokenOff ? helperprocess::Helper::Wait::BrokenOff : helperprocess::Helper::Wait::TimedOut);
        helper->kill();
        pool.letGo(std::move(helper));
    }
}

// Helpers end with the process that forks them; the next helper comes from a new one.
TEST(HelperLife, HelpersEndWithTheirZygote)
{
    helperprocess::Pool pool(kDecoder, 0, 1);
    QString why;
    std::unique_ptr<helperprocess::Helper> helper = pool.take(why);
    ASSERT_TRUE(helper) << qPrintable(why);
    const Pidfd pidfd(helper->pid());
    const pid_t zygote = decodinghelper::decoderPid();
    ASSERT_GT(zygote, 0);
    // (This process started the zygote: it is its parent, which waits for it.)
    ASSERT_EQ(::kill(zygote, SIGKILL), 0);
    ASSERT_TRUE(pidfd.ended());
    EXPECT_TRUE(helper->gone());
    pool.letGo(std::move(helper));
    helper = pool.take(why);
    ASSERT_TRUE(helper) << qPrintable(why);
    EXPECT_EQ(procEntry(helper->pid(), "comm"), "mm-helper");
    EXPECT_NE(decodinghelper::decoderPid(), zygote);
    pool.giveBack(std::move(helper));
    // The program's own helpers of the zygote that went are not given a job.
    EXPECT_TRUE(decodes(jpegFile(QStringLiteral("zygote.jpg"), 120, 80), QSize(120, 80)));
}

// A stopped zygote is not waited for without end: it is replaced, and the decode that needed a
// new helper ends with its picture.
TEST(HelperLife, AStoppedZygoteIsReplaced)
{
    const QString path = jpegFile(QStringLiteral("angehalten.jpg"), 200, 150);
    ASSERT_TRUE(decodes(path, QSize(200, 150)));
    const pid_t zygote = decodinghelper::decoderPid();
    ASSERT_GT(zygote, 0);
    const Pidfd pidfd(zygote);
    ASSERT_EQ(::kill(zygote, SIGSTOP), 0);
    // A thread of a priority of its own decodes with helpers of its own: a new one is forked.
    bool decoded = false;
    std::thread other([&] {
        ::setpriority(PRIO_PROCESS, 0, 3);
        decoded = decodes(path, QSize(200, 150));
    });
    other.join();
    EXPECT_TRUE(decoded);
    EXPECT_TRUE(pidfd.ended());
    EXPECT_NE(decodinghelper::decoderPid(), zygote);
}

// A thread that serves its windows while it waits waits for no zygote: with the zygote stopped,
// the start of a helper and the end of one give their wait up as the serving asks, before the
// zygote's deadline (the zygote, not waited out, is still the one stopped).
TEST(HelperLife, AServingThreadWaitsNotForAStoppedZygote)
{
    for (const bool starting : {true, false}) {
        SCOPED_TRACE(starting ? "a new helper" : "the end of one");
        helperprocess::Pool pool(kDecoder, 0, 1);
        QString why;
        std::unique_ptr<helperprocess::Helper> helper;
        if (!starting) {
            helper = pool.take(why);
            ASSERT_TRUE(helper) << qPrintable(why);
        }
        const pid_t zygote = decodinghelper::decoderPid();
        ASSERT_GT(zygote, 0);
        const Pidfd pidfd(zygote);
        ASSERT_GE(pidfd.fd, 0);
        ASSERT_EQ(::kill(zygote, SIGSTOP), 0);
        int served = 0;
        helperprocess::serveWhileWaiting([&] {
            ++served;
            return false;
        });
        bool brokenOff = false;
        if (starting) {
            helper = pool.take(why, &brokenOff);
        } else {
            helper->kill();
            brokenOff = helper->endUnknown();
        }
        helperprocess::serveWhileWaiting({});
        pollfd p{pidfd.fd, POLLIN, 0};
        const bool zygoteLives = ::poll(&p, 1, 0) == 0;
        ::kill(zygote, SIGCONT);
        EXPECT_TRUE(zygoteLives);
        EXPECT_GT(served, 0);
        EXPECT_TRUE(brokenOff);
        EXPECT_EQ(bool(helper), !starting);
        if (helper)
            pool.letGo(std::move(helper));
    }
    // The zygote serves on.
    EXPECT_TRUE(decodes(jpegFile(QStringLiteral("weiter.jpg"), 60, 40), QSize(60, 40)));
}

// Started through the dynamic loader, where /proc/self/exe names the loader, the program still
// finds itself and decodes in helpers.
TEST(HelperLife, DecodesWhenStartedThroughTheLoader)
{
    const QString loader = QStringLiteral("/lib64/ld-linux-x86-64.so.2");
    if (!QFile::exists(loader))
        GTEST_SKIP() << "no dynamic loader at " << qPrintable(loader);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_OUTPUT"));
    // What the loader allocates for itself when started as a program is not the program's to
    // free (the leak checker of a sanitized build counts it).
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(loader, {helperprocess::executablePath(),
                       QStringLiteral("--gtest_filter=DecodingHelper.DecodesInAHelperProcess:DecodingHelper.PicturesComeBackAsDecoded")});
    ASSERT_TRUE(run.waitForFinished(-1));
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(run.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.constData();
}

// A pool made while the system lets the program start no further thread serves all the same,
// without the thread that ends its idle helpers: a helper idle too long ends as the pool hands
// out the next, and the pool ends with nothing left to wait for.
TEST(HelperLife, APoolServesWithoutItsThread)
{
    const StartRefusal refused({workerthreads::Started::Thread});
    helperprocess::Pool pool(kDecoder, 0, 2, 0ms);
    QString why;
    std::unique_ptr<helperprocess::Helper> first = pool.take(why);
    ASSERT_TRUE(first) << qPrintable(why);
    const Pidfd ended(first->pid());
    pool.giveBack(std::move(first));
    std::unique_ptr<helperprocess::Helper> second = pool.take(why);
    ASSERT_TRUE(second) << qPrintable(why);
    EXPECT_TRUE(ended.ended());
    EXPECT_EQ(pool.started(), 2);
    pool.giveBack(std::move(second));
    pool.shutDown();
    EXPECT_EQ(pool.running(), 0);
}

// The address sanitizer's own memory does not fit a small memory group: the plain build runs
// these (a skip would hide them under CI).
#ifndef __SANITIZE_ADDRESS__

namespace {

// A memory group of its own below this process's, where the system lets this process make one:
// what does not fit ends a process (no swap where the system has it).
class MemoryGroup : public ControlGroup
{
public:
    explicit MemoryGroup(qint64 limit) : ControlGroup("memory")
    {
        const QByteArray bytes = QByteArray::number(limit);
        if (firstVersion() ? set("memory.limit_in_bytes", bytes) : set("memory.max", bytes))
            firstVersion() ? setWhereThere("memory.memsw.limit_in_bytes", bytes) : setWhereThere("memory.swap.max", "0");
    }
    qint64 peak() const { return read(firstVersion() ? "memory.max_usage_in_bytes" : "memory.peak").toLongLong(); }
};

constexpr char kGroupPicture[] = "MIRVOMIRVO_GROUP_PICTURE";
constexpr char kGroupPictureSize[] = "MIRVOMIRVO_GROUP_PICTURE_SIZE";

} // namespace

// Run by the test below in a process of its own, in a small memory group: the picture is loaded
// whole, or refused because its memory does not fit.
TEST(HelperLife, DISABLED_LoadsInItsMemoryGroup)
{
    const QString path = qEnvironmentVariable(kGroupPicture);
    const QStringList size = qEnvironmentVariable(kGroupPictureSize).split(QLatin1Char('x'));
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(size.size(), 2);
    cDIBSection d;
    refusal::Refusal why;
    if (decodeJpegFile(path, d, &why)) {
        EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(size[0].toInt(), size[1].toInt()));
        std::printf("geladen: %d x %d\n", d.Width(), d.Height());
    } else {
        EXPECT_EQ(why.kind, refusal::Kind::NotEnoughMemory) << qPrintable(why.text());
        std::printf("abgelehnt: %s\n", qPrintable(why.text()));
    }
}

// Where a decode does not fit the memory group the program runs in (as a desktop login or a
// container sets one), the system ends the helper, not the program: in a group of 110 MB a
// picture is loaded (72 MB of pixels) or refused for its memory (132 MB), and the program lives
// on. (The address sanitizer's own memory does not fit such a group.)
TEST(HelperLife, ADecodeTooLargeForItsMemoryGroupEndsTheHelperNotTheProgram)
{
    for (const QSize size : {QSize(5000, 4000), QSize(6000, 4000), QSize(11000, 4000)}) {
        SCOPED_TRACE(size.width());
        const QString path = jpegFile(QStringLiteral("gross.jpg"), size.width(), size.height());
        const MemoryGroup group(qint64(110) << 20);
        if (!group.made())
            GTEST_SKIP() << "no memory group can be made here";
        QProcessEnvironment env;
        env.insert(QLatin1String(kGroupPicture), path);
        env.insert(QLatin1String(kGroupPictureSize), QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        const ControlGroup::Run run = group.runTest("HelperLife.DISABLED_LoadsInItsMemoryGroup", env);
        const QByteArray &output = run.output;
        EXPECT_TRUE(run.normalExit) << output.constData();
        EXPECT_EQ(run.code, 0) << output.constData();
        for (const QByteArray &line : output.split('\n'))
            if (line.startsWith("geladen") || line.startsWith("abgelehnt"))
                std::printf("%s; Höchststand der Gruppe: %lld MB\n", line.constData(), group.peak() >> 20);
    }
}

namespace {

// The mode of transparent huge pages the system runs in ("always", "madvise", "never"); empty
// where it tells none.
QByteArray hugePageMode()
{
    QFile f(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const qsizetype from = all.indexOf('['), to = all.indexOf(']');
    return from >= 0 && to > from ? all.mid(from + 1, to - from - 1) : QByteArray();
}

// Whether process `pid` has asked for huge pages for a part of its heap.
bool heapAsksForHugePages(pid_t pid)
{
    bool inHeap = false;
    for (const QByteArray &line : procEntry(pid, "smaps").split('\n')) {
        const qsizetype dash = line.indexOf('-'), space = line.indexOf(' ');
        if (dash > 0 && dash < space) // a mapping's first line: its addresses ... its name
            inHeap = line.endsWith("[heap]");
        else if (inHeap && line.startsWith("VmFlags:") && (line + ' ').contains(" hg "))
            return true;
    }
    return false;
}

// A helper of a zygote started anew, with the environment this process has now.
std::unique_ptr<helperprocess::Helper> helperOfANewZygote(helperprocess::Pool &pool)
{
    QString why;
    std::unique_ptr<helperprocess::Helper> old = pool.take(why);
    EXPECT_TRUE(old) << qPrintable(why);
    if (!old)
        return nullptr;
    const Pidfd pidfd(old->pid());
    EXPECT_EQ(::kill(decodinghelper::decoderPid(), SIGKILL), 0);
    EXPECT_TRUE(pidfd.ended());
    pool.letGo(std::move(old));
    std::unique_ptr<helperprocess::Helper> helper = pool.take(why);
    EXPECT_TRUE(helper) << qPrintable(why);
    return helper;
}

} // namespace

// A helper's allocator asks the system for huge pages for its heap: a decoder's working memory of
// tens of megabytes, fresh for each picture, is then mapped 2 MiB at a time on first touch
// instead of 4 KiB at a time. Other settings of the C library the user made stay beside it, and
// a setting of the user's own for huge pages is kept. (Where the system gives them without
// asking, or never, there is nothing to see.)
TEST(HelperLife, AHelpersHeapAsksForHugePages)
{
    if (hugePageMode() != "madvise")
        GTEST_SKIP() << "huge pages are given here without asking, or never";
    const QByteArray own = qgetenv("GLIBC_TUNABLES");
    const bool hadOwn = qEnvironmentVariableIsSet("GLIBC_TUNABLES");
    const struct {
        const char *set;
        bool huge;
    } cases[] = {
        {nullptr, true},
        {"glibc.malloc.arena_max=2", true},
        {"glibc.malloc.hugetlb=0", false},
    };
    helperprocess::Pool pool(kDecoder, 0, 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set ? c.set : "none set");
        if (c.set)
            qputenv("GLIBC_TUNABLES", c.set);
        else
            qunsetenv("GLIBC_TUNABLES");
        std::unique_ptr<helperprocess::Helper> helper = helperOfANewZygote(pool);
        ASSERT_TRUE(helper);
        EXPECT_EQ(heapAsksForHugePages(helper->pid()), c.huge);
        if (c.set) {
            EXPECT_TRUE(procEntry(helper->pid(), "environ").contains(c.set));
        }
        pool.giveBack(std::move(helper));
    }
    // The next helpers as this process started them.
    if (hadOwn)
        qputenv("GLIBC_TUNABLES", own);
    else
        qunsetenv("GLIBC_TUNABLES");
    std::unique_ptr<helperprocess::Helper> helper = helperOfANewZygote(pool);
    ASSERT_TRUE(helper);
    pool.giveBack(std::move(helper));
}

#endif // __SANITIZE_ADDRESS__
