#pragma once
// A fixture for code without windows: a fresh program folder, default options, test mode off
// and a recorder in place of the message box.

#include "base/globals.h"
#include "base/meldung.h"
#include "base/program_options.h"
#include "common/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

struct AufgezeichneteMeldung {
    QString text;
    int style = 0;
    QString title;
};

class BaseFixture : public ::testing::Test {
protected:
    std::vector<AufgezeichneteMeldung> meldungen;
    std::deque<int> meldungsAntworten; // buttons pressed, then 0
    QString prog;

    void SetUp() override
    {
        prog = testenv::freshProgramFolder();
        AppPfad = prog;
        DebugLog = false;
        Optionen = ProgrammOptionen{};
        setzeMeldungsHandler([this](const QString &text, int style, const QString &title) {
            meldungen.push_back({text, style, title});
            if (meldungsAntworten.empty())
                return 0;
            const int a = meldungsAntworten.front();
            meldungsAntworten.pop_front();
            return a;
        });
    }
    void TearDown() override { setzeMeldungsHandler({}); }

    // Creates a file (and its folders) with the given content.
    static void schreibe(const QString &path, const QByteArray &content = "x")
    {
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write(content);
    }
};
