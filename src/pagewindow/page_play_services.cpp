#include "pagewindow/page_play_services.h"

#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "playmode/effect_rain.h"
#include "playmode/effect_underwater.h"

// One page window for play mode; a friend of the window, whose canvas and control arrays it
// hands to play mode.
class Seitenspielfenster : public Spielfenster {
public:
    explicit Seitenspielfenster(frmNotePad *Fenster)
        : m_w(Fenster)
    {
    }
    int Tag() const override { return m_w->Tag(); }
    QWidget *PicWorkspace() const override { return m_w->PicWorkspace; }
    void PicWorkspace_Click() override { m_w->PicWorkspace_Click(); }
    void ZOrder(QWidget *Steuerelement) override { m_w->ZOrder(Steuerelement); }
    Steuerelementfeld<Bildelement> &Image1() override { return m_w->Image1; }
    Steuerelementfeld<Textelement> &Label1() override { return m_w->Label1; }
    Steuerelementfeld<Orbik> &Orbik1() override { return m_w->Orbik1; }
    Steuerelementfeld<SuchMaschine> &Suchmaschine() override { return m_w->Suchmaschine; }
    void verbindeKlicks(EffektRegen &Overlay) override
    {
        QObject::connect(&Overlay, &EffektRegen::rainclick, m_w,
                         [w = m_w](const QString &Index) { w->rainclick(Index.toInt()); });
    }
    void verbindeKlicks(EffektUnterwasser &Overlay) override
    {
        QObject::connect(&Overlay, &EffektUnterwasser::underwaterclick, m_w,
                         [w = m_w](const QString &Index) { w->underwaterclick(Index.toInt()); });
    }

private:
    frmNotePad *m_w;
};

namespace {

const frmNotePad *aktivesSeitenfenster()
{
    return qobject_cast<const frmNotePad *>(hauptfenster().AktivesKind());
}

} // namespace

bool Seitenspieldienste::ToolbarEnabled(int Nummer)
{
    return hauptfenster().ToolbarEnabled(Nummer);
}

void Seitenspieldienste::SetzeToolbarEnabled(int Nummer, bool Enabled)
{
    hauptfenster().SetzeToolbarEnabled(Nummer, Enabled);
}

std::vector<std::unique_ptr<Spielfenster>> Seitenspieldienste::Seitenfenster()
{
    std::vector<std::unique_ptr<Spielfenster>> liste;
    for (frmNotePad *w : AlleSeitenfenster())
        liste.push_back(std::make_unique<Seitenspielfenster>(w));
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
    hauptfenster().SetzeStatustext(Text);
}
