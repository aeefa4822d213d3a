#include "common/test_env.h"
#include "picture/decoding_helper.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Started as a decoding helper, a test program serves there and ends.
    decodinghelper::startDecodingHelpersOrServe();
    testenv::setUp();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("MirvoMirvo"));
    QGuiApplication::setApplicationName(QStringLiteral("MirvoMirvo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
