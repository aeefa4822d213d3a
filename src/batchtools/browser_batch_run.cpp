#include "batchtools/browser_batch_run.h"

#include "base/hook.h"
#include "browser/core/browser_layout.h"
#include "browser/picture_browser.h"

#include <QApplication>

#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

BrowserStapelKontext::BrowserStapelKontext(FrmBildviewer &browser) : m_browser(browser) {}

BrowserStapelKontext::~BrowserStapelKontext()
{
    QObject::disconnect(m_tick);
    if (m_sanduhr)
        QApplication::restoreOverrideCursor();
}

void BrowserStapelKontext::timerTick()
{
    m_browser.ProgressBar1->setValue(std::clamp(m_browser.Fortschritt, 0, 100));
}

void BrowserStapelKontext::zeigeStatus(const QString &text)
{
    m_browser.lblStatus->setText(text);
}

void BrowserStapelKontext::setzeFortschritt(int prozent)
{
    m_browser.Fortschritt = prozent;
}

void BrowserStapelKontext::laufBeginnt()
{
    m_browser.Timer1->setInterval(200);
    if (!m_tick)
        m_tick = QObject::connect(m_browser.Timer1, &QTimer::timeout, m_browser.ProgressBar1, [this] { timerTick(); });
    m_browser.Timer1->start();
    if (!m_sanduhr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_sanduhr = true;
    }
}

bool BrowserStapelKontext::abbruchAngefordert() const
{
    return m_browser.Abbruch;
}

void BrowserStapelKontext::loescheAbbruch()
{
    m_browser.Abbruch = false;
}

void BrowserStapelKontext::pumpe()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BrowserStapelKontext::aktualisiere()
{
    m_browser.Timer1->stop();
    m_browser.File1.Refresh();
    m_browser.ZeigeBilder();
    if (m_sanduhr) {
        QApplication::restoreOverrideCursor();
        m_sanduhr = false;
    }
}

void BrowserStapelKontext::ende()
{
    m_browser.Fortschritt = 0;
    if (m_sanduhr) {
        QApplication::restoreOverrideCursor();
        m_sanduhr = false;
    }
    timerTick();
    m_browser.Timer1->stop();
    QObject::disconnect(m_tick);
    m_tick = {};
}

QStringList ausgewaehltePfade(const FrmBildviewer &browser)
{
    const QString ordner = browser.File1.Path();
    const QString trenner = browserlayout::pfadTrenner(ordner);
    QStringList r;
    for (const QString &n : browser.File1.ausgewaehlteNamen())
        r << ordner + trenner + n;
    return r;
}

StapelErgebnis fuehreStapellaufAus(FrmBildviewer &browser, StapelAuftrag auftrag)
{
    FrmBildviewer::Befehlsmarke marke(browser);
    auftrag.dateien = ausgewaehltePfade(browser);
    BrowserStapelKontext kontext(browser);
    return stapelLauf(kontext, auftrag);
}

namespace {

// Without a dialog every command counts as cancelled.
Hook<std::optional<StapelAuftrag>(FrmBildviewer &)> bearbeitungsdialogHook{"Bearbeitungsdialog"};

} // namespace

void setzeBearbeitungsdialog(Bearbeitungsdialog dialog)
{
    bearbeitungsdialogHook.set(std::move(dialog));
}

void bearbeiteImBrowser(FrmBildviewer &browser, const QString &Befehl)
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
    kontext.ende();
}
