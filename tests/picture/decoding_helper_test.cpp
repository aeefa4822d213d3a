// Covers: src/platform/helper_process.cpp, src/picture/jpeg_codec.cpp, src/picture/picture_alpha.cpp
#include "common/picture_fixtures.h"

#include "common/test_files.h"
#include "large_from_small.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_alpha.h"
#include "picture/picture_limits.h"
#include "picture/picture_loading.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "platform/helper_process.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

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

// How a job of the hostile table ends.
enum class Ends {
    Refused,          // with a reason of its kind
    PictureOrRefused, // with the picture asked for, whole, or a reason of its kind
    Picture,          // with the picture asked for, as the helper made it
    Answered,         // with the answer given
};

struct HostileJob {
    const char *name;
    TestJob job;
    decodinghelper::TestLimits limits;
    Ends ends;
    // The sentence the reason starts with (Refused, PictureOrRefused) and what it holds besides,
    // or the answer (Answered).
    QString (*kind)(const QString &);
    const char *detail;
    // Whether the picture comes back in a block of the job's own (as a large decode's does).
    bool ownBlock = false;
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

// Whatever a helper does (code of a file's choosing could do it there), the job ends with a
// reason, or with what it asked for, and the program goes on; no helper serves a second job (of
// another file), and the next job is answered rightly.
TEST(DecodingHelper, AHostileHelperCostsARefusalNotTheProgram)
{
    const QString program = QString::number(::getpid());
    const HostileJob jobs[] = {
        {"abort", TestJob::Abort, {}, Ends::Refused, refusal::decoderEnded, "Signal 6"},
        // (The address sanitizer ends a process that crashes with a status of its own.)
        {"crash", TestJob::Crash, {}, Ends::Refused, refusal::decoderEnded,
         helperprocess::addressSpaceCanBeLimited() ? "Signal 11" : "Status 1"},
        // (It first tries to lift its processor limit.)
        {"processor time", TestJob::EndlessLoop, {0, 1, 120}, Ends::Refused, refusal::tookTooLong, "Rechenzeit"},
        // The signal of the processor limit can be neither ignored nor caught; blocked, the hard
        // limit ends the helper a second later, long before the wall clock's deadline.
        {"keeping SIGXCPU from ending it", TestJob::KeepProcessorSignal, {}, Ends::Answered, nullptr, "keiner"},
        {"spinning with SIGXCPU blocked", TestJob::SpinBlockingProcessorSignal, {0, 1, 120}, Ends::Refused,
         refusal::tookTooLong, "Rechenzeit"},
        // (Each works a moment first: what it did before it slept or stopped is no work at its
        // deadline, and it ends then.)
        {"wall clock", TestJob::Sleep, {0, 0, 1}, Ends::Refused, refusal::tookTooLong, "länger als 1 s"},
        {"stopping itself", TestJob::Stop, {0, 0, 1}, Ends::Refused, refusal::tookTooLong, "länger als 1 s"},
        {"naming a deadline of a day", TestJob::ClaimLongDeadline, {0, 0, 120}, Ends::Refused, refusal::decoderEnded,
         "passt nicht"},
        {"starting a program", TestJob::StartProgram, {}, Ends::Refused, refusal::decoderEnded, "Signal 31"},
        {"a picture past the request", TestJob::PicturePastRequest, {}, Ends::Refused, refusal::decoderEnded,
         "passt nicht"},
        {"answering twice", TestJob::AnswerTwice, {}, Ends::Answered, nullptr, "bereit"},
        {"signals through its socket", TestJob::SignalThroughSocket, {}, Ends::Answered, nullptr, "keiner"},
        // The block shrinks to nothing, or grows, and comes back while the picture is copied out.
        {"shrinking its block", TestJob::PictureThenShrink, {}, Ends::PictureOrRefused, refusal::decoderEnded, ""},
        {"growing its block", TestJob::PictureThenGrow, {}, Ends::PictureOrRefused, refusal::decoderEnded, ""},
        // A block of the job's own is sealed at its size before the helper has it: it can neither
        // shrink nor grow, and the picture comes over as the helper made it.
        {"shrinking a block of its own", TestJob::PictureThenShrink, {}, Ends::Picture, nullptr, "", true},
        {"growing a block of its own", TestJob::PictureThenGrow, {}, Ends::Picture, nullptr, "", true},
        // After all the jobs above, a helper has served this one job only.
        {"serving a second job", TestJob::JobsServed, {}, Ends::Answered, nullptr, "1"},
    };
    const QSize asked(3000, 2000);
    const cDIBSection expected = testPicture(asked);
    for (const HostileJob &j : jobs) {
        SCOPED_TRACE(j.name);
        // Jobs that may end either way are run a dozen times.
        for (int time = 0; time < (j.ends == Ends::PictureOrRefused ? 12 : 1); ++time) {
            const int before = decodinghelper::helpersStarted();
            QString answer;
            cDIBSection picture;
            const bool withPicture = j.ends != Ends::Refused && j.ends != Ends::Answered;
            const bool ok = decodinghelper::runTestJob(j.job, j.limits, program, answer, &picture,
                                                       withPicture || j.job == TestJob::PicturePastRequest ? asked : QSize(),
                                                       j.ownBlock);
            switch (j.ends) {
            case Ends::Refused:
                EXPECT_FALSE(ok);
                EXPECT_TRUE(answer.startsWith(j.kind(QString()))) << qPrintable(answer);
                EXPECT_TRUE(answer.contains(QString::fromUtf8(j.detail))) << qPrintable(answer);
                break;
            case Ends::PictureOrRefused:
                // (What the pixels hold is the helper's to say, and a block cut while copied out
                // reads as zeros: only the size asked for is the program's.)
                if (ok) {
                    EXPECT_EQ(QSize(picture.Width(), picture.Height()), asked);
                } else {
                    EXPECT_TRUE(answer.startsWith(j.kind(QString()))) << qPrintable(answer);
                }
                break;
            case Ends::Picture:
                EXPECT_TRUE(ok) << qPrintable(answer);
                EXPECT_TRUE(sameBuffers(picture, expected));
                break;
            case Ends::Answered:
                EXPECT_TRUE(ok) << qPrintable(answer);
                EXPECT_EQ(answer, QString::fromUtf8(j.detail));
                break;
            }
            QString next;
            EXPECT_TRUE(decodinghelper::runTestJob(TestJob::Answer, {}, QString(), next)) << qPrintable(next);
            EXPECT_EQ(next, QStringLiteral("bereit"));
            // The helper of the job is ended and another forked in its place.
            EXPECT_GT(decodinghelper::helpersStarted(), before);
        }
    }
    // A helper that answers rightly hands its picture over whole.
    QString answer;
    cDIBSection picture;
    ASSERT_TRUE(decodinghelper::runTestJob(TestJob::Picture, {}, QString(), answer, &picture, asked)) << qPrintable(answer);
    EXPECT_TRUE(sameBuffers(picture, expected));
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

// A helper writes no more than a job's share of lines and bytes to the program's log: past it the
// helper is ended and its job refused, and what it wrote before is all the log got of it.
TEST(DecodingHelper, AHelpersLogIsBoundedPerJob)
{
    static int lines = 0;
    static qint64 bytes = 0;
    lines = 0;
    bytes = 0;
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        ++lines;
        bytes += text.toUtf8().size();
    });
    QString answer;
    const bool ok = decodinghelper::runTestJob(TestJob::LogFlood, {}, QString(), answer);
    qInstallMessageHandler(before);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(answer.startsWith(refusal::decoderOverstepped(QString()))) << qPrintable(answer);
    EXPECT_GT(lines, 0);
    EXPECT_LE(lines, decodinghelper::kMostLogLines);
    EXPECT_LE(bytes, decodinghelper::kMostLogBytes);
    QString next;
    EXPECT_TRUE(decodinghelper::runTestJob(TestJob::Answer, {}, QString(), next)) << qPrintable(next);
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
// which decodes into them instead of into fresh memory; a large one comes back in a block of its
// job's own, so that the block kept never holds it.
TEST(DecodingHelper, ABlockKeepsASmallPicturesPagesButNotALargeOnes)
{
    decodinghelper::endHelpers(); // one helper serves the jobs below, its block the only one
    const struct {
        QSize size;
        bool kept;
    } pictures[] = {{{1200, 1000}, true}, {{3000, 2000}, false}, {{2500, 2000}, true}};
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
            EXPECT_LE(held, qint64(8) << 20);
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
