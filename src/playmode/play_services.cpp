#include "playmode/play_services.h"

Spielfenster::~Spielfenster() = default;
Spieldienste::~Spieldienste() = default;

bool Spieldienste::ToolbarEnabled(int)
{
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
Spieldienste *&installiert()
{
    static Spieldienste *dienste = nullptr;
    return dienste;
}
} // namespace

Spieldienste &spieldienste()
{
    static Spieldienste standard;
    Spieldienste *d = installiert();
    return d ? *d : standard;
}

void setzeSpieldienste(Spieldienste *Dienste)
{
    installiert() = Dienste;
}

void Spieldienste::ZeigeHinweis(const QString &) {}
