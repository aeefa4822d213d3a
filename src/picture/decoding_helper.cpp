#include "picture/decoding_helper.h"

#include "picture/declared_bounds.h"
#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/jpeg_turn.h"
#include "picture/pcx_reader.h"
#include "picture/picture_alpha.h"
#include "picture/picture_decoders.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_limits.h"
#include "picture/picture_parallel.h"
#include "picture/picture_probe.h"
#include "picture/picture_turn.h"
#include "picture/refusal_reasons.h"
#include "picture/tga_reader.h"
#include "picture/tiff_turn.h"
#include "platform/group_limits.h"
#include "platform/helper_process.h"
#include "platform/hook.h"
#include "platform/posix_io.h"
#include "platform/system_memory.h"

#include <QBuffer>
#include <QFile>
#include <QDataStream>
#include <QImageReader>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <malloc.h>
#include <unistd.h>


namespace decodinghelper {

namespace {

using helperprocess::Helper;
using helperprocess::Message;
using helperprocess::OwnedFd;
using helperprocess::SharedBlock;

constexpr char kMode[] = "decoder";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlowBuild = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr int kSlowBuild = 4;
#else
constexpr int kSlowBuild = 1;
#endif
#else
constexpr int kSlowBuild = 1;
#endif

// What goes to the helper, and what comes back. Each request carries a number of its own, and
// every note of its job carries it back.
enum class Job : quint8 { Decode = 1, TurnPicture = 2, TurnJpeg = 3, Test = 4 };
enum class Note : quint8 {
    Log = 1,      // a message of the helper's log categories
    Progress = 2, // a turn's progress in percent
    Header = 3,   // the size a JPEG declares; the caller answers with Target
    Budget = 4,   // limits a helper names for its job: never believed (the caller sets them)
    Result = 5,   // the job's end
    Target = 6,   // (to the helper) the size to decode a JPEG at
    Piece = 7,    // a piece of a large result lies at the block's start
    Next = 8,     // (to the helper) that piece is read; after Lies: whether it was copied
    Lies = 9,     // where the parts of a large result lie in the helper's own memory
};
// A plain decode of a picture of this size or more gets a block of its own (below) all the same:
// a helper serves one file, so a block kept between jobs is mapped afresh in every helper, a page
// of 4 KiB at a time, where the helper's own pixel memory from this size on takes pages of 2 MiB
// and the picture is copied out of it in one call.
constexpr qint64 kOwnBlockFrom = qint64(4) << 20;
// A result larger than kKeptBetweenJobs passes through the block's start in pieces of this size,
// each written there once the caller has read the one before and its memory given back by the helper, so that
// neither process holds the picture twice over and no page of the block is taken afresh (a
// multiple of the huge page of pixel memory). Where the caller sent a block large enough for the
// result (a block of the job's own, sized for the picture it expects and sealed at that size), the
// result is written there whole instead, through the block's descriptor: no round trip a piece,
// and no page of the block mapped in either process (shared memory comes in pages of 4 KiB, and
// under a hypervisor a page first touched through a new mapping costs tens of microseconds: more
// than the copy through the descriptor, which maps none).
constexpr std::size_t kPassOnPiece = std::size_t(8) << 20;
// A result for a block of the job's own of up to this size is not written at all: the helper
// names where it lies in its own memory and the caller copies it from there into its picture
// (one copy, in huge pages on both sides, no page of shared memory taken and given back), while
// the helper waits; only where the system lets the program read no other process's memory is it
// written into the block. Meanwhile the picture is held twice over, so larger ones are written.
constexpr qint64 kCopiedAcrossUpTo = qint64(128) << 20;
// Whether the system lets the program read a helper's memory (until it once refuses).
std::atomic<bool> g_copyAcross{true};
// Where a second picture (the alpha) lies in the block: at a multiple of this.
constexpr qint64 kBlockAlign = qint64(2) << 20;

qint64 alignedUp(qint64 v)
{
    return (v + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
}

QDataStream &streamOn(QDataStream &s)
{
    s.setVersion(QDataStream::Qt_6_0);
    return s;
}

QByteArray note(Note n, quint32 job, const std::function<void(QDataStream &)> &body = {})
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    streamOn(s) << quint8(n) << job;
    if (body)
        body(s);
    return b;
}

// A note (or a request) as read: its kind and its job's number, and the stream at what follows.
struct Heard {
    explicit Heard(const QByteArray &bytes)
        : in(bytes)
    {
        streamOn(in) >> kind >> job;
    }
    // Whether all read of it so far could be read.
    bool ok() const { return in.status() == QDataStream::Ok; }
    // Whether it is a note of `n` for the job `number`, all read of it so far read whole.
    bool is(Note n, quint32 number) const { return ok() && Note(kind) == n && job == number; }

    QDataStream in;
    quint8 kind = 0;
    quint32 job = 0;
};

// ---- limits -----------------------------------------------------------------------------------

// The address space, processor time and wall-clock time of a job over a file of `fileBytes` bytes
// whose picture declares `pixels` (0: unknown).
struct Budget {
    qint64 addressSpace = 0; // beyond what the helper had mapped before the job
    int processorSeconds = 0;
    int wallSeconds = 0;
    // What the picture's size asks for, where the memory available now gave the job less.
    qint64 wanted = 0;
};

// `coding`: what a turn's coders take beside the picture (tiffturn::codingBytes).
Budget budgetFor(qint64 pixels, qint64 fileBytes, qint64 available, qint64 coding = 0)
{
    Budget b;
    const qint64 machine = helperprocess::addressSpaceCeiling();
    const qint64 ceiling = available > 0 ? std::min(available, machine) : machine;
    const qint64 want = pixels > 0 && pixels < machine / 16 ? (qint64(128) << 20) + fileBytes + 16 * pixels + coding : machine;
    b.addressSpace = std::min(want, ceiling);
    if (want > ceiling && want <= machine)
        b.wanted = want;
    // The processor time follows the picture's size, never the memory free at the moment.
    const qint64 known = pixels > 0 ? std::min<qint64>(pixels, machine / 3) : qint64(100) << 20;
    b.processorSeconds = int((10 + known / 4'000'000) * kSlowBuild);
    b.wallSeconds = 2 * b.processorSeconds + 5;
    return b;
}

quint16 be16(const QByteArray &b, qsizetype at)
{
    return quint16((uchar(b[at]) << 8) | uchar(b[at + 1]));
}
quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}

// The pixels the picture in `bytes` declares, as far as its header tells them before any codec
// sees it; 0 where it does not.
qint64 declaredPixels(const QByteArray &bytes, const PictureProbe &probe, Reader reader, const QString &name)
{
    if (reader == Reader::Content && probe.width > 0 && probe.height > 0) {
        // A header may declare any size; past what fits a number, the product means "too many".
        if (probe.width > std::numeric_limits<qint64>::max() / probe.height)
            return std::numeric_limits<qint64>::max();
        return probe.width * probe.height;
    }
    const bool jpeg = reader == Reader::Jpeg || (reader == Reader::Content && probe.kind == PictureKind::Jpeg);
    if (jpeg) {
        std::vector<jpegsegments::Segment> segments;
        qsizetype end = 0;
        if (!jpegsegments::headerSegments(bytes, segments, end) || end + 9 > bytes.size())
            return 0;
        // Past the tables, the frame: its lines and columns.
        for (qsizetype i = end; i + 9 <= bytes.size();) {
            if (uchar(bytes[i]) != 0xFF)
                return 0;
            const uchar m = uchar(bytes[i + 1]);
            if (m == 0xFF) {
                ++i;
                continue;
            }
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC)
                return qint64(be16(bytes, i + 5)) * be16(bytes, i + 7);
            if (m == 0xDA || m == 0xD9)
                return 0;
            i += 2 + be16(bytes, i + 2);
        }
        return 0;
    }
    const QString e = name.right(4).toLower();
    const bool tga = reader == Reader::Tga || (reader == Reader::Content && probe.kind == PictureKind::Tga)
                     || (reader == Reader::Content && probe.kind == PictureKind::Unknown && e == QLatin1String(".tga"));
    const bool pcx = reader == Reader::Pcx || (reader == Reader::Content && probe.kind == PictureKind::Pcx)
                     || (reader == Reader::Content && probe.kind == PictureKind::Unknown && e == QLatin1String(".pcx"));
    if (tga && bytes.size() >= 18)
        return qint64(le16(bytes, 12)) * le16(bytes, 14);
    if (pcx && bytes.size() >= 12)
        return (qint64(le16(bytes, 8)) - le16(bytes, 4) + 1) * (qint64(le16(bytes, 10)) - le16(bytes, 6) + 1);
    if (reader == Reader::Content && (probe.kind == PictureKind::Bmp || probe.kind == PictureKind::Ico)) {
        CImageInfo info;
        info.readFromBytes(bytes.left(64 * 1024));
        if (info.Width() > 0 && info.Height() > 0)
            return qint64(info.Width()) * info.Height();
    }
    return 0;
}

// ---- the work itself, wherever it runs --------------------------------------------------------

struct DecodeResult {
    cDIBSection rgb, alpha;
    QSize declared;
    refusal::Refusal reason;
};

bool decodeHere(const QByteArray &bytes, const DecodeJob &job, DecodeResult &r)
{
    try {
        switch (job.reader) {
        case Reader::Jpeg: return decodeJpegBytesHere(bytes, r.rgb, job.scale, &r.declared, &r.reason);
        case Reader::Tga: {
            TgaReader tga;
            tga.setAutoscale(false);
            tga.loadFromData(bytes);
            return pictureFromReader(tga, tga.IsTGA(), "LoadTGA", r.rgb, r.reason);
        }
        case Reader::Pcx: {
            PcxReader pcx;
            pcx.setAutoscale(false);
            pcx.loadFromData(bytes);
            return pictureFromReader(pcx, pcx.IsPCX(), "LoadPCX", r.rgb, r.reason);
        }
        case Reader::Content:
            if (job.withAlpha)
                return picturealpha::decodeWithAlphaHere(bytes, probePictureData(bytes), r.rgb, r.alpha, &r.reason);
            return decodeChosen(bytes, job.name, r.rgb, r.reason);
        }
    } catch (const std::bad_alloc &) {
        r.reason = {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")};
    }
    return false;
}

// The file of a job, read through its descriptor: its start read at once, its bytes mapped
// whole only when a reader needs them so (a JPEG is read in pieces, as the program always read it).
class JobFile
{
public:
    explicit JobFile(int fd) : m_fd(fd) {}
    JobFile(const JobFile &) = delete;
    JobFile &operator=(const JobFile &) = delete;
    ~JobFile()
    {
        if (m_data)
            ::munmap(m_data, size_t(m_size));
    }
    // False with the reason for a file that is not regular or larger than any picture file.
    bool check(refusal::Refusal &reason)
    {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            reason = {refusal::Kind::NotAFile, QStringLiteral("Not a regular file")};
            return false;
        }
        if (st.st_size > kMostPictureFileBytes) {
            reason = {refusal::Kind::TooLarge, QStringLiteral("The file is too large")};
            return false;
        }
        m_size = st.st_size;
        return true;
    }
    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }
    // The file's first bytes (up to 256 KiB: a JPEG's header with its metadata before the frame).
    const QByteArray &head()
    {
        if (m_head.isNull()) {
            m_head.resize(std::min<qint64>(m_size, qint64(256) << 10));
            qsizetype got = 0;
            posixio::readAllAt(m_fd, m_head.data(), m_head.size(), 0, &got);
            m_head.resize(got);
        }
        return m_head;
    }
    // The whole file mapped for reading; false with the reason when it cannot be.
    bool map(refusal::Refusal &reason)
    {
        if (m_data || m_size == 0)
            return true;
        void *p = ::mmap(nullptr, size_t(m_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, m_fd, 0);
        if (p == MAP_FAILED) {
            reason = refusal::ofReadError(errno);
            return false;
        }
        m_data = static_cast<char *>(p);
        return true;
    }
    QByteArray bytes() const { return m_data ? QByteArray::fromRawData(m_data, m_size) : QByteArray(); }

private:
    int m_fd;
    qint64 m_size = 0;
    QByteArray m_head;
    char *m_data = nullptr;
};

// Decodes the job's file.
bool decodeJobFile(JobFile &file, const DecodeJob &job, DecodeResult &r)
{
    if (!file.check(r.reason))
        return false;
    // What the file holds, told from its start as the loaders always told it.
    const QByteArray &head = file.head();
    const PictureProbe start = probePictureData(head.left(64 * 1024));
    const bool jpeg = job.reader == Reader::Jpeg
                      || (job.reader == Reader::Content && !job.withAlpha && start.kind == PictureKind::Jpeg);
    if (jpeg) {
        if (job.reader == Reader::Content && start.refusal) {
            r.reason = *start.refusal;
            return false;
        }
        try {
            if (decodeJpegDescriptor(file.fd(), r.rgb, job.scale, &r.declared, &r.reason))
                return true;
        } catch (const std::bad_alloc &) {
            r.reason = {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")};
        }
        return false;
    }
    if (!file.map(r.reason))
        return false;
    return decodeHere(file.bytes(), job, r);
}

// Opens a picture file for reading where it lies; the reason when it cannot be.
OwnedFd openPicture(const QString &path, refusal::Refusal &reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reason = refusal::ofOpenError(path, errno);
        return OwnedFd();
    }
    OwnedFd f(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = {refusal::Kind::NotAFile, QStringLiteral("Not a regular file: ") + path};
        return OwnedFd();
    }
    return f;
}

// A file of the bytes held in memory, to be handed to a helper.
OwnedFd fileOfBytes(const QByteArray &bytes, refusal::Refusal &reason)
{
    const int fd = ::memfd_create("mirvomirvo-file", MFD_CLOEXEC);
    OwnedFd f(fd);
    if (fd < 0 || ::ftruncate(fd, off_t(bytes.size())) != 0) {
        reason = {refusal::Kind::NotEnoughMemory, QString::fromLocal8Bit(std::strerror(errno))};
        return OwnedFd();
    }
    if (const int error = posixio::writeAllAt(fd, bytes.constData(), bytes.size(), 0); error != 0) {
        reason = {refusal::Kind::NotEnoughMemory, QString::fromLocal8Bit(std::strerror(error))};
        return OwnedFd();
    }
    return f;
}

// ---- in the helper ----------------------------------------------------------------------------

// For tests: the test jobs a test program's helpers serve (setTestJobServer).
Hook<void(TestJob, QSize, const QString &, TestJobSide &, QString &, cDIBSection &, std::function<void()> &)> testJobHook{
    "DecodingTestJob", testSeam};

// The helper's side of one job: its socket, its block, the notes it sends.
class Serving : public dibdetail::SharedSlot, public TestJobSide
{
public:
    explicit Serving(int socket) : m_socket(socket) {}

    void serve();

    // SharedSlot: the job's block, lent to one picture at a time.
    uchar *lend(std::size_t bytes, std::size_t &capacity) override
    {
        std::lock_guard<std::mutex> guard(m_slotLock);
        // (A block of the job's own, sealed at its size, is written, never lent.)
        const qint64 has = m_block.size();
        if (!m_lending || m_lent || !m_block.fd() || qint64(bytes) > kKeptBetweenJobs || has > kKeptBetweenJobs
            || m_block.sealed())
            return nullptr;
        if (has < qint64(bytes) ? !m_block.resize(alignedUp(qint64(bytes)), true) : !m_block.map(true))
            return nullptr;
        m_lent = m_block.data();
        capacity = std::size_t(m_block.mappedSize());
        return m_lent;
    }
    void returned(uchar *p) override
    {
        std::lock_guard<std::mutex> guard(m_slotLock);
        if (p == m_lent)
            m_lent = nullptr;
    }

    void send(const QByteArray &b) { helperprocess::sendMessage(m_socket, b); }
    // The number of the job served now.
    quint32 job() const { return m_job; }

    // TestJobSide
    int socket() const override { return m_socket; }
    int blockFd() const override { return m_block.fd(); }
    int jobsServed() const override { return m_jobsServed; }
    void answerNow(const QString &answer, const std::vector<NamedPicture> &pictures) override
    {
        QByteArray b = result(true, {}, QSize(), 0, answer);
        QDataStream s(&b, QIODevice::Append);
        streamOn(s) << qint32(pictures.size());
        for (const NamedPicture &p : pictures)
            s << qint32(p.size.width()) << qint32(p.size.height()) << p.at;
        s << qint64(0) << qint64(0);
        send(b);
    }
    void claimDeadline(int seconds) override
    {
        send(note(Note::Budget, m_job, [&](QDataStream &s) { s << qint64(0) << qint32(seconds); }));
    }

private:
    void runJob(Message &m);
    void decodeJob(QDataStream &in, JobFile &file);
    void turnJob(Job kind, QDataStream &in, const QByteArray &bytes);
    void testJob(QDataStream &in);
    // The Result note's start; what lies in the block follows it.
    QByteArray result(bool ok, const refusal::Refusal &reason, QSize declared = QSize(), qint32 code = 0,
                      const QString &why = QString()) const;
    // A Result note with nothing in the block.
    QByteArray resultWithout(bool ok, const refusal::Refusal &reason, QSize declared = QSize(), qint32 code = 0,
                             const QString &why = QString()) const;
    // Where the pictures and bytes of the result lie in the block, put there when not yet; a large
    // result is taken over, to be passed on after the Result note.
    bool place(cDIBSection &rgb, cDIBSection &alpha, const QByteArray &bytes, QDataStream &out);
    // Passes on the large result taken over, piece by piece, or where it lies for the caller to
    // copy; false when the caller broke off.
    bool passOn();
    struct Pending;
    // Writes a large result into a block of the job's own, each picture from its end, its memory
    // given back as it goes (so that the picture is not held twice over).
    bool writeWhole(Pending &p);
    // The caller's next message; a caller gone ends the helper.
    QByteArray fromCaller();
    QSize askTarget(QSize header);

    int m_socket;
    quint32 m_job = 0;
    // The jobs it was sent (for tests: one, the program's helpers serve one job each).
    int m_jobsServed = 0;
    // The block of the jobs, kept mapped from one job to the next while the caller keeps it.
    SharedBlock m_block;
    std::mutex m_slotLock;
    bool m_lending = false;
    uchar *m_lent = nullptr;
    // A large result, where each part lies among the result's bytes.
    struct Pending {
        cDIBSection pictures[2];
        qint64 at[2] = {0, 0};
        QByteArray bytes;
        qint64 bytesAt = 0;
        bool any = false;
        // Whether the caller copies it from the helper's memory (else it passes through the block).
        bool across = false;
    } m_pending;
    // For test jobs: what the helper does while the caller reads a part of the result.
    std::function<void()> m_whileRead;
};

Serving *g_serving = nullptr;

void forwardMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!g_serving)
        return;
    g_serving->send(note(Note::Log, g_serving->job(), [&](QDataStream &s) {
        s << qint32(type) << QByteArray(context.category ? context.category : "default") << text.left(4000);
    }));
}

QByteArray Serving::result(bool ok, const refusal::Refusal &reason, QSize declared, qint32 code, const QString &why) const
{
    return note(Note::Result, m_job, [&](QDataStream &s) { s << ok << reason << declared << code << why; });
}

QByteArray Serving::resultWithout(bool ok, const refusal::Refusal &reason, QSize declared, qint32 code,
                                  const QString &why) const
{
    QByteArray b = result(ok, reason, declared, code, why);
    QDataStream s(&b, QIODevice::Append);
    streamOn(s) << qint32(0) << qint64(0) << qint64(0);
    return b;
}

QByteArray Serving::fromCaller()
{
    Message m;
    if (helperprocess::receiveMessage(m_socket, m) != helperprocess::Received::Message)
        ::_exit(0);
    return std::move(m.bytes);
}

QSize Serving::askTarget(QSize header)
{
    send(note(Note::Header, m_job, [&](QDataStream &s) { s << header; }));
    Heard heard(fromCaller());
    QSize target;
    heard.in >> target;
    return heard.is(Note::Target, m_job) ? target : QSize();
}

bool Serving::place(cDIBSection &rgb, cDIBSection &alpha, const QByteArray &bytes, QDataStream &out)
{
    struct Piece {
        const uchar *from = nullptr;
        qint64 length = 0;
        qint64 at = 0;
        qint32 w = 0, h = 0;
        cDIBSection *picture = nullptr;
    };
    std::vector<Piece> pieces;
    qint64 end = 0;
    bool rgbInBlock = false;
    if (rgb.isCreated()) {
        rgbInBlock = m_lent && rgb.DIBSectionBitsPtr() == m_lent;
        pieces.push_back({rgb.DIBSectionBitsPtr(), qint64(rgb.byteCount()), 0, rgb.Width(), rgb.Height(), &rgb});
        end = qint64(rgb.byteCount());
    }
    qint64 alphaAt = 0;
    if (alpha.isCreated()) {
        const qint64 at = alphaAt = alignedUp(end);
        pieces.push_back({alpha.DIBSectionBitsPtr(), qint64(alpha.byteCount()), at, alpha.Width(), alpha.Height(), &alpha});
        end = at + qint64(alpha.byteCount());
    }
    const qint64 bytesAt = alignedUp(end);
    if (!bytes.isEmpty())
        end = bytesAt + bytes.size();
    if (rgbInBlock && end > m_block.mappedSize())
        return false; // (only plain decodes lend the block, and they carry nothing more)
    const qint64 has = m_block.size();
    const bool large = !rgbInBlock && (end > kKeptBetweenJobs || m_block.sealed());
    // A large result is taken over, to be passed on after the Result note.
    const auto takeOver = [&] {
        m_pending = {};
        m_pending.pictures[0].swap(rgb);
        m_pending.pictures[1].swap(alpha);
        m_pending.at[1] = alphaAt;
        m_pending.bytes = bytes;
        m_pending.bytesAt = bytesAt;
        m_pending.any = true;
    };
    if (large && end <= has) {
        // A block of the job's own: the caller copies the result from here, or the block takes it
        // whole.
        takeOver();
        m_pending.across = end <= kCopiedAcrossUpTo;
        if (!m_pending.across) {
            Pending p = std::move(m_pending);
            m_pending = {};
            if (!writeWhole(p))
                return false;
        }
    } else if (large) {
        // A large result goes piece by piece through the block's start; the pages the block keeps
        // beyond it stay for the next small one.
        if (has < qint64(kPassOnPiece) ? !m_block.resize(qint64(kPassOnPiece), true) : !m_block.map(true))
            return false;
        takeOver();
    } else {
        if (!rgbInBlock && end > 0 && (has < end ? !m_block.resize(end, true) : !m_block.map(true)))
            return false;
        for (const Piece &p : pieces)
            if (!(rgbInBlock && p.at == 0))
                std::memcpy(m_block.data() + p.at, p.from, size_t(p.length));
        if (!bytes.isEmpty())
            std::memcpy(m_block.data() + bytesAt, bytes.constData(), size_t(bytes.size()));
    }
    out << qint32(pieces.size());
    for (const Piece &p : pieces)
        out << p.w << p.h << p.at;
    out << qint64(bytesAt) << qint64(bytes.size());
    return true;
}

bool Serving::passOn()
{
    if (!m_pending.any)
        return true;
    Pending p = std::move(m_pending);
    m_pending = {};
    if (p.across) {
        // Where each part lies here; the caller answers once it has copied them, or asks for them
        // in its block.
        send(note(Note::Lies, m_job, [&](QDataStream &s) {
            s << qint32((p.pictures[0].isCreated() ? 1 : 0) + (p.pictures[1].isCreated() ? 1 : 0) + (p.bytes.isEmpty() ? 0 : 1));
            for (int i = 0; i < 2; ++i)
                if (p.pictures[i].isCreated())
                    s << p.at[i] << quint64(reinterpret_cast<std::uintptr_t>(p.pictures[i].DIBSectionBitsPtr()));
            if (!p.bytes.isEmpty())
                s << p.bytesAt << quint64(reinterpret_cast<std::uintptr_t>(p.bytes.constData()));
        }));
        if (m_whileRead)
            m_whileRead();
        Heard heard(fromCaller());
        bool copied = false;
        heard.in >> copied;
        if (!heard.is(Note::Next, m_job))
            return false;
        if (copied)
            return true;
        const bool written = writeWhole(p);
        send(note(Note::Piece, m_job, [&](QDataStream &s) { s << written; }));
        return written;
    }
    // Each piece is written to the block's start, its memory given back, named, and read by the
    // caller before the next.
    const auto write = [this](const uchar *from, qint64 n) {
        std::memcpy(m_block.data(), from, size_t(n));
        return true;
    };
    const auto named = [this](qint64 at, qint64 n) {
        send(note(Note::Piece, m_job, [&](QDataStream &s) { s << at << n; }));
        if (m_whileRead)
            m_whileRead();
        return Heard(fromCaller()).is(Note::Next, m_job);
    };
    // Each picture from its end, its memory given back as it goes.
    for (int i = 0; i < 2; ++i) {
        const qint64 at = p.at[i];
        const auto take = [&](const uchar *from, std::size_t, std::size_t n) { return write(from, qint64(n)); };
        const auto given = [&](std::size_t off, std::size_t n) { return named(at + qint64(off), qint64(n)); };
        if (p.pictures[i].isCreated() && !p.pictures[i].handOutFromEnd(kPassOnPiece, take, given))
            return false;
    }
    for (qint64 end = p.bytes.size(); end > 0;) {
        const qint64 start = (end - 1) / qint64(kPassOnPiece) * qint64(kPassOnPiece);
        write(reinterpret_cast<const uchar *>(p.bytes.constData()) + start, end - start);
        if (!named(p.bytesAt + start, end - start))
            return false;
        end = start;
    }
    return true;
}

bool Serving::writeWhole(Pending &p)
{
    for (int i = 0; i < 2; ++i) {
        const qint64 at = p.at[i];
        const auto write = [&](const uchar *from, std::size_t off, std::size_t n) {
            return m_block.writeAt(at + qint64(off), from, qint64(n));
        };
        if (p.pictures[i].isCreated() && !p.pictures[i].handOutFromEnd(kPassOnPiece, write))
            return false;
    }
    return p.bytes.isEmpty()
           || m_block.writeAt(p.bytesAt, reinterpret_cast<const uchar *>(p.bytes.constData()), p.bytes.size());
}

void Serving::decodeJob(QDataStream &in, JobFile &file)
{
    quint8 reader = 0;
    bool withAlpha = false, scaled = false;
    DecodeJob job;
    // The caller's answer for the size it read from the file's first bytes, where it could.
    QSize guessedHeader, guessedTarget;
    // The caller's one drawing of the picture, where it makes only one.
    bool drawAsked = false;
    NearestDraw draw;
    in >> reader >> withAlpha >> scaled >> job.name >> guessedHeader >> guessedTarget >> drawAsked;
    if (drawAsked)
        in >> draw.from >> draw.to;
    job.reader = Reader(reader);
    job.withAlpha = withAlpha;
    if (scaled)
        job.scale = [=, this](QSize header) {
            return !guessedHeader.isEmpty() && header == guessedHeader ? guessedTarget : askTarget(header);
        };

    DecodeResult r;
    {
        std::lock_guard<std::mutex> guard(m_slotLock);
        // A picture the caller draws smaller is decoded into the helper's own memory (its pages
        // come 2 MiB at a time), the drawing alone into the block.
        m_lending = !withAlpha && !drawAsked;
    }
    const bool ok = decodeJobFile(file, job, r);
    // The drawing in place of the picture, where it came out at the size the caller drew it for.
    if (ok && drawAsked && !withAlpha && r.rgb.isCreated() && QSize(r.rgb.Width(), r.rgb.Height()) == guessedHeader
        && drawingShrinks(draw, guessedHeader)) {
        cDIBSection drawn;
        if (drawn.Create(draw.to.width(), draw.to.height())) {
            r.rgb.StretchPicture(drawn, 0, 0, draw.to.width(), draw.to.height(), draw.from.x(), draw.from.y(),
                                 draw.from.width(), draw.from.height());
            r.rgb.swap(drawn);
        }
    }
    QByteArray answer = result(ok, ok ? refusal::Refusal{} : r.reason, r.declared);
    QDataStream out(&answer, QIODevice::Append);
    streamOn(out);
    if (!ok)
        out << qint32(0) << qint64(0) << qint64(0);
    else if (!place(r.rgb, r.alpha, QByteArray(), out))
        answer = resultWithout(false, {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")},
                               r.declared);
    {
        std::lock_guard<std::mutex> guard(m_slotLock);
        m_lending = false;
    }
    send(answer);
    passOn();
}

void Serving::turnJob(Job kind, QDataStream &in, const QByteArray &bytes)
{
    qint32 transform = 0, quality = 95, threads = 1;
    QString name;
    if (kind == Job::TurnPicture)
        in >> name >> transform >> threads;
    else
        in >> transform >> quality;
    // As many threads as the caller's own picture work would use, never more than it runs on.
    picpar::setThreadCount(std::clamp(int(threads), 1, picpar::processorsOfProcess()));
    struct Restored {
        ~Restored() { picpar::setThreadCount(0); }
    } restored;

    PictureProgress progress;
    int sent = -1;
    progress.step = [&](int percent) {
        if (percent != sent) {
            sent = percent;
            send(note(Note::Progress, m_job, [&](QDataStream &s) { s << qint32(percent); }));
        }
    };
    QByteArray made;
    refusal::Refusal why;
    qint32 code = 0;
    try {
        if (kind == Job::TurnPicture)
            code = qint32(pictureturn::transformPictureFileHere(bytes, name, pixelturn::Transform(transform), made, &progress, &why));
        else
            code = qint32(jpegturn::transformJpegHere(bytes, pixelturn::Transform(transform), made, &progress, quality, &why));
    } catch (const std::bad_alloc &) {
        code = kind == Job::TurnPicture ? qint32(pictureturn::Result::Unreadable) : qint32(jpegturn::Result::Unreadable);
        why = {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")};
    }
    // The turn's reason goes as the result's refusal, its kind with it.
    QByteArray answer = result(true, why, QSize(), code);
    QDataStream out(&answer, QIODevice::Append);
    streamOn(out);
    cDIBSection none1, none2;
    if (!place(none1, none2, made, out))
        answer = resultWithout(false, {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the turned file")},
                               QSize(), code);
    send(answer);
    passOn();
}

void Serving::testJob(QDataStream &in)
{
    quint8 job = 0;
    QSize asked;
    QString path;
    in >> job >> asked >> path;
    // Test jobs are served by the helpers of test programs only, which install them.
    if (!testJobHook.isSet() || in.status() != QDataStream::Ok) {
        send(resultWithout(false, {refusal::Kind::DecoderEnded, QStringLiteral("[Dekoder] Testauftrag hier nicht bekannt")}));
        return;
    }
    QString answer;
    cDIBSection picture;
    testJobHook(TestJob(job), asked, path, *this, answer, picture, m_whileRead);
    if (!picture.isCreated()) {
        m_whileRead = nullptr;
        send(resultWithout(true, {}, QSize(), 0, answer));
        return;
    }
    QByteArray answered = result(true, {}, QSize(), 0, answer);
    QDataStream out(&answered, QIODevice::Append);
    streamOn(out);
    cDIBSection none;
    if (!place(picture, none, QByteArray(), out))
        answered = resultWithout(false, {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")});
    send(answered);
    if (!m_pending.any && m_whileRead)
        m_whileRead();
    passOn();
    m_whileRead = nullptr;
}

void Serving::runJob(Message &m)
{
    Heard request(m.bytes);
    QDataStream &in = request.in;
    const quint8 kind = request.kind;
    m_job = request.job;
    ++m_jobsServed;
    // The job's file and block come with it.
    if (m.fds.size() < 2)
        return send(resultWithout(false, {refusal::Kind::DecoderEnded, QStringLiteral("[Dekoder] Auftrag ohne Datei")}));
    // The caller's block: the one mapped still, or a new one.
    if (!m_block.isBlock(m.fds[1].get()))
        m_block = SharedBlock(std::move(m.fds[1]));
    JobFile file(m.fds[0].get());
    refusal::Refusal reason;
    if (Job(kind) == Job::Test) {
        testJob(in);
    } else if (Job(kind) == Job::Decode) {
        decodeJob(in, file);
    } else if (!file.check(reason) || !file.map(reason)) {
        send(resultWithout(false, reason));
    } else {
        turnJob(Job(kind), in, file.bytes());
    }
    // The job's file goes; the block stays mapped for the next job.
    dibdetail::releaseSpare();
}

void Serving::serve()
{
    for (;;) {
        Message m;
        if (helperprocess::receiveMessage(m_socket, m) != helperprocess::Received::Message)
            return;
        runJob(m);
    }
}

// Loads what the decoders load on first use while files may still be opened: the codec library's
// start, Qt's GIF reader (a plugin).
void prepareDecoders()
{
    StarteFreeImage();
    static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\x01\x00\x01\x00"
                              "\x00\x02\x02\x44\x01\x00;";
    QByteArray bytes(gif, sizeof gif - 1);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    reader.read();
}

// ---- the caller's side ------------------------------------------------------------------------

// The helpers of the calling thread's priority: those started by a thread of lowered priority
// (the thumbnail workers) keep it.
struct Pools {
    // The zygote is made first, so that it ends after the pools' helpers.
    Pools() { helperprocess::prepareHelpers(kMode); }
    std::mutex lock;
    std::map<int, std::unique_ptr<helperprocess::Pool>> byPriority;
};

Pools &pools()
{
    // Ended with the process's other statics: their helpers are waited for then.
    static Pools p;
    return p;
}

helperprocess::Pool &poolOfThisThread()
{
    Pools &all = pools();
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    std::lock_guard<std::mutex> guard(all.lock);
    std::unique_ptr<helperprocess::Pool> &p = all.byPriority[errno == 0 ? nice : 0];
    if (!p)
        p = std::make_unique<helperprocess::Pool>(kMode, errno == 0 ? nice : 0, std::max(2, QThread::idealThreadCount()));
    return *p;
}

// The log category a helper's message is written under: one of those of the code that runs
// there, or one for any other name a helper gives (no name of its choosing is kept).
QLoggingCategory &categoryNamed(const QByteArray &name)
{
    // Kept to the end of the process: the lines about the helpers' share of the log are written
    // as the process's statics go.
    static auto *codec = new QLoggingCategory("mirvomirvo.codec", QtWarningMsg);
    static auto *imageio = new QLoggingCategory("qt.gui.imageio");
    static auto *other = new QLoggingCategory("mirvomirvo.decoder");
    if (name == "default")
        return *QLoggingCategory::defaultCategory();
    for (QLoggingCategory *c : {codec, imageio})
        if (name == c->categoryName())
            return *c;
    return *other;
}

// The helpers' share of the program's log (kMostHelperLogLines): what they wrote of it together,
// and what they had to leave out. Made once and kept to the end of the process, so that a line of
// a thread that outlives main() still finds it.
struct HelperLogShare {
    std::mutex lock;
    int lines = 0;
    qint64 bytes = 0;
    // Left out past the share, and of those the ones already told.
    qint64 leftOut = 0, leftOutBytes = 0, toldLeftOut = 0, toldLeftOutBytes = 0;
};

HelperLogShare &helperLogShare()
{
    static auto *share = new HelperLogShare;
    return *share;
}

// Tells in one line how many of the helpers' lines were left out since that was last told.
void tellLeftOutLines()
{
    HelperLogShare &share = helperLogShare();
    qint64 lines = 0, bytes = 0;
    {
        std::lock_guard<std::mutex> guard(share.lock);
        lines = share.leftOut - share.toldLeftOut;
        bytes = share.leftOutBytes - share.toldLeftOutBytes;
        share.toldLeftOut = share.leftOut;
        share.toldLeftOutBytes = share.leftOutBytes;
    }
    if (lines > 0)
        qCWarning(categoryNamed("mirvomirvo.decoder")).noquote()
            << QStringLiteral("%1 Zeilen der Dekoder (%2 KB) kamen nicht ins Protokoll: ihr Teil davon war ausgeschöpft")
                   .arg(lines)
                   .arg((bytes + 1023) >> 10);
}

// At the end of the process, what was left out is told.
struct LeftOutToldAtEnd {
    ~LeftOutToldAtEnd() { tellLeftOutLines(); }
};

// Whether the helpers' share of the log takes a line of `bytes` more; a line past it is counted.
bool shareTakes(qint64 bytes)
{
    HelperLogShare &share = helperLogShare();
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(share.lock);
        if (share.lines < kMostHelperLogLines && share.bytes + bytes <= kMostHelperLogBytes) {
            ++share.lines;
            share.bytes += bytes;
            return true;
        }
        first = share.leftOut == 0;
        ++share.leftOut;
        share.leftOutBytes += bytes;
    }
    if (first) {
        static LeftOutToldAtEnd toldAtEnd;
        qCWarning(categoryNamed("mirvomirvo.decoder")).noquote()
            << QStringLiteral("Die Dekoder haben ihren Teil des Protokolls ausgeschöpft (%1 Zeilen oder %2 KB); "
                              "was sie weiter melden, wird nur gezählt")
                   .arg(kMostHelperLogLines)
                   .arg(kMostHelperLogBytes >> 10);
    }
    return false;
}

// A line of a helper's log, written to the program's within the helpers' share.
void relogged(QDataStream &in)
{
    qint32 type = 0;
    QByteArray category;
    QString text;
    in >> type >> category >> text;
    QLoggingCategory &c = categoryNamed(category);
    text.truncate(4000);
    const bool on = QtMsgType(type) == QtDebugMsg ? c.isDebugEnabled()
                    : QtMsgType(type) == QtInfoMsg ? c.isInfoEnabled()
                                                   : c.isWarningEnabled();
    // (The line as the log holds it: its time and category besides the text.)
    if (!on || !shareTakes(32 + qint64(std::strlen(c.categoryName())) + text.toUtf8().size()))
        return;
    QMessageLogger logger;
    switch (QtMsgType(type)) {
    case QtDebugMsg: logger.debug(c).noquote() << text; break;
    case QtInfoMsg: logger.info(c).noquote() << text; break;
    default: logger.warning(c).noquote() << text; break;
    }
}

// What a job hands back.
struct JobResult {
    bool ok = false;
    refusal::Refusal reason;
    QSize declared;
    qint32 code = 0;
    QString why;
    cDIBSection pictures[2];
    QByteArray bytes;
};

// What the program expects of a job's answer, drawn from its request and from what it read of the
// file itself: every figure the helper gives back is checked against it before it is used.
struct Expected {
    // The limits the helper runs the job under: no picture or file it makes is larger.
    Budget budget;
    // The pixels the file's header declares where no picture of it has more (0: unknown).
    qint64 mostPixels = 0;
    // The size the JPEG frame declares, where the program read it.
    QSize header;
    // The widest and tallest picture the file's header declares (invalid: the program read none),
    // and the size of the drawing of it asked for, which may be narrower or shorter than the
    // picture but not both (invalid: none).
    QSize mostSize, drawing;
    // How many pictures the answer holds, and of which size where the request named one.
    int fewestPictures = 0, mostPictures = 0;
    QSize picture;
    // Whether it may hold bytes (a turned file).
    bool bytes = false;
    // The bytes of the picture the program expects back, where they are more than the block kept
    // between jobs holds (0: none): the job gets a block of its own of this size, sealed at it
    // before the helper has it, which a result of up to that size fills whole.
    qint64 ownBlock = 0;
    // The codes of its kind (a turn's result), and those that refuse the file (-1: none).
    int lastCode = 0, refusedCode = -1, refusedCodeToo = -1;

    bool refuses(int code) const { return code >= 0 && (code == refusedCode || code == refusedCodeToo); }
};

// The memory a job may take at most: three quarters of what the machine has available now, and
// of what the program's control group leaves it where that is less.
qint64 availableForJobs()
{
    qint64 available = readSystemMemory().availableBytes;
    if (const qint64 group = readGroupLimits().memoryLeft; group >= 0)
        available = available > 0 ? std::min(available, group) : group;
    return available > 0 ? std::max<qint64>(1, available / 4 * 3) : 0;
}

// The most bytes a picture or file of the answer may take: no more than the helper's memory.
qint64 mostBytes(const Expected &e)
{
    return e.budget.addressSpace > 0 ? e.budget.addressSpace : helperprocess::addressSpaceCeiling();
}

// Whether a picture of w x h fits what was expected.
bool pictureFits(qint32 w, qint32 h, const Expected &e)
{
    if (!pictureSizeReadable(w, h) || qint64(cDIBSection::bytesPerScanLine(w)) * h > mostBytes(e))
        return false;
    if (e.mostPixels > 0 && qint64(w) * h > e.mostPixels)
        return false;
    if (e.mostSize.isValid() && (w > e.mostSize.width() || h > e.mostSize.height()) && QSize(w, h) != e.drawing)
        return false;
    return !e.picture.isValid() || QSize(w, h) == e.picture;
}

// Whether the size the helper says the file declares is one a JPEG can declare, and the one the
// program read where it did.
bool declaredFits(QSize declared, const Expected &e)
{
    if (declared == QSize() || declared == QSize(0, 0))
        return true;
    if (declared.width() < 1 || declared.height() < 1 || declared.width() > 0xFFFF || declared.height() > 0xFFFF)
        return false;
    return e.header.isEmpty() || declared == e.header;
}

// For tests: told before each wait for a piece of a large picture.
Hook<void(pid_t, int)> pieceWaitHook{"DecoderPieceWait", testSeam};

// How the taking of an answer ended: taken, no memory for it here, an answer that does not fit,
// or the helper's wait ended otherwise (`waited` tells how: a deadline that passed while the
// picture was copied out, a helper that ended, the user who broke off).
enum class Taken { Yes, NoMemory, Wrong, Stopped };

// The size of a block of the job's own for a picture of `size` the program expects back: the
// picture's bytes, where it fits what was expected and is larger than the block kept between jobs
// holds; else 0 (none).
qint64 ownBlockFor(QSize size, const Expected &e)
{
    if (size.width() <= 0 || size.height() <= 0 || !pictureFits(size.width(), size.height(), e))
        return 0;
    const qint64 bytes = qint64(cDIBSection::bytesPerScanLine(size.width())) * size.height();
    return bytes >= kOwnBlockFrom ? bytes : 0;
}

// What a test makes of the size of each picture an answer names, as a helper could name it.
Hook<void(qint32 &width, qint32 &height)> answerSizeHook{"Antwortgroesse", testSeam};
// What a test makes of where a helper names a part of a large answer in its memory, as a helper
// could name it, and of whether the system lets the program copy it from there.
Hook<void(pid_t helper, qint64 &at, quint64 &address, bool &allowed)> copyAcrossHook{"KopieAusDemDekoder", testSeam};

// The pictures and bytes of an answer, checked against what was expected and read out of the
// block through its descriptor, never through a mapping (which the helper could shrink under the
// reader): a short read is an answer that does not fit the block. A large result comes piece by
// piece, each part from its end, each piece where and as large as the program expects it.
// While pieces come the copy is at work: a deadline that passes meanwhile is stretched 5 s at a
// time up to `latest`, as the decode's is for a helper at work; one that passes with no piece
// since ends the copy.
// A job with a block of its own (`own`, sealed at the size the program gave it before the helper
// had it) finds a result of up to that size there whole.
Taken takeAnswer(QDataStream &in, Helper &h, SharedBlock *own, const helperprocess::Watch &watch,
                 std::chrono::steady_clock::time_point latest, quint32 number, const Expected &e, JobResult &r,
                 Helper::Wait &waited)
{
    struct Placed {
        qint32 w = 0, h = 0;
        qint64 at = 0;
    } placed[2];
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0 || count > 2)
        return Taken::Wrong;
    for (qint32 i = 0; i < count; ++i) {
        in >> placed[i].w >> placed[i].h >> placed[i].at;
        answerSizeHook(placed[i].w, placed[i].h);
    }
    qint64 bytesAt = 0, bytesLength = 0;
    in >> bytesAt >> bytesLength;
    if (in.status() != QDataStream::Ok)
        return Taken::Wrong;
    if (!r.ok)
        return count == 0 && bytesLength == 0 ? Taken::Yes : Taken::Wrong;
    if (count < e.fewestPictures || count > e.mostPictures || bytesLength < 0 || (bytesLength > 0 && !e.bytes)
        || bytesLength > mostBytes(e))
        return Taken::Wrong;
    // Where each part goes, and where the result ends among its bytes.
    struct Part {
        qint64 at = 0, length = 0;
        uchar *to = nullptr;
    };
    std::vector<Part> parts;
    cDIBSection copies[2];
    // Each part lies where the helper is to put it: the first at the start, each next one at the
    // next multiple of the alignment past the one before. A part named elsewhere is no answer.
    qint64 laid = 0;
    for (qint32 i = 0; i < count; ++i) {
        const Placed &p = placed[i];
        // A second picture (the alpha) is the first one's size.
        if (!pictureFits(p.w, p.h, e) || (i > 0 && (p.w != placed[0].w || p.h != placed[0].h)) || p.at != laid)
            return Taken::Wrong;
        if (!copies[i].createForOverwrite(p.w, p.h))
            return Taken::NoMemory;
        parts.push_back({p.at, qint64(copies[i].BytesPerScanLine()) * p.h, copies[i].DIBSectionBitsPtr()});
        laid = alignedUp(p.at + parts.back().length);
    }
    if (bytesLength > 0 && bytesAt != laid)
        return Taken::Wrong;
    QByteArray bytes;
    if (bytesLength > 0) {
        try {
            bytes = QByteArray(qsizetype(bytesLength), Qt::Uninitialized);
        } catch (const std::bad_alloc &) {
            return Taken::NoMemory;
        }
        parts.push_back({bytesAt, bytesLength, reinterpret_cast<uchar *>(bytes.data())});
    }
    qint64 end = 0;
    for (const Part &p : parts) {
        if (p.at < 0 || p.at > std::numeric_limits<qint64>::max() - p.length)
            return Taken::Wrong;
        end = std::max(end, p.at + p.length);
    }
    // What lies whole in the block: up to the bound of a block kept between jobs, or what a block
    // of the job's own holds (its size the program's, sealed).
    SharedBlock &block = own ? *own : h.block();
    if (!own && end <= kKeptBetweenJobs) {
        for (const Part &p : parts)
            if (!block.readAt(p.at, p.to, p.length))
                return Taken::Wrong;
    } else if (own && end <= e.ownBlock) {
        // Up to a bound the helper names where the parts lie in its memory, and they are copied
        // from there while it waits; else (or where the system refuses that) they lie in the block.
        bool copied = false;
        if (end <= kCopiedAcrossUpTo) {
            Message m;
            if (waited = h.wait(m, watch); waited != Helper::Wait::Message)
                return Taken::Stopped;
            Heard said(m.bytes);
            qint32 named = 0;
            said.in >> named;
            if (!said.is(Note::Lies, number) || named != qint32(parts.size()))
                return Taken::Wrong;
            std::vector<quint64> where(parts.size());
            bool allowed = g_copyAcross.load();
            for (std::size_t i = 0; i < parts.size(); ++i) {
                qint64 at = -1;
                said.in >> at >> where[i];
                copyAcrossHook(h.pid(), at, where[i], allowed);
                if (!said.ok() || at != parts[i].at)
                    return Taken::Wrong;
            }
            copied = allowed;
            for (std::size_t i = 0; copied && i < parts.size(); ++i) {
                const Helper::Copied c = h.copyFrom(where[i], parts[i].to, parts[i].length);
                // (A helper that ended meanwhile, killed by the system for memory, is told as such.)
                if (c == Helper::Copied::No && h.gone()) {
                    waited = Helper::Wait::Ended;
                    return Taken::Stopped;
                }
                if (c == Helper::Copied::No)
                    return Taken::Wrong;
                if (c == Helper::Copied::NotAllowed)
                    copied = g_copyAcross = false;
            }
            if (waited = h.send(note(Note::Next, number, [&](QDataStream &s) { s << copied; }), {}, watch);
                waited != Helper::Wait::Message)
                return Taken::Stopped;
            if (!copied) {
                if (waited = h.wait(m, watch); waited != Helper::Wait::Message)
                    return Taken::Stopped;
                Heard written(m.bytes);
                bool ok = false;
                written.in >> ok;
                if (!written.is(Note::Piece, number) || !ok)
                    return Taken::Wrong;
            }
        }
        // Each part from its end, the block's memory given back behind the reader, so that the
        // picture is not held twice over.
        constexpr qint64 piece = qint64(kPassOnPiece);
        for (const Part &p : parts)
            for (qint64 partEnd = copied ? 0 : p.length; partEnd > 0;) {
                const qint64 start = (partEnd - 1) / piece * piece, n = partEnd - start;
                if (!block.readAt(p.at + start, p.to + start, n))
                    return Taken::Wrong;
                block.giveBack(p.at + start, n);
                partEnd = start;
            }
    } else {
        constexpr qint64 piece = qint64(kPassOnPiece);
        int pieces = 0, piecesSinceDeadline = 0;
        helperprocess::Watch copying = watch;
        for (const Part &p : parts)
            for (qint64 partEnd = p.length; partEnd > 0;) {
                const qint64 start = (partEnd - 1) / piece * piece, n = partEnd - start;
                pieceWaitHook(h.pid(), pieces++);
                Message m;
                for (;;) {
                    waited = h.wait(m, copying);
                    if (waited == Helper::Wait::Message)
                        break;
                    const auto now = std::chrono::steady_clock::now();
                    if (waited != Helper::Wait::TimedOut || piecesSinceDeadline == 0 || now >= latest)
                        return Taken::Stopped;
                    copying.deadline = std::min(latest, now + std::chrono::seconds(5));
                    piecesSinceDeadline = 0;
                }
                ++piecesSinceDeadline;
                Heard said(m.bytes);
                qint64 at = -1, length = -1;
                said.in >> at >> length;
                if (!said.is(Note::Piece, number) || at != p.at + start
                    || length != n || !block.readAt(0, p.to + start, n))
                    return Taken::Wrong;
                if (waited = h.send(note(Note::Next, number), {}, copying); waited != Helper::Wait::Message)
                    return Taken::Stopped;
                partEnd = start;
            }
    }
    for (qint32 i = 0; i < count; ++i)
        r.pictures[i].swap(copies[i]);
    r.bytes = std::move(bytes);
    return Taken::Yes;
}

// A memory refusal's detail, with the memory the job had where the moment gave it less than the
// picture's size asks for: not the file's fault, and worth another try.
QString memoryDetail(const QString &detail, const Budget &budget)
{
    if (budget.wanted <= 0)
        return detail;
    return QStringLiteral("%1; the machine had %2 MB available to read it, its size asks for %3 MB")
        .arg(detail)
        .arg(budget.addressSpace >> 20)
        .arg(budget.wanted >> 20);
}

// The numbers of the jobs, each request's its own.
std::atomic<quint32> g_jobNumbers{0};

// The wall-clock deadline of a job. On a busy machine a helper gets less of the processor than
// the deadline assumes: one still at work when its deadline passes, that has not yet had the
// processor time its job may take, is given more time, 5 s at a time up to four times the
// deadline; one that does nothing then (stopped, waiting) ends at the deadline, whatever it did
// before, and so does one that only burns processor time (its processor limit ends it first).
// At work means its processor time grew over the last stretch before the deadline: its time is
// read once shortly before, and again at the deadline.
class JobDeadline
{
public:
    JobDeadline(std::chrono::steady_clock::time_point start, const Budget &budget, const Helper &h)
        : m_start(start), m_budget(budget), m_deadline(start + std::chrono::seconds(budget.wallSeconds)),
          m_latest(start + 4 * std::chrono::seconds(budget.wallSeconds)), m_probeAt(lastStretch(start, m_deadline)),
          m_ticksAtStart(h.processorTicks())
    {
    }

    // The deadline as it stands, when the job started, and the latest it may be moved to.
    std::chrono::steady_clock::time_point deadline() const { return m_deadline; }
    std::chrono::steady_clock::time_point start() const { return m_start; }
    std::chrono::steady_clock::time_point latest() const { return m_latest; }
    // When to look at the helper next: before the deadline, once, then at it.
    std::chrono::steady_clock::time_point next() const { return m_probed ? m_deadline : std::min(m_deadline, m_probeAt); }
    // At next(): whether the job is waited for further (its deadline moved where it was given
    // more time).
    bool goOn(const Helper &h)
    {
        const auto now = std::chrono::steady_clock::now();
        const qint64 ticks = h.processorTicks();
        m_ticksAtEnd = ticks;
        if (!m_probed) {
            // (The stretch is judged whole even where this process itself woke late.)
            m_probed = true;
            m_ticksBefore = ticks;
            m_deadline = std::max(m_deadline, now + (m_deadline - m_probeAt));
            return true;
        }
        const bool atWork = m_ticksBefore >= 0 && ticks > m_ticksBefore;
        const bool timeLeft = m_budget.processorSeconds > 0 && m_ticksAtStart >= 0
                              && ticks - m_ticksAtStart < qint64(m_budget.processorSeconds) * ::sysconf(_SC_CLK_TCK);
        if (atWork && timeLeft && now < m_latest) {
            m_extended = true;
            m_deadline = std::min(m_latest, now + std::chrono::seconds(5));
            m_probeAt = lastStretch(now, m_deadline);
            m_probed = false;
            return true;
        }
        m_ended = now;
        return false;
    }
    // Why the job was ended at its deadline.
    QString reason() const
    {
        if (!m_extended)
            return QStringLiteral("Das Lesen dauerte länger als %1 s").arg(m_budget.wallSeconds);
        // Given more time while it worked: the processor time it got tells how busy the machine was.
        QString detail = QStringLiteral("Das Lesen dauerte länger als %1 s")
                             .arg(std::chrono::duration_cast<std::chrono::seconds>(m_ended - m_start).count());
        if (m_ticksAtEnd >= m_ticksAtStart && m_ticksAtStart >= 0)
            detail += QStringLiteral(", der Dekoder bekam davon %1 s Rechenzeit")
                          .arg((m_ticksAtEnd - m_ticksAtStart) / ::sysconf(_SC_CLK_TCK));
        return detail;
    }

private:
    static std::chrono::steady_clock::time_point lastStretch(std::chrono::steady_clock::time_point from,
                                                             std::chrono::steady_clock::time_point to)
    {
        return to - std::min<std::chrono::steady_clock::duration>(std::chrono::seconds(1), (to - from) / 2);
    }

    std::chrono::steady_clock::time_point m_start;
    Budget m_budget;
    std::chrono::steady_clock::time_point m_deadline, m_latest, m_probeAt, m_ended;
    qint64 m_ticksAtStart = -1, m_ticksBefore = -1, m_ticksAtEnd = -1;
    bool m_probed = false, m_extended = false;
};

// One job in a helper: the helper taken for it, its limits set and the job sent with the file and
// the block, its notes answered and its result taken. A helper serves this one job (one file's);
// the pool ends it afterwards and forks another.
class JobRun
{
public:
    JobRun(Job kind, const std::function<void(QDataStream &)> &body, int file, const Expected &expected,
           const JpegScaleChooser &scale, PictureProgress *progress, JobResult &result)
        : m_kind(kind), m_body(body), m_file(file), m_expected(expected), m_scale(scale), m_progress(progress),
          m_result(result), m_pool(poolOfThisThread())
    {
    }

    // False, with the reason in the result, when the helper ended, ran out of time or memory,
    // answered wrongly or refused the file.
    bool run()
    {
        if (!started())
            return false;
        for (;;) {
            Message m;
            helperprocess::Watch until = m_watch;
            until.deadline = m_deadline->next();
            const Helper::Wait w = m_helper->wait(m, until);
            if (w == Helper::Wait::TimedOut && m_deadline->goOn(*m_helper)) {
                m_watch.deadline = m_deadline->deadline();
                continue;
            }
            if (w != Helper::Wait::Message)
                return failed(w);
            Heard said(m.bytes);
            if (!said.is(Note(said.kind), m_number))
                return wrong();
            switch (Note(said.kind)) {
            case Note::Log:
                if (!logged(said.in, m.bytes.size()))
                    return overstepped(QStringLiteral("mehr als %1 Zeilen oder %2 KB Protokoll").arg(kMostLogLines).arg(kMostLogBytes >> 10));
                continue;
            case Note::Progress: {
                qint32 percent = 0;
                said.in >> percent;
                if (m_progress)
                    m_progress->set(std::clamp(percent, 0, 100));
                continue;
            }
            case Note::Header:
                if (!answeredHeader(said.in))
                    return m_helper ? wrong() : false;
                continue;
            case Note::Result: return finished(said.in);
            default: return wrong();
            }
        }
    }

private:
    // Takes a helper, sets its limits and sends it the job; false with the reason where none
    // took it. One found gone before it took the job is let go and the job given to another, once.
    bool started()
    {
        // A large picture expected gets a block of its own, its size sealed before a helper has it
        // (where it cannot be made, the helper's block serves).
        if (m_expected.ownBlock > 0) {
            QString why;
            m_own = SharedBlock::createSealed(m_expected.ownBlock, why);
        }
        for (int attempt = 0;; ++attempt) {
            QString why;
            bool brokenOff = false, refusedBySystem = false;
            m_helper = m_pool.take(why, &brokenOff, &refusedBySystem);
            if (!m_helper) {
                m_result.reason = brokenOff         ? refusal::Refusal{refusal::Kind::BrokenOff, {}}
                                  : refusedBySystem ? refusal::Refusal{refusal::Kind::SystemRefusedProcess, why}
                                                    : refusal::Refusal{refusal::Kind::DecoderNotStarted, why};
                return false;
            }
            m_number = ++g_jobNumbers;
            m_memoryKills = readGroupMemoryKills();
            QByteArray asked;
            {
                QDataStream s(&asked, QIODevice::WriteOnly);
                streamOn(s) << quint8(m_kind) << m_number;
                m_body(s);
            }
            const Budget &budget = m_expected.budget;
            const auto start = std::chrono::steady_clock::now();
            m_deadline.emplace(start, budget, *m_helper);
            m_watch = {m_deadline->deadline(), 0};
            // Where the address space cannot be limited, the resident memory is watched instead.
            if (!helperprocess::addressSpaceCanBeLimited() && budget.addressSpace > 0)
                m_watch.residentLimit = budget.addressSpace + helperprocess::residentBytes(m_helper->pid());
            const int block = m_own ? m_own->fd() : m_helper->block().fd();
            if (m_helper->limitJob(budget.addressSpace, budget.processorSeconds)
                && m_helper->send(asked, {m_file, block}, m_watch) == Helper::Wait::Message)
                return true;
            const QString how = m_helper->reap();
            const refusal::Refusal ended = endedAtWork(how);
            m_pool.letGo(std::move(m_helper));
            if (attempt > 0) {
                m_result.reason = ended;
                return false;
            }
        }
    }

    // The helper ended and let go, the job refused with `reason`.
    bool refused(const refusal::Refusal &reason)
    {
        if (m_helper) {
            m_helper->kill();
            m_pool.letGo(std::move(m_helper));
        }
        m_result.ok = false;
        m_result.reason = reason;
        return false;
    }

    // An answer that does not fit the job: a note of another job or of no kind, a question the job
    // does not allow, a result whose figures, picture or bytes are not the job's.
    bool wrong() { return refused({refusal::Kind::AnswerNotFitting, {}}); }

    // The refusal for the helper, reaped after it ended (`how`), that ended at work otherwise
    // than killed (refusalOfHelperEnd), its end logged.
    refusal::Refusal endedAtWork(const QString &how) const
    {
        const int sig = m_helper->endedBySignal();
        const bool unknown = m_helper->endUnknown();
        const qint64 kills = m_memoryKills >= 0 ? readGroupMemoryKills() : -1;
        qCWarning(categoryNamed("mirvomirvo.decoder")).noquote()
            << QStringLiteral("Dekoder %1 bei der Arbeit beendet: %2; Abbrüche der Speichergruppe vorher %3, jetzt %4")
                   .arg(m_helper->pid())
                   .arg(unknown ? QStringLiteral("wie, sagt niemand (sein Zygote ging)")
                                : how.isEmpty() ? QStringLiteral("Status 0") : how)
                   .arg(m_memoryKills)
                   .arg(kills);
        return refusalOfHelperEnd(how, sig, unknown, m_memoryKills, kills);
    }

    bool overstepped(const QString &what) { return refused({refusal::Kind::DecoderOverstepped, what}); }

    // The refusal for a wait (or a send) that ended without its message.
    bool failed(Helper::Wait how)
    {
        const Budget &budget = m_expected.budget;
        switch (how) {
        case Helper::Wait::Message: break;
        case Helper::Wait::Ended: {
            // (Its processor time is read before it is waited for: then it is gone.)
            const bool outOfTime = m_helper->usedItsProcessorTime();
            const QString how = m_helper->reap();
            const int sig = m_helper->endedBySignal();
            m_result.ok = false;
            if (sig == SIGXCPU || (sig == SIGKILL && outOfTime))
                m_result.reason = {refusal::Kind::TookTooLong,
                                   QStringLiteral("Das Lesen brauchte mehr Rechenzeit als %1 s").arg(budget.processorSeconds)};
            // A helper killed at work, not by the program: the system ends it first where memory
            // runs short.
            else if (sig == SIGKILL)
                m_result.reason = {refusal::Kind::NotEnoughMemory, QStringLiteral("Dekoder vom System beendet")};
            else
                m_result.reason = endedAtWork(how);
            m_pool.letGo(std::move(m_helper));
            return false;
        }
        case Helper::Wait::TimedOut: return refused({refusal::Kind::TookTooLong, m_deadline->reason()});
        case Helper::Wait::OverMemory:
            return refused({refusal::Kind::NotEnoughMemory,
                            memoryDetail(QStringLiteral("Das Lesen brauchte mehr als %1 MB").arg(budget.addressSpace >> 20), budget)});
        case Helper::Wait::BrokenOff: return refused({refusal::Kind::BrokenOff, {}});
        }
        return wrong();
    }

    // The refusal for a wait for a piece of a large picture (or a send) that ended without its
    // message: how it ended, told as one of the copy.
    bool copyStopped(Helper::Wait how)
    {
        const qint64 seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_deadline->start()).count();
        switch (how) {
        case Helper::Wait::TimedOut:
            return refused({refusal::Kind::TookTooLong,
                            QStringLiteral("Die Zeit lief ab, während das Bild aus dem Dekoder kopiert wurde (nach %1 s)").arg(seconds)});
        case Helper::Wait::OverMemory:
            return refused({refusal::Kind::NotEnoughMemory,
                            QStringLiteral("Der Dekoder brauchte mehr als %1 MB, während das Bild kopiert wurde")
                                .arg(m_expected.budget.addressSpace >> 20)});
        default: return failed(how);
        }
    }

    // A line of the helper's log, written to the program's while the job's share lasts.
    bool logged(QDataStream &in, qint64 bytes)
    {
        ++m_logLines;
        m_logBytes += bytes;
        if (m_logLines > kMostLogLines || m_logBytes > kMostLogBytes)
            return false;
        relogged(in);
        return true;
    }

    // The caller's size for a reduced JPEG, asked once, for a size a JPEG can declare; false where
    // the question was wrong or the answer could not be sent (the job refused then).
    bool answeredHeader(QDataStream &in)
    {
        QSize header;
        in >> header;
        if (in.status() != QDataStream::Ok || !m_scale || m_sizeAsked || !declaredFits(header, m_expected)
            || header.isEmpty())
            return false;
        m_sizeAsked = true;
        const QSize target = m_scale(header);
        const Helper::Wait sent = m_helper->send(note(Note::Target, m_number, [&](QDataStream &s) { s << target; }), {}, m_watch);
        return sent == Helper::Wait::Message || failed(sent);
    }

    // The job's Result: its figures checked, its pictures and bytes taken; the helper handed back
    // to be ended and replaced.
    bool finished(QDataStream &in)
    {
        JobResult &result = m_result;
        in >> result.ok >> result.reason >> result.declared >> result.code >> result.why;
        if (in.status() != QDataStream::Ok
            || (result.ok
                && (result.code < 0 || result.code > m_expected.lastCode || !declaredFits(result.declared, m_expected))))
            return wrong();
        Helper::Wait waited = Helper::Wait::Message;
        const Taken taken = takeAnswer(in, *m_helper, m_own ? &*m_own : nullptr, m_watch, m_deadline->latest(), m_number,
                                       m_expected, result, waited);
        m_own.reset();
        if (taken == Taken::Wrong)
            return wrong();
        if (taken == Taken::Stopped)
            return copyStopped(waited);
        // A block kept between jobs stays small (its size set only: the program maps no block).
        if (m_helper->block().size() > kKeptBetweenJobs)
            m_helper->block().setSize(0);
        // A helper that refused the file, or says more than it was asked, gives no block on.
        const bool refusedFile = !result.ok || m_expected.refuses(result.code);
        if (refusedFile || taken == Taken::NoMemory || m_helper->hasMore())
            m_pool.letGo(std::move(m_helper));
        else
            m_pool.giveBack(std::move(m_helper));
        if (taken == Taken::NoMemory) {
            result.ok = false;
            result.reason = {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory in the program for the picture")};
        } else if (!result.ok && result.reason.kind == refusal::Kind::NotEnoughMemory) {
            result.reason.detail = memoryDetail(result.reason.detail, m_expected.budget);
        }
        return result.ok;
    }

    const Job m_kind;
    const std::function<void(QDataStream &)> &m_body;
    const int m_file;
    const Expected &m_expected;
    const JpegScaleChooser &m_scale;
    PictureProgress *const m_progress;
    JobResult &m_result;
    helperprocess::Pool &m_pool;
    std::unique_ptr<Helper> m_helper;
    // The job's own block, where it has one.
    std::optional<SharedBlock> m_own;
    quint32 m_number = 0;
    std::optional<JobDeadline> m_deadline;
    helperprocess::Watch m_watch;
    bool m_sizeAsked = false;
    // The processes the system had ended for the memory group's memory when the job was sent
    // (readGroupMemoryKills).
    qint64 m_memoryKills = -1;
    int m_logLines = 0;
    qint64 m_logBytes = 0;
};

bool runJob(Job kind, const std::function<void(QDataStream &)> &body, int file, const Expected &expected,
            const JpegScaleChooser &scale, PictureProgress *progress, JobResult &result)
{
    return JobRun(kind, body, file, expected, scale, progress, result).run();
}

// The kind of picture the job's reader reads the file as: the one it is asked for, else the one
// its content names (a TGA or PCX the probe does not tell goes to its reader by its name).
PictureKind kindReadAs(const PictureProbe &probe, const DecodeJob &job)
{
    switch (job.reader) {
    case Reader::Jpeg: return PictureKind::Jpeg;
    case Reader::Tga: return PictureKind::Tga;
    case Reader::Pcx: return PictureKind::Pcx;
    case Reader::Content: break;
    }
    if (probe.kind != PictureKind::Unknown)
        return probe.kind;
    const QString e = job.name.right(4).toLower();
    return e == QLatin1String(".tga") ? PictureKind::Tga : e == QLatin1String(".pcx") ? PictureKind::Pcx : PictureKind::Unknown;
}

// What a decode of the file at `fd` may cost and give back, from what its first bytes declare; the
// size its JPEG frame declares in `header` (empty where none).
Expected expectedOfDecode(int fd, const DecodeJob &job)
{
    Expected e;
    struct stat st {};
    const qint64 fileBytes = ::fstat(fd, &st) == 0 ? st.st_size : 0;
    QByteArray head(qsizetype(std::clamp<qint64>(fileBytes, 0, qint64(256) << 10)), Qt::Uninitialized);
    qsizetype n = 0;
    posixio::readAllAt(fd, head.data(), head.size(), 0, &n);
    head.truncate(n);
    // The rest of the file read where it lies.
    const auto read = [fd](qint64 at, qint64 length) {
        QByteArray b(qsizetype(std::clamp<qint64>(length, 0, qint64(1) << 24)), Qt::Uninitialized);
        qsizetype got = 0;
        if (at < 0 || posixio::readAllAt(fd, b.data(), b.size(), at, &got) != 0)
            got = 0;
        b.truncate(got);
        return b;
    };
    const PictureProbe probe = probePictureSource(head, fileBytes, read);
    const bool jpeg = job.reader == Reader::Jpeg
                      || (job.reader == Reader::Content && !job.withAlpha && probe.kind == PictureKind::Jpeg);
    const qint64 pixels = declaredPixels(head, probe, jpeg ? Reader::Jpeg : job.reader, job.name);
    e.budget = budgetFor(pixels, fileBytes, availableForJobs());
    if (jpeg || job.scale) {
        // A JPEG's picture has no more pixels than its frame declares.
        if (jpeg)
            e.mostPixels = pixels;
        if (!readJpegFrameSize(head, e.header) || e.header.isEmpty())
            e.header = QSize();
    }
    // No picture of any reader is wider or taller than the file's header declares it (a reduced
    // load or a drawing of it is smaller).
    e.mostSize = declaredbounds::mostPictureSize(probe, kindReadAs(probe, job), head, fileBytes, read);
    e.fewestPictures = 1;
    e.mostPictures = job.withAlpha ? 2 : 1;
    return e;
}

bool decodeInHelper(int fd, const DecodeJob &job, DecodeOutcome &outcome)
{
    Expected expected = expectedOfDecode(fd, job);
    // A scaled decode's request carries the caller's answer for the size the frame header in the
    // file's first bytes states, so that the helper need not ask for it: a round trip less while
    // another program holds the processor. The helper asks where the header it reads says otherwise.
    const QSize target = job.scale && !expected.header.isEmpty() ? job.scale(expected.header) : QSize();
    // A caller that draws a part of the whole picture smaller gets that drawing back, not the whole
    // picture: the helper draws it as the caller would, and the program reads the drawing's bytes
    // only. Asked for the size the header declares; a picture that comes out otherwise comes whole.
    std::optional<NearestDraw> draw;
    if (job.draw && !job.scale && !job.withAlpha && !expected.header.isEmpty())
        draw = job.draw(expected.header);
    if (draw && !drawingShrinks(*draw, expected.header))
        draw.reset();
    if (draw)
        expected.drawing = draw->to;
    // A plain decode of a large picture whose size the program read makes it in a block of the
    // job's own.
    if (!job.withAlpha && !draw)
        expected.ownBlock = ownBlockFor(target.isValid() ? target : expected.header, expected);
    JobResult r;
    const bool ok = runJob(
        Job::Decode,
        [&](QDataStream &s) {
            s << quint8(job.reader) << job.withAlpha << bool(job.scale) << job.name << expected.header << target
              << bool(draw);
            if (draw)
                s << draw->from << draw->to;
        },
        fd, expected, job.scale, nullptr, r);
    outcome.declared = r.declared;
    outcome.reason = ok ? refusal::Refusal{} : r.reason;
    outcome.drawn = false;
    if (!ok)
        return false;
    // A picture of the drawing's size is the drawing: the whole picture has more pixels.
    outcome.drawn = draw && r.pictures[0].Width() == draw->to.width() && r.pictures[0].Height() == draw->to.height();
    outcome.picture->swap(r.pictures[0]);
    if (outcome.alpha)
        outcome.alpha->swap(r.pictures[1]);
    return true;
}

// The outcome of a decode done here: its declared size, and its pictures or its reason.
bool handOver(bool ok, DecodeResult &r, DecodeOutcome &outcome)
{
    outcome.declared = r.declared;
    outcome.reason = ok ? refusal::Refusal{} : r.reason;
    if (!ok)
        return false;
    outcome.picture->swap(r.rgb);
    if (outcome.alpha)
        outcome.alpha->swap(r.alpha);
    return true;
}

bool decodeInProcess(const QByteArray &bytes, const DecodeJob &job, DecodeOutcome &outcome)
{
    DecodeResult r;
    const bool ok = decodeHere(bytes, job, r);
    return handOver(ok, r, outcome);
}

// For tests: a turn refused as a helper's failure refuses it.
Hook<bool(refusal::Refusal &)> turnFaultHook{"TurnFault", testSeam};

// A turn's job in a helper: the turned file in r.bytes; false with the reason when the helper gave
// no result.
bool turnInHelper(Job kind, const std::function<void(QDataStream &)> &body, const QByteArray &bytes, const QString &name,
                  PictureProgress *progress, JobResult &r)
{
    if (turnFaultHook(r.reason))
        return false;
    OwnedFd file = fileOfBytes(bytes, r.reason);
    if (!file.valid())
        return false;
    const Reader reader = kind == Job::TurnJpeg ? Reader::Jpeg : Reader::Content;
    Expected e;
    // A turn's coders each take their compression's working memory (the helper codes on as many
    // threads as the caller's picture work may use).
    const qint64 coding = kind == Job::TurnPicture ? tiffturn::codingBytes(bytes, picpar::threadCount()) : 0;
    e.budget = budgetFor(declaredPixels(bytes, probePictureData(bytes), reader, name), bytes.size(), availableForJobs(),
                         coding);
    e.bytes = true;
    e.lastCode = kind == Job::TurnJpeg ? int(jpegturn::Result::FurtherPicturesRefused) : int(pictureturn::Result::NoPageShown);
    e.refusedCode = kind == Job::TurnJpeg ? int(jpegturn::Result::Unreadable) : int(pictureturn::Result::Unreadable);
    if (kind == Job::TurnPicture)
        e.refusedCodeToo = int(pictureturn::Result::NoPageShown);
    return runJob(kind, body, file.get(), e, {}, progress, r);
}

} // namespace

// ---- public -----------------------------------------------------------------------------------

namespace {

// For tests: a decode of a file refused as a helper's failure refuses it.
Hook<bool(const QString &, refusal::Refusal &)> decodeFaultHook{"DecodeFault", testSeam};
Hook<bool(refusal::Refusal &)> decodeBytesFaultHook{"DecodeBytesFault", testSeam};

} // namespace

void setDecodeFaultSeam(std::function<bool(const QString &path, refusal::Refusal &refused)> fault)
{
    decodeFaultHook.set(std::move(fault));
}

void setAnswerSizeSeam(std::function<void(qint32 &width, qint32 &height)> change)
{
    answerSizeHook.set(std::move(change));
}

void setDecodeBytesFaultSeam(std::function<bool(refusal::Refusal &refused)> fault)
{
    decodeBytesFaultHook.set(std::move(fault));
}

void setTurnFaultSeam(std::function<bool(refusal::Refusal &refused)> fault)
{
    turnFaultHook.set(std::move(fault));
}

void setTestJobServer(TestJobServer server)
{
    testJobHook.set(std::move(server));
}

void setPieceWaitSeam(std::function<void(pid_t helper, int piece)> told)
{
    pieceWaitHook.set(std::move(told));
}

void setCopyAcrossSeam(std::function<void(pid_t helper, qint64 &at, quint64 &address, bool &allowed)> change)
{
    copyAcrossHook.set(std::move(change));
}

void startDecodingHelpersOrServe()
{
    const int socket = helperprocess::startedAsHelper(kMode, [] {
        // In the zygote: a core file of a helper that a hostile file made crash helps no one; the
        // decoders' libraries are started once for every helper.
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        helperprocess::setAddressSpaceCeiling();
        prepareDecoders();
        // The program's own categories are all passed on from its helpers: the caller's rules
        // decide what is written. (Set here, once: each helper would weigh every category anew.)
        QLoggingCategory::setFilterRules(QStringLiteral("mirvomirvo.*=true"));
    });
    if (socket < 0) {
        seam::handDecodesToHelpers();
        // The zygote readies itself while the program starts.
        pools();
        return;
    }
    QString why;
    if (!helperprocess::enterSandbox(socket, why))
        std::fprintf(stderr, "mirvomirvo: the decoding helper runs without its seccomp filter (%s)\n", qPrintable(why));
    // A helper serves job after job: the decoders' working memory (up to 32 MiB a block) stays in
    // its heap from one job to the next, up to 64 MiB of it free, instead of being mapped afresh
    // and its pages faulted in again for every picture.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // The threads a job may start (a turn's coders) share one heap: an arena of its own would
    // take 64 MiB of the job's address space for a thread's few allocations.
    ::mallopt(M_ARENA_MAX, 1);
    Serving serving(socket);
    g_serving = &serving;
    dibdetail::setSharedSlot(&serving);
    qInstallMessageHandler(forwardMessage);
    serving.serve();
    std::fflush(stderr);
    ::_exit(0);
}

namespace {

// The verdicts of the helpers on files they refused for what the files' bytes are (damaged, too
// large, no picture: refusal::ofTheMoment is false), each kept under the file's path and the job
// (its reader, alpha and reduction, which may judge a file otherwise) while the file stays as it
// was judged: the same file and modification time, the same size. Asked again, such a file is
// refused with its verdict and no helper is started for it; a changed file is judged anew. A
// refusal of the moment (a helper that ended or ran out of time, memory short) is never kept.
class KeptVerdicts
{
public:
    // What tells a file changed: which file it is, its size, its modification and change times.
    struct Stand {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modified = 0, changed = 0; // nanoseconds
        bool operator==(const Stand &) const = default;
    };
    // The stand of the file opened as `fd`, nothing where the system tells none.
    static std::optional<Stand> standOf(int fd)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return std::nullopt;
        const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
        return Stand{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
    }

    // The verdict kept on the file at `path`, as it stands, for `job`, into `outcome`; false
    // where none stands.
    bool find(const QString &path, const DecodeJob &job, const Stand &stand, DecodeOutcome &outcome)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_verdicts.find(keyOf(path, job));
        if (it == m_verdicts.end())
            return false;
        if (!(it->second.stand == stand)) {
            m_verdicts.erase(it);
            return false;
        }
        outcome.reason = it->second.reason;
        outcome.declared = it->second.declared;
        return true;
    }

    // Keeps the refusal in `outcome` of the file at `path`, as it stood when it was read, for
    // `job`, where the refusal is the file's.
    void keep(const QString &path, const DecodeJob &job, const Stand &stand, const DecodeOutcome &outcome)
    {
        if (refusal::ofTheMoment(outcome.reason.kind))
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_verdicts.size() >= kMost)
            m_verdicts.clear();
        m_verdicts[keyOf(path, job)] = {stand, outcome.reason, outcome.declared};
    }

private:
    struct Verdict {
        Stand stand;
        refusal::Refusal reason;
        QSize declared;
    };
    // The most verdicts kept: a small record each; past it they are all forgotten (a file is then
    // judged once more).
    static constexpr std::size_t kMost = 4096;

    static QString keyOf(const QString &path, const DecodeJob &job)
    {
        return path + QChar(u'\0') + QString::number(int(job.reader)) + (job.withAlpha ? u'a' : u'-')
               + (job.scale ? u's' : u'-');
    }

    std::mutex m_lock;
    std::map<QString, Verdict> m_verdicts;
};

KeptVerdicts &keptVerdicts()
{
    // Never destroyed: a worker thread may still judge a file as the process's statics go.
    static auto *kept = new KeptVerdicts;
    return *kept;
}

} // namespace

bool decodeFile(const QString &path, const DecodeJob &job, DecodeOutcome &outcome)
{
    if (refusal::Refusal fault; decodeFaultHook(path, fault)) {
        outcome.reason = fault;
        return false;
    }
    OwnedFd file = openPicture(path, outcome.reason);
    if (!file.valid())
        return false;
    if (usesHelpers()) {
        // A file refused for what its bytes are costs no helper while it stays as it was.
        const std::optional<KeptVerdicts::Stand> stand = KeptVerdicts::standOf(file.get());
        if (stand && keptVerdicts().find(path, job, *stand, outcome))
            return false;
        const bool ok = decodeInHelper(file.get(), job, outcome);
        if (!ok && stand)
            keptVerdicts().keep(path, job, *stand, outcome);
        return ok;
    }
    JobFile here(file.get());
    DecodeResult r;
    const bool ok = decodeJobFile(here, job, r);
    return handOver(ok, r, outcome);
}

bool decodeBytes(const QByteArray &bytes, const DecodeJob &job, DecodeOutcome &outcome)
{
    if (refusal::Refusal fault; decodeBytesFaultHook(fault)) {
        outcome.reason = fault;
        return false;
    }
    if (!usesHelpers())
        return decodeInProcess(bytes, job, outcome);
    OwnedFd file = fileOfBytes(bytes, outcome.reason);
    return file.valid() && decodeInHelper(file.get(), job, outcome);
}

pictureturn::Result transformPicture(const QByteArray &bytes, const QString &name, pixelturn::Transform transform,
                                     QByteArray &out, PictureProgress *progress, refusal::Refusal *why)
{
    JobResult r;
    // The helper codes with as many threads as this thread's picture work may use (one in a
    // batch that turns several files at once).
    const auto body = [&](QDataStream &s) { s << name << qint32(transform) << qint32(picpar::threadCount()); };
    if (!turnInHelper(Job::TurnPicture, body, bytes, name, progress, r)) {
        if (why)
            *why = r.reason;
        return pictureturn::Result::Unreadable;
    }
    const auto result = pictureturn::Result(r.code);
    if (result == pictureturn::Result::Turned)
        out = r.bytes;
    else if (why)
        *why = r.reason;
    return result;
}

jpegturn::Result transformJpeg(const QByteArray &bytes, pixelturn::Transform transform, QByteArray &out,
                               PictureProgress *progress, int quality, refusal::Refusal *why)
{
    JobResult r;
    if (!turnInHelper(Job::TurnJpeg, [&](QDataStream &s) { s << qint32(transform) << qint32(quality); }, bytes, QString(),
                      progress, r)) {
        if (why)
            *why = r.reason;
        return jpegturn::Result::Unreadable;
    }
    const auto result = jpegturn::Result(r.code);
    if (result == jpegturn::Result::Lossless || result == jpegturn::Result::Reencoded)
        out = r.bytes;
    else if (why && result == jpegturn::Result::Unreadable)
        *why = r.reason;
    return result;
}

bool runTestJob(TestJob job, const TestLimits &limits, const QString &path, QString &answer, cDIBSection *picture,
                QSize asked, bool ownBlock)
{
    Expected e;
    e.budget.addressSpace = limits.addressSpace > 0 ? limits.addressSpace : 0;
    e.budget.processorSeconds = limits.processorSeconds;
    e.budget.wallSeconds = limits.wallSeconds > 0 ? limits.wallSeconds : 60;
    e.picture = asked.isEmpty() ? QSize() : asked;
    e.fewestPictures = e.mostPictures = asked.isEmpty() ? 0 : 1;
    e.ownBlock = ownBlock ? ownBlockFor(asked, e) : 0;
    // The job reads no file: its place is taken by an empty one.
    JobResult r;
    OwnedFd none = fileOfBytes(QByteArray(), r.reason);
    const bool ok = none.valid()
                    && runJob(Job::Test, [&](QDataStream &s) { s << quint8(job) << asked << path; }, none.get(), e, {},
                              nullptr, r);
    answer = ok ? r.why : r.reason.text();
    if (ok && picture)
        picture->swap(r.pictures[0]);
    return ok;
}

void endHelpers()
{
    Pools &all = pools();
    std::map<int, std::unique_ptr<helperprocess::Pool>> ending;
    {
        std::lock_guard<std::mutex> guard(all.lock);
        ending.swap(all.byPriority);
    }
    ending.clear();
    helperprocess::endZygote(kMode);
    tellLeftOutLines();
}

void startHelperLogShareAnew()
{
    tellLeftOutLines();
    HelperLogShare &share = helperLogShare();
    std::lock_guard<std::mutex> guard(share.lock);
    share.lines = 0;
    share.bytes = share.leftOut = share.leftOutBytes = share.toldLeftOut = share.toldLeftOutBytes = 0;
}

refusal::Refusal refusalOfHelperEnd(const QString &how, int signal, bool unknown, qint64 killsBefore, qint64 killsAfter)
{
    if (killsBefore >= 0 && killsAfter > killsBefore && (signal != 0 || unknown))
        return {refusal::Kind::NotEnoughMemory,
                QStringLiteral("Dekoder vom System beendet, als der Speicher der Gruppe nicht reichte (%1)")
                    .arg(unknown ? QStringLiteral("mit seinem Zygote") : how)};
    return {refusal::Kind::DecoderEnded, how};
}

void makeRoomToReadAlone()
{
    if (usesHelpers()) {
        Pools &all = pools();
        std::lock_guard<std::mutex> guard(all.lock);
        for (const auto &[nice, pool] : all.byPriority)
            pool->endSpares();
    }
    // The pixel block kept for the next picture, and what the threads that read at once freed
    // to their heaps.
    dibdetail::releaseSpare();
    ::malloc_trim(0);
}

int helpersStarted()
{
    return poolOfThisThread().started();
}

int helpersRunning()
{
    return poolOfThisThread().running();
}

qint64 idleBlocksHeld()
{
    return poolOfThisThread().idleBlocksHeld();
}

pid_t decoderPid()
{
    return helperprocess::zygotePid(kMode);
}

} // namespace decodinghelper
