#pragma once
// Window tests: each file registers its Qt Test class under the file's name; the test
// executable runs the class named by its first argument.

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qtestreg {
using Factory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, Factory> &registry();
struct Registrar {
    Registrar(const char *name, Factory f) { registry()[name] = std::move(f); }
};
} // namespace qtestreg

#define MM_QTEST_REGISTER(FileName, Class) \
    static qtestreg::Registrar mm_qtest_registrar_##Class(#FileName, [] { return std::unique_ptr<QObject>(new Class); });
