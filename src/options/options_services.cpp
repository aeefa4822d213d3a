#include "options/options_services.h"
#include "platform/hook.h"

#include <QFontDatabase>

namespace {
Dienst<Optionsdienste> g_optionsdienste{"Optionsdienste"};
// The template operations (Vorlagenoperationen).
Hook<void()> alsStandardHook{"Vorlagen.SpeichereAlsStandard"};
Hook<void()> speichereVorlageHook{"Vorlagen.SpeichereVorlage"};
Hook<void(const QString &)> ladeAlbumvorlageHook{"Vorlagen.LadeAlbumvorlage"};
} // namespace

Vorlagenoperationen vorlagenoperationen()
{
    return {alsStandardHook.installed(), speichereVorlageHook.installed(), ladeAlbumvorlageHook.installed()};
}

void setzeVorlagenoperationen(Vorlagenoperationen Operationen)
{
    alsStandardHook.set(std::move(Operationen.SpeichereAlsStandard));
    speichereVorlageHook.set(std::move(Operationen.SpeichereVorlage));
    ladeAlbumvorlageHook.set(std::move(Operationen.LadeAlbumvorlage));
}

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
