/*
 * Exercises Hook, a named slot for a callable: a call goes to the installed function if there is
 * one, otherwise to the default given at construction, and otherwise yields an empty result.
 * Setting and resetting switch between these at run time, even from inside a running call or
 * beside calls on other threads. The registry is checked as a list in which hooks appear only
 * while they live.
 */
#include "platform/hook.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Copies the first match out of the temporary list; nullopt means no listed hook bears the name,
// which is how the registry test sees that a destroyed hook has left.
std::optional<HookInfo> eintrag(const std::string &name)
{
    for (const HookInfo &h : registeredHooks())
        if (h.name == name)
            return h;
    return std::nullopt;
}

} // namespace

TEST(HookTest, AnEmptyHookDoesNothingAndAnswersAnEmptyResult)
{
    Hook<int(int)> zahl{"test.leer.zahl"};
    Hook<QString()> text{"test.leer.text"};
    Hook<std::optional<int>(int)> wahl{"test.leer.wahl"};
    Hook<void(int &)> tu{"test.leer.tu"};
    EXPECT_FALSE(zahl.isSet());
    EXPECT_FALSE(zahl.hasDefault());
    EXPECT_EQ(zahl(7), 0);
    EXPECT_TRUE(text().isNull());
    EXPECT_EQ(wahl(3), std::nullopt);
    int wert = 5;
    tu(wert);
    EXPECT_EQ(wert, 5);
    EXPECT_FALSE(zahl.installed());
}

TEST(HookTest, SetRunsTheFunctionWithTheArgumentsAndResetRemovesIt)
{
    Hook<bool(QString &, int)> h{"test.setzen"};
    h.set([](QString &pfad, int n) {
        pfad += QString::number(n);
        return true;
    });
    EXPECT_TRUE(h.isSet());
    QString pfad = QStringLiteral("a");
    EXPECT_TRUE(h.call(pfad, 1));
    EXPECT_TRUE(h(pfad, 2));
    EXPECT_EQ(pfad, QStringLiteral("a12")); // a reference reaches the function as one

    h.reset();
    EXPECT_FALSE(h.isSet());
    EXPECT_FALSE(h(pfad, 3));
    EXPECT_EQ(pfad, QStringLiteral("a12"));

    // An empty function uninstalls as reset does.
    h.set([](QString &, int) { return true; });
    h.set(nullptr);
    EXPECT_FALSE(h.isSet());
    EXPECT_FALSE(h(pfad, 4));
}

TEST(HookTest, TheDefaultAnswersWhileNothingIsInstalled)
{
    Hook<int(int)> h{"test.vorgabe", [](int n) { return n * 10; }};
    EXPECT_TRUE(h.hasDefault());
    EXPECT_FALSE(h.isSet()); // the default is not an installed function
    EXPECT_EQ(h(2), 20);
    // While installed, this function hides the default without discarding it: 2 gives -2 instead
    // of 20, and 20 again after the reset.
    h.set([](int n) { return -n; });
    EXPECT_EQ(h(2), -2);
    EXPECT_EQ(h.installed()(3), -3);
    h.reset();
    EXPECT_EQ(h(2), 20);
    EXPECT_FALSE(h.installed());
}

TEST(HookTest, EveryLivingHookIsListedByNameWithItsState)
{
    {
        Hook<void()> ohne{"test.registry.ohne"};
        Hook<void()> mit{"test.registry.mit", [] {}};
        Hook<int()> naht{"test.registry.naht", testSeam, [] { return 7; }};
        mit.set([] {});
        const std::optional<HookInfo> a = eintrag("test.registry.ohne");
        const std::optional<HookInfo> b = eintrag("test.registry.mit");
        const std::optional<HookInfo> c = eintrag("test.registry.naht");
        ASSERT_TRUE(a && b && c);
        EXPECT_FALSE(a->set);
        EXPECT_FALSE(a->hasDefault);
        EXPECT_FALSE(a->testSeam);
        EXPECT_TRUE(b->set);
        EXPECT_TRUE(b->hasDefault);
        EXPECT_FALSE(b->testSeam);
        EXPECT_FALSE(c->set);
        EXPECT_TRUE(c->hasDefault);
        EXPECT_TRUE(c->testSeam);
        EXPECT_EQ(naht(), 7);
        const std::vector<HookInfo> alle = registeredHooks();
        // The hooks were constructed as ohne, mit, naht, so the list cannot simply follow
        // construction order: by name it is mit, naht, ohne.
        EXPECT_TRUE(std::is_sorted(alle.begin(), alle.end(),
                                   [](const HookInfo &x, const HookInfo &y) { return x.name < y.name; }));
    }
    EXPECT_FALSE(eintrag("test.registry.ohne"));
    EXPECT_FALSE(eintrag("test.registry.mit"));
}

TEST(HookTest, AFunctionMayReplaceItselfWhileItRuns)
{
    Hook<int()> h{"test.ersetzt"};
    // The first function owns a captured value that it reads after installing its successor:
    // the running call must keep it alive.
    auto wert = std::make_shared<int>(41);
    h.set([&h, wert] {
        h.set([] { return 0; });
        return *wert + 1;
    });
    // Leaves the captured copy as the sole owner of 41, so destroying the running function early
    // would make its later read invalid. The first call returns 41 + 1, the second reaches the
    // successor and returns 0.
    wert.reset();
    EXPECT_EQ(h(), 42);
    EXPECT_EQ(h(), 0);
}

TEST(HookTest, InstallingWhileOtherThreadsCallIsSafe)
{
    Hook<int(int)> h{"test.threads", [](int n) { return n; }};
    std::atomic<bool> stopp{false};
    std::atomic<long> falsch{0};
    std::vector<std::thread> rufer;
    for (int t = 0; t < 3; ++t)
        rufer.emplace_back([&] {
            while (!stopp.load()) {
                const int r = h(5);
                // The default answers 5 and an installed function 5 + 1; which one a call meets
                // depends on timing, so both count as right.
                if (r != 5 && r != 6)
                    ++falsch;
            }
        });
    for (int i = 0; i < 2000; ++i) {
        const auto teil = std::make_shared<int>(1);
        h.set([teil](int n) { return n + *teil; });
        if (i % 3 == 0)
            h.reset();
    }
    // Must precede the joins, since the callers loop until they see it.
    stopp = true;
    for (std::thread &t : rufer)
        t.join();
    EXPECT_EQ(falsch.load(), 0);
}
