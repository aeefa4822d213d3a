// Covers: src/platform/safe_file.cpp, src/platform/posix_io.cpp, src/platform/file_ops.cpp
#include "platform/safety_copy.h"

#include "common/leftovers.h"
#include "common/shared_files.h"
#include "common/test_env.h"
#include "common/test_files.h"
#include "common/write_faults.h"
#include "platform/file_ops.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using geteilt::inode;
using geteilt::Zugang;
using geteilt::zugangVon;

// What the clean-up writes to the program's log about the safety copies it passes over.
class Protokoll {
public:
    Protokoll()
    {
        zeilen().clear();
        m_vorher = qInstallMessageHandler(&Protokoll::nimm);
    }
    ~Protokoll() { qInstallMessageHandler(m_vorher); }
    Protokoll(const Protokoll &) = delete;
    Protokoll &operator=(const Protokoll &) = delete;
    static QStringList &zeilen()
    {
        static QStringList z;
        return z;
    }

private:
    static void nimm(QtMsgType, const QMessageLogContext &kontext, const QString &text)
    {
        if (kontext.category && qstrcmp(kontext.category, "mirvomirvo.safetycopy") == 0)
            zeilen() << text;
    }
    QtMessageHandler m_vorher = nullptr;
};

// Where a save of a file that a user may not read stands: the folder, the file and who saves it.
struct Lage {
    const char *name;
    mode_t ordnerModus;     // the folder's, owned by root and the group "users"
    const char *ordnerAcl;  // an entry of the folder's default list, or nullptr
    const char *gruppe;     // the file's group (the file is root's)
    mode_t dateiModus;
    const char *dateiAcl;   // entries of the file's own list, or nullptr
    const char *speichert;  // the member who saves it; nullptr: root, its owner
};

const std::vector<Lage> &lagen()
{
    static const std::vector<Lage> l = {
        {"his own file, saved by a rename", 0755, nullptr, "root", 0640, nullptr, nullptr},
        {"a member's save in a group folder", 02775, nullptr, "users", 0660, nullptr, "daemon"},
        {"a folder whose default list lets nobody read", 02775, "u:nobody:r--", "users", 0660, nullptr, "daemon"},
        {"a default list, the owner's own save", 0775, "u:nobody:r--", "root", 0640, nullptr, nullptr},
        {"an entry shutting nobody out, a group the saver is not in", 0777, nullptr, "root", 0664,
         "u:daemon:rw-,u:nobody:---", "daemon"},
        {"a sticky folder", 01777, nullptr, "users", 0660, nullptr, "daemon"},
    };
    return l;
}

// How the user who saves puts bytes at the file "Seite.apg" or beside it, in a process of his
// own: from `quelle`, a file of his own (0644) in a folder of his alone that holds the new bytes.
struct Weg {
    const char *name;
    std::function<bool(const QString &datei, const QString &quelle)> tue;
    // The name the bytes end under beside the file; nullptr: the file's own.
    const char *neuerName = nullptr;
    // They are the file's old bytes, kept aside; else the new ones.
    bool alteBytes = false;
    // The source goes once its bytes stand.
    bool verschiebt = false;
};

class SafetyCopy : public ::testing::Test {
protected:
    QString ordner;
    QString draussen;

    void SetUp() override
    {
        ordner = testenv::root() + QStringLiteral("sicherung/");
        draussen = testenv::root() + QStringLiteral("draussen/");
        for (const QString &o : {ordner, draussen}) {
            QDir(o).removeRecursively();
            QDir().mkpath(o);
        }
        Protokoll::zeilen().clear();
    }
    void TearDown() override
    {
        simulateForeignOwner(false);
        failWriteStep(0, 0);
        watchRewritesInPlace({});
    }

    static void schreibe(const QString &path, const QByteArray &bytes) { testfiles::writeFile(path, bytes); }
    static QByteArray lies(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    // The names in the folder.
    QStringList inhalt() const
    {
        return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // A file as a folder shared by a group holds it (geteilt::mache).
    void macheGeteilt(const QString &pfad)
    {
        schreibe(pfad, "alter Inhalt");
        ASSERT_EQ(geteilt::mache(pfad), QString());
    }

    // Makes this process the user `name`, with the group "users" among its groups where `inUsers`,
    // and his own program folder where he is another user. False when it cannot.
    static bool werde(const char *name, bool inUsers = true)
    {
        const passwd *pw = ::getpwnam(name);
        const gid_t users = ::getgrnam("users")->gr_gid;
        if (pw && pw->pw_uid != ::geteuid())
            reste::eigenerProgrammordner(pw->pw_uid);
        return pw && ::setgroups(inUsers ? 1 : 0, &users) == 0 && ::setgid(pw->pw_gid) == 0 && ::setuid(pw->pw_uid) == 0;
    }
    // Runs `tue` in a process of its own as the user `name` (see werde); its exit status, -1 when
    // it could not become that user or did not end by itself.
    static int alsNutzer(const char *name, const std::function<int()> &tue, bool inUsers = true)
    {
        const pid_t kind = ::fork();
        if (kind == 0)
            ::_exit(werde(name, inUsers) ? tue() : 255);
        int status = 0;
        if (::waitpid(kind, &status, 0) != kind || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
            return -1;
        return WEXITSTATUS(status);
    }

    // Rewrites `pfad` with `neu` in place in a process of its own, which is killed once `bei`
    // bytes are in the file whose path ends with `endung` (".sicherung": the safety copy, else the
    // file itself): as the user `nutzer` (see werde), or else as this user, with the file counted
    // as another user's. The safety copy it left beside the file; "" when it was not killed there
    // or left none.
    QString getoeteterUmbau(const QString &pfad, const QByteArray &neu, const QString &endung, qint64 bei,
                            const char *nutzer = nullptr) const
    {
        const pid_t kind = ::fork();
        if (kind == 0) {
            if (nutzer && !werde(nutzer))
                ::_exit(2);
            if (!nutzer)
                simulateForeignOwner(true);
            watchRewritesInPlace([&](const QString &datei, qint64 geschrieben) {
                if (datei.endsWith(endung) && geschrieben >= bei)
                    ::raise(SIGKILL);
            });
            writeFileSafely(pfad, neu);
            ::_exit(0);
        }
        int status = 0;
        if (::waitpid(kind, &status, 0) != kind || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            return QString();
        const QString o = QFileInfo(pfad).absolutePath() + QLatin1Char('/');
        const QStringList kopien = sicherungen(o);
        return kopien.size() == 1 ? o + kopien.first() : QString();
    }
    QStringList sicherungen(const QString &o = QString()) const
    {
        return QDir(o.isEmpty() ? ordner : o).entryList({QStringLiteral(".mirvomirvo-*.sicherung")}, QDir::Files | QDir::Hidden);
    }
    // Content of a few blocks of the rewrite, each byte telling where it stands.
    static QByteArray muster(char art)
    {
        QByteArray b(300000, Qt::Uninitialized);
        for (qsizetype i = 0; i < b.size(); ++i)
            b[i] = char(art + i % 7 + (i / 65536) * 11);
        return b;
    }
    static timespec geaendert(const QString &pfad)
    {
        struct stat st {};
        ::lstat(QFile::encodeName(pfad).constData(), &st);
        return st.st_mtim;
    }

    // Puts new bytes at a file of each Lage in the Weg given, killed at every moment in turn, and
    // has nobody try every hidden file left (below).
    void niemandLiest(const Weg &weg) const;

};

} // namespace

TEST_F(SafetyCopy, ARewriteInPlaceCutShortPutsTheOldBytesBack)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    const QString p = ordner + QStringLiteral("daten.js");
    macheGeteilt(p);
    const Zugang vorher = zugangVon(p);
    const ino_t alt = inode(p);
    simulateForeignOwner(true);
    // Every step fails once: creating, filling and syncing the safety copy, emptying the file,
    // writing and syncing the new bytes.
    const int schritte = schreibfehler::anJedemSchritt([&] { return writeFileSafely(p, QByteArray(100000, 'n')); },
                                                       [&](int schritt) {
                                                           EXPECT_EQ(lies(p), QByteArray("alter Inhalt")) << schritt;
                                                           EXPECT_EQ(zugangVon(p), vorher) << schritt;
                                                           EXPECT_EQ(inhalt(), QStringList{QStringLiteral("daten.js")}) << schritt;
                                                       });
    EXPECT_GE(schritte, 9);
    EXPECT_EQ(lies(p), QByteArray(100000, 'n'));
    EXPECT_EQ(zugangVon(p), vorher);
    EXPECT_EQ(inode(p), alt);
}

// A rewrite in place killed halfway leaves the file half written and its safety copy: the old
// bytes with a header naming the file, readable by whoever may read the file and nobody else,
// writable by its maker alone. The next run that clears the folder puts them back whole, with the
// file's times, and says which file; once.
TEST_F(SafetyCopy, ARewriteInPlaceKilledHalfwayIsPutBackWholeByTheNextRun)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    const QString p = ordner + QStringLiteral("mmReise.zip");
    const QByteArray alt = muster('a'), neu = muster('n');
    schreibe(p, alt);
    ASSERT_EQ(geteilt::mache(p), QString());
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0660), 0);
    ASSERT_TRUE(reste::altern(p, 3600));
    const Zugang vorher = zugangVon(p);
    const timespec zeit = geaendert(p);
    const ino_t alt_inode = inode(p);

    const QString kopie = getoeteterUmbau(p, neu, QStringLiteral("mmReise.zip"), 1);
    ASSERT_FALSE(kopie.isEmpty()) << "not killed in the rewrite";
    EXPECT_TRUE(kopie.endsWith(QStringLiteral(".mmReise.zip.sicherung"))) << qPrintable(kopie);
    const QByteArray halb = lies(p);
    EXPECT_TRUE(!halb.isEmpty() && halb.size() < neu.size() && neu.startsWith(halb)) << halb.size();
    // Its readers are the file's, with no right to write but its maker's.
    const Zugang k = zugangVon(kopie);
    EXPECT_EQ(k.uid, ::geteuid());
    EXPECT_EQ(k.gid, vorher.gid);
    EXPECT_EQ(k.modus, mode_t(0640));
    EXPECT_EQ(k.acl, geteilt::nurLesend(vorher.acl));
    EXPECT_TRUE(k.acl.contains(QStringLiteral("user:%1:r--").arg(::getpwnam("daemon")->pw_uid))) << qPrintable(k.acl);

    SafetyCopyReport zurueck;
    removeStaleTemporaries(ordner, &zurueck);
    EXPECT_EQ(zurueck.restored, QStringList{p});
    EXPECT_TRUE(zurueck.kept.isEmpty());
    EXPECT_TRUE(lies(p) == alt);
    EXPECT_EQ(zugangVon(p), vorher);
    EXPECT_EQ(inode(p), alt_inode);
    EXPECT_EQ(geaendert(p).tv_sec, zeit.tv_sec);
    EXPECT_EQ(geaendert(p).tv_nsec, zeit.tv_nsec);
    EXPECT_EQ(sicherungen(), QStringList());
    zurueck = {};
    removeStaleTemporaries(ordner, &zurueck);
    EXPECT_TRUE(zurueck.isEmpty());
    EXPECT_TRUE(lies(p) == alt);
}

// A safety copy is put back only while it holds what the file last held whole and nobody uses
// it: one killed while it was made goes once old (the file was never touched); one a process
// holds stays until it lets go; one whose file was saved anew since goes, and the new file
// stays; one whose file is gone stays, and its maker hears why.
TEST_F(SafetyCopy, ASafetyCopyIsPutBackOnlyWhileItHoldsTheFilesLastWholeContent)
{
    const QString p = ordner + QStringLiteral("Seite1.apg");
    const QByteArray alt = muster('a'), neu = muster('n');
    SafetyCopyReport zurueck;

    schreibe(p, alt);
    QString kopie = getoeteterUmbau(p, neu, QStringLiteral(".sicherung"), 70000);
    ASSERT_FALSE(kopie.isEmpty());
    EXPECT_TRUE(lies(p) == alt);
    removeStaleTemporaries(ordner, &zurueck);
    EXPECT_TRUE(QFileInfo::exists(kopie)) << "young: its process may not have taken it yet";
    ASSERT_TRUE(reste::altern(kopie));
    removeStaleTemporaries(ordner, &zurueck);
    EXPECT_FALSE(QFileInfo::exists(kopie));
    EXPECT_TRUE(lies(p) == alt);
    EXPECT_TRUE(zurueck.isEmpty());

    kopie = getoeteterUmbau(p, neu, QStringLiteral("Seite1.apg"), 1);
    ASSERT_FALSE(kopie.isEmpty());
    {
        QFile gehalten(kopie);
        ASSERT_TRUE(gehalten.open(QIODevice::ReadOnly));
        ASSERT_EQ(::flock(gehalten.handle(), LOCK_EX), 0);
        removeStaleTemporaries(ordner, &zurueck);
        EXPECT_TRUE(QFileInfo::exists(kopie));
        EXPECT_TRUE(zurueck.isEmpty());
    }
    removeStaleTemporaries(ordner, &zurueck);
    EXPECT_EQ(zurueck.restored, QStringList{p});
    EXPECT_TRUE(lies(p) == alt);
    zurueck = {};

    kopie = getoeteterUmbau(p, neu, QStringLiteral("Seite1.apg"), 1);
    ASSERT_FALSE(kopie.isEmpty());
    ASSERT_TRUE(writeFileSafely(p, "neu gespeichert"));
    removeStaleTemporaries(ordner, &zurueck);
    EXPECT_FALSE(QFileInfo::exists(kopie));
    EXPECT_EQ(lies(p), QByteArray("neu gespeichert"));
    EXPECT_TRUE(zurueck.isEmpty());

    schreibe(p, alt);
    kopie = getoeteterUmbau(p, neu, QStringLiteral("Seite1.apg"), 1);
    ASSERT_FALSE(kopie.isEmpty());
    ASSERT_TRUE(QFile::remove(p));
    removeStaleTemporaries(ordner, &zurueck);
    EXPECT_TRUE(QFileInfo::exists(kopie));
    EXPECT_FALSE(QFileInfo::exists(p));
    EXPECT_TRUE(zurueck.restored.isEmpty());
    ASSERT_EQ(zurueck.kept.size(), 1);
    EXPECT_TRUE(zurueck.kept[0].reason.startsWith(QStringLiteral("sie lässt sich nicht öffnen"))) << qPrintable(zurueck.kept[0].reason);
}


namespace {

// What is done to a safety copy, or to its file, between the kill and the next clean-up; the
// copy's path afterwards.
struct Eingriff {
    const char *name;
    std::function<QString(const QString &kopie, const QString &datei, const QString &fremd)> tue;
    bool zurueck;          // the file is put back
    QString grund;         // the reason the user hears for the kept copy; "" when told nothing
    QString protokoll;     // what the log says of the copy passed over
    bool spaeterZurueck;   // a second clean-up puts it back
};

void ersetzeImKopf(const QString &kopie, const QByteArray &von, const QByteArray &nach)
{
    QFile f(kopie);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray kopf = f.read(4096);
    const qsizetype k = kopf.indexOf(von);
    ASSERT_GE(k, 0);
    f.seek(k);
    f.write(nach);
}

} // namespace

// A safety copy is believed only where nobody but its maker could have written it, and put back
// only over the file its own name names, while that file is as the cut rewrite left it. Every
// copy passed over is logged with its file and reason; the user hears of his own, and a putting
// back that fails (a full disk) leaves the file as it was, keeps the copy and names the reason.
TEST_F(SafetyCopy, ACopyIsPutBackOnlyWhereNothingButTheCutRewriteCouldHaveChangedIt)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    const QString p = ordner + QStringLiteral("Seite2.apg"), fremd = ordner + QStringLiteral("priv00.txt");
    const QByteArray alt = muster('a'), neu = muster('n');
    const auto nichts = [](const QString &k, const QString &, const QString &) { return k; };
    const std::vector<Eingriff> faelle = {
        {"nothing", nichts, true, {}, {}, false},
        {"a group write bit",
         [](const QString &k, const QString &, const QString &) {
             ::chmod(QFile::encodeName(k).constData(), 0660);
             return k;
         },
         false, QStringLiteral("hätten auch andere Benutzer ändern können"), QStringLiteral("others could have changed it"), false},
        {"an entry that lets another write",
         [](const QString &k, const QString &, const QString &) {
             geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:daemon:rw,m::r"), k});
             return k;
         },
         false, QStringLiteral("hätten auch andere Benutzer ändern können"), QStringLiteral("others could have changed it"), false},
        {"a header naming another file",
         [](const QString &k, const QString &, const QString &) {
             ersetzeImKopf(k, "Seite2.apg", "priv00.txt");
             return k;
         },
         false, QStringLiteral("gehört zu einer anderen Datei"), QStringLiteral("its header names another file"), false},
        {"a name naming another file",
         [](const QString &k, const QString &, const QString &) {
             QString n = k;
             n.replace(QStringLiteral(".Seite2.apg."), QStringLiteral(".priv00.txt."));
             return QFile::rename(k, n) ? n : QString();
         },
         false, {}, QStringLiteral("not in the record of what its run made"), false},
        {"a whole save since, not through the program",
         [](const QString &k, const QString &d, const QString &) {
             QFile f(d);
             if (f.open(QIODevice::WriteOnly))
                 f.write(QByteArray(65536, 'x'));
             return k;
         },
         false, QStringLiteral("sie wurde seitdem anders gespeichert"), QStringLiteral("the file was saved otherwise since"), false},
        {"a link in the file's place",
         [](const QString &k, const QString &d, const QString &f) {
             QFile::remove(d);
             QFile::link(f, d);
             return k;
         },
         false, QStringLiteral("sie lässt sich nicht öffnen"), QStringLiteral("the file cannot be opened"), false},
        {"a full disk",
         [](const QString &k, const QString &, const QString &) {
             failWriteStep(1, ENOSPC);
             return k;
         },
         false, schreibfehler::keinPlatz(), QStringLiteral("putting it back failed"), true},
    };
    for (const Eingriff &fall : faelle) {
        SCOPED_TRACE(fall.name);
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
        schreibe(p, alt);
        schreibe(fremd, "geheim");
        ASSERT_EQ(::chmod(QFile::encodeName(fremd).constData(), 0600), 0);
        const QString gemacht = getoeteterUmbau(p, neu, QStringLiteral("Seite2.apg"), 2 * 65536);
        ASSERT_FALSE(gemacht.isEmpty());
        ASSERT_TRUE(lies(p) == neu.left(2 * 65536));
        const QString kopie = fall.tue(gemacht, p, fremd);
        ASSERT_FALSE(kopie.isEmpty());
        const QByteArray vorher = lies(p);

        Protokoll protokoll;
        SafetyCopyReport bericht;
        removeStaleTemporaries(ordner, &bericht);
        failWriteStep(0, 0);

        EXPECT_EQ(lies(fremd), QByteArray("geheim"));
        EXPECT_TRUE(lies(p) == (fall.zurueck ? alt : vorher));
        EXPECT_EQ(bericht.restored, fall.zurueck ? QStringList{p} : QStringList());
        EXPECT_EQ(QFileInfo::exists(kopie), !fall.zurueck);
        if (fall.grund.isEmpty()) {
            EXPECT_TRUE(bericht.kept.isEmpty());
        } else {
            ASSERT_EQ(bericht.kept.size(), 1);
            EXPECT_EQ(bericht.kept[0].copy, kopie);
            EXPECT_TRUE(bericht.kept[0].reason.contains(fall.grund)) << qPrintable(bericht.kept[0].reason);
        }
        if (!fall.protokoll.isEmpty()) {
            const QStringList zeilen = Protokoll::zeilen().filter(fall.protokoll);
            ASSERT_EQ(zeilen.size(), 1) << qPrintable(Protokoll::zeilen().join(QLatin1Char('\n')));
            EXPECT_TRUE(zeilen[0].contains(kopie)) << qPrintable(zeilen[0]);
            EXPECT_TRUE(zeilen[0].contains(QFileInfo(kopie).fileName().contains(QLatin1String("priv00")) ? fremd : p))
                << qPrintable(zeilen[0]);
        }
        if (fall.spaeterZurueck) {
            bericht = {};
            removeStaleTemporaries(ordner, &bericht);
            EXPECT_EQ(bericht.restored, QStringList{p});
            EXPECT_TRUE(lies(p) == alt);
            EXPECT_FALSE(QFileInfo::exists(kopie));
        }
    }
}

// A putting back killed on its way leaves the copy, and the next run finishes it, whether the
// new content was longer or shorter than the old.
TEST_F(SafetyCopy, APuttingBackKilledOnItsWayIsFinishedByTheNextRun)
{
    struct Fall {
        qsizetype alt, neu, umbauBis;
    };
    for (const Fall &f : {Fall{300000, 300000, 3 * 65536}, Fall{100000, 300000, 3 * 65536}, Fall{300000, 70000, 65536}}) {
        SCOPED_TRACE(testing::Message() << f.alt << " -> " << f.neu);
        const QString p = ordner + QStringLiteral("Seite3.apg");
        const QByteArray alt = muster('a').left(f.alt), neu = muster('n').left(f.neu);
        schreibe(p, alt);
        const QString kopie = getoeteterUmbau(p, neu, QStringLiteral("Seite3.apg"), f.umbauBis);
        ASSERT_FALSE(kopie.isEmpty());
        const pid_t kind = ::fork();
        if (kind == 0) {
            watchRewritesInPlace([&](const QString &datei, qint64 geschrieben) {
                if (datei == p && geschrieben >= 65536)
                    ::raise(SIGKILL);
            });
            removeStaleTemporaries(ordner);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        ASSERT_TRUE(WIFSIGNALED(status)) << "not killed while putting back";
        EXPECT_TRUE(lies(p).startsWith(alt.left(65536)));
        EXPECT_TRUE(QFileInfo::exists(kopie));

        SafetyCopyReport bericht;
        removeStaleTemporaries(ordner, &bericht);
        EXPECT_EQ(bericht.restored, QStringList{p});
        EXPECT_TRUE(lies(p) == alt);
        EXPECT_EQ(sicherungen(), QStringList());
    }
}

// The copy's readers are the file's: a folder that gives new files an entry for another user
// gives the copy none, and that user, who may not read the file, may not read its old bytes.
TEST_F(SafetyCopy, TheCopyIsReadByNobodyWhoMayNotReadTheFile)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    QTemporaryDir geteilt;
    ASSERT_TRUE(geteilt.isValid());
    const QString g = geteilt.path() + QLatin1Char('/'), p = g + QStringLiteral("Seite4.apg");
    ASSERT_EQ(::chmod(QFile::encodeName(geteilt.path()).constData(), 0755), 0);
    ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:daemon:r--"), g}),
              QStringLiteral("<Fehler>"));
    schreibe(p, muster('a'));
    ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-b"), p}), QStringLiteral("<Fehler>"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 0, ::getgrnam("users")->gr_gid), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0660), 0);

    const QString kopie = getoeteterUmbau(p, muster('n'), QStringLiteral("Seite4.apg"), 65536);
    ASSERT_FALSE(kopie.isEmpty());
    const Zugang k = zugangVon(kopie);
    EXPECT_EQ(k.modus, mode_t(0640));
    EXPECT_EQ(k.gid, zugangVon(p).gid);
    EXPECT_FALSE(k.acl.contains(QStringLiteral("user:%1:").arg(::getpwnam("daemon")->pw_uid))) << qPrintable(k.acl);
    EXPECT_FALSE(k.acl.contains(QStringLiteral("mask::"))) << "a list the file does not have: " << qPrintable(k.acl);
    if (::geteuid() == 0) {
        // daemon, not a member of the file's group, reads neither.
        const auto liestDaemon = [this](const QString &pfad) {
            return alsNutzer("daemon", [&] { return ::open(QFile::encodeName(pfad).constData(), O_RDONLY) >= 0 ? 1 : 0; }, false);
        };
        schreibe(g + QStringLiteral("offen.txt"), "x");
        ASSERT_EQ(::chmod(QFile::encodeName(g + QStringLiteral("offen.txt")).constData(), 0644), 0);
        EXPECT_EQ(liestDaemon(g + QStringLiteral("offen.txt")), 1) << "the folder is open to daemon";
        EXPECT_EQ(liestDaemon(p), 0);
        EXPECT_EQ(liestDaemon(kopie), 0);
    }
    removeStaleTemporaries(g);
    EXPECT_TRUE(lies(p) == muster('a'));
}

// In a folder shared by a group, a member's save cut short is the concern of its maker alone: the
// copy is his, readable as the file is and writable by him alone; the other members are told
// whose save it was, and a whole save by one of them since wins over the copy, also where the
// folder lets nobody remove another's files. The copy stays until its maker's next clean-up (no
// record of the saver's holds it), which leaves the file as saved and tells its maker why.
TEST_F(SafetyCopy, AnotherMembersWholeSaveWinsOverTheCopyOfACutSave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as two members of a group";
    const gid_t users = ::getgrnam("users")->gr_gid;
    const QByteArray alt = muster('a'), neu = muster('n'), danach(65536, 'x');
    for (const bool klebend : {false, true}) {
        SCOPED_TRACE(klebend ? "sticky folder" : "group folder");
        QTemporaryDir gruppe;
        ASSERT_TRUE(gruppe.isValid());
        const QString g = gruppe.path() + QLatin1Char('/'), p = g + QStringLiteral("Seite2.apg");
        ASSERT_EQ(::chown(QFile::encodeName(gruppe.path()).constData(), 0, users), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(gruppe.path()).constData(), klebend ? 03775 : 02775), 0);
        schreibe(p, alt);
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 0, users), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0660), 0);
        const ino_t datei = inode(p);

        const QString kopie = getoeteterUmbau(p, neu, QStringLiteral("Seite2.apg"), 65536, "daemon");
        ASSERT_FALSE(kopie.isEmpty()) << "daemon's save was not killed in the rewrite";
        const Zugang k = zugangVon(kopie);
        EXPECT_EQ(k.uid, ::getpwnam("daemon")->pw_uid);
        EXPECT_EQ(k.gid, users);
        EXPECT_EQ(k.modus, mode_t(0640));
        const QByteArray n = QFile::encodeName(kopie);
        EXPECT_EQ(alsNutzer("nobody", [&] { return ::open(n.constData(), O_WRONLY) < 0 && errno == EACCES ? 0 : 1; }), 0)
            << "another member may write the copy";
        // ... and that daemon's next open puts the torn file back, judged from the copy the group reads.
        EXPECT_EQ(alsNutzer("nobody",
                            [&] {
                                const CutSave cut = cutSaveOfOtherUser(p);
                                return cut.user == QLatin1String("daemon") && cut.putBack ? 0 : 1;
                            }),
                  0);
        EXPECT_EQ(alsNutzer("nobody",
                            [&] {
                                SafetyCopyReport r;
                                removeStaleTemporaries(g, &r);
                                return r.isEmpty() && QFileInfo::exists(kopie) ? 0 : 1;
                            }),
                  0);

        EXPECT_EQ(alsNutzer("nobody", [&] { return writeFileSafely(p, danach) ? 0 : 1; }), 0);
        EXPECT_TRUE(lies(p) == danach);
        EXPECT_EQ(inode(p), datei);
        EXPECT_TRUE(QFileInfo::exists(kopie)) << "another user's copy, which no record of the saver's holds";

        const int gesagt = alsNutzer("daemon", [&] {
            SafetyCopyReport r;
            removeStaleTemporaries(g, &r);
            return int(r.restored.size() * 10 + r.kept.size());
        });
        EXPECT_EQ(gesagt, 1) << "put back, kept and told";
        EXPECT_TRUE(lies(p) == danach);
    }
}


// Nobody may read a byte of a file's new or old content that may not read the file, at any
// moment of a save or after a kill at any moment: every hidden file the save makes (the
// temporary file, the safety copy) is its maker's alone until it is complete, and then has the
// file's readers or still its maker's alone. The saver is killed halfway through filling the
// safety copy and the file where he rewrites it in place, and before each step of his writes in
// turn; nobody (in no group of the file, shut out by the file's bits or by an entry) then tries
// every hidden file left. Bytes that go to a new name end with what the system gives a file their
// maker creates there with the source's permission bits, and take it only once they are whole;
// the file's old bytes kept aside end with its readers.
void SafetyCopy::niemandLiest(const Weg &weg) const
{
    const gid_t users = ::getgrnam("users")->gr_gid;
    // Two blocks of a copy, and more than one of a rewrite in place.
    const QByteArray alt = muster('a').left(100000), neu = muster('n').left(100000);
    // Which of the files nobody may open for reading, one bit each.
    const auto liestNobody = [](const QStringList &pfade) {
        EXPECT_LE(pfade.size(), 7);
        return alsNutzer(
            "nobody",
            [&] {
                int lesbar = 0;
                for (qsizetype i = 0; i < pfade.size(); ++i)
                    lesbar |= ::open(QFile::encodeName(pfade[i]).constData(), O_RDONLY) >= 0 ? 1 << i : 0;
                return lesbar;
            },
            false);
    };
    for (const Lage &lage : lagen()) {
        SCOPED_TRACE(lage.name);
        const passwd *pw = ::getpwnam(lage.speichert ? lage.speichert : "root");
        const uid_t speichertUid = pw->pw_uid;
        const gid_t speichertGid = pw->pw_gid;
        // Halfway into the copy and the file, where another member's file is rewritten in place;
        // then before each step in turn, until the save runs through.
        struct Tod {
            int schritt;
            const char *endung;
        };
        std::vector<Tod> tode;
        if (lage.speichert && !weg.neuerName)
            tode = {{0, ".sicherung"}, {0, "Seite.apg"}};
        for (int k = 1; k <= 40; ++k)
            tode.push_back({k, nullptr});
        for (const Tod &tod : tode) {
            SCOPED_TRACE(tod.endung ? tod.endung : qPrintable(QStringLiteral("step %1").arg(tod.schritt)));
            QTemporaryDir geteilt, eigen;
            ASSERT_TRUE(geteilt.isValid() && eigen.isValid());
            const QString g = geteilt.path() + QLatin1Char('/'), p = g + QStringLiteral("Seite.apg");
            const QString ergebnis = weg.neuerName ? g + QLatin1String(weg.neuerName) : p;
            const QString quelle = eigen.path() + QStringLiteral("/Foto.apg");
            const QByteArray gn = QFile::encodeName(geteilt.path()), pn = QFile::encodeName(p);
            ASSERT_EQ(::chown(gn.constData(), 0, users), 0);
            ASSERT_EQ(::chmod(gn.constData(), lage.ordnerModus), 0);
            if (lage.ordnerAcl) {
                ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"),
                                                                      QString::fromLatin1(lage.ordnerAcl), g}),
                          QStringLiteral("<Fehler>"));
            }
            schreibe(p, alt);
            if (lage.ordnerAcl) {
                ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-b"), p}), QStringLiteral("<Fehler>"));
            }
            ASSERT_EQ(::chown(pn.constData(), 0, ::getgrnam(lage.gruppe)->gr_gid), 0);
            ASSERT_EQ(::chmod(pn.constData(), lage.dateiModus), 0);
            if (lage.dateiAcl) {
                ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-m"), QString::fromLatin1(lage.dateiAcl), p}),
                          QStringLiteral("<Fehler>"));
            }
            const Zugang vorher = zugangVon(p);
            // The new bytes in a file anyone may read, in a folder of the saver's alone.
            schreibe(quelle, neu);
            for (const QString &q : {eigen.path(), quelle})
                ASSERT_EQ(::chown(QFile::encodeName(q).constData(), speichertUid, speichertGid), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(quelle).constData(), 0644), 0);
            // A file the saver creates at a new name there with the source's bits, as the system makes it.
            QString vergleich;
            const auto machVergleich = [&] {
                if (vergleich.isEmpty()) {
                    vergleich = g + QStringLiteral("Vergleich.apg");
                    EXPECT_EQ(alsNutzer(lage.speichert ? lage.speichert : "root",
                                        [&] {
                                            return ::open(QFile::encodeName(vergleich).constData(), O_CREAT | O_EXCL | O_WRONLY, 0644) >= 0 ? 0 : 1;
                                        }),
                              0);
                }
                return vergleich;
            };

            const pid_t kind = ::fork();
            if (kind == 0) {
                if (lage.speichert && !werde(lage.speichert))
                    ::_exit(2);
                if (tod.schritt > 0)
                    watchWriteSteps([&](int schritt) {
                        if (schritt == tod.schritt)
                            ::raise(SIGKILL);
                    });
                if (tod.endung)
                    watchRewritesInPlace([&](const QString &datei, qint64 geschrieben) {
                        if (datei.endsWith(QLatin1String(tod.endung)) && geschrieben >= 65536)
                            ::raise(SIGKILL);
                    });
                ::_exit(weg.tue(p, quelle) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(kind, &status, 0), kind);
            const bool getoetet = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (!getoetet) {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed";
                if (tod.endung) {
                    ADD_FAILURE() << "not killed halfway";
                    continue;
                }
                // Every step was tried: the save ran through.
                EXPECT_TRUE(lies(ergebnis) == (weg.alteBytes ? alt : neu));
                EXPECT_EQ(QFileInfo::exists(quelle), !weg.verschiebt);
                EXPECT_EQ(QDir(g).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Hidden), QStringList());
                if (weg.neuerName == nullptr) {
                    EXPECT_EQ(zugangVon(p), vorher);
                    EXPECT_EQ(liestNobody({p}), 0);
                } else if (weg.alteBytes) {
                    EXPECT_TRUE(lies(p) == alt);
                    EXPECT_EQ(liestNobody({p, ergebnis}), 0) << testing::PrintToString(zugangVon(ergebnis));
                } else {
                    EXPECT_EQ(zugangVon(ergebnis), zugangVon(machVergleich()));
                    EXPECT_EQ(liestNobody({ergebnis}), liestNobody({vergleich}));
                }
                break;
            }
            EXPECT_EQ(zugangVon(p), vorher);
            EXPECT_TRUE(lies(quelle) == neu) << "the source stays until its bytes stand";
            if (weg.neuerName) {
                EXPECT_FALSE(QFileInfo::exists(ergebnis));
            }
            QStringList pfade{p};
            for (const QString &versteckt : QDir(g).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Hidden))
                pfade << g + versteckt;
            const int lesbar = liestNobody(pfade);
            EXPECT_EQ(lesbar & 1, 0) << "nobody reads the file";
            for (qsizetype i = 1; i < pfade.size(); ++i) {
                if ((lesbar & (1 << i)) == 0)
                    continue;
                // Only bytes bound for a new name that nobody may read there, whole and with the
                // access they take with the name.
                const bool neuGanz = weg.neuerName && !weg.alteBytes && lies(pfade[i]) == neu
                                     && liestNobody({machVergleich()}) == 1 && zugangVon(pfade[i]) == zugangVon(vergleich);
                EXPECT_TRUE(neuGanz) << "nobody reads " << qPrintable(pfade[i]) << ' ' << testing::PrintToString(zugangVon(pfade[i]));
            }
        }
    }
}

// Saves through the safe save, of the user's own file or another member's.
TEST_F(SafetyCopy, NobodyReadsAByteOfASaveOfAFileHeMayNotRead)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as other users";
    niemandLiest({"a save", [](const QString &datei, const QString &quelle) { return writeFileSafely(datei, lies(quelle)); }});
}

namespace {

// Suites of their own, and so test entries of their own that run beside the others.
class SafetyCopyOfPastes : public SafetyCopy {};
class SafetyCopyOfMoves : public SafetyCopy {};
class SafetyCopyOfNewNames : public SafetyCopy {};

} // namespace

// The same for a copy pasted over the file.
TEST_F(SafetyCopyOfPastes, NobodyReadsAByteOfACopyOverAFileHeMayNotRead)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as other users";
    niemandLiest({"a paste over it", [](const QString &datei, const QString &quelle) { return dateiop::kopiere(quelle, datei, true); }});
}

// The same for a move over the file from another file system: the source stays until the file
// holds its bytes.
TEST_F(SafetyCopyOfMoves, NobodyReadsAByteOfAMoveOverAFileHeMayNotRead)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as other users";
    niemandLiest({"a move over it from another file system",
                  [](const QString &datei, const QString &quelle) {
                      dateiop::setzeFehlereinspeisung(
                          [](dateiop::Vorgang v, const QString &) { return v == dateiop::Vorgang::Umbenennen ? EXDEV : 0; });
                      return dateiop::verschiebe(quelle, datei, true);
                  },
                  nullptr, false, true});
}

// The same for a copy to a new name beside the file, and for the file kept aside under a new name.
TEST_F(SafetyCopyOfNewNames, NobodyReadsAByteOfACopyBesideAFileHeMayNotRead)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as other users";
    const std::vector<Weg> wege = {
        {"a paste to a new name",
         [](const QString &datei, const QString &quelle) { return dateiop::kopiere(quelle, datei + QStringLiteral(".neu"), false); },
         "Seite.apg.neu"},
        {"the file kept aside", [](const QString &datei, const QString &) { return dateiop::kopiereMitZugang(datei, datei + QStringLiteral("1")); },
         "Seite.apg1", true},
    };
    for (const Weg &weg : wege) {
        SCOPED_TRACE(weg.name);
        niemandLiest(weg);
    }
}

// A safety copy that stays (its file was made readable by its owner alone and saved with other
// bytes since) becomes readable by its maker alone, and its maker hears why it stays, once.
TEST_F(SafetyCopy, ACopyThatStaysIsNarrowedToItsMakerAndNamedToHimOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as two members of a group";
    const gid_t users = ::getgrnam("users")->gr_gid;
    QTemporaryDir gruppe;
    ASSERT_TRUE(gruppe.isValid());
    const QString g = gruppe.path() + QLatin1Char('/'), p = g + QStringLiteral("Seite5.apg");
    ASSERT_EQ(::chown(QFile::encodeName(gruppe.path()).constData(), 0, users), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(gruppe.path()).constData(), 02775), 0);
    schreibe(p, muster('a'));
    ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 0, users), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0660), 0);
    const QString kopie = getoeteterUmbau(p, muster('n'), QStringLiteral("Seite5.apg"), 65536, "daemon");
    ASSERT_FALSE(kopie.isEmpty());
    const auto liestNobody = [](const QString &pfad) {
        return alsNutzer("nobody", [&] { return ::open(QFile::encodeName(pfad).constData(), O_RDONLY) >= 0 ? 1 : 0; });
    };
    EXPECT_EQ(liestNobody(kopie), 1) << "a member of the file's group reads the copy as he read the file";

    // The owner narrows the file and saves it anew, in place.
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0600), 0);
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vom Besitzer");
    }
    const auto raeumtAuf = [&] {
        return alsNutzer("daemon", [&] {
            SafetyCopyReport r;
            removeStaleTemporaries(g, &r);
            return r.restored.isEmpty() && r.kept.size() == 1 && r.kept[0].copy == kopie ? 1 : r.isEmpty() ? 0 : 2;
        });
    };
    EXPECT_EQ(raeumtAuf(), 1) << "told why it stays";
    EXPECT_TRUE(QFileInfo::exists(kopie));
    EXPECT_EQ(zugangVon(kopie).modus & 0077, mode_t(0));
    EXPECT_EQ(liestNobody(kopie), 0);
    EXPECT_EQ(raeumtAuf(), 0) << "told once";
    EXPECT_EQ(lies(p), QByteArray("vom Besitzer"));
}

// A copy is put back only over a torn file: one that holds the whole new content (the kill came
// after its last byte, or someone saved the same bytes since) or the whole old one stays as it is,
// and the copy goes.
TEST_F(SafetyCopy, AFileHoldingAWholeContentIsNeverRolledBack)
{
    const QString p = ordner + QStringLiteral("Seite6.apg");
    const QByteArray alt = muster('a'), neu = muster('n');
    struct Fall {
        const char *name;
        qint64 bei;           // the kill, once this many bytes are in the file
        QByteArray danach;    // written over the file in place after the kill; empty: nothing
        QByteArray erwartet;  // the file after the next clean-up
        bool zurueck;
    };
    for (const Fall &f : {Fall{"torn", 65536, {}, alt, true}, Fall{"after the last byte", neu.size(), {}, neu, false},
                          Fall{"the same bytes saved since", 65536, neu, neu, false},
                          Fall{"the old bytes saved since", 65536, alt, alt, false}}) {
        SCOPED_TRACE(f.name);
        schreibe(p, alt);
        const QString kopie = getoeteterUmbau(p, neu, QStringLiteral("Seite6.apg"), f.bei);
        ASSERT_FALSE(kopie.isEmpty());
        if (!f.danach.isEmpty()) {
            QFile d(p);
            ASSERT_TRUE(d.open(QIODevice::WriteOnly));
            d.write(f.danach);
        }
        SafetyCopyReport bericht;
        removeStaleTemporaries(ordner, &bericht);
        EXPECT_TRUE(lies(p) == f.erwartet);
        EXPECT_EQ(bericht.restored, f.zurueck ? QStringList{p} : QStringList());
        EXPECT_TRUE(bericht.kept.isEmpty());
        EXPECT_EQ(sicherungen(), QStringList());
    }
}

// A copy of an ended run whose file was never touched (empty, its header cut, unfinished) goes
// at the next clean-up once it is old; one whose header is no copy's stays, readable by its maker
// alone, and he is told, once; a file no run made under a copy's name is left as it is. The
// reasons go to the program's log.
TEST_F(SafetyCopy, ACopyWhoseFileWasNeverTouchedGoes)
{
    Protokoll protokoll;
    const QString p = ordner + QStringLiteral("Seite7.apg");
    schreibe(p, "alter Inhalt");
    // A copy a killed run made and had written so far.
    const auto kopieMit = [&](const QByteArray &inhalt) {
        const QString k = reste::hinterlasse(ordner, QStringLiteral("Seite7.apg.sicherung"), false, inhalt);
        ::chmod(QFile::encodeName(k).constData(), 0644);
        reste::altern(k);
        return k;
    };
    for (const QByteArray &inhalt : {QByteArray(), QByteArray("MirvoMirvo-Sich"), QByteArray("MirvoMirvo-Sicherung-2\nU")}) {
        SCOPED_TRACE(inhalt.constData());
        const QString k = kopieMit(inhalt);
        ASSERT_FALSE(k.isEmpty());
        SafetyCopyReport bericht;
        EXPECT_EQ(removeStaleTemporaries(ordner, &bericht), 1);
        EXPECT_FALSE(QFileInfo::exists(k));
        EXPECT_TRUE(bericht.isEmpty());
    }
    const QString fremd = kopieMit("keine Sicherung von uns");
    // A file of the user's that another member renamed to a copy's name: no run made it, so it
    // is left as it is, only logged.
    const QString umbenannt =
        ordner + QStringLiteral(".mirvomirvo-%1-%2-abcdefghij.Seite7.apg.sicherung").arg(computerTag()).arg(reste::beendeterProzess());
    schreibe(umbenannt, QByteArray());
    ::chmod(QFile::encodeName(umbenannt).constData(), 0644);
    reste::altern(umbenannt);
    SafetyCopyReport bericht;
    removeStaleTemporaries(ordner, &bericht);
    ASSERT_EQ(bericht.kept.size(), 1);
    EXPECT_EQ(bericht.kept[0].file, p);
    EXPECT_EQ(bericht.kept[0].copy, fremd);
    EXPECT_EQ(bericht.kept[0].reason, QStringLiteral("ihre Sicherungskopie ist nicht lesbar"));
    EXPECT_EQ(zugangVon(fremd).modus, mode_t(0600));
    EXPECT_EQ(zugangVon(umbenannt).modus & 07777, mode_t(0644));
    bericht = {};
    removeStaleTemporaries(ordner, &bericht);
    EXPECT_TRUE(bericht.isEmpty()) << "told once";
    EXPECT_TRUE(QFileInfo::exists(fremd));
    EXPECT_TRUE(QFileInfo::exists(umbenannt));
    EXPECT_EQ(lies(p), QByteArray("alter Inhalt"));

    const QString zeilen = Protokoll::zeilen().join(QLatin1Char('\n'));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("safety copy %1 of %2 not put back: its header is not a safety copy's").arg(fremd, p)))
        << qPrintable(zeilen);
    EXPECT_TRUE(zeilen.contains(QStringLiteral("safety copy %1 of %2 not put back: not in the record of what its run made").arg(umbenannt, p)))
        << qPrintable(zeilen);
}

// A file whose name leaves no room for the copy's name in full is saved like any other: its copy
// is named by a hash of the name, and puts the file back after a kill.
TEST_F(SafetyCopy, AFileOfALongNameIsSavedAndPutBack)
{
    const QString p = ordner + QString(220, QLatin1Char('l')) + QStringLiteral(".apg");
    const QByteArray alt = muster('a'), neu = muster('n');
    schreibe(p, alt);
    simulateForeignOwner(true);
    ASSERT_TRUE(writeFileSafely(p, neu));
    simulateForeignOwner(false);
    EXPECT_TRUE(lies(p) == neu);

    schreibe(p, alt);
    const QString kopie = getoeteterUmbau(p, neu, QStringLiteral(".apg"), 65536);
    ASSERT_FALSE(kopie.isEmpty());
    EXPECT_LE(QFile::encodeName(QFileInfo(kopie).fileName()).size(), 255);
    EXPECT_FALSE(kopie.contains(QString(220, QLatin1Char('l'))));
    SafetyCopyReport bericht;
    removeStaleTemporaries(ordner, &bericht);
    EXPECT_EQ(bericht.restored, QStringList{p});
    EXPECT_TRUE(lies(p) == alt);
    EXPECT_EQ(sicherungen(), QStringList());
}
