#include "common/qtest_registry.h"
#include "common/test_env.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

namespace qtestreg {
std::map<std::string, Factory> &registry()
{
    static std::map<std::string, Factory> r;
    return r;
}
} // namespace qtestreg

int main(int argc, char **argv)
{
    testenv::setUp();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("MirvoMirvo"));
    QApplication::setApplicationName(QStringLiteral("MirvoMirvo"));
    auto &reg = qtestreg::registry();
    if (argc < 2) {
        int failures = 0;
        for (auto &[name, make] : reg) {
            auto obj = make();
            failures += QTest::qExec(obj.get(), 1, argv);
        }
        return failures;
    }
    const auto it = reg.find(argv[1]);
    if (it == reg.end()) {
        std::fprintf(stderr, "unknown test class %s\n", argv[1]);
        return 2;
    }
    auto obj = it->second();
    // Qt Test sees the remaining arguments.
    argv[1] = argv[0];
    return QTest::qExec(obj.get(), argc - 1, argv + 1);
}
