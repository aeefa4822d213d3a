#pragma once
// A private environment for one test process: MIRVOMIRVO_HOME, XDG_DATA_HOME,
// XDG_CONFIG_HOME and HOME all point into a temporary folder that is removed at exit.

#include <QString>
#include <QStringList>

namespace testenv {

// Sets up the environment; call before the application object is created.
void setUp();
// The temporary root folder of this process, ending with '/'.
QString root();
// Empties the program folder (MIRVOMIRVO_HOME) and returns its path, ending with '/'.
QString freshProgramFolder();
// Empties the folder `name` below the root, making it when missing, and returns its path without
// a trailing '/'; "" when it cannot be made.
QString freshFolder(const QString &name);

// Delivers what the code under test has set in motion so far: the window system's answers to
// its requests (activations, exposes), posted and queued events, deferred deletions. A check
// that something did not happen runs after this, never after a guessed wait.
void deliverPendingEvents();

// True in continuous integration (CI=true): there every test must run, so a test that lacks a
// program it needs fails instead of skipping, and the screenshot tests check what they draw.
bool inCi();
// The installed program `name` (chromium as chromium() finds it, the others on PATH), "" when
// it is missing.
QString program(const QString &name);
// Why a test cannot run: "" when every program of `names` is installed, else the missing ones
// and where they come from.
QString missingPrograms(const QStringList &names);

} // namespace testenv

// Ends a test that needs the programs named (string literals) when one is missing: it skips,
// saying which, and fails under CI=true. One macro for GoogleTest, one for Qt Test.
#define MM_GTEST_NEEDS_PROGRAMS(...)                                                               \
    do {                                                                                           \
        const QString mm_fehlt_ = testenv::missingPrograms({__VA_ARGS__});                         \
        if (!mm_fehlt_.isEmpty()) {                                                                \
            if (testenv::inCi())                                                                   \
                FAIL() << qPrintable(mm_fehlt_) << " (CI=true: a missing program fails the test)"; \
            GTEST_SKIP() << qPrintable(mm_fehlt_);                                                 \
        }                                                                                          \
    } while (false)

#define MM_QTEST_NEEDS_PROGRAMS(...)                                                               \
    do {                                                                                           \
        const QString mm_fehlt_ = testenv::missingPrograms({__VA_ARGS__});                         \
        if (!mm_fehlt_.isEmpty()) {                                                                \
            if (testenv::inCi())                                                                   \
                QFAIL(qPrintable(mm_fehlt_ + QStringLiteral(" (CI=true: a missing program fails the test)"))); \
            QSKIP(qPrintable(mm_fehlt_));                                                          \
        }                                                                                          \
    } while (false)
