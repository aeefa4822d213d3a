#include "platform/file_ops.h"

#include "platform/file_rename.h"
#include "platform/hook.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// A copy of a file beside its target, not yet under the target's name.
struct Kopie {
    Deskriptor datei;
    QByteArray name;     // the hidden file's
    mode_t quellModus{}; // the permission bits of the source
    ~Kopie()
    {
        if (datei.fd >= 0)
            ::unlink(name.constData());
    }
    // Hands the file on: it is closed and no longer removed when the copy goes. Errno on failure.
    int uebergib()
    {
        const int fd = std::exchange(datei.fd, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }
};

// Writes the bytes of `von` into a new hidden file beside `nach`, its maker's alone until the
// caller gives it its access (temporary_files.h), with the times of `von`. Errno on failure, and
// nothing left once the copy goes.
int schreibeKopie(const QString &von, const QString &nach, Kopie *kopie)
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
    kopie->quellModus = st.st_mode & 0777;
    if (const int e = takeWriteStep())
        return e;
    // Never an existing name, a link included.
    QString tempName;
    kopie->datei.fd = createHiddenFile(QFileInfo(nach).absolutePath() + QLatin1Char('/'), QStringLiteral("tmp"), &tempName);
    if (kopie->datei.fd < 0)
        return errno;
    kopie->name = name(tempName);
    if (const int e = eingespeisterFehler(Vorgang::Schreiben, nach))
        return e;
    std::array<char, 1 << 16> puffer{};
    for (;;) {
        const ssize_t n = ::read(quelle.fd, puffer.data(), puffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            break;
        if (const int e = takeWriteStep())
            return e;
        if (!schreibeAlles(kopie->datei.fd, puffer.data(), size_t(n)))
            return errno;
    }
    const struct timespec zeiten[2] = {st.st_atim, st.st_mtim};
    ::futimens(kopie->datei.fd, zeiten);
    return takeWriteStep();
}

// Puts the complete copy, which has its access, under the new name `nach`, which it refuses to
// take where something stands; with `dauerhaft` it is on the disk first. False with the reason in
// *fehler; the copy is gone then.
bool nimmNeuenNamen(Kopie &kopie, const QString &nach, bool dauerhaft, QString *fehler)
{
    if (const int e = dauerhaft && ::fsync(kopie.datei.fd) != 0 ? errno : takeWriteStep()) {
        setzeFehler(fehler, e);
        return false;
    }
    const QString tempName = QFile::decodeName(kopie.name);
    const int e = kopie.uebergib();
    if (e == 0 && renameNoReplace(tempName, nach, fehler))
        return true;
    if (e != 0)
        setzeFehler(fehler, e);
    ::unlink(kopie.name.constData());
    return false;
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
    Kopie kopie;
    if (const int e = schreibeKopie(von, nach, &kopie)) {
        setzeFehler(fehler, e);
        return false;
    }
    if (ersetzen) {
        // The file replaced keeps who may use it: the copy takes its owner, group, permissions,
        // access control list and attributes, or it is rewritten in place from the copy, which
        // stays its maker's alone; a link standing there is replaced, not followed. Where nothing
        // stands, the copy is made a new file of the folder with the source's permission bits.
        const QString tempName = QFile::decodeName(kopie.name);
        const mode_t modus = kopie.quellModus;
        if (const int e = kopie.uebergib()) {
            ::unlink(kopie.name.constData());
            setzeFehler(fehler, e);
            return false;
        }
        QString grund;
        if (replaceKeepingOwnership(tempName, nach, &grund, dauerhaft, modus))
            return true;
        if (fehler)
            *fehler = grund;
        return false;
    }
    // A new file of its folder, made with the source's permission bits, as cp makes one.
    if (const int e = giveNewFileAccess(kopie.datei.fd, QFileInfo(nach).absolutePath() + QLatin1Char('/'), kopie.quellModus)) {
        setzeFehler(fehler, e);
        return false;
    }
    return nimmNeuenNamen(kopie, nach, dauerhaft, fehler);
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
    Kopie kopie;
    if (const int e = schreibeKopie(von, nach, &kopie)) {
        setzeFehler(fehler, e);
        return false;
    }
    // Complete: from its maker's alone straight to who may use `von`, as far as it can go over.
    (void)keepOwnership(von, kopie.datei.fd);
    return nimmNeuenNamen(kopie, nach, true, fehler);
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
