// The main window's services to the page windows (pagewindow/main_window_services.h).

#include "pagewindow/main_window_services.h"
#include "shell/common_dialogs.h"
#include "shell/main_window.h"
#include "shell/program_services.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class Dienste : public Hauptfensterdienste {
public:
    bool ToolbarEnabled(int Nummer) override
    {
        const QAction *b = knopf(Nummer);
        return b && b->isEnabled();
    }
    void SetzeToolbarEnabled(int Nummer, bool Enabled) override
    {
        if (QAction *b = knopf(Nummer))
            b->setEnabled(Enabled);
    }
    int ToolbarValue(int Nummer) override
    {
        const QAction *b = knopf(Nummer);
        return b && b->isChecked() ? 1 : 0;
    }
    void SetzeToolbarValue(int Nummer, int Value) override
    {
        if (QAction *b = knopf(Nummer))
            b->setChecked(Value != 0);
    }
    void SetzeStatustext(const QString &Text) override
    {
        if (frmMDI *m = frmMDI::instanz(); m && m->lblStatus[0]) {
            m->lblStatus[0]->setText(Text);
            m->lblStatus[0]->repaint();
        }
    }
    qint32 Schriftfarbe() override
    {
        const frmMDI *m = frmMDI::instanz();
        return m ? m->Schriftfarbe() : 0;
    }
    void SetzeSchriftfarbe(qint32 Farbe) override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->SetzeSchriftfarbe(Farbe);
    }
    QString Schriftgroesse() override
    {
        const frmMDI *m = frmMDI::instanz();
        return m && m->CmbFontSize ? m->CmbFontSize->currentText() : QString();
    }
    void SetzeSchriftgroesse(const QString &Text) override
    {
        if (frmMDI *m = frmMDI::instanz(); m && m->CmbFontSize)
            m->CmbFontSize->setEditText(Text);
    }
    QString Schriftname() override
    {
        const frmMDI *m = frmMDI::instanz();
        return m && m->CmbFonts ? m->CmbFonts->currentText() : QString();
    }
    bool SetzeSchriftname(const QString &Name) override
    {
        frmMDI *m = frmMDI::instanz();
        if (!m || !m->CmbFonts)
            return false;
        const int i = m->CmbFonts->findText(Name, Qt::MatchFixedString);
        if (i < 0)
            return false;
        m->CmbFonts->setCurrentIndex(i); // chosen in code: the box's click does not run
        return true;
    }
    void WaehleExplorerKnoten(int Knoten) override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->WaehleExplorerKnoten(Knoten);
    }
    QWidget *AktivesKind() override
    {
        const frmMDI *m = frmMDI::instanz();
        return m ? m->AktivesSeitenfenster() : nullptr;
    }
    QString Caption() override { return hauptfensterCaption(); }
    QString ZeigeSpeichernDialog(const QString &Pfad, int FilterIndex) override
    {
        return ::ZeigeSpeichernDialog(Pfad, qint16(FilterIndex));
    }
    QString WaehleMediendatei() override { return ::WaehleMediendatei(); }

private:
    static QAction *knopf(int Nummer)
    {
        const frmMDI *m = frmMDI::instanz();
        return m ? m->Button(Nummer) : nullptr;
    }
};

} // namespace

QString hauptfensterCaption()
{
    const frmMDI *m = frmMDI::instanz();
    if (!m)
        return {};
    const QString titel = m->windowTitle();
    for (const QMdiSubWindow *sub : m->mdiArea()->subWindowList()) {
        const QString zusatz = QStringLiteral(" - [") + sub->windowTitle() + QLatin1Char(']');
        if (sub->isMaximized() && titel.endsWith(zusatz))
            return titel.left(titel.size() - zusatz.size());
    }
    return titel;
}

void installiereSeitenfensterdienste()
{
    static Dienste dienste;
    setzeHauptfensterdienste(&dienste);
}
