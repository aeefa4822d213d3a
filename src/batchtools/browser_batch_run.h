#pragma once
// The batch run started from the picture browser: the browser's tool services as the run's
// context (status label, progress bar with its timer, the Esc flag, the refresh at the end),
// and the editing command the browser calls for "Größe", "zeichnen" and "bearbeiten".

#include "batchtools/core/batch_run.h"
#include "browser/browser_tool_service.h"

#include <functional>
#include <optional>

// The browser as the run sees it: its tool services. The run reads nothing of the browser after
// its start but the Esc flag; the browser counts as busy with a command meanwhile.
class BrowserStapelKontext : public StapelKontext
{
public:
    explicit BrowserStapelKontext(Browserwerkzeugdienst &browser);
    ~BrowserStapelKontext() override;

    void zeigeStatus(const QString &text) override;
    void setzeFortschritt(int prozent) override;
    void laufBeginnt() override;
    bool abbruchAngefordert() const override;
    void loescheAbbruch() override;
    void pumpe() override;
    void aktualisiere() override;
    void ende() override;

private:
    Browserwerkzeugdienst &m_browser;
    bool m_sanduhr = false;
};

// Runs the job over the browser's current selection (the job's own file list is replaced by it),
// the browser marked busy meanwhile.
StapelErgebnis fuehreStapellaufAus(Browserwerkzeugdienst &browser, StapelAuftrag auftrag);

// The editing dialog's part of the command: shown modally, it gives the job when it was left
// with "OK" and nothing otherwise. The dialog installs it.
using Bearbeitungsdialog = std::function<std::optional<StapelAuftrag>(Browserwerkzeugdienst &browser)>;
void setzeBearbeitungsdialog(Bearbeitungsdialog dialog);

// The browser's command "Größe", "zeichnen" or "bearbeiten": the dialog, then the run over the
// selection; the common end of the browser's commands in every case.
void bearbeiteImBrowser(Browserwerkzeugdienst &browser, const QString &Befehl);
