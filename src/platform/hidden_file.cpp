#include "platform/hidden_file.h"

#include "platform/hook.h"
#include "platform/made_files.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Told when a file of the program's is about to take a name, and has taken it (watchNamesTaken).
Hook<void(const QString &, bool)> nameProbeHook{"NameTakenProbe", testSeam};

void closeDescriptor(posixio::Descriptor &d)
{
    if (d.fd >= 0)
        ::close(d.fd);
    d.fd = -1;
}

// Takes the access control lists off the private folder `fd` (status `st`), which a default
// list of its folder gave it, and gives it the bits 0700 where it has others (and its set-group-ID
// bit, which files made in it follow as they would in its folder). Errno on failure.
int makePrivate(int fd, const struct stat &st)
{
    for (const char *attribute : {acl::kDefaultAttribute, acl::kAccessAttribute}) {
        if (::fremovexattr(fd, attribute) != 0 && errno != ENODATA && errno != ENOTSUP)
            return errno;
    }
    if ((st.st_mode & 0777) != 0700 && ::fchmod(fd, 0700 | (st.st_mode & S_ISGID)) != 0)
        return errno;
    return 0;
}

} // namespace

HiddenFile::~HiddenFile()
{
    discard();
}

int HiddenFile::create(const QString &folder, const QString &extension)
{
    discard();
    closeDescriptor(m_folder);
    m_folderPath = folder;
    m_named = false;
    m_folder.fd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                         O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folder.fd < 0)
        return errno;
    QByteArray privateName;
    for (int attempt = 0; privateName.isEmpty(); ++attempt) {
        const QByteArray candidate = QFile::encodeName(temporaryNameIn(QString(), QLatin1String(kPrivateFolderExtension)));
        if (::mkdirat(m_folder.fd, candidate.constData(), 0700) == 0)
            privateName = candidate;
        else if (errno != EEXIST || attempt >= 100)
            return errno;
    }
    m_private.fd = ::openat(m_folder.fd, privateName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_private.fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(m_private.fd, &st) != 0)
        return errno;
    // Between the making and the opening, another member may have renamed an empty folder of his
    // own over the new one: that one is left alone.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        closeDescriptor(m_private);
        return kNameVergeben;
    }
    m_privateName = privateName;
    // Noted as the program's own: what a kill leaves of it goes at its maker's next clean-up.
    madefiles::note(folder, privateName, m_private.fd);
    if (const int e = makePrivate(m_private.fd, st)) {
        discard();
        return e;
    }
    m_file.fd = createHiddenFileAt(m_private.fd, extension, &m_name);
    if (m_file.fd < 0) {
        const int e = errno;
        discard();
        return e;
    }
    return 0;
}

QString HiddenFile::path() const
{
    if (m_name.isEmpty())
        return QString();
    return m_folderPath + (m_named ? QString() : QFile::decodeName(m_privateName) + QLatin1Char('/')) + QFile::decodeName(m_name);
}

int HiddenFile::giveNewFileAccess(mode_t requested)
{
    return ::giveNewFileAccess(m_file.fd, m_folder.fd, requested);
}

int HiddenFile::takeName(const QString &name, bool replace)
{
    const QByteArray target = QFile::encodeName(name);
    if (m_file.fd < 0 || m_named || m_private.fd < 0)
        return EBADF;
    if (target.isEmpty() || target.contains('/') || target.contains('\0') || target == "." || target == "..")
        return EINVAL;
    nameProbeHook(m_folderPath, false);
    // From the private folder into the folder: nobody else could put another file under the
    // hidden name meanwhile.
    int e = 0;
    if (replace) {
        e = ::renameat(m_private.fd, m_name.constData(), m_folder.fd, target.constData()) == 0 ? 0 : errno;
    } else if (::renameat2(m_private.fd, m_name.constData(), m_folder.fd, target.constData(), RENAME_NOREPLACE) != 0) {
        e = errno;
        // A file system without the flag: a hard link refuses an existing name too.
        if (e == EINVAL || e == ENOSYS || e == ENOTSUP) {
            e = ::linkat(m_private.fd, m_name.constData(), m_folder.fd, target.constData(), 0) == 0 ? 0 : errno;
            if (e == 0)
                ::unlinkat(m_private.fd, m_name.constData(), 0);
        }
    }
    if (e != 0)
        return e;
    m_named = true;
    m_name = target;
    removePrivateFolder();
    nameProbeHook(m_folderPath, true);
    return holds(name) ? 0 : kNameVergeben;
}

bool HiddenFile::holds(const QString &name) const
{
    return m_folder.fd >= 0 && posixio::nameHolds(m_folder.fd, QFile::encodeName(name), id());
}

void HiddenFile::discard()
{
    if (m_file.fd >= 0 && !m_named && m_private.fd >= 0 && !m_name.isEmpty())
        ::unlinkat(m_private.fd, m_name.constData(), 0);
    closeDescriptor(m_file);
    removePrivateFolder();
    m_name.clear();
    m_named = false;
}

void HiddenFile::removePrivateFolder()
{
    if (m_private.fd < 0)
        return;
    // Only the very folder made, where it still stands under its name: one that another member
    // renamed elsewhere in the folder stays there, empty and its maker's alone.
    const posixio::FileId id = posixio::idOf(m_private.fd);
    if (!m_privateName.isEmpty() && m_folder.fd >= 0 && posixio::nameHolds(m_folder.fd, m_privateName, id)
        && ::unlinkat(m_folder.fd, m_privateName.constData(), AT_REMOVEDIR) == 0)
        madefiles::forget(id);
    closeDescriptor(m_private);
    m_privateName.clear();
}

void watchNamesTaken(std::function<void(const QString &folder, bool named)> probe)
{
    nameProbeHook.set(std::move(probe));
}

void nameTakenProbe(const QString &folder, bool named)
{
    nameProbeHook(folder, named);
}
