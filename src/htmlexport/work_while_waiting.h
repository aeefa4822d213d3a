#pragma once
// Work that takes long (packing the mail archive, rendering a MIDI piece) done off the window
// thread, so that the window goes on answering and its "Abbrechen" can act meanwhile.

#include <chrono>
#include <functional>
#include <future>
#include <type_traits>

// Runs Arbeit on a thread of its own while the calling thread calls Warten every 10 ms, and
// returns Arbeit's result once it is done. Without Warten, Arbeit runs on the calling thread.
// Arbeit works on what it was given only; it stops early through a flag it reads, which Warten
// may set.
template <class Arbeit>
std::invoke_result_t<Arbeit &> imHintergrund(Arbeit &&Auftrag, const std::function<void()> &Warten)
{
    if (!Warten)
        return Auftrag();
    auto ergebnis = std::async(std::launch::async, [&Auftrag] { return Auftrag(); });
    while (ergebnis.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        Warten();
    return ergebnis.get();
}
