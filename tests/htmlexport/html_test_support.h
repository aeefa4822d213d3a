#pragma once
// A test double that answers the HTML writer's overwrite question from a list.

#include "../album/album_test_support.h"

#include <deque>

class FrageUi : public RecorderUi {
public:
    std::deque<int> antworten; // answers to the overwrite question, then 0
    QStringList fragen;
    int frageKopieUeberschreiben(const QString &Text, const QString &Titel) override
    {
        fragen << Titel + QLatin1Char('|') + Text;
        if (antworten.empty())
            return 0;
        const int a = antworten.front();
        antworten.pop_front();
        return a;
    }
};
