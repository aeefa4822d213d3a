// The main window's services to the page windows (pagewindow/main_window_services.h).

#include "editing/tool_window.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_play_services.h"
#include "shell/album_explorer.h"
#include "shell/common_dialogs.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/program_services.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

// Null when there is no main window, so callers test the result. It is fetched anew on each call,
// since a kept pointer could outlast the window.
MainToolBar *leiste()
{
    const frmMDI *m = frmMDI::instanz();
    return m ? m->mainToolBar() : nullptr;
}

// Null when the tool bar is missing; the methods below test for it before they touch the button.
QAction *knopf(int Nummer)
{
    const MainToolBar *t = leiste();
    return t ? t->Button(Nummer) : nullptr;
}

// Adapter between the page windows and the main window, without state of its own. Where the main
// window or its tool bar is needed but missing, setters do nothing and getters give a neutral
// value: false, 0, an empty string or list, or null.
class Mdi_Hauptfensterdienste : public Hauptfensterdienste {
public:
    bool toolbarEnabled(int Nummer) override
    {
        const QAction *b = knopf(Nummer);
        return b && b->isEnabled();
    }
    void setzeToolbarEnabled(int Nummer, bool Enabled) override
    {
        if (QAction *b = knopf(Nummer))
            b->setEnabled(Enabled);
    }
    int toolbarValue(int Nummer) override
    {
        const QAction *b = knopf(Nummer);
        // The && binds tighter than the ?:, so a missing button gives 0 just as an unchecked one
        // does.
        return b && b->isChecked() ? 1 : 0;
    }
    void setzeToolbarValue(int Nummer, int Value) override
    {
        // Any nonzero value checks the button, so -1 works like 1; toolbarValue() answers with 1
        // at most, not with the number given.
        if (QAction *b = knopf(Nummer))
            b->setChecked(Value != 0);
    }
    void setzeStatustext(const QString &Text) override
    {
        // A value outside the progress bar's range leaves the progress as it is.
        if (frmMDI *m = frmMDI::instanz())
            m->ZeigeStatus(Text, -1, 0);
    }
    QString statustext() override
    {
        const frmMDI *m = frmMDI::instanz();
        // The label is found by its object name, at any depth below the main window. If it is
        // renamed there, this still compiles but returns an empty text.
        const auto *feld = m ? m->findChild<QLabel *>(QStringLiteral("lblStatus0")) : nullptr;
        return feld ? feld->text() : QString();
    }
    void ZeigeStatus(const QString &Text, qint32 Wert, qint32 Max) override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->ZeigeStatus(Text, Wert, Max);
    }
    qint32 schriftfarbe() override
    {
        const MainToolBar *t = leiste();
        // The 0 for a missing tool bar cannot be told from a real colour value of 0.
        return t ? t->fontColour() : 0;
    }
    void setzeSchriftfarbe(qint32 Farbe) override
    {
        if (MainToolBar *t = leiste())
            t->setFontColour(Farbe);
    }
    QString schriftgroesse() override
    {
        const MainToolBar *t = leiste();
        return t ? t->fontSize() : QString();
    }
    void setzeSchriftgroesse(const QString &Text) override
    {
        if (MainToolBar *t = leiste())
            t->setFontSize(Text);
    }
    QString schriftname() override
    {
        const MainToolBar *t = leiste();
        return t ? t->fontName() : QString();
    }
    bool setzeSchriftname(const QString &Name) override
    {
        MainToolBar *t = leiste();
        // False means that there is no tool bar or that chooseFont() refused the name.
        return t && t->chooseFont(Name);
    }
    void zeigeSchriftformat(const SchriftFormat &Format) override
    {
        if (MainToolBar *t = leiste())
            t->showFormat(Format);
    }
    QAction *werkzeugknopf(const QString &Key) override
    {
        frmMDI *m = frmMDI::instanz();
        mdiTools *tools = m ? m->werkzeugfenster() : nullptr;
        // These buttons belong to the tool window and are found by a text key, unlike the numbered
        // ones of the main tool bar. Main window and tool window may each be missing, and both
        // cases give null.
        return tools ? tools->Button(Key) : nullptr;
    }
    void waehleExplorerKnoten(int Knoten) override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->explorerPane()->selectNode(Knoten);
    }
    void AlbumExplorer_DblClick() override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->AlbumExplorer_DblClick();
    }
    void GeheZuSeite(const QString &Name, int Versatz) override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->GeheZuSeite(Name, Versatz);
    }
    QList<QWidget *> kindfenster() override
    {
        // Returns the widgets inside the MDI frames, not the frames, which is the form
        // aktiviereKind() expects back. Hidden windows and frames without a widget are left out.
        // isHidden() is true only for a window hidden itself, so minimised ones stay in the list.
        QList<QWidget *> kinder;
        if (const frmMDI *m = frmMDI::instanz()) {
            for (const QMdiSubWindow *sub : m->mdiArea()->subWindowList()) {
                if (!sub->isHidden() && sub->widget())
                    kinder.append(sub->widget());
            }
        }
        return kinder;
    }
    void aktiviereKind(QWidget *Kind) override
    {
        const frmMDI *m = frmMDI::instanz();
        // The frame is the parent of the page widget. A null Kind, a widget that sits in no MDI
        // frame, or a frame from another area ends the call without effect.
        auto *sub = Kind ? qobject_cast<QMdiSubWindow *>(Kind->parentWidget()) : nullptr;
        if (!m || !sub || sub->mdiArea() != m->mdiArea())
            return;
        // A minimised window comes back as it was before.
        if (sub->isMinimized())
            sub->showNormal();
        m->mdiArea()->setActiveSubWindow(sub);
    }
    void Arrange(int Art) override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->Arrange(Art);
    }
    bool verfuegbar(Hauptbefehl Befehl) override
    {
        const frmMDI *m = frmMDI::instanz();
        if (!m)
            return false;
        return m->hatFensterFuer(Befehl);
    }
    void ausfuehren(Hauptbefehl Befehl) override
    {
        frmMDI *m = frmMDI::instanz();
        // Availability is checked again here, so a caller that did not ask verfuegbar() first
        // cannot start a command whose window is not there.
        if (!m || !verfuegbar(Befehl))
            return;
        // There is no default case, so compilers that check enum switches can point out a new
        // Hauptbefehl that lacks one; until it has a case, it does nothing. Each case returns
        // straight after its handler and m is not used again, which matters for Beenden, as its
        // handler may close the window.
        switch (Befehl) {
        case Hauptbefehl::Beenden:
            m->mnuFExit_Click();
            return;
        case Hauptbefehl::Werkzeug:
            m->mnuWerkzeug_Click();
            return;
        case Hauptbefehl::AlbumExplorer:
            m->mnuAlbumExplorer_Click();
            return;
        case Hauptbefehl::MirvoMirvoExplorer:
            m->mnuMirvoMirvoExplorer_Click();
            return;
        case Hauptbefehl::Wizzard:
            m->mnuWizzard_Click();
            return;
        case Hauptbefehl::Spezialseiten:
            m->mnuGenerieren_Click();
            return;
        case Hauptbefehl::HtmlAlbum:
            m->mnuHTMLGenerieren_Click();
            return;
        case Hauptbefehl::HtmlAlbumMail:
            m->mnuHtmlAlbumForMail_Click();
            return;
        case Hauptbefehl::Vorlagen:
            m->mnuVorlagen_Click();
            return;
        case Hauptbefehl::Optionen:
            m->mnuOptionen_Click();
            return;
        case Hauptbefehl::Sprache:
            m->mnuLanguage_Click();
            return;
        case Hauptbefehl::Hilfe:
            m->Hilfe_Click();
            return;
        case Hauptbefehl::Info:
            m->mnuInfo_Click();
            return;
        case Hauptbefehl::Inhaltsseite:
            m->ErzeugeInhaltsseiteJetzt();
            return;
        }
    }
    QWidget *aktivesKind() override
    {
        const frmMDI *m = frmMDI::instanz();
        return m ? m->aktivesSeitenfenster() : nullptr;
    }
    QString Caption() override { return hauptfensterCaption(); }
    QString ZeigeSpeichernDialog(const QString &Pfad, int FilterIndex) override
    {
        // The leading :: picks the free function. Without it the name would find this method,
        // which would call itself without end. The filter index is narrowed to 16 bits, so it must
        // not exceed 32767.
        return ::ZeigeSpeichernDialog(Pfad, qint16(FilterIndex));
    }
    QStringList WaehleMediendatei() override { return ::WaehleMediendatei(); }
    QString ZeigeMusikDialog(const QString &Startordner, int FilterIndex) override
    {
        return ::ZeigeMusikDialog(Startordner, qint16(FilterIndex));
    }
};

// Play mode's services with the main window's counter, advance timer and media control.
class Hauptspieldienste : public Seitenspieldienste {
public:
    // With a main window its own counter is used, otherwise the base class answers. A value set
    // while there was no main window is not carried over to it. The base calls must stay
    // qualified, or the override would call itself.
    qint32 ZeitWeiter() override
    {
        const frmMDI *m = frmMDI::instanz();
        return m ? m->ZeitWeiter : Seitenspieldienste::ZeitWeiter();
    }
    void SetzeZeitWeiter(qint32 Wert) override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->ZeitWeiter = Wert;
        else
            Seitenspieldienste::SetzeZeitWeiter(Wert);
    }
    bool AnimationEnabled() override
    {
        const frmMDI *m = frmMDI::instanz();
        return m ? m->animationLaeuft() : Seitenspieldienste::AnimationEnabled();
    }
    void SetzeAnimationEnabled(bool Enabled) override
    {
        frmMDI *m = frmMDI::instanz();
        if (!m)
            Seitenspieldienste::SetzeAnimationEnabled(Enabled);
        else
            m->setzeAnimation(Enabled);
    }
    Mediensteuerung *MMControl1() override
    {
        const frmMDI *m = frmMDI::instanz();
        // Unlike the counter and the timer, the media control has no fallback in the base class:
        // without a main window callers get null.
        return m ? m->MMControl1() : nullptr;
    }
};

} // namespace

// Gives the main window's title without the part Qt appends for a maximised child. With a child
// "Seite1" maximised, "Album - [Seite1]" ends in the 11 characters " - [Seite1]", so the first 5
// of 16 remain: "Album".
QString hauptfensterCaption()
{
    const frmMDI *m = frmMDI::instanz();
    if (!m)
        return {};
    const QString titel = m->windowTitle();
    for (const QMdiSubWindow *sub : m->mdiArea()->subWindowList()) {
        const QString zusatz = QStringLiteral(" - [") + sub->windowTitle() + QLatin1Char(']');
        // Both tests are needed: a title that merely ends in brackets stays whole unless a
        // maximised child accounts for them.
        if (sub->isMaximized() && titel.endsWith(zusatz))
            return titel.left(titel.size() - zusatz.size());
    }
    return titel;
}

// Both service objects are function statics because only their addresses are registered and must
// stay valid until the program ends. No main window is needed yet, as the services look it up when
// called.
void installiereSeitenfensterdienste()
{
    static Mdi_Hauptfensterdienste dienste;
    setzeHauptfensterdienste(&dienste);
    static Hauptspieldienste spiel;
    setzeSpieldienste(&spiel);
    setzeElementdialoge(programmElementdialoge());
}
