#pragma once
// The browser's tool services without a browser window: the test sets what a tool finds (the
// folder, the selection, a pending Esc) and reads what the tool showed and did.

#include "browser/browser_tool_service.h"

#include <QString>
#include <QStringList>

class Browserwerkzeugrekorder : public Browserwerkzeugdienst {
public:
    // What the tool finds.
    QString ordnerPfad;
    QStringList auswahl; // full paths, in list order
    bool abbruch = false;
    QWidget *besitzer = nullptr;

    // What the tool did.
    QString status;        // the status text last shown
    int gezeigt = -1;      // the share last shown on the bar
    int fortschritt = -1;  // the share last set for the timer
    bool taktLaeuft = false;
    int neuGelesen = 0;  // how often the folder was read again
    int marken = 0;      // busy marks held now
    int markenImLauf = 0; // busy marks held while the folder was read again last

    void zeigeStatus(const QString &text) override { status = text; }
    void zeigeFortschritt(int prozent) override { gezeigt = prozent; }
    void setzeFortschritt(int prozent) override { fortschritt = prozent; }
    void starteFortschrittstakt(int) override { taktLaeuft = true; }
    void stoppeFortschrittstakt() override { taktLaeuft = false; }
    bool abbruchAngefordert() const override { return abbruch; }
    void loescheAbbruch() override { abbruch = false; }
    QString ordner() const override { return ordnerPfad; }
    QStringList ausgewaehltePfade() const override { return auswahl; }
    void leseOrdnerNeu() override
    {
        ++neuGelesen;
        markenImLauf = marken;
    }
    QWidget *fenster() override { return besitzer; }
    void befehlBeginnt() override { ++marken; }
    void befehlEndet() override { --marken; }
};
