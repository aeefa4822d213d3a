#pragma once
// Another member of a folder shared by a group, for the tests of every writer that makes a file
// and names it later: at the very moments a file of the program's takes a name (watchNamesTaken
// of platform/hidden_file.h: before the rename, after it, before a file rewritten in place is
// touched), he renames a file of his own ("SWAPPED-IN") over every new regular file of the user
// who writes, whatever its name, as a member of a group may do in a folder the group may write
// without the sticky bit. Deterministic: the writer waits at each of those moments until he is
// done.
//
// The tests run as the administrator: the writer runs in a process of its own (as "nobody", say),
// the other member as "daemon", both in the group "users".

#include "platform/hidden_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <mutex>
#include <vector>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tausch {

// What the other member's files hold.
inline constexpr char kFremdeBytes[] = "SWAPPED-IN";

// A user as a process becomes him: his ids, with the group "users" among his groups.
struct Nutzer {
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    gid_t users = gid_t(-1);

    explicit Nutzer(const char *name)
    {
        const passwd *pw = ::getpwnam(name);
        const group *gr = ::getgrnam("users");
        if (pw && gr)
            *this = {pw->pw_uid, pw->pw_gid, gr->gr_gid};
    }
    Nutzer(uid_t u, gid_t g, gid_t us) : uid(u), gid(g), users(us) {}
    // Makes this process him (system calls only: safe in the child of a fork). False when it
    // cannot.
    bool werde() const
    {
        return uid != uid_t(-1) && ::setgroups(1, &users) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
    }
};

class Tauscher {
public:
    // Watches the folder `ordner` (ending with '/') for new regular files of the user `opfer`,
    // who writes there; what stands there now is not new.
    Tauscher(const QString &ordner, const char *opfer) : m_ordner(QFile::encodeName(ordner)), m_opfer(opfer)
    {
        if (DIR *d = ::opendir(m_ordner.constData())) {
            while (const dirent *e = ::readdir(d))
                m_vorher.emplace_back(e->d_name);
            ::closedir(d);
        }
    }

    // Runs `tue` in a process of its own as the user who writes, the other member swapping at
    // every moment a file takes a name; its exit status (0 to 254), or -1 when it could not become
    // that user or did not end by itself.
    int laufe(const std::function<int()> &tue)
    {
        int bitte[2], fertig[2];
        if (::pipe2(bitte, O_CLOEXEC) != 0 || ::pipe2(fertig, O_CLOEXEC) != 0)
            return -1;
        const pid_t kind = ::fork();
        if (kind == 0) {
            ::close(bitte[0]);
            ::close(fertig[1]);
            if (!m_opfer.werde())
                ::_exit(255);
            static std::mutex einer;
            watchNamesTaken([&](const QString &, bool) {
                const std::lock_guard lock(einer);
                char c = 1;
                if (::write(bitte[1], &c, 1) == 1)
                    (void)::read(fertig[0], &c, 1);
            });
            ::_exit(tue());
        }
        ::close(bitte[1]);
        ::close(fertig[0]);
        char c = 0;
        while (::read(bitte[0], &c, 1) == 1) {
            m_getauscht += tauscheEinmal();
            (void)::write(fertig[1], &c, 1);
        }
        ::close(bitte[0]);
        ::close(fertig[1]);
        int status = 0;
        if (::waitpid(kind, &status, 0) != kind || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
            return -1;
        return WEXITSTATUS(status);
    }

    // How many files he swapped in all.
    int getauscht() const { return m_getauscht; }

private:
    bool warDa(const char *name) const
    {
        for (const QByteArray &n : m_vorher) {
            if (std::strcmp(n.constData(), name) == 0)
                return true;
        }
        return false;
    }

    // One round as "daemon", in a process of its own (only system calls there); how many files he
    // swapped.
    int tauscheEinmal()
    {
        const int runde = m_runden++;
        const pid_t kind = ::fork();
        if (kind == 0) {
            if (!m_anderer.werde())
                ::_exit(0);
            const int d = ::open(m_ordner.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (d < 0)
                ::_exit(0);
            int getauscht = 0;
            alignas(8) char puffer[16384];
            for (long n; (n = ::syscall(SYS_getdents64, d, puffer, sizeof puffer)) > 0;) {
                for (long at = 0; at < n;) {
                    struct Eintrag {
                        ino64_t inode;
                        off64_t weiter;
                        unsigned short laenge;
                        unsigned char typ;
                        char name[];
                    };
                    const auto *e = reinterpret_cast<const Eintrag *>(puffer + at);
                    at += e->laenge;
                    struct stat st {};
                    if (std::strncmp(e->name, ".swap-", 6) == 0 || warDa(e->name)
                        || ::fstatat(d, e->name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != m_opfer.uid)
                        continue;
                    char eigene[32] = ".swap-";
                    eigene[6] = char('a' + runde % 26);
                    eigene[7] = char('a' + getauscht % 26);
                    eigene[8] = char('a' + getauscht / 26 % 26);
                    const int f = ::openat(d, eigene, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
                    if (f < 0)
                        continue;
                    const bool geschrieben = ::write(f, kFremdeBytes, sizeof kFremdeBytes - 1) == sizeof kFremdeBytes - 1
                                             && ::fchmod(f, 0666) == 0;
                    ::close(f);
                    if (geschrieben && ::renameat(d, eigene, d, e->name) == 0)
                        ++getauscht;
                    else
                        ::unlinkat(d, eigene, 0);
                }
            }
            ::_exit(getauscht);
        }
        int status = 0;
        return ::waitpid(kind, &status, 0) == kind && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    }

    QByteArray m_ordner;
    std::vector<QByteArray> m_vorher;
    Nutzer m_opfer;
    Nutzer m_anderer{"daemon"};
    int m_getauscht = 0;
    int m_runden = 0;
};

} // namespace tausch
