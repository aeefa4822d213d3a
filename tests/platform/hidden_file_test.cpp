// Covers: src/platform/file_ops.cpp, src/platform/safe_file.cpp, src/platform/safety_copy.cpp, src/platform/temporary_files.cpp
#include "platform/hidden_file.h"

#include "common/leftovers.h"
#include "common/name_swapper.h"
#include "common/shared_files.h"
#include "common/test_env.h"
#include "common/test_files.h"
#include "platform/file_ops.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using geteilt::Zugang;
using geteilt::zugangVon;

QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// Bytes of a few blocks, each telling where it stands.
QByteArray muster(char art)
{
    QByteArray b(150000, Qt::Uninitialized);
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char(art + i % 7 + (i / 65536) * 11);
    return b;
}

// The hidden names of the user `uid` in the folder: files and private folders.
QStringList versteckteVon(const QString &ordner, uid_t uid)
{
    QStringList namen;
    for (const QString &n : QDir(ordner).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        struct stat st {};
        if (::lstat(QFile::encodeName(ordner + n).constData(), &st) == 0 && st.st_uid == uid)
            namen << n;
    }
    return namen;
}

bool setzeAcl(const QStringList &argumente)
{
    return geteilt::laufe(QStringLiteral("setfacl"), argumente) != QLatin1String("<Fehler>");
}

} // namespace

// A file the program makes is made in a private folder of its maker's beside its target and
// reached there by nobody else, and takes its name from there: whatever another member of a
// shared folder renames over the names he sees meanwhile, a paste, a move, a copy to a new name,
// the standard template kept aside and a save either put the user's bytes at the target or refuse
// and leave target and source as they were, say so and leave nothing hidden behind. A file of his
// that he swapped in under a safety copy's name stays where it is, and the refusal names it. A
// move deletes its source only where the target holds its bytes.
TEST(SharedFolder, AnotherMemberCannotSwapHisBytesIntoAWrite)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can act as three users";
    const uid_t root = 0, nobody = ::getpwnam("nobody")->pw_uid, daemon = ::getpwnam("daemon")->pw_uid;
    const gid_t users = ::getgrnam("users")->gr_gid, nogroup = ::getpwnam("nobody")->pw_gid;

    struct Ordner {
        const char *name;
        mode_t modus;
        bool desNutzers;       // the writer's own, else root's and the group's
        const char *vorgabe;   // an entry of its default list
        bool tauschbar;        // another member may rename over his names
    };
    const Ordner ordnerListe[] = {
        {"his own folder, 0755", 0755, true, nullptr, false},
        {"a group folder, 2775", 02775, false, nullptr, true},
        {"a sticky group folder, 3775", 03775, false, nullptr, false},
        {"a group folder with a default list", 02775, false, "u:daemon:rw-", true},
    };
    enum Art { FremdeDatei, EigeneDatei, NeuerName };
    enum Quelle { Eigen, AndereDateisystem, ImOrdner };
    struct Vorgang {
        const char *name;
        const char *ziel; // in the folder
        Art art;
        Quelle quelle;
        std::function<bool(const QString &quelle, const QString &ziel, QString *fehler)> tue;
    };
    const auto kopiereUeber = [](const QString &q, const QString &z, QString *f) { return dateiop::kopiere(q, z, true, f); };
    const auto kopiereNeu = [](const QString &q, const QString &z, QString *f) { return dateiop::kopiere(q, z, false, f); };
    const auto verschiebeUeber = [](const QString &q, const QString &z, QString *f) { return dateiop::verschiebe(q, z, true, f); };
    const auto verschiebeNeu = [](const QString &q, const QString &z, QString *f) { return dateiop::verschiebe(q, z, false, f); };
    const auto aufbewahren = [](const QString &q, const QString &z, QString *f) { return dateiop::kopiereMitZugang(q, z, f); };
    const auto speichern = [](const QString &q, const QString &z, QString *f) { return writeFileSafely(z, lies(q), f); };
    const Vorgang vorgaenge[] = {
        {"a paste over a third user's photo", "Foto.jpg", FremdeDatei, Eigen, kopiereUeber},
        {"a paste over his own photo", "Eigen.jpg", EigeneDatei, Eigen, kopiereUeber},
        {"a move from another file system over a third user's photo", "Foto.jpg", FremdeDatei, AndereDateisystem, verschiebeUeber},
        {"a move from another file system to a new name", "Neu.jpg", NeuerName, AndereDateisystem, verschiebeNeu},
        {"a copy to a new name", "Neu.jpg", NeuerName, Eigen, kopiereNeu},
        {"the standard template kept aside", "Album.vor1", NeuerName, ImOrdner, aufbewahren},
        {"a page saved over a third user's page", "Seite.apg", FremdeDatei, Eigen, speichern},
        {"a page saved over his own page", "Eigen.jpg", EigeneDatei, Eigen, speichern},
    };
    const QByteArray alt = muster('a'), neu = muster('n'), vorlage = muster('v');

    for (const Ordner &o : ordnerListe) {
        for (const Vorgang &v : vorgaenge) {
            SCOPED_TRACE(std::string(o.name) + ": " + v.name);
            QTemporaryDir geteilt, eigen, fluechtig(QStringLiteral("/dev/shm/mm-quelle-XXXXXX"));
            ASSERT_TRUE(geteilt.isValid() && eigen.isValid() && fluechtig.isValid());
            const QString g = geteilt.path() + QLatin1Char('/');
            ASSERT_EQ(::chown(QFile::encodeName(geteilt.path()).constData(), o.desNutzers ? nobody : root, o.desNutzers ? nogroup : users), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(geteilt.path()).constData(), o.modus), 0);
            if (o.vorgabe) {
                ASSERT_TRUE(setzeAcl({QStringLiteral("-d"), QStringLiteral("-m"), QString::fromLatin1(o.vorgabe), g}));
            }
            // The third user's photo and page: root's, which the writer may write and the other
            // member may only read. The writer's own photo and template.
            for (const char *n : {"Foto.jpg", "Seite.apg"}) {
                const QString p = g + QLatin1String(n);
                testfiles::writeFile(p, alt);
                ASSERT_TRUE(setzeAcl({QStringLiteral("-b"), p}));
                ASSERT_EQ(::chown(QFile::encodeName(p).constData(), root, users), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0640), 0);
                ASSERT_TRUE(setzeAcl({QStringLiteral("-m"), QStringLiteral("u:nobody:rw-"), p}));
            }
            for (const auto &[n, bytes] : {std::pair{"Eigen.jpg", alt}, std::pair{"Album.vor", vorlage}}) {
                const QString p = g + QLatin1String(n);
                testfiles::writeFile(p, bytes);
                ASSERT_TRUE(setzeAcl({QStringLiteral("-b"), p}));
                ASSERT_EQ(::chown(QFile::encodeName(p).constData(), nobody, users), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0664), 0);
            }
            // The source: the writer's own, in a folder of his, or on another file system.
            const QString quellOrdner = v.quelle == AndereDateisystem ? fluechtig.path() : eigen.path();
            const QString quelle = v.quelle == ImOrdner ? g + QStringLiteral("Album.vor") : quellOrdner + QStringLiteral("/Bild.jpg");
            if (v.quelle != ImOrdner) {
                testfiles::writeFile(quelle, neu);
                for (const QString &p : {quellOrdner, quelle})
                    ASSERT_EQ(::chown(QFile::encodeName(p).constData(), nobody, nogroup), 0);
            }
            const QByteArray quellBytes = lies(quelle);
            struct stat a {}, b {};
            ::stat(QFile::encodeName(quellOrdner).constData(), &a);
            ::stat(QFile::encodeName(g).constData(), &b);
            const bool selbesDateisystem = a.st_dev == b.st_dev;

            const QString ziel = g + QLatin1String(v.ziel);
            const bool zielDa = v.art != NeuerName;
            const Zugang vorher = zugangVon(ziel);
            tausch::Tauscher anderer(g, "nobody");
            // 0: done; 1: refused, saying that another user changed the folder, and where, and
            // naming each file of the other member's left under a name of the program's; 2:
            // refused otherwise.
            const int ergebnis = anderer.laufe([&] {
                if (v.quelle == AndereDateisystem && selbesDateisystem)
                    dateiop::setzeFehlereinspeisung(
                        [](dateiop::Vorgang w, const QString &) { return w == dateiop::Vorgang::Umbenennen ? EXDEV : 0; });
                QString fehler;
                if (v.tue(quelle, ziel, &fehler))
                    return 0;
                bool seineGenannt = true;
                for (const QString &n : versteckteVon(g, daemon)) {
                    seineGenannt = seineGenannt && fehler.contains(g + n);
                    fehler.remove(g + n);
                }
                const bool gesagt = seineGenannt && fehler.contains(systemFehlertext(kNameVergeben))
                                    && (v.art == NeuerName || fehler.contains(ziel) || !fehler.contains(QLatin1Char('/')))
                                    && (v.quelle != AndereDateisystem || fehler.contains(QStringLiteral("Die Datei %1 bleibt erhalten.").arg(quelle)));
                return gesagt ? 1 : 2;
            });
            const bool abgelehnt = o.tauschbar && v.art != EigeneDatei;
            EXPECT_EQ(ergebnis, abgelehnt ? 1 : 0);
            if (o.tauschbar && v.art != EigeneDatei) {
                EXPECT_GT(anderer.getauscht(), 0) << "the other member found nothing to swap";
            }
            if (ergebnis == 0) {
                EXPECT_TRUE(lies(ziel) == quellBytes) << "the target holds the user's bytes";
                if (v.art == FremdeDatei) {
                    EXPECT_EQ(zugangVon(ziel), vorher);
                }
            } else if (zielDa) {
                EXPECT_TRUE(lies(ziel) == alt) << "the target stays as it was";
                EXPECT_EQ(zugangVon(ziel), vorher);
            } else {
                EXPECT_TRUE(!QFileInfo::exists(ziel) || lies(ziel) == tausch::kFremdeBytes) << "no byte of the user's there";
            }
            const bool quelleGeht = ergebnis == 0 && v.quelle == AndereDateisystem;
            EXPECT_EQ(QFileInfo::exists(quelle), !quelleGeht);
            if (!quelleGeht) {
                EXPECT_TRUE(lies(quelle) == quellBytes) << "the source stays as it was";
            }
            EXPECT_EQ(versteckteVon(g, nobody), QStringList()) << "nothing hidden is left";
            if (ergebnis == 1 && v.art == FremdeDatei) {
                // The other member's file swapped in under the safety copy's name stays where it is.
                EXPECT_FALSE(versteckteVon(g, daemon).isEmpty());
            }
            dateiop::setzeFehlereinspeisung({});
        }
    }
}

// The clean-up takes a private folder for its maker's only where the record of the run that made
// it holds it: a real left-over after a kill goes, once old, with the hidden file in it. Whatever
// else carries such a name stays whole and is named in the log: a sub-folder of the user's full of
// photos that another member of a group folder renamed so, a folder standing under a left-over's
// name that is another one (the inode of the old one taken again, even), and in a left-over of
// the program's own what its run did not make. A young left-over, one of a running run and one of
// another user stay as well.
TEST(SharedFolder, TheCleanUpRemovesOnlyTheFoldersItsRunsMade)
{
    const QString o = testenv::freshFolder(QStringLiteral("privat")) + QLatin1Char('/');
    ASSERT_EQ(::chmod(QFile::encodeName(o).constData(), 02775), 0);
    const QStringList fotos{QStringLiteral("IMG_0001.jpg"), QStringLiteral("IMG_0002.jpg"), QStringLiteral("IMG_0003.jpg")};
    const auto schreibeFotos = [&](const QString &d) {
        for (const QString &f : fotos)
            testfiles::writeFile(d + QLatin1Char('/') + f, "JPEG");
    };
    // The names in a folder and in the folders in it.
    const auto inhalt = [](const QString &d) {
        QStringList namen;
        for (const QString &n : QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
            namen << n;
            for (const QString &m : QDir(d + QLatin1Char('/') + n).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                namen << n + QLatin1Char('/') + m;
        }
        return namen;
    };
    // The hidden file a run made in its private folder.
    const auto versteckte = [](const QString &d) { return QDir(d).entryList({QStringLiteral(".mirvomirvo-*")}, QDir::Files | QDir::Hidden); };

    struct Fall {
        const char *name;
        std::function<QString()> mache; // makes the folder; its path (without '/')
        bool alt = true;                // made old enough for the clean-up
        bool weg = false;               // the clean-up removes it
        bool gemeldet = false;          // the log names it
        bool ohneVersteckte = false;    // only the hidden files of its run go from it
    };
    const Fall faelle[] = {
        {"a real left-over after a kill", [&] { return reste::hinterlasse(o, QStringLiteral("jpg"), true); }, true, true},
        {"a sub-folder of the user's another member renamed to a left-over's name",
         [&] {
             const QString urlaub = o + QStringLiteral("Urlaub");
             EXPECT_TRUE(QDir().mkdir(urlaub));
             schreibeFotos(urlaub);
             const QString name = reste::nameVon(o, reste::beendeterProzess(), QLatin1String(kPrivateFolderExtension));
             EXPECT_EQ(::rename(QFile::encodeName(urlaub).constData(), QFile::encodeName(name).constData()), 0);
             return name;
         },
         true, false, true},
        {"another folder under a left-over's name, holding files of its run's names",
         [&] {
             const QString rest = reste::hinterlasse(o, QStringLiteral("jpg"), true);
             const QStringList dateien = versteckte(rest);
             EXPECT_TRUE(QDir(rest).removeRecursively());
             EXPECT_TRUE(QDir().mkdir(rest)); // (the system may give it the old one's inode)
             for (const QString &n : dateien)
                 testfiles::writeFile(rest + QLatin1Char('/') + n, "JPEG");
             schreibeFotos(rest);
             return rest;
         },
         true, false, true},
        {"a left-over of the program's own holding what its run did not make",
         [&] {
             const QString rest = reste::hinterlasse(o, QStringLiteral("jpg"), true);
             const QString tiefer = rest + QLatin1Char('/') + versteckte(rest).value(0) + QStringLiteral(".tmp");
             schreibeFotos(rest);
             EXPECT_TRUE(QDir().mkdir(tiefer));
             testfiles::writeFile(tiefer + QStringLiteral("/x.jpg"), "JPEG");
             return rest;
         },
         true, false, true, true},
        {"a young left-over", [&] { return reste::hinterlasse(o, QStringLiteral("jpg"), true); }, false},
        {"a private folder of this run, which runs",
         [&] {
             static HiddenFile datei;
             EXPECT_EQ(datei.create(o, QStringLiteral("jpg")), 0);
             return QFileInfo(datei.path()).absolutePath();
         }},
        {"another user's left-over",
         [&] {
             const QString rest = reste::hinterlasse(o, QStringLiteral("jpg"), true);
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(QFile::encodeName(rest).constData(), ::getpwnam("nobody")->pw_uid, gid_t(-1)), 0);
             }
             return rest;
         },
         true, ::geteuid() != 0},
    };
    QStringList pfade;
    QList<QStringList> bleiben;
    for (const Fall &f : faelle) {
        const QString d = f.mache();
        ASSERT_FALSE(d.isEmpty()) << f.name;
        QStringList b = inhalt(d);
        if (f.ohneVersteckte)
            b.removeIf([&](const QString &n) { return versteckte(d).contains(n); });
        if (f.alt) {
            ASSERT_TRUE(reste::altern(d)) << f.name;
        }
        pfade << d;
        bleiben << b;
    }

    static QStringList log;
    log.clear();
    const QtMessageHandler vorher = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &k, const QString &text) {
        if (k.category && qstrcmp(k.category, "mirvomirvo.cleanup") == 0)
            log << text;
    });
    const int entfernt = removeStaleTemporaries(o);
    qInstallMessageHandler(vorher);

    int erwartet = 0;
    for (qsizetype i = 0; i < pfade.size(); ++i) {
        const Fall &f = faelle[i];
        erwartet += f.weg;
        EXPECT_EQ(QFileInfo::exists(pfade[i]), !f.weg) << f.name;
        if (!f.weg) {
            EXPECT_EQ(inhalt(pfade[i]), bleiben[i]) << f.name;
        }
        EXPECT_EQ(log.filter(pfade[i]).size(), f.gemeldet ? 1 : 0) << f.name << ": " << qPrintable(log.join(QLatin1Char('\n')));
    }
    EXPECT_EQ(entfernt, erwartet);
}

// While it is written, the file stands in a folder of its maker's alone, with no list that would
// let another in, also where the folder's default list gives every new folder one; the private
// folder goes with the file, taken or dropped.
TEST(SharedFolder, TheFileIsWrittenInAFolderOfItsMakersAlone)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    const QString o = testenv::freshFolder(QStringLiteral("privat-acl")) + QLatin1Char('/');
    ASSERT_TRUE(setzeAcl({QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:daemon:rwx"), o}));
    for (const bool nimmt : {true, false}) {
        HiddenFile f;
        ASSERT_EQ(f.create(o, QStringLiteral("jpg")), 0);
        const QString privat = QFileInfo(f.path()).absolutePath();
        EXPECT_NE(privat + QLatin1Char('/'), o);
        const Zugang z = zugangVon(privat);
        EXPECT_EQ(z.modus & 0777, mode_t(0700));
        EXPECT_FALSE(z.acl.contains(QStringLiteral("daemon")) || z.acl.contains(QStringLiteral(":1:"))) << qPrintable(z.acl);
        EXPECT_EQ(::write(f.fd(), "x", 1), 1);
        if (nimmt) {
            EXPECT_EQ(f.takeName(QStringLiteral("a.jpg"), false), 0);
            EXPECT_TRUE(f.holds(QStringLiteral("a.jpg")));
            EXPECT_EQ(f.takeName(QStringLiteral("b.jpg"), false), EBADF) << "a name taken is not taken again";
        }
        f.discard();
        EXPECT_EQ(QDir(o).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("a.jpg")});
    }
    // A new name that stands already is refused, and the file stays hidden.
    HiddenFile f;
    ASSERT_EQ(f.create(o, QStringLiteral("jpg")), 0);
    EXPECT_EQ(f.takeName(QStringLiteral("a.jpg"), false), EEXIST);
    EXPECT_EQ(lies(o + QStringLiteral("a.jpg")), QByteArray("x"));
    EXPECT_TRUE(QFileInfo::exists(f.path()));
}
