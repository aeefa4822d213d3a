#include "platform/file_ops.h"

#include "platform/file_rename.h"
#include "platform/hidden_file.h"
#include "platform/hook.h"
#include "platform/posix_io.h"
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

// The reason for the error number; where another user's file took the name `datei` meanwhile,
// with that name.
QString fehlertext(int nummer, const QString &datei)
{
    return nummer == kNameVergeben ? systemFehlertext(nummer) + QStringLiteral(": ") + datei : systemFehlertext(nummer);
}

void setzeFehler(QString *fehler, int nummer, const QString &datei)
{
    if (fehler)
        *fehler = fehlertext(nummer, datei);
}

// The source of a move that stays, said after the reason.
QString bleibt(const QString &datei)
{
    const QString satz = systemtextEnglisch() ? QStringLiteral("The file %1 stays where it was.")
                                               : QStringLiteral("Die Datei %1 bleibt erhalten.");
    return QChar(13) + satz.arg(datei);
}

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

// A copy of a file beside its target, not yet under the target's name: its maker's alone in a
// private folder of his (HiddenFile, hidden_file.h), removed when it goes unless it took a name.
struct Kopie {
    HiddenFile datei;
    mode_t quellModus{};     // the permission bits of the source
    posixio::FileId quelle;  // the file copied
};

// What a copy put where: the file copied and the file that holds its bytes at the target; where
// it failed because another user's file took the target's name, `nameVergeben`.
struct Kopiert {
    posixio::FileId quelle;
    posixio::FileId ziel;
    bool nameVergeben = false;
};

// Writes the bytes of `von` into a new hidden file beside `nach`, its maker's alone until the
// caller gives it its access (temporary_files.h), with the times of `von`. Errno on failure, and
// nothing left once the copy goes.
int schreibeKopie(const QString &von, const QString &nach, Kopie *kopie)
{
    posixio::Descriptor quelle(::open(name(von).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (quelle.fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(quelle.fd, &st) != 0)
        return errno;
    // (A FIFO or a device is never waited for, nor read.)
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    kopie->quellModus = st.st_mode & 0777;
    kopie->quelle = {st.st_dev, st.st_ino};
    if (const int e = takeWriteStep())
        return e;
    // Never an existing name, a link included.
    if (const int e = kopie->datei.create(QFileInfo(nach).absolutePath() + QLatin1Char('/'), QStringLiteral("tmp")))
        return e;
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
        if (!schreibeAlles(kopie->datei.fd(), puffer.data(), size_t(n)))
            return errno;
    }
    const struct timespec zeiten[2] = {st.st_atim, st.st_mtim};
    ::futimens(kopie->datei.fd(), zeiten);
    return takeWriteStep();
}

// Puts the complete copy, which has its access, under the new name `nach`, which it refuses to
// take where something stands; with `dauerhaft` it is on the disk first. Errno on failure; the
// copy is gone then (or, where another user's file took the name after it, his: kNameVergeben).
int nimmNeuenNamen(Kopie &kopie, const QString &nach, bool dauerhaft)
{
    int e = dauerhaft && ::fsync(kopie.datei.fd()) != 0 ? errno : takeWriteStep();
    if (e == 0)
        e = kopie.datei.takeName(posixio::nameOf(nach), false);
    if (e != 0)
        kopie.datei.discard();
    return e;
}

// kopiere, telling what it put where in *kopiert.
bool kopiereNach(const QString &von, const QString &nach, bool ersetzen, QString *fehler, bool dauerhaft, Kopiert *kopiert)
{
    if (!gueltig(name(von)) || !gueltig(name(nach))) {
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
        kopiert->nameVergeben = e == kNameVergeben;
        setzeFehler(fehler, e, nach);
        return false;
    }
    kopiert->quelle = kopie.quelle;
    if (ersetzen) {
        // The file replaced keeps who may use it: the copy takes its owner, group, permissions,
        // access control list and attributes, or it is rewritten in place from the copy, which
        // stays its maker's alone; a link standing there is replaced, not followed. Where nothing
        // stands, the copy is made a new file of the folder with the source's permission bits.
        Replacement r;
        if (replaceKeepingOwnership(kopie.datei, nach, &r, dauerhaft, kopie.quellModus)) {
            kopiert->ziel = r.file;
            return true;
        }
        kopiert->nameVergeben = r.error == kNameVergeben;
        if (fehler) {
            *fehler = kopiert->nameVergeben ? fehlertext(r.error, nach) : r.reason;
            // Another member's file left under the name of the safety copy stays his, where it is.
            if (kopiert->nameVergeben && !r.foreign.isEmpty())
                *fehler += QChar(13) + safetycopy::foreignFileNote(r.foreign);
        }
        return false;
    }
    // A new file of its folder, made with the source's permission bits, as cp makes one.
    if (const int e = kopie.datei.giveNewFileAccess(kopie.quellModus)) {
        setzeFehler(fehler, e);
        return false;
    }
    if (const int e = nimmNeuenNamen(kopie, nach, dauerhaft)) {
        kopiert->nameVergeben = e == kNameVergeben;
        setzeFehler(fehler, e, nach);
        return false;
    }
    kopiert->ziel = kopie.datei.id();
    return true;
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
    Kopiert kopiert;
    return kopiereNach(von, nach, ersetzen, fehler, dauerhaft, &kopiert);
}

bool kopiereMitZugang(const QString &von, const QString &nach, QString *fehler, posixio::FileId *kopie)
{
    if (!gueltig(name(von)) || !gueltig(name(nach))) {
        setzeFehler(fehler, EINVAL);
        return false;
    }
    if (const int e = eingespeisterFehler(Vorgang::Kopieren, nach)) {
        setzeFehler(fehler, e);
        return false;
    }
    Kopie k;
    if (const int e = schreibeKopie(von, nach, &k)) {
        setzeFehler(fehler, e, nach);
        return false;
    }
    // Complete: from its maker's alone straight to who may use `von`, as far as it can go over.
    (void)keepOwnership(von, k.datei.fd());
    if (const int e = nimmNeuenNamen(k, nach, true)) {
        setzeFehler(fehler, e, nach);
        return false;
    }
    if (kopie)
        *kopie = k.datei.id();
    return true;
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
    // Another file system: the copy first. The source goes only once the target holds the file
    // written, and only the very file copied.
    Kopiert kopiert;
    if (!kopiereNach(von, nach, ersetzen, fehler, true, &kopiert)) {
        if (fehler && kopiert.nameVergeben)
            *fehler += bleibt(von);
        return false;
    }
    if (!posixio::nameHolds(AT_FDCWD, b, kopiert.ziel)) {
        setzeFehler(fehler, kNameVergeben, nach);
        if (fehler)
            *fehler += bleibt(von);
        return false;
    }
    return loesche(von, fehler, &kopiert.quelle);
}

bool loesche(const QString &pfad, QString *fehler, const posixio::FileId *nurDiese)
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
    if (nurDiese) {
        if (posixio::nameHolds(AT_FDCWD, n, *nurDiese)) {
            if (::unlink(n.constData()) == 0)
                return true;
            setzeFehler(fehler, errno);
            return false;
        }
        // Another file stands there now, or none.
        setzeFehler(fehler, existiert(pfad) ? kNameVergeben : ENOENT, pfad);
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
