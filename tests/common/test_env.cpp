/*
 * Gives the test process a throwaway home: setUp() creates one temporary folder, and root() and
 * the fresh-folder functions build their paths from it. setUp() must come first, since root()
 * dereferences a pointer that is null until then. The remaining functions drain the event queue
 * and look up the programs a test needs.
 */
#include "common/test_env.h"

#include "common/chromium.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QStandardPaths>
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
    // A platform chosen from outside wins, such as QT_QPA_PLATFORM=xcb; an empty value counts as
    // unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A decode the program would run outside its decoding helpers ends the test program.
    qputenv("MIRVOMIRVO_DECODING_CHECKED", "1");
    // Registered after the static pointer in dir() exists, so at exit this runs before that
    // pointer's destructor.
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

QString freshFolder(const QString &name)
{
    // Cleaning drops a trailing '/'. An empty name would mean the root itself, and the removal
    // below would take every other test folder with it.
    const QString p = QDir::cleanPath(root() + name);
    QDir(p).removeRecursively();
    return QDir().mkpath(p) ? p : QString();
}

void deliverPendingEvents()
{
    // Events delivered may post more (a queued call that queues the next step): a few rounds.
    for (int runde = 0; runde < 3; ++runde) {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::sync(); // a round trip to the window system, its answers taken in
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // processEvents() called outside an event loop leaves deleteLater() requests waiting, so
        // they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool inCi()
{
    // Only "true" in any letter case counts; CI=1 does not.
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString program(const QString &name)
{
    if (name == QLatin1String("chromium"))
        return chromium();
    return QStandardPaths::findExecutable(name);
}

QString missingPrograms(const QStringList &names)
{
    QStringList fehlen;
    for (const QString &name : names)
        if (program(name).isEmpty())
            fehlen << name;
    if (fehlen.isEmpty())
        return {};
    // Two missing programs a and b give "a, b not installed (... installs them)", a single one
    // ends in "it)".
    return fehlen.join(QStringLiteral(", ")) + QStringLiteral(" not installed (scripts/install-deps.sh installs ") +
           (fehlen.size() == 1 ? QStringLiteral("it)") : QStringLiteral("them)"));
}

} // namespace testenv
