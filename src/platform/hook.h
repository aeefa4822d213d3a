#pragma once
// A function that a higher layer installs for a lower one: the lower code calls the hook, the
// window layer (or a test) installs what it does. Every hook has a name and lists itself in one
// registry while it lives, so that a test can see which hooks the program's start-up left empty.
//
// A hook may carry a default: the program's own behaviour, used while nothing is installed (a
// test installs a stand-in over it). Without one, calling a hook that nothing was installed in
// does nothing and answers a value-initialised result (0, false, "", an empty optional).
//
// Hooks are called from worker threads too (picture loading, effects): installing and calling
// may happen on any thread. A call runs a snapshot of the installed function outside the lock,
// so a function may install another (or itself again) while it runs.
//
// Declare a hook at namespace scope, in the unnamed namespace of the .cpp file of the code that
// calls it, so that it is registered from the program's start, not from its first use; the
// header beside it declares the call and the installer (`setze...`):
//
//     Hook<void()> piepHook{"Piep"};
//     Hook<QDate()> uhrHook{"Spieluhr", testSeam, [] { return QDate::currentDate(); }};
//
// A test seam (`testSeam`) is a hook that only tests install something in: the program runs
// on its default, or on nothing, and the start-up test lets it stay empty.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Marks a test seam in a hook's declaration.
struct TestSeam {
    explicit TestSeam() = default;
};
inline constexpr TestSeam testSeam{};

class HookBase {
public:
    HookBase(const HookBase &) = delete;
    HookBase &operator=(const HookBase &) = delete;

    const char *name() const { return m_name; }
    // Whether only tests install something in it.
    bool isTestSeam() const { return m_testSeam; }
    // Whether a function is installed (the default does not count).
    virtual bool isSet() const = 0;
    virtual bool hasDefault() const = 0;

protected:
    explicit HookBase(const char *name, bool testSeam = false);
    ~HookBase();

private:
    const char *m_name;
    const bool m_testSeam;
};

// One entry of the registry: a hook's name, whether a function is installed in it, whether
// it has a default to fall back on and whether it is a test seam.
struct HookInfo {
    std::string name;
    bool set = false;
    bool hasDefault = false;
    bool testSeam = false;
};

// Every hook that exists now, by name.
std::vector<HookInfo> registeredHooks();

namespace hookdetail {
struct Registry {
    std::mutex mutex;
    std::vector<const HookBase *> hooks;
};
// One registry for the program; built before the first hook that registers in it and so
// destroyed after the last one.
inline Registry &registry()
{
    static Registry r;
    return r;
}
} // namespace hookdetail

inline HookBase::HookBase(const char *name, bool testSeam) : m_name(name), m_testSeam(testSeam)
{
    hookdetail::Registry &r = hookdetail::registry();
    const std::lock_guard lock(r.mutex);
    r.hooks.push_back(this);
}

inline HookBase::~HookBase()
{
    hookdetail::Registry &r = hookdetail::registry();
    const std::lock_guard lock(r.mutex);
    std::erase(r.hooks, this);
}

inline std::vector<HookInfo> registeredHooks()
{
    hookdetail::Registry &r = hookdetail::registry();
    std::vector<const HookBase *> hooks;
    {
        const std::lock_guard lock(r.mutex);
        hooks = r.hooks;
    }
    std::vector<HookInfo> infos;
    infos.reserve(hooks.size());
    for (const HookBase *h : hooks)
        infos.push_back({h->name(), h->isSet(), h->hasDefault(), h->isTestSeam()});
    std::sort(infos.begin(), infos.end(), [](const HookInfo &a, const HookInfo &b) { return a.name < b.name; });
    return infos;
}

template <typename Signature>
class Hook;

template <typename R, typename... Args>
class Hook<R(Args...)> final : public HookBase {
public:
    using Function = std::function<R(Args...)>;

    explicit Hook(const char *name, Function standard = {}) : HookBase(name), m_default(std::move(standard)) {}
    Hook(const char *name, TestSeam, Function standard = {}) : HookBase(name, true), m_default(std::move(standard)) {}

    // Installs f; an empty function uninstalls (the default, if any, answers again).
    void set(Function f)
    {
        std::shared_ptr<const Function> neu = f ? std::make_shared<const Function>(std::move(f)) : nullptr;
        const std::lock_guard lock(m_mutex);
        m_installed.swap(neu); // the old function dies outside the lock, in neu
    }
    void reset() { set({}); }

    bool isSet() const override
    {
        const std::lock_guard lock(m_mutex);
        return bool(m_installed);
    }
    bool hasDefault() const override { return bool(m_default); }

    // The installed function (empty when none), e.g. to put it back after a test.
    Function installed() const
    {
        const std::shared_ptr<const Function> f = snapshot();
        return f ? *f : Function();
    }

    // Runs the installed function, else the default, else nothing (a value-initialised result).
    R operator()(Args... args) const
    {
        if (const std::shared_ptr<const Function> f = snapshot())
            return (*f)(std::forward<Args>(args)...);
        if (m_default)
            return m_default(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<R>)
            return R();
    }
    R call(Args... args) const { return (*this)(std::forward<Args>(args)...); }

private:
    std::shared_ptr<const Function> snapshot() const
    {
        const std::lock_guard lock(m_mutex);
        return m_installed;
    }

    mutable std::mutex m_mutex;
    std::shared_ptr<const Function> m_installed;
    const Function m_default;
};

// A service object that a higher layer installs for a lower one, for a seam of several related
// calls (an interface of virtual functions): the lower code calls through `get()`, the window
// layer (or a test) installs its implementation with `set`. Registered like a hook, so the
// start-up test sees whether it was installed. A service class that can be made on its own is
// its own default (usually "nothing happens"), made at the first call that finds nothing
// installed; for an abstract one `get()` answers null while nothing is installed.
//
// Declare it at namespace scope in a .cpp file, as a hook; the installer keeps ownership.
template <typename T>
class Dienst final : public HookBase {
public:
    explicit Dienst(const char *name) : HookBase(name) {}

    // Installs d; nullptr uninstalls (the default answers again).
    void set(T *d) { m_installed.store(d, std::memory_order_release); }
    void reset() { set(nullptr); }

    bool isSet() const override { return installed() != nullptr; }
    bool hasDefault() const override { return !std::is_abstract_v<T>; }

    // The installed implementation, null when none.
    T *installed() const { return m_installed.load(std::memory_order_acquire); }

    // The installed implementation, else the default.
    auto get() const
    {
        if constexpr (std::is_abstract_v<T>) {
            return installed();
        } else {
            T *d = installed();
            return std::ref(d ? *d : standard());
        }
    }

private:
    static T &standard()
    {
        static T s;
        return s;
    }

    std::atomic<T *> m_installed{nullptr};
};
