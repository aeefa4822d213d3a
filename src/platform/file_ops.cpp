#include "platform/file_ops.h"

#include "platform/file_rename.h"
#include "platform/hook.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dateiop {

namespace {

// The error a test makes an operation fail with; without one every operation runs.
Hook<int(Vorgang, const QString &)> fehlereinspeisungHook{"Fehlereinspeisung", testSeam};

void setzeFehler(QString *fehler, int nummer)
{
    if (fehler)
        *fehler = systemFehlertext(nummer);
}

QByteArray name(const QString &pfad)
{
    return QFile::encodeName(pfad);
}

bool gueltig(const QByteArray &n)
{
    return !n.isEmpty() && !n.contains('\0');
}

// Closes a descriptor when it goes.
struct Deskriptor {
    int fd = -1;
    ~Deskriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool schreibeAlles(int fd, const char *daten, size_t laenge)
{
    while (laenge > 0) {
        const ssize_t n = ::write(fd, daten, laenge);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        daten += n;
        laenge -= size_t(n);
    }
    return true;
}

// Writes the bytes of `von` into a new file beside `nach`, with `dauerhaft` waiting until they
// are on the disk; its name in *temp. With `zugang` it takes who may use `von` as far as it can
// (keepOwnership). Errno on failure.
int schreibeKopie(const QString &von, const QString &nach, QByteArray *temp, bool dauerhaft, bool zugang = false)
{
    Deskriptor quelle;
    quelle.fd = ::open(name(von).constData(), O_RDONLY | O_CLOEXEC);
    if (quelle.fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(quelle.fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    const QString ordner = QFileInfo(nach).absolutePath() + QLatin1Char('/');
    // The user's alone while the bytes go in; never an existing name, a link included.
    QString tempName;
    Deskriptor neu;
    neu.fd = createHiddenFile(ordner, QStringLiteral("tmp"), &tempName);
    if (neu.fd < 0)
        return errno;
    *temp = name(tempName);
    auto fehlschlag = [&](int nummer) {
        ::unlink(temp->constData());
        return nummer;
    };
    if (const int e = eingespeisterFehler(Vorgang::Schreiben, nach))
        return fehlschlag(e);
    std::array<char, 1 << 16> puffer{};
    for (;;) {
        const ssize_t n = ::read(quelle.fd, puffer.data(), puffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fehlschlag(errno);
        }
        if (n == 0)
            break;
        if (!schreibeAlles(neu.fd, puffer.data(), size_t(n)))
            return fehlschlag(errno);
    }
    // Complete: the copy takes what a new file of its folder is given, with the source's
    // permission bits, and its times.
    if (const int e = giveNewFileAccess(neu.fd, ordner))
        return fehlschlag(e);
    ::fchmod(neu.fd, st.st_mode & 07777);
    // What goes over of owner, group, access control list and attributes (a user may not give a
    // file away).
    if (zugang)
        (void)keepOwnership(von, neu.fd);
    const struct timespec zeiten[2] = {st.st_atim, st.st_mtim};
    ::futimens(neu.fd, zeiten);
    if (dauerhaft && ::fsync(neu.fd) != 0)
        return fehlschlag(errno);
    const int fd = neu.fd;
    neu.fd = -1;
    if (::close(fd) != 0)
        return fehlschlag(errno);
    return 0;
}

} // namespace

void setzeFehlereinspeisung(Fehlereinspeisung e)
{
    fehlereinspeisungHook.set(std::move(e));
}

int eingespeisterFehler(Vorgang vorgang, const QString &pfad)
{
    return fehlereinspeisungHook(vorgang, pfad);
}

bool existiert(const QString &pfad)
{
    const QByteArray n = name(pfad);
    struct stat st {};
    return gueltig(n) && ::lstat(n.constData(), &st) == 0;
}

bool gleicheDatei(const QString &a, const QString &b)
{
    const QByteArray na = name(a), nb = name(b);
    if (!gueltig(na) || !gueltig(nb))
        return false;
    struct stat sa {}, sb {};
    if (::stat(na.constData(), &sa) != 0 || ::stat(nb.constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool kopiere(const QString &von, const QString &nach, bool ersetzen, QString *fehler, bool dauerhaft)
{
    const QByteArray ziel = name(nach);
    if (!gueltig(name(von)) || !gueltig(ziel)) {
        setzeFehler(fehler, EINVAL);
        return false;
    }
    if (const int e = eingespeisterFehler(Vorgang::Kopieren, nach)) {
        setzeFehler(fehler, e);
        return false;
    }
    if (!ersetzen && existiert(nach)) {
        setzeFehler(fehler, EEXIST);
        return false;
    }
    QByteArray temp;
    if (const int e = schreibeKopie(von, nach, &temp, dauerhaft)) {
        setzeFehler(fehler, e);
        return false;
    }
    const QString tempName = QFile::decodeName(temp);
    if (ersetzen) {
        // The file replaced keeps who may use it, as a copy onto it in place would (the copy
        // takes its owner, group, permissions and attributes, or it is rewritten in place); a
        // link standing there is replaced, not followed.
        QString grund;
        if (replaceKeepingOwnership(tempName, nach, &grund, dauerhaft, false))
            return true;
        if (fehler)
            *fehler = grund;
        return false;
    }
    if (renameNoReplace(tempName, nach, fehler))
        return true;
    ::unlink(temp.constData());
    return false;
}

bool kopiereMitZugang(const QString &von, const QString &nach, QString *fehler)
{
    if (!gueltig(name(von)) || !gueltig(name(nach))) {
        setzeFehler(fehler, EINVAL);
        return false;
    }
    if (const int e = eingespeisterFehler(Vorgang::Kopieren, nach)) {
        setzeFehler(fehler, e);
        return false;
    }
    QByteArray temp;
    if (const int e = schreibeKopie(von, nach, &temp, true, true)) {
        setzeFehler(fehler, e);
        return false;
    }
    if (renameNoReplace(QFile::decodeName(temp), nach, fehler))
        return true;
    ::unlink(temp.constData());
    return false;
}

bool verschiebe(const QString &von, const QString &nach, bool ersetzen, QString *fehler)
{
    const QByteArray a = name(von), b = name(nach);
    if (!gueltig(a) || !gueltig(b)) {
        setzeFehler(fehler, EINVAL);
        return false;
    }
    struct stat st {};
    if (::lstat(a.constData(), &st) != 0) {
        setzeFehler(fehler, errno);
        return false;
    }
    int e = eingespeisterFehler(Vorgang::Umbenennen, nach);
    if (e == 0) {
        if (ersetzen) {
            if (std::rename(a.constData(), b.constData()) == 0)
                return true;
            e = errno;
        } else {
            if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
                return true;
            e = errno;
            // A file system without the flag: the rename that refuses an existing name otherwise.
            if (e == EINVAL || e == ENOSYS || e == ENOTSUP)
                return renameNoReplace(von, nach, fehler);
        }
    }
    if (e != EXDEV) {
        setzeFehler(fehler, e);
        return false;
    }
    // Another file system: the copy first; the source goes only once the copy stands.
    if (!kopiere(von, nach, ersetzen, fehler))
        return false;
    return loesche(von, fehler);
}

bool loesche(const QString &pfad, QString *fehler)
{
    const QByteArray n = name(pfad);
    if (!gueltig(n)) {
        setzeFehler(fehler, EINVAL);
        return false;
    }
    if (const int e = eingespeisterFehler(Vorgang::Loeschen, pfad)) {
        setzeFehler(fehler, e);
        return false;
    }
    if (::unlink(n.constData()) == 0)
        return true;
    setzeFehler(fehler, errno);
    return false;
}

int schreibsperre(const QString &pfad)
{
    const QByteArray n = name(pfad);
    if (!gueltig(n))
        return EINVAL;
    struct stat st {};
    if (::stat(n.constData(), &st) != 0)
        return errno;
    if ((st.st_mode & 0222) == 0)
        return EACCES;
    return ::access(n.constData(), S_ISDIR(st.st_mode) ? (W_OK | X_OK) : W_OK) == 0 ? 0 : errno;
}

} // namespace dateiop
