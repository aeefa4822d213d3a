#pragma once
// What the shared main of the window benchmarks offers them.

#include <functional>

namespace benchmain {

// Runs fn after the last benchmark, while the application still lives: what a benchmark keeps
// in a static (a dialog, a window) must go before the application does.
void beforeApplicationEnds(std::function<void()> fn);

} // namespace benchmain
