#include "platform/made_files.h"

#include "common/leftovers.h"
#include "common/test_env.h"
#include "platform/safe_file.h"
#include "platform/temporary_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class MadeFiles : public ::testing::Test {
protected:
    QString ordner;

    void SetUp() override
    {
        testenv::freshProgramFolder();
        ordner = testenv::freshFolder(QStringLiteral("angelegt")) + QLatin1Char('/');
        ASSERT_NE(ordner, QStringLiteral("/"));
    }
    void TearDown() override { madefiles::hideIdentityMarks({}); }

    static qint64 pidIn(const QString &pfad)
    {
        TemporaryName teile;
        return parseTemporaryName(QFileInfo(pfad).fileName(), &teile) ? teile.pid : 0;
    }

    // The generation the file system gave the file at `pfad`; -1 where it keeps none.
    static qint64 generation(const QString &pfad)
    {
        const posixio::Descriptor fd(::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC));
        unsigned int g = 0;
        return fd.fd >= 0 && ::ioctl(fd.fd, FS_IOC_GETVERSION, &g) == 0 && g != 0 ? qint64(g) : -1;
    }

    // Whether the record of the run `pid` holds the file at `pfad` under its name, and why not.
    static bool gemachtVon(qint64 pid, const QString &pfad, QString *warum = nullptr)
    {
        const posixio::Descriptor fd(::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC));
        madefiles::Records records;
        return records.madeBy(pid, QFile::encodeName(QFileInfo(pfad).fileName()), fd.fd, warum);
    }

    // A record of the ended run `pid` as its run writes it, holding the line `zeile` (written here
    // in place of a run whose file was deleted and whose inode another file took).
    static bool schreibeRecord(qint64 pid, const QByteArray &zeile)
    {
        QDir().mkpath(madefiles::recordFolder());
        ::chmod(QFile::encodeName(madefiles::recordFolder()).constData(), 0700);
        QFile f(madefiles::recordFolder() + computerTag() + QStringLiteral("-%1-abcdefghij").arg(pid));
        if (!f.open(QIODevice::WriteOnly) || f.write(zeile) != zeile.size())
            return false;
        f.close();
        return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// What a killed run left is its own by its record: the device and inode, and its birth time, or
// where the file system keeps none, the generation of its inode. Where the file system keeps
// neither, nothing proves it: it stays, and says why.
TEST_F(MadeFiles, ALeftoverIsItsRunsOwnByItsBirthTimeOrItsGeneration)
{
    const struct {
        const char *was;
        int verborgen;
        bool eigen;
    } faelle[] = {
        {"birth time and generation", 0, true},
        {"the generation alone", madefiles::kBirthTime, true},
        {"neither", madefiles::kBirthTime | madefiles::kGeneration, false},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.was);
        madefiles::hideIdentityMarks([v = f.verborgen] { return v; });
        for (const bool privat : {false, true}) {
            const QString rest = reste::hinterlasse(ordner, QStringLiteral("jpg"), privat);
            ASSERT_FALSE(rest.isEmpty());
            // (Proven by its generation only where the file system keeps one.)
            const bool eigen = f.eigen && (f.verborgen == 0 || generation(rest) >= 0);
            const qint64 pid = pidIn(rest);
            ASSERT_GT(pid, 0);
            QString warum;
            EXPECT_EQ(gemachtVon(pid, rest, &warum), eigen) << privat;
            // Not another run's.
            EXPECT_FALSE(gemachtVon(pid + 1, rest)) << privat;
            if (!eigen)
                EXPECT_TRUE(warum.contains(QStringLiteral("cannot prove"))) << qPrintable(warum);
            ASSERT_TRUE(reste::altern(rest));
            EXPECT_EQ(removeStaleTemporaries(ordner), eigen ? 1 : 0) << privat;
            EXPECT_EQ(QFileInfo::exists(rest), !eigen) << privat;
            QDir(ordner).removeRecursively();
            QDir().mkpath(ordner);
        }
    }
}

// Where the file system keeps no birth time, another member of a folder without the sticky bit
// may delete a real leftover of the user's killed run, wait until a photo of the user's takes its
// inode and rename the photo to the leftover's name. The inode's generation tells the photo from
// the leftover, and a record without any such mark proves nothing: the photo stays.
TEST_F(MadeFiles, APhotoThatTookALeftoversInodeAndNameStays)
{
    madefiles::hideIdentityMarks([] { return int(madefiles::kBirthTime); });
    const qint64 pid = reste::beendeterProzess();
    const QString name = QFileInfo(reste::nameVon(ordner, pid_t(pid), QStringLiteral("jpg"))).fileName();
    const QString foto = ordner + name;
    {
        QFile f(foto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("das Foto");
    }
    ASSERT_TRUE(reste::altern(foto));
    // (Where the file system keeps no generation, a made-up one proves nothing either.)
    const qint64 g = std::max<qint64>(generation(foto), 7);
    const bool generationen = generation(foto) >= 0;
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(foto).constData(), &st), 0);
    const QByteArray kopf = "+ " + QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) + " -1 0 ";
    const QByteArray ende = ' ' + QFile::encodeName(name).toHex() + ' ' + QFile::encodeName(ordner).toHex() + '\n';
    const struct {
        const char *was;
        QByteArray zeile;
        bool eigen;
    } faelle[] = {
        {"the leftover's generation", kopf + QByteArray::number(g == 1 ? 2 : g - 1) + ende, false},
        {"a record of device and inode alone", kopf.chopped(1) + ende, false},
        {"its own generation", kopf + QByteArray::number(g) + ende, generationen},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.was);
        QDir(madefiles::recordFolder()).removeRecursively();
        ASSERT_TRUE(schreibeRecord(pid, f.zeile));
        EXPECT_EQ(gemachtVon(pid, foto), f.eigen);
        if (!f.eigen) {
            EXPECT_EQ(removeStaleTemporaries(ordner), 0);
            QFile gelesen(foto);
            ASSERT_TRUE(gelesen.open(QIODevice::ReadOnly));
            EXPECT_EQ(gelesen.readAll(), QByteArray("das Foto"));
        }
    }
}

// A process notes what it makes and drops what it removed itself; the records of ended runs keep
// only what still stands under its name, and go once they hold nothing.
TEST_F(MadeFiles, RecordsKeepWhatStandsAndGoWhenEmpty)
{
    const QString bleibt = reste::hinterlasse(ordner, QStringLiteral("tmp"));
    const QString weg = reste::hinterlasse(ordner, QStringLiteral("tmp"));
    ASSERT_FALSE(bleibt.isEmpty() || weg.isEmpty());
    ASSERT_TRUE(QFile::remove(weg));
    const auto records = [] {
        return QDir(madefiles::recordFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    ASSERT_EQ(records().size(), 2);
    madefiles::tidyRecords();
    ASSERT_EQ(records().size(), 1);
    EXPECT_TRUE(gemachtVon(pidIn(bleibt), bleibt));
    ASSERT_TRUE(QFile::remove(bleibt));
    madefiles::tidyRecords();
    EXPECT_TRUE(records().isEmpty());

    // This process's own: noted, then forgotten once it removed the file itself.
    QString pfad;
    const int fd = createHiddenFile(ordner, QStringLiteral("tmp"), &pfad);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(gemachtVon(::getpid(), pfad));
    const posixio::FileId id = posixio::idOf(fd);
    ::close(fd);
    ASSERT_TRUE(QFile::remove(pfad));
    madefiles::forget(id);
    QFile neu(pfad);
    ASSERT_TRUE(neu.open(QIODevice::WriteOnly));
    neu.close();
    EXPECT_FALSE(gemachtVon(::getpid(), pfad));
}

} // namespace
