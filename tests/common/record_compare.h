#pragma once
// Comparing records in GoogleTest suites:
//
//     EXPECT_SAME_RECORD(actual, expected);
//
// walks both records field by field, into nested records, fixed arrays and dynamic arrays, and
// on a difference names the first differing field by its path, for example
// "Seitenvorlage.Bilder[3].Reserveblock.ReserveText1", with both values and the number of
// differing fields. A dynamic array's bounds count as a field of their own (its path without an
// index). Works for every record that lists its fields with MM_FIELD, and for dynamic
// and fixed arrays of them.

#include "platform/record_io.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace recordtest {

// Every field of a value as its path and its value as text, in file order.
class Flattener
{
public:
    struct Leaf {
        std::string path;
        std::string value;
    };
    std::vector<Leaf> leaves;

    // A named field (MM_FIELD hands the name over).
    template <class T>
    void operator()(T &value, const char *name)
    {
        const std::size_t mark = m_path.size();
        if (!m_path.empty())
            m_path += '.';
        m_path += name;
        (*this)(value);
        m_path.resize(mark);
    }

    void operator()(qint16 &v) { add(std::to_string(v)); }
    void operator()(qint32 &v) { add(std::to_string(v)); }
    void operator()(float &v)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", double(v));
        add(text);
    }
    void operator()(QString &v)
    {
        std::string text = v.toStdString();
        if (text.size() > 120) {
            text.resize(120);
            text += "...";
        }
        add('"' + text + '"');
    }
    template <class T>
    void operator()(DynArray<T> &a)
    {
        add(a.allocated ? "dimensioned " + std::to_string(a.lbound()) + " to " + std::to_string(a.ubound())
                        : std::string("not dimensioned"));
        for (std::size_t i = 0; i < a.items.size(); ++i)
            element(qint64(a.lower) + qint64(i), a.items[i]);
    }
    template <class T, std::size_t N>
    void operator()(std::array<T, N> &a)
    {
        for (std::size_t i = 0; i < N; ++i)
            element(qint64(i), a[i]);
    }
    template <class R>
    auto operator()(R &r) -> decltype(r.fields(*this), void())
    {
        r.fields(*this);
    }

private:
    template <class T>
    void element(qint64 index, T &value)
    {
        const std::size_t mark = m_path.size();
        m_path += '[' + std::to_string(index) + ']';
        (*this)(value);
        m_path.resize(mark);
    }
    void add(std::string value)
    {
        leaves.push_back({m_path.empty() ? std::string("(the value itself)") : m_path, std::move(value)});
    }

    std::string m_path;
};

template <class R>
std::vector<Flattener::Leaf> flatten(const R &value)
{
    Flattener f;
    f(const_cast<R &>(value)); // the walk only reads
    return std::move(f.leaves);
}

template <class R>
::testing::AssertionResult sameRecord(const char *actualExpr, const char *expectedExpr, const R &actual,
                                      const R &expected)
{
    // Both walks have the same fields in the same order up to the first difference: a dynamic
    // array's bounds come before its elements.
    const std::vector<Flattener::Leaf> a = flatten(actual), e = flatten(expected);
    std::size_t first = 0, differing = 0;
    for (std::size_t i = 0; i < std::min(a.size(), e.size()); ++i)
        if (a[i].path != e[i].path || a[i].value != e[i].value) {
            if (differing++ == 0)
                first = i;
        }
    if (differing == 0 && a.size() == e.size())
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    r << "records differ: " << actualExpr << " (actual) against " << expectedExpr << " (expected)\n  "
      << "first differing field " << a[first].path << ": actual " << a[first].value << ", expected " << e[first].value;
    if (a.size() == e.size())
        r << "; " << differing << " of " << a.size() << " fields differ";
    return r;
}

} // namespace recordtest

#define EXPECT_SAME_RECORD(actual, expected) EXPECT_PRED_FORMAT2(::recordtest::sameRecord, actual, expected)
#define ASSERT_SAME_RECORD(actual, expected) ASSERT_PRED_FORMAT2(::recordtest::sameRecord, actual, expected)
