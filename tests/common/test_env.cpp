#include "common/test_env.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace testenv {
namespace {
std::unique_ptr<QTemporaryDir> &dir()
{
    static std::unique_ptr<QTemporaryDir> d;
    return d;
}
} // namespace

void setUp()
{
    dir() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mirvomirvo-test-XXXXXX"));
    const QString r = root();
    for (const char *sub : {"home", "data", "config", "program"})
        QDir().mkpath(r + QLatin1String(sub));
    qputenv("HOME", (r + QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (r + QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (r + QStringLiteral("config")).toLocal8Bit());
    qputenv("MIRVOMIRVO_HOME", (r + QStringLiteral("program")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::atexit([] { dir().reset(); });
}

QString root()
{
    return dir()->path() + QLatin1Char('/');
}

QString freshProgramFolder()
{
    const QString p = root() + QStringLiteral("program");
    QDir(p).removeRecursively();
    QDir().mkpath(p);
    return p + QLatin1Char('/');
}

} // namespace testenv
