#pragma once
// How the import and the drawings of the panorama maker talk to their window.
//
// They run off the window thread. What the window shows reaches it through the callbacks
// below, called on the job's own thread in the order the job goes through its steps; the
// window hands them over to its own thread. The window asks a job to stop by setting the close
// flag EndeForm, which the job tests where the window's close request is to take effect.
// The job never shows a message itself: a failure comes back in its result.

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

struct PanoRueckmeldung {
    // The progress bar's value, 0 to 1000.
    std::function<void(int wert)> fortschritt;
    // The status line's whole new text.
    std::function<void(const QString &text)> status;
    // The preview as it stands after each painted pair (preview drawings only).
    std::function<void(const QImage &vorschau)> paarGemalt;
    // The close flag; nullptr when nobody closes.
    const std::atomic<bool> *EndeForm = nullptr;

    bool ende() const { return EndeForm && EndeForm->load(std::memory_order_relaxed); }
    void meldeFortschritt(int wert) const
    {
        if (fortschritt)
            fortschritt(wert);
    }
    void meldeStatus(const QString &text) const
    {
        if (status)
            status(text);
    }
};

// A message for the window to show with Meldung; empty text when there is none.
struct PanoFehler {
    QString text;
    int stil = 0;
    QString titel;
    bool gesetzt() const { return !text.isEmpty(); }
};

// The message of a picture that no loader reads (also a work copy that cannot be read).
PanoFehler bildNichtLesbar(const QString &pfad);
