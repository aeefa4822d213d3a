#include "platform/app_paths.h"

#include "common/leftovers.h"
#include "common/test_env.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

void schreibe(const QString &pfad)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

} // namespace

TEST(ProgramFolder, WhatKilledRunsLeftGoesAtTheNextStart)
{
    const QString prog = testenv::freshProgramFolder();
    ASSERT_EQ(apppaths::programFolder(), prog);
    const QString temp = prog + QStringLiteral("Temp/");
    const QString tag = computerTag();
    QString andererRechner = tag;
    andererRechner[3] = andererRechner[3] == QLatin1Char('f') ? QLatin1Char('e') : QLatin1Char('f');
    const pid_t tot = reste::beendeterProzess();

    // This run's own folder carries the computer and its process.
    const QString eigene = apppaths::sessionTempFolder();
    EXPECT_EQ(eigene, temp + QStringLiteral("sitzung-%1-%2/").arg(tag).arg(::getpid()));
    schreibe(eigene + QStringLiteral("undo1/1.tmp"));

    // Gone: the folder of a killed run with its undo steps (also as older runs named it, without
    // the computer), a half-written options file and a half-written template.
    ASSERT_TRUE(QDir().mkpath(prog + QStringLiteral("Vorlagen")));
    const QStringList weg{temp + QStringLiteral("sitzung-%1-%2").arg(tag).arg(tot), temp + QStringLiteral("sitzung-%1").arg(tot),
                          reste::hinterlasse(prog, QStringLiteral("tmp"), true),
                          reste::hinterlasse(prog + QStringLiteral("Vorlagen/"), QStringLiteral("vor"), true)};
    // Kept: the folder of a run on another computer sharing the program folder, a folder of a
    // killed run not yet old, names of another form, a link to a folder outside.
    const QString draussen = testenv::root() + QStringLiteral("draussen/");
    const QStringList bleiben{temp + QStringLiteral("sitzung-%1-%2").arg(andererRechner).arg(tot),
                              temp + QStringLiteral("sitzung-%1-%2-alt").arg(tag).arg(tot), temp + QStringLiteral("Sitzung-%1").arg(tot),
                              prog + QStringLiteral("Vorlagen/.mirvomirvo-%1-reise.vor").arg(tot)};
    const QString jung = temp + QStringLiteral("sitzung-%1-%2").arg(tag).arg(reste::beendeterProzess());
    const QString link = temp + QStringLiteral("sitzung-%1-%2").arg(tag).arg(reste::beendeterProzess());
    for (const QString &p : weg + bleiben + QStringList{jung}) {
        if (!QFileInfo::exists(p))
            schreibe(QFileInfo(p).fileName().startsWith(QLatin1Char('.')) ? p : p + QStringLiteral("/undo1/1.tmp"));
        if (p != jung) {
            ASSERT_TRUE(reste::altern(p)) << qPrintable(p);
        }
    }
    schreibe(draussen + QStringLiteral("undo1/1.tmp"));
    ASSERT_TRUE(QFile::link(draussen, link));
    ASSERT_TRUE(reste::altern(link));
    // Another user's folder of that form (only the administrator can make one).
    QString fremd;
    if (::geteuid() == 0) {
        fremd = temp + QStringLiteral("sitzung-%1-%2").arg(tag).arg(reste::beendeterProzess());
        schreibe(fremd + QStringLiteral("/1.tmp"));
        ASSERT_EQ(::chown(QFile::encodeName(fremd).constData(), ::getpwnam("nobody")->pw_uid, gid_t(-1)), 0);
        ASSERT_TRUE(reste::altern(fremd));
    }

    apppaths::removeLeftoversOfEndedRuns();
    for (const QString &p : weg)
        EXPECT_FALSE(QFileInfo::exists(p)) << qPrintable(p);
    for (const QString &p : bleiben + QStringList{jung, fremd, eigene + QStringLiteral("undo1/1.tmp")}) {
        if (!p.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(p)) << qPrintable(p);
        }
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(draussen + QStringLiteral("undo1/1.tmp")));
    apppaths::removeSessionTempFolder();
}
