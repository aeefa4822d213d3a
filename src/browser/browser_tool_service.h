#pragma once
// What the picture browser offers the tools that work on its folder and its selection (the
// batch run, the print sheet): its status line and progress bar, the Esc flag, the chosen
// files, the folder shown and reading that folder again. The browser window implements it;
// a tool holds nothing else of the browser, and a test may hand a tool a recorder instead.

#include <QString>
#include <QStringList>

class QWidget;

class Browserwerkzeugdienst {
public:
    // The status line shows a text at once.
    virtual void zeigeStatus(const QString &text) = 0;
    // The progress bar shows a share done in percent at once.
    virtual void zeigeFortschritt(int prozent) = 0;
    // A long run sets the share done in percent; the progress timer shows it on the bar at each
    // tick while it runs (started with its interval in milliseconds, stopped at the run's end).
    virtual void setzeFortschritt(int prozent) = 0;
    virtual void starteFortschrittstakt(int intervallMs) = 0;
    virtual void stoppeFortschrittstakt() = 0;

    // Esc in the browser window asks a running tool to stop; the tool clears the request.
    virtual bool abbruchAngefordert() const = 0;
    virtual void loescheAbbruch() = 0;

    // The folder of the file list, and its selected files as full paths in list order.
    virtual QString ordner() const = 0;
    virtual QStringList ausgewaehltePfade() const = 0;
    // Reads the folder into the file list again and redraws the thumbnails.
    virtual void leseOrdnerNeu() = 0;

    // The window that the tool's dialogs stand over (nullptr: none).
    virtual QWidget *fenster() = 0;

    // The browser counts as busy from the start of a command or tool to its end; the two come in
    // pairs, which nest. A command marks itself with a Befehlsmarke, which calls both.
    virtual void befehlBeginnt() = 0;
    virtual void befehlEndet() = 0;

protected:
    ~Browserwerkzeugdienst() = default;
};

// A command or tool marks the browser busy while it runs; an activation of the browser
// meanwhile does nothing (the command redraws at its end). Marks nest.
class Befehlsmarke {
public:
    explicit Befehlsmarke(Browserwerkzeugdienst &browser) : m_browser(browser) { m_browser.befehlBeginnt(); }
    ~Befehlsmarke() { m_browser.befehlEndet(); }
    Befehlsmarke(const Befehlsmarke &) = delete;
    Befehlsmarke &operator=(const Befehlsmarke &) = delete;

private:
    Browserwerkzeugdienst &m_browser;
};
