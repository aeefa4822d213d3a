#pragma once
// The decoding helper: where the pixels of picture files come out of the codec libraries
// (FreeImage, libtiff with libjbig, libjpeg-turbo, libpng, Qt's GIF reader) and out of the
// program's own readers. A file from anywhere can make a codec crash, abort, loop or take
// gigabytes; in a helper process (platform/helper_process.h) that costs a refusal, not the
// program.
//
// The program (and each test and benchmark program) calls startDecodingHelpersOrServe() first in
// its main: a process started as a helper serves its jobs there and ends; any other goes on, and
// from then on every decode of a file's pixels, every quarter turn and mirror of a file and every
// read-back of one runs in a helper. Where it is not called (the fuzz targets, the tools of the
// build) the same code runs in the process itself.
//
// Each job runs under limits the program draws from what the file declares before a codec sees it
// (its probe, its header) and sets on the helper from outside: an address space of 128 MiB beyond what the helper has mapped, plus the
// file, plus 16 bytes for each pixel the picture declares, never beyond three quarters of the
// machine's memory (where no size can be read, that ceiling); processor time of 10 s plus one
// for each 4 million pixels (four times that under the sanitizers); and twice that as wall-clock
// time, plus 5 s, stretched up to four times for a helper still at work then that has not yet
// had its processor time (on a busy machine it gets less of the processor). The processor limit
// is a hard one: a helper past it is ended a second later, whatever it does. A job that reaches
// one is refused with the reason; so is a helper that crashes or aborts.
//
// The helper hands a picture back in a block of shared memory, which the program reads through
// its descriptor, never through a mapping (whose size the helper could change under the reader):
// a small one whole, in pages the block keeps for the next job, a large one piece by piece through
// the block's start, the helper giving back each piece's memory as it goes. Every figure of the
// answer is checked against the request and the file's header first. A helper serves one job, of
// one file; the next gets a helper forked ahead for it.

#include "picture/decoding_seam.h"
#include "picture/jpeg_scale.h"
#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <sys/types.h>
#include <vector>

class cDIBSection;
class PictureProgress;

namespace pixelturn {
enum class Transform;
}
namespace pictureturn {
enum class Result;
}
namespace jpegturn {
enum class Result;
}

namespace decodinghelper {

// When this process was started as a decoding helper, serves its caller until it goes and ends
// the process; otherwise makes the process hand its decodes to helpers and returns.
void startDecodingHelpersOrServe();

// Which reader a decode asks for.
enum class Reader : quint8 {
    Content, // the reader that what the file holds names (chooseDecoder)
    Jpeg,    // the JPEG decoder, whatever the file holds
    Tga,     // the TGA reader, whatever the file holds
    Pcx,     // the PCX reader, whatever the file holds
};

struct DecodeJob {
    Reader reader = Reader::Content;
    // The file's name: its ending chooses among readers where the content does not.
    QString name;
    // With the picture's alpha (picturealpha::decodeWithAlpha) where its reader gives one.
    bool withAlpha = false;
    // For Reader::Jpeg: the size to decode at, as decodeJpegFileScaled chooses it.
    JpegScaleChooser scale;
    // For a whole decode without alpha: the one drawing the caller makes of the picture. Where the
    // picture comes out at the size its header declares and the drawing is smaller, the helper
    // hands back that drawing in its place (outcome.drawn), the same pixels the caller would draw.
    NearestDrawChooser draw;
};

struct DecodeOutcome {
    cDIBSection *picture = nullptr; // where the picture goes (left as it was on failure)
    cDIBSection *alpha = nullptr;   // where its alpha goes, for withAlpha (emptied where it has none)
    // The size the file declares (JPEG), 0 x 0 where none was read.
    QSize declared{0, 0};
    // Why there is no picture.
    refusal::Refusal reason;
    // True where `picture` holds the job's drawing (its `to` size), not the whole picture.
    bool drawn = false;
};

// Decodes the file at `path` (opened here, read there). False with the reason. A file a helper
// refused for what its bytes are (refusal::ofTheMoment is false) is refused again for the same
// job with that verdict, no helper started, while it is the same file of the same size and
// modification time.
bool decodeFile(const QString &path, const DecodeJob &job, DecodeOutcome &outcome);
// Decodes the bytes of a file held in memory.
bool decodeBytes(const QByteArray &bytes, const DecodeJob &job, DecodeOutcome &outcome);

// The quarter turns and mirrors of a file held in memory, run where decodes run; `progress`
// follows them. As pictureturn::transformPictureFile and jpegturn::transformJpeg.
pictureturn::Result transformPicture(const QByteArray &bytes, const QString &name, pixelturn::Transform transform,
                                     QByteArray &out, PictureProgress *progress, refusal::Refusal *why);
jpegturn::Result transformJpeg(const QByteArray &bytes, pixelturn::Transform transform, QByteArray &out,
                               PictureProgress *progress, int quality, refusal::Refusal *why);

// The refusal of a job whose helper ended at work otherwise than killed: `how` its end in words
// (Helper::reap), `signal` the signal that ended it (0: none), `unknown` where its end was told
// to no one (its zygote went, and the helper with it). A crash, unless the system ended processes
// of the program's memory group for want of memory while it worked (the group's count went from
// `killsBefore` to `killsAfter`, readGroupMemoryKills) and a signal or its zygote's end ended it
// (the system may have ended the zygote; a page of memory it was refused ends it with SIGBUS):
// then the group's memory ended it, a refusal of the moment. A crash while the group had memory,
// or an end with a status of its own, stays one.
refusal::Refusal refusalOfHelperEnd(const QString &how, int signal, bool unknown, qint64 killsBefore, qint64 killsAfter);

// Makes room for a picture read alone after pictures read at once (the memory or time the others
// took refused it): ends the idle helpers of every priority once those that served are ended
// (their processes and blocks), and gives the memory this process's threads freed back to the
// system, so that the read finds what one thread reading the pictures in turn finds. For the
// moment the others are done.
void makeRoomToReadAlone();

// Ends every helper and waits for it, and tells how many of the helpers' lines were left out of
// the log (kMostHelperLogLines). The program's helpers end so when it ends; a process that
// ends without its static destructors (a forked child's _exit) calls this first. Later decodes
// start new helpers.
void endHelpers();

// What a helper may write to the program's log for one job: past it, the helper is ended and its
// job refused (refusal::Kind::DecoderOverstepped), so that no file's code rotates the user's own
// lines out of the log.
inline constexpr int kMostLogLines = 1000;
inline constexpr qint64 kMostLogBytes = qint64(256) << 10;

// What all helpers together may write to the program's log in the process's life: past it, their
// lines are counted, not written (to the log nor to the standard error). The log keeps two files
// of programlog::kLogLimit, so helpers alone never rotate a line of the program's own out of it;
// the share holds a few lines of thousands of files (libtiff's warnings, at most four a file).
// The first line past the share says that what follows is only counted, and one line tells how
// many were left out when the helpers end (at the end of the program, or endHelpers).
inline constexpr int kMostHelperLogLines = 5000;
inline constexpr qint64 kMostHelperLogBytes = qint64(512) << 10;

// For tests: the helpers' share of the log starts anew, as at the program's start (how many lines
// were left out of the share before told first).
void startHelperLogShareAnew();

// A result of up to this size (a picture of up to 5 megapixels) lies in the block whole, and the
// block keeps its pages from one job to the next: the helper decodes its next picture into pages
// it has. Pages given back and taken again cost a fault each (under a hypervisor tens of
// microseconds: several times the decode of the picture they hold), pages kept cost the memory.
inline constexpr qint64 kKeptBetweenJobs = qint64(16) << 20;

// For tests and measurements: helper processes of the calling thread's priority started since
// the program started, and running now.
int helpersStarted();
int helpersRunning();
// For tests: the memory the blocks of the calling thread's idle helpers hold between jobs (a
// small result's pages stay for the next one; a large one passes through the block's start).
qint64 idleBlocksHeld();
// For tests: the process the helpers are forked from, -1 when none runs.
pid_t decoderPid();

// For tests: `change` gets the size of each picture a helper's answer names, as the program reads
// it, before the program checks it (to play a helper that names another); an empty function takes
// it away.
void setAnswerSizeSeam(std::function<void(qint32 &width, qint32 &height)> change);

// For tests: `fault` is asked before each decode of a file (decodeFile) and, where it answers
// true, the decode is refused with the refusal it gives, whatever the file holds, as a helper that
// ended, ran out of time or memory or could not be started refuses it; an empty function takes
// it away.
void setDecodeFaultSeam(std::function<bool(const QString &path, refusal::Refusal &refused)> fault);
// The same for each decode of bytes held in memory (decodeBytes), and for each turn
// (transformPicture, transformJpeg).
void setDecodeBytesFaultSeam(std::function<bool(refusal::Refusal &refused)> fault);
void setTurnFaultSeam(std::function<bool(refusal::Refusal &refused)> fault);
// For tests: `told` is called with the helper's pid before the program waits for each piece
// (from 0) of a large picture it copies out of the helper; an empty function takes it away.
void setPieceWaitSeam(std::function<void(pid_t helper, int piece)> told);
// For tests: `change` gets where a helper (its pid given) names each part of a large picture in
// its own memory (its place in the answer and its address there), as the program reads it,
// before the program checks it (to play a helper that names other memory), and whether the program
// copies it from there (false: as where the system lets no process read another's memory, the
// picture comes through the job's block); an empty function takes it away.
void setCopyAcrossSeam(std::function<void(pid_t helper, qint64 &at, quint64 &address, bool &allowed)> change);

// For tests of the helpers themselves: a job that does in a helper what it is told (what code of a
// file's choosing could do there; served by the helpers of test programs only, setTestJobServer) instead of decoding, under the limits given (0: the ceiling, no
// processor limit, a minute). Answer, OpenFile (the system's answer to opening `path`),
// SignalThroughSocket (the calls that would have the system signal process `path` that it let
// through), KeepProcessorSignal (the ways to keep SIGXCPU from ending it that it let through),
// JobsServed (the jobs the helper has served, this one counted) and MemoryFlood (the memory it
// got) answer with what the helper saw, LogUnderName logs a warning under the category named
// `path`, LogFlood logs 20,000 lines of 4,000 characters under the codec's category; the Picture
// jobs answer with a picture of the size asked for, whose bytes tell where they lie (each pixel x, y from the top: x, y,
// x ^ y, each taken modulo 256), PicturePastRequest with one a column wider, and
// PictureThenShrink and PictureThenGrow then shrink the block to nothing or grow it while the
// caller copies it out, and PictureThenStopReading reads nothing more once it named the first
// piece of a picture handed over in pieces, and PictureNamedPastBlock names its picture to end
// `path` bytes past the block kept between jobs, and says nothing more. Marked answers whether an earlier job marked its
// process, and its process id, and marks it. WorkFor uses the processor until `path` milliseconds have passed, then
// answers; SpinBlockingProcessorSignal ignores and blocks SIGXCPU where it can and uses the
// processor for ever. The others end the helper, answer twice or name a deadline of their own.
enum class TestJob : quint8 {
    Answer,
    Abort,
    Crash,
    EndlessLoop,
    MemoryFlood,
    Sleep, // after a fifth of a second's work, as Stop does
    OpenFile,
    StartProgram,
    Stop,
    SignalThroughSocket,
    LogUnderName,
    AnswerTwice,
    ClaimLongDeadline,
    Picture,
    PicturePastRequest,
    PictureThenShrink,
    PictureThenGrow,
    WorkFor,
    KeepProcessorSignal,
    SpinBlockingProcessorSignal,
    LogFlood,
    JobsServed,
    PictureThenStopReading,
    Marked,
    PictureNamedPastBlock,
    SignalProcesses,
};
struct TestLimits {
    qint64 addressSpace = 0;
    int processorSeconds = 0;
    int wallSeconds = 0;
};
// What a test job may do on the helper's side: its socket, the block its answer goes in, and the
// words it says besides its answer.
class TestJobSide
{
public:
    virtual int socket() const = 0;
    virtual int blockFd() const = 0;
    // The jobs the helper was sent, this one counted.
    virtual int jobsServed() const = 0;
    // Where an answer names one of its pictures to lie in the block.
    struct NamedPicture {
        QSize size;
        qint64 at = 0;
    };
    // Sends `answer` as the job's result now (a job that answers twice), naming `pictures` to lie
    // in the block where each says, whatever the block holds (none: an answer without a picture).
    virtual void answerNow(const QString &answer, const std::vector<NamedPicture> &pictures) = 0;
    // Names a deadline of its own for its job (never believed).
    virtual void claimDeadline(int seconds) = 0;

protected:
    ~TestJobSide() = default;
};
// Serves a test job in a helper: the answer, or a picture (and what the helper does while the
// caller reads it), where it does not end the helper.
using TestJobServer = std::function<void(TestJob job, QSize asked, const QString &path, TestJobSide &side,
                                         QString &answer, cDIBSection &picture, std::function<void()> &whileRead)>;
// Installed by a test program before startDecodingHelpersOrServe, so that its helpers serve test
// jobs; the program's own helpers refuse them.
void setTestJobServer(TestJobServer server);
// Runs a test job: true with the helper's answer (and its picture, where `picture` is given);
// false with the reason the caller is given for how the job ended. With `ownBlock`, a picture
// asked for that is larger than the block kept between jobs comes back in a block of the job's
// own, as a large decode's does.
bool runTestJob(TestJob job, const TestLimits &limits, const QString &path, QString &answer,
                cDIBSection *picture = nullptr, QSize asked = QSize(), bool ownBlock = false);

} // namespace decodinghelper
