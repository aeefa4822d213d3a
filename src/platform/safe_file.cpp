#include "platform/safe_file.h"

#include "platform/record_io.h"
#include "platform/system_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path, with its '/', or "" for a bare name.
QString folderOf(const QString &path)
{
    const qsizetype k = path.lastIndexOf(QLatin1Char('/'));
    return k < 0 ? QString() : path.left(k + 1);
}

QString randomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 10; ++i)
        s += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return s;
}

} // namespace

QString temporaryNameIn(const QString &folder, const QString &extension)
{
    return folder + QStringLiteral(".mirvomirvo-") + QString::number(::getpid()) + QLatin1Char('-') + randomSuffix()
           + QLatin1Char('.') + extension;
}

int removeStaleTemporaries(const QString &folder)
{
    static const QRegularExpression muster(QStringLiteral("^\\.mirvomirvo-(\\d{1,9})-[a-z0-9]+\\.[A-Za-z0-9]+$"));
    const QString ordner = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    int entfernt = 0;
    const QStringList namen = QDir(ordner).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : namen) {
        const QRegularExpressionMatch m = muster.match(name);
        if (!m.hasMatch())
            continue;
        const pid_t pid = pid_t(m.captured(1).toLong());
        // A process that still runs (or that this one may not signal) keeps its files.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray pfad = QFile::encodeName(ordner + name);
        struct stat st {};
        if (::lstat(pfad.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(pfad.constData()) == 0)
            ++entfernt;
    }
    return entfernt;
}

SafeSaveFile::SafeSaveFile(const QString &target)
    : m_target(target)
{
}

SafeSaveFile::~SafeSaveFile()
{
    removeTemporary();
}

void SafeSaveFile::removeTemporary()
{
    if (isOpen())
        QFile::close();
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & (ReadOnly | Append))) {
        setErrorString(QStringLiteral("Unsupported open mode"));
        return false;
    }
    int injected = recordfile::takeWriteStep();
    if (injected == 0)
        injected = recordfile::writeFailureFor(m_target);
    if (injected != 0) {
        setErrorString(systemFehlertext(injected));
        return false;
    }
    const qsizetype k = m_target.lastIndexOf(QLatin1Char('/'));
    if (m_target.isEmpty() || k == m_target.size() - 1) {
        setErrorString(QStringLiteral("No file name"));
        return false;
    }
    const QString folder = folderOf(m_target);

    // The permissions of the file being replaced; a link's target is not looked at.
    struct stat old {};
    const bool keepMode = ::lstat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode);

    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QString name = temporaryNameIn(folder, QStringLiteral("tmp"));
        // O_EXCL: an existing name, a link included, is never opened.
        fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (fd < 0) {
        setErrorString(systemFehlertext(errno));
        return false;
    }
    if (keepMode)
        (void)::fchmod(fd, old.st_mode & 07777);
    m_written = 0;
    m_writtenOut = 0;
    if (!QFile::open(fd, mode, AutoCloseHandle)) {
        ::close(fd);
        const QString reason = systemFehlertext(errorString());
        removeTemporary();
        setErrorString(reason);
        return false;
    }
    return true;
}

qint64 SafeSaveFile::writeData(const char *data, qint64 len)
{
    if (const int e = recordfile::takeWriteStep()) {
        setErrorString(systemFehlertext(e));
        m_failed = true;
        return -1;
    }
    const qint64 n = QFile::writeData(data, len);
    if (n != len) {
        m_failed = true;
        setErrorString(systemFehlertext(errorString(), errno));
        return n;
    }
    m_written += n;
    if (m_durable && m_written - m_writtenOut >= kWriteOutBytes) {
        // What has come so far starts on its way to the disk while the rest is still being
        // made, so that the wait in commit() is for the last piece only. Bytes still in the
        // device's buffer are simply left to that wait.
        (void)::sync_file_range(handle(), m_writtenOut, m_written - m_writtenOut, SYNC_FILE_RANGE_WRITE);
        m_writtenOut = m_written;
    }
    return n;
}

bool SafeSaveFile::commit()
{
    if (!isOpen() || m_temporary.isEmpty()) {
        setErrorString(QStringLiteral("The file is not open"));
        return false;
    }
    QString reason;
    bool ok = !m_failed;
    if (!ok)
        reason = errorString();
    // Each step of the finish is checked: the bytes still buffered, the wait for the disk, the rename.
    if (ok) {
        if (const int e = recordfile::takeWriteStep()) {
            ok = false;
            reason = systemFehlertext(e);
        } else if (!flush() || error() != NoError) {
            ok = false;
            reason = systemFehlertext(errorString(), errno);
        }
    }
    if (ok && m_durable) {
        if (const int e = recordfile::takeWriteStep()) {
            ok = false;
            reason = systemFehlertext(e);
        } else if (::fsync(handle()) != 0 && errno != EINVAL) {
            ok = false;
            reason = qt_error_string(errno);
        }
    }
    QFile::close();
    if (ok && error() != NoError) {
        ok = false;
        reason = systemFehlertext(errorString(), errno);
    }
    if (ok) {
        if (const int e = recordfile::takeWriteStep()) {
            ok = false;
            reason = systemFehlertext(e);
        } else if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
            // rename() replaces the name itself: a link standing there is not followed.
            ok = false;
            reason = qt_error_string(errno);
        }
    }
    if (ok) {
        m_temporary.clear();
        return true;
    }
    removeTemporary();
    setErrorString(systemFehlertext(reason));
    return false;
}

QString SafeSaveFile::failureReason() const
{
    const QString text = errorString().trimmed();
    if (text.isEmpty() || text == QLatin1String("Unknown error")
        || text == QCoreApplication::translate("QIODevice", "Unknown error"))
        return {};
    return systemFehlertext(text);
}

void SafeSaveFile::cancelWriting()
{
    removeTemporary();
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    SafeSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = systemFehlertext(f.errorString());
        f.cancelWriting();
        return false;
    }
    return true;
}
