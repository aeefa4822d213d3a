#include "common/helper_test_jobs.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "picture/decoding_helper.h"

#include <QApplication>
#include <QMetaMethod>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qtestreg {
std::map<std::string, Factory> &registry()
{
    static std::map<std::string, Factory> r;
    return r;
}
} // namespace qtestreg

int main(int argc, char **argv)
{
    // Started as a decoding helper, a test program serves there (test jobs too) and ends.
    helpertestjobs::install();
    decodinghelper::startDecodingHelpersOrServe();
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
    const QByteArray ausgelassen = qgetenv("MM_QTEST_EXCLUDE");
    if (argc > 2 || ausgelassen.isEmpty())
        return QTest::qExec(obj.get(), argc - 1, argv + 1);
    // Every test function of the class except those named (comma-separated) in
    // MM_QTEST_EXCLUDE: they run as a test of their own in the builds that can run them.
    const QList<QByteArray> weg = ausgelassen.split(',');
    std::vector<QByteArray> namen;
    const QMetaObject *mo = obj->metaObject();
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        const QByteArray name = m.name();
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private || m.parameterCount() != 0
            || name.endsWith("_data") || name == "initTestCase" || name == "cleanupTestCase" || name == "init"
            || name == "cleanup" || weg.contains(name))
            continue;
        namen.push_back(name);
    }
    std::vector<char *> args{argv[1]};
    for (QByteArray &n : namen)
        args.push_back(n.data());
    return QTest::qExec(obj.get(), int(args.size()), args.data());
}
