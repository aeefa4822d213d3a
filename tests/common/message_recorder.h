#pragma once
// A recorder in place of the message box, for tests with and without windows.

#include "base/message.h"

#include <QString>

#include <deque>
#include <vector>

struct AufgezeichneteMeldung {
    QString text;
    int style = 0;
    QString title;
};

// Takes every message in place of the message box and answers it with the next of `antworten`,
// then with 0.
class Meldungsrekorder {
public:
    std::vector<AufgezeichneteMeldung> meldungen;
    std::deque<int> antworten;

    // Installs the recorder, emptied; remove it before it goes.
    void installiere()
    {
        meldungen.clear();
        antworten.clear();
        setzeMeldungsHandler([this](const QString &text, int style, const QString &title) {
            meldungen.push_back({text, style, title});
            if (antworten.empty())
                return 0;
            const int a = antworten.front();
            antworten.pop_front();
            return a;
        });
    }
    static void entferne() { setzeMeldungsHandler({}); }
};
