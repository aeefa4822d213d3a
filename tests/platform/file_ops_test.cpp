// Covers: src/platform/temporary_files.cpp
#include "platform/file_ops.h"

#include "common/shared_files.h"
#include "common/test_env.h"
#include "common/write_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test starts with two empty folders under the test root, as a rule with the source in a and
// the target in b. The fault injection is set in dateiop and not in the fixture, so TearDown has
// to clear it; a fault left in place would reach into the next test.
class FileOps : public ::testing::Test {
protected:
    QString a, b; // two folders

    void SetUp() override
    {
        a = testenv::root() + QStringLiteral("ops_a/");
        b = testenv::root() + QStringLiteral("ops_b/");
        for (const QString &o : {a, b}) {
            QDir(o).removeRecursively();
            QDir().mkpath(o);
        }
    }
    void TearDown() override { dateiop::setzeFehlereinspeisung({}); }

    // A failed ASSERT_TRUE leaves only this helper, not the test that called it; the macro also
    // needs the function to return void.
    static void schreibe(const QString &pfad, const QByteArray &bytes)
    {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker returned for a file that cannot be opened keeps a missing target apart from an
    // empty one.
    static QByteArray lies(const QString &pfad)
    {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Only the named files: no temporary file is left behind.
    static QStringList eintraege(const QString &ordner)
    {
        // Hidden brings in dot names and System brings in dangling links; without them a left-over
        // could go unnoticed. Sorting by name gives the lists a fixed order to compare.
        return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

TEST_F(FileOps, CopyRefusesAnExistingNameUnlessAskedToReplace)
{
    schreibe(a + "x.jpg", "neu");
    schreibe(b + "x.jpg", "alt");
    QString fehler;
    EXPECT_FALSE(dateiop::kopiere(a + "x.jpg", b + "x.jpg", false, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(lies(b + "x.jpg"), "alt");
    EXPECT_TRUE(dateiop::kopiere(a + "x.jpg", b + "x.jpg", true, &fehler));
    EXPECT_EQ(lies(b + "x.jpg"), "neu");
    EXPECT_EQ(lies(a + "x.jpg"), "neu");
    EXPECT_EQ(eintraege(b), QStringList{"x.jpg"});
}

TEST_F(FileOps, APlantedLinkAtTheTargetIsReplacedNotWrittenThrough)
{
    schreibe(a + "x.jpg", "neu");
    schreibe(b + "opfer.txt", "geheim");
    // The link leads to a neighbouring file, so a copy that opened the target's name for writing
    // would overwrite opfer.txt.
    ASSERT_TRUE(QFile::link(b + "opfer.txt", b + "x.jpg"));
    ASSERT_TRUE(dateiop::kopiere(a + "x.jpg", b + "x.jpg", true));
    EXPECT_FALSE(QFileInfo(b + "x.jpg").isSymLink());
    EXPECT_EQ(lies(b + "x.jpg"), "neu");
    EXPECT_EQ(lies(b + "opfer.txt"), "geheim");
    // A dangling link is a taken name too.
    ASSERT_TRUE(QFile::link(b + "fehlt", b + "y.jpg"));
    // QFileInfo::exists follows a link and calls a dangling one absent, so the name check has to
    // look at the link itself. Otherwise the copy below would take the name for free.
    EXPECT_TRUE(dateiop::existiert(b + "y.jpg"));
    EXPECT_FALSE(dateiop::kopiere(a + "x.jpg", b + "y.jpg", false));
    EXPECT_FALSE(QFileInfo::exists(b + "fehlt"));
}

TEST_F(FileOps, AFailedWriteKeepsTheOldTargetAndLeavesNoTemporaryFile)
{
    schreibe(a + "x.jpg", "neu");
    schreibe(b + "x.jpg", "alt");
    // The callback is given the kind of operation and returns the errno value to fail it with, or
    // 0 to let it go ahead.
    dateiop::setzeFehlereinspeisung(
        [](dateiop::Vorgang v, const QString &) { return v == dateiop::Vorgang::Schreiben ? ENOSPC : 0; });
    QString fehler;
    EXPECT_FALSE(dateiop::kopiere(a + "x.jpg", b + "x.jpg", true, &fehler));
    EXPECT_EQ(fehler, QStringLiteral("Kein Speicherplatz mehr auf dem Gerät"));
    EXPECT_EQ(lies(b + "x.jpg"), "alt");
    EXPECT_EQ(eintraege(b), QStringList{"x.jpg"});
    // A move across file systems that cannot write its copy keeps the source as well.
    dateiop::setzeFehlereinspeisung([](dateiop::Vorgang v, const QString &) {
        // EXDEV on the rename pushes the move onto its copying route, where ENOSPC then stops the
        // write. The source may go only once the copy is complete, so both files must still hold
        // their old bytes.
        return v == dateiop::Vorgang::Umbenennen ? EXDEV : v == dateiop::Vorgang::Schreiben ? ENOSPC : 0;
    });
    EXPECT_FALSE(dateiop::verschiebe(a + "x.jpg", b + "x.jpg", true));
    EXPECT_EQ(lies(a + "x.jpg"), "neu");
    EXPECT_EQ(lies(b + "x.jpg"), "alt");
}

// A copy to a new name is what the system makes of a file its maker creates there with the
// source's permission bits: limited by the umask or by the folder's default access control list,
// as cp makes it; the source's set-id bits stay behind.
TEST_F(FileOps, ACopyToANewNameGetsWhatTheFolderGivesAFileOfTheSourcesBits)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    const QString mitListe = testenv::root() + QStringLiteral("ops_liste/");
    QDir(mitListe).removeRecursively();
    QDir().mkpath(mitListe);
    // With -d the entry goes into the folder's default list, which new files inherit and which
    // takes the place of the umask. This folder therefore tests a different rule from b.
    ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:daemon:rw-"), mitListe}),
              QStringLiteral("<Fehler>"));
    int n = 0;
    for (const QString &ordner : {b, mitListe}) {
        for (const mode_t modus : {mode_t(0600), mode_t(0640), mode_t(0666), mode_t(0755), mode_t(04755)}) {
            SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2").arg(ordner).arg(modus, 0, 8)));
            // The counter runs on across both folders, so the source q, the comparison file v and
            // the copy k of one case share a number.
            const QString quelle = a + QStringLiteral("q%1.jpg").arg(++n);
            schreibe(quelle, "Bild");
            // schreibe leaves the permission bits to the umask; chmod sets them exactly, set-id
            // bit included.
            ASSERT_EQ(::chmod(QFile::encodeName(quelle).constData(), modus), 0);
            const QString vergleich = ordner + QStringLiteral("v%1.jpg").arg(n);
            // The system itself supplies the yardstick: it applies the umask or the default list
            // to this file, and the copy must end up with the same access. The mask drops the
            // set-id bit, so 04755 asks for 0755; with a umask of 022 and no default list, 0666
            // ends as 0644.
            const int fd = ::open(QFile::encodeName(vergleich).constData(), O_CREAT | O_EXCL | O_WRONLY, modus & 0777);
            ASSERT_GE(fd, 0);
            ::close(fd);
            const QString kopie = ordner + QStringLiteral("k%1.jpg").arg(n);
            ASSERT_TRUE(dateiop::kopiere(quelle, kopie, false));
            EXPECT_EQ(lies(kopie), "Bild");
            EXPECT_EQ(geteilt::zugangVon(kopie), geteilt::zugangVon(vergleich));
        }
    }
}

// A copy that fails at any step, onto a new name or over a file, leaves the target as it was and
// no hidden file.
TEST_F(FileOps, ACopyFailingAtAnyStepLeavesTheTargetAsItWas)
{
    const QByteArray neu(200000, 'n');
    schreibe(a + "x.jpg", neu);
    for (const bool ersetzen : {false, true}) {
        SCOPED_TRACE(ersetzen ? "over a file" : "to a new name");
        if (ersetzen)
            schreibe(b + "x.jpg", "alt");
        // The first lambda is the copy, tried with a fault at one step after another; the second
        // checks the target after a failure at the given step. The checks below the call rely on a
        // last try that went through.
        const int schritte = schreibfehler::anJedemSchritt([&] { return dateiop::kopiere(a + "x.jpg", b + "x.jpg", ersetzen); },
                                                           [&](int schritt) {
                                                               EXPECT_EQ(lies(b + "x.jpg"), ersetzen ? "alt" : "<missing>") << schritt;
                                                               // In the round to a new name the folder must be
                                                               // wholly empty, so neither a partial target nor a
                                                               // hidden file may remain.
                                                               EXPECT_EQ(eintraege(b), ersetzen ? QStringList{"x.jpg"} : QStringList())
                                                                   << schritt;
                                                           });
        EXPECT_GE(schritte, 5) << "the opening, the bytes, their end and the name each failed once";
        EXPECT_EQ(lies(b + "x.jpg"), neu);
        EXPECT_EQ(eintraege(b), QStringList{"x.jpg"});
        QFile::remove(b + "x.jpg");
    }
}

TEST_F(FileOps, AMoveAcrossFileSystemsCopiesOverTheTargetThenDeletesTheSource)
{
    schreibe(a + "x.jpg", "neu");
    schreibe(b + "x.jpg", "alt");
    dateiop::setzeFehlereinspeisung(
        [](dateiop::Vorgang v, const QString &) { return v == dateiop::Vorgang::Umbenennen ? EXDEV : 0; });
    // The ban on replacing must hold on the copying route too, and a refused move must not delete
    // its source.
    EXPECT_FALSE(dateiop::verschiebe(a + "x.jpg", b + "x.jpg", false));
    EXPECT_EQ(lies(a + "x.jpg"), "neu");
    EXPECT_TRUE(dateiop::verschiebe(a + "x.jpg", b + "x.jpg", true));
    EXPECT_FALSE(QFileInfo::exists(a + "x.jpg"));
    EXPECT_EQ(lies(b + "x.jpg"), "neu");
}

TEST_F(FileOps, IdentityFollowsLinksAndTellsCaseApart)
{
    schreibe(a + "x.jpg", "1");
    // Needs a file system that tells case apart; elsewhere this would overwrite x.jpg and leave
    // one file.
    schreibe(a + "X.jpg", "2");
    const QString link = testenv::root() + QStringLiteral("ops_link");
    // The link stands beside a and b, where SetUp does not clear up; one left by an earlier run
    // would make QFile::link fail.
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(a.chopped(1), link));
    EXPECT_TRUE(dateiop::gleicheDatei(a + "x.jpg", link + "/x.jpg"));
    EXPECT_FALSE(dateiop::gleicheDatei(a + "x.jpg", a + "X.jpg"));
    EXPECT_FALSE(dateiop::gleicheDatei(a + "x.jpg", a + "fehlt.jpg"));
    QString fehler;
    EXPECT_FALSE(dateiop::loesche(a + "fehlt.jpg", &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    // Deleting acts on the link and does not follow it, so the folder behind it keeps its files.
    EXPECT_TRUE(dateiop::loesche(link));
    EXPECT_TRUE(QFileInfo::exists(a + "x.jpg"));
}

} // namespace
