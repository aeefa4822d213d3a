#include "options/options_services.h"
#include "platform/hook.h"

#include <QFontDatabase>

namespace {
Dienst<Optionsdienste> g_optionsdienste{"Optionsdienste"};
} // namespace

Vorlagenoperationen Vorlagen;

Optionsdienste::~Optionsdienste() = default;

QStringList Optionsdienste::Schriftnamen()
{
    return QFontDatabase::families();
}

void Optionsdienste::ZeigeSchriftDialog(SchriftFormat &) {}

qint32 Optionsdienste::ZeigeFarbDialog(qint32 &Farbe)
{
    return Farbe;
}

QString Optionsdienste::PfadSuchen(const QString &)
{
    return QStringLiteral("cancel");
}

void Optionsdienste::SpeicherFreigeben(qint32) {}
void Optionsdienste::SetzeTextfarbe(int, int, qint32) {}
void Optionsdienste::zeichneSeiteNeu(int) {}
void Optionsdienste::SeitenSprachumschaltung(int) {}
void Optionsdienste::HauptSprachumschaltung() {}
void Optionsdienste::setzeRasterknoepfe(bool, bool) {}

QStringList Optionsdienste::WaehleMediendatei()
{
    return {};
}

std::optional<qint32> Optionsdienste::waehleFarbe(qint32)
{
    return std::nullopt;
}

void Optionsdienste::entferneLeereErsteSeite() {}
void Optionsdienste::starteWizzardTimer() {}

Optionsdienste &optionsdienste()
{
    return g_optionsdienste.get();
}

void setzeOptionsdienste(Optionsdienste *Dienste)
{
    g_optionsdienste.set(Dienste);
}
