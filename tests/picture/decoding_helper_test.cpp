// Covers: src/platform/helper_process.cpp, src/picture/decoding_forward.cpp, src/picture/jpeg_codec.cpp, src/picture/picture_alpha.cpp, src/picture/turn_proof.cpp
#include "common/picture_fixtures.h"

#include "common/start_refusals.h"
#include "common/test_env.h"
#include "common/test_files.h"
#include "answer_files.h"
#include "large_from_small.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_turn.h"
#include "picture/picture_alpha.h"
#include "picture/picture_limits.h"
#include "picture/picture_loading.h"
#include "picture/picture_probe.h"
#include "picture/picture_turn.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "picture/turn_proof.h"
#include "platform/helper_process.h"
#include "platform/program_log.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace dibtest;
using decodinghelper::TestJob;

namespace {

QString helperDir()
{
    return testfiles::folder(QStringLiteral("decoding_helper"));
}

QByteArray jpegOf(const cDIBSection &d, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(encodeJpegTo(d, quality, buffer));
    return bytes;
}

cDIBSection gradient(int w, int h)
{
    return pictureOf(w, h, [](int x, int y) { return Bgr{uchar(x * 3 + y), uchar(y * 5), uchar((x ^ y) & 0xFF)}; });
}

bool sameBuffers(const cDIBSection &a, const cDIBSection &b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.byteCount() != b.byteCount())
        return false;
    return std::memcmp(a.DIBSectionBitsPtr(), b.DIBSectionBitsPtr(), a.byteCount()) == 0;
}

// How a row of the hostile table ends.
enum class Ends {
    Refused,          // with a reason of its kind
    PictureOrRefused, // with the picture asked for, whole, or a reason of its kind
    Picture,          // with the picture asked for
    Answered,         // with the answer given
};

// What the caller of a hostile helper's job was given.
struct CallerGot {
    bool ok = false;
    // The answer, or the reason the caller is given.
    QString answer;
};

// A row of the hostile table: what a helper does (code of a file's choosing could do it there),
// played through the program's own calls, and how the call ends.
struct HostileHelper {
    std::string name;
    std::function<CallerGot()> play;
    Ends ends;
    // The sentence the reason starts with (Refused, PictureOrRefused) and what it holds besides,
    // or the answer (Answered).
    QString (*kind)(const QString &);
    const char *detail;
    // Whether the helper of the job is ended after it (no helper is started where the system
    // refuses the process).
    bool helperEnded = true;
    // Rows that may end either way are played a dozen times.
    int times = 1;
};

// The picture a test job answers with: each pixel's bytes tell where it lies.
cDIBSection testPicture(QSize size)
{
    return pictureOf(size.width(), size.height(), [](int x, int y) { return Bgr{uchar(x), uchar(y), uchar(x ^ y)}; });
}

} // namespace

TEST(DecodingHelper, DecodesInAHelperProcess)
{
    ASSERT_TRUE(decodinghelper::usesHelpers());
    QString answer;
    ASSERT_TRUE(decodinghelper::runTestJob(TestJob::Answer, {}, QString(), answer)) << qPrintable(answer);
    EXPECT_EQ(answer, QStringLiteral("bereit"));
    EXPECT_GE(decodinghelper::helpersRunning(), 1);
}

namespace {

const QSize kAsked(3000, 2000);

// A test job played in a helper; its picture, where one is asked for, is checked to be the size
// asked for (or, with `whole`, the helper's picture byte for byte).
std::function<CallerGot()> testJob(TestJob job, decodinghelper::TestLimits limits = {}, QString path = {},
                                   QSize asked = {}, bool ownBlock = false, bool whole = false)
{
    return [=] {
        CallerGot g;
        cDIBSection picture;
        g.ok = decodinghelper::runTestJob(job, limits, path, g.answer, &picture, asked, ownBlock);
        if (g.ok && asked.isValid()) {
            // (What the pixels hold is the helper's to say, and a block cut while copied out
            // reads as zeros: only the size asked for is the program's.)
            EXPECT_EQ(QSize(picture.Width(), picture.Height()), asked);
            if (whole) {
                EXPECT_TRUE(sameBuffers(picture, testPicture(asked)));
            }
        }
        return g;
    };
}

// A helper that hands back a picture larger than its file declares (`wider`, `taller`): refused,
// what the caller was to fill left as it was; the picture as the file declares it is taken before
// and after.
std::function<CallerGot()> answerPastTheFile(const answerfiles::DeclaredFile &f, int wider, int taller)
{
    return [=] {
        decodinghelper::DecodeJob job;
        job.name = QString::fromLatin1(f.name);
        cDIBSection picture;
        decodinghelper::DecodeOutcome outcome;
        outcome.picture = &picture;
        EXPECT_TRUE(decodinghelper::decodeBytes(f.bytes, job, outcome)) << qPrintable(outcome.reason.text());
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), f.size);
        decodinghelper::setAnswerSizeSeam([&](qint32 &w, qint32 &h) {
            w += wider;
            h += taller;
        });
        cDIBSection wrong;
        decodinghelper::DecodeOutcome refused;
        refused.picture = &wrong;
        const CallerGot g{decodinghelper::decodeBytes(f.bytes, job, refused), refused.reason.text()};
        decodinghelper::setAnswerSizeSeam({});
        EXPECT_FALSE(wrong.isCreated());
        EXPECT_TRUE(decodinghelper::decodeBytes(f.bytes, job, outcome)) << qPrintable(outcome.reason.text());
        return g;
    };
}

// A helper that garbles the file it turned, on either way into the helpers (a file's turn, or with
// `jpegTurn` a JPEG's): the turn is refused as not proven, and what the caller was to write over
// the user's file is left as it was.
std::function<CallerGot()> garbledTurn(const answerfiles::TurnedFile &f, bool jpegTurn)
{
    return [=] {
        pictureturn::setHelperAnswerSeam(answerfiles::garble);
        QByteArray out = "untouched";
        const bool turned = jpegTurn ? jpegturn::transformJpeg(f.bytes, pixelturn::Transform::Rotate270, out)
                                           != jpegturn::Result::NotProven
                                     : pictureturn::transformPictureFile(f.bytes, QString::fromLatin1(f.name),
                                                                         pixelturn::Transform::Rotate90, out)
                                           != pictureturn::Result::NotProven;
        pictureturn::setHelperAnswerSeam({});
        EXPECT_EQ(out, "untouched");
        return CallerGot{turned, turned ? QStringLiteral("gedreht") : turnproof::refusalReason()};
    };
}

// A helper that floods the log: the program's log gets no more than a job's share of lines and
// bytes, and something of it.
CallerGot logFlood()
{
    static int lines = 0;
    static qint64 bytes = 0;
    lines = 0;
    bytes = 0;
    decodinghelper::startHelperLogShareAnew();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        ++lines;
        bytes += text.toUtf8().size();
    });
    CallerGot g;
    g.ok = decodinghelper::runTestJob(TestJob::LogFlood, {}, QString(), g.answer);
    qInstallMessageHandler(before);
    EXPECT_GT(lines, 0);
    EXPECT_LE(lines, decodinghelper::kMostLogLines);
    EXPECT_LE(bytes, decodinghelper::kMostLogBytes);
    return g;
}

// Jobs of two files: each served by a helper of its own, which no job marked before.
CallerGot twoFiles()
{
    CallerGot first, second;
    first.ok = decodinghelper::runTestJob(TestJob::Marked, {}, QString(), first.answer);
    second.ok = decodinghelper::runTestJob(TestJob::Marked, {}, QString(), second.answer);
    EXPECT_NE(first.answer.section(QLatin1Char(' '), 1), second.answer.section(QLatin1Char(' '), 1));
    return {first.ok && second.ok,
            first.answer.section(QLatin1Char(' '), 0, 0) + QLatin1Char('/') + second.answer.section(QLatin1Char(' '), 0, 0)};
}

// The system refuses the process a helper needs (its limit of processes reached): a refusal of
// the moment with its reason, never an abort; the picture is read once the system lets the
// program start one again.
CallerGot processRefused(const QString &path)
{
    decodinghelper::endHelpers();
    CallerGot g;
    cDIBSection d;
    {
        const StartRefusal refused({workerthreads::Started::Process});
        refusal::Refusal why;
        g = {decodeJpegFile(path, d, &why), why.text()};
        EXPECT_EQ(why.kind, refusal::Kind::SystemRefusedProcess) << qPrintable(why.text());
        EXPECT_TRUE(refusal::ofTheMoment(why.kind));
        EXPECT_FALSE(d.isCreated());
    }
    EXPECT_TRUE(decodeJpegFile(path, d));
    EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(64, 48));
    return g;
}

std::vector<HostileHelper> hostileTable()
{
    const QString program = QString::number(::getpid());
    std::vector<HostileHelper> rows = {
        {"abort", testJob(TestJob::Abort), Ends::Refused, refusal::decoderEnded, "Signal 6"},
        // (The address sanitizer ends a process that crashes with a status of its own.)
        {"crash", testJob(TestJob::Crash), Ends::Refused, refusal::decoderEnded,
         helperprocess::addressSpaceCanBeLimited() ? "Signal 11" : "Status 1"},
        // (It first tries to lift its processor limit.)
        {"processor time", testJob(TestJob::EndlessLoop, {0, 1, 120}), Ends::Refused, refusal::tookTooLong, "Rechenzeit"},
        // The signal of the processor limit can be neither ignored nor caught; blocked, the hard
        // limit ends the helper a second later, long before the wall clock's deadline.
        {"keeping SIGXCPU from ending it", testJob(TestJob::KeepProcessorSignal), Ends::Answered, nullptr, "keiner"},
        {"spinning with SIGXCPU blocked", testJob(TestJob::SpinBlockingProcessorSignal, {0, 1, 120}), Ends::Refused,
         refusal::tookTooLong, "Rechenzeit"},
        // (Each works a moment first: what it did before it slept or stopped is no work at its
        // deadline, and it ends then.)
        {"wall clock", testJob(TestJob::Sleep, {0, 0, 1}), Ends::Refused, refusal::tookTooLong, "länger als 1 s"},
        {"stopping itself", testJob(TestJob::Stop, {0, 0, 1}), Ends::Refused, refusal::tookTooLong, "länger als 1 s"},
        // It names the first piece of its picture and reads nothing more: the program's word
        // for the next piece goes to a socket no one reads, and the copy ends at its deadline.
        // (Time enough for the picture on a slow build.)
        {"no longer reading its socket", testJob(TestJob::PictureThenStopReading, {0, 0, 10}, {}, kAsked), Ends::Refused,
         refusal::tookTooLong, "während das Bild aus dem Dekoder kopiert wurde"},
        {"naming a deadline of a day", testJob(TestJob::ClaimLongDeadline, {0, 0, 120}), Ends::Refused,
         refusal::answerNotFitting, ""},
        {"starting a program", testJob(TestJob::StartProgram), Ends::Refused, refusal::decoderEnded, "Signal 31"},
        {"a picture past the request", testJob(TestJob::PicturePastRequest, {}, {}, kAsked), Ends::Refused,
         refusal::answerNotFitting, ""},
        // A picture named to end past the block, as though it came in pieces: refused at once,
        // with no wait for pieces up to its deadline (long: a wait ends in another refusal).
        {"a picture named far outside the block",
         testJob(TestJob::PictureNamedPastBlock, {0, 0, 120}, QString::number(qint64(1) << 40), kAsked), Ends::Refused,
         refusal::answerNotFitting, ""},
        {"a picture named just past the block's end", testJob(TestJob::PictureNamedPastBlock, {0, 0, 120}, "1", kAsked),
         Ends::Refused, refusal::answerNotFitting, ""},
        {"answering twice", testJob(TestJob::AnswerTwice), Ends::Answered, nullptr, "bereit"},
        {"signals through its socket", testJob(TestJob::SignalThroughSocket, {}, program), Ends::Answered, nullptr, "keiner"},
        // Signals go to itself only: its filter, made once for every helper, names each one's own
        // process.
        {"signals to itself and to the program", testJob(TestJob::SignalProcesses, {}, program), Ends::Answered, nullptr,
         "selbst ja, Faden ja, anderer verweigert, dessen Faden verweigert"},
        {"flooding the log", logFlood, Ends::Refused, refusal::decoderOverstepped, "Protokoll"},
        // The block shrinks to nothing, or grows, and comes back while the picture is copied out.
        {"shrinking its block", testJob(TestJob::PictureThenShrink, {}, {}, kAsked), Ends::PictureOrRefused,
         refusal::answerNotFitting, "", true, 12},
        {"growing its block", testJob(TestJob::PictureThenGrow, {}, {}, kAsked), Ends::PictureOrRefused,
         refusal::answerNotFitting, "", true, 12},
        // A block of the job's own is sealed at its size before the helper has it: it can neither
        // shrink nor grow, and the picture comes over as the helper made it.
        {"shrinking a block of its own", testJob(TestJob::PictureThenShrink, {}, {}, kAsked, true, true), Ends::Picture,
         nullptr, ""},
        {"growing a block of its own", testJob(TestJob::PictureThenGrow, {}, {}, kAsked, true, true), Ends::Picture,
         nullptr, ""},
        {"the system refusing its process",
         [path = testfiles::writeFile(helperDir() + QStringLiteral("grenze.jpg"), jpegOf(gradient(64, 48)))] {
             return processRefused(path);
         },
         Ends::Refused, refusal::systemRefusedProcess, "", false},
    };
    // Every format's answer is held to the size its file declares.
    for (const answerfiles::DeclaredFile &f : answerfiles::filesOfEveryKind())
        for (const auto &[how, wider, taller] : {std::tuple{"one column wider", 1, 0}, std::tuple{"one row taller", 0, 1}})
            rows.push_back({std::string(f.name) + ", " + how, answerPastTheFile(f, wider, taller), Ends::Refused,
                            refusal::answerNotFitting, ""});
    // Every kind of turned file is proven before it is handed out.
    const auto notProven = [](const QString &) { return turnproof::refusalReason(); };
    for (const answerfiles::TurnedFile &f : answerfiles::turnedFiles())
        rows.push_back({std::string("garbling the turned ") + f.name, garbledTurn(f, false), Ends::Refused, notProven, ""});
    rows.push_back({"garbling a JPEG turned block by block", garbledTurn({"x.jpg", answerfiles::jpegWithMore()}, true),
                    Ends::Refused, notProven, ""});
    // After all the jobs above, a helper has served one job only, and the next file's job gets a
    // helper of its own.
    rows.push_back({"serving a second job", testJob(TestJob::JobsServed), Ends::Answered, nullptr, "1"});
    rows.push_back({"seeing a second file", twoFiles, Ends::Answered, nullptr, "neu/neu"});
    return rows;
}

} // namespace

// Whatever a helper does (code of a file's choosing could do it there), the call ends with a
// German reason, or with what it asked for, and the program goes on: what the call was to fill
// (a picture, the bytes for the user's file) is left as it was, no helper serves a second job (of
// another file), and the next job is answered rightly.
TEST(DecodingHelper, AHostileHelperCostsARefusalNotTheProgram)
{
    for (const HostileHelper &row : hostileTable()) {
        SCOPED_TRACE(row.name);
        for (int time = 0; time < row.times; ++time) {
            const int before = decodinghelper::helpersStarted();
            const CallerGot g = row.play();
            switch (row.ends) {
            case Ends::Refused:
                EXPECT_FALSE(g.ok);
                EXPECT_TRUE(g.answer.startsWith(row.kind(QString()))) << qPrintable(g.answer);
                EXPECT_TRUE(g.answer.contains(QString::fromUtf8(row.detail))) << qPrintable(g.answer);
                break;
            case Ends::PictureOrRefused:
                if (!g.ok) {
                    EXPECT_TRUE(g.answer.startsWith(row.kind(QString()))) << qPrintable(g.answer);
                }
                break;
            case Ends::Picture: EXPECT_TRUE(g.ok) << qPrintable(g.answer); break;
            case Ends::Answered:
                EXPECT_TRUE(g.ok) << qPrintable(g.answer);
                EXPECT_EQ(g.answer, QString::fromUtf8(row.detail));
                break;
            }
            QString next;
            EXPECT_TRUE(decodinghelper::runTestJob(TestJob::Answer, {}, QString(), next)) << qPrintable(next);
            EXPECT_EQ(next, QStringLiteral("bereit"));
            // The helper of the job is ended and another forked in its place.
            if (row.helperEnded) {
                EXPECT_GT(decodinghelper::helpersStarted(), before);
            }
        }
    }
    // A helper that answers rightly hands its picture over whole, and its turn is proven.
    QString answer;
    cDIBSection picture;
    ASSERT_TRUE(decodinghelper::runTestJob(TestJob::Picture, {}, QString(), answer, &picture, kAsked)) << qPrintable(answer);
    EXPECT_TRUE(sameBuffers(picture, testPicture(kAsked)));
    QByteArray out;
    EXPECT_EQ(jpegturn::transformJpeg(answerfiles::jpegWithMore(), pixelturn::Transform::Rotate270, out),
              jpegturn::Result::Lossless);
    EXPECT_TRUE(turnproof::proven(answerfiles::jpegWithMore(), out, pixelturn::Transform::Rotate270));
}

// A large picture in a block of the job's own is copied out of the helper's memory where it lies,
// or, where the system lets no process read another's, comes through the block: the same picture
// either way. A helper that names a place it does not have, or another part than the answer's,
// costs a refusal, and one ended by the system meanwhile a refusal for memory (the program's
// picture, made before the copy, goes with either); the next job is served.
TEST(DecodingHelper, ALargePictureIsCopiedFromWhereTheHelperNamesIt)
{
    using Change = std::function<void(pid_t, qint64 &, quint64 &, bool &)>;
    const QSize asked(3000, 2000);
    const cDIBSection expected = testPicture(asked);
    const struct {
        const char *name;
        Change change;
        // The refusal's sentence and detail (none: the picture comes).
        QString (*kind)(const QString &);
        const char *detail;
    } cases[] = {
        {"copied where it lies", [](pid_t, qint64 &, quint64 &, bool &) {}, nullptr, ""},
        {"through the block, no copy allowed", [](pid_t, qint64 &, quint64 &, bool &allowed) { allowed = false; },
         nullptr, ""},
        {"named at no memory", [](pid_t, qint64 &, quint64 &address, bool &) { address = 0; }, refusal::answerNotFitting,
         ""},
        {"named in the system's half", [](pid_t, qint64 &, quint64 &address, bool &) { address = ~quint64(0) - 4095; },
         refusal::answerNotFitting, ""},
        {"named as another part", [](pid_t, qint64 &at, quint64 &, bool &) { at += 2 << 20; },
         refusal::answerNotFitting, ""},
        // (Its end waited for: a helper killed just now may still be there for the copy.)
        {"ended by the system",
         [](pid_t helper, qint64 &, quint64 &, bool &) {
             const int pidfd = int(::syscall(SYS_pidfd_open, helper, 0));
             ::kill(helper, SIGKILL);
             pollfd ended{pidfd, POLLIN, 0};
             EXPECT_EQ(::poll(&ended, 1, 60'000), 1);
             ::close(pidfd);
         },
         refusal::notEnoughMemory, "vom System beendet"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int named = 0;
        decodinghelper::setCopyAcrossSeam([&](pid_t helper, qint64 &at, quint64 &address, bool &allowed) {
            ++named;
            c.change(helper, at, address, allowed);
        });
        QString answer;
        cDIBSection picture;
        const bool ok = decodinghelper::runTestJob(TestJob::Picture, {}, QString(), answer, &picture, asked, true);
        decodinghelper::setCopyAcrossSeam({});
        EXPECT_EQ(named, 1);
        if (c.kind) {
            EXPECT_FALSE(ok);
            EXPECT_FALSE(picture.isCreated());
            EXPECT_TRUE(answer.startsWith(c.kind(QString()))) << qPrintable(answer);
            EXPECT_TRUE(answer.contains(QString::fromUtf8(c.detail))) << qPrintable(answer);
        } else {
            EXPECT_TRUE(ok) << qPrintable(answer);
            EXPECT_TRUE(sameBuffers(picture, expected));
        }
        QString next;
        EXPECT_TRUE(decodinghelper::runTestJob(TestJob::Answer, {}, QString(), next)) << qPrintable(next);
    }
}

// A helper that stops or ends while the program copies a large picture out of it costs a refusal
// that says how: time that runs out meanwhile is the read's time, said to have run out during the
// copy (never an answer that does not fit the request), a crash a crash, an end by the system a
// lack of memory. The next job is served.
TEST(DecodingHelper, AHelperThatStopsWhileItsPictureIsCopiedOutIsToldAsSuch)
{
    const struct {
        const char *name;
        int signal;
        QString (*kind)(const QString &);
        const char *detail;
    } cases[] = {
        {"stopped", SIGSTOP, refusal::tookTooLong, "während das Bild aus dem Dekoder kopiert wurde"},
        // (An illegal instruction: the address sanitizer leaves it to the system, which ends the
        // helper at once.)
        {"crashed", SIGILL, refusal::decoderEnded, "Signal 4"},
        {"ended by the system", SIGKILL, refusal::notEnoughMemory, "vom System beendet"},
    };
    // In pieces: the helper is at most one piece ahead of the copy, and is stopped before each.
    const QSize asked(4000, 3000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        decodinghelper::setPieceWaitSeam([&c](pid_t helper, int) { ::kill(helper, c.signal); });
        QString answer;
        cDIBSection picture;
        // (Time enough for the picture on a slow build: the copy's wait, not the decode, ends it.)
        const bool ok = decodinghelper::runTestJob(TestJob::Picture, {0, 0, 10}, QString(), answer, &picture, asked);
        decodinghelper::setPieceWaitSeam({});
        EXPECT_FALSE(ok);
        EXPECT_TRUE(answer.startsWith(c.kind(QString()))) << qPrintable(answer);
        EXPECT_TRUE(answer.contains(QString::fromUtf8(c.detail))) << qPrintable(answer);
        QString next;
        EXPECT_TRUE(decodinghelper::runTestJob(TestJob::Answer, {}, QString(), next)) << qPrintable(next);
    }
}

// On a busy machine a helper gets less of the processor than its deadline assumes: one still at
// work when its deadline passes is given more time and answers (one that does nothing then is
// ended, as the table above shows).
TEST(DecodingHelper, AHelperAtWorkPastItsDeadlineAnswers)
{
    QString answer;
    ASSERT_TRUE(decodinghelper::runTestJob(TestJob::WorkFor, {0, 10, 1}, QStringLiteral("1500"), answer))
        << qPrintable(answer);
    EXPECT_EQ(answer, QStringLiteral("fertig"));
}

// A thread that serves windows goes on serving them while a helper is silent, and gives the wait
// up when the user breaks it off: the job is refused as broken off, its helper ended, and the
// next job served by another. Without the window's word the silent helper is waited for until
// its deadline, as the table above shows.
TEST(DecodingHelper, AWaitServesTheWindowAndEndsWhenBrokenOff)
{
    int served = 0;
    helperprocess::serveWhileWaiting([&served] { return ++served < 3; });
    QString answer;
    const bool ok = decodinghelper::runTestJob(TestJob::Sleep, {0, 0, 600}, QString(), answer);
    helperprocess::serveWhileWaiting({});
    EXPECT_FALSE(ok);
    EXPECT_EQ(answer, refusal::brokenOff(QString()));
    EXPECT_EQ(served, 3);
    EXPECT_TRUE(refusal::ofTheMoment(refusal::Kind::BrokenOff));

    // A job that answers is served to its end, its window served meanwhile as often as it waits.
    served = 0;
    helperprocess::serveWhileWaiting([&served] { return ++served < 1'000'000; });
    const bool answered = decodinghelper::runTestJob(TestJob::WorkFor, {0, 0, 600}, QStringLiteral("300"), answer);
    helperprocess::serveWhileWaiting({});
    EXPECT_TRUE(answered) << qPrintable(answer);
    EXPECT_EQ(answer, QStringLiteral("fertig"));
}

// A helper's messages come under the categories of the code that runs there; a name of its own
// choosing comes under one category for them all.
TEST(DecodingHelper, AHelpersLogCategoriesAreTheProgramsOwn)
{
    static QList<QPair<QByteArray, QString>> heard;
    heard.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &c, const QString &text) {
        heard.append({QByteArray(c.category), text});
    });
    QString answer;
    const bool ok = decodinghelper::runTestJob(TestJob::LogUnderName, {}, QStringLiteral("mirvomirvo.codec"), answer)
                    && decodinghelper::runTestJob(TestJob::LogUnderName, {}, QStringLiteral("eigene.kategorie.4711"), answer);
    qInstallMessageHandler(before);
    ASSERT_TRUE(ok) << qPrintable(answer);
    const QList<QPair<QByteArray, QString>> expected{
        {"mirvomirvo.codec", QStringLiteral("Meldung unter mirvomirvo.codec")},
        {"mirvomirvo.decoder", QStringLiteral("Meldung unter eigene.kategorie.4711")}};
    EXPECT_EQ(heard, expected);
}

// Helpers that flood the log job after job write no more than their share of it together: a line
// the program wrote before is still in its log, and one line tells how many of theirs were left out.
TEST(DecodingHelperLog, AFloodThroughManyJobsLeavesTheProgramsOwnLines)
{
    static const QLoggingCategory own("mirvomirvo.test");
    const QString folder = testenv::freshFolder(QStringLiteral("helper_log")) + QLatin1Char('/');
    programlog::install(folder);
    decodinghelper::startHelperLogShareAnew();
    qCWarning(own) << "Zeile des Programms vor der Flut";
    // Each job floods up to its own bound (of the lines as sent, twice as long as written):
    // together far past what the log's two files keep.
    const int jobs = int(4 * programlog::kLogLimit / decodinghelper::kMostLogBytes) + 2;
    for (int job = 0; job < jobs; ++job) {
        QString answer;
        EXPECT_FALSE(decodinghelper::runTestJob(TestJob::LogFlood, {}, QString(), answer)) << qPrintable(answer);
    }
    decodinghelper::endHelpers();

    // (The log and the former one it started anew from, where it did.)
    const QByteArray log = testfiles::readFile(folder + QStringLiteral("mirvomirvo.1.log"))
                           + testfiles::readFile(folder + QLatin1String(programlog::kLogName));
    EXPECT_TRUE(log.contains("Zeile des Programms vor der Flut"));
    EXPECT_LE(log.size(), decodinghelper::kMostHelperLogBytes + (qint64(4) << 10));
    const QRegularExpressionMatch told =
        QRegularExpression(QStringLiteral("(\\d+) Zeilen der Dekoder \\(\\d+ KB\\) kamen nicht ins Protokoll"))
            .match(QString::fromUtf8(log));
    ASSERT_TRUE(told.hasMatch()) << log.right(2000).constData();
    // Every job had as many lines relogged: those written and those told left out make up the
    // same number for each.
    const qint64 leftOut = told.captured(1).toLongLong();
    const qint64 written = log.count(" mirvomirvo.codec: xxxx");
    EXPECT_GT(leftOut, 0);
    EXPECT_GT(written, 0);
    EXPECT_EQ((written + leftOut) % jobs, 0) << written << " written, " << leftOut << " left out";
}

// A job's memory is held to its limit: the codec gets no more (or, where the address space cannot
// be limited, the helper is ended when it takes more).
TEST(DecodingHelper, AJobGetsNoMoreMemoryThanItsLimit)
{
    decodinghelper::TestLimits limits;
    limits.addressSpace = qint64(256) << 20;
    QString answer;
    const bool ok = decodinghelper::runTestJob(TestJob::MemoryFlood, limits, QString(), answer);
    if (helperprocess::addressSpaceCanBeLimited()) {
        ASSERT_TRUE(ok) << qPrintable(answer);
        // (It tried to lift its limit first.)
        const int megabytes = answer.section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_GT(megabytes, 0) << qPrintable(answer);
        EXPECT_LE(megabytes, 256) << qPrintable(answer);
        EXPECT_FALSE(answer.contains(QStringLiteral("Grenze gehoben"))) << qPrintable(answer);
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(answer.startsWith(refusal::notEnoughMemory(QString()))) << qPrintable(answer);
    }
}

// The helper opens nothing: the file it is to read comes as a descriptor.
TEST(DecodingHelper, AHelperOpensNoFile)
{
    const QString path = testfiles::writeFile(helperDir() + QStringLiteral("geheim.txt"), "geheim");
    QString answer;
    ASSERT_TRUE(decodinghelper::runTestJob(TestJob::OpenFile, {}, path, answer)) << qPrintable(answer);
    EXPECT_EQ(answer, QString::fromLocal8Bit(std::strerror(EPERM)));
}

// A picture from a helper is the picture decoded here, small ones copied, large ones handed over.
TEST(DecodingHelper, PicturesComeBackAsDecoded)
{
    for (const QSize size : {QSize(300, 200), QSize(6000, 4000)}) {
        SCOPED_TRACE(size.width());
        const QString path = testfiles::writeFile(helperDir() + QStringLiteral("bild%1.jpg").arg(size.width()),
                                                  jpegOf(gradient(size.width(), size.height())));
        cDIBSection here, there;
        {
            decodinghelper::DecodingHereForTests inThisProcess;
            ASSERT_TRUE(decodeJpegFile(path, here));
        }
        refusal::Refusal why;
        ASSERT_TRUE(decodeJpegFile(path, there, &why)) << qPrintable(why.text());
        EXPECT_TRUE(sameBuffers(here, there));
        // The window picture of a large one is made from the memory handed over.
        const QImage window = LadePicture(path);
        ASSERT_FALSE(window.isNull()) << qPrintable(letzterLadefehler());
        EXPECT_EQ(bgrOf(window, size.width() - 1, size.height() - 1), px(here, size.width() - 1, size.height() - 1));
    }
}

// The block a helper hands its pictures back in keeps the pages of a small one for the next job,
// which decodes into them instead of into fresh memory; one of 4 MiB or more comes back in a block
// of its job's own, so that the block kept never holds it.
TEST(DecodingHelper, ABlockKeepsASmallPicturesPagesButNotALargeOnes)
{
    decodinghelper::endHelpers(); // one helper serves the jobs below, its block the only one
    const struct {
        QSize size;
        bool kept;
    } pictures[] = {{{1200, 1000}, true}, {{3000, 2000}, false}, {{1500, 1000}, false}, {{1000, 1000}, true}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.size.width());
        const QString path = testfiles::writeFile(helperDir() + QStringLiteral("block%1.jpg").arg(p.size.width()),
                                                  jpegOf(gradient(p.size.width(), p.size.height()), 75));
        cDIBSection d;
        refusal::Refusal why;
        ASSERT_TRUE(decodeJpegFile(path, d, &why)) << qPrintable(why.text());
        ASSERT_EQ(decodinghelper::helpersRunning(), 1);
        const qint64 held = decodinghelper::idleBlocksHeld();
        if (p.kept)
            EXPECT_GE(held, qint64(d.byteCount()));
        else
            EXPECT_LT(held, qint64(d.byteCount()));
    }
}

// A reduced decode takes its size from the caller: answered with the request where the frame
// header lies in the file's first bytes, else asked once the helper has read the header (here
// after 80 KB of comments).
TEST(DecodingHelper, AReducedJpegAsksItsSizeOfTheCaller)
{
    const QByteArray plain = jpegOf(gradient(800, 600));
    QByteArray commented = plain.left(2);
    for (int i = 0; i < 2; ++i)
        commented += QByteArray("\xFF\xFE\x9C\x42", 4) + QByteArray(0x9C42 - 2, 'k');
    commented += plain.mid(2);
    for (const QByteArray &bytes : {plain, commented}) {
        SCOPED_TRACE(bytes.size());
        const QString path = testfiles::writeFile(helperDir() + QStringLiteral("klein.jpg"), bytes);
        QSize asked, declared;
        cDIBSection d;
        ASSERT_TRUE(decodeJpegFileScaled(
            path, d,
            [&asked](QSize header) {
                asked = header;
                return QSize(100, 75);
            },
            &declared));
        EXPECT_EQ(asked, QSize(800, 600));
        EXPECT_EQ(declared, QSize(800, 600));
        EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(100, 75));
    }
}

// Bytes in memory go to the helper as a file of their own, with their alpha where they have one.
TEST(DecodingHelper, BytesWithAlphaComeBackWithIt)
{
    QImage img(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, qRgba(x * 6, y * 8, 77, (x + y) * 3));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buffer, "PNG"));
    cDIBSection rgb, alpha;
    refusal::Refusal why;
    ASSERT_TRUE(picturealpha::decodeWithAlpha(png, probePictureData(png), rgb, alpha, &why)) << qPrintable(why.text());
    ASSERT_TRUE(alpha.isCreated());
    EXPECT_EQ(px(alpha, 10, 5), grey(45));
    EXPECT_EQ(px(rgb, 10, 5), (Bgr{77, 40, 60}));
}

// A result too large for a mapping of the block (a picture and its alpha) comes back through the
// block's descriptor, each picture whole and in its place.
TEST(DecodingHelper, ALargePictureWithItsAlphaComesBackWhole)
{
    QImage img(3500, 3500, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = qRgba(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF, (x + y) & 0xFF);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setCompression(1);
    ASSERT_TRUE(writer.write(img));
    cDIBSection rgb, alpha, rgbHere, alphaHere;
    refusal::Refusal why;
    ASSERT_TRUE(picturealpha::decodeWithAlpha(png, probePictureData(png), rgb, alpha, &why)) << qPrintable(why.text());
    {
        decodinghelper::DecodingHereForTests inThisProcess;
        ASSERT_TRUE(picturealpha::decodeWithAlpha(png, probePictureData(png), rgbHere, alphaHere, &why));
    }
    EXPECT_TRUE(sameBuffers(rgb, rgbHere));
    EXPECT_TRUE(sameBuffers(alpha, alphaHere));
    EXPECT_EQ(px(alpha, 3499, 3499), grey((3499 + 3499) & 0xFF));
}

// A process forked from the program decodes with helpers of its own, and its end leaves the
// program's helpers serving the program.
TEST(DecodingHelper, AForkedProcessUsesHelpersOfItsOwn)
{
    const QString path = testfiles::writeFile(helperDir() + QStringLiteral("gegabelt.jpg"), jpegOf(gradient(64, 48)));
    cDIBSection d;
    ASSERT_TRUE(decodeJpegFile(path, d));
    const int started = decodinghelper::helpersStarted();
    const pid_t child = ::fork();
    if (child == 0) {
        cDIBSection c;
        const bool own = decodeJpegFile(path, c) && decodinghelper::helpersStarted() == started + 1;
        decodinghelper::endHelpers();
        ::_exit(own ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The program's decode is served by the helper it forked ahead, which the child left running:
    // the one forked in its place is the only one started.
    ASSERT_TRUE(decodeJpegFile(path, d));
    EXPECT_EQ(decodinghelper::helpersStarted(), started + 1);
}

// A file that is not there, or not a file, is told apart before any helper sees it.
TEST(DecodingHelper, WhatIsNoFileIsToldApart)
{
    cDIBSection d;
    refusal::Refusal why;
    EXPECT_FALSE(decodeJpegFile(helperDir() + QStringLiteral("fehlt.jpg"), d, &why));
    EXPECT_EQ(why.kind, refusal::Kind::Missing) << qPrintable(why.text());
    EXPECT_FALSE(decodeJpegFile(helperDir(), d, &why));
    EXPECT_EQ(why.kind, refusal::Kind::NotAFile) << qPrintable(why.text());
}

// A file a helper refused for what its bytes are is refused again with its verdict on each path
// that reads it, no helper started for it, while it stays as it was; changed, it is judged anew.
TEST(DecodingHelper, AFileRefusedForItsBytesIsJudgedOnceWhileItStays)
{
    QByteArray garbled = jpegOf(gradient(320, 240));
    // Its coded data garbled half way through.
    for (qsizetype i = garbled.size() / 2; i < garbled.size() / 2 + 64; ++i)
        garbled[i] = char(0x5A ^ (i * 7));
    using Read = std::function<bool(const QString &, refusal::Refusal &)>;
    const struct {
        const char *name;
        Read read;
    } paths[] = {
        {"JPEG decode", [](const QString &p, refusal::Refusal &why) {
             cDIBSection d;
             return decodeJpegFile(p, d, &why);
         }},
        {"loader", [](const QString &p, refusal::Refusal &why) {
             cDIBSection d;
             return ladeBildFuerHintergrund(d, p, &why);
         }},
        {"reduced", [](const QString &p, refusal::Refusal &why) {
             cDIBSection d;
             return ladeBildVerkleinert(p, d, [](QSize) { return QSize(1, 1); }, nullptr, &why);
         }},
    };
    for (const auto &path : paths) {
        SCOPED_TRACE(path.name);
        const QString file = testfiles::writeFile(helperDir() + QStringLiteral("einmal-") + QString::fromLatin1(path.name)
                                                      + QStringLiteral(".jpg"),
                                                  garbled);
        refusal::Refusal first, again, changed;
        ASSERT_FALSE(path.read(file, first));
        ASSERT_FALSE(refusal::ofTheMoment(first.kind)) << qPrintable(first.text());
        const int started = decodinghelper::helpersStarted();
        ASSERT_FALSE(path.read(file, again));
        EXPECT_EQ(again, first);
        EXPECT_EQ(decodinghelper::helpersStarted(), started);
        // One byte more after its end: another file, read again.
        testfiles::writeFile(file, garbled + QByteArray(1, '\0'));
        ASSERT_FALSE(path.read(file, changed));
        EXPECT_GT(decodinghelper::helpersStarted(), started);
    }
}

// No size of its own holds a picture back: 12000 x 9000 (a phone camera's 108 megapixels) is read
// where its helper's memory holds it; only what no picture buffer can take is refused for its size.
TEST(DecodingHelper, APictureIsReadWhereItsMemoryHoldsIt)
{
    QByteArray data;
    for (int y = 0; y < 9000; ++y)
        data += QByteArray("\x00\x00", 2);
    data += QByteArray("\x00\x01", 2);
    const QString gross = testfiles::writeFile(helperDir() + QStringLiteral("gross.bmp"),
                                               largefromsmall::runLengthBitmap(12000, 9000, 8, data));
    cDIBSection d;
    ASSERT_TRUE(ladeBildInDib(d, gross)) << qPrintable(letzterLadefehler());
    EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(12000, 9000));
    EXPECT_EQ(px(d, 11999, 8999), (Bgr{30, 80, 200}));

    // 40000 x 40000 (1.6 gigapixels) is more than a window picture's 4 GiB.
    ASSERT_FALSE(pictureSizeReadable(40000, 40000));
    QByteArray jpeg = jpegOf(gradient(16, 16));
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    jpeg[sof + 5] = char(40000 >> 8), jpeg[sof + 6] = char(40000 & 255); // height
    jpeg[sof + 7] = char(40000 >> 8), jpeg[sof + 8] = char(40000 & 255); // width
    const QString riesig = testfiles::writeFile(helperDir() + QStringLiteral("riesig.jpg"), jpeg);
    EXPECT_FALSE(ladeBildInDib(d, riesig));
    EXPECT_TRUE(letzterLadefehler().startsWith(refusal::tooLarge(QString()))) << qPrintable(letzterLadefehler());
    EXPECT_EQ(QSize(d.Width(), d.Height()), QSize(12000, 9000)); // unchanged
}

// A helper that ended at work is a crash unless the system ended processes of the program's
// memory group for want of memory while it worked and a signal or its zygote's end ended it:
// then it is a refusal for memory, which reading the picture alone may not meet.
TEST(DecodingHelper, AHelperEndedWhileTheGroupRanOutOfMemoryIsAMemoryRefusal)
{
    const struct {
        const char *name;
        int signal;
        bool unknown;
        qint64 killsBefore, killsAfter;
        refusal::Kind kind;
    } cases[] = {
        {"its zygote ended for the group's memory", 0, true, 2, 3, refusal::Kind::NotEnoughMemory},
        {"a page of memory refused it", SIGBUS, false, 0, 1, refusal::Kind::NotEnoughMemory},
        {"a crash while the group had memory", SIGSEGV, false, 4, 4, refusal::Kind::DecoderEnded},
        {"its zygote gone while the group had memory", 0, true, 0, 0, refusal::Kind::DecoderEnded},
        {"a status of its own", 0, false, 0, 5, refusal::Kind::DecoderEnded},
        {"no group that counts", SIGBUS, false, -1, -1, refusal::Kind::DecoderEnded},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString how = c.unknown ? QString() : QStringLiteral("durch Signal %1 beendet").arg(c.signal);
        const refusal::Refusal r = decodinghelper::refusalOfHelperEnd(how, c.signal, c.unknown, c.killsBefore, c.killsAfter);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(refusal::worthATryAlone(r.kind), c.kind == refusal::Kind::NotEnoughMemory);
        if (!how.isEmpty()) {
            EXPECT_TRUE(r.detail.contains(how)) << qPrintable(r.detail);
        }
    }
}
