#include "platform/safe_file.h"

#include "common/test_env.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <gtest/gtest.h>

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

namespace {

// The id of a process that has ended.
pid_t endedProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

TEST_F(SafeFile, TheLeftoversOfAKilledRunAreRemovedThoseOfARunningOneKept)
{
    const QString dead = QString::number(endedProcess());
    const QString alive = QString::number(::getpid());
    const QString deadJpg = QStringLiteral(".mirvomirvo-") + dead + QStringLiteral("-abc123.jpg");
    const QString deadTmp = QStringLiteral(".mirvomirvo-") + dead + QStringLiteral("-x9.tmp");
    const QString aliveTmp = QStringLiteral(".mirvomirvo-") + alive + QStringLiteral("-abc.tmp");
    const QString deadLink = QStringLiteral(".mirvomirvo-") + dead + QStringLiteral("-link.jpg");
    const QString other = QStringLiteral(".mirvomirvo-notes.txt");
    for (const QString &n : {deadJpg, deadTmp, aliveTmp, other})
        schreibe(ordner + n, "x");
    schreibe(draussen + QStringLiteral("ziel.jpg"), "bleibt");
    ASSERT_TRUE(QFile::link(draussen + QStringLiteral("ziel.jpg"), ordner + deadLink));
    // A name this process makes carries its id.
    EXPECT_TRUE(temporaryNameIn(ordner, QStringLiteral("jpg")).startsWith(ordner + QStringLiteral(".mirvomirvo-") + alive + QLatin1Char('-')));

    EXPECT_EQ(removeStaleTemporaries(ordner), 2);
    QStringList erwartet{aliveTmp, deadLink, other}, da = inhalt();
    erwartet.sort();
    da.sort();
    EXPECT_EQ(da, erwartet);
    EXPECT_EQ(lies(draussen + QStringLiteral("ziel.jpg")), QByteArray("bleibt"));
}
