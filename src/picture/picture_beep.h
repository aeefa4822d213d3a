#pragma once
// The system beep as seen by the picture code, which has no windows: the window layer installs
// the real beep at start-up; tests install a counter. Without a handler nothing sounds.

#include <functional>

using PiepHandler = std::function<void()>;

void setzePiepHandler(PiepHandler handler);
void piep();
