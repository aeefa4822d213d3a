#include "platform/safe_file.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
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
        const QString name = folder + QStringLiteral(".mirvomirvo-") + randomSuffix() + QStringLiteral(".tmp");
        // O_EXCL: an existing name, a link included, is never opened.
        fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            m_temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (fd < 0) {
        setErrorString(qt_error_string(errno));
        return false;
    }
    if (keepMode)
        (void)::fchmod(fd, old.st_mode & 07777);
    if (!QFile::open(fd, mode, AutoCloseHandle)) {
        ::close(fd);
        const QString reason = errorString();
        removeTemporary();
        setErrorString(reason);
        return false;
    }
    return true;
}

bool SafeSaveFile::commit()
{
    if (!isOpen() || m_temporary.isEmpty()) {
        setErrorString(QStringLiteral("The file is not open"));
        return false;
    }
    bool ok = flush() && error() == NoError;
    if (ok && m_durable && ::fsync(handle()) != 0 && errno != EINVAL)
        ok = false;
    QString reason = ok ? QString() : (error() != NoError ? errorString() : qt_error_string(errno));
    QFile::close();
    if (ok && error() != NoError) {
        ok = false;
        reason = errorString();
    }
    // rename() replaces the name itself: a link standing there is not followed.
    if (ok && std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        ok = false;
        reason = qt_error_string(errno);
    }
    if (ok) {
        m_temporary.clear();
        return true;
    }
    removeTemporary();
    setErrorString(reason);
    return false;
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
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}
