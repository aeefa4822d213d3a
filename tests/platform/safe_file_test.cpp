// Covers: src/platform/file_ops.cpp
#include "platform/safe_file.h"

#include "common/leftovers.h"
#include "common/shared_files.h"
#include "common/test_env.h"
#include "platform/file_ops.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SafeFile : public ::testing::Test {
protected:
    QString ordner;
    QString draussen;

    void SetUp() override
    {
        ordner = testenv::root() + QStringLiteral("safe/");
        draussen = testenv::root() + QStringLiteral("draussen/");
        QDir(ordner).removeRecursively();
        QDir(draussen).removeRecursively();
        QDir().mkpath(ordner);
        QDir().mkpath(draussen);
    }

    static void schreibe(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray lies(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    // The names in the folder: no temporary file may stay behind.
    QStringList inhalt() const
    {
        return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(SafeFile, ALinkUnderTheNameIsReplacedAndItsTargetKept)
{
    // A link to a file, a dangling link and a link to a folder.
    schreibe(draussen + QStringLiteral("opfer.txt"), "alt");
    ASSERT_TRUE(QFile::link(draussen + QStringLiteral("opfer.txt"), ordner + QStringLiteral("a.txt")));
    ASSERT_TRUE(QFile::link(draussen + QStringLiteral("neu.txt"), ordner + QStringLiteral("b.txt")));
    ASSERT_TRUE(QFile::link(draussen, ordner + QStringLiteral("c.txt")));

    for (const char *n : {"a.txt", "b.txt", "c.txt"}) {
        QString fehler;
        EXPECT_TRUE(writeFileSafely(ordner + QLatin1String(n), "frisch", &fehler)) << n << qPrintable(fehler);
        const QFileInfo fi(ordner + QLatin1String(n));
        EXPECT_FALSE(fi.isSymLink()) << n;
        EXPECT_TRUE(fi.isFile()) << n;
        EXPECT_EQ(lies(ordner + QLatin1String(n)), QByteArray("frisch")) << n;
    }
    EXPECT_EQ(lies(draussen + QStringLiteral("opfer.txt")), QByteArray("alt"));
    EXPECT_FALSE(QFileInfo::exists(draussen + QStringLiteral("neu.txt")));
    EXPECT_EQ(QDir(draussen).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("opfer.txt")});
    EXPECT_EQ(inhalt(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
}

TEST_F(SafeFile, AnExistingFileIsReplacedWholeAndKeepsItsPermissions)
{
    const QString p = ordner + QStringLiteral("datei.bin");
    schreibe(p, "alter Inhalt");
    ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    {
        SafeSaveFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("halb");
        // Until the commit the old file stands.
        EXPECT_EQ(lies(p), QByteArray("alter Inhalt"));
        EXPECT_EQ(inhalt().size(), 2);
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(lies(p), QByteArray("halb"));
    EXPECT_EQ(QFileInfo(p).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(inhalt(), QStringList{QStringLiteral("datei.bin")});
}

// A large file goes to the disk in pieces while it is written: every byte arrives once, in
// order, whatever the sizes of the writes (small ones through the device's buffer, large ones
// straight through), also when the same object writes a second file.
TEST_F(SafeFile, ALargeFileWrittenInPiecesArrivesWhole)
{
    QByteArray inhaltA(5 * 1024 * 1024 + 333, Qt::Uninitialized);
    for (qsizetype i = 0; i < inhaltA.size(); ++i)
        inhaltA[i] = char((i * 131 + i / 4099) & 0xff);
    const QString p = ordner + QStringLiteral("gross.bin");
    SafeSaveFile f(p);
    for (int durchgang = 0; durchgang < 2; ++durchgang) {
        const QByteArray inhalt = durchgang == 0 ? inhaltA : inhaltA.mid(7, 3 * 1024 * 1024);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const int stuecke[] = {1, 700, 65536, 1 << 20, 3, 300000};
        for (qsizetype pos = 0, k = 0; pos < inhalt.size(); ++k) {
            const qsizetype n = std::min<qsizetype>(stuecke[k % 6], inhalt.size() - pos);
            ASSERT_EQ(f.write(inhalt.constData() + pos, n), n);
            pos += n;
        }
        ASSERT_TRUE(f.commit()) << qPrintable(f.errorString());
        EXPECT_TRUE(lies(p) == inhalt) << durchgang;
    }
    EXPECT_EQ(inhalt(), QStringList{QStringLiteral("gross.bin")});
}

TEST_F(SafeFile, AnUnfinishedOrFailedWriteLeavesTheTargetAndNoTemporaryFile)
{
    const QString p = ordner + QStringLiteral("datei.bin");
    schreibe(p, "bleibt");
    {
        SafeSaveFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("verworfen");
    } // neither committed nor cancelled
    {
        SafeSaveFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("verworfen");
        f.cancelWriting();
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(lies(p), QByteArray("bleibt"));
    EXPECT_EQ(inhalt(), QStringList{QStringLiteral("datei.bin")});

    // A folder standing under the name cannot be replaced; a missing folder cannot be written.
    QDir().mkpath(ordner + QStringLiteral("ordner.txt/innen"));
    QString fehler;
    EXPECT_FALSE(writeFileSafely(ordner + QStringLiteral("ordner.txt"), "x", &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("ordner.txt/innen")));
    EXPECT_FALSE(writeFileSafely(ordner + QStringLiteral("fehlt/x.txt"), "x", &fehler));
    EXPECT_FALSE(writeFileSafely(ordner, "x", &fehler));
    EXPECT_EQ(inhalt(), (QStringList{QStringLiteral("datei.bin"), QStringLiteral("ordner.txt")}));
}

TEST_F(SafeFile, ANewFileGetsTheUsualPermissions)
{
    // Under the usual umask a page is readable by others, as a web server needs it (a private
    // temporary file would stay 0600).
    const mode_t alt = ::umask(022);
    const bool ok = writeFileSafely(ordner + QStringLiteral("neu.htm"), "<html>");
    ::umask(alt);
    ASSERT_TRUE(ok);
    EXPECT_EQ(QFileInfo(ordner + QStringLiteral("neu.htm")).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace

TEST_F(SafeFile, OnlyTheLeftoversOfEndedRunsOfThisComputerAndUserAreRemoved)
{
    const pid_t tot = reste::beendeterProzess();
    // A name this process makes carries this computer's tag and its id.
    EXPECT_TRUE(temporaryNameIn(ordner, QStringLiteral("jpg"))
                    .startsWith(ordner + QStringLiteral(".mirvomirvo-%1-%2-").arg(computerTag()).arg(::getpid())));
    QString andererRechner = computerTag();
    andererRechner[0] = andererRechner[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');

    // Left by killed runs: a picture of a batch run and a page of a save.
    const QString restJpg = reste::hinterlasse(ordner, QStringLiteral("jpg"));
    const QString restTmp = reste::hinterlasse(ordner, QStringLiteral("tmp"));
    ASSERT_FALSE(restJpg.isEmpty() || restTmp.isEmpty());
    // What stays: a file of the ended run still young (it may still be written into, by a process
    // this computer cannot see), one of this run, one another computer is writing into the shared
    // folder, the safety copy of a rewrite cut short, a name of an older run that carries no
    // computer, the user's own files that look alike, a photo of the user's that another member
    // renamed to a left-over's name (no run made it), and a link of the right form.
    const QString jung = reste::hinterlasse(ordner, QStringLiteral("png"));
    const QString laufend = temporaryNameIn(ordner, QStringLiteral("tmp"));
    const QString fremd = reste::nameVon(ordner, tot, QStringLiteral("jpg"), andererRechner);
    const QString sicherung = reste::nameVon(ordner, tot, QStringLiteral("sicherung"));
    const QString link = reste::nameVon(ordner, tot, QStringLiteral("txt"));
    const QString umbenannt = reste::nameVon(ordner, tot, QStringLiteral("jpg"));
    QStringList bleiben{jung, laufend, fremd, sicherung, link, umbenannt};
    for (const QString &n : {QStringLiteral(".mirvomirvo-%1-abc123.jpg").arg(tot), QStringLiteral(".mirvomirvo-123456-urlaub.jpg"),
                             QStringLiteral(".mirvomirvo-31337-notizen.txt"), QStringLiteral(".mirvomirvo-77777-ferien.jpg"),
                             QStringLiteral(".mirvomirvo-notes.txt"), QStringLiteral(".mirvomirvo-%1-%2-urlaub.jpg").arg(computerTag()).arg(tot)})
        bleiben << ordner + n;
    // Another user's file of that form (only the administrator can make one).
    if (::geteuid() == 0) {
        bleiben << reste::nameVon(ordner, tot, QStringLiteral("gif"));
        schreibe(bleiben.last(), "x");
        ASSERT_EQ(::chown(QFile::encodeName(bleiben.last()).constData(), ::getpwnam("nobody")->pw_uid, gid_t(-1)), 0);
    }
    schreibe(draussen + QStringLiteral("ziel.jpg"), "bleibt");
    ASSERT_TRUE(QFile::link(draussen + QStringLiteral("ziel.jpg"), link));
    for (const QString &p : bleiben + QStringList{restJpg, restTmp}) {
        if (!QFileInfo(p).isSymLink() && !QFileInfo::exists(p))
            schreibe(p, "x");
        if (p != jung && p != laufend) {
            ASSERT_TRUE(reste::altern(p)) << qPrintable(p);
        }
    }

    EXPECT_EQ(removeStaleTemporaries(ordner), 2);
    QStringList erwartet, da = inhalt();
    for (const QString &p : std::as_const(bleiben))
        erwartet << QFileInfo(p).fileName();
    erwartet.sort();
    da.sort();
    EXPECT_EQ(da.join(QLatin1Char('\n')).toStdString(), erwartet.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(lies(draussen + QStringLiteral("ziel.jpg")), QByteArray("bleibt"));
}

namespace {

using geteilt::Zugang;
using geteilt::zugangVon;
using geteilt::inode;

// One way of putting new bytes in a file's place: through SafeSaveFile, as a finished temporary
// file handed over (as the batch run does), or as a copy replacing it.
struct Schreiber {
    const char *name;
    std::function<bool(const QString &ziel, const QByteArray &bytes, QString *grund)> schreibe;
};

} // namespace

class SharedFile : public SafeFile {
protected:
    void TearDown() override
    {
        simulateForeignOwner(false);
        failWriteStep(0, 0);
    }

    // A file as a folder shared by a group holds it (geteilt::mache).
    void macheGeteilt(const QString &pfad)
    {
        schreibe(pfad, "alter Inhalt");
        ASSERT_EQ(geteilt::mache(pfad), QString());
    }

    std::vector<Schreiber> schreiber() const
    {
        const QString quelle = draussen + QStringLiteral("quelle.bin");
        return {
            {"SafeSaveFile", [](const QString &z, const QByteArray &b, QString *g) { return writeFileSafely(z, b, g); }},
            {"replaceKeepingOwnership",
             [](const QString &z, const QByteArray &b, QString *g) {
                 HiddenFile neu;
                 Replacement r;
                 const bool ok = neu.create(posixio::folderOf(z), QStringLiteral("jpg")) == 0
                                 && ::write(neu.fd(), b.constData(), size_t(b.size())) == b.size()
                                 && replaceKeepingOwnership(neu, z, &r);
                 *g = r.reason;
                 return ok;
             }},
            {"dateiop::kopiere",
             [quelle](const QString &z, const QByteArray &b, QString *g) {
                 schreibe(quelle, b);
                 return dateiop::kopiere(quelle, z, true, g);
             }},
        };
    }
};

TEST_F(SharedFile, AReplacedFileKeepsWhoMayUseIt)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    const QString p = ordner + QStringLiteral("Seite1.apg");
    for (const bool anOrt : {false, true}) {
        // Where the new file cannot take owner or group, the old one is rewritten in place.
        simulateForeignOwner(anOrt);
        for (const Schreiber &s : schreiber()) {
            macheGeteilt(p);
            const Zugang vorher = zugangVon(p);
            ASSERT_TRUE(vorher.acl.contains(geteilt::aclEintrag())) << qPrintable(vorher.acl);
            const ino_t alt = inode(p);
            QString grund;
            ASSERT_TRUE(s.schreibe(p, "neuer Inhalt", &grund)) << s.name << ' ' << anOrt << ' ' << qPrintable(grund);
            EXPECT_EQ(lies(p), QByteArray("neuer Inhalt")) << s.name << ' ' << anOrt;
            EXPECT_EQ(zugangVon(p), vorher) << s.name << ' ' << anOrt;
            if (anOrt) {
                EXPECT_EQ(inode(p), alt) << s.name;
            }
            EXPECT_EQ(inhalt(), QStringList{QStringLiteral("Seite1.apg")}) << s.name << ' ' << anOrt;
            QFile::remove(p);
        }
    }
}

TEST_F(SharedFile, NeitherAHardLinkNorWhatTheFolderGivesNewFilesIsWrittenThrough)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    // A file with a second name is replaced as it always was: the other name keeps its bytes.
    const QString p = ordner + QStringLiteral("a.apg");
    macheGeteilt(p);
    ASSERT_EQ(::link(QFile::encodeName(p).constData(), QFile::encodeName(draussen + QStringLiteral("b.apg")).constData()), 0);
    simulateForeignOwner(true);
    ASSERT_TRUE(writeFileSafely(p, "neu"));
    EXPECT_EQ(lies(p), QByteArray("neu"));
    EXPECT_EQ(lies(draussen + QStringLiteral("b.apg")), QByteArray("alter Inhalt"));
    simulateForeignOwner(false);

    // Saved by another member of the group ("daemon" in "users", where the administrator can
    // make one), another owner's page with a second name parts from it and keeps its group,
    // which the saver may give it, though not its owner.
    if (::geteuid() == 0) {
        QTemporaryDir gruppe;
        ASSERT_TRUE(gruppe.isValid());
        const uid_t daemonNutzer = ::getpwnam("daemon")->pw_uid;
        const gid_t daemonGruppe = ::getpwnam("daemon")->pw_gid;
        const gid_t users = ::getgrnam("users")->gr_gid;
        const uid_t nobody = ::getpwnam("nobody")->pw_uid;
        const QString g = gruppe.path() + QStringLiteral("/"), a = g + QStringLiteral("a.apg");
        ASSERT_EQ(::chown(QFile::encodeName(gruppe.path()).constData(), nobody, users), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(gruppe.path()).constData(), 0775), 0);
        schreibe(a, "alter Inhalt");
        ASSERT_EQ(::chown(QFile::encodeName(a).constData(), nobody, users), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0664), 0);
        ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(g + QStringLiteral("b.apg")).constData()), 0);
        const pid_t kind = ::fork();
        if (kind == 0) {
            if (::setgroups(1, &users) != 0 || ::setgid(daemonGruppe) != 0 || ::setuid(daemonNutzer) != 0)
                ::_exit(2);
            ::_exit(writeFileSafely(a, "neu") ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(lies(a), QByteArray("neu"));
        EXPECT_EQ(lies(g + QStringLiteral("b.apg")), QByteArray("alter Inhalt"));
        const Zugang z = zugangVon(a);
        EXPECT_EQ(z.gid, users);
        EXPECT_EQ(z.uid, daemonNutzer);
        EXPECT_EQ(z.modus, mode_t(0664));
    }

    // A folder that gives new files an access control list: the old file had none, the new one
    // gets none.
    const QString q = ordner + QStringLiteral("c.apg");
    ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:daemon:rwx"), ordner}),
              QStringLiteral("<Fehler>"));
    schreibe(q, "alt");
    ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-b"), q}), QStringLiteral("<Fehler>"));
    ASSERT_EQ(::chmod(QFile::encodeName(q).constData(), 0640), 0);
    const Zugang vorher = zugangVon(q);
    ASSERT_FALSE(vorher.acl.contains(QStringLiteral("user:%1:").arg(::getpwnam("daemon")->pw_uid)));
    ASSERT_TRUE(writeFileSafely(q, "neu"));
    EXPECT_EQ(zugangVon(q), vorher);
}
