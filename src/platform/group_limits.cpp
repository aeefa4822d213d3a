#include "platform/group_limits.h"

#include <QFile>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

// Above this a limit is none: the first version's "unlimited" is the largest page count in bytes.
constexpr qint64 kNoLimit = qint64(1) << 60;

// The first line of a group's file, trimmed; empty where there is no such file.
QByteArray setting(const QString &folder, const char *file)
{
    QFile f(folder + QLatin1Char('/') + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QByteArray();
    return f.read(256).split('\n').value(0).trimmed();
}

// A figure of a setting; none where it is missing, "max" or beyond any limit.
std::optional<qint64> figure(const QByteArray &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < 0 || v >= kNoLimit)
        return std::nullopt;
    return v;
}

// The figure of `key` in a group's file of keyed figures (memory.stat); none where it has none.
std::optional<qint64> keyedFigure(const QString &folder, const char *file, const QByteArray &key)
{
    QFile f(folder + QLatin1Char('/') + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key + ' '))
            return figure(line.mid(key.size() + 1).trimmed());
    return std::nullopt;
}

// The folder of the group `path` under `hierarchy`, and of each group above it, the group's own
// first.
QStringList upwards(const QString &hierarchy, QByteArray path)
{
    QStringList folders;
    if (!path.startsWith('/'))
        path.prepend('/');
    for (;;) {
        folders << hierarchy + QString::fromLocal8Bit(path == "/" ? QByteArray() : path);
        if (path == "/")
            break;
        const qsizetype slash = path.lastIndexOf('/');
        path = slash <= 0 ? QByteArray("/") : path.left(slash);
    }
    return folders;
}

void tighten(std::optional<qint64> &least, std::optional<qint64> v)
{
    if (v && (!least || *v < *least))
        least = v;
}

// The memory left under the limits of the groups in `folders`. The page cache the group's
// processes brought in counts as theirs, but the system gives it back before it ends one: it is
// left.
std::optional<qint64> memoryLeft(const QStringList &folders, bool firstVersion)
{
    std::optional<qint64> least;
    for (const QString &g : folders) {
        std::optional<qint64> limit, used;
        if (firstVersion) {
            limit = figure(setting(g, "memory.limit_in_bytes"));
            used = figure(setting(g, "memory.usage_in_bytes"));
            if (used && limit)
                used = *used - keyedFigure(g, "memory.stat", "total_cache").value_or(0);
        } else {
            limit = figure(setting(g, "memory.max"));
            tighten(limit, figure(setting(g, "memory.high")));
            used = figure(setting(g, "memory.current"));
            if (used && limit)
                used = *used - keyedFigure(g, "memory.stat", "file").value_or(0);
        }
        if (limit)
            tighten(least, std::max<qint64>(0, *limit - used.value_or(0)));
    }
    return least;
}

// The processors' worth of time the quotas of the groups in `folders` give.
std::optional<double> processors(const QStringList &folders, bool firstVersion)
{
    std::optional<double> least;
    for (const QString &g : folders) {
        std::optional<qint64> quota, period;
        if (firstVersion) {
            quota = figure(setting(g, "cpu.cfs_quota_us"));
            period = figure(setting(g, "cpu.cfs_period_us"));
        } else {
            const QList<QByteArray> max = setting(g, "cpu.max").split(' ');
            quota = figure(max.value(0));
            period = figure(max.value(1));
        }
        if (quota && period && *period > 0) {
            const double p = double(*quota) / double(*period);
            if (!least || p < *least)
                least = p;
        }
    }
    return least;
}

} // namespace

namespace {

// The folders of the program's groups (its own first, then each above it) in the hierarchies of
// the first version that hold the memory and the processor controllers, and in the unified one.
struct Groups {
    QStringList memoryV1, cpuV1, unified;
};

Groups groupsOf(const QByteArray &cgroupFile, const QString &root)
{
    // Where a controller lies in a hierarchy of the first version, its groups are there; else in
    // the unified one (mounted at the root, or beside the first version's under "unified").
    Groups groups;
    for (const QByteArray &line : cgroupFile.split('\n')) {
        const qsizetype first = line.indexOf(':'), second = line.indexOf(':', first + 1);
        if (first < 0 || second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1), path = line.mid(second + 1);
        const QList<QByteArray> names = controllers.split(',');
        const QString hierarchy = root + QLatin1Char('/') + QString::fromLocal8Bit(controllers);
        if (names.contains("memory"))
            groups.memoryV1 = upwards(hierarchy, path);
        if (names.contains("cpu"))
            groups.cpuV1 = upwards(hierarchy, path);
        if (line.left(first) == "0" && controllers.isEmpty()) {
            const QString mounted = QFile::exists(root + QStringLiteral("/cgroup.controllers")) ? root : root + QStringLiteral("/unified");
            groups.unified = upwards(mounted, path);
        }
    }
    return groups;
}

QByteArray ownCgroupFile()
{
    QFile own(QStringLiteral("/proc/self/cgroup"));
    return own.open(QIODevice::ReadOnly) ? own.readAll() : QByteArray();
}

} // namespace

GroupLimits readGroupLimits(const QByteArray &cgroupFile, const QString &root)
{
    const Groups g = groupsOf(cgroupFile, root);
    GroupLimits limits;
    std::optional<qint64> memory = !g.memoryV1.isEmpty() ? memoryLeft(g.memoryV1, true) : memoryLeft(g.unified, false);
    std::optional<double> cpu = !g.cpuV1.isEmpty() ? processors(g.cpuV1, true) : processors(g.unified, false);
    limits.memoryLeft = memory.value_or(-1);
    limits.processors = cpu.value_or(0);
    return limits;
}

qint64 readGroupMemoryKills(const QByteArray &cgroupFile, const QString &root)
{
    const Groups g = groupsOf(cgroupFile, root);
    const bool firstVersion = !g.memoryV1.isEmpty();
    std::optional<qint64> kills;
    for (const QString &folder : firstVersion ? g.memoryV1 : g.unified)
        if (const std::optional<qint64> k = keyedFigure(folder, firstVersion ? "memory.oom_control" : "memory.events", "oom_kill"))
            kills = kills.value_or(0) + *k;
    return kills.value_or(-1);
}

qint64 readGroupMemoryKills()
{
    return readGroupMemoryKills(ownCgroupFile(), QStringLiteral("/sys/fs/cgroup"));
}

GroupLimits readGroupLimits()
{
    const QByteArray own = ownCgroupFile();
    return own.isEmpty() ? GroupLimits{} : readGroupLimits(own, QStringLiteral("/sys/fs/cgroup"));
}
