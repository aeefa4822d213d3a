#pragma once
// The windows go on while the window thread waits for a decoding helper (a picture read, a turn).
// A ServedWait lives where a window starts work that may wait for one: between two looks at the
// helper (helperprocess::serveWhileWaiting) it repaints and runs the timers and posted calls,
// shows the wait cursor, and breaks the wait off at Esc or when the waiting window, or a window it
// lies in, is closed; the work then ends refused as broken off, and the close is carried out once
// the work is over, never under it. An object to be deleted meanwhile (deleteLater) goes then too. Clicks, other keys and the wheel are dropped while it waits,
// so that nothing starts a second piece of work from inside the first (a message box opened
// meanwhile takes its input as usual).
//
// Guards nest: one made while an outer one lives serves in its place until it goes (a close of
// the outer one's window breaks it off too); a break-off ends the waits of both, and one made
// after the outer one was broken off gives its waits up at their first look.

#include <memory>

class QWidget;

// Holds the serving off while it lives: a paint that reads a picture waits for it unserved, so
// that the window is never painted again under the painter that paints it.
class ServingPaused {
public:
    ServingPaused();
    ~ServingPaused();
    ServingPaused(const ServingPaused &) = delete;
    ServingPaused &operator=(const ServingPaused &) = delete;
};

class ServedWait {
public:
    explicit ServedWait(QWidget *waiting);
    ~ServedWait();
    ServedWait(const ServedWait &) = delete;
    ServedWait &operator=(const ServedWait &) = delete;

    // Whether the user broke a wait off (Esc or a close): the work that waited was refused as
    // broken off, and what the window meant to do after it is better left.
    bool brokenOff() const;
    // Whether a wait went on long enough to be served (the wait cursor shown).
    bool served() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
