#pragma once
// The limits of the control group the program runs in: a desktop login's slice, a container, a
// unit started with a memory or processor limit. The machine's own figures (/proc/meminfo, the
// processors it has) do not show them: a program that takes the machine's memory for its own in a
// group of 160 MB is ended, or has its helpers ended, long before the machine runs short.
//
// Read from the program's own group and each group above it (the tightest limit counts), in the
// unified hierarchy (memory.max, memory.high, memory.current, cpu.max) and in the first version's
// (memory.limit_in_bytes, memory.usage_in_bytes, cpu.cfs_quota_us, cpu.cfs_period_us).

#include <QByteArray>
#include <QString>

struct GroupLimits {
    // The memory the group lets its processes take beyond what they hold now (bytes; the page
    // cache they brought in counts as left, the system gives it back first); -1 where no group
    // limits it.
    qint64 memoryLeft = -1;
    // The processor time the group's quota gives, in processors (0.08: 8 % of one); 0 where no
    // quota limits it.
    double processors = 0;
};

// The limits of the calling process's groups now.
GroupLimits readGroupLimits();
// The same from the text of a process's /proc/<pid>/cgroup and the folder the hierarchies are
// mounted under (/sys/fs/cgroup).
GroupLimits readGroupLimits(const QByteArray &cgroupFile, const QString &root);

// How many processes the system has ended so far for want of memory under the limits of the
// calling process's memory groups (its own and those above it, added up): the "oom_kill" of
// memory.oom_control in the first version's hierarchy, of memory.events in the unified one. A
// figure that moved between two readings tells that the group's memory ran out meanwhile. -1
// where no group tells it (no group, or a system that counts none).
qint64 readGroupMemoryKills();
qint64 readGroupMemoryKills(const QByteArray &cgroupFile, const QString &root);
