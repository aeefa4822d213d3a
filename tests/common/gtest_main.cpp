#include "common/helper_test_jobs.h"
#include "common/test_env.h"
#include "picture/decoding_helper.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Started as a decoding helper, a test program serves there (test jobs too) and ends.
    helpertestjobs::install();
    decodinghelper::startDecodingHelpersOrServe();
    testenv::setUp();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("MirvoMirvo"));
    QGuiApplication::setApplicationName(QStringLiteral("MirvoMirvo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
