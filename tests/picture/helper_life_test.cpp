// Covers: src/platform/helper_process.cpp, src/picture/decoding_helper.cpp
#include "common/picture_fixtures.h"

#include "common/test_files.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "picture/refusal_reasons.h"
#include "platform/helper_process.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <csignal>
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
    QString why;
    const bool ok = decodeJpegFile(path, d, &why);
    EXPECT_TRUE(ok) << qPrintable(why);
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

// A helper idle for the pool's idle time ends by itself, and the pool counts it no more.
TEST(HelperLife, AnIdleHelperEnds)
{
    helperprocess::Pool pool(kDecoder, 0, 2, 200ms);
    QString why;
    std::unique_ptr<helperprocess::Helper> helper = pool.take(why);
    ASSERT_TRUE(helper) << qPrintable(why);
    const Pidfd pidfd(helper->pid());
    ASSERT_GE(pidfd.fd, 0);
    pool.giveBack(std::move(helper));
    ASSERT_TRUE(pidfd.ended());
    EXPECT_EQ(pool.running(), 0);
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
