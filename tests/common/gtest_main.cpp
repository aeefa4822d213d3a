#include "common/test_env.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testenv::setUp();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("MirvoMirvo"));
    QGuiApplication::setApplicationName(QStringLiteral("MirvoMirvo"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
