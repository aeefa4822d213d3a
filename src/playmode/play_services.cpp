/*
 * Gives play mode a working default for the windows above it. Only the second counter and the
 * timer state are really stored; the other calls do nothing or answer with false, 0, null or an
 * empty value. Play-mode code therefore calls spieldienste() without first asking whether
 * setzeSpieldienste has installed an implementation.
 */
#include "playmode/play_services.h"

#include "platform/hook.h"

Spielfenster::~Spielfenster() = default;
Spieldienste::~Spieldienste() = default;

bool Spieldienste::ToolbarEnabled(int)
{
    // Button 22 reads as disabled, so beendeSpielmodus returns without switching anything.
    return false;
}

void Spieldienste::SetzeToolbarEnabled(int, bool) {}

qint32 Spieldienste::ZeitWeiter()
{
    return m_zeitWeiter;
}

void Spieldienste::SetzeZeitWeiter(qint32 Wert)
{
    m_zeitWeiter = Wert;
}

bool Spieldienste::AnimationEnabled()
{
    return m_animation;
}

void Spieldienste::SetzeAnimationEnabled(bool Enabled)
{
    m_animation = Enabled;
}

std::vector<std::unique_ptr<Spielfenster>> Spieldienste::Seitenfenster()
{
    return {};
}

int Spieldienste::AktiveSeite()
{
    return 0;
}

QString Spieldienste::AktiveCaption()
{
    return {};
}

void Spieldienste::GeheZuSeite(const QString &, int) {}

Mediensteuerung *Spieldienste::MMControl1()
{
    return nullptr;
}

namespace {
Dienst<Spieldienste> g_spieldienste{"Spieldienste"};
} // namespace

Spieldienste &spieldienste()
{
    return g_spieldienste.get();
}

void setzeSpieldienste(Spieldienste *Dienste)
{
    g_spieldienste.set(Dienste);
}

void Spieldienste::ZeigeHinweis(const QString &) {}
