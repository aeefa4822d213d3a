#include "platform/record_io.h"

#include "platform/cp1252.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

void RecordWriter::putInt16(qint16 v)
{
    const auto u = quint16(v);
    m_bytes.append(char(u & 0xFF));
    m_bytes.append(char(u >> 8));
}

void RecordWriter::putInt32(qint32 v)
{
    const auto u = quint32(v);
    for (int i = 0; i < 4; ++i)
        m_bytes.append(char((u >> (8 * i)) & 0xFF));
}

void RecordWriter::putSingle(float v)
{
    quint32 u;
    std::memcpy(&u, &v, 4);
    putInt32(qint32(u));
}

void RecordWriter::putString(const QString &v)
{
    const QByteArray b = cp1252::encode(v);
    if (b.size() > kMaxString) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Ein Text ist zu lang (%1 Zeichen, höchstens %2).").arg(b.size()).arg(kMaxString);
        putInt16(0);
        return;
    }
    putInt16(qint16(quint16(b.size())));
    m_bytes.append(b);
}

void RecordEncodingCheck::operator()(QString &v)
{
    if (cp1252::canEncode(v))
        return;
    m_losses.push_back({m_path, cp1252::unencodable(v)});
}

RecordReader::RecordReader(const QByteArray &bytes, Mode mode)
    : m_bytes(bytes), m_mode(mode)
{
}

void RecordReader::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
    m_pos = m_bytes.size();
}

bool RecordReader::take(qsizetype n, const char *&p)
{
    if (!ok())
        return false;
    if (remaining() < n) {
        if (m_mode == Mode::Strict)
            fail(QStringLiteral("Unerwartetes Dateiende"));
        else
            m_pos = m_bytes.size();
        return false;
    }
    p = m_bytes.constData() + m_pos;
    m_pos += n;
    return true;
}

qint16 RecordReader::getInt16()
{
    const char *p = nullptr;
    if (!take(2, p))
        return 0;
    return qint16(quint16(quint8(p[0]) | (quint16(quint8(p[1])) << 8)));
}

qint32 RecordReader::getInt32()
{
    const char *p = nullptr;
    if (!take(4, p))
        return 0;
    quint32 u = 0;
    for (int i = 0; i < 4; ++i)
        u |= quint32(quint8(p[i])) << (8 * i);
    return qint32(u);
}

float RecordReader::getSingle()
{
    const quint32 u = quint32(getInt32());
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

QString RecordReader::getString()
{
    const qsizetype start = m_pos;
    const quint16 len = quint16(getInt16());
    if (!ok() || m_pos == start)
        return {};
    const char *p = nullptr;
    if (!take(len, p))
        return {};
    return cp1252::decode(p, len);
}

bool RecordReader::readArrayHeader(qint64 minElementSize, qint32 &count, qint32 &lower)
{
    if (!ok())
        return false;
    if (remaining() < 2) {
        const char *p = nullptr;
        take(2, p);
        return false;
    }
    const qint16 dims = getInt16();
    if (dims == 0)
        return false;
    if (dims != 1) {
        fail(QStringLiteral("Ungültige Feldgröße in der Datei"));
        return false;
    }
    const qsizetype headerStart = m_pos;
    const quint32 n = quint32(getInt32());
    const qint32 lo = getInt32();
    if (!ok())
        return false;
    if (m_pos - headerStart < 8) // cut short in the up-to-end mode
        return false;
    const qint64 needed = qint64(n) * std::max<qint64>(minElementSize, 1);
    if (n > 0x7FFFFFFFu || needed > remaining() || qint64(lo) + qint64(n) - 1 > 0x7FFFFFFF) {
        fail(QStringLiteral("Ungültige Feldgröße in der Datei"));
        return false;
    }
    count = qint32(n);
    lower = lo;
    return true;
}

namespace recordfile {

namespace {

QString keineDatei()
{
    return QStringLiteral("Das ist keine gewöhnliche Datei.");
}

QString withPath(const QString &path, const QString &reason)
{
    return path + QChar(13) + reason;
}

// Whether the open file is one the kernel makes up as it is read (the process and system tables
// under /proc and /sys and their kin): no stored file, whatever its type says, and its size says
// nothing of what it gives.
bool madeUpByTheKernel(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

bool readAll(const QString &path, QByteArray &bytes, QString *error, qint64 maxSize)
{
    const auto fail = [&](const QString &reason) {
        bytes.clear();
        if (error)
            *error = withPath(path, reason);
        return false;
    };
    const auto zuGross = [&] { return fail(QStringLiteral("Die Datei ist zu groß (höchstens %1 Bytes).").arg(maxSize)); };
    // O_NONBLOCK: a FIFO planted under the name does not hang the open; it is refused below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return fail(systemFehlertext(errno));
    const auto schliessen = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(systemFehlertext(errno));
    if (!S_ISREG(st.st_mode) || madeUpByTheKernel(fd))
        return fail(keineDatei());
    if (st.st_size > maxSize)
        return fail(QStringLiteral("Die Datei ist zu groß (%1 Bytes, höchstens %2).").arg(qint64(st.st_size)).arg(maxSize));
    // Read by the size the file has, with one byte more to see its end in the same read. A file
    // that grows while it is read is read on, and refused once it passes the bound.
    bytes.resize(qsizetype(st.st_size) + 1);
    qsizetype gelesen = 0;
    for (;;) {
        if (gelesen == bytes.size()) {
            if (gelesen > maxSize)
                return zuGross();
            bytes.resize(qsizetype(std::min<qint64>(maxSize + 1, qint64(bytes.size()) * 2)));
        }
        const ssize_t n = ::read(fd, bytes.data() + gelesen, size_t(bytes.size() - gelesen));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemFehlertext(errno));
        }
        if (n == 0)
            break;
        gelesen += n;
    }
    if (gelesen > maxSize)
        return zuGross();
    bytes.truncate(gelesen);
    return true;
}

bool readOrCreate(const QString &path, QByteArray &bytes, QString *error, qint64 maxSize)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
        ::close(fd);
        bytes.clear();
        return true;
    }
    return readAll(path, bytes, error, maxSize);
}

bool writeAll(const QString &path, const QByteArray &bytes, QString *error, posixio::FileId *written)
{
    SafeSaveFile f(path);
    const auto fail = [&](const QString &reason) {
        f.cancelWriting();
        if (error)
            *error = withPath(path, reason);
        return false;
    };
    // What stands at the name itself: a link is replaced by the new file, never followed; a
    // device, a FIFO or a folder is never replaced by the document, nor a file the user may not
    // write.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        if (!S_ISREG(st.st_mode))
            return fail(keineDatei());
        if ((st.st_mode & 0222) == 0)
            return fail(systemFehlertext(EACCES));
        if (::access(name.constData(), W_OK) != 0)
            return fail(systemFehlertext(errno));
    }
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    constexpr qsizetype kBlock = 64 * 1024;
    for (qsizetype at = 0; at < bytes.size(); at += kBlock) {
        const qsizetype n = std::min(kBlock, bytes.size() - at);
        if (f.write(bytes.constData() + at, n) != n)
            return fail(f.errorString());
    }
    // commit() checks the flush, waits for the disk and only then renames over the old name.
    if (!f.commit())
        return fail(f.errorString());
    if (written)
        *written = f.writtenFile();
    return true;
}

} // namespace recordfile

namespace recordpfad {

namespace {
// Marks a whole form: a path never starts with it.
const QLatin1String kKennung("utf-8:");
} // namespace

QString ganzeForm(const QString &Pfad)
{
    if (cp1252::canEncode(Pfad))
        return {};
    return kKennung + QString::fromLatin1(QUrl::toPercentEncoding(Pfad, "/ ._-~()[]!$&'+,;=@"));
}

bool istGanzeForm(const QString &Text)
{
    return Text.startsWith(kKennung);
}

QString ausGanzerForm(const QString &Text, const QString &Codepageform)
{
    if (!istGanzeForm(Text))
        return {};
    const QByteArray kodiert = Text.mid(kKennung.size()).toLatin1();
    const QByteArray utf8 = QByteArray::fromPercentEncoding(kodiert);
    const QString pfad = QString::fromUtf8(utf8);
    // A damaged form (not UTF-8) or one that no longer belongs to the record's path is passed over.
    if (pfad.isEmpty() || pfad.toUtf8() != utf8 || cp1252::decode(cp1252::encode(pfad)) != Codepageform)
        return {};
    return pfad;
}

} // namespace recordpfad
