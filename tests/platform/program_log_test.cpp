#include "platform/program_log.h"

#include "common/shared_files.h"
#include "common/test_env.h"
#include "common/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcProbe, "mirvomirvo.probe", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFremd, "andere.probe", QtInfoMsg)

using testfiles::readFile;
using testfiles::writeFile;

// The messages that reach the handler installed before the program's.
QStringList &weitergegeben()
{
    static QStringList z;
    return z;
}

void merke(QtMsgType, const QMessageLogContext &, const QString &text)
{
    weitergegeben() << text;
}

// The standard error output of the process into a file while this lives.
class StandardfehlerInDatei {
public:
    explicit StandardfehlerInDatei(const QString &datei) : m_datei(datei)
    {
        std::fflush(stderr);
        m_alt = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(datei).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardfehlerInDatei() { zurueck(); }
    StandardfehlerInDatei(const StandardfehlerInDatei &) = delete;
    StandardfehlerInDatei &operator=(const StandardfehlerInDatei &) = delete;

    // What was written to it (the standard error is the process's own again).
    QString text()
    {
        zurueck();
        return QString::fromLocal8Bit(readFile(m_datei));
    }

private:
    void zurueck()
    {
        if (m_alt < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_alt, STDERR_FILENO);
        ::close(m_alt);
        m_alt = -1;
    }
    QString m_datei;
    int m_alt = -1;
};

QString benutzer()
{
    return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
}

class ProgramLog : public ::testing::Test {
protected:
    QtMessageHandler m_vorher = nullptr;

    void SetUp() override
    {
        weitergegeben().clear();
        m_vorher = qInstallMessageHandler(merke);
    }
    void TearDown() override { qInstallMessageHandler(m_vorher); }

    // A fresh folder for the log of one case, ending with '/'.
    static QString ordner(const QString &name) { return testenv::freshFolder(QStringLiteral("log/") + name) + QLatin1Char('/'); }
};

// The lines of the program's own categories go into the log file, one line each, and every
// message goes on to the handler before; other categories and switched-off ones stay out.
TEST_F(ProgramLog, OwnCategoriesGoToTheFileAndEveryMessageGoesOn)
{
    const QString o = ordner(QStringLiteral("kategorien"));
    programlog::install(o);
    qCInfo(lcProbe) << "erste Zeile";
    qCInfo(lcFremd) << "nicht ins Protokoll";
    qCInfo(lcProbe).noquote() << "zwei\nZeilen";
    QLoggingCategory::setFilterRules(QStringLiteral("mirvomirvo.probe.info=false"));
    qCInfo(lcProbe) << "abgeschaltet";
    QLoggingCategory::setFilterRules(QString());

    const QStringList zeilen = QString::fromUtf8(readFile(o + QLatin1String(programlog::kLogName))).split(QLatin1Char('\n'));
    ASSERT_EQ(zeilen.size(), 3) << qPrintable(zeilen.join(QLatin1Char('\n')));
    EXPECT_TRUE(zeilen[0].endsWith(QStringLiteral(" mirvomirvo.probe: erste Zeile"))) << qPrintable(zeilen[0]);
    EXPECT_TRUE(zeilen[1].endsWith(QStringLiteral(" mirvomirvo.probe: zwei\\nZeilen"))) << qPrintable(zeilen[1]);
    EXPECT_EQ(zeilen[2], QString());
    EXPECT_EQ(weitergegeben(), (QStringList{QStringLiteral("erste Zeile"), QStringLiteral("nicht ins Protokoll"),
                                            QStringLiteral("zwei\nZeilen")}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(o + QLatin1String(programlog::kLogName)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0600));
}

// A log the program makes is its user's alone, also in a folder whose default list would let
// another user read every file made there.
TEST_F(ProgramLog, ALogMadeIsReadableByItsUserAlone)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl", "getfacl");
    const QString o = ordner(QStringLiteral("vorgabeliste"));
    ASSERT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-d"), QStringLiteral("-m"), QStringLiteral("u:daemon:r--"), o}),
              QStringLiteral("<Fehler>"));
    for (int zeile = 0; zeile < 2; ++zeile)
        EXPECT_TRUE(programlog::appendToOwnFile(o, QStringLiteral("Mirvot.txt"), "Zeile\r\n", 0));
    EXPECT_EQ(readFile(o + QStringLiteral("Mirvot.txt")), QByteArray("Zeile\r\nZeile\r\n"));
    const geteilt::Zugang z = geteilt::zugangVon(o + QStringLiteral("Mirvot.txt"));
    EXPECT_EQ(z.modus, mode_t(0600));
    EXPECT_FALSE(z.acl.contains(QStringLiteral("user:%1:").arg(::getpwnam("daemon")->pw_uid))) << qPrintable(z.acl);
}

// What may stand at the log's name: only a regular file of this user with one name that nobody
// else may read takes the lines. Anything else stays as it is (a FIFO is never waited for, nor written), the lines go into
// a file of the user's own beside it, and the standard error says so once; where that name is
// taken too, it says once that the program cannot log there.
TEST_F(ProgramLog, OnlyTheUsersOwnFileAtTheNameTakesTheLines)
{
    MM_GTEST_NEEDS_PROGRAMS("setfacl");
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can give a file to another user";
    const passwd *daemon = ::getpwnam("daemon");
    ASSERT_NE(daemon, nullptr);
    const QString draussen = testenv::freshFolder(QStringLiteral("log-draussen")) + QLatin1Char('/');
    const QString eigene = writeFile(draussen + QStringLiteral("eigene.txt"), "meine Datei\n");

    // Puts something at `pfad`; returns what must stay as it is there, described anew after the
    // lines (the FIFO's reader: what it can read).
    using Zustand = std::function<QByteArray()>;
    using Stelle = std::function<Zustand(const QString &pfad)>;
    const Stelle nichts = [](const QString &) { return Zustand{}; };
    const Stelle eigeneDatei = [](const QString &pfad) {
        writeFile(pfad, "alte Zeile\n");
        EXPECT_EQ(::chmod(QFile::encodeName(pfad).constData(), 0600), 0);
        return Zustand{};
    };
    // The user's own file that others may read: by its bits, or by an entry of its list.
    const Stelle lesbar = [](const QString &pfad) -> Zustand {
        writeFile(pfad, "alte Zeile\n");
        EXPECT_EQ(::chmod(QFile::encodeName(pfad).constData(), 0604), 0);
        return [pfad] { return readFile(pfad); };
    };
    const Stelle mitEintrag = [](const QString &pfad) -> Zustand {
        writeFile(pfad, "alte Zeile\n");
        EXPECT_EQ(::chmod(QFile::encodeName(pfad).constData(), 0600), 0);
        EXPECT_NE(geteilt::laufe(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("u:daemon:r--"), pfad}),
                  QStringLiteral("<Fehler>"));
        return [pfad] { return readFile(pfad); };
    };
    const Stelle fifo = [](const QString &pfad) -> Zustand {
        EXPECT_EQ(::mkfifo(QFile::encodeName(pfad).constData(), 0666), 0);
        // Read without waiting: a writer then opens it without waiting either.
        const std::shared_ptr<int> leser(new int(::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
                                         [](int *fd) {
                                             ::close(*fd);
                                             delete fd;
                                         });
        EXPECT_GE(*leser, 0);
        return [leser] {
            char puffer[256];
            const ssize_t n = ::read(*leser, puffer, sizeof puffer);
            return QByteArray(puffer, int(std::max<ssize_t>(n, 0)));
        };
    };
    const Stelle fremdeDatei = [daemon](const QString &pfad) -> Zustand {
        writeFile(pfad, "Zeile von daemon\n");
        const QByteArray n = QFile::encodeName(pfad);
        EXPECT_EQ(::chown(n.constData(), daemon->pw_uid, daemon->pw_gid), 0);
        EXPECT_EQ(::chmod(n.constData(), 0666), 0);
        return [pfad] { return readFile(pfad); };
    };
    const Stelle link = [eigene](const QString &pfad) -> Zustand {
        EXPECT_TRUE(QFile::link(eigene, pfad));
        return [eigene] { return readFile(eigene); };
    };
    const Stelle hardlink = [eigene](const QString &pfad) -> Zustand {
        EXPECT_EQ(::link(QFile::encodeName(eigene).constData(), QFile::encodeName(pfad).constData()), 0);
        return [eigene] { return readFile(eigene); };
    };
    const Stelle ordnerDa = [](const QString &pfad) -> Zustand {
        EXPECT_TRUE(QDir().mkpath(pfad));
        return [pfad] { return QDir(pfad).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char('/')).toUtf8(); };
    };

    enum Ergebnis { AmNamen, Daneben, Nirgends };
    struct Fall {
        const char *name;
        Stelle amNamen, daneben;
        Ergebnis ergebnis;
        const char *grund; // in the notice
    };
    for (const Fall &fall : {Fall{"nothing", nichts, nichts, AmNamen, ""},
                             Fall{"the user's own log", eigeneDatei, nichts, AmNamen, ""},
                             Fall{"a FIFO with a reader", fifo, nichts, Daneben, "a FIFO"},
                             Fall{"another user's 0666 file", fremdeDatei, nichts, Daneben, "the file of another user (daemon)"},
                             Fall{"the user's own file others may read", lesbar, nichts, Daneben, "a file others may read"},
                             Fall{"the user's own file daemon may read", mitEintrag, nichts, Daneben, "a file others may read"},
                             Fall{"a symbolic link to the user's file", link, nichts, Daneben, "a symbolic link"},
                             Fall{"a second name of the user's file", hardlink, nichts, Daneben, "a file of 2 names"},
                             Fall{"a folder", ordnerDa, nichts, Daneben, "a folder"},
                             Fall{"another user's file, and a FIFO beside", fremdeDatei, fifo, Nirgends, "a FIFO"}}) {
        SCOPED_TRACE(fall.name);
        const QString o = ordner(QString::fromLatin1(fall.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QString log = o + QStringLiteral("mirvomirvo.log");
        const QString neben = o + QStringLiteral("mirvomirvo-%1.log").arg(benutzer());
        const Zustand amNamen = fall.amNamen(log), daneben = fall.daneben(neben);
        const QByteArray vorherAmNamen = amNamen ? amNamen() : QByteArray();
        const QByteArray vorherDaneben = daneben ? daneben() : QByteArray();
        const QByteArray altesProtokoll = QFileInfo(log).isFile() ? readFile(log) : QByteArray();

        StandardfehlerInDatei fehler(testenv::root() + QStringLiteral("log-stderr.txt"));
        programlog::install(o);
        qCInfo(lcProbe) << "Zeile eins";
        qCInfo(lcProbe) << "Zeile zwei";
        const QString gesagt = fehler.text();

        if (amNamen) {
            EXPECT_EQ(amNamen(), vorherAmNamen) << "what stood at the log's name stays as it was";
        }
        if (daneben) {
            EXPECT_EQ(daneben(), vorherDaneben) << "what stood beside stays as it was";
        }
        const QString ziel = fall.ergebnis == AmNamen ? log : fall.ergebnis == Daneben ? neben : QString();
        if (!ziel.isEmpty()) {
            // (The user's own log keeps its old lines.)
            const QByteArray inhalt = readFile(ziel);
            const QByteArray vorne = ziel == log ? altesProtokoll : QByteArray();
            ASSERT_TRUE(inhalt.startsWith(vorne));
            const QStringList zeilen = QString::fromUtf8(inhalt.mid(vorne.size())).split(QLatin1Char('\n'));
            ASSERT_EQ(zeilen.size(), 3) << qPrintable(zeilen.join(QLatin1Char('\n')));
            EXPECT_TRUE(zeilen[0].endsWith(QStringLiteral("mirvomirvo.probe: Zeile eins"))) << qPrintable(zeilen[0]);
            EXPECT_TRUE(zeilen[1].endsWith(QStringLiteral("mirvomirvo.probe: Zeile zwei"))) << qPrintable(zeilen[1]);
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(ziel).constData(), &st), 0);
            EXPECT_EQ(st.st_uid, ::geteuid());
            EXPECT_EQ(st.st_nlink, nlink_t(1));
            EXPECT_EQ(st.st_mode & 0077, mode_t(0));
        }
        if (fall.ergebnis == AmNamen) {
            EXPECT_FALSE(QFileInfo::exists(neben));
        }
        const QString hinweis = fall.ergebnis == AmNamen ? QString()
                                : fall.ergebnis == Daneben
                                    ? QStringLiteral("MirvoMirvo: %1 is %2; the lines go to %3 instead\n").arg(log, QLatin1String(fall.grund), neben)
                                    : QStringLiteral("MirvoMirvo: cannot log to %1 (the file of another user (daemon)) nor to %2 (%3)\n")
                                          .arg(log, neben, QLatin1String(fall.grund));
        EXPECT_EQ(gesagt.count(QStringLiteral("MirvoMirvo: ")), hinweis.isEmpty() ? 0 : 1) << qPrintable(gesagt);
        EXPECT_TRUE(gesagt.contains(hinweis)) << qPrintable(gesagt);
    }
}

// Past its limit the user's own log starts anew, the former one kept in the place of an older
// one of his; a name of the former log that another user holds stays his, and the lines go
// beside.
TEST_F(ProgramLog, AFullLogStartsAnewOnlyOverAnOlderLogOfTheUser)
{
    const QByteArray voll(programlog::kLogLimit + 1, 'v');
    struct Fall {
        const char *name;
        bool aelteres;        // an older former log stands there
        bool vonEinemAnderen; // ... of another user
    };
    for (const Fall &fall : {Fall{"no former log", false, false}, Fall{"an older one of the user's", true, false},
                             Fall{"another user's", true, true}}) {
        SCOPED_TRACE(fall.name);
        if (fall.vonEinemAnderen && ::geteuid() != 0)
            GTEST_SKIP() << "only the administrator can give a file to another user";
        const QString o = ordner(QString::fromLatin1(fall.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        const QString log = o + QStringLiteral("x.log"), frueher = o + QStringLiteral("x.1.log");
        const QString neben = o + QStringLiteral("x-%1.log").arg(benutzer());
        writeFile(log, voll);
        ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0600), 0);
        if (fall.aelteres)
            writeFile(frueher, "noch älter\n");
        if (fall.vonEinemAnderen) {
            ASSERT_EQ(::chown(QFile::encodeName(frueher).constData(), ::getpwnam("daemon")->pw_uid, gid_t(-1)), 0);
        }

        StandardfehlerInDatei fehler(testenv::root() + QStringLiteral("log-stderr.txt"));
        EXPECT_TRUE(programlog::appendToOwnFile(o, QStringLiteral("x.log"), "neu\n", programlog::kLogLimit));
        const QString gesagt = fehler.text();
        if (fall.vonEinemAnderen) {
            EXPECT_TRUE(readFile(log) == voll);
            EXPECT_EQ(readFile(frueher), QByteArray("noch älter\n"));
            EXPECT_EQ(readFile(neben), QByteArray("neu\n"));
            EXPECT_TRUE(gesagt.contains(QStringLiteral("the lines go to %1").arg(neben))) << qPrintable(gesagt);
        } else {
            EXPECT_EQ(readFile(log), QByteArray("neu\n"));
            EXPECT_TRUE(readFile(frueher) == voll);
            EXPECT_FALSE(QFileInfo::exists(neben));
            EXPECT_EQ(gesagt, QString());
        }
    }
}

} // namespace
