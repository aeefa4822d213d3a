/*
 * Lets play mode work on the page windows and the main window without knowing either class.
 * Seitenspielfenster wraps the parts of one window and passes each call on to them;
 * Seitenspieldienste makes one wrapper per open window and sends tool bar, navigation and status
 * text to hauptfenster(). A wrapper owns nothing of its window, so it may be used only while that
 * window lives.
 */
#include "pagewindow/page_play_services.h"

#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "playmode/effect_rain.h"
#include "playmode/effect_underwater.h"

namespace {

// One page window for play mode: the canvas and the control arrays the window hands it.
class Seitenspielfenster : public Spielfenster {
public:
    // Seitenteile holds references, so the copy kept here still means the same window, canvas and
    // control arrays.
    explicit Seitenspielfenster(const Seitenteile &Teile)
        : m_teile(Teile)
    {
    }
    int Tag() const override { return m_teile.Fenster.Tag(); }
    QWidget *PicWorkspace() const override { return &m_teile.Arbeitsflaeche; }
    void PicWorkspace_Click() override { m_teile.Fenster.PicWorkspace_Click(); }
    void ZOrder(QWidget *Steuerelement) override { m_teile.Fenster.ZOrder(Steuerelement); }
    Steuerelementfeld<Bildelement> &Image1() override { return m_teile.Image1; }
    Steuerelementfeld<Textelement> &Label1() override { return m_teile.Label1; }
    Steuerelementfeld<Orbik> &Orbik1() override { return m_teile.Orbik1; }
    Steuerelementfeld<SuchMaschine> &Suchmaschine() override { return m_teile.Suchmaschine; }
    // The clicks reach the window while its workspace is there.
    void verbindeKlicks(EffektRegen &Overlay) override
    {
        // The lambda captures the window's pointer and not this, so a click still works after the
        // wrapper is gone. The canvas as context object ends the connection when it is destroyed.
        Teilefenster *w = &m_teile.Fenster;
        QObject::connect(&Overlay, &EffektRegen::rainclick, &m_teile.Arbeitsflaeche,
                         [w](const QString &Index) { w->rainclick(Index.toInt()); });
    }
    void verbindeKlicks(EffektUnterwasser &Overlay) override
    {
        Teilefenster *w = &m_teile.Fenster;
        // The effect sends the element number as text; text that is not a number becomes 0.
        QObject::connect(&Overlay, &EffektUnterwasser::underwaterclick, &m_teile.Arbeitsflaeche,
                         [w](const QString &Index) { w->underwaterclick(Index.toInt()); });
    }

private:
    Seitenteile m_teile;
};

const frmNotePad *aktivesSeitenfenster()
{
    // Null when no child is active or the active one is not a page window; AktiveSeite then
    // answers 0 and AktiveCaption an empty string.
    return qobject_cast<const frmNotePad *>(hauptfenster().aktivesKind());
}

} // namespace

std::unique_ptr<Spielfenster> frmNotePad::spielfenster()
{
    return std::make_unique<Seitenspielfenster>(teile());
}

bool Seitenspieldienste::ToolbarEnabled(int Nummer)
{
    return hauptfenster().toolbarEnabled(Nummer);
}

void Seitenspieldienste::SetzeToolbarEnabled(int Nummer, bool Enabled)
{
    hauptfenster().setzeToolbarEnabled(Nummer, Enabled);
}

std::vector<std::unique_ptr<Spielfenster>> Seitenspieldienste::Seitenfenster()
{
    // The wrappers are new at each call and belong to the caller; dropping the list destroys them,
    // not the windows.
    std::vector<std::unique_ptr<Spielfenster>> liste;
    for (frmNotePad *w : AlleSeitenfenster())
        liste.push_back(w->spielfenster());
    return liste;
}

int Seitenspieldienste::AktiveSeite()
{
    const frmNotePad *w = aktivesSeitenfenster();
    return w ? w->Tag() : 0;
}

QString Seitenspieldienste::AktiveCaption()
{
    const frmNotePad *w = aktivesSeitenfenster();
    return w ? w->windowTitle() : QString();
}

void Seitenspieldienste::GeheZuSeite(const QString &Name, int Versatz)
{
    hauptfenster().GeheZuSeite(Name, Versatz);
}

void Seitenspieldienste::ZeigeHinweis(const QString &Text)
{
    hauptfenster().setzeStatustext(Text);
}
