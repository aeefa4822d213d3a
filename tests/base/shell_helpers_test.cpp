// Covers: src/base/globals.cpp
#include "base/globals.h"
#include "base/shell_helpers.h"

#include "common/test_env.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// One path with blanks, double quotes, a command substitution and a semicolon. The tests compare
// it as a single argument, so any splitting, quoting or expansion on the way changes the text and
// fails. None of them creates the file.
const QString kDatei = QStringLiteral("/fotos/Bild 1 \"x\" $(touch y);.jpg");

TEST(DesktopExec, ArgumentsTable)
{
    // An empty expected list means that the Exec line is refused as a whole.
    struct Case {
        QString exec;
        QStringList expected;
    };
    const QString f = kDatei;
    // Two layers of escapes come off after the C++ ones: \\\\$HOME in the source is \\$HOME in the
    // string, \$HOME after the entry's string escapes and $HOME after the quoting escapes. The \s
    // row gives two arguments, app and name, so the string escapes go before the line is split at
    // blanks.
    const QList<Case> cases = {
        {QStringLiteral("gimp %f"), {QStringLiteral("gimp"), f}},
        {QStringLiteral("gimp"), {QStringLiteral("gimp"), f}}, // no file code: the file comes last
        {QStringLiteral("\"/opt/My App/bin/app\" --open %U"),
         {QStringLiteral("/opt/My App/bin/app"), QStringLiteral("--open"), f}},
        {QStringLiteral("app \"a \\\\\"q\\\\\" \\\\$HOME \\\\\\\\ b\" %u"),
         {QStringLiteral("app"), QStringLiteral("a \"q\" $HOME \\ b"), f}},
        {QStringLiteral("app --file=%f"), {QStringLiteral("app"), QStringLiteral("--file=") + f}},
        {QStringLiteral("app %i %c %k 100%% %F"),
         {QStringLiteral("app"), QStringLiteral("--icon"), QStringLiteral("ic"), QStringLiteral("Editor"),
          QStringLiteral("/send/Editor.desktop"), QStringLiteral("100%"), f}},
        {QStringLiteral("app %d %D %n %N %v %m %f"), {QStringLiteral("app"), f}},
        {QStringLiteral("app\\sname  \t %f"), {QStringLiteral("app"), QStringLiteral("name"), f}},
        {QStringLiteral("app \"\" %f"), {QStringLiteral("app"), QString(), f}},
        {QStringLiteral("\"unclosed %f"), {}},
        {QString(), {}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("%f"), {f}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(desktopExecArguments(c.exec, f, QStringLiteral("Editor"), QStringLiteral("ic"),
                                       QStringLiteral("/send/Editor.desktop")),
                  c.expected)
            << c.exec.toStdString();
    }
    // Without an icon %i vanishes.
    EXPECT_EQ(desktopExecArguments(QStringLiteral("app %i %f"), f), (QStringList{QStringLiteral("app"), f}));
}

// Gives each test a new program folder with a send-to folder in it and a starter that records
// instead of starting. AppPfad and the starter are global, so both are set back afterwards.
class SendenAn : public ::testing::Test {
protected:
    struct Aufruf {
        QString program;
        QStringList arguments;
        QString folder;
    };
    // Filled by the recording starter in call order. The tests assert the size before they index
    // it.
    QList<Aufruf> aufrufe;
    QString sendTo;

    void SetUp() override
    {
        // Has to come first: the send-to folder is looked up from AppPfad in the next step.
        AppPfad = testenv::freshProgramFolder();
        sendTo = HoleSpezialOrdner(spezialordner::SendenAn) + QLatin1Char('/');
        // schreibe needs the folder to exist, as QFile creates files but no folders.
        QDir().mkpath(sendTo);
        // Returning true reports a successful start, which StarteSendenAn turns into a result
        // above 32.
        setzeProgrammStarter([this](const QString &p, const QStringList &a, const QString &d) {
            aufrufe.append({p, a, d});
            return true;
        });
    }
    void TearDown() override
    {
        // The recorder captured this fixture, so it must go before the fixture is destroyed. An
        // empty function brings back real starting, which two tests below also use.
        setzeProgrammStarter({});
        AppPfad.clear();
    }
    // The file is closed when f leaves scope, so its content is on disk on return. A failed ASSERT
    // leaves only this helper, not the calling test.
    void schreibe(const QString &name, const QByteArray &inhalt)
    {
        QFile f(sendTo + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }
};

TEST_F(SendenAn, SpecialFolders)
{
    EXPECT_EQ(HoleSpezialOrdner(spezialordner::SendenAn), AppPfad + QStringLiteral("SendTo"));
    EXPECT_EQ(HoleSpezialOrdner(spezialordner::Dokumente),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Unknown numbers give an empty string, not some fallback folder.
    EXPECT_EQ(HoleSpezialOrdner(12345), QString());
    EXPECT_EQ(HoleSpezialOrdner(-1), QString());
}

// The steps build on each other: no folder, the usual one, then one named in user-dirs.dirs. The
// test deletes Pictures in the home folder with all it holds, so HOME must point to a folder made
// for tests.
TEST(SpecialFolders, PicturesAreTheUsersPicturesFolderElseHome)
{
    const QString home = QDir::homePath();
    const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    QFile::remove(userDirs);
    QDir(home + QStringLiteral("/Pictures")).removeRecursively();
    // Neither named nor there: the home folder.
    EXPECT_EQ(HoleSpezialOrdner(spezialordner::Bilder), home);
    // The usual folder once it is there.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Pictures")));
    EXPECT_EQ(HoleSpezialOrdner(spezialordner::Bilder), home + QStringLiteral("/Pictures"));
    // The folder the desktop names, there or not yet.
    QFile f(userDirs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // $HOME stands literally in the file, so the lookup has to expand it. The blank in the name
    // must survive the removal of the quotes.
    f.write("XDG_PICTURES_DIR=\"$HOME/Eigene Bilder\"\n");
    // Closing flushes the line to disk before the lookup reads it.
    f.close();
    // Pictures still exists here, yet the answer is the home folder: a named folder that is
    // missing is not replaced by the usual one.
    EXPECT_EQ(HoleSpezialOrdner(spezialordner::Bilder), home);
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Eigene Bilder")));
    EXPECT_EQ(HoleSpezialOrdner(spezialordner::Bilder), home + QStringLiteral("/Eigene Bilder"));
    QFile::remove(userDirs);
    QDir(home + QStringLiteral("/Pictures")).removeRecursively();
    QDir(home + QStringLiteral("/Eigene Bilder")).removeRecursively();
}

// Neither entry is written to the send-to folder, so the mail type has to be recognised before a
// missing file is reported.
TEST_F(SendenAn, MailEntryInAnyCaseUsesXdgEmail)
{
    for (const QString &ziel : {QStringLiteral("Empfänger.MAPIMail"), QStringLiteral("Mail.mapimail")}) {
        aufrufe.clear();
        // As with ShellExecute, results above 32 mean started and those up to 32 are failures.
        EXPECT_GT(StarteSendenAn(ziel, sendTo, kDatei), 32);
        ASSERT_EQ(aufrufe.size(), 1);
        EXPECT_EQ(aufrufe[0].program, QStringLiteral("xdg-email"));
        EXPECT_EQ(aufrufe[0].arguments, (QStringList{QStringLiteral("--attach"), kDatei}));
        EXPECT_EQ(aufrufe[0].folder, sendTo);
    }
}

TEST_F(SendenAn, DesktopEntryGetsTheFileAsOneArgumentInTheSendToFolder)
{
    // The second group has an Exec line of its own. A reader that ignored group borders could
    // start falsch instead.
    schreibe(QStringLiteral("Editor.desktop"),
             "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\n"
             "Exec=\"/usr/bin/my editor\" --neu %f\nIcon=editor\n\n[Desktop Action x]\nExec=falsch %f\n");
    EXPECT_GT(StarteSendenAn(QStringLiteral("Editor.desktop"), sendTo, kDatei), 32);
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].program, QStringLiteral("/usr/bin/my editor"));
    EXPECT_EQ(aufrufe[0].arguments, (QStringList{QStringLiteral("--neu"), kDatei}));
    EXPECT_EQ(aufrufe[0].folder, sendTo);
}

TEST_F(SendenAn, TypeIsTheTextAfterTheFirstDot)
{
    // "a.mapimail.desktop" has the type "mapimail.desktop": the general branch.
    schreibe(QStringLiteral("a.mapimail.desktop"), "[Desktop Entry]\nType=Application\nExec=prog\n");
    EXPECT_GT(StarteSendenAn(QStringLiteral("a.mapimail.desktop"), sendTo, kDatei), 32);
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].program, QStringLiteral("prog"));
    EXPECT_EQ(aufrufe[0].arguments, QStringList{kDatei});
}

// Each entry fails for its own reason: wrong type, no Exec, an unclosed quote, no [Desktop Entry]
// group, and a text file that is neither an entry nor executable.
TEST_F(SendenAn, EntriesThatCannotStartReportTheirFailure)
{
    schreibe(QStringLiteral("Link.desktop"), "[Desktop Entry]\nType=Link\nURL=http://example.org\n");
    schreibe(QStringLiteral("Leer.desktop"), "[Desktop Entry]\nType=Application\nName=Leer\n");
    schreibe(QStringLiteral("Kaputt.desktop"), "[Desktop Entry]\nExec=\"prog %f\n");
    schreibe(QStringLiteral("Fremd.desktop"), "[Other]\nExec=prog\n");
    schreibe(QStringLiteral("notiz.txt"), "nur Text");
    EXPECT_EQ(StarteSendenAn(QStringLiteral("Link.desktop"), sendTo, kDatei), sendenan::KeineZuordnung);
    EXPECT_EQ(StarteSendenAn(QStringLiteral("Leer.desktop"), sendTo, kDatei), sendenan::UngueltigerEintrag);
    EXPECT_EQ(StarteSendenAn(QStringLiteral("Kaputt.desktop"), sendTo, kDatei), sendenan::UngueltigerEintrag);
    EXPECT_EQ(StarteSendenAn(QStringLiteral("Fremd.desktop"), sendTo, kDatei), sendenan::KeineZuordnung);
    EXPECT_EQ(StarteSendenAn(QStringLiteral("notiz.txt"), sendTo, kDatei), sendenan::KeineZuordnung);
    EXPECT_EQ(StarteSendenAn(QStringLiteral("fehlt.desktop"), sendTo, kDatei), sendenan::DateiFehlt);
    // An empty target counts as missing, although the path left over, the send-to folder itself,
    // exists.
    EXPECT_EQ(StarteSendenAn(QString(), sendTo, kDatei), sendenan::DateiFehlt);
    // All of these are refused before the starter is called.
    EXPECT_TRUE(aufrufe.isEmpty());

    // A program that cannot be started.
    schreibe(QStringLiteral("Weg.desktop"), "[Desktop Entry]\nExec=/nirgends/prog %f\n");
    // The recorder would report success for any program, so the failure needs the real starter.
    setzeProgrammStarter({});
    EXPECT_LE(StarteSendenAn(QStringLiteral("Weg.desktop"), sendTo, kDatei), 32);
}

TEST_F(SendenAn, ExecutableEntryIsStartedWithTheFile)
{
    schreibe(QStringLiteral("werkzeug"), "#!/bin/sh\n");
    // QFile creates files without the execute bit. That bit is what sets this file apart from
    // notiz.txt above.
    QFile::setPermissions(sendTo + QStringLiteral("werkzeug"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_GT(StarteSendenAn(QStringLiteral("werkzeug"), sendTo, kDatei), 32);
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].program, sendTo + QStringLiteral("werkzeug"));
    EXPECT_EQ(aufrufe[0].arguments, QStringList{kDatei});
}

TEST_F(SendenAn, RealProgramReceivesAnAwkwardNameWholeAndNoShellRuns)
{
    setzeProgrammStarter({});
    // The name holds both kinds of quotes, so simply wrapping it in either kind would not protect
    // it in a shell.
    const QString quelle = testenv::root() + QStringLiteral("Bild 1 \"x\" $(touch gefahr);'.jpg");
    {
        // The inner block closes the file, so cp finds all nine bytes.
        QFile f(quelle);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Bilddaten");
    }
    schreibe(QStringLiteral("Kopie.desktop"), "[Desktop Entry]\nType=Application\nExec=cp %f kopie.jpg\n");
    EXPECT_GT(StarteSendenAn(QStringLiteral("Kopie.desktop"), sendTo, quelle), 32);
    const QString kopie = sendTo + QStringLiteral("kopie.jpg"); // relative to the send-to folder
    QDeadlineTimer frist(10000);
    // The start does not wait for cp, so the test polls for up to ten seconds. It waits for the
    // size, nine bytes for "Bilddaten", because the file exists before its content is complete.
    while (!(QFileInfo(kopie).size() == 9) && !frist.hasExpired())
        QThread::msleep(20);
    QFile k(kopie);
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), QByteArray("Bilddaten"));
    // A shell would run touch in its working folder: the send-to folder, or the test root if the
    // folder were not passed on.
    EXPECT_FALSE(QFileInfo::exists(sendTo + QStringLiteral("gefahr")));
    EXPECT_FALSE(QFileInfo::exists(testenv::root() + QStringLiteral("gefahr")));
}

TEST(KurzerPfad, IsThePathItselfOrEmpty)
{
    const QString da = testenv::root() + QStringLiteral("Eigene Dateien");
    QDir().mkpath(da);
    // An existing path comes back unchanged, blank included, with no 8.3 form made of it.
    EXPECT_EQ(KurzerPfad(da), da);
    EXPECT_EQ(KurzerPfad(da + QStringLiteral("/fehlt.jpg")), QString());
    EXPECT_EQ(KurzerPfad(QString()), QString());
}

} // namespace
