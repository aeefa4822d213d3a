// Covers: src/platform/group_limits.cpp
#include "platform/group_limits.h"

#include "common/control_group.h"
#include "common/test_files.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Setting {
    const char *file; // below the hierarchies' root
    const char *value;
};

// The hierarchies as a folder of files, as the system shows them under /sys/fs/cgroup.
QString hierarchies(const QString &name, std::initializer_list<Setting> settings)
{
    const QString root = testfiles::folder(name);
    for (const Setting &s : settings)
        testfiles::writeFile(root + QLatin1String(s.file), QByteArray(s.value) + '\n');
    return root.chopped(1);
}

} // namespace

// The tightest limit of the program's group and the groups above it counts, in either hierarchy,
// the page cache taken as left (the system gives it back first); what sets no limit ("max", the first version's largest figure, a quota of -1, no file) is none.
TEST(GroupLimits, TheTightestLimitOfTheGroupsAboveCounts)
{
    const QByteArray v1 = "9:pids:/\n4:memory:/login/app\n3:cpu,cpuacct:/login/app\n0::/\n";
    const QByteArray v2 = "0::/user.slice/app.scope\n";
    const struct {
        const char *name;
        QByteArray cgroup;
        std::initializer_list<Setting> settings;
        qint64 memoryLeft;
        double processors;
    } cases[] = {
        {"unified, the group's own",
         v2,
         {{"cgroup.controllers", "cpu memory"},
          {"user.slice/app.scope/memory.max", "167772160"},
          {"user.slice/app.scope/memory.high", "max"},
          {"user.slice/app.scope/memory.current", "41943040"},
          {"user.slice/app.scope/memory.stat", "anon 31457280\nfile 10485760\nkernel 0"},
          {"user.slice/app.scope/cpu.max", "8000 100000"}},
         167772160 - 31457280,
         0.08},
        {"unified, high below max, the slice tighter",
         v2,
         {{"cgroup.controllers", "cpu memory"},
          {"user.slice/app.scope/memory.max", "500000000"},
          {"user.slice/app.scope/memory.high", "300000000"},
          {"user.slice/app.scope/memory.current", "100000000"},
          {"user.slice/memory.max", "250000000"},
          {"user.slice/memory.current", "200000000"},
          {"user.slice/app.scope/cpu.max", "max 100000"},
          {"user.slice/cpu.max", "600000 100000"}},
         50000000,
         6.0},
        {"unified, no limits",
         v2,
         {{"cgroup.controllers", "cpu memory"},
          {"user.slice/app.scope/memory.max", "max"},
          {"user.slice/app.scope/cpu.max", "max 100000"}},
         -1,
         0},
        {"unified beside the first version",
         "1:name=systemd:/\n0::/app\n",
         {{"unified/app/memory.max", "1000"}, {"unified/app/memory.current", "1500"}},
         0,
         0},
        {"first version",
         v1,
         {{"memory/login/app/memory.limit_in_bytes", "125829120"},
          {"memory/login/app/memory.usage_in_bytes", "20971520"},
          {"memory/login/app/memory.stat", "cache 4096\nrss 8192\ntotal_cache 1048576\ntotal_rss 19922944"},
          {"memory/login/memory.limit_in_bytes", "9223372036854771712"},
          {"cpu,cpuacct/login/app/cpu.cfs_quota_us", "-1"},
          {"cpu,cpuacct/login/app/cpu.cfs_period_us", "100000"},
          {"cpu,cpuacct/login/cpu.cfs_quota_us", "200000"},
          {"cpu,cpuacct/login/cpu.cfs_period_us", "100000"}},
         125829120 - 19922944,
         2.0},
        {"no group files at all", v1, {}, -1, 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = hierarchies(QStringLiteral("gruppen%1").arg(++n), c.settings);
        const GroupLimits limits = readGroupLimits(c.cgroup, root);
        EXPECT_EQ(limits.memoryLeft, c.memoryLeft);
        EXPECT_DOUBLE_EQ(limits.processors, c.processors);
    }
}

// The processes ended for want of memory are counted from the program's group and each group
// above it, in the hierarchy that holds the memory controller; where none counts them, -1.
TEST(GroupLimits, TheMemoryKillsOfTheGroupsAreAddedUp)
{
    const struct {
        const char *name;
        QByteArray cgroup;
        std::initializer_list<Setting> settings;
        qint64 kills;
    } cases[] = {
        {"first version",
         "4:memory:/login/app\n0::/\n",
         {{"memory/login/app/memory.oom_control", "oom_kill_disable 0\nunder_oom 0\noom_kill 3"},
          {"memory/login/memory.oom_control", "oom_kill_disable 0\nunder_oom 0\noom_kill 1"},
          {"unified/login/app/memory.events", "oom 9\noom_kill 9"}},
         4},
        {"unified",
         "0::/user.slice/app.scope\n",
         {{"cgroup.controllers", "cpu memory"},
          {"user.slice/app.scope/memory.events", "low 0\nhigh 0\nmax 12\noom 2\noom_kill 2\noom_group_kill 0"},
          {"user.slice/memory.events", "oom 0\noom_kill 0"}},
         2},
        {"a kernel that counts none", "4:memory:/app\n", {{"memory/app/memory.oom_control", "oom_kill_disable 0\nunder_oom 0"}}, -1},
        {"no group files at all", "4:memory:/app\n", {}, -1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = hierarchies(QStringLiteral("abbrueche%1").arg(++n), c.settings);
        EXPECT_EQ(readGroupMemoryKills(c.cgroup, root), c.kills);
    }
}

// Run by the test below in a process of its own, in groups it was put into: prints the limits it
// reads.
TEST(GroupLimits, DISABLED_PrintsItsOwnLimits)
{
    const GroupLimits limits = readGroupLimits();
    std::printf("speicher %lld prozessoren %.3f\n", static_cast<long long>(limits.memoryLeft), limits.processors);
}

// A process put into a group with a memory limit and one with a processor quota reads both as
// its own (what it holds already taken from the memory).
TEST(GroupLimits, AProcessReadsTheLimitsOfItsOwnGroups)
{
    ControlGroup memory("memory"), cpu("cpu");
    const qint64 limit = qint64(160) << 20;
    const bool memorySet = memory.made()
                           && (memory.firstVersion() ? memory.set("memory.limit_in_bytes", QByteArray::number(limit))
                                                     : memory.set("memory.max", QByteArray::number(limit)));
    const bool cpuSet = cpu.made()
                        && (cpu.firstVersion() ? cpu.set("cpu.cfs_period_us", "100000") && cpu.set("cpu.cfs_quota_us", "8000")
                                               : cpu.set("cpu.max", "8000 100000"));
    if (!memorySet || !cpuSet)
        GTEST_SKIP() << "no groups with limits can be made here";
    QProcess run;
    run.setChildProcessModifier([&memory, &cpu] {
        if (!memory.enter() || !cpu.enter())
            ::_exit(3);
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GTEST_OUTPUT"));
    run.setProcessEnvironment(env);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=GroupLimits.DISABLED_PrintsItsOwnLimits")});
    ASSERT_TRUE(run.waitForFinished(-1));
    const QByteArray output = run.readAllStandardOutput();
    ASSERT_EQ(run.exitCode(), 0) << output.constData();
    const qsizetype at = output.indexOf("speicher ");
    ASSERT_GE(at, 0) << output.constData();
    const QList<QByteArray> words = output.mid(at).split('\n').value(0).split(' ');
    ASSERT_EQ(words.size(), 4) << output.constData();
    const qint64 left = words[1].toLongLong();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, limit);
    EXPECT_DOUBLE_EQ(words[3].toDouble(), 0.08);
}
