#include "picture/decoding_helper.h"

#include "picture/dib_section.h"
#include "picture/freeimage_bridge.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_segments.h"
#include "picture/pcx_reader.h"
#include "picture/picture_alpha.h"
#include "picture/picture_decoders.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "picture/tga_reader.h"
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
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <malloc.h>
#include <unistd.h>

extern char **environ;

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

// What goes to the helper, and what comes back.
enum class Job : quint8 { Decode = 1, TurnPicture = 2, TurnJpeg = 3, Test = 4 };
enum class Note : quint8 {
    Log = 1,      // a message of the helper's log categories
    Progress = 2, // a turn's progress in percent
    Header = 3,   // the size a JPEG declares; the caller answers with Target
    Budget = 4,   // the job's limits, once the file's declared size is known
    Result = 5,   // the job's end
    Target = 6,   // (to the helper) the size to decode a JPEG at
};

// How long the caller waits for a job until the helper names its limits.
constexpr int kFirstWaitSeconds = 30;
// Results from this size on go through the block's descriptor rather than a mapping: a page
// mapped costs a fault in each process that touches it (several microseconds under a
// hypervisor), a page read or written through the descriptor a copy. A block kept between jobs
// is at most this large.
constexpr qint64 kThroughDescriptorFrom = qint64(64) << 20;
// The pieces such a result goes in, each given back once passed on, so that neither process
// holds the picture twice over (a multiple of the huge page of pixel memory).
constexpr std::size_t kPassOnPiece = std::size_t(8) << 20;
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

QByteArray note(Note n, const std::function<void(QDataStream &)> &body = {})
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    streamOn(s) << quint8(n);
    if (body)
        body(s);
    return b;
}

// ---- limits -----------------------------------------------------------------------------------

// The address space, processor time and wall-clock time of a job over a file of `fileBytes` bytes
// whose picture declares `pixels` (0: unknown).
struct Budget {
    qint64 addressSpace = 0; // beyond what the helper had mapped before the job
    int processorSeconds = 0;
    int wallSeconds = 0;
};

Budget budgetFor(qint64 pixels, qint64 fileBytes, qint64 available)
{
    Budget b;
    const qint64 ceiling = available > 0 ? std::min(available, helperprocess::addressSpaceCeiling())
                                         : helperprocess::addressSpaceCeiling();
    const qint64 want = pixels > 0 && pixels < ceiling / 16 ? (qint64(128) << 20) + fileBytes + 16 * pixels : ceiling;
    b.addressSpace = std::min(want, ceiling);
    const qint64 known = pixels > 0 ? std::min<qint64>(pixels, ceiling / 3) : qint64(100) << 20;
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

// A reason as the Result note carries it: the kind its reader, its codec's code or the helper
// chose where the fault was found, and the detail. Words of a codec library that name no kind
// tell of data it could not decode.
refusal::Refusal noted(const QString &reason)
{
    refusal::Refusal r{refusal::Kind::Damaged, reason};
    refusal::read(reason, r);
    return r;
}

struct DecodeResult {
    cDIBSection rgb, alpha;
    QSize declared;
    QString reason;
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
        r.reason = refusal::notEnoughMemory(QStringLiteral("Not enough memory for the picture"));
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
    bool check(QString &reason)
    {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            reason = refusal::notAFile(QStringLiteral("Not a regular file"));
            return false;
        }
        if (st.st_size > kMostPictureFileBytes) {
            reason = refusal::tooLarge(QStringLiteral("The file is too large"));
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
    bool map(QString &reason)
    {
        if (m_data || m_size == 0)
            return true;
        void *p = ::mmap(nullptr, size_t(m_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, m_fd, 0);
        if (p == MAP_FAILED) {
            reason = refusal::cannotOpen(QStringLiteral("Cannot read the file: ") + QString::fromLocal8Bit(std::strerror(errno)));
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

// Decodes the job's file; `limits` is told the pixels the file declares before any codec sees it.
bool decodeJobFile(JobFile &file, const DecodeJob &job, DecodeResult &r, const std::function<void(qint64)> &limits)
{
    if (!file.check(r.reason))
        return false;
    // What the file holds, told from its start as the loaders always told it.
    const QByteArray &head = file.head();
    const PictureProbe start = probePictureData(head.left(64 * 1024));
    const bool jpeg = job.reader == Reader::Jpeg
                      || (job.reader == Reader::Content && !job.withAlpha && start.kind == PictureKind::Jpeg);
    if (jpeg) {
        limits(declaredPixels(head, start, Reader::Jpeg, job.name));
        if (job.reader == Reader::Content && !start.refusal.isEmpty()) {
            r.reason = start.refusal;
            return false;
        }
        QString fehler;
        try {
            if (decodeJpegDescriptor(file.fd(), r.rgb, job.scale, &r.declared, &fehler))
                return true;
        } catch (const std::bad_alloc &) {
            fehler = refusal::notEnoughMemory(QStringLiteral("Not enough memory for the picture"));
        }
        r.reason = refusal::damaged(fehler);
        return false;
    }
    if (!file.map(r.reason))
        return false;
    const QByteArray bytes = file.bytes();
    limits(declaredPixels(bytes, probePictureData(bytes), job.reader, job.name));
    return decodeHere(bytes, job, r);
}

// Opens a picture file for reading where it lies; the reason when it cannot be.
OwnedFd openPicture(const QString &path, QString &reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        const refusal::Kind kind = refusal::kindOfOpenError(e);
        reason = refusal::Refusal{kind, kind == refusal::Kind::Missing
                                            ? QStringLiteral("File not found: ") + path
                                            : QStringLiteral("Cannot open the file: ") + QString::fromLocal8Bit(std::strerror(e))}
                     .text();
        return OwnedFd();
    }
    OwnedFd f(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = refusal::notAFile(QStringLiteral("Not a regular file: ") + path);
        return OwnedFd();
    }
    return f;
}

// A file of the bytes held in memory, to be handed to a helper.
OwnedFd fileOfBytes(const QByteArray &bytes, QString &reason)
{
    const int fd = ::memfd_create("mirvomirvo-file", MFD_CLOEXEC);
    OwnedFd f(fd);
    if (fd < 0 || ::ftruncate(fd, off_t(bytes.size())) != 0) {
        reason = refusal::notEnoughMemory(QString::fromLocal8Bit(std::strerror(errno)));
        return OwnedFd();
    }
    if (const int error = posixio::writeAllAt(fd, bytes.constData(), bytes.size(), 0); error != 0) {
        reason = refusal::notEnoughMemory(QString::fromLocal8Bit(std::strerror(error)));
        return OwnedFd();
    }
    return f;
}

// ---- in the helper ----------------------------------------------------------------------------

// The helper's side of one job: its socket, its block, the notes it sends.
class Serving : public dibdetail::SharedSlot
{
public:
    explicit Serving(int socket) : m_socket(socket) {}

    void serve();

    // SharedSlot: the job's block, lent to one picture at a time.
    uchar *lend(std::size_t bytes, std::size_t &capacity) override
    {
        std::lock_guard<std::mutex> guard(m_slotLock);
        if (!m_lending || m_lent || !m_block.fd() || qint64(bytes) >= kThroughDescriptorFrom)
            return nullptr;
        if (m_block.size() < qint64(bytes) ? !m_block.resize(alignedUp(qint64(bytes)), true) : !m_block.map(true))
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

private:
    void runJob(Message &m);
    void decodeJob(QDataStream &in, JobFile &file);
    void turnJob(Job kind, QDataStream &in, const QByteArray &bytes);
    void testJob(QDataStream &in);
    void budget(qint64 pixels, qint64 fileBytes);
    // What the caller gives a job at most: three quarters of the memory available when it was sent.
    qint64 m_available = 0;
    // Where the pictures and bytes of the result lie in the block, put there when not yet.
    bool place(cDIBSection &rgb, cDIBSection &alpha, const QByteArray &bytes, QDataStream &out);
    QSize askTarget(QSize header);

    int m_socket;
    // The block of the jobs, kept mapped from one job to the next while the caller keeps it.
    SharedBlock m_block;
    qint64 m_inUse = 0;
    std::mutex m_slotLock;
    bool m_lending = false;
    uchar *m_lent = nullptr;
};

Serving *g_serving = nullptr;

void forwardMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!g_serving)
        return;
    g_serving->send(note(Note::Log, [&](QDataStream &s) {
        s << qint32(type) << QByteArray(context.category ? context.category : "default") << text.left(4000);
    }));
}

void Serving::budget(qint64 pixels, qint64 fileBytes)
{
    const Budget b = budgetFor(pixels, fileBytes, m_available);
    helperprocess::limitAddressSpace(m_inUse + b.addressSpace);
    helperprocess::limitProcessorTime(b.processorSeconds);
    // Where the address space cannot be limited, the caller watches the resident memory instead.
    const qint64 resident = helperprocess::addressSpaceCanBeLimited() ? 0 : b.addressSpace;
    send(note(Note::Budget, [&](QDataStream &s) { s << qint64(resident) << qint32(b.wallSeconds); }));
}

QSize Serving::askTarget(QSize header)
{
    send(note(Note::Header, [&](QDataStream &s) { s << header; }));
    Message m;
    if (helperprocess::receiveMessage(m_socket, m) != helperprocess::Received::Message)
        ::_exit(0);
    QDataStream in(m.bytes);
    streamOn(in);
    quint8 n = 0;
    QSize target;
    in >> n >> target;
    return Note(n) == Note::Target ? target : QSize();
}

bool Serving::place(cDIBSection &rgb, cDIBSection &alpha, const QByteArray &bytes, QDataStream &out)
{
    struct Piece {
        const uchar *from = nullptr;
        qint64 length = 0;
        qint64 at = 0;
        qint32 w = 0, h = 0;
    };
    std::vector<Piece> pieces;
    qint64 end = 0;
    bool rgbInBlock = false;
    if (rgb.isCreated()) {
        rgbInBlock = m_lent && rgb.DIBSectionBitsPtr() == m_lent;
        pieces.push_back({rgb.DIBSectionBitsPtr(), qint64(rgb.byteCount()), 0, rgb.Width(), rgb.Height()});
        end = qint64(rgb.byteCount());
    }
    qint64 alphaAt = 0;
    if (alpha.isCreated()) {
        const qint64 at = alphaAt = alignedUp(end);
        pieces.push_back({alpha.DIBSectionBitsPtr(), qint64(alpha.byteCount()), at, alpha.Width(), alpha.Height()});
        end = at + qint64(alpha.byteCount());
    }
    const qint64 bytesAt = alignedUp(end);
    if (!bytes.isEmpty())
        end = bytesAt + bytes.size();
    if (rgbInBlock && end > m_block.mappedSize())
        return false; // (only plain decodes lend the block, and they carry nothing more)
    if (!rgbInBlock && end >= kThroughDescriptorFrom) {
        // A large result is written through the descriptor, each picture from its end, its pages
        // given back as they are written.
        const auto put = [this](cDIBSection &picture, qint64 at) {
            const auto write = [&](const uchar *from, std::size_t off, std::size_t n) {
                return m_block.writeAt(at + qint64(off), from, qint64(n));
            };
            return !picture.isCreated() || picture.handOutFromEnd(kPassOnPiece, write);
        };
        if (!m_block.setSize(end) || !put(rgb, 0) || !put(alpha, alphaAt)
            || !m_block.writeAt(bytesAt, reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()))
            return false;
    } else {
        if (!rgbInBlock && end > 0 && (m_block.size() < end ? !m_block.resize(end, true) : !m_block.map(true)))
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

void Serving::decodeJob(QDataStream &in, JobFile &file)
{
    quint8 reader = 0;
    bool withAlpha = false, scaled = false;
    DecodeJob job;
    // The caller's answer for the size it read from the file's first bytes, where it could.
    QSize guessedHeader, guessedTarget;
    in >> reader >> withAlpha >> scaled >> job.name >> guessedHeader >> guessedTarget;
    job.reader = Reader(reader);
    job.withAlpha = withAlpha;
    if (scaled)
        job.scale = [=, this](QSize header) {
            return !guessedHeader.isEmpty() && header == guessedHeader ? guessedTarget : askTarget(header);
        };

    DecodeResult r;
    {
        std::lock_guard<std::mutex> guard(m_slotLock);
        m_lending = !withAlpha;
    }
    const bool ok = decodeJobFile(file, job, r, [&](qint64 pixels) { budget(pixels, file.size()); });
    QByteArray result = note(Note::Result);
    QDataStream out(&result, QIODevice::Append);
    streamOn(out);
    out << ok << (ok ? refusal::Refusal{} : noted(r.reason)) << r.declared << qint32(0) << QString();
    if (!ok || !place(r.rgb, r.alpha, QByteArray(), out)) {
        if (ok) {
            result = note(Note::Result);
            QDataStream again(&result, QIODevice::Append);
            streamOn(again) << false
                            << refusal::Refusal{refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")}
                            << r.declared << qint32(0) << QString() << qint32(0) << qint64(0) << qint64(0);
        } else {
            out << qint32(0) << qint64(0) << qint64(0);
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_slotLock);
        m_lending = false;
    }
    send(result);
}

void Serving::turnJob(Job kind, QDataStream &in, const QByteArray &bytes)
{
    qint32 transform = 0, quality = 95;
    QString name;
    if (kind == Job::TurnPicture)
        in >> name >> transform;
    else
        in >> transform >> quality;
    const PictureProbe probe = probePictureData(bytes);
    budget(declaredPixels(bytes, probe, kind == Job::TurnJpeg ? Reader::Jpeg : Reader::Content, name), bytes.size());

    PictureProgress progress;
    int sent = -1;
    progress.step = [&](int percent) {
        if (percent != sent) {
            sent = percent;
            send(note(Note::Progress, [&](QDataStream &s) { s << qint32(percent); }));
        }
    };
    QByteArray made;
    QString why;
    qint32 code = 0;
    try {
        if (kind == Job::TurnPicture)
            code = qint32(pictureturn::transformPictureFileHere(bytes, name, pixelturn::Transform(transform), made, &progress, &why));
        else
            code = qint32(jpegturn::transformJpegHere(bytes, pixelturn::Transform(transform), made, &progress, quality, &why));
    } catch (const std::bad_alloc &) {
        code = kind == Job::TurnPicture ? qint32(pictureturn::Result::Unreadable) : qint32(jpegturn::Result::Unreadable);
        why = refusal::notEnoughMemory(QStringLiteral("Not enough memory for the picture"));
    }
    QByteArray result = note(Note::Result);
    QDataStream out(&result, QIODevice::Append);
    streamOn(out);
    cDIBSection none1, none2;
    out << true << refusal::Refusal{} << QSize() << code << why;
    if (!place(none1, none2, made, out)) {
        result = note(Note::Result);
        QDataStream again(&result, QIODevice::Append);
        streamOn(again) << false
                        << refusal::Refusal{refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the turned file")}
                        << QSize() << code << why << qint32(0) << qint64(0) << qint64(0);
    }
    send(result);
}

void Serving::testJob(QDataStream &in)
{
    quint8 job = 0;
    qint64 addressSpace = 0;
    qint32 processorSeconds = 0, wallSeconds = 0;
    QString path;
    in >> job >> addressSpace >> processorSeconds >> wallSeconds >> path;
    if (addressSpace > 0)
        helperprocess::limitAddressSpace(m_inUse + addressSpace);
    if (processorSeconds > 0)
        helperprocess::limitProcessorTime(processorSeconds);
    const qint64 resident = helperprocess::addressSpaceCanBeLimited() ? 0 : addressSpace;
    send(note(Note::Budget, [&](QDataStream &s) { s << resident << qint32(wallSeconds > 0 ? wallSeconds : 60); }));
    QString answer;
    switch (TestJob(job)) {
    case TestJob::Answer: answer = QStringLiteral("bereit"); break;
    case TestJob::Abort: std::abort();
    case TestJob::Crash: std::raise(SIGSEGV); break;
    case TestJob::EndlessLoop:
        for (;;)
            asm volatile("" ::: "memory");
    case TestJob::MemoryFlood: {
        // Memory taken and touched a block at a time until none is given.
        std::vector<char *> blocks;
        for (;;) {
            auto *b = static_cast<char *>(std::malloc(std::size_t(16) << 20));
            if (!b)
                break;
            std::memset(b, 1, std::size_t(16) << 20);
            blocks.push_back(b);
        }
        answer = QStringLiteral("%1 MB bekommen").arg(blocks.size() * 16);
        for (char *b : blocks)
            std::free(b);
        break;
    }
    case TestJob::Sleep:
        for (;;)
            ::sleep(60);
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
    }
    send(note(Note::Result, [&](QDataStream &s) {
        s << true << refusal::Refusal{} << QSize() << qint32(0) << answer << qint32(0) << qint64(0) << qint64(0);
    }));
}

void Serving::runJob(Message &m)
{
    // The job's file and block come with it.
    if (m.fds.size() < 2)
        return send(note(Note::Result, [](QDataStream &s) {
            s << false << refusal::Refusal{refusal::Kind::DecoderEnded, QStringLiteral("[Dekoder] Auftrag ohne Datei")} << QSize() << qint32(0) << QString() << qint32(0)
              << qint64(0) << qint64(0);
        }));
    // The caller's block: the one mapped still, or a new one.
    if (!m_block.isBlock(m.fds[1].get()))
        m_block = SharedBlock(std::move(m.fds[1]));
    m_inUse = helperprocess::addressSpaceInUse();
    JobFile file(m.fds[0].get());
    QString reason;
    QDataStream in(m.bytes);
    streamOn(in);
    quint8 kind = 0;
    in >> kind >> m_available;
    if (Job(kind) == Job::Test) {
        testJob(in);
    } else if (Job(kind) == Job::Decode) {
        decodeJob(in, file);
    } else if (!file.check(reason) || !file.map(reason)) {
        send(note(Note::Result, [&](QDataStream &s) {
            s << false << noted(reason) << QSize() << qint32(0) << QString() << qint32(0) << qint64(0) << qint64(0);
        }));
    } else {
        turnJob(Job(kind), in, file.bytes());
    }
    // The job's limits go, and its file. The block stays mapped for the next job.
    helperprocess::limitProcessorTime(0);
    helperprocess::limitAddressSpace(0);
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

QLoggingCategory &categoryNamed(const QByteArray &name)
{
    // Kept for the process, as categories are; a category keeps the name it is made with, which
    // the map's key holds.
    static std::mutex lock;
    static auto *categories = new std::map<QByteArray, QLoggingCategory *>;
    std::lock_guard<std::mutex> guard(lock);
    const auto it = categories->try_emplace(name, nullptr).first;
    if (!it->second)
        it->second = new QLoggingCategory(it->first.constData());
    return *it->second;
}

void relogged(QDataStream &in)
{
    qint32 type = 0;
    QByteArray category;
    QString text;
    in >> type >> category >> text;
    QLoggingCategory &c = categoryNamed(category);
    QMessageLogger logger;
    switch (QtMsgType(type)) {
    case QtDebugMsg:
        if (c.isDebugEnabled())
            logger.debug(c).noquote() << text;
        break;
    case QtInfoMsg:
        if (c.isInfoEnabled())
            logger.info(c).noquote() << text;
        break;
    default:
        if (c.isWarningEnabled())
            logger.warning(c).noquote() << text;
        break;
    }
}

// What a job hands back.
struct JobResult {
    bool ok = false;
    refusal::Refusal reason;
    QSize declared;
    qint32 code = 0;
    QString why;
};

// Runs one job in a helper: sends it with the file and the block, answers its questions, and
// takes its result; `take` reads the pictures and bytes out of the block. False, with the reason
// in result.reason, when the helper ended, ran out of time or memory.
bool runJob(const QByteArray &asked, int file, const JpegScaleChooser &scale, PictureProgress *progress,
            JobResult &result, const std::function<bool(QDataStream &, Helper &)> &take)
{
    helperprocess::Pool &pool = poolOfThisThread();
    QString why;
    std::unique_ptr<Helper> h = pool.take(why);
    if (!h) {
        result.reason = {refusal::Kind::DecoderNotStarted, why};
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    helperprocess::Watch watch{start + std::chrono::seconds(kFirstWaitSeconds * kSlowBuild), 0};
    int wallSeconds = kFirstWaitSeconds * kSlowBuild;
    if (!h->send(asked, {file, h->block().fd()})) {
        const QString how = h->reap();
        pool.letGo(std::move(h));
        result.reason = {refusal::Kind::DecoderEnded, how};
        return false;
    }
    for (;;) {
        Message m;
        switch (h->wait(m, watch)) {
        case Helper::Wait::Message: break;
        case Helper::Wait::Ended: {
            const QString how = h->reap();
            const bool outOfTime = h->endedBySignal() == SIGXCPU;
            pool.letGo(std::move(h));
            result.reason = outOfTime ? refusal::Refusal{refusal::Kind::TookTooLong,
                                                         QStringLiteral("Das Lesen brauchte mehr Rechenzeit als %1 s")
                                                             .arg((wallSeconds - 5) / 2)}
                                      : refusal::Refusal{refusal::Kind::DecoderEnded, how};
            return false;
        }
        case Helper::Wait::TimedOut:
            h->kill();
            pool.letGo(std::move(h));
            result.reason = {refusal::Kind::TookTooLong, QStringLiteral("Das Lesen dauerte länger als %1 s").arg(wallSeconds)};
            return false;
        case Helper::Wait::OverMemory:
            h->kill();
            pool.letGo(std::move(h));
            result.reason = {refusal::Kind::NotEnoughMemory,
                             QStringLiteral("Das Lesen brauchte mehr als %1 MB").arg(watch.residentLimit >> 20)};
            return false;
        }
        QDataStream in(m.bytes);
        streamOn(in);
        quint8 kind = 0;
        in >> kind;
        switch (Note(kind)) {
        case Note::Log: relogged(in); break;
        case Note::Progress: {
            qint32 percent = 0;
            in >> percent;
            if (progress)
                progress->set(percent);
            break;
        }
        case Note::Header: {
            QSize header;
            in >> header;
            const QSize target = scale ? scale(header) : QSize();
            h->send(note(Note::Target, [&](QDataStream &s) { s << target; }));
            break;
        }
        case Note::Budget: {
            qint64 resident = 0;
            qint32 wall = 0;
            in >> resident >> wall;
            wallSeconds = wall;
            watch.deadline = start + std::chrono::seconds(wall);
            watch.residentLimit = resident > 0 ? resident + helperprocess::residentBytes(h->pid()) : 0;
            break;
        }
        case Note::Result: {
            in >> result.ok >> result.reason >> result.declared >> result.code >> result.why;
            const bool taken = take(in, *h);
            if (in.status() != QDataStream::Ok) {
                // A helper that says what cannot be read is not believed.
                h->kill();
                pool.letGo(std::move(h));
                result.ok = false;
                result.reason = {refusal::Kind::DecoderEnded, QStringLiteral("unlesbare Antwort")};
                return false;
            }
            // A block kept between jobs stays small.
            if (h->block().size() > kThroughDescriptorFrom)
                h->block().resize(0);
            pool.giveBack(std::move(h));
            if (!taken && result.ok) {
                result.ok = false;
                result.reason = {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")};
            }
            return result.ok;
        }
        case Note::Target: break;
        }
    }
}

// A picture of the block at `at`, copied out: through the descriptor from a large block, each
// piece's memory given back once read, else from the block's mapping.
bool pictureOutOfBlock(Helper &h, qint32 w, qint32 hgt, qint64 at, cDIBSection &out)
{
    const qint64 length = qint64(cDIBSection::bytesPerScanLine(w)) * hgt;
    SharedBlock &block = h.block();
    const qint64 size = block.size();
    if (w <= 0 || hgt <= 0 || at < 0 || length <= 0 || size < 0 || at > size - length)
        return false;
    cDIBSection copy;
    if (!copy.createForOverwrite(w, hgt))
        return false;
    uchar *to = copy.DIBSectionBitsPtr();
    if (size >= kThroughDescriptorFrom) {
        for (qint64 done = 0; done < length; done += qint64(kPassOnPiece)) {
            const qint64 n = std::min(qint64(kPassOnPiece), length - done);
            if (!block.readAt(at + done, to + done, n))
                return false;
            block.giveBack(at + done, n);
        }
    } else {
        if (!block.map() || at + length > block.mappedSize())
            return false;
        std::memcpy(to, block.data() + at, size_t(length));
    }
    out.swap(copy);
    return true;
}

// A job's request: its kind, the memory it may take at most, then what `body` writes.
QByteArray request(Job kind, const std::function<void(QDataStream &)> &body)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    const qint64 available = readSystemMemory().availableBytes;
    streamOn(s) << quint8(kind) << qint64(available > 0 ? available / 4 * 3 : 0);
    body(s);
    return b;
}

// A scaled decode's request carries the caller's answer for the size the frame header in the file's
// first bytes states, so that the helper need not ask for it: a round trip less while another
// program holds the processor. The helper asks where the header it reads says otherwise.
QByteArray decodeRequest(int fd, const DecodeJob &job)
{
    QSize header, target;
    if (job.scale) {
        QByteArray head(64 * 1024, Qt::Uninitialized);
        qsizetype n = 0;
        if (posixio::readAllAt(fd, head.data(), head.size(), 0, &n) == 0 && n > 0) {
            head.truncate(n);
            if (readJpegFrameSize(head, header) && !header.isEmpty())
                target = job.scale(header);
            else
                header = QSize();
        }
    }
    return request(Job::Decode, [&](QDataStream &s) {
        s << quint8(job.reader) << job.withAlpha << bool(job.scale) << job.name << header << target;
    });
}

bool decodeInHelper(int fd, const DecodeJob &job, DecodeOutcome &outcome)
{
    cDIBSection rgb, alpha;
    JobResult r;
    const bool ok = runJob(decodeRequest(fd, job), fd, job.scale, nullptr, r, [&](QDataStream &in, Helper &h) {
        qint32 count = 0;
        in >> count;
        bool taken = true;
        for (qint32 i = 0; i < count && i < 2; ++i) {
            qint32 w = 0, hgt = 0;
            qint64 at = 0;
            in >> w >> hgt >> at;
            if (in.status() == QDataStream::Ok && r.ok)
                taken = pictureOutOfBlock(h, w, hgt, at, i == 0 ? rgb : alpha) && taken;
        }
        qint64 bytesAt = 0, bytesLength = 0;
        in >> bytesAt >> bytesLength;
        return taken && (!r.ok || rgb.isCreated());
    });
    outcome.declared = r.declared;
    outcome.reason = ok ? QString() : r.reason.text();
    if (!ok)
        return false;
    outcome.picture->swap(rgb);
    if (outcome.alpha)
        outcome.alpha->swap(alpha);
    return true;
}

// The outcome of a decode done here: its declared size, and its pictures or its reason.
bool handOver(bool ok, DecodeResult &r, DecodeOutcome &outcome)
{
    outcome.declared = r.declared;
    outcome.reason = ok ? QString() : r.reason;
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

// A turn's job in a helper; false with the reason when the helper gave no result.
bool turnInHelper(const QByteArray &request, const QByteArray &bytes, PictureProgress *progress, JobResult &r,
                  QByteArray &out)
{
    QString why;
    OwnedFd file = fileOfBytes(bytes, why);
    if (!file.valid()) {
        r.reason = noted(why);
        return false;
    }
    return runJob(request, file.get(), {}, progress, r, [&](QDataStream &in, Helper &h) {
        qint32 count = 0;
        in >> count;
        for (qint32 i = 0; i < count; ++i) {
            qint32 w = 0, hgt = 0;
            qint64 at = 0;
            in >> w >> hgt >> at;
        }
        qint64 at = 0, length = 0;
        in >> at >> length;
        if (length <= 0 || !r.ok)
            return true;
        SharedBlock &block = h.block();
        const qint64 size = block.size();
        if (at < 0 || size < 0 || at > size - length)
            return false;
        if (size >= kThroughDescriptorFrom) {
            QByteArray read(qsizetype(length), Qt::Uninitialized);
            if (!block.readAt(at, reinterpret_cast<uchar *>(read.data()), length))
                return false;
            out = std::move(read);
            return true;
        }
        if (!block.map() || at + length > block.mappedSize())
            return false;
        out = QByteArray(reinterpret_cast<const char *>(block.data() + at), qsizetype(length));
        return true;
    });
}

} // namespace

// ---- public -----------------------------------------------------------------------------------

namespace {

// For tests: a decode of a file refused as a helper's failure refuses it.
Hook<bool(const QString &, refusal::Refusal &)> decodeFaultHook{"DecodeFault", testSeam};

} // namespace

void setDecodeFaultSeam(std::function<bool(const QString &path, refusal::Refusal &refused)> fault)
{
    decodeFaultHook.set(std::move(fault));
}

void startDecodingHelpersOrServe()
{
    const int socket = helperprocess::startedAsHelper(kMode, [] {
        // In the zygote: a core file of a helper that a hostile file made crash helps no one; the
        // decoders' libraries are started once for every helper.
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        prepareDecoders();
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
    Serving serving(socket);
    g_serving = &serving;
    dibdetail::setSharedSlot(&serving);
    // The program's own categories are all passed on: the caller's rules decide what is written.
    QLoggingCategory::setFilterRules(QStringLiteral("mirvomirvo.*=true"));
    qInstallMessageHandler(forwardMessage);
    serving.serve();
    std::fflush(stderr);
    ::_exit(0);
}

bool decodeFile(const QString &path, const DecodeJob &job, DecodeOutcome &outcome)
{
    if (refusal::Refusal fault; decodeFaultHook(path, fault)) {
        outcome.reason = fault.text();
        return false;
    }
    OwnedFd file = openPicture(path, outcome.reason);
    if (!file.valid())
        return false;
    if (usesHelpers())
        return decodeInHelper(file.get(), job, outcome);
    JobFile here(file.get());
    DecodeResult r;
    const bool ok = decodeJobFile(here, job, r, [](qint64) {});
    return handOver(ok, r, outcome);
}

bool decodeBytes(const QByteArray &bytes, const DecodeJob &job, DecodeOutcome &outcome)
{
    if (!usesHelpers())
        return decodeInProcess(bytes, job, outcome);
    OwnedFd file = fileOfBytes(bytes, outcome.reason);
    return file.valid() && decodeInHelper(file.get(), job, outcome);
}

pictureturn::Result transformPicture(const QByteArray &bytes, const QString &name, pixelturn::Transform transform,
                                     QByteArray &out, PictureProgress *progress, QString *why)
{
    JobResult r;
    QByteArray made;
    if (!turnInHelper(request(Job::TurnPicture, [&](QDataStream &s) { s << name << qint32(transform); }), bytes, progress,
                      r, made)) {
        if (why)
            *why = r.reason.text();
        return pictureturn::Result::Unreadable;
    }
    if (why)
        *why = r.why;
    const auto result = pictureturn::Result(r.code);
    if (result == pictureturn::Result::Turned)
        out = made;
    return result;
}

jpegturn::Result transformJpeg(const QByteArray &bytes, pixelturn::Transform transform, QByteArray &out,
                               PictureProgress *progress, int quality, QString *why)
{
    JobResult r;
    QByteArray made;
    if (!turnInHelper(request(Job::TurnJpeg, [&](QDataStream &s) { s << qint32(transform) << qint32(quality); }), bytes,
                      progress, r, made)) {
        if (why)
            *why = r.reason.text();
        return jpegturn::Result::Unreadable;
    }
    const auto result = jpegturn::Result(r.code);
    if (result == jpegturn::Result::Lossless || result == jpegturn::Result::Reencoded)
        out = made;
    if (why)
        *why = result == jpegturn::Result::Unreadable ? refusal::damaged(r.why) : QString();
    return result;
}

bool runTestJob(TestJob job, const TestLimits &limits, const QString &path, QString &answer)
{
    const QByteArray asked = request(Job::Test, [&](QDataStream &s) {
        s << quint8(job) << limits.addressSpace << qint32(limits.processorSeconds) << qint32(limits.wallSeconds) << path;
    });
    // The job reads no file: its place is taken by an empty one.
    OwnedFd none = fileOfBytes(QByteArray(), answer);
    JobResult r;
    const bool ok = none.valid() && runJob(asked, none.get(), {}, nullptr, r, [](QDataStream &, Helper &) { return true; });
    answer = ok ? r.why : r.reason.text();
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
}

int helpersStarted()
{
    return poolOfThisThread().started();
}

int helpersRunning()
{
    return poolOfThisThread().running();
}

} // namespace decodinghelper
