#pragma once
// A fixture for code without windows: a fresh program folder, default options, test mode off
// and a recorder in place of the message box.

#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "common/message_recorder.h"
#include "common/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

class BaseFixture : public ::testing::Test {
protected:
    Meldungsrekorder rekorder;
    std::vector<AufgezeichneteMeldung> &meldungen = rekorder.meldungen;
    std::deque<int> &meldungsAntworten = rekorder.antworten; // buttons pressed, then 0
    QString prog;

    void SetUp() override
    {
        prog = testenv::freshProgramFolder();
        AppPfad = prog;
        DebugLog = false;
        Optionen = ProgrammOptionen{};
        rekorder.installiere();
    }
    void TearDown() override { Meldungsrekorder::entferne(); }

    // Creates a file (and its folders) with the given content.
    static void schreibe(const QString &path, const QByteArray &content = "x")
    {
        QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write(content);
    }
};
