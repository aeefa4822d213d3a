#pragma once
// Files as a folder shared by a group holds them, for the tests of every writer that replaces a
// user's file: who may use a file (owner, group, permission bits, access control list, an
// attribute the user set), read back after the write. The access control lists are set and
// read with setfacl and getfacl (Debian package "acl"); tests that use them start with
// MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl") or its Qt Test twin.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace geteilt {

// The attribute the user set on a shared file.
inline constexpr char kKommentar[] = "user.kommentar";

// Who may use a file.
struct Zugang {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t modus = 0;
    QString acl; // as getfacl lists it, with numeric ids
    QByteArray kommentar;
    bool operator==(const Zugang &) const = default;
};

inline void PrintTo(const Zugang &z, std::ostream *os)
{
    *os << z.uid << ':' << z.gid << ' ' << std::oct << z.modus << std::dec << " acl [" << qPrintable(z.acl)
        << "] kommentar [" << z.kommentar.constData() << ']';
}

// Runs the program; its output, or "<Fehler>" when it failed.
inline QString laufe(const QString &programm, const QStringList &argumente)
{
    QProcess p;
    p.start(programm, argumente);
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput())
                                                                      : QStringLiteral("<Fehler>");
}

inline Zugang zugangVon(const QString &pfad)
{
    Zugang z;
    struct stat st {};
    const QByteArray n = QFile::encodeName(pfad);
    if (::lstat(n.constData(), &st) == 0) {
        z.uid = st.st_uid;
        z.gid = st.st_gid;
        z.modus = st.st_mode & 07777;
    }
    z.acl = laufe(QStringLiteral("getfacl"), {QStringLiteral("--omit-header"), QStringLiteral("--numeric"), pfad});
    char wert[256] = {};
    const ssize_t k = ::lgetxattr(n.constData(), kKommentar, wert, sizeof wert);
    if (k > 0)
        z.kommentar = QByteArray(wert, int(k));
    return z;
}

inline ino_t inode(const QString &pfad)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(pfad).constData(), &st) == 0 ? st.st_ino : 0;
}

// The entry the access control list of a shared file holds for one more user (daemon).
inline QString aclEintrag()
{
    return QStringLiteral("user:%1:rw-").arg(::getpwnam("daemon")->pw_uid);
}

// An access control list as getfacl lists it, with every right but reading taken from every
// entry but the owner's (as a safety copy has the file's list).
inline QString nurLesend(const QString &acl)
{
    QStringList zeilen = acl.split(QLatin1Char('\n'));
    for (QString &z : zeilen) {
        const qsizetype k = z.lastIndexOf(QLatin1Char(':'));
        if (z.startsWith(QLatin1String("user::")) || k < 0 || z.startsWith(QLatin1Char('#')))
            continue;
        for (qsizetype i = k + 1; i < z.size() && i <= k + 3; ++i) {
            if (z[i] == QLatin1Char('w') || z[i] == QLatin1Char('x'))
                z[i] = QLatin1Char('-');
        }
    }
    return zeilen.join(QLatin1Char('\n'));
}

// Makes the existing file at `pfad` one of a shared folder: (when the tests run as the
// administrator) another user's and the group's ("nobody", "users"), 0664, with the entry
// aclEintrag() in its access control list and the attribute kKommentar. "" when it worked, else
// what failed.
inline QString mache(const QString &pfad)
{
    const QByteArray n = QFile::encodeName(pfad);
    if (::geteuid() == 0 && ::chown(n.constData(), ::getpwnam("nobody")->pw_uid, ::getgrnam("users")->gr_gid) != 0)
        return QStringLiteral("chown ") + pfad;
    if (::chmod(n.constData(), 0664) != 0)
        return QStringLiteral("chmod ") + pfad;
    if (laufe(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:daemon:rw-"), pfad}) == QLatin1String("<Fehler>"))
        return QStringLiteral("setfacl ") + pfad;
    if (::lsetxattr(n.constData(), kKommentar, "Urlaub", 6, 0) != 0)
        return QStringLiteral("the file system keeps no attributes: ") + pfad;
    return {};
}

} // namespace geteilt
