/*
 * Connects a batch run to the browser: stapelLauf works through BrowserStapelKontext, which passes
 * status, progress and cancel requests on to the browser service and looks after the wait cursor.
 * bearbeiteImBrowser gets the job from the installed dialog, and fuehreStapellaufAus adds the
 * selected files and starts the run.
 */
#include "batchtools/browser_batch_run.h"

#include "platform/hook.h"

#include <QApplication>

BrowserStapelKontext::BrowserStapelKontext(Browserwerkzeugdienst &browser) : m_browser(browser) {}

BrowserStapelKontext::~BrowserStapelKontext()
{
    // Covers a run left without aktualisiere or ende. Qt stacks override cursors, so m_sanduhr
    // makes sure that the one set here is restored exactly once.
    if (m_sanduhr)
        QApplication::restoreOverrideCursor();
}

void BrowserStapelKontext::zeigeStatus(const QString &text)
{
    m_browser.zeigeStatus(text);
}

void BrowserStapelKontext::setzeFortschritt(int prozent)
{
    m_browser.setzeFortschritt(prozent);
}

void BrowserStapelKontext::laufBeginnt()
{
    m_browser.starteFortschrittstakt(200);
    if (!m_sanduhr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_sanduhr = true;
    }
}

bool BrowserStapelKontext::abbruchAngefordert() const
{
    return m_browser.abbruchAngefordert();
}

void BrowserStapelKontext::loescheAbbruch()
{
    m_browser.loescheAbbruch();
}

void BrowserStapelKontext::pumpe()
{
    // Clicks and keys are handled too, so they take effect during the run; the 10 ms limit how
    // long a call goes on fetching events.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BrowserStapelKontext::aktualisiere()
{
    m_browser.stoppeFortschrittstakt();
    m_browser.leseOrdnerNeu();
    if (m_sanduhr) {
        QApplication::restoreOverrideCursor();
        m_sanduhr = false;
    }
}

void BrowserStapelKontext::ende()
{
    m_browser.setzeFortschritt(0);
    if (m_sanduhr) {
        QApplication::restoreOverrideCursor();
        m_sanduhr = false;
    }
    m_browser.zeigeFortschritt(0);
    m_browser.stoppeFortschrittstakt();
}

StapelErgebnis fuehreStapellaufAus(Browserwerkzeugdienst &browser, StapelAuftrag auftrag)
{
    // Declared before `kontext` and so destroyed after it: the mark outlasts the context and its
    // cursor.
    Befehlsmarke marke(browser);
    auftrag.dateien = browser.ausgewaehltePfade();
    BrowserStapelKontext kontext(browser);
    return stapelLauf(kontext, auftrag);
}

namespace {

// Without a dialog every command counts as cancelled.
Hook<std::optional<StapelAuftrag>(Browserwerkzeugdienst &)> bearbeitungsdialogHook{"Bearbeitungsdialog"};

} // namespace

void setzeBearbeitungsdialog(Bearbeitungsdialog dialog)
{
    bearbeitungsdialogHook.set(std::move(dialog));
}

void bearbeiteImBrowser(Browserwerkzeugdienst &browser, const QString &Befehl)
{
    if (Befehl != QStringLiteral("Größe") && Befehl != QLatin1String("zeichnen") && Befehl != QLatin1String("bearbeiten"))
        return;
    std::optional<StapelAuftrag> auftrag = bearbeitungsdialogHook(browser);
    if (auftrag) {
        fuehreStapellaufAus(browser, std::move(*auftrag));
        return;
    }
    // Cancelled: only the common end.
    BrowserStapelKontext kontext(browser);
    // Works without laufBeginnt: m_sanduhr is false in the new context, so no cursor is restored.
    kontext.ende();
}
